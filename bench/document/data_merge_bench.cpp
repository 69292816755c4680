// Merging CSV data into a label sheet: 10,000 rows into a 3-by-7 sheet with four bound items
// (two texts, a paragraph and a barcode), planned with CheckPrintData and then filled page by
// page with GoToPage, as the preview and export loops do, without painting. Beside it, a plain
// read of the same file split into columns, the floor any merge stands on, and the reading of
// 10 MB of CSV bytes in each encoding a file without a byte-order mark may have.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/csv_reader.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "render/barcode_component.h"
#include "render/text_components.h"

namespace {

constexpr int kRows = 10000;

const std::string& CsvFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/pondari_merge_bench.csv";
    std::ofstream out(p, std::ios::binary);
    out << "Name;Code;Price;Note\r\n";
    for (int i = 1; i <= kRows; ++i)
      out << "Product " << i << ";P" << (100000 + i) << ";" << i % 97 << ",50;\"note; " << i << "\"\r\n";
    return p;
  }();
  return path;
}

void MergeIntoSheet(benchmark::State& state) {
  pnd::StartupComponent();
  auto doc = pnd::TPNDBaseLabel::Create<pnd::TPondariVCL>();
  doc->Measure().SetRows(7);
  doc->Measure().SetColumns(3);
  pnd::TPNDData& data = doc->Data();
  data.SetCsvData(CsvFile(), true, pnd::TQZLCsvSep::scvSemicolon, pnd::TQZLCsvQuote::scqDoubleQuotes);
  data.SetDataSel("CsvFile");
  data.SetLinkData(true);
  pnd::TPNDFactory::AddBaseText(*doc, 1000, 1000)->SetData(pnd::TQZLFillType::ftNone, "{Name", "");
  pnd::TPNDFactory::AddBaseText(*doc, 1000, 8000)->SetData(pnd::TQZLFillType::ftNone, "{Price", "0.00");
  pnd::TPNDFactory::AddBaseParagraph(*doc, 1000, 15000, 40000, 10000)->SetData(pnd::TQZLFillType::ftNone, "{Note", "");
  pnd::TPNDFactory::AddBaseBarcode(*doc, 1000, 30000, "X", pnd::TQZLBarType::btCODE39)
      ->SetData(pnd::TQZLFillType::ftNone, "{Code", "");
  for (auto _ : state) {
    doc->CheckPrintData();
    const int pages = doc->PrintInfo().PagesToPrint();
    for (int page = 1; page <= pages; ++page) doc->GoToPage(page, true, false);
    benchmark::DoNotOptimize(doc->PreviewCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(MergeIntoSheet)->Unit(benchmark::kMillisecond);

void ReadAndSplit(benchmark::State& state) {
  std::vector<std::string> columns;
  for (auto _ : state) {
    const std::vector<std::string> lines = pnd::ReadCsvFile(CsvFile(), ';', '"');
    size_t total = 0;
    for (const std::string& line : lines) {
      pnd::SplitCsvLine(line, ';', '"', columns);
      total += columns.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ReadAndSplit)->Unit(benchmark::kMillisecond);

// 10 MB of CSV bytes without a byte-order mark turned into records: plain ASCII, UTF-8 with a
// letter beyond ASCII in every word, Windows-1252 (the same letters as single bytes), random bytes
// other than NUL (a NUL makes them no text) and the UTF-8 text with a last byte that is no UTF-8
// (the check reads it all in vain); then quoted cells of two lines each (UTF-8) and the UTF-8 words
// as UTF-16 with its mark. The bytes are checked for UTF-8 in one pass before they are read as one
// or the other; Windows1252Only is the reading without that check, for comparison. Records are
// read without a quote character and with '"', which follows quoted fields across line ends.
std::string TenMegabytes(int aKind) {
  std::string bytes;
  bytes.reserve(10 << 20);
  uint32_t seed = 91;
  const char* const words[] = {"Produkt;", "Gr\xC3\xB6\xC3\x9F" "e;", "\xE2\x82\xAC 1,99\r\n", "Gr\xF6\xDF" "e;", "\x80 1,99\r\n",
                               "\"Zeile eins\r\nZeile \"\"zwei\"\"\";", "1,99\r\n"};
  while (bytes.size() < (10u << 20)) {
    seed = seed * 1103515245u + 12345u;
    switch (aKind) {
      case 0: bytes += words[0]; break;
      case 1: bytes += words[1 + (seed >> 16) % 2]; break;
      case 2: bytes += words[3 + (seed >> 16) % 2]; break;
      case 3: bytes.push_back(static_cast<char>(1 + (seed >> 24) % 255)); break;
      case 5: bytes += words[5 + (seed >> 16) % 2]; break;
      default: bytes += words[1 + (seed >> 16) % 2]; break;
    }
  }
  if (aKind == 4) bytes.back() = '\xFF';
  if (aKind == 6) {
    std::string utf16 = "\xFF\xFE";
    for (const char16_t u : pnd::Utf8ToUtf16(bytes)) {
      utf16.push_back(static_cast<char>(u & 0xFF));
      utf16.push_back(static_cast<char>(u >> 8));
    }
    bytes = utf16;
  }
  return bytes;
}

void CsvRecordsOfTenMegabytes(benchmark::State& state) {
  const std::string bytes = TenMegabytes(static_cast<int>(state.range(0)));
  const char quote = state.range(1) != 0 ? '"' : 0;
  for (auto _ : state) {
    // Random bytes may end inside a quoted field: that error comes at the end, after the whole scan.
    size_t records = 0;
    try {
      records = pnd::CsvRecords(bytes, ';', quote).size();
    } catch (const pnd::EConvertError&) {
    }
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(CsvRecordsOfTenMegabytes)
    ->ArgNames({"ascii0_utf8_1_win1252_2_random3_badend4_quoted5_utf16le6", "quote"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void Windows1252Only(benchmark::State& state) {
  const std::string bytes = TenMegabytes(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(pnd::Win1252ToUtf8(bytes).size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(Windows1252Only)->ArgName("ascii0_utf8_1_win1252_2_random3_badend4")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void IsValidUtf8Check(benchmark::State& state) {
  const std::string bytes = TenMegabytes(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(pnd::IsValidUtf8(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(IsValidUtf8Check)->ArgName("ascii0_utf8_1_win1252_2_random3_badend4")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
