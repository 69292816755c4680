// One drawing of polylines, arcs, polygons and Bezier curves in every form their SVG writers
// know: polylines of 0, 1 and 3 points with every line end at both ends; arcs in both
// directions, small and large, passing angle 0, and of the centre form; polygons filled,
// unfilled, empty and dashed; Bezier curves of 1, 4, 5 and 7 points, filled and open, with
// markers. Coordinates and marker sizes are paper millimetres, so that the drawing is the same on
// paper at every drawing scale; marker sizes are whole millimetres, since the SVG rounds arrow
// heads to millimetres, and items with markers keep the thin default pen, since paper draws a
// marker's outline inside it and the SVG centres it on the edge. The SVG golden files and the
// painter comparison both use it.
#pragma once

#include <cmath>
#include <numbers>

#include "tests/items/lines/lines_fixture.h"

namespace pnd::test {

// The arc through three points of the circle around (cx, cy) of radius r, at angles in degrees.
inline TPNDArc& ArcAtAngles(TLinesLabel& doc, double cx, double cy, double r, double a1, double a2, double a3) {
  auto x = [&](double a) { return cx + r * std::cos(a * std::numbers::pi / 180); };
  auto y = [&](double a) { return cy + r * std::sin(a * std::numbers::pi / 180); };
  return doc.Arc3(x(a1), y(a1), x(a2), y(a2), x(a3), y(a3));
}

inline void BuildCurves(TLinesLabel& doc) {
  doc.BeginUpdate(true);
  auto ends = [](auto& item, int from, int to) {
    item.SetFromType(static_cast<TQZLTermType>(from));
    item.SetToType(static_cast<TQZLTermType>(to));
    item.SetSizeFrom(3);
    item.SetSizeTo(3);
  };
  // Polylines: every line end at both ends; one without points, one of a single point.
  for (int i = 0; i < 12; ++i) {
    auto& p = doc.Chain<TPNDPolyLine>({{5, 5.0 + 6 * i}, {25, 8.0 + 6 * i}, {45, 5.0 + 6 * i}});
    ends(p, i, 11 - i);
    p.SetColor(0xFF404040);
  }
  doc.Chain<TPNDPolyLine>({});
  ends(doc.Chain<TPNDPolyLine>({{50, 5}}), 0, 3);

  // Arcs: small with the clock; large against it; large with the clock through angle 0; small
  // against it through angle 0; two of the centre form, one large and one small.
  auto arc = [&](TPNDArc& a, TQZLTermType from, TQZLTermType to) -> TPNDArc& {
    ends(a, Ord(from), Ord(to));
    return a;
  };
  arc(doc.Arc3(60, 10, 62, 8.5, 64, 10), TQZLTermType::ttNone, TQZLTermType::ttNone).SetPenWidth(0.5f);
  arc(ArcAtAngles(doc, 85, 20, 8, 300, 180, 60), TQZLTermType::ttArrow, TQZLTermType::ttFillArrow);
  arc(ArcAtAngles(doc, 110, 20, 8, 240, 0, 120), TQZLTermType::ttFillCircle, TQZLTermType::ttArrow);
  arc(ArcAtAngles(doc, 65, 45, 8, 60, 0, 300), TQZLTermType::ttNone, TQZLTermType::ttFillArrow)
      .SetColor(0xFFC00000);
  auto& large = TPNDBaseItem::Create<TPNDArc>(doc, false, doc.MM(85), doc.MM(45), doc.MM(8),
                                              static_cast<float>(std::numbers::pi), static_cast<float>(std::numbers::pi / 2));
  arc(large, TQZLTermType::ttNone, TQZLTermType::ttArrow).SetColor(0xFF0000C0);
  auto& small = TPNDBaseItem::Create<TPNDArc>(doc, false, doc.MM(110), doc.MM(45), doc.MM(8), 0.0f,
                                              static_cast<float>(std::numbers::pi / 2));
  arc(small, TQZLTermType::ttFillSquare, TQZLTermType::ttNone);

  // Polygons: filled, unfilled, empty, dashed.
  auto& triangle = doc.Chain<TPNDPolygon>({{130, 10}, {150, 10}, {140, 25}});
  triangle.SetBackColor(0xFFFFE0A0);
  triangle.SetPenWidth(0.3f);
  auto& pentagon = doc.Chain<TPNDPolygon>({{165, 8}, {178, 14}, {174, 27}, {158, 27}, {154, 14}});
  pentagon.SetFilled(false);
  pentagon.SetPenWidth(0.5f);
  pentagon.SetColor(0xFF008000);
  doc.Chain<TPNDPolygon>({});
  auto& dashed = doc.Chain<TPNDPolygon>({{130, 40}, {150, 40}, {150, 60}, {130, 60}});
  dashed.SetLineType(TQZLineType::ii31);
  dashed.SetBackColor(0x8080C0FF);
  dashed.SetPenWidth(0.3f);

  // Bezier curves: a single point (nothing written); four points open with markers; five points
  // filled; seven points open and dashed with markers; seven points filled with markers.
  ends(doc.Chain<TPNDBezier>({{10, 100}}), 3, 4);
  auto& four = doc.Chain<TPNDBezier>({{10, 110}, {15, 90}, {35, 90}, {40, 110}});
  four.SetFilled(false);
  ends(four, Ord(TQZLTermType::ttArrow), Ord(TQZLTermType::ttFillArrow));
  auto& five = doc.Chain<TPNDBezier>({{50, 110}, {55, 90}, {75, 90}, {80, 110}, {90, 100}});
  five.SetBackColor(0xFFC0E0FF);
  five.SetPenWidth(0.3f);
  auto& seven = doc.Chain<TPNDBezier>({{10, 130}, {15, 120}, {25, 120}, {30, 130}, {35, 140}, {45, 140}, {50, 130}});
  seven.SetFilled(false);
  seven.SetLineType(TQZLineType::ii22);
  ends(seven, Ord(TQZLTermType::ttCircle), Ord(TQZLTermType::ttRhombus));
  auto& closed =
      doc.Chain<TPNDBezier>({{70, 130}, {75, 120}, {85, 120}, {90, 130}, {95, 140}, {105, 140}, {110, 130}});
  closed.SetBackColor(0xFFE0FFE0);
  ends(closed, Ord(TQZLTermType::ttFillSquare), Ord(TQZLTermType::ttCross));
  doc.EndUpdate();
}

}  // namespace pnd::test
