// Print-run planning: how many labels and pages a run gives, which sources take part, and the
// stepping of records and counters label by label while pages are filled.
#include <algorithm>
#include <unordered_map>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"

namespace pnd {

namespace {

using F = TQZLFillType;

int32_t HeldInInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The kinds of run whose labels step the active counters.
bool StepsCounters(F aFill) {
  return aFill == F::ftCounter || aFill == F::ftFieldCount || aFill == F::ftJsonCount || aFill == F::ftCsvCount;
}

// A sheet cell as one key, from the 16-bit row and column a preview copy holds.
uint64_t CellKey(int16_t aRow, int16_t aColumn) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(aRow)) << 16) | static_cast<uint16_t>(aColumn);
}

}  // namespace

void CheckSheetGrid(const TPNDMeasure& aMeasure) {
  const int64_t cells = int64_t{aMeasure.Rows()} * aMeasure.Columns();
  if (cells > kMaxSheetCells)
    throw ERangeError("The sheet's " + std::to_string(aMeasure.Rows()) + " rows and " +
                      std::to_string(aMeasure.Columns()) + " columns make " + std::to_string(cells) +
                      " label cells, more than a sheet can hold (" + std::to_string(kMaxSheetCells) + ")");
}

std::pair<int64_t, int64_t> RunReach(int32_t aRows, int32_t aColumns, int32_t aFirstRow, int32_t aFirstCol,
                                     int64_t aLabels) {
  const int64_t rows = aRows, columns = aColumns;
  if (rows < 1 || columns < 1 || aLabels < 1) return {0, 0};
  const int64_t perPage = rows * columns;
  // Cells as slots counted row by row from 0. Page 1 starts at the first row and column; a first
  // column past the last leaves that row empty, as the walk over a page's cells does.
  const int64_t start = (std::max<int64_t>(aFirstRow, 1) - 1) * columns +
                        std::min<int64_t>(std::max<int64_t>(aFirstCol, 1) - 1, columns);
  const int64_t onFirst = std::clamp<int64_t>(perPage - start, 0, aLabels);
  int64_t row = 0, column = 0;
  if (onFirst > 0) {
    const int64_t last = start + onFirst - 1;
    row = last / columns + 1;
    column = last / columns > start / columns ? columns : last % columns + 1;
  }
  // Later pages start at row 1, column 1; the fullest of them is the first.
  const int64_t onLater = std::min(aLabels - onFirst, perPage);
  if (onLater > 0) {
    row = std::max(row, (onLater + columns - 1) / columns);
    column = std::max(column, std::min(onLater, columns));
  }
  return {row, column};
}

void CheckGridOnPaper(const TPNDBaseLabel& aDocument) {
  using M = TQZLMeasureType;
  const TPNDMeasure& m = aDocument.Measure();
  const TPNDBasePrintInfo& info = aDocument.PrintInfo();
  const auto [rows, columns] = RunReach(m.Rows(), m.Columns(), info.FirstRow(), info.FirstCol(), info.LabelsToPrint());
  if (rows == 0) return;
  // One side of the grid as far as the run takes it: its margin, its labels and the gaps between
  // them (64 bits hold any).
  auto extent = [&](M aMargin, M aSize, M aGap, int64_t aCount) {
    return m.GetSize(aMargin, false) + m.GetSize(aSize, false) * aCount + m.GetSize(aGap, false) * (aCount - 1);
  };
  const int64_t width = extent(M::mtMarginLeft, M::mtLabelWidth, M::mtGapHorz, columns);
  const int64_t height = extent(M::mtMarginTop, M::mtLabelHeight, M::mtGapVert, rows);
  const int64_t paperW = m.GetSize(M::mtPaperWidth, false), paperH = m.GetSize(M::mtPaperHeight, false);
  const bool wide = width > paperW + kGridOverPaper;
  const bool tall = !m.ContinousPaper() && height > paperH + kGridOverPaper;
  if (!wide && !tall) return;
  const TFormatSettings fs = UserFormatSettings();
  auto mm = [&](int64_t aBase) { return FormatFloat("0.###", static_cast<long double>(aBase) / 1000.0L, fs); };
  throw ERangeError("The label grid (" + mm(width) + " x " + mm(height) + " mm) is larger than the paper (" +
                    mm(paperW) + " x " + mm(paperH) + " mm): its " + (wide ? "last column" : "last row") +
                    (wide && tall ? " and last row" : "") + " would be cut off");
}

