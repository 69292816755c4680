// The inspector rows of the chart and diagram kinds, each class in its order: the base (or area)
// rows first, then the class's groups. Item-specific groups take the places marked.
#include <nlohmann/json.hpp>

#include "editing/item_inspector.h"
#include "editing/json_utils.h"
#include "foundation/message_catalogue.h"
#include "foundation/units.h"
#include "items/charts/connector.h"
#include "items/charts/flow_box.h"
#include "items/charts/level_gauge.h"
#include "items/charts/nutri_score.h"
#include "items/charts/package.h"
#include "items/charts/rating.h"
#include "items/charts/table.h"

namespace pnd {

using json = nlohmann::ordered_json;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;
using B = TQZLInsTypeBase;

void TPNDBaseLevel::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.BorderRadio(GetRadio(), false);
  in.Center(*this);
  in.Font(*this, 0, 0, 6);
  if (in.Wants(B::iyAngle)) TJSONUtils::AddPropAngle(jA, GetAngle(), GetText(), true, false, TQZLNutriType::ntStyle1);
  in.Data(*this, TQZListProp::lpFieldNum);
  // iyLevel: the gauge's kind, colours and values.
}

void TPNDBaseFlow::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Padding(*this);
  in.WidthHeight(*this);
  in.Font(*this, 3, GetInterline(), 0);
  in.Memo(TPNDMsg::GetPropValue("Text"), Text(), 2);
}

void TPNDBaseLink::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  // iyLink: the connector's ends and route.
  TItemInspector(*this, aPropsBase, aProps, jA).LineType(*this);
}

void TPNDBaseTable::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  in.Padding(*this);
  // iyTable: the table's rows, then its title's.
  in.AlignHV(*this);  // the title's alignments
}

void TPNDBaseRank::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  // iyRank, with the gap in the border row.
}

void TPNDBaseNutri::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  in.BorderRadio(BaseToMM(GetBaseRadio()), true);
  // iyNutriScore: the title, colours, margins and gaps.
  if (in.Wants(B::iyData)) TJSONUtils::AddPropDataNutri(jA, SymFillName(), 1, 2, ValChar());
  if (in.Wants(B::iyAngle)) TJSONUtils::AddPropAngle(jA, GetAngle(), std::string(), false, true, NutriType());
}

void TPNDBasePackage::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.WidthHeight(*this);
  in.Radio(GetRadio());
  // iyPackage: the sizes, colours and fonts.
  if (in.Wants(B::iyData)) TJSONUtils::AddPropDataPackage(jA, SymFillName(), Data(), TQZListProp::lpField, 14, 1);
}

}  // namespace pnd
