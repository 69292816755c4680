// The single-line text painted on screen, in exports and on paper: painted advances equal the
// measured widths, the display-width clip belongs to the label view only, and texts with boxes,
// frames, paddings, radii, alignments and turns look as in the document's SVG export.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/print_info.h"
#include "editing/edit_action.h"
#include "document/measure.h"
#include "render/canvas_wrap.h"
#include "render/draw_context.h"
#include "render/paint_fonts.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd {
namespace {

class TPaintTextLabel : public test::TTestLabel {
 public:
  TPaintTextLabel() {
    Measure().SetPaperSizeMM(120, 90);
    Measure().SetLabelSizeMM(120, 90);
  }
  TPNDBaseItem* NewText(int64_t x1, int64_t y1) override {
    TPNDText& t = TPNDBaseItem::Create<TPNDText>(*this, false);
    t.SetBase(1, x1, y1);
    return &t;
  }
  TPNDBaseItem* NewParagraph(int64_t x1, int64_t y1, int64_t w, int64_t h) override {
    TPNDParagraph& p = TPNDBaseItem::Create<TPNDParagraph>(*this, false);
    p.SetBase(1, x1, y1);
    p.SetBase(2, x1 + w, y1 + h);
    p.CalcBounds();
    return &p;
  }
  TPNDText& Text(double xMM, double yMM, const std::string& aText) {
    auto& t = static_cast<TPNDText&>(*NewText(std::llround(xMM * 1000), std::llround(yMM * 1000)));
    t.SetFontName("Liberation Sans");
    t.SetText(aText);
    return t;
  }
  // Runs the queued recalculations, as closing an update bracket does.
  void Flush() {
    BeginUpdate(false);
    EndUpdate();
  }
};

std::string Tmp(const std::string& aName) {
  return "/tmp/i20-text-" + std::to_string(getpid()) + "-" + aName;
}

// The faces whose painted and exported widths are checked against the measured ones.
struct TWidthFace {
  const char* family;
  bool bold, italic;
};
const TWidthFace kWidthFaces[] = {{"Liberation Sans", false, false},
                                  {"Liberation Sans", true, false},
                                  {"Liberation Sans", false, true},
                                  {"DejaVu Sans", true, false}};

// The painted advance of a text with kerning pairs equals its measured width at every size and
// resolution, for every face style.
TEST(TextPainterTest, PaintedAdvanceEqualsMeasuredWidth) {
  const std::string text = "AVATAR To Wave, 10 AV To";
  for (const TWidthFace& f : kWidthFaces) {
    for (double mm : {1.5, 4.0, 20.0}) {
      int32_t a = 0, d = 0, u = 0, lh = 0;
      double ratio = 0;
      TPNDCalc::FontSettings(f.family, static_cast<int32_t>(mm * 1000), f.bold, f.italic, a, d, u, lh, ratio);
      const int32_t measured = TPNDCalc::CalcTxtSize(text);
      const TPaintFace& face = PaintFace(f.family, f.bold, f.italic);
      ASSERT_TRUE(FaceValid(face)) << f.family;
      for (int dpi : {96, 300, 600}) {
        const double em = mm * dpi / 25.4 * ratio;
        const double painted = PaintTextWidth(face, text, em);
        const double expected = measured * dpi / 25400.0;
        EXPECT_NEAR(painted, expected, expected * 0.001)
            << f.family << (f.bold ? " bold" : "") << (f.italic ? " italic" : "") << " " << mm << " mm " << dpi
            << " dpi";
      }
    }
  }
}

// A short text painted into a 32-bit image again and again, as every pass paints the same digits
// and labels, gives the pixels of drawing it straight into an image that takes no shortcut
// (RGBA8888 order) within 8-bit rounding; each case changes one thing of the one before, so a
// repeated paint that showed an earlier colour, outline, decoration, turn, size, text or
// sub-pixel place fails. The second paint, a whole number of pixels further, is the first moved.
TEST(TextPainterTest, RepeatedPaintsMatchStraightDrawing) {
  const TPaintFace& face = PaintFace("Liberation Sans", false, false);
  ASSERT_TRUE(FaceValid(face));
  struct TCase {
    const char* text;
    double em, outline;
    bool underline;
    TAlphaColor color;
    double turn, x, y;
  };
  const TCase cases[] = {
      {"Wave 0123", 30.3, 1, false, 0xFF000000, 0, 10.25, 40.5},
      {"Wave 0123", 30.3, 1, false, 0xFFC00020, 0, 10.25, 40.5},
      {"Wave 0123", 30.3, 0, false, 0xFFC00020, 0, 10.25, 40.5},
      {"Wave 0123", 30.3, 0, true, 0xFFC00020, 0, 10.25, 40.5},
      {"Wave 0123", 30.3, 0, true, 0xFFC00020, 0, 10.75, 40.125},
      {"Wave 0123", 30.3, 1, false, 0x80000000, 0, 10.75, 40.125},
      {"Wave 0123", 30.3, 1, false, 0xFF000000, 90, 60.5, 190.5},
      {"Wave 0123", 30.3, 1, false, 0xFF000000, 33, 40.5, 150.5},
      {"Wave 0123", 12, 1, false, 0xFF000000, 0, 10.25, 40.5},
      {"Wave 0124", 12, 1, false, 0xFF000000, 0, 10.25, 40.5},
  };
  auto paint = [&](QImage::Format aFormat, const TCase& c, double aShift, Qt::GlobalColor aGround) {
    QImage image(400, 260, aFormat);
    image.fill(aGround);
    QPainter p(&image);
    p.translate(c.x + aShift, c.y + aShift);
    p.rotate(-c.turn);
    PaintText(p, face, c.text, c.em, c.color, c.outline, c.underline);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  for (Qt::GlobalColor ground : {Qt::white, Qt::transparent}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " em " + std::to_string(c.em) + " turn " + std::to_string(c.turn) +
                   " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
      const QImage straight = paint(QImage::Format_RGBA8888_Premultiplied, c, 0, ground);
      const QImage first = paint(QImage::Format_ARGB32_Premultiplied, c, 0, ground);
      const QImage moved = paint(QImage::Format_ARGB32_Premultiplied, c, 7, ground);
      int worst = 0, inked = 0;
      for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
          const QRgb a = straight.pixel(x, y), b = first.pixel(x, y);
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
          if (a != straight.pixel(0, 0)) ++inked;
          if (x + 7 < moved.width() && y + 7 < moved.height()) {
            ASSERT_EQ(b, moved.pixel(x + 7, y + 7)) << x << ", " << y;
          }
        }
      }
      EXPECT_LE(worst, 2);
      EXPECT_GT(inked, 100);
    }
  }
}

