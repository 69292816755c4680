#include "document/commands.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/base_label.h"
#include "document/item_2d.h"
#include "document/item_base.h"
#include "document/item_kinds.h"
#include "editing/editor_facets.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/image_facet.h"
#include "foundation/interfaces.h"

namespace pnd {

namespace {

// The binary format version written in front of a deleted item's record.
constexpr int32_t kDeleteRecordVersion = 3200;

template <class I>
I* Facet(TPNDBaseItem& aItem) {
  return Supports<I>(&aItem);
}

// Enumeration values travel as their ordinal's low seven bits.
template <class E>
int32_t EnumBits(E aValue) {
  return Ord(aValue) & 0x7F;
}

}  // namespace

// ---- TPNDCmd ----

TPNDCmd::TPNDCmd(TPNDBaseLabel& aOwner, int32_t aKind, int32_t aItemID, uint16_t aIndex)
    : fOwner(&aOwner), fKind(aKind), fIndex(aIndex), fUndRedID(NextUndoGroupID(aOwner)), fID(aItemID) {}

TPNDCmd::TPNDCmd(int32_t aKind, const TPNDBaseItem& aReceiver, uint16_t aIndex)
    : TPNDCmd(aReceiver.QZLab(), aKind, aReceiver.InID(), aIndex) {}

TPNDBaseItem* TPNDCmd::Receiver() const { return fOwner->FindItemByInID(fID); }

int32_t TPNDCmd::NextUndoGroupID(TPNDBaseLabel& aOwner) {
  if (aOwner.fUndoing || aOwner.fRedoing) return aOwner.fUnReRef;
  const int32_t id = aOwner.fUnReID;
  if (aOwner.fIncUnReID) ++aOwner.fUnReID;
  return id;
}

bool TPNDCmd::Recording(const TPNDBaseItem& aReceiver) {
  return aReceiver.QZLab().Options().Contains(TPondariOption::loUndoRedo) && !aReceiver.FromPreview();
}

const TPNDCmd* TPNDCmd::TopOfTarget(const TPNDBaseLabel& aOwner) {
  const auto& stack = aOwner.fUndoing ? aOwner.fRedo : aOwner.fUndo;
  return stack.empty() ? nullptr : stack.back().get();
}

bool TPNDCmd::SameAsTop(const TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex) {
  const TPNDBaseLabel& doc = aReceiver.QZLab();
  const TPNDCmd* top = TopOfTarget(doc);
  if (top == nullptr || top->fID != aReceiver.InID() || top->fKind != aKind || top->fIndex != aIndex) return false;
  // While a step is undone or redone, its opposite merges only into the opposite commands of that
  // same step: merged into an older step on the target stack, it would be lost, and that older
  // step would later bring back a value the user has replaced since.
  return !(doc.fUndoing || doc.fRedoing) || top->fUndRedID == doc.fUnReRef;
}

TPNDCmd& TPNDCmd::Push(std::unique_ptr<TPNDCmd> aCmd) {
  TPNDBaseLabel& doc = *aCmd->fOwner;
  // A new edit abandons what was undone: redoing it would bring back values the edit replaced.
  if (!doc.fUndoing && !doc.fRedoing) doc.fRedo.clear();
  auto& stack = doc.fUndoing ? doc.fRedo : doc.fUndo;
  stack.push_back(std::move(aCmd));
  TPNDCmd& pushed = *stack.back();
  if (doc.OnUndoRedoEvent) doc.OnUndoRedoEvent(&doc, doc.IsUndoEmpty(), doc.IsRedoEmpty());
  return pushed;
}

void TPNDCmd::WithFlags(bool aUndoing, const std::function<void()>& aAction) {
  struct Reset {
    TPNDBaseLabel& doc;
    ~Reset() {
      doc.fUndoing = false;
      doc.fRedoing = false;
    }
  } reset{*fOwner};
  fOwner->fUndoing = aUndoing;
  fOwner->fRedoing = !aUndoing;
  aAction();
}

void TPNDCmd::Undo() {
  WithFlags(true, [this] { Apply(); });
}

void TPNDCmd::Redo() {
  WithFlags(false, [this] { Apply(); });
}

void TPNDCmd::RekeyItem(TPNDBaseLabel& aOwner, int32_t aFrom, int32_t aTo) {
  for (auto* stack : {&aOwner.fUndo, &aOwner.fRedo})
    for (auto& cmd : *stack) {
      if (cmd->fID == aFrom) cmd->fID = aTo;
      cmd->RekeyOthers(aFrom, aTo);
    }
}

void TPNDCmd::DetachAll(TPNDBaseLabel& aOwner) {
  for (auto* stack : {&aOwner.fUndo, &aOwner.fRedo})
    for (auto& cmd : *stack) {
      cmd->fID = 0;
      cmd->DetachOthers();
    }
}

std::vector<std::unique_ptr<TPNDBaseItem>>& TPNDCmd::Items(TPNDBaseLabel& aOwner) { return aOwner.fItems; }

void TPNDCmd::MoveInStack(TPNDBaseLabel& aOwner, size_t aFrom, size_t aTo) { aOwner.MoveInStack(aFrom, aTo); }

// ---- Colour ----

void TPNDColorCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  aReceiver.QZLab().IncludeState(TPondariState::lsUpdate);
  if (!Recording(aReceiver) || SameAsTop(aReceiver, kCmdColor, aIndex)) return;
  std::unique_ptr<TPNDColorCmd> cmd(new TPNDColorCmd(kCmdColor, aReceiver, aIndex));
  TAlphaColor& v = cmd->fColor;
  switch (aIndex) {
    case 0: v = aReceiver.GetColor(); break;
    case 1: if (auto* i = dynamic_cast<TPND2DItem*>(&aReceiver)) v = i->GetBackColor(); break;
    case 2: if (auto* i = Facet<IQZLBack>(aReceiver)) v = i->GetBackColor(); break;
    case 3: if (auto* i = Facet<IQZLFont>(aReceiver)) v = i->GetFontColor(); break;
    case 5: if (auto* i = Facet<IQZLValueColor>(aReceiver)) v = i->GetValueColor(); break;
    case 6: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = i->GetFromColor(); break;
    case 7: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = i->GetToColor(); break;
    case 8: if (auto* i = Facet<IQZLLinkTerm>(aReceiver)) v = i->GetFromColor(); break;
    case 9: if (auto* i = Facet<IQZLLinkTerm>(aReceiver)) v = i->GetToColor(); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDColorCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 0: r->SetColor(fColor); break;
    case 1: if (auto* i = dynamic_cast<TPND2DItem*>(r)) i->SetBackColor(fColor); break;
    case 2: if (auto* i = Facet<IQZLBack>(*r)) i->SetBackColor(fColor); break;
    case 3: if (auto* i = Facet<IQZLFont>(*r)) i->SetFontColor(fColor); break;
    case 5: if (auto* i = Facet<IQZLValueColor>(*r)) i->SetValueColor(fColor); break;
    case 6: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetFromColor(fColor); break;
    case 7: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetToColor(fColor); break;
    case 8: if (auto* i = Facet<IQZLLinkTerm>(*r)) i->SetFromColor(fColor); break;
    case 9: if (auto* i = Facet<IQZLLinkTerm>(*r)) i->SetToColor(fColor); break;
    default: break;
  }
}

