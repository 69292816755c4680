/*
 * Creates label items on a document and gives each one its position, its starting style and its
 * place in the drawing order. Coordinates arrive either as base points or as floats in the
 * document's current unit, which are converted first or handed to item setters that take that
 * unit. A builder creates the item on the document, assigns its points, copies the parts of the
 * active layer's style it uses, and passes through Finish, which re-sorts the items and returns
 * the pointer. The result therefore depends on document state at the time of the call: units,
 * active layer, current library symbol and active dimension style. LoadGantt uses the same
 * builders to replace a whole document with a chart.
 */
#include "component/factory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "component/diagram_layouts.h"
#include "document/base_label.h"
#include "document/dim_item.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "import/gantt_parser.h"
#include "render/barcode_component.h"
#include "render/dimension_component.h"
#include "render/image_component.h"
#include "render/chart_components.h"
#include "render/gauge_components.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/symbol_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/table_component.h"
#include "render/text_components.h"

namespace pnd {

namespace {

// The resolution is process-wide like the factory itself; atomics keep a late SetDPI from another
// thread well-defined.
std::atomic<int32_t> gDPIX{96};
std::atomic<int32_t> gDPIY{96};

// Creates the component class of a kind on aOwner and places it.
template <class T>
T& CreatePlaced(TPNDBaseLabel& aOwner, const std::vector<TQZLPto>& aPoints) {
  T& item = TPNDBaseItem::Create<T>(aOwner, false);
  // The position goes in before any style setter runs, so the builders style an item that already
  // has its points. Nothing is sorted here; every caller still has to end in Finish.
  item.AssignPoints(aPoints);
  return item;
}

// A box from its first corner and its size; the far corner stops at the ends of the Int64 range.
template <class T>
T& CreateBox(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  // With x1 = 1000 and Width = 500 the far corner is at 1500; with x1 ten below the Int64 maximum
  // it stops at that maximum instead of wrapping to a negative position. A negative size is not
  // rejected: it puts the second corner left of or above the first.
  return CreatePlaced<T>(aOwner, {{x1, y1}, {SatAdd(x1, Width), SatAdd(y1, Height)}});
}

// The parts of the active layer's style; each kind takes the ones it has.
void ApplyPen(TPNDBaseItem& aItem, const TPNDLayer& aLayer) {
  aItem.SetColor(aLayer.Color());
  aItem.SetPenWidth(aLayer.PenWidth());
}

// A template, while ApplyPen takes the base item, because the font setters are looked up on the
// concrete kind. Only kinds that have all five of them compile with it; the package and the
// barcode set single font values by hand.
template <class T>
void ApplyFont(T& aItem, const TPNDLayer& aLayer) {
  aItem.SetFontName(aLayer.FontName());
  aItem.SetFontHeight(aLayer.FontHeight());
  aItem.SetFontColor(aLayer.FontColor());
  aItem.SetBold(aLayer.Bold());
  aItem.SetItalic(aLayer.Italic());
}

// The last step of every builder.
template <class T>
T* Finish(TPNDBaseLabel& aOwner, T& aItem) {
  // The sort needs the item to be on the document already, which Create has done. The address is
  // returned after sorting, so this relies on the sort reordering the document's list without
  // moving the item objects themselves.
  aOwner.SortItemsZLayer();
  return &aItem;
}

// The unit is read from the document on each call, so the same float stands for another distance
// once the document's units change. Code that switches units has to do so before it converts
// anything.
int64_t ToBase(const TPNDBaseLabel& aOwner, float aValue) { return UnitToBase(aOwner.Units(), aValue); }

}  // namespace

// The two axes are stored one after the other, not as one step: a reader on another thread gets a
// whole value for each axis, but may see the new horizontal resolution together with the old
// vertical one. Until the first call both are 96.
void TPNDFactory::SetDPI(int32_t aDPIX, int32_t aDPIY) {
  gDPIX = aDPIX;
  gDPIY = aDPIY;
}
int32_t TPNDFactory::DPIX() { return gDPIX; }
int32_t TPNDFactory::DPIY() { return gDPIY; }

TPNDPoint* TPNDFactory::AddBasePoint(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDPoint>(aOwner, {{x1, y1}});
  // A point takes only the layer's colour; the layer's pen width is not applied to it.
  item.SetColor(aOwner.ActiveLayer().Color());
  return Finish(aOwner, item);
}

TPNDPoint* TPNDFactory::AddPoint(TPNDBaseLabel& aOwner, float x1, float y1) {
  return AddBasePoint(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
}

// Places whatever symbol the document holds as current, so the symbol has to be chosen before the
// call. The bounds are calculated after SetSymbol, because they depend on the symbol, and before
// the sort in Finish. No layer style is copied.
TPNDSymbol* TPNDFactory::AddBaseSymbol(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDSymbol>(aOwner, {{x1, y1}});
  item.SetSymbol(aOwner.CurrentLibSym());
  item.CalcBounds();
  return Finish(aOwner, item);
}

TPNDSymbol* TPNDFactory::AddSymbol(TPNDBaseLabel& aOwner, float x1, float y1) {
  return AddBaseSymbol(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
}

// The loaded symbol reaches the item only through the document's current library symbol, which
// AddBaseSymbol reads. When loading fails, nullptr is returned before an item is created, so
// callers must test the result.
TPNDSymbol* TPNDFactory::AddSymbol(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aFileName,
                                   const std::string& aName) {
  if (!aOwner.LoadSymbolByName(aFileName, aName)) return nullptr;
  return AddSymbol(aOwner, x1, y1);
}

TPNDLine* TPNDFactory::AddBaseLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  auto& item = CreatePlaced<TPNDLine>(aOwner, {{x1, y1}, {x2, y2}});
  ApplyPen(item, aOwner.ActiveLayer());
  return Finish(aOwner, item);
}

TPNDLine* TPNDFactory::AddLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2) {
  return AddBaseLine(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2));
}

