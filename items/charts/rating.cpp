/*
 * Lays out a rating's cells, keeps its settings within their limits and stores them as JSON and as
 * a binary record. Cells computes all the geometry, and WriteSVG turns its result into one shape
 * per cell. A bound rating takes its number of full cells from the current record: FillData stores
 * it in the position field that WriteSVG reads, so it has to run before the export. The readers
 * apply the same limit of 50 cells as the setter, and bring the position within the maximum once
 * both values are known.
 */
#include "items/charts/rating.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/data.h"
#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;
using RP = TQZLRankPos;

// Checks the range on the 64-bit value, before narrowing: a plain cast would turn 65536 into 0
// without notice. Both bounds are inclusive, and anything outside them raises ERangeError.
uint16_t JsonWord(const json& aItem, std::string_view aKey) {
  const int64_t v = JsonInt64(aItem, aKey);
  if (v < 0 || v > 65535) throw ERangeError("Invalid value " + std::to_string(v) + " for " + std::string(aKey));
  return static_cast<uint16_t>(v);
}

}  // namespace

TPNDBaseRank::TPNDBaseRank(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itRank) {}

TPNDBaseRank::TPNDBaseRank(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itRank, aLayer) {}

// The field counts thousandths of a millimetre, as Gap() divides by 1000; the default of 1000
// reads back as 1 mm.
void TPNDBaseRank::SetGap(float aValue) { fGap = MMToBase32(aValue); }

// The limit is the maximum of this moment, so raise the maximum first when both grow: with a
// maximum of 5, a position of 8 is stored as 5 and does not come back later.
void TPNDBaseRank::SetPosition(uint16_t aValue) {
  if (aValue == fPosition) return;
  fPosition = std::min(aValue, fMaximum);
}

// Brings 0 up to 1 and 80 down to 50, then pulls the position along, so that the position never
// exceeds the maximum.
void TPNDBaseRank::SetMaximum(uint16_t aValue) {
  if (aValue == fMaximum) return;
  fMaximum = aValue == 0 ? 1 : std::min<uint16_t>(aValue, 50);
  if (fPosition > fMaximum) fPosition = fMaximum;
}

void TPNDBaseRank::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  CalcBounds();
}

// The two corner points can lie in either order, so the rectangle is normalised before it is
// stored.
void TPNDBaseRank::CalcBounds() {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  fBoundsRect = r;
}

// The reading direction has to turn with the rectangle. rpHorzLeft fills from the left and
// rpVertLeft from the bottom, which is where the left end goes in a turn to the left; four turns
// lead back to the start.
void TPNDBaseRank::RotateLeft() {
  switch (fRankPos) {
    case RP::rpHorzLeft: fRankPos = RP::rpVertLeft; break;
    case RP::rpHorzRight: fRankPos = RP::rpVertRight; break;
    case RP::rpVertLeft: fRankPos = RP::rpHorzRight; break;
    case RP::rpVertRight: fRankPos = RP::rpHorzLeft; break;
  }
  TPND2DItem::RotateLeft();
}

// The exact inverse of the mapping in RotateLeft, so a left and a right turn cancel out.
void TPNDBaseRank::RotateRight() {
  switch (fRankPos) {
    case RP::rpHorzLeft: fRankPos = RP::rpVertRight; break;
    case RP::rpHorzRight: fRankPos = RP::rpVertLeft; break;
    case RP::rpVertLeft: fRankPos = RP::rpHorzLeft; break;
    case RP::rpVertRight: fRankPos = RP::rpHorzRight; break;
  }
  TPND2DItem::RotateRight();
}

// ---- Layout ----
//
// Everything in paper millimetres: the corner and the size of the item through the drawing
// scale, the gap as it stands.

