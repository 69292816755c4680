// The small value records in which points, point pairs and rectangles travel between the
// document, the items, the geometry and layout routines and the painters. All are plain values:
// copied by assignment, no ownership, no virtual operations. None keeps itself normalised.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/enums.h"
#include "foundation/rounding.h"

namespace pnd {

class TPNDBaseDraw;

// A point of an item in base points (micrometres).
struct TQZLPto {
  int64_t bX = 0;
  int64_t bY = 0;

  // bX (bY) in the unit, as Single; a unit outside the seven divides by 1000.
  float GetX(TQZLUnits aUnit) const;
  float GetY(TQZLUnits aUnit) const;
  // Round(value x factor); a unit outside the seven leaves the field unchanged.
  void SetX(float aX, TQZLUnits aUnit);
  void SetY(float aY, TQZLUnits aUnit);
  void SetValues(float aX, float aY, TQZLUnits aUnit);
  void Move(float aX, float aY, TQZLUnits aUnit);
  // A new point from document units; a unit outside the seven gives (0, 0).
  static TQZLPto Define(float aX, float aY, TQZLUnits aUnit);
  static TQZLPto DefineBase(int64_t aX, int64_t aY) { return TQZLPto{aX, aY}; }
  void SetBase(int64_t aX, int64_t aY) { bX = aX; bY = aY; }
  void SetBaseX(int64_t aX) { bX = aX; }
  void SetBaseY(int64_t aY) { bY = aY; }
  void SetValue(const TQZLPto& aValue) { *this = aValue; }
  void Reset() { bX = 0; bY = 0; }
  // Saturates at the ends of the Int64 range: a point already there stays there.
  void BaseMove(int64_t mX, int64_t mY) { bX = SatAdd(bX, mX); bY = SatAdd(bY, mY); }
  bool SamePto(int64_t aX, int64_t aY) const { return bX == aX && bY == aY; }
  // Device position through a view transform.
  float DrawX(const TPNDBaseDraw& drw) const;
  float DrawY(const TPNDBaseDraw& drw) const;
  // Device position of the point moved by aGap base points.
  float DrawGapX(int32_t aGap, const TPNDBaseDraw& drw) const;
  float DrawGapY(int32_t aGap, const TPNDBaseDraw& drw) const;
  // Rounded device position for printing, limited to the Integer range.
  int32_t PrintX(const TPNDBaseDraw& drw) const;
  int32_t PrintY(const TPNDBaseDraw& drw) const;
  // Round(aValue x aDPI / 25400), the product taken in 64 bits so that large values do not wrap;
  // a result beyond the Integer range saturates.
  static int32_t GetDraw(int32_t aValue, int32_t aDPI);
  // A device position back to base points: Round(aX x 25400 / dpi).
  void SetDpIBaseX(float aX, int32_t dpi);
  void SetDpIBaseY(float aY, int32_t dpi);

  bool operator==(const TQZLPto&) const = default;
};
using TQZLPtoA = std::vector<TQZLPto>;

// A plain 64-bit point; the corners of TQZLRect.
struct TQZLPto64 {
  int64_t X = 0;
  int64_t Y = 0;

  static TQZLPto64 Create(int64_t aX, int64_t aY) { return TQZLPto64{aX, aY}; }
  static TQZLPto64 Zero() { return TQZLPto64{}; }
  void SetLocation(int64_t aX, int64_t aY) { X = aX; Y = aY; }
  void SetLocation(const TQZLPto64& P) { *this = P; }
  void Offset(int64_t DX, int64_t DY) { X += DX; Y += DY; }
  void Offset(const TQZLPto64& P) { X += P.X; Y += P.Y; }
  TQZLPto64 Add(const TQZLPto64& P) const { return {X + P.X, Y + P.Y}; }
  TQZLPto64 Subtract(const TQZLPto64& P) const { return {X - P.X, Y - P.Y}; }
  TQZLPto64 operator+(const TQZLPto64& P) const { return Add(P); }
  TQZLPto64 operator-(const TQZLPto64& P) const { return Subtract(P); }
  bool operator==(const TQZLPto64&) const = default;
  bool IsZero() const { return X == 0 && Y == 0; }
  double Distance(const TQZLPto64& P2) const;
  // The edge counts as inside.
  static bool PointInCircle(const TQZLPto64& Point, const TQZLPto64& Center, int64_t Radius);
  // ArcTan2(Y - P.Y, X - P.X), -pi to pi, rounded to Single.
  float Angle(const TQZLPto64& APoint) const;
};

// A rectangle in base points. TopLeft stands for (Left, Top) and BottomRight for (Right, Bottom).
struct TQZLRect {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;

