#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/calc_queue.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::AddItem;
using test::TRecordingObserver;
using test::TTestItem;
using test::TTestLabel;
using ChangeKind = TQZChangeKind;
using S = TPondariState;

constexpr uint8_t kMeasureCode = ChangeCode(ChangeKind::ckMeasure);
constexpr uint8_t kUnitsCode = ChangeCode(ChangeKind::ckUnits);
constexpr uint8_t kRepaintCode = ChangeCode(ChangeKind::ckRepaint);
constexpr uint8_t kSelectionCode = ChangeCode(ChangeKind::ckSelection);

// A document with one observer of each kind (and one of an unknown kind) attached; the change 0
// an editor receives on attach is forgotten.
struct Watched {
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor{kObserverEditor};
  TRecordingObserver props{kObserverProperties};
  TRecordingObserver view{kObserverView};
  TRecordingObserver other{3};
  Watched() {
    for (auto* o : {&editor, &props, &view, &other}) doc->Attach(o);
    Forget();
  }
  void Forget() {
    for (auto* o : {&editor, &props, &view, &other}) o->got.clear();
  }
};

// ---- Delivery of every change kind ----

TEST(DocumentObservers, EveryChangeKindReachesTheObserverKindsItIsMeantFor) {
  // Per change kind: delivered to editor, property panel, view.
  struct Row {
    bool editor, props, view;
  };
  const Row table[21] = {
      {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1},
      {1, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0},
      {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0},
  };
  for (uint8_t kind = 0; kind <= 20; ++kind) {
    SCOPED_TRACE(int(kind));
    Watched w;
    w.doc->Notify(kind);
    EXPECT_EQ(w.editor.Count(kind), table[kind].editor ? 1 : 0);
    EXPECT_EQ(w.props.Count(kind), table[kind].props ? 1 : 0);
    EXPECT_EQ(w.view.Count(kind), table[kind].view ? 1 : 0);
    EXPECT_TRUE(w.other.got.empty());
    EXPECT_EQ(w.editor.got.size() + w.props.got.size() + w.view.got.size(),
              size_t(table[kind].editor + table[kind].props + table[kind].view));
  }
  Watched w;
  w.doc->Notify(21);
  w.doc->Notify(255);
  EXPECT_TRUE(w.editor.got.empty() && w.props.got.empty() && w.view.got.empty());
}

TEST(DocumentObservers, ChangeValuesCarryWhatEachKindSays) {
  Watched w;
  w.doc->SetUnits(TQZLUnits::unINCH);
  w.Forget();
  for (uint8_t kind : {0, 1, 2, 3, 5, 6, 8}) w.doc->Notify(kind);
  std::vector<std::pair<int64_t, int64_t>> got;
  for (const auto& [kind, value] : w.editor.got) {
    got.emplace_back(value.fInt1, value.fInt2);
    EXPECT_FALSE(value.fBool);
    EXPECT_TRUE(value.fStr.empty());
  }
  const std::vector<std::pair<int64_t, int64_t>> expected = {
      {60000, 35000}, {-1, 0}, {-1, 0}, {60000, 35000}, {Ord(TQZLUnits::unINCH), 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(got, expected);
  // Refresh shows the change at once: its repaint says so.
  w.Forget();
  w.doc->Refresh();
  ASSERT_EQ(w.view.got.size(), 1u);
  EXPECT_EQ(w.view.got[0].second.fInt1, 1);
  EXPECT_FALSE(w.doc->Update());
}

TEST(DocumentObservers, PropertyPanelsSkipPickedItemsInInteractiveMode) {
  Watched w;
  w.doc->SetEditorMode(TQZLEditorMode::emInteractive);
  w.Forget();
  w.doc->Notify(ChangeCode(ChangeKind::ckItemPicked));
  EXPECT_EQ(w.editor.Count(9), 1);
  EXPECT_EQ(w.props.Count(9), 0);
}

TEST(DocumentObservers, AttachAndDetach) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor), view(kObserverView);
  doc->Attach(nullptr);
  doc->Attach(&view);
  EXPECT_TRUE(view.got.empty());
  EXPECT_FALSE(doc->ConnectedEditors());
  doc->Attach(&editor);
  doc->Attach(&editor);
  EXPECT_EQ(doc->ObserverCount(), 2);
  ASSERT_EQ(editor.got.size(), 1u);
  EXPECT_EQ(editor.got[0].first, ChangeCode(ChangeKind::ckInfo));
  EXPECT_EQ(editor.got[0].second.fInt1, 60000);
  EXPECT_EQ(editor.got[0].second.fInt2, 35000);
  EXPECT_TRUE(doc->ConnectedEditors());
  doc->Detach(&editor);
  EXPECT_FALSE(doc->ConnectedEditors());
  doc->Detach(&editor);
  EXPECT_EQ(doc->ObserverCount(), 1);
}

