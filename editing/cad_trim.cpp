// The trim tool on straight items: a line or polyline cut at the selected items, the piece around
// the pick removed; and the pieces the construction tools create, with the copied properties.
#include <algorithm>
#include <vector>

#include "editing/cad_support.h"

namespace pnd {

namespace editing::cad {

// These properties belong to the base item, so no interface is tested here, unlike in the copy
// helpers that follow.
void CopyStroke(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  aTo.SetLayer(aFrom.Layer());
  aTo.SetColor(aFrom.GetColor());
  aTo.SetPenWidth(aFrom.GetPenWidth());
}

// Leaves aTo as it is unless both items offer a line style, so callers may pass kinds that have
// none.
void CopyLineType(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  const auto* from = Supports<IQZLStyle>(&aFrom);
  auto* to = Supports<IQZLStyle>(&aTo);
  if (from && to) to->SetLineType(from->GetLineType());
}

// Copies all six values or none: both items must have line ends.
void CopyEnds(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  const auto* from = Supports<IQZLSTerm>(&aFrom);
  auto* to = Supports<IQZLSTerm>(&aTo);
  if (!from || !to) return;
  to->SetFromType(from->GetFromType());
  to->SetToType(from->GetToType());
  to->SetFromColor(from->GetFromColor());
  to->SetToColor(from->GetToColor());
  to->SetSizeFrom(from->GetSizeFrom());
  to->SetSizeTo(from->GetSizeTo());
}

// Does nothing unless both items have a background, so colour and filled flag are taken over
// together.
void CopyBack(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  const auto* from = Supports<IQZLBack>(&aFrom);
  auto* to = Supports<IQZLBack>(&aTo);
  if (!from || !to) return;
  to->SetBackColor(from->GetBackColor());
  to->SetFilled(from->GetFilled());
}

namespace {

// The font and text of an arrow line, after its line ends.
void CopyArrowText(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  // Font, text and text placement are tested separately, so an item lacking one of them still
  // passes on the others.
  if (const auto* from = Supports<IQZLFont>(&aFrom)) {
    if (auto* to = Supports<IQZLFont>(&aTo)) {
      to->SetFontColor(from->GetFontColor());
      to->SetFontName(from->GetFontName());
      to->SetFontHeight(from->GetFontHeight());
      to->SetBold(from->GetBold());
      to->SetItalic(from->GetItalic());
      to->SetUnderline(from->GetUnderline());
    }
  }
  if (const auto* from = Supports<IQZLSText>(&aFrom)) {
    if (auto* to = Supports<IQZLSText>(&aTo)) to->SetText(from->GetText());
  }
  if (const auto* from = Supports<IQZLArrowText>(&aFrom)) {
    if (auto* to = Supports<IQZLArrowText>(&aTo)) {
      to->SetTextPos(from->GetTextPos());
      to->SetTextMeasure(from->GetTextMeasure());
    }
  }
}

}  // namespace

// Creates the piece from a to b and leaves aFrom untouched: the caller must shorten the source
// item itself. Keeping a to b in the source's direction keeps its start and end markers at the
// matching ends. Returns null, with nothing copied, when the factory gives no item.
TPNDBaseItem* NewSegmentPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const TQZLPto& a, const TQZLPto& b) {
  const bool arrow = aFrom.ItemType() == K::itArrowLine;
  TPNDBaseItem* piece = arrow ? aDoc.NewArrowLine(a.bX, a.bY, b.bX, b.bY) : aDoc.NewLine(a.bX, a.bY, b.bX, b.bY);
  if (piece == nullptr) return nullptr;
  CopyStroke(aFrom, *piece);
  // A dimension's piece is a plain line that takes the stroke only; the dimension's line type is
  // not passed on.
  if (aFrom.ItemType() == K::itDim) return piece;
  CopyLineType(aFrom, *piece);
  if (arrow) {
    CopyEnds(aFrom, *piece);
    CopyArrowText(aFrom, *piece);
  }
  return piece;
}

// The points are handed over in their given order, and the new polyline takes stroke and line
// type. Null from the factory is passed back before any property is copied.
TPNDBaseItem* NewPolyPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const std::vector<TQZLPto>& aPoints) {
  std::vector<int64_t> flat;
  flat.reserve(aPoints.size() * 2);
  for (const TQZLPto& p : aPoints) {
    flat.push_back(p.bX);
    flat.push_back(p.bY);
  }
  TPNDBaseItem* piece = aDoc.NewPolyLine(flat);
  if (piece == nullptr) return nullptr;
  CopyStroke(aFrom, *piece);
  CopyLineType(aFrom, *piece);
  return piece;
}