void CheckRunHasRecords(const TPNDBaseLabel& aDocument) {
  const TPNDData& data = aDocument.Data();
  if (!data.LinkData() || data.DataSel().empty()) return;
  // A source the document's own data cannot give (a host's custom kind) counts its labels itself.
  const TQZLDataType type = data.DataType();
  if (type == TQZLDataType::dtyCustom) return;
  if (type != TQZLDataType::dtyNone && data.Numlabels() > 0) return;
  // A selection that names no source (a CSV file without a line has none) has no records either.
  const std::string source = "The data source \"" + data.DataSel() + "\"";
  if (type == TQZLDataType::dtyNone || data.RecordCount() == 0)
    throw EInvalidOpException(source + " has no records: there are no labels to print");
  throw EInvalidOpException(source + " gives no labels: its records' repeat field \"" + data.FieldRepeat() +
                            "\" adds up to none");
}

std::string PrintRunInputs(const TPNDBaseLabel& aDocument) {
  TBinaryWriter w;
  aDocument.Measure().WriteData(w);
  const TPNDBasePrintInfo& info = aDocument.PrintInfo();
  for (int32_t v : {info.NumLabs(), info.Repetition(), info.FirstRow(), info.FirstCol()}) w.WriteInt32(v);
  w.WriteInt32(aDocument.CounterCount());
  for (int i = 1; i <= aDocument.CounterCount(); ++i) aDocument.GetCounter(i)->WriteData(w);
  aDocument.Data().WriteData(w);
  w.WriteString(aDocument.Data().Json());
  for (int i = 0; i < aDocument.ItemsCount(); ++i) {
    const TPNDBaseItem& item = aDocument.ItemAt(i);
    if (item.Options().Contains(TQZLayerOp::lopVisible) && item.Options().Contains(TQZLayerOp::lopPrint) &&
        item.IsData())
      item.WriteData(w);
  }
  return w.TakeBytes();
}

