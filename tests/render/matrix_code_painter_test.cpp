// PDF417, Data Matrix and QR codes written to SVG, painted (export pass into a 300-dpi image and
// into a PDF through QPdfWriter) and printed (QPrinter PDF): one document per drawing scale holds
// each kind at the four quarter turns with all nine alignments among them, filled and not, a back
// colour with alpha, a truncated PDF417 and one with an asked grid. Its SVG is a golden file; every
// symbol of every output must decode (ZXingReader) to the bytes it encodes, turned as the item is,
// and the painted and printed items must look like the SVG's. Probes pin the corner of the first
// module; a sheet of two cells keeps each symbol on its own cell's background.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/matrix_code_components.h"
#include "support/barcode_reader.h"
#include "support/document_fixture.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "support/test_support.h"

namespace pnd {
namespace {

constexpr double kCell = 45;     // millimetres
constexpr int kColumns = 4;
constexpr int kPaintDpi = 300;
constexpr int kPrintDpi = 600;
constexpr double kLimit = 0.02;

enum class TKind { PDF417, DataMatrix, QR };

struct TCodeCase {
  TKind kind;
  std::string code;      // as the item stores it
  std::string expected;  // the bytes a reader must decode
  TQZLAngle angle;
  TQZLHorzAlign horz;
  TQZLVertAlign vert;
  bool filled;
  TAlphaColor back;
  bool truncated = false;
  int cols = 0, rows = 0;
};

std::vector<TCodeCase> Cases() {
  std::vector<TCodeCase> cases;
  const TQZLHorzAlign horz[] = {TQZLHorzAlign::haLeft, TQZLHorzAlign::haCenter, TQZLHorzAlign::haRight};
  const TQZLVertAlign vert[] = {TQZLVertAlign::vaTop, TQZLVertAlign::vaCenter, TQZLVertAlign::vaBottom};
  int n = 0;
  for (TKind kind : {TKind::PDF417, TKind::DataMatrix, TKind::QR}) {
    for (int a = 0; a < 4; ++a, ++n) {
      TCodeCase c{kind, "", "", static_cast<TQZLAngle>(a), horz[n % 3], vert[(n / 3) % 3], n % 2 == 0,
                  n % 5 == 1 ? 0x80FFD000u : 0xFFFFFFFFu};
      switch (kind) {
        case TKind::PDF417:
          c.code = "PDF417 turn " + std::to_string(a);
          c.expected = c.code;
          break;
        case TKind::DataMatrix:
          c.code = "Daten \xE4\x80 " + std::to_string(a);  // Windows-1252: a umlaut, euro sign
          c.expected = c.code;
          break;
        case TKind::QR:
          c.code = "Gr\xC3\xBC\xC3\x9F" "e " + std::to_string(a);  // ISO 8859-1 in byte mode
          c.expected = "Gr\xFC\xDF" "e " + std::to_string(a);
          break;
      }
      cases.push_back(c);
    }
  }
  TCodeCase truncated{TKind::PDF417, "Truncated PDF417", "Truncated PDF417", TQZLAngle::ag0,
                      TQZLHorzAlign::haJustify, TQZLVertAlign::vaTop, true, 0xFFE0F0FF};
  truncated.truncated = true;
  cases.push_back(truncated);
  TCodeCase grid{TKind::PDF417, "Asked grid", "Asked grid", TQZLAngle::ag90, TQZLHorzAlign::haCenter,
                 TQZLVertAlign::vaCenter, false, 0xFFFFFFFF};
  grid.cols = 2;
  grid.rows = 12;
  cases.push_back(grid);
  cases.push_back({TKind::DataMatrix, "Justified", "Justified", TQZLAngle::ag270, TQZLHorzAlign::haJustify,
                   TQZLVertAlign::vaBottom, true, 0x6000A000});
  cases.push_back({TKind::QR, "https://example.org/?q=2D", "https://example.org/?q=2D", TQZLAngle::ag180,
                   TQZLHorzAlign::haJustify, TQZLVertAlign::vaCenter, true, 0xFFFFFFFF});
  return cases;
}

class TCodeDoc : public test::TTestLabel {};

// The item of a case, centred in its cell: built at the cell's centre, then moved so that its
// bounds' centre lies there.
TPNDBase2DCode& Build(TCodeDoc& doc, const TCodeCase& c, int aIndex) {
  const int64_t scale = doc.Measure().DrawScale();
  const auto base = [&](double mm) { return static_cast<int64_t>(std::llround(mm * 1000 * scale)); };
  TPNDBase2DCode* item = nullptr;
  switch (c.kind) {
    case TKind::PDF417: {
      auto& p = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
      p.SetCode(c.code);
      p.SetBarWidth(0.3f);
      p.SetBarHeight(0.9f);
      p.SetPaddingX(1.5f);
      p.SetPaddingY(1);
      p.SetTruncated(c.truncated);
      p.SetColCount(c.cols);
      p.SetRowCount(c.rows);
      item = &p;
      break;
    }
    case TKind::DataMatrix: {
      auto& d = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
      d.SetCode(c.code);
      d.SetBarWidth(0.4f);
      d.SetBarHeight(0.4f);
      item = &d;
      break;
    }
    case TKind::QR: {
      auto& q = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
      q.SetCode(c.code);
      q.SetBarWidth(0.4f);
      q.SetBarHeight(0.4f);
      item = &q;
      break;
    }
  }
  item->SetAngle(c.angle);
  item->SetHorzAlign(c.horz);
  item->SetVertAlign(c.vert);
  item->SetFilled(c.filled);
  item->SetBackColor(c.back);
  item->SetColor(aIndex % 3 == 2 ? 0xFF000060 : 0xFF000000);
  item->Recalc(2);
  const double cx = (aIndex % kColumns + 0.5) * kCell, cy = (aIndex / kColumns + 0.5) * kCell;
  item->AssignPoints({TQZLPto{base(cx), base(cy)}});
  item->CalcSize();
  const TQZLRect& b = item->BoundsRect();
  item->AssignPoints({TQZLPto{base(cx) - (b.Left + b.Right) / 2 + base(cx), base(cy) - (b.Top + b.Bottom) / 2 + base(cy)}});
  item->CalcSize();
  return *item;
}

std::string Stem(int64_t aScale) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-codes" + std::to_string(aScale);
}

struct TOutputs {
  std::unique_ptr<TCodeDoc> doc;
  std::vector<TCodeCase> cases;
  std::string svgPath;
};

// The document of a scale and its SVG file, made once per test program.
const TOutputs& OutputsAt(int64_t aScale) {
  static std::map<int64_t, TOutputs> cache;
  auto it = cache.find(aScale);
  if (it != cache.end()) return it->second;
  TOutputs o;
  o.doc = std::make_unique<TCodeDoc>();
  if (aScale != 1) {
    o.doc->SetEditorMode(TQZLEditorMode::emDrawing);
    o.doc->Measure().SetDrawScale(aScale);
  }
  o.cases = Cases();
  const int rows = (static_cast<int>(o.cases.size()) + kColumns - 1) / kColumns;
  o.doc->Measure().SetPaperSizeMM(static_cast<float>(kColumns * kCell), static_cast<float>(rows * kCell));
  o.doc->Measure().SetLabelSizeMM(static_cast<float>(kColumns * kCell), static_cast<float>(rows * kCell));
  for (size_t i = 0; i < o.cases.size(); ++i) Build(*o.doc, o.cases[i], static_cast<int>(i));
  o.svgPath = Stem(aScale) + ".svg";
  o.doc->SaveSVG(o.svgPath, TQZLExportSVG::svCurrentUnit, 1, false);
  return cache.emplace(aScale, std::move(o)).first->second;
}

enum class TPicture { Svg300, Svg600, Painted, Exported, Printed };

// One picture of the document of a scale, made when a test first asks for it: the SVG rendered
// by rsvg-convert, the export pass into a 300-dpi image, the QPdfWriter export and the print
// through QPrinter (both read back by pdftoppm at 600 dpi).
const QImage& Picture(int64_t aScale, TPicture aWhat) {
  static std::map<std::pair<int64_t, TPicture>, QImage> cache;
  const auto key = std::make_pair(aScale, aWhat);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const TOutputs& o = OutputsAt(aScale);
  const std::string stem = Stem(aScale);
  QImage image;
  switch (aWhat) {
    case TPicture::Svg300: image = test::RenderSvg(o.svgPath, kPaintDpi); break;
    case TPicture::Svg600: {
      const std::string copy = stem + "-600.svg";
      test::WriteFileBytes(copy, test::ReadFileBytes(o.svgPath));
      image = test::RenderSvg(copy, kPrintDpi);
      break;
    }
    case TPicture::Painted: image = test::PaintDocument(*o.doc, TQZLDrawState::dsExport, kPaintDpi); break;
    case TPicture::Exported: image = test::ExportDocumentPdf(*o.doc, stem + "-export.pdf", kPrintDpi); break;
    case TPicture::Printed:
      image = test::RasterPdf(test::PrintDocumentPdf(*o.doc, stem + "-print.pdf", kPrintDpi), kPrintDpi);
      break;
  }
  return cache.emplace(key, std::move(image)).first->second;
}

QRect CellPixels(int aIndex, int aDpi) {
  const double px = aDpi / 25.4;
  const int x = static_cast<int>(std::lround(aIndex % kColumns * kCell * px));
  const int y = static_cast<int>(std::lround(aIndex / kColumns * kCell * px));
  const int size = static_cast<int>(std::lround(kCell * px));
  return QRect(x, y, size, size);
}

QRect BoundsPixels(const TPNDBaseItem& aItem, int64_t aScale, int aDpi) {
  const double f = aDpi / 25.4 / 1000.0 / static_cast<double>(aScale);
  const TQZLRect& b = aItem.BoundsRect();
  const int mm = static_cast<int>(std::lround(aDpi / 25.4));
  return QRect(QPoint(static_cast<int>(b.Left * f), static_cast<int>(b.Top * f)),
               QPoint(static_cast<int>(b.Right * f), static_cast<int>(b.Bottom * f)))
      .adjusted(-mm, -mm, mm, mm);
}

// How ZXingReader names the turn of a symbol painted at aAngle: a counter-clockwise quarter turn
// on the page reads as -90 degrees; a half turn reads as 180 or -180.
int Rotation(TQZLAngle aAngle) {
  switch (aAngle) {
    case TQZLAngle::ag90: return -90;
    case TQZLAngle::ag180: return 180;
    case TQZLAngle::ag270: return 90;
    default: return 0;
  }
}

// "-180 deg" as 180, "90 deg" as 90; 999 for a text that is no turn.
int Degrees(const std::string& aText) {
  int v = 999;
  if (std::sscanf(aText.c_str(), "%d deg", &v) != 1) return 999;
  return v == -180 ? 180 : v;
}

class MatrixCodeOutputs : public ::testing::TestWithParam<int64_t> {};

TEST_P(MatrixCodeOutputs, SvgIsGoldenAndWellFormed) {
  const TOutputs& o = OutputsAt(GetParam());
  // Paper millimetres do not depend on the drawing scale: both scales write the same file.
  test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/matrix_codes.svg", test::ReadFileBytes(o.svgPath));
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint not installed";
  int rc = -1;
  const std::string out = test::RunCommand("xmllint --noout '" + o.svgPath + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << out;
}

TEST_P(MatrixCodeOutputs, EverySymbolDecodesTurnedAsItsItem) {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "pdftoppm"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
  const TOutputs& o = OutputsAt(GetParam());
  struct TSource {
    const char* name;
    const QImage* image;
    int dpi;
  };
  const TSource sources[] = {{"svg", &Picture(GetParam(), TPicture::Svg600), kPrintDpi},
                             {"painted", &Picture(GetParam(), TPicture::Painted), kPaintDpi},
                             {"exported", &Picture(GetParam(), TPicture::Exported), kPrintDpi},
                             {"printed", &Picture(GetParam(), TPicture::Printed), kPrintDpi}};
  std::vector<std::string> files;
  for (const TSource& s : sources) {
    ASSERT_FALSE(s.image->isNull()) << s.name;
    for (size_t i = 0; i < o.cases.size(); ++i) {
      const std::string file = Stem(GetParam()) + "-" + s.name + "-" + std::to_string(i) + ".png";
      s.image->copy(CellPixels(static_cast<int>(i), s.dpi)).save(QString::fromStdString(file));
      files.push_back(file);
    }
  }
  const auto results = test::DecodeFiles(files);
  ASSERT_EQ(results.size(), files.size());
  size_t k = 0;
  for (const TSource& s : sources) {
    for (const TCodeCase& c : o.cases) {
      const test::DecodeResult& r = results[k++];
      SCOPED_TRACE(std::string(s.name) + " " + r.file);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(test::HexDump(r.bytes), test::HexDump(c.expected));
      // The reader's turn of a compact (truncated) PDF417 is an estimate from its corners, which
      // its one-bar stop pattern makes unreliable; every other symbol reads turned as painted.
      if (!c.truncated) { EXPECT_EQ(Degrees(r.rotation), Rotation(c.angle)) << r.rotation; }
      if (c.kind != TKind::PDF417) { EXPECT_EQ(r.mirrored, "false"); }
    }
  }
}

TEST_P(MatrixCodeOutputs, PaintedAndPrintedItemsLookLikeTheSvg) {
  if (!test::HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert not installed";
  const TOutputs& o = OutputsAt(GetParam());
  const std::string tmp = Stem(GetParam()) + "-cmp";
  const QImage& svg300 = Picture(GetParam(), TPicture::Svg300);
  const QImage& svg600 = Picture(GetParam(), TPicture::Svg600);
  const QImage& painted = Picture(GetParam(), TPicture::Painted);
  const QImage& exported = Picture(GetParam(), TPicture::Exported);
  const QImage& printed = Picture(GetParam(), TPicture::Printed);
  for (int i = 0; i < o.doc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = o.doc->ItemAt(i);
    EXPECT_LE(test::DifferentShare(painted, svg300, BoundsPixels(item, GetParam(), kPaintDpi), tmp), kLimit)
        << "painted item " << i;
    const QRect fine = BoundsPixels(item, GetParam(), kPrintDpi);
    EXPECT_LE(test::DifferentShare(exported, svg600, fine, tmp), kLimit) << "exported item " << i;
    EXPECT_LE(test::DifferentShare(printed, svg600, fine, tmp), kLimit) << "printed item " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, MatrixCodeOutputs, ::testing::Values(1, 10));

// The first module's corner: at ag0 with haLeft and vaTop at the anchor plus the paddings; at
// ag90 its bottom-left corner at (anchor.x + PaddingY, anchor.y - PaddingX), columns running up.
TEST(MatrixCodePainter, FirstModuleCornerAtTheAnchorPlusThePaddings) {
  TCodeDoc doc;
  doc.Measure().SetPaperSizeMM(60, 60);
  doc.Measure().SetLabelSizeMM(60, 60);
  auto& upright = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  upright.AssignPoints({TQZLPto{10000, 10000}});
  upright.SetPaddingX(2);
  upright.SetPaddingY(3);
  upright.SetBarWidth(0.5f);
  upright.SetFilled(false);
  auto& turned = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  turned.AssignPoints({TQZLPto{20000, 50000}});
  turned.SetPaddingX(2);
  turned.SetPaddingY(3);
  turned.SetBarWidth(0.5f);
  turned.SetAngle(TQZLAngle::ag90);
  turned.SetFilled(false);
  constexpr int kDpi = 254;  // 10 pixels per millimetre
  const QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  const std::string pdf = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-corner.pdf";
  const QImage printed = test::RasterPdf(test::PrintDocumentPdf(doc, pdf, kDpi), kDpi);
  for (const QImage* image : {&painted, &printed}) {
    SCOPED_TRACE(image == &painted ? "painted" : "printed");
    // Upright: the corner at (12, 13) mm.
    EXPECT_TRUE(test::Dark(image->pixel(121, 131)));
    EXPECT_FALSE(test::Inked(image->pixel(118, 131)));
    EXPECT_FALSE(test::Inked(image->pixel(121, 128)));
    // Turned: the bottom-left corner at (23, 48) mm.
    EXPECT_TRUE(test::Dark(image->pixel(231, 478)));
    EXPECT_FALSE(test::Inked(image->pixel(228, 478)));
    EXPECT_FALSE(test::Inked(image->pixel(231, 481)));
  }
}

// Two label cells on one printed sheet: each symbol lies on its own cell's background and decodes.
TEST(MatrixCodePainter, SheetCellsKeepTheirSymbolsOnTheirBackgrounds) {
  if (!test::HaveTool("ZXingReader")) GTEST_SKIP() << "ZXingReader not installed";
  TCodeDoc doc;
  doc.Measure().SetPaperSizeMM(40, 40);
  doc.Measure().SetLabelSizeMM(40, 40);
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  qr.SetCode("cell");
  qr.Recalc(2);
  qr.AssignPoints({TQZLPto{20000, 20000}});
  qr.SetHorzAlign(TQZLHorzAlign::haCenter);
  qr.SetVertAlign(TQZLVertAlign::vaCenter);
  qr.SetBackColor(0xFFFFE060);
  constexpr int kDpi = 300;
  const std::string stem = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-sheet";
  const int cell = static_cast<int>(std::lround(40 * kDpi / 25.4));
  test::PrintInto(stem + ".pdf", 80, 40, kDpi, doc, [&](TPNDDraw& drw) {
    for (int c = 0; c < 2; ++c) {
      drw.DX = c * cell;
      qr.PrintElement(drw);
    }
  });
  const QImage page = test::RasterPdf(stem + ".pdf", kDpi);
  std::vector<std::string> files;
  for (int c = 0; c < 2; ++c) {
    const QImage half = page.copy(c * cell, 0, cell, page.height());
    const QRect ink = test::InkBounds(half);
    // The dark modules lie inside the yellow background.
    QRect dark;
    for (int y = 0; y < half.height(); ++y)
      for (int x = 0; x < half.width(); ++x)
        if (test::Dark(half.pixel(x, y))) dark |= QRect(x, y, 1, 1);
    EXPECT_FALSE(dark.isEmpty()) << "cell " << c;
    EXPECT_TRUE(ink.adjusted(-1, -1, 1, 1).contains(dark)) << "cell " << c;
    EXPECT_GT(dark.left() - ink.left(), 10) << "cell " << c << ": the padding shows";
    files.push_back(stem + "-" + std::to_string(c) + ".png");
    half.save(QString::fromStdString(files.back()));
  }
  for (const test::DecodeResult& r : test::DecodeFiles(files)) {
    EXPECT_TRUE(r.found) << r.file;
    EXPECT_EQ(r.bytes, "cell") << r.file;
  }
}

// A new asked grid encodes the code again: the length descriptor and the error codewords fit the
// new grid, so that the symbol on screen and in SVG still reads.
TEST(MatrixCodePainter, Pdf417ReadsAfterItsGridChanges) {
  for (const char* tool : {"rsvg-convert", "ZXingReader"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
  TCodeDoc doc;
  doc.Measure().SetPaperSizeMM(80, 60);
  doc.Measure().SetLabelSizeMM(80, 60);
  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  pdf.SetCode("Grid change");
  pdf.SetBarHeight(0.9f);
  pdf.Recalc(2);
  pdf.AssignPoints({TQZLPto{5000, 5000}});
  pdf.SetRowCount(24);
  pdf.SetColCount(2);
  ASSERT_EQ(pdf.YCount(), 24);
  const std::string stem = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-grid";
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  test::RenderSvg(stem + ".svg", 600).save(QString::fromStdString(stem + "-svg.png"));
  test::PaintDocument(doc, TQZLDrawState::dsExport, 300).save(QString::fromStdString(stem + "-painted.png"));
  for (const test::DecodeResult& r : test::DecodeFiles({stem + "-svg.png", stem + "-painted.png"})) {
    EXPECT_TRUE(r.found) << r.file;
    EXPECT_EQ(r.bytes, "Grid change") << r.file;
  }
}

// A value the encoder refuses is refused on paper by name: no label leaves without its code unsaid.
TEST(MatrixCodePainter, RefusedValuesAreReportedOnPaper) {
  TCodeDoc doc;
  doc.Measure().SetPaperSizeMM(60, 60);
  doc.Measure().SetLabelSizeMM(60, 60);
  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  pdf.SetCode(std::string(3000, 'A'));
  pdf.Recalc(2);
  pdf.SetBackColor(0xFFFF0000);
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  dm.SetCode(std::string(4000, 'x'));
  EXPECT_THROW(dm.Recalc(2), EPondari);
  dm.AssignPoints({TQZLPto{30000, 30000}});
  dm.SetBackColor(0xFF80FF80);
  const std::string stem = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-refused";
  const std::string a40(40, 'A'), x40(40, 'x');
  for (const auto& [item, message] : {std::pair<TPNDBase2DCode*, std::string>{&pdf, "PDF417 cannot encode \"" + a40 + "...\""},
                                      std::pair<TPNDBase2DCode*, std::string>{&dm, "Data Matrix cannot encode \"" + x40 + "...\""}}) {
    try {
      test::PrintDocumentPdf(doc, stem + ".pdf", 100, item);
      ADD_FAILURE() << message;
    } catch (const ECodeNotEncodable& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// The largest Data Matrix value, 518 characters of UTF-8 (1,554 bytes after ECI 26), is kept,
// painted and written as its 144 x 144 symbol and reads back exactly; one character more is
// refused by every output that writes the label, and none of them draws the earlier symbol.
TEST(MatrixCodePainter, LargestDataMatrixValueReadsBackAndOneMoreIsRefusedEverywhere) {
  for (const char* tool : {"rsvg-convert", "ZXingReader"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
  TCodeDoc doc;
  doc.Measure().SetPaperSizeMM(60, 60);
  doc.Measure().SetLabelSizeMM(60, 60);
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  dm.AssignPoints({TQZLPto{5000, 5000}});
  std::string largest;
  for (int i = 0; i < 518; ++i) largest += "价";
  dm.SetCodeText(largest);
  dm.Recalc(2);
  ASSERT_EQ(dm.Cols(), 144);
  EXPECT_EQ(dm.CodeText(), largest);
  const std::string stem = std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-largest";
  doc.SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
  test::RenderSvg(stem + ".svg", 600).save(QString::fromStdString(stem + "-svg.png"));
  test::PaintDocument(doc, TQZLDrawState::dsExport, 300).save(QString::fromStdString(stem + "-painted.png"));
  test::RasterPdf(test::PrintDocumentPdf(doc, stem + "-printed.pdf", 300), 300)
      .save(QString::fromStdString(stem + "-printed.png"));
  test::ExportDocumentPdf(doc, stem + "-exported.pdf", 300).save(QString::fromStdString(stem + "-exported.png"));
  for (const test::DecodeResult& r : test::DecodeFiles(
           {stem + "-svg.png", stem + "-painted.png", stem + "-printed.png", stem + "-exported.png"})) {
    ASSERT_TRUE(r.found) << r.file;
    EXPECT_EQ(r.text, largest) << r.file;
  }

  dm.SetCodeText(largest + "价");
  EXPECT_THROW(dm.Recalc(2), ECodeNotEncodable);
  EXPECT_EQ(dm.CodeText(), largest + "价");
  EXPECT_TRUE(dm.CodeRefused());
  EXPECT_THROW(doc.SVG(TQZLExportSVG::svCurrentUnit, 1, false), ECodeNotEncodable);
  EXPECT_THROW(test::PaintDocument(doc, TQZLDrawState::dsExport, 300), ECodeNotEncodable);
  EXPECT_THROW(test::WriteDocumentPdf(doc, stem + "-refused-export.pdf", 100), ECodeNotEncodable);
  EXPECT_THROW(test::PrintDocumentPdf(doc, stem + "-refused.pdf", 100), ECodeNotEncodable);
}

}  // namespace
}  // namespace pnd
