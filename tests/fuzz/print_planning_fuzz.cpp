// Print runs over label sheets as files may describe them: grids from one cell to past the Int32
// range of cells, any first cell, label counts and repetitions, counters with extreme ranges,
// steps and repetitions, with or without data records. Planning either refuses the grid with
// ERangeError and leaves no run, or plans one whose preview copies follow the labels on a page and
// never the grid; every page reached by GoToPage then shows the values that stepping label by
// label from the first label reaches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/page_cells.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "fuzz_input.h"
#include "render/text_components.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

// Labels a run may put on its first two pages before the input is only planned, not filled, so
// that an input stays fast; the copies are still bounded by them.
constexpr int64_t kMaxLabels = 512;

int32_t TakeCount(pnd::fuzz::TFuzzInput& in) {
  static constexpr std::array<int32_t, 10> kExtremes{1, 2, 7, 32767, 32768, 46340, 46341, 65536, INT32_MAX, 0};
  switch (in.Take<uint8_t>() % 3) {
    case 0: return 1 + in.Take<uint8_t>() % 8;
    case 1: return kExtremes[in.Take<uint8_t>() % kExtremes.size()];
    default: return in.Take<int32_t>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::StartupComponent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  fuzz::TFuzzInput in(data, size);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDMeasure& m = doc->Measure();
  m.SetRows(TakeCount(in));
  m.SetColumns(TakeCount(in));
  TPNDBasePrintInfo& info = doc->PrintInfo();
  info.SetFirstRow(TakeCount(in));
  info.SetFirstCol(TakeCount(in));
  info.SetNumLabs(TakeCount(in));
  info.SetRepetition(1 + in.Take<uint8_t>() % 4);
  TPNDCounter& counter = TPNDCounter::Create(*doc);
  counter.Name = "Lot";
  counter.SetNumTo(in.Take<int64_t>());
  counter.SetNumFrom(in.Take<int64_t>());
  counter.SetStep(in.Take<int32_t>());
  counter.SetRepetition(in.Take<int16_t>());
  const int records = in.Take<uint8_t>() % 12;
  TPNDData& d = doc->Data();
  if (records > 0) {
    std::string json = R"({"R": [)";
    for (int i = 1; i <= records; ++i) json += (i > 1 ? ", " : "") + std::string(R"({"Name": "J)") + std::to_string(i) + "\"}";
    d.SetJson(json + "]}");
    d.SetDataSel("R");
  }
  d.SetLinkData(true);
  TPNDFactory::AddBaseText(*doc, 1000, 1000)->SetData(TQZLFillType::ftNone, "@Lot", "");
  if (records > 0) TPNDFactory::AddBaseText(*doc, 1000, 5000)->SetData(TQZLFillType::ftNone, "{Name", "");
  const int bound = records > 0 ? 2 : 1;

  // The document's own planning first: it never depends on the grid's size.
  try {
    doc->TPNDBaseLabel::CheckPrintData();
  } catch (const ERangeError&) {
    Require(int64_t{m.Rows()} * m.Columns() > kMaxSheetCells);
    Require(doc->PreviewCount() == 0 && info.PagesToPrint() == 0 && info.LabelsToPrint() == 0);
    return 0;
  }
  Require(int64_t{m.Rows()} * m.Columns() <= kMaxSheetCells);
  const int64_t labels = info.LabelsToPrint();
  const int64_t perPage = info.LabelsPerPage();
  if (std::min(labels, int64_t{info.FirstPageLabels()}) + std::min(labels, perPage) > kMaxLabels) return 0;

  try {
    doc->CheckPrintData();
  } catch (const ERangeError&) {
    // a cell past the 16-bit positions of the copies: no run is left
    Require(doc->PreviewCount() == 0 && info.PagesToPrint() == 0);
    return 0;
  }
  // Copies only for cells that show a label on page 1 or page 2, each inside the grid.
  Require(doc->PreviewCount() <= bound * 2 * std::min(labels, perPage));
  for (int i = 0; i < doc->PreviewCount(); ++i) {
    const TPNDBaseItem& copy = doc->PreviewAt(i);
    Require(copy.PreviewRow() >= 1 && copy.PreviewRow() <= m.Rows());
    Require(copy.PreviewCol() >= 1 && copy.PreviewCol() <= m.Columns());
  }

  // What stepping label by label shows, for the labels a page may start on here.
  const int64_t stepped = std::min(labels, kMaxLabels);
  std::vector<std::string> lots(static_cast<size_t>(stepped) + 1), names(lots.size());
  doc->GoToPage(1, false, false);
  for (int64_t label = 1; label <= stepped; ++label) {
    lots[static_cast<size_t>(label)] = counter.Value();
    names[static_cast<size_t>(label)] = d.DataValue("Name", "");
    doc->NextData();
  }
  const int32_t pages = info.PagesToPrint();
  const std::array<int32_t, 5> visit{pages, 1, 2, in.Take<int32_t>(), pages < INT32_MAX ? pages + 1 : pages};
  for (int32_t page : visit) {
    doc->GoToPage(page, true, false);
    const int64_t first = info.CurrentLabel();
    if (first >= 1 && first <= stepped) {
      // The page's values were filled into its copies; the cursor is put back on its first label.
      doc->GoToPage(page, false, false);
      Require(counter.Value() == lots[static_cast<size_t>(first)]);
      Require(d.DataValue("Name", "") == names[static_cast<size_t>(first)]);
    }
  }
  return 0;
}