// Glyph outlines are kept per thread for every later text: a text painted after others that share
// its glyphs at other sizes (whole-pixel and drawn under a scale), in another order and at other
// places, short and long, has exactly the pixels it has as the first text its thread paints.
TEST(TextPainterTest, TextsSharingGlyphsPaintAsTheFirstTextOfAThread) {
  std::string longText;
  while (longText.size() < 300) longText += "AVATAR Wave 0123 ";
  struct TCase {
    std::string text;
    double em;
  };
  const TCase cases[] = {{"Wave 0123", 30.3}, {"Wave 0123", 30}, {"3210 evaW", 30.3}, {longText, 12.5}};
  auto paint = [](const TCase& c) {
    QImage image(2200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(5.5 + c.text.size() % 7, 60.25);
    PaintText(p, PaintFace("Liberation Sans", false, false), c.text, c.em, 0xFF000000, 1, false);
    return image;
  };
  auto onThread = [](const auto& aBody) {
    std::thread worker(aBody);
    worker.join();
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " em " + std::to_string(c.em));
    QImage first, after;
    onThread([&] { first = paint(c); });
    onThread([&] {
      for (const TCase& other : cases)
        if (&other != &c) paint(other);
      after = paint(c);
    });
    int inked = 0;
    for (int y = 0; y < first.height(); ++y)
      for (int x = 0; x < first.width(); ++x) inked += first.pixel(x, y) != 0xFFFFFFFF;
    EXPECT_GT(inked, 200);
    int differ = 0, worst = 0;
    for (int y = 0; y < first.height(); ++y)
      for (int x = 0; x < first.width(); ++x) {
        const QRgb a = first.pixel(x, y), b = after.pixel(x, y);
        if (a != b) ++differ, worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    EXPECT_TRUE(first == after) << differ << " pixels differ, by up to " << worst;
  }
}

// In a PDF export the words' widths, as pdftotext -bbox reads them from the embedded fonts, equal
// the measured widths within 0.1 %, for every face style, size and export resolution.
TEST(TextPainterTest, PdfExportWordWidthsEqualMeasuredWidths) {
  const double sizes[] = {1.5, 4.0, 20.0};
  TPaintTextLabel doc;
  doc.Measure().SetPaperSizeMM(420, 200);
  doc.Measure().SetLabelSizeMM(420, 200);
  // One word per text (pdftotext cuts at blanks), each with kerning pairs and its own last letter.
  std::map<std::string, double> expected;  // word -> measured width in points
  doc.BeginUpdate(true);
  for (size_t f = 0; f < std::size(kWidthFaces); ++f) {
    for (size_t z = 0; z < std::size(sizes); ++z) {
      const std::string word = std::string("AVAToWa") + static_cast<char>('a' + f * std::size(sizes) + z);
      TPNDText& t = doc.Text(5 + 100.0 * f, 10 + 50.0 * z, word);
      t.SetFontName(kWidthFaces[f].family);
      t.SetBold(kWidthFaces[f].bold);
      t.SetItalic(kWidthFaces[f].italic);
      t.SetFontHeight(static_cast<float>(sizes[z]));
      int32_t a = 0, d = 0, u = 0, lh = 0;
      double ratio = 0;
      const TWidthFace& face = kWidthFaces[f];
      TPNDCalc::FontSettings(face.family, static_cast<int32_t>(sizes[z] * 1000), face.bold, face.italic, a, d, u,
                             lh, ratio);
      expected[word] = TPNDCalc::CalcTxtSize(word) * 72.0 / 25400.0;
    }
  }
  doc.EndUpdate();
  for (int dpi : {96, 300, 600}) {
    SCOPED_TRACE(dpi);
    const std::string pdf = Tmp("bbox-" + std::to_string(dpi) + ".pdf");
    test::WriteDocumentPdf(doc, pdf, dpi);
    const std::string html = test::RunCommand("pdftotext -bbox '" + pdf + "' - 2>&1");
    size_t found = 0;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
      const size_t open = html.find('>', at), close = html.find("</word>", at);
      const std::string word = html.substr(open + 1, close - open - 1);
      const auto attribute = [&](const char* name) {
        const size_t p = html.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
        return std::stod(html.substr(p, html.find('"', p) - p));
      };
      const auto it = expected.find(word);
      if (it == expected.end()) continue;
      ++found;
      const double width = attribute("xMax") - attribute("xMin");
      EXPECT_NEAR(width, it->second, it->second * 0.001) << word;
    }
    EXPECT_EQ(found, expected.size()) << html;
  }
}

