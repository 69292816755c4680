// The base of every drawable item of a document: what all kinds share (user ID, internal id,
// kind, colour, pen width, options, layer, points in base points, quarter-turn angle, bounds,
// selection state), the setters that record undo commands and report changes, and the virtual
// operations every kind implements.
//
// The document owns its items. An item is created through TPNDBaseItem::Create, which constructs
// it, hands it to the document's item list (or preview list), records its creation for undo and
// then runs AfterCreate, the step that may dispatch to the most-derived class (a C++ constructor
// cannot).
//
// Geometry lives in item_bounds.cpp (bounds, hit tests, snapping, reference points), moves and
// rotation in item_moves.cpp, the stream record and the JSON object in item_persistence.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/item_memory.h"
#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/interfaces.h"
#include "foundation/item_points.h"
#include "foundation/points.h"
#include "foundation/records.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDBaseDraw;
class TInspectorEdit;
class TPNDBaseLibSymbol;
class TPNDBaseLabel;
class TPNDLayer;
class IQZLCurveShape;

class TPNDBaseItem : public TObject, public IQZLStroke {
 public:
  // Constructs a T with (aOwner, aPreview, args...), registers it with aOwner (item list or
  // preview list; a creation command for a listed item) and finishes it with AfterCreate.
  template <class T, class... Args>
  static T& Create(TPNDBaseLabel& aOwner, bool aPreview, Args&&... args) {
    std::unique_ptr<T> item(new T(aOwner, aPreview, std::forward<Args>(args)...));
    T& result = *item;
    Register(aOwner, std::move(item));
    static_cast<TPNDBaseItem&>(result).AfterCreate();
    return result;
  }

  ~TPNDBaseItem() override = default;

  // A load places its items side by side in large blocks (document/item_memory.h).
  static void* operator new(std::size_t aBytes) { return item_memory::Allocate(aBytes); }
  static void operator delete(void* aItem) noexcept { item_memory::Release(aItem); }
  // No kind asks for more than the usual alignment, which the blocks give.
  static void* operator new(std::size_t, std::align_val_t) = delete;
  TPNDBaseItem(const TPNDBaseItem&) = delete;
  TPNDBaseItem& operator=(const TPNDBaseItem&) = delete;

  // ---- Properties ----
  TPNDBaseLabel& QZLab() const { return *fOwner; }
  int32_t InID() const { return fInID; }
  TQZLItemType ItemType() const { return fItemType; }
  TQZLItemState State() const { return fState; }
  bool FromPreview() const { return fFromPreview; }
  bool Resize() const { return fResize; }
  bool IsData() const { return GetIsData(); }
  bool Changed() const { return fChanged; }
  const TQZLRect& BoundsRect() const { return fBoundsRect; }
  // The preview cell a preview copy stands for.
  int16_t PreviewRow() const { return aRow; }
  int16_t PreviewCol() const { return aCol; }
  // The pending move computed by CalcGridMove and CalcMoveTo.
  int64_t PendingMoveX() const { return fmx; }
  int64_t PendingMoveY() const { return fmy; }

  const std::string& GetID() const { return fID; }
  // Nothing for the current value (exact comparison); with loUniqueID a trimmed value that
  // another item uses (ASCII case ignored) raises EPondari "The ID must be unique" and changes
  // nothing. Otherwise NotifyModified, then the trimmed value is stored; empty is accepted.
  void SetID(const std::string& aValue);
  // The kind's type name followed by aInID with at least three digits (Rectangle005).
  static std::string DefaultID(TQZLItemType aType, int32_t aInID);

  // IQZLStroke. The pen width is in millimetres; the stored value is in base points.
  TAlphaColor GetColor() const override { return fColor; }
  void SetColor(TAlphaColor aValue) override;
  float GetPenWidth() const override;
  void SetPenWidth(float aValue) override;
  int32_t BasePenWidth() const { return fPenWidth; }
  // Stores a pen width in base points without an undo command or a change report (a layer
  // pushing its style onto its items).
  void StoreBasePenWidth(int32_t aValue) { fPenWidth = aValue; }

