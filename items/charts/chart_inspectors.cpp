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
  if (in.Wants(TQZLInsType::iyLevel))
    TJSONUtils::AddPropLevel(jA, GetValueColor(), AngleGap(), Maximum(), Value(), LevelType());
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
  TItemInspector in(*this, aPropsBase, aProps, jA);
  if (in.Wants(TQZLInsType::iyLink))
    TJSONUtils::AddPropLink(jA, GetFromType(), GetToType(), GetFromColor(), GetToColor(), 1, 2, 1, 2);
  in.LineType(*this);
}

void TPNDBaseTable::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  in.Padding(*this);
  if (in.Wants(TQZLInsType::iyTable)) {
    TJSONUtils::AddPropTable(jA, Detail(), GridType(), FixedSize(), GridWidth(), GridColor());
    // The title's height is kept in the document's unit; its field shows millimetres.
    const TPNDBaseTitle& title = Title();
    TJSONUtils::AddPropTableTitle(jA, title.Text(), title.FontName(), title.Visible(), title.FillBackground(),
                                  title.Bold(), title.Italic(), title.Underline(), title.FontColor(),
                                  title.BackColor(), BaseToMM(title.BaseHeight()), title.FontHeight());
  }
  in.AlignHV(*this);  // the title's alignments
}

void TPNDBaseRank::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  if (in.Wants(TQZLInsType::iyRank))
    TJSONUtils::AddPropRank(jA, EmptyColor(), DrawEmpty(), Maximum(), Position(), RankType(), RankPos(), FillName(),
                            in.Requested(B::iyBorder), Gap());
}

void TPNDBaseNutri::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.WidthHeight(*this);
  in.BorderRadio(BaseToMM(GetBaseRadio()), true);
  // The inner radius is kept in the document's unit; its field shows millimetres.
  if (in.Wants(TQZLInsType::iyNutriScore))
    TJSONUtils::AddPropNutri(jA, Title(), Margin(), Gap(), GapValue(), GetInnerRadioMM(), ValueColor(), TitleColor(),
                             CharColor(), LetterColor(0), LetterColor(1), LetterColor(2), LetterColor(3),
                             LetterColor(4), ShowTitle(), BlackWhite());
  if (in.Wants(B::iyData)) TJSONUtils::AddPropDataNutri(jA, SymFillName(), 1, 2, ValChar());
  if (in.Wants(B::iyAngle)) TJSONUtils::AddPropAngle(jA, GetAngle(), std::string(), false, true, NutriType());
}

void TPNDBasePackage::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.WidthHeight(*this);
  in.Radio(GetRadio());
  if (in.Wants(TQZLInsType::iyPackage)) {
    TJSONUtils::AddPropSizePackage(jA, SizeWidth(), SizeLength(), SizeHeight(), NameWidth(), NameLength(),
                                   NameHeight());
    TJSONUtils::AddPropColsPackage(jA, GetFontColor(), BoxColor(), Style(), GetFormat());
    TJSONUtils::AddPropFontsPackage(jA, GetFontHeightSize(), GetFontHeightBox());
  }
  if (in.Wants(B::iyData)) TJSONUtils::AddPropDataPackage(jA, SymFillName(), Data(), TQZListProp::lpField, 14, 1);
}

}  // namespace pnd
