// A document that creates dimensions as the component's class, as the factory places them, with
// helpers in paper millimetres and the readers of records and JSON objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/dim_item.h"
#include "document/dim_style.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "render/dimension_component.h"

namespace pnd::test {

class TDimLabel : public TPNDBaseLabel {
 public:
  TDimLabel() = default;

  // Millimetres on paper to base points of the drawing.
  int64_t MM(double aMM) const {
    return static_cast<int64_t>(aMM * 1000.0 * static_cast<double>(Measure().DrawScale()) + (aMM < 0 ? -0.5 : 0.5));
  }

  TPNDDim& Dim(TQZDimType aType, const std::vector<TQZLPto>& aPoints) {
    TPNDDim& d = TPNDBaseItem::Create<TPNDDim>(*this, false, aType);
    d.AssignPoints(aPoints);
    return d;
  }
  // A linear dimension measured from (x1, y1) to (x2, y2) on the side of (px, py), in millimetres.
  TPNDDim& Linear(double x1, double y1, double x2, double y2, double px, double py) {
    TQZDimType type = TQZDimType::dmtHorz;
    std::vector<TQZLPto> p(8);
    p[0] = {MM(x1), MM(y1)};
    p[1] = {MM(x2), MM(y2)};
    CalcDimPoints(p[0].bX, p[0].bY, p[1].bX, p[1].bY, MM(px), MM(py), type, p[2].bX, p[2].bY, p[3].bX, p[3].bY,
                  p[4].bX, p[4].bY, p[5].bX, p[5].bY, p[6].bX, p[6].bY, p[7].bX, p[7].bY);
    return Dim(type, p);
  }
  // Points 1 and 2 of a radial or diameter dimension (the centre and a point on the circle, or the
  // two ends of the diameter); the placement computes the rest.
  TPNDDim& Circle(TQZDimType aType, double x1, double y1, double x2, double y2) {
    const TQZLPto a{MM(x1), MM(y1)}, b{MM(x2), MM(y2)};
    return Dim(aType, {a, b, a, b, a, b, a, b});
  }
  // The legs (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) with the position point (px, py); the arc
  // points as the factory places them (left at point 8 for parallel legs).
  TPNDDim& Angle(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double px,
                 double py) {
    const TQZLPto p8{MM(px), MM(py)};
    std::vector<TQZLPto> p{{MM(x1), MM(y1)}, {MM(x2), MM(y2)}, {MM(x3), MM(y3)}, {MM(x4), MM(y4)}, p8, p8, p8, p8};
    DimAngleArc(p[0], p[1], p[2], p[3], p8, p[4], p[5], p[6]);
    return Dim(TQZDimType::dmtAngle, p);
  }

  // A record (type code first) or a JSON object read inside a read bracket.
  TPNDDim& ReadRecord(const std::string& aBytes, TQZLReadType aReadType = TQZLReadType::rdNormal) {
    TPNDReadBracket bracket(*this, true);
    TBinaryReader reader(aBytes);
    reader.ReadInt32();
    TPNDDim& item = TPNDDim::CreateFromStream(*this, kFileVersion, aReadType, reader);
    bracket.Commit(true);
    return item;
  }
  TPNDDim& ReadJsonObject(const nlohmann::ordered_json& aJson) {
    TPNDReadBracket bracket(*this, true);
    TPNDDim& item = TPNDDim::CreateFromJson(*this, kFileVersion, aJson);
    bracket.Commit(true);
    return item;
  }
};

// A drawing of every kind of dimension, the same on paper at any drawing scale (coordinates are
// paper millimetres): linear dimensions with each of the six text positions, with and without a
// text; a vertical and an aligned one; heads of kind ttNone; a prefix and a font name that XML must
// escape; the radial and diameter kinds; a right angle and an angle whose arc points are collinear
// (its text stands alone).
inline void BuildDimensionDrawing(TDimLabel& doc) {
  doc.Measure().SetPaperSizeMM(200, 180);
  doc.Measure().SetLabelSizeMM(200, 180);
  doc.BeginUpdate(true);
  // Whole-millimetre heads: the SVG writes arrow heads in whole millimetres.
  doc.ActiveDimStyle().SetHeadSize(2);
  const TQZLTextPos positions[] = {TQZLTextPos::tpAbove,        TQZLTextPos::tpBelow, TQZLTextPos::tpMiddle,
                                   TQZLTextPos::tpMiddleRemove, TQZLTextPos::tpHorz,  TQZLTextPos::tpVert};
  for (int i = 0; i < 6; ++i) {
    TPNDDimStyle& s = TPNDDimStyle::Create(doc, "Position " + std::to_string(i), 0xFF0000A0, 0xFF0000A0, true, false);
    s.SetTextPos(positions[i]);
    s.SetHeadSize(2);
    s.SetHeadType(i % 2 ? TQZLTermType::ttArrow : TQZLTermType::ttFillArrow);
    const double y = 10 + 14 * i;
    doc.Linear(10, y, 60, y, 35, y + 10).SetDimStyle(&s);
    TPNDDim& empty = doc.Linear(80, y, 120, y, 100, y + 10);
    empty.SetDimStyle(&s);
    empty.SetTextMeasure(false);
  }
  doc.Linear(150, 10, 150, 50, 160, 30);
  doc.Linear(140, 60, 170, 90, 170, 60);
  TPNDDimStyle& plain = TPNDDimStyle::Create(doc, "No heads", 0xFF006000, 0xFF006000, true, false);
  plain.SetHeadType(TQZLTermType::ttNone);
  doc.Linear(10, 95, 60, 95, 35, 105).SetDimStyle(&plain);
  TPNDDimStyle& odd = TPNDDimStyle::Create(doc, "Escaped", 0xFF800000, 0xFF800000, true, false);
  odd.SetPrefix("<&");
  odd.SetFontName("Sans & Serif");
  odd.SetHeadSize(2);
  doc.Linear(80, 95, 120, 95, 100, 105).SetDimStyle(&odd);
  doc.Circle(TQZDimType::dmtRadial1, 30, 130, 40, 137.5);
  doc.Circle(TQZDimType::dmtRadial2, 80, 130, 71.161, 121.161);
  doc.Circle(TQZDimType::dmtDiameter1, 20, 160, 45, 160);
  doc.Circle(TQZDimType::dmtDiameter2, 80, 160, 92.5, 160);
  doc.Angle(130, 110, 170, 110, 130, 110, 130, 150, 145, 125);
  // Parallel legs keep the given arc points: here on one line, so there is no arc.
  doc.Dim(TQZDimType::dmtAngle, {{doc.MM(130), doc.MM(165)},
                                 {doc.MM(180), doc.MM(165)},
                                 {doc.MM(130), doc.MM(170)},
                                 {doc.MM(180), doc.MM(170)},
                                 {doc.MM(140), doc.MM(160)},
                                 {doc.MM(180), doc.MM(160)},
                                 {doc.MM(160), doc.MM(160)},
                                 {doc.MM(160), doc.MM(150)}});
  doc.EndUpdate();
}

inline std::string DimRecord(const TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  aItem.WriteData(writer);
  return writer.TakeBytes();
}

}  // namespace pnd::test
