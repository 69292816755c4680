// The inspector rows of the chart and diagram kinds, each class in its order: the base (or area)
// rows first, then the class's groups. Item-specific groups take the places marked.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "editing/inspector_edit.h"
#include "editing/item_inspector.h"
#include "editing/json_utils.h"
#include "foundation/enum_set.h"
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

// The inherited rows go into jA before the gauge's own, so the order of the calls here is the
// order of the rows. A row built directly through TJSONUtils is guarded by Wants, so its getters
// run only when the caller asked for it.
void TPNDBaseLevel::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.BorderRadio(GetRadio(), false);
  in.Center(*this);
  in.Font(*this, 0, 0, 6);
  // The angle row builder is shared with TPNDBaseNutri. The gauge passes its own text and the
  // constant ntStyle1, and its two flags are the reverse of the ones the nutri score passes.
  if (in.Wants(B::iyAngle)) TJSONUtils::AddPropAngle(jA, GetAngle(), GetText(), true, false, TQZLNutriType::ntStyle1);
  in.Data(*this, TQZListProp::lpFieldNum);
  if (in.Wants(TQZLInsType::iyLevel))
    TJSONUtils::AddPropLevel(jA, GetValueColor(), AngleGap(), Maximum(), Value(), LevelType());
}

// The interline handed to the font row and the text handed to the memo row come back as
// FlowInterline and FlowText in ApplyInspector below.
void TPNDBaseFlow::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.Padding(*this);
  in.WidthHeight(*this);
  in.Font(*this, 3, GetInterline(), 0);
  in.Memo(TPNDMsg::GetPropValue("Text"), Text(), 2);
}

// The chain goes straight to TPNDBaseItem here, not through TPND2DItem as in the other classes,
// and ApplyInspector of this class falls back to the same base. The two must be kept in step.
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
  // The grid rows and the title rows share one request: both groups appear or neither does. The
  // title is a separate object, so its values are read through Title() and not from the table.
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
  // The border request is passed on as a value and does not guard the row: the rank row appears
  // for iyRank alone, and its builder learns whether a border was asked for too.
  if (in.Wants(TQZLInsType::iyRank))
    TJSONUtils::AddPropRank(jA, EmptyColor(), DrawEmpty(), Maximum(), Position(), RankType(), RankPos(), FillName(),
                            in.Requested(B::iyBorder), Gap());
}

// The class has two lengths shown in millimetres, the corner radius and the inner radius. Each
// needs the matching conversion back in ApplyInspector, under BorderRadio and NutriInnerRadio.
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
  // The text is left empty here, and the current NutriType travels with the angle, so this row
  // depends on the score's style as well as on its rotation.
  if (in.Wants(B::iyAngle)) TJSONUtils::AddPropAngle(jA, GetAngle(), std::string(), false, true, NutriType());
}

void TPNDBasePackage::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.LineType(*this);
  in.WidthHeight(*this);
  in.Radio(GetRadio());
  // One request brings three groups: the sizes with their names, then the colours with style and
  // format, then the two font heights. ApplyInspector tells the fields of a group apart by
  // position.
  if (in.Wants(TQZLInsType::iyPackage)) {
    TJSONUtils::AddPropSizePackage(jA, SizeWidth(), SizeLength(), SizeHeight(), NameWidth(), NameLength(),
                                   NameHeight());
    TJSONUtils::AddPropColsPackage(jA, GetFontColor(), BoxColor(), Style(), GetFormat());
    TJSONUtils::AddPropFontsPackage(jA, GetFontHeightSize(), GetFontHeightBox());
  }
  if (in.Wants(B::iyData)) TJSONUtils::AddPropDataPackage(jA, SymFillName(), Data(), TQZListProp::lpField, 14, 1);
}

// ---- Inspector edits of the chart and diagram kinds ----

using Op = TInspectorOp;

