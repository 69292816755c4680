// Spacing, centring, aligning, sizing alike and turning the label: where the items end up, that
// each step but the turn undoes at once, and that a turn leaves no history behind.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "render/line_components.h"
#include "support/item_records.h"
#include "support/paint_support.h"

namespace pnd {
namespace {

using test::ItemRecords;

// Coordinates are in thousandths of a millimetre, so 5 * kMM is 5 mm.
constexpr int64_t kMM = 1000;

// A box of pen width 0 whose extent runs from aFrom to aTo (mm) along aAxis (0 across, 1 down).
TPNDBaseItem* Box(TPNDBaseLabel& aDoc, int aAxis, int64_t aFrom, int64_t aTo) {
  TPNDBaseItem* box = aAxis == 0 ? aDoc.NewRectangle(aFrom * kMM, 5 * kMM, (aTo - aFrom) * kMM, 4 * kMM)
                                 : aDoc.NewRectangle(5 * kMM, aFrom * kMM, 4 * kMM, (aTo - aFrom) * kMM);
  // Without pen width the extent is exactly the frame given, so the expected positions need no
  // allowance for the line. CalcBounds then brings the extent up to date for the tests that read
  // it.
  box->SetPenWidth(0);
  box->CalcBounds();
  return box;
}

// Gives the start in whole millimetres. The division drops the fraction, so a box at 33.33 mm
// reads as 33.
int64_t From(const TPNDBaseItem& aItem, int aAxis) {
  return (aAxis == 0 ? aItem.BoundsRect().Left : aItem.BoundsRect().Top) / kMM;
}

// A negative gap asks for even spacing between the outermost boxes; otherwise aGap is the distance
// in millimetres to leave between neighbours.
void Space(TPNDBaseLabel& aDoc, int aAxis, float aGap) {
  if (aAxis == 0)
    aDoc.SpaceHorizontal(aGap);
  else
    aDoc.SpaceVertical(aGap);
}

// Paper and label are both 300 mm square, which puts the label's centre at 150 mm on both axes.
std::unique_ptr<TPondariVCL> NewDoc() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(300, 300);
  doc->Measure().SetLabelSizeMM(300, 300);
  return doc;
}

TEST(SpaceItems, GapsEvenSpacingAndItemsWithoutTheAxisAlongBothAxes) {
  struct Row {
    const char* name;
    float gap;
    std::vector<std::pair<int64_t, int64_t>> boxes;  // in selection order
    std::vector<int64_t> starts;                     // each box's start afterwards
    std::vector<int> order;                          // the boxes in selection order afterwards
  };
  // Even spacing keeps the outer boxes and shares out the free room. In the first row the span is
  // 110 and the boxes take 30, so each of the two gaps is 40 and the middle box starts at 10 + 40
  // = 50. In the second, the widths 10 + 90 + 10 fill the span and nothing moves. With four boxes
  // each gap is 70 / 3, giving starts of 33.33 and 66.67. A fixed gap is laid out from the lowest
  // box: 0, then 10 + 5 = 15, then 30.
  const std::vector<Row> rows = {
      {"even: only the middle one moves", -1.0f, {{0, 10}, {30, 40}, {100, 110}}, {0, 50, 100}, {0, 1, 2}},
      {"even: no room left", -1.0f, {{0, 10}, {30, 120}, {100, 110}}, {0, 30, 100}, {0, 1, 2}},
      {"even: four boxes", -1.0f, {{0, 10}, {12, 22}, {14, 24}, {100, 110}}, {0, 33, 66, 100}, {0, 1, 2, 3}},
      {"gap 5 mm", 5.0f, {{0, 10}, {30, 40}, {100, 110}}, {0, 15, 30}, {0, 1, 2}},
      {"gap 5 mm, selected out of order", 5.0f, {{100, 110}, {0, 10}, {30, 40}}, {30, 0, 15}, {1, 2, 0}},
      {"overlapping gap", -1.0f, {{50, 60}, {0, 10}, {20, 30}}, {50, 0, 25}, {1, 2, 0}},
      {"two boxes do not move", 5.0f, {{0, 10}, {30, 40}}, {0, 30}, {0, 1}},
  };
  for (int axis : {0, 1})
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (axis == 0 ? " across" : " down"));
      auto doc = NewDoc();
      std::vector<TPNDBaseItem*> boxes;
      for (const auto& [from, to] : r.boxes) boxes.push_back(Box(*doc, axis, from, to));
      // A slanted line has neither axis: it keeps its place in the selection and on the label.
      TPNDBaseItem* slanted = doc->NewLine(0, 0, 7 * kMM, 9 * kMM);
      // The line goes in right after the first box, so it holds place 2 while the boxes around it
      // are sorted by position.
      doc->SetSelection(boxes[0], TQZLItemState::isSelected);
      doc->AddToSelection(slanted, false);
      for (size_t i = 1; i < boxes.size(); ++i) doc->AddToSelection(boxes[i], false);
      const std::vector<std::string> before = ItemRecords(*doc);
      Space(*doc, axis, r.gap);
      for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(From(*boxes[i], axis), r.starts[i]) << i;
      EXPECT_EQ(&doc->GetSelection(2), slanted);
      // The index i runs over the boxes and k over the selection. Because k jumps over the line,
      // boxes 0, 1, 2 are looked up at places 1, 3, 4, counted from 1.
      for (size_t i = 0, k = 0; i < r.order.size(); ++i, ++k) {
        if (k == 1) ++k;  // the line's place
        EXPECT_EQ(&doc->GetSelection(static_cast<int>(k) + 1), boxes[static_cast<size_t>(r.order[i])]) << i;
      }
      // Undo only after a real change: where nothing moved, as with two boxes, there is no spacing
      // step, and Undo would take back the creation of an item instead.
      if (ItemRecords(*doc) != before) {
        doc->Undo();
        EXPECT_EQ(ItemRecords(*doc), before) << "one undo step";
      }
    }
}