// ---- Creation and deletion ----

void TPNDCreateCmd::AddCommand(TPNDBaseItem& aReceiver) {
  if (!Recording(aReceiver)) return;
  Push(std::unique_ptr<TPNDCmd>(new TPNDCreateCmd(kCmdCreate, aReceiver, 0)));
}

void TPNDCreateCmd::DeleteReceiver(bool aUndoing) {
  // Redo also runs with the redo flag, so that the delete command it records joins the group.
  WithFlags(aUndoing, [this] {
    if (TPNDBaseItem* r = Receiver()) Owner().DeleteItem(r, true);
  });
}

void TPNDCreateCmd::Undo() { DeleteReceiver(true); }
void TPNDCreateCmd::Redo() { DeleteReceiver(false); }

void TPNDDeleteCmd::AddCommand(TPNDBaseItem& aReceiver, size_t aPlace) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDDeleteCmd> cmd(new TPNDDeleteCmd(kCmdDelete, aReceiver, 0));
  TBinaryWriter writer;
  writer.WriteInt32(kDeleteRecordVersion);
  aReceiver.WriteData(writer);
  cmd->fStream = writer.TakeBytes();
  cmd->fPlace = aPlace;
  Push(std::move(cmd));
}

void TPNDDeleteCmd::Recreate(bool aUndoing) {
  // A detached delete belongs to items freed since; its record's id may be in use again.
  if (ItemID() == 0) return;
  WithFlags(aUndoing, [this] {
    // The record brings the internal id back; commands find the new item by it.
    Owner().CreateElementFromStream(std::vector<uint8_t>(fStream.begin(), fStream.end()));
    const TPNDBaseItem* item = Receiver();
    const size_t from = Owner().StackPlace(item);
    if (item != nullptr && from < Items(Owner()).size())
      MoveInStack(Owner(), from, std::min(fPlace, Items(Owner()).size() - 1));
  });
}

