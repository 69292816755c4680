// Poly texts written to SVG, painted (export pass into a 300-dpi image and into a PDF through
// QPdfWriter) and printed (QPrinter PDF). Four documents, each a row of cells with one item at each
// quarter turn: the text kind (three segments of different fonts and heights, all three alignments
// each way, frames with and without round corners, and none), the GS1 barcode kind in two Code 128
// variants, and the QR and Data Matrix kinds. Their SVG files are golden; every code of every output
// decodes (ZXingReader), the GS1 ones as GS1 data; the painted texts look like the SVG's. Then the
// painter's mends, each against what it used to do.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/data.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/poly_text_component.h"
#include "support/barcode_reader.h"
#include "support/document_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using PT = TQZLPolyType;
using HA = TQZLHorzAlign;
using VA = TQZLVertAlign;
using AG = TQZLAngle;

constexpr int kPaintDpi = 300;
constexpr int kPrintDpi = 600;
constexpr const char* kGS1Text = "01095011015300031725010110ABC123";
// The matrix kinds' identifiers: a lot of open length between two fixed-length fields, so that the
// reader can only tell the lot from the date by the separator after it.
constexpr const char* kGS1MatrixBytes = "0109501101530003" "10L007\x1D" "17270318";

class TPolyDoc : public test::TTestLabel {};

std::string Stem(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-poly-" + aName;
}

int64_t Base(double aMM) { return static_cast<int64_t>(std::llround(aMM * 1000)); }

// GS1 segments: identifiers in parentheses before their data.
void AddSegments(TPNDPolyText& p, std::initializer_list<std::pair<const char*, const char*>> aFields) {
  for (const auto& [ai, value] : aFields) {
    TPNDDataPoly& s = p.AddElement(value, "");
    s.SetFontName("Liberation Sans");
    s.SetFontHeight(3);
    s.SetIA(ai);
    s.SetAddParenthesis(true);
  }
}

// The three GS1 segments of the linear kinds.
void AddGS1Segments(TPNDPolyText& p) { AddSegments(p, {{"01", "09501101530003"}, {"17", "250101"}, {"10", "ABC123"}}); }

// Three segments of the matrix kinds: a variable-length lot between two fixed-length fields.
void AddGS1MatrixSegments(TPNDPolyText& p) { AddSegments(p, {{"01", "09501101530003"}, {"10", "L007"}, {"17", "270318"}}); }

// The three text segments of different fonts and heights.
void AddTextSegments(TPNDPolyText& p) {
  struct TSeg {
    const char* text;
    const char* font;
    float height;
    bool bold, italic;
    TAlphaColor color;
  };
  const TSeg segs[] = {{"Lot ", "Liberation Sans", 4, false, false, 0xFF000000},
                       {"A17", "DejaVu Serif", 6, true, false, 0xFF003080},
                       {" 2026", "Liberation Mono", 3, false, true, 0xFF800000}};
  for (const TSeg& s : segs) {
    TPNDDataPoly& d = p.AddElement(s.text, "");
    d.SetFontName(s.font);
    d.SetFontHeight(s.height);
    d.SetBold(s.bold);
    d.SetItalic(s.italic);
    d.SetFontColor(s.color);
  }
}

struct TRow {
  std::unique_ptr<TPolyDoc> doc;
  std::vector<TPNDPolyText*> items;
  double cell = 0;  // millimetres
  std::string name;
  std::string svgPath;
};

enum class TRowKind { Text, GS1Auto, GS1B, Codes2D };

TPNDPolyText& Build(TRow& row, int aIndex, PT aKind, AG aAngle) {
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(*row.doc, false);
  const double cx = (aIndex + 0.5) * row.cell, cy = row.cell / 2;
  p.AssignPoints({TQZLPto{Base(cx), Base(cy)}, TQZLPto{Base(cx), Base(cy)}});
  p.SetPolyType(aKind);
  p.SetAngle(aAngle);
  row.items.push_back(&p);
  return p;
}

// Moves an item so that its bounds' centre lies at its cell's centre.
void Centre(TRow& row, TPNDPolyText& p, int aIndex) {
  p.Recalc(1);
  const TQZLRect& b = p.BoundsRect();
  const int64_t cx = Base((aIndex + 0.5) * row.cell), cy = Base(row.cell / 2);
  const TQZLPto p1 = p.GetPoint(1);
  p.AssignPoints({TQZLPto{p1.bX + cx - (b.Left + b.Right) / 2, p1.bY + cy - (b.Top + b.Bottom) / 2}, p.GetPoint(2)});
  p.Recalc(1);
}

