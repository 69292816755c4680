/*
 * Turns the state of one selected item into rows of the host's JSON array. A short-lived
 * TItemInspector ties together the item, the requested groups and the array; its methods test the
 * group, read the item or its label and hand the values to the TJSONUtils builders. The array is
 * the state that calls share: a row left by one item makes Wants refuse that group to the next.
 * BaseRows has to run before LineType and BorderRadio, because those two extend the border row it
 * appends.
 */
#include "editing/item_inspector.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_2d.h"
#include "document/item_base.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "foundation/interfaces.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

using B = TQZLInsTypeBase;
using TJ = TJSONUtils;

// Holds the item and the array by address, so both must outlive the inspector; the temporaries
// built below end with their statement.
TItemInspector::TItemInspector(const TPNDBaseItem& aItem, TQZLInpectorBaseTypes aPropsBase,
                               TQZLInpectorTypes aProps, TJsonArray& jA)
    : fItem(&aItem), fPropsBase(aPropsBase), fProps(aProps), fRows(&jA) {}

// The request is tested first, so a group nobody asked for costs no search through the rows.
bool TItemInspector::Wants(TQZLInsTypeBase aGroup) const {
  return Requested(aGroup) && TJ::NotPropExists(*fRows, aGroup);
}

// A group may span several rows, as iyLink does: ask once, before the first of them goes in, since
// afterwards the answer is false.
bool TItemInspector::Wants(TQZLInsType aGroup) const { return Requested(aGroup) && TJ::NotPropExists(*fRows, aGroup); }

TQZLUnits TItemInspector::Units() const { return fItem->QZLab().Units(); }

int64_t TItemInspector::DrawScale() const { return fItem->QZLab().Measure().DrawScale(); }

int64_t TItemInspector::LabelWidth(bool aScaled) const {
  return fItem->QZLab().Measure().GetSize(TQZLMeasureType::mtLabelWidth, aScaled);
}

int64_t TItemInspector::LabelHeight(bool aScaled) const {
  return fItem->QZLab().Measure().GetSize(TQZLMeasureType::mtLabelHeight, aScaled);
}

// Each half is cut to a whole number before the comparison: a label of 1001 by 600 gives 500 and
// 300, so 500.
int64_t TItemInspector::MaxRadio() const { return std::max(LabelWidth(false) / 2, LabelHeight(false) / 2); }

void TItemInspector::BaseRows() {
  TPNDBaseLabel& doc = fItem->QZLab();
  // The identifier is the selected item's own: several items share no ID row.
  if (Requested(B::iyID) && doc.SelectionCount() == 1) TJ::AddPropID(*fRows, fItem->GetID());
  if (Wants(B::iyLayer)) TJ::AddPropLayer(*fRows, doc.LayerIdx(fItem->Layer()));
  if (Wants(B::iy1D)) Point(1, TPNDMsg::GetPropValue("X1"), TPNDMsg::GetPropValue("Y1"), 1, 2, B::iy1D, true);
  // One answer serves both rows, since after the first Point the group counts as present. Passing
  // true for add makes the second row a new one instead of overwriting the first.
  if (Wants(B::iyTwoPoint)) {
    Point(1, TPNDMsg::GetPropValue("X1"), TPNDMsg::GetPropValue("Y1"), 1, 2, B::iyTwoPoint, true);
    Point(2, TPNDMsg::GetPropValue("X2"), TPNDMsg::GetPropValue("Y2"), 3, 4, B::iyTwoPoint, true);
  }
  if (Wants(B::iyBorder)) TJ::AddPropBorder(*fRows, fItem->GetPenWidth(), fItem->GetColor());
}

void TItemInspector::Point(int aIndex, const std::string& aTitleX, const std::string& aTitleY, int32_t aPosX,
                           int32_t aPosY, TQZLInsTypeBase aGroup, bool add) {
  TJ::AddPropPoint(*fRows, fItem->GetPointX(aIndex), fItem->GetPointY(aIndex), aPosX, aPosY, DrawScale(), 0, 0,
                   LabelWidth(true), LabelHeight(true), aTitleX, aTitleY, aGroup, Units(), add);
}

void TItemInspector::EditedPoint(bool aPickedOnly) {
  // Requested, not Wants: a row that already exists is the one to refresh with the new
  // coordinates.
  if (!Requested(B::iyPoint) || (aPickedOnly && TAct::FromPos <= 0)) return;
  Point(TAct::FromPos, "X", "Y", 1, 2, B::iyPoint, false);
}

void TItemInspector::LineType(const IQZLStyle& aStyle) {
  // Wants would refuse here, as the border row exists by now; AddPropLine itself leaves a row with
  // three fields alone.
  if (Requested(B::iyBorder) && Requested(TQZLInsType::iyLine)) TJ::AddPropLine(*fRows, aStyle.GetLineType(), 1);
}

