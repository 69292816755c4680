// The item factory: the one place where new items come into being with the document's current
// defaults. Every builder creates the component class of its kind on the given document, places
// it, gives it the active layer's style, sets the kind's own arguments and lets the document
// re-sort its items by layer order.
//
// Two builders per kind: AddBase... takes coordinates and lengths in base points (micrometres,
// drawing scale included, as every stored coordinate); Add... takes values in the document's
// current unit and converts them. Builders of the kinds whose component classes are still to come
// arrive with those kinds.
//
// Main thread only, like every change to a document. A setter that throws passes through; the
// item created before it stays in the document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/enums.h"

namespace pnd {

class TPNDArrowLine;
class TPNDBarcode;
class TPNDBaseLabel;
class TPNDFlow;
class TPNDLink;
class TPNDLine;
class TPNDParagraph;
class TPNDPoint;
class TPNDRectangle;
class TPNDText;

class TPNDFactory {
 public:
  TPNDFactory() = delete;

  // The resolution the factory was set up with (96 by 96 at start-up). Nothing reads it yet.
  static void SetDPI(int32_t aDPIX, int32_t aDPIY);
  static int32_t DPIX();
  static int32_t DPIY();

  // A box of the given shape from (x1, y1) to (x1 + Width, y1 + Height); the layer's pen, back
  // colour and font.
  static TPNDFlow* AddBaseFlow(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                               TQZLFlowType aType);
  static TPNDFlow* AddFlow(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height,
                           TQZLFlowType aType);
  // A connector between the items of internal ids Id1 and Id2 at anchors Idx1 and Idx2, routed at
  // once; the layer's pen. An id naming an item without anchors raises EInvalidCast.
  static TPNDLink* AddBaseLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                               TQZLinkType aType);
  // The same between the items of user IDs Id1 and Id2 (a symbol's anchor is raised by 50);
  // nullptr, and nothing created, when an ID names no item with anchors.
  static TPNDLink* AddLink(TPNDBaseLabel& aOwner, const std::string& Id1, const std::string& Id2, int16_t Idx1,
                           int16_t Idx2, TQZLinkType aType);
  // A connector with one bend per value pair (base points, or the document's unit); an odd count
  // raises EPondari "Need even number of values" and creates nothing.
  static TPNDLink* AddBasePolyLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                   TQZLinkType aType, const std::vector<int64_t>& aPoints);
  static TPNDLink* AddPolyLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                               TQZLinkType aType, const std::vector<float>& aPoints);

  // Point 1 = (x1, y1); the layer's colour.
  static TPNDPoint* AddBasePoint(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1);
  static TPNDPoint* AddPoint(TPNDBaseLabel& aOwner, float x1, float y1);

  // Points 1 and 2; the layer's colour and pen width. The arrow line's markers take their size
  // from the document's settings.
  static TPNDLine* AddBaseLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static TPNDLine* AddLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2);
  static TPNDArrowLine* AddBaseArrowLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static TPNDArrowLine* AddArrowLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2);

  // Corners (x1, y1) and (x1 + Width, y1 + Height); the layer's colour, pen width and back colour.
  static TPNDRectangle* AddBaseRectangle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                         int64_t Height);
  static TPNDRectangle* AddRectangle(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);

  // Both points at the anchor (x1, y1); the layer's colour and font (name, height, colour, bold,
  // italic). The size comes from the first recalculation.
  static TPNDText* AddBaseText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1);
  static TPNDText* AddText(TPNDBaseLabel& aOwner, float x1, float y1);

  // Corners as for the rectangle; the layer's colour, pen width, back colour and font.
  static TPNDParagraph* AddBaseParagraph(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                         int64_t Height);
  static TPNDParagraph* AddParagraph(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);

  // Point 1 only (the item derives its size from the code); aCode holds Windows-1252 bytes. The
  // layer's colour, and with AddBarcode also its font name and height (AddBaseBarcode keeps the
  // item's own digits font); then the code, then the symbology.
  static TPNDBarcode* AddBaseBarcode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode,
                                     TQZLBarType aType);
  static TPNDBarcode* AddBarcode(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode,
                                 TQZLBarType aType);

  // Replaces the document's content with a Gantt chart of the text (any of the three Gantt
  // syntaxes): a title and one bar per top-level task, 10 mm per day and 5 mm per row, on a paper
  // that fits the chart, as one undo step. False when the text gives no task (the document is
  // then empty). A text that does not read (a plain "#" token that is no colour) raises before
  // anything but the active layer's chart defaults changed.
  static bool LoadGantt(TPNDBaseLabel& aOwner, const std::string& aGantt);
};

}  // namespace pnd