TRow MakeRow(TRowKind aKind) {
  TRow row;
  row.doc = std::make_unique<TPolyDoc>();
  const AG angles[] = {AG::ag0, AG::ag90, AG::ag180, AG::ag270};
  int count = 4;
  switch (aKind) {
    case TRowKind::Text: {
      row.name = "text";
      row.cell = 60;
      const HA horz[] = {HA::haLeft, HA::haCenter, HA::haRight, HA::haCenter};
      const VA vert[] = {VA::vaTop, VA::vaCenter, VA::vaBottom, VA::vaTop};
      for (int i = 0; i < 4; ++i) {
        TPNDPolyText& p = Build(row, i, PT::poText, angles[i]);
        AddTextSegments(p);
        p.SetHorzAlign(horz[i]);
        p.SetVertAlign(vert[i]);
        p.SetPaddingX(1);
        p.SetPaddingY(0.5f);
        // A round filled frame, a square unfilled one, none at all, a fill without border.
        p.SetFilled(i == 0 || i == 3);
        p.SetBackColor(i == 0 ? 0xFFE8F0FF : 0xFFFFF0D0);
        p.SetPenWidth(i == 0 ? 0.3f : i == 1 ? 0.2f : 0);
        p.SetColor(0xFF006000);
        p.Recalc(1);
        if (i == 0) p.SetRadio(1.5f);
      }
      break;
    }
    case TRowKind::GS1Auto:
    case TRowKind::GS1B:
      row.name = aKind == TRowKind::GS1Auto ? "gs1auto" : "gs1b";
      row.cell = 110;
      for (int i = 0; i < 4; ++i) {
        TPNDPolyText& p = Build(row, i, PT::poBarcode, angles[i]);
        AddGS1Segments(p);
        p.SetCodeType(aKind == TRowKind::GS1Auto ? TQZLBarType::btEAN128AUTO : TQZLBarType::btEAN128B);
        p.SetBarWidth(0.25f);
        p.SetPaddingX(3);
        p.SetPaddingY(1);
        p.SetHorzAlign(i % 2 == 0 ? HA::haLeft : HA::haCenter);
        p.SetFilled(false);
      }
      break;
    case TRowKind::Codes2D:
      row.name = "codes2d";
      row.cell = 40;
      count = 8;
      for (int i = 0; i < 8; ++i) {
        TPNDPolyText& p = Build(row, i, i < 4 ? PT::poQR : PT::poDataMatrix, angles[i % 4]);
        AddGS1MatrixSegments(p);
        p.SetBarWidthFactor(1);  // square modules
        p.SetBarWidth(0.5f);
        p.SetPaddingX(2);
        p.SetPaddingY(2);
        p.SetHorzAlign(i % 3 == 0 ? HA::haLeft : i % 3 == 1 ? HA::haCenter : HA::haRight);
        p.SetVertAlign(i % 2 == 0 ? VA::vaTop : VA::vaBottom);
        p.SetFilled(i % 2 == 1);
        p.SetBackColor(0xFFF0F0F0);
      }
      break;
  }
  row.doc->Measure().SetPaperSizeMM(static_cast<float>(count * row.cell), static_cast<float>(row.cell));
  row.doc->Measure().SetLabelSizeMM(static_cast<float>(count * row.cell), static_cast<float>(row.cell));
  for (int i = 0; i < count; ++i) Centre(row, *row.items[static_cast<size_t>(i)], i);
  row.svgPath = Stem(row.name) + ".svg";
  row.doc->SaveSVG(row.svgPath, TQZLExportSVG::svCurrentUnit, 1, false);
  return row;
}

const TRow& RowOf(TRowKind aKind) {
  static TRow rows[4];
  TRow& r = rows[static_cast<int>(aKind)];
  if (!r.doc) r = MakeRow(aKind);
  return r;
}

QRect CellPixels(const TRow& row, int aIndex, int aDpi) {
  const double px = aDpi / 25.4;
  const int size = static_cast<int>(std::lround(row.cell * px));
  return QRect(static_cast<int>(std::lround(aIndex * row.cell * px)), 0, size, size);
}

