// CSV data files as a user may hand them in. The first bytes choose the settings (separator,
// quote, header line, repetition column, repetition); the rest is the file. Reading the file,
// planning its labels and reading every value must never fail but with the reader's own errors:
// a file that is no text, UTF-16 cut inside a character or a quote never closed is refused with
// EConvertError where the file is set.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "data_fuzz_support.h"
#include "document/print_info.h"
#include "foundation/startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::StartupFoundation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pnd;
  if (size < 4) return 0;
  const auto sep = static_cast<TQZLCsvSep>(1 + data[0] % 4);
  const auto quote = static_cast<TQZLCsvQuote>(data[1] % 3);
  const bool header = data[2] & 1;
  const int repeatColumn = (data[2] >> 1) % 5 - 1;  // -1: none
  const int32_t repetition = 1 + data[3] % 4;
  static const std::string path = "/tmp/pondari_csv_fuzz_" + std::to_string(getpid()) + ".csv";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 4),
                                                                 static_cast<std::streamsize>(size - 4));
  auto doc = TPNDBaseLabel::Create<fuzz::TDataFuzzLabel>();
  TPNDData& d = doc->Data();
  doc->PrintInfo().SetRepetition(repetition);
  try {
    d.SetCsvData(path, header, sep, quote);
  } catch (const EConvertError&) {
    return 0;
  }
  d.SetDataSel("CsvFile");
  d.SetLinkData(true);
  if (const TPNDDatasetItem* source = d.SelectedSource())
    if (repeatColumn >= 0 && repeatColumn < source->Fields().Count())
      d.SetFieldRepeat(source->Fields().Items(repeatColumn).Caption());
  doc->CheckPrintData();
  fuzz::ReadEveryValue(d);
  return 0;
}