std::vector<TRankCell> TPNDBaseRank::Cells(int64_t aPosition) const {
  // The side of a cell is the smaller of what the length and the breadth of the rectangle allow,
  // and the cells are centred where space is left over. They are returned in filling order, so the
  // first aPosition entries are the full ones whatever the direction.
  std::vector<TRankCell> cells;
  // Without cells there is nothing to divide the length by.
  if (fMaximum == 0) return cells;
  const long double M = fMaximum, g = Gap();
  const long double X1 = GetPointMMX(1), Y1 = GetPointMMY(1), W = WidthMM(), H = HeightMM();
  long double s = 0, left = 0, top = 0;
  const bool horz = fRankPos == RP::rpHorzLeft || fRankPos == RP::rpHorzRight;
  if (horz) {
    // M cells share the width with M + 1 gaps: 56 mm with 5 cells and a gap of 1 mm gives (56 - 6)
    // / 5 = 10 mm.
    s = (W - (M + 1) * g) / M;
    if (H - 2 * g > s) {
      left = X1 + g;
      top = Y1 + (H - s) / 2;
    } else {
      // The height is the tighter limit. At 8 mm height and a gap of 1 mm the side drops to 6 mm,
      // and the row of 5 * 6 + 4 * 1 = 34 mm is centred in 56 mm, 11 mm from the left.
      s = H - 2 * g;
      left = X1 + (W - (M - 1) * g - M * s) / 2;
      top = Y1 + g;
    }
  } else {
    s = (H - (M + 1) * g) / M;
    if (W - 2 * g > s) {
      left = X1 + (W - s) / 2;
      top = Y1 + g;
    } else {
      s = W - 2 * g;
      left = X1 + g;
      top = Y1 + (H - (M - 1) * g - M * s) / 2;
    }
  }
  // No room (or no finite room) leaves no cell rather than a negative one.
  if (!(s >= 0) || !std::isfinite(s) || !std::isfinite(left) || !std::isfinite(top)) return cells;
  const long double step = s + g;
  // These two directions start at the far end and walk back, so the first cell lies at the right
  // or at the bottom.
  if (fRankPos == RP::rpHorzRight) left += (M - 1) * step;
  if (fRankPos == RP::rpVertLeft) top += (M - 1) * step;
  cells.reserve(fMaximum);
  for (int64_t i = 1; i <= fMaximum; ++i) {
    cells.push_back(TRankCell{static_cast<float>(left), static_cast<float>(top), static_cast<float>(s), i <= aPosition});
    switch (fRankPos) {
      case RP::rpHorzLeft: left += step; break;
      case RP::rpHorzRight: left -= step; break;
      case RP::rpVertLeft: top -= step; break;
      case RP::rpVertRight: top += step; break;
    }
  }
  return cells;
}

// ---- Data ----

bool TPNDBaseRank::BoundPosition(uint16_t& aPosition) const {
  // Returns before touching aPosition, which is how FillData leaves the position of an unbound
  // rating alone.
  if (FillType() == TQZLFillType::ftNone || !QZLab().Data().IsValidData(fFillType, fField)) return false;
  const int64_t v = QZLab().DataIntValue(fField, FillType());
  // The clamp comes before the narrowing: 70000 becomes the maximum, where a direct cast would
  // give 4464, and a negative value becomes 0.
  aPosition = static_cast<uint16_t>(std::clamp<int64_t>(v, 0, fMaximum));
  return true;
}

void TPNDBaseRank::FillData(bool) { BoundPosition(fPosition); }

void TPNDBaseRank::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,       B::iyLayer,  B::iy2D,         B::iyBack,
                                      B::iyTwoPoint, B::iyBorder, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyRank};
}

// ---- JSON ----

json TPNDBaseRank::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "RankType", Ord(fRankType));
  JsonPut(j, "RankPos", Ord(fRankPos));
  JsonPut(j, "Gap", JsonThreeDecimals(Gap()));
  JsonPut(j, "Position", fPosition);
  JsonPut(j, "Maximum", fMaximum);
  JsonPut(j, "EmptyColor", AlphaColorToJson(fEmptyColor));
  JsonPut(j, "DrawEmpty", fDrawEmpty);
  JsonPut(j, "Data", DataJson());
  return j;
}