// Handles the ops of this class and hands every other one to the base, whose answer is returned. A
// case with a reply calls the setter first and then reads the getter, so the reply carries the
// value the item now holds, which may differ from the one entered when a setter limits or refuses
// it.
bool TPNDBaseFlow::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::FlowInterline:
      SetInterline(aEdit.Single());
      aEdit.ReplyExt(GetInterline());
      return true;
    case Op::FlowText:
      SetText(aEdit.Txt());
      aEdit.ReplyTxt(Text());
      return true;
    default: return TPND2DItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseLink::ApplyInspector(TInspectorEdit& aEdit) {
  // Both ends share one op, and the position tells them apart: 1 is the from end, any other value
  // the to end.
  const bool from = aEdit.Pos() == 1;
  switch (aEdit.Op()) {
    case Op::LinkEndColor:
      if (from) SetFromColor(aEdit.Color());
      else SetToColor(aEdit.Color());
      return true;
    case Op::LinkEndType: {
      // The setters return early when the type is unchanged, but the reply is sent all the same.
      // It is read from the end that was written, so the same test on from must choose both the
      // setter and the getter.
      const auto type = EnumFromOrdinal<TQZLTermType>(aEdit.Byte());
      if (from) SetFromType(type);
      else SetToType(type);
      aEdit.ReplyInt(Ord(from ? GetFromType() : GetToType()));
      return true;
    }
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseTable::ApplyInspector(TInspectorEdit& aEdit) {
  // A reference, not a copy: the title cases below change the table's own title object, while the
  // grid, padding and detail cases change the table itself.
  TPNDBaseTitle& title = Title();
  switch (aEdit.Op()) {
    case Op::TableTitleText:
      title.SetText(aEdit.Txt());
      aEdit.ReplyTxt(title.Text());
      return true;
    case Op::TableTitleHeight:
      // The title's height shows millimetres.
      title.SetHeight(aEdit.SingleMMInUnits());
      // The reply converts the stored height back to millimetres, the same form in which
      // JsonInspector first showed it.
      aEdit.ReplyBaseAsMM(title.BaseHeight());
      return true;
    case Op::TableTitleFontHeight:
      title.SetFontHeight(aEdit.Single());
      aEdit.ReplyExt(title.FontHeight());
      return true;
    case Op::TableGridWidth:
      SetGridWidth(aEdit.Single());
      aEdit.ReplyExt(GridWidth());
      return true;
    case Op::TablePadding:
      // Position 10 is the horizontal padding and any other position the vertical one. The test is
      // repeated for the reply, so a change to one line must be made in the other.
      if (aEdit.Pos() == 10) SetPaddingX(aEdit.Single());
      else SetPaddingY(aEdit.Single());
      aEdit.ReplyExt(aEdit.Pos() == 10 ? GetPaddingX() : GetPaddingY());
      return true;
    case Op::TableGridColor: SetGridColor(aEdit.Color()); return true;
    case Op::TableTitleBackColor: title.SetBackColor(aEdit.Color()); return true;
    case Op::TableTitleFontColor: title.SetFontColor(aEdit.Color()); return true;
    case Op::TableTitleVisible:
      title.SetVisible(aEdit.Bol());
      aEdit.ReplyBol(title.Visible());
      return true;
    case Op::TableTitleStyle:
      // Position 2 is bold, 3 italic, and everything else underline. The reply below walks the
      // same chain, so that it answers for the flag just written.
      if (aEdit.Pos() == 2) title.SetBold(aEdit.Bol());
      else if (aEdit.Pos() == 3) title.SetItalic(aEdit.Bol());
      else title.SetUnderline(aEdit.Bol());
      aEdit.ReplyBol(aEdit.Pos() == 2 ? title.Bold() : aEdit.Pos() == 3 ? title.Italic() : title.Underline());
      return true;
    case Op::TableTitleFill:
      title.SetFillBackground(aEdit.Bol());
      aEdit.ReplyBol(title.FillBackground());
      return true;
    case Op::TableFixedSize:
      SetFixedSize(aEdit.Bol());
      aEdit.ReplyBol(FixedSize());
      return true;
    case Op::TableTitleAlpha:
      // The edit starts from the present background colour, so the new alpha is combined with the
      // colour the title already has. The reply then takes the alpha from the colour as stored.
      title.SetBackColor(aEdit.WithAlpha(title.BackColor()));
      aEdit.ReplyAlpha(title.BackColor());
      return true;
    case Op::TableDetail: SetDetail(aEdit.Txt()); return true;
    case Op::TableTitleFontName:
      title.SetFontName(aEdit.Txt());
      aEdit.ReplyTxt(title.FontName());
      return true;
    case Op::TableGridType:
      // The grid type travels as its ordinal in both directions, so reordering the enumeration
      // would change the meaning of the inspector's values.
      SetGridType(EnumFromOrdinal<TPNDGrid>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GridType()));
      return true;
    default: return TPND2DItem::ApplyInspector(aEdit);
  }
}

bool TPNDBaseRank::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::RankGap:
      SetGap(aEdit.Single());
      aEdit.ReplyExt(Gap());
      return true;
    case Op::RankEmptyColor: SetEmptyColor(aEdit.Color()); return true;
    case Op::RankDrawEmpty:
      SetDrawEmpty(aEdit.Bol());
      aEdit.ReplyBol(DrawEmpty());
      return true;
    // The rating's setters take 16 bits and hold their own limits: a number beyond them is held
    // at the nearest limit rather than wrapped.
    case Op::RankMaximum:
      // The clamp has to come before the cast: 70000 is held at 65535 and -3 at 0, where a bare
      // cast would give 4464 and 65533.
      SetMaximum(static_cast<uint16_t>(std::clamp<int32_t>(aEdit.Int(), 0, UINT16_MAX)));
      aEdit.ReplyInt(Maximum());
      return true;
    case Op::RankPosition:
      SetPosition(static_cast<uint16_t>(std::clamp<int32_t>(aEdit.Int(), 0, UINT16_MAX)));
      // Read after the setter, so the reply shows the rating's own limit as well as the 16-bit
      // one.
      aEdit.ReplyInt(Position());
      return true;
    case Op::RankEmptyAlpha:
      SetEmptyColor(aEdit.WithAlpha(EmptyColor()));
      aEdit.ReplyAlpha(EmptyColor());
      return true;
    case Op::RankType:
      SetRankType(EnumFromOrdinal<TQZLRankType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(RankType()));
      return true;
    case Op::RankField:
      // The present FillType is passed back in, so this edit replaces the field name and leaves
      // the fill type as it was.
      SetData(FillType(), aEdit.Txt(), std::string());
      aEdit.ReplyTxt(FillName());
      return true;
    case Op::RankPos:
      SetRankPos(EnumFromOrdinal<TQZLRankPos>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(RankPos()));
      return true;
    // Ops not handled here go to TPNDValueChart, although the rows of this class are built on
    // those of TPND2DItem. The level gauge and the nutri score do the same.
    default: return TPNDValueChart::ApplyInspector(aEdit);
  }
}

