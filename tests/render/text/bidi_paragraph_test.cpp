// Wrapped texts in both directions, through the items' public setters: every line takes its
// paragraph's direction (the first strong character after the last hard break), which orders the
// glyph runs handed to a device that writes text as text (the XPS writer's source) and names the
// direction of the line in the SVG; the blanks that end a wrapped line are neither drawn nor
// counted, so right-aligned and centred right-to-left lines sit in their box in the exported image
// and in rsvg-convert's render of the SVG alike.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "document/measure.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/rich_text_component.h"
#include "render/paint_fonts.h"
#include "render/text_components.h"
#include "render/text/text_shape.h"
#include "support/document_fixture.h"
#include "support/glyph_run_recorder.h"
#include "support/item_svg.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd {
namespace {

constexpr int kDpi = 300;
const double kPx = kDpi / 25.4;

class TBidiLabel : public test::TTestLabel {
 public:
  TBidiLabel() {
    Measure().SetPaperSizeMM(150, 120);
    Measure().SetLabelSizeMM(150, 120);
  }
  // A paragraph or rich text over the box (x, y, w, h), in millimetres.
  template <class TItem>
  TItem& Add(double xMM, double yMM, double wMM, double hMM) {
    TItem& item = TPNDBaseItem::Create<TItem>(*this, false);
    item.SetBase(1, std::llround(xMM * 1000), std::llround(yMM * 1000));
    item.SetBase(2, std::llround((xMM + wMM) * 1000), std::llround((yMM + hMM) * 1000));
    item.CalcBounds();
    return item;
  }
};

// A paragraph of the given width, font at 6 mm, no paddings or frame.
TPNDParagraph& AddParagraph(TBidiLabel& aDoc, double aY, double aWidthMM, const char* aFont, TQZLHorzAlign aAlign,
                            const std::string& aText) {
  TPNDParagraph& p = aDoc.Add<TPNDParagraph>(10, aY, aWidthMM, 40);
  if (*aFont) p.SetFontName(aFont);
  p.SetFontHeight(6);
  p.SetHorzAlign(aAlign);
  p.SetPaddingX(0);
  p.SetPaddingY(0);
  p.SetPenWidth(0);
  p.SetText(aText);
  return p;
}

// The words of every drawn line from left to right, as the recorded glyph runs show them: runs
// ordered by where they start on the device, the words of a right-to-left run read from its end.
std::vector<std::string> LinesAsDrawn(const test::TRecordingEngine& aEngine) {
  struct TPlaced {
    double x;
    std::vector<std::string> words;
  };
  std::map<long, std::vector<TPlaced>> byLine;
  for (const test::TRecordingEngine::TRun& r : aEngine.runs) {
    const QPointF at = r.matrix.map(QPointF(r.run.originX, 0));
    TPlaced placed{at.x(), {}};
    for (const QString& w : r.run.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      placed.words.push_back(w.toStdString());
    if (r.run.rtl) std::reverse(placed.words.begin(), placed.words.end());
    byLine[std::lround(at.y())].push_back(std::move(placed));
  }
  std::vector<std::string> lines;
  for (auto& [y, runs] : byLine) {
    std::sort(runs.begin(), runs.end(), [](const TPlaced& a, const TPlaced& b) { return a.x < b.x; });
    std::string line;
    for (const TPlaced& p : runs)
      for (const std::string& w : p.words) line += (line.empty() ? "" : "|") + w;
    lines.push_back(line);
  }
  return lines;
}

// The lines of the item as the export pass and the print pass hand them to a device that writes
// text as text.
std::vector<std::string> DrawnLines(const TBidiLabel& aDoc, const TPNDBaseItem& aItem, bool aPrint) {
  test::EnsureGuiApp();
  test::TRecordingDevice device;
  {
    QPainter painter(&device);
    TPNDDraw drw;
    FillDrawContext(drw, painter, aPrint ? TQZLDrawState::dsPrint : TQZLDrawState::dsExport, aDoc);
    if (aPrint)
      const_cast<TPNDBaseItem&>(aItem).PrintElement(drw);
    else
      const_cast<TPNDBaseItem&>(aItem).DrawElement(drw);
  }
  return LinesAsDrawn(device.engine);
}

// Each <text> line of the item's SVG: whether it is written right to left.
std::vector<bool> SvgLinesRtl(const TPNDBaseItem& aItem) {
  std::vector<bool> rtl;
  for (const std::string& e : test::ItemSvg(aItem))
    if (e.rfind("<text", 0) == 0) rtl.push_back(e.find("direction=\"rtl\"") != std::string::npos);
  return rtl;
}

// A paragraph of the cases: its font, width, alignment and text.
struct TParagraphCase {
  const char* name;
  const char* font;
  double widthMM;
  TQZLHorzAlign align;
  std::string text;
};

struct TOrderCase : TParagraphCase {
  // The words of each line from left to right ("|" between them), and whether its paragraph runs
  // right to left.
  std::vector<std::pair<std::string, bool>> lines;
};

const std::vector<TOrderCase>& OrderCases() {
  static const std::vector<TOrderCase> cases = {
      // A left-to-right paragraph whose second line starts with Arabic: that line keeps the
      // paragraph's order, "جديد" at its left.
      {{"shop order", "Noto Sans", 50, TQZLHorzAlign::haLeft, "Order 123 contains منتج جديد and منتج آخر for 12.50 €"},
       {{"Order|123|contains|منتج", false}, {"جديد|and|آخر|منتج|for", false}, {"12.50|€", false}}},
      // A right-to-left paragraph whose last line holds only the price: the sign comes first, at
      // the left.
      {{"price alone", "Noto Sans Hebrew", 40, TQZLHorzAlign::haLeft, "מוצר חדש זמין עכשיו בכל החנויות במחיר 45.90 ₪"},
       {{"עכשיו|זמין|חדש|מוצר", true}, {"במחיר|החנויות|בכל", true}, {"₪|45.90", true}}},
      // A right-to-left paragraph with a Latin word at the end of a line and at the start of the
      // next, then, after a hard break, a left-to-right paragraph that starts with digits.
      {{"two paragraphs", "DejaVu Sans", 45, TQZLHorzAlign::haRight,
        "המחיר של Super Fresh Milk הוא 12 ש\"ח\n100 ml חלב טרי fresh"},
       {{"Super|של|המחיר", true},
        {"12|הוא|Fresh|Milk", true},
        {"ש\"ח", true},
        {"100|ml|טרי|חלב", false},
        {"fresh", false}}},
      // A centred right-to-left paragraph whose last line ends with a price: the sign at its left.
      {{"price at the end", "Noto Sans Arabic", 30, TQZLHorzAlign::haCenter,
        "السعر الجديد للمنتج الممتاز 1,250.00 $"},
       {{"للمنتج|الجديد|السعر", true}, {"$|1,250.00|الممتاز", true}}},
  };
  return cases;
}

// Every wrapped line is drawn (export and print alike) and written in its paragraph's direction.
TEST(BidiParagraph, LinesTakeTheirParagraphsDirection) {
  for (const TOrderCase& c : OrderCases()) {
    SCOPED_TRACE(c.name);
    TBidiLabel doc;
    doc.BeginUpdate(true);
    TPNDParagraph& p = AddParagraph(doc, 10, c.widthMM, c.font, c.align, c.text);
    doc.EndUpdate();
    std::vector<std::string> expected;
    std::vector<bool> rtl;
    for (const auto& [words, r] : c.lines) {
      expected.push_back(words);
      rtl.push_back(r);
    }
    ASSERT_EQ(p.TxtPoints().size(), c.lines.size());
    EXPECT_EQ(DrawnLines(doc, p, false), expected) << "export";
    EXPECT_EQ(DrawnLines(doc, p, true), expected) << "print";
    EXPECT_EQ(SvgLinesRtl(p), rtl);
  }
}

// The same paragraphs as rich texts: the formatted pieces of a line come in its paragraph's order.
TEST(BidiParagraph, RichTextLinesTakeTheirParagraphsDirection) {
  for (const TOrderCase& c : OrderCases()) {
    SCOPED_TRACE(c.name);
    TBidiLabel doc;
    doc.BeginUpdate(true);
    TPNDRichText& r = doc.Add<TPNDRichText>(10, 10, c.widthMM, 40);
    r.SetFontName(c.font);
    r.SetFontHeight(6);
    r.SetPaddingX(0);
    r.SetPaddingY(0);
    r.SetPenWidth(0);
    std::string markup = c.text;
    for (size_t at = markup.find('\n'); at != std::string::npos; at = markup.find('\n', at))
      markup.replace(at, 1, "<BR>");
    r.SetText(markup);
    doc.EndUpdate();
    std::vector<bool> rtl;
    for (const auto& [words, d] : c.lines) rtl.push_back(d);
    const std::vector<std::string> drawn = DrawnLines(doc, r, false);
    ASSERT_EQ(drawn.size(), c.lines.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], c.lines[i].first) << "line " << i;
    EXPECT_EQ(DrawnLines(doc, r, true), drawn) << "print";
    EXPECT_EQ(SvgLinesRtl(r), rtl);
  }
}

// The ink of a page between two rows, in pixels (empty when blank).
QRect BandInk(const QImage& aPage, int aTop, int aBottom) {
  return test::InkBounds(aPage.copy(QRect(0, aTop, aPage.width(), aBottom - aTop))).translated(0, aTop);
}

// Where a line's pen starts and ends, in millimetres, from where its ink lies on a page: the same
// line painted alone tells how far its ink lies from its pen at both ends. Only the rows around the
// baseline count (from 1.2 mm above it to 0.3 mm below), which hold every glyph's body and no other
// line's ascenders or descenders.
struct TPen {
  bool found = false;
  double start = 0, end = 0;
};
TPen PenOfLine(const QImage& aPage, double aBaselineMM, const TPaintFace& aFace, const TWrappedLine& aLine, double aEm) {
  const int above = static_cast<int>(std::lround(1.2 * kPx)), below = static_cast<int>(std::lround(0.3 * kPx));
  const double advance = PaintTextWidth(aFace, aLine.text, aEm, aLine.direction);
  QImage alone(static_cast<int>(advance) + 400, 400, QImage::Format_ARGB32_Premultiplied);
  alone.fill(Qt::white);
  {
    QPainter p(&alone);
    p.translate(200, 300);
    PaintText(p, aFace, aLine.text, aEm, 0xFF000000, 0, false, false, aLine.direction);
  }
  const QRect own = BandInk(alone, 300 - above, 300 + below);
  const int baseline = static_cast<int>(std::lround(aBaselineMM * kPx));
  const QRect ink = BandInk(aPage, baseline - above, baseline + below);
  if (own.isEmpty() || ink.isEmpty()) return {};
  const double start = ink.left() - (own.left() - 200), end = ink.right() + (200 + advance - own.right());
  return {true, start / kPx, end / kPx};
}

// Right-aligned and centred right-to-left paragraphs: every line's ink ends at the box's right
// edge (within 0.15 mm) or is centred on the box (within 0.35 mm), in the exported image and in
// rsvg-convert's render of the SVG export, with no blank drawn at the line's left end.
TEST(BidiParagraph, RightToLeftLinesSitInTheirBox) {
  const std::vector<TParagraphCase> cases = {
      {"Arabic, default font", "", 45, TQZLHorzAlign::haRight,
       "هذا منتج جديد من شركتنا وهو متوفر الآن في جميع المتاجر"},
      {"Arabic, default font", "", 45, TQZLHorzAlign::haCenter,
       "هذا منتج جديد من شركتنا وهو متوفر الآن في جميع المتاجر"},
      {"Hebrew with a price", "Noto Sans Hebrew", 40, TQZLHorzAlign::haRight,
       "מוצר חדש זמין עכשיו בכל החנויות במחיר 45.90 ₪"},
      {"Hebrew with a price", "Noto Sans Hebrew", 40, TQZLHorzAlign::haCenter,
       "מוצר חדש זמין עכשיו בכל החנויות במחיר 45.90 ₪"},
      {"Persian, Verdana", "Verdana", 50, TQZLHorzAlign::haRight,
       "این محصول تازه   با  قیمت ویژه در همه فروشگاه‌های ما موجود است"},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const TParagraphCase& c = cases[k];
    SCOPED_TRACE(std::string(c.name) + (c.align == TQZLHorzAlign::haRight ? ", right" : ", centred"));
    TBidiLabel doc;
    doc.BeginUpdate(true);
    TPNDParagraph& p = AddParagraph(doc, 10, c.widthMM, c.font, c.align, c.text);
    doc.EndUpdate();
    ASSERT_GE(p.TxtPoints().size(), 2u);
    const std::string svgPath = std::string(PONDARI_TEST_TMP) + "/bidi_ink_" + std::to_string(k) + ".svg";
    doc.SaveSVG(svgPath, TQZLExportSVG::svCurrentUnit, 1, false);
    const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
    const QImage rendered = test::RenderSvg(svgPath, kDpi);
    ASSERT_FALSE(rendered.isNull());
    const TPaintFace& face = PaintFace(p.GetFontName(), false, false);
    const double em = p.GetFontHeight() * kPx * p.GetRatio();
    const std::string text = p.GetText();
    const TWrappedLines lines(text);
    for (size_t i = 0; i < p.TxtPoints().size(); ++i) {
      const TWrappedLine line = lines.Line(p.TxtPoints()[i]);
      EXPECT_EQ(line.direction, TParaDirection::pdRtl);
      const double baseline = 10 + (p.TxtPoints()[i].bY + p.Ascent()) / 1000.0;
      for (const auto& [what, page] : {std::pair<const char*, const QImage&>{"image", painted}, {"rsvg", rendered}}) {
        SCOPED_TRACE(testing::Message() << what << ", line " << i);
        const TPen pen = PenOfLine(page, baseline, face, line, em);
        ASSERT_TRUE(pen.found);
        if (c.align == TQZLHorzAlign::haRight)
          EXPECT_NEAR(pen.end, 10 + c.widthMM, 0.15);
        else
          EXPECT_NEAR((pen.start + pen.end) / 2, 10 + c.widthMM / 2, 0.35);
      }
    }
  }
}

}  // namespace
}  // namespace pnd
