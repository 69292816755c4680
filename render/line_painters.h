// The painters of the point, the line and the arrow line, over what the items hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/points.h"
#include "render/draw_context.h"
#include "render/shape_painters.h"

namespace pnd {

class TPNDBaseArrowLine;

// An arrow line as its painters read it: style, ends, the four points (3 and 4 split the line
// around its text) and the text with its layout. The printer fills a copy for a bound value, so
// that the design item keeps its own.
struct TArrowLinePaint {
  TShapeStyle style;
  TLineEnds ends;
  std::array<TQZLPto, 4> points;
  std::string text;
  bool split = false;
  std::string fontName;
  float fontHeight = 0;  // millimetres
  bool bold = false, italic = false, underline = false;
  TAlphaColor fontColor = 0xFF000000;
  int32_t ascent = 0, descent = 0, txtWidth = 0;
  double ratio = 1.0;
  float angleText = 0;  // radians
  int64_t txtX = 0, txtY = 0;    // baseline start (screen)
  int64_t pTxtX = 0, pTxtY = 0;  // top-left start (printer)
};

// A ring 1 mm across around the point, whatever the pen width; solid unless the point is selected
// or a reference. Points are never printed.
void DrawPointItem(TPNDDraw& drw, const TQZLPto& p, const TShapeStyle& aStyle);

// One segment from p1 to p2, butt caps, no markers.
void DrawLineItem(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle);
void PrintLineItem(TPNDDraw& drw, const TQZLPto& p1, const TQZLPto& p2, const TShapeStyle& aStyle);

// Text first, then the line (in two pieces when split) and the markers. Returns the text's width
// as painted, in micrometres (0 without a text).
int32_t DrawArrowLineItem(TPNDDraw& drw, const TArrowLinePaint& a);
// The line, the markers, then the text placed by its top-left corner.
void PrintArrowLineItem(TPNDDraw& drw, const TArrowLinePaint& a);

// The measurement text of an arrow line or dimension (text, font and layout of a): on screen with
// its baseline start at the screen origin, turned by its angle, returning its painted width in
// micrometres; on paper placed by its top-left corner at a whole-pixel position, at a whole-pixel
// character height, turned about that corner by the angle rounded to tenths of a degree.
int32_t DrawMeasureText(TPNDDraw& drw, const TArrowLinePaint& a);
void PrintMeasureText(TPNDDraw& drw, const TArrowLinePaint& a);

// The value a bound arrow line prints for the current data row; empty when there is none.
std::string PrintDataValue(const TPNDBaseArrowLine& aItem);

}  // namespace pnd
