#include "component/factory.h"

#include <atomic>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "foundation/units.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/point_component.h"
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
  item.AssignPoints(aPoints);
  return item;
}

// The parts of the active layer's style; each kind takes the ones it has.
void ApplyPen(TPNDBaseItem& aItem, const TPNDLayer& aLayer) {
  aItem.SetColor(aLayer.Color());
  aItem.SetPenWidth(aLayer.PenWidth());
}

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
  aOwner.SortItemsZLayer();
  return &aItem;
}

int64_t ToBase(const TPNDBaseLabel& aOwner, float aValue) { return UnitToBase(aOwner.Units(), aValue); }

}  // namespace

void TPNDFactory::SetDPI(int32_t aDPIX, int32_t aDPIY) {
  gDPIX = aDPIX;
  gDPIY = aDPIY;
}
int32_t TPNDFactory::DPIX() { return gDPIX; }
int32_t TPNDFactory::DPIY() { return gDPIY; }

TPNDPoint* TPNDFactory::AddBasePoint(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDPoint>(aOwner, {{x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
  return Finish(aOwner, item);
}

TPNDPoint* TPNDFactory::AddPoint(TPNDBaseLabel& aOwner, float x1, float y1) {
  return AddBasePoint(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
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
  auto& item = CreatePlaced<TPNDRectangle>(aOwner, {{x1, y1}, {x1 + Width, y1 + Height}});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  return Finish(aOwner, item);
}

// The far corner is the conversion of the sum in the document's unit, so that a corner given as
// position plus size lands where the same corner given directly would.
TPNDRectangle* TPNDFactory::AddRectangle(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseRectangle(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1);
}

TPNDText* TPNDFactory::AddBaseText(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDText>(aOwner, {{x1, y1}, {x1, y1}});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  item.SetColor(layer.Color());
  ApplyFont(item, layer);
  return Finish(aOwner, item);
}

TPNDText* TPNDFactory::AddText(TPNDBaseLabel& aOwner, float x1, float y1) {
  return AddBaseText(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
}

TPNDParagraph* TPNDFactory::AddBaseParagraph(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, int64_t Width,
                                             int64_t Height) {
  auto& item = CreatePlaced<TPNDParagraph>(aOwner, {{x1, y1}, {x1 + Width, y1 + Height}});
  const TPNDLayer& layer = aOwner.ActiveLayer();
  ApplyPen(item, layer);
  item.SetBackColor(layer.BackColor());
  ApplyFont(item, layer);
  return Finish(aOwner, item);
}

TPNDParagraph* TPNDFactory::AddParagraph(TPNDBaseLabel& aOwner, float x1, float y1, float Width, float Height) {
  const int64_t bx1 = ToBase(aOwner, x1), by1 = ToBase(aOwner, y1);
  return AddBaseParagraph(aOwner, bx1, by1, ToBase(aOwner, x1 + Width) - bx1, ToBase(aOwner, y1 + Height) - by1);
}

namespace {

TPNDBarcode& PlaceBarcode(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1) {
  auto& item = CreatePlaced<TPNDBarcode>(aOwner, {{x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
  return item;
}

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
  TPNDBarcode& item = PlaceBarcode(aOwner, ToBase(aOwner, x1), ToBase(aOwner, y1));
  const TPNDLayer& layer = aOwner.ActiveLayer();
  item.SetFontName(layer.FontName());
  item.SetFontHeight(layer.FontHeight());
  return FinishBarcode(aOwner, item, aCode, aType);
}

}  // namespace pnd