TPNDArrowLine* TPNDFactory::AddBaseArrowLine(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2,
                                             int64_t y2) {
  auto& item = CreatePlaced<TPNDArrowLine>(aOwner, {{x1, y1}, {x2, y2}});
  ApplyPen(item, aOwner.ActiveLayer());
  return Finish(aOwner, item);
}

TPNDArrowLine* TPNDFactory::AddArrowLine(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2) {
  return AddBaseArrowLine(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2),
                          ToBase(aOwner, y2));
}

TPNDRectangle* TPNDFactory::AddBaseRectangle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                             int64_t Height) {
  auto& item = CreateBox<TPNDRectangle>(aOwner, x1, y1, Width, Height);
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  return Finish(aOwner, item);
}

// The far corner is the conversion of the sum in the document's unit, so that a corner given as
// position plus size lands where the same corner given directly would.
TPNDRectangle* TPNDFactory::AddRectangle(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  // The size passed on is the difference of two converted corners, and the base builder adds it
  // back to the first one. Suppose rounding to the nearest point, with x1 worth 10.4 points and
  // Width 0.4: converted one by one they give 10 and 0, a far corner at 10, while the sum 10.8
  // gives 11. Passing 11 - 10 = 1 lands on 11.
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseRectangle(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1);
}

namespace {

// A round shape in the box of two corners with the layer's colour, pen width and back colour.
template <class T>
T& PlaceShape(TPNDBaseLabel& aOwner, const TQZLPto& aCorner1, const TQZLPto& aCorner2) {
  auto& item = CreatePlaced<T>(aOwner, {aCorner1, aCorner2});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  return item;
}

// Turns a centre and two radii into the corner pair that the round kinds are stored with: centre
// (100, 50) with radii 30 and 20 becomes (70, 30) and (130, 70). Each corner saturates at the ends
// of the Int64 range.
template <class T>
T& PlaceRound(TPNDBaseLabel& aOwner, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  return PlaceShape<T>(aOwner, {SatSub(cx, rx), SatSub(cy, ry)}, {SatAdd(cx, rx), SatAdd(cy, ry)});
}

// The same from a centre and radii in the document's unit: the corners are the conversions of
// the sums, as for the two-corner kinds.
template <class T>
T* PlaceRoundUnits(TPNDBaseLabel& aOwner, float x1, float y1, float rx, float ry) {
  return Finish(aOwner, PlaceShape<T>(aOwner, {ToBase(aOwner, x1 - rx), ToBase(aOwner, y1 - ry)},
                                      {ToBase(aOwner, x1 + rx), ToBase(aOwner, y1 + ry)}));
}

// A fitted circle in whole base points. The fits below start it at the first input point with
// radius 0, so a fit that writes nothing still yields a usable centre.
struct TCircleFit {
  int64_t cx = 0, cy = 0, r = 0;
};

// The fit works in doubles, so coordinates beyond 2^53 lose their last digits on the way in. The
// centre and radius come back as whole base points, which PlaceRound then turns into a box.
TCircleFit TwoPointCircle(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  TCircleFit c{x1, y1, 0};
  TDraw2D::CircleTwoPoints(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                           static_cast<double>(y2), c.cx, c.cy, c.r);
  return c;
}

// Collinear points leave the outputs as they were: radius 0 at the first point.
TCircleFit ThreePointCircle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) {
  TCircleFit c{x1, y1, 0};
  TDraw2D::CircleThreePoints(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                             static_cast<double>(y2), static_cast<double>(x3), static_cast<double>(y3), c.cx, c.cy,
                             c.r);
  return c;
}

// The common end of all sector builders. Equal radii give a square box, and the angles are set
// once the box is in place. They are handed over unchanged as a start and a sweep, whereas the arc
// builders take a start and an end angle.
TPNDSector* FinishSector(TPNDBaseLabel& aOwner, const TCircleFit& c, float aStart, float aSweep) {
  auto& item = PlaceRound<TPNDSector>(aOwner, c.cx, c.cy, c.r, c.r);
  item.SetStartAngle(aStart);
  item.SetSweepAngle(aSweep);
  return Finish(aOwner, item);
}

}  // namespace

TPNDCircle* TPNDFactory::AddBaseCircle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio) {
  return Finish(aOwner, PlaceRound<TPNDCircle>(aOwner, x1, y1, Radio, Radio));
}

// Goes through PlaceRoundUnits and not AddBaseCircle, so that the box corners are converted from
// the sums. Converting centre and radius separately would round each of them and could shift an
// edge by a point.
TPNDCircle* TPNDFactory::AddCircle(TPNDBaseLabel& aOwner, float x1, float y1, float Radio) {
  return PlaceRoundUnits<TPNDCircle>(aOwner, x1, y1, Radio, Radio);
}

// The two points serve only to find the centre and radius. From there on the item is built like
// any other circle and does not remember them.
TPNDCircle* TPNDFactory::AddBaseCircle2P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const TCircleFit c = TwoPointCircle(x1, y1, x2, y2);
  return AddBaseCircle(aOwner, c.cx, c.cy, c.r);
}

TPNDCircle* TPNDFactory::AddCircle2P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2) {
  return AddBaseCircle2P(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2));
}

// Collinear points still create an item and return a non-null pointer: with radius 0 both corners
// of the box fall on the first point.
TPNDCircle* TPNDFactory::AddBaseCircle3P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                         int64_t x3, int64_t y3) {
  const TCircleFit c = ThreePointCircle(x1, y1, x2, y2, x3, y3);
  return AddBaseCircle(aOwner, c.cx, c.cy, c.r);
}

TPNDCircle* TPNDFactory::AddCircle3P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3,
                                     float y3) {
  return AddBaseCircle3P(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                         ToBase(aOwner, x3), ToBase(aOwner, y3));
}

TPNDSector* TPNDFactory::AddBaseSector(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio, float aStart,
                                       float aSweep) {
  return FinishSector(aOwner, TCircleFit{x1, y1, Radio}, aStart, aSweep);
}

