// Painters given what no drawing should hold but a damaged file may: points at the ends of the
// Int64 range, pens of 0 and of the largest Integer, huge markers, empty and enormous texts. Each
// is painted into an image and printed into a PDF, in every drawing state; under the sanitizers any
// overflow aborts, and geometry is cut to the page before it is stroked and dashed, so every case
// ends quickly.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/measure.h"
#include "render/point_component.h"
#include "render/shape_painters.h"
#include "support/extreme_points.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::TLinesLabel;

// Paints the document in the label and export states, then prints it at the same 96 dpi. The
// pictures are not compared with anything: a case passes by getting through these calls. A 50 mm
// page at 96 dpi is about 189 pixels wide, which keeps the many runs cheap. Calls with the same
// name write to the same PDF path.
void PaintEverywhere(const TLinesLabel& doc, const std::string& name) {
  for (TQZLDrawState s : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) test::PaintDocument(doc, s, 96);
  test::PrintDocumentPdf(doc, std::string(PONDARI_TEST_TMP) + "/" + name + ".pdf", 96);
}

TEST(PainterExtremesTest, EveryKindAtTheInt64Extremes) {
  // Each pair gets its own document, so no item carries coordinates over from the pair before.
  for (const test::TExtremePair& pair : test::ExtremePairs()) {
    TLinesLabel doc;
    doc.Measure().SetPaperSizeMM(50, 50);
    doc.BeginUpdate(true);
    for (TQZLineType type : {TQZLineType::iiSolid, TQZLineType::ii411}) {
      // Items start at zero and get their real coordinates in the loop further down.
      auto& line = static_cast<TPNDLine&>(*doc.NewLine(0, 0, 0, 0));
      line.SetLineType(type);
      auto& rect = static_cast<TPNDRectangle&>(*doc.NewRectangle(0, 0, 0, 0));
      rect.SetLineType(type);
      rect.SetRadio(5);
      auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(0, 0, 0, 0));
      arrow.SetLineType(type);
      arrow.SetFromType(TQZLTermType::ttFillArrow);
      arrow.SetToType(TQZLTermType::ttCross);
      arrow.SetTextPos(TQZLTextPos::tpMiddleRemove);
      arrow.SetText("extreme");
    }
    auto& point = TPNDBaseItem::Create<TPNDPoint>(doc, false);
    doc.EndUpdate();
    // The extremes are set as base points after the update has ended, without passing through
    // doc.MM or the New calls, so no millimetre conversion touches them.
    for (int i = 0; i < doc.ItemsCount(); ++i) {
      TPNDBaseItem& item = doc.ItemAt(i);
      item.SetBase(1, pair.a.bX, pair.a.bY);
      item.SetBase(2, pair.b.bX, pair.b.bY);
      item.Recalc(2);
    }
    (void)point;
    PaintEverywhere(doc, "extremes");
  }
}

