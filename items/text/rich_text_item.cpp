/*
 * Turns the item's mark-up into formats, segments and lines, and writes the laid-out result as
 * SVG. BuildLines is the one place where the stored text is parsed; text, font, data and file
 * changes all reach it, some through Reparse, which also calls NotifyRecalc. It drops the draw
 * segments and measured faces, so a layout has to run before WriteSVG has text to write. WriteSVG
 * then groups the draw segments into lines, recomputes their alignment, and uses FormatRatio and
 * FormatAscent for sizes and baselines. Lengths are kept in thousandths of a millimetre and
 * divided by 1000 on output.
 */
#include "items/text/rich_text_item.h"

#include <algorithm>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {
using A = TQZLAngle;
using H = TQZLHorzAlign;
}  // namespace

TPNDBaseRichText::TPNDBaseRichText(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBasePara(aOwner, aPreview, TQZLItemType::itRichText) {}

TPNDBaseRichText::TPNDBaseRichText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBasePara(aOwner, aPreview, aLayer, TQZLItemType::itRichText) {}

// ---- Mark-up ----

TRichTextFormat TPNDBaseRichText::BaseFormat() const {
  TRichTextFormat f;
  f.FontName = fFontName;
  f.FontSize = fFontHeight;
  f.FontColor = fFontColor;
  // Zero means no background: WriteSVG draws no rectangle for a colour whose top byte is 0.
  f.BackColor = 0;
  f.Bold = fBold;
  f.Italic = fItalic;
  f.Underline = fUnderline;
  f.Strikeout = fStrikeout;
  return f;
}

void TPNDBaseRichText::ParseRichText(const std::string& aText, TRichTextFormats& aFormats, TRichTextParsed& aParsed,
                                     bool aIgnoreLineBreaks) const {
  ParseMarkup(aText, BaseFormat(), fHorzAlign, aFormats, aParsed, aIgnoreLineBreaks);
}

void TPNDBaseRichText::BuildLines() {
  // The draw segments index the format table that is replaced here: they go with it.
  fDrawSegments.clear();
  // The faces are indexed by format too. While the list is empty, FormatRatio falls back to the
  // item's ratio and FormatAscent to 0.8 of the size.
  fFormatFaces.clear();
  ParseRichText(fText, fFormats, fParsedSegments, false);
  BuildMarkupLines(fFormats, fParsedSegments, fLines);
}

void TPNDBaseRichText::Reparse() {
  BuildLines();
  NotifyRecalc();
}

void TPNDBaseRichText::UsableSize(int64_t& aUW, int64_t& aUH, bool aFallback) const {
  const int64_t W = BaseScaleWidth(), Hh = BaseScaleHeight();
  const int64_t px2 = SatAdd(int64_t{fPaddingX}, int64_t{fPaddingX});
  const int64_t py2 = SatAdd(int64_t{fPaddingY}, int64_t{fPaddingY});
  // The paddings belong to the unrotated box, so each stays with its own side when the two are
  // exchanged. A box of 50000 by 20000 with paddings 1000 and 500 gives 48000 by 19000 upright,
  // and 19000 by 48000 at a quarter turn.
  if (fAngle == A::ag90 || fAngle == A::ag270) {
    aUW = SatSub(Hh, py2);
    aUH = SatSub(W, px2);
  } else {
    aUW = SatSub(W, px2);
    aUH = SatSub(Hh, py2);
  }
  if (aFallback) {
    if (aUW <= 0) aUW = W;
    if (aUH <= 0) aUH = Hh;
  }
}

double TPNDBaseRichText::FormatRatio(int32_t aFormatIdx) const {
  // A ratio of 0 or less counts as not measured, so the result is positive whatever the index.
  if (aFormatIdx >= 0 && static_cast<size_t>(aFormatIdx) < fFormatFaces.size()) {
    const double r = fFormatFaces[static_cast<size_t>(aFormatIdx)].ratio;
    if (r > 0) return r;
  }
  return fRatio > 0 ? fRatio : 1.0;
}

long double TPNDBaseRichText::FormatAscent(int32_t aFormatIdx) const {
  if (aFormatIdx < 0 || static_cast<size_t>(aFormatIdx) >= fFormats.size()) return 0;
  const long double size = fFormats[static_cast<size_t>(aFormatIdx)].FontSize;
  if (static_cast<size_t>(aFormatIdx) < fFormatFaces.size()) {
    const double ascent = fFormatFaces[static_cast<size_t>(aFormatIdx)].face.ascent;
    // The ascent is a fraction of the painted size, hence the ratio: size 4000, ratio 0.9 and
    // ascent 0.8 give 2880. Without a measured ascent the result is 3200.
    if (ascent > 0) return size * FormatRatio(aFormatIdx) * ascent;
  }
  return size * 0.8L;
}

// ---- Setters ----

const TFontRules& TPNDBaseRichText::FontRules() const {
  static constexpr TFontRules kRules{.strikeoutUndo = true};
  return kRules;
}

// Every entry of the format table starts as a copy of the base font, so the whole table goes stale
// whichever property changed; the notice is not needed.
void TPNDBaseRichText::FontChanged(TFacetNotice) { Reparse(); }

void TPNDBaseRichText::SetText(const std::string& aValue) {
  // Mark-up typed or pasted by a host may carry malformed UTF-8; the item keeps valid text only.
  std::string normal = NormalizeMarkup(ValidUtf8(aValue));
  // The normal forms are compared, so mark-up that differs only in redundant tags changes nothing:
  // "<b><b>x</b></b>" equals a stored "<b>x</b>".
  if (normal == fText) return;
  fText = std::move(normal);
  Reparse();
}

// ---- Reading and data ----

void TPNDBaseRichText::SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) {
  // The base class may replace fText itself, without passing through SetText, so only a comparison
  // with the old text shows whether a parse is due.
  const std::string before = fText;
  TPNDBasePara::SetData(aType, aName, aFormat);
  if (fText != before) Reparse();
}