  TQZLayerOpts Options() const { return fOptions; }
  void SetOptions(TQZLayerOpts aValue) { fOptions = aValue; }
  // The layer the item is drawn on; nullptr only while the document has no layer at all.
  TPNDLayer* Layer() const { return fLayer; }
  // Stores the layer and lets the document re-sort its items by layer order.
  void SetLayer(TPNDLayer* aValue);
  TQZLAngle GetAngle() const { return fAngle; }
  // Records the angle (enumeration command 20) and reports an appearance change. Virtual, so
  // that kinds whose bounds follow the angle re-place them however the angle is set (undo
  // included).
  virtual void SetAngle(TQZLAngle aValue);

  // Whether both the item's own options and its layer's options hold aOption; an item without a
  // layer holds none.
  bool HasOption(TQZLayerOp aOption) const;

  // ---- Points (1-based; base points are Int64 micrometres) ----
  // (0, 0) outside 1 .. NumPoints.
  TQZLPto GetPoint(int aIndex) const;
  // The next four ignore an index outside the points; no undo, no report.
  void SetPoint(int aIndex, const TQZLPto& aValue);
  void SetBase(int aIndex, int64_t aBaseX, int64_t aBaseY);
  void SetBaseX(int aIndex, int64_t aBaseX);
  void SetBaseY(int aIndex, int64_t aBaseY);
  // In document units; 0 outside the points.
  float GetPointX(int aIndex) const;
  float GetPointY(int aIndex) const;
  // From document units with a position command; nothing outside the points or for the same
  // value. Outside a read the size or bounds follow.
  void SetPointX(int aIndex, float aValue);
  void SetPointY(int aIndex, float aValue);
  // In paper millimetres: coordinate / (1000 x drawing scale); 0 outside the points.
  float GetPointMMX(int aIndex) const;
  float GetPointMMY(int aIndex) const;
  // Copies the given points from the first point on (at most NumPoints), then CalcBounds.
  void AssignPoints(const std::vector<TQZLPto>& aPoints);
  const TItemPoints& Points() const { return fPoints; }

  // ---- Conversions for the SVG writers ----
  float GetValMM(int64_t aValue) const;
  float GetSizeMM(int64_t aValue) const { return GetValMM(aValue); }
  float ArcPointMMX(float aAngle, int64_t aRadius, int64_t aCenterX) const;
  float ArcPointMMY(float aAngle, int64_t aRadius, int64_t aCenterY) const;
  // ` id="<ID without blanks>" ` with attrID, else "".
  std::string GetAttrID(bool attrID) const;

  // ---- Change reports to the document ----
  void NotifyModified();  // needs no repaint
  void NotifyChanged();   // appearance only: kind 1 when visible, else 0
  void NotifyRecalc();    // geometry or layout: kind 3 when visible, else 4
  void NotifyOwner(uint8_t aKind);