// The middle point m must lie on the part to be kept, since it decides which of the two arcs
// between a and b is made.
TPNDBaseItem* NewArcPiece(TPNDBaseLabel& aDoc, const TPNDBaseItem& aFrom, const TQZLPto& a, const TQZLPto& m,
                          const TQZLPto& b) {
  TPNDBaseItem* piece = aDoc.NewArc3P(a.bX, a.bY, m.bX, m.bY, b.bX, b.bY);
  if (piece == nullptr) return nullptr;
  CopyStroke(aFrom, *piece);
  CopyLineType(aFrom, *piece);
  // Only an arc source passes on its end markers; a piece made from a circle keeps those the
  // factory gave it.
  if (aFrom.ItemType() == K::itArc) CopyEnds(aFrom, *piece);
  return piece;
}

}  // namespace editing::cad

using namespace editing::cad;

namespace {

// Crossings of the segment with a straight cutting item: its segment, a polyline's segments, a
// polygon's edges (the closing one from three points on) or a rectangle's four sides.
template <class F>
void StraightCrossings(const TSegment& seg, const TPNDBaseItem& aCut, F aCross) {
  // Passes a crossing on to aCross only when the intersection test finds one, so the callback
  // never sees the initial 0, 0.
  auto cross = [&](const TQZLPto& a, const TQZLPto& b) {
    int64_t x = 0, y = 0;
    if (TDraw2D::IntersectLines(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, a.bX, a.bY, b.bX, b.bY, true, true, x, y))
      aCross(x, y);
  };
  const int n = aCut.NumPoints();
  switch (aCut.ItemType()) {
    case K::itLine: case K::itArrowLine: case K::itDim:
      cross(aCut.GetPoint(1), aCut.GetPoint(2));
      break;
    case K::itPolyLine: case K::itPolygon:
      if (n < 2) break;
      // Points count from 1, so n points give n - 1 segments: four points give 1-2, 2-3 and 3-4.
      for (int k = 1; k < n; ++k) cross(aCut.GetPoint(k), aCut.GetPoint(k + 1));
      // With two points the closing edge would be the same edge backwards and would report its
      // crossing a second time.
      if (aCut.ItemType() == K::itPolygon && n >= 3) cross(aCut.GetPoint(n), aCut.GetPoint(1));
      break;
    case K::itRectangle: {
      const TQZLPto a = aCut.GetPoint(1), b = aCut.GetPoint(2);
      // The two stored corners are opposite each other; the other two are built from them and the
      // sides walked round in order. A segment through a corner can meet two sides, so the
      // callback may get the same point twice.
      const TQZLPto c1{a.bX, a.bY}, c2{b.bX, a.bY}, c3{b.bX, b.bY}, c4{a.bX, b.bY};
      cross(c1, c2);
      cross(c2, c3);
      cross(c3, c4);
      cross(c4, c1);
      break;
    }
    default:
      break;
  }
}

// Cuts with equal t keep the order in which they were found.
void SortByT(std::vector<TInterInfo>& cuts) {
  std::stable_sort(cuts.begin(), cuts.end(), [](const TInterInfo& a, const TInterInfo& b) { return a.t < b.t; });
}

}  // namespace