TEST(SpaceItems, OneItemIsCentredOnTheScaledLabelUnlessItLacksTheAxis) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(100, 60);
  doc->Measure().SetDrawScale(10);
  // Neither level nor upright, so it has no extent to space along either axis. Both calls must
  // leave it where it is, even though it is the only item selected.
  TPNDBaseItem* line = doc->NewLine(0, 0, 70 * kMM, 90 * kMM);
  doc->SetSelection(line, TQZLItemState::isSelected);
  const std::vector<std::string> before = ItemRecords(*doc);
  doc->SpaceHorizontal(-1.0f);
  doc->SpaceVertical(-1.0f);
  EXPECT_EQ(ItemRecords(*doc), before);

  TPNDBaseItem* box = doc->NewRectangle(0, 0, 200 * kMM, 100 * kMM);
  box->SetPenWidth(0);
  box->CalcBounds();
  doc->SetSelection(box, TQZLItemState::isSelected);
  // With one item selected there are no neighbours, so the gap of 5 has no effect and the box is
  // centred on the label.
  doc->SpaceHorizontal(5.0f);
  doc->SpaceVertical(5.0f);
  // The label spans 1000 x 600 mm at 1:10.
  EXPECT_EQ(box->BoundsRect().Left, 400 * kMM);
  // Half the room left over on each axis: (1000 - 200) / 2 = 400 across and (600 - 100) / 2 = 250
  // down.
  EXPECT_EQ(box->BoundsRect().Top, 250 * kMM);
}

TEST(CenterItems, OneOnTheLabelSeveralOnTheFirstAndEachOneUndoStep) {
  auto doc = NewDoc();
  TPNDBaseItem* a = Box(*doc, 0, 100, 140);   // centre 120 across, 7 down
  TPNDBaseItem* b = Box(*doc, 1, 200, 210);   // 4 wide, 10 high
  TPNDBaseItem* c = doc->NewCircle(20 * kMM, 30 * kMM, 5 * kMM);
  doc->SetSelection(a, TQZLItemState::isSelected);
  doc->AddToSelection(b, false);
  doc->AddToSelection(c, false);
  auto mid = [](const TPNDBaseItem* i, bool x) {
    const TQZLRect& r = i->BoundsRect();
    return x ? r.Left + (r.Right - r.Left) / 2 : r.Top + (r.Bottom - r.Top) / 2;
  };
  // Taken before anything moves. The first item selected is the reference, so the loops, which
  // include it, also check that it has stayed in place.
  const int64_t ax = mid(a, true), ay = mid(a, false);
  const std::vector<std::string> before = ItemRecords(*doc);
  doc->CenterHorizontal();
  // One unit, a thousandth of a millimetre, is allowed because halving an odd extent loses half a
  // unit.
  for (const TPNDBaseItem* i : {a, b, c}) EXPECT_LE(std::abs(mid(i, true) - ax), 1) << i->GetID();
  doc->Undo();
  EXPECT_EQ(ItemRecords(*doc), before);
  doc->CenterVertical();
  for (const TPNDBaseItem* i : {a, b, c}) EXPECT_LE(std::abs(mid(i, false) - ay), 1) << i->GetID();
  doc->Undo();
  EXPECT_EQ(ItemRecords(*doc), before);

  doc->SetSelection(b, TQZLItemState::isSelected);
  doc->CenterHorizontal();
  doc->CenterVertical();
  // A single item goes to the label's centre at 150 mm: 4 mm wide, it starts at 148; 10 mm high,
  // it starts at 145.
  EXPECT_EQ(b->BoundsRect().Left, 148 * kMM);
  EXPECT_EQ(b->BoundsRect().Top, 145 * kMM);
}

