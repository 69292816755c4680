// The view transform handed to every draw and print operation: how base points and millimetres
// become device pixels on the surface being painted, which label cell is drawn and why.
#pragma once

#include <cstdint>

#include "foundation/enums.h"

namespace pnd {

// A plain value without virtual operations; a new instance has every field zero (State dsLabel).
// Painters only read it; the print and export threads, the preview and the editor fill it.
class TPNDBaseDraw {
 public:
  float FX = 0;          // device pixels per display unit horizontally
  float FY = 0;          // the same vertically
  float SC = 0;          // zoom factor of the view (1.0 when printing)
  int32_t DX = 0;        // device offset of the drawing origin
  int32_t DY = 0;
  float DSX = 0;         // device offset of the label cell being drawn on a sheet
  float DSY = 0;
  int32_t Dpix = 0;      // device resolution, dots per inch
  int32_t Dpiy = 0;
  int32_t PageX = 0;     // page size in device pixels
  int32_t PageY = 0;
  double BDpix = 0;      // device pixels per base point, Dpix / 25400
  double BDpiy = 0;
  float MMyToPto = 0;    // vertical device pixels per millimetre, Dpiy / 25.4
  int64_t DrawScale = 0; // 1 is full size; a drawing at 1:n has n
  TQZLDrawState State = TQZLDrawState::dsLabel;
  bool ShowDispWidthHandle = false;
  int16_t aRow = 0;      // label cell being drawn (the preview matches preview items by it)
  int16_t aCol = 0;
  // The painting context that extends this transform, when there is one: the render layer sets it
  // to the object itself, so that a painter handed a bare transform can tell that it has nothing
  // to paint on. Not owned.
  const void* Platform = nullptr;

  // Millimetres to device pixels.
  float BasePtoX(float aValue) const;
  float BasePtoY(float aValue) const;
  // The same, never below 1.0 so that hairlines stay visible.
  float DrawBasePtoX(float aValue) const;
  float DrawBasePtoY(float aValue) const;
  // Rounded device pixels, limited to the Integer range; 0 stays 0.
  int32_t PrintBasePtoX(float aValue) const;
  int32_t PrintBasePtoY(float aValue) const;
  // Base points to device pixels, dividing before multiplying.
  float GetDrawX(int64_t aValue) const;
  float GetDrawY(int64_t aValue) const;

  // 25400 x DrawScale in extended precision: at the largest scales the product leaves Int64. A
  // transform whose drawing scale was never set (0 or negative) converts at full size rather than
  // dividing by zero.
  long double BaseDivisor() const { return 25400.0L * static_cast<long double>(DrawScale > 0 ? DrawScale : 1); }
};

// Base points to device pixels, multiplying before dividing (v x Dpi as a 64-bit product). The
// Integer forms saturate at the Integer bounds.
float BaseToDrawX(const TPNDBaseDraw& drw, int64_t v);
float BaseToDrawY(const TPNDBaseDraw& drw, int64_t v);
int32_t BaseToPrintX(const TPNDBaseDraw& drw, int64_t v);
int32_t BaseToPrintY(const TPNDBaseDraw& drw, int64_t v);
// Paper micrometres (measured text metrics, margins and gaps that keep their size on paper) to
// device pixels: never divided by the drawing scale.
float PaperToDrawX(const TPNDBaseDraw& drw, int64_t v);
float PaperToDrawY(const TPNDBaseDraw& drw, int64_t v);
int32_t PaperToPrintX(const TPNDBaseDraw& drw, int64_t v);
int32_t PaperToPrintY(const TPNDBaseDraw& drw, int64_t v);
// Millimetres to device pixels, never below 1.0 (painters pass 0.1 mm for minimum pens).
float MMToDrawX(const TPNDBaseDraw& drw, float mm);
float MMToDrawY(const TPNDBaseDraw& drw, float mm);

}  // namespace pnd
