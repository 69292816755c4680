/*
 * Turns a document into pixels or PDF pages and measures the result. The painting helpers share
 * one route: make sure a Qt application exists, open a QPainter on the target, fill a TPNDDraw for
 * the wanted state, then run the items through it. PDF and SVG files come back as pictures by
 * running a command-line tool that writes a PNG beside the input. Ink scanning finds where an item
 * painted, and that region is what the comparison takes. The application and a per-thread scratch
 * page are the state kept between calls.
 */
#include "support/paint_support.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
#include "support/image_difference.h"
#include "support/test_support.h"

namespace pnd::test {

namespace {

// Holds the application that EnsureGuiApp creates. It stays null when another application was
// there first, and then the reset in TearDown does nothing.
std::unique_ptr<QGuiApplication>& App() {
  static std::unique_ptr<QGuiApplication> app;
  return app;
}

// Base units are thousandths of a millimetre: 101600 gives 101.6 mm.
double PaperMM(int32_t aBase) { return aBase / 1000.0; }

// Goes through the items in document order, so later ones paint over earlier ones. aOnly is
// matched by address, not by content: a copy of an item, or an item of another document, paints
// nothing.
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
// Destroys the application while the test program is still running, rather than leaving it to the
// destruction of statics after main.
void QtGuiEnvironment::TearDown() { App().reset(); }

void EnsureGuiApp() {
  // An application made elsewhere, such as the QApplication of widget tests, is used as it is; Qt
  // allows only one at a time.
  if (QGuiApplication::instance() != nullptr) return;
  // Static because QGuiApplication keeps references to argc and argv, which must live as long as
  // it does.
  static int argc = 1;
  static char name[] = "pondari-tests";
  static char* argv[] = {name, nullptr};
  App() = std::make_unique<QGuiApplication>(argc, argv);
}

// Each side is rounded to whole pixels by itself: 100 x 50 mm at 300 dpi is 1181.1 x 590.6, so
// 1181 x 591 pixels.
QImage BlankPage(double aWidthMM, double aHeightMM, int aDpi) {
  const int w = static_cast<int>(std::lround(aWidthMM * aDpi / 25.4));
  const int h = static_cast<int>(std::lround(aHeightMM * aDpi / 25.4));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // The resolution goes into the image as dots per metre (300 dpi gives 11811), since a QPainter
  // on it takes its logical dpi from there and sizes point-based fonts by it.
  const int perMetre = static_cast<int>(std::lround(aDpi / 0.0254));
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  image.fill(Qt::white);
  return image;
}

// Paints over whatever aImage already holds; clearing it is up to the caller. The painter ends on
// return, so the image can then be read or written directly.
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

// Sets up the printer completely before the painter opens, because opening it starts the document.
// The page has no margins, so the origin is the corner of the paper.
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
  // Finishes the PDF here, so that a caller can read the file as soon as this returns.
  painter.end();
}

// Uses the items' PrintElement, unlike PaintDocument and WriteDocumentPdf, which go through
// DrawElement.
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
  // Declared after the writer and so destroyed before it: the painter's end completes the file,
  // which ExportDocumentPdf reads right after this returns.
  QPainter painter(&writer);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, aDoc);
  for (int i = 0; i < aDoc.ItemsCount(); ++i) aDoc.ItemAt(i).DrawElement(drw);
}

QImage ExportDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi) {
  WriteDocumentPdf(aDoc, aPath, aDpi);
  return RasterPdf(aPath, aDpi);
}

