// Selection grips and reference grips of the kinds, and the smart reference lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/counter.h"
#include "document/layer.h"
#include "document/print_info.h"
#include "editing/edit_action.h"
#include "gesture_fixture.h"
#include "grip_list.h"
#include "render/text_components.h"

namespace pnd {
namespace {

using T = TQZLSelType;

using test::Grip;

class HandlesTest : public test::TGestureFixture {
 protected:
  std::vector<Grip> Grips() const { return test::GripList(*doc); }
  void Select(std::initializer_list<TPNDBaseItem*> items) {
    doc->ClearSelection(false);
    for (TPNDBaseItem* i : items) doc->AddToSelection(i, false);
    doc->FillSelPoints();
  }
};

TEST_F(HandlesTest, EmptySelectionHasNoGrips) {
  doc->NewRectangle(10000, 10000, 20000, 10000);
  Select({});
  EXPECT_EQ(doc->SelPointCount(), 0);
  const TQZSelectionValue v = doc->GetSelPoint(1);
  EXPECT_EQ(v.SelType, T::stNone);
  EXPECT_EQ(v.Item, nullptr);
  EXPECT_EQ(v.X1, 0);
}

TEST_F(HandlesTest, GripsOfOneOrSeveralItems) {
  TPNDBaseItem* rect = doc->NewRectangle(10000, 10000, 20000, 10000);
  TPNDBaseItem* rect2 = doc->NewRectangle(50000, 50000, 10000, 10000);
  Select({rect});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{10, 10, T::stSizeRectNW, 1},
                                        {20, 10, T::stSizeRectN, 1},
                                        {30, 10, T::stSizeRectNE, 1},
                                        {10, 15, T::stSizeRectW, 1},
                                        {30, 15, T::stSizeRectE, 1},
                                        {10, 20, T::stSizeRectSW, 1},
                                        {20, 20, T::stSizeRectS, 1},
                                        {30, 20, T::stSizeRectSE, 1},
                                        {10, 10, T::stRect, 1}}));
  const TQZSelectionValue bounds = doc->GetSelPoint(9);
  EXPECT_EQ(bounds.X2, 30);
  EXPECT_EQ(bounds.Y2, 20);
  EXPECT_EQ(bounds.Item, rect);

  Select({rect, rect2});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{10, 10, T::stFixedRect, 1},
                                        {10, 20, T::stFixedRect, 1},
                                        {30, 10, T::stFixedRect, 1},
                                        {30, 20, T::stFixedRect, 1},
                                        {50, 50, T::stFixedRect, 1},
                                        {50, 60, T::stFixedRect, 1},
                                        {60, 50, T::stFixedRect, 1},
                                        {60, 60, T::stFixedRect, 1}}));

  TPNDBaseItem* bezier = doc->NewBezier({0, 0, 1000, 2000, 2000, 4000, 3000, 6000, 4000, 4000, 5000, 2000, 6000, 0});
  Select({bezier});
  std::vector<T> types;
  for (const Grip& g : Grips()) types.push_back(g.type);
  EXPECT_EQ(types, (std::vector<T>{T::stBezier, T::stBezierCtrl, T::stBezierCtrl, T::stBezier, T::stBezierCtrl,
                                   T::stBezierCtrl, T::stBezier}));

  TPNDBaseItem* arc = doc->NewArc3P(10000, 50000, 20000, 40000, 30000, 50000);
  Select({arc});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{10, 50, T::stArc, 1}, {20, 40, T::stArc, 2}, {30, 50, T::stArc, 3}}));
  Select({arc, rect});
  ASSERT_EQ(doc->SelPointCount(), 5);
  EXPECT_EQ(Grips()[0], (Grip{20, 40, T::stFixedPoint, 1}));

  TPNDBaseItem* line = doc->NewLine(1000, 2000, 3000, 4000);
  Select({line});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{1, 2, T::stSizePoint, 1}, {3, 4, T::stSizePoint, 2}}));
  Select({line, rect});
  EXPECT_EQ(Grips()[1], (Grip{3, 4, T::stFixedPoint, 2}));

  TPNDBaseItem* circle = doc->NewCircle(50000, 50000, 10000);
  Select({circle});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{50, 50, T::stCenterCircle, 1}, {60, 50, T::stRadio, 2}}));
  TPNDBaseItem* ellipse = doc->NewEllipse(50000, 50000, 10000, 5000);
  Select({ellipse});
  EXPECT_EQ(Grips(),
            (std::vector<Grip>{{50, 50, T::stCenter, 1}, {60, 50, T::stRadioX, 2}, {50, 45, T::stRadioY, 2}}));
  Select({ellipse, circle});
  EXPECT_EQ(Grips(), (std::vector<Grip>{{50, 50, T::stFixedPoint, 1}, {50, 50, T::stFixedPoint, 1}}));
}

TEST_F(HandlesTest, DimensionGripsStandAtItsPointsFiveAndSix) {
  TPNDBaseItem* dim = doc->NewDim(20000, 30000, 60000, 30000, 40000, 40000);
  Select({dim});
  ASSERT_EQ(doc->SelPointCount(), 2);
  for (int i : {1, 2}) {
    const TQZSelectionValue v = doc->GetSelPoint(i);
    EXPECT_EQ(v.SelType, T::stSizePoint);
    EXPECT_EQ(v.X1, dim->GetPointX(4 + i));
    EXPECT_EQ(v.Y1, dim->GetPointY(4 + i));
    EXPECT_EQ(v.Pos, i);
  }
  doc->FillRefPoints();
  ASSERT_EQ(doc->SelPointCount(), 1);
  const TQZSelectionValue ref = doc->GetSelPoint(1);
  EXPECT_EQ(ref.SelType, T::stRefLine);
  EXPECT_EQ((std::vector<float>{ref.X1, ref.Y1, ref.X2, ref.Y2}), (std::vector<float>{20, 30, 60, 30}));
}