// The common choice of the piece along a straight item's points 1 and 2: before the first cut the
// start goes, beyond the last the end, between two neighbouring cuts the middle (the part after
// the later cut becomes a new piece). Point moves are recorded only when the point changes.
static bool CutStraight(TPNDBaseLabel& aDoc, TPNDBaseItem& aItem, const TSegment& seg, std::vector<TInterInfo> cuts,
                        double t0) {
  // Without a cut the item stays as it is, and false tells the caller that nothing was trimmed.
  if (cuts.empty()) return false;
  SortByT(cuts);
  // With cuts at 0.3 and 0.7, a pick at 0.1 moves the start to 0.3 and one at 0.9 moves the end to
  // 0.7. A pick at 0.5 leaves 0 to 0.3 on the item and makes a new piece from 0.7 to 1. A single
  // cut is both first and last, so one of the first two branches takes it.
  if (t0 <= cuts.front().t) {
    MovePoint(aItem, 1, cuts.front().x, cuts.front().y, false);
  } else if (t0 >= cuts.back().t) {
    MovePoint(aItem, 2, cuts.back().x, cuts.back().y, false);
  } else {
    for (size_t w = 0; w + 1 < cuts.size(); ++w) {
      if (cuts[w].t <= t0 && t0 <= cuts[w + 1].t) {
        // The segment holds its own copy of the old end point, so the far end of the new piece
        // doesn't depend on the item's moved points.
        NewSegmentPiece(aDoc, aItem, TQZLPto{cuts[w + 1].x, cuts[w + 1].y}, seg.p2);
        MovePoint(aItem, 2, cuts[w].x, cuts[w].y, false);
        break;
      }
    }
  }
  // Every branch above may have moved an end, so the bounds are worked out once here.
  aItem.CalcBounds();
  return true;
}

bool TPNDBaseLabel::TrimLine(TPNDBaseItem* aLine, int64_t px, int64_t py) {
  // The selection counts the line itself too, so a trim needs at least one further item to cut
  // with.
  if (aLine == nullptr || fSelection.size() < 2) return false;
  const TSegment seg(aLine->GetPoint(1), aLine->GetPoint(2));
  // The position on the segment is a division by its squared length, so a line of zero length must
  // stop here.
  if (seg.Empty()) return false;
  // This is not clamped: a pick whose projection falls before the start gives a value below 0, one
  // past the end a value above 1.
  const double t0 = seg.T(px, py);
  std::vector<TInterInfo> cuts;
  // Every crossing passes through here, whatever kind of item made it. It must lie on the line
  // within a tolerance of 2.0 and must not repeat an earlier cut; two items crossing at the same
  // spot would otherwise leave neighbouring cuts with next to nothing between them.
  auto offer = [&](int64_t x, int64_t y) {
    if (!TDraw2D::PointOnSegment(x, y, seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, 2.0)) return;
    if (NearEarlierCut(cuts, x, y)) return;
    cuts.push_back({seg.T(x, y), x, y});
  };
  // Only the first count points are filled in; the others are still 0, 0 and must not be offered
  // as cuts.
  auto offerTwo = [&](int count, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (count >= 1) offer(x1, y1);
    if (count >= 2) offer(x2, y2);
  };
  for (TPNDBaseItem* cut : fSelection) {
    if (cut == aLine) continue;
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (cut->ItemType()) {
      case K::itArc: {
        const TQZLPto a = ArcPto(*cut, 1), b = ArcPto(*cut, 2), c = ArcPto(*cut, 3);
        int64_t cx = 0, cy = 0, r = 0;
        double s = 0, e = 0, sw = 0;
        bool cw = false;
        // When the three points give no circle, only this cutting item is passed over and the loop
        // goes on with the next.
        if (!TDraw2D::ArcThreePoints(a.bX, a.bY, b.bX, b.bY, c.bX, c.bY, cx, cy, r, s, e, sw, cw)) break;
        const int n = TDraw2D::LineCrossCircle(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, cx, cy, r, x1, y1, x2, y2);
        // The crossing test works on the full circle, so a point counts only if its angle from the
        // centre falls within the arc from s to e in its direction.
        const auto onArc = [&](int64_t x, int64_t y) {
          return TDraw2D::ArcContainsAngle(s, e, AngleFrom(LD(cx), LD(cy), LD(x), LD(y)), cw);
        };
        if (n >= 1 && onArc(x1, y1)) offer(x1, y1);
        if (n >= 2 && onArc(x2, y2)) offer(x2, y2);
        break;
      }
      case K::itCircle: {
        TCircle c;
        if (!CircleOf(*cut, c)) break;
        offerTwo(TDraw2D::LineCrossCircle(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, c.cx, c.cy, c.r, x1, y1, x2, y2),
                 x1, y1, x2, y2);
        break;
      }
      case K::itEllipse: {
        int64_t cx = 0, cy = 0;
        int32_t rx = 0, ry = 0;
        EllipseOf(*cut, cx, cy, rx, ry);
        offerTwo(TDraw2D::LineCrossEllipse(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, cx, cy, rx, ry, x1, y1, x2, y2),
                 x1, y1, x2, y2);
        break;
      }
      default:
        // Items made of straight edges are handled here; a kind unknown to the helper adds no
        // cuts.
        StraightCrossings(seg, *cut, offer);
        break;
    }
  }
  return CutStraight(*this, *aLine, seg, std::move(cuts), t0);
}