void TItemInspector::Back(const IQZLBack& aBack, int32_t aPosAlpha) {
  if (Wants(B::iyBack)) TJ::AddPropBack(*fRows, aBack.GetBackColor(), aBack.GetFilled(), 1, aPosAlpha, 2);
}

void TItemInspector::Font(const IQZLFont& aFont, int32_t aPosS, float aScaleX, int32_t aPosU) {
  if (!Wants(B::iyFont)) return;
  TJ::AddPropFont(*fRows, aFont.GetFontName(), aFont.GetFontHeight(), static_cast<float>(RoundTo(aScaleX, -2)),
                  aFont.GetFontColor(), aFont.GetBold(), aFont.GetItalic(), aFont.GetUnderline(), 1, 1, aPosS, 2, 4,
                  5, aPosU);
}

void TItemInspector::Padding(const IQZLPadding& aPadding) {
  if (Wants(B::iyPadding)) TJ::AddPropPadding(*fRows, aPadding.GetPaddingX(), aPadding.GetPaddingY());
}

void TItemInspector::AlignHV(const IQZLAlign& aAlign) {
  if (Wants(B::iyAlignHorzVert)) TJ::AddPropAlignHV(*fRows, aAlign.GetHorzAlign(), aAlign.GetVertAlign(), 1);
}

void TItemInspector::Angle(TQZLAngle aAngle) {
  // With both flags off the row holds the angle alone, and the text and style arguments are not
  // written.
  if (Wants(B::iyAngle)) TJ::AddPropAngle(*fRows, aAngle, std::string(), false, false, TQZLNutriType::ntStyle1);
}

void TItemInspector::Data(const IQZLData& aData, TQZListProp aList) {
  if (Wants(B::iyData)) TJ::AddPropData(*fRows, aData.SymFillName(), aData.GetFormat(), aList, 1, 2);
}

void TItemInspector::Size(const IQZLSTerm& aTerm) {
  if (Wants(B::iySize)) TJ::AddPropSize(*fRows, aTerm.GetSizeFrom(), aTerm.GetSizeTo(), 1, 2);
}

void TItemInspector::LineEnds(const IQZLSTerm& aTerm) {
  if (!Wants(TQZLInsType::iyLink)) return;
  TJ::AddPropLink(*fRows, aTerm.GetFromType(), aTerm.GetToType(), aTerm.GetFromColor(), aTerm.GetToColor(), 3, 4, 3,
                  4);
}

void TItemInspector::WidthHeight(const IQZLWidthHeight& aSize) {
  if (!Wants(B::iyWidthHeight)) return;
  TJ::AddPropWidthHeight(*fRows, aSize.GetWidth(), aSize.GetHeight(), DrawScale(), 0, 0, LabelWidth(true),
                         LabelHeight(true), Units());
}

void TItemInspector::Center(const IQZLCenter& aCenter) {
  if (!Wants(B::iyCenter)) return;
  TJ::AddPropCenter(*fRows, aCenter.GetCenterX(), aCenter.GetCenterY(), LabelWidth(false), LabelHeight(false), 1, 2,
                    DrawScale(), Units());
}

void TItemInspector::Memo(const std::string& aTitle, const std::string& aValue, int32_t aPos) {
  if (Wants(B::iyMemo)) TJ::AddPropMemo(*fRows, aTitle, aValue, aPos);
}

void TItemInspector::Radio(float aValue) {
  // Without Wants, a second selected item would reach AddPropRadio's branch for existing rows and
  // add a third field to the first item's row.
  if (Wants(B::iyRadio)) TJ::AddPropRadio(*fRows, 0, MaxRadio(), aValue, 1, DrawScale(), B::iyRadio, Units());
}

void TItemInspector::BorderRadio(float aValue, bool aMM) {
  if (!Requested(B::iyBorder)) return;
  // AddPropRadio looks for the border row and extends it; with none there it would append a radius
  // row under iyBorder, so BaseRows must have run.
  TJ::AddPropRadio(*fRows, 0, MaxRadio(), aValue, 3, aMM ? 1 : DrawScale(), B::iyBorder,
                   aMM ? TQZLUnits::unMM : Units());
}

// ---- The item base ----

void TPNDBaseItem::JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps,
                                 nlohmann::ordered_json& jA) {
  TItemInspector(*this, aPropsBase, aProps, jA).BaseRows();
}

void TPNDBaseItem::PointInspector(TQZLInpectorBaseTypes aPropsBase, nlohmann::ordered_json& jA) {
  // EditedPoint consults the base groups alone, hence the empty item set.
  TItemInspector(*this, aPropsBase, TQZLInpectorTypes{}, jA).EditedPoint(false);
}

void TPND2DItem::JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps,
                               nlohmann::ordered_json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  // Comes after the base call so that the background follows the base rows, which this second
  // inspector sees through jA.
  TItemInspector(*this, aPropsBase, aProps, jA).Back(*this, 1);
}

}  // namespace pnd