  // ---- Drawing dispatch ----
  // During preview and export a data-bound item draws its preview copy for drw's cell instead.
  void DrawElement(TPNDBaseDraw& drw);
  void DrawPreview(TPNDBaseDraw& drw);
  void PrintElement(TPNDBaseDraw& drw) { Print(drw); }
  void PreviewPos(int16_t fCol, int16_t fRow);
  // The host's inspector steps: CheckProp narrows the groups to those every selected item offers,
  // FillInspector appends the rows, PointInspector adds or refreshes the row of the point the
  // editor works on (TAct::FromPos; X and Y 0 outside the points) when aPropsBase holds iyPoint.
  void FillInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) {
    JsonInspector(aPropsBase, aProps, jA);
  }
  void PointInspector(TQZLInpectorBaseTypes aPropsBase, nlohmann::ordered_json& jA);
  void Write(TBinaryWriter& bW) { WriteData(bW); }

  // ---- Virtual contract ----
  // The item as a curve (circle, ellipse, arc), as the intersection search copies it; nullptr for
  // the other kinds. A virtual call where a cross cast searched the class hierarchy per item.
  virtual const IQZLCurveShape* AsCurveShape() const { return nullptr; }
  // Anchor in document units used to align items.
  virtual float RefX() const { return 0; }
  virtual float RefY() const { return 0; }
  // Whether (bx, by) lies on the item within gap; the base tests the bounds.
  virtual bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const;
  // Rubber band: inside aRect (edges included), or with aCross overlapping it with positive area.
  virtual bool InRect(const TQZLRect& aRect, bool aCross) const;
  // The snap point of kind aSnap within gap of (bx, by), recorded in aRef.
  virtual bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const;
  virtual nlohmann::ordered_json WriteJson() const;
  virtual bool GetIsData() const { return false; }
  // Widens the extents (-1 = unset) by every point plus and minus half the pen width.
  virtual void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const;
  // Widens the extents (-1 = unset) by the square of half-side aHalf around (x, y); the square's
  // sides stop at the ends of the Int64 range.
  static void WidenFit(int64_t x, int64_t y, int64_t aHalf, int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY,
                       int64_t& aMaxY);
  virtual void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);
  virtual void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                        float Factor, bool attrID) const;
  // Appends to the host's row array the rows of the asked-for groups this item offers: here the
  // identifier (while the selection holds exactly one item), the layer, the one or two points and
  // the border; each class then appends its own groups in its order. A group that already has a
  // row keeps it (the first selected item supplies the values).
  virtual void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps,
                             nlohmann::ordered_json& jA);
  // The inspector edits that name the item's class (editing/inspector_edit.h): true when the
  // class took the edit; each class passes the others to its parent. The base takes none.
  virtual bool ApplyInspector(TInspectorEdit& aEdit);
  // Refusals of an edit that the item makes before any item changes (a code its encoder
  // refuses), so that a refused edit changes nothing and records nothing. The base has none.
  virtual void CheckInspector(const TInspectorEdit& aEdit) const;
  virtual void CalcBounds();
  virtual void CalcSize() { CalcBounds(); }
  // Orders the two points of a two-point item, each axis on its own.
  virtual void Normalize();
  virtual void RotateLeft();
  virtual void RotateRight();
  // A data-bound item takes its current value from the data binding; with aRecalc it also
  // recalculates.
  virtual void FillData(bool aRecalc) {}
  // The library symbol definition a symbol item shows; nullptr for the other kinds.
  virtual TPNDBaseLibSymbol* ShownLibSymbol() const { return nullptr; }
  // The GUID of the definition a symbol item refers to (empty for other kinds), and its binding:
  // nullptr unbinds and keeps the GUID.
  virtual std::string LibSymbolGuid() const { return {}; }
  virtual void BindLibSymbol(TPNDBaseLibSymbol*) {}
  // Fields 2 to 10 of the record; a concrete kind writes its type code first.
  virtual void WriteData(TBinaryWriter& bW) const;
  // From field 2 on.
  virtual void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType);
  virtual void CheckMove(float& ax, float& ay) const;
  virtual void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const;
  virtual void MoveBase(TQZLMoveOpt aOpt, bool aBounds, int64_t dx, int64_t dy, int64_t gridX, int64_t gridY);
  virtual void Draw(TPNDBaseDraw& drw);
  virtual void Print(TPNDBaseDraw& drw);
  // Reason 2: edits and the recalculation queue; 1: a change of units; 0: dimension styles.
  virtual void Recalc(uint16_t aReason) {}
  virtual int16_t NumPoints() const { return static_cast<int16_t>(fPoints.size()); }
  virtual bool InsertPoint(int64_t aBx, int64_t aBy, int32_t aGap) { return false; }
  virtual TQZLBase CenterPoint() const;
  virtual void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const;
  virtual void Move(float ax, float ay, TQZLMoveOpt moveOP);

  // ---- Geometry helpers of the editor ----
  // Reference points for the smart reference lines.
  int NumRefPoints() const;
  virtual void GetRefPoint(int aIndex, TQZLPto& aResult) const;
  // The first segment (1-based; the closing segment of a polygon answers the point count) whose
  // infinite line lies within gap of (bx, by); -1 for none. A zero-length segment answers by
  // the distance to its point.
  int GetSegmentIndex(int64_t bx, int64_t by, int32_t gap) const;
  // The axes along which the document's spacing operations may move the item: bit 0 across (X),
  // bit 1 down (Y).
  uint8_t SpaceAxes() const;
  // The item's extent along aAxis (0 for X, 1 for Y) for spacing; kinds without an extent, and
  // any other axis, leave aMin and aMax untouched. Symbols give their bounds.
  void SpaceExtent(int aAxis, int64_t& aMin, int64_t& aMax) const;
  // Removes point aIndex (1-based) of a polyline, polygon or Bézier curve; false for any other
  // kind or index. No undo command, no report, the bounds stay.
  bool DeletePoint(int aIndex);
  // Whether DeletePoint(aIndex) would remove a point.
  bool CanDeletePoint(int aIndex) const;
  // The parallel copy of the point chain at aDistance on the side of (px, py), one point per
  // point (closed: the chain runs on from the last point back to the first). Adjacent moved sides
  // meet at the crossing of their lines; where two are parallel the item's own point stays.
  void OffsetPoints(bool aClosed, TQZLPtoA& aPoints, int64_t aDistance, int64_t px, int64_t py) const;
  // A coordinate outside 0 .. label extent becomes -1; the edges stay.
  void ClipToLabel(int64_t& x, int64_t& y) const;
  // The pending move to the next grid line in the given directions, clamped to the label.
  void CalcGridMove(int32_t gridX, int32_t gridY, bool aRight, bool aDown);
  // The pending move that brings point 1 to (bx, by), clamped; whether a move remains.
  bool CalcMoveTo(int32_t bx, int32_t by);
  // Orders the corners of two-point items other than lines, arrow lines, texts, poly texts and
  // dimensions.
  void NormalizeCorners();
  // The per-point clamp against the bounds rectangle instead of the points.
  void CheckMoveBounds(int64_t& dx, int64_t& dy) const;
  // Clamps only the corners that aOpt moves (point 1 top-left, point 2 bottom-right).
  void CheckMoveOpt(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const;

 protected:
  // aPreview: a copy for one label cell of the preview, kept in the document's preview list.
  TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType);
  // The same on aLayer, stored as given.
  TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer);

  // Runs once the item is in the document's list; derived classes extend it (and call it). It
  // must not fail: the item is already registered.
  virtual void AfterCreate() {}

  // Stores an internal id read from a record. A listed item that had an id already (one
  // re-created outside a read) takes its commands along.
  void AssignInID(int32_t aInID);
  // The undo commands write these back directly (they record the opposite command themselves).
  friend class TPNDBaseValueCmd;
  friend class TPNDElePosCmd;
  friend class TPNDBasePosCmd;

  std::string fID;
  TQZLItemType fItemType;
  TAlphaColor fColor = 0xFF000000;
  TQZLayerOpts fOptions;
  TPNDLayer* fLayer;
  int32_t fPenWidth = 100;
  TItemPoints fPoints;
  TQZLAngle fAngle = TQZLAngle::ag0;
  TQZLRect fBoundsRect;
  TQZLRect fCheckRect;
  bool fChanged = false;
  bool fNeedRead = false;
  bool fResize = false;
  bool aIsData = false;
  int16_t aRow = 0, aCol = 0;
  int64_t fmx = 0, fmy = 0;

 private:
  friend class TPNDBaseLabel;
  static void Register(TPNDBaseLabel& aOwner, std::unique_ptr<TPNDBaseItem> aItem);
  // aValue in the document's units, taken in double so that every micrometre of a far coordinate
  // survives (the JSON reader passes its numbers as they are).
  void SetPointCoordinate(int aIndex, double aValue, TQZLPosType aAxis);
  // Label extent in base points including the drawing scale.
  int64_t LabelWidth() const;
  int64_t LabelHeight() const;
  void MoveCorner(int aIndex, bool aX, int64_t aTarget, int64_t aDelta);

  TPNDBaseLabel* fOwner;
  int32_t fInID = 0;
  TQZLItemState fState = TQZLItemState::isNormal;
  bool fFromPreview;
  // The generation of the recalculation queue the item is in (document/calc_queue.h); 0 in none.
  friend class TQZCalcQueue;
  mutable uint64_t fQueuedIn = 0;
};

}  // namespace pnd
