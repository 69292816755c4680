// Item JSON objects as a damaged or hand-edited document file carries them, for every kind with a
// component class: read into a document that already has items, inside a read bracket. A refused
// object leaves the document's save as it was; an accepted item round-trips in both forms and
// writes well-formed JSON and SVG; ids stay unique, also when the object repeats an id in use.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_document.h"

using namespace pnd;
using namespace pnd::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const json object = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return 0;

  TFuzzLabel doc;
  Populate(doc);
  const std::string before = Save(doc);
  const int count = doc.ItemsCount();
  try {
    TPNDReadBracket bracket(doc, true);
    doc.FromJson(3200, object);
    bracket.Commit(true);
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(Save(doc) == before);
    return 0;
  }
  RequireAccepted(doc, count);
  return 0;
}
