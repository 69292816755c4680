#include "component/factory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "import/gantt_parser.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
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

bool TPNDFactory::LoadGantt(TPNDBaseLabel& aOwner, const std::string& aGantt) {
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

  struct TEndUpdate {
    TPNDBaseLabel& Doc;
    ~TEndUpdate() { Doc.EndUpdate(); }
  };
  aOwner.BeginUpdate(true);
  TEndUpdate closing{aOwner};
  aOwner.SetUnits(TQZLUnits::unMM);
  aOwner.Clear(TQZLClearOpts{TQZLClear::cleAll}, true);
  if (parser.Elements().empty()) return false;

  TPNDText* title = AddBaseText(aOwner, kMargin, kMargin);
  title->SetFontHeight(8);
  title->SetText(parser.Title());
  aOwner.ActiveLayer().SetFontHeight(4);

  // Offsets in 64 bits from days saturated to 32 bits, so that no task, however far, wraps.
  const TDateTime earliest = parser.GetMinStartDate();
  auto wholeDays = [](TDateTime aFrom, TDateTime aTo) -> int64_t {
    const double days = std::trunc(aTo - aFrom);
    return static_cast<int64_t>(std::clamp(days, -2147483648.0, 2147483647.0));
  };
  int64_t y = kMargin + kTitleHeight;
  int64_t rightmost = 0;
  for (const auto& task : parser.Elements()) {
    const int64_t left = kMargin + kDay * wholeDays(earliest, task->StartDate());
    const int64_t width = task->IsMilestone() ? kMilestone : kDay * std::max<int64_t>(task->Duration(), 1);
    rightmost = std::max(rightmost, left + width);
    TPNDParagraph* bar = AddBaseParagraph(aOwner, left, y, width, kRow);
    bar->SetHorzAlign(TQZLHorzAlign::haLeft);
    bar->SetVertAlign(TQZLVertAlign::vaCenter);
    if (task->Color() != 0) bar->SetBackColor(task->Color());
    bar->SetText(task->Progress() > 0 ? task->Name() + " (" + std::to_string(task->Progress()) + "%)"
                                      : task->Name());
    y += kRow;
  }
  y += kRow;
  // The measure holds 32-bit sizes: a wider chart gets the widest paper it accepts.
  const int64_t paperWidth = std::min<int64_t>(std::max(kMinPaperWidth, rightmost + kMargin), INT32_MAX);
  aOwner.Measure().SetPaperSizeMM(BaseToUnit(TQZLUnits::unMM, paperWidth),
                                  BaseToUnit(TQZLUnits::unMM, std::min<int64_t>(y, INT32_MAX)));
  return true;
}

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

namespace {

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

void CheckEven(size_t aCount) {
  if (aCount % 2 != 0) throw EPondari(TPNDMsg::GetErrorValue("EvenNumber"));
}

// The item of user ID aID that offers anchors, or nullptr.
TPNDBaseItem* LinkTarget(const TPNDBaseLabel& aOwner, const std::string& aID) {
  for (int i = 0; i < aOwner.ItemsCount(); ++i) {
    TPNDBaseItem& item = aOwner.ItemAt(i);
    if (item.GetID() != aID) continue;
    if (dynamic_cast<IQZLLink*>(&item) == nullptr || item.InID() <= 0) return nullptr;
    return &item;
  }
  return nullptr;
}

int16_t SymbolAnchor(const TPNDBaseItem& aItem, int16_t aIndex) {
  return aItem.ItemType() == TQZLItemType::itSymbol ? static_cast<int16_t>(std::min(aIndex + 50, INT16_MAX)) : aIndex;
}

}  // namespace

TPNDLink* TPNDFactory::AddBaseLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                   TQZLinkType aType) {
  auto& item = TPNDBaseItem::Create<TPNDLink>(aOwner, false);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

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
  for (size_t i = 0; i + 1 < aPoints.size(); i += 2)
    item.SetBasePoint(static_cast<int32_t>(i / 2 + 1), ClampToInt32(aPoints[i]), ClampToInt32(aPoints[i + 1]), false);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

TPNDLink* TPNDFactory::AddPolyLink(TPNDBaseLabel& aOwner, int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2,
                                   TQZLinkType aType, const std::vector<float>& aPoints) {
  CheckEven(aPoints.size());
  auto& item = TPNDBaseItem::Create<TPNDLink>(aOwner, false, static_cast<int32_t>(aPoints.size() / 2));
  for (size_t i = 0; i + 1 < aPoints.size(); i += 2)
    item.SetLinkPoint(static_cast<int32_t>(i / 2 + 1), aPoints[i], aPoints[i + 1]);
  return Finish(aOwner, FinishLink(aOwner, item, Id1, Id2, Idx1, Idx2, aType));
}

}  // namespace pnd
