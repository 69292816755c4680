// Small device-space value types that painters, layout routines and hosts exchange: 32-bit
// integer and Single-precision points and rectangles. Qt-free, so that the model layers can use
// them; the painters convert them to Qt's types at the drawing boundary.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace pnd {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  static TPoint Create(int32_t aX, int32_t aY) { return TPoint{aX, aY}; }
  void Offset(int32_t DX, int32_t DY) { X += DX; Y += DY; }
  TPoint operator+(const TPoint& o) const { return {X + o.X, Y + o.Y}; }
  TPoint operator-(const TPoint& o) const { return {X - o.X, Y - o.Y}; }
  bool operator==(const TPoint&) const = default;
};

struct TPointF {
  float X = 0;
  float Y = 0;
  static TPointF Create(float aX, float aY) { return TPointF{aX, aY}; }
  void Offset(float DX, float DY) { X += DX; Y += DY; }
  TPointF operator+(const TPointF& o) const { return {X + o.X, Y + o.Y}; }
  TPointF operator-(const TPointF& o) const { return {X - o.X, Y - o.Y}; }
  TPointF operator*(float f) const { return {X * f, Y * f}; }
  bool operator==(const TPointF&) const = default;
  float Distance(const TPointF& o) const {
    return static_cast<float>(std::hypot(static_cast<double>(X) - o.X, static_cast<double>(Y) - o.Y));
  }
};

struct TSizeF {
  float Width = 0;
  float Height = 0;
  bool operator==(const TSizeF&) const = default;
};

// Integer rectangle; Right and Bottom are exclusive where a caller tests containment.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  static TRect Create(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  void Offset(int32_t DX, int32_t DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  void Inflate(int32_t DX, int32_t DY) { Left -= DX; Top -= DY; Right += DX; Bottom += DY; }
  bool Contains(const TPoint& p) const { return Left <= p.X && p.X < Right && Top <= p.Y && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

// Single-precision rectangle.
struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  static TRectF Create(float l, float t, float r, float b) { return TRectF{l, t, r, b}; }
  static TRectF Create(const TPointF& origin, float w, float h) {
    return TRectF{origin.X, origin.Y, origin.X + w, origin.Y + h};
  }
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  void SetWidth(float w) { Right = Left + w; }
  void SetHeight(float h) { Bottom = Top + h; }
  TPointF TopLeft() const { return {Left, Top}; }
  TPointF BottomRight() const { return {Right, Bottom}; }
  TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  void Offset(float DX, float DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  void Inflate(float DX, float DY) { Left -= DX; Top -= DY; Right += DX; Bottom += DY; }
  void NormalizeRect() {
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right < Left) std::swap(Left, Right);
  }
  bool Contains(const TPointF& p) const { return Left <= p.X && p.X < Right && Top <= p.Y && p.Y < Bottom; }
  bool operator==(const TRectF&) const = default;
};

}  // namespace pnd
