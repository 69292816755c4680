// The inspector rows of the barcode, two-dimensional code and poly-text kinds (an item file, built
// with the barcode items), each class in its order: the base (or area) rows first, then the
// class's groups. Item-specific groups take the places marked.
#include <nlohmann/json.hpp>

#include "barcodes/barcode_item.h"
#include "barcodes/code_2d_item.h"
#include "barcodes/datamatrix_item.h"
#include "barcodes/pdf417_item.h"
#include "barcodes/poly_text_item.h"
#include "barcodes/qr_code_item.h"
#include "editing/inspector_edit.h"
#include "editing/item_inspector.h"
#include "editing/json_utils.h"
#include "foundation/enum_set.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

using json = nlohmann::ordered_json;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;
using B = TQZLInsTypeBase;

namespace {

// The code's colour, its background colour and fill.
void BackBarcode(TItemInspector& aInspector, const TPND2DItem& aCode) {
  if (aInspector.Wants(B::iyBackBarcode))
    TJSONUtils::AddPropBackBarcode(aInspector.Rows(), aCode.GetColor(), aCode.GetBackColor(), aCode.GetFilled());
}

// The code memo and the module sizes of a two-dimensional code, each kind at its own positions.
void CodeRows(const TPNDBase2DCode& aCode, json& jA) {
  const std::string code = aCode.CodeText();
  const float width = aCode.GetBarWidth(), height = aCode.GetBarHeight(), factor = aCode.GetRatio();
  // The casts pick the row by the item's class. PDF417 also passes its grid and truncation, and a
  // class that matches none of the three adds no row.
  if (const auto* pdf = dynamic_cast<const TPNDBasePDF417*>(&aCode))
    TJSONUtils::AddPropPDF417(jA, code, pdf->RowCount(), pdf->ColCount(), pdf->Truncated(), width, height, factor);
  else if (dynamic_cast<const TPNDBaseDataMatrix*>(&aCode) != nullptr)
    TJSONUtils::AddPropDataMatrix(jA, code, width, height, factor);
  else if (dynamic_cast<const TPNDBaseQRCode*>(&aCode) != nullptr)
    TJSONUtils::AddPropQRCode(jA, code, width, height, factor);
}

}  // namespace

void TPNDBaseBarcode::CheckProp(BT& aPropsBase, PT& aProps) const {
  // The intersection can only take rows away, never add one the caller did not ask for. A request
  // for iyMemo and iyAngle keeps just iyAngle here, because a linear barcode lists no memo.
  aPropsBase *= BT{B::iyID, B::iyLayer, B::iy1D, B::iyAngle, B::iyPadding, B::iyBackBarcode};
  aProps *= PT{TQZLInsType::iyBarcode};
}

void TPNDBaseBarcode::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  BackBarcode(in, *this);
  in.Padding(*this);
  // The row carries the code as typed (UTF-8).
  if (in.Wants(TQZLInsType::iyBarcode))
    TJSONUtils::AddPropBarcode(jA, CodeText(), FillName(), GetFontName(), GetCodeType(),
                               GetBarWidth(), GetBarHeight(), GetFontHeight(), GetBarWidthFactor(), GetShowNumber(),
                               Checksum(), GetAngle(), GetHorzAlign());
}

void TPNDBase2DCode::CheckProp(BT& aPropsBase, PT& aProps) const {
  // This list stands by itself, as the parent's CheckProp is not called. A base row left out here
  // is dropped even if the parent class would show it.
  aPropsBase *= BT{B::iyID,      B::iyLayer,       B::iy1D,         B::iyAngle, B::iyData,
                   B::iyMemo,    B::iyPadding,     B::iyAlignHorzVert, B::iyBackBarcode};
  aProps *= PT{TQZLInsType::iyBarcode};
}

void TPNDBase2DCode::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  BackBarcode(in, *this);
  in.Padding(*this);
  in.AlignHV(*this);
  // The data field and the angle share one row when both are asked for and neither has a row;
  // otherwise whichever is missing gets a row of its own.
  const bool dataMissing = in.Wants(B::iyData);
  const bool angleMissing = in.Wants(B::iyAngle);
  // Whichever branch runs, the two flags end up as angle missing, then data missing. With both
  // requested and the angle already shown, the call gets false and true; with both already shown,
  // no row is added.
  if (in.Requested(B::iyData) && in.Requested(B::iyAngle)) {
    if (dataMissing)
      TJSONUtils::AddPropAngleData(jA, GetAngle(), SymFillName(), angleMissing, true);
    else if (angleMissing)
      TJSONUtils::AddPropAngleData(jA, GetAngle(), SymFillName(), true, false);
  } else if (dataMissing || angleMissing) {
    TJSONUtils::AddPropAngleData(jA, GetAngle(), SymFillName(), angleMissing, dataMissing);
  }
  if (in.Wants(TQZLInsType::iyBarcode)) CodeRows(*this, jA);
}

