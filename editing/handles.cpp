// The selection grips the host draws (one flat array, rebuilt wholesale: a count pass, one
// allocation, a fill pass) and the connectors that follow the selected items.
#include <vector>

#include "document/base_label.h"
#include "document/item_base.h"
#include "editing/editor_facets.h"
#include "editing/editor_support.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using K = TQZLItemType;
using T = TQZLSelType;
using editing::IsBoxShaped;

// Writes the grips of one item, or only counts them when fOut is null.
class TGripWriter {
 public:
  // A null aOut puts the writer in counting mode. The output must have room for the total that a
  // counting run gave, since the Add methods do no bounds check.
  TGripWriter(const TPNDBaseLabel& aDoc, TQZSelectionValue* aOut) : fDoc(aDoc), fOut(aOut) {}

  // Converted in 64 bits: coordinates past 2^31 base points (map scales) must not wrap.
  float U(int64_t v) const { return BaseToUnit(fDoc.Units(), v); }

  // Takes coordinates already in document units, while AddRect takes base points and converts
  // them. The second corner of a point grip stays 0.
  void Add(TPNDBaseItem* item, float x1, float y1, T type, int16_t pos) {
    if (fOut != nullptr) {
      TQZSelectionValue& v = fOut[fCount];
      v = TQZSelectionValue{x1, y1, 0, 0, type, item, pos};
    }
    // The count goes up in both modes, so counting and filling must take the same branches; a grip
    // added just in the fill pass would write past the array.
    ++fCount;
  }
  void AddRect(TPNDBaseItem* item, const TQZLRect& r, T type, int16_t pos) {
    if (fOut != nullptr) {
      fOut[fCount] = TQZSelectionValue{U(r.Left), U(r.Top), U(r.Right), U(r.Bottom), type, item, pos};
    }
    ++fCount;
  }
  size_t Count() const { return fCount; }

 private:
  const TPNDBaseLabel& fDoc;
  TQZSelectionValue* fOut;
  size_t fCount = 0;
};

struct TCorners {
  float x1, y1, x2, y2, midX, midY;
};

// The midpoints are taken as start plus half the span, so they hold for either order of the two
// points: 30 and 10 give 30 + (-20) / 2 = 20, as do 10 and 30.
TCorners Corners(const TPNDBaseItem& item) {
  const float x1 = item.GetPointX(1), y1 = item.GetPointY(1), x2 = item.GetPointX(2), y2 = item.GetPointY(2);
  return {x1, y1, x2, y2, x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2};
}

void BoxGrips(TGripWriter& w, TPNDBaseItem* item, bool only, bool withBounds) {
  const TCorners c = Corners(*item);
  if (!only) {
    w.Add(item, c.x1, c.y1, T::stFixedRect, 1);
    w.Add(item, c.x1, c.y2, T::stFixedRect, 1);
    w.Add(item, c.x2, c.y1, T::stFixedRect, 1);
    w.Add(item, c.x2, c.y2, T::stFixedRect, 1);
    return;
  }
  // The grip names follow the item's points and not a sorted rectangle: NW sits at point 1 and SE
  // at point 2.
  w.Add(item, c.x1, c.y1, T::stSizeRectNW, 1);
  w.Add(item, c.midX, c.y1, T::stSizeRectN, 1);
  w.Add(item, c.x2, c.y1, T::stSizeRectNE, 1);
  w.Add(item, c.x1, c.midY, T::stSizeRectW, 1);
  w.Add(item, c.x2, c.midY, T::stSizeRectE, 1);
  w.Add(item, c.x1, c.y2, T::stSizeRectSW, 1);
  w.Add(item, c.midX, c.y2, T::stSizeRectS, 1);
  w.Add(item, c.x2, c.y2, T::stSizeRectSE, 1);
  if (withBounds) w.AddRect(item, item->BoundsRect(), T::stRect, 1);
}

// Circles, sectors and ellipses: the centre and the radius grips.
void RoundGrips(TGripWriter& w, TPNDBaseItem* item, bool only, T centerType, bool ellipse) {
  const TCorners c = Corners(*item);
  if (!only) {
    w.Add(item, c.midX, c.midY, T::stFixedPoint, 1);
    return;
  }
  w.Add(item, c.midX, c.midY, centerType, 1);
  // With corners (0, 0) and (20, 10) the centre is (10, 5), the X radius grip (20, 5) and the Y
  // radius grip (10, 0).
  w.Add(item, c.x2, c.midY, ellipse ? T::stRadioX : T::stRadio, 2);
  if (ellipse) w.Add(item, c.midX, c.y1, T::stRadioY, 2);
}

void PointGrips(TGripWriter& w, TPNDBaseItem* item, T type) {
  for (int i = 1; i <= item->NumPoints(); ++i)
    w.Add(item, item->GetPointX(i), item->GetPointY(i), type, static_cast<int16_t>(i));
}

