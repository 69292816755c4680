// The drawing context of one painting pass: the view transform of the foundation plus what the
// painters paint with.
//
// One QPainter serves the whole pass. On screen, preview and export passes it is the canvas kC;
// on printer passes it is the graphics aG (and the text canvas aC). The paint kP, the pen aP and
// the brush aB are plain state records: the painters set them, and every primitive below applies
// the record it uses to the QPainter at the moment it draws, so that nothing a previous painter
// left on the QPainter itself leaks into the next one.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/platform_types.h"
#include "foundation/records.h"
#include "foundation/view_transform.h"

class QPainter;
class QPainterPath;
class QPointF;
class QRectF;

namespace pnd {

class TPNDBaseLabel;

// Quarter turns of an item's angle: 0 .. 3.
inline int QuarterTurns(TQZLAngle a) { return static_cast<int>(Ord(a)) & 3; }

// Degrees in one radian: QPainter and QPainterPath take angles in degrees.
inline constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Whether every edge of r is a finite number: a painter draws nothing where one is not.
bool FiniteRect(const QRectF& r);

// What a screen pass paints with: colour, style, stroke width in device pixels, cap, dash
// intervals in device pixels with their phase, anti-aliasing. A fresh paint fills, without
// anti-aliasing, with a hairline width and butt caps.
struct TSkPaint {
  enum class TStyle : uint8_t { Fill, Stroke, StrokeAndFill };
  enum class TCap : uint8_t { Butt, Round, Square };
  TAlphaColor color = 0xFF000000;
  TStyle style = TStyle::Fill;
  float strokeWidth = 0;
  TCap cap = TCap::Butt;
  std::vector<float> dash;  // empty: solid
  float phase = 0;
  bool antiAlias = false;
};

// The pen of a printer pass: colour, width in device pixels, dash pattern counted in pen widths,
// caps, alignment of closed outlines (centred on the edge or inside it) and join.
struct TGPPen {
  enum class TDashStyle : uint8_t { Solid, Custom };
  enum class TCap : uint8_t { Flat, Round };
  enum class TAlignment : uint8_t { Center, Inset };
  enum class TJoin : uint8_t { Miter, Round };
  TAlphaColor color = 0xFF000000;
  float width = 1;
  TDashStyle dashStyle = TDashStyle::Solid;
  std::vector<float> pattern;
  TCap startCap = TCap::Flat;
  TCap endCap = TCap::Flat;
  TAlignment alignment = TAlignment::Center;
  TJoin join = TJoin::Miter;
};

struct TGPBrush {
  TAlphaColor color = 0xFF000000;
};

// The world transform of printed rotated text.
struct TXForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

class TPNDDraw : public TPNDBaseDraw {
 public:
  // State dsLabel, identity transform, no link points; everything else zero or empty.
  TPNDDraw();
  TPNDDraw(const TPNDDraw&) = delete;
  TPNDDraw& operator=(const TPNDDraw&) = delete;

  // The context behind a view transform handed to a painter, or null when the transform is a
  // bare one (nothing to paint on).
  static TPNDDraw* Of(TPNDBaseDraw& drw);

  // Identity world transform; the state becomes aState.
  void ResetMatrix(TQZLDrawState aState);
  // No text edited in place; back to the label view.
  void ResetText();
  // Device pixels to micrometres: |Round(aPoints x 25400 / dpi)|.
  int32_t BaseValueX(float aPoints) const;
  int32_t BaseValueY(float aPoints) const;
  // Micrometres to device pixels, the product formed in 64 bits.
  float DrawValueX(int32_t aBaseValue) const;
  float DrawValueY(int32_t aBaseValue) const;

  TXForm xM;
  QPainter* aC = nullptr;  // text canvas of a printer pass (the same QPainter as aG)
  QPainter* kC = nullptr;  // canvas of a screen, preview or export pass; null when printing
  TSkPaint kP;
  QPainter* aG = nullptr;  // graphics of a printer pass; null on the other passes
  TGPPen aP;
  TGPBrush aB;
  int32_t aPos = 0;
  float aPosx = 0, aPosy = 0;
  int32_t aPosIx = 0, aPosIy = 0;
  float aMaxX = 0, aMaxY = 0;
  std::string aTxt;
  TQZLDrawConf aConf;
  float aW = 0, aH = 0, aHT = 0, aHH = 0, aFH = 0;
  float aFE = 0, aFP = 0;
  // 0.5, 1, 2, 3 and 4 mm in device pixels, each at least one pixel.
  float w05 = 0, w1 = 0, w2 = 0, w3 = 0, w4 = 0;
  bool aDrawLinkPto = false;
  TAlphaColor aLinkPoint = 0;
  bool aFocused = false;
  int32_t aSelStart = 0, aSelEnd = 0;
};

// Fills a context for a pass on the device of aPainter (a QImage, a QPdfWriter or a QPrinter),
// as the preview, the print thread and the export thread do: the state, the resolution and page
// size of the device, the zoom or export scale, the document's drawing scale, pixels per
// millimetre and the dash units; a print pass (dsPrint) paints through aG and aC, every other
// pass through kC. The cell offsets start at 0.
void FillDrawContext(TPNDDraw& drw, QPainter& aPainter, TQZLDrawState aState, const TPNDBaseLabel& aDoc,
                     float aScale = 1.0f);

// The dash units w05 .. w4 (0.5, 1, 2, 3 and 4 mm) from the context's resolution, for a pass
// that sets its own resolution after FillDrawContext.
void SetDashUnits(TPNDDraw& drw);

// ---- Primitives: each applies the paint (screen) or the pen or brush (printer) as it draws ----

// The path with the paint kP on kC: filled, stroked or both, as its style says.
void SkDrawPath(TPNDDraw& drw, const QPainterPath& aPath);
// Rectangles that do not overlap, in the painter's current coordinates, filled aliased in the
// paint's colour: the same pixels as their path through SkDrawPath, much faster on pixel devices.
void SkFillRects(TPNDDraw& drw, const std::vector<QRectF>& aRects);
// Rectangles as one path, filled once: a vector device (PDF) then holds one shape, which viewers
// render without the hairline seams that separate rectangles leave between them.
QPainterPath RectsPath(const std::vector<QRectF>& aRects);
// A line is always stroked, whatever the paint's style.
void SkDrawLine(TPNDDraw& drw, float x1, float y1, float x2, float y2);
// The path's outline with the pen aP on aG. A closed figure under an inset pen is drawn inside
// its edge (rectangles and ellipses shrink, convex polygons move their edges inwards).
void GPDrawPath(TPNDDraw& drw, const QPainterPath& aPath);
void GPDrawLine(TPNDDraw& drw, float x1, float y1, float x2, float y2);
void GPDrawRect(TPNDDraw& drw, float x, float y, float w, float h);
void GPDrawEllipse(TPNDDraw& drw, float x, float y, float w, float h);
void GPDrawPolygon(TPNDDraw& drw, const std::vector<QPointF>& aPoints);
// The path filled with the brush aB on aG (alternate fill mode).
void GPFillPath(TPNDDraw& drw, const QPainterPath& aPath);

}  // namespace pnd
