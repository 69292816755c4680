#include "render/canvas_wrap.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/paint_fonts.h"
#include "render/text/text_shape.h"
#include "render/text/wrap_walk.h"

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
    for (const char32_t* c = first; c != last; ++c)
      if (c == first || !EndsLineEndPair(*c, c[-1])) sum = SatAdd(sum, Units(*c));
    return sum;
  }
  int32_t Width(int64_t units) const { return ClampToInt32(units); }
  static constexpr int64_t kUnit = 64;

  bool PlainUnits(char32_t cp, int64_t& units) const {
    units = 0;
    const TShapeFace* shape = FaceShape(face_);
    if (!shape) return true;  // no face measures every text 0
    if (!ShapesPlain(&cp, &cp + 1, shape)) return false;
    units = Units(cp);
    return true;
  }

  // A shaped text's width adds up the ems of its runs in the order they are drawn. Where that
  // order is the logical one (no right-to-left run) or the prefix is one run, the stretch's running
  // sum is that very sum; otherwise it differs from it by no more than the rounding of the
  // additions, and a prefix whose units that difference could change is measured on its own.
  class TPrefixes {
   public:
    TPrefixes(const TCanvasMeter& aMeter, const char32_t* aFirst, const char32_t* aLast, const uint8_t* aAsked = nullptr)
        : meter_(aMeter), shaped_(aFirst, aLast, FaceShape(aMeter.face_), aAsked) {
      ems_.push_back(0);
      magnitude_.push_back(0);
      odd_.push_back(false);
      for (const TShapedPrefixes::TPart& run : shaped_.Runs()) {
        ems_.push_back(ems_.back() + Ems(run));
        magnitude_.push_back(magnitude_.back() + std::fabs(Ems(run)));
        odd_.push_back(odd_.back() || (run.level & 1) != 0);
      }
      tailEms_.push_back(0);
      tailMagnitude_.push_back(0);
      tailOdd_.push_back(0);
      for (const TShapedPrefixes::TPart& run : shaped_.TailRuns()) {
        tailEms_.push_back(tailEms_.back() + Ems(run));
        tailMagnitude_.push_back(tailMagnitude_.back() + std::fabs(Ems(run)));
        tailOdd_.push_back(tailOdd_.back() + ((run.level & 1) != 0 ? 1 : 0));
      }
    }
    size_t OneWayPrefix() const { return shaped_.OneWayPrefix(); }
    bool Units(size_t aChars, int64_t& aUnits) const {
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      TShapedPrefixes::TTail tail;
      if (!FaceShape(meter_.face_) || !shaped_.Cut(aChars, whole, last, tail)) return false;
      long double sum = ems_[whole] + Ems(last);
      long double magnitude = magnitude_[whole] + std::fabs(Ems(last));
      bool odd = odd_[whole] || (last.level & 1) != 0;
      // The terms the sums add: the runs before the cut, and those of the neutrals shaped apart
      // up to the tail's end (its runs are the difference of two of their sums).
      size_t terms = whole + 1;
      if (tail.last.face) {
        const size_t end = tail.first + tail.count;
        sum += (tailEms_[end] - tailEms_[tail.first]) + Ems(tail.last);
        magnitude += tailMagnitude_[end] + std::fabs(Ems(tail.last));
        odd = odd || tailOdd_[end] != tailOdd_[tail.first] || (tail.last.level & 1) != 0;
        terms += end + 2;
        // What L1 sets after them, shaped apart.
        const size_t trailEnd = tail.trailFirst + tail.trailCount;
        sum += tailEms_[trailEnd] - tailEms_[tail.trailFirst];
        magnitude += tailMagnitude_[trailEnd];
        odd = odd || tailOdd_[trailEnd] != tailOdd_[tail.trailFirst];
        terms += trailEnd + 1;
      }
      // A prefix inside isolates whose outer neutrals are shaped apart: the runs before each
      // isolate are those before them, then theirs (see TShapedPrefixes::Middles). Its sums are
      // differences of running sums, so it always takes the rounding check below.
      const std::span<const TShapedPrefixes::TMiddle> middles = shaped_.Middles(aChars);
      const bool middled = !middles.empty();
      for (const TShapedPrefixes::TMiddle& middle : middles) {
        const size_t end = middle.first + middle.count;
        sum += ems_[middle.whole] + Ems(middle.last) + (tailEms_[end] - tailEms_[middle.first]) - ems_[middle.resume];
        magnitude += magnitude_[middle.whole] + std::fabs(Ems(middle.last)) + tailMagnitude_[end] + magnitude_[middle.resume];
        terms += middle.whole + end + middle.resume + 4;
      }
      aUnits = meter_.UnitsOfEms(sum);
      if (!middled && ((whole == 0 && !tail.last.face) || !odd)) return true;
      // Each of the sums of n terms lies within (n - 1) roundings of 2^-64 of the magnitudes from
      // the exact one; the units are monotone in the sum.
      const long double slack = 2 * static_cast<long double>(terms) * std::ldexp(1.0L, -63) * magnitude;
      return meter_.UnitsOfEms(sum - slack) == aUnits && meter_.UnitsOfEms(sum + slack) == aUnits;
    }

   private:
    static long double Ems(const TShapedPrefixes::TPart& aPart) {
      TShapedRun run;
      run.face = aPart.face;
      run.advance = aPart.advance;
      return run.Ems();
    }
    const TCanvasMeter& meter_;
    TShapedPrefixes shaped_;
    std::vector<long double> ems_;        // ems of the first k runs, added up in logical order
    std::vector<long double> magnitude_;  // the same of their magnitudes
    std::vector<bool> odd_;               // whether one of the first k runs is right to left
    // The same of the runs of neutrals shaped apart (TailRuns), and how many of the first k of
    // them are right to left.
    std::vector<long double> tailEms_, tailMagnitude_;
    std::vector<uint32_t> tailOdd_;
  };

 private:
  // Units of a shaped width in ems, as PaintTextWidth scales it.
  int64_t UnitsOfEms(long double aEms) const {
    const double a = static_cast<double>(aEms) * em_ * kUnit;
    return std::isfinite(a) ? static_cast<int64_t>(std::nearbyint(a)) : 0;
  }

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
