// A dimension style: how the dimensions that refer to it look and how their texts read. The
// document owns its styles and always keeps at least one; a style is created through Create,
// which appends it to the document's style list.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;
class TBinaryReader;
class TBinaryWriter;

class TPNDDimStyle {
 public:
  // Named by the catalogue's "Default", with the defaults; a new ID when addID.
  static TPNDDimStyle& Create(TPNDBaseLabel& aOwner, bool addID);
  // Named aName; dimension and extension lines in aColor, head fill bColor; a new ID when addID;
  // with setActive the new style becomes the document's active style.
  static TPNDDimStyle& Create(TPNDBaseLabel& aOwner, const std::string& aName, TAlphaColor aColor,
                              TAlphaColor bColor, bool addID, bool setActive);
  virtual ~TPNDDimStyle() = default;
  TPNDDimStyle(const TPNDDimStyle&) = delete;
  TPNDDimStyle& operator=(const TPNDDimStyle&) = delete;

  // Every setting back to its value after construction; the name, the prefix, the strike-out
  // flag and the ID stay. The unit follows the owning document.
  void SetDefaults();
  // One more than the largest ID of the owner's other styles, at least 1; stored as the ID.
  // Past the largest ID a style can hold, the smallest positive ID no other style uses.
  void NewID();
  // Copies the owner and every setting; the ID and the changed mark stay this style's own.
  void Assign(const TPNDDimStyle& aSource);

  // The binary record; reading stores the fields as they stand (enumerations from their low
  // byte, ERangeError outside the enumeration) and clears the changed mark.
  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Appends this style's object to the array aArray. Reading clamps the lengths and the arrow
  // divisor through the setters; a missing member reads as 0, false or the empty text.
  void WriteJson(nlohmann::ordered_json& aArray) const;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

  // Every setter but SetName marks the style changed when the value differs; none records undo
  // or tells the document. Lengths are millimetres, clamped to the style's limits.
  void SetName(const std::string& aValue);
  void SetFormat(const std::string& aValue);
  void SetPrefix(const std::string& aValue);
  void SetSuffix(const std::string& aValue);
  void SetDimColor(TAlphaColor aValue);
  void SetFillColor(TAlphaColor aValue);
  void SetExtColor(TAlphaColor aValue);
  void SetHeadColor(TAlphaColor aValue);
  void SetFontName(const std::string& aValue);
  void SetFontColor(TAlphaColor aValue);
  void SetBold(bool aValue);
  void SetItalic(bool aValue);
  void SetUnderline(bool aValue);
  void SetStrikeout(bool aValue);
  void SetDimLineType(TQZLineType aValue);
  void SetExtLineType(TQZLineType aValue);
  void SetTextPos(TQZLTextPos aValue);
  void SetRadialStyle(TQZLRadialStyle aValue);
  void SetHeadType(TQZLTermType aValue);
  void SetUnits(TQZLUnits aValue);
  void SetArrowOpen(int16_t aValue);
  void SetFontHeight(float aMM);
  void SetDimPenWidth(float aMM);
  void SetExtPenWidth(float aMM);
  void SetDimBreak(float aMM);
  void SetDimSpace(float aMM);
  void SetExtGap(float aMM);
  void SetExtSize(float aMM);
  void SetHeadSize(float aMM);

  float FontHeight() const;
  float DimPenWidth() const;
  float ExtPenWidth() const;
  float DimBreak() const;
  float DimSpace() const;
  float ExtGap() const;
  float ExtSize() const;
  float HeadSize() const;
  bool Bold() const { return fBold; }
  bool Italic() const { return fItalic; }
  bool Underline() const { return fUnderline; }
  bool Strikeout() const { return fStrikeout; }
  const std::string& Format() const { return fFormat; }
  const std::string& Prefix() const { return fPrefix; }
  const std::string& Suffix() const { return fSuffix; }
  bool Changed() const { return fChanged; }
  // The document clears the mark after it has recalculated the dimensions.
  void ClearChanged() { fChanged = false; }

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int16_t ID() const { return fID; }
  const std::string& Name() const { return fName; }
  TAlphaColor DimColor() const { return fDimColor; }
  TAlphaColor FillColor() const { return fFillColor; }
  TAlphaColor ExtColor() const { return fExtColor; }
  TAlphaColor HeadColor() const { return fHeadColor; }
  TQZLineType DimLineType() const { return fDimLineType; }
  TQZLineType ExtLineType() const { return fExtLineType; }
  TQZLTermType HeadType() const { return fHeadType; }
  int32_t BaseHeadSize() const { return fHeadSize; }
  int32_t BaseDimPenWidth() const { return fDimPenWidth; }
  int32_t BaseExtPenWidth() const { return fExtPenWidth; }
  int16_t ArrowOpen() const { return fArrowOpen; }
  TQZLTextPos TextPos() const { return fTextPos; }
  TQZLRadialStyle RadialStyle() const { return fRadialStyle; }
  const std::string& FontName() const { return fFontName; }
  int32_t GetBaseFontHeight() const { return fFontHeight; }
  TAlphaColor FontColor() const { return fFontColor; }
  int32_t BaseDimBreak() const { return fDimBreak; }
  int32_t BaseDimSpace() const { return fDimSpace; }
  int32_t BaseExtGap() const { return fExtGap; }
  int32_t BaseExtSize() const { return fExtSize; }
  TQZLUnits Units() const { return fUnit; }

 protected:
  TPNDDimStyle(TPNDBaseLabel& aOwner, std::string aName);

 private:
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDBaseLabel* fOwner;
  int16_t fID = 0;
  std::string fName;
  TAlphaColor fDimColor = 0xFF808080;
  TAlphaColor fFillColor = 0xFF808080;
  TAlphaColor fExtColor = 0xFF808080;
  TAlphaColor fHeadColor = 0xFF808080;
  TQZLineType fDimLineType = TQZLineType::iiSolid;
  TQZLineType fExtLineType = TQZLineType::iiSolid;
  TQZLTermType fHeadType = TQZLTermType::ttFillArrow;
  int32_t fHeadSize = 1500;
  int32_t fDimPenWidth = 100;
  int32_t fExtPenWidth = 100;
  int16_t fArrowOpen = 8;
  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  TQZLTextPos fTextPos = TQZLTextPos::tpAbove;
  TQZLRadialStyle fRadialStyle = TQZLRadialStyle::rs01;
  std::string fFontName;
  int32_t fFontHeight = 4000;
  TAlphaColor fFontColor = 0xFF000000;
  int32_t fDimBreak = 0;
  int32_t fDimSpace = 5000;
  int32_t fExtGap = 1500;
  int32_t fExtSize = 5000;
  std::string fFormat, fPrefix, fSuffix;
  TQZLUnits fUnit = TQZLUnits::unMM;
  int32_t fAscent = 0, fDescent = 0;
  bool fChanged = false;

  // Stores aValue in aField and marks the style changed, when they differ.
  template <class T>
  void Store(T& aField, const T& aValue);
  // A length setter: compares the micrometres before clamping, so a value that clamps back to
  // the stored one still marks the style changed.
  void StoreLength(int32_t& aField, float aMM, int32_t aMin, int32_t aMax);
};

}  // namespace pnd
