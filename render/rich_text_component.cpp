/*
 * Breaks formatted text into positioned segments, paints them on screen with caret and selection,
 * and prints them. Recalc fills fFormatFaces, one entry per format, and fDrawSegments, where
 * neighbours with the same bY form a line; Draw, DrawCaret and DrawSelection read both. Caret and
 * selection are painted in the coordinate frame Draw sets up, so Draw calls them before it
 * restores the painter. Print reuses the stored segments for unbound text and lays a bound value
 * out into locals, in the paint font. Positions and widths are stored in micrometres and turned
 * into pixels at painting.
 */
#include "render/rich_text_component.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/text/line_breaks.h"
#include "render/paint_fonts.h"
#include "render/pen_styles.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"

namespace pnd {

namespace {

using A = TQZLAngle;
using H = TQZLHorzAlign;

// Zero, negative and NaN ratios all fail the comparison and become 1. Print divides by a ratio, so
// zero must not get through.
double UsableRatio(double aRatio) { return aRatio > 0 ? aRatio : 1.0; }

// With 100 of room and 60 used, the offset is 20 for centre and 40 for right. A line wider than
// its room would give a negative offset; it gets 0 and starts at the left edge.
double AlignOffset(H aAlign, double aRoom, double aUsed) {
  double d = 0;
  if (aAlign == H::haCenter)
    d = (aRoom - aUsed) / 2;
  else if (aAlign == H::haRight)
    d = aRoom - aUsed;
  return d > 0 ? d : 0;
}

// The first aUnits UTF-16 units of a text, never ending inside a surrogate pair.
std::string Utf16Prefix(const std::string& aText, int32_t aUnits) {
  // A count of zero or less gives an empty text, one past the end the whole text. For a letter
  // followed by a surrogate pair, asking for 2 units gives 1, since the second would be half of
  // the pair.
  if (aUnits <= 0) return std::string();
  const std::u16string u = Utf8ToUtf16(aText);
  size_t n = std::min(static_cast<size_t>(aUnits), u.size());
  if (n > 0 && n < u.size() && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
  return Utf16ToUtf8(std::u16string_view(u).substr(0, n));
}

// Where the layouts may break a line inside a word (ideographs, kana, Hangul, Thai and its kin).
std::vector<size_t> RichTextBreaks(const std::string& aWord) { return InWordBreaks(aWord); }

// The end of a line's segments [aFirst, aEnd) without the blank segments that end it: they are
// neither drawn nor counted when the line is aligned.
size_t DrawnEnd(const TRichTextDraw& aSegments, size_t aFirst, size_t aEnd) {
  while (aEnd > aFirst && BlankSegment(aSegments[aEnd - 1])) --aEnd;
  // A line of nothing but blanks comes down to aFirst, so it counts as zero wide and has nothing
  // to draw.
  return aEnd;
}

// The segments of one line [aFirst, aEnd) in the order they are drawn, left to right, in a
// paragraph of direction aDirection.
std::vector<size_t> DrawnOrder(const TRichTextDraw& aSegments, size_t aFirst, size_t aEnd, TParaDirection aDirection) {
  // The trailing blanks go before the ordering: in a right-to-left line they would come out
  // leftmost and push the words aside. VisualOrder counts from 0 within the line, so aFirst is
  // added back: order 2, 0, 1 in a line starting at 5 means segments 7, 5, 6.
  aEnd = DrawnEnd(aSegments, aFirst, aEnd);
  std::vector<std::string_view> texts;
  for (size_t k = aFirst; k < aEnd; ++k) texts.push_back(aSegments[k].Text);
  std::vector<size_t> order = VisualOrder(texts, aDirection);
  for (size_t& k : order) k += aFirst;
  return order;
}

// The paragraphs of a text as the item's measured face reads them.
std::function<TParagraphDirections(std::string_view)> ParagraphsOf(const TSVGFace& aFace) {
  // The face is captured by reference and must outlive the returned function; the callers pass the
  // member fFace.
  return [&aFace](std::string_view aText) { return SVGParagraphs(aFace, aText); };
}

constexpr TAlphaColor kCaretColor = 0xFFFF0000;
// The alpha 0x40 is 64 of 255, about a quarter. The selection is painted over the finished text,
// which has to show through it.
constexpr TAlphaColor kSelectionColor = 0x400078D7;

}  // namespace

TPNDRichText::TPNDRichText(TPNDBaseLabel& aOwner, bool aPreview) : TPNDBaseRichText(aOwner, aPreview) {
  // A height of 6 mm, in micrometres, and single line spacing, which adds nothing between lines in
  // Recalc. The other constructor sets the same values.
  fFontHeight = 6000;
  fInterline = 1.0f;
}

TPNDRichText::TPNDRichText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseRichText(aOwner, aPreview, aLayer) {
  fFontHeight = 6000;
  fInterline = 1.0f;
}

// ---- Layout ----

void TPNDRichText::Recalc(uint16_t aReason) {
  TPNDBaseRichText::Recalc(aReason);
  double ratio = 0;
  TPNDCalc::FontSettings(fFontName, fFontHeight, fBold, fItalic, fAscent, fDescent, fPosUnderline, fLineSize, ratio);
  fRatio = UsableRatio(ratio);
  fFace = TPNDCalc::CurrentSVGFace();
  // Both lists are emptied before the early return, so a text that has become empty leaves no
  // segments of the former one to be drawn.
  fDrawSegments.clear();
  fFormatFaces.clear();
  if (fParsedSegments.empty()) return;

  int32_t asc = 0, des = 0, und = 0, lh = 0;
  fFormatFaces.reserve(fFormats.size());
  // The faces are stored in the order of fFormats, so one FormatIdx serves for both lists. Each
  // face is read right after its font is selected, before the next format replaces it.
  for (const TRichTextFormat& f : fFormats) {
    double r = 0;
    TPNDCalc::FontSettings(f.FontName.str(), f.FontSize, f.Bold, f.Italic, asc, des, und, lh, r);
    fFormatFaces.push_back(TRichTextFace{TPNDCalc::CurrentSVGFace(), UsableRatio(r)});
  }
  // The measurement keeps one selected font: select a format's font only when it changes.
  const TRichTextFormat* selected = nullptr;
  // Formats are told apart by address, which works because fFormats is not changed during the
  // layout. Starting from null forces a selection at the first call, as the loop above left the
  // last format's font selected. No other code may select a font while the layout runs.
  const auto measure = [&](const std::string& aText, const TRichTextFormat& aFormat) {
    if (&aFormat != selected) {
      double r = 0;
      TPNDCalc::FontSettings(aFormat.FontName.str(), aFormat.FontSize, aFormat.Bold, aFormat.Italic, asc, des, und,
                             lh, r);
      selected = &aFormat;
    }
    return TPNDCalc::CalcTxtSize(aText);
  };
  int64_t UW = 0, UH = 0;
  UsableSize(UW, UH, true);
  // The extra space between lines comes from the item's font height, not from that of a segment:
  // spacing 1.5 at 6000 adds 3000 micrometres, spacing 0.8 takes away 1200.
  const int32_t extra =
      RoundToInt32((static_cast<long double>(fInterline) - 1.0L) * static_cast<long double>(fFontHeight));
  LayoutDrawSegments(fParsedSegments, fFormats, fDrawSegments, UW, UH, extra, measure, RichTextBreaks);
}

// ---- Screen ----

double TPNDRichText::PxX(const TPNDDraw& drw, int64_t v) const {
  // There are 25400 micrometres in an inch, so 12700 at 96 dots per inch gives 48 pixels.
  return static_cast<double>(v) * drw.Dpix / 25400.0;
}

double TPNDRichText::PxY(const TPNDDraw& drw, int64_t v) const {
  // The vertical resolution is kept apart from the horizontal one, as the two may differ.
  return static_cast<double>(v) * drw.Dpiy / 25400.0;
}

// Indexes fFormats without a check, so a caller has to test the index against its size first.
double TPNDRichText::FormatEm(const TPNDDraw& drw, int32_t aIdx) const {
  return static_cast<double>(fFormats[static_cast<size_t>(aIdx)].FontSize) / 1000.0 * drw.MMyToPto *
         FormatRatio(aIdx);
}

void TPNDRichText::FormatMetrics(const TPNDDraw& drw, int32_t aIdx, double& aAscent, double& aDescent) const {
  const double em = FormatEm(drw, aIdx);
  const TSVGFace face =
      static_cast<size_t>(aIdx) < fFormatFaces.size() ? fFormatFaces[static_cast<size_t>(aIdx)].face : TSVGFace{};
  // A face without a positive ascent or descent is given 0.8 and 0.2 of the character height, so
  // 20 pixels split into 16 above the baseline and 4 below.
  aAscent = face.ascent > 0 ? em * face.ascent : em * 0.8;
  aDescent = face.descent > 0 ? em * face.descent : em * 0.2;
}

// aFirst must be the first segment of its line. The scan compares bY with that segment's own, so
// aEnd ends up at least one past aFirst, which is what moves the line loop in Draw forward. The
// width summed for the alignment leaves out the blanks at the line's end, though aEnd includes
// them.
double TPNDRichText::LineOffset(const TPNDDraw& drw, size_t aFirst, size_t& aEnd) const {
  double sum = 0;
  aEnd = aFirst;
  while (aEnd < fDrawSegments.size() && fDrawSegments[aEnd].bY == fDrawSegments[aFirst].bY) ++aEnd;
  for (size_t k = aFirst; k < DrawnEnd(fDrawSegments, aFirst, aEnd); ++k) sum += PxX(drw, fDrawSegments[k].Width);
  int64_t UW = 0, UH = 0;
  UsableSize(UW, UH, false);
  return AlignOffset(fDrawSegments[aFirst].HorzAlign, std::max(0.0, PxX(drw, UW)), sum);
}

// In-place editing needs three things together: one of the two text actions, this item being
// selected, and an editable label. Draw shows caret and selection under this condition.
bool TPNDRichText::EditedInPlace() const {
  const TQZLEdAction act = QZLab().Action();
  return (act == TQZLEdAction::eaEdText || act == TQZLEdAction::eaRichText) && QZLab().IsSelected(this) &&
         QZLab().Editable();
}

void TPNDRichText::Draw(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->kC == nullptr) return;
  TPNDDraw& drw = *d;
  QPainter& p = *drw.kC;
  QRectF box;
  DrawParaBox(drw, *this, aIsData, box);
  // The box is painted by now, so an item without text or layout still shows its frame. The checks
  // here and below stand before the save, which keeps saves and restores paired.
  if (fText.empty() || fDrawSegments.empty()) return;
  if (!std::isfinite(box.left()) || !std::isfinite(box.bottom()) || !std::isfinite(drw.MMyToPto)) return;

