// The JSON data text as stored in documents or typed by a user: any text is either refused with
// "NoJson" or builds its sources; every source is then planned and read label by label, with its
// details and aggregates. The first byte chooses the repetition member and the repetition.
#include <cstdint>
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
  if (size < 1) return 0;
  const int repeatField = data[0] % 4 - 1;  // -1: none
  auto doc = TPNDBaseLabel::Create<fuzz::TDataFuzzLabel>();
  TPNDData& d = doc->Data();
  doc->PrintInfo().SetRepetition(1 + (data[0] >> 4) % 3);
  try {
    d.SetJson(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } catch (const EConvertError&) {
    return 0;  // no JSON object
  }
  d.SetLinkData(true);
  for (int s = 0; s < d.Datasets().Count(); ++s) {
    const TPNDDatasetItem& source = d.Datasets().Items(s);
    d.SetDataSel(source.Caption());
    d.SetFieldRepeat(repeatField >= 0 && repeatField < source.Fields().Count()
                         ? source.Fields().Items(repeatField).Caption()
                         : "");
    doc->CheckPrintData();
    fuzz::ReadEveryValue(d);
  }
  return 0;
}