bool HaveTools() {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "pdftoppm", "pdftotext", "compare"})
    if (!test::HaveTool(tool)) return false;
  return true;
}

// The item's bounds in pixels at aDpi with a quiet zone of 3 mm around them.
QRect ItemPixels(const TPNDBaseItem& aItem, int aDpi) {
  const double f = aDpi / 25.4 / 1000.0;
  const int quiet = static_cast<int>(std::lround(3 * aDpi / 25.4));
  const TQZLRect& b = aItem.BoundsRect();
  return QRect(QPoint(static_cast<int>(b.Left * f), static_cast<int>(b.Top * f)),
               QPoint(static_cast<int>(b.Right * f), static_cast<int>(b.Bottom * f)))
      .adjusted(-quiet, -quiet, quiet, quiet);
}

// Every item of the four outputs of a row, cut out with its quiet zone and saved in grey for one
// ZXingReader run: the SVG rendered by rsvg-convert and the export pass into a 300-dpi image, the
// QPdfWriter export (300 dpi) and the printed PDF (600 dpi) read back by pdftoppm.
std::vector<std::string> ItemFiles(const TRow& row) {
  std::vector<std::string> files;
  const std::string stem = Stem(row.name);
  auto save = [&](const QImage& aImage, const char* aSource, int aDpi) {
    EXPECT_FALSE(aImage.isNull()) << aSource;
    for (size_t i = 0; i < row.items.size(); ++i) {
      const std::string file = stem + "-" + aSource + "-" + std::to_string(i) + ".png";
      aImage.copy(ItemPixels(*row.items[i], aDpi))
          .convertToFormat(QImage::Format_Grayscale8)
          .save(QString::fromStdString(file), nullptr, 0);
      files.push_back(file);
    }
  };
  save(test::RenderSvg(row.svgPath, kPaintDpi), "svg", kPaintDpi);
  save(test::PaintDocument(*row.doc, TQZLDrawState::dsExport, kPaintDpi), "painted", kPaintDpi);
  save(test::ExportDocumentPdf(*row.doc, stem + "-export.pdf", kPaintDpi), "exported", kPaintDpi);
  save(test::RasterPdf(test::PrintDocumentPdf(*row.doc, stem + "-print.pdf", kPrintDpi), kPrintDpi), "printed",
       kPrintDpi);
  return files;
}

// ---- SVG ----

TEST(PolyTextSvg, GoldenDocumentsAreWellFormedAndRender) {
  for (TRowKind kind : {TRowKind::Text, TRowKind::GS1Auto, TRowKind::GS1B, TRowKind::Codes2D}) {
    const TRow& row = RowOf(kind);
    test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/poly_text_" + row.name + ".svg",
                           test::ReadFileBytes(row.svgPath));
    const std::string svg = test::ReadFileBytes(row.svgPath);
    EXPECT_EQ(svg.find("alignment-baseline"), std::string::npos) << row.name;
    EXPECT_EQ(svg.find("dominant-baseline"), std::string::npos) << row.name;
    if (!test::HaveTool("xmllint") || !test::HaveTool("rsvg-convert")) continue;
    int rc = -1;
    const std::string out = test::RunCommand("xmllint --noout '" + row.svgPath + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_FALSE(test::InkBounds(test::RenderSvg(row.svgPath, 100)).isEmpty()) << row.name;
  }
}

// The text kind's segments: one element each, in list order, starting where the one before ended,
// fonts named with the measured face and escaped; vaCenter puts every segment's em box centre on
// the anchor line whatever its height.
TEST(PolyTextSvg, SegmentsFollowEachOtherOnOneCentreLine) {
  TPolyDoc doc;
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  p.AssignPoints({TQZLPto{20000, 30000}, TQZLPto{20000, 30000}});
  AddTextSegments(p);
  p.GetItem(1)->SetFontName("Ann & <Bob>");
  p.SetVertAlign(VA::vaCenter);
  p.SetFilled(false);
  p.Recalc(1);
  std::vector<std::string> svg, defs;
  p.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_EQ(svg.size(), 3u);  // pen 0 and unfilled: no frame
  EXPECT_NE(svg[0].find("font-family=\"Ann &amp; &lt;Bob&gt;, "), std::string::npos) << svg[0];
  const std::regex attrs(R"re(x="([-0-9.]+)" y="([-0-9.]+)".* font-size="([-0-9.]+)")re");
  double expectX = 20;
  for (int i = 0; i < 3; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg[static_cast<size_t>(i)], m, attrs)) << svg[static_cast<size_t>(i)];
    const TPNDDataPoly& s = *p.GetItem(i + 1);
    EXPECT_NEAR(std::stod(m[1]), expectX, 0.006) << i;  // two decimals
    expectX += s.BaseWidth() / 1000.0;
    // The em box's centre: the baseline less half of (ascent - descent).
    const double size = std::stod(m[3]);
    const double centre = std::stod(m[2]) - (s.Face().ascent - s.Face().descent) / 2 * size;
    EXPECT_NEAR(centre, 30, 0.01) << i;
  }
}

