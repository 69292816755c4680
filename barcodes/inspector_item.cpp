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
#include "editing/item_inspector.h"
#include "editing/json_utils.h"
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
  if (const auto* pdf = dynamic_cast<const TPNDBasePDF417*>(&aCode))
    TJSONUtils::AddPropPDF417(jA, code, pdf->RowCount(), pdf->ColCount(), pdf->Truncated(), width, height, factor);
  else if (dynamic_cast<const TPNDBaseDataMatrix*>(&aCode) != nullptr)
    TJSONUtils::AddPropDataMatrix(jA, code, width, height, factor);
  else if (dynamic_cast<const TPNDBaseQRCode*>(&aCode) != nullptr)
    TJSONUtils::AddPropQRCode(jA, code, width, height, factor);
}

}  // namespace

void TPNDBaseBarcode::CheckProp(BT& aPropsBase, PT& aProps) const {
  aPropsBase *= BT{B::iyID, B::iyLayer, B::iy1D, B::iyAngle, B::iyPadding, B::iyBackBarcode};
  aProps *= PT{TQZLInsType::iyBarcode};
}

void TPNDBaseBarcode::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  BackBarcode(in, *this);
  in.Padding(*this);
  // The code is kept in Windows-1252; the row carries UTF-8.
  if (in.Wants(TQZLInsType::iyBarcode))
    TJSONUtils::AddPropBarcode(jA, Win1252ToUtf8(GetBarCode()), FillName(), GetFontName(), GetCodeType(),
                               GetBarWidth(), GetBarHeight(), GetFontHeight(), GetBarWidthFactor(), GetShowNumber(),
                               Checksum(), GetAngle(), GetHorzAlign());
}

void TPNDBase2DCode::CheckProp(BT& aPropsBase, PT& aProps) const {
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

}  // namespace pnd