// With -singlefile pdftoppm adds only ".png" to the stem, without a page number: "a.pdf" becomes
// "a.pdf.page.png" whichever page is asked for, so a later call for the same PDF overwrites it. An
// unreadable PNG gives a null image.
QImage RasterPdf(const std::string& aPath, int aDpi, int aPage) {
  const std::string stem = aPath + ".page";
  const std::string page = std::to_string(aPage);
  RunCommand("pdftoppm -r " + std::to_string(aDpi) + " -f " + page + " -l " + page + " -singlefile -png '" + aPath +
             "' '" + stem + "' 2>&1");
  QImage image(QString::fromStdString(stem + ".png"));
  // Brings the picture into the format of BlankPage, so that rendered and painted pictures have
  // the same pixel layout.
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage RenderSvg(const std::string& aPath, int aDpi) {
  const std::string png = aPath + ".png";
  const std::string d = std::to_string(aDpi);
  // The resolution is given twice because rsvg-convert takes the horizontal and vertical values
  // separately.
  RunCommand("rsvg-convert -b white -d " + d + " -p " + d + " -o '" + png + "' '" + aPath + "' 2>&1");
  QImage image(QString::fromStdString(png));
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool Dark(QRgb p) { return qGray(p) < 128; }
// Leaves opacity out: 0x80FFFFFF is not inked, 0xFFFEFFFF is.
bool Inked(QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// The bounding boxes of the pixels that are not white (aInk) and of those that are not opaque white
// either (aTouched, on a premultiplied page). Rows of opaque white, most of a page, are passed over
// whole.
void ScanPage(const QImage& aImage, QRect* aInk, QRect* aTouched) {
  const int w = aImage.width();
  const std::vector<QRgb> white(static_cast<std::size_t>(w), kWhite);
  // Rows of 32-bit pixels are compared and read in place; other depths go through the slower
  // pixel(), which converts each value.
  const bool direct = aImage.depth() == 32;
  // The boxes start inside out, minimum past the far edge and maximum at -1, so the first hit sets
  // all four sides and a maximum still at -1 means no hit.
  int x0 = w, y0 = aImage.height(), x1 = -1, y1 = -1;
  int tx0 = w, ty0 = aImage.height(), tx1 = -1, ty1 = -1;
  for (int y = 0; y < aImage.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(aImage.constScanLine(y));
    if (direct && std::memcmp(row, white.data(), white.size() * sizeof(QRgb)) == 0) continue;
    for (int x = 0; x < w; ++x) {
      const QRgb p = direct ? row[x] : aImage.pixel(x, y);
      if (p != kWhite) {
        tx0 = std::min(tx0, x);
        tx1 = std::max(tx1, x);
        ty0 = std::min(ty0, y);
        ty1 = std::max(ty1, y);
      }
      if (!Inked(p)) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (aInk != nullptr) *aInk = x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
  if (aTouched != nullptr) *aTouched = tx1 < 0 ? QRect() : QRect(QPoint(tx0, ty0), QPoint(tx1, ty1));
}

}  // namespace

QRect InkBounds(const QImage& aImage) {
  QRect ink;
  ScanPage(aImage, &ink, nullptr);
  return ink;
}

// Relies on the kept page being opaque white on entry, and restores that before returning.
QRect ItemInkBounds(const TPNDBaseLabel& aDoc, TQZLDrawState aState, int aDpi, const TPNDBaseItem& aOnly) {
  // One page per thread, whitened again where the item touched it: a fresh page for every item of a
  // document costs more than the painting.
  struct Page {
    int32_t w = 0, h = 0;
    int dpi = 0;
    QImage image;
  };
  static thread_local Page page;
  const int32_t w = aDoc.Measure().BasePaperWidth(), h = aDoc.Measure().BasePaperHeight();
  // A change of paper size or resolution replaces the page. The size is compared in integer base
  // units, which avoids comparing rounded millimetres.
  if (page.image.isNull() || page.w != w || page.h != h || page.dpi != aDpi)
    page = Page{w, h, aDpi, BlankPage(PaperMM(w), PaperMM(h), aDpi)};
  PaintInto(page.image, aState, aDoc, [&](TPNDDraw& drw) { PaintItems(aDoc, drw, &aOnly, false); });
  QRect ink, touched;
  ScanPage(page.image, &ink, &touched);
  // Whitens the touched box rather than the ink box, since a pixel whose colour is white but whose
  // opacity changed is not ink and would otherwise stay. For an untouched page the box is empty,
  // with bottom above top, and the loop does not run.
  for (int y = touched.top(); y <= touched.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(page.image.scanLine(y));
    // QRect's right() is the last column inside the box, hence the + 1 for the end of the range.
    std::fill(row + touched.left(), row + touched.right() + 1, kWhite);
  }
  return ink;
}

// At 300 dpi a millimetre is 11.8 pixels, so each side grows by 12. The result may reach past the
// page; DifferentShare clips it.
QRect ItemInkRegion(const TPNDBaseLabel& aDoc, const TPNDBaseItem& aOnly, int aDpi) {
  const QRect ink = ItemInkBounds(aDoc, TQZLDrawState::dsExport, aDpi, aOnly);
  const int mm = static_cast<int>(std::lround(aDpi / 25.4));
  return ink.adjusted(-mm, -mm, mm, mm);
}

double DifferentShare(const QImage& aA, const QImage& aB, const QRect& aRegion, const std::string& aTmp, int aShiftX,
                      int aShiftY) {
  // Only aA limits the region, and the share is taken of the clipped area.
  const QRect r = aRegion.intersected(aA.rect());
  if (r.isEmpty()) {
    // Fails the test and reports a complete difference, so that an empty region cannot pass for a
    // match.
    ADD_FAILURE() << "no pixels of the first picture to compare";
    return 1.0;
  }
  // Where the moved region leaves aB, the copy holds zeros there: transparent (or black in a
  // format without opacity).
  const QImage a = aA.copy(r), b = aB.copy(r.translated(aShiftX, aShiftY));
  const std::int64_t differing = BlurredDifferingPixels(a, b);
  if (CrossCheckWithImageMagick()) {
    const std::int64_t reference = ImageMagickDifferingPixels(a, b, aTmp);
    std::fprintf(stderr, "[differing pixels] %dx%d here %lld convert %lld\n", r.width(), r.height(),
                 static_cast<long long>(differing), static_cast<long long>(reference));
    // A disagreement fails the test but does not stop it; the count made here is still the one
    // used.
    EXPECT_EQ(differing, reference) << "pixels that differ in " << r.width() << "x" << r.height() << " at "
                                    << r.x() << "," << r.y();
  }
  return static_cast<double>(differing) / (static_cast<double>(r.width()) * r.height());
}

// Both ends are included. Light, light, dark, dark, dark, light, dark gives 3, 1, 1: the leading
// light pixels are dropped, while a light run at the end would be kept. A row without dark pixels
// gives an empty list.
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

std::string SolidRgbPng(int aWidth, int aHeight, QRgb aColour) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores its integers with the highest byte first.
  const auto be32 = [](std::string& aTo, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) aTo += static_cast<char>((v >> shift) & 0xFF);
  };
  const auto chunk = [&](const char* aType, const std::string& aData) {
    be32(png, static_cast<uint32_t>(aData.size()));
    // The checksum covers the chunk's type and data but not its length, so those two are joined
    // first.
    const std::string body = std::string(aType, 4) + aData;
    png += body;
    be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  be32(header, static_cast<uint32_t>(aWidth));
  be32(header, static_cast<uint32_t>(aHeight));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  // One row serves for the whole picture. Its first byte is the filter type, 0 for none, and the
  // pixels follow: a width of 2 makes 7 bytes.
  std::string row(1 + 3 * static_cast<size_t>(aWidth), '\0');
  for (size_t x = 0; x < static_cast<size_t>(aWidth); ++x) {
    row[1 + 3 * x] = static_cast<char>(qRed(aColour));
    row[2 + 3 * x] = static_cast<char>(qGreen(aColour));
    row[3 + 3 * x] = static_cast<char>(qBlue(aColour));
  }
  z_stream z{};
  deflateInit(&z, 6);
  std::string idat;
  std::vector<char> out(size_t{1} << 16);
  // Runs once more than there are rows; the extra round has no input and only finishes the stream.
  for (int y = 0; y <= aHeight; ++y) {
    const bool last = y == aHeight;
    z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int rc = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      // A full output buffer may mean that more is waiting, so deflate is called again until it
      // leaves room and, in the last round, until it reports the end of the stream.
      idat.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
  }
  deflateEnd(&z);
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
}

}  // namespace pnd::test
