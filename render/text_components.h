// The component classes of the single-line text and the paragraph: the classes the factory and the
// document's loaders create. They measure through the text measurement in Recalc; drawing and
// printing come with the painters.
#pragma once

#include <cstdint>

#include "items/text/paragraph_item.h"
#include "items/text/text_item.h"
#include "render/component_creators.h"

class QPainterPath;
class QRectF;

namespace pnd {

class TPNDDraw;

// Pieces of the paragraph painter that the kinds built on the paragraph share.
// The background, frame and (label view, bound item) data marker of a screen pass; aBox gets the
// box in device pixels.
void DrawParaBox(TPNDDraw& drw, const TPNDBasePara& aItem, bool aIsData, QRectF& aBox);
// Moves and turns the screen painter to the corner of the text area of aBox; paddings are
// millimetres in every unit.
void ParaTextArea(TPNDDraw& drw, const TPNDBasePara& aItem, const QRectF& aBox);
// A box, with round corners of radii aRx and aRy (device pixels) when both are above 0.
QPainterPath BoxPath(const QRectF& aBox, double aRx, double aRy);
// A printed background and frame over aBox (device pixels): filled with the back colour when
// filled, outlined with a solid pen when the pen width is above 0, rounded by the corner radius.
void PrintTextBox(TPNDDraw& drw, const TPNDBaseItem& aItem, const IQZLBack& aBack, const QRectF& aBox,
                  float aRadiusMM);

class TPNDText : public TPNDBaseText, public TComponentCreators<TPNDText> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDText(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDText(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The font metrics and the width of the display text (times the horizontal scale), then the
  // bounds.
  void Recalc(uint16_t aReason) override;
  float GetScaleX() const override { return fScaleX; }
  // The display text on the canvas of a screen, preview or export pass: background, frame, data
  // marker (label view only), the glyphs through the painters' font service, clipped to the
  // display width in the label view only. Writes nothing into the item, except while the text is
  // typed in place (the label view of an editable document, the item selected, the editor in a
  // text action): then its width and bounds follow the typed text, the whole text shows and a
  // focused editor's red caret stands after the first aPos characters of aTxt.
  void Draw(TPNDBaseDraw& drw) override;
  // The text (the current data value of a bound text) on paper at a whole-pixel character
  // height, its box rebuilt from the printed width.
  void Print(TPNDBaseDraw& drw) override;
};

class TPNDParagraph : public TPNDBasePara, public TComponentCreators<TPNDParagraph> {
 public:
  // Build through TPNDBaseItem::Create.
  TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDParagraph(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The font metrics, then the text wrapped into the box on paper into the stored lines.
  void Recalc(uint16_t aReason) override;
  // The stored lines on the canvas of a screen, preview or export pass, inside the box and its
  // frame; paddings are millimetres in every unit. Writes nothing into the item.
  void Draw(TPNDBaseDraw& drw) override;
  // The text (the current data value of a bound paragraph) wrapped afresh in the printer's font
  // inside the paddings; a bound paragraph's box grows or shrinks to the printed lines by its
  // flags. Lengths on paper, whatever the drawing scale. Writes nothing into the item.
  void Print(TPNDBaseDraw& drw) override;
};

}  // namespace pnd