// A line end in a segment (CR LF, LF or CR, as a bound spreadsheet cell holds it) takes one
// blank's width on the item's one line, and the segment keeps it.
TEST(PolyTextSvg, ALineEndInASegmentTakesOneBlank) {
  const auto width = [](const std::string& aText, std::string* aKept = nullptr) {
    TPolyDoc doc;
    TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
    p.AssignPoints({TQZLPto{20000, 30000}, TQZLPto{20000, 30000}});
    TPNDDataPoly& d = p.AddElement(aText, "");
    d.SetFontName("Liberation Sans");
    d.SetFontHeight(4);
    p.Recalc(1);
    if (aKept) *aKept = p.GetItem(1)->GetResText();
    return p.GetItem(1)->BaseWidth();
  };
  const int32_t blank = width("Omega last");
  ASSERT_GT(blank, width("Omegalast"));
  for (const std::string text : {"Omega\r\nlast", "Omega\nlast", "Omega\rlast"}) {
    std::string kept;
    EXPECT_EQ(width(text, &kept), blank) << text;
    EXPECT_EQ(kept, text);
  }
}

// ---- Codes ----

void ExpectGS1FromEveryOutput(TRowKind aKind) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  const TRow& row = RowOf(aKind);
  for (const TPNDPolyText* p : row.items) ASSERT_TRUE(p->IsValid());
  const auto results = test::DecodeFiles(ItemFiles(row), "-noscale");
  ASSERT_EQ(results.size(), 16u);
  for (const test::DecodeResult& r : results) {
    EXPECT_TRUE(r.found) << r.file;
    EXPECT_EQ(r.format, "Code128") << r.file;
    EXPECT_EQ(r.identifier, "]C1") << r.file;
    EXPECT_EQ(r.content, "GS1") << r.file;
    EXPECT_EQ(r.text, kGS1Text) << r.file;
  }
}

TEST(PolyTextPainter, GS1AutoSubsetsDecodeFromEveryOutput) { ExpectGS1FromEveryOutput(TRowKind::GS1Auto); }
TEST(PolyTextPainter, GS1SubsetBDecodesFromEveryOutput) { ExpectGS1FromEveryOutput(TRowKind::GS1B); }

// Segments with identifiers make GS1 data in the matrix kinds too: FNC1 first, the element strings
// without parentheses, a separator after the lot of open length.
TEST(PolyTextPainter, MatrixKindsDecodeAsGs1) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  const TRow& row = RowOf(TRowKind::Codes2D);
  const auto results = test::DecodeFiles(ItemFiles(row));
  ASSERT_EQ(results.size(), 32u);
  for (size_t i = 0; i < results.size(); ++i) {
    const test::DecodeResult& r = results[i];
    EXPECT_TRUE(r.found) << r.file;
    const bool qr = i % 8 < 4;
    EXPECT_EQ(r.format, qr ? "QRCode" : "DataMatrix") << r.file;
    EXPECT_EQ(r.identifier, qr ? "]Q3" : "]d2") << r.file;
    EXPECT_EQ(r.content, "GS1") << r.file;
    EXPECT_EQ(test::HexDump(r.bytes), test::HexDump(kGS1MatrixBytes)) << r.file;
  }
}

