// A paint device whose pages become the fixed pages of an XPS package, so that every painter that
// draws on a PDF writer draws on it unchanged. Fills and strokes become Path elements (in the
// painter's coordinates under their transform), clips Canvas clips, pictures image brushes (each
// picture stored once), and text Glyphs elements with the text, the glyph indices and advances of
// the face the painter drew with, that face embedded once as an obfuscated subset. Shaped runs
// that the text painters announce (see render/pdf/glyph_run_device.h) keep their shaped glyphs,
// positions, cluster mapping and reading direction. What XPS cannot
// draw as a vector (gradients and patterns, perspective) is drawn into a picture at the device's
// resolution in its place.
#pragma once

#include <memory>
#include <string>

#include <QPaintDevice>

#include "render/pdf/glyph_run_device.h"

class QIODevice;

namespace pnd {

class TXpsPaintEngine;

class TXpsWriter : public QPaintDevice, public TGlyphRunDevice {
 public:
  // Pages of aWidth x aHeight device pixels at aDpi (in XPS units, aWidth * 96 / aDpi).
  TXpsWriter(double aWidth, double aHeight, int aDpi);
  ~TXpsWriter() override;
  TXpsWriter(const TXpsWriter&) = delete;
  TXpsWriter& operator=(const TXpsWriter&) = delete;

  QPaintEngine* paintEngine() const override;
  void NextGlyphRun(const TGlyphRunText* aRun) override;

  // While a painter is active: ends the page and starts the next.
  void NewPage();
  // The package of the pages painted so far (after the painter has ended). Raises
  // EInvalidOpException with the first failure met while painting (a face whose tables cannot be
  // read) or while writing.
  std::string Package();
  // The package written to aDevice.
  void Write(QIODevice& aDevice);

 protected:
  int metric(PaintDeviceMetric aMetric) const override;

 private:
  double fWidth, fHeight;
  int fDpi;
  std::unique_ptr<TXpsPaintEngine> fEngine;
};

}  // namespace pnd