TEST(DocumentObservers, AnObserverDetachedDuringDispatchIsNotCalled) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver second(kObserverView);
  struct TDetacher : TRecordingObserver {
    TPNDBaseLabel* doc = nullptr;
    IQZObserver* victim = nullptr;
    using TRecordingObserver::TRecordingObserver;
    void DocChanged(uint8_t k, const TQZChangeValue& v) override {
      TRecordingObserver::DocChanged(k, v);
      doc->Detach(victim);
    }
  } first(kObserverView);
  first.doc = doc.get();
  first.victim = &second;
  doc->Attach(&first);
  doc->Attach(&second);
  doc->Refresh();
  EXPECT_EQ(first.got.size(), 1u);
  EXPECT_TRUE(second.got.empty());
}

// ---- The update bracket ----

TEST(DocumentUpdateBracket, MeasureChangesInsideABracketBecomeOneChange3AtTheEnd) {
  Watched w;
  w.doc->SetEditorMode(TQZLEditorMode::emDrawing);
  w.Forget();
  w.doc->BeginUpdate(true);
  w.doc->Measure().SetDrawScale(2);
  w.doc->Measure().SetDrawScale(3);
  w.doc->Measure().SetDrawScale(4);
  EXPECT_EQ(w.editor.Count(kMeasureCode), 0);
  // Other kinds are delivered at once, also inside the bracket.
  w.doc->Refresh();
  w.doc->ClearSelection(true);
  EXPECT_EQ(w.view.Kinds(), (std::vector<uint8_t>{kRepaintCode}));
  EXPECT_EQ(w.props.Kinds(), (std::vector<uint8_t>{kSelectionCode}));
  w.Forget();
  w.doc->EndUpdate();
  EXPECT_EQ(w.editor.Kinds(), (std::vector<uint8_t>{kMeasureCode}));
  EXPECT_EQ(w.view.Kinds(), (std::vector<uint8_t>{kMeasureCode}));
  EXPECT_FALSE(w.doc->Update());
  EXPECT_TRUE(w.doc->States().Empty() || w.doc->States() == TPondariStateOptions{S::lsModified});
}

TEST(DocumentUpdateBracket, ClosingChangeDependsOnWhatHappenedInside) {
  struct Row {
    const char* name;
    bool paintOnEnd;
    bool appearance;
    bool measure;
    std::vector<uint8_t> sent;
  };
  const std::vector<Row> rows = {
      {"nothing", true, false, false, {}},
      {"appearance", true, true, false, {kRepaintCode}},
      {"appearance, no paint", false, true, false, {}},
      {"measure, no paint", false, true, true, {kMeasureCode}},
      {"measure and appearance", true, true, true, {kMeasureCode}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Watched w;
    TTestItem& item = AddItem(*w.doc);
    w.doc->BeginUpdate(r.paintOnEnd);
    if (r.appearance) item.NotifyChanged();
    if (r.measure) w.doc->Notify(kMeasureCode);
    EXPECT_TRUE(w.view.got.empty());
    w.doc->EndUpdate();
    EXPECT_EQ(w.view.Kinds(), r.sent);
    // The bracket leaves no owed change behind.
    w.Forget();
    w.doc->BeginUpdate(true);
    w.doc->EndUpdate();
    EXPECT_TRUE(w.view.got.empty());
  }
}

TEST(DocumentUpdateBracket, BracketsDoNotNestAndFormOneUndoGroup) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->BeginUpdate(true);
  doc->BeginUpdate(true);
  EXPECT_FALSE(doc->UndoGroupAdvancing());
  doc->EndUpdate();
  EXPECT_TRUE(doc->UndoGroupAdvancing());
  EXPECT_FALSE(doc->States().Contains(S::lsUpdating));
  EXPECT_EQ(doc->UndoGroupID(), 1);
  doc->EndUpdate();
  EXPECT_EQ(doc->UndoGroupID(), 2);
}

// ---- The recalculation queue ----

