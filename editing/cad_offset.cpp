// The offset copy: a copy of the reference item at the picked distance on the side of the last
// pick. The reference is never changed; the copy takes the reference's look.
#include <cmath>
#include <vector>

#include "editing/cad_support.h"
#include "editing/edit_action.h"

namespace pnd {

using namespace editing::cad;

namespace {

// Takes half of the signed distance from a to b. The difference is formed in 128 bits, so corners
// at opposite ends of the 64-bit range don't overflow, and the half always fits back into 64 bits.
// Division truncates toward zero: 0 and 7 give 3, 7 and 0 give -3.
int64_t Half(int64_t a, int64_t b) { return static_cast<int64_t>((static_cast<__int128>(b) - a) / 2); }

void CopyRadio(const TPNDBaseItem& aFrom, TPNDBaseItem& aTo) {
  const auto* from = Supports<IQZLRadio>(&aFrom);
  auto* to = Supports<IQZLRadio>(&aTo);
  if (from && to) to->SetBaseRadio(from->GetBaseRadio());
}

}  // namespace

void TPNDBaseLabel::OffsetCopy(TPNDBaseItem* aRef, int64_t px, int64_t py) {
  // The first two picks supply the distance D, so both must exist before it is measured; px, py
  // only choose the side.
  if (aRef == nullptr || TAct::NumPoints() < 2) return;
  const int64_t D = TAct::Distance(0, 1);
  const TQZLPto p1 = aRef->GetPoint(1), p2 = aRef->GetPoint(2);
  // Circle, sector and ellipse: the centre and half sizes of the corner box.
  const int64_t cx = SatAdd(p1.bX, Half(p1.bX, p2.bX)), cy = SatAdd(p1.bY, Half(p1.bY, p2.bY));
  switch (aRef->ItemType()) {
    case K::itLine: {
      int64_t x3 = 0, y3 = 0, x4 = 0, y4 = 0;
      TDraw2D::DrawParalLine(p1.bX, p1.bY, p2.bX, p2.bY, px, py, D, x3, y3, x4, y4);
      if (TPNDBaseItem* copy = NewLine(x3, y3, x4, y4)) {
        CopyStroke(*aRef, *copy);
        CopyLineType(*aRef, *copy);
      }
      return;
    }
    case K::itPolyLine: case K::itPolygon: {
      const bool closed = aRef->ItemType() == K::itPolygon;
      TQZLPtoA moved;
      aRef->OffsetPoints(closed, moved, D, px, py);
      // The factory refuses a polygon of fewer than three points; a damaged one gets no copy.
      if (moved.empty() || (closed && moved.size() < 3)) return;
      // The factories take coordinates as one flat list: (1,2), (3,4) becomes 1, 2, 3, 4.
      std::vector<int64_t> flat;
      flat.reserve(moved.size() * 2);
      for (const TQZLPto& p : moved) {
        flat.push_back(p.bX);
        flat.push_back(p.bY);
      }
      TPNDBaseItem* copy = closed ? NewPolygon(flat) : NewPolyLine(flat);
      if (copy == nullptr) return;
      CopyStroke(*aRef, *copy);
      if (closed) CopyBack(*aRef, *copy);
      CopyLineType(*aRef, *copy);
      return;
    }
    case K::itRectangle: {
      // A positive d moves the corner inward and a negative one outward, and the size changes by
      // twice d. With corners (0,0) and (100,60) and D = 10, a hit gives corner (10,10) and size
      // 80 x 40, a miss gives corner (-10,-10) and size 120 x 80.
      const int64_t d = aRef->PickTest(px, py, 0, true) ? D : SatSub(0, D);
      TPNDBaseItem* copy = NewRectangle(SatAdd(p1.bX, d), SatAdd(p1.bY, d), SatSub(SatSub(p2.bX, p1.bX), SatMul(2, d)),
                                        SatSub(SatSub(p2.bY, p1.bY), SatMul(2, d)));
      if (copy == nullptr) return;
      copy->SetLayer(aRef->Layer());
      copy->SetColor(aRef->GetColor());
      CopyBack(*aRef, *copy);
      CopyRadio(*aRef, *copy);
      copy->SetPenWidth(aRef->GetPenWidth());
      CopyLineType(*aRef, *copy);
      return;
    }
    case K::itCircle: case K::itSector: {
      const int64_t r = Half(p1.bX, p2.bX);
      // A pick strictly inside shrinks the copy; one on the circle or outside grows it. With r =
      // 50 and D = 10, a pick 30 from the centre gives 40, one at 50 gives 60.
      const int64_t r2 = r > TDraw2D::Distance(px, py, cx, cy) ? SatSub(r, D) : SatAdd(r, D);
      const bool sector = aRef->ItemType() == K::itSector;
      // The sector starts as a full turn; its rotation, sweep and start are taken from the
      // reference below.
      TPNDBaseItem* copy = sector ? NewSector(cx, cy, r2, 0.0f, 360.0f) : NewCircle(cx, cy, r2);
      if (copy == nullptr) return;
      CopyStroke(*aRef, *copy);
      CopyBack(*aRef, *copy);
      if (sector) {
        const auto* angle = Supports<IQZLAngle>(aRef);
        if (auto* to = Supports<IQZLAngle>(copy); angle && to) to->SetAngle(angle->GetAngle());
        const auto* from = Supports<IQZLSectorAngles>(aRef);
        if (auto* to = Supports<IQZLSectorAngles>(copy); from && to) {
          to->SetSweepAngle(from->GetSweepAngle());
          to->SetStartAngle(from->GetStartAngle());
        }
      }
      CopyLineType(*aRef, *copy);
      return;
    }
    case K::itEllipse: {
      const int64_t rx = Half(p1.bX, p2.bX), ry = Half(p1.bY, p2.bY);
      // Both half sizes change by the same d: 40 and 20 with D = 5 become 35 and 15 for a pick
      // inside, 45 and 25 otherwise.
      const int64_t d = TDraw2D::PointInEllipse(cx, cy, rx, ry, px, py) ? SatSub(0, D) : D;
      if (TPNDBaseItem* copy = NewEllipse(cx, cy, SatAdd(rx, d), SatAdd(ry, d))) {
        CopyStroke(*aRef, *copy);
        CopyBack(*aRef, *copy);
        CopyLineType(*aRef, *copy);
      }
      return;
    }
    case K::itArc: {
      TArc arc;
      if (!ArcOf(*aRef, arc)) return;
      // The signed radius of the square, as the arc keeps it.
      const int64_t R = Half(p1.bX, p2.bX);
      const long double dx = LD(px) - LD(arc.cx), dy = LD(py) - LD(arc.cy);
      const long double dist = std::sqrt(dx * dx + dy * dy);
      const long double absD = std::fabs(LD(D));
      long double r2 = dist >= LD(R) ? LD(R) + absD : LD(R) - absD;
      // A distance larger than the radius would carry the points through the centre to the
      // opposite side. R = 5 and D = 10 would give -5, so the radius stops at 1.
      if (r2 < 1.0L) r2 = 1.0L;
      TQZLPto q[3];
      // Each of the three arc points keeps its angle from the centre and only changes its
      // distance, so start, middle and end stay in step with the reference.
      for (int k = 0; k < 3; ++k) {
        const TQZLPto p = ArcPto(*aRef, k + 1);
        const long double a = std::atan2(LD(p.bY) - LD(arc.cy), LD(p.bX) - LD(arc.cx));
        q[k] = TQZLPto{SatAdd(arc.cx, Round(std::cos(a) * r2)), SatAdd(arc.cy, Round(std::sin(a) * r2))};
      }
      if (TPNDBaseItem* copy = NewArc3P(q[0].bX, q[0].bY, q[1].bX, q[1].bY, q[2].bX, q[2].bY)) {
        CopyStroke(*aRef, *copy);
        CopyLineType(*aRef, *copy);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace pnd