void TPNDDeleteCmd::Undo() { Recreate(true); }
void TPNDDeleteCmd::Redo() { Recreate(false); }

// ---- Stacking order ----

void TPNDOrderCmd::Record(TPNDBaseItem& aItem) {
  if (!Recording(aItem)) return;
  std::unique_ptr<TPNDOrderCmd> cmd(new TPNDOrderCmd(kCmdOrder, aItem, 0));
  cmd->fPlace = aItem.QZLab().StackPlace(&aItem);
  Push(std::move(cmd));
}

void TPNDOrderCmd::RecordOrder(TPNDBaseLabel& aOwner, std::vector<int32_t> aOrder) {
  if (!aOwner.Options().Contains(TPondariOption::loUndoRedo) || aOrder.empty()) return;
  std::unique_ptr<TPNDOrderCmd> cmd(new TPNDOrderCmd(aOwner, kCmdOrder, 0, 0));
  cmd->fOrder = std::move(aOrder);
  Push(std::move(cmd));
}

std::vector<int32_t> TPNDOrderCmd::OrderOf(TPNDBaseLabel& aOwner) {
  std::vector<int32_t> ids;
  ids.reserve(Items(aOwner).size());
  for (const auto& item : Items(aOwner)) ids.push_back(item->InID());
  return ids;
}

void TPNDOrderCmd::Apply() {
  TPNDBaseLabel& doc = Owner();
  auto& items = Items(doc);
  if (fOrder.empty()) {
    TPNDBaseItem* r = Receiver();
    const size_t from = doc.StackPlace(r);
    if (r == nullptr || from >= items.size()) return;
    const size_t to = std::min(fPlace, items.size() - 1);
    if (from == to) return;
    Record(*r);
    MoveInStack(doc, from, to);
    return;
  }
  std::vector<int32_t> now = OrderOf(doc);
  if (now == fOrder) return;
  // The items the stored order names take the places those items hold now, in the stored order;
  // an item it does not name keeps its place.
  std::unordered_map<int32_t, size_t> rank;
  rank.reserve(fOrder.size());
  for (size_t i = 0; i < fOrder.size(); ++i) rank.emplace(fOrder[i], i);
  std::vector<size_t> slots;
  std::vector<std::pair<size_t, std::unique_ptr<TPNDBaseItem>>> named;
  for (size_t i = 0; i < items.size(); ++i)
    if (auto found = rank.find(items[i]->InID()); found != rank.end()) {
      slots.push_back(i);
      named.emplace_back(found->second, std::move(items[i]));
    }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < slots.size(); ++k) items[slots[k]] = std::move(named[k].second);
  RecordOrder(doc, std::move(now));
}

void TPNDOrderCmd::RekeyOthers(int32_t aFrom, int32_t aTo) { std::replace(fOrder.begin(), fOrder.end(), aFrom, aTo); }

// ---- Base values ----

void TPNDBaseValueCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver) || SameAsTop(aReceiver, kCmdBaseValue, aIndex)) return;
  Record(aReceiver, aIndex);
}