TEST(DocumentRecalcQueue, FiveLayoutChangesInABracketRecalculateOnceWithReason2) {
  Watched w;
  TTestItem& text = AddItem(*w.doc, TQZLItemType::itText);
  TTestItem& other = AddItem(*w.doc);
  w.doc->BeginUpdate(true);
  for (int i = 0; i < 5; ++i) text.NotifyRecalc();
  other.NotifyRecalc();
  EXPECT_TRUE(text.recalcs.empty());
  EXPECT_EQ(w.doc->CalcQueueCount(), 2);
  EXPECT_TRUE(w.doc->States().Contains(S::lsCalc));
  w.doc->EndUpdate();
  EXPECT_EQ(text.recalcs, (std::vector<uint16_t>{2}));
  EXPECT_EQ(other.recalcs, (std::vector<uint16_t>{2}));
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);
  EXPECT_EQ(w.view.Kinds(), (std::vector<uint8_t>{kRepaintCode}));
  EXPECT_TRUE(w.doc->States().Contains(S::lsModified));
}

// An item that logs its recalculations in one list shared by all, and may report a layout change
// of another item while it recalculates, as a connector does for what it joins.
class TChainItem : public TTestItem {
 public:
  TChainItem(TPNDBaseLabel& aOwner, bool aPreview, std::vector<const TChainItem*>& aLog)
      : TTestItem(aOwner, aPreview), log(aLog) {}
  void Recalc(uint16_t aReason) override {
    TTestItem::Recalc(aReason);
    log.push_back(this);
    for (TTestItem* item : next) item->NotifyRecalc();
  }
  std::vector<const TChainItem*>& log;
  std::vector<TTestItem*> next;
};

TEST(DocumentRecalcQueue, RunsInQueueOrderEachItemOnceAlsoWhenQueuedDuringThePass) {
  Watched w;
  std::vector<const TChainItem*> log;
  TChainItem& a = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& b = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& c = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& d = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  // c, already recalculated, and a, still waiting, are not queued again; d joins the same pass.
  b.next = {&c, &a, &d};
  d.next = {&b, &d};
  w.doc->BeginUpdate(true);
  for (TChainItem* item : {&c, &b, &a, &c, &b}) item->NotifyRecalc();
  EXPECT_EQ(w.doc->CalcQueueCount(), 3);
  w.doc->EndUpdate();
  EXPECT_EQ(log, (std::vector<const TChainItem*>{&c, &b, &a, &d}));
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);
  // The next bracket starts with an empty queue: every item may be queued again.
  log.clear();
  b.next.clear();
  w.doc->BeginUpdate(true);
  for (TChainItem* item : {&d, &a, &d}) item->NotifyRecalc();
  w.doc->EndUpdate();
  EXPECT_EQ(log, (std::vector<const TChainItem*>{&d, &a, &b}));
}

TEST(DocumentRecalcQueue, RemovedItemsLeaveTheQueueAndNewItemsAreQueued) {
  Watched w;
  std::vector<const TChainItem*> log;
  TChainItem& a = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& deleted = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& discarded = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& preview = TPNDBaseItem::Create<TChainItem>(*w.doc, true, log);
  TChainItem& b = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  w.doc->BeginUpdate(true);
  for (TChainItem* item : {&a, &deleted, &discarded, &preview, &b}) item->NotifyRecalc();
  ASSERT_EQ(w.doc->CalcQueueCount(), 5);
  w.doc->DeleteItem(&deleted, true);
  w.doc->DiscardItem(&discarded, 0);
  w.doc->Clear({TQZLClear::clePreview}, false);
  EXPECT_EQ(w.doc->CalcQueueCount(), 2);
  // Items made after the removals (perhaps where a removed one was) join the queue, once.
  TChainItem& c = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  TChainItem& d = TPNDBaseItem::Create<TChainItem>(*w.doc, false, log);
  for (TChainItem* item : {&c, &a, &d, &c}) item->NotifyRecalc();
  w.doc->EndUpdate();
  EXPECT_EQ(log, (std::vector<const TChainItem*>{&a, &b, &c, &d}));
}

