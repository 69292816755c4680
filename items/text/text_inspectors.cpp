// The inspector rows of the text, paragraph and rich-text kinds: the base (or area) rows first,
// then the class's groups in its order.
#include <nlohmann/json.hpp>

#include "editing/inspector_edit.h"
#include "editing/item_inspector.h"
#include "editing/json_utils.h"
#include "foundation/enum_set.h"
#include "foundation/message_catalogue.h"
#include "foundation/units.h"
#include "items/text/paragraph_item.h"
#include "items/text/rich_text_item.h"
#include "items/text/symbol_item.h"
#include "items/text/text_item.h"

namespace pnd {

using json = nlohmann::ordered_json;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;
using B = TQZLInsTypeBase;

// Narrows the caller's set in place to the rows a text has; the kind-specific set is left as it
// came.
void TPNDBaseText::CheckProp(BT& aPropsBase, PT&) const {
  aPropsBase *= BT{B::iyID,    B::iyLayer, B::iyFont,  B::iy1D,      B::iyBack,          B::iyBorder,
                   B::iyAngle, B::iyData,  B::iyRadio, B::iyPadding, B::iyAlignHorzVert};
}

// The base class writes to jA before this class adds its groups to the same array, and the groups
// follow in call order. The two property sets go into the inspector, so no group is tested here.
void TPNDBaseText::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  in.BorderRadio(GetRadio(), true);  // a text keeps its radius in millimetres
  in.Back(*this, 2);
  in.Padding(*this);
  in.Font(*this, 2, ScaleX(), 6);
  in.Angle(GetAngle());
  in.Data(*this, TQZListProp::lpField);
  in.AlignHV(*this);
}

// The symbol row is written by TJSONUtils and not by an inspector group, so the wanted set has to
// be asked here; the temporary inspector serves just for that question.
void TPNDBaseSymbol::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPNDBaseItem::JsonInspector(aPropsBase, aProps, jA);
  if (TItemInspector(*this, aPropsBase, aProps, jA).Wants(TQZLInsType::iySymbol))
    TJSONUtils::AddPropSymbol(jA, Angle(), Scale(), 1, 2);
}

void TPNDBasePara::CheckProp(BT& aPropsBase, PT&) const {
  aPropsBase *= BT{B::iyID,    B::iyLayer, B::iyFont,  B::iyBack, B::iyTwoPoint, B::iyBorder,        B::iyAngle,
                   B::iyData,  B::iyRadio, B::iyMemo,  B::iyPadding, B::iyAlignHorzVert, B::iyWidthHeight};
}

// Shared by the paragraph and the rich text. It works on the caller's inspector, so each caller
// can add its own memo row after these.
void TPNDBasePara::ParagraphRows(TItemInspector& aInspector) {
  // The corner radius shows millimetres whatever the document's unit.
  aInspector.BorderRadio(BaseToMM(GetBaseRadio()), true);
  aInspector.WidthHeight(*this);
  aInspector.Padding(*this);
  aInspector.Font(*this, 3, Interline(), 6);
  aInspector.Angle(GetAngle());
  aInspector.Data(*this, TQZListProp::lpField);
  aInspector.AlignHV(*this);
}

void TPNDBasePara::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  ParagraphRows(in);
  in.Memo(TPNDMsg::GetPropValue("Text"), Text(), 1);
}

// Calls TPND2DItem directly, because the paragraph's version would also add the plain text memo.
void TPNDBaseRichText::JsonInspector(BT aPropsBase, PT aProps, json& jA) {
  TPND2DItem::JsonInspector(aPropsBase, aProps, jA);
  TItemInspector in(*this, aPropsBase, aProps, jA);
  ParagraphRows(in);
  in.Memo("RichText", GetRichText(), 1);
}

// ---- Inspector edits of the text kinds and symbols ----

using Op = TInspectorOp;

// Each case sets the value and then replies with what the getter returns, so the inspector shows
// what the item really holds, even if a setter adjusted or ignored the input. Operations not
// listed go to the base class, whose result is returned.
bool TPNDBaseText::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::TextBackAlpha:
      SetBackColor(aEdit.WithAlpha(GetBackColor()));
      aEdit.ReplyAlpha(GetBackColor());
      return true;
    case Op::TextStyle:
      // Position 1 means bold and any other position italic. The reply repeats the same test, so
      // both must change together: position 2 with true calls SetItalic(true) and answers
      // GetItalic().
      if (aEdit.Pos() == 1) SetBold(aEdit.Bol());
      else SetItalic(aEdit.Bol());
      aEdit.ReplyBol(aEdit.Pos() == 1 ? GetBold() : GetItalic());
      return true;
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

bool TPNDBasePara::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::ParaAngle:
      // The angle travels as its ordinal in both directions, so reordering TQZLAngle would change
      // what the inspector's numbers mean.
      SetAngle(EnumFromOrdinal<TQZLAngle>(aEdit.Byte()));
      aEdit.ReplyInt(Ord(GetAngle()));
      return true;
    case Op::ParaHeights:
      // Position 1 addresses the growing flag, any other the shrinking one; the reply covers just
      // the flag addressed.
      if (aEdit.Pos() == 1) SetIncHeight(aEdit.Bol());
      else SetDecHeight(aEdit.Bol());
      aEdit.ReplyBol(aEdit.Pos() == 1 ? IncHeight() : DecHeight());
      return true;
    case Op::ParaText:
      SetText(aEdit.Txt());
      aEdit.ReplyTxt(Text());
      return true;
    case Op::BorderRadio:
      // The border row shows the corner radius in millimetres.
      aEdit.ApplyRadioMM(*this);
      return true;
    default: return TPND2DItem::ApplyInspector(aEdit);
  }
}

// Angle and scale arrive as single-precision numbers and are answered from the getters; other
// operations fall through to the base item.
bool TPNDBaseSymbol::ApplyInspector(TInspectorEdit& aEdit) {
  switch (aEdit.Op()) {
    case Op::SymbolAngle:
      SetAngle(aEdit.Single());
      aEdit.ReplyExt(Angle());
      return true;
    case Op::SymbolScale:
      SetScale(aEdit.Single());
      aEdit.ReplyExt(Scale());
      return true;
    default: return TPNDBaseItem::ApplyInspector(aEdit);
  }
}

}  // namespace pnd
