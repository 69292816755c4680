// The undo and redo history of item edits: groups per update bracket, merging, the kept redo
// stack, deletion and re-creation by internal id, preview copies and failing setters.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/commands.h"
#include "document/item_2d.h"
#include "document/point_item.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "tests/support/document_fixture.h"

namespace pnd::test {
namespace {

// Item kinds with one facet each, to drive the facet-based command indexes.
class TFontItem : public TTestItem, public IQZLFont {
 public:
  TFontItem(TPNDBaseLabel& aOwner, bool aPreview) : TTestItem(aOwner, aPreview, TQZLItemType::itText) {}
  float GetInterline() const override { return 1; }
  std::string GetFontName() const override { return font; }
  float GetFontHeight() const override { return 0; }
  bool GetBold() const override { return bold; }
  bool GetItalic() const override { return false; }
  bool GetUnderline() const override { return false; }
  TAlphaColor GetFontColor() const override { return 0; }
  void SetFontName(const std::string& v) override {
    if (v == font) return;
    TPNDTxtCmd::AddCommand(*this, 1);
    if (v == "Fail") throw EPondari("refused");
    font = v;
  }
  void SetFontColor(TAlphaColor) override {}
  void SetFontHeight(float) override {}
  void SetInterline(float) override {}
  void SetBold(bool v) override {
    if (v == bold) return;
    TPNDBoolCmd::AddCommand(*this, 2);
    bold = v;
  }
  void SetItalic(bool) override {}
  void SetUnderline(bool) override {}
  void SetStrikeout(bool) override {}
  std::string font = "Arial";
  bool bold = false;
};

struct Doc {
  std::unique_ptr<TItemLabel> doc = TPNDBaseLabel::Create<TItemLabel>();
  std::vector<std::pair<bool, bool>> events;
  Doc() {
    doc->OnUndoRedoEvent = [this](TObject*, bool u, bool r) { events.emplace_back(u, r); };
  }
  TTest2DItem& Rect() { return TPNDBaseItem::Create<TTest2DItem>(*doc, false); }
  TTest2DItem* Find(int32_t id) { return dynamic_cast<TTest2DItem*>(doc->FindItemByInID(id)); }
};

TEST(UndoRedo, ABracketOfACreationAndFiveChangesIsOneGroup) {
  Doc d;
  d.doc->BeginUpdate(true);
  TTest2DItem& r = d.Rect();
  const int32_t id = r.InID();
  r.SetColor(0xFF112233);
  r.SetPenWidth(0.25f);
  r.SetFilled(false);
  r.SetBackColor(0xFF00FF00);
  r.SetPointX(2, 40);
  d.doc->EndUpdate();

  d.doc->Undo();
  EXPECT_EQ(d.doc->ItemsCount(), 0);
  EXPECT_TRUE(d.doc->IsUndoEmpty());
  EXPECT_FALSE(d.doc->IsRedoEmpty());

  d.doc->Redo();
  ASSERT_EQ(d.doc->ItemsCount(), 1);
  TTest2DItem* back = d.Find(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetColor(), 0xFF112233u);
  EXPECT_EQ(back->BasePenWidth(), 250);
  EXPECT_FALSE(back->GetFilled());
  EXPECT_EQ(back->GetBackColor(), 0xFF00FF00u);
  EXPECT_EQ(back->GetPoint(2).bX, 40000);
  EXPECT_EQ(back->BoundsRect().Right, 40000);
  EXPECT_TRUE(d.doc->IsRedoEmpty());

  // And once more: the re-created item is undone and redone as a whole again.
  d.doc->Undo();
  EXPECT_EQ(d.doc->ItemsCount(), 0);
  d.doc->Redo();
  ASSERT_NE(d.Find(id), nullptr);
  EXPECT_EQ(d.Find(id)->GetColor(), 0xFF112233u);
  EXPECT_EQ(d.events.back(), std::make_pair(false, true));
}

TEST(UndoRedo, RunsOfOneValueMergeAndBooleansDoNot) {
  Doc d;
  TTest2DItem& r = d.Rect();
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  r.SetColor(0xFF000001);
  r.SetColor(0xFF000002);
  r.SetColor(0xFF000003);
  r.SetPointX(1, 5);
  r.SetPointX(1, 6);
  r.SetPointY(1, 7);  // another coordinate: a command of its own
  r.SetFilled(false);
  r.SetFilled(true);
  r.SetFilled(true);  // unchanged: nothing

  // One colour command, one X, one Y and two Booleans.
  int undos = 0;
  while (!d.doc->IsUndoEmpty() && r.GetColor() != 0xFF000000) {
    d.doc->Undo();
    ++undos;
  }
  EXPECT_EQ(undos, 5);
  EXPECT_EQ(r.GetPoint(1), (TQZLPto{0, 0}));
  EXPECT_TRUE(d.doc->IsUndoEmpty());
}

TEST(UndoRedo, ANewChangeAfterUndoEmptiesTheRedoStack) {
  Doc d;
  TTest2DItem& r = d.Rect();
  r.SetColor(0xFF0000FF);
  d.doc->Undo();
  EXPECT_EQ(r.GetColor(), 0xFF000000u);
  EXPECT_FALSE(d.doc->IsRedoEmpty());
  d.events.clear();
  r.SetPenWidth(1.0f);
  EXPECT_TRUE(d.doc->IsRedoEmpty());
  EXPECT_EQ(d.events.back(), std::make_pair(false, true));
  d.doc->Redo();  // nothing left to redo
  EXPECT_EQ(r.GetColor(), 0xFF000000u);
  EXPECT_EQ(r.BasePenWidth(), 1000);
}

// An edit, Undo, a different edit of the same property, Undo and Redo: the redo brings back the
// second edit, never the abandoned first one, for every kind of value command.
TEST(UndoRedo, RedoAfterANewEditBringsBackThatEdit) {
  struct Row {
    const char* name;
    std::function<void(TTest2DItem&, int)> set;  // sets the property to its value number 1 or 2
    std::function<std::string(const TTest2DItem&)> get;
  };
  const std::vector<Row> rows = {
      {"colour", [](TTest2DItem& r, int v) { r.SetColor(0xFF000000u + v); },
       [](const TTest2DItem& r) { return std::to_string(r.GetColor()); }},
      {"back colour", [](TTest2DItem& r, int v) { r.SetBackColor(0xFF000000u + v); },
       [](const TTest2DItem& r) { return std::to_string(r.GetBackColor()); }},
      {"pen width", [](TTest2DItem& r, int v) { r.SetPenWidth(1.0f + v); },
       [](const TTest2DItem& r) { return std::to_string(r.BasePenWidth()); }},
      {"point X", [](TTest2DItem& r, int v) { r.SetPointX(2, 30.0f + v); },
       [](const TTest2DItem& r) { return std::to_string(r.GetPoint(2).bX); }},
      {"point", [](TTest2DItem& r, int v) { TPNDBasePosCmd::AddCommand(r, kCmdBasePos, 1); r.SetBase(1, v * 1000, v * 2000); },
       [](const TTest2DItem& r) { return std::to_string(r.GetPoint(1).bX) + "," + std::to_string(r.GetPoint(1).bY); }},
      {"points", [](TTest2DItem& r, int v) { TPNDElePosCmd::AddCommand(r, 0); r.SetBase(2, v * 7000, v * 5000); },
       [](const TTest2DItem& r) { return std::to_string(r.GetPoint(2).bX) + "," + std::to_string(r.GetPoint(2).bY); }},
      {"filled", [](TTest2DItem& r, int) { r.SetFilled(!r.GetFilled()); },  // two values only
       [](const TTest2DItem& r) { return std::to_string(r.GetFilled()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc d;
    TTest2DItem& r = d.Rect();
    const int32_t id = r.InID();
    const std::string start = row.get(r);
    row.set(r, 1);
    d.doc->Undo();
    EXPECT_EQ(row.get(r), start);
    row.set(r, 2);
    const std::string second = row.get(r);
    d.doc->Undo();
    EXPECT_EQ(row.get(r), start);
    d.doc->Redo();
    EXPECT_EQ(row.get(r), second);
    EXPECT_TRUE(d.doc->IsRedoEmpty());
    // And back to the start, the creation included, and forward again.
    while (!d.doc->IsUndoEmpty()) d.doc->Undo();
    EXPECT_EQ(d.doc->ItemsCount(), 0);
    while (!d.doc->IsRedoEmpty()) d.doc->Redo();
    ASSERT_NE(d.Find(id), nullptr);
    EXPECT_EQ(row.get(*d.Find(id)), second);
  }
}

// Steps recorded apart never merge while they are undone or redone: each brings back its own
// value, also when two steps of one property lie next to each other.
TEST(UndoRedo, NeighbouringStepsOfOnePropertyStayApartThroughUndoAndRedo) {
  Doc d;
  TTest2DItem& r = d.Rect();
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  for (int32_t w : {1000, 2000, 3000}) {
    TPNDBaseValueCmd::Record(r, 0);  // as a gesture records: never merged
    r.StoreBasePenWidth(w);
  }
  for (int round = 0; round < 3; ++round) {
    for (int32_t w : {2000, 1000, 100}) {
      d.doc->Undo();
      EXPECT_EQ(r.BasePenWidth(), w);
    }
    EXPECT_TRUE(d.doc->IsUndoEmpty());
    for (int32_t w : {1000, 2000, 3000}) {
      d.doc->Redo();
      EXPECT_EQ(r.BasePenWidth(), w);
    }
    EXPECT_TRUE(d.doc->IsRedoEmpty());
    EXPECT_EQ(d.doc->UndoMark(), 3u);  // no step grows or doubles on the way
  }
}

TEST(UndoRedo, UndoingADeleteRecreatesTheItemUnderItsId) {
  Doc d;
  TTest2DItem& r = d.Rect();
  const int32_t id = r.InID();
  r.SetColor(0xFF0000AA);  // an older command for the item
  r.SetID("Keep");
  d.doc->AddToSelection(&r, false);
  d.doc->DeleteItem(&r, true);
  EXPECT_EQ(d.doc->ItemsCount(), 0);
  EXPECT_EQ(d.doc->SelectionCount(), 0);

  d.doc->Undo();  // the delete
  TTest2DItem* back = d.Find(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetID(), "Keep");
  EXPECT_EQ(back->GetColor(), 0xFF0000AAu);
  d.doc->Undo();  // the colour command reaches the re-created item
  EXPECT_EQ(back->GetColor(), 0xFF000000u);

  // Redo the colour, then redo the deletion: its command finds the re-created item.
  d.doc->Redo();
  EXPECT_EQ(back->GetColor(), 0xFF0000AAu);
  d.doc->Redo();
  EXPECT_EQ(d.doc->ItemsCount(), 0);
  EXPECT_TRUE(d.doc->IsRedoEmpty());
  d.doc->Undo();
  ASSERT_NE(d.Find(id), nullptr);
}

// Clearing the items keeps the history but starts the ids again at 1: the old commands must then
// reach nothing, neither a new item that got an old id nor, through a re-created copy of a deleted
// item, an id that is in use again.
TEST(UndoRedo, AfterClearingTheItemsOldCommandsReachNothing) {
  Doc d;
  TTest2DItem& a = d.Rect();
  a.SetColor(0xFF112233);          // a colour command for id 1
  TTest2DItem& b = d.Rect();
  d.doc->DeleteItem(&b, true);     // a delete command for id 2, on top
  d.doc->Clear({TQZLClear::cleItems}, false);
  EXPECT_FALSE(d.doc->IsUndoEmpty());  // the history is kept

  // New items, made without recording, take the ids 1 and 2 again.
  d.doc->SetOptions({TPondariOption::loUniqueID});
  TTest2DItem& n1 = d.Rect();
  TTest2DItem& n2 = d.Rect();
  ASSERT_EQ(n1.InID(), 1);
  ASSERT_EQ(n2.InID(), 2);
  n1.SetColor(0xFF445566);
  d.doc->SetOptions({TPondariOption::loUniqueID, TPondariOption::loUndoRedo});

  d.doc->Undo();  // the old delete: no second item with id 2
  ASSERT_EQ(d.doc->ItemsCount(), 2);
  EXPECT_NE(d.doc->GetItem(1)->InID(), d.doc->GetItem(2)->InID());
  d.doc->Undo();  // the old colour change: the new item with id 1 keeps its colour
  EXPECT_EQ(n1.GetColor(), 0xFF445566u);
  EXPECT_EQ(d.doc->ItemsCount(), 2);
}

// A record may carry the largest internal id: the counter stops there instead of overflowing.
TEST(UndoRedo, TheLargestInternalIdDoesNotOverflowTheCounter) {
  Doc d;
  TBinaryWriter w;
  w.WriteInt32(1);
  d.Rect().WriteData(w);
  std::string bytes = w.TakeBytes();
  const int32_t largest = INT32_MAX;
  std::memcpy(&bytes[8], &largest, 4);  // after the count and the type code
  d.doc->Paste(bytes, TQZLReadType::rdNormal);
  ASSERT_EQ(d.doc->ItemsCount(), 1);
  EXPECT_EQ(d.doc->GetItem(1)->InID(), INT32_MAX);
  EXPECT_EQ(d.doc->NextInID(), INT32_MAX);
  EXPECT_EQ(d.doc->NextInID(), INT32_MAX);
}

TEST(UndoRedo, DeletingLeavesNoListPointingAtTheItem) {
  Doc d;
  d.doc->BeginUpdate(true);
  TTest2DItem& r = d.Rect();
  r.NotifyRecalc();  // queued until the bracket closes
  d.doc->AddToSelection(&r, false);
  ASSERT_EQ(d.doc->CalcQueueCount(), 1);
  // As DeleteSelection does it: the selection is emptied by the caller afterwards.
  d.doc->DeleteItem(&r, false);
  EXPECT_EQ(d.doc->SelectionCount(), 0);
  EXPECT_EQ(d.doc->CalcQueueCount(), 0);
  d.doc->EndUpdate();
  EXPECT_EQ(d.doc->ItemsCount(), 0);
}

TEST(UndoRedo, CommandsOfADeletedItemAreSkipped) {
  Doc d;
  TTest2DItem& r = d.Rect();
  const int32_t id = r.InID();
  r.SetColor(0xFF0000AA);
  d.doc->Undo();  // the colour goes to the redo stack
  d.doc->SetOptions({TPondariOption::loUniqueID});
  d.doc->DeleteItem(d.Find(id), true);  // unrecorded: the item is gone for good
  d.doc->SetOptions({TPondariOption::loUniqueID, TPondariOption::loUndoRedo});
  EXPECT_NO_THROW(d.doc->Redo());  // the colour command has no item
  EXPECT_TRUE(d.doc->IsRedoEmpty());
  EXPECT_NO_THROW(d.doc->Undo());  // the creation command neither
  EXPECT_EQ(d.doc->ItemsCount(), 0);
}

TEST(UndoRedo, PreviewCopiesRecordNothing) {
  Doc d;
  TTest2DItem& r = d.Rect();
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  auto& copy = TPNDBaseItem::Create<TTest2DItem>(*d.doc, true);
  TBinaryWriter w;
  r.WriteData(w);
  TBinaryReader rd(w.Bytes());
  rd.ReadInt32();
  copy.ReadData(3200, rd, TQZLReadType::rdPreview);
  ASSERT_EQ(copy.InID(), r.InID());
  copy.SetColor(0xFF123456);
  copy.SetFilled(false);
  EXPECT_TRUE(d.doc->IsUndoEmpty());
  EXPECT_EQ(r.GetColor(), 0xFF000000u);
  EXPECT_EQ(d.doc->PreviewCount(), 1);
  EXPECT_EQ(d.doc->ItemsCount(), 1);
}

TEST(UndoRedo, FlagsAreResetWhenApplyThrows) {
  Doc d;
  auto& t = TPNDBaseItem::Create<TFontItem>(*d.doc, false);
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  t.font = "Fail";
  t.SetFontName("Courier");  // records "Fail" as the old value
  t.SetBold(true);
  EXPECT_EQ(t.font, "Courier");
  d.doc->Undo();  // bold, through the facet
  EXPECT_FALSE(t.bold);
  EXPECT_THROW(d.doc->Undo(), EPondari);
  EXPECT_FALSE(d.doc->Undoing());
  EXPECT_FALSE(d.doc->Redoing());
  // Later commands are recorded on the undo stack again, not the redo stack (which the new edit
  // empties).
  const size_t undoCount = d.doc->UndoMark();
  t.SetBold(true);
  EXPECT_EQ(d.doc->UndoMark(), undoCount + 1);
  EXPECT_TRUE(d.doc->IsRedoEmpty());
}

TEST(UndoRedo, ClearingTheHistoryResetsTheGroupAndTellsTheEvent) {
  Doc d;
  d.Rect().SetColor(0xFF010203);
  EXPECT_GT(d.doc->UndoGroupID(), 0);
  d.events.clear();
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  EXPECT_EQ(d.doc->UndoGroupID(), 0);
  ASSERT_EQ(d.events.size(), 1u);
  EXPECT_EQ(d.events[0], std::make_pair(true, true));
}

TEST(UndoRedo, ReadingAndPastingRecordNothing) {
  Doc d;
  TTest2DItem& r = d.Rect();
  d.doc->Clear({TQZLClear::cleUndoRedo}, false);
  TBinaryWriter w;
  w.WriteInt32(1);
  r.WriteData(w);
  d.doc->Paste(w.Bytes());
  EXPECT_EQ(d.doc->ItemsCount(), 2);
  EXPECT_TRUE(d.doc->IsUndoEmpty());
}

}  // namespace
}  // namespace pnd::test