// The queue's membership against a plain list, through random adds, removals (single and by
// predicate), takings of the last item and clears, large and small: every member, and every item
// taken but not yet removed or cleared, must stay known, so that queuing it again is refused and
// changes nothing, and every item that left must be queueable again.
TEST(DocumentRecalcQueue, MembershipAgreesWithTheListThroughAddsRemovalsAndClears) {
  // Items of a document of their own: the queue marks the items it holds.
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  std::vector<TPNDBaseItem*> items;
  for (int i = 0; i < 300; ++i) items.push_back(&AddItem(*doc));
  auto at = [&items](int i) { return items[static_cast<size_t>(i)]; };
  TQZCalcQueue queue;
  std::vector<TPNDBaseItem*> model;
  std::vector<TPNDBaseItem*> taken;  // taken out by TakeLast: still marked until a removal or a clear
  auto check = [&](int aStep) {
    ASSERT_EQ(queue.Size(), model.size()) << "step " << aStep;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(queue[i], model[i]) << "step " << aStep;
    for (TPNDBaseItem* item : model) ASSERT_FALSE(queue.Add(item)) << "step " << aStep;
    for (TPNDBaseItem* item : taken) ASSERT_FALSE(queue.Add(item)) << "step " << aStep;
    ASSERT_EQ(queue.Size(), model.size()) << "step " << aStep;
  };
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t aBound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % aBound;
  };
  for (int step = 0; step < 3000; ++step) {
    const uint32_t op = next(100);
    TPNDBaseItem* item = at(static_cast<int>(next(300)));
    const bool member = std::find(model.begin(), model.end(), item) != model.end();
    const bool wasTaken = std::find(taken.begin(), taken.end(), item) != taken.end();
    if (op < 55) {
      EXPECT_EQ(queue.Add(item), !member && !wasTaken);
      if (!member && !wasTaken) model.push_back(item);
    } else if (op < 60) {
      // The last listed item half the time, else any.
      TPNDBaseItem* last = !model.empty() && next(2) == 0 ? model.back() : item;
      const bool isLast = !model.empty() && model.back() == last;
      EXPECT_EQ(queue.TakeLast(last), isLast);
      if (isLast) {
        model.pop_back();
        taken.push_back(last);
      }
    } else if (op < 90) {
      queue.Remove(item);
      std::erase(model, item);
      std::erase(taken, item);
    } else if (op < 97) {
      const uintptr_t third = next(3);
      auto pick = [&](const TPNDBaseItem* p) { return reinterpret_cast<uintptr_t>(p) / 16 % 3 == third; };
      queue.RemoveIf(pick);
      std::erase_if(model, pick);
    } else {
      queue.Clear();
      model.clear();
      taken.clear();
    }
    check(step);
  }
  // A large queue emptied at once, then a small one.
  queue.Clear();
  taken.clear();
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(queue.Add(at(i)));
  queue.Clear();
  model.clear();
  check(-1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Add(at(i * 7)));
  queue.Clear();
  check(-2);
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(queue.Add(at(i)));
}

TEST(DocumentRecalcQueue, ReportsOutsideABracketWaitForTheNextClose) {
  Watched w;
  TTestItem& item = AddItem(*w.doc);
  item.NotifyRecalc();
  w.doc->Refresh();  // repaints without recalculating
  EXPECT_TRUE(item.recalcs.empty());
  w.doc->BeginUpdate(true);
  w.doc->EndUpdate();
  EXPECT_EQ(item.recalcs, (std::vector<uint16_t>{2}));
}

TEST(DocumentRecalcQueue, HiddenItemsRecalculateAtOnceWithoutRepaint) {
  Watched w;
  TTestItem& hidden = AddItem(*w.doc);
  hidden.SetOptions({TQZLayerOp::lopPrint});
  TPNDLayer& off = TPNDLayer::Create(*w.doc, "Off", 0, 0);
  off.SetOptions({});
  TTestItem& onHiddenLayer = AddItem(*w.doc);
  onHiddenLayer.SetLayer(&off);
  w.doc->BeginUpdate(true);
  hidden.NotifyRecalc();
  onHiddenLayer.NotifyRecalc();
  EXPECT_EQ(hidden.recalcs, (std::vector<uint16_t>{2}));
  EXPECT_EQ(onHiddenLayer.recalcs, (std::vector<uint16_t>{2}));
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);
  w.doc->EndUpdate();
  EXPECT_EQ(hidden.recalcs.size(), 1u);
  EXPECT_TRUE(w.view.got.empty());
}

TEST(DocumentRecalcQueue, WhileUpdateIsSetReportsSettleAtOnce) {
  Watched w;
  TTestItem& item = AddItem(*w.doc);
  w.doc->EndUpdateSelection();  // leaves Update set
  ASSERT_TRUE(w.doc->Update());
  w.Forget();
  item.NotifyRecalc();
  EXPECT_EQ(item.recalcs, (std::vector<uint16_t>{2}));
  item.NotifyChanged();
  EXPECT_EQ(w.view.Kinds(), (std::vector<uint8_t>{kRepaintCode, kRepaintCode}));
  w.doc->BeginUpdate(true);
  EXPECT_FALSE(w.doc->Update());
  w.doc->EndUpdate();
}

