// The connector: a line between anchors of two items (flow boxes, points, symbols), routed in one
// of eight ways, with a marker at each end.
//
// It refers to its ends by internal id and binds them through the document; an end whose item is
// gone leaves the connector unbound: nothing painted, hit or written to SVG, while both file
// forms keep the ids. A pasted connector's ends follow the items pasted with it to their new ids;
// an end whose item was not pasted with it is let go (id 0). The route points and the arc are
// derived data that Recalc computes from the anchors and that both file forms persist.
#pragma once

#include <cstdint>
#include <vector>

#include "document/item_base.h"
#include "document/link_ends.h"
#include "editing/editor_facets.h"

namespace pnd {

class TPNDBaseLink : public TPNDBaseItem,
                     public IQZLStyle,
                     public IQZLLinkTerm,
                     public IQZLLinkEnds,
                     public IQZLRouteGrips {
 public:
  // Build through TPNDBaseItem::Create with the component class; the second form starts with
  // aNumPoints route points at (0, 0).
  TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview, int32_t aNumPoints);
  TPNDBaseLink(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // The points a drawn route runs through: the start anchor, the route points, the end anchor.
  struct TRoute {
    std::vector<TQZLBase> points;
  };

  // ---- Properties ----
  TQZLinkType LinkType() const { return fLinkType; }
  // Resizes the route: none for ltDirLine and ltCurve, one for the routings 1 to 4, 14 for
  // ltRoundCorner; a polyline keeps its points.
  void SetLinkType(TQZLinkType aValue);
  int32_t FromID() const { return fFromID; }
  int32_t ToID() const { return fToID; }
  // Binds the end to the item with that internal id (none: unbound). An item without anchors
  // raises EInvalidCast.
  void SetFromID(int32_t aValue);
  void SetToID(int32_t aValue);
  int16_t FromIndex() const { return fFromIndex; }
  int16_t ToIndex() const { return fToIndex; }
  // Negative values are stored as 0.
  void SetFromIndex(int16_t aValue);
  void SetToIndex(int16_t aValue);
  IQZLLink* FromItem() const { return fFromItem; }
  IQZLLink* ToItem() const { return fToItem; }
  bool Bound() const { return fFromItem != nullptr && fToItem != nullptr; }
  int32_t NumLinkPoints() const { return static_cast<int32_t>(fLinkPoints.size()); }
  int64_t Radio() const { return fRadio; }
  // ---- IQZLRouteGrips ----
  TQZLinkType GripLinkType() const override { return fLinkType; }
  int32_t GripRouteCount() const override { return NumLinkPoints(); }
  TQZLPto GripRoutePoint(int32_t aIndex) const override { return GetLinkPoint(aIndex); }
  bool DragRoutePoint(int32_t aIndex, int64_t bx, int64_t by, bool aCalc) override {
    return SetBasePoint(aIndex, bx, by, aCalc);
  }
  bool GripEndID(bool aFrom, int32_t& aInID) const override {
    const IQZLLink* end = aFrom ? fFromItem : fToItem;
    if (end == nullptr) return false;
    aInID = end->InternalID();
    return true;
  }
  int64_t Cx() const { return fCx; }
  int64_t Cy() const { return fCy; }
  double StartAngle() const { return fStart; }
  double EndAngle() const { return fEnd; }
  double Sweep() const { return fSweep; }
  bool ClockWise() const { return fClockWise; }
  // Whether the arc runs from the start anchor (else from the end anchor: the arc always starts
  // at the end with the smaller X).
  bool ArcFromStart(const TQZLBase& a, const TQZLBase& b) const { return !(a.X > b.X); }

  // ---- IQZLStyle ----
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // ---- IQZLLinkTerm ----
  TQZLTermType GetFromType() const override { return fFromType; }
  TQZLTermType GetToType() const override { return fToType; }
  TAlphaColor GetFromColor() const override { return fFromColor; }
  TAlphaColor GetToColor() const override { return fToColor; }
  void SetFromType(TQZLTermType aValue) override;
  void SetToType(TQZLTermType aValue) override;
  void SetFromColor(TAlphaColor aValue) override;
  void SetToColor(TAlphaColor aValue) override;

  // ---- IQZLLinkEnds ----
  void BindEnds() override;
  void ReleaseEnd(const TPNDBaseItem* aItem) override;
  bool EndsMoved(bool aTakeApex) override;

  // ---- Route points (1-based) ----
  // (0, 0) outside 1 .. NumLinkPoints.
  TQZLPto GetLinkPoint(int32_t aIndex) const;
  // In paper millimetres; 0 outside the route.
  float GetLinkPointMMX(int32_t aIndex) const;
  float GetLinkPointMMY(int32_t aIndex) const;
  // False outside the route; otherwise moved and recalculated.
  bool MoveBasePoint(int32_t aIndex, int32_t mx, int32_t my);
  bool SetBasePoint(int32_t aIndex, int64_t bx, int64_t by, bool aCalc);
  // From document units; false outside the route or when both coordinates are already those.
  bool SetLinkPoint(int32_t aIndex, float aX, float aY);
  // The route between the anchors from the routing, the anchor numbers and the link gap; with
  // aUpdate the bounds follow. Nothing while an end is unbound.
  void CalcLinkPoints(bool aUpdate);
  // The wings of an arrow head at tip (other: where the line arrives from), in base units.
  bool CalcArrowPoints(const TQZLBase& tip, const TQZLBase& other, int16_t aPos, int16_t aFromPos, int16_t aToPos,
                       int32_t arrowSize, int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) const;
  // The current anchors of both ends into a and b; false while an end is unbound.
  bool Ends(TQZLBase& a, TQZLBase& b) const;
  // The direction (radians) of an outward arrow head of the arc at its anchor aTip; aAtStart
  // names the start anchor.
  double ArcMarkerAngle(const TQZLBase& a, const TQZLBase& b, bool aAtStart) const;
  // The neighbour a marker at the start (aStart) or end is oriented from, for the straight
  // routings; the other anchor when the route has no points.
  TQZLBase MarkerNeighbour(const TQZLBase& a, const TQZLBase& b, bool aStart) const;
  // The drawn shape of an ltRoundCorner route: the start anchor, the route points and the end
  // anchor as cubic curves of three points each; a remainder that makes no whole curve is drawn
  // straight. Only the route points that exist are read.
  std::vector<TQZLBase> RoutePoints(const TQZLBase& a, const TQZLBase& b) const;
  // The two inner controls of an ltCurve connector into pa and pb; the ends where the anchors give
  // no bend.
  void CurveControls(const TQZLBase& a, const TQZLBase& b) const;
  TQZLBase CurveA() const { return pa; }
  TQZLBase CurveB() const { return pb; }

  // ---- Item contract ----
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  nlohmann::ordered_json WriteJson() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CalcBounds() override;
  void RotateLeft() override;
  void RotateRight() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  // The routed kinds follow their anchors; an arc is fitted through both anchors and its apex.
  void Recalc(uint16_t aReason) override;

 protected:
  void AfterCreate() override;

  TQZLinkType fLinkType = TQZLinkType::ltDirLine;
  int32_t fFromID = 0;
  int16_t fFromIndex = 0;
  TQZLTermType fFromType = TQZLTermType::ttNone;
  int32_t fToID = 0;
  int16_t fToIndex = 0;
  TQZLTermType fToType = TQZLTermType::ttNone;
  TQZLineType fLineType = TQZLineType::iiSolid;
  TAlphaColor fFromColor = 0, fToColor = 0;
  mutable IQZLLink* fFromItem = nullptr;
  mutable IQZLLink* fToItem = nullptr;
  mutable const TPNDBaseItem* fFromBase = nullptr;
  mutable const TPNDBaseItem* fToBase = nullptr;
  std::vector<TQZLPto> fLinkPoints;
  int64_t fRadio = 0, fCx = 0, fCy = 0;
  double fStart = 0, fEnd = 0, fSweep = 0;
  bool fClockWise = false;
  mutable TQZLBase p1, p2, pa, pb;

 private:
  // Binds one end; aStrict raises for an item without anchors, otherwise it stays unbound.
  bool Bind(int32_t aID, IQZLLink*& aItem, const TPNDBaseItem*& aBase, bool aStrict) const;
  // Binds ends that are unbound but name an item present now (outside reads).
  void Rebind() const;
  void FitArc(const TQZLBase& a, const TQZLBase& b);
  void Routed(const TQZLBase& a, const TQZLBase& b);
  TQZLBase fRouteP1, fRouteP2;  // the anchors the route was last computed for
  bool fRouted = false;
  bool fJustRead = false;  // read from a file or stream and not bound since
  bool fPastedEnds = false;  // read by a paste: the ids are those of the copied ends
};

}  // namespace pnd