void TPNDBaseRichText::FillData(bool aRecalc) {
  if (!BoundValue(fText)) return;
  // BuildLines, not Reparse: the caller decides about the layout. With aRecalc false the item has
  // no draw segments until a later layout.
  BuildLines();
  if (aRecalc) Recalc(2);
}

void TPNDBaseRichText::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBasePara::ReadJson(aVersion, aJson);
  // The parse reads the text, font and alignment, so it has to follow the base class's reading.
  BuildLines();
}

void TPNDBaseRichText::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBasePara::ReadData(aVersion, bR, aReadType);
  BuildLines();
}

// ---- SVG ----

void TPNDBaseRichText::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                                float Factor, bool attrID) const {
  WriteSVGBox(svg, ExportType, Factor);
  if (fText.empty() || fDrawSegments.empty()) return;
  const auto N = [&](long double v) { return SVGNumber(ExportType, static_cast<float>(v), Factor); };
  const auto mm = [](int64_t v) { return static_cast<long double>(v) / 1000.0L; };
  float fx = 0, fy = 0;
  TextOrigin(fAngle, GetPointMMX(1), GetPointMMY(1), GetPointMMX(2), GetPointMMY(2),
             static_cast<float>(mm(fPaddingX)), static_cast<float>(mm(fPaddingY)), fx, fy);
  const long double x = fx, y = fy;
  // The width the lines were laid out in: along the height at a quarter turn.
  int64_t UW = 0, UH = 0;
  UsableSize(UW, UH, true);
  const long double W = mm(UW);

  std::string itemStyle = SVGFontStyle(fBold, fItalic, fUnderline);
  // The style string leaves its last attribute's quote open, and the text element closes it. With
  // an underline the open attribute is text-decoration, so the value is extended; otherwise the
  // open attribute is closed and text-decoration started.
  if (fStrikeout) itemStyle += fUnderline ? " line-through" : "\" text-decoration=\"line-through";
  const std::string itemSize = N(GetFontHeight() * (fRatio > 0 ? fRatio : 1.0));
  static constexpr const char* kRotate[] = {"", " transform=\"rotate(-90 ", " transform=\"rotate(-180 ",
                                            " transform=\"rotate(-270 "};
  const auto faceOf = [&](int32_t aIdx) {
    return static_cast<size_t>(aIdx) < fFormatFaces.size() ? fFormatFaces[static_cast<size_t>(aIdx)].face
                                                           : TSVGFace{};
  };

  // Each line at its paragraph's direction: a right-to-left one is a chunk anchored at its right
  // end that the viewer orders, never cut. The blanks that end a line are not written.
  const std::vector<TParaDirection> directions =
      SegmentDirections(fDrawSegments, [this](std::string_view aText) { return SVGParagraphs(fFace, aText); });
  const auto valid = [&](size_t k) {
    return fDrawSegments[k].FormatIdx >= 0 && static_cast<size_t>(fDrawSegments[k].FormatIdx) < fFormats.size();
  };
  for (size_t first = 0, end = 0; first < fDrawSegments.size(); first = end) {
    // A line is a run of neighbouring segments with the same bY, so the layout's order must be
    // kept.
    end = first;
    while (end < fDrawSegments.size() && fDrawSegments[end].bY == fDrawSegments[first].bY) ++end;
    // Blanks at the end also stay out of the width summed below, so a right-aligned line ends at
    // its last visible segment. A line of blanks alone writes nothing.
    size_t drawnEnd = end;
    while (drawnEnd > first && BlankSegment(fDrawSegments[drawnEnd - 1])) --drawnEnd;
    std::vector<size_t> segments;
    for (size_t k = first; k < drawnEnd; ++k)
      if (valid(k)) segments.push_back(k);
    if (segments.empty()) continue;
    const TRichTextDrawSegment& s0 = fDrawSegments[segments.front()];
    const TParaDirection direction = directions[first];
    const bool rtl = direction == TParaDirection::pdRtl;

    long double sum = 0, ascent = 0;
    // The line's texts in the item's font: the fallback faces they took join its font-family.
    std::vector<std::string_view> itemFontTexts, texts;
    for (size_t k : segments) {
      const TRichTextDrawSegment& d = fDrawSegments[k];
      sum += d.Width;
      ascent = std::max(ascent, FormatAscent(d.FormatIdx));
      if (fFormats[static_cast<size_t>(d.FormatIdx)].FontName.str() == fFontName) itemFontTexts.push_back(d.Text);
      // Kept parallel to segments: the visual order below gives indices that serve for both.
      texts.push_back(d.Text);
    }
    long double d = 0;
    if (s0.HorzAlign == H::haCenter)
      d = (W - sum / 1000.0L) / 2;
    else if (s0.HorzAlign == H::haRight)
      d = W - sum / 1000.0L;
    // The offset is worked out anew from the widths, not taken from bX. With W 50 and a sum of
    // 20000 it is 15 centred and 30 to the right; a line wider than W starts at 0 instead of
    // before the box.
    const long double lineO = d < 0 ? 0 : d;
    // The baseline lies the line's largest ascent below its top, as the painter places it.
    const long double b = mm(s0.bY) + ascent / 1000.0L;
    long double tx = x, ty = y;
    switch (fAngle) {
      case A::ag0: tx = x + lineO; ty = y + b; break;
      case A::ag90: tx = x + b; ty = y - lineO; break;
      case A::ag180: tx = x - lineO; ty = y - b; break;
      case A::ag270: tx = x - b; ty = y + lineO; break;
    }
    // The rotation centre is the line's own start on the baseline, so x positions inside the
    // element can be counted as if the line were horizontal.
    const std::string T = fAngle == A::ag0 ? std::string() : kRotate[Ord(fAngle)] + N(tx) + " " + N(ty) + ")\"";
    // A right-to-left chunk is anchored, along the line, at the end its alignment keeps in place
    // (the viewers read a right-to-left chunk's anchor from its right end; the rotation keeps its
    // centre).
    std::string lineX = N(tx), rtlAttributes;
    if (rtl) {
      const TSVGAnchor anchor = SVGAnchorOf(s0.HorzAlign);
      const long double w = sum / 1000.0L;
      // With tx 10 and w 20, saEnd gives x 30 with "start", saMiddle x 20 with "middle", and
      // saStart x 10 with "end". The table is indexed by the enum's value.
      lineX = N(anchor == TSVGAnchor::saEnd ? tx + w : anchor == TSVGAnchor::saMiddle ? tx + w / 2 : tx);
      static constexpr const char* kMirrored[] = {"end", "middle", "start"};
      rtlAttributes = std::string(" direction=\"rtl\" unicode-bidi=\"embed\" text-anchor=\"") +
                      kMirrored[static_cast<int>(anchor)] + "\"";
    }
    std::string line = "<text" + GetAttrID(attrID) + " x=\"" + lineX + "\" y=\"" + N(ty) + "\"" + T + rtlAttributes +
                       " font-family=\"" +
                       SVGFontFamily(fFontName, fFace, itemFontTexts) + itemStyle + "\"" + " font-size=\"" + itemSize +
                       "\"" + " " + SVGFill(fFontColor, true) + " xml:space=\"preserve\"" + SVGNoKerning() + ">";

    // Where each segment lies along the line: in the order the viewer shows them.
    std::vector<long double> visualStart(segments.size(), 0);
    {
      const std::vector<size_t> order =
          fFace.glyphs ? fFace.glyphs->VisualOrder(texts, direction) : std::vector<size_t>();
      long double at = lineO;
      for (size_t v = 0; v < segments.size(); ++v) {
        // Without glyphs, or past the end of the order, the stored order serves. Widths of 5 and 3
        // mm with the order 1, 0 put segment 1 at lineO and segment 0 at lineO + 3.
        const size_t i = v < order.size() ? order[v] : v;
        visualStart[i] = at;
        at += mm(fDrawSegments[segments[i]].Width);
      }
    }
    long double o = lineO;
    for (size_t i = 0; i < segments.size(); ++i) {
      const TRichTextDrawSegment& s = fDrawSegments[segments[i]];
      const TRichTextFormat& F = fFormats[static_cast<size_t>(s.FormatIdx)];
      std::string a;
      if (F.FontName.str() != fFontName) a += " font-family=\"" + SVGFontFamily(F.FontName.str(), faceOf(s.FormatIdx), s.Text) + "\"";
      const std::string size = N(F.FontMMSize() * FormatRatio(s.FormatIdx));
      // Sizes are compared as written, so a difference lost in the number's formatting adds no
      // attribute.
      if (size != itemSize) a += " font-size=\"" + size + "\"";
      // Tags only switch a style on, so a segment never has to cancel a style of the whole item.
      if (F.Bold && !fBold) a += " font-weight=\"bold\"";
      if (F.Italic && !fItalic) a += " font-style=\"italic\"";
      if (F.Underline && !fUnderline) a += " text-decoration=\"underline\"";
      if (F.Strikeout && !fStrikeout) {
        // The segment's own underline and its strike-out share one decoration; an underline of the
        // whole item comes from the text element.
        const std::string underline = " text-decoration=\"underline\"";
        const size_t at = a.find(underline);
        if (at != std::string::npos)
          a.replace(at, underline.size(), " text-decoration=\"underline line-through\"");
        else
          a += " text-decoration=\"line-through\"";
      }
      if (F.FontColor != fFontColor) a += " " + SVGFill(F.FontColor, true);

      // The top byte is the opacity. A six-digit mark-up colour gets FF there, while a four-digit
      // one such as FF00 gets 0 and draws nothing.
      if (F.BackColor != 0 && (F.BackColor >> 24) != 0) {
        const long double w = mm(s.Width), h = mm(s.Height), by = mm(s.bY), v = visualStart[i];
        long double rx = 0, ry = 0, rw = w, rh = h;
        switch (fAngle) {
          case A::ag0: rx = x + v; ry = y + by; break;
          // The line runs upwards here, so the rectangle's top is the segment's far end. With x
          // 10, y 50, by 2, v 5, w 20 and h 4 it lies at 12, 25 and is 4 wide and 20 high.
          case A::ag90: rx = x + by; ry = y - v - w; rw = h; rh = w; break;
          case A::ag180: rx = x - v - w; ry = y - by - h; break;
          case A::ag270: rx = x - by - h; ry = y + v; rw = h; rh = w; break;
        }
        // Pushed before the line's text element, since SVG paints in document order and the
        // background must lie under the text.
        svg.push_back("<rect x=\"" + N(rx) + "\" y=\"" + N(ry) + "\" width=\"" + N(rw) + "\" height=\"" + N(rh) +
                      "\" " + SVGFill(F.BackColor, true) + " stroke=\"none\"/>");
      }
      const float segmentSize = static_cast<float>(F.FontMMSize() * FormatRatio(s.FormatIdx));
      line += "<tspan" + a + ">" +
              (rtl ? XMLEscape(s.Text)
                   : SVGTextRun(s.Text, tx + (o - lineO), TSVGAnchor::saStart, segmentSize, faceOf(s.FormatIdx), N,
                                TParaDirection::pdLtr)) +
              "</tspan>";
      // Advances in stored order, which is the reading order of a left-to-right line; the
      // backgrounds use visualStart instead.
      o += mm(s.Width);
    }
    svg.push_back(line + "</text>");
  }
}

}  // namespace pnd