// The items keep extents made of paper lengths times the drawing scale: every way the scale
// changes (the setter, a change to an editor mode drawn at 1:1, a measure taken over from another
// document) queues every item, hidden ones too, to be laid out once when the bracket closes or
// before the next output; setting the same scale again queues nothing.
TEST(DocumentRecalcQueue, EveryChangeOfTheDrawingScaleQueuesEveryItem) {
  struct Case {
    const char* name;
    std::function<void(TTestLabel&)> change;
  };
  const Case cases[] = {
      {"setter", [](TTestLabel& d) { d.Measure().SetDrawScale(564); }},
      {"labelling mode", [](TTestLabel& d) { d.SetEditorMode(TQZLEditorMode::emLabelling); }},
      {"measure taken over",
       [](TTestLabel& d) {
         auto other = TPNDBaseLabel::Create<TTestLabel>();
         other->SetEditorMode(TQZLEditorMode::emDrawing);
         other->Measure().SetDrawScale(25);
         d.SetMeasure(&other->Measure());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watched w;
    w.doc->SetEditorMode(TQZLEditorMode::emDrawing);
    w.doc->Measure().SetDrawScale(20);
    TTestItem& shown = AddItem(*w.doc);
    TTestItem& hidden = AddItem(*w.doc, TQZLItemType::itText);
    hidden.SetOptions({TQZLayerOp::lopPrint});
    w.doc->BeginUpdate(true);
    w.doc->EndUpdate();
    shown.recalcs.clear();
    hidden.recalcs.clear();
    ASSERT_EQ(w.doc->CalcQueueCount(), 0);

    c.change(*w.doc);
    EXPECT_NE(w.doc->Measure().DrawScale(), 20);
    EXPECT_EQ(w.doc->CalcQueueCount(), 2);
    EXPECT_TRUE(shown.recalcs.empty());
    w.doc->BeginUpdate(true);
    w.doc->EndUpdate();
    EXPECT_EQ(shown.recalcs, (std::vector<uint16_t>{2}));
    EXPECT_EQ(hidden.recalcs, (std::vector<uint16_t>{2}));
  }
  Watched w;
  w.doc->SetEditorMode(TQZLEditorMode::emDrawing);
  AddItem(*w.doc);
  w.doc->BeginUpdate(true);
  w.doc->EndUpdate();
  w.doc->Measure().SetDrawScale(1);
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);
}

TEST(DocumentRecalcQueue, AnItemQueuedDuringRecalculationIsRecalculatedInTheSamePass) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  struct TChain : TTestItem {
    TTestItem* next = nullptr;
    using TTestItem::TTestItem;
    void Recalc(uint16_t r) override {
      TTestItem::Recalc(r);
      if (next) next->NotifyRecalc();
    }
  };
  TChain& first = TPNDBaseItem::Create<TChain>(*doc, false);
  TTestItem& second = AddItem(*doc);
  first.next = &second;
  doc->BeginUpdate(true);
  first.NotifyRecalc();
  doc->EndUpdate();
  EXPECT_EQ(first.recalcs.size(), 1u);
  EXPECT_EQ(second.recalcs.size(), 1u);
}

// ---- Selection end and double click ----

TEST(DocumentSelectionEnd, OneTextSelectedSends18ElseSelectionThenRepaint) {
  struct Row {
    std::vector<TQZLItemType> selected;
    std::vector<uint8_t> editor;
  };
  const std::vector<Row> rows = {
      {{TQZLItemType::itText}, {18, kRepaintCode}},
      {{TQZLItemType::itRichText}, {18, kRepaintCode}},
      {{TQZLItemType::itLine}, {kSelectionCode, kRepaintCode}},
      {{TQZLItemType::itText, TQZLItemType::itText}, {kSelectionCode, kRepaintCode}},
      {{}, {kSelectionCode, kRepaintCode}},
  };
  for (const Row& r : rows) {
    Watched w;
    for (TQZLItemType t : r.selected) w.doc->AddToSelection(&AddItem(*w.doc, t), false);
    w.doc->EndUpdateSelection();
    EXPECT_EQ(w.editor.Kinds(), r.editor);
    EXPECT_EQ(w.props.Count(18) + w.props.Count(kSelectionCode), 1);
    EXPECT_TRUE(w.doc->Update());
    EXPECT_FALSE(w.doc->Modified());
  }
}