TEST(PainterExtremesTest, PensMarkersAndTexts) {
  struct Case {
    const char* name;
    int32_t pen;  // base points, stored as a file may hold them
    float marker;
    std::string text;
  };
  // 200000 characters on a 50 mm page, so nearly all of the text lies outside it.
  const std::string enormous(200000, 'W');
  const Case cases[] = {
      {"pen 0", 0, 3, "zero"},
      {"largest pen", std::numeric_limits<int32_t>::max(), 3, "wide"},
      {"negative pen", -5000, 3, "negative"},
      {"huge markers", 300, 50, ""},
      {"enormous text", 300, 3, enormous},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    doc.Measure().SetPaperSizeMM(50, 50);
    doc.BeginUpdate(true);
    // One pass per line type. The lines stay on the page: the last, at t = 11, runs from 45 mm to
    // 47 mm down.
    for (int t = 0; t < 12; ++t) {
      auto& line = static_cast<TPNDLine&>(*doc.NewLine(doc.MM(1), doc.MM(1 + 4 * t), doc.MM(49), doc.MM(3 + 4 * t)));
      line.SetLineType(static_cast<TQZLineType>(t));
      // The pen is stored as an integer because SetPenWidth takes a float, which cannot hold the
      // largest Integer exactly: 2147483647 would become 2147483648.
      line.StoreBasePenWidth(c.pen);
      auto& arrow = static_cast<TPNDArrowLine&>(*doc.NewArrowLine(doc.MM(2), doc.MM(48), doc.MM(48), doc.MM(2)));
      arrow.SetLineType(static_cast<TQZLineType>(t));
      arrow.StoreBasePenWidth(c.pen);
      arrow.SetFromType(static_cast<TQZLTermType>(t));
      // The ends run in opposite directions, so over the loop each of the 12 types stands at both
      // ends; t = 3 pairs type 3 with type 8.
      arrow.SetToType(static_cast<TQZLTermType>(11 - t));
      arrow.SetSizeFrom(c.marker);
      arrow.SetSizeTo(c.marker);
      // There are six text positions for twelve passes, so each comes up twice: t = 2 and t = 8
      // both give position 2.
      arrow.SetTextPos(static_cast<TQZLTextPos>(t % 6));
      arrow.SetText(c.text);
      auto& rect = static_cast<TPNDRectangle&>(*doc.NewRectangle(doc.MM(5), doc.MM(5), doc.MM(40), doc.MM(40)));
      rect.StoreBasePenWidth(c.pen);
      rect.SetLineType(static_cast<TQZLineType>(t));
    }
    doc.EndUpdate();
    PaintEverywhere(doc, "pens");
  }
}

// Calls the shape functions directly, with a document that holds no items, so the extremes reach
// them without any item's own calculation in between.
TEST(PainterExtremesTest, ShapeFunctionsAtTheExtremes) {
  TLinesLabel doc;
  doc.Measure().SetPaperSizeMM(50, 50);
  TShapeStyle style;
  style.lineType = TQZLineType::ii0505;
  style.filled = true;
  style.backColor = 0x80FF0000;
  TLineEnds ends{TQZLTermType::ttFillArrow, TQZLTermType::ttFillCircle, 0xFF000000, 0xFF000000, 50, 50};
  for (const test::TExtremePair& pair : test::ExtremePairs()) {
    // The path goes back and forth between the two points and ends at the origin. Between opposite
    // ends of the Int64 range one step is 2^64 - 1 long, more than an Int64 difference can hold.
    const std::vector<TQZLPto> pts = {pair.a, pair.b, pair.a, pair.b, TQZLPto{0, 0}};
    TArcGeometry arc{pair.a.bX, pair.a.bY, test::kInt64Max, 1.0, 6.0, false, pair.a, pair.b, pair.a, pair.b};
    // Holds pts, arc and the pair by reference, so it must run before this pass of the loop ends.
    // The flag picks the Print or the Draw family; a new shape function needs a call in both
    // branches.
    auto all = [&](TPNDDraw& d, bool print) {
      if (print) {
        PrintPolyLine(d, pts, style, ends);
        PrintBezier(d, pts, style, ends);
        PrintPolygon(d, pts, style);
        PrintEllipse(d, pair.a, pair.b, style);
        PrintSector(d, pair.a, pair.b, 10, 720, style);
        PrintRectangle(d, pair.a, pair.b, 1, std::numeric_limits<int32_t>::max(), style);
        PrintArc(d, arc, style, ends);
      } else {
        DrawPolyLine(d, pts, style, ends);
        DrawBezier(d, pts, style, ends);
        DrawPolygon(d, pts, style);
        DrawEllipse(d, pair.a, pair.b, style);
        // The sweep is negative here and positive in the printing branch, so both directions are
        // exercised, one on each path.
        DrawSector(d, pair.a, pair.b, 10, -720, style);
        DrawRectangle(d, pair.a, pair.b, 1, std::numeric_limits<int32_t>::max(), style);
        DrawArc(d, arc, style, ends);
      }
    };
    QImage image = test::BlankPage(50, 50, 96);
    test::PaintInto(image, TQZLDrawState::dsExport, doc, [&](TPNDDraw& d) { all(d, false); });
    test::PrintInto(std::string(PONDARI_TEST_TMP) + "/shapes.pdf", 50, 50, 96, doc, [&](TPNDDraw& d) { all(d, true); });
  }
}

}  // namespace
}  // namespace pnd