bool TPNDBaseLevel::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::LevelAngleGap:
      SetAngleGap(aEdit.Single());
      aEdit.ReplyExt(AngleGap());
      return true;
    case Op::LevelMaximum:
      SetMaximum(aEdit.Single());
      aEdit.ReplyExt(Maximum());
      return true;
    case Op::LevelValue:
      SetValue(aEdit.Single());
      aEdit.ReplyExt(Value());
      return true;
    case Op::LevelValueColor: SetValueColor(aEdit.Color()); return true;
    case Op::LevelFilled:
      SetFilled(aEdit.Bol());
      aEdit.ReplyBol(GetFilled());
      return true;
    case Op::LevelValueAlpha:
      // As with the rank's empty colour, the alpha is applied to the present value colour and then
      // read back from it.
      SetValueColor(aEdit.WithAlpha(GetValueColor()));
      aEdit.ReplyAlpha(GetValueColor());
      return true;
    case Op::LevelType:
      SetLevelType(EnumFromOrdinal<TQZLLevelType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(LevelType()));
      return true;
    default: return TPNDValueChart::ApplyInspector(aEdit);
  }
}

bool TPNDBaseNutri::ApplyInspector(TInspectorEdit& aEdit) {
  // Several ops of this class cover a group of fields and use the position to pick one. Its
  // numbering starts afresh with each op, so the same number means different fields in different
  // cases.
  const int32_t pos = aEdit.Pos();
  switch (aEdit.Op()) {
    case Op::NutriType:
      SetNutriType(EnumFromOrdinal<TQZLNutriType>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(NutriType()));
      return true;
    case Op::NutriValue:
      SetValChar(aEdit.Int());
      aEdit.ReplyInt(ValChar());
      return true;
    case Op::BorderRadio:
      // The border row shows the corner radius in millimetres.
      aEdit.ApplyRadioMM(*this);
      return true;
    case Op::NutriTitle:
      SetTitle(aEdit.Txt());
      aEdit.ReplyTxt(Title());
      return true;
    case Op::NutriSizes:
      // Position 1 is the margin, 2 the gap, and any other the value's gap. The reply repeats the
      // same choice.
      if (pos == 1) SetMargin(aEdit.Single());
      else if (pos == 2) SetGap(aEdit.Single());
      else SetGapValue(aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? Margin() : pos == 2 ? Gap() : GapValue());
      return true;
    case Op::NutriInnerRadio:
      // Shown in millimetres.
      SetInnerRadio(aEdit.SingleMMInUnits());
      // The getter in base units is used here because the reply does the conversion to millimetres
      // itself.
      aEdit.ReplyBaseAsMM(BaseInnerRadio());
      return true;
    case Op::NutriColors:
      if (pos == 1) SetValueColor(aEdit.Color());
      else if (pos == 2) SetTitleColor(aEdit.Color());
      else SetCharColor(aEdit.Color());
      return true;
    // The letters' positions begin at 5 and their indexes at 0: position 5 sets letter 0 and
    // position 9 sets letter 4, the last of the five that JsonInspector lists.
    case Op::NutriLetterColor: SetLetterColor(pos - 5, aEdit.Color()); return true;
    case Op::NutriFlags:
      if (pos == 1) SetShowTitle(aEdit.Bol());
      else SetBlackWhite(aEdit.Bol());
      aEdit.ReplyBol(pos == 1 ? ShowTitle() : BlackWhite());
      return true;
    default: return TPNDValueChart::ApplyInspector(aEdit);
  }
}

