/*
 * Carries out the shared steps by which text items change, save and reload their font, paddings,
 * alignment, fill, corner radius and data binding. A setter compares first, records a command for
 * the undoable properties while the old value is still in the field, then stores and, where a
 * reaction is needed, notifies the item or calls the kind's hook. Readers record no undo commands
 * and mostly write the fields directly; font height and paddings from JSON go through their
 * setters and can therefore start a recalculation.
 */
#include "document/text_facets.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_base.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

using json = nlohmann::ordered_json;

void NotifyFacetChange(TPNDBaseItem& aItem, TFacetNotice aNotice) {
  switch (aNotice) {
    case TFacetNotice::fnNone: break;
    case TFacetNotice::fnChanged: aItem.NotifyChanged(); break;
    case TFacetNotice::fnRecalc: aItem.NotifyRecalc(); break;
  }
}

// ---- Font state ----

TTextFontJson TPNDFontState::FontJson() const {
  // The initialiser is positional, so these values must keep the member order of TTextFontJson. A
  // height of 3500 goes out as 3.5 mm.
  return TTextFontJson{fFontName, fBold, fItalic, fUnderline, fStrikeout, BaseToMM(fFontHeight), fFontColor};
}

void TPNDFontState::TakeFontJson(const TTextFontJson& aFont) {
  fFontName = aFont.name;
  fBold = aFont.bold;
  fItalic = aFont.italic;
  fUnderline = aFont.underline;
  fStrikeout = aFont.strikeout;
  fFontColor = aFont.color;
}

// The group carries no tags or lengths of its own, so ReadFontStyle must read the same fields in
// the same order; a change to one side shifts everything that follows in the record.
void TPNDFontState::WriteFontStyle(TBinaryWriter& bW) const {
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteUInt32(fFontColor);
}

void TPNDFontState::ReadFontStyle(TBinaryReader& bR) {
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  fFontColor = bR.ReadUInt32();
}

// ---- IQZLFont ----

void TPNDFontFacet::FontChanged(TFacetNotice aNotice) { NotifyFacetChange(fFontItem, aNotice); }

// The command gets only the item and an index, not the old name, so it has to be added before the
// field is overwritten.
void TPNDFontFacet::SetFontName(const std::string& aValue) {
  if (aValue == fFontName) return;
  TPNDTxtCmd::AddCommand(fFontItem, 1);
  fFontName = ValidUtf8(aValue);
  FontChanged(TFacetNotice::fnRecalc);
}

void TPNDFontFacet::SetFontColor(TAlphaColor aValue) {
  if (aValue == fFontColor) return;
  TPNDColorCmd::AddCommand(fFontItem, 3);
  fFontColor = aValue;
  FontChanged(FontRules().fontColor);
}

// The comparison uses the converted value before the lower limit applies: with 1000 stored, 0.5 mm
// becomes 500, counts as a change, is stored as 1000 and still gives the recalculation notice.
void TPNDFontFacet::SetFontHeight(float aValue) {
  const int32_t v = ClampToInt32(MMToBase(aValue));
  if (v == fFontHeight) return;
  fFontHeight = std::max(v, 1000);
  FontChanged(TFacetNotice::fnRecalc);
}

namespace {
// A style flag: compare, record its TPNDBoolCmd, store.
bool StoreFlag(TPNDBaseItem& aItem, bool& aField, bool aValue, uint16_t aIndex) {
  if (aValue == aField) return false;
  // Only a real change gets here, so setting a flag to its present value leaves no empty undo
  // step.
  TPNDBoolCmd::AddCommand(aItem, aIndex);
  aField = aValue;
  return true;
}
}  // namespace

void TPNDFontFacet::SetBold(bool aValue) {
  if (StoreFlag(fFontItem, fBold, aValue, 2)) FontChanged(TFacetNotice::fnRecalc);
}

void TPNDFontFacet::SetItalic(bool aValue) {
  if (StoreFlag(fFontItem, fItalic, aValue, 3)) FontChanged(TFacetNotice::fnRecalc);
}

void TPNDFontFacet::SetUnderline(bool aValue) {
  if (StoreFlag(fFontItem, fUnderline, aValue, 4)) FontChanged(FontRules().underline);
}

void TPNDFontFacet::SetStrikeout(bool aValue) {
  const TFontRules& rules = FontRules();
  // Kinds without this rule skip the comparison, the command and the notice alike.
  if (!rules.strikeoutUndo) {
    fStrikeout = aValue;
    return;
  }
  if (StoreFlag(fFontItem, fStrikeout, aValue, 5)) FontChanged(rules.strikeout);
}

json TPNDFontFacet::WriteFontObject() const { return WriteFontJson(FontJson()); }

// Name, flags and colour are stored first, because SetFontHeight may start a recalculation that
// needs them. If the height is unchanged, no notice is given even when the other values differ.
void TPNDFontFacet::ReadFontObject(const json& aItem) {
  const TTextFontJson font = ReadFontJson(aItem);
  TakeFontJson(font);
  SetFontHeight(font.heightMM);
}

void TPNDFontFacet::ReadFontHeight(TBinaryReader& bR) { fFontHeight = std::max(SingleMMBase(bR.ReadInt32()), 1000); }

// ---- IQZLText ----

TQZLSPoint TPNDTextFacet::Position(const TPNDBaseDraw& drw) const {
  const TQZLPto p = fFontItem.GetPoint(1);
  return TQZLSPoint{p.DrawX(drw), p.DrawY(drw)};
}

TAlphaColor TPNDTextFacet::FAColor() const { return fFontItem.GetColor(); }