  static TQZLRect Create(int64_t aLeft, int64_t aTop, int64_t aRight, int64_t aBottom) {
    return TQZLRect{aLeft, aTop, aRight, aBottom};
  }
  static TQZLRect Create(const TQZLPto64& Origin, int32_t Width, int32_t Height) {
    return TQZLRect{Origin.X, Origin.Y, SatAdd(Origin.X, Width), SatAdd(Origin.Y, Height)};
  }
  // All four fields 0.
  static TQZLRect Empty() { return TQZLRect{}; }
  // Sets all four fields to -1, a different empty rectangle from Empty().
  void EmptyRect() { Left = Top = Right = Bottom = -1; }

  TQZLPto64 TopLeft() const { return {Left, Top}; }
  TQZLPto64 BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(const TQZLPto64& P) { Left = P.X; Top = P.Y; }
  void SetBottomRight(const TQZLPto64& P) { Right = P.X; Bottom = P.Y; }

  // Saturating: the sides of a rectangle may lie at opposite ends of the Int64 range.
  int64_t GetWidth() const { return SatSub(Right, Left); }
  int64_t GetHeight() const { return SatSub(Bottom, Top); }
  void SetWidth(int64_t v) { Right = Left + v; }
  void SetHeight(int64_t v) { Bottom = Top + v; }
  void NormalizeRect();
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Half-open: the right and bottom edges are outside.
  bool Contains(const TQZLPto64& P) const { return Contains(P.X, P.Y); }
  bool Contains(int64_t DX, int64_t DY) const { return Left <= DX && DX < Right && Top <= DY && DY < Bottom; }
  // Inclusive.
  bool Contains(const TQZLRect& R) const {
    return R.Left >= Left && R.Right <= Right && R.Top >= Top && R.Bottom <= Bottom;
  }
  // Strict: rectangles that only touch do not intersect.
  bool IntersectsWith(const TQZLRect& R) const {
    return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom;
  }
  void Offset(int64_t DX, int64_t DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  void Inflate(int64_t DX, int64_t DY) { Inflate(DX, DY, DX, DY); }
  void Inflate(int64_t DL, int64_t DT, int64_t DR, int64_t DB) {
    Left -= DL; Top -= DT; Right += DR; Bottom += DB;
  }
  // Rect receives the result in both cases; an empty result becomes all zeros and answers false.
  static bool IntersectRect(TQZLRect& Rect, const TQZLRect& R1, const TQZLRect& R2);
  static bool UnionRect(TQZLRect& Rect, const TQZLRect& R1, const TQZLRect& R2);
  static TQZLRect Intersect(const TQZLRect& R1, const TQZLRect& R2);
  static TQZLRect Union(const TQZLRect& R1, const TQZLRect& R2);
  void Intersect(const TQZLRect& R) { *this = Intersect(*this, R); }
  void Union(const TQZLRect& R) { *this = Union(*this, R); }
  TQZLRect operator+(const TQZLRect& R) const { return Union(*this, R); }
  TQZLRect operator*(const TQZLRect& R) const { return Intersect(*this, R); }
  bool operator==(const TQZLRect&) const = default;
};

struct TPoint;

// A point that may be unset (the interactive editor's clicked points). Every operation that
// makes a point from coordinates marks it valid; only InValid() gives an unset point, at (0, 0).
struct TQZLBPoint {
  int64_t X = 0;
  int64_t Y = 0;
  bool IsValid = false;