void RouteGrips(TGripWriter& w, TPNDBaseItem* item, bool only) {
  const auto* route = dynamic_cast<const IQZLRouteGrips*>(item);
  if (route == nullptr) return;
  const TQZLinkType t = route->GripLinkType();
  // An arc connector shows its route point 1 alone, a polyline connector one grip per route point,
  // and other routings get none.
  if (t == TQZLinkType::ltArc) {
    if (route->GripRouteCount() < 1) return;
    const TQZLPto p = route->GripRoutePoint(1);
    w.Add(item, w.U(p.bX), w.U(p.bY), only ? T::stArcLink : T::stFixedPoint, 1);
  } else if (t == TQZLinkType::ltPolyline) {
    for (int32_t i = 1; i <= route->GripRouteCount(); ++i) {
      const TQZLPto p = route->GripRoutePoint(i);
      w.Add(item, w.U(p.bX), w.U(p.bY), only ? T::stPolyPoint : T::stFixedPoint, static_cast<int16_t>(i));
    }
  }
}

// The anchor grip of texts, codes and poly texts.
void AlignGrip(TGripWriter& w, TPNDBaseItem* item, bool useRef) {
  if (useRef)
    w.Add(item, item->RefX(), item->RefY(), T::stAlign, 1);
  else
    w.Add(item, w.U(item->BoundsRect().Left), w.U(item->BoundsRect().Top), T::stAlign, 1);
}

void SelGrips(TGripWriter& w, TPNDBaseItem* item, bool only, bool showDispWidth) {
  const K t = item->ItemType();
  const T fixed = T::stFixedPoint;
  switch (t) {
    case K::itPoint: case K::itSymbol:
      w.Add(item, item->RefX(), item->RefY(), only ? T::stPoint : fixed, 1);
      return;
    case K::itLine: case K::itArrowLine:
      w.Add(item, item->GetPointX(1), item->GetPointY(1), only ? T::stSizePoint : fixed, 1);
      w.Add(item, item->GetPointX(2), item->GetPointY(2), only ? T::stSizePoint : fixed, 2);
      return;
    case K::itDim:
      // A dimension's grips sit at its points 5 and 6 but carry positions 1 and 2, so a handle
      // position is not a point index here.
      w.Add(item, item->GetPointX(5), item->GetPointY(5), only ? T::stSizePoint : fixed, 1);
      w.Add(item, item->GetPointX(6), item->GetPointY(6), only ? T::stSizePoint : fixed, 2);
      return;
    case K::itPolyLine: case K::itPolygon:
      PointGrips(w, item, only ? T::stPolyPoint : fixed);
      return;
    case K::itBezier:
      for (int i = 1; i <= item->NumPoints(); ++i) {
        // (i - 1) % 3 is 0 for points 1, 4 and 7, which get the stBezier type; points 2, 3, 5 and
        // 6 between them are control points.
        const T type = !only ? fixed : (i - 1) % 3 == 0 ? T::stBezier : T::stBezierCtrl;
        w.Add(item, item->GetPointX(i), item->GetPointY(i), type, static_cast<int16_t>(i));
      }
      return;
    case K::itArc: {
      const auto* arc = dynamic_cast<const IQZLArcGrips*>(item);
      if (arc == nullptr) return;
      if (!only) {
        // Within a multiple selection an arc shows just its middle defining point, reported as
        // position 1 though it is arc point 2.
        const TQZLPto p = arc->GripArcPoint(2);
        w.Add(item, w.U(p.bX), w.U(p.bY), fixed, 1);
        return;
      }
      for (int j = 1; j <= 3; ++j) {
        const TQZLPto p = arc->GripArcPoint(j);
        w.Add(item, w.U(p.bX), w.U(p.bY), T::stArc, static_cast<int16_t>(j));
      }
      return;
    }
    case K::itCircle: case K::itLevel: case K::itSector:
      RoundGrips(w, item, only, T::stCenterCircle, false);
      return;
    case K::itEllipse:
      RoundGrips(w, item, only, T::stCenter, true);
      return;
    case K::itText: {
      const auto* disp = dynamic_cast<const IQZLDispWidthGrips*>(item);
      const bool data = item->IsData();
      const TQZLRect frame = data && disp != nullptr ? disp->GripDisplayBounds() : item->BoundsRect();
      w.AddRect(item, frame, only ? T::stRect : fixed, 1);
      AlignGrip(w, item, dynamic_cast<const IQZLAlign*>(item) != nullptr);
      if (data && showDispWidth && disp != nullptr) {
        const TQZLRect r = disp->GripDispWidthHandle();
        // Left + Right is summed in 128 bits because two large 64-bit coordinates could overflow.
        // The grip reaches from the handle's centre to its Right and Bottom: Left 100 and Right
        // 140 give 120 to 140.
        const int64_t cx = static_cast<int64_t>((static_cast<__int128>(r.Left) + r.Right) / 2);
        const int64_t cy = static_cast<int64_t>((static_cast<__int128>(r.Top) + r.Bottom) / 2);
        w.AddRect(item, TQZLRect{cx, cy, r.Right, r.Bottom}, T::stDispWidth, 1);
      }
      return;
    }
    case K::itBarcode: case K::itPDF417: case K::itDataMatrix: case K::itQRCode: case K::itPolyText:
      w.AddRect(item, item->BoundsRect(), only ? T::stRect : fixed, 1);
      AlignGrip(w, item, t != K::itPolyText || dynamic_cast<const IQZLAlign*>(item) != nullptr);
      return;
    case K::itLink:
      RouteGrips(w, item, only);
      return;
    default:
      if (IsBoxShaped(t)) BoxGrips(w, item, only, true);
      return;
  }
}

