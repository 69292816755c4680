// Creation and registration of items, default and fixed IDs, the setters with their undo steps
// and change reports, points by index, the two-dimensional item's extent and fill, and the
// drawing dispatch of data-bound items.
#include <gtest/gtest.h>

#include "document/commands.h"
#include "document/item_2d.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/point_item.h"
#include "foundation/exceptions.h"
#include "foundation/view_transform.h"
#include "tests/support/document_fixture.h"

namespace pnd::test {
namespace {

using K = TQZLItemType;

struct Fixture {
  std::unique_ptr<TItemLabel> doc = TPNDBaseLabel::Create<TItemLabel>();
  TRecordingObserver view{kObserverView};
  Fixture() { doc->Attach(&view); }
  // Whether aAction reported a repaint when the bracket closed.
  template <class F>
  bool Repaints(F&& aAction) {
    return RepaintsOnClose(*doc, view, std::forward<F>(aAction));
  }
  // The number of undo steps: undoes them all, counting, and redoes them again.
  size_t UndoDepth() {
    size_t n = 0;
    while (!doc->IsUndoEmpty()) {
      doc->Undo();
      ++n;
    }
    for (size_t i = 0; i < n; ++i) doc->Redo();
    return n;
  }
};

TEST(ItemCreation, RegistrationDefaultsAndDefaultIds) {
  Fixture f;
  TTestItem* fifth = nullptr;
  for (int i = 0; i < 5; ++i) fifth = &AddItem(*f.doc);
  EXPECT_EQ(fifth->InID(), 5);
  EXPECT_EQ(fifth->GetID(), "Rectangle005");
  EXPECT_EQ(TPNDBaseItem::DefaultID(K::itLine, 123), "Line123");
  EXPECT_EQ(TPNDBaseItem::DefaultID(K::itFlow, 1234), "FlowDiagram1234");
  EXPECT_EQ(f.doc->ItemsCount(), 5);
  EXPECT_TRUE(f.doc->Modified());
  EXPECT_EQ(fifth->BasePenWidth(), 100);
  EXPECT_EQ(fifth->GetColor(), 0xFF000000u);
  EXPECT_EQ(fifth->Options(), (TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint,
                                            TQZLayerOp::lopSelectable, TQZLayerOp::lopExport}));
  EXPECT_EQ(fifth->Layer(), &f.doc->LayerAt(0));
  EXPECT_EQ(fifth->GetAngle(), TQZLAngle::ag0);
  EXPECT_FALSE(fifth->Resize());

  const std::pair<K, int> counts[] = {{K::itPolyLine, 0}, {K::itPoint, 1}, {K::itLink, 1}, {K::itSymbol, 3},
                                      {K::itArrowLine, 4}, {K::itDim, 10}, {K::itCircle, 2}};
  for (auto [kind, n] : counts) EXPECT_EQ(AddItem(*f.doc, kind).NumPoints(), n) << ItemTypeName(kind);

  // Every listed item recorded its creation; a preview copy neither is listed nor records.
  f.doc->Clear({TQZLClear::cleUndoRedo}, false);
  auto& copy = TPNDBaseItem::Create<TTestItem>(*f.doc, true);
  EXPECT_EQ(f.doc->PreviewCount(), 1);
  EXPECT_EQ(f.doc->FindItemByInID(copy.InID()), nullptr);
  EXPECT_TRUE(f.doc->IsUndoEmpty());

