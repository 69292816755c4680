/*
 * Projects box corners onto the label and lists the strokes that draw the box. BoxSketch has
 * BoxCorners project all eight corners once, then picks strokes' ends from that table by 0/1
 * flags, so edges meeting at a corner share exactly the same rounded point.
 */
#include "app/iso_projection.h"

#include <cmath>

#include "foundation/rounding.h"

namespace pnd {

namespace {

constexpr long double kOriginX = 80;
constexpr long double kOriginY = 60;
constexpr long double kScale = 0.4L;

long double Angle() { return std::acos(-1.0L) / 6; }

// Shifts an already projected point, so the arrows' gap stays the same whatever the box size.
TIsoPoint Offset(TIsoPoint p, int32_t dx, int32_t dy) { return {p.x + dx, p.y + dy}; }

}  // namespace

int32_t IsoX(int32_t a, int32_t b) {
  // Widened before subtracting, since the int32_t difference could overflow. Width moves x right
  // and depth left: (40, 0) gives 94, (0, 30) gives 70.
  const long double d = static_cast<long double>(a) - b;
  return static_cast<int32_t>(kOriginX + Round(std::cos(Angle()) * d * kScale));
}

int32_t IsoY(int32_t a, int32_t b, int32_t c) {
  const long double s = static_cast<long double>(a) + b;
  // Rounds the combined offset once; for (40, 0, 25) it is 8 - 10 = -2, so y is 62.
  return static_cast<int32_t>(kOriginY - Round(std::sin(Angle()) * s * kScale - c * kScale));
}

TBoxCorners BoxCorners(int32_t W, int32_t L, int32_t H) {
  TBoxCorners corners;
  // The bits of i mirror Corner's index: i = 5 is (W, 0, H), read back as Corner(1, 0, 1).
  for (int i = 0; i < 8; ++i)
    corners.p[i] = IsoCorner((i & 1) ? W : 0, (i & 2) ? L : 0, (i & 4) ? H : 0);
  return corners;
}

std::array<TSketchItem, 15> BoxSketch(int32_t W, int32_t L, int32_t H) {
  const TBoxCorners c = BoxCorners(W, L, H);
  auto P = [&c](int a, int b, int h) { return c.Corner(a, b, h); };
  auto line = [](TIsoPoint from, TIsoPoint to, TAlphaColor color) {
    return TSketchItem{TSketchStroke::Line, from, to, color, {}};
  };
  auto arrow = [](TIsoPoint from, TIsoPoint to, int32_t measure) {
    return TSketchItem{TSketchStroke::ArrowLine, from, to, kSketchArrowColor,
                       std::to_string(measure) + " cm"};
  };
  constexpr TAlphaColor edge = kSketchEdgeColor;
  constexpr TAlphaColor back = kSketchBackEdgeColor;
  return {{
      line(P(0, 0, 0), P(1, 0, 0), edge),
      line(P(1, 0, 0), P(1, 1, 0), edge),
      line(P(1, 1, 0), P(0, 1, 0), edge),
      line(P(0, 1, 0), P(0, 0, 0), edge),
      line(P(0, 0, 0), P(0, 0, 1), edge),
      line(P(1, 0, 0), P(1, 0, 1), edge),
      arrow(Offset(P(1, 0, 0), 5, 0), Offset(P(1, 0, 1), 5, 0), H),
      line(P(1, 1, 0), P(1, 1, 1), back),
      line(P(0, 1, 0), P(0, 1, 1), edge),
      line(P(0, 0, 1), P(1, 0, 1), edge),
      arrow(Offset(P(0, 0, 1), 5, 5), Offset(P(1, 0, 1), 5, 5), W),
      line(P(1, 0, 1), P(1, 1, 1), back),
      line(P(1, 1, 1), P(0, 1, 1), back),
      line(P(0, 1, 1), P(0, 0, 1), edge),
      arrow(Offset(P(0, 1, 1), -5, 5), Offset(P(0, 0, 1), -5, 5), L),
  }};
}

}  // namespace pnd
