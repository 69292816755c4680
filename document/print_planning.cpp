// Print-run planning: how many labels and pages a run gives, which sources take part, and the
// stepping of records and counters label by label while pages are filled.
#include <algorithm>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/print_info.h"

namespace pnd {

namespace {

using F = TQZLFillType;

int32_t HeldInInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void TPNDBaseLabel::CheckPrintData() {
  TPNDBasePrintInfo& info = *fPrintInfo;
  info.SetCurrentLabel(1);
  info.SetCurrentPage(1);
  info.SetPagesToPrint(1);
  info.SetLabelsToPrint(HeldInInt32(static_cast<int64_t>(info.NumLabs()) * info.Repetition()));
  info.SetLastPageFill(-1);
  info.SetFillType(F::ftNone);
  fData->ResetActive();
  for (const auto& counter : fCounters) counter->SetActive(false);

  for (const auto& item : fItems) {
    if (!item->Options().Contains(TQZLayerOp::lopVisible) || !item->Options().Contains(TQZLayerOp::lopPrint) ||
        !item->aIsData)
      continue;
    const auto* data = dynamic_cast<const IQZLData*>(item.get());
    if (!data) continue;
    switch (data->FillType()) {
      case F::ftCounter:
        if (!fCounters.empty()) {
          TPNDCounter* counter = FindCounter(data->FillName());
          if (counter && !counter->Active()) {
            info.SetFillType(F::ftCounter);
            counter->SetActive(true);
            counter->Reset();
            info.SetLabelsToPrint(std::max(info.LabelsToPrint(), counter->NumLabs()));
          }
        }
        break;
      case F::ftList:
        if (TQZValList* list = fData->FindListVal(data->FillName())) list->SetActive(true);
        fData->SetHasList(true);
        break;
      case F::ftAsk:
        if (TQZAskField* question = fData->FindAskField(data->FillName())) question->Active = true;
        fData->SetHasQuest(true);
        break;
      default: break;
    }
  }

  fData->PrepareData();
  if (fData->Numlabels() != 0) {
    const bool counters = info.FillType() == F::ftCounter;
    switch (fData->DataType()) {
      case TQZLDataType::dtyDataset: info.SetFillType(counters ? F::ftFieldCount : F::ftField); break;
      case TQZLDataType::dtyJson: info.SetFillType(counters ? F::ftJsonCount : F::ftJson); break;
      case TQZLDataType::dtyCsv: info.SetFillType(counters ? F::ftCsvCount : F::ftCsv); break;
      default: break;
    }
  } else {
    info.SetFillType(F::ftNone);
  }
  info.SetLabelsToPrint(std::max(info.LabelsToPrint(), fData->Numlabels()));

  const int64_t first = info.FirstPageLabels();
  const int64_t perPage = info.LabelsPerPage();
  const int64_t labels = info.LabelsToPrint();
  if (first < labels && perPage > 0) {
    const int64_t rest = labels - first;
    info.SetPagesToPrint(HeldInInt32(rest / perPage + 1 + (rest % perPage != 0 ? 1 : 0)));
  } else {
    info.SetPagesToPrint(1);
  }
}

void TPNDBaseLabel::NextData() {
  auto stepCounters = [this] {
    for (auto it = fCounters.rbegin(); it != fCounters.rend(); ++it)
      if ((*it)->Active()) (*it)->Next();
  };
  switch (fPrintInfo->FillType()) {
    case F::ftField:
    case F::ftJson:
    case F::ftCsv: fData->NextRecord(); break;
    case F::ftCounter: stepCounters(); break;
    case F::ftFieldCount:
    case F::ftJsonCount:
    case F::ftCsvCount:
      // Records and counters together: both move.
      fData->NextRecord();
      stepCounters();
      break;
    default: break;
  }
}

void TPNDBaseLabel::GoToPage(int32_t aPage, bool aFillData, bool aCheck) {
  TPNDBasePrintInfo& info = *fPrintInfo;
  if (aPage < 1) aPage = 1;
  if (aPage == 1) {
    fData->RestartData();
    info.SetCurrentLabel(1);
    info.SetCurrentPage(1);
  } else if (aPage == info.CurrentPage() && aCheck) {
    // already there
  } else if (!fData->FieldRepeat().empty()) {
    fData->RestartData();
    const int32_t rows = fMeasure->Rows(), columns = fMeasure->Columns();
    const int64_t limit = info.LabelsToPrint();
    int64_t label = 1;
    bool done = false;
    for (int32_t page = 1; page < aPage && !done; ++page) {
      for (int32_t r = page == 1 ? info.FirstRow() : 1; r <= rows && !done; ++r) {
        for (int32_t c = (page == 1 && r == info.FirstRow()) ? info.FirstCol() : 1; c <= columns; ++c) {
          NextData();
          ++label;
          if (label > limit) {
            done = true;
            break;
          }
        }
      }
    }
    info.SetCurrentLabel(HeldInInt32(label));
    info.SetCurrentPage(aPage);
  } else {
    const int64_t repetition = std::max<int32_t>(info.Repetition(), 1);
    const int64_t i = static_cast<int64_t>(info.FirstPageLabels()) +
                      static_cast<int64_t>(info.LabelsPerPage()) * (static_cast<int64_t>(aPage) - 2) + 1;
    const int64_t record = i / repetition + (i % repetition != 0 ? 1 : 0);
    fData->SetPos(HeldInInt32(record));
    fData->SetPosRepeat(HeldInInt32((i - 1) % repetition + 1));
    info.SetCurrentLabel(HeldInInt32(i));
    info.SetCurrentPage(aPage);
  }
  if (aFillData) FillPage(aPage);
}

void TPNDBaseLabel::FillPage(int32_t aPage) {
  TPNDBasePrintInfo& info = *fPrintInfo;
  if (aPage == info.LastPageFill()) return;
  const int32_t rows = fMeasure->Rows(), columns = fMeasure->Columns();
  const int64_t limit = info.LabelsToPrint();
  int64_t label = info.CurrentLabel();
  // The copies by cell, so that each cell finds its copies without a walk over the whole list.
  std::vector<std::vector<TPNDBaseItem*>> cells(static_cast<size_t>(std::max(rows, 0)) *
                                                static_cast<size_t>(std::max(columns, 0)));
  for (const auto& copy : fPreview) {
    const int r = copy->aRow, c = copy->aCol;
    if (r >= 1 && r <= rows && c >= 1 && c <= columns)
      cells[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1)].push_back(copy.get());
  }
  int32_t c = aPage == 1 ? info.FirstCol() : 1;
  for (int32_t r = aPage == 1 ? info.FirstRow() : 1; r <= rows && label <= limit; ++r) {
    for (; c <= columns && label <= limit; ++c) {
      for (TPNDBaseItem* copy : cells[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1)])
        copy->FillData(true);
      NextData();
      ++label;
    }
    c = 1;
  }
  info.SetLastPageFill(aPage);
}

void TPNDBaseLabel::PurgeSymbols() {
  for (const auto& symbol : fSymbols) symbol->InUse = false;
  for (const auto& item : fItems)
    if (item->ItemType() == TQZLItemType::itSymbol)
      if (TPNDBaseLibSymbol* shown = item->ShownLibSymbol()) shown->InUse = true;
  for (size_t i = fSymbols.size(); i-- > 1;) {
    if (fSymbols[i]->InUse) continue;
    if (fCurrentLibSym == fSymbols[i].get()) fCurrentLibSym = nullptr;
    UnbindLibSymbol(fSymbols[i].get());
    fSymbols.erase(fSymbols.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace pnd