TEST(DocumentDoubleClick, OpensTheDialogOfTheOneSelectedItem) {
  struct Row {
    TQZLItemType type;
    int64_t dialog, page;
  };
  const Row rows[] = {
      {TQZLItemType::itPara, 9, 1},     {TQZLItemType::itRichText, 9, 1}, {TQZLItemType::itPDF417, 9, 10},
      {TQZLItemType::itDataMatrix, 9, 11}, {TQZLItemType::itQRCode, 9, 12}, {TQZLItemType::itImage, 5, 1},
      {TQZLItemType::itFlow, 9, 2},     {TQZLItemType::itTable, 10, 2},   {TQZLItemType::itPolyText, 11, 2},
      {TQZLItemType::itPackage, 9, 14},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Ord(r.type));
    Watched w;
    w.doc->AddToSelection(&AddItem(*w.doc, r.type), false);
    EXPECT_TRUE(w.doc->DoDblClick());
    ASSERT_EQ(w.props.got.size(), 1u);
    EXPECT_EQ(w.props.got[0].first, ChangeCode(ChangeKind::ckOpenDialog));
    EXPECT_EQ(w.props.got[0].second.fInt1, r.dialog);
    EXPECT_EQ(w.props.got[0].second.fInt2, r.page);
    EXPECT_TRUE(w.props.got[0].second.fBool);
    EXPECT_TRUE(w.editor.got.empty());
  }
}

TEST(DocumentDoubleClick, RefusesWithoutExactlyOneSuitableItemOrEditing) {
  const std::vector<std::function<void(TTestLabel&)>> setups = {
      [](TTestLabel& d) {
        d.AddToSelection(&AddItem(d, TQZLItemType::itPara), false);
        d.AddToSelection(&AddItem(d, TQZLItemType::itPara), false);
      },
      [](TTestLabel& d) { d.AddToSelection(&AddItem(d, TQZLItemType::itLine), false); },
      [](TTestLabel& d) {
        d.AddToSelection(&AddItem(d, TQZLItemType::itPara), false);
        d.SetEditable(false);
      },
      [](TTestLabel& d) {
        d.AddToSelection(&AddItem(d, TQZLItemType::itPara), false);
        d.SetEditorMode(TQZLEditorMode::emInteractive);
      },
      [](TTestLabel&) {},
  };
  for (size_t i = 0; i < setups.size(); ++i) {
    SCOPED_TRACE(i);
    Watched w;
    setups[i](*w.doc);
    w.Forget();
    EXPECT_FALSE(w.doc->DoDblClick());
    EXPECT_TRUE(w.props.got.empty());
  }
}

// ---- The read bracket ----

TEST(DocumentReadBracket, ALoadClearsReadsAndSettlesOnce) {
  Watched w;
  AddItem(*w.doc);
  w.doc->PushUndo();
  w.Forget();
  TTestItem* read = nullptr;
  {
    TPNDReadBracket bracket(*w.doc, false);
    EXPECT_EQ(w.doc->ItemsCount(), 0);
    EXPECT_FALSE(w.doc->Options().Contains(TPondariOption::loUndoRedo));
    EXPECT_TRUE(w.doc->States().Contains(S::lsReading));
    read = &AddItem(*w.doc);
    EXPECT_EQ(read->InID(), 0);  // the record supplies it
    read->NotifyRecalc();
    bracket.Commit(true);
  }
  EXPECT_EQ(read->recalcs, (std::vector<uint16_t>{2}));
  EXPECT_FALSE(w.doc->Modified());
  EXPECT_TRUE(w.doc->IsUndoEmpty());
  EXPECT_TRUE(w.doc->Options().Contains(TPondariOption::loUndoRedo));
  EXPECT_FALSE(w.doc->States().Contains(S::lsReading));
  EXPECT_FALSE(w.doc->States().Contains(S::lsUpdating));
  EXPECT_TRUE(w.doc->UndoGroupAdvancing());
  // Clear's changes, then units before measure.
  EXPECT_EQ(w.editor.Kinds(), (std::vector<uint8_t>{10, kSelectionCode, kUnitsCode, kMeasureCode}));
  EXPECT_EQ(w.view.Kinds(), (std::vector<uint8_t>{kMeasureCode}));
  EXPECT_EQ(w.doc->NextInID(), 2);
}

// A test item that notes, at each recalculation, whether the document was reading and updating.
struct TStateItem : TTestItem {
  using TTestItem::TTestItem;
  void Recalc(uint16_t aReason) override {
    TTestItem::Recalc(aReason);
    reading.push_back(QZLab().States().Contains(S::lsReading));
    updating.push_back(QZLab().States().Contains(S::lsUpdating));
  }
  std::vector<bool> reading, updating;
};

