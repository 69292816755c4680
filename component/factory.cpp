#include "component/factory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/units.h"
#include "import/gantt_parser.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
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

namespace {

// The two-dimensional codes: point 1, the layer's colour, then the code (which encodes it).
template <class T>
T* AddCode2D(TPNDBaseLabel& aOwner, int64_t x1, int64_t y1, const std::string& aCode) {
  T& item = CreatePlaced<T>(aOwner, {{x1, y1}});
  item.SetColor(aOwner.ActiveLayer().Color());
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

}  // namespace pnd
