// The inspector's row array is the host's: a host may hand in anything JSON can hold. The input's
// first five bytes choose the groups asked for (the low 22 bits of the first four, little-endian;
// bit 31 selects a second item, so that no identifier row is written), and the point the editor
// works on (the fifth, signed). With bit 30 set the next three bytes choose the item-specific
// groups (their low 18 bits); without it only the line type is asked for. The rest is parsed as
// JSON and used as the array. Every item of a label with one item of every kind, its own
// properties away from their defaults, then appends its rows and its point row to it. Only the
// protocol's own errors may leave (the cast error for an element or an array of the wrong kind, the
// conversion error for a "Kind", "Type" or "N" of the wrong kind); no JSON library exception, no
// crash.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "component/component_startup.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "foundation/exceptions.h"
#include "tests/editing/inspector_document.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

TPondariVCL& Label() {
  static std::unique_ptr<TPondariVCL> doc = [] {
    auto d = TPNDBaseLabel::Create<TPondariVCL>();
    test::BuildEveryKind(*d);
    test::SetKindProperties(*d);
    return d;
  }();
  return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupComponent();
  InspectorDPI = 144;
  Label();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 100000) return 0;
  const uint32_t bits = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                        static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  TQZLInpectorBaseTypes base;
  for (int i = 0; i < EnumCount<TQZLInsTypeBase>(); ++i)
    if (bits & (1u << i)) base.Include(static_cast<TQZLInsTypeBase>(i));
  TQZLInpectorTypes props{TQZLInsType::iyLine};
  size_t start = 5;
  if (bits & 0x40000000u) {
    if (size < 8) return 0;
    const uint32_t own = static_cast<uint32_t>(data[5]) | static_cast<uint32_t>(data[6]) << 8 |
                         static_cast<uint32_t>(data[7]) << 16;
    props = TQZLInpectorTypes{};
    for (int i = 0; i < EnumCount<TQZLInsType>(); ++i)
      if (own & (1u << i)) props.Include(static_cast<TQZLInsType>(i));
    start = 8;
  }
  TAct::FromPos = static_cast<int8_t>(data[4]);
  json input = json::parse(data + start, data + size, nullptr, false);
  if (input.is_discarded()) return 0;

  TPondariVCL& doc = Label();
  doc.ClearSelection(false);
  doc.AddToSelection(&doc.ItemAt(0), false);
  if (bits & 0x80000000u) doc.AddToSelection(&doc.ItemAt(1), false);
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    json jA = input;
    TPNDBaseItem& item = doc.ItemAt(i);
    try {
      item.FillInspector(base, props, jA);
      item.PointInspector(base, jA);
    } catch (const EJsonCastError&) {
    } catch (const EConvertError&) {
    } catch (const nlohmann::json::exception& e) {
      std::fprintf(stderr, "JSON library error left the inspector: %s\n", e.what());
      PND_FUZZ_REQUIRE(false);
    }
  }
  TAct::FromPos = 0;
  return 0;
}