// A 50 mm text with a display width of 30 mm shows 30 mm of it only in the label view: the left,
// middle or right part by its alignment.
TEST(TextPainterTest, DisplayWidthClipsOnlyTheLabelView) {
  constexpr int kDpi = 300;
  const double pxPerMM = kDpi / 25.4;
  for (TQZLHorzAlign h : {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight}) {
    TPaintTextLabel doc;
    TPNDText& t = doc.Text(60, 20, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    t.SetFontHeight(5);
    t.SetHorzAlign(h);
    doc.Flush();
    // Scale the text to about 50 mm with the font height.
    const double full = (t.BoundsRect().Right - t.BoundsRect().Left) / 1000.0;
    ASSERT_GT(full, 10);
    t.SetFontHeight(static_cast<float>(5 * 50 / full));
    doc.Flush();
    const double width = (t.BoundsRect().Right - t.BoundsRect().Left) / 1000.0;
    t.SetDispWidth(30000);
    const QRect label = test::ItemInkBounds(doc, TQZLDrawState::dsLabel, kDpi, t);
    const QRect exported = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, t);
    EXPECT_NEAR(label.width() / pxPerMM, 30, 1.0) << Ord(h);
    EXPECT_NEAR(exported.width() / pxPerMM, width, 1.0) << Ord(h);
    const double mid = (label.left() + label.right()) / 2.0 / pxPerMM;
    const double expectedMid = h == TQZLHorzAlign::haLeft ? 60 + 15 : h == TQZLHorzAlign::haRight ? 60 - 15 : 60;
    EXPECT_NEAR(mid, expectedMid, 1.0) << Ord(h);
  }
}

// Texts with and without boxes, frames, paddings and radii, at every alignment and turn, painted
// in the export state and printed, against rsvg-convert's rendering of the SVG export: each
// item's region plus 1 mm may differ in at most 7 % of its pixels (texts without kerning pairs,
// which SVG viewers kern and the painters do not; frames of 0.1 mm, since the screen draws a
// frame inside the box and the SVG centres it on the edge). Paddings and radii are
// millimetres in every unit of a labelling document.
class TextMatchesSvgTest : public ::testing::TestWithParam<TQZLUnits> {};