bool TPNDBaseLabel::TrimPolyLine(TPNDBaseItem* aPolyLine, int64_t px, int64_t py) {
  if (aPolyLine == nullptr || fSelection.size() < 2) return false;
  const int n = aPolyLine->NumPoints();
  if (n < 2) return false;
  int i = -1;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!GetItemLineSegmentIndex(aPolyLine, px, py, i, x1, y1, x2, y2)) return false;
  // Only the first and the last segment can be trimmed. Segments count from 1, so with five points
  // i must be 1 or 4.
  if (i != 1 && i != n - 1) return false;
  const TSegment seg(aPolyLine->GetPoint(i), aPolyLine->GetPoint(i + 1));
  if (seg.Empty()) return false;
  const double t0 = seg.T(px, py);
  std::vector<TInterInfo> cuts;
  for (TPNDBaseItem* cut : fSelection) {
    // Only lines, arrow lines and dimensions cut a polyline; other selected kinds are passed over.
    if (cut == aPolyLine || !StraightKind(cut->ItemType())) continue;
    StraightCrossings(seg, *cut, [&](int64_t x, int64_t y) { cuts.push_back({seg.T(x, y), x, y}); });
  }
  if (cuts.empty()) return false;
  if (cuts.size() == 1) {
    // A single cut keeps the number of points: the segment's point on the picked side moves onto
    // the cut. With the cut at 0.4, a pick at 0.6 moves point i + 1 and one at 0.2 moves point i.
    MovePoint(*aPolyLine, t0 > cuts[0].t ? i + 1 : i, cuts[0].x, cuts[0].y, true);
    aPolyLine->CalcBounds();
    return true;
  }
  SortByT(cuts);
  // From two cuts on, the pick must lie between two neighbours. Outside the outermost cuts the
  // loop finds no pair, and the polyline stays unchanged with false returned.
  for (size_t w = 0; w + 1 < cuts.size(); ++w) {
    if (!(cuts[w].t <= t0 && t0 <= cuts[w + 1].t)) continue;
    // The new polyline begins at the later cut and takes every point after the segment. It is
    // gathered before the deletions below, which remove those points from the original. With four
    // points and i = 1 it holds the cut and points 2, 3 and 4.
    std::vector<TQZLPto> rest{TQZLPto{cuts[w + 1].x, cuts[w + 1].y}};
    for (int k = i + 1; k <= n; ++k) rest.push_back(aPolyLine->GetPoint(k));
    NewPolyPiece(*this, *aPolyLine, rest);
    // The polyline also loses its points beyond the cut: its whole point list is recorded, so
    // that undo gives the count back too.
    TPNDElePosCmd::Record(*aPolyLine, 0);
    // Point i + 1 becomes the new end at the earlier cut, and what follows is deleted from the
    // back, so the remaining indexes stay valid. With four points and i = 1, point 2 moves and
    // points 4 and 3 go.
    aPolyLine->SetBase(i + 1, cuts[w].x, cuts[w].y);
    while (aPolyLine->NumPoints() > i + 1) aPolyLine->DeletePoint(aPolyLine->NumPoints());
    aPolyLine->CalcBounds();
    return true;
  }
  return false;
}