// The matrix kinds without identifiers encode the joined texts as they are; an identifier of
// 100 characters still gives a sound GS1 symbol.
TEST(PolyTextPainter, MatrixKindsWithoutIdentifiersKeepTheJoinedText) {
  TPolyDoc doc;
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  p.SetPolyType(PT::poQR);
  p.AddElement("(10)L007", "");
  p.AddElement("(17)270318", "");
  EXPECT_FALSE(p.Gs1Data());
  EXPECT_EQ(p.MatrixText(), "(10)L007(17)270318");
  p.GetItem(1)->SetText("L007");
  p.GetItem(1)->SetIA(std::string(100, '9'));
  p.GetItem(1)->SetAddParenthesis(true);
  p.GetItem(2)->SetText("270318");
  p.GetItem(2)->SetIA("17");
  p.Recalc(1);
  EXPECT_TRUE(p.Gs1Data());
  EXPECT_EQ(p.MatrixText(), std::string(100, '9') + "L007\x1D" "17270318");
  EXPECT_GT(p.Rows(), 0);
}

// ---- Text ----

TEST(PolyTextPainter, PaintedTextsLookLikeTheSvg) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  const TRow& row = RowOf(TRowKind::Text);
  const QImage svg = test::RenderSvg(row.svgPath, kPaintDpi);
  const QImage painted = test::PaintDocument(*row.doc, TQZLDrawState::dsExport, kPaintDpi);
  for (size_t i = 0; i < row.items.size(); ++i) {
    const QRect cell = CellPixels(row, static_cast<int>(i), kPaintDpi);
    EXPECT_LE(test::DifferentShare(painted, svg, cell, Stem("text-compare")), 0.03) << "item " << i;
  }
}

TEST(PolyTextPainter, ExportListsTheSegmentsInOrder) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  TPolyDoc doc;
  doc.Measure().SetPaperSizeMM(80, 20);
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  AddTextSegments(p);
  p.Recalc(1);
  const std::string pdf = Stem("order.pdf");
  test::ExportDocumentPdf(doc, pdf, kPaintDpi);
  const std::string text = test::RunCommand("pdftotext -raw '" + pdf + "' - 2>&1");
  // Runs of different heights have different baselines: pdftotext may break the line between them.
  const size_t lot = text.find("Lot"), a17 = text.find("A17"), year = text.find("2026");
  ASSERT_NE(year, std::string::npos) << text;
  EXPECT_LT(lot, a17) << text;
  EXPECT_LT(a17, year) << text;
}

// ---- Mends ----

// A code that became invalid shows no bars: Recalc keeps the last pattern, which belonged to an
// earlier, scannable code.
TEST(PolyTextPainter, InvalidBarcodeShowsNoBars) {
  TPolyDoc doc;
  doc.Measure().SetPaperSizeMM(80, 30);
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  p.SetPolyType(PT::poBarcode);
  p.SetFilled(false);
  TPNDDataPoly& s = p.AddElement("ABC", "");
  p.Recalc(1);
  ASSERT_TRUE(p.IsValid());
  EXPECT_FALSE(test::InkBounds(test::PaintDocument(doc, TQZLDrawState::dsExport, kPaintDpi)).isEmpty());
  s.SetText("a~b");  // no Code 39 character
  p.Recalc(1);
  ASSERT_FALSE(p.IsValid());
  ASSERT_FALSE(p.GetDrCode().empty());  // the earlier pattern is still there
  EXPECT_TRUE(test::InkBounds(test::PaintDocument(doc, TQZLDrawState::dsLabel, kPaintDpi)).isEmpty());
  // An export does not leave the label without its code unsaid, nor does an SVG.
  EXPECT_THROW(test::PaintDocument(doc, TQZLDrawState::dsExport, kPaintDpi), ECodeNotEncodable);
  std::vector<std::string> svg, defs;
  EXPECT_THROW(p.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false), ECodeNotEncodable);
  EXPECT_TRUE(svg.empty());
}

