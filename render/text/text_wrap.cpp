// The word wraps of TPNDCalc: in a rectangular box, inside flow-chart shapes, and the pixel
// variant. They share the reading of the text (hard breaks, runs of blanks and words), the current
// line and how a line is recorded; each keeps its own rules for fitting and placing lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/text/text_measure.h"
#include "render/text/text_measure_detail.h"
#include "render/text/wrap_walk.h"

namespace pnd {

using namespace measure_detail;

namespace {

// A spacing that is no number (a damaged document's NaN or infinity) counts as single spacing.
int64_t LineStep(int32_t height, float inter) {
  if (!std::isfinite(inter)) inter = 1.0f;
  return ToInt32(Round(static_cast<long double>(height) * static_cast<long double>(inter)));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A formula that leaves the real numbers (a square root or arc sine out of range, a division by
// a zero height) counts as 0.
long double Finite(long double v) { return std::isfinite(v) ? v : 0.0L; }

int64_t WidthOfChar(const TMeter& meter, char32_t c) { return meter.Width(meter.Units(c)); }

// The outline of a flow-chart shape as the wrap sees it (lines far below a tiny shape, as a damaged
// document has them, give indents that saturate at the Int64 bounds, and sums with them saturate
// too): where the first line starts, how much
// height holds text, how wide each line band is and where a line of a given width starts.
class TFlowShape {
 public:
  TFlowShape(TQZLFlowType type, int64_t W, int64_t H, int64_t step, int64_t c)
      : type_(type), W_(W), H_(H), h_(static_cast<long double>(H) / 2), step_(step), c_(c) {}

  bool VariesByLine() const {
    switch (type_) {
      case TQZLFlowType::ftTerminator:
      case TQZLFlowType::ftDecision:
      case TQZLFlowType::ftPreparation:
      case TQZLFlowType::ftEllipse:
      case TQZLFlowType::ftStart:
        return true;
      default:
        return false;
    }
  }

  int64_t FirstTop() const {
    switch (type_) {
      case TQZLFlowType::ftMultiDocument: return W_ / 15;
      case TQZLFlowType::ftDatabase: return H_ / 20;
      case TQZLFlowType::ftManualInput: return Trunc(static_cast<long double>(H_) / 8);
      default: return 0;
    }
  }

  int64_t EffectiveHeight() const {
    switch (type_) {
      case TQZLFlowType::ftDocument:
      case TQZLFlowType::ftMultiDocument:
        return H_ - W_ / 15;
      default:
        return H_;
    }
  }

  int64_t UsableWidth(int64_t Y) const {
    const long double W = static_cast<long double>(W_);
    switch (type_) {
      case TQZLFlowType::ftTerminator: {
        // Half chord of the end circles at the line band's edge farther from the middle.
        const long double d = std::fabs(Y <= h_ ? Y - h_ : Y + step_ - h_);
        const long double s = d < h_ ? Finite(std::sqrt(h_ * h_ - d * d)) : 0.0L;
        return W_ - H_ + Trunc(2 * s);
      }
      case TQZLFlowType::ftProcess: return W_;
      case TQZLFlowType::ftDocument: return W_;
      case TQZLFlowType::ftMultiDocument: return W_ - W_ / 15;
      case TQZLFlowType::ftDecision:
        return SatSub(Trunc(2 * Finite(Depth(Y) * (W / 2) / h_)), c_);
      case TQZLFlowType::ftData: return W_ - W_ / 8 - c_;
      case TQZLFlowType::ftDatabase: return W_;
      case TQZLFlowType::ftPredefined: return W_ - 2 * (W_ / 15);
      case TQZLFlowType::ftManualInput: return W_;
      case TQZLFlowType::ftManualOperation: return W_ - W_ / 4;
      case TQZLFlowType::ftPreparation:
        return SatSub(SatAdd(Trunc(2 * Finite(Depth(Y) * (W / 4) / h_)), W_ / 2), c_);
      case TQZLFlowType::ftEllipse: {
        const long double d = Y <= h_ ? Y : Y + step_;
        const long double x = Finite((W / 2) * std::cos(std::asin((h_ - d) / h_)));
        return SatSub(Trunc(2 * x), c_);
      }
      case TQZLFlowType::ftStart:
        return SatSub(SatAdd(Trunc(2 * Finite(Depth(Y) * (W / 8) / h_)), W_ - W_ / 4), c_);
      case TQZLFlowType::ftStep:
      case TQZLFlowType::ftEnd:
        return W_ - W_ / 8 - 2 * c_;
    }
    return W_;
  }

  // Left edge of a line of width w at Y, for a band of the given usable width.
  int64_t LineLeft(int64_t w, int64_t Y, int64_t usable) const {
    switch (type_) {
      case TQZLFlowType::ftMultiDocument: return (W_ - w) / 2 - W_ / 30;
      case TQZLFlowType::ftData: return SatAdd(DataIndent(Y), (usable - w) / 2);
      case TQZLFlowType::ftStep:
      case TQZLFlowType::ftEnd: return SatAdd((usable - w) / 2, StepIndent(Y));
      default: return (W_ - w) / 2;
    }
  }

  // A one-line text: the slanted and notched shapes place it by the width of the whole text at
  // its centred top.
  bool PlacesSingleLineByText() const {
    return type_ == TQZLFlowType::ftData || type_ == TQZLFlowType::ftStep ||
           type_ == TQZLFlowType::ftEnd;
  }
  int64_t SingleLineLeft(int64_t textWidth, int64_t bY, int64_t usable) const {
    if (type_ == TQZLFlowType::ftData) return SatAdd(DataIndent(bY), (usable - textWidth) / 2);
    const long double W = static_cast<long double>(W_);
    const long double x = bY > h_ ? std::fabs(static_cast<long double>(H_ - bY)) * (W / 8) / h_
                                  : static_cast<long double>(bY + step_) * (W / 8) / h_;
    return SatAdd((usable - textWidth) / 2, Round(Finite(x)));
  }

  // Several lines are centred vertically, except in the shapes whose width they follow from the
  // top.
  bool CentresLines() const {
    return type_ != TQZLFlowType::ftTerminator && type_ != TQZLFlowType::ftDecision;
  }

 private:
  // Distance of the narrower edge of the line band from the nearer tip of a pointed shape.
  long double Depth(int64_t Y) const {
    if (Y <= h_) return static_cast<long double>(Y);
    return std::fabs(static_cast<long double>(H_ - Y - step_));
  }
  int64_t DataIndent(int64_t Y) const {
    const long double W = static_cast<long double>(W_);
    const long double slope = -(W / 8) / static_cast<long double>(H_);
    return Round(Finite(W / 8 + static_cast<long double>(Y) * slope));
  }
  int64_t StepIndent(int64_t Y) const {
    const long double W = static_cast<long double>(W_);
    const long double x = Y <= h_ ? static_cast<long double>(Y + step_) * (W / 8) / h_
                                  : std::fabs(static_cast<long double>(H_ - Y)) * (W / 8) / h_;
    return Round(Finite(x));
  }

  TQZLFlowType type_;
  int64_t W_, H_;
  long double h_;
  int64_t step_;
  int64_t c_;
};

// How many band steps a wrap walks one at a time before it searches by halving.
constexpr int64_t kStepByStepBands = 1024;

// The walk down from the band at Y to the first band at least `width` wide, as stepping one band
// at a time finds it: the smallest k >= 1 with Y + k * step <= last and a usable width of at least
// `width` at Y + k * step; 0 when there is none. The usable width of every outline is monotone
// between its turning points (the middle, and the bottom less one or two steps), so after
// `budget` single steps each stretch between turning points is searched by halving: the work
// stays bounded by the number of words, not by the height of the box.
int64_t FirstWideBand(const TFlowShape& shape, int64_t Y, int64_t step, int64_t H, int64_t last,
                      int64_t width, int64_t& budget) {
  if (step <= 0 || last < Y + step) return 0;
  const int64_t count = (last - Y) / step;  // bands k = 1 .. count lie within the shape
  auto fits = [&](int64_t k) { return shape.UsableWidth(Y + k * step) >= width; };

  int64_t k = 1;
  for (; k <= count && budget > 0; ++k, --budget)
    if (fits(k)) return k;
  if (k > count) return 0;

  // The last k of each stretch: the band tops at or above each turning point.
  std::vector<int64_t> ends;
  for (int64_t turn : {FloorDiv(H, 2) - step, FloorDiv(H, 2), H - 2 * step, H - step, H}) {
    const int64_t end = FloorDiv(turn - Y, step);
    if (end >= k && end < count) ends.push_back(end);
  }
  ends.push_back(count);
  std::sort(ends.begin(), ends.end());
  for (int64_t end : ends) {
    if (end < k) continue;
    // Monotone on [k, end]: the first band fits, or the last does not and none does, or the
    // width grows and the first fitting band lies where halving finds it.
    if (fits(k)) return k;
    if (fits(end)) {
      int64_t lo = k, hi = end;  // lo does not fit, hi does
      while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (fits(mid) ? hi : lo) = mid;
      }
      return hi;
    }
    k = end + 1;
  }
  return 0;
}

}  // namespace

int32_t TPNDCalc::CalcTxtPts(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                             int32_t mHeight, int32_t aPadH, int32_t aPadV, TQZLHorzAlign hAlign,
                             TQZLVertAlign vAlign, float Inter) {
  fTxt.clear();
  if (txt.empty()) return 0;
  const TMeasureState& s = ThreadState();
  TWrapText text(txt, s.selected, fTxt);

  const int64_t W = mWidth, H = mHeight, padH = aPadH, padV = aPadV;
  const int64_t step = LineStep(s.keyHeight, Inter);
  int64_t usable = W - 2 * padH;
  if (usable < 0) usable = W;
  int64_t Y = padV;

  auto addLine = [&](size_t end) {
    const int64_t w = text.LineWidth();
    int64_t bX = padH;
    if (hAlign == TQZLHorzAlign::haCenter) bX = (W - w) / 2;
    if (hAlign == TQZLHorzAlign::haRight) bX = W - w - padH;
    text.AddLine(end, bX, Y);
  };
  const TBoxWalk walk = WalkBox(
      text, usable, Y, step, [&](int64_t y) { return H <= 0 || H - step - padV >= y; },
      [&](int64_t y) { return H == 0 || H - step - padV >= y; }, [&](int64_t y) { return H == 0 || H - step >= y; },
      addLine);
  if (walk.tooWide) return 0;
  const bool stopped = walk.stopped;

  if (H > 0 && !fTxt.empty() && !stopped && vAlign != TQZLVertAlign::vaTop) {
    int64_t block = static_cast<int64_t>(s.ascent) + s.descent;
    if (block <= 0) block = step;
    block += static_cast<int64_t>(fTxt.size() - 1) * step;
    int64_t top = padV;
    if (vAlign == TQZLVertAlign::vaCenter) {
      const int64_t free = H - 2 * padV - block;
      if (free > 0) top = free / 2 + padV;
    } else {
      top = H - padV - block;
      if (top < padV) top = padV;
    }
    for (size_t k = 0; k < fTxt.size(); ++k) fTxt[k].bY = top + static_cast<int64_t>(k) * step;
  }
  return H != 0 ? mHeight : ToInt32(Y + step + padV);
}

int32_t TPNDCalc::CalcFlowTxtPoints(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                                    int32_t mHeight, int32_t aPadH, int32_t aPadV,
                                    TQZLFlowType aFlowType, float aInter) {
  fTxt.clear();
  if (txt.empty()) return 0;
  const TMeasureState& s = ThreadState();
  TWrapText text(txt, s.selected, fTxt);

  const int64_t W = mWidth, H = mHeight, padV = aPadV;
  const int64_t step = LineStep(s.keyHeight, aInter);
  const TFlowShape shape(aFlowType, W, H, step, WidthOfChar(s.selected, U'c'));
  const int64_t effH = shape.EffectiveHeight();
  int64_t Y = shape.FirstTop();
  int64_t usable = shape.UsableWidth(Y);

  int64_t singleSteps = kStepByStepBands;

  auto addLine = [&](size_t end) {
    text.AddLine(end, shape.LineLeft(text.LineWidth(), Y, usable), Y);
  };
  auto nextLine = [&] {
    Y += step;
    if (shape.VariesByLine()) usable = shape.UsableWidth(Y);
    return H - step - padV >= Y;
  };

  size_t j = 0;
  while (j < text.Size() && (effH == 0 || effH - step - padV >= Y)) {
    if (IsBreak(text.At(j))) {
      j = text.BreakEnd(j, /*equalPairIsTwo=*/false);
      if (!text.LineEmpty() && (effH == 0 || effH - step >= Y)) addLine(j);
      text.ClearLine();
      nextLine();
      text.SetParaStart();
      continue;
    }
    const TRun piece = text.NextPiece(j);
    if (piece.Empty()) continue;
    if (!text.LineEmpty()) {
      if (text.WidthWithPiece(piece, /*aBlankWithPiece=*/false) <= usable) {
        text.Append(piece);
        continue;
      }
      // The piece goes to the next line, where it is tested as on any empty line.
      if (Y + padV < effH || effH == 0) addLine(piece.begin);
      text.ClearLine();
      nextLine();
      if (!(effH == 0 || effH - step - padV >= Y)) {
        text.StartLine(piece);  // below the shape: the walk ends here
        continue;
      }
    }
    const int64_t pieceWidth = text.Width(piece);
    if (pieceWidth > usable) {
      if (!shape.VariesByLine()) return 0;
      // Move down to the first band wide enough. Without a positive step the band never
      // changes, so the piece cannot fit anywhere; when no band within the shape holds it,
      // the piece is dropped and the walk ends on the band past the last.
      const int64_t last = H - step - padV;
      const int64_t k = FirstWideBand(shape, Y, step, H, last, pieceWidth, singleSteps);
      if (k == 0) {
        if (step > 0) {
          Y += (last < Y + step ? 1 : (last - Y) / step + 1) * step;
          usable = shape.UsableWidth(Y);
        }
        break;
      }
      Y += k * step;
      usable = shape.UsableWidth(Y);
      text.StartLine(piece);
      continue;
    }
    text.Append(piece);
  }
  if (!text.LineEmpty() && (effH == 0 || effH - step - padV >= Y)) addLine(j);

  if (fTxt.size() == 1) {
    TQZLTxtInf& line = fTxt.front();
    line.bY = effH / 2 - step / 2;
    if (shape.PlacesSingleLineByText())
      line.bX = shape.SingleLineLeft(text.WidthWithoutBreaks(), line.bY, usable);
  } else if (fTxt.size() > 1 && shape.CentresLines()) {
    const int64_t free = effH - static_cast<int64_t>(fTxt.size()) * step - 2 * padV;
    if (free > 0) {
      const int64_t shift = Round(static_cast<long double>(free) / 2);
      for (TQZLTxtInf& line : fTxt) line.bY += shift;
    }
  }
  return effH != 0 ? ToInt32(effH) : ToInt32(Y + step);
}

int32_t TPNDCalc::CalcBitmapTxtPts(std::string_view txt, TxtLines& fTxt, int32_t mWidth,
                                   int32_t mHeight, int32_t PadH, int32_t PadV,
                                   TQZLHorzAlign hAlign, TQZLVertAlign vAlign) {
  fTxt.clear();
  if (txt.empty()) return 0;
  const TMeasureState& s = ThreadState();
  TWrapText text(txt, s.bitmap, fTxt);

  const int64_t W = mWidth, H = mHeight, padH = PadH, padV = PadV;
  const int64_t step = static_cast<int64_t>(s.bitmapPixels) * 10;
  const int64_t usable = W;
  int64_t Y = 0;

  auto addLine = [&](size_t end) {
    const int64_t w = text.LineWidth();
    int64_t bX = padH;
    if (hAlign == TQZLHorzAlign::haCenter) bX = (W - w) / 2;
    if (hAlign == TQZLHorzAlign::haRight) bX = W + padH - w;
    if (hAlign == TQZLHorzAlign::haJustify) bX = 0;
    text.AddLine(end, bX, Y + padV);
  };

  size_t j = 0;
  while (j < text.Size() && !(H != 0 && H - step - padV < Y)) {
    if (IsBreak(text.At(j))) {
      j = text.BreakEnd(j, /*equalPairIsTwo=*/false);
      if (!text.LineEmpty() && (H == 0 || H - step >= Y)) addLine(j);
      text.ClearLine();
      Y += step;
      text.SetParaStart();
      continue;
    }
    const TRun piece = text.NextPiece(j);
    if (piece.Empty()) continue;
    if (!text.LineEmpty()) {
      if (text.WidthWithPiece(piece, /*aBlankWithPiece=*/false) <= usable) {
        text.Append(piece);
        continue;
      }
      // The piece goes to the next line, where it is tested as on any empty line.
      if (Y + padV < H || H == 0) addLine(piece.begin);
      text.ClearLine();
      Y += step;
      if (H != 0 && H - step - padV < Y) {
        text.StartLine(piece);  // below the box: the walk ends here
        continue;
      }
    }
    if (text.Width(piece) > usable) return 0;
    text.Append(piece);
  }
  if (!text.LineEmpty() && (H == 0 || H - step - padV >= Y)) addLine(j);

  if (H != 0 && !fTxt.empty()) {
    if (vAlign == TQZLVertAlign::vaBottom) {
      int64_t bottom = H - step - padV;
      for (size_t k = fTxt.size(); k-- > 0; bottom -= step) fTxt[k].bY = bottom;
    } else if (vAlign == TQZLVertAlign::vaCenter) {
      const int64_t free = H - Y - padV;
      if (free > 0) {
        const int64_t shift =
            Round(static_cast<long double>(free) / static_cast<long double>(fTxt.size()));
        for (TQZLTxtInf& line : fTxt) line.bY += shift;
      }
    }
  }
  return H != 0 ? mHeight : ToInt32(Y + step);
}

}  // namespace pnd