// An item laid out from its own record is recalculated as soon as the creators hand it over,
// in the state the end of the read gives (no longer reading, the bracket still open), and is not
// queued again during the read; kinds bound at the end of the read, items that are not the last
// queued, pastes and items outside a read all wait for the bracket's close.
TEST(DocumentReadBracket, ItemsLaidOutAloneSettleAsTheyAreRead) {
  Watched w;
  auto add = [&w](TQZLItemType aType) -> TStateItem& {
    TStateItem& item = TPNDBaseItem::Create<TStateItem>(*w.doc, false, aType);
    item.NotifyRecalc();
    return item;
  };
  TStateItem* text = nullptr;
  TStateItem* link = nullptr;
  TStateItem* first = nullptr;
  TStateItem* second = nullptr;
  {
    TPNDReadBracket bracket(*w.doc, false);
    text = &add(TQZLItemType::itText);
    w.Forget();
    w.doc->SettleReadItem(*text);
    EXPECT_EQ(text->recalcs, (std::vector<uint16_t>{2}));
    EXPECT_EQ(text->reading, (std::vector<bool>{false}));
    EXPECT_EQ(text->updating, (std::vector<bool>{true}));  // what it reports waits for the close
    EXPECT_TRUE(w.doc->States().Contains(S::lsReading));
    EXPECT_EQ(w.doc->CalcQueueCount(), 0);
    text->NotifyRecalc();  // settled: not queued a second time in this read
    EXPECT_EQ(w.doc->CalcQueueCount(), 0);

    link = &add(TQZLItemType::itLink);
    w.doc->SettleReadItem(*link);
    first = &add(TQZLItemType::itRectangle);
    second = &add(TQZLItemType::itRectangle);
    w.doc->SettleReadItem(*first);  // not the last queued: it keeps its place
    EXPECT_TRUE(link->recalcs.empty());
    EXPECT_TRUE(first->recalcs.empty());
    EXPECT_EQ(w.doc->CalcQueueCount(), 3);
    EXPECT_TRUE(w.editor.got.empty());
    bracket.Commit(true);
  }
  EXPECT_EQ(text->recalcs, (std::vector<uint16_t>{2}));
  for (TStateItem* item : {link, first, second}) {
    EXPECT_EQ(item->recalcs, (std::vector<uint16_t>{2}));
    EXPECT_EQ(item->reading, (std::vector<bool>{false}));
  }
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);

  // A paste, and an item outside any read, are left to the queue.
  for (bool paste : {true, false}) {
    SCOPED_TRACE(paste);
    std::optional<TPNDReadBracket> bracket;
    if (paste) bracket.emplace(*w.doc, true);
    TStateItem& item = add(TQZLItemType::itText);
    w.doc->SettleReadItem(item);
    EXPECT_TRUE(item.recalcs.empty());
    if (paste) {
      bracket->Commit(false);
    } else {
      w.doc->BeginUpdate(true);
      w.doc->EndUpdate();
    }
    EXPECT_EQ(item.recalcs, (std::vector<uint16_t>{2}));
  }
}

// A stream record's item may wait to be settled with the items read after it, but not past the
// read: each is laid out once, in the end-of-read state, before the bracket closes; the record of
// a kind bound at the end of the read settles those waiting before it first, before it queues
// itself behind them (their search entries keep the list's order); and the wait is bounded, so
// the first of a long read is laid out while the read goes on. What the load publishes is checked
// by the intersection tests.
TEST(DocumentReadBracket, WaitingItemsSettleBeforeTheReadEnds) {
  Watched w;
  auto add = [&w](TQZLItemType aType) -> TStateItem& {  // as the stream creators read a record
    TStateItem& item = TPNDBaseItem::Create<TStateItem>(*w.doc, false, aType);
    w.doc->BeforeReadRecord(item);
    item.NotifyRecalc();
    w.doc->SettleReadItem(item, true);
    return item;
  };
  std::vector<TStateItem*> items;
  {
    TPNDReadBracket bracket(*w.doc, false);
    w.Forget();  // the clearing that opens the read
    for (int i = 0; i < 3; ++i) items.push_back(&add(i % 2 ? TQZLItemType::itText : TQZLItemType::itBarcode));
    TStateItem& link = add(TQZLItemType::itLink);
    for (TStateItem* item : items) EXPECT_EQ(item->recalcs, (std::vector<uint16_t>{2}));
    EXPECT_TRUE(link.recalcs.empty());  // laid out with the queue at the end
    for (int i = 0; i < 1000; ++i) items.push_back(&add(TQZLItemType::itRectangle));
    EXPECT_EQ(items[3]->recalcs, (std::vector<uint16_t>{2}));
    EXPECT_TRUE(w.doc->States().Contains(S::lsReading));
    EXPECT_TRUE(w.editor.got.empty());
    bracket.Commit(true);
    EXPECT_EQ(link.recalcs, (std::vector<uint16_t>{2}));
  }
  for (TStateItem* item : items) {
    ASSERT_EQ(item->recalcs, (std::vector<uint16_t>{2}));
    EXPECT_EQ(item->reading, (std::vector<bool>{false}));
  }
  EXPECT_EQ(w.doc->CalcQueueCount(), 0);

  // A read that fails drops the items still waiting with the rest of it.
  {
    TPNDReadBracket bracket(*w.doc, false);
    TStateItem& waiting = add(TQZLItemType::itText);
    EXPECT_TRUE(waiting.recalcs.empty());
  }
  {
    TPNDReadBracket bracket(*w.doc, false);
    TStateItem& next = add(TQZLItemType::itText);
    bracket.Commit(true);
    EXPECT_EQ(next.recalcs, (std::vector<uint16_t>{2}));
  }
}