// In an inch document the millimetre lengths (paddings, bar height) and the measured widths are
// drawn as what they are: painted symbol and runs have the SVG's extent (read as inches they would
// be 25 times larger), and the corner radius in inches becomes millimetres on paper. The painted
// border lies inside the bounds (inset by half its width), the SVG's on their edge: the extents
// agree within a few pixels.
TEST(PolyTextPainter, LengthsConvertByWhatTheyAre) {
  TPolyDoc doc;
  doc.SetUnits(TQZLUnits::unINCH);
  doc.Measure().SetPaperSizeMM(100, 60);
  TPNDPolyText& bar = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  bar.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  bar.SetPolyType(PT::poBarcode);
  bar.SetFilled(false);
  bar.SetPaddingY(2);
  bar.AddElement("PADDED", "").SetFontHeight(3);
  bar.Recalc(1);
  TPNDPolyText& text = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  text.AssignPoints({TQZLPto{5000, 40000}, TQZLPto{5000, 40000}});
  AddTextSegments(text);
  text.SetPaddingX(2);
  text.SetFilled(false);
  text.SetPenWidth(0.2f);
  text.Recalc(1);
  text.SetRadio(0.1f);  // inches
  EXPECT_EQ(text.GetRadioMM(), 2.54f);
  std::vector<std::string> svg, defs;
  text.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg[0].find(" rx=\"2.5"), std::string::npos) << svg[0];
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  const std::string path = Stem("inches.svg");
  doc.SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
  const QImage rendered = test::RenderSvg(path, kPaintDpi);
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kPaintDpi);
  for (const TPNDPolyText* p : {&bar, &text}) {
    const double f = kPaintDpi / 25.4 / 1000.0;
    const TQZLRect& b = p->BoundsRect();
    const QRect region = QRect(QPoint(static_cast<int>(b.Left * f), static_cast<int>(b.Top * f)),
                               QPoint(static_cast<int>(b.Right * f), static_cast<int>(b.Bottom * f)))
                             .adjusted(-12, -12, 12, 12);
    const QRect a = test::InkBounds(painted.copy(region)), r = test::InkBounds(rendered.copy(region));
    EXPECT_NEAR(a.height(), r.height(), 3);
    EXPECT_NEAR(a.width(), r.width(), 3);
  }
}

// Glyphs keep their 1-pixel outline after a wide border was stroked.
TEST(PolyTextPainter, RunsDoNotTakeTheBordersWidth) {
  auto inkOfGlyphs = [](float aPen) {
    TPolyDoc doc;
    doc.Measure().SetPaperSizeMM(80, 30);
    TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
    p.AssignPoints({TQZLPto{10000, 10000}, TQZLPto{10000, 10000}});
    AddTextSegments(p);
    p.SetPaddingX(4);
    p.SetPaddingY(4);
    p.SetFilled(false);
    p.SetPenWidth(aPen);
    p.Recalc(1);
    const QImage page = test::PaintDocument(doc, TQZLDrawState::dsExport, kPaintDpi);
    // Inside the paddings: glyphs only.
    const double f = kPaintDpi / 25.4 / 1000.0;
    const TQZLRect& b = p.BoundsRect();
    const int pad = static_cast<int>(3 * kPaintDpi / 25.4);
    const QRect inner = QRect(QPoint(static_cast<int>(b.Left * f), static_cast<int>(b.Top * f)),
                              QPoint(static_cast<int>(b.Right * f), static_cast<int>(b.Bottom * f)))
                            .adjusted(pad, pad, -pad, -pad);
    int dark = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) dark += test::Dark(page.pixel(x, y)) ? 1 : 0;
    return dark;
  };
  const int thin = inkOfGlyphs(0), wide = inkOfGlyphs(1.5f);
  ASSERT_GT(thin, 0);
  EXPECT_NEAR(wide, thin, thin / 20);
}

// Printing a bound item encodes and sizes in its own state: the design item keeps the size and
// grid of its own text.
TEST(PolyTextPainter, PrintingLeavesTheItemAlone) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  for (PT kind : {PT::poBarcode, PT::poQR, PT::poDataMatrix}) {
    TPolyDoc doc;
    doc.Data().SetJson(R"({"Rows": [{"Lot": "A-VERY-LONG-PRINTED-LOT-NUMBER-0123456789"}]})");
    doc.Data().SetDataSel("Rows");
    doc.Data().SetLinkData(true);
    doc.Data().PrepareData();
    doc.Measure().SetPaperSizeMM(150, 60);
    TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
    p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
    p.SetPolyType(kind);
    p.SetCodeType(TQZLBarType::btCODE128B);
    p.AddElement("LOT1", "").SetField("{Lot");
    p.Recalc(1);
    const int32_t width = p.BarCodeWidth(), height = p.BarCodeHeight();
    const int16_t rows = p.Rows();
    const TQZLRect bounds = p.BoundsRect();
    doc.IncludeState(TPondariState::lsPrint);
    const QImage paper =
        test::RasterPdf(test::PrintDocumentPdf(doc, Stem("own-state-" + std::to_string(Ord(kind)) + ".pdf"), 150), 150);
    EXPECT_FALSE(test::InkBounds(paper).isEmpty()) << Ord(kind);
    EXPECT_EQ(p.BarCodeWidth(), width) << Ord(kind);
    EXPECT_EQ(p.BarCodeHeight(), height) << Ord(kind);
    EXPECT_EQ(p.Rows(), rows) << Ord(kind);
    // The next sizing keeps the design value's size.
    p.CalcSize();
    EXPECT_EQ(p.BoundsRect().GetWidth(), bounds.GetWidth()) << Ord(kind);
  }
}