// The radius is converted on its own here, unlike in AddCircle, and the same whole number is then
// taken off and added to the converted centre. That keeps the sector's box square and centred as
// long as no corner saturates.
TPNDSector* TPNDFactory::AddSector(TPNDBaseLabel& aOwner, float x1, float y1, float Radio, float aStart,
                                   float aSweep) {
  return AddBaseSector(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, Radio), aStart, aSweep);
}

TPNDSector* TPNDFactory::AddBaseSector2P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                         float aStart, float aSweep) {
  return FinishSector(aOwner, TwoPointCircle(x1, y1, x2, y2), aStart, aSweep);
}

TPNDSector* TPNDFactory::AddSector2P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float aStart,
                                     float aSweep) {
  return AddBaseSector2P(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                         aStart, aSweep);
}

// Three collinear points give a sector of radius 0 at the first point, through the fallback in
// ThreePointCircle. The angles are independent of the three points; they are not derived from
// them.
TPNDSector* TPNDFactory::AddBaseSector3P(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                         int64_t x3, int64_t y3, float aStart, float aSweep) {
  return FinishSector(aOwner, ThreePointCircle(x1, y1, x2, y2, x3, y3), aStart, aSweep);
}

TPNDSector* TPNDFactory::AddSector3P(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3,
                                     float y3, float aStart, float aSweep) {
  return AddBaseSector3P(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                         ToBase(aOwner, x3), ToBase(aOwner, y3), aStart, aSweep);
}

TPNDEllipse* TPNDFactory::AddBaseEllipse(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t RadioX,
                                         int64_t RadioY) {
  return Finish(aOwner, PlaceRound<TPNDEllipse>(aOwner, x1, y1, RadioX, RadioY));
}

TPNDEllipse* TPNDFactory::AddEllipse(TPNDBaseLabel& aOwner, float x1, float y1, float RadioX, float RadioY) {
  return PlaceRoundUnits<TPNDEllipse>(aOwner, x1, y1, RadioX, RadioY);
}

TPNDImage* TPNDFactory::AddBaseImage(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                                     const std::string& aFileName) {
  auto& item = CreateBox<TPNDImage>(aOwner, x1, y1, Width, Height);
  ApplyPen(item, aOwner.ActiveLayer());
  // Sorting happens before the file name is set, so that an item left behind by an exception
  // already has its place in the order. The pointer Finish returns is ignored, since the same item
  // is returned at the end.
  Finish(aOwner, item);
  // Last, as a failing copy raises and the item stays. The picture is decoded once, as a first
  // paint would, so that SVG written before any paint already shows it.
  item.SetFileName(aFileName);
  item.ReadPicture(true);
  return &item;
}

TPNDImage* TPNDFactory::AddImage(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height,
                                 const std::string& aFileName) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseImage(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1,
                      aFileName);
}

TPNDPackage* TPNDFactory::AddBasePackage(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                         int64_t Height) {
  auto& item = CreateBox<TPNDPackage>(aOwner, x1, y1, Width, Height);
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  // Only the font colour is copied from the layer; the package's font name, height and bold and
  // italic flags stay as the item was created.
  item.SetFontColor(layer.FontColor());
  // Recalculated once corners and style are set and before Finish sorts, so the package enters the
  // order with its geometry worked out.
  item.Recalc(2);
  return Finish(aOwner, item);
}

// SatSub stops the size at the ends of the Int64 range. Two converted corners far apart on either
// side of zero could differ by more than 64 bits hold, and signed overflow is undefined in C++.
TPNDPackage* TPNDFactory::AddPackage(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBasePackage(aOwner, bx1, by1, SatSub(ToBase(aOwner, x1 + Width), bx1),
                        SatSub(ToBase(aOwner, y1 + Height), by1));
}

TPNDText* TPNDFactory::AddBaseText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  // Both points start at the given position because a text is created without a size or content.
  // The caller sets the content afterwards, as LoadGantt does for its title.
  auto& item = CreatePlaced<TPNDText>(aOwner, {{x1, y1}, {x1, y1}});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  item.SetColor(layer.Color());
  ApplyFont(item, layer);
  return Finish(aOwner, item);
}

TPNDText* TPNDFactory::AddText(TPNDBaseLabel& aOwner, float x1, float y1) {
  return AddBaseText(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
}

namespace {

// The paragraph and the kinds built on it: a box with the layer's pen, back colour and font.
template <class T>
T* AddParaKind(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  auto& item = CreateBox<T>(aOwner, x1, y1, Width, Height);
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  ApplyFont(item, layer);
  return Finish(aOwner, item);
}

}  // namespace

TPNDParagraph* TPNDFactory::AddBaseParagraph(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                             int64_t Height) {
  return AddParaKind<TPNDParagraph>(aOwner, x1, y1, Width, Height);
}

TPNDParagraph* TPNDFactory::AddParagraph(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseParagraph(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1);
}

TPNDRichText* TPNDFactory::AddBaseRichText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                           int64_t Height) {
  return AddParaKind<TPNDRichText>(aOwner, x1, y1, Width, Height);
}

TPNDRichText* TPNDFactory::AddRichText(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseRichText(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1);
}