  TPNDLayer& second = TPNDLayer::Create(*f.doc, "Second", 0xFF000000, 0xFFFFFFFF);
  auto& onLayer = TPNDBaseItem::Create<TPNDBasePoint>(*f.doc, false, &second);
  EXPECT_EQ(onLayer.Layer(), &second);
}

TEST(ItemCreation, PointTakesItsFixedIdOnlyWhenFree) {
  Fixture f;
  auto& first = TPNDBaseItem::Create<TPNDBasePoint>(*f.doc, false);
  EXPECT_EQ(first.GetID(), "Point");
  // The second point is registered and keeps its default id instead of failing half-built.
  TPNDBasePoint* second = nullptr;
  EXPECT_NO_THROW(second = &TPNDBaseItem::Create<TPNDBasePoint>(*f.doc, false));
  EXPECT_EQ(second->GetID(), "Point002");
  EXPECT_EQ(f.doc->ItemsCount(), 2);
  // Without unique IDs both are "Point".
  f.doc->SetOptions({TPondariOption::loUndoRedo});
  EXPECT_EQ(TPNDBaseItem::Create<TPNDBasePoint>(*f.doc, false).GetID(), "Point");
}

TEST(ItemSetters, ColourRecordsAndReports) {
  Fixture f;
  TTestItem& item = AddItem(*f.doc);
  f.doc->Clear({TQZLClear::cleUndoRedo}, false);
  EXPECT_FALSE(f.Repaints([&] { item.SetColor(0xFF000000); }));
  EXPECT_TRUE(f.doc->IsUndoEmpty());
  EXPECT_TRUE(f.Repaints([&] { item.SetColor(0xFF00FF00); }));
  EXPECT_EQ(f.UndoDepth(), 1u);

  // Hidden on its layer, an appearance change needs no repaint of its own.
  EXPECT_TRUE(f.Repaints([&] { item.NotifyChanged(); }));
  TPNDLayer& hidden = TPNDLayer::Create(*f.doc, "Hidden", 0xFF000000, 0xFFFFFFFF);
  hidden.SetOptions({TQZLayerOp::lopPrint});
  item.SetLayer(&hidden);
  EXPECT_FALSE(f.Repaints([&] { item.NotifyChanged(); }));
  item.SetColor(0xFF0000FF);
  EXPECT_EQ(item.GetColor(), 0xFF0000FFu);
}

TEST(ItemSetters, PenWidthAngleAndPoints) {
  Fixture f;
  TTestItem& item = AddItem(*f.doc);
  f.doc->Clear({TQZLClear::cleUndoRedo}, false);
  item.SetPenWidth(0.25f);
  EXPECT_EQ(item.BasePenWidth(), 250);
  EXPECT_FLOAT_EQ(item.GetPenWidth(), 0.25f);
  item.SetPenWidth(0.25f);
  EXPECT_EQ(f.UndoDepth(), 1u);
  EXPECT_THROW(item.SetPenWidth(3e9f), ERangeError);
  EXPECT_EQ(item.BasePenWidth(), 250);

  item.SetAngle(TQZLAngle::ag270);
  f.doc->Undo();
  EXPECT_EQ(item.GetAngle(), TQZLAngle::ag0);

  f.doc->Clear({TQZLClear::cleUndoRedo}, false);
  for (int index : {0, 3}) {
    EXPECT_EQ(item.GetPoint(index), (TQZLPto{0, 0}));
    EXPECT_EQ(item.GetPointX(index), 0);
    item.SetPointX(index, 5);
    item.SetBase(index, 7, 7);
  }
  EXPECT_TRUE(f.doc->IsUndoEmpty());
  item.SetPointX(2, 12.5f);
  item.SetPointY(2, 4);
  EXPECT_EQ(item.GetPoint(2), (TQZLPto{12500, 4000}));
  EXPECT_EQ(item.BoundsRect(), TQZLRect::Create(0, 0, 12500, 4000));
  EXPECT_EQ(f.UndoDepth(), 2u);
  f.doc->SetUnits(TQZLUnits::unCM);
  EXPECT_FLOAT_EQ(item.GetPointX(2), 1.25f);
  EXPECT_FLOAT_EQ(item.GetPointMMX(2), 12.5f);
}

TEST(ItemSetters, IdsAreTrimmedAndUnique) {
  Fixture f;
  TTestItem& a = AddItem(*f.doc);
  TTestItem& b = AddItem(*f.doc);
  a.SetID("  Box ");
  EXPECT_EQ(a.GetID(), "Box");
  EXPECT_NO_THROW(a.SetID("BOX"));  // the only other holder is the item itself
  try {
    b.SetID("box");
    ADD_FAILURE() << "a taken ID was accepted";
  } catch (const EPondari& e) {
    EXPECT_STREQ(e.what(), "The ID must be unique");
  }
  EXPECT_EQ(b.GetID(), "Rectangle002");
  f.doc->SetOptions({TPondariOption::loUndoRedo});
  b.SetID("box");
  EXPECT_EQ(b.GetID(), "box");
  b.SetID("");
  EXPECT_EQ(b.GetID(), "");
  // The SVG id is an XML name: blanks and other characters outside a name are escaped, so that
  // "My Box 2" and "MyBox2" keep ids of their own.
  b.SetID("My Box 2");
  EXPECT_EQ(b.GetAttrID(true), " id=\"My_20_Box_20_2\" ");
  EXPECT_EQ(b.GetAttrID(false), "");
  // An id read from a damaged file is escaped the same way: nothing of it needs XML escaping.
  b.SetID(std::string("a\"<&>\0b", 7));
  EXPECT_EQ(b.GetAttrID(true), " id=\"a_22__3C__26__3E__00_b\" ");
}

TEST(Item2D, ExtentInUnitsMillimetresAndPixels) {
  Fixture f;
  auto& r = TPNDBaseItem::Create<TTest2DItem>(*f.doc, false);
  r.AssignPoints({{10000, 10000}, {60000, 40000}});
  EXPECT_TRUE(r.Resize());
  EXPECT_FLOAT_EQ(r.GetWidth(), 50);
  EXPECT_FLOAT_EQ(r.GetHeight(), 30);
  EXPECT_FLOAT_EQ(r.WidthMM(), 50);
  EXPECT_EQ(r.WidthPx(96), 189);
  EXPECT_EQ(r.BaseScaleWidth(), 50000);

  f.doc->SetEditorMode(TQZLEditorMode::emDrawing);
  f.doc->Measure().SetDrawScale(10);
  EXPECT_FLOAT_EQ(r.WidthMM(), 5);
  EXPECT_FLOAT_EQ(r.GetPointMMX(1), 1);
  EXPECT_EQ(r.BaseScaleWidth(), 5000);
  EXPECT_EQ(r.WidthPx(96), 19);
}

TEST(Item2D, SizeSettersKeepPointOne) {
  Fixture f;
  auto& r = TPNDBaseItem::Create<TTest2DItem>(*f.doc, false);
  r.AssignPoints({{60000, 10000}, {10000, 40000}});  // point 2 left of point 1
  EXPECT_EQ(r.BaseWidth(), 50000);
  EXPECT_FLOAT_EQ(r.GetWidth(), 50);
  r.SetWidth(20);
  EXPECT_EQ(r.GetPoint(2).bX, 80000);
  EXPECT_EQ(r.GetPoint(1).bX, 60000);
  r.SetBaseHeight(5000);
  EXPECT_EQ(r.GetPoint(2).bY, 15000);
  EXPECT_EQ(r.BoundsRect().Bottom, 15000);

  auto& code = TPNDBaseItem::Create<TPND2DItem>(*f.doc, false, K::itBarcode);
  code.AssignPoints({{0, 0}, {10000, 5000}});
  code.SetWidth(30);
  EXPECT_EQ(code.GetPoint(2).bX, 10000);
  code.SetBaseWidth(30000);
  EXPECT_EQ(code.GetPoint(2).bX, 30000);
}

TEST(Item2D, FillSettersRecordWithoutReporting) {
  Fixture f;
  auto& r = TPNDBaseItem::Create<TTest2DItem>(*f.doc, false);
  f.doc->Clear({TQZLClear::cleUndoRedo}, false);
  EXPECT_FALSE(f.Repaints([&] { r.SetFilled(false); }));
  r.SetFilled(false);
  EXPECT_EQ(f.UndoDepth(), 1u);
  r.SetBackColor(0x80FF0000);
  EXPECT_EQ(r.BackAlpha(), 0x80);
  f.doc->Undo();
  EXPECT_EQ(r.GetBackColor(), 0xFFFFFFFFu);
}

class TDataItem : public TTestItem {
 public:
  using TTestItem::TTestItem;
  bool GetIsData() const override { return true; }
  void Draw(TPNDBaseDraw& drw) override { draws.emplace_back(drw.aRow, drw.aCol); }
  std::vector<std::pair<int16_t, int16_t>> draws;
};

TEST(ItemDrawing, DataBoundItemsDrawTheirPreviewCopy) {
  Fixture f;
  auto& item = TPNDBaseItem::Create<TDataItem>(*f.doc, false);
  auto& copy = TPNDBaseItem::Create<TDataItem>(*f.doc, true);
  // A preview copy carries the id of the item it stands for.
  TBinaryWriter w;
  item.WriteData(w);
  TBinaryReader r(w.Bytes());
  r.ReadInt32();
  copy.ReadData(3200, r, TQZLReadType::rdPreview);
  copy.PreviewPos(2, 1);

  TPNDBaseDraw drw;
  drw.State = TQZLDrawState::dsExport;
  drw.aRow = 1;
  drw.aCol = 2;
  item.DrawElement(drw);
  EXPECT_TRUE(item.draws.empty());
  EXPECT_EQ(copy.draws.size(), 1u);
  drw.aCol = 3;  // a cell without a copy draws nothing
  item.DrawElement(drw);
  EXPECT_EQ(copy.draws.size(), 1u);
  drw.State = TQZLDrawState::dsLabel;  // on screen the item draws itself
  item.DrawElement(drw);
  EXPECT_EQ(item.draws.size(), 1u);
  EXPECT_THROW(AddItem(*f.doc).Draw(drw), EAbstractError);
}

}  // namespace
}  // namespace pnd::test