TEST(DocumentReadBracket, APasteKeepsTheDocumentAndItsIdCounter) {
  Watched w;
  AddItem(*w.doc);
  w.Forget();
  {
    TPNDReadBracket bracket(*w.doc, true);
    EXPECT_TRUE(w.doc->States().Contains(S::lsPaste));
    AddItem(*w.doc);
    bracket.Commit(false);
  }
  EXPECT_EQ(w.doc->ItemsCount(), 2);
  EXPECT_FALSE(w.doc->States().Contains(S::lsPaste));
  EXPECT_EQ(w.doc->NextInID(), 2);
  EXPECT_EQ(w.editor.Kinds(), (std::vector<uint8_t>{kMeasureCode}));
}

TEST(DocumentReadBracket, AFailedReadLeavesNoOpenBracket) {
  for (bool paste : {false, true}) {
    SCOPED_TRACE(paste);
    Watched w;
    TTestItem* half = nullptr;
    try {
      TPNDReadBracket bracket(*w.doc, paste);
      half = &AddItem(*w.doc);
      half->NotifyRecalc();
      throw EReadError("truncated");
    } catch (const EReadError&) {
    }
    EXPECT_FALSE(w.doc->States().Contains(S::lsReading));
    EXPECT_FALSE(w.doc->States().Contains(S::lsUpdating));
    EXPECT_FALSE(w.doc->States().Contains(S::lsPaste));
    EXPECT_FALSE(w.doc->States().Contains(S::lsUpdateMeasure));
    EXPECT_TRUE(w.doc->Options().Contains(TPondariOption::loUndoRedo));
    EXPECT_TRUE(w.doc->UndoGroupAdvancing());
    // Nothing of the half-read document was recalculated, and nothing is left queued.
    EXPECT_TRUE(half->recalcs.empty());
    EXPECT_EQ(w.doc->CalcQueueCount(), 0);
    // The document works normally afterwards: new items get ids, brackets close.
    w.Forget();
    EXPECT_NE(AddItem(*w.doc).InID(), 0);
    w.doc->BeginUpdate(true);
    w.doc->EndUpdate();
    EXPECT_TRUE(half->recalcs.empty());
    // A later read restores the option it finds, not one lost by the failed read.
    w.doc->SetOptions({TPondariOption::loUniqueID});
    TPNDReadBracket again(*w.doc, true);
    again.Commit(false);
    EXPECT_FALSE(w.doc->Options().Contains(TPondariOption::loUndoRedo));
  }
}

TEST(DocumentReadBracket, AFailureWhileEndingTheReadStillClosesIt) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  struct TFailing : TTestItem {
    using TTestItem::TTestItem;
    void Recalc(uint16_t) override { throw std::runtime_error("measure failed"); }
  };
  try {
    TPNDReadBracket bracket(*doc, false);
    TPNDBaseItem::Create<TFailing>(*doc, false).NotifyRecalc();
    bracket.Commit(true);
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(doc->States().Contains(S::lsReading));
  EXPECT_FALSE(doc->States().Contains(S::lsUpdateMeasure));
  EXPECT_TRUE(doc->Options().Contains(TPondariOption::loUndoRedo));
  EXPECT_EQ(doc->CalcQueueCount(), 0);
}

}  // namespace
}  // namespace pnd