// ---- IQZLPadding ----

void TPNDPaddingFacet::SetPadding(int32_t& aField, float aValue, bool aX) {
  const int32_t v = ClampToInt32(MMToBase(aValue));
  if (v == aField) return;
  // The limit comes after the comparison: with 0 stored, -2 mm becomes -2000, is stored as 0 and
  // PaddingChanged still runs.
  aField = std::max(v, 0);
  PaddingChanged(aX);
}

void TPNDPaddingFacet::SetPaddingX(float aValue) { SetPadding(fPaddingX, aValue, true); }
void TPNDPaddingFacet::SetPaddingY(float aValue) { SetPadding(fPaddingY, aValue, false); }

void TPNDPaddingFacet::WritePaddingJson(json& aItem) const {
  JsonPut(aItem, "PaddingX", JsonThreeDecimals(GetPaddingX()));
  JsonPut(aItem, "PaddingY", JsonThreeDecimals(GetPaddingY()));
}

// PaddingChanged can run twice here, the first time while fPaddingY still holds its earlier value.
void TPNDPaddingFacet::ReadPaddingJson(const json& aItem) {
  SetPaddingX(static_cast<float>(JsonDouble(aItem, "PaddingX")));
  SetPaddingY(static_cast<float>(JsonDouble(aItem, "PaddingY")));
}

void TPNDPaddingFacet::WritePaddings(TBinaryWriter& bW) const {
  bW.WriteInt32(fPaddingX);
  bW.WriteInt32(fPaddingY);
}

void TPNDPaddingFacet::ReadPaddings(TBinaryReader& bR) {
  // What the setters keep of a stored length (a Single in millimetres, not below 0), so that a
  // record and its JSON object give the same item.
  fPaddingX = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fPaddingY = std::max(SingleMMBase(bR.ReadInt32()), 0);
}

// ---- IQZLAlign ----

void TPNDAlignFacet::SetHorzAlign(TQZLHorzAlign aValue) {
  if (aValue == fHorzAlign) return;
  fHorzAlign = aValue;
  AlignChanged();
}

void TPNDAlignFacet::SetVertAlign(TQZLVertAlign aValue) {
  if (aValue == fVertAlign) return;
  fVertAlign = aValue;
  AlignChanged();
}

void TPNDAlignFacet::WriteAlignJson(json& aItem) const {
  JsonPut(aItem, "HorzAlign", Ord(fHorzAlign));
  JsonPut(aItem, "VertAlign", Ord(fVertAlign));
}

// Stores directly, so AlignChanged does not run for values that are read.
void TPNDAlignFacet::ReadAlignJson(const json& aItem) {
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aItem, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aItem, "VertAlign"));
}

// Horizontal goes before vertical, and ReadAligns relies on that order.
void TPNDAlignFacet::WriteAligns(TBinaryWriter& bW) const {
  bW.WriteInt16(Ord(fHorzAlign));
  bW.WriteInt16(Ord(fVertAlign));
}

void TPNDAlignFacet::ReadAligns(TBinaryReader& bR) {
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
}

// ---- IQZLBack ----

void TPNDBackFacet::SetFilled(bool aValue) {
  if (aValue == fFill) return;
  // Added before the store, as the command receives no old value.
  TPNDBoolCmd::AddCommand(fBackItem, 1);
  fFill = aValue;
}

void TPNDBackFacet::SetBackColor(TAlphaColor aValue) {
  if (aValue == fBackColor) return;
  TPNDColorCmd::AddCommand(fBackItem, 2);
  fBackColor = aValue;
}

// ---- IQZLRadio ----

void TPNDRadioFacet::SetBaseRadio(int32_t aValue) {
  if (aValue == fRadio) return;
  fRadio = aValue;
  fRadioItem.NotifyChanged();
}

// ---- IQZLData ----

TQZLFillType TPNDDataFacet::FillType() const {
  // The stored type survives while data is unlinked; only the answer changes, so linking again
  // brings the binding back.
  return fDataItem.QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

std::string TPNDDataFacet::SymFillName() const { return MakeSymFillName(fField, fFillType); }

// Replaces the whole binding without a comparison, undo command or notice; those are left to the
// caller.
void TPNDDataFacet::TakeBinding(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  TDataBinding binding = ParseDataName(aType, aName);
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  fFormat = ValidUtf8(aFormat);
}

bool TPNDDataFacet::BindingValid() const { return fDataItem.QZLab().Data().IsValidData(fFillType, fField); }

bool TPNDDataFacet::BoundValue(std::string& aValue) const {
  // Passes FillType() rather than fFillType, so an unlinked document is asked with ftNone, whereas
  // BindingValid checks the stored type.
  return fDataItem.QZLab().BoundDataValue(FillType(), fField, fFormat, aValue);
}

void TPNDDataFacet::WriteBindingJson(json& aItem) const {
  json d = json::object();
  JsonPut(d, "Field", fField);
  JsonPut(d, "Format", fFormat);
  // Writes the stored type, not FillType(), so saving with unlinked data does not lose the
  // binding.
  JsonPut(d, "FillType", Ord(fFillType));
  JsonPut(aItem, "Data", std::move(d));
}

// Takes the field name as it stands, without ParseDataName, because the type is stored beside it.
void TPNDDataFacet::ReadBindingJson(const json& aItem) {
  const json& d = JsonObject(aItem, "Data");
  fField = JsonString(d, "Field");
  fFormat = JsonString(d, "Format");
  fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(d, "FillType"));
}

}  // namespace pnd