// Cuts a straight item at up to two crossings that the caller has already worked out. aCount tells
// how many of aFirst and aSecond are valid; zero leaves the item unchanged and returns false.
bool TPNDBaseLabel::CutSegmentItem(TPNDBaseItem* aItem, int64_t px, int64_t py, int aCount, const TQZLPto& aFirst,
                                   const TQZLPto& aSecond) {
  if (aItem == nullptr || !StraightKind(aItem->ItemType())) return false;
  const TSegment seg(aItem->GetPoint(1), aItem->GetPoint(2));
  if (seg.Empty()) return false;
  std::vector<TInterInfo> cuts;
  for (int k = 0; k < std::min(aCount, 2); ++k) {
    const TQZLPto& p = k == 0 ? aFirst : aSecond;
    const double t = seg.T(p.bX, p.bY);
    // The small margin keeps a crossing at an end that rounding puts just outside 0 to 1.
    // Crossings beyond it are dropped, and two that nearly coincide count as one.
    if (t < -0.000001 || t > 1.000001 || NearEarlierCut(cuts, p.bX, p.bY)) continue;
    cuts.push_back({t, p.bX, p.bY});
  }
  if (cuts.empty()) return false;
  SortByT(cuts);
  const double t0 = seg.T(px, py);
  if (cuts.size() == 1) {
    // One crossing splits the item in two and the picked part goes; a pick exactly at the cut
    // counts as the start side.
    if (t0 > cuts[0].t) MovePoint(*aItem, 2, cuts[0].x, cuts[0].y, false);
    else MovePoint(*aItem, 1, cuts[0].x, cuts[0].y, false);
  } else if (t0 <= cuts[0].t) {
    MovePoint(*aItem, 1, cuts[0].x, cuts[0].y, false);
  } else if (t0 >= cuts[1].t) {
    MovePoint(*aItem, 2, cuts[1].x, cuts[1].y, false);
  } else {
    // When the later cut is the item's own end, nothing is left beyond it and no piece of zero
    // length is created.
    if (!seg.p2.SamePto(cuts[1].x, cuts[1].y)) NewSegmentPiece(*this, *aItem, TQZLPto{cuts[1].x, cuts[1].y}, seg.p2);
    MovePoint(*aItem, 2, cuts[0].x, cuts[0].y, false);
  }
  aItem->CalcBounds();
  return true;
}