TEST(CenterItems, ARectangleCentredAtScaleTenIsInkedInTheMiddleOfItsExport) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(100, 60);
  doc->Measure().SetDrawScale(10);
  TPNDBaseItem* box = doc->NewRectangle(10 * kMM, 20 * kMM, 200 * kMM, 100 * kMM);
  box->SetPenWidth(1.0f);
  doc->SetSelection(box, TQZLItemState::isSelected);
  doc->CenterHorizontal();
  doc->CenterVertical();
  const std::string path = std::string(PONDARI_TEST_TMP) + "/centred_at_ten.svg";
  doc->SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage page = test::RenderSvg(path, 100);
  const QRect ink = test::InkBounds(page);
  // Without ink the bounds would say nothing about the position, so the test stops here.
  ASSERT_FALSE(ink.isEmpty());
  // Twice the centre, to stay in whole pixels: the ink's first and last column against the page.
  EXPECT_LE(std::abs((ink.left() + ink.right() + 1) - page.width()), 2) << ink.left() << " " << ink.right();
  // QRect's bottom is the last row inside it, so top + bottom + 1 is twice the middle of the ink,
  // and the page height is twice the page's centre. A difference of 2 thus lets the ink sit one
  // pixel off.
  EXPECT_LE(std::abs((ink.top() + ink.bottom() + 1) - page.height()), 2) << ink.top() << " " << ink.bottom();
  std::filesystem::remove(path);
}

