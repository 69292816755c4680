#include "foundation/view_transform.h"

#include <algorithm>

#include "foundation/rounding.h"

namespace pnd {

namespace {
using ld = long double;

float MMToDevice(int32_t dpi, float mm) { return static_cast<float>(static_cast<ld>(dpi) * mm / 25.4L); }
float AtLeastOne(float v) { return std::max(v, 1.0f); }
int32_t MMToPrint(int32_t dpi, float mm) {
  if (mm == 0) return 0;
  return RoundToInt32(static_cast<ld>(mm) * dpi / 25.4L);
}
float BaseToDraw(const TPNDBaseDraw& drw, int64_t v, int32_t dpi) {
  return static_cast<float>(static_cast<ld>(v) * dpi / static_cast<ld>(drw.BaseDivisor()));
}
int32_t BaseToPrint(const TPNDBaseDraw& drw, int64_t v, int32_t dpi) {
  return RoundToInt32(static_cast<ld>(v) * dpi / static_cast<ld>(drw.BaseDivisor()));
}
float GetDraw(const TPNDBaseDraw& drw, int64_t v, int32_t dpi) {
  return static_cast<float>(static_cast<ld>(v) / static_cast<ld>(drw.BaseDivisor()) * dpi);
}
}  // namespace

float TPNDBaseDraw::BasePtoX(float aValue) const { return MMToDevice(Dpix, aValue); }
float TPNDBaseDraw::BasePtoY(float aValue) const { return MMToDevice(Dpiy, aValue); }
float TPNDBaseDraw::DrawBasePtoX(float aValue) const { return AtLeastOne(MMToDevice(Dpix, aValue)); }
float TPNDBaseDraw::DrawBasePtoY(float aValue) const { return AtLeastOne(MMToDevice(Dpiy, aValue)); }
int32_t TPNDBaseDraw::PrintBasePtoX(float aValue) const { return MMToPrint(Dpix, aValue); }
int32_t TPNDBaseDraw::PrintBasePtoY(float aValue) const { return MMToPrint(Dpiy, aValue); }
float TPNDBaseDraw::GetDrawX(int64_t aValue) const { return GetDraw(*this, aValue, Dpix); }
float TPNDBaseDraw::GetDrawY(int64_t aValue) const { return GetDraw(*this, aValue, Dpiy); }

float BaseToDrawX(const TPNDBaseDraw& drw, int64_t v) { return BaseToDraw(drw, v, drw.Dpix); }
float BaseToDrawY(const TPNDBaseDraw& drw, int64_t v) { return BaseToDraw(drw, v, drw.Dpiy); }
int32_t BaseToPrintX(const TPNDBaseDraw& drw, int64_t v) { return BaseToPrint(drw, v, drw.Dpix); }
int32_t BaseToPrintY(const TPNDBaseDraw& drw, int64_t v) { return BaseToPrint(drw, v, drw.Dpiy); }
float PaperToDrawX(const TPNDBaseDraw& drw, int64_t v) { return static_cast<float>(static_cast<ld>(v) * drw.Dpix / 25400.0L); }
float PaperToDrawY(const TPNDBaseDraw& drw, int64_t v) { return static_cast<float>(static_cast<ld>(v) * drw.Dpiy / 25400.0L); }
int32_t PaperToPrintX(const TPNDBaseDraw& drw, int64_t v) { return RoundToInt32(static_cast<ld>(v) * drw.Dpix / 25400.0L); }
int32_t PaperToPrintY(const TPNDBaseDraw& drw, int64_t v) { return RoundToInt32(static_cast<ld>(v) * drw.Dpiy / 25400.0L); }
float MMToDrawX(const TPNDBaseDraw& drw, float mm) { return AtLeastOne(MMToDevice(drw.Dpix, mm)); }
float MMToDrawY(const TPNDBaseDraw& drw, float mm) { return AtLeastOne(MMToDevice(drw.Dpiy, mm)); }

}  // namespace pnd