std::vector<std::pair<int32_t, int32_t>> RunCells(const TPNDBaseLabel& aDocument) {
  const TPNDBasePrintInfo& info = aDocument.PrintInfo();
  const int32_t rows = aDocument.Measure().Rows(), columns = aDocument.Measure().Columns();
  std::vector<std::pair<int32_t, int32_t>> cells;
  auto used = [&](int32_t aRow, int32_t aColumn, int64_t) {
    if (aRow > INT16_MAX || aColumn > INT16_MAX)
      throw ERangeError("Label cell " + std::to_string(aRow) + ", " + std::to_string(aColumn) +
                        " lies past row or column " + std::to_string(INT16_MAX) +
                        ", the last whose cells a run can tell apart");
    cells.emplace_back(aRow, aColumn);
  };
  const int64_t next =
      ForEachPageCell(rows, columns, info.FirstRow(), info.FirstCol(), 1, 1, info.LabelsToPrint(), used);
  ForEachPageCell(rows, columns, info.FirstRow(), info.FirstCol(), 2, next, info.LabelsToPrint(), used);
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

void EmptyRun(TPNDBaseLabel& aDocument) {
  TPNDBasePrintInfo& info = aDocument.PrintInfo();
  info.SetPlannedFrom({});
  info.SetCurrentLabel(1);
  info.SetCurrentPage(1);
  info.SetPagesToPrint(0);
  info.SetLabelsToPrint(0);
  info.SetLastPageFill(-1);
  info.SetFillType(F::ftNone);
  const bool modified = aDocument.Modified();
  aDocument.Clear(TQZLClearOpts{TQZLClear::clePreview}, false);
  aDocument.SetModified(modified);
}

void TPNDBaseLabel::CheckPrintData() {
  TPNDBasePrintInfo& info = *fPrintInfo;
  info.SetPlannedFrom({});
  try {
    CheckSheetGrid(*fMeasure);
  } catch (const ERangeError&) {
    // Refused before anything is allocated for the grid.
    EmptyRun(*this);
    throw;
  }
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
  info.SetPlannedFrom(PrintRunInputs(*this));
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
  // From the first label the counters start again too, as the plan left them.
  auto restartCounters = [&] {
    if (StepsCounters(info.FillType()))
      for (const auto& counter : fCounters)
        if (counter->Active()) counter->Reset();
  };
  if (aPage == 1) {
    fData->RestartData();
    restartCounters();
    info.SetCurrentLabel(1);
    info.SetCurrentPage(1);
  } else if (aPage == info.CurrentPage() && aCheck && (!aFillData || info.LastPageFill() == aPage)) {
    // Already there. A page still to be filled is put on its first label again below, since
    // filling another page, printing or exporting may have moved the cursor on.
  } else if (!fData->FieldRepeat().empty()) {
    // Records fill different numbers of labels: the run is stepped over the pages before.
    fData->RestartData();
    restartCounters();
    const int32_t rows = fMeasure->Rows(), columns = fMeasure->Columns();
    const int64_t limit = info.LabelsToPrint();
    int64_t label = 1;
    for (int32_t page = 1; page < aPage && label <= limit; ++page)
      label = ForEachPageCell(rows, columns, info.FirstRow(), info.FirstCol(), page, label, limit,
                              [this](int32_t, int32_t, int64_t) { NextData(); });
    info.SetCurrentLabel(HeldInInt32(label));
    info.SetCurrentPage(aPage);
  } else {
    const int64_t repetition = std::max<int32_t>(info.Repetition(), 1);
    const int64_t i = static_cast<int64_t>(info.FirstPageLabels()) +
                      static_cast<int64_t>(info.LabelsPerPage()) * (static_cast<int64_t>(aPage) - 2) + 1;
    // Labels past the data (a counter may give more) stay on the last record, as stepping leaves
    // them; each record gives Repetition labels here.
    const int64_t records = std::max<int64_t>(fData->Numlabels() / repetition, 1);
    const int64_t record = std::min(i / repetition + (i % repetition != 0 ? 1 : 0), records);
    fData->SetPos(HeldInInt32(record));
    fData->SetPosRepeat(HeldInInt32((i - 1) % repetition + 1));
    // The counters take the number of the page's first label, as stepping label by label from
    // the first would have left them.
    if (StepsCounters(info.FillType()))
      for (const auto& counter : fCounters)
        if (counter->Active()) counter->MoveTo(i);
    info.SetCurrentLabel(HeldInInt32(i));
    info.SetCurrentPage(aPage);
  }
  if (aFillData) FillPage(aPage);
}

void TPNDBaseLabel::FillPage(int32_t aPage) {
  TPNDBasePrintInfo& info = *fPrintInfo;
  if (aPage == info.LastPageFill()) return;
  // The copies by cell, so that each cell finds its own without a walk over the whole list.
  std::unordered_map<uint64_t, std::vector<TPNDBaseItem*>> cells;
  for (const auto& copy : fPreview) cells[CellKey(copy->aRow, copy->aCol)].push_back(copy.get());
  ForEachPageCell(fMeasure->Rows(), fMeasure->Columns(), info.FirstRow(), info.FirstCol(), aPage, info.CurrentLabel(),
                  info.LabelsToPrint(), [&](int32_t aRow, int32_t aColumn, int64_t) {
                    const auto it = cells.find(CellKey(static_cast<int16_t>(aRow), static_cast<int16_t>(aColumn)));
                    if (it != cells.end())
                      for (TPNDBaseItem* copy : it->second) copy->FillData(true);
                    NextData();
                  });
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