namespace {

// The number of points of a flat array of (x, y) values, checked before anything is created.
template <class V>
int PairCount(const std::vector<V>& aValues) {
  // The values come as x, y, x, y, so 6 values are 3 points and 7 raise. An empty array passes and
  // counts as 0 points. The upper bound lies at 65534 values, which are 32767 points; 65536 values
  // raise.
  if (aValues.size() % 2 != 0) throw EPondari(TPNDMsg::GetErrorValue("EvenNumber"));
  // A record counts its points in 16 bits: more would not come back from a file.
  if (aValues.size() / 2 > static_cast<size_t>(INT16_MAX))
    throw EPondari("Too many points: " + std::to_string(aValues.size() / 2) + ", at most 32767");
  return static_cast<int>(aValues.size() / 2);
}

// A kind with a free number of points, created with one point per pair: base points set without
// commands, document units through the position setters. Then Update.
template <class T>
T& CreateChain(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aValues) {
  // PairCount is evaluated as an argument, so it raises before Create runs and a bad array leaves
  // no half-built item on the document.
  T& item = TPNDBaseItem::Create<T>(aOwner, false, PairCount(aValues));
  // Points are numbered from 1 while the array starts at 0: i = 0 fills point 1, i = 2 point 2, i
  // = 4 point 3. Update follows the loop so that the item works from the finished chain and not
  // from partly set points.
  for (size_t i = 0; i + 1 < aValues.size(); i += 2)
    item.SetBase(static_cast<int>(i / 2) + 1, aValues[i], aValues[i + 1]);
  item.Update();
  return item;
}

template <class T>
T& CreateChain(TPNDBaseLabel& aOwner, const std::vector<float>& aValues) {
  T& item = TPNDBaseItem::Create<T>(aOwner, false, PairCount(aValues));
  for (size_t i = 0; i + 1 < aValues.size(); i += 2) {
    // No ToBase here, because these setters take the document's unit themselves. X and Y go in
    // separately, so a point is only half set between the two calls.
    item.SetPointX(static_cast<int>(i / 2) + 1, aValues[i]);
    item.SetPointY(static_cast<int>(i / 2) + 1, aValues[i + 1]);
  }
  item.Update();
  return item;
}

// T is named by the caller and V is deduced from the array, which in turn selects the CreateChain
// overload for base points or for document units. Open chains take pen colour and width but no
// back colour.
template <class T, class V>
T* AddOpenChain(TPNDBaseLabel& aOwner, const std::vector<V>& aValues) {
  T& item = CreateChain<T>(aOwner, aValues);
  ApplyPen(item, aOwner.ActiveLayer());
  return Finish(aOwner, item);
}

// Polygons need their own ending because, unlike the open chains, they also take the layer's back
// colour.
template <class V>
TPNDPolygon* AddClosedChain(TPNDBaseLabel& aOwner, const std::vector<V>& aValues) {
  TPNDPolygon& item = CreateChain<TPNDPolygon>(aOwner, aValues);
  const TPNDLayer& layer = aOwner.ActiveLayer();
  item.SetColor(layer.Color());
  item.SetBackColor(layer.BackColor());
  item.SetPenWidth(layer.PenWidth());
  return Finish(aOwner, item);
}

TPNDArc* FinishArc(TPNDBaseLabel& aOwner, TPNDArc& aItem) {
  ApplyPen(aItem, aOwner.ActiveLayer());
  return Finish(aOwner, aItem);
}

}  // namespace

TPNDPolyLine* TPNDFactory::AddBasePolyLine(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints) {
  return AddOpenChain<TPNDPolyLine>(aOwner, aPoints);
}

TPNDPolyLine* TPNDFactory::AddPolyLine(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints) {
  return AddOpenChain<TPNDPolyLine>(aOwner, aPoints);
}

TPNDBezier* TPNDFactory::AddBaseBezier(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints) {
  return AddOpenChain<TPNDBezier>(aOwner, aPoints);
}

TPNDBezier* TPNDFactory::AddBezier(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints) {
  return AddOpenChain<TPNDBezier>(aOwner, aPoints);
}

TPNDPolygon* TPNDFactory::AddBasePolygon(TPNDBaseLabel& aOwner, const std::vector<int64_t>& aPoints) {
  // Six values are the three corners a polygon needs at least. This test comes before the
  // even-number test in PairCount, so 5 values are reported as too few corners, while 7 pass here
  // and raise there.
  if (aPoints.size() < 6) throw EPondari(TPNDMsg::GetErrorValue("Polygon"));
  return AddClosedChain(aOwner, aPoints);
}

TPNDPolygon* TPNDFactory::AddPolygon(TPNDBaseLabel& aOwner, const std::vector<float>& aPoints) {
  return AddClosedChain(aOwner, aPoints);
}

// Takes a start and an end angle, not a sweep as the sectors do. Passing a sweep here would only
// give the same arc when the start is 0.
TPNDArc* TPNDFactory::AddBaseArc(TPNDBaseLabel& aOwner, int64_t cx, int64_t cy, int64_t Radio, float aStart,
                                 float aEnd) {
  TPNDArc& item = TPNDBaseItem::Create<TPNDArc>(aOwner, false, cx, cy, Radio, aStart, aEnd);
  ApplyPen(item, aOwner.ActiveLayer());
  item.SetStartAngle(aStart);
  item.SetEndAngle(aEnd);
  return Finish(aOwner, item);
}

// The three points go to the arc itself and not through ThreePointCircle, so what happens with
// collinear points is decided by TPNDArc and not by the radius 0 fallback of the circles and
// sectors.
TPNDArc* TPNDFactory::AddBaseArc(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                                 int64_t y3) {
  return FinishArc(aOwner, TPNDBaseItem::Create<TPNDArc>(aOwner, false, x1, y1, x2, y2, x3, y3));
}

// The two AddArc overloads are told apart by their number of arguments: five floats are a centre,
// a radius and two angles, six floats are three points.
TPNDArc* TPNDFactory::AddArc(TPNDBaseLabel& aOwner, float cx, float cy, float Radio, float aStart, float aEnd) {
  return AddBaseArc(aOwner, ToBase(aOwner, cx), ToBase(aOwner, cy), ToBase(aOwner, Radio), aStart, aEnd);
}

TPNDArc* TPNDFactory::AddArc(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3) {
  return AddBaseArc(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                    ToBase(aOwner, x3), ToBase(aOwner, y3));
}