TEST_P(TextMatchesSvgTest, EveryTextWithinTolerance) {
  constexpr int kDpi = 300;
  // Glyphs are outlined one pixel wide on screen, which the SVG does not do; printed texts sit on
  // whole pixels at a whole-pixel character height.
  constexpr double kLimit = 0.07;
  TPaintTextLabel doc;
  doc.SetUnits(GetParam());
  doc.BeginUpdate(true);
  std::vector<TPNDText*> items;
  const TQZLAngle turns[] = {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270};
  const TQZLHorzAlign hs[] = {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      TPNDText& t = doc.Text(15 + 30 * i, 15 + 28 * j, j == 1 ? "Hill 42" : "Minn 17");
      t.SetFontHeight(4.0f);
      t.SetAngle(turns[i]);
      t.SetHorzAlign(hs[j]);
      t.SetVertAlign(static_cast<TQZLVertAlign>(j));
      t.SetBold(j == 2);
      if ((i + j) % 2 == 0) {
        t.SetFilled(true);
        t.SetBackColor(0xFFFFE0A0);
        t.SetPenWidth(0.1f);
        t.SetColor(0xFF0000C0);
        t.SetPaddingX(1.5f);
        t.SetPaddingY(1.0f);
        if (j == 1) t.SetRadio(1.0f);
      }
      items.push_back(&t);
    }
  }
  doc.EndUpdate();
  const std::string stem = Tmp("svg" + std::to_string(Ord(GetParam())));
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  painted.save(QString::fromStdString(stem + "-painted.png"));
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
  ASSERT_FALSE(svg.isNull());
  ASSERT_FALSE(printed.isNull());
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  for (size_t i = 0; i < items.size(); ++i) {
    const QRect ink = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, *items[i]);
    ASSERT_FALSE(ink.isEmpty()) << "item " << i;
    const QRect region = ink.adjusted(-mm, -mm, mm, mm);
    EXPECT_LE(test::DifferentShare(painted, svg, region, stem), kLimit) << "painted item " << i;
    EXPECT_LE(test::DifferentShare(printed, svg, region, stem), kLimit) << "printed item " << i;
  }
}

// Paragraphs at every turn, boxed and framed or bare, painted in the export state against the
// SVG export: the stored lines land where the SVG puts them.
TEST(ParagraphPainterTest, DrawnLinesMatchSvg) {
  constexpr int kDpi = 300;
  constexpr double kLimit = 0.07;
  TPaintTextLabel doc;
  doc.BeginUpdate(true);
  std::vector<TPNDBaseItem*> items;
  const TQZLAngle turns[] = {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270};
  for (int i = 0; i < 4; ++i) {
    auto& para = static_cast<TPNDParagraph&>(*doc.NewParagraph(5000 + 29000 * i, 10000, 26000, 40000));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(3.5f);
    para.SetText("Minimum fill 500 ml. Keep in a cool dry place, out of sunlight.");
    para.SetAngle(turns[i]);
    para.SetPaddingX(1.5f);
    para.SetPaddingY(1.0f);
    if (i % 2 == 0) {
      para.SetFilled(true);
      para.SetBackColor(0xFFE0F0FF);
    }
    para.SetPenWidth(0.1f);
    items.push_back(&para);
  }
  doc.EndUpdate();
  const std::string stem = Tmp("para");
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  painted.save(QString::fromStdString(stem + "-painted.png"));
  ASSERT_FALSE(svg.isNull());
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  for (size_t i = 0; i < items.size(); ++i) {
    const QRect ink = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, *items[i]);
    ASSERT_FALSE(ink.isEmpty()) << "item " << i;
    EXPECT_LE(test::DifferentShare(painted, svg, ink.adjusted(-mm, -mm, mm, mm), stem), kLimit) << "item " << i;
  }
}

