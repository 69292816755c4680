// Painting a document in tests: into a QImage (screen, preview or export pass) or, through
// QPrinter, into a PDF page that pdftoppm turns back into pixels; its SVG export rendered by
// rsvg-convert; and the comparison of two pictures in a region once small misplacements no longer
// count. Painters of every kind check themselves against the SVG export with these.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "foundation/enums.h"

namespace pnd {
class TPNDBaseLabel;
class TPNDBaseItem;
class TPNDDraw;
}  // namespace pnd

namespace pnd::test {

// One QGuiApplication for the whole test program (fonts and painting need one).
class QtGuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};
void EnsureGuiApp();

// A white page of aWidthMM x aHeightMM millimetres at aDpi.
QImage BlankPage(double aWidthMM, double aHeightMM, int aDpi);

// Calls aPaint with a context filled for the image in state aState.
void PaintInto(QImage& aImage, TQZLDrawState aState, const TPNDBaseLabel& aDoc,
               const std::function<void(TPNDDraw&)>& aPaint);

// Every item of the document (or only aOnly) drawn in aState on a white page of the document's
// paper size at aDpi.
QImage PaintDocument(const TPNDBaseLabel& aDoc, TQZLDrawState aState, int aDpi, const TPNDBaseItem* aOnly = nullptr);

// The document printed into a one-page PDF of its paper size at aDpi (dsPrint, through QPrinter),
// or only aOnly; returns the file's path.
std::string PrintDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi,
                             const TPNDBaseItem* aOnly = nullptr);
// Calls aPaint with a print context on a QPrinter writing a PDF page of the given size.
void PrintInto(const std::string& aPath, double aWidthMM, double aHeightMM, int aDpi, const TPNDBaseLabel& aDoc,
               const std::function<void(TPNDDraw&)>& aPaint);

// The document exported through QPdfWriter at aDpi (an export pass over every item) into aPath.
void WriteDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi);
// The same, read back at aDpi.
QImage ExportDocumentPdf(const TPNDBaseLabel& aDoc, const std::string& aPath, int aDpi);
// Page aPage (the first by default) of a PDF at aDpi (pdftoppm), on white.
QImage RasterPdf(const std::string& aPath, int aDpi, int aPage = 1);
// An 8-bit RGB PNG of one colour, aWidth x aHeight pixels, encoded row by row: pictures far
// larger than the reader's allocation limit are made in little memory.
std::string SolidRgbPng(int aWidth, int aHeight, QRgb aColour);
// An SVG file at aDpi (rsvg-convert), on white.
QImage RenderSvg(const std::string& aPath, int aDpi);

// The bounding box of the pixels that are not white; empty for a white picture.
QRect InkBounds(const QImage& aImage);
// InkBounds(PaintDocument(aDoc, aState, aDpi, &aOnly)): where aOnly paints on the page.
QRect ItemInkBounds(const TPNDBaseLabel& aDoc, TQZLDrawState aState, int aDpi, const TPNDBaseItem& aOnly);
// Where aOnly paints in an export pass at aDpi, grown by 1 mm (rounded to whole pixels) on every side:
// the region in which a painted picture and the SVG render are compared for that item.
QRect ItemInkRegion(const TPNDBaseLabel& aDoc, const TPNDBaseItem& aOnly, int aDpi);

// The share of pixels (0 .. 1) that differ between the region of aA and the same-sized region of
// aB moved by (aShiftX, aShiftY) (zero pixels where that leaves aB), both smoothed by a Gaussian of
// one pixel (aA's region twice), with a colour fuzz of 25 % (BlurredDifferingPixels in
// image_difference.h). aTmp names scratch files, used only when PONDARI_TEST_IMAGEMAGICK_COMPARE=1
// has ImageMagick count too, to check the count.
double DifferentShare(const QImage& aA, const QImage& aB, const QRect& aRegion, const std::string& aTmp,
                      int aShiftX = 0, int aShiftY = 0);

// Runs of dark pixels along row aY from aX0 to aX1: lengths of the dark and light runs in order,
// starting with the first dark run.
std::vector<int> RunsAlongRow(const QImage& aImage, int aY, int aX0, int aX1);

// Whether a pixel is darker than mid-grey, or differs from white at all.
bool Dark(QRgb aPixel);
bool Inked(QRgb aPixel);

}  // namespace pnd::test
