// The item factory and the document component: builders place their kinds in base points, take
// the parts of the active layer's style that their kind has, re-sort by layer, and the component
// forwards the document's creation operations to them.
#include "component/factory.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/text_components.h"

namespace pnd {
namespace {

class FactoryTest : public ::testing::Test {
 protected:
  // A layer style that differs from every item default.
  void StyleActiveLayer() {
    // The tests below look for these values after conversion to base points: in millimetres the
    // 0.7 pen becomes 700 and the 4.5 font height 4500. A value equal to an item's default would
    // let a builder that ignores the layer pass.
    TPNDLayer& layer = doc->ActiveLayer();
    layer.SetColor(0xFF112233);
    layer.SetPenWidth(0.7f);
    layer.SetBackColor(0xFF445566);
    layer.SetFontName("Courier New");
    layer.SetFontHeight(4.5f);
    layer.SetFontColor(0xFF778899);
    layer.SetBold(true);
    layer.SetItalic(true);
  }

  // GoogleTest constructs the fixture anew for each test, so units, layer style and items set in
  // one test do not reach another.
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(FactoryTest, StartUpSetsTheResolution) {
  EXPECT_EQ(TPNDFactory::DPIX(), 96);
  EXPECT_EQ(TPNDFactory::DPIY(), 96);
}

TEST_F(FactoryTest, BuildersPlaceTheirPointsInBasePoints) {
  struct Case {
    const char* name;
    std::function<TPNDBaseItem*(TPNDBaseLabel&)> build;
    std::vector<TQZLPto> points;
  };
  // The box kinds take a corner with a width and height, so 5 + 110 mm gives 115000; the lines
  // take two end points, so -52 becomes -52000 with nothing added. The Base builders take base
  // points and convert nothing: 5 + 110 is 115. In the paragraph row 0.4 and 0.3 micrometres
  // rounded one by one would both give 0, so the expected 1 holds only if the sum is rounded.
  const Case cases[] = {
      {"AddRectangle", [](TPNDBaseLabel& d) { return TPNDFactory::AddRectangle(d, 5, 5, 110, 80); },
       {{5000, 5000}, {115000, 85000}}},
      {"AddBaseRectangle", [](TPNDBaseLabel& d) { return TPNDFactory::AddBaseRectangle(d, 5, 5, 110, 80); },
       {{5, 5}, {115, 85}}},
      // The far corner converts the sum: 0.0004 + 0.0003 mm is 0.7 micrometres, rounded to 1.
      {"AddParagraph", [](TPNDBaseLabel& d) { return TPNDFactory::AddParagraph(d, 0.0004f, 10, 0.0003f, 2.5f); },
       {{0, 10000}, {1, 12500}}},
      {"AddRichText", [](TPNDBaseLabel& d) { return TPNDFactory::AddRichText(d, 2, 3, 40, 20); },
       {{2000, 3000}, {42000, 23000}}},
      {"AddLine", [](TPNDBaseLabel& d) { return TPNDFactory::AddLine(d, 80, 60, 94.5f, -52); },
       {{80000, 60000}, {94500, -52000}}},
      {"AddArrowLine", [](TPNDBaseLabel& d) { return TPNDFactory::AddArrowLine(d, 99, 52, 99, 62); },
       {{99000, 52000}, {99000, 62000}}},
      {"AddText", [](TPNDBaseLabel& d) { return TPNDFactory::AddText(d, 10, 5); }, {{10000, 5000}, {10000, 5000}}},
      {"AddPoint", [](TPNDBaseLabel& d) { return TPNDFactory::AddPoint(d, 1.25f, 2); }, {{1250, 2000}}},
      {"AddBarcode",
       [](TPNDBaseLabel& d) { return TPNDFactory::AddBarcode(d, 10, 50, "CA7893P", TQZLBarType::btCODE39); },
       {{10000, 50000}}},
      {"AddPDF417", [](TPNDBaseLabel& d) { return TPNDFactory::AddPDF417(d, 10, 50, "PdfCode"); }, {{10000, 50000}}},
      {"AddBaseDataMatrix", [](TPNDBaseLabel& d) { return TPNDFactory::AddBaseDataMatrix(d, 10, 50, "DM"); },
       {{10, 50}}},
      {"AddQRCode", [](TPNDBaseLabel& d) { return TPNDFactory::AddQRCode(d, 10, 50, "QR"); }, {{10000, 50000}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The rows share one document that grows by an item each time, so the count is taken afresh;
    // the new item must sit at the old count, which is the end of the list.
    const int before = doc->ItemsCount();
    TPNDBaseItem* item = k.build(*doc);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(doc->ItemsCount(), before + 1);
    EXPECT_EQ(&doc->ItemAt(before), item);
    // GetPoint counts from 1 and the vector from 0. Only the points listed are checked: the codes
    // list their anchor alone, as their size follows from what they encode.
    for (size_t i = 0; i < k.points.size(); ++i) {
      EXPECT_EQ(item->GetPoint(static_cast<int>(i) + 1), k.points[i]) << "point " << i + 1;
    }
  }
}

TEST_F(FactoryTest, DocumentUnitsAreConvertedToBasePoints) {
  doc->SetUnits(TQZLUnits::unINCH);
  // An inch is 25.4 mm, so 1 and 0.5 give 25400 and 12700 base points; below, a centimetre is
  // 10000, so 4.5 gives 45000.
  EXPECT_EQ(TPNDFactory::AddPoint(*doc, 1, 0.5f)->GetPoint(1), (TQZLPto{25400, 12700}));
  doc->SetUnits(TQZLUnits::unCM);
  EXPECT_EQ(TPNDFactory::AddLine(*doc, 1, 2, 3, 4.5f)->GetPoint(2), (TQZLPto{30000, 45000}));
}

// Each kind takes the parts of the layer's style it has, and only those.
TEST_F(FactoryTest, EachKindTakesItsPartOfTheLayerStyle) {
  StyleActiveLayer();

  TPNDRectangle* rect = TPNDFactory::AddRectangle(*doc, 0, 0, 10, 10);
  EXPECT_EQ(rect->GetColor(), 0xFF112233u);
  EXPECT_EQ(rect->BasePenWidth(), 700);
  EXPECT_EQ(rect->GetBackColor(), 0xFF445566u);

  // A braced list in a range-for needs one element type, hence the casts of both results to the
  // base class. The arrow line is built again below through its own type for the font check.
  for (TPNDBaseItem* line : {static_cast<TPNDBaseItem*>(TPNDFactory::AddLine(*doc, 0, 0, 1, 1)),
                             static_cast<TPNDBaseItem*>(TPNDFactory::AddArrowLine(*doc, 0, 0, 1, 1))}) {
    EXPECT_EQ(line->GetColor(), 0xFF112233u);
    EXPECT_EQ(line->BasePenWidth(), 700);
  }
  TPNDArrowLine* arrow = TPNDFactory::AddArrowLine(*doc, 0, 0, 1, 1);
  EXPECT_EQ(arrow->GetFontName(), "Arial") << "an arrow line keeps its own font";

  TPNDText* text = TPNDFactory::AddText(*doc, 0, 0);
  EXPECT_EQ(text->GetColor(), 0xFF112233u);
  EXPECT_EQ(text->GetFontName(), "Courier New");
  EXPECT_EQ(text->BaseFontHeight(), 4500);
  EXPECT_EQ(text->GetFontColor(), 0xFF778899u);
  EXPECT_TRUE(text->GetBold());
  EXPECT_TRUE(text->GetItalic());
  EXPECT_EQ(text->BasePenWidth(), 0) << "a text takes no pen, so it writes no box";
  EXPECT_NE(text->GetBackColor(), 0xFF445566u);

  TPNDParagraph* para = TPNDFactory::AddParagraph(*doc, 0, 0, 10, 10);
  EXPECT_EQ(para->GetColor(), 0xFF112233u);
  EXPECT_EQ(para->BasePenWidth(), 700);
  EXPECT_EQ(para->GetBackColor(), 0xFF445566u);
  EXPECT_EQ(para->GetFontName(), "Courier New");
  EXPECT_FLOAT_EQ(para->GetFontHeight(), 4.5f);
  EXPECT_EQ(para->GetFontColor(), 0xFF778899u);
  EXPECT_TRUE(para->GetBold());
  EXPECT_TRUE(para->GetItalic());

  // The rich text takes the paragraph's properties; its base format follows them.
  TPNDRichText* rich = TPNDFactory::AddRichText(*doc, 0, 0, 10, 10);
  EXPECT_EQ(rich->GetColor(), 0xFF112233u);
  EXPECT_EQ(rich->BasePenWidth(), 700);
  EXPECT_EQ(rich->GetBackColor(), 0xFF445566u);
  EXPECT_EQ(rich->GetFontName(), "Courier New");
  EXPECT_FLOAT_EQ(rich->GetFontHeight(), 4.5f);
  EXPECT_EQ(rich->GetFontColor(), 0xFF778899u);
  EXPECT_TRUE(rich->GetBold());
  EXPECT_TRUE(rich->GetItalic());

  // The unit builder hands over the layer's colour and font, the base builder below the colour but
  // not the font. Code that moves from one to the other therefore changes the barcode's font.
  TPNDBarcode* code = TPNDFactory::AddBarcode(*doc, 0, 0, "AB12", TQZLBarType::btCODE39);
  EXPECT_EQ(code->GetColor(), 0xFF112233u);
  EXPECT_EQ(code->GetFontName(), "Courier New");
  EXPECT_FLOAT_EQ(code->GetFontHeight(), 4.5f);
  EXPECT_EQ(code->GetBarCode(), "AB12");
  EXPECT_EQ(code->GetCodeType(), TQZLBarType::btCODE39);
  TPNDBarcode* baseCode = TPNDFactory::AddBaseBarcode(*doc, 0, 0, "AB12", TQZLBarType::btCODE128A);
  EXPECT_EQ(baseCode->GetColor(), 0xFF112233u);
  EXPECT_NE(baseCode->GetFontName(), "Courier New") << "the base builder keeps the item's own font";
  EXPECT_NE(baseCode->GetFontHeight(), 4.5f);
  EXPECT_EQ(baseCode->GetCodeType(), TQZLBarType::btCODE128A);

  EXPECT_EQ(TPNDFactory::AddPoint(*doc, 0, 0)->GetColor(), 0xFF112233u);
}

// A new item lands on the first layer; with layer ordering on, the builder moves it before items
// of later layers instead of leaving it at the end.
TEST_F(FactoryTest, BuildersReSortByLayer) {
  doc->AddLayer();
  doc->SetLayerZOrder(true);
  // The line starts on the first layer and is moved to the second by SetLayer, as LayerAt counts
  // from 0. That puts an item of a later layer in the list before the next builder runs.
  TPNDLine* onTop = TPNDFactory::AddLine(*doc, 0, 0, 1, 1);
  onTop->SetLayer(&doc->LayerAt(1));
  TPNDLine* added = TPNDFactory::AddLine(*doc, 2, 2, 3, 3);
  // Added second, the line still takes index 0: the builder sorts by layer after adding, which
  // pushes the second layer's line to index 1. A caller must therefore not take the last index for
  // the new item while layer ordering is on.
  EXPECT_EQ(&doc->ItemAt(0), added);
  EXPECT_EQ(&doc->ItemAt(1), onTop);

  // With ordering off the new line stays at the end, index 2, although it is on the first layer
  // and onTop before it is on the second.
  doc->SetLayerZOrder(false);
  TPNDLine* last = TPNDFactory::AddLine(*doc, 4, 4, 5, 5);
  EXPECT_EQ(&doc->ItemAt(2), last);
}

TEST_F(FactoryTest, ComponentStartsWithTheDocumentDefaults) {
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
  EXPECT_FALSE(doc->LayerZOrder());
  EXPECT_TRUE(doc->Editable());
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
  EXPECT_EQ(doc->Options(), (TPondariOptions{TPondariOption::loUniqueID, TPondariOption::loUndoRedo}));
  EXPECT_TRUE(doc->LanguageFileName().empty());
  EXPECT_TRUE(doc->ImageFolder.empty() && doc->OpenImgFolder.empty() && doc->LibraryFolder.empty());
  EXPECT_EQ(doc->LayersCount(), 1);
  doc->SetDPI(300, 150);
  EXPECT_EQ(doc->DPIX(), 300);
  EXPECT_EQ(doc->DPIY(), 150);
}

// Clearing the document keeps its settings: arrow lines built afterwards take their marker size.
TEST_F(FactoryTest, ArrowLinesTakeTheMarkerSizeOfTheSettingsAlsoAfterClear) {
  doc->Settings().SetTermSize(1.5f);
  TPNDFactory::AddLine(*doc, 0, 0, 1, 1);
  doc->Clear({TQZLClear::cleAll}, true);
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_FLOAT_EQ(doc->Settings().TermSize(), 1.5f);
  TPNDArrowLine* arrow = TPNDFactory::AddArrowLine(*doc, 0, 0, 10, 0);
  EXPECT_EQ(arrow->BaseSizeFrom(), 1500);
  EXPECT_EQ(arrow->BaseSizeTo(), 1500);
}

TEST_F(FactoryTest, CreationOperationsForwardToTheBuilders) {
  StyleActiveLayer();
  struct Case {
    const char* name;
    std::function<TPNDBaseItem*(TPNDBaseLabel&)> create;
    std::function<bool(TPNDBaseItem*)> isClass;
  };
  // Makes the class check for a row. The null pointer passed in only carries the type: it is named
  // inside decltype, which does not evaluate it, so the inner lambda needs no capture and nothing
  // is dereferenced. The dynamic_cast also accepts classes derived from the one named.
  auto is = [](auto* typed) { return [](TPNDBaseItem* i) { return dynamic_cast<decltype(typed)>(i) != nullptr; }; };
  // The arguments are picked so that each item's first point is (1000, 2000). For NewArc the
  // circle's centre is (3000, 4000) and its radius 2000, so the corner is 3000 - 2000 and 4000 -
  // 2000. The three points of NewArc3P lie on that same circle, each 2000 from (3000, 4000), and
  // so give the same corner.
  const Case cases[] = {
      {"NewText", [](TPNDBaseLabel& d) { return d.NewText(1000, 2000); }, is(static_cast<TPNDText*>(nullptr))},
      {"NewParagraph", [](TPNDBaseLabel& d) { return d.NewParagraph(1000, 2000, 3000, 4000); },
       is(static_cast<TPNDParagraph*>(nullptr))},
      {"NewRichText", [](TPNDBaseLabel& d) { return d.NewRichText(1000, 2000, 3000, 4000); },
       is(static_cast<TPNDRichText*>(nullptr))},
      {"NewPoint", [](TPNDBaseLabel& d) { return d.NewPoint(1000, 2000); }, is(static_cast<TPNDPoint*>(nullptr))},
      {"NewLine", [](TPNDBaseLabel& d) { return d.NewLine(1000, 2000, 3000, 4000); },
       is(static_cast<TPNDLine*>(nullptr))},
      {"NewArrowLine", [](TPNDBaseLabel& d) { return d.NewArrowLine(1000, 2000, 3000, 4000); },
       is(static_cast<TPNDArrowLine*>(nullptr))},
      {"NewRectangle", [](TPNDBaseLabel& d) { return d.NewRectangle(1000, 2000, 3000, 4000); },
       is(static_cast<TPNDRectangle*>(nullptr))},
      {"NewBarcode", [](TPNDBaseLabel& d) { return d.NewBarcode(1000, 2000, "12", TQZLBarType::btCODE39); },
       is(static_cast<TPNDBarcode*>(nullptr))},
      {"NewPolyLine", [](TPNDBaseLabel& d) { return d.NewPolyLine({1000, 2000, 3000, 4000}); },
       is(static_cast<TPNDPolyLine*>(nullptr))},
      {"NewBezier", [](TPNDBaseLabel& d) { return d.NewBezier({1000, 2000, 3000, 4000, 5000, 2000, 7000, 4000}); },
       is(static_cast<TPNDBezier*>(nullptr))},
      {"NewPolygon", [](TPNDBaseLabel& d) { return d.NewPolygon({1000, 2000, 3000, 4000, 5000, 2000}); },
       is(static_cast<TPNDPolygon*>(nullptr))},
      // An arc's first point is the top-left corner of the square around its circle.
      {"NewArc", [](TPNDBaseLabel& d) { return d.NewArc(3000, 4000, 2000, 0, 1); }, is(static_cast<TPNDArc*>(nullptr))},
      {"NewArc3P", [](TPNDBaseLabel& d) { return d.NewArc3P(1000, 4000, 3000, 2000, 5000, 4000); },
       is(static_cast<TPNDArc*>(nullptr))},
      {"NewPDF417", [](TPNDBaseLabel& d) { return d.NewPDF417(1000, 2000, "12"); },
       is(static_cast<TPNDPDF417*>(nullptr))},
      {"NewDataMatrix", [](TPNDBaseLabel& d) { return d.NewDataMatrix(1000, 2000, "12"); },
       is(static_cast<TPNDDataMatrix*>(nullptr))},
      {"NewQRCode", [](TPNDBaseLabel& d) { return d.NewQRCode(1000, 2000, "12"); },
       is(static_cast<TPNDQRCode*>(nullptr))},
      {"NewPolyText", [](TPNDBaseLabel& d) { return d.NewPolyText(1000, 2000); },
       is(static_cast<TPNDPolyText*>(nullptr))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TPNDBaseItem* item = k.create(*doc);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(k.isClass(item));
    EXPECT_EQ(item->GetPoint(1), (TQZLPto{1000, 2000}));
    EXPECT_EQ(item->GetColor(), 0xFF112233u) << "the layer's style, as the builder gives it";
  }
  // The base-point barcode keeps its own font, as the base builder does.
  auto* code = dynamic_cast<TPNDBarcode*>(doc->NewBarcode(0, 0, "1", TQZLBarType::btCODE39));
  ASSERT_NE(code, nullptr);
  EXPECT_NE(code->GetFontName(), "Courier New");
}

// Point arrays: one point per pair, the kind's part of the layer style, and arrays that cannot
// give the kind refused before anything is created.
TEST_F(FactoryTest, PointArrayBuilders) {
  StyleActiveLayer();
  TPNDPolyLine* poly = TPNDFactory::AddPolyLine(*doc, {1, 2, 3.5f, 4, 5, -6});
  EXPECT_EQ(poly->Points(), (TQZLPtoA{{1000, 2000}, {3500, 4000}, {5000, -6000}}));
  // The box spans the smallest and largest coordinates: x from 1000 to 5000, y from -6000 to 4000,
  // given as left, top, right, bottom.
  EXPECT_EQ(poly->BoundsRect(), TQZLRect::Create(1000, -6000, 5000, 4000));
  EXPECT_EQ(poly->GetColor(), 0xFF112233u);
  EXPECT_EQ(poly->BasePenWidth(), 700);
  TPNDBezier* curve = TPNDFactory::AddBaseBezier(*doc, {0, 0, 10, 20, 30, 20, 40, 0});
  EXPECT_EQ(curve->NumPoints(), 4);
  EXPECT_EQ(curve->BasePenWidth(), 700);
  EXPECT_NE(curve->GetBackColor(), 0xFF445566u) << "a curve keeps its own fill";
  TPNDPolygon* polygon = TPNDFactory::AddBasePolygon(*doc, {0, 0, 10, 0, 0, 10});
  EXPECT_EQ(polygon->GetBackColor(), 0xFF445566u);
  EXPECT_EQ(polygon->BasePenWidth(), 700);
  EXPECT_EQ(TPNDFactory::AddPolygon(*doc, {0, 0, 10, 0})->NumPoints(), 2) << "no minimum in document units";
  doc->SetUnits(TQZLUnits::unCM);
  // Centre and radius are converted, the angles are not: in centimetres 2 and 1 become 20000 and
  // 10000, while the end angle stays 1.5.
  TPNDArc* arc = TPNDFactory::AddArc(*doc, 2, 3, 1, 0, 1.5f);
  EXPECT_EQ(arc->CenterX(), 20000);
  EXPECT_EQ(arc->Radius(), 10000);
  EXPECT_FLOAT_EQ(static_cast<float>(arc->GetEndAngle()), 1.5f);
  EXPECT_EQ(arc->BasePenWidth(), 700);
  // Six values choose the overload through three points. (0, 1), (1, 2) and (2, 1) cm lie on the
  // circle around (1, 1) with radius 1, whose square reaches to (2, 2), so point 2 is (20000,
  // 20000).
  EXPECT_EQ(TPNDFactory::AddArc(*doc, 0, 1, 1, 2, 2, 1)->GetPoint(2), (TQZLPto{20000, 20000}));

  struct Bad {
    const char* name;
    std::function<void()> build;
    const char* message;
  };
  // The polygon rows pin the order of the checks: five values are both odd and too few, and the
  // message is the one about three points, so the minimum is tested first; seven values pass that
  // test and fail as an odd number. The last row has 2 * 32768 values, which make 32768 points,
  // one more than a signed 16-bit number can hold.
  const Bad bads[] = {
      {"AddBasePolyLine, five values", [&] { TPNDFactory::AddBasePolyLine(*doc, {0, 0, 1, 1, 2}); },
       "Need even number of values"},
      {"AddPolyLine, one value", [&] { TPNDFactory::AddPolyLine(*doc, {0}); }, "Need even number of values"},
      {"AddBezier, seven values", [&] { TPNDFactory::AddBezier(*doc, {0, 0, 1, 1, 2, 2, 3}); },
       "Need even number of values"},
      {"AddBasePolygon, four values", [&] { TPNDFactory::AddBasePolygon(*doc, {0, 0, 1, 1}); },
       "Polygon needs at leat three points"},
      {"AddBasePolygon, five values", [&] { TPNDFactory::AddBasePolygon(*doc, {0, 0, 1, 1, 2}); },
       "Polygon needs at leat three points"},
      {"AddBasePolygon, seven values", [&] { TPNDFactory::AddBasePolygon(*doc, {0, 0, 1, 1, 2, 2, 3}); },
       "Need even number of values"},
      {"AddBasePolyLine, more points than a record counts",
       [&] { TPNDFactory::AddBasePolyLine(*doc, std::vector<int64_t>(2 * 32768, 0)); }, "Too many points"},
  };
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.name);
    const int before = doc->ItemsCount();
    try {
      b.build();
      ADD_FAILURE() << "built an item";
    } catch (const EPondari& e) {
      // rfind with position 0 can only match at the start, so this asks whether the text begins
      // with the message and allows more detail after it.
      EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
    }
    EXPECT_EQ(doc->ItemsCount(), before);
  }
}

// A poly text starts without segments in the layer's colour: the base builder puts both points on
// the anchor, the unit builder sets point 1 only (point 2 follows from the measured segments).
TEST_F(FactoryTest, PolyTextBuilders) {
  doc->ActiveLayer().SetColor(0xFF445566);
  TPNDPolyText* base = TPNDFactory::AddBasePolyText(*doc, 3000, 4000);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetPoint(1), (TQZLPto{3000, 4000}));
  EXPECT_EQ(base->GetPoint(2), (TQZLPto{3000, 4000}));
  EXPECT_EQ(base->GetColor(), 0xFF445566u);
  EXPECT_EQ(base->ItemCount(), 0);
  doc->SetUnits(TQZLUnits::unCM);
  TPNDPolyText* unit = TPNDFactory::AddPolyText(*doc, 1.5f, 2);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetPoint(1), (TQZLPto{15000, 20000}));
  EXPECT_EQ(unit->GetColor(), 0xFF445566u);
}

// The codes take the layer's colour and their code, and are sized from it at once, also when the
// code is the item's default one; QR codes lose the accents of their vowels.
TEST_F(FactoryTest, TwoDimensionalCodesAreEncodedAndSized) {
  StyleActiveLayer();
  // Built as the editor builds: in an update bracket, whose close recalculates what changed.
  auto built = [&](auto aBuild) {
    // The bracket lives as long as the lambda's call. If aBuild throws, Commit is skipped and the
    // guard's destructor closes the update while the exception passes, so the document can be used
    // by the next call.
    TPNDUpdateGuard bracket(*doc, true);
    auto* item = aBuild();
    // Commit has to come before the size checks of the callers, which read what the recalculation
    // at the close has set.
    bracket.Commit();
    return item;
  };
  TPNDQRCode* qr = built([&] { return TPNDFactory::AddQRCode(*doc, 20, 30, "QR"); });
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->GetColor(), 0xFF112233u);
  EXPECT_EQ(qr->GetPoint(2), (TQZLPto{20000 + 10300, 30000 + 10300}));
  // The two bytes C3 81 are the UTF-8 form of a capital A with an acute accent, which is replaced
  // by the plain letter.
  TPNDQRCode* accented = built([&] { return TPNDFactory::AddBaseQRCode(*doc, 0, 0, "\xC3\x81rbol"); });
  EXPECT_EQ(accented->GetCode(), "Arbol");
  // The single byte E4 is no UTF-8 on its own; the Data Matrix code keeps it unchanged, where the
  // QR code above replaced its accented letter.
  TPNDDataMatrix* dm = built([&] { return TPNDFactory::AddDataMatrix(*doc, 1, 2, "D\xE4"); });
  EXPECT_EQ(dm->GetCode(), "D\xE4");
  EXPECT_EQ(dm->Rows(), 10);
  TPNDPDF417* pdf = built([&] { return TPNDFactory::AddBasePDF417(*doc, 0, 0, ""); });
  EXPECT_EQ(pdf->Pdf417Error(), TPdf417Error::peNothingToEncode);
  EXPECT_EQ(pdf->BarCodeWidth(), 300 * (17 + 69) + 6000);
  // A Data Matrix code no symbol holds is refused after the item was created.
  const int before = doc->ItemsCount();
  // The item is already in the list when its code is refused, so the count goes up by one despite
  // the exception. The point array builders differ: there a refusal leaves the count as it was. A
  // caller that catches this must expect the extra item.
  EXPECT_THROW(built([&] { return TPNDFactory::AddBaseDataMatrix(*doc, 0, 0, std::string(4000, 'x')); }), EPondari);
  EXPECT_EQ(doc->ItemsCount(), before + 1);
}

// A failure inside a guarded update bracket still closes it: the document leaves its update, the
// undo group ends and what was built so far is measured.
TEST_F(FactoryTest, UpdateGuardClosesTheBracketWhenTheWorkThrows) {
  TPNDText* text = nullptr;
  try {
    TPNDUpdateGuard bracket(*doc, true);
    text = TPNDFactory::AddText(*doc, 10, 10);
    text->SetText("Measured");
    text->SetID("same");
    // The second use of the ID throws, so Commit is never reached and closing falls to the guard's
    // destructor, which runs before the handler is entered.
    TPNDFactory::AddLine(*doc, 0, 0, 1, 1)->SetID("same");  // IDs are unique: this throws
    bracket.Commit();
    ADD_FAILURE() << "the duplicate ID was accepted";
  } catch (const EPondari&) {
  }
  // By now the guard is gone. The empty queue and the measured width show that closing on an
  // exception still ran the pending recalculation rather than dropping it.
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  EXPECT_TRUE(doc->UndoGroupAdvancing());
  EXPECT_EQ(doc->CalcQueueCount(), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_GT(text->MeasuredWidth(), 0);

  // The next bracket works normally and forms its own undo step.
  const int32_t group = doc->UndoGroupID();
  {
    TPNDUpdateGuard bracket(*doc, true);
    TPNDFactory::AddLine(*doc, 0, 0, 2, 2);
    bracket.Commit();
  }
  // One more than before: the bracket forms a single undo step, though both Commit and the
  // destructor ran for it.
  EXPECT_EQ(doc->UndoGroupID(), group + 1);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
}

}  // namespace
}  // namespace pnd