TEST_F(HandlesTest, ADataBoundTextHasItsDisplayWidthGrip) {
  TPNDCounter& serial = TPNDCounter::Create(*doc);
  serial.Name = "Serial";
  auto* bound = dynamic_cast<TPNDText*>(doc->NewText(10000, 10000));
  auto* plain = dynamic_cast<TPNDText*>(doc->NewText(10000, 50000));
  ASSERT_NE(bound, nullptr);
  bound->SetText("Serial");
  plain->SetText("Plain");
  bound->SetData(TQZLFillType::ftField, "@Serial", "");
  doc->PrintInfo().SetFillType(TQZLFillType::ftCounter);
  doc->RecalcQueued();
  ASSERT_TRUE(bound->IsData());
  doc->ShowDispWidthHandle = true;
  struct Row {
    std::vector<TPNDBaseItem*> selected;
    std::vector<T> types;
  };
  const Row rows[] = {
      {{plain}, {T::stRect, T::stAlign}},
      {{bound}, {T::stRect, T::stAlign, T::stDispWidth}},
      {{bound, plain}, {T::stFixedPoint, T::stAlign, T::stDispWidth, T::stFixedPoint, T::stAlign}},
  };
  for (const Row& r : rows) {
    doc->ClearSelection(false);
    for (TPNDBaseItem* i : r.selected) doc->AddToSelection(i, false);
    doc->FillSelPoints();
    std::vector<T> types;
    for (const Grip& g : Grips()) types.push_back(g.type);
    EXPECT_EQ(types, r.types);
  }
  doc->ShowDispWidthHandle = false;
  Select({bound});
  EXPECT_EQ(doc->SelPointCount(), 2);

  // Dragging the display-width grip is one undo step (a base-value command of the text).
  const auto before = Records();
  const int32_t width = bound->DispWidth();
  TAct::SetMove(TQZLMoveType::mtDispWidth, 1);
  const TQZLRect b = bound->BoundsRect();
  doc->MoveEditor(b.Left + (b.Right - b.Left) / 2, (b.Top + b.Bottom) / 2, 0, 0, false, false);
  doc->MoveEditor(b.Left + (b.Right - b.Left) / 3, (b.Top + b.Bottom) / 2, 0, 0, false, false);
  doc->UpEditor(0, 0);
  EXPECT_NE(bound->DispWidth(), width);
  const auto after = Records();
  ExpectOneUndoStep(before, after);
}

// The smart reference lines.
class RefLinesTest : public HandlesTest {
 protected:
  std::vector<TQZLRefLine> Lines() {
    std::vector<TQZLRefLine> out;
    for (int i = 1; i <= doc->NumRefLines(); ++i) out.push_back(doc->GetRefLine(i));
    return out;
  }
};

TEST_F(RefLinesTest, OnlyExactlyAlignedVisibleItems) {
  TPNDBaseItem* rect = doc->NewRectangle(10000, 10000, 20000, 10000);
  TPNDBaseItem* point = doc->NewPoint(10000, 50000);
  Select({rect});
  doc->CalcRefLines();
  EXPECT_EQ(Lines(), (std::vector<TQZLRefLine>{{10000, 10000, 10000, 50000}}));

  point->SetBase(1, 10001, 50000);
  point->CalcBounds();
  doc->CalcRefLines();
  EXPECT_EQ(doc->NumRefLines(), 0) << "one base point off gives none";

  point->SetBase(1, 10000, 50000);
  point->CalcBounds();
  TQZLayerOpts opts = point->Options();
  opts.Exclude(TQZLayerOp::lopVisible);
  point->SetOptions(opts);
  doc->CalcRefLines();
  EXPECT_EQ(doc->NumRefLines(), 0) << "a hidden item offers nothing";

  opts.Include(TQZLayerOp::lopVisible);
  point->SetOptions(opts);
  Select({rect, point});
  doc->CalcRefLines();
  EXPECT_EQ(doc->NumRefLines(), 0) << "two selected";

  TPNDBaseItem* bezier = doc->NewBezier({10000, 0, 20000, 5000, 30000, 5000, 40000, 0});
  Select({bezier});
  doc->CalcRefLines();
  EXPECT_EQ(doc->NumRefLines(), 0) << "a Bezier curve has no reference points";
}

TEST_F(RefLinesTest, ShorteningOrderAndTheStopAtFour) {
  struct Row {
    const char* name;
    std::vector<int64_t> others;  // Y of points on the vertical X = 10000, in stacking order
    std::vector<TQZLRefLine> lines;
  };
  const Row rows[] = {
      {"nearer later: the first line is shortened, both end at the nearer",
       {90000, 50000},
       {{10000, 10000, 10000, 50000}, {10000, 10000, 10000, 50000}}},
      {"nearer first", {50000, 90000}, {{10000, 10000, 10000, 50000}, {10000, 10000, 10000, 90000}}},
      {"four at most",
       {100000, 110000, 120000, 130000, 140000, 60000},
       {{10000, 10000, 10000, 100000},
        {10000, 10000, 10000, 110000},
        {10000, 10000, 10000, 120000},
        {10000, 10000, 10000, 130000}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    TPNDBaseItem* sel = doc->NewPoint(10000, 10000);
    for (int64_t y : r.others) doc->NewPoint(10000, y);
    Select({sel});
    doc->CalcRefLines();
    EXPECT_EQ(Lines(), r.lines);
    TearDown();
  }
}

}  // namespace
}  // namespace pnd
