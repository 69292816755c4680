// Taldor's label painted rather than written: the document the generate button builds, drawn in
// the export state at 300 dpi, looks item by item as rsvg-convert renders product_label.svg; its
// Code 39 reads back as the product code from the painted picture, from a PDF export and from a
// printed PDF; the PDF export keeps every text of the label as text.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/draw_context.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "support/barcode_reader.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 300;

// The item's bounds in pixels at kDpi, grown by aMarginMM.
QRect PixelBounds(const TPNDBaseItem& aItem, double aMarginMM) {
  const double k = kDpi / 25400.0;
  const TQZLRect& r = aItem.BoundsRect();
  const int m = static_cast<int>(std::lround(aMarginMM * kDpi / 25.4));
  return QRect(QPoint(static_cast<int>(std::floor(std::min(r.Left, r.Right) * k)),
                      static_cast<int>(std::floor(std::min(r.Top, r.Bottom) * k))),
               QPoint(static_cast<int>(std::ceil(std::max(r.Left, r.Right) * k)),
                      static_cast<int>(std::ceil(std::max(r.Top, r.Bottom) * k))))
      .adjusted(-m, -m, m, m);
}

TEST(ProductLabelPaint, PaintedLabelMatchesItsSvgAndItsCodeDecodes) {
  for (const char* tool : {"rsvg-convert", "ZXingReader", "pdftoppm", "pdftotext", "compare"}) {
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  test::TRecordingHostUI host;
  TFMain form{host};
  const fs::path dir = fs::path(PONDARI_TEST_TMP) / ("paint-" + std::to_string(getpid()));
  fs::create_directories(dir);
  form.SetAppPath(dir.string());
  QTest::mouseClick(form.findChild<QPushButton*>("butGenerate"), Qt::LeftButton);
  ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  const std::string svgFile = form.AppPath() + "product_label.svg";
  ASSERT_TRUE(fs::exists(svgFile));
  const TPondariVCL& doc = form.Document();

  const QImage svg = test::RenderSvg(svgFile, kDpi);
  QImage painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);
  ASSERT_FALSE(svg.isNull());
  const std::string stem = (dir / "label").string();

  // The label's frame is an unfilled rectangle with a 0.5 mm pen: the screen draws it inside its
  // edge, the SVG centres it on the edge. That difference is checked on its own; the other items,
  // several of which touch the frame, are compared with the frame's edges masked out of both.
  const TPNDBaseItem& frame = doc.ItemAt(0);
  ASSERT_NE(dynamic_cast<const TPNDRectangle*>(&frame), nullptr);
  const QRect frameBox = PixelBounds(frame, 0);
  const QRect paintedFrame = test::ItemInkBounds(doc, TQZLDrawState::dsExport, kDpi, frame);
  const int halfPen = static_cast<int>(std::lround(0.25 * kDpi / 25.4));
  EXPECT_LE(std::abs(paintedFrame.left() - frameBox.left()), 1);
  EXPECT_LE(std::abs(paintedFrame.right() - frameBox.right()), 1);
  const QRect svgInk = test::InkBounds(svg);
  EXPECT_LE(std::abs(svgInk.left() - (frameBox.left() - halfPen)), 1);
  EXPECT_LE(std::abs(svgInk.right() - (frameBox.right() + halfPen)), 1);
  QImage svgMasked = svg;
  const int band = 3 * halfPen;
  for (QImage* image : {&painted, &svgMasked}) {
    QPainter mask(image);
    const QRect outer = frameBox.adjusted(-band, -band, band, band), inner = frameBox.adjusted(band, band, -band, -band);
    mask.fillRect(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), Qt::white);
    mask.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), outer.bottom() - inner.bottom()), Qt::white);
    mask.fillRect(QRect(outer.left(), outer.top(), inner.left() - outer.left(), outer.height()), Qt::white);
    mask.fillRect(QRect(inner.right() + 1, outer.top(), outer.right() - inner.right(), outer.height()), Qt::white);
  }
  // Per item, as the line painters are checked; texts carry the screen's 1-pixel glyph outline,
  // which the SVG has not.
  for (int i = 1; i < doc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc.ItemAt(i);
    const bool text = dynamic_cast<const TPNDText*>(&item) != nullptr ||
                      dynamic_cast<const TPNDParagraph*>(&item) != nullptr ||
                      dynamic_cast<const TPNDBarcode*>(&item) != nullptr;
    const QRect region = PixelBounds(item, 1).intersected(painted.rect());
    if (region.isEmpty()) continue;
    EXPECT_LE(test::DifferentShare(painted, svgMasked, region, stem), text ? 0.07 : 0.02)
        << "item " << i << " " << typeid(item).name();
  }
  painted = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi);

  // The code read back from the painted picture, the PDF export and the printed page (600 dpi).
  const TPNDBarcode* code = nullptr;
  for (int i = 0; i < doc.ItemsCount() && code == nullptr; ++i) code = dynamic_cast<const TPNDBarcode*>(&doc.ItemAt(i));
  ASSERT_NE(code, nullptr);
  const std::string exportPdf = stem + "-export.pdf", printPdf = stem + "-print.pdf";
  test::WriteDocumentPdf(doc, exportPdf, kDpi);
  test::PrintDocumentPdf(doc, printPdf, kDpi);
  const QImage exported = test::RasterPdf(exportPdf, 600);
  const QImage printed = test::RasterPdf(printPdf, 600);
  std::vector<std::string> files;
  painted.copy(PixelBounds(*code, 5)).save(QString::fromStdString(stem + "-painted.png"));
  files.push_back(stem + "-painted.png");
  const QRect at600 = PixelBounds(*code, 5);
  const QRect region600(at600.topLeft() * 2, at600.size() * 2);
  exported.copy(region600).save(QString::fromStdString(stem + "-exported.png"));
  files.push_back(stem + "-exported.png");
  printed.copy(region600).save(QString::fromStdString(stem + "-printed.png"));
  files.push_back(stem + "-printed.png");
  for (const test::DecodeResult& r : test::DecodeFiles(files, "-noscale")) {
    EXPECT_TRUE(r.found) << r.file;
    EXPECT_EQ(r.text, "CA7893P") << r.file;
  }

  // Every text of the label is text in the export (turned texts come out a word a line).
  std::string pdfText = test::RunCommand("pdftotext -raw " + test::Quoted(exportPdf) + " - 2>&1");
  std::erase_if(pdfText, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  int texts = 0;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    std::string t;
    if (auto* x = dynamic_cast<const TPNDText*>(&doc.ItemAt(i))) t = x->GetText();
    else if (auto* p = dynamic_cast<const TPNDParagraph*>(&doc.ItemAt(i))) t = p->GetText();
    else if (auto* b = dynamic_cast<const TPNDBarcode*>(&doc.ItemAt(i))) t = b->GetCCode();
    else if (auto* a = dynamic_cast<const TPNDArrowLine*>(&doc.ItemAt(i))) t = a->DText();
    std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (t.empty()) continue;
    ++texts;
    EXPECT_NE(pdfText.find(t), std::string::npos) << t << "\n" << pdfText;
  }
  EXPECT_GE(texts, 6);
}

}  // namespace
}  // namespace pnd