namespace {

// Kept apart from FinishBarcode so that AddBarcode can set the font in between, after the item has
// its position and before the code and type are set.
TPNDBarcode& PlaceBarcode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDBarcode>(aOwner, {{x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
  return item;
}

// The text goes in first and the type second, so SetCodeType runs with the final text already
// present. Both are set before the sort.
TPNDBarcode* FinishBarcode(TPNDBaseLabel& aOwner, TPNDBarcode& aItem, const std::string& aCode, TQZLBarType aType) {
  aItem.SetBarCode(aCode);
  aItem.SetCodeType(aType);
  return Finish(aOwner, aItem);
}

}  // namespace

TPNDBarcode* TPNDFactory::AddBaseBarcode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode,
                                         TQZLBarType aType) {
  return FinishBarcode(aOwner, PlaceBarcode(aOwner, x1, y1), aCode, aType);
}

TPNDBarcode* TPNDFactory::AddBarcode(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode,
                                     TQZLBarType aType) {
  // Does not call AddBaseBarcode, because it also copies the layer's font name and height; the
  // base version leaves the font as the item was created.
  TPNDBarcode& item = PlaceBarcode(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
  const TPNDLayer& layer = aOwner.ActiveLayer();
  item.SetFontName(layer.FontName());
  item.SetFontHeight(layer.FontHeight());
  return FinishBarcode(aOwner, item, aCode, aType);
}

namespace {

// The two-dimensional codes: point 1, the layer's colour, then the code (which encodes it).
template <class T>
T* AddCode2D(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode) {
  T& item = CreatePlaced<T>(aOwner, {{x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
  // This runs while the item still holds the code it was created with. The caller's text follows
  // in SetCode, and the sort waits until the text has been encoded.
  item.CalcSize();
  item.SetCode(aCode);
  return Finish(aOwner, item);
}

}  // namespace

TPNDPDF417* TPNDFactory::AddBasePDF417(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode) {
  return AddCode2D<TPNDPDF417>(aOwner, x1, y1, aCode);
}

TPNDPDF417* TPNDFactory::AddPDF417(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode) {
  return AddBasePDF417(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), aCode);
}

TPNDDataMatrix* TPNDFactory::AddBaseDataMatrix(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1,
                                               const std::string& aCode) {
  return AddCode2D<TPNDDataMatrix>(aOwner, x1, y1, aCode);
}

TPNDDataMatrix* TPNDFactory::AddDataMatrix(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode) {
  return AddBaseDataMatrix(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), aCode);
}

TPNDQRCode* TPNDFactory::AddBaseQRCode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode) {
  return AddCode2D<TPNDQRCode>(aOwner, x1, y1, aCode);
}

TPNDQRCode* TPNDFactory::AddQRCode(TPNDBaseLabel& aOwner, float x1, float y1, const std::string& aCode) {
  return AddBaseQRCode(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), aCode);
}

TPNDPolyText* TPNDFactory::AddBasePolyText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  TPNDPolyText& item = CreatePlaced<TPNDPolyText>(aOwner, {{x1, y1}, {x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
  return Finish(aOwner, item);
}

TPNDPolyText* TPNDFactory::AddPolyText(TPNDBaseLabel& aOwner, float x1, float y1) {
  // Built here and not through AddBasePolyText, as this version assigns a single point where the
  // base version assigns the same position to two.
  TPNDPolyText& item = CreatePlaced<TPNDPolyText>(aOwner, {{ToBase(aOwner, x1), ToBase(aOwner, y1)}});
  item.SetColor(aOwner.ActiveLayer().Color());
  return Finish(aOwner, item);
}

// Replaces the document's content with a chart: a title, then one paragraph per task in a row of
// its own, then a paper size that fits them. It returns false when the text holds no tasks and
// lets parser errors through. The active layer's colour, pen width and font name are changed
// before the text is parsed and are not restored, whatever the outcome.
bool TPNDFactory::LoadGantt(TPNDBaseLabel& aOwner, const std::string& aGantt) {
  // Chart geometry in base points: one day is 10000 wide and one row 5000 high, so a three-day
  // task is a bar of 30000 by 5000.
  constexpr int64_t kMargin = 4000, kTitleHeight = 8000, kDay = 10000, kMilestone = 4000, kRow = 5000,
                    kMinPaperWidth = 120000;
  TPNDLayer& layer = aOwner.ActiveLayer();
  layer.SetColor(0xFF000000);
  layer.SetPenWidth(0.1f);
  layer.SetFontName("Verdana");
  layer.SetFontColor(0xFF000000);

  // Read before the document changes: a text that raises leaves items, units and history alone.
  TGanttParser parser;
  parser.Parse(aGantt);

  // Calls EndUpdate on every way out: the early return for an empty chart, the normal end and any
  // exception. It is constructed after BeginUpdate has returned, so the two calls stay paired even
  // if BeginUpdate itself raises.
  struct TEndUpdate {
    TPNDBaseLabel& Doc;
    ~TEndUpdate() { Doc.EndUpdate(); }
  };
  aOwner.BeginUpdate(true);
  TEndUpdate closing{aOwner};
  aOwner.SetUnits(TQZLUnits::unMM);
  aOwner.Clear(TQZLClearOpts{TQZLClear::cleAll}, true);
  // By now SetUnits and Clear have already run, so false does not mean that the document was left
  // as it was.
  if (parser.Elements().empty()) return false;
  UseDiagramSheet(aOwner);

  TPNDText* title = AddBaseText(aOwner, kMargin, kMargin);
  title->SetFontHeight(8);
  title->SetText(parser.Title());
  // Has to come before the loop, as AddBaseParagraph copies the layer's font height into each bar
  // when it is created. The title already exists and has its own height of 8. The layer is asked
  // for again here and not reached through the reference taken before Clear.
  aOwner.ActiveLayer().SetFontHeight(4);

  // Offsets in 64 bits from days saturated to 32 bits, so that no task, however far, wraps.
  const TDateTime earliest = parser.GetMinStartDate();
  // Truncation drops the part of a day: from 100.75 to 103.5 is 2.75 days, which counts as 2.
  // Clamping comes before the cast because converting a double outside the target's range to an
  // integer is undefined. The largest offset times 10000 still fits well into 64 bits.
  auto wholeDays = [](TDateTime aFrom, TDateTime aTo) -> int64_t {
    const double days = std::trunc(aTo - aFrom);
    return static_cast<int64_t>(std::clamp(days, -2147483648.0, 2147483647.0));
  };
  int64_t y = kMargin + kTitleHeight;
  int64_t rightmost = 0;
  for (const auto& task : parser.Elements()) {
    // A task that starts 3 days after the earliest one and lasts 5 gets left = 4000 + 30000 =
    // 34000 and a width of 50000, so its right edge is at 84000.
    const int64_t left = kMargin + kDay * wholeDays(earliest, task->StartDate());
    // A milestone is 4000 wide whatever its duration says. For other tasks a duration of 0 or less
    // is drawn as one day, so the bar never vanishes or runs backwards.
    const int64_t width = task->IsMilestone() ? kMilestone : kDay * std::max<int64_t>(task->Duration(), 1);
    rightmost = std::max(rightmost, left + width);
    TPNDParagraph* bar = AddBaseParagraph(aOwner, left, y, width, kRow);
    bar->SetHorzAlign(TQZLHorzAlign::haLeft);
    bar->SetVertAlign(TQZLVertAlign::vaCenter);
    // Colour 0 counts as no colour given; the bar then keeps the layer's back colour that
    // AddBaseParagraph has set.
    if (task->Color() != 0) bar->SetBackColor(task->Color());
    // A task named Design with progress 40 is shown as "Design (40%)"; progress of 0 or less
    // leaves the bare name.
    bar->SetText(task->Progress() > 0 ? task->Name() + " (" + std::to_string(task->Progress()) + "%)"
                                      : task->Name());
    y += kRow;
  }
  // One empty row stays free below the last bar. For three tasks y runs from 12000 to 27000 in the
  // loop and ends at 32000, which becomes the paper height.
  y += kRow;
  // The measure holds 32-bit sizes: a wider chart gets the widest paper it accepts.
  const int64_t paperWidth = std::min<int64_t>(std::max(kMinPaperWidth, rightmost + kMargin), INT32_MAX);
  // With the rightmost bar ending at 84000 the margin makes 88000, and the minimum raises that to
  // 120000. The sizes are converted back because the measure takes millimetres here.
  aOwner.Measure().SetPaperSizeMM(BaseToUnit(TQZLUnits::unMM, paperWidth),
                                  BaseToUnit(TQZLUnits::unMM, std::min<int64_t>(y, INT32_MAX)));
  return true;
}

// ---- Dimensions ----

namespace {

// The kind is fixed at creation and the points follow. All callers hand over the full set of eight
// points in their numbered order, even where some are only first values.
TPNDDim* FinishDim(TPNDBaseLabel& aOwner, TQZDimType aType, const std::vector<TQZLPto>& aPoints) {
  auto& item = TPNDBaseItem::Create<TPNDDim>(aOwner, false, aType);
  item.AssignPoints(aPoints);
  ApplyPen(item, aOwner.ActiveLayer());
  return Finish(aOwner, item);
}

// A circle's point in direction aAngle, and the first values of points 3 to 8 that the placement
// replaces at the first recalculation.
TPNDDim* AddCircleDim(TPNDBaseLabel& aOwner, TQZDimType aType, int64_t cx, int64_t cy, int64_t r, float aAngle) {
  using L = long double;
  // The angle is in radians, as std::cos and std::sin expect. Long double keeps more digits of the
  // product with a large radius than double would where the platform's type is wider.
  const L c = std::cos(static_cast<L>(aAngle)), sn = std::sin(static_cast<L>(aAngle));
  const L rr = static_cast<L>(r);
  const TQZLPto centre{cx, cy};
  const TQZLPto p{SatAdd(cx, Round(c * rr)), SatAdd(cy, Round(sn * rr))};
  // The horizontal end piece points away from the centre: to larger x on the right half of the
  // circle, to smaller x on the left half. A cosine of exactly 0 counts as the right.
  const int64_t sign = c >= 0 ? 1 : -1;
  const TPNDDimStyle& s = aOwner.ActiveDimStyle();
  if (aType == TQZDimType::dmtRadial1 || aType == TQZDimType::dmtDiameter1) {
    // For these two kinds the end piece is twice the extension size, without the drawing scale.
    // With centre (0, 0), radius 1000, angle 0 and an extension size of 100, p is (1000, 0) and l
    // is (1200, 0).
    const int64_t e = SatMul(s.BaseExtSize(), 2);
    if (aType == TQZDimType::dmtRadial1) {
      const TQZLPto l{SatAdd(p.bX, sign * e), p.bY};
      return FinishDim(aOwner, aType, {centre, p, p, l, centre, p, p, l});
    }
    // The point opposite p, found by subtracting the same offsets, so that points 1 and 2 are the
    // two ends of the diameter.
    const TQZLPto q{SatSub(cx, Round(c * rr)), SatSub(cy, Round(sn * rr))};
    const TQZLPto l{SatAdd(p.bX, sign * e), p.bY};
    return FinishDim(aOwner, aType, {p, q, p, l, p, q, q, l});
  }
  // The radial 2 and diameter 2 kinds leave the circle first: q lies one scaled extension beyond p
  // along the radius, and the end piece adds two more. Radius 1000 at angle 0 around (0, 0),
  // extension size 100 and scale 2 give e = 200, q = (1200, 0) and l = (1600, 0).
  const int64_t e = SatMul(s.BaseExtSize(), aOwner.Measure().DrawScale());
  const TQZLPto q{SatAdd(p.bX, Round(c * static_cast<L>(e))), SatAdd(p.bY, Round(sn * static_cast<L>(e)))};
  const TQZLPto l{SatAdd(q.bX, SatMul(sign, SatMul(e, 2))), q.bY};
  return FinishDim(aOwner, aType, {centre, p, q, l, centre, p, p, l});
}

}  // namespace

// ---- Flow charts ----

TPNDFlow* TPNDFactory::AddBaseFlow(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                                   TQZLFlowType aType) {
  auto& item = CreatePlaced<TPNDFlow>(aOwner, {{x1, y1}, {SatAdd(x1, Width), SatAdd(y1, Height)}});
  item.SetFlowType(aType);
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  ApplyFont(item, layer);
  return Finish(aOwner, item);
}

TPNDFlow* TPNDFactory::AddFlow(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height,
                               TQZLFlowType aType) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseFlow(aOwner, bx1, by1, SatSub(ToBase(aOwner, x1 + Width), bx1),
                     SatSub(ToBase(aOwner, y1 + Height), by1), aType);
}

// ---- Tables ----

TPNDTable* TPNDFactory::AddBaseTable(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  // Pen and back colour come from the layer; its font is not copied to the table, unlike for
  // paragraphs and flow shapes.
  auto& item = CreatePlaced<TPNDTable>(aOwner, {{x1, y1}, {SatAdd(x1, Width), SatAdd(y1, Height)}});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  return Finish(aOwner, item);
}

TPNDTable* TPNDFactory::AddTable(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseTable(aOwner, bx1, by1, SatSub(ToBase(aOwner, x1 + Width), bx1), SatSub(ToBase(aOwner, y1 + Height), by1));
}

// ---- Gauges, ratings and Nutri-Score labels ----

namespace {

// The common ending of levels, ratings and Nutri-Score labels: pen, back colour, then the sort.
// The item must already have its points.
template <class T>
T* FinishShaded(TPNDBaseLabel& aOwner, T& aItem) {
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(aItem, layer);
  aItem.SetBackColor(layer.BackColor());
  return Finish(aOwner, aItem);
}

}  // namespace

TPNDLevel* TPNDFactory::AddBaseLevel(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Radio) {
  return FinishShaded(aOwner, CreatePlaced<TPNDLevel>(aOwner, {{SatSub(x1, Radio), SatSub(y1, Radio)},
                                                                {SatAdd(x1, Radio), SatAdd(y1, Radio)}}));
}

// The corners are the conversions of the sums in the document's unit.
TPNDLevel* TPNDFactory::AddLevel(TPNDBaseLabel& aOwner, float x1, float y1, float Radio) {
  auto& item = CreatePlaced<TPNDLevel>(aOwner, {{ToBase(aOwner, x1 - Radio), ToBase(aOwner, y1 - Radio)},
                                                {ToBase(aOwner, x1 + Radio), ToBase(aOwner, y1 + Radio)}});
  return FinishShaded(aOwner, item);
}

TPNDRank* TPNDFactory::AddBaseRank(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return FinishShaded(aOwner, CreatePlaced<TPNDRank>(aOwner, {{x1, y1}, {SatAdd(x1, Width), SatAdd(y1, Height)}}));
}

TPNDRank* TPNDFactory::AddRank(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseRank(aOwner, bx1, by1, SatSub(ToBase(aOwner, x1 + Width), bx1),
                     SatSub(ToBase(aOwner, y1 + Height), by1));
}

TPNDNutriScore* TPNDFactory::AddBaseNutriScore(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                               int64_t Height) {
  return FinishShaded(aOwner,
                      CreatePlaced<TPNDNutriScore>(aOwner, {{x1, y1}, {SatAdd(x1, Width), SatAdd(y1, Height)}}));
}

TPNDNutriScore* TPNDFactory::AddNutriScore(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseNutriScore(aOwner, bx1, by1, SatSub(ToBase(aOwner, x1 + Width), bx1),
                           SatSub(ToBase(aOwner, y1 + Height), by1));
}

namespace {

// Despite its name this does not sort; callers wrap it in Finish. Type, anchor indexes and both
// item IDs are set before CalcLinkPoints, since the route depends on them, and Recalc then works
// on the calculated points. The IDs are the items' internal ones, as returned by InID.
TPNDLink& FinishLink(TPNDBaseLabel& aOwner, TPNDLink& aItem, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                     TQZLinkType aType) {
  aItem.SetLinkType(aType);
  aItem.SetFromIndex(Idx1);
  aItem.SetToIndex(Idx2);
  aItem.SetFromID(Id1);
  aItem.SetToID(Id2);
  aItem.CalcLinkPoints(true);
  aItem.Recalc(2);
  ApplyPen(aItem, aOwner.ActiveLayer());
  return aItem;
}

// Both poly-link builders call this before Create, so an odd array raises without leaving a
// connector on the document. An empty array passes and gives a connector with no points of its
// own.
void CheckEven(size_t aCount) {
  if (aCount % 2 != 0) throw EPondari(TPNDMsg::GetErrorValue("EvenNumber"));
}

// The item of user ID aID that offers anchors, or nullptr.
TPNDBaseItem* LinkTarget(const TPNDBaseLabel& aOwner, const std::string& aID) {
  // The first item with the ID decides. If it offers no anchors or has no positive internal ID,
  // the result is nullptr, even when a later item with the same ID would qualify.
  for (int i = 0; i < aOwner.ItemsCount(); ++i) {
    TPNDBaseItem& item = aOwner.ItemAt(i);
    if (item.GetID() != aID) continue;
    if (dynamic_cast<IQZLLink*>(&item) == nullptr || item.InID() <= 0) return nullptr;
    return &item;
  }
  return nullptr;
}

// Symbols number their anchors 50 higher, so index 3 becomes 53, while other kinds keep the index
// as given. The sum is formed as int and capped before it is narrowed: 32760 gives 32767 and not a
// negative number.
int16_t SymbolAnchor(const TPNDBaseItem& aItem, int16_t aIndex) {
  return aItem.ItemType() == TQZLItemType::itSymbol ? static_cast<int16_t>(std::min(aIndex + 50, INT16_MAX)) : aIndex;
}

}  // namespace

TPNDDim* TPNDFactory::AddBaseDim(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t pX,
                                 int64_t pY) {
  // The type is handed to CalcDimPoints together with points 3 to 8, and the item is created with
  // whatever kind the call leaves in it. The vector gets its eight elements up front because the
  // call fills them in place.
  TQZDimType type = TQZDimType::dmtHorz;
  std::vector<TQZLPto> points(8);
  points[0] = {x1, y1};
  points[1] = {x2, y2};
  aOwner.CalcDimPoints(x1, y1, x2, y2, pX, pY, type, points[2].bX, points[2].bY, points[3].bX, points[3].bY,
                       points[4].bX, points[4].bY, points[5].bX, points[5].bY, points[6].bX, points[6].bY,
                       points[7].bX, points[7].bY);
  return FinishDim(aOwner, type, points);
}

TPNDDim* TPNDFactory::AddDim(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float pX, float pY) {
  return AddBaseDim(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                    ToBase(aOwner, pX), ToBase(aOwner, pY));
}

TPNDDim* TPNDFactory::AddBaseDimAngle(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                      int64_t x3, int64_t y3, int64_t x4, int64_t y4, int64_t pX, int64_t pY) {
  // Points 1 to 4 are the ends of the two lines and point 8 is the given position; the empty
  // points 5 to 7 are filled in by DimAngleArc. When it finds no arc, nullptr is returned and no
  // item has been created.
  std::vector<TQZLPto> points{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}, {}, {}, {}, {pX, pY}};
  if (!DimAngleArc(points[0], points[1], points[2], points[3], points[7], points[4], points[5], points[6]))
    return nullptr;
  return FinishDim(aOwner, TQZDimType::dmtAngle, points);
}

TPNDDim* TPNDFactory::AddDimAngle(TPNDBaseLabel& aOwner, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4, float pX, float pY) {
  return AddBaseDimAngle(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1), ToBase(aOwner, x2), ToBase(aOwner, y2),
                         ToBase(aOwner, x3), ToBase(aOwner, y3), ToBase(aOwner, x4), ToBase(aOwner, y4),
                         ToBase(aOwner, pX), ToBase(aOwner, pY));
}

