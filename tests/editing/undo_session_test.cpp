// Undo gives back the document exactly: the stacking order through deletions and z-order moves,
// and long seeded sessions of every gesture and command undone to the start and redone to the end,
// compared with the saved JSON text.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/pondari_vcl.h"
#include "document/item_base.h"
#include "editing/edit_action.h"
#include "foundation/interfaces.h"
#include "support/label_document.h"
#include "support/script_samples.h"
#include "tests/editing/act_fixture.h"

namespace pnd {
namespace {

using A = TQZLEdAction;

class UndoSession : public test::TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    doc = test::NewLabelDocument();
  }
  void TearDown() override {
    doc.reset();
    TActFixture::TearDown();
  }

  // The internal ids bottom to top.
  std::vector<int32_t> Order() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < doc->ItemsCount(); ++i) ids.push_back(doc->ItemAt(i).InID());
    return ids;
  }
  void Select(const std::vector<int>& aPlaces) {
    doc->ClearSelection(false);
    for (int place : aPlaces) doc->AddToSelection(&doc->ItemAt(place), false);
  }
  // Undoes until the history is empty; the number of steps.
  int UndoAll() {
    int steps = 0;
    for (; !doc->IsUndoEmpty() && steps < 100000; ++steps) doc->Undo();
    return steps;
  }
  int RedoAll() {
    int steps = 0;
    for (; !doc->IsRedoEmpty() && steps < 100000; ++steps) doc->Redo();
    return steps;
  }

  std::unique_ptr<TPondariVCL> doc;
};