  p.save();
  // From here on the painter's origin is the corner of the text area, and x and y below count from
  // it, along and across the lines.
  ParaTextArea(drw, *this, box);
  int64_t UW = 0, UH = 0;
  UsableSize(UW, UH, false);
  // Intersecting keeps a clip the caller may have set; the restore at the end takes this one away
  // again. Padding larger than the box would give a negative size, which is held at 0.
  p.setClipRect(QRectF(0, 0, std::max(0.0, PxX(drw, UW)), std::max(0.0, PxY(drw, UH))), Qt::IntersectClip);

  const std::vector<TParaDirection> directions = SegmentDirections(fDrawSegments, ParagraphsOf(fFace));
  for (size_t first = 0, lineEnd = 0; first < fDrawSegments.size(); first = lineEnd) {
    double x = LineOffset(drw, first, lineEnd);
    double ascent = 0;
    for (size_t j = first; j < lineEnd; ++j) {
      double a = 0, dd = 0;
      // The cast turns a negative index into a very large number, so this one comparison refuses
      // indexes below zero and past the end alike.
      if (static_cast<size_t>(fDrawSegments[j].FormatIdx) < fFormats.size())
        FormatMetrics(drw, fDrawSegments[j].FormatIdx, a, dd);
      ascent = std::max(ascent, a);
    }
    // bY is the top of the line. Ascents of 16 and 10 pixels in one line both give a baseline 16
    // below that top, so mixed sizes stand on the same line.
    const double baseline = PxY(drw, fDrawSegments[first].bY) + ascent;
    // Segments come in visual order and x moves on after each painted one. directions[first] sets
    // the order of the line, directions[k] the direction within a segment's own text.
    for (size_t k : DrawnOrder(fDrawSegments, first, lineEnd, directions[first])) {
      const TRichTextDrawSegment& s = fDrawSegments[k];
      if (s.FormatIdx < 0 || static_cast<size_t>(s.FormatIdx) >= fFormats.size()) continue;
      const TRichTextFormat& F = fFormats[static_cast<size_t>(s.FormatIdx)];
      const TPaintFace& face = PaintFace(F.FontName.str(), F.Bold, F.Italic);
      const double em = FormatEm(drw, s.FormatIdx);
      double a = 0, dd = 0;
      FormatMetrics(drw, s.FormatIdx, a, dd);
      const double w = PxX(drw, s.Width);
      if (!std::isfinite(em) || !std::isfinite(w)) continue;
      // Zero and opaque white both count as no background on screen, so the fill of the box stays
      // visible there.
      if (F.BackColor != 0 && F.BackColor != 0xFFFFFFFF) {
        drw.kP.dash.clear();
        drw.kP.style = TSkPaint::TStyle::Fill;
        drw.kP.antiAlias = true;
        drw.kP.color = F.BackColor;
        QPainterPath r;
        // The background takes the segment's own ascent and descent around the shared baseline, so
        // small text beside large text gets a lower band.
        r.addRect(QRectF(x, baseline - a, w, a + dd));
        SkDrawPath(drw, r);
      }
      drw.kP.dash.clear();
      // Set again for each segment, because a background leaves the paint in fill style with its
      // own colour.
      drw.kP.style = TSkPaint::TStyle::Stroke;
      drw.kP.cap = TSkPaint::TCap::Butt;
      drw.kP.strokeWidth = 1;
      drw.kP.antiAlias = true;
      drw.kP.color = F.FontColor;
      if (F.Underline) {
        // With an ascent of 16 and a descent of 4 the underline runs 2 pixels below the baseline;
        // the strikeout below runs 8 pixels above it.
        const double u = baseline + 0.1 * (a + dd);
        SkDrawLine(drw, static_cast<float>(x), static_cast<float>(u), static_cast<float>(x + w), static_cast<float>(u));
      }
      if (F.Strikeout) {
        const double st = baseline - a / 2;
        SkDrawLine(drw, static_cast<float>(x), static_cast<float>(st), static_cast<float>(x + w),
                   static_cast<float>(st));
      }
      p.save();
      p.translate(x, baseline);
      // The two false flags stand for underline and strikeout, which were drawn above as lines;
      // passing the format's flags as Print does would draw them twice.
      PaintText(p, face, s.Text, em, F.FontColor, 0, false, false, directions[k]);
      p.restore();
      x += w;
    }
  }
  if (EditedInPlace()) {
    if (drw.aSelEnd != drw.aSelStart) DrawSelection(drw, drw.aSelStart, drw.aSelEnd);
    if (drw.aFocused) DrawCaret(drw, drw.aPos);
  }
  p.restore();
}

// aPlainPos counts UTF-16 units of the plain text and is clamped to its length. The position is
// looked up as a segment and an offset within it; x is the line's offset plus the widths before
// that point.
void TPNDRichText::DrawCaret(TPNDDraw& drw, int32_t aPlainPos) {
  if (drw.kC == nullptr || fDrawSegments.empty()) return;
  const std::u16string plain = Utf8ToUtf16(GetPlainText());
  int32_t pos = std::clamp<int32_t>(aPlainPos, 0, static_cast<int32_t>(std::min<size_t>(plain.size(), INT32_MAX)));
  // Never between the halves of a surrogate pair.
  if (pos > 0 && static_cast<size_t>(pos) < plain.size() && plain[static_cast<size_t>(pos) - 1] >= 0xD800 &&
      plain[static_cast<size_t>(pos) - 1] <= 0xDBFF)
    --pos;
  int32_t seg = 0, in = 0;
  // A position the lookup cannot find falls back to the start of the text. The clamp below then
  // keeps the index inside the list, which is known not to be empty here.
  if (!GetSegmentAtPlainPos(pos, seg, in)) seg = in = 0;
  seg = std::clamp<int32_t>(seg, 0, static_cast<int32_t>(fDrawSegments.size()) - 1);
  const TRichTextDrawSegment& last = fDrawSegments.back();
  double x = 0, y = 0;
  int32_t idx = 0;
  if (static_cast<size_t>(pos) >= plain.size() && last.IsLineBreak) {
    // After a final break the caret stands at the start of the empty line below.
    size_t first = fDrawSegments.size() - 1, end = 0;
    while (first > 0 && fDrawSegments[first - 1].bY == last.bY) --first;
    x = LineOffset(drw, first, end);
    idx = last.FormatIdx;
    const int32_t size = static_cast<size_t>(idx) < fFormats.size() ? fFormats[static_cast<size_t>(idx)].FontSize : 0;
    // The new line has no segment yet, so its top is worked out: a font size of 6000 with spacing
    // 1.5 puts it 9000 micrometres below the last line's top. The sum saturates instead of
    // overflowing.
    y = PxY(drw, SatAdd(last.bY, Round(static_cast<long double>(fInterline) * size)));
  } else {
    const TRichTextDrawSegment& s = fDrawSegments[static_cast<size_t>(seg)];
    size_t first = static_cast<size_t>(seg), end = 0;
    while (first > 0 && fDrawSegments[first - 1].bY == s.bY) --first;
    // LineOffset has to start at the line's first segment, hence the walk back above. Whole
    // segments before the caret count with their stored widths, the part inside its own segment is
    // measured in the paint font.
    x = LineOffset(drw, first, end);
    for (size_t j = first; j < static_cast<size_t>(seg); ++j) x += PxX(drw, fDrawSegments[j].Width);
    idx = s.FormatIdx;
    if (static_cast<size_t>(idx) < fFormats.size()) {
      const TRichTextFormat& F = fFormats[static_cast<size_t>(idx)];
      x += PaintTextWidth(PaintFace(F.FontName.str(), F.Bold, F.Italic), Utf16Prefix(s.Text, in), FormatEm(drw, idx));
    }
    y = PxY(drw, s.bY);
  }
  const double h = static_cast<size_t>(idx) < fFormats.size() ? FormatEm(drw, idx) : 0;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(h)) return;
  drw.kP.dash.clear();
  drw.kP.color = kCaretColor;
  drw.kP.strokeWidth = 1;
  drw.kP.cap = TSkPaint::TCap::Butt;
  // A crisp line of one pixel, not two half-tone columns.
  drw.kP.antiAlias = false;
  SkDrawLine(drw, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y + h));
}

