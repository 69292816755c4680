// The title block of flow charts and drawings: a frame around the sheet and a block in its bottom
// right corner with the title, the author and (in drawings) the drawing scale, on a layer of its
// own. And the question whether the background layer's picture keeps margins.
#include <string>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

constexpr TAlphaColor kBlack = 0xFF000000;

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
  ClearSelection(false);

  TPNDLayer* box = nullptr;
  for (const auto& layer : fLayers)
    if (layer->Options().Contains(TQZLayerOp::lopBox)) {
      box = layer.get();
      break;
    }
  if (box == nullptr) {
    box = &TPNDLayer::Create(*this, TPNDMsg::GetInfoValue("BoxLayer"), kBlack, 0xFFFFFFFF);
    TQZLayerOpts options = box->Options();
    options.Include(TQZLayerOp::lopBox);
    options.Exclude(TQZLayerOp::lopSelectable);
    box->SetOptions(options);
    aReset = true;
  }

  if (aReset && fOptions.Contains(TPondariOption::loUniqueID)) {
    // An item off the box layer that already carries a block ID would stop the rebuild half-way;
    // refuse before anything is freed.
    for (const auto& item : fItems)
      if (item->Layer() != box)
        for (const char* id : {"bxIDLine1", "bxIDLine2", "bxIDLine3", "bxIDFrame", "bxIDPageFrame", "bxIDScale",
                               "bxIDTitle", "bxIDAuthor"})
          if (SameTextAscii(item->GetID(), id)) throw EPondari(TPNDMsg::GetErrorValue("RepeatID"));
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
    auto mm = [scale](int64_t aMM) { return aMM * 1000 * scale; };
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

    line("bxIDLine1", W - mm(90), H - mm(40), W - mm(10), H - mm(40));
    if (drawing) line("bxIDLine2", W - mm(40), H - mm(40), W - mm(40), H - mm(10));
    line("bxIDLine3", W - mm(90), H - mm(30), W - mm(40), H - mm(30));
    frame("bxIDFrame", W - mm(90), H - mm(50), mm(80), mm(40));
    frame("bxIDPageFrame", mm(10), mm(10), W - mm(20), H - mm(20));
    if (drawing) text("bxIDScale", W - mm(25), H - mm(25), ScaleText(*fMeasure), 8.0f, true);
    text("bxIDTitle", W - mm(50), H - mm(45), fMeasure->Title, 5.0f, false);
    text("bxIDAuthor", W - mm(65), H - mm(35), fMeasure->Author, 4.0f, false);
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
