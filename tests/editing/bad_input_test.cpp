// Hostile input to the editor: coordinates and steps at the Int64 limits, odd gaps and grids,
// handle indexes outside the item, presses in states the tool does not expect. Nothing may crash
// or wrap, no bracket or gesture may stay open, every grip must name a live item, and undoing
// everything must give back the records of before.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/edit_action.h"
#include "foundation/exceptions.h"
#include "gesture_fixture.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using M = TQZLMoveType;

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// -v, the lowest value giving the highest.
int64_t Neg(int64_t v) { return v == kMin ? kMax : -v; }

class BadInputTest : public test::TGestureFixture {
 protected:
  void Populate() {
    doc->NewRectangle(10000, 10000, 20000, 10000);
    doc->NewPolyLine({10000, 60000, 40000, 60000, 40000, 90000});
    doc->NewCircle(100000, 50000, 10000);
    doc->NewEllipse(150000, 50000, 10000, 5000);
    doc->NewLine(5000, 120000, 90000, 120000);
    doc->NewBezier({100000, 100000, 110000, 110000, 120000, 110000, 130000, 100000});
  }
  // Runs one call; an error raised is allowed to reach the caller, but the document must be
  // left closed and consistent.
  template <class F>
  void Run(const char* what, F f) {
    SCOPED_TRACE(what);
    try {
      f();
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
    for (int i = 1; i <= doc->SelPointCount(); ++i) {
      const TPNDBaseItem* item = doc->GetSelPoint(i).Item;
      bool live = false;
      for (int k = 0; k < doc->ItemsCount(); ++k) live = live || &doc->ItemAt(k) == item;
      ASSERT_TRUE(live) << "grip " << i;
    }
  }
  void UndoAll(size_t mark) {
    for (int guard = 0; doc->UndoMark() > mark && guard < 10000; ++guard) doc->Undo();
  }
};

TEST_F(BadInputTest, ExtremeCoordinatesStepsAndGaps) {
  Populate();
  const auto before = Records();
  const size_t mark = doc->UndoMark();
  const int64_t values[] = {kMin, kMin + 1, -1000000, -1, 0, 1, 1000000, kMax - 1, kMax};
  const int32_t gaps[] = {std::numeric_limits<int32_t>::min(), -5, 0, 500, std::numeric_limits<int32_t>::max()};
  const A tools[] = {A::eaSelection, A::eaLine, A::eaRectangle, A::eaCirclePR, A::eaEllipse, A::eaArc,
                     A::eaPolyline,  A::eaBezier, A::eaDim, A::eaLink, A::eaPolyLink, A::eaTrim,
                     A::eaJoin,      A::eaDimAng, A::eaDimRad1, A::eaEquidist, A::eaText, A::eaSectorPR};
  for (A tool : tools) {
    for (int64_t v : values) {
      for (int32_t gap : gaps) {
        Run("press", [&] {
          doc->SetAction(tool);
          doc->PickEditor(v, v, gap, {}, true);
          doc->PickEditor(Neg(v), v / 3, gap, {TShiftKey::ssShift}, true);
          doc->PickEditor(static_cast<int32_t>(v), {}, false);
          doc->RightButton(v, v, gap, {});
          doc->UpEditor(v, Neg(v));
        });
      }
    }
  }
  EXPECT_FALSE(doc->GestureOpen());
  // Only what the tools created may remain besides the first items; undo takes it all away.
  UndoAll(mark);
  const auto after = Records();
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<long>(before.size())), before);
}

TEST_F(BadInputTest, DragsWithExtremeStepsAndHandles) {
  Populate();
  const auto before = Records();
  const size_t mark = doc->UndoMark();
  const int64_t values[] = {kMin, -1, 1, 3000000000LL, kMax};
  const int16_t positions[] = {std::numeric_limits<int16_t>::min(), 0, 2, 99};
  for (int item = 0; item < doc->ItemsCount(); ++item) {
    for (int type = 0; type < EnumCount<M>(); ++type) {
      for (int16_t pos : positions) {
        for (int64_t v : values) {
          Run("drag", [&] {
            doc->SetSelection(&doc->ItemAt(item), TQZLItemState::isSelected);
            TAct::SetMove(static_cast<M>(type), pos);
            doc->MoveEditor(v, Neg(v), 0, 0, true, false);
            doc->MoveEditor(v, v, v, v, true, false);
            doc->MoveEditor(Neg(v), 1, 0, 0, true, true);
            doc->MoveEditor(v, 0, v, 0, false, true);
            doc->MoveGridEditor(v, v, 0, 0, true);
            doc->MoveGridEditor(v, Neg(v), v, v, false);
            doc->MoveSelection(static_cast<float>(v), 1e30f, true, type % 2 == 0);
            doc->MoveSize(static_cast<float>(v), static_cast<TQZLMoveOpt>(type % EnumCount<TQZLMoveOpt>()), true,
                          type % 2 == 1);
            doc->UpEditor(v, v);
          });
          ASSERT_FALSE(doc->GestureOpen());
        }
      }
    }
  }
  UndoAll(mark);
  EXPECT_EQ(Records(), before);
}

TEST_F(BadInputTest, PressesInUnexpectedStatesOnlyReportTheStep) {
  Populate();
  const auto before = Records();
  struct Row {
    A action;
    TQZLEdState state;
  };
  const Row rows[] = {{A::eaLine, TQZLEdState::edPickCircle},      {A::eaRectangle, TQZLEdState::edTrim},
                      {A::eaArc, TQZLEdState::edPickSide},         {A::eaEllipse, TQZLEdState::edPickFirst},
                      {A::eaDim, TQZLEdState::edEditing},          {A::eaCircle3P, TQZLEdState::edPickRadioY},
                      {A::eaDimRad1, TQZLEdState::edPickFirst},    {A::eaLink, TQZLEdState::edPickRadio}};
  for (const Row& r : rows) {
    TAct::SetActionState(r.action, r.state);
    ClearChanges();
    doc->PickEditor(20000, 20000, 500, {}, false);
    EXPECT_EQ(Records(), before) << static_cast<int>(r.action);
    for (uint8_t k : Kinds()) EXPECT_EQ(k, test::Ck(TQZChangeKind::ckEditStep)) << static_cast<int>(r.action);
  }
}

}  // namespace
}  // namespace pnd