// Paragraphs printed at every turn, wrapped afresh in the printer's font: without paddings (the
// stored layout pads twice, the printed one once) the printed lines land where the SVG puts the
// stored ones, and pdftotext reads the printed words.
TEST(ParagraphPainterTest, PrintedLinesMatchSvg) {
  constexpr int kDpi = 300;
  constexpr double kLimit = 0.07;
  TPaintTextLabel doc;
  doc.BeginUpdate(true);
  std::vector<TPNDBaseItem*> items;
  const TQZLAngle turns[] = {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270};
  const TQZLHorzAlign hs[] = {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight,
                              TQZLHorzAlign::haLeft};
  for (int i = 0; i < 4; ++i) {
    auto& para = static_cast<TPNDParagraph&>(*doc.NewParagraph(5000 + 29000 * i, 10000, 26000, 40000));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(3.5f);
    para.SetText("Minimum fill 500 ml.\r\nKeep cool and dry, out of sunlight.");
    para.SetAngle(turns[i]);
    para.SetHorzAlign(hs[i]);
    para.SetVertAlign(i == 3 ? TQZLVertAlign::vaBottom : TQZLVertAlign::vaTop);
    para.SetPaddingX(0);
    para.SetPaddingY(0);
    para.SetFilled(i % 2 == 0);
    para.SetBackColor(0xFFE0F0FF);
    para.SetPenWidth(0.1f);
    items.push_back(&para);
  }
  doc.EndUpdate();
  const std::string stem = Tmp("para-print");
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, stem + ".pdf", kDpi), kDpi);
  ASSERT_FALSE(svg.isNull());
  ASSERT_FALSE(printed.isNull());
  const int mm = static_cast<int>(std::lround(kDpi / 25.4));
  for (size_t i = 0; i < items.size(); ++i) {
    const QRect ink = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, *items[i]);
    ASSERT_FALSE(ink.isEmpty()) << "item " << i;
    EXPECT_LE(test::DifferentShare(printed, svg, ink.adjusted(-mm, -mm, mm, mm), stem), kLimit) << "item " << i;
  }
  std::string text = test::RunCommand("pdftotext -raw '" + stem + ".pdf' - 2>&1");
  for (const char* word : {"Minimum", "sunlight."}) EXPECT_NE(text.find(word), std::string::npos) << text;
}

// A bound paragraph prints its source's value; its printed box follows the printed lines: grown to
// them with the grow flag, shrunk to them with only the shrink flag, kept otherwise. At a drawing
// scale of 10 the printed lines keep their paper size, as on screen.
TEST(ParagraphPainterTest, BoundParagraphGrowsAndShrinksItsPrintedBox) {
  constexpr int kDpi = 300;
  const double k = kDpi / 25.4;
  struct Case {
    double heightMM;
    bool grow, shrink;
    double expectedMM;  // printed box height; < 0: one line and both paddings
    bool printsText;    // a box kept smaller than its paddings and a line holds no line
  };
  const Case cases[] = {
      {2, true, false, -1, true}, {30, false, true, -1, true}, {30, false, false, 30, true}, {2, false, false, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heightMM << " mm, grow " << c.grow << ", shrink " << c.shrink);
    TPaintTextLabel doc;
    doc.Data().SetLinkData(true);
    TPNDCounter& serial = TPNDCounter::Create(doc);
    serial.Name = "Serial";
    serial.SetNumFrom(4711);
    serial.Reset();
    auto& para = static_cast<TPNDParagraph&>(
        *doc.NewParagraph(10000, 10000, 40000, static_cast<int64_t>(std::llround(c.heightMM * 1000))));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(4);
    para.SetText("design");
    para.SetPaddingX(1);
    para.SetPaddingY(1);
    para.SetFilled(true);
    para.SetBackColor(0xFF80C0FF);
    para.SetIncHeight(c.grow);
    para.SetDecHeight(c.shrink);
    para.SetData(TQZLFillType::ftField, "@Serial", "");
    doc.Flush();
    doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
    const std::string pdf = Tmp("bound-para-" + std::to_string(&c - cases) + ".pdf");
    const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, pdf, kDpi), kDpi);
    const std::string text = test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
    EXPECT_EQ(text.find("4711") != std::string::npos, c.printsText) << text;
    EXPECT_EQ(text.find("design"), std::string::npos) << text;
    QRect back;
    for (int y = 0; y < printed.height(); ++y)
      for (int x = 0; x < printed.width(); ++x)
        if (qAbs(qRed(printed.pixel(x, y)) - 0x80) < 24 && qAbs(qBlue(printed.pixel(x, y)) - 0xFF) < 24)
          back |= QRect(x, y, 1, 1);
    ASSERT_FALSE(back.isEmpty());
    // One line of 4 mm at single spacing, and a millimetre above and below it.
    const double expected = c.expectedMM < 0 ? 4 + 2 : c.expectedMM;
    EXPECT_NEAR(back.height() / k, expected, 0.3);
  }
}