// Paints the range from aFrom up to aTo, given in either order, as UTF-16 units counted over the
// texts of the drawn segments.
void TPNDRichText::DrawSelection(TPNDDraw& drw, int32_t aFrom, int32_t aTo) {
  if (drw.kC == nullptr || aFrom == aTo || fDrawSegments.empty()) return;
  if (aFrom > aTo) std::swap(aFrom, aTo);
  const size_t n = fDrawSegments.size();
  std::vector<int64_t> before(n + 1, 0);  // UTF-16 units before each segment
  for (size_t k = 0; k < n; ++k)
    before[k + 1] = before[k] + static_cast<int64_t>(Utf16Length(fDrawSegments[k].Text));
  // Segments of 5, 1 and 4 units give before = 0, 5, 6, 10. The range 3 to 6 then starts 3 units
  // into segment 0 and ends 1 unit into segment 1. If aTo lies past the last unit, these defaults
  // end the range with the last segment.
  size_t startSeg = 0, endSeg = n - 1;
  int64_t startIn = 0, endIn = before[n] - before[n - 1];
  // The start test is strict and the end test below is not, so a start on a boundary belongs to
  // the following segment and an end on one to the segment before. No empty piece appears at
  // either side.
  for (size_t k = 0; k < n; ++k)
    if (before[k + 1] > aFrom) {
      startSeg = k;
      startIn = aFrom - before[k];
      break;
    }
  for (size_t k = 0; k < n; ++k)
    if (before[k + 1] >= aTo) {
      endSeg = k;
      endIn = aTo - before[k];
      break;
    }
  if (startSeg > endSeg) return;
  drw.kP.dash.clear();
  drw.kP.style = TSkPaint::TStyle::Fill;
  drw.kP.antiAlias = true;
  drw.kP.color = kSelectionColor;
  double x = 0, top = 0, height = 0;
  size_t lineEnd = 0;
  // Begins at segment 0 and not at startSeg, because x is built up from the start of each line;
  // the segments before the range just move it on.
  for (size_t k = 0; k <= endSeg && k < n; ++k) {
    const TRichTextDrawSegment& s = fDrawSegments[k];
    const bool valid = s.FormatIdx >= 0 && static_cast<size_t>(s.FormatIdx) < fFormats.size();
    // lineEnd starts at 0, so the first segment opens a line, and each later line opens once k has
    // reached the end of the one before.
    if (k >= lineEnd) {
      x = LineOffset(drw, k, lineEnd);
      double ascent = 0, descent = 0;
      for (size_t j = k; j < lineEnd; ++j) {
        if (static_cast<size_t>(fDrawSegments[j].FormatIdx) >= fFormats.size()) continue;
        double a = 0, dd = 0;
        FormatMetrics(drw, fDrawSegments[j].FormatIdx, a, dd);
        ascent = std::max(ascent, a);
        descent = std::max(descent, dd);
      }
      top = PxY(drw, s.bY);
      // The band has the height of the whole line, the largest ascent plus the largest descent, so
      // a selection across mixed font sizes is even.
      height = ascent + descent > 0 ? ascent + descent : (valid ? FormatEm(drw, s.FormatIdx) : 0);
    }
    const double w = PxX(drw, s.Width);
    if (k >= startSeg && valid) {
      const TRichTextFormat& F = fFormats[static_cast<size_t>(s.FormatIdx)];
      const TPaintFace& face = PaintFace(F.FontName.str(), F.Bold, F.Italic);
      const double em = FormatEm(drw, s.FormatIdx);
      const int32_t from = k == startSeg ? static_cast<int32_t>(startIn) : 0;
      const double x0 = x + PaintTextWidth(face, Utf16Prefix(s.Text, from), em);
      // Inside the range a segment is covered to its stored width, so neighbouring bands meet; in
      // the last one the end is measured up to endIn.
      const double x1 = k == endSeg ? x + PaintTextWidth(face, Utf16Prefix(s.Text, static_cast<int32_t>(endIn)), em)
                                    : x + w;
      if (x1 > x0 && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(top)) {
        QPainterPath r;
        r.addRect(QRectF(x0, top, x1 - x0, height));
        SkDrawPath(drw, r);
      }
    }
    x += w;
  }
}

