#include "render/canvas_wrap.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/paint_fonts.h"
#include "render/text_shape.h"
#include "render/wrap_walk.h"

namespace pnd {

namespace {

using namespace measure_detail;

// Widths in 1/64 pixel as the painters draw them: text that the face shapes plainly adds up the
// advances of its characters (cached per character, so a long text measures each distinct character
// once); any other piece is shaped whole.
class TCanvasMeter {
 public:
  TCanvasMeter(const TPaintFace& aFace, double aEm) : face_(aFace), em_(aEm) {}
  int64_t Units(char32_t cp) const {
    auto it = cache_.find(cp);
    if (it == cache_.end()) {
      const double a = PaintCharAdvance(face_, cp, em_) * kUnit;
      it = cache_.emplace(cp, std::isfinite(a) ? static_cast<int64_t>(std::nearbyint(a)) : 0).first;
    }
    return it->second;
  }
  int64_t UnitsOf(const char32_t* first, const char32_t* last) const {
    if (!ShapesPlain(first, last, FaceShape(face_))) {
      std::string text;
      for (; first != last; ++first) AppendUtf8(text, *first);
      const double a = PaintTextWidth(face_, text, em_) * kUnit;
      return std::isfinite(a) ? static_cast<int64_t>(std::nearbyint(a)) : 0;
    }
    int64_t sum = 0;
    for (; first != last; ++first) sum = SatAdd(sum, Units(*first));
    return sum;
  }
  int32_t Width(int64_t units) const { return ClampToInt32(units); }
  static constexpr int64_t kUnit = 64;

 private:
  const TPaintFace& face_;
  double em_;
  mutable std::unordered_map<char32_t, int64_t> cache_;
};

}  // namespace

int32_t CalcCanvasTxtPts(std::string_view aText, const TPaintFace& aFace, double aEmPixels, TxtLines& aLines,
                         int32_t aHeight, int32_t aWidth, float aStep, TQZLHorzAlign aHAlign,
                         TQZLVertAlign aVAlign, bool /*aIncHeight*/, bool aDecHeight) {
  aLines.clear();
  if (aText.empty() || !std::isfinite(aStep)) return 0;
  const TCanvasMeter meter(aFace, aEmPixels);
  TWrapText text(aText, meter, aLines);
  const double H = aHeight, step = aStep;
  const int64_t usable = SatMul(int64_t{aWidth}, TCanvasMeter::kUnit);
  float Y = 0;
  int32_t result = 0;
  auto add = [&](size_t end) {
    const int64_t w = RoundToInt32(static_cast<long double>(text.LineWidth()) / TCanvasMeter::kUnit);
    int64_t bX = 0;
    if (aHAlign == TQZLHorzAlign::haCenter) bX = (aWidth - w) / 2;
    if (aHAlign == TQZLHorzAlign::haRight) bX = aWidth - w;
    text.AddLine(end, bX, RoundToInt32(Y));
    result = RoundToInt32(static_cast<long double>(Y) + aStep);
  };
  auto fits = [&](float y) { return H - step >= y; };
  const TBoxWalk walk = WalkBox(text, usable, Y, aStep, fits, fits, fits, add);
  if (walk.tooWide || walk.stopped || aDecHeight || aLines.empty()) return result;
  const size_t n = aLines.size();
  if (aVAlign == TQZLVertAlign::vaCenter) {
    const double free = H - static_cast<double>(n) * step;
    if (free > 0)
      for (size_t k = 0; k < n; ++k) aLines[k].bY = static_cast<int64_t>(std::trunc(k * step + free / 2));
  } else if (aVAlign == TQZLVertAlign::vaBottom) {
    double y = H - step;
    for (size_t k = n; k-- > 0;) {
      if (y < 0) y = 0;
      aLines[k].bY = static_cast<int64_t>(std::trunc(y));
      y -= step;
    }
  }
  return result;
}

}  // namespace pnd