void TPNDBasePoly::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  // The corner radius shows millimetres whatever the document's unit.
  in.BorderRadio(BaseToMM(GetBaseRadio()), true);
  in.Back(*this, 2);
  in.Padding(*this);
  if (in.Wants(TQZLInsType::iyPolyText))
    TJSONUtils::AddPropPolyText(jA, GetData(), PolyType(), GetCodeType(), GetBarWidth(), GetBarHeight(),
                                GetBarWidthFactor(), GetShowNumber(), Checksum(), GetAngle());
  in.AlignHV(*this);
}

// ---- Inspector edits of the code kinds ----

using Op = TInspectorOp;

// Each case stores through a setter, and most reply with what the getter then returns, so the row
// shows the value the item really holds even if the setter adjusted it. True means the edit was
// handled; operations not listed go on to the parent class.
bool TPNDBaseBarcode::ApplyInspector(TInspectorEdit& aEdit) {
  const int32_t pos = aEdit.Pos();
  switch (aEdit.Op()) {
    case Op::BarcodeFontHeight:
      SetFontHeight(aEdit.Single());
      aEdit.ReplyExt(GetFontHeight());
      return true;
    case Op::BarcodeBarSize:
      // Position 5 is the width and any other position the height. The reply below repeats the
      // test, so both must change together or the row would show the wrong measure.
      if (pos == 5) SetBarWidth(aEdit.Single());
      else SetBarHeight(aEdit.Single());
      aEdit.ReplyExt(pos == 5 ? GetBarWidth() : GetBarHeight());
      return true;
    case Op::BarcodeFactor:
      SetBarWidthFactor(aEdit.Single());
      aEdit.ReplyExt(GetBarWidthFactor());
      return true;
    case Op::BarcodeColor: SetColor(aEdit.Color()); return true;
    case Op::BarcodeBackColor: SetBackColor(aEdit.Color()); return true;
    case Op::BarcodeShowNumber:
      SetShowNumber(aEdit.Bol());
      aEdit.ReplyBol(GetShowNumber());
      return true;
    case Op::BarcodeChecksum:
      SetChecksum(aEdit.Bol());
      aEdit.ReplyBol(Checksum());
      return true;
    case Op::BarcodeFilled:
      SetFilled(aEdit.Bol());
      aEdit.ReplyBol(GetFilled());
      return true;
    case Op::BarcodeCode:
      SetCodeText(aEdit.Txt());
      aEdit.ReplyTxt(CodeText());
      return true;
    case Op::BarcodeType:
      // The type travels as its ordinal in both directions, so reordering the enumeration would
      // change what an inspector row means.
      SetCodeType(EnumFromOrdinal<TQZLBarType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetCodeType()));
      return true;
    case Op::BarcodeField:
      // The current fill type is passed back in, so this edit changes the field's name and leaves
      // the kind of filling alone.
      SetData(FillType(), aEdit.Txt(), std::string());
      aEdit.ReplyTxt(FillName());
      return true;
    case Op::BarcodeFontName: SetFontName(aEdit.Txt()); return true;
    case Op::BarcodeAlign:
      SetHorzAlign(EnumFromOrdinal<TQZLHorzAlign>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetHorzAlign()));
      return true;
    default: return TPNDBaseCode::ApplyInspector(aEdit);
  }
}

namespace {

// The inspector's code row of each two-dimensional kind.
Op CodeOp(TQZLItemType aType) {
  // Data Matrix is the default, so a further two-dimensional kind needs its own case or
  // CheckInspector would watch for the wrong operation.
  switch (aType) {
    case TQZLItemType::itPDF417: return Op::PDF417Code;
    case TQZLItemType::itQRCode: return Op::QRCode;
    default: return Op::DataMatrixCode;
  }
}

// The module sizes and ratio that the three two-dimensional codes share, each at its own
// positions (aFirst: the bar width).
bool Apply2DCodeSize(TPNDBase2DCode& aCode, TInspectorEdit& aEdit, int32_t aFirst) {
  // Two positions are tested and everything else is taken as the ratio. Callers therefore come
  // here only for their own size and ratio operations.
  if (aEdit.Pos() == aFirst) aCode.SetBarWidth(aEdit.Single());
  else if (aEdit.Pos() == aFirst + 1) aCode.SetBarHeight(aEdit.Single());
  else aCode.SetRatio(aEdit.Single());
  // The getters follow the same order of tests as the setters above, so the reply belongs to the
  // measure just written.
  aEdit.ReplyExt(aEdit.Pos() == aFirst       ? aCode.GetBarWidth()
                 : aEdit.Pos() == aFirst + 1 ? aCode.GetBarHeight()
                                             : aCode.GetRatio());
  return true;
}

}  // namespace

