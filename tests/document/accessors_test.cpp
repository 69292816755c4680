/*
 * Pins down how a document answers position lookups, selection moves, reordering and unit
 * conversion, with each test building its own TTestLabel so that no state passes between them.
 * Items, layers and selections are addressed from 1 in the calls that take a position, dimension
 * styles from 0. Where notifications matter, a TRecordingObserver is attached first and its record
 * cleared after the setup, so only the step under test is counted. Lengths are stored as whole
 * base units, 1000 to the millimetre, and the last two tests carry them to units, pixels, dots and
 * reference points.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/measure.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::AddItem;
using test::TRecordingObserver;
using test::TTestItem;
using test::TTestLabel;
using Op = TQZLayerOp;

// A position outside the list is answered in different ways. GetItem and GetSymbol return pointers
// and give nullptr, as position 1 of the empty symbol list shows, while GetSelection and
// GetRefLine throw, so their callers must check the range first.
TEST(Accessors, ListsCountFromOneAndAnswerNothingOutside) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TTestItem& a = AddItem(*doc);
  TTestItem& b = AddItem(*doc);
  EXPECT_EQ(doc->GetItem(0), nullptr);
  EXPECT_EQ(doc->GetItem(1), &a);
  EXPECT_EQ(doc->GetItem(2), &b);
  EXPECT_EQ(doc->GetItem(3), nullptr);
  EXPECT_EQ(doc->GetSymbol(1), nullptr);

  doc->AddToSelection(&b, false);
  EXPECT_EQ(&doc->GetSelection(1), &b);
  EXPECT_THROW(doc->GetSelection(0), EArgumentOutOfRangeException);
  EXPECT_THROW(doc->GetSelection(2), EArgumentOutOfRangeException);
  EXPECT_TRUE(doc->IsInSelection(b.InID()));
  EXPECT_FALSE(doc->IsInSelection(a.InID()));

  // GetSelPoint returns a value even for a bad position, so a caller has to look at Item or
  // SelType before using the coordinates.
  const TQZSelectionValue empty = doc->GetSelPoint(0);
  EXPECT_EQ(empty.Item, nullptr);
  EXPECT_EQ(empty.SelType, TQZLSelType::stNone);
  EXPECT_EQ(empty.X1, 0);
  EXPECT_EQ(empty.Pos, 0);

  // The second call sees the 5 written through the first, so GetRefLine gives access to the stored
  // line and not to a copy. Position 4 is the last valid one.
  doc->GetRefLine(4).SetBase1(5, 6);
  EXPECT_EQ(doc->GetRefLine(4).bX1, 5);
  EXPECT_THROW(doc->GetRefLine(0), EArgumentOutOfRangeException);
  EXPECT_THROW(doc->GetRefLine(5), EArgumentOutOfRangeException);
}

TEST(Accessors, LayersByPosition) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  EXPECT_FALSE(doc->SetActiveLayer(1));  // already active
  TPNDLayer& second = doc->AddLayer();
  EXPECT_EQ(second.Name(), "New Layer");
  // Create enters the layer in the document itself: "Third" shows up in the names below with no
  // separate call to add it.
  TPNDLayer& third = TPNDLayer::Create(*doc, "Third", 0, 0);
  // The leftover entry proves that GetLayersNames replaces the contents of the vector instead of
  // appending to them.
  std::vector<std::string> names{"stale"};
  doc->GetLayersNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Default", "New Layer", "Third"}));

  EXPECT_FALSE(doc->SetActiveLayer(0));
  EXPECT_FALSE(doc->SetActiveLayer(4));
  EXPECT_TRUE(doc->SetActiveLayer(3));
  EXPECT_EQ(&doc->ActiveLayer(), &third);

  EXPECT_FALSE(doc->ExchangeLayers(1, 2));  // the first layer never moves
  // Both positions must exist; with three layers, 4 is one too far and nothing is swapped.
  EXPECT_FALSE(doc->ExchangeLayers(2, 4));
  third.SetOptions({Op::lopVisible, Op::lopImage});
  EXPECT_EQ(doc->IdxLayerBack(), 3);
  EXPECT_TRUE(doc->ExchangeLayers(2, 3));
  // LayerAt counts from 0, unlike ExchangeLayers and IdxLayerBack: the layer now at position 2 is
  // LayerAt(1).
  EXPECT_EQ(&doc->LayerAt(1), &third);
  EXPECT_EQ(&doc->LayerAt(2), &second);
  EXPECT_EQ(doc->IdxLayerBack(), 2);  // found again at its new place
}

TEST(Accessors, ExchangeLayersReordersItemsByLayer) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->SetLayerZOrder(true);
  TPNDLayer& second = doc->AddLayer();
  TPNDLayer& third = doc->AddLayer();
  TTestItem& onThird = AddItem(*doc);
  onThird.SetLayer(&third);
  TTestItem& onSecond = AddItem(*doc);
  onSecond.SetLayer(&second);
  // onThird was added first, yet onSecond leads, because with layer z-order on, the items follow
  // the order of their layers. Swapping layers 2 and 3 must therefore reorder the items too, with
  // no further call.
  EXPECT_EQ(doc->GetItem(1), &onSecond);
  ASSERT_TRUE(doc->ExchangeLayers(2, 3));
  EXPECT_EQ(doc->GetItem(1), &onThird);
  EXPECT_EQ(doc->GetItem(2), &onSecond);
}

TEST(Accessors, DimensionStylesCountFromZero) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  // The int16_t arguments choose the overload that takes an index; the other one takes a name.
  // False means that nothing changed, whether the style was already active or the index is out of
  // range.
  EXPECT_FALSE(doc->SetActiveDimStyle(int16_t{0}));  // already active
  EXPECT_FALSE(doc->SetActiveDimStyle(int16_t{1}));  // only one style
  EXPECT_FALSE(doc->SetActiveDimStyle(int16_t{-1}));
  TPNDDimStyle& other = TPNDDimStyle::Create(*doc, "Fine", 0xFF000000, 0xFF000000, false, false);
  EXPECT_EQ(doc->DimIdx(&other), 1);
  EXPECT_EQ(doc->DimIdx(nullptr), -1);
  EXPECT_TRUE(doc->SetActiveDimStyle(int16_t{1}));
  EXPECT_EQ(&doc->ActiveDimStyle(), &other);
  EXPECT_TRUE(doc->SetActiveDimStyle(std::string("default")));
  EXPECT_EQ(doc->ActiveDimStyleIndex(), 0);
  EXPECT_FALSE(doc->SetActiveDimStyle(std::string("DEFAULT")));  // the active one is skipped
  EXPECT_FALSE(doc->SetActiveDimStyle(std::string("none")));
}

TEST(Accessors, SelectNextAndPriorSkipHiddenAndUnselectable) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  TTestItem& first = AddItem(*doc);
  TTestItem& locked = AddItem(*doc);
  TTestItem& middle = AddItem(*doc);
  TTestItem& last = AddItem(*doc);
  TPNDLayer& lockedLayer = doc->AddLayer();
  lockedLayer.SetOptions({Op::lopVisible, Op::lopPrint, Op::lopExport});  // not selectable
  locked.SetLayer(&lockedLayer);

  // Both calls start from the current selection and walk the item order, so without a selection
  // there is no place to start from.
  EXPECT_FALSE(doc->SelectNext());  // nothing selected
  doc->SetSelection(&middle, TQZLItemState::isSelected);
  editor.got.clear();
  EXPECT_TRUE(doc->SelectNext());
  EXPECT_EQ(doc->Select(), &last);
  EXPECT_EQ(doc->SelectionCount(), 1);
  // Moving from middle to last sends one selection notice, not one for the item left and another
  // for the item reached.
  EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckSelection)), 1);
  EXPECT_FALSE(doc->SelectNext());  // no wrap-around
  EXPECT_TRUE(doc->SelectPrior());
  EXPECT_EQ(doc->Select(), &middle);
  EXPECT_TRUE(doc->SelectPrior());
  EXPECT_EQ(doc->Select(), &first);  // the locked item is skipped
  EXPECT_EQ(middle.State(), TQZLItemState::isNormal);
  EXPECT_EQ(first.State(), TQZLItemState::isSelected);

  // The item's own option counts as much as its layer's.
  last.SetOptions({Op::lopVisible, Op::lopPrint});
  // middle is selected again so that last is the only item ahead of it; once last is ruled out by
  // its own options, the search ends with false.
  doc->SetSelection(&middle, TQZLItemState::isSelected);
  EXPECT_FALSE(doc->SelectNext());
}

TEST(Accessors, SetSelectionTellsOfATextApart) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  TTestItem& text = AddItem(*doc, TQZLItemType::itText);
  TTestItem& box = AddItem(*doc);
  // A null item is accepted and leaves the selection empty, whatever state is passed with it.
  doc->SetSelection(nullptr, TQZLItemState::isSelected);
  EXPECT_EQ(doc->SelectionCount(), 0);
  editor.got.clear();
  doc->SetSelection(&text, TQZLItemState::isSelected);
  // Only the latest notice is compared, so the test holds even if selecting the item sends others
  // before it.
  EXPECT_EQ(editor.Kinds().back(), ChangeCode(TQZChangeKind::ckTextSelected));
  EXPECT_EQ(doc->GetTextObject(), nullptr);  // the test item has no text facet
  doc->SetSelection(&box, TQZLItemState::isSelected);
  EXPECT_EQ(editor.Kinds().back(), ChangeCode(TQZChangeKind::ckSelection));
  EXPECT_EQ(doc->SelectionCount(), 1);
  EXPECT_EQ(text.State(), TQZLItemState::isNormal);
}

TEST(Accessors, SendToBackAndBringToFront) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TTestItem& a = AddItem(*doc);
  TTestItem& b = AddItem(*doc);
  TTestItem& c = AddItem(*doc);
  doc->SendToBack();  // nothing selected
  EXPECT_EQ(doc->GetItem(1), &a);
  doc->AddToSelection(&b, false);
  // Taken before the first move, as the base for counting undo groups: each move that changes the
  // order adds one, and a call that changes nothing adds none. The order goes from a, b, c to b,
  // a, c and then to a, c, b.
  const int32_t group = doc->UndoGroupID();
  doc->SendToBack();
  EXPECT_EQ(doc->GetItem(1), &b);
  EXPECT_EQ(doc->GetItem(2), &a);
  EXPECT_EQ(doc->GetItem(3), &c);
  EXPECT_EQ(doc->UndoGroupID(), group + 1);
  doc->BringToFront();
  EXPECT_EQ(doc->GetItem(1), &a);
  EXPECT_EQ(doc->GetItem(2), &c);
  EXPECT_EQ(doc->GetItem(3), &b);
  doc->BringToFront();  // already last: no bracket
  EXPECT_EQ(doc->UndoGroupID(), group + 2);
}

TEST(Accessors, Conversions) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->SetUnits(TQZLUnits::unINCH);
  // Outside drawing mode the value is read in the document's unit: 10 inches at 96 pixels per inch
  // make 960.
  EXPECT_FLOAT_EQ(doc->GetDrawValue(10.0f, 96), 960.0f);
  EXPECT_FLOAT_EQ(doc->GetDataDrawValue(960.0f, 96), 10.0f);
  EXPECT_EQ(doc->GetPrintValue(1.0f, 300), 300);
  EXPECT_FLOAT_EQ(doc->GetDataPrintValue(300, 300), 1.0f);
  EXPECT_FLOAT_EQ(doc->GetValFromMM(25.4f), 1.0f);
  EXPECT_FLOAT_EQ(doc->GetVal(25400, true), 1.0f);
  // An inch is 25400 base units, so 2 inches are stored as 50800.
  EXPECT_EQ(doc->SetVal(2.0f, false), 50800);

  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->SetUnits(TQZLUnits::unINCH);
  const float px = doc->GetDrawValue(10.0f, 96);
  // In drawing mode the same call reads its value as millimetres although the unit is inches: 10 /
  // 25.4 * 96 = 37.795276.
  EXPECT_NEAR(px, 37.795276f, 1e-4f);
  EXPECT_NEAR(doc->GetDataDrawValue(px, 96), 10.0f, 1e-5f);
  // The int64_t overload takes base units instead, so 25400 is one inch, or 96 pixels. Changing
  // the argument's type changes its meaning.
  EXPECT_FLOAT_EQ(doc->GetDrawValue(int64_t{25400}, 96), 96.0f);
  EXPECT_EQ(doc->GetDrawValue(int64_t{0}, 96), 0.0f);
  EXPECT_EQ(doc->GetPrintFromBase(int64_t{127}, 100), 0);    // 0.5 rounds to even
  EXPECT_EQ(doc->GetPrintFromBase(int64_t{381}, 100), 2);    // 1.5 rounds to even
  EXPECT_EQ(doc->GetDataDrawValue(5.0f, 0), 0.0f);           // no device: no division

  doc->SetUnits(TQZLUnits::unYd);
  // A yard counts as 914 mm in these conversions, hence 914000 base units.
  EXPECT_FLOAT_EQ(doc->GetValFromMM(914), 1.0f);
  EXPECT_FLOAT_EQ(doc->UnitValue(914, true), 1.0f);
  EXPECT_FLOAT_EQ(doc->UnitValue(914, false), 914.0f);
  EXPECT_FLOAT_EQ(doc->GetVal(914000, false), 1.0f);
  EXPECT_FLOAT_EQ(doc->GetVal(914000, true), 914.0f);  // restricted: millimetres
  // The restricted flag makes SetVal read millimetres too, matching GetVal above: 4 becomes 4000,
  // not four yards.
  EXPECT_EQ(doc->SetVal(4.0f, true), 4000);
  EXPECT_EQ(doc->SetVal(1e12f, false), INT32_MAX);       // saturated, never wrapped
  EXPECT_EQ(doc->BaseAsMM(1.0005f), 1000);

  doc->Measure().SetDrawScale(100);
  // The drawing scale divides the result: 500000 base units are 500 mm, and 500 / 100 gives 5.
  EXPECT_FLOAT_EQ(doc->GetValMM(500000), 5.0f);
}

TEST(Accessors, ReferencePointOfATurnedBox) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();  // millimetres
  const TQZLRect box{0, 0, 10000, 4000};
  using H = TQZLHorzAlign;
  using V = TQZLVertAlign;
  using A = TQZLAngle;
  struct Case {
    A angle;
    H horz;
    V vert;
    float x, y;
  };
  // The box measures 10 by 4 mm. On a quarter turn the horizontal alignment decides y and the
  // vertical one x: at ag90, left and top give (0, 4), right and bottom (10, 0). A half turn
  // mirrors both. haJustify matches haLeft at ag0 but not at ag90, where it gives y = 0 and haLeft
  // gives 4.
  const Case cases[] = {
      {A::ag0, H::haCenter, V::vaTop, 5, 0},      {A::ag0, H::haRight, V::vaBottom, 10, 4},
      {A::ag90, H::haLeft, V::vaTop, 0, 4},       {A::ag90, H::haRight, V::vaBottom, 10, 0},
      {A::ag180, H::haLeft, V::vaTop, 10, 4},     {A::ag180, H::haCenter, V::vaCenter, 5, 2},
      {A::ag270, H::haLeft, V::vaTop, 10, 0},     {A::ag270, H::haRight, V::vaBottom, 0, 4},
      {A::ag0, H::haJustify, V::vaTop, 0, 0},     {A::ag90, H::haJustify, V::vaCenter, 5, 0},
  };
  for (const Case& c : cases) {
    // Names the angle and alignments of a failing row, since the expectations are shared by all
    // rows.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.angle) << "/" << static_cast<int>(c.horz) << "/"
                                    << static_cast<int>(c.vert));
    EXPECT_FLOAT_EQ(doc->GetRefX(box, c.angle, c.horz, c.vert), c.x);
    EXPECT_FLOAT_EQ(doc->GetRefY(box, c.angle, c.horz, c.vert), c.y);
  }
}

}  // namespace
}  // namespace pnd