// ---- Paper ----

void TPNDRichText::Print(TPNDBaseDraw& base) {
  TPNDDraw* d = TPNDDraw::Of(base);
  if (d == nullptr || d->aG == nullptr) return;
  TPNDDraw& drw = *d;
  const bool bound = FillType() != TQZLFillType::ftNone;
  std::string text = fText;
  // When the data gives no value, the text is emptied and not left at the stored one. The frame is
  // still printed, as the test for empty text comes after it.
  if (bound && !QZLab().BoundDataValue(FillType(), fField, fFormat, text)) text.clear();
  drw.ResetMatrix(drw.State);

  const TQZLPto c1{fBoundsRect.Left, fBoundsRect.Top}, c2{fBoundsRect.Right, fBoundsRect.Bottom};
  // These corners are without the offsets DX and DY, which are added where something is placed;
  // sizes are plain differences. The 64-bit steps keep extreme coordinates from overflowing.
  const int32_t x1 = c1.PrintX(drw), y1 = c1.PrintY(drw), x2 = c2.PrintX(drw), y2 = c2.PrintY(drw);
  const int32_t padX = drw.PrintBasePtoX(GetPaddingX()), padY = drw.PrintBasePtoY(GetPaddingY());
  if (GetPenWidth() > 0 || fFill)
    PrintTextBox(drw, *this, *this,
                 QRectF(static_cast<double>(int64_t{x1} + drw.DX), static_cast<double>(int64_t{y1} + drw.DY),
                        static_cast<double>(int64_t{x2} - x1), static_cast<double>(int64_t{y2} - y1)),
                 GetRadioMM());
  if (text.empty() || drw.aC == nullptr) return;

  // Usable width along the lines and height across them, in whole pixels; the grow flag lets a
  // bound text run down to the label's edge.
  const int64_t labelH = BaseToPrintY(drw, QZLab().Measure().BaseHeight());
  const int64_t labelW = BaseToPrintX(drw, QZLab().Measure().BaseWidth());
  int64_t uw = 0, uh = 0;
  // At a quarter turn the lines run along the page's height, so width and height of the text are
  // taken from the other axis. For ag0 with y1 = 100, y2 = 300, padY = 10 and a label 1000 high,
  // uh is 180, or 880 with the grow flag.
  switch (fAngle) {
    case A::ag0: uw = int64_t{x2} - x1 - 2 * padX; uh = (fIncHeight ? labelH : y2) - y1 - 2 * int64_t{padY}; break;
    case A::ag90: uw = int64_t{y2} - y1 - 2 * padY; uh = (fIncHeight ? labelW : x2) - x1 - 2 * int64_t{padX}; break;
    // Turned by 180 degrees the text grows towards the label's top, and by 270 towards its left
    // edge, so the room then reaches from 0 to y2 or x2 and the label's size plays no part.
    case A::ag180: uw = int64_t{x2} - x1 - 2 * padX; uh = fIncHeight ? y2 - 2 * int64_t{padY} : int64_t{y2} - y1 - 2 * padY; break;
    case A::ag270: uw = int64_t{y2} - y1 - 2 * padY; uh = fIncHeight ? x2 - 2 * int64_t{padX} : int64_t{x2} - x1 - 2 * padX; break;
  }

  // The layout: the stored one for an unbound text, else the data value's on the printer font.
  const double scale = static_cast<double>(drw.MMyToPto) * fRatio;  // pixels per millimetre of cell
  // The layout below divides by this scale, so zero and values that are not finite end the
  // printing here.
  if (!std::isfinite(scale) || scale <= 0) return;
  TRichTextFormats localFormats;
  TRichTextDraw localDraw;
  bool stored = !bound;
  // An unbound text without segments is parsed and laid out into the item first; BuildLines comes
  // before Recalc, which returns early without parsed segments. If there are still none, the text
  // goes through the local layout like a bound one.
  if (stored && fDrawSegments.empty()) {
    BuildLines();
    Recalc(0);
  }
  if (stored && fDrawSegments.empty()) stored = false;
  const auto emOf = [&](const TRichTextFormat& F, double aRatio) {
    return std::trunc(static_cast<double>(F.FontSize) / 1000.0 * drw.MMyToPto * aRatio);
  };
  if (!stored) {
    TRichTextParsed parsed;
    ParseRichText(text, localFormats, parsed, true);
    const auto measure = [&](const std::string& aText, const TRichTextFormat& F) {
      const double extent = PaintTextWidth(PaintFace(F.FontName.str(), F.Bold, F.Italic), aText, emOf(F, fRatio));
      // Pixels go back to micrometres for the layout: 100 pixels at 10 pixels per millimetre are
      // 10000. The limits uw and uh are converted with the same scale, so lines break where the
      // printed width would exceed the room.
      return RoundToInt32(static_cast<long double>(extent) / scale * 1000.0L);
    };
    LayoutSegments(parsed, localFormats, localDraw, static_cast<int64_t>(std::trunc(uw * 1000.0 / scale)),
                   static_cast<int64_t>(std::trunc(uh * 1000.0 / scale)), fFontHeight, fInterline, fHorzAlign,
                   measure, RichTextBreaks);
  }
  // Chosen after the last change of stored, so formats and segments come from the same layout and
  // FormatIdx fits both.
  const TRichTextFormats& formats = stored ? fFormats : localFormats;
  const TRichTextDraw& segments = stored ? fDrawSegments : localDraw;

  float ox = 0, oy = 0;
  TextOrigin(fAngle, static_cast<float>(int64_t{x1} + drw.DX), static_cast<float>(int64_t{y1} + drw.DY),
             static_cast<float>(int64_t{x2} + drw.DX), static_cast<float>(int64_t{y2} + drw.DY),
             static_cast<float>(padX), static_cast<float>(padY), ox, oy);
  QPainter& p = *drw.aC;
  const auto widthOf = [&](const TRichTextDrawSegment& s, const TRichTextFormat& F, double aRatio) {
    // Stored widths are rounded to whole pixels one by one; a fresh layout takes the paint font's
    // width unrounded. The alignment sum and the advance both use this function, so they agree.
    if (stored) return static_cast<double>(RoundToInt32(drw.BasePtoX(static_cast<float>(s.Width / 1000.0L))));
    return PaintTextWidth(PaintFace(F.FontName.str(), F.Bold, F.Italic), s.Text, emOf(F, aRatio));
  };
  const std::vector<TParaDirection> directions = SegmentDirections(segments, ParagraphsOf(fFace));
  for (size_t first = 0, lineEnd = 0; first < segments.size(); first = lineEnd) {
    // LineOffset reads the stored segments alone, so the line is gathered here again for whichever
    // list is being printed.
    lineEnd = first;
    while (lineEnd < segments.size() && segments[lineEnd].bY == segments[first].bY) ++lineEnd;
    double sum = 0;
    for (size_t j = first; j < DrawnEnd(segments, first, lineEnd); ++j) {
      const TRichTextDrawSegment& t = segments[j];
      if (t.FormatIdx >= 0 && static_cast<size_t>(t.FormatIdx) < formats.size())
        sum += widthOf(t, formats[static_cast<size_t>(t.FormatIdx)], stored ? FormatRatio(t.FormatIdx) : fRatio);
    }
    double s0 = std::trunc(AlignOffset(segments[first].HorzAlign, static_cast<double>(uw), sum));
    // One baseline for the line, below its tallest ascent, as on screen and in the export.
    double lineAscent = 0;
    for (size_t j = first; j < lineEnd; ++j) {
      const TRichTextDrawSegment& t = segments[j];
      if (t.FormatIdx < 0 || static_cast<size_t>(t.FormatIdx) >= formats.size()) continue;
      const TRichTextFormat& G = formats[static_cast<size_t>(t.FormatIdx)];
      // The stored formats have their own measured ratios; those parsed from a bound value have
      // none, so the item's ratio stands in for each of them.
      const double a = emOf(G, stored ? FormatRatio(t.FormatIdx) : fRatio) *
                       FaceAscent(PaintFace(G.FontName.str(), G.Bold, G.Italic));
      if (std::isfinite(a)) lineAscent = std::max(lineAscent, a);
    }
    for (size_t k : DrawnOrder(segments, first, lineEnd, directions[first])) {
      const TRichTextDrawSegment& s = segments[k];
      if (s.FormatIdx < 0 || static_cast<size_t>(s.FormatIdx) >= formats.size()) continue;
      const TRichTextFormat& F = formats[static_cast<size_t>(s.FormatIdx)];
      const double ratio = stored ? FormatRatio(s.FormatIdx) : fRatio;
      const double em = emOf(F, ratio);
      const double w = widthOf(s, F, ratio);
      // A fresh layout was made in units of scale, ratio included, and has to be turned back with
      // it; stored positions are paper micrometres and take the plain factor.
      const double y = static_cast<double>(s.bY) / 1000.0 * (stored ? drw.MMyToPto : scale);
      if (!std::isfinite(em) || !std::isfinite(w) || !std::isfinite(y) || em <= 0) {
        // A segment that cannot be painted still takes up its width when that is known, so the
        // rest of the line stays in place.
        s0 += std::isfinite(w) ? w : 0;
        continue;
      }
      const TPaintFace& face = PaintFace(F.FontName.str(), F.Bold, F.Italic);
      p.save();
      // The text's top-left corner, turned with the text: its background covers the segment where
      // the turned text is written.
      p.translate(ox, oy);
      // The order matters: the turn goes round the text's origin, and the following shift runs
      // along and across the turned lines.
      p.rotate(-90.0 * QuarterTurns(fAngle));
      p.translate(s0, std::nearbyint(y));
      const double ascent = em * FaceAscent(face);
      if (F.BackColor != 0)
        p.fillRect(QRectF(0, lineAscent - ascent, w, em / ratio), QColor::fromRgba(F.BackColor));
      p.translate(0, lineAscent);
      PaintText(p, face, s.Text, em, F.FontColor, 0, F.Underline, F.Strikeout, directions[k]);
      p.restore();
      s0 += w;
    }
  }
  // Leaves the painter's transform reset for whatever is printed next, as it was reset before this
  // item.
  drw.ResetMatrix(drw.State);
}

}  // namespace pnd