TEST(ParagraphPainterTest, PrintedLinesKeepTheirPaperSizeAtADrawingScale) {
  constexpr int kDpi = 300;
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  QRect ink[2];
  for (int64_t scale : {1, 10}) {
    TPaintTextLabel doc;
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(scale);
    auto& para = static_cast<TPNDParagraph&>(*doc.NewParagraph(10000 * scale, 10000 * scale, 40000 * scale,
                                                               50000 * scale));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(4);
    para.SetInterline(1.5f);
    para.SetText(text);
    doc.Flush();
    const std::string pdf = Tmp("scale-para-" + std::to_string(scale) + ".pdf");
    ink[scale == 1 ? 0 : 1] = test::InkBounds(test::RasterPdf(test::PrintDocumentPdf(doc, pdf, kDpi), kDpi));
    const QRect drawn = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, para);
    EXPECT_NEAR(ink[scale == 1 ? 0 : 1].height(), drawn.height(), 0.5 * kDpi / 25.4) << scale;
  }
  EXPECT_NEAR(ink[1].height(), ink[0].height(), 3);
  EXPECT_NEAR(ink[1].width(), ink[0].width(), 3);
}

// The printed wrap in pixels of the printer's font: lines break where the printed widths need it,
// no padding, bottoms rounded; the vertical alignment applies unless the shrink flag is set or the
// text overflowed; a word wider than the box ends the layout with the lines before it.
TEST(CanvasWrapTest, LaysLinesOutInPrinterPixels) {
  const TPaintFace& face = PaintFace("Liberation Sans", false, false);
  ASSERT_TRUE(FaceValid(face));
  const double em = 20;
  const int32_t wordWidth = static_cast<int32_t>(std::ceil(PaintTextWidth(face, "abc", em)));
  const int32_t width = 2 * wordWidth + static_cast<int32_t>(PaintTextWidth(face, " ", em)) + 2;
  TxtLines lines;
  // Two words fit a line, the third goes to the next.
  int32_t h = CalcCanvasTxtPts("abc abc abc", face, em, lines, 200, width, 22.5f, TQZLHorzAlign::haLeft,
                               TQZLVertAlign::vaTop, false, false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].txF, 1);
  EXPECT_EQ(lines[0].txT, 8);
  EXPECT_EQ(lines[1].bY, 22);  // 22.5 rounds half to even
  EXPECT_EQ(h, 45);
  struct Case {
    TQZLHorzAlign h;
    TQZLVertAlign v;
    bool shrink;
    int64_t bX1, bY0, bY1;  // second line's left, both tops
  };
  const int64_t w1 = static_cast<int64_t>(std::nearbyint(PaintTextWidth(face, "abc", em)));
  const Case cases[] = {
      {TQZLHorzAlign::haRight, TQZLVertAlign::vaBottom, false, width - w1, 155, 177},
      {TQZLHorzAlign::haCenter, TQZLVertAlign::vaCenter, false, (width - w1) / 2, 77, 100},
      {TQZLHorzAlign::haJustify, TQZLVertAlign::vaBottom, true, 0, 0, 22},
  };
  for (const Case& c : cases) {
    CalcCanvasTxtPts("abc abc abc", face, em, lines, 200, width, 22.5f, c.h, c.v, false, c.shrink);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].bX, c.bX1) << Ord(c.h);
    EXPECT_EQ(lines[0].bY, c.bY0) << Ord(c.v);
    EXPECT_EQ(lines[1].bY, c.bY1) << Ord(c.v);
  }
  // Overflow: only what fits, top-aligned; a wide word stops the layout after the lines before it.
  h = CalcCanvasTxtPts("abc abc abc abc abc", face, em, lines, 40, width, 22.5f, TQZLHorzAlign::haLeft,
                       TQZLVertAlign::vaBottom, false, false);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].bY, 0);
  for (const char* text : {"abc\r\nabcabcabcabcabc", "abc abcabcabcabcabc"}) {
    h = CalcCanvasTxtPts(text, face, em, lines, 200, width, 22.5f, TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop,
                         false, false);
    EXPECT_EQ(lines.size(), 1u) << text;
    EXPECT_EQ(h, 22) << text;
  }
}

