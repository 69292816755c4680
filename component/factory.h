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

class TPNDArc;
class TPNDArrowLine;
class TPNDBarcode;
class TPNDBaseLabel;
class TPNDBezier;
class TPNDCircle;
class TPNDEllipse;
class TPNDImage;
class TPNDSector;
class TPNDDim;
class TPNDDataMatrix;
class TPNDFlow;
class TPNDLevel;
class TPNDLink;
class TPNDNutriScore;
class TPNDRank;
class TPNDLine;
class TPNDPDF417;
class TPNDPackage;
class TPNDParagraph;
class TPNDPoint;
class TPNDSymbol;
class TPNDPolygon;
class TPNDPolyLine;
class TPNDQRCode;
class TPNDPolyText;
class TPNDRectangle;
class TPNDRichText;
class TPNDTable;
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
  // A table from (x1, y1) to (x1 + Width, y1 + Height) without columns; the layer's colour, pen
  // width and back colour.
  static TPNDTable* AddBaseTable(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  static TPNDTable* AddTable(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);
  // A level gauge in the square around the centre (x1, y1) of radius Radio; a rating and a
  // Nutri-Score label from (x1, y1) to (x1 + Width, y1 + Height). The layer's pen and back colour.
  static TPNDLevel* AddBaseLevel(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio);
  static TPNDLevel* AddLevel(TPNDBaseLabel& aOwner, float x1, float y1, float Radio);
  static TPNDRank* AddBaseRank(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  static TPNDRank* AddRank(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);
  static TPNDNutriScore* AddBaseNutriScore(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                           int64_t Height);
  static TPNDNutriScore* AddNutriScore(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);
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
  // Point 1 = (x1, y1), placing the document's current symbol definition (unbound without one).
  static TPNDSymbol* AddBaseSymbol(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1);
  static TPNDSymbol* AddSymbol(TPNDBaseLabel& aOwner, float x1, float y1);
  // Loads the definition named aName from the library file first; nullptr when it cannot.
  static TPNDSymbol* AddSymbol(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aFileName,
                               const std::string& aName);

  // Points 1 and 2; the layer's colour and pen width. The arrow line's markers take their size
  // from the document's settings.
  static TPNDLine* AddBaseLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static TPNDLine* AddLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2);
  static TPNDArrowLine* AddBaseArrowLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static TPNDArrowLine* AddArrowLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2);

  // One point per (x, y) pair of aPoints, set by index, then Update; the layer's colour and pen
  // width. An odd number of values raises EPondari "Need even number of values", more points than
  // a record can count (32767) EPondari too, before anything is created. The Base forms set
  // the points without commands, the others through the document-unit setters.
  static TPNDPolyLine* AddBasePolyLine(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints);
  static TPNDPolyLine* AddPolyLine(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints);
  static TPNDBezier* AddBaseBezier(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints);
  static TPNDBezier* AddBezier(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints);
  // The same with the layer's colour, back colour and pen width. AddBasePolygon first refuses
  // fewer than three points with EPondari "Polygon needs at leat three points"; AddPolygon does
  // not.
  static TPNDPolygon* AddBasePolygon(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints);
  static TPNDPolygon* AddPolygon(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints);

  // The arc around (cx, cy) of radius Radio from aStart to aEnd (radians, clockwise on the page),
  // or through three points; the layer's colour and pen width.
  static TPNDArc* AddBaseArc(TPNDBaseLabel& aOwner, int64_t cx, int64_t cy, int64_t Radio, float aStart, float aEnd);
  static TPNDArc* AddBaseArc(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                             int64_t y3);
  static TPNDArc* AddArc(TPNDBaseLabel& aOwner, float cx, float cy, float Radio, float aStart, float aEnd);
  static TPNDArc* AddArc(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3);
  // Dimensions; each takes the layer's colour and pen width. A linear dimension measures from
  // (x1, y1) to (x2, y2) on the side of (pX, pY), its kind and points 3 to 8 from the document's
  // placement. An angle dimension spans the lines (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) with its
  // arc through (pX, pY); nullptr for parallel lines. The radial and diameter dimensions measure
  // the circle of the centre and radius at the point in direction aAngle (radians).
  static TPNDDim* AddBaseDim(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t pX,
                             int64_t pY);
  static TPNDDim* AddDim(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float pX, float pY);
  static TPNDDim* AddBaseDimAngle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                                  int64_t y3, int64_t x4, int64_t y4, int64_t pX, int64_t pY);
  static TPNDDim* AddDimAngle(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3,
                              float x4, float y4, float pX, float pY);
  static TPNDDim* AddBaseDimRadial1(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                    float aAngle);
  static TPNDDim* AddBaseDimRadial2(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                    float aAngle);
  static TPNDDim* AddBaseDimDiameter1(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                      float aAngle);
  static TPNDDim* AddBaseDimDiameter2(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                      float aAngle);
  static TPNDDim* AddDimRadial1(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius, float aAngle);
  static TPNDDim* AddDimRadial2(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius, float aAngle);
  static TPNDDim* AddDimDiameter1(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius, float aAngle);
  static TPNDDim* AddDimDiameter2(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius, float aAngle);

  // Corners (x1, y1) and (x1 + Width, y1 + Height); the layer's colour, pen width and back colour.
  static TPNDRectangle* AddBaseRectangle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                         int64_t Height);
  static TPNDRectangle* AddRectangle(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);
  // A packaging drawing from (x1, y1) to (x1 + Width, y1 + Height); the layer's colour, pen width,
  // back colour and font colour. The new item is recalculated at once, so that its font metrics
  // exist before anything is drawn or written.
  static TPNDPackage* AddBasePackage(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  static TPNDPackage* AddPackage(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);

  // The circle around (x1, y1) of radius Radio, through two points as a diameter, or through three
  // points (collinear points give radius 0 at the first point); the layer's colour, pen width and
  // back colour. The unit forms convert the corners x1 -/+ Radio of AddCircle as sums, the others
  // coordinate by coordinate.
  static TPNDCircle* AddBaseCircle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio);
  static TPNDCircle* AddCircle(TPNDBaseLabel& aOwner, float x1, float y1, float Radio);
  static TPNDCircle* AddBaseCircle2P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  static TPNDCircle* AddCircle2P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2);
  static TPNDCircle* AddBaseCircle3P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                     int64_t x3, int64_t y3);
  static TPNDCircle* AddCircle3P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3);
  // The sectors of the same circles, then the start angle and the sweep (degrees).
  static TPNDSector* AddBaseSector(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio, float aStart,
                                   float aSweep);
  static TPNDSector* AddSector(TPNDBaseLabel& aOwner, float x1, float y1, float Radio, float aStart, float aSweep);
  static TPNDSector* AddBaseSector2P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                     float aStart, float aSweep);
  static TPNDSector* AddSector2P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float aStart,
                                 float aSweep);
  static TPNDSector* AddBaseSector3P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                     int64_t x3, int64_t y3, float aStart, float aSweep);
  static TPNDSector* AddSector3P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3,
                                 float aStart, float aSweep);
  // Corners (x1 - RadioX, y1 - RadioY) and (x1 + RadioX, y1 + RadioY); as the circle.
  static TPNDEllipse* AddBaseEllipse(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t RadioX, int64_t RadioY);
  static TPNDEllipse* AddEllipse(TPNDBaseLabel& aOwner, float x1, float y1, float RadioX, float RadioY);

  // Corners as for the rectangle; the layer's colour and pen width, the picture decoded once (its
  // size, and its bytes when embedded) so that SVG written without painting shows it, and last
  // the file name, which copies the file into the image folder: a failing copy raises and the
  // created item stays.
  static TPNDImage* AddBaseImage(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                                 const std::string& aFileName);
  static TPNDImage* AddImage(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height,
                             const std::string& aFileName);

  // Both points at the anchor (x1, y1); the layer's colour and font (name, height, colour, bold,
  // italic). The size comes from the first recalculation.
  static TPNDText* AddBaseText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1);
  static TPNDText* AddText(TPNDBaseLabel& aOwner, float x1, float y1);

  // Corners as for the rectangle; the layer's colour, pen width, back colour and font.
  static TPNDParagraph* AddBaseParagraph(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                         int64_t Height);
  static TPNDParagraph* AddParagraph(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);

  // Corners as for the rectangle; the paragraph's layer properties.
  static TPNDRichText* AddBaseRichText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                       int64_t Height);
  static TPNDRichText* AddRichText(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height);

  // Point 1 only (the item derives its size from the code); aCode holds Windows-1252 bytes. The
  // layer's colour, and with AddBarcode also its font name and height (AddBaseBarcode keeps the
  // item's own digits font); then the code, then the symbology.
  static TPNDBarcode* AddBaseBarcode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode,
                                     TQZLBarType aType);
  static TPNDBarcode* AddBarcode(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode,
                                 TQZLBarType aType);

  // Point 1 only (the size follows from the code); the layer's colour, then the code. PDF417 and
  // Data Matrix codes are Windows-1252 bytes, QR codes UTF-8 (their accents removed). A Data
  // Matrix or QR code the encoder refuses raises after the item was created.
  static TPNDPDF417* AddBasePDF417(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode);
  static TPNDPDF417* AddPDF417(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode);
  static TPNDDataMatrix* AddBaseDataMatrix(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode);
  static TPNDDataMatrix* AddDataMatrix(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode);
  static TPNDQRCode* AddBaseQRCode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode);
  static TPNDQRCode* AddQRCode(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode);
  // A poly text without segments in the layer's colour: the base form at (x1, y1) for both
  // points, the unit form with point 1 only.
  static TPNDPolyText* AddBasePolyText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1);
  static TPNDPolyText* AddPolyText(TPNDBaseLabel& aOwner, float x1, float y1);

  // Replaces the document's content with a Gantt chart of the text (any of the three Gantt
  // syntaxes): a title and one bar per top-level task, 10 mm per day and 5 mm per row, on a paper
  // that fits the chart, as one undo step. False when the text gives no task (the document is
  // then empty). A text that does not read (a plain "#" token that is no colour) raises before
  // anything but the active layer's chart defaults changed. A document in labelling mode turns to
  // the flow-chart mode, so that the sheet is the chart's paper; other modes stay.
  static bool LoadGantt(TPNDBaseLabel& aOwner, const std::string& aGantt);

  // The diagram loader that start-up registers with the document (diagram_layouts.cpp). A blank
  // text gives False. A Gantt text (a "@startgantt" tag, or a line beginning with the word
  // "gantt") goes to LoadGantt, whatever aFormat says. Any other text is parsed; a model without
  // nodes (without participants for a sequence chart) gives False and the document stays as it
  // was, as it does when the drawing would not fit the largest paper (ERangeError). Otherwise the
  // document is cleared and the model drawn in millimetres as one undo step: a layered flow chart
  // (flow charts and mind maps), a sequence chart or a cause-and-effect chart, on a paper of the
  // drawing's size, a document in labelling mode turned to the flow-chart mode as LoadGantt turns
  // it. True when the document then holds an item.
  static bool LoadDiagram(TPNDBaseLabel& aOwner, const std::string& aText, TQZLDiagramFormat aFormat);
  // LoadDiagram with dgMermaid.
  static bool LoadMermaid(TPNDBaseLabel& aOwner, const std::string& aMermaid);
};

}  // namespace pnd
