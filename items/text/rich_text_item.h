// The rich-text item: a paragraph whose text is mark-up (items/text/rich_text_markup.h). The text
// is stored in its normal form; every change of the text, the base font or the bound data re-parses
// it into the format table, the parsed segments and the line model. The component class lays the
// segments out into the draw segments in Recalc (they are not stored in files); the SVG writer
// writes each laid-out line as one text element with one tspan per segment.
//
// Until the component lays the text out again, a re-parse leaves no draw segments: the item then
// writes and paints only its box, instead of reading formats the new parse may not have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/svg_text.h"
#include "items/text/paragraph_item.h"
#include "items/text/rich_text_markup.h"

namespace pnd {

// What the measurement reported for one format of the table: the face that measured it (for
// font-family and the baseline) and its character-to-cell ratio (the painted size is FontSize
// times this ratio, so that painted widths are the measured ones).
struct TRichTextFace {
  TSVGFace face;
  double ratio = 1.0;
};

class TPNDBaseRichText : public TPNDBasePara {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseRichText(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseRichText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Mark-up ----
  // The parse of aText from the item's own font settings and alignment.
  void ParseRichText(const std::string& aText, TRichTextFormats& aFormats, TRichTextParsed& aParsed,
                     bool aIgnoreLineBreaks) const;
  // Re-parses the item's mark-up and rebuilds the line model; the draw segments wait for Recalc.
  void BuildLines();
  static void LayoutSegments(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, TRichTextDraw& aDraw,
                             int64_t aMaxWidth, int64_t aMaxHeight, int32_t aFontHeight, float aInterline,
                             TQZLHorzAlign aAlign, const TRichTextMeasure& aMeasure,
                             const TRichTextBreaks& aBreaks = {}) {
    pnd::LayoutSegments(aParsed, aFormats, aDraw, aMaxWidth, aMaxHeight, aFontHeight, aInterline, aAlign, aMeasure,
                        aBreaks);
  }
  std::string GetPlainText() const { return MarkupPlainText(fParsedSegments); }
  int32_t PlainPosToRichPos(int32_t aPlainPos) const { return MarkupPlainToRich(fText, aPlainPos); }
  int32_t RichPosToPlainPos(int32_t aRichPos) const { return MarkupRichToPlain(fText, aRichPos); }
  bool GetSegmentAtPlainPos(int32_t aPlainPos, int32_t& aSegIdx, int32_t& aPosInSeg) const {
    return DrawSegmentAtPlainPos(fDrawSegments, aPlainPos, aSegIdx, aPosInSeg);
  }

  // The usable width along the lines and height across them, in base units: the box less twice
  // the paddings, the two exchanged at a quarter turn. With aFallback a length of 0 or less becomes
  // the item's width or height, as the layout takes it.
  void UsableSize(int64_t& aUW, int64_t& aUH, bool aFallback) const;

  // ---- Properties ----
  const std::string& GetRichText() const { return fText; }
  void SetRichTextValue(const std::string& aValue) { SetText(aValue); }
  const TRichTextFormats& Formats() const { return fFormats; }
  const TRichTextParsed& ParsedSegments() const { return fParsedSegments; }
  const TRichTextDraw& DrawSegments() const { return fDrawSegments; }
  const std::vector<TRichTextLine>& Lines() const { return fLines; }
  const std::vector<TRichTextFace>& FormatFaces() const { return fFormatFaces; }

  // ---- Setters ----
  // Stores the normal form of the text (malformed UTF-8 bytes as U+FFFD); nothing happens when it
  // equals the stored mark-up. No undo command.
  void SetText(const std::string& aValue) override;

  // The paragraph's binding; a text that it replaces (by the data name) is parsed again, so that
  // the export never shows the mark-up it replaced.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- Item contract ----
  // The bound value becomes the mark-up as it stands (not normalised).
  void FillData(bool aRecalc) override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  // The paragraph's rows without its memo, then the mark-up in a memo of its own.
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;

 protected:
  // What is special about the rich text's font: every change of the base font re-parses the
  // mark-up and queues the layout, and the strike-out flag records its undo command too.
  const TFontRules& FontRules() const override;
  void FontChanged(TFacetNotice aNotice) override;

  // The ratio a format is painted and written with: its measured one, else the item's.
  double FormatRatio(int32_t aFormatIdx) const;
  // The ascent of a format in base units of the paper, from its measured face (0.8 of the font
  // size when nothing was measured).
  long double FormatAscent(int32_t aFormatIdx) const;

  TRichTextFormats fFormats;
  TRichTextParsed fParsedSegments;
  TRichTextDraw fDrawSegments;
  std::vector<TRichTextLine> fLines;
  std::vector<TRichTextFace> fFormatFaces;  // by format index; filled with the draw segments

 private:
  TRichTextFormat BaseFormat() const;
  // After a change of the base font: re-parse, queue the layout.
  void Reparse();
};

}  // namespace pnd
