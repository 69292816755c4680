// Item records read straight by the component classes, as a damaged file, a clipboard or an undo stack carries them, for every kind with a
// component class. The first byte picks how the record arrives (0: a load into an empty document,
// 1: a paste into a document with items, 2: CreateElementFromStream into it), the second the kind;
// the rest is the record after its type code. A refused record leaves the document's save as it
// was; an accepted item round-trips and writes well-formed JSON and SVG; ids stay unique.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_document.h"

using namespace pnd;
using namespace pnd::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = data[0] % 3;
  const int32_t kind = static_cast<int32_t>(kKinds[data[1] % std::size(kKinds)]);
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);

  TFuzzLabel doc;
  if (mode != 0) Populate(doc);
  const std::string before = Save(doc);
  const int count = doc.ItemsCount();
  try {
    if (mode == 2) {
      TBinaryWriter stream;
      stream.WriteInt32(3200);
      stream.WriteInt32(kind);
      stream.WriteBytes(body);
      const std::string& bytes = stream.Bytes();
      doc.CreateElementFromStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    } else {
      TPNDReadBracket bracket(doc, mode == 1);
      TBinaryReader reader(body);
      doc.FromStream(kind, 3200, reader, mode == 1 ? TQZLReadType::rdPaste : TQZLReadType::rdNormal);
      bracket.Commit(true);
    }
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(Save(doc) == before);
    return 0;
  }
  RequireAccepted(doc, count);
  return 0;
}
