// The isometric sketch of a box that Taldor draws on its product label: the projection of a box
// point onto the label and the fifteen strokes of the sketch (twelve edges and three measuring
// arrows), as plain data for the label builder to turn into items.
//
// A box point (a across, b in depth, c up) is given in centimetres; the projection gives whole
// millimetres on the label, with the box's front-bottom-left corner at (80, 60), a scale of 0.4 mm
// per centimetre and the axes at 30 degrees. Each coordinate is rounded once, halves to even.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/colors.h"

namespace pnd {

struct TIsoPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TIsoPoint&, const TIsoPoint&) = default;
};

// Valid for every Integer input: the products stay far inside the Integer range.
int32_t IsoX(int32_t a, int32_t b);
int32_t IsoY(int32_t a, int32_t b, int32_t c);
inline TIsoPoint IsoCorner(int32_t a, int32_t b, int32_t c) { return {IsoX(a, b), IsoY(a, b, c)}; }

// The eight corners of a box W wide, L long and H high, indexed by Corner(a, b, c) with each
// argument 0 for the near side and 1 for the far one.
struct TBoxCorners {
  std::array<TIsoPoint, 8> p;
  const TIsoPoint& Corner(int a, int b, int c) const { return p[(a ? 1 : 0) + (b ? 2 : 0) + (c ? 4 : 0)]; }
};
TBoxCorners BoxCorners(int32_t W, int32_t L, int32_t H);

enum class TSketchStroke : uint8_t { Line, ArrowLine };

// Box edges are brown; the three that meet at the far top corner are light grey.
inline constexpr TAlphaColor kSketchEdgeColor = 0xFFA52A2A;
inline constexpr TAlphaColor kSketchBackEdgeColor = 0xFFC0C0C0;
// Arrow lines: grey, with a text 2.5 mm high and an arrow head at both ends.
inline constexpr TAlphaColor kSketchArrowColor = 0xFF808080;
inline constexpr double kSketchArrowFontHeightMM = 2.5;

struct TSketchItem {
  TSketchStroke kind = TSketchStroke::Line;
  TIsoPoint from;
  TIsoPoint to;
  TAlphaColor color = kSketchEdgeColor;
  std::string text;  // the arrow's measure, "25 cm"; empty for lines
};

// The fifteen strokes in drawing order: the bottom face, the front uprights with the height
// arrow, the back uprights, the top face with the width and length arrows. The arrows stand 5 mm
// off the edge they measure.
std::array<TSketchItem, 15> BoxSketch(int32_t W, int32_t L, int32_t H);

}  // namespace pnd
