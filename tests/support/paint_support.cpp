#include "support/paint_support.h"

#include <cmath>
#include <memory>

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "document/base_label.h"
#include "document/item_base.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "support/test_support.h"

namespace pnd::test {

namespace {

std::unique_ptr<QGuiApplication>& App() {
  static std::unique_ptr<QGuiApplication> app;
  return app;
}

double PaperMM(int32_t aBase) { return aBase / 1000.0; }

void PaintItems(const TPNDBaseLabel& aDoc, TPNDDraw& drw, const TPNDBaseItem* aOnly, bool aPrint) {
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    TPNDBaseItem& item = aDoc.ItemAt(i);
    if (aOnly != nullptr && &item != aOnly) continue;
    if (aPrint) item.PrintElement(drw);
    else item.DrawElement(drw);
  }
}

}  // namespace

void QtGuiEnvironment::SetUp() { EnsureGuiApp(); }
void QtGuiEnvironment::TearDown() { App().reset(); }

void EnsureGuiApp() {
  if (QGuiApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "pondari-tests";
  static char* argv[] = {name, nullptr};
  App() = std::make_unique<QGuiApplication>(argc, argv);
}

QImage BlankPage(double aWidthMM, double aHeightMM, int aDpi) {
  const int w = static_cast<int>(std::lround(aWidthMM * aDpi / 25.4));
  const int h = static_cast<int>(std::lround(aHeightMM * aDpi / 25.4));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  const int perMetre = static_cast<int>(std::lround(aDpi / 0.0254));
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  image.fill(Qt::white);
  return image;
}

void PaintInto(QImage& aImage, TQZLDrawState aState, const TPNDBaseLabel& aDoc,
               const std::function<void(TPNDDraw&)>& aPaint) {
  EnsureGuiApp();
  QPainter painter(&aImage);
  TPNDDraw drw;
  FillDrawContext(drw, painter, aState, aDoc);
  aPaint(drw);
}

QImage PaintDocument(const TPNDBaseLabel& aDoc, TQZLDrawState aState, int aDpi, const TPNDBaseItem* aOnly) {
  QImage image = BlankPage(PaperMM(aDoc.Measure().BasePaperWidth()), PaperMM(aDoc.Measure().BasePaperHeight()), aDpi);
  PaintInto(image, aState, aDoc, [&](TPNDDraw& drw) { PaintItems(aDoc, drw, aOnly, false); });
  return image;
}

void PrintInto(const std::string& aPath, double aWidthMM, double aHeightMM, int aDpi, const TPNDBaseLabel& aDoc,
               const std::function<void(TPNDDraw&)>& aPaint) {
  EnsureGuiApp();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(aPath));
  printer.setResolution(aDpi);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(aWidthMM, aHeightMM), QPageSize::Millimeter),
                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter(&printer);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsPrint, aDoc);
  aPaint(drw);
  painter.end();
}

std::string PrintDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi, const TPNDBaseItem* aOnly) {
  PrintInto(aPath, PaperMM(aDoc.Measure().BasePaperWidth()), PaperMM(aDoc.Measure().BasePaperHeight()), aDpi, aDoc,
            [&](TPNDDraw& drw) { PaintItems(aDoc, drw, aOnly, true); });
  return aPath;
}

void WriteDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi) {
  EnsureGuiApp();
  QPdfWriter writer(QString::fromStdString(aPath));
  writer.setResolution(aDpi);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(PaperMM(aDoc.Measure().BasePaperWidth()),
                                                    PaperMM(aDoc.Measure().BasePaperHeight())),
                                             QPageSize::Millimeter),
                                   QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter(&writer);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, aDoc);
  for (int i = 0; i < aDoc.ItemsCount(); ++i) aDoc.ItemAt(i).DrawElement(drw);
}

QImage ExportDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi) {
  WriteDocumentPdf(aDoc, aPath, aDpi);
  return RasterPdf(aPath, aDpi);
}

QImage RasterPdf(const std::string& aPath, int aDpi) {
  const std::string stem = aPath + ".page";
  RunCommand("pdftoppm -r " + std::to_string(aDpi) + " -singlefile -png '" + aPath + "' '" + stem + "' 2>&1");
  QImage image(QString::fromStdString(stem + ".png"));
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage RenderSvg(const std::string& aPath, int aDpi) {
  const std::string png = aPath + ".png";
  const std::string d = std::to_string(aDpi);
  RunCommand("rsvg-convert -b white -d " + d + " -p " + d + " -o '" + png + "' '" + aPath + "' 2>&1");
  QImage image(QString::fromStdString(png));
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool Dark(QRgb p) { return qGray(p) < 128; }
bool Inked(QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }

QRect InkBounds(const QImage& aImage) {
  int x0 = aImage.width(), y0 = aImage.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < aImage.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(aImage.constScanLine(y));
    for (int x = 0; x < aImage.width(); ++x) {
      if (!Inked(row[x])) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

double DifferentShare(const QImage& aA, const QImage& aB, const QRect& aRegion, const std::string& aTmp, int aShiftX,
                      int aShiftY) {
  const QRect r = aRegion.intersected(aA.rect());
  const QRect s = r.translated(aShiftX, aShiftY);
  const std::string a = aTmp + "-a.png", b = aTmp + "-b.png";
  aA.copy(r).save(QString::fromStdString(a));
  aB.copy(s).save(QString::fromStdString(b));
  // One process: both blurred, then the count of pixels that differ beyond the fuzz.
  const std::string out = RunCommand("convert '" + a + "' -blur 0x1 '" + b +
                                     "' -blur 0x1 -metric AE -fuzz 25% -compare -format '%[distortion]' info: 2>&1");
  const double differing = std::atof(out.c_str());
  return differing / (static_cast<double>(r.width()) * r.height());
}

std::vector<int> RunsAlongRow(const QImage& aImage, int aY, int aX0, int aX1) {
  std::vector<int> runs;
  bool started = false, dark = false;
  for (int x = aX0; x <= aX1; ++x) {
    const bool d = Dark(aImage.pixel(x, aY));
    if (!started) {
      if (!d) continue;
      started = true;
      dark = true;
      runs.push_back(0);
    }
    if (d != dark) {
      dark = d;
      runs.push_back(0);
    }
    ++runs.back();
  }
  return runs;
}

}  // namespace pnd::test