  static TQZLBPoint Valid(int64_t bX, int64_t bY) { return TQZLBPoint{bX, bY, true}; }
  static TQZLBPoint InValid() { return TQZLBPoint{0, 0, false}; }
  static TQZLBPoint Define(int64_t bX, int64_t bY) { return TQZLBPoint{bX, bY, true}; }
  static TQZLBPoint FromPoint(const TPoint& p);  // the implicit conversion from a 32-bit point

  TQZLBPoint operator+(const TQZLBPoint& o) const { return Valid(X + o.X, Y + o.Y); }
  TQZLBPoint operator-(const TQZLBPoint& o) const { return Valid(X - o.X, Y - o.Y); }
  TQZLBPoint operator-() const { return Valid(-X, -Y); }
  // X := Round(X x factor), Y := Round(Y x factor).
  TQZLBPoint operator*(float factor) const;
  friend TQZLBPoint operator*(float factor, const TQZLBPoint& p) { return p * factor; }
  // Multiplies by the reciprocal rounded to Single; a factor of 0 returns the point unchanged.
  TQZLBPoint operator/(float factor) const;
  // Coordinates only: IsValid is not compared.
  bool operator==(const TQZLBPoint& o) const { return X == o.X && Y == o.Y; }
};

// A point in document units.
struct TQZLSPoint {
  float X = 0;
  float Y = 0;
  static TQZLSPoint Define(float aX, float aY) { return TQZLSPoint{aX, aY}; }
  bool operator==(const TQZLSPoint&) const = default;
};

// A point of the plane geometry routines.
struct TPoint2D {
  double X = 0;
  double Y = 0;
  static TPoint2D Create(double AX, double AY) { return TPoint2D{AX, AY}; }
  bool operator==(const TPoint2D&) const = default;
};

// A point in base points returned by centre-point and link queries.
struct TQZLBase {
  int64_t X = 0;
  int64_t Y = 0;
  static TQZLBase Create(int64_t bX, int64_t bY) { return TQZLBase{bX, bY}; }
  // The coordinate in millimetres at a drawing scale: X / (1000 x aScale).
  float MMX(int64_t aScale) const;
  float MMY(int64_t aScale) const;
  bool operator==(const TQZLBase&) const = default;
};

// A 32-bit link point of a symbol definition.
struct TQZLk {
  int32_t bX = 0;
  int32_t bY = 0;
  void Reset() { bX = 0; bY = 0; }
  void SetBase(int32_t aX, int32_t aY) { bX = aX; bY = aY; }
  void SetValue(const TQZLk& aValue) { *this = aValue; }
  bool operator==(const TQZLk&) const = default;
};

// Two coordinate pairs in one record: the two ends of an offset segment.
struct TQZLPtoCr {
  int64_t bX = 0;
  int64_t bY = 0;
  int64_t iX = 0;
  int64_t iY = 0;
  void SetBase(int64_t aX, int64_t aY, int64_t aIX, int64_t aIY) { bX = aX; bY = aY; iX = aIX; iY = aIY; }
  bool operator==(const TQZLPtoCr&) const = default;
};
using TQZLPtoACr = std::vector<TQZLPtoCr>;

// A reference line of the editor from (bX1, bY1) to (bX2, bY2).
struct TQZLRefLine {
  int64_t bX1 = 0;
  int64_t bY1 = 0;
  int64_t bX2 = 0;
  int64_t bY2 = 0;
  void Reset() { bX1 = bY1 = bX2 = bY2 = 0; }
  void SetBase1(int64_t aX, int64_t aY) { bX1 = aX; bY1 = aY; }
  void SetBase2(int64_t aX, int64_t aY) { bX2 = aX; bY2 = aY; }
  float DrawX1(const TPNDBaseDraw& drw) const;
  float DrawY1(const TPNDBaseDraw& drw) const;
  float DrawX2(const TPNDBaseDraw& drw) const;
  float DrawY2(const TPNDBaseDraw& drw) const;
  bool operator==(const TQZLRefLine&) const = default;
};

}  // namespace pnd
