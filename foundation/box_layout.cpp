/*
 * Computes where boxes, texts, the labels of dimension lines and strips of five cells lie for an
 * alignment and one of four quarter turns, with y growing downwards. Idx makes an alignment an
 * index, and Pick or Share turns it into a shift, often none, half or all of a size. At ag90 a
 * box's own width runs up the page and at ag270 down it, so those cases exchange the axes. No
 * state is kept between calls; several reference arguments are both input and output.
 */
#include "foundation/box_layout.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/rounding.h"

namespace pnd {

namespace {

// Left, centre, right (or top, centre, bottom); a justified box counts as left-aligned.
int Idx(TQZLHorzAlign h) { return h == TQZLHorzAlign::haJustify ? 0 : Ord(h); }
int Idx(TQZLVertAlign v) { return Ord(v); }

template <typename T>
T Pick(int i, T first, T centre, T last) {
  return i == 0 ? first : (i == 1 ? centre : last);
}

// {0, size/2, size}[i] for Single and for integer sizes (integer halves truncate).
template <typename T>
T Share(int i, T size) {
  return Pick<T>(i, T(0), size / T(2), size);
}

template <typename T>
float AsFloat(T v) { return static_cast<float>(v); }

// A corner moved back by a share of the size: integer corners stop at the ends of the Int64 range
// (a box anchored there by a damaged file) instead of overflowing.
int64_t Back(int64_t v, int64_t d) { return SatSub(v, d); }
float Back(float v, float d) { return v - d; }

// The placement shared by AlignRect and AlignRectF: (dx, dy) moves the normalised top-left
// corner; the rotated cases swap width and height.
template <typename T>
void PlaceRect(T& left, T& top, T& width, T& height, int hi, int vi, TQZLAngle a) {
  const T W = width, H = height;
  switch (a) {
    case TQZLAngle::ag0:
      left = Back(left, Share(hi, W));
      top = Back(top, Share(vi, H));
      break;
    // Left- and top-aligned at (100, 100), a box 40 by 10 gets left 100 and top 100 - 40 = 60 and
    // becomes 10 by 40, so the anchor is its lower left corner.
    case TQZLAngle::ag90:
      left = Back(left, Share(vi, H));
      top = Back(top, Pick<T>(hi, W, W / T(2), T(0)));
      std::swap(width, height);
      break;
    case TQZLAngle::ag180:
      left = Back(left, Pick<T>(hi, W, W / T(2), T(0)));
      top = Back(top, Pick<T>(vi, H, H / T(2), T(0)));
      break;
    case TQZLAngle::ag270:
      left = Back(left, Pick<T>(vi, H, H / T(2), T(0)));
      top = Back(top, Share(hi, W));
      std::swap(width, height);
      break;
  }
}

}  // namespace

void AlignRect(TQZLRect& R, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a) {
  R.NormalizeRect();
  int64_t left = R.Left, top = R.Top;
  // The sizes stay 64-bit at every angle: a turned box more than 2^31 micrometres long (21 mm at
  // a drawing scale of 1:100000) would otherwise wrap and come out reversed.
  int64_t width = R.GetWidth(), height = R.GetHeight();
  PlaceRect<int64_t>(left, top, width, height, Idx(h), Idx(v), a);
  R = TQZLRect::Create(left, top, SatAdd(left, width), SatAdd(top, height));
}

void AlignRectF(TRectF& R, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a) {
  R.NormalizeRect();
  float left = R.Left, top = R.Top, width = R.Width(), height = R.Height();
  PlaceRect<float>(left, top, width, height, Idx(h), Idx(v), a);
  R = TRectF::Create(left, top, left + width, top + height);
}

// Aligns R as AlignRectF does and moves (aX, aY), which must hold the anchor on entry, to where
// the content starts inside it. That is the start edge plus aPadX for every horizontal alignment,
// while aPadY counts only for top or bottom. Negative paddings count as none.
void AlignRectPad(TRectF& R, TQZLHorzAlign h, TQZLVertAlign v, float aPadX, float aPadY, TQZLAngle a,
                  float& aX, float& aY) {
  R.NormalizeRect();
  // Taken before AlignRectF, which exchanges width and height at the quarter turns.
  const float W = R.Width();
  AlignRectF(R, h, v, a);
  const float px = aPadX > 0 ? aPadX : 0;
  const float py = aPadY > 0 ? aPadY : 0;
  const int hi = Idx(h), vi = Idx(v);
  switch (a) {
    case TQZLAngle::ag0:
      // Centred, 40 wide and with padding 2, aX moves by -20 + 2 = -18, two units inside the left
      // edge.
      aX += -Share(hi, W) + px;
      aY += Pick(vi, py, 0.0f, -py);
      break;
    case TQZLAngle::ag90:
      aX += Pick(vi, py, 0.0f, -py);
      aY += Share(hi, W) - px;
      break;
    case TQZLAngle::ag180:
      aX += Share(hi, W) - px;
      aY += Pick(vi, -py, 0.0f, py);
      break;
    case TQZLAngle::ag270:
      aX += Pick(vi, -py, 0.0f, py);
      aY += -Share(hi, W) + px;
      break;
  }
}

// Moves an anchor away from the edge its text is aligned to; a centred direction is not moved.
// Unlike AlignRectPad, it uses negative paddings as they are.
void PadTextAnchor(TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a, float aPadX, float aPadY, float& aX,
                   float& aY) {
  const bool justify = h == TQZLHorzAlign::haJustify;
  const int hi = Idx(h), vi = Idx(v);
  switch (a) {
    case TQZLAngle::ag0:
      if (!justify) aX += Pick(hi, aPadX, 0.0f, -aPadX);
      aY += Pick(vi, aPadY, 0.0f, -aPadY);
      break;
    case TQZLAngle::ag90:
      if (justify) return;
      aX += Pick(vi, aPadY, 0.0f, -aPadY);
      aY += Pick(hi, -aPadX, 0.0f, aPadX);
      break;
    case TQZLAngle::ag180:
      if (!justify) aX += Pick(hi, -aPadX, 0.0f, aPadX);
      aY += Pick(vi, -aPadY, 0.0f, aPadY);
      break;
    case TQZLAngle::ag270:
      if (justify) return;
      aX += Pick(vi, -aPadY, 0.0f, aPadY);
      aY += Pick(hi, aPadX, 0.0f, -aPadX);
      break;
  }
}

namespace {
// The arithmetic of TextBoxOrigin and TextBoxOriginInt.
template <typename T>
void TextOrigin(T& outX, T& outY, int hi, int vi, T x, T y, T padX, T padY, T w, T hgt, TQZLAngle a) {
  // The result is the corner where the turned text begins, seen in its own direction.
  // Right-aligned at x = 100 with width 30 and padding 2, a text at ag0 begins at 100 - 30 - 2 =
  // 68; at ag90 the 32 is added to y instead, since the text runs up from its lower end.
  switch (a) {
    case TQZLAngle::ag0:
      outX = x + Pick<T>(hi, padX, -(w / T(2)), -w - padX);
      outY = y + Pick<T>(vi, padY, -(hgt / T(2)), -hgt - padY);
      break;
    case TQZLAngle::ag90:
      outX = x + Pick<T>(vi, padY, -(hgt / T(2)), -hgt - padY);
      outY = y + Pick<T>(hi, -padX, w / T(2), w + padX);
      break;
    case TQZLAngle::ag180:
      outX = x + Pick<T>(hi, -padX, w / T(2), w + padX);
      outY = y + Pick<T>(vi, -padY, hgt / T(2), hgt + padY);
      break;
    case TQZLAngle::ag270:
      outX = x + Pick<T>(vi, -padY, hgt / T(2), hgt + padY);
      outY = y + Pick<T>(hi, padX, -(w / T(2)), -w - padX);
      break;
  }
}
}  // namespace

void TextBoxOrigin(float& aOutX, float& aOutY, TQZLHorzAlign h, float aX, float aY, float aPadX, float aPadY,
                   float aWidth, float aHeight, TQZLVertAlign v, TQZLAngle a) {
  TextOrigin<float>(aOutX, aOutY, Idx(h), Idx(v), aX, aY, aPadX, aPadY, aWidth, aHeight, a);
}

void TextBoxOriginInt(int32_t& aOutX, int32_t& aOutY, int32_t aX, int32_t aY, int32_t aPadX, int32_t aPadY,
                      int32_t aWidth, int32_t aHeight, TQZLHorzAlign h, TQZLVertAlign v, TQZLAngle a) {
  // Summed in 64 bits: Integer sums near the bounds would overflow; the result saturates instead.
  int64_t outX = aOutX, outY = aOutY;
  TextOrigin<int64_t>(outX, outY, Idx(h), Idx(v), aX, aY, aPadX, aPadY, aWidth, aHeight, a);
  aOutX = ClampToInt32(outX);
  aOutY = ClampToInt32(outY);
}

void BoxOrigin(float& aOutX, float& aOutY, TQZLHorzAlign h, float aX, float aY, float aOffX, float aOffY,
               float aSizeX, float aSizeY, TQZLVertAlign v, TQZLAngle a) {
  // aSizeX and aSizeY are extents on the page axes, so at the quarter turns the vertical alignment
  // takes its share of aSizeX. The offset is turned here: (3, 1) moves the origin by (1, -3) at
  // ag90.
  const int hi = Idx(h), vi = Idx(v);
  switch (a) {
    case TQZLAngle::ag0:
      aOutX = aX + aOffX - Share(hi, aSizeX);
      aOutY = aY + aOffY - Share(vi, aSizeY);
      break;
    case TQZLAngle::ag90:
      aOutX = aX + aOffY - Share(vi, aSizeX);
      aOutY = aY - aOffX + Share(hi, aSizeY);
      break;
    case TQZLAngle::ag180:
      aOutX = aX - aOffX + Share(hi, aSizeX);
      aOutY = aY - aOffY + Share(vi, aSizeY);
      break;
    case TQZLAngle::ag270:
      aOutX = aX - aOffY + Share(vi, aSizeX);
      aOutY = aY + aOffX - Share(hi, aSizeY);
      break;
  }
}

// Shifts a text's start by its horizontal alignment alone; the vertical padding is applied as for
// a top-aligned text, and a justified text is not moved in either direction.
void ShiftTextOrigin(float& aX, float& aY, TQZLHorzAlign h, float aPadX, float aPadY, float aWidth,
                     TQZLAngle a) {
  if (h == TQZLHorzAlign::haJustify) return;
  const float px = aPadX > 0 ? aPadX : 0;
  const float py = aPadY > 0 ? aPadY : 0;
  const int hi = Idx(h);
  switch (a) {
    case TQZLAngle::ag0:
      aX += Pick(hi, px, -aWidth / 2, -aWidth - px);
      aY += py;
      break;
    case TQZLAngle::ag90:
      aX += py;
      aY += Pick(hi, -px, aWidth / 2, aWidth + px);
      break;
    case TQZLAngle::ag180:
      aX += Pick(hi, -px, aWidth / 2, aWidth + px);
      aY -= py;
      break;
    case TQZLAngle::ag270:
      aX -= py;
      aY += Pick(hi, px, -aWidth / 2, -aWidth - px);
      break;
  }
}

// Places a text at the line from (aX1, aY1) to (aX2, aY2). aP3 and aP4 receive the points where
// the line is interrupted, aTxt and aPTxt two forms of the text's start (for tpAbove and tpBelow
// the baseline and the upper corner), and aAngle the angle in radians. All is computed from the
// line's midpoint and rounded only when stored.
void DimTextLayout(TQZLTextPos aTextPos, int64_t& aP3X, int64_t& aP3Y, int64_t aX1, int64_t aY1, int64_t aX2,
                   int64_t aY2, int64_t aGap, int64_t aTextWidth, int64_t aAscent, int64_t aDescent,
                   int64_t& aP4X, int64_t& aP4Y, int64_t& aTxtX, int64_t& aTxtY, int64_t& aPTxtX,
                   int64_t& aPTxtY, float& aAngle) {
  using ld = long double;
  struct P { ld x, y; };
  const bool horizontal = aY1 == aY2;  // a line of length 0 counts as horizontal
  const bool vertical = !horizontal && aX1 == aX2;
  const bool oblique = !horizontal && !vertical;
  // Differences in extended precision: ends at opposite ends of the Int64 range must not overflow.
  const auto slope = [&] {
    // Called only for an oblique line, so the divisor is not 0.
    return (static_cast<ld>(aY2) - static_cast<ld>(aY1)) / (static_cast<ld>(aX2) - static_cast<ld>(aX1));
  };

  // atan stays within a quarter turn of 0, so the text reads from left to right whichever end
  // comes first; a vertical line gets -pi/2, and its text reads upwards.
  const float lineAngle = horizontal ? 0.0f
                          : vertical ? static_cast<float>(-std::numbers::pi_v<ld> / 2)
                                     : static_cast<float>(std::atan(slope()));
  const float angle = aTextPos == TQZLTextPos::tpHorz ? 0.0f
                      : aTextPos == TQZLTextPos::tpVert ? static_cast<float>(-std::numbers::pi_v<ld> / 2)
                                                         : lineAngle;
  aAngle = angle;

  const ld A = static_cast<ld>(aAscent), D = static_cast<ld>(aDescent), G = static_cast<ld>(aGap);
  const ld AD = static_cast<ld>(static_cast<int32_t>(SatAdd(aAscent, aDescent)));  // a 32-bit sum
  const ld halfW = static_cast<ld>(aTextWidth) / 2;
  const P M{(static_cast<ld>(aX1) + aX2) / 2, (static_cast<ld>(aY1) + aY2) / 2};
  // The text runs along the line (or along the forced axis for tpHorz and tpVert).
  const ld c = std::cos(static_cast<ld>(lineAngle)), s = std::sin(static_cast<ld>(lineAngle));
  // For a line from (0, 0) to (100, 0) and a text 40 wide, S is (30, 0) and E is (70, 0).
  const P S{M.x - halfW * c, M.y - halfW * s};
  const P E{M.x + halfW * c, M.y + halfW * s};
  // On a vertical line c is about 0 and s is -1, so the side above is the left one.
  const P n{s, -c};  // unit normal towards the side above the line
  auto along = [&](const P& from, ld k) { return P{from.x + k * n.x, from.y + k * n.y}; };

  // Break points: the one on the side of the first point becomes aP3.
  auto setBreaks = [&](const P& lo, const P& hi) {
    const ld dirX = hi.x - lo.x, dirY = hi.y - lo.y;
    // The dot product is positive when the first point lies on the side of hi. For a line from
    // (100, 0) to (0, 0) and a text 40 wide it is 50 * 40, so aP3 becomes (70, 0) and the pieces
    // up to aP3 and from aP4 on do not overlap.
    const bool loFirst = (static_cast<ld>(aX1) - M.x) * dirX + (static_cast<ld>(aY1) - M.y) * dirY <= 0;
    const P& p3 = loFirst ? lo : hi;
    const P& p4 = loFirst ? hi : lo;
    aP3X = Round(p3.x);
    aP3Y = Round(p3.y);
    aP4X = Round(p4.x);
    aP4Y = Round(p4.y);
  };
  auto setPoint = [](int64_t& x, int64_t& y, const P& p) {
    x = Round(p.x);
    y = Round(p.y);
  };
  auto middle = [&]() {
    setBreaks(S, E);
    setPoint(aTxtX, aTxtY, oblique ? along(S, -(A - D) / 2) : along(S, -D));
    setPoint(aPTxtX, aPTxtY, along(S, AD / 2));
  };

  switch (aTextPos) {
    case TQZLTextPos::tpAbove:
    case TQZLTextPos::tpBelow:
      // Beside a horizontal or vertical line the text leaves it whole and the break points are
      // zeroed; an oblique line gets S and E even so.
      if (oblique) setBreaks(S, E);
      else aP3X = aP3Y = aP4X = aP4Y = 0;
      if (aTextPos == TQZLTextPos::tpAbove) {
        // With S at (30, 0), ascent 8 and descent 2, the baseline starts at (30, -2) and the upper
        // corner is (30, -10), so the descent just reaches the line.
        setPoint(aTxtX, aTxtY, along(S, D));
        setPoint(aPTxtX, aPTxtY, along(S, AD));
      } else {
        setPoint(aTxtX, aTxtY, along(S, -A));
        setPoint(aPTxtX, aPTxtY, S);
      }
      break;
    case TQZLTextPos::tpMiddle:
    case TQZLTextPos::tpMiddleRemove:
      middle();
      break;
    case TQZLTextPos::tpHorz:
      if (horizontal) {
        middle();
        break;
      }
      if (vertical) {
        setBreaks(P{M.x, M.y - G / 2}, P{M.x, M.y + G / 2});
      } else {
        const ld k = slope();
        // The breaks lie where the line meets the left and right ends of the text: with slope 2
        // and half width 20, they are (20, 40) to either side of the midpoint.
        setBreaks(P{M.x - halfW, M.y - halfW * k}, P{M.x + halfW, M.y + halfW * k});
      }
      setPoint(aTxtX, aTxtY, P{M.x - halfW, M.y - G / 2 + A - D});
      setPoint(aPTxtX, aPTxtY, P{M.x - halfW, M.y - AD / 2});
      break;
    case TQZLTextPos::tpVert:
      if (vertical) {
        middle();
        break;
      }
      if (horizontal) {
        setBreaks(P{M.x - G / 2, M.y}, P{M.x + G / 2, M.y});
      } else {
        const ld k = slope();
        // The text's ends now bound y, and x follows from the slope; k is not 0, as a horizontal
        // line took the branch before.
        setBreaks(P{M.x - halfW / k, M.y - halfW}, P{M.x + halfW / k, M.y + halfW});
      }
      setPoint(aTxtX, aTxtY, P{M.x - G / 2 + A - D, M.y + halfW});
      setPoint(aPTxtX, aPTxtY, P{M.x - AD / 2, M.y + halfW});
      break;
  }
}

namespace {
// The corner offset (as multiples 0 or 1 of aDX and aDY) of a panel element.
void NutriCorner(TQZLAngle a, TQZLNutriType style, int& kx, int& ky) {
  // Indexed by Ord(a), so ag0 to ag270 must be numbered 0 to 3. The second table is the first one
  // started a quarter turn later.
  static constexpr int kStyle1[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  static constexpr int kStyle2[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const auto& row = style == TQZLNutriType::ntStyle1 ? kStyle1[Ord(a)] : kStyle2[Ord(a)];
  kx = row[0];
  ky = row[1];
}
// ntStyle2 lays its strip as ntStyle1 does one quarter turn earlier.
TQZLAngle StripAngle(TQZLAngle a, TQZLNutriType style) {
  // Adding 3 modulo 4 steps back by one: ag0 becomes ag270 without a negative remainder.
  return style == TQZLNutriType::ntStyle1 ? a : static_cast<TQZLAngle>((Ord(a) + 3) % 4);
}
}  // namespace

void NutriOrigin(float& aOutX, float& aOutY, TQZLAngle a, float aX, float aY, float aDX, float aDY,
                 TQZLNutriType style) {
  int kx, ky;
  NutriCorner(a, style, kx, ky);
  aOutX = aX + (kx ? aDX : 0.0f);
  aOutY = aY + (ky ? aDY : 0.0f);
}

void NutriOriginInt(int32_t& aOutX, int32_t& aOutY, int32_t aX, int32_t aY, int32_t aDX, int32_t aDY,
                    TQZLAngle a, TQZLNutriType style) {
  int kx, ky;
  NutriCorner(a, style, kx, ky);
  aOutX = ClampToInt32(int64_t{aX} + (kx ? aDX : 0));
  aOutY = ClampToInt32(int64_t{aY} + (ky ? aDY : 0));
}

// Finds the first of five square cells in the panel; NutriStepRect moves a cell on from there.
// aSize is the wished side on entry and shrinks to the panel's extent across the strip if that is
// not larger. Only in that case is the strip centred along its length; otherwise it starts at the
// panel's edge.
void NutriStripRect(const TRectF& aPanel, TRectF& aCell, float& aSize, TQZLAngle a, TQZLNutriType style) {
  const float L = aPanel.Left, T = aPanel.Top, R = aPanel.Right, B = aPanel.Bottom;
  const float W = aPanel.Width(), H = aPanel.Height();
  float x = 0, y = 0;
  switch (StripAngle(a, style)) {
    case TQZLAngle::ag0:
      // In a panel 100 by 20 with aSize 10, the cell starts at the left edge, 5 below the top.
      // With height 8, aSize becomes 8 and the cell starts (100 - 40) / 2 = 30 from the left.
      if (H > aSize) { x = L; y = T + (H - aSize) / 2; }
      else { aSize = H; x = L + (W - 5 * aSize) / 2; y = T; }
      break;
    case TQZLAngle::ag90:
      if (W > aSize) { x = L + (W - aSize) / 2; y = B - aSize; }
      else { aSize = W; x = L; y = B - aSize - (H - 5 * aSize) / 2; }
      break;
    case TQZLAngle::ag180:
      if (H > aSize) { x = R - aSize; y = T + (H - aSize) / 2; }
      else { aSize = H; x = R - aSize - (W - 5 * aSize) / 2; y = T; }
      break;
    case TQZLAngle::ag270:
      if (W > aSize) { x = L + (W - aSize) / 2; y = T; }
      else { aSize = W; x = L; y = T + (H - 5 * aSize) / 2; }
      break;
  }
  aCell = TRectF::Create(x, y, x + aSize, y + aSize);
}

void NutriStepRect(TRectF& aCell, TQZLAngle a, TQZLNutriType style, float aStep, bool aBackward) {
  // These directions follow the strip of NutriStripRect: for ntStyle1 right, up, left and down,
  // and for ntStyle2 the same one quarter turn earlier.
  static constexpr int kStyle1[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  static constexpr int kStyle2[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  const auto& dir = style == TQZLNutriType::ntStyle1 ? kStyle1[Ord(a)] : kStyle2[Ord(a)];
  const float step = aBackward ? -aStep : aStep;
  aCell.Offset(dir[0] * step, dir[1] * step);
}

void NutriTitleRect(TRectF& aPanel, TQZLAngle a, TQZLNutriType style) {
  const float W = aPanel.Width(), H = aPanel.Height();
  // The four cuts in the order of the quarter turns of ntStyle1; ntStyle2 makes at each turn the
  // cut that ntStyle1 makes one quarter turn later.
  const int cut = (Ord(a) + (style == TQZLNutriType::ntStyle1 ? 0 : 1)) % 4;
  // Two thirds of the panel remain: a height of 30 loses its upper 10 in case 0 and its lower 10
  // in case 2.
  switch (cut) {
    case 0: aPanel.Top += H / 3; break;
    case 1: aPanel.Left += W / 3; break;
    case 2: aPanel.Bottom = aPanel.Top + 2 * H / 3; break;
    case 3: aPanel.Right = aPanel.Left + 2 * W / 3; break;
  }
}

float NutriStripLength(const TRectF& aPanel, TQZLAngle a, TQZLNutriType style, float aGap) {
  const bool even = a == TQZLAngle::ag0 || a == TQZLAngle::ag180;
  const bool alongWidth = style == TQZLNutriType::ntStyle1 ? even : !even;
  // Five cells have four gaps between them: a width of 100 with gaps of 5 leaves 80 for the cells
  // together.
  return (alongWidth ? aPanel.Width() : aPanel.Height()) - 4 * aGap;
}

// The angles are in radians and the arc runs from aStart towards growing angles, both ends
// included. At most one full turn is added, so the three angles must come from the same range of 2
// * pi.
bool AngleInArc(double aAngle, double aStart, double aEnd) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (aAngle < aStart) aAngle += kTwoPi;
  // From 5.5 to 0.5 the end becomes 6.78; an angle of 0.2 becomes 6.48 and lies inside, while 3
  // becomes 9.28 and does not.
  if (aEnd < aStart) aEnd += kTwoPi;
  return aStart <= aAngle && aAngle <= aEnd;
}

}  // namespace pnd
