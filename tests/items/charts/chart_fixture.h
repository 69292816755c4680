// A component document for chart tests, and the flow chart the golden SVG and the painter tests
// share: every box shape filled, unfilled, without pen and dashed, texts of several lines, and
// connectors of every routing between boxes and points, built at any drawing scale and unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/factory.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "render/chart_components.h"
#include "render/point_component.h"
#include "render/text_components.h"

namespace pnd::test {

inline std::unique_ptr<TPondariVCL> ChartDocument(float aWidthMM = 200, float aHeightMM = 150, int64_t aScale = 1,
                                                  TQZLUnits aUnits = TQZLUnits::unMM) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(aWidthMM, aHeightMM);
  doc->Measure().SetLabelSizeMM(aWidthMM, aHeightMM);
  // Flow charts are drawn at full size; a drawing takes a scale.
  doc->SetEditorMode(aScale != 1 ? TQZLEditorMode::emDrawing : TQZLEditorMode::emFlowChart);
  if (aScale != 1) doc->Measure().SetDrawScale(aScale);
  doc->SetUnits(aUnits);
  return doc;
}

// A box between base-point corners, no layer style: the factory's base builder.
inline TPNDFlow& Box(TPNDBaseLabel& aDoc, int64_t x1, int64_t y1, int64_t w, int64_t h,
                     TQZLFlowType aType = TQZLFlowType::ftProcess) {
  return *TPNDFactory::AddBaseFlow(aDoc, x1, y1, w, h, aType);
}

inline TPNDLink& Link(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, int16_t aFromPos, const TPNDBaseItem& aTo,
                      int16_t aToPos, TQZLinkType aType) {
  return *TPNDFactory::AddBaseLink(aDoc, aFrom.InID(), aTo.InID(), aFromPos, aToPos, aType);
}

inline std::string RecordOf(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.Bytes();
}

inline TPNDBaseItem* ReadRecord(TPNDBaseLabel& aDoc, const std::string& aBytes,
                                TQZLReadType aType = TQZLReadType::rdNormal) {
  TBinaryReader r(aBytes);
  return CreateItemFromStream(aDoc, TPNDBaseLabel::kFileVersion, aType, r);
}

// The golden chart. Coordinates are millimetres on paper; s is the drawing scale, so that the
// same chart at scale 10 lies on the same paper.
inline void BuildChart(TPondariVCL& aDoc) {
  const int64_t s = aDoc.Measure().DrawScale();
  const auto mm = [s](double v) { return static_cast<int64_t>(v * 1000) * s; };
  // Whole millimetres, as the SVG writes arrow heads, and the connectors' own colour: so screen and
  // SVG draw the same markers, and paper differs by its doubled size alone.
  aDoc.Settings().SetTermSize(3.0f * static_cast<float>(s));
  aDoc.Settings().SetLinkGap(5.0f * static_cast<float>(s));
  aDoc.Settings().SetTermColor(0xFF006000);
  TPNDUpdateGuard bracket(aDoc, true);
  std::vector<TPNDFlow*> boxes;
  for (int k = 0; k < 15; ++k) {
    const double x = 5 + (k % 5) * 39.0, y = 5 + (k / 5) * 30.0;
    TPNDFlow& b = Box(aDoc, mm(x), mm(y), mm(32), mm(18), static_cast<TQZLFlowType>(k));
    b.SetColor(0xFF000000 | (0x101010u * static_cast<uint32_t>(k % 7)));
    b.SetPenWidth(k % 4 == 2 ? 0.0f : 0.3f + 0.1f * static_cast<float>(k % 3));
    b.SetFilled(k % 3 != 1);
    b.SetBackColor(k % 2 ? 0xFFE0F0FF : 0xFFFFF0C0);
    if (k % 4 == 3) b.SetLineType(TQZLineType::ii41);
    b.SetFontName(k == 4 ? "Tom & Jerry" : (k % 2 ? "Arial" : "Times New Roman"));
    b.SetFontHeight(k == 0 ? 3.5f : 3.0f);
    b.SetBold(k % 5 == 1);
    b.SetItalic(k % 5 == 2);
    b.SetUnderline(k == 7);
    b.SetFontColor(k % 2 ? 0xFF003060 : 0xFF600000);
    if (k % 3 == 0) b.SetPaddingX(1.5f);
    if (k % 3 == 0) b.SetPaddingY(1.0f);
    std::string text = "Box " + std::to_string(k);
    if (k % 2 == 0) text += "\r\nsecond line";
    if (k == 6) text += " & <more>";
    b.SetText(text);
    boxes.push_back(&b);
  }
  TPNDPoint& pa = *TPNDFactory::AddBasePoint(aDoc, mm(190), mm(100));
  TPNDPoint& pb = *TPNDFactory::AddBasePoint(aDoc, mm(150), mm(140));
  using L = TQZLinkType;
  struct Wire { int from; int16_t fp; int to; int16_t tp; L type; TQZLTermType ft, tt; };
  const Wire links[] = {
      {0, 7, 1, 15, L::ltDirLine, TQZLTermType::ttNone, TQZLTermType::ttFillArrow},
      {1, 11, 6, 3, L::ltLeftRightTopBottom, TQZLTermType::ttCircle, TQZLTermType::ttArrow},
      {2, 11, 8, 15, L::ltTopBottomLeftRight, TQZLTermType::ttSquare, TQZLTermType::ttFillRhombus},
      {5, 7, 11, 15, L::ltStepLineTwoPto, TQZLTermType::ttFillCircle, TQZLTermType::ttFillArrow},
      {10, 3, 12, 3, L::ltArc, TQZLTermType::ttFillArrow, TQZLTermType::ttFillArrow},
      {14, 3, 13, 3, L::ltArc, TQZLTermType::ttArrow, TQZLTermType::ttFillArrow},
      {3, 11, 9, 3, L::ltCurve, TQZLTermType::ttNone, TQZLTermType::ttFillArrow},
      {7, 7, 8, 15, L::ltRoundCorner, TQZLTermType::ttFillSquare, TQZLTermType::ttFillArrow},
  };
  for (const Wire& l : links) {
    TPNDLink& c = Link(aDoc, *boxes[l.from], l.fp, *boxes[l.to], l.tp, l.type);
    c.SetFromType(l.ft);
    c.SetToType(l.tt);
    c.SetFromColor(0xFFFF8000);
    c.SetToColor(0xFF0080FF);
    c.SetColor(0xFF006000);
    c.SetPenWidth(0.4f);
  }
  TPNDLink& toPoint = Link(aDoc, *boxes[14], 7, pa, 0, L::ltStepLineTwoPto);
  toPoint.SetToType(TQZLTermType::ttFillArrow);
  toPoint.SetLineType(TQZLineType::ii41);
  toPoint.SetColor(0xFF006000);
  toPoint.SetPenWidth(0.4f);
  TPNDLink& points = Link(aDoc, pa, 0, pb, 0, L::ltStepLineTwoPto);
  points.SetToType(TQZLTermType::ttFillCircle);
  points.SetColor(0xFF006000);
  // A polyline through bends given by hand, from a box to a point.
  TPNDFactory::AddBasePolyLink(aDoc, boxes[13]->InID(), pb.InID(), 11, 0, L::ltPolyline,
                               {mm(137), mm(120), mm(120), mm(140)});
}

}  // namespace pnd::test