// The text kind's segment advances, frame and paddings keep their paper size: at 1:10 with ten
// times the coordinates, the file is the one written at 1:1, and the screen, export and print
// paintings agree with those at 1:1. Every alignment and quarter turn.
TEST(PolyTextPainter, TextKindAtDrawingScaleTenIsTheDrawingOfScaleOne) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  const auto build = [](TPolyDoc& doc, int64_t aScale) {
    if (aScale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(aScale);
    }
    doc.Measure().SetPaperSizeMM(200, 60);
    doc.Measure().SetLabelSizeMM(200, 60);
    const AG angles[] = {AG::ag0, AG::ag90, AG::ag180, AG::ag270};
    const HA horz[] = {HA::haLeft, HA::haCenter, HA::haRight, HA::haCenter};
    const VA vert[] = {VA::vaTop, VA::vaCenter, VA::vaBottom, VA::vaTop};
    for (int i = 0; i < 4; ++i) {
      TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
      const TQZLPto at{Base(25 + 50 * i) * aScale, Base(30) * aScale};
      p.AssignPoints({at, at});
      p.SetPolyType(PT::poText);
      p.SetAngle(angles[i]);
      AddTextSegments(p);
      p.SetHorzAlign(horz[i]);
      p.SetVertAlign(vert[i]);
      p.SetPaddingX(1);
      p.SetPaddingY(0.5f);
      p.SetFilled(true);
      p.SetBackColor(0xFFE8F0FF);
      p.SetPenWidth(0.3f);
      p.Recalc(1);
    }
  };
  TPolyDoc one, ten;
  build(one, 1);
  build(ten, 10);
  EXPECT_EQ(ten.SVG(TQZLExportSVG::svCurrentUnit, 1, false), one.SVG(TQZLExportSVG::svCurrentUnit, 1, false));
  for (const TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) {
    const QImage a = test::PaintDocument(one, state, kPaintDpi), b = test::PaintDocument(ten, state, kPaintDpi);
    EXPECT_LE(test::DifferentShare(a, b, a.rect(), Stem("scales")), 0.002) << static_cast<int>(state);
  }
  const QImage pa = test::RasterPdf(test::PrintDocumentPdf(one, Stem("scale1.pdf"), kPrintDpi), kPrintDpi);
  const QImage pb = test::RasterPdf(test::PrintDocumentPdf(ten, Stem("scale10.pdf"), kPrintDpi), kPrintDpi);
  EXPECT_LE(test::DifferentShare(pa, pb, pa.rect(), Stem("scales-print")), 0.002);
}