bool TPNDBasePackage::ApplyInspector(TInspectorEdit& aEdit) {
  const int32_t pos = aEdit.Pos();
  switch (aEdit.Op()) {
    case Op::PackageData:
      SetDataValue(aEdit.Txt());
      aEdit.ReplyTxt(Data());
      return true;
    case Op::PackageNames:
      // Names and sizes number the three dimensions alike: 1 is the width, 2 the length, any other
      // the height. PackageSizes below relies on the same order.
      if (pos == 1) SetNameWidth(aEdit.Txt());
      else if (pos == 2) SetNameLength(aEdit.Txt());
      else SetNameHeight(aEdit.Txt());
      aEdit.ReplyTxt(pos == 1 ? NameWidth() : pos == 2 ? NameLength() : NameHeight());
      return true;
    case Op::PackageFormat:
      SetFormat(aEdit.Txt());
      aEdit.ReplyTxt(GetFormat());
      return true;
    case Op::PackageSizes:
      if (pos == 1) SetSizeWidth(aEdit.Single());
      else if (pos == 2) SetSizeLength(aEdit.Single());
      else SetSizeHeight(aEdit.Single());
      aEdit.ReplyExt(pos == 1 ? SizeWidth() : pos == 2 ? SizeLength() : SizeHeight());
      return true;
    case Op::PackageFontHeights:
      // Position 4 is the font height of the sizes and any other position that of the box. The
      // reply must use the same test.
      if (pos == 4) SetFontHeightSize(aEdit.Single());
      else SetFontHeightBox(aEdit.Single());
      aEdit.ReplyExt(pos == 4 ? GetFontHeightSize() : GetFontHeightBox());
      return true;
    case Op::PackageColors:
      if (pos == 1) SetFontColor(aEdit.Color());
      else SetBoxColor(aEdit.Color());
      return true;
    case Op::PackageStyle:
      SetStyle(EnumFromOrdinal<TQZLPackageStyle>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(Style()));
      return true;
    default: return TPND2DItem::ApplyInspector(aEdit);
  }
}

}  // namespace pnd