// Three overlapping rectangles; each row changes the order once, and one undo gives it back.
TEST_F(UndoSession, OneUndoGivesBackTheStackingOrder) {
  struct Row {
    const char* name;
    std::vector<int> selected;  // places, bottom 0
    std::function<void(TPNDBaseLabel&)> act;
  };
  const auto del = [](TPNDBaseLabel& d) { d.DeleteSelection(); };
  const std::vector<Row> rows = {
      {"delete the bottom one", {0}, del},
      {"delete the middle one", {1}, del},
      {"delete the top one", {2}, del},
      {"delete the bottom and the top one", {0, 2}, del},
      {"delete the top and the bottom one", {2, 0}, del},
      {"delete all three", {1, 2, 0}, del},
      {"bring the bottom one to the front", {0}, [](TPNDBaseLabel& d) { d.BringToFront(); }},
      {"bring the middle one to the front", {1}, [](TPNDBaseLabel& d) { d.BringToFront(); }},
      {"send the top one to the back", {2}, [](TPNDBaseLabel& d) { d.SendToBack(); }},
      {"send the middle one to the back", {1}, [](TPNDBaseLabel& d) { d.SendToBack(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    for (int i = 0; i < 3; ++i) doc->NewRectangle(10000 + i * 5000, 10000 + i * 5000, 20000, 20000);
    doc->RecalcQueued();
    const std::vector<int32_t> before = Order();
    const std::string firstSave = doc->GetJsonString(false);
    Select(r.selected);
    r.act(*doc);
    const std::vector<int32_t> after = Order();
    const std::string lastSave = doc->GetJsonString(false);
    ASSERT_NE(after, before);
    doc->Undo();
    EXPECT_EQ(Order(), before);
    EXPECT_TRUE(doc->GetJsonString(false) == firstSave);
    doc->Redo();
    EXPECT_EQ(Order(), after);
    EXPECT_TRUE(doc->GetJsonString(false) == lastSave);
    // The creations are steps of their own: the z-order step took nothing else back.
    doc->Undo();
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(doc->ItemsCount(), 0);
    EXPECT_EQ(RedoAll(), 4);
    EXPECT_TRUE(doc->GetJsonString(false) == lastSave);
    TearDown();
  }
}

TEST_F(UndoSession, AZOrderMoveThatMovesNothingRecordsNoStep) {
  doc->NewRectangle(10000, 10000, 20000, 20000);
  doc->NewRectangle(15000, 15000, 20000, 20000);
  doc->Clear({TQZLClear::cleUndoRedo}, false);
  Select({0});
  doc->SendToBack();
  Select({1});
  doc->BringToFront();
  EXPECT_TRUE(doc->IsUndoEmpty());
  // An empty bracket is no step either.
  doc->BeginUpdate(true);
  doc->EndUpdate();
  EXPECT_TRUE(doc->IsUndoEmpty());
}

// Undo and redo on an empty history change nothing.
TEST_F(UndoSession, AnEmptyHistoryChangesNothing) {
  doc->NewRectangle(10000, 10000, 20000, 20000);
  doc->Clear({TQZLClear::cleUndoRedo}, false);
  const std::string save = doc->GetJsonString(false);
  doc->Undo();
  doc->Redo();
  EXPECT_TRUE(doc->GetJsonString(false) == save);
  EXPECT_TRUE(doc->IsUndoEmpty());
  EXPECT_TRUE(doc->IsRedoEmpty());
}

// An undo in the middle of a drag takes back the drag so far; the rest of the drag is a step of its
// own, and both come back in order.
TEST_F(UndoSession, UndoInTheMiddleOfADrag) {
  doc->NewRectangle(10000, 10000, 20000, 20000);
  doc->NewRectangle(50000, 10000, 20000, 20000);
  doc->Clear({TQZLClear::cleUndoRedo}, false);
  const std::string first = doc->GetJsonString(false);
  doc->SetSelection(&doc->ItemAt(0), TQZLItemState::isSelected);
  doc->FillSelPoints();
  doc->SetAction(A::eaSelection);
  doc->PickEditor(15000, 10000, 500, {}, true);  // on the first one's top edge
  doc->MoveEditor(-3000, -2000, 0, 0, true, false);
  const std::string middle = doc->GetJsonString(false);
  ASSERT_TRUE(middle != first);
  doc->Undo();
  EXPECT_TRUE(doc->GetJsonString(false) == first);
  EXPECT_FALSE(doc->GestureOpen());
  doc->MoveEditor(-1000, -1000, 0, 0, true, false);
  doc->UpEditor(13000, 11000);
  const std::string last = doc->GetJsonString(false);
  ASSERT_TRUE(last != first);
  const int undone = UndoAll();
  EXPECT_TRUE(doc->GetJsonString(false) == first);
  EXPECT_EQ(RedoAll(), undone);
  EXPECT_TRUE(doc->GetJsonString(false) == last);
}

// Deleting every item of a large document, and pasting 500 items, each one undo step that gives
// back the order.
TEST_F(UndoSession, DeleteEveryItemAndPasteFiveHundred) {
  for (int i = 0; i < 500; ++i) doc->NewRectangle(1000 + (i % 50) * 3000, 1000 + (i / 50) * 3000, 5000, 4000);
  doc->Clear({TQZLClear::cleUndoRedo}, false);
  const std::string first = doc->GetJsonString(false);
  const std::vector<int32_t> order = Order();
  // Every item, selected in an order of its own.
  doc->ClearSelection(false);
  for (int i = 0; i < 500; ++i) doc->AddToSelection(&doc->ItemAt((i * 7) % 500), false);
  doc->CopySelection();
  doc->DeleteSelection();
  EXPECT_EQ(doc->ItemsCount(), 0);
  doc->Undo();
  EXPECT_EQ(Order(), order);
  EXPECT_TRUE(doc->GetJsonString(false) == first);
  doc->PasteSelection();
  EXPECT_EQ(doc->ItemsCount(), 1000);
  const std::string pasted = doc->GetJsonString(false);
  doc->Undo();
  EXPECT_TRUE(doc->GetJsonString(false) == first);
  doc->Redo();
  EXPECT_TRUE(doc->GetJsonString(false) == pasted);
  // The paste replaced the undone deletion's redo.
  EXPECT_EQ(UndoAll(), 1);
  EXPECT_TRUE(doc->GetJsonString(false) == first);
  EXPECT_EQ(RedoAll(), 1);
  EXPECT_TRUE(doc->GetJsonString(false) == pasted);
}

// ---- Seeded sessions ----

// A label of items of ten kinds, texts in seven scripts, spread over the label so that they
// overlap.
void BuildLabel(TPondariVCL& aDoc, int aItems) {
  const std::vector<test::TScriptSample> scripts = test::ScriptSamples();
  for (int i = 0; i < aItems; ++i) {
    const int64_t x = 5000 + (i * 7919) % 170000, y = 5000 + (i * 104729) % 120000;
    TPNDBaseItem* item = nullptr;
    switch (i % 10) {
      case 0: item = aDoc.NewRectangle(x, y, 20000, 12000); break;
      case 1: item = aDoc.NewLine(x, y, x + 25000, y + 8000); break;
      case 2:
        item = aDoc.NewText(x, y);
        dynamic_cast<IQZLText&>(*item).SetText(scripts[static_cast<size_t>(i / 10) % 7].text);
        break;
      case 3: item = aDoc.NewCircle(x + 8000, y + 8000, 8000); break;
      case 4: item = aDoc.NewEllipse(x + 10000, y + 6000, 10000, 6000); break;
      case 5: item = aDoc.NewBarcode(x, y, "590123412345", TQZLBarType::btEAN13); break;
      case 6: item = aDoc.NewDataMatrix(x, y, "Lot " + std::to_string(i)); break;
      case 7: item = aDoc.NewArrowLine(x, y, x + 20000, y + 15000); break;
      case 8: item = aDoc.NewParagraph(x, y, 30000, 15000); break;
      default: item = aDoc.NewQRCode(x, y, "https://example.org/" + std::to_string(i)); break;
    }
    if (i % 3 == 0) item->SetColor(0xFF000000u | static_cast<uint32_t>(i * 2654435761u) >> 8);
    if (auto* back = dynamic_cast<IQZLBack*>(item); back != nullptr && i % 2 == 0) back->SetFilled(true);
  }
  aDoc.RecalcQueued();
  aDoc.Clear({TQZLClear::cleUndoRedo}, false);
}

struct TSessionResult {
  int undone = 0, redone = 0;
  int unchanged = 0;  // undo steps that left the saved text as it was
  bool undoToFirst = false, redoToLast = false;
  std::string failedStep;  // the first step whose undo and redo did not give it back
};

// aEdits random edits through the public calls, then undo to the start and redo to the end.
TSessionResult RunSession(uint32_t aSeed, int aItems, int aEdits, const std::vector<int>& aOps) {
  TAct::Clear();
  auto doc = test::NewLabelDocument();
  BuildLabel(*doc, aItems);
  const std::string firstSave = doc->GetJsonString(false);
  std::mt19937 rng(aSeed);
  const auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  const auto coord = [&](int64_t span) { return static_cast<int64_t>(rng() % static_cast<uint32_t>(span)); };
  const auto selectSome = [&](int most) {
    doc->ClearSelection(false);
    const int n = 1 + pick(most);
    for (int k = 0; k < n && doc->ItemsCount() > 0; ++k) doc->AddToSelection(&doc->ItemAt(pick(doc->ItemsCount())), false);
    doc->FillSelPoints();
  };
  TSessionResult result;
  for (int step = 0; step < aEdits; ++step) {
    const int op = aOps[static_cast<size_t>(pick(static_cast<int>(aOps.size())))];
    try {
      switch (op) {
        case 0:  // arrow keys, on and off a grid
          selectSome(3);
          if (rng() % 2)
            doc->MoveEditor(pick(5) - 2, pick(5) - 2, 2500, 2500, false, true);
          else
            doc->MoveEditor(pick(6001) - 3000, pick(6001) - 3000, 0, 0, false, true);
          break;
        case 1: {  // a press on or near an item, a drag and the release
          doc->SetAction(A::eaSelection);
          if (doc->ItemsCount() == 0) break;
          const TQZLRect& r = doc->ItemAt(pick(doc->ItemsCount())).BoundsRect();
          int64_t x = r.Left + (rng() % 3) * (r.Right - r.Left) / 2, y = r.Top + (rng() % 3) * (r.Bottom - r.Top) / 2;
          doc->PickEditor(x, y, 500, rng() % 4 == 0 ? TShiftState{TShiftKey::ssShift} : TShiftState{}, true);
          for (int k = pick(4); k >= 0; --k) {
            const int64_t nx = x + pick(8001) - 4000, ny = y + pick(8001) - 4000;
            doc->MoveEditor(x - nx, y - ny, 0, 0, true, false);
            x = nx;
            y = ny;
          }
          doc->UpEditor(x, y);
          break;
        }
        case 2:  // the rectangle and line tools
        case 3:
          doc->SetAction(op == 2 ? A::eaRectangle : A::eaLine);
          doc->PickEditor(coord(190000), coord(140000), 500, {}, false);
          doc->PickEditor(coord(190000), coord(140000), 500, {}, false);
          doc->SetAction(A::eaSelection);
          break;
        case 4:  // copy and paste
          selectSome(4);
          doc->CopySelection();
          doc->PasteSelection();
          break;
        case 5:  // deletes, of items anywhere in the order
          selectSome(4);
          doc->DeleteSelection();
          break;
        case 6:
          selectSome(1);
          if (rng() % 2)
            doc->BringToFront();
          else
            doc->SendToBack();
          break;
        case 7:  // font heights through the inspector
          selectSome(3);
          doc->UpdateProp(TQZLInsProp::ipFloat, 1, static_cast<int32_t>(TQZLInsTypeBase::iyFont), 1,
                          nlohmann::ordered_json{{"ext", 2.0 + pick(60) / 10.0}});
          break;
        default: {  // an undo and its redo give back what was
          const std::string before = doc->GetJsonString(false);
          doc->Undo();
          doc->Redo();
          if (result.failedStep.empty() && doc->GetJsonString(false) != before)
            result.failedStep = "undo and redo at step " + std::to_string(step);
          break;
        }
      }
    } catch (const std::exception&) {
      // Refusals (an inspector row the item lacks) change nothing; the comparisons below tell.
    }
    if (doc->GestureOpen()) doc->UpEditor(0, 0);
  }
  doc->SetAction(A::eaSelection);
  const std::string lastSave = doc->GetJsonString(false);
  for (std::string now = lastSave; !doc->IsUndoEmpty() && result.undone < 100000; ++result.undone) {
    doc->Undo();
    std::string next = doc->GetJsonString(false);
    if (next == now) ++result.unchanged;
    now = std::move(next);
  }
  result.undoToFirst = doc->GetJsonString(false) == firstSave;
  for (; !doc->IsRedoEmpty() && result.redone < 100000; ++result.redone) doc->Redo();
  result.redoToLast = doc->GetJsonString(false) == lastSave;
  TAct::Clear();
  return result;
}

TEST_F(UndoSession, SeededSessionsOfEveryGestureUndoToTheFirstSaveAndRedoToTheLast) {
  const std::vector<int> every = {0, 1, 1, 2, 3, 4, 5, 6, 7, 8};
  for (uint32_t seed : {115u, 20261217u}) {
    SCOPED_TRACE(seed);
    const TSessionResult r = RunSession(seed, 200, 600, every);
    EXPECT_TRUE(r.failedStep.empty()) << r.failedStep;
    EXPECT_TRUE(r.undoToFirst);
    EXPECT_TRUE(r.redoToLast);
    EXPECT_EQ(r.undone, r.redone);
    EXPECT_EQ(r.unchanged, 0);
    EXPECT_GT(r.undone, 300);
  }
}

// Key moves, drags and font heights alone were exact already; they stay so.
TEST_F(UndoSession, ASessionOfMovesAndFontHeightsStaysExact) {
  const TSessionResult r = RunSession(7, 200, 300, {0, 1, 7});
  EXPECT_TRUE(r.undoToFirst);
  EXPECT_TRUE(r.redoToLast);
  EXPECT_EQ(r.undone, r.redone);
  EXPECT_EQ(r.unchanged, 0);
  EXPECT_GT(r.undone, 100);
}

}  // namespace
}  // namespace pnd