void TPNDBaseRank::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fRankType = EnumFromOrdinal<TQZLRankType>(JsonInt64(aJson, "RankType"));
  fRankPos = EnumFromOrdinal<RP>(JsonInt64(aJson, "RankPos"));
  SetGap(FiniteSingle(JsonDouble(aJson, "Gap"), "the rating's gap"));
  // A stored maximum is kept as the record reader keeps it (at most 50 cells; 0 stays 0, no
  // cells), and the position within it; only an object without one takes the lowest maximum a
  // setter gives.
  fMaximum = JsonHas(aJson, "Maximum") ? std::min<uint16_t>(JsonWord(aJson, "Maximum"), 50) : 1;
  // Needs fMaximum from the line above; read in the other order it would be limited by the old
  // maximum.
  fPosition = std::min(JsonWord(aJson, "Position"), fMaximum);
  fEmptyColor = ItemJsonColor(aJson, "EmptyColor");
  fDrawEmpty = JsonBool(aJson, "DrawEmpty");
  ReadDataJson(aJson);
  UpdateDataFlag();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBaseRank::WriteData(TBinaryWriter& bW) const {
  // The item type leads the record, and ReadData does not read it itself.
  bW.WriteInt32(Ord(TQZLItemType::itRank));
  TPND2DItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fRankType)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fRankPos)));
  bW.WriteInt32(fGap);
  bW.WriteUInt16(fPosition);
  bW.WriteUInt16(fMaximum);
  bW.WriteUInt32(fEmptyColor);
  bW.WriteBoolean(fDrawEmpty);
  bW.WriteString(fField);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFillType)));
}

// The record has no field names, so the reads must follow the order and widths of WriteData
// exactly.
void TPNDBaseRank::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fRankType = EnumFromOrdinal<TQZLRankType>(bR.ReadInt16());
  fRankPos = EnumFromOrdinal<RP>(bR.ReadInt16());
  fGap = bR.ReadInt32();
  fPosition = bR.ReadUInt16();
  // At most the setter's 50 cells, so that a record cannot ask for tens of thousands of cells on
  // every paint; 0 stays 0 (no cells).
  fMaximum = std::min<uint16_t>(bR.ReadUInt16(), 50);
  // The position precedes the maximum in the record, so it can be limited only now.
  fPosition = std::min(fPosition, fMaximum);
  fEmptyColor = bR.ReadUInt32();
  fDrawEmpty = bR.ReadBoolean();
  fField = bR.ReadString();
  fFillType = ReadFillType(bR);
  UpdateDataFlag();
  FinishRead(aReadType);
}

// ---- SVG ----

void TPNDBaseRank::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                            float Factor, bool) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const std::string end = " " + SVGStroke(GetColor()) + " stroke-width=\"" +
                          SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor) + "\"/>";
  // Without a pen the fill is switched on whatever fFill says, since a full cell would otherwise
  // have neither outline nor fill.
  const std::string fullFill = SVGFill(fBackColor, GetPenWidth() > 0 ? fFill : true);
  const std::string emptyFill = SVGFill(fEmptyColor, true);
  for (const TRankCell& c : Cells(fPosition)) {
    if (!c.full && !fDrawEmpty) continue;
    const std::string& F = c.full ? fullFill : emptyFill;
    const float L = c.left, T = c.top, w = c.side, h = c.side;
    switch (fRankType) {
      case TQZLRankType::rtSquare:
        svg.push_back("<rect x=\"" + N(L) + "\" y=\"" + N(T) + "\" width=\"" + N(w) + "\" height=\"" + N(h) + "\" " + F +
                      end);
        break;
      case TQZLRankType::rtCircle:
        svg.push_back("<circle cx=\"" + N(L + w / 2) + "\" cy=\"" + N(T + h / 2) + "\" r=\"" + N(w / 2) + "\" " + F +
                      end);
        break;
      case TQZLRankType::rtStar: {
        std::string s = "<polygon points=\"";
        for (size_t i = 0; i < kRankStar.size(); ++i) {
          if (i > 0) s += " ";
          // Percent of the cell's side: in a 20 mm cell the vertex {65, 40} lies 13 mm right of
          // and 8 mm below the corner.
          s += N(L + w * kRankStar[i].first / 100) + "," + N(T + h * kRankStar[i].second / 100);
        }
        svg.push_back(s + "\" " + F + end);
        break;
      }
      case TQZLRankType::rtRhombus:
        // The corners are the midpoints of the cell's four sides, starting at the top and going
        // clockwise.
        svg.push_back("<polygon points=\"" + N(L + w / 2) + "," + N(T) + " " + N(L + w) + "," + N(T + h / 2) + " " +
                      N(L + w / 2) + "," + N(T + h) + " " + N(L) + "," + N(T + h / 2) + "\" " + F + end);
        break;
    }
  }
}

}  // namespace pnd
