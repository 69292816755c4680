// The title block of flow charts and drawings: a frame around the sheet and a block in its bottom
// right corner with the title, the author and (in drawings) the drawing scale, on a layer of its
// own. And the question whether the background layer's picture keeps margins.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;

constexpr const char* kBlockIDs[] = {"bxIDLine1", "bxIDLine2", "bxIDLine3",  "bxIDFrame",
                                     "bxIDPageFrame", "bxIDScale", "bxIDTitle", "bxIDAuthor"};
// The farthest any corner of the block lies from the label's edges, in base points on paper.
constexpr int64_t kBlockReach = 90 * 1000;

std::string ScaleText(const TPNDMeasure& aMeasure) { return "1:" + std::to_string(aMeasure.DrawScale()); }

// The block's texts are set through the text facet; an item of another kind that happens to
// carry a block ID is left alone.
void SetBlockText(TPNDBaseItem& aItem, const std::string& aText) {
  if (auto* text = dynamic_cast<IQZLText*>(&aItem)) text->SetText(aText);
}

}  // namespace

void TPNDBaseLabel::FillBoxLayer(bool aReset) {
  if (fEditorMode != TQZLEditorMode::emFlowChart && fEditorMode != TQZLEditorMode::emDrawing) return;
  const bool drawing = fEditorMode == TQZLEditorMode::emDrawing;

  TPNDLayer* box = nullptr;
  for (const auto& layer : fLayers)
    if (layer->Options().Contains(TQZLayerOp::lopBox)) {
      box = layer.get();
      break;
    }
  if (box == nullptr) aReset = true;

  // Every refusal comes before the first change: a refused reset leaves the layers, the items and
  // the undo history as they were.
  if (aReset) {
    // The block's corners lie up to 90 mm on paper from the label's edges: at a scale where those
    // base coordinates leave Int64 the block cannot be stored, and the measure's range error says so.
    const int64_t reach = std::max({std::abs(fMeasure->GetSize(TQZLMeasureType::mtLabelWidth, false)),
                                    std::abs(fMeasure->GetSize(TQZLMeasureType::mtLabelHeight, false)), kBlockReach});
    fMeasure->CheckDrawScale(reach, reach);
    // An item off the box layer that already carries a block ID would stop the rebuild half-way.
    if (fOptions.Contains(TPondariOption::loUniqueID))
      for (const auto& item : fItems)
        if (box == nullptr || item->Layer() != box)
          for (const char* id : kBlockIDs)
            if (SameTextAscii(item->GetID(), id)) throw EPondari(TPNDMsg::GetErrorValue("RepeatID"));
  }

  ClearSelection(false);
  if (box == nullptr) {
    box = &TPNDLayer::Create(*this, TPNDMsg::GetInfoValue("BoxLayer"), kBlack, 0xFFFFFFFF);
    TQZLayerOpts options = box->Options();
    options.Include(TQZLayerOp::lopBox);
    options.Exclude(TQZLayerOp::lopSelectable);
    box->SetOptions(options);
  }

  TPNDUpdateGuard bracket(*this, true);
  if (aReset) {
    // Freed without a delete command: the block is rebuilt below in the same undo group.
    for (int i = ItemsCount() - 1; i >= 0; --i)
      if (fItems[static_cast<size_t>(i)]->Layer() == box) DiscardItem(fItems[static_cast<size_t>(i)].get(), fUndo.size());

    // Offsets are millimetres on paper: at any drawing scale the block keeps its printed size.
    const int64_t scale = fMeasure->DrawScale();
    const int64_t W = LabelExtentWidth();
    const int64_t H = LabelExtentHeight();
    // Within the range checked above; only a label of negative size can take W - mm past Int64.
    auto mm = [scale](int64_t aMM) { return aMM * 1000 * scale; };
    auto fromW = [&](int64_t aMM) { return SatSub(W, mm(aMM)); };
    auto fromH = [&](int64_t aMM) { return SatSub(H, mm(aMM)); };
    auto place = [&](TPNDBaseItem* aItem, const char* aID) -> TPNDBaseItem& {
      aItem->SetID(aID);
      aItem->SetLayer(box);
      aItem->SetColor(kBlack);
      return *aItem;
    };
    auto line = [&](const char* aID, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
      place(NewLine(x1, y1, x2, y2), aID).SetPenWidth(0.5f);
    };
    auto frame = [&](const char* aID, int64_t x, int64_t y, int64_t w, int64_t h) {
      TPNDBaseItem& item = place(NewRectangle(x, y, w, h), aID);
      item.SetPenWidth(1.0f);
      if (auto* radius = dynamic_cast<IQZLRadio*>(&item)) radius->SetBaseRadio(0);
      if (auto* back = dynamic_cast<IQZLBack*>(&item)) back->SetFilled(false);
    };
    auto text = [&](const char* aID, int64_t x, int64_t y, const std::string& aText, float aHeight, bool aBold) {
      TPNDBaseItem& item = place(NewText(x, y), aID);
      if (auto* font = dynamic_cast<IQZLFont*>(&item)) {
        font->SetFontName("Verdana");
        font->SetFontHeight(aHeight);
        if (aBold) font->SetBold(true);
      }
      if (auto* align = dynamic_cast<IQZLAlign*>(&item)) {
        align->SetHorzAlign(TQZLHorzAlign::haCenter);
        align->SetVertAlign(TQZLVertAlign::vaCenter);
      }
      SetBlockText(item, aText);
    };

    line("bxIDLine1", fromW(90), fromH(40), fromW(10), fromH(40));
    if (drawing) line("bxIDLine2", fromW(40), fromH(40), fromW(40), fromH(10));
    line("bxIDLine3", fromW(90), fromH(30), fromW(40), fromH(30));
    frame("bxIDFrame", fromW(90), fromH(50), mm(80), mm(40));
    frame("bxIDPageFrame", mm(10), mm(10), fromW(20), fromH(20));
    if (drawing) text("bxIDScale", fromW(25), fromH(25), ScaleText(*fMeasure), 8.0f, true);
    text("bxIDTitle", fromW(50), fromH(45), fMeasure->Title, 5.0f, false);
    text("bxIDAuthor", fromW(65), fromH(35), fMeasure->Author, 4.0f, false);
  } else {
    for (int i = ItemsCount() - 1; i >= 0; --i) {
      TPNDBaseItem& item = *fItems[static_cast<size_t>(i)];
      if (SameTextAscii(item.GetID(), "bxIDScale"))
        SetBlockText(item, ScaleText(*fMeasure));
      else if (SameTextAscii(item.GetID(), "bxIDTitle"))
        SetBlockText(item, fMeasure->Title);
      else if (SameTextAscii(item.GetID(), "bxIDAuthor"))
        SetBlockText(item, fMeasure->Author);
    }
  }
  bracket.Commit();
}

bool TPNDBaseLabel::HasBackMargins() const {
  if (fIdxBack < 1 || fIdxBack > LayersCount()) return false;
  const TPNDLayer& back = *fLayers[static_cast<size_t>(fIdxBack - 1)];
  return back.BaseImgMarLeft() > 0 || back.BaseImgMarTop() > 0 || back.BaseImgMarRight() > 0 ||
         back.BaseImgMarBottom() > 0;
}

}  // namespace pnd
