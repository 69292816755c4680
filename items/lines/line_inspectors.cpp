// The inspector rows of the line, shape and picture kinds, each class in its order: the base (or
// area) rows first, then the class's groups. Item-specific groups take the places marked.
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/dim_style.h"
#include "editing/inspector_edit.h"
#include "editing/item_inspector.h"
#include "document/base_label.h"
#include "editing/json_utils.h"
#include "foundation/enum_set.h"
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
  // The temporary helper lives until the end of the statement, which is enough for one group.
  // Kinds with several groups keep a named one instead.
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
  // This row is written straight through TJSONUtils instead of a helper method, so the Wants test
  // has to stand here. The same holds for the other direct calls below.
  if (in.Wants(TQZLInsType::iyArrowLine)) TJSONUtils::AddPropArrowLine(jA, GetTextPos(), GetText(), GetTextMeasure());
  in.Data(*this, TQZListProp::lpField);
}

void TPNDBaseDim::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  // The panel gets the style as a position in the document's list, not as a name; the DimStyle
  // edit in ApplyInspector sends a position back.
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
  // The curve is an area item and also carries end markers, so it shows the area rows as well as
  // the line end groups that the polyline has.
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
  // An ellipse has two radii, so it writes its own row where the circle passes a single value to
  // Radio. ApplyInspector tells the two apart by position.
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
    // The combined row converts from base points, so a radius of 12500 shows as 12.5. The border
    // row gets GetRadio() unconverted. The RadioRow edit reads and answers in millimetres to match
    // the combined row.
    if (in.Requested(TQZLInsTypeBase::iyAngle))
      TJSONUtils::AddPropRadioAngle(jA, BaseToMM(GetBaseRadio()), 0.5f, 1000, 0.5f, GetAngle());
    else
      in.BorderRadio(GetRadio(), false);
  }
  // The sweep is an angle measured from the start, not an end angle; the two fields return through
  // SectorAngles as position 1 and the other position.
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

// ---- Inspector edits of the line, shape and picture kinds ----

using Op = TInspectorOp;

bool TPNDBaseRectangle::ApplyInspector(TInspectorEdit& aEdit) {
  // Operations this kind does not handle go to the parent class, and its answer is returned. The
  // other ApplyInspector methods follow the same pattern.
  if (aEdit.Op() != Op::ShapeRadio) return TPND2DItem::ApplyInspector(aEdit);
  SetRadio(aEdit.Single());
  // The reply is read back through the getter instead of echoing the input, so the panel shows the
  // value the item really holds after the setter.
  aEdit.ReplyExt(GetRadio());
  return true;
}

bool TPNDBaseCircle::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    // The four operations share one body: each reads its value as a single number and is answered
    // with the radius, whatever the row means for a picture.
    case Op::ShapeRadio:
    case Op::FrameRadio:
    case Op::FramePadding:
    case Op::FrameList:
      // The frame rows, meant for pictures, set a circle's radius.
      SetRadio(aEdit.Single());
      aEdit.ReplyExt(GetRadio());
      return true;
    default: return TPNDRoundItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseEllipse::ApplyInspector(TInspectorEdit& aEdit) {
  if (aEdit.Op() != Op::EllipseRadio) return TPNDRoundItem::ApplyInspector(aEdit);
  // Position 2 edits radius X and any other position radius Y. The reply repeats the same test, so
  // the two must change together or the field would show the wrong radius.
  if (aEdit.Pos() == 2) SetRadioX(aEdit.Single());
  else SetRadioY(aEdit.Single());
  aEdit.ReplyExt(aEdit.Pos() == 2 ? GetRadioX() : GetRadioY());
  return true;
}

bool TPNDBaseSector::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::RadioRow:
      // The radius row of a sector (beside its angle) shows millimetres.
      SetRadio(aEdit.SingleMMInUnits());
      aEdit.ReplyBaseAsMM(GetBaseRadio());
      return true;
    case Op::SectorAngles:
      // Position 1 is the start angle and any other position the sweep; the reply below picks its
      // getter by the same rule.
      if (aEdit.Pos() == 1) SetStartAngle(aEdit.Single());
      else SetSweepAngle(aEdit.Single());
      aEdit.ReplyExt(aEdit.Pos() == 1 ? GetStartAngle() : GetSweepAngle());
      return true;
    default: return TPNDRoundItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseImage::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    // The frame's corner radius and padding show millimetres.
    case Op::FrameRadio:
    // The frame and image operations come in pairs that edit the same property, so both labels
    // lead to one setter and one reply. The padding and frame cases below do likewise.
    case Op::ImageRadio:
      SetRadio(aEdit.SingleMMInUnits());
      aEdit.ReplyBaseAsMM(BaseRadio());
      return true;
    case Op::FramePadding:
    case Op::ImagePadding:
      SetPadding(aEdit.SingleMMInUnits());
      aEdit.ReplyBaseAsMM(BasePadding());
      return true;
    case Op::FrameList:
    case Op::ImageFrame:
      // A byte that names no enumeration value raises ERangeError before SetFrame is called, so
      // the frame keeps its value and no reply is written. The filter case behaves the same way.
      SetFrame(EnumFromOrdinal<TQZLFrame>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetFrame()));
      return true;
    case Op::ImageFilter:
      SetFilter(EnumFromOrdinal<TQZLImgFilter>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetFilter()));
      return true;
    case Op::ImageAspect:
      SetAspectRatio(aEdit.Bol());
      aEdit.ReplyBol(GetAspectRatio());
      return true;
    case Op::ImageEmbeded:
      SetEmbeded(aEdit.Bol());
      aEdit.ReplyBol(GetEmbeded());
      return true;
    case Op::ImageFile:
      SetFileName(aEdit.Txt());
      aEdit.ReplyTxt(GetFileName());
      return true;
    case Op::ImageField:
      // The current FillType() is passed back in, so the edit changes the field's text and keeps
      // the kind of fill. The reply is FillName(), the same value JsonInspector puts into the
      // picture row.
      SetData(FillType(), aEdit.Txt(), std::string());
      aEdit.ReplyTxt(FillName());
      return true;
    default: return TPND2DItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseArrowLine::ApplyInspector(TInspectorEdit& aEdit) {
  // Only the measurement flag and the text position are handled here; edits of the other rows the
  // arrow line shows pass on to TPNDBaseItem.
  switch (aEdit.Op()) {
    case Op::ArrowTextMeasure:
      SetTextMeasure(aEdit.Bol());
      aEdit.ReplyBol(GetTextMeasure());
      return true;
    case Op::ArrowTextPos:
      // The ordinal is checked during the conversion, so an undefined position raises before the
      // item changes.
      SetTextPos(EnumFromOrdinal<TQZLTextPos>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetTextPos()));
      return true;
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseDim::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::DimTextMeasure:
      SetTextMeasure(aEdit.Bol());
      aEdit.ReplyBol(GetTextMeasure());
      return true;
    case Op::DimText:
      SetText(aEdit.Txt());
      aEdit.ReplyTxt(GetText());
      return true;
    // GetDimStyle is asked for the edited position plus one: position 0 from the panel fetches
    // style 1. Unlike the two cases above, this one writes no reply and only reports the edit as
    // handled.
    case Op::DimStyle:
      // The position was checked against the style list before the edit began.
      SetDimStyle(aEdit.Doc().GetDimStyle(aEdit.Int() + 1));
      return true;
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

}  // namespace pnd
