// The inspector rows of the line, shape and picture kinds, each class in its order: the base (or
// area) rows first, then the class's groups. Item-specific groups take the places marked.
#include <nlohmann/json.hpp>

#include "editing/item_inspector.h"
#include "document/base_label.h"
#include "editing/json_utils.h"
#include "foundation/units.h"
#include "items/lines/arc.h"
#include "items/lines/arrow_line.h"
#include "items/lines/bezier.h"
#include "items/lines/dimension.h"
#include "items/lines/image_item.h"
#include "items/lines/line.h"
#include "items/lines/polygon.h"
#include "items/lines/polyline.h"
#include "items/lines/rectangle.h"
#include "items/lines/round_shapes.h"

namespace pnd {

using json = nlohmann::ordered_json;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;

void TPNDBaseLine::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector(*this, aPropsBase, aProps, jA).LineType(*this);
}

void TPNDBasePolyLine::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.LineEnds(*this);
  in.Size(*this);
  in.EditedPoint(true);
}

void TPNDBaseArc::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.LineEnds(*this);
  in.Size(*this);
}

void TPNDBaseArrowLine::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Font(*this, 0, 0, 6);
  in.LineEnds(*this);
  in.Size(*this);
  if (in.Wants(TQZLInsType::iyArrowLine)) TJSONUtils::AddPropArrowLine(jA, GetTextPos(), GetText(), GetTextMeasure());
  in.Data(*this, TQZListProp::lpField);
}

void TPNDBaseDim::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  if (in.Wants(TQZLInsType::iyDimStyle)) TJSONUtils::AddPropDimStyle(jA, QZLab().DimIdx(&DimStyle()));
  if (in.Wants(TQZLInsType::iyDim)) TJSONUtils::AddPropDim(jA, GetText(), GetTextMeasure());
}

void TPNDBaseRectangle::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.WidthHeight(*this);
  in.Radio(GetRadio());
}

void TPNDBasePolygon::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.EditedPoint(true);
}

void TPNDBaseBezier::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.LineEnds(*this);
  in.Size(*this);
  in.EditedPoint(true);
}

void TPNDBaseCircle::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Center(*this);
  in.Radio(GetRadio());
}

void TPNDBaseEllipse::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Center(*this);
  if (in.Wants(TQZLInsTypeBase::iyRadio))
    TJSONUtils::AddPropRadios(jA, GetRadioX(), GetRadioY(), in.LabelWidth(true), in.LabelHeight(true), 2, 3,
                              in.DrawScale(), in.Units());
}

void TPNDBaseSector::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Center(*this);
  // The radius goes with the angle in a row of its own, or into the border row. The angle's row
  // shows millimetres whatever the document's unit.
  if (in.Wants(TQZLInsTypeBase::iyRadio)) {
    if (in.Requested(TQZLInsTypeBase::iyAngle))
      TJSONUtils::AddPropRadioAngle(jA, BaseToMM(GetBaseRadio()), 0.5f, 1000, 0.5f, GetAngle());
    else
      in.BorderRadio(GetRadio(), false);
  }
  if (in.Wants(TQZLInsType::iySector)) TJSONUtils::AddPropSector(jA, GetStartAngle(), GetSweepAngle());
}

void TPNDBaseImage::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  // The frame's radius and padding are kept in the document's unit; the fields show millimetres.
  if (in.Wants(TQZLInsType::iyImage))
    TJSONUtils::AddPropImage(jA, GetFileName(), FillName(), GetAspectRatio(), GetEmbeded(), GetFilter(), GetFrame(),
                             BaseToMM(BaseRadio()), BaseToMM(BasePadding()));
  in.WidthHeight(*this);
  in.Angle(GetAngle());
}

}  // namespace pnd
