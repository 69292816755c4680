// The component class of the rich text: it lays the parsed segments out into the draw segments in
// Recalc (each word measured by the text measurement in its format), paints them with the in-place
// editor's selection and caret, and prints them. A bound text is parsed and laid out afresh for
// paper, measured with the printer font, and written into nothing of the item.
//
// Segments are painted with the face that measured them at their format's own character-to-cell
// ratio, so that each painted segment is as wide as its stored width, as in the SVG export.
#pragma once

#include <cstdint>

#include "items/text/rich_text_item.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDDraw;

class TPNDRichText : public TPNDBaseRichText, public TComponentCreators<TPNDRichText> {
 public:
  // Build through TPNDBaseItem::Create. A 6 mm font, single spacing.
  TPNDRichText(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDRichText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The font metrics, the faces of the formats, then the draw segments.
  void Recalc(uint16_t aReason) override;
  // Background, frame, data marker (label view), then the draw segments clipped to the text area,
  // and the selection and caret while the text is edited in place.
  void Draw(TPNDBaseDraw& drw) override;
  // Background and frame, then the stored layout, or for a bound text its data value laid out
  // with the printer font. Underline and strike-out are the printed font's.
  void Print(TPNDBaseDraw& drw) override;

  // In the text area's coordinates of the painter (as Draw leaves it): the caret before the plain
  // position, and the selection between two plain positions. Positions past the text or inside a
  // surrogate pair are clamped.
  void DrawCaret(TPNDDraw& drw, int32_t aPlainPos);
  void DrawSelection(TPNDDraw& drw, int32_t aFrom, int32_t aTo);

 protected:
  // Whether the in-place editor works on this item: a text-editing action, the item selected and
  // the document editable.
  virtual bool EditedInPlace() const;

 private:
  // Device pixels of a base length along and across the text at the context's resolution.
  double PxX(const TPNDDraw& drw, int64_t v) const;
  double PxY(const TPNDDraw& drw, int64_t v) const;
  // Character height in pixels, ascent and descent of a format on the screen pass.
  double FormatEm(const TPNDDraw& drw, int32_t aIdx) const;
  void FormatMetrics(const TPNDDraw& drw, int32_t aIdx, double& aAscent, double& aDescent) const;
  // The alignment offset in pixels of the line that starts at draw segment aFirst; aEnd gets the
  // index after the line.
  double LineOffset(const TPNDDraw& drw, size_t aFirst, size_t& aEnd) const;
};

}  // namespace pnd
