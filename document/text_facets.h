// The facets that the text-box kinds (text, paragraph, rich text, flow box, poly text) share: the
// font, the paddings, the alignments, the corner radius and the data binding. Each facet holds its
// state and takes the steps every kind takes the same way (compare, record the undo step, clamp,
// store, persist); what differs between kinds is the kind's answer to the facet's hook, so that a
// kind's own file shows only what is special about it.
//
// The facets are bases of the item classes, beside the item base: the undo commands and the
// painters reach them through the capability interfaces they implement, and the component classes
// read their fields as before.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "document/item_json.h"
#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/interfaces.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDBaseItem;

// What an item does once a facet stored a changed value.
enum class TFacetNotice : uint8_t {
  fnNone,     // nothing: the next paint reads the value
  fnChanged,  // NotifyChanged: a repaint
  fnRecalc,   // NotifyRecalc: the text is measured and laid out again
};

// Performs aNotice on aItem.
void NotifyFacetChange(TPNDBaseItem& aItem, TFacetNotice aNotice);

// ---- Font state ----

// The font of a text: what the items' font facet and the poly text's segments keep alike, with
// its JSON "Font" object and its group of the binary records (the four style flags, the name and
// the colour; the height stands elsewhere in each record).
class TPNDFontState {
 public:
  bool Strikeout() const { return fStrikeout; }
  int32_t BaseFontHeight() const { return fFontHeight; }

 protected:
  explicit TPNDFontState(int32_t aFontHeight) : fFontHeight(aFontHeight) {}
  ~TPNDFontState() = default;

  // The values of the "Font" object; the height in millimetres.
  TTextFontJson FontJson() const;
  // Takes name, flags and colour of a read "Font" object; the height is the reader's to set.
  void TakeFontJson(const TTextFontJson& aFont);
  void WriteFontStyle(TBinaryWriter& bW) const;
  void ReadFontStyle(TBinaryReader& bR);

  bool fBold = false;
  bool fItalic = false;
  bool fUnderline = false;
  bool fStrikeout = false;
  std::string fFontName = "Arial";
  TAlphaColor fFontColor = 0xFF000000;
  int32_t fFontHeight;
};

// ---- IQZLFont ----

// What a kind's font setters ask beyond the steps all kinds share. Shared: the name records a
// TPNDTxtCmd 1, the colour a TPNDColorCmd 3, bold, italic and underline a TPNDBoolCmd 2, 3 and
// 4; the height (at least 1 mm) records nothing; name, height, bold and italic lay the text out
// again.
struct TFontRules {
  TFacetNotice fontColor = TFacetNotice::fnNone;
  TFacetNotice underline = TFacetNotice::fnNone;
  // The strike-out flag records a TPNDBoolCmd 5 and tells aStrikeout; otherwise it is only stored.
  bool strikeoutUndo = false;
  TFacetNotice strikeout = TFacetNotice::fnNone;
};

// The font facet of the items. The first Single (GetInterline, SetInterline) is the kind's own.
class TPNDFontFacet : public TPNDFontState, public IQZLFont {
 public:
  std::string GetFontName() const override { return fFontName; }
  float GetFontHeight() const override { return static_cast<float>(fFontHeight / 1000.0L); }
  bool GetBold() const override { return fBold; }
  bool GetItalic() const override { return fItalic; }
  bool GetUnderline() const override { return fUnderline; }
  TAlphaColor GetFontColor() const override { return fFontColor; }
  void SetFontName(const std::string& aValue) override;
  void SetFontColor(TAlphaColor aValue) override;
  // Millimetres; at least 1 mm. Records no undo step: only the inspector's edit of it does.
  void SetFontHeight(float aValue) override;
  void SetBold(bool aValue) override;
  void SetItalic(bool aValue) override;
  void SetUnderline(bool aValue) override;
  void SetStrikeout(bool aValue) override;

 protected:
  TPNDFontFacet(TPNDBaseItem& aItem, int32_t aFontHeight) : TPNDFontState(aFontHeight), fFontItem(aItem) {}
  ~TPNDFontFacet() = default;

  // The kind's rules: one constant per kind.
  virtual const TFontRules& FontRules() const = 0;
  // Runs after every stored change with the notice the rules give it.
  virtual void FontChanged(TFacetNotice aNotice);

  // The "Font" object of the item's JSON, and its reader (the height through SetFontHeight).
  nlohmann::ordered_json WriteFontObject() const;
  void ReadFontObject(const nlohmann::ordered_json& aItem);
  // A stored font height as the setter keeps it.
  void ReadFontHeight(TBinaryReader& bR);

  TPNDBaseItem& fFontItem;
};

// ---- IQZLText ----

// The font facet with what the drawing layer reads of a text kind: the styles one by one (Style
// is always the empty set), the font name, point 1 as the position and the item's colour. The
// text, its height and its scale are the kind's.
class TPNDTextFacet : public TPNDFontFacet, public IQZLText {
 public:
  TFontStyles Style() const override { return TFontStyles{}; }
  std::string FName() const override { return fFontName; }
  bool IsBold() const override { return fBold; }
  bool IsItalic() const override { return fItalic; }
  bool IsUnderline() const override { return fUnderline; }
  bool IsStrikeOut() const override { return fStrikeout; }
  // Point 1 in device pixels.
  TQZLSPoint Position(const TPNDBaseDraw& drw) const override;
  // The item's colour (the stroke of the box), not the font colour.
  TAlphaColor FAColor() const override;

 protected:
  using TPNDFontFacet::TPNDFontFacet;
  ~TPNDTextFacet() = default;
};

// ---- IQZLPadding ----