// A tab draws as one blank and any other C0 control as nothing, in the export pass, the PDF export,
// print and the SVG: "Name:\tValue" draws the ink of "Name:" and of "Value" drawn where the text
// with its tab ends, a GS1 text with its separators that of the text without them (no missing-glyph
// box), and a paragraph's tabbed lines those of the same lines with blanks. A line end in a text
// drawn on one line (CR LF, LF or CR, as a spreadsheet cell holds it) draws as one blank too.
TEST(TextPainterTest, TabsAndControlsDrawAsBlanks) {
  constexpr int kDpi = 300;
  const std::string gs1 = "(01)09501101020917\x1D(10)ABC123\x1D(21)XYZ";
  const auto text = [](TPaintTextLabel& aDoc, double aX, double aY, const std::string& aText) -> TPNDText& {
    TPNDText& t = aDoc.Text(aX, aY, aText);
    t.SetFontHeight(4.0f);
    return t;
  };
  const auto paragraph = [](TPaintTextLabel& aDoc, const std::string& aText) {
    auto& para = static_cast<TPNDParagraph&>(*aDoc.NewParagraph(10000, 50000, 90000, 30000));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(3.5f);
    para.SetText(aText);
  };
  TPaintTextLabel place;
  TPNDText& nameAndTab = text(place, 10, 10, "Name:\t");
  place.Flush();
  ASSERT_GT(nameAndTab.MeasuredWidth(), 0);

  TPaintTextLabel tabbed, apart;
  tabbed.BeginUpdate(true);
  const TPNDText& whole = text(tabbed, 10, 10, "Name:\tValue");
  text(tabbed, 10, 30, gs1);
  paragraph(tabbed, "Name:\tValue\nKey:\t\tX\tY");
  const TPNDText& crLf = text(tabbed, 5, 20, "Omega\r\nlast");
  text(tabbed, 45, 20, "Omega\nlast");
  text(tabbed, 85, 20, "Omega\rlast");
  tabbed.EndUpdate();
  apart.BeginUpdate(true);
  const TPNDText& name = text(apart, 10, 10, "Name:");
  const TPNDText& value = text(apart, 10 + nameAndTab.MeasuredWidth() / 1000.0, 10, "Value");
  text(apart, 10, 30, std::string(gs1).erase(29, 1).erase(18, 1));
  paragraph(apart, "Name: Value\nKey:  X Y");
  const TPNDText& blank = text(apart, 5, 20, "Omega last");
  text(apart, 45, 20, "Omega last");
  text(apart, 85, 20, "Omega last");
  apart.EndUpdate();
  EXPECT_EQ(crLf.MeasuredWidth(), blank.MeasuredWidth());
  EXPECT_EQ(crLf.GetText(), "Omega\r\nlast");
  EXPECT_NEAR(whole.MeasuredWidth(), nameAndTab.MeasuredWidth() + value.MeasuredWidth(), 1);
  EXPECT_GT(whole.MeasuredWidth(), name.MeasuredWidth() + value.MeasuredWidth());

  const std::string a = Tmp("tabbed"), b = Tmp("apart");
  tabbed.SaveSVG(a + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  apart.SaveSVG(b + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  const struct {
    const char* output;
    QImage tabbed, apart;
  } outputs[] = {
      {"export pass", test::PaintDocument(tabbed, TQZLDrawState::dsExport, kDpi),
       test::PaintDocument(apart, TQZLDrawState::dsExport, kDpi)},
      {"PDF export", test::ExportDocumentPdf(tabbed, a + "-export.pdf", kDpi),
       test::ExportDocumentPdf(apart, b + "-export.pdf", kDpi)},
      {"print", test::RasterPdf(test::PrintDocumentPdf(tabbed, a + "-print.pdf", kDpi), kDpi),
       test::RasterPdf(test::PrintDocumentPdf(apart, b + "-print.pdf", kDpi), kDpi)},
      {"SVG", test::RenderSvg(a + ".svg", kDpi), test::RenderSvg(b + ".svg", kDpi)},
  };
  const QRect bands[] = {QRect(0, 10, 120, 10), QRect(0, 20, 120, 10), QRect(0, 30, 120, 10),
                         QRect(0, 50, 120, 30)};  // mm
  for (const auto& o : outputs) {
    ASSERT_FALSE(o.tabbed.isNull()) << o.output;
    ASSERT_EQ(o.tabbed.size(), o.apart.size()) << o.output;
    for (const QRect& band : bands) {
      const QRect px = QTransform::fromScale(kDpi / 25.4, kDpi / 25.4).mapRect(QRectF(band)).toRect();
      EXPECT_FALSE(test::InkBounds(o.tabbed.copy(px)).isEmpty()) << o.output << " at " << band.y() << " mm";
      EXPECT_LE(test::DifferentShare(o.tabbed, o.apart, px, a), 0.001) << o.output << " at " << band.y() << " mm";
    }
  }
}

// Texts of 1 MB, 100,000 tabs, control characters and invalid UTF-8, at font heights of 0 or the Int32 maximum,
// as a single line and as a paragraph, draw and print without a fault (the sanitizers watch the
// run; how long such texts take is measured by the benchmarks).
TEST(TextPainterTest, ExtremeTextsPaint) {
  constexpr int kDpi = 96;
  std::string mega(1 << 20, 'W');
  for (size_t i = 0; i < mega.size(); i += 97) mega[i] = ' ';
  const std::string control("A\x01\x07\tB\x1b[0m\x7f", 11), invalid = "caf\xC3 \xFF\xFE ok \xE2\x82";
  const std::string tabs(100000, '\t');
  const struct {
    const std::string* text;
    float height;
  } cases[] = {{&mega, 4.0f}, {&tabs, 4.0f}, {&control, 0.0f}, {&control, 2147483.647f}, {&invalid, 0.0f}, {&invalid, 2147483.647f}};
  for (const auto& c : cases) {
    TPaintTextLabel doc;
    doc.BeginUpdate(true);
    TPNDText& t = doc.Text(10, 10, *c.text);
    t.SetFontHeight(c.height);
    auto& para = static_cast<TPNDParagraph&>(*doc.NewParagraph(5000, 30000, 60000, 40000));
    para.SetFontName("Liberation Sans");
    para.SetFontHeight(c.height);
    para.SetText(*c.text);
    doc.EndUpdate();
    test::PaintDocument(doc, TQZLDrawState::dsLabel, kDpi);
    test::PrintDocumentPdf(doc, Tmp("extreme.pdf"), kDpi);
  }
}

// Typing in place: with the editor in a text action, the item selected and the document editable,
// the label view shows the whole text (no display-width clip), the width follows the typed text,
// and a focused editor draws a red caret after the first aPos characters; any other action, an
// unselected item or an export shows no caret.
TEST(TextPainterTest, EditBranchShowsTheCaret) {
  constexpr int kDpi = 300;
  TPaintTextLabel doc;
  TPNDText& t = doc.Text(10, 10, "WWWWWWWWWW");
  t.SetFontHeight(5);
  doc.Flush();
  t.SetDispWidth(5000);
  const double before = t.BoundsRect().Right - t.BoundsRect().Left;
  auto paint = [&](TQZLDrawState aState) {
    QImage page = test::BlankPage(120, 90, kDpi);
    test::PaintInto(page, aState, doc, [&](TPNDDraw& drw) {
      drw.aFocused = true;
      drw.aTxt = "WWWW";
      drw.aPos = 2;
      t.DrawElement(drw);
    });
    return page;
  };
  auto redColumns = [](const QImage& page) {
    QRect red;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb px = page.pixel(x, y);
        if (qRed(px) > 200 && qGreen(px) < 80 && qBlue(px) < 80) red |= QRect(x, y, 1, 1);
      }
    return red;
  };
  struct Case {
    const char* name;
    TQZLEdAction action;
    bool selected;
    TQZLDrawState state;
    bool caret;
  };
  const Case cases[] = {{"typing", TQZLEdAction::eaEdText, true, TQZLDrawState::dsLabel, true},
                        {"new text", TQZLEdAction::eaText, true, TQZLDrawState::dsLabel, true},
                        {"moving", TQZLEdAction::eaMove, true, TQZLDrawState::dsLabel, false},
                        {"not selected", TQZLEdAction::eaEdText, false, TQZLDrawState::dsLabel, false},
                        {"export", TQZLEdAction::eaEdText, true, TQZLDrawState::dsExport, false}};
  const double k = kDpi / 25.4;
  const TPaintFace& face = PaintFace("Liberation Sans", false, false);
  for (const Case& c : cases) {
    TAct::CurAction = c.action;
    if (c.selected)
      doc.SetSelection(&t, TQZLItemState::isSelected);
    else
      doc.ClearSelection(false);
    const QImage page = paint(c.state);
    const QRect red = redColumns(page);
    EXPECT_EQ(!red.isEmpty(), c.caret) << c.name;
    if (c.caret) {
      const double em = 5 * k * t.Ratio();
      EXPECT_NEAR(red.left(), 10 * k + PaintTextWidth(face, "WW", em), 1.5) << c.name;
      EXPECT_NEAR(red.height(), (t.Ascent() + t.Descent()) * k / 1000, 2) << c.name;
      // No display-width clip while typing: the whole text shows.
      EXPECT_NEAR(test::InkBounds(page).width(), before * k / 1000, 3) << c.name;  // plus the glyph outline
    }
  }
  TAct::CurAction = TQZLEdAction::eaNone;
}

INSTANTIATE_TEST_SUITE_P(Units, TextMatchesSvgTest,
                         ::testing::Values(TQZLUnits::unMM, TQZLUnits::unINCH, TQZLUnits::unCM));

}  // namespace
}  // namespace pnd