// The code the row would store (each kind's setter makes the same of the text).
void TPNDBase2DCode::CheckInspector(const TInspectorEdit& aEdit) const {
  // Edits of other rows pass without a check, since only the code row can bring in a text the
  // symbol may be unable to hold.
  if (aEdit.Op() != CodeOp(ItemType())) return;
  const TCodeValue code = CodeOfValue(ValidUtf8(aEdit.Txt()));
  // The comparison comes first so that sending back the code already stored is accepted, even when
  // that code is one the encoder refuses. The method is const and works on a separate value, so
  // the item keeps its code either way.
  if (code != StoredCode() && RefusesCode(code)) RefuseCode(code);
}

bool TPNDBasePDF417::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::PDF417BarSize:
    // PDF417 starts at 10: 10 is the bar width, 11 the bar height, and 12 falls through to the
    // ratio.
    case Op::PDF417Ratio: return Apply2DCodeSize(*this, aEdit, 10);
    case Op::PDF417Code:
      SetCodeText(aEdit.Txt());
      aEdit.ReplyTxt(CodeText());
      return true;
    case Op::PDF417Truncated:
      SetTruncated(aEdit.Bol());
      aEdit.ReplyBol(Truncated());
      return true;
    case Op::PDF417Grid:
      // Position 4 is the row count and any other the column count; the reply uses the same split.
      if (aEdit.Pos() == 4) SetRowCount(aEdit.Int());
      else SetColCount(aEdit.Int());
      aEdit.ReplyInt(aEdit.Pos() == 4 ? RowCount() : ColCount());
      return true;
    default: return TPNDBase2DCode::ApplyInspector(aEdit);
  }
}

bool TPNDBaseDataMatrix::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::DataMatrixBarSize:
    // The block starts at 13 here, so 13 sets the width, 14 the height and 15 the ratio.
    case Op::DataMatrixRatio: return Apply2DCodeSize(*this, aEdit, 13);
    case Op::DataMatrixCode:
      // The text goes in as UTF-8 and the reply is read back from the item, so the row shows the
      // code as stored.
      SetCodeText(aEdit.Txt());
      aEdit.ReplyTxt(CodeText());
      return true;
    default: return TPNDBase2DCode::ApplyInspector(aEdit);
  }
}

bool TPNDBaseQRCode::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::QRBarSize:
    // With 16 as the first position, 17 is the height and 18 the ratio.
    case Op::QRRatio: return Apply2DCodeSize(*this, aEdit, 16);
    case Op::QRCode:
      // The code takes UTF-8 and removes accents itself.
      SetCode(aEdit.Txt());
      // Replying with the stored code rather than the typed text lets the user see which
      // characters were changed.
      aEdit.ReplyTxt(GetCode());
      return true;
    default: return TPNDBase2DCode::ApplyInspector(aEdit);
  }
}

// Handles the poly-text rows and sends the rest straight to TPNDBaseItem, the same parent whose
// rows JsonInspector lists first.
bool TPNDBasePoly::ApplyInspector(TInspectorEdit& aEdit) {
  const int32_t pos = aEdit.Pos();
  switch (aEdit.Op()) {
    case Op::BorderRadio:
      // The border row shows the corner radius in millimetres.
      aEdit.ApplyRadioMM(*this);
      return true;
    case Op::PolyBarSize:
      // Same split as the linear barcode: 5 is the width, anything else the height, in both the
      // setter and the reply.
      if (pos == 5) SetBarWidth(aEdit.Single());
      else SetBarHeight(aEdit.Single());
      aEdit.ReplyExt(pos == 5 ? GetBarWidth() : GetBarHeight());
      return true;
    case Op::PolyFactor:
      SetBarWidthFactor(aEdit.Single());
      aEdit.ReplyExt(GetBarWidthFactor());
      return true;
    case Op::PolyFlags:
      // One operation serves two switches: position 1 shows or hides the number, any other
      // position sets the checksum. The reply must keep the same test, or one switch would display
      // the other's state.
      if (pos == 1) SetShowNumber(aEdit.Bol());
      else SetChecksum(aEdit.Bol());
      aEdit.ReplyBol(pos == 1 ? GetShowNumber() : Checksum());
      return true;
    case Op::PolyData:
      SetData(aEdit.Txt());
      aEdit.ReplyTxt(GetData());
      return true;
    case Op::PolyCodeType:
      SetCodeType(EnumFromOrdinal<TQZLBarType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetCodeType()));
      return true;
    case Op::PolyType:
      // As with the code type, the ordinal comes in as a byte and the reply returns the ordinal
      // the item holds afterwards.
      SetPolyType(EnumFromOrdinal<TQZLPolyType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(PolyType()));
      return true;
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

}  // namespace pnd