TPNDDim* TPNDFactory::AddBaseDimRadial1(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                        float aAngle) {
  return AddCircleDim(aOwner, TQZDimType::dmtRadial1, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDDim* TPNDFactory::AddBaseDimRadial2(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                        float aAngle) {
  return AddCircleDim(aOwner, TQZDimType::dmtRadial2, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDDim* TPNDFactory::AddBaseDimDiameter1(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                          float aAngle) {
  return AddCircleDim(aOwner, TQZDimType::dmtDiameter1, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDDim* TPNDFactory::AddBaseDimDiameter2(TPNDBaseLabel& aOwner, int64_t aCenterX, int64_t aCenterY, int64_t aRadius,
                                          float aAngle) {
  return AddCircleDim(aOwner, TQZDimType::dmtDiameter2, aCenterX, aCenterY, aRadius, aAngle);
}
// Only the lengths are converted. The angle passes through unchanged, in radians, whatever the
// document's unit is.
TPNDDim* TPNDFactory::AddDimRadial1(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius,
                                    float aAngle) {
  return AddBaseDimRadial1(aOwner, ToBase(aOwner, aCenterX), ToBase(aOwner, aCenterY), ToBase(aOwner, aRadius), aAngle);
}
TPNDDim* TPNDFactory::AddDimRadial2(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius,
                                    float aAngle) {
  return AddBaseDimRadial2(aOwner, ToBase(aOwner, aCenterX), ToBase(aOwner, aCenterY), ToBase(aOwner, aRadius), aAngle);
}
TPNDDim* TPNDFactory::AddDimDiameter1(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius,
                                      float aAngle) {
  return AddBaseDimDiameter1(aOwner, ToBase(aOwner, aCenterX), ToBase(aOwner, aCenterY), ToBase(aOwner, aRadius),
                             aAngle);
}
TPNDDim* TPNDFactory::AddDimDiameter2(TPNDBaseLabel& aOwner, float aCenterX, float aCenterY, float aRadius,
                                      float aAngle) {
  return AddBaseDimDiameter2(aOwner, ToBase(aOwner, aCenterX), ToBase(aOwner, aCenterY), ToBase(aOwner, aRadius),
                             aAngle);
}

// ---- Connectors ----

TPNDLink* TPNDFactory::AddBaseLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                   TQZLinkType aType) {
  // Expects internal item IDs; AddLink is the entry for user IDs and resolves them first. The
  // connector is created without points of its own, and FinishLink calculates its route.
  auto& item = TPNDBaseItem::Create<TPNDLink>(aOwner, false);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

// Both ends are looked up before anything is created, so an unknown or unsuitable ID returns
// nullptr and leaves the document as it was. The anchor indexes are shifted for symbols only,
// separately for each end.
TPNDLink* TPNDFactory::AddLink(TPNDBaseLabel& aOwner, const std::string& Id1, const std::string& Id2, int16_t Idx1,
                               int16_t Idx2, TQZLinkType aType) {
  TPNDBaseItem* from = LinkTarget(aOwner, Id1);
  if (from == nullptr) return nullptr;
  TPNDBaseItem* to = LinkTarget(aOwner, Id2);
  if (to == nullptr) return nullptr;
  return AddBaseLink(aOwner, from->InID(), to->InID(), SymbolAnchor(*from, Idx1), SymbolAnchor(*to, Idx2), aType);
}

TPNDLink* TPNDFactory::AddBasePolyLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                       TQZLinkType aType, const std::vector<int64_t>& aPoints) {
  CheckEven(aPoints.size());
  auto& item = TPNDBaseItem::Create<TPNDLink>(aOwner, false, static_cast<int32_t>(aPoints.size() / 2));
  // Points are numbered from 1, so values 0 and 1 make point 1 and values 2 and 3 point 2.
  // Coordinates outside 32 bits are clamped to its ends. All points are set before FinishLink,
  // which calculates the route from them.
  for (size_t i = 0; i + 1 < aPoints.size(); i += 2)
    item.SetBasePoint(static_cast<int32_t>(i / 2 + 1), ClampToInt32(aPoints[i]), ClampToInt32(aPoints[i + 1]), false);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

// Takes internal IDs like the base version; only the points differ, going to SetLinkPoint as
// floats without a conversion here.
TPNDLink* TPNDFactory::AddPolyLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                   TQZLinkType aType, const std::vector<float>& aPoints) {
  CheckEven(aPoints.size());
  auto& item = TPNDBaseItem::Create<TPNDLink>(aOwner, false, static_cast<int32_t>(aPoints.size() / 2));
  for (size_t i = 0; i + 1 < aPoints.size(); i += 2)
    item.SetLinkPoint(static_cast<int32_t>(i / 2 + 1), aPoints[i], aPoints[i + 1]);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

}  // namespace pnd