// A GS1-128 symbol of segments separates every element string whose identifier leaves its length
// open from the next one by FNC1, which a reader gives as the group separator; fixed-length ones and
// the last one get none. Every Code 128 variant of GS1 and both ways of writing the identifiers.
TEST(PolyTextPainter, Gs1ElementStringsOfOpenLengthEndWithASeparator) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  struct TCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> segments;  // identifier, data
    TQZLBarType type;
    bool parentheses;
    const char* expected;  // what the reader gives, "\x1D" for a separator
  };
  using BT = TQZLBarType;
  const TCase cases[] = {
      {"gtin-lot-serial", {{"01", "09501101530003"}, {"10", "AB-12"}, {"21", "XYZ9"}}, BT::btEAN128AUTO, true,
       "0109501101530003" "10AB-12\x1D" "21XYZ9"},
      {"lot-expiry", {{"10", "4711"}, {"17", "261231"}}, BT::btEAN128AUTO, false, "104711\x1D" "17261231"},
      {"odd-lot-serial-c", {{"10", "123"}, {"21", "4"}}, BT::btEAN128C, false, "10123\x1D" "214"},
      {"lot-serial-b", {{"10", "L1"}, {"21", "S2"}}, BT::btEAN128B, true, "10L1\x1D" "21S2"},
      {"lot-serial-a", {{"10", "L1"}, {"21", "S2"}}, BT::btEAN128A, false, "10L1\x1D" "21S2"},
      {"serial-alone", {{"21", "12345678"}}, BT::btEAN128AUTO, true, "2112345678"},
      // A segment without an identifier goes on with the element string before it.
      {"continued", {{"10", "AB"}, {"", "CD"}, {"21", "7"}}, BT::btEAN128AUTO, true, "10ABCD\x1D" "217"},
  };
  std::vector<std::string> files;
  for (const TCase& c : cases) {
    TPolyDoc doc;
    doc.Measure().SetPaperSizeMM(180, 30);
    doc.Measure().SetLabelSizeMM(180, 30);
    TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
    p.AssignPoints({TQZLPto{8000, 5000}, TQZLPto{8000, 5000}});
    p.SetPolyType(PT::poBarcode);
    p.SetCodeType(c.type);
    p.SetBarWidth(0.3f);
    p.SetFilled(false);
    for (const auto& [ai, data] : c.segments) {
      TPNDDataPoly& s = p.AddElement(data, "");
      s.SetFontName("Liberation Sans");
      s.SetIA(ai);
      s.SetAddParenthesis(c.parentheses);
    }
    p.Recalc(1);
    const std::string svg = Stem(std::string("gs1-") + c.name + ".svg");
    doc.SaveSVG(svg, TQZLExportSVG::svCurrentUnit, 1, false);
    const std::string png = Stem(std::string("gs1-") + c.name + ".png");
    int rc = -1;
    test::RunCommand("rsvg-convert -d 300 -p 300 -b white -o '" + png + "' '" + svg + "' 2>&1", &rc);
    ASSERT_EQ(rc, 0) << c.name;
    files.push_back(png);
  }
  const auto results = test::DecodeFiles(files, "-noscale");
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(results[i].content, "GS1");
    EXPECT_EQ(results[i].identifier, "]C1");
    EXPECT_EQ(results[i].bytes, cases[i].expected);
  }
}

// Each printed label reads as its own record's value.
TEST(PolyTextPainter, BoundBatchPrintsEachRecord) {
  if (!HaveTools()) GTEST_SKIP() << "rsvg-convert, ZXingReader, pdftoppm, pdftotext or ImageMagick missing";
  TPolyDoc doc;
  doc.Data().SetJson(R"({"Rows": [{"Lot": "L1"}, {"Lot": "L22"}, {"Lot": "L333"}]})");
  doc.Data().SetDataSel("Rows");
  doc.Data().SetLinkData(true);
  doc.Data().PrepareData();
  doc.Measure().SetPaperSizeMM(110, 30);
  TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(doc, false);
  p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
  p.SetPolyType(PT::poBarcode);
  p.SetCodeType(TQZLBarType::btEAN128AUTO);
  p.SetBarWidth(0.25f);
  p.SetPaddingX(4);
  p.SetFilled(false);
  AddGS1Segments(p);
  p.GetItem(3)->SetField("{Lot");
  p.Recalc(1);
  doc.IncludeState(TPondariState::lsPrint);
  std::vector<std::string> files;
  for (int record = 1; record <= 3; ++record) {
    doc.Data().SetPos(record);
    const std::string pdf = Stem("batch-" + std::to_string(record) + ".pdf");
    const std::string png = Stem("batch-" + std::to_string(record) + ".png");
    test::RasterPdf(test::PrintDocumentPdf(doc, pdf, kPrintDpi), kPrintDpi).save(QString::fromStdString(png));
    files.push_back(png);
  }
  const auto results = test::DecodeFiles(files, "-noscale");
  const char* lots[] = {"L1", "L22", "L333"};
  ASSERT_EQ(results.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(results[i].content, "GS1") << i;
    EXPECT_EQ(results[i].text, std::string("01095011015300031725010110") + lots[i]) << i;
  }
}

}  // namespace
}  // namespace pnd
