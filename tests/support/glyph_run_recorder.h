// A paint device that writes text as text (a TGlyphRunDevice), for tests: it records the glyph
// runs the text painters announce, with the transform each was drawn under, and where pictures
// (colour glyphs) went.
#pragma once

#include <vector>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include "render/pdf/glyph_run_device.h"

namespace pnd::test {

// Pairs each announced glyph run with the text item drawn after it. NextGlyphRun leaves a pointer
// in the engine, and the following drawTextItem stores that run with the current transform, or
// counts the item as unannounced when no pointer is waiting. Images leave only their mapped
// rectangle.
class TRecordingEngine : public QPaintEngine {
 public:
  struct TRun {
    TGlyphRunText run;
    QTransform matrix;
  };
  TRecordingEngine() : QPaintEngine(AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }
  void updateState(const QPaintEngineState& aState) override {
    // The transform is read only when flagged as changed; the kept copy stays valid for later
    // draws.
    if (aState.state() & DirtyTransform) matrix = aState.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF& aRect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    // Under a rotation mapRect gives the upright box enclosing the turned picture.
    pictures.push_back(matrix.mapRect(aRect));
  }
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {
    if (next)
      runs.push_back({*next, matrix});
    else
      ++unannounced;
    // One announcement serves one text item, so a second item without its own is counted.
    next = nullptr;
  }
  // Borrowed: it must stay valid until drawTextItem copies the run.
  const TGlyphRunText* next = nullptr;
  QTransform matrix;
  std::vector<TRun> runs;
  std::vector<QRectF> pictures;
  int unannounced = 0;
};

class TRecordingDevice : public QPaintDevice, public TGlyphRunDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  void NextGlyphRun(const TGlyphRunText* aRun) override { engine.next = aRun; }
  // Mutable because the const paintEngine() hands out a non-const pointer.
  mutable TRecordingEngine engine;

 protected:
  int metric(PaintDeviceMetric aMetric) const override {
    switch (aMetric) {
      // At 300 dpi, 4000 pixels are about 339 mm each way.
      case PdmWidth: case PdmHeight: return 4000;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return QPaintDevice::metric(aMetric);
    }
  }
};

}  // namespace pnd::test