// Trims aItem at one cutting item. The kind of aItem is settled first, as arcs and polylines have
// their own paths; straight items then branch on the kind of aCut. A pair without a branch returns
// false and changes nothing.
bool TPNDBaseLabel::TrimItem(TPNDBaseItem* aCut, TPNDBaseItem* aItem, int64_t px, int64_t py) {
  if (aCut == nullptr || aItem == nullptr || aCut == aItem) return false;
  const K cutKind = aCut->ItemType();
  const K kind = aItem->ItemType();
  if (kind == K::itArc) {
    // Only a line or an arc may cut an arc; for other kinds the arc trim isn't called at all.
    return (cutKind == K::itLine || cutKind == K::itArc) && TrimArcAt(aCut, aItem, px, py);
  }
  if (kind == K::itPolyLine) {
    if (!StraightKind(cutKind)) return false;
    const int n = aItem->NumPoints();
    int i = -1;
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!GetItemLineSegmentIndex(aItem, px, py, i, x1, y1, x2, y2) || (i != 1 && i != n - 1)) return false;
    const TSegment seg(aItem->GetPoint(i), aItem->GetPoint(i + 1));
    const TQZLPto c1 = aCut->GetPoint(1), c2 = aCut->GetPoint(2);
    int64_t x = 0, y = 0;
    if (!TDraw2D::IntersectLines(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, c1.bX, c1.bY, c2.bX, c2.bY, true, true, x,
                                 y))
      return false;
    // If the crossing lies farther along from the segment's first point than the pick, the pick is
    // on the start side and that side goes. On a segment from 0 to 100 with the crossing at 60, a
    // pick at 20 leaves 60 to 100, one at 80 leaves 0 to 60. Both projections carry the same
    // factor, so they compare without dividing by the length.
    const bool moveFirst = std::fabs(seg.Along(x, y)) > std::fabs(seg.Along(px, py));
    MovePoint(*aItem, moveFirst ? i : i + 1, x, y, true);
    aItem->CalcBounds();
    return true;
  }
  if (!StraightKind(kind)) return false;

  const TSegment seg(aItem->GetPoint(1), aItem->GetPoint(2));
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  switch (cutKind) {
    case K::itPolyLine: case K::itPolygon: {
      std::vector<TInterInfo> cuts;
      // For a segment of zero length neither the crossings nor the pick's position is computed, as
      // both would divide by zero. The cut list stays empty and the call below returns false.
      if (!seg.Empty()) {
        StraightCrossings(seg, *aCut, [&](int64_t x, int64_t y) { cuts.push_back({seg.T(x, y), x, y}); });
      }
      return CutStraight(*this, *aItem, seg, std::move(cuts), seg.Empty() ? 0.0 : seg.T(px, py));
    }
    case K::itRectangle: {
      const TQZLPto a = aCut->GetPoint(1), b = aCut->GetPoint(2);
      const int n = TDraw2D::LineCrossRect(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, a.bX, a.bY, b.bX, b.bY, x1, y1,
                                           x2, y2);
      // The count goes along with both points, so unused ones are ignored, and crossings off the
      // item are dropped there.
      return CutSegmentItem(aItem, px, py, n, TQZLPto{x1, y1}, TQZLPto{x2, y2});
    }
    case K::itCircle: {
      TCircle c;
      // An item that doesn't offer both a centre and a radius can't cut.
      if (!CircleOf(*aCut, c)) return false;
      const int n =
          TDraw2D::LineCrossCircle(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, c.cx, c.cy, c.r, x1, y1, x2, y2);
      return CutSegmentItem(aItem, px, py, n, TQZLPto{x1, y1}, TQZLPto{x2, y2});
    }
    case K::itEllipse: {
      int64_t cx = 0, cy = 0;
      int32_t rx = 0, ry = 0;
      EllipseOf(*aCut, cx, cy, rx, ry);
      const int n =
          TDraw2D::LineCrossEllipse(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, cx, cy, rx, ry, x1, y1, x2, y2);
      return CutSegmentItem(aItem, px, py, n, TQZLPto{x1, y1}, TQZLPto{x2, y2});
    }
    case K::itArc: {
      const TQZLPto a = ArcPto(*aCut, 1), b = ArcPto(*aCut, 2), c = ArcPto(*aCut, 3);
      // The arc trim takes the pick itself and returns both ends of the segment that remains, so
      // no cut list is needed here.
      if (!TDraw2D::TrimLineAtArc(a.bX, a.bY, b.bX, b.bY, c.bX, c.bY, seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, px,
                                  py, x1, y1, x2, y2))
        return false;
      MoveSegment(*aItem, x1, y1, x2, y2);
      aItem->CalcBounds();
      return true;
    }
    case K::itLine: case K::itArrowLine: case K::itDim: {
      const TQZLPto c1 = aCut->GetPoint(1), c2 = aCut->GetPoint(2);
      int64_t x = 0, y = 0;
      if (!TDraw2D::IntersectLines(seg.p1.bX, seg.p1.bY, seg.p2.bX, seg.p2.bY, c1.bX, c1.bY, c2.bX, c2.bY, true, true,
                                   x, y))
        return false;
      const bool moveFirst = std::fabs(seg.Along(x, y)) > std::fabs(seg.Along(px, py));
      // The same choice of side as for a polyline's end segment, here between the item's two
      // points. The move is recorded even if the crossing already equals that point.
      MovePoint(*aItem, moveFirst ? 1 : 2, x, y, true);
      aItem->CalcBounds();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace pnd
