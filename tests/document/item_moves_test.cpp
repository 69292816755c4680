// Moves, handle resizes, clamps to the label, grid steps and quarter turns of items.
#include <gtest/gtest.h>

#include "document/measure.h"
#include "tests/support/document_fixture.h"

namespace pnd::test {
namespace {

using K = TQZLItemType;
using M = TQZLMoveOpt;

// A new document: labelling mode, millimetres, a 60 x 35 mm label, drawing scale 1.
struct Moves {
  std::unique_ptr<TItemLabel> doc = TPNDBaseLabel::Create<TItemLabel>();
  TRecordingObserver view{kObserverView};
  Moves() { doc->Attach(&view); }

  TTestItem& Item(K type, std::vector<TQZLPto> points) {
    TTestItem& item = AddItem(*doc, type);
    item.AssignPoints(points);
    doc->Clear({TQZLClear::cleUndoRedo}, false);
    return item;
  }
  // Whether aAction reported a repaint (an appearance change) when the bracket closed.
  template <class F>
  bool Repaints(F&& aAction) {
    return RepaintsOnClose(*doc, view, std::forward<F>(aAction));
  }
};

TEST(ItemMoves, CheckMoveInDocumentUnits) {
  Moves m;
  TTestItem& rect = m.Item(K::itRectangle, {{50000, 10000}, {60000, 20000}});
  struct Case {
    float ax, ay, wantX, wantY;
  };
  const Case cases[] = {
      {5, 0, 0, 0},       // point 2 already on the right edge
      {-70, 0, -50, 0},   // point 1 stops at 0
      {-5, 20, -5, 15},   // point 2 reaches the bottom
      {-5, -30, -5, -10},
  };
  for (const Case& c : cases) {
    float ax = c.ax, ay = c.ay;
    rect.CheckMove(ax, ay);
    EXPECT_FLOAT_EQ(ax, c.wantX) << c.ax;
    EXPECT_FLOAT_EQ(ay, c.wantY) << c.ay;
  }
  TTestItem& sector = m.Item(K::itSector, {{50000, 10000}, {60000, 20000}});
  float ax = 30, ay = 0;
  sector.CheckMove(ax, ay);
  EXPECT_FLOAT_EQ(ax, 30);  // sectors are not clamped
}

TEST(ItemMoves, ClampsInBasePoints) {
  Moves m;
  TTestItem& rect = m.Item(K::itRectangle, {{2000, 1000}, {58000, 30000}});
  struct Case {
    const char* what;
    M opt;
    int64_t dx, dy, wantX, wantY;
  };
  const Case cases[] = {
      {"left handle moving right", M::moLeft, 3000, 0, 3000, 0},
      {"right handle", M::moRight, 3000, 0, 2000, 0},
      {"all, both axes", M::moAll, -5000, 9000, -2000, 5000},
      {"bottom handle ignores x", M::moBottom, 9000, 9000, 9000, 5000},
      {"top-left moving up", M::moTopLeft, 0, -3000, 0, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t dx = c.dx, dy = c.dy;
    rect.CheckMoveOpt(dx, dy, c.opt);
    EXPECT_EQ(dx, c.wantX);
    EXPECT_EQ(dy, c.wantY);
  }
  // The base clamp takes every point whatever the option.
  int64_t dx = 3000, dy = 0;
  rect.CheckMoveBase(dx, dy, M::moLeft);
  EXPECT_EQ(dx, 2000);
  // The bounds clamp uses the bounds rectangle.
  dx = -9000;
  dy = 9000;
  rect.CheckMoveBounds(dx, dy);
  EXPECT_EQ(dx, -2000);
  EXPECT_EQ(dy, 5000);
}

// Coordinates from a damaged file can lie anywhere in the Int64 range: the clamp still answers
// without overflowing (the sanitizer build aborts on an overflow).
TEST(ItemMoves, ClampsNearTheEndsOfTheInt64Range) {
  Moves m;
  constexpr int64_t kMax = INT64_MAX, kMin = INT64_MIN;
  struct Case {
    int64_t x, dx, want;
  };
  const Case cases[] = {
      {kMax - 5, 100, 60000 - (kMax - 5)},  // far beyond the right edge: cut back to it
      {kMin + 5, -100, kMax - 4},           // far beyond the left edge: cut back to 0
      {1000, kMax, 59000},
      {1000, kMin, -1000},
  };
  for (const Case& c : cases) {
    TTestItem& point = m.Item(K::itPoint, {{c.x, 10000}});
    int64_t dx = c.dx, dy = 0;
    point.CheckMoveBase(dx, dy, M::moAll);
    EXPECT_EQ(dx, c.want) << c.x << " " << c.dx;
    dx = c.dx;
    point.CheckMoveBounds(dx, dy);  // the bounds are spanned by the same far point
  }
}

// The paste and keyboard step is 2 mm times the drawing scale, kept inside the Int64 range for
// any scale the document accepts.
TEST(ItemMoves, PasteStepFollowsTheDrawingScaleWithoutOverflow) {
  Moves m;
  EXPECT_EQ(m.doc->BaseMoveInc(), 2000);
  m.doc->SetEditorMode(TQZLEditorMode::emDrawing);
  m.doc->Measure().SetDrawScale(10);
  EXPECT_EQ(m.doc->BaseMoveInc(), 20000);
  m.doc->Measure().SetPaperSizeMM(0, 0);  // a sheet of no size allows any scale
  m.doc->Measure().SetDrawScale(INT64_MAX);
  EXPECT_EQ(m.doc->BaseMoveInc(), INT64_MAX);
}

TEST(ItemMoves, MoveBaseWithGridAndHandles) {
  Moves m;
  struct Case {
    const char* what;
    M opt;
    int64_t dx, gridX;
    int64_t x1, x2;
  };
  const Case cases[] = {
      {"all, up to the next line", M::moAll, 700, 1000, 3000, 11000},
      {"all, down to the line below", M::moAll, -700, 1000, 1000, 9000},
      {"all, landing on a line goes one lower", M::moAll, -1000, 1000, 0, 8000},
      {"all without grid", M::moAll, 700, 0, 2700, 10700},
      {"left handle by the move", M::moLeft, 500, -1, 2500, 10000},
      {"left handle to a target", M::moLeft, 500, 4000, 4000, 10000},
      {"right handle to a target", M::moRight, 500, 12000, 2000, 12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestItem& r = m.Item(K::itRectangle, {{2000, 3000}, {10000, 9000}});
    const bool repainted = m.Repaints([&] { r.MoveBase(c.opt, true, c.dx, 0, c.gridX, -1); });
    EXPECT_TRUE(repainted);
    EXPECT_EQ(r.GetPoint(1).bX, c.x1);
    EXPECT_EQ(r.GetPoint(2).bX, c.x2);
    EXPECT_EQ(r.GetPoint(1).bY, 3000);
    EXPECT_EQ(r.BoundsRect().Left, std::min(c.x1, c.x2));
    // Only a move of the whole item is an undo step.
    EXPECT_EQ(m.doc->IsUndoEmpty(), c.opt != M::moAll);
  }
}

TEST(ItemMoves, MoveInDocumentUnits) {
  Moves m;
  TTestItem& r = m.Item(K::itRectangle, {{2000, 3000}, {10000, 9000}});
  m.doc->BeginUpdate(true);
  r.Move(1.5f, 2, M::moAll);
  EXPECT_EQ(r.GetPoint(1), (TQZLPto{3500, 5000}));
  EXPECT_EQ(r.BoundsRect(), TQZLRect::Create(3500, 5000, 11500, 11000));
  EXPECT_TRUE(m.doc->IsUndoEmpty());
  EXPECT_EQ(m.doc->CalcQueueCount(), 0);
  r.Move(1, 0, M::moRight);  // a layout change: queued for recalculation
  EXPECT_EQ(r.GetPoint(2).bX, 12500);
  EXPECT_EQ(m.doc->CalcQueueCount(), 1);
  r.Move(1, 0, M::moLeft);
  EXPECT_EQ(r.GetPoint(2).bX, 11500);
  m.doc->EndUpdate();
}

TEST(ItemMoves, ClipAndPendingMoves) {
  Moves m;
  TTestItem& r = m.Item(K::itRectangle, {{1200, 1500}, {5000, 5000}});
  int64_t x = 60000, y = 35001;
  r.ClipToLabel(x, y);
  EXPECT_EQ(x, 60000);
  EXPECT_EQ(y, -1);
  x = 60001;
  y = -1;
  r.ClipToLabel(x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);

  r.CalcGridMove(500, 500, true, true);
  EXPECT_EQ(r.PendingMoveX(), 300);
  EXPECT_EQ(r.PendingMoveY(), 500);
  r.CalcGridMove(500, 500, false, false);
  EXPECT_EQ(r.PendingMoveX(), -200);
  EXPECT_EQ(r.PendingMoveY(), -500);
  r.CalcGridMove(0, 0, true, true);
  EXPECT_EQ(r.PendingMoveX(), 0);

  EXPECT_TRUE(r.CalcMoveTo(100, 1500));
  EXPECT_EQ(r.PendingMoveX(), -1100);
  EXPECT_EQ(r.PendingMoveY(), 0);
  EXPECT_FALSE(r.CalcMoveTo(1200, 1500));
  EXPECT_TRUE(r.CalcMoveTo(-5000, 1500));
  EXPECT_EQ(r.PendingMoveX(), -1200);  // clamped at the left edge
}

// The document's part of a quarter turn: the label's width and height change places.
void SwapLabel(TPNDBaseLabel& doc) {
  TPNDMeasure& measure = doc.Measure();
  const float w = measure.Width(), h = measure.Height();
  measure.SetWidth(h);
  measure.SetHeight(w);
}

TEST(ItemMoves, FourQuarterTurnsGiveTheItemBack) {
  Moves m;
  TTestItem& line = m.Item(K::itLine, {{50000, 5000}, {10000, 30000}});
  TTestItem& rect = m.Item(K::itRectangle, {{1000, 2000}, {21000, 12000}});
  for (int turn = 1; turn <= 4; ++turn) {
    SwapLabel(*m.doc);
    line.RotateLeft();
    rect.RotateLeft();
    EXPECT_LE(rect.GetPoint(1).bX, rect.GetPoint(2).bX) << turn;
    EXPECT_LE(rect.GetPoint(1).bY, rect.GetPoint(2).bY) << turn;
    if (turn == 1) {
      EXPECT_EQ(line.GetAngle(), TQZLAngle::ag90);
      EXPECT_EQ(line.GetPoint(1), (TQZLPto{5000, 10000}));  // (y, H - x) with H now 60000
      EXPECT_EQ(line.GetPoint(2), (TQZLPto{30000, 50000}));
    }
  }
  EXPECT_EQ(line.GetPoint(1), (TQZLPto{50000, 5000}));
  EXPECT_EQ(line.GetPoint(2), (TQZLPto{10000, 30000}));
  EXPECT_EQ(line.GetAngle(), TQZLAngle::ag0);
  EXPECT_EQ(rect.GetPoint(1), (TQZLPto{1000, 2000}));
  EXPECT_EQ(rect.GetPoint(2), (TQZLPto{21000, 12000}));
  EXPECT_EQ(rect.BoundsRect(), TQZLRect::Create(1000, 2000, 21000, 12000));

  // A right turn undoes a left one.
  SwapLabel(*m.doc);
  line.RotateLeft();
  SwapLabel(*m.doc);
  line.RotateRight();
  EXPECT_EQ(line.GetPoint(1), (TQZLPto{50000, 5000}));
  EXPECT_EQ(line.GetAngle(), TQZLAngle::ag0);
  EXPECT_TRUE(m.doc->IsUndoEmpty());
}

}  // namespace
}  // namespace pnd::test