// The paddings in micrometres, read and set in millimetres. A setter compares the converted value,
// stores a negative one as 0 and then calls PaddingChanged.
class TPNDPaddingFacet : public IQZLPadding {
 public:
  float GetPaddingX() const override { return static_cast<float>(fPaddingX / 1000.0L); }
  float GetPaddingY() const override { return static_cast<float>(fPaddingY / 1000.0L); }
  void SetPaddingX(float aValue) override;
  void SetPaddingY(float aValue) override;
  int32_t GetBasePadX() const { return fPaddingX; }
  int32_t GetBasePadY() const { return fPaddingY; }

 protected:
  TPNDPaddingFacet() = default;
  ~TPNDPaddingFacet() = default;

  // What the kind re-computes after a change; aX tells which padding changed.
  virtual void PaddingChanged(bool aX) = 0;

  // "PaddingX" and "PaddingY" at three decimals; the reader goes through the setters.
  void WritePaddingJson(nlohmann::ordered_json& aItem) const;
  void ReadPaddingJson(const nlohmann::ordered_json& aItem);
  // Two Int32 in records; the reader keeps what the setters would keep.
  void WritePaddings(TBinaryWriter& bW) const;
  void ReadPaddings(TBinaryReader& bR);

  int32_t fPaddingX = 0;
  int32_t fPaddingY = 0;

 private:
  void SetPadding(int32_t& aField, float aValue, bool aX);
};

// ---- IQZLAlign ----

// The two alignments. A setter compares, stores and calls AlignChanged.
class TPNDAlignFacet : public IQZLAlign {
 public:
  TQZLHorzAlign GetHorzAlign() const override { return fHorzAlign; }
  TQZLVertAlign GetVertAlign() const override { return fVertAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue) override;
  void SetVertAlign(TQZLVertAlign aValue) override;

 protected:
  TPNDAlignFacet() = default;
  ~TPNDAlignFacet() = default;

  // What the kind re-computes after a change.
  virtual void AlignChanged() = 0;

  // "HorzAlign" and "VertAlign" as ordinals, stored as read; in records two Int16.
  void WriteAlignJson(nlohmann::ordered_json& aItem) const;
  void ReadAlignJson(const nlohmann::ordered_json& aItem);
  void WriteAligns(TBinaryWriter& bW) const;
  void ReadAligns(TBinaryReader& bR);

  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaTop;
};

// ---- IQZLBack ----

// The background box of the kinds that are no area items (text, poly text): its colour and fill
// flag. Each change records its undo command (TPNDBoolCmd 1, TPNDColorCmd 2) and reports nothing:
// the next paint reads it.
class TPNDBackFacet : public IQZLBack {
 public:
  TAlphaColor GetBackColor() const override { return fBackColor; }
  bool GetFilled() const override { return fFill; }
  void SetFilled(bool aValue) override;
  void SetBackColor(TAlphaColor aValue) override;

 protected:
  TPNDBackFacet(TPNDBaseItem& aItem, bool aFilled) : fFill(aFilled), fBackItem(aItem) {}
  ~TPNDBackFacet() = default;

  TAlphaColor fBackColor = 0xFFFFFFFF;
  bool fFill;

 private:
  TPNDBaseItem& fBackItem;
};

// ---- IQZLRadio ----

// The facets that keep only the item take a pointer to it: a reference would let the item's own
// facet copy compete with the constructor.

// The corner radius of a box in micrometres. The base setter is the same in every kind; the kind
// answers GetRadio and SetRadio in its own unit and with its own limit.
class TPNDRadioFacet : public IQZLRadio {
 public:
  int32_t GetBaseRadio() const override { return fRadio; }
  // Equal: nothing; else stores and repaints; no undo command.
  void SetBaseRadio(int32_t aValue) override;
  // The radius in millimetres on paper, 0 without one, as the box is drawn with it.
  float GetRadioMM() const { return fRadio == 0 ? 0.0f : static_cast<float>(fRadio / 1000.0L); }

 protected:
  explicit TPNDRadioFacet(TPNDBaseItem* aItem) : fRadioItem(*aItem) {}
  ~TPNDRadioFacet() = default;

  int32_t fRadio = 0;

 private:
  TPNDBaseItem& fRadioItem;
};

// ---- IQZLData ----

// The data binding of a text: the field, its format and the kind of source. The kind's SetData
// takes the binding with TakeBinding and then does what its text does with it.
class TPNDDataFacet : public IQZLData {
 public:
  // ftNone while the document's data is not linked.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override;
  std::string GetFormat() const override { return fFormat; }

 protected:
  explicit TPNDDataFacet(TPNDBaseItem* aItem) : fDataItem(*aItem) {}
  ~TPNDDataFacet() = default;

  // The fill type and field of aName (the catalogue's "Unassign" text unbinds; a marker character
  // names the source, else aType does) and the format.
  void TakeBinding(TQZLFillType aType, const std::string& aName, const std::string& aFormat);
  // A fill type and a field name: the item's data flag.
  bool Bound() const { return fFillType != TQZLFillType::ftNone && !fField.empty(); }
  // Whether the document's data holds the binding.
  bool BindingValid() const;
  // The bound value for the current record into aValue; false when the binding has none.
  bool BoundValue(std::string& aValue) const;
  // The "Data" object of the item's JSON.
  void WriteBindingJson(nlohmann::ordered_json& aItem) const;
  void ReadBindingJson(const nlohmann::ordered_json& aItem);

  std::string fField;
  std::string fFormat;
  TQZLFillType fFillType = TQZLFillType::ftNone;

 private:
  TPNDBaseItem& fDataItem;
};

}  // namespace pnd