void TPNDBaseValueCmd::Record(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDBaseValueCmd> cmd(new TPNDBaseValueCmd(kCmdBaseValue, aReceiver, aIndex));
  int32_t& v = cmd->fBaseValue;
  switch (aIndex) {
    case 0: v = aReceiver.fPenWidth; break;
    case 2: if (auto* i = Facet<IQZLRadio>(aReceiver)) v = i->GetBaseRadio(); break;
    case 3: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = i->BaseSizeFrom(); break;
    case 4: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = i->BaseSizeTo(); break;
    case 5: if (auto* i = Facet<IQZLDispWidthGrips>(aReceiver)) v = i->GripDispWidth(); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDBaseValueCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 0:
      // The pen width is written directly, so the opposite command is recorded here.
      AddCommand(*r, 0);
      r->fPenWidth = fBaseValue;
      break;
    case 2: if (auto* i = Facet<IQZLRadio>(*r)) i->SetBaseRadio(fBaseValue); break;
    case 3: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetBaseSizeFrom(fBaseValue); break;
    case 4: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetBaseSizeTo(fBaseValue); break;
    case 5:
      // The display width is written without a command of its own: the opposite one is recorded
      // here.
      if (auto* i = Facet<IQZLDispWidthGrips>(*r)) {
        Record(*r, 5);
        i->SetGripDispWidth(fBaseValue);
      }
      break;
    default: break;
  }
}

// ---- Booleans ----

void TPNDBoolCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDBoolCmd> cmd(new TPNDBoolCmd(kCmdBool, aReceiver, aIndex));
  bool& v = cmd->fValue;
  switch (aIndex) {
    case 1: if (auto* i = Facet<IQZLBack>(aReceiver)) v = i->GetFilled(); break;
    case 2: if (auto* i = Facet<IQZLFont>(aReceiver)) v = i->GetBold(); break;
    case 3: if (auto* i = Facet<IQZLFont>(aReceiver)) v = i->GetItalic(); break;
    case 4: if (auto* i = Facet<IQZLFont>(aReceiver)) v = i->GetUnderline(); break;
    // The font facet has no strike-out getter; the text facet reports it.
    case 5: if (auto* i = Facet<IQZLText>(aReceiver)) v = i->IsStrikeOut(); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDBoolCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 1: if (auto* i = Facet<IQZLBack>(*r)) i->SetFilled(fValue); break;
    case 2: if (auto* i = Facet<IQZLFont>(*r)) i->SetBold(fValue); break;
    case 3: if (auto* i = Facet<IQZLFont>(*r)) i->SetItalic(fValue); break;
    case 4: if (auto* i = Facet<IQZLFont>(*r)) i->SetUnderline(fValue); break;
    case 5: if (auto* i = Facet<IQZLFont>(*r)) i->SetStrikeout(fValue); break;
    default: break;
  }
}

// ---- Enumerations ----

void TPNDEnumValueCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver) || SameAsTop(aReceiver, kCmdEnumValue, aIndex)) return;
  std::unique_ptr<TPNDEnumValueCmd> cmd(new TPNDEnumValueCmd(kCmdEnumValue, aReceiver, aIndex));
  int32_t& v = cmd->fEnumValue;
  switch (aIndex) {
    case 0: if (auto* i = Facet<IQZLStyle>(aReceiver)) v = EnumBits(i->GetLineType()); break;
    case 1: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = EnumBits(i->GetFromType()); break;
    case 2: if (auto* i = Facet<IQZLSTerm>(aReceiver)) v = EnumBits(i->GetToType()); break;
    case 3: if (auto* i = Facet<IQZLLinkTerm>(aReceiver)) v = EnumBits(i->GetFromType()); break;
    case 4: if (auto* i = Facet<IQZLLinkTerm>(aReceiver)) v = EnumBits(i->GetToType()); break;
    case 20: v = EnumBits(aReceiver.GetAngle()); break;
    case 21: if (auto* i = Facet<IQZLImageLook>(aReceiver)) v = EnumBits(i->GetFrame()); break;
    case 22: if (auto* i = Facet<IQZLImageLook>(aReceiver)) v = EnumBits(i->GetFilter()); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDEnumValueCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 0: if (auto* i = Facet<IQZLStyle>(*r)) i->SetLineType(EnumFromOrdinal<TQZLineType>(fEnumValue)); break;
    case 1: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetFromType(EnumFromOrdinal<TQZLTermType>(fEnumValue)); break;
    case 2: if (auto* i = Facet<IQZLSTerm>(*r)) i->SetToType(EnumFromOrdinal<TQZLTermType>(fEnumValue)); break;
    case 3: if (auto* i = Facet<IQZLLinkTerm>(*r)) i->SetFromType(EnumFromOrdinal<TQZLTermType>(fEnumValue)); break;
    case 4: if (auto* i = Facet<IQZLLinkTerm>(*r)) i->SetToType(EnumFromOrdinal<TQZLTermType>(fEnumValue)); break;
    case 20: r->SetAngle(EnumFromOrdinal<TQZLAngle>(fEnumValue)); break;
    case 21: if (auto* i = Facet<IQZLImageLook>(*r)) i->SetFrame(EnumFromOrdinal<TQZLFrame>(fEnumValue)); break;
    case 22: if (auto* i = Facet<IQZLImageLook>(*r)) i->SetFilter(EnumFromOrdinal<TQZLImgFilter>(fEnumValue)); break;
    default: break;
  }
}

// ---- Positions ----

void TPNDPosCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex, TQZLPosType aPosType) {
  if (!Recording(aReceiver)) return;
  if (SameAsTop(aReceiver, kCmdPos, aIndex)) {
    const auto* top = dynamic_cast<const TPNDPosCmd*>(TopOfTarget(aReceiver.QZLab()));
    if (top != nullptr && top->fPosType == aPosType) return;
  }
  std::unique_ptr<TPNDPosCmd> cmd(new TPNDPosCmd(kCmdPos, aReceiver, aIndex));
  cmd->fPosType = aPosType;
  cmd->fValue1 = aPosType == TQZLPosType::ptY ? aReceiver.GetPointY(aIndex) : aReceiver.GetPointX(aIndex);
  Push(std::move(cmd));
}

void TPNDPosCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  if (fPosType == TQZLPosType::ptX)
    r->SetPointX(Index(), fValue1);
  else if (fPosType == TQZLPosType::ptY)
    r->SetPointY(Index(), fValue1);
}

void TPNDBasePosCmd::AddCommand(TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex) {
  if (!Recording(aReceiver) || SameAsTop(aReceiver, aKind, aIndex)) return;
  Record(aReceiver, aKind, aIndex);
}

void TPNDBasePosCmd::Record(TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDBasePosCmd> cmd(new TPNDBasePosCmd(aKind, aReceiver, aIndex));
  TQZLPto p;
  if (aKind == kCmdRoutePos) {
    if (const auto* route = Facet<IQZLRouteGrips>(aReceiver)) p = route->GripRoutePoint(aIndex);
  } else {
    p = aReceiver.GetPoint(aIndex);
  }
  cmd->fBX = p.bX;
  cmd->fBY = p.bY;
  Push(std::move(cmd));
}

void TPNDBasePosCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  if (Kind() == kCmdRoutePos) {
    // A connector's route point: an arc connector's circle follows its apex.
    auto* route = Facet<IQZLRouteGrips>(*r);
    if (route == nullptr) return;
    Record(*r, Kind(), Index());
    route->DragRoutePoint(Index(), fBX, fBY, true);
    return;
  }
  AddCommand(*r, Kind(), Index());
  r->SetBase(Index(), fBX, fBY);
}

void TPNDElePosCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver) || SameAsTop(aReceiver, kCmdElePos, aIndex)) return;
  Record(aReceiver, aIndex);
}

void TPNDElePosCmd::Record(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDElePosCmd> cmd(new TPNDElePosCmd(kCmdElePos, aReceiver, aIndex));
  cmd->fPoints = aReceiver.fPoints;
  Push(std::move(cmd));
}

void TPNDElePosCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  // The opposite command is always recorded: merged into an older command of the same item on
  // the target stack, a redo would lose its way back.
  Record(*r, 0);
  if (item_kinds::VariablePoints(r->ItemType())) {
    r->fPoints = fPoints;
  } else {
    // A kind with a fixed count keeps its count whatever was stored.
    const size_t n = std::min(fPoints.size(), r->fPoints.size());
    std::copy_n(fPoints.begin(), n, r->fPoints.begin());
  }
}

// ---- Arc shapes ----

void TPNDArcShapeCmd::Record(TPNDBaseItem& aReceiver) {
  const auto* arc = Facet<IQZLArcGrips>(aReceiver);
  if (!Recording(aReceiver) || arc == nullptr) return;
  std::unique_ptr<TPNDArcShapeCmd> cmd(new TPNDArcShapeCmd(kCmdArcShape, aReceiver, 0));
  cmd->fShape = arc->GripArcShape();
  Push(std::move(cmd));
}

void TPNDArcShapeCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  auto* arc = Facet<IQZLArcGrips>(*r);
  if (arc == nullptr) return;
  Record(*r);
  arc->SetGripArcShape(fShape);
}

// ---- Texts and floats ----

void TPNDTxtCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver) || SameAsTop(aReceiver, kCmdTxt, aIndex)) return;
  std::unique_ptr<TPNDTxtCmd> cmd(new TPNDTxtCmd(kCmdTxt, aReceiver, aIndex));
  std::string& v = cmd->fValue;
  switch (aIndex) {
    case 1: if (auto* i = Facet<IQZLFont>(aReceiver)) v = i->GetFontName(); break;
    case 2: if (auto* i = Facet<IQZLText>(aReceiver)) v = i->GetText(); break;
    case 3:
    case 4: if (auto* i = Facet<IQZLSText>(aReceiver)) v = i->GetText(); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDTxtCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 1: if (auto* i = Facet<IQZLFont>(*r)) i->SetFontName(fValue); break;
    case 2: if (auto* i = Facet<IQZLText>(*r)) i->SetText(fValue); break;
    case 3:
    case 4: if (auto* i = Facet<IQZLSText>(*r)) i->SetText(fValue); break;
    default: break;
  }
}

void TPNDFloatCmd::AddCommand(TPNDBaseItem& aReceiver, uint16_t aIndex) {
  if (!Recording(aReceiver)) return;
  std::unique_ptr<TPNDFloatCmd> cmd(new TPNDFloatCmd(kCmdFloat, aReceiver, aIndex));
  float& v = cmd->fValue;
  switch (aIndex) {
    case 0: if (auto* i = Facet<IQZLBar1D2D>(aReceiver)) v = i->GetBarWidth(); break;
    case 1: if (auto* i = Facet<IQZLBar1D2D>(aReceiver)) v = i->GetBarHeight(); break;
    case 2: if (auto* i = Facet<IQZLBar1D2D>(aReceiver)) v = i->GetBarWidthFactor(); break;
    case 3: if (auto* i = Facet<IQZLCenter>(aReceiver)) v = i->GetCenterX(); break;
    case 4: if (auto* i = Facet<IQZLCenter>(aReceiver)) v = i->GetCenterY(); break;
    default: break;
  }
  Push(std::move(cmd));
}

void TPNDFloatCmd::Apply() {
  TPNDBaseItem* r = Receiver();
  if (r == nullptr) return;
  switch (Index()) {
    case 0: if (auto* i = Facet<IQZLBar1D2D>(*r)) i->SetBarWidth(fValue); break;
    case 1: if (auto* i = Facet<IQZLBar1D2D>(*r)) i->SetBarHeight(fValue); break;
    case 2: if (auto* i = Facet<IQZLBar1D2D>(*r)) i->SetBarWidthFactor(fValue); break;
    case 3: if (auto* i = Facet<IQZLCenter>(*r)) i->SetCenterX(fValue); break;
    case 4: if (auto* i = Facet<IQZLCenter>(*r)) i->SetCenterY(fValue); break;
    default: break;
  }
}

}  // namespace pnd