TEST(AlignObjects, EverySideTakesTheFirstItemsSideInOneUndoStep) {
  struct Row {
    TQZLObjectAlign type;
    int64_t (*side)(const TQZLRect&);
  };
  const Row rows[] = {
      {TQZLObjectAlign::oaLeft, [](const TQZLRect& r) { return r.Left; }},
      {TQZLObjectAlign::oaRight, [](const TQZLRect& r) { return r.Right; }},
      {TQZLObjectAlign::oaTop, [](const TQZLRect& r) { return r.Top; }},
      {TQZLObjectAlign::oaBottom, [](const TQZLRect& r) { return r.Bottom; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Ord(r.type));
    auto doc = NewDoc();
    TPNDBaseItem* first = doc->NewRectangle(50 * kMM, 60 * kMM, 30 * kMM, 20 * kMM);
    TPNDBaseItem* second = doc->NewCircle(10 * kMM, 10 * kMM, 4 * kMM);
    TPNDBaseItem* third = doc->NewLine(100 * kMM, 5 * kMM, 140 * kMM, 9 * kMM);
    doc->SetSelection(first, TQZLItemState::isSelected);
    doc->AddToSelection(second, false);
    doc->AddToSelection(third, false);
    const std::vector<std::string> before = ItemRecords(*doc);
    doc->AlignObjects(r.type);
    for (const TPNDBaseItem* i : {second, third}) EXPECT_EQ(r.side(i->BoundsRect()), r.side(first->BoundsRect()));
    // A single undo has to bring back both moved items, so the whole alignment counts as one step.
    doc->Undo();
    EXPECT_EQ(ItemRecords(*doc), before);
    // One item, or an ordinal outside the enumeration, moves nothing.
    doc->SetSelection(second, TQZLItemState::isSelected);
    doc->AlignObjects(r.type);
    EXPECT_EQ(ItemRecords(*doc), before);
    // Two items are selected again, so a valid side would move something. The ordinal 4 lies just
    // past the four sides and must raise an error before any item is touched.
    doc->AddToSelection(first, false);
    EXPECT_THROW(doc->AlignObjects(static_cast<TQZLObjectAlign>(4)), ERangeError);
    EXPECT_EQ(ItemRecords(*doc), before);
  }
}

TEST(SameSize, ACircleTakesTheRectanglesWidthBothWaysAndEachIsOneUndoStep) {
  auto doc = NewDoc();
  TPNDBaseItem* rect = doc->NewRectangle(10 * kMM, 10 * kMM, 30 * kMM, 12 * kMM);
  TPNDBaseItem* circle = doc->NewCircle(80 * kMM, 80 * kMM, 5 * kMM);
  TPNDBaseItem* other = doc->NewRectangle(100 * kMM, 10 * kMM, 8 * kMM, 40 * kMM);
  // The sizes are read through the IQZLSize interface, which not every item has to offer, so the
  // casts are checked before use.
  auto* r = dynamic_cast<IQZLSize*>(rect);
  auto* c = dynamic_cast<IQZLSize*>(circle);
  auto* o = dynamic_cast<IQZLSize*>(other);
  ASSERT_TRUE(r && c && o);
  doc->SetSelection(rect, TQZLItemState::isSelected);
  doc->AddToSelection(circle, false);
  doc->AddToSelection(other, false);
  const std::vector<std::string> before = ItemRecords(*doc);
  doc->SameWidth();
  EXPECT_EQ(c->BaseWidth(), 30 * kMM);
  // A circle has one diameter for both directions, so taking the width 30 changes its height as
  // well. The other rectangle takes the width only and keeps its height of 40.
  EXPECT_EQ(c->BaseHeight(), 30 * kMM);
  EXPECT_EQ(o->BaseWidth(), 30 * kMM);
  EXPECT_EQ(o->BaseHeight(), 40 * kMM);
  EXPECT_EQ(r->BaseWidth(), 30 * kMM);
  doc->Undo();
  EXPECT_EQ(ItemRecords(*doc), before);
  doc->SameHeight();
  // The same coupling the other way: the height of 12 also becomes the circle's width, while the
  // other rectangle keeps its width of 8.
  EXPECT_EQ(c->BaseWidth(), 12 * kMM);
  EXPECT_EQ(c->BaseHeight(), 12 * kMM);
  EXPECT_EQ(o->BaseHeight(), 12 * kMM);
  EXPECT_EQ(o->BaseWidth(), 8 * kMM);
  doc->Undo();
  EXPECT_EQ(ItemRecords(*doc), before);
}

TEST(RotateLabel, FourTurnsRestoreTheLabelAndEachTurnEmptiesTheHistory) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->Measure().SetPaperSizeMM(210, 297);
    doc->Measure().SetLabelSizeMM(70, 40);
    doc->NewRectangle(5 * kMM, 6 * kMM, 20 * kMM, 10 * kMM);
    doc->NewLine(1 * kMM, 2 * kMM, 30 * kMM, 12 * kMM);
    const std::vector<std::string> before = ItemRecords(*doc);
    // A reference, not a copy, so each check in the loop reads the size as the latest turn left
    // it.
    const TPNDMeasure& m = doc->Measure();
    int events = 0, turns = 0;
    // Attached only after the items exist, because creating them fills the undo history and the
    // handler demands that both histories are empty at every event.
    doc->OnUndoRedoEvent = [&](TObject*, bool undoEmpty, bool redoEmpty) {
      ++events;
      EXPECT_TRUE(undoEmpty && redoEmpty);
    };
    doc->OnLabelRotate = [&](TObject*) { ++turns; };
    ASSERT_FALSE(doc->IsUndoEmpty());
    // Creating the items has already modified the document. Clearing the flag lets the first turn
    // show that turning sets it.
    doc->SetModified(false);
    for (int i = 1; i <= 4; ++i) {
      if (left)
        doc->RotateLeft();
      else
        doc->RotateRight();
      EXPECT_TRUE(doc->IsUndoEmpty());
      EXPECT_TRUE(doc->IsRedoEmpty());
      EXPECT_TRUE(doc->Modified());
      // Each turn swaps width and height of label and paper, so odd turns show the swapped sizes
      // and even turns the original ones.
      EXPECT_EQ(m.BaseWidth(), i % 2 == 1 ? 40 * kMM : 70 * kMM);
      EXPECT_EQ(m.BasePaperWidth(), i % 2 == 1 ? 297 * kMM : 210 * kMM);
      // Left turns count the angle up, 1, 2, 3, 0, and right turns count it down, 3, 2, 1, 0, so
      // both are back at 0 after the fourth.
      EXPECT_EQ(Ord(doc->Angle()), left ? i % 4 : (4 - i) % 4);
    }
    EXPECT_EQ(turns, 4);
    EXPECT_GE(events, 4);
    EXPECT_EQ(m.BaseHeight(), 40 * kMM);
    EXPECT_EQ(m.BasePaperHeight(), 297 * kMM);
    EXPECT_EQ(ItemRecords(*doc), before);
    doc->Undo();  // nothing left to undo
    EXPECT_EQ(ItemRecords(*doc), before);

    // Only labels turn.
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    const int32_t width = m.BaseWidth();
    // In drawing mode both calls must do nothing. The width is checked, and so is the event count,
    // because a left and a right turn that cancelled out would restore the width but still raise
    // events.
    doc->RotateLeft();
    doc->RotateRight();
    EXPECT_EQ(m.BaseWidth(), width);
    EXPECT_EQ(turns, 4);
  }
}

}  // namespace
}  // namespace pnd