void RefGrips(TGripWriter& w, TPNDBaseItem* item, bool only) {
  const K t = item->ItemType();
  switch (t) {
    case K::itLine: case K::itArrowLine: case K::itDim:
      // The rectangle carries the line's two end points as they are, so Left may exceed Right;
      // sorting them would flip some lines to the other diagonal.
      w.AddRect(item, TQZLRect{item->GetPoint(1).bX, item->GetPoint(1).bY, item->GetPoint(2).bX, item->GetPoint(2).bY},
                T::stRefLine, 1);
      return;
    case K::itPolyLine: case K::itPolygon:
      PointGrips(w, item, only ? T::stSizePoint : T::stFixedPoint);
      return;
    case K::itCircle: case K::itSector:
      RoundGrips(w, item, only, T::stCenter, false);
      return;
    case K::itEllipse:
      RoundGrips(w, item, only, T::stCenter, true);
      return;
    case K::itLink: {
      const auto* route = dynamic_cast<const IQZLRouteGrips*>(item);
      if (route != nullptr && route->GripLinkType() == TQZLinkType::ltArc) RouteGrips(w, item, only);
      return;
    }
    // Both kinds count as box shaped, so without this case the default would give them resize
    // grips.
    case K::itRank: case K::itNutriScore:
      return;
    default:
      if (IsBoxShaped(t)) BoxGrips(w, item, only, false);
      return;
  }
}

template <class F>
void Fill(const TPNDBaseLabel& doc, const std::vector<TPNDBaseItem*>& selection,
          std::vector<TQZSelectionValue>& out, F grips) {
  // The flag is taken from the whole selection, so both passes hand the same value to the grip
  // functions and their counts agree. An empty selection leaves an empty array.
  const bool only = selection.size() == 1;
  TGripWriter counter(doc, nullptr);
  for (TPNDBaseItem* item : selection) grips(counter, item, only);
  out.assign(counter.Count(), TQZSelectionValue{});
  TGripWriter writer(doc, out.data());
  for (TPNDBaseItem* item : selection) grips(writer, item, only);
}

}  // namespace

void TPNDBaseLabel::FillSelPoints() {
  const bool showDispWidth = ShowDispWidthHandle;
  Fill(*this, fSelection, fSelPoint,
       [showDispWidth](TGripWriter& w, TPNDBaseItem* item, bool only) { SelGrips(w, item, only, showDispWidth); });
}

void TPNDBaseLabel::FillRefPoints() {
  // Fills the same array as FillSelPoints, so a call to either replaces the grips of the other.
  Fill(*this, fSelection, fSelPoint, [](TGripWriter& w, TPNDBaseItem* item, bool only) { RefGrips(w, item, only); });
}

void TPNDBaseLabel::CollectLinks() {
  // The old connectors go back to normal before the list is cleared; one that is no longer
  // attached would otherwise stay marked as selected. The list holds raw pointers, so a connector
  // must leave it before it is destroyed.
  for (TPNDBaseItem* link : fLinks) link->fState = TQZLItemState::isNormal;
  fLinks.clear();
  for (const auto& owned : fItems) {
    TPNDBaseItem* item = owned.get();
    if (item->ItemType() != K::itLink) continue;
    const auto* route = dynamic_cast<const IQZLRouteGrips*>(item);
    if (route == nullptr) continue;
    // An unbound end has no item to be selected.
    int32_t id = 0;
    // GripEndID fills id before IsInSelection reads it, and the || keeps a connector with both
    // ends selected to one entry.
    const bool attached = (route->GripEndID(true, id) && IsInSelection(id)) ||
                          (route->GripEndID(false, id) && IsInSelection(id));
    if (!attached) continue;
    item->fState = TQZLItemState::isSelected;
    fLinks.push_back(item);
  }
}

}  // namespace pnd
