// Inspector edits as a host may send them: the input's first bytes give the editor kind, the row
// kind, the group, the position (16 bits, signed) and up to two selected items of a label with one
// item of every kind (0xFE as the first: nothing selected; 0xFF as the second: one item); the rest
// is parsed as the JSON value. Only the engine's own errors may leave, no bracket stays open, a
// refused edit leaves every record and the history as they were, and anything else is one undo
// step (back to the first save, forward to the last) after which the document still saves and
// reads back in both file forms.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "component/component_startup.h"
#include "editing/edit_action.h"
#include "foundation/exceptions.h"
#include "tests/editing/inspector_document.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

// The label as a binary document: each input starts from it read back, laid out and without history.
const std::string& EveryKind() {
  static const std::string stream = [] {
    auto d = TPNDBaseLabel::Create<TPondariVCL>();
    test::BuildEveryKind(*d);
    return d->SaveToStream();
  }();
  return stream;
}

std::vector<std::string> Records(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> out;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) out.push_back(TPNDBaseLabel::ItemRecord(aDoc.ItemAt(i)));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupComponent();
  EveryKind();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  fuzz::TFuzzInput in(data, size);
  const auto prop = static_cast<TQZLInsProp>(in.Take<uint8_t>() % 16);
  const int32_t kind = in.Take<uint8_t>() % 4;
  const int32_t group = in.Take<uint8_t>();
  const int32_t pos = in.Take<int16_t>();
  const uint8_t first = in.Take<uint8_t>();
  const uint8_t second = in.Take<uint8_t>();
  const std::string rest = in.Rest();
  json value = json::parse(rest, nullptr, false);
  if (value.is_discarded()) return 0;

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromStream(EveryKind());
  TAct::FromPos = 2;
  doc->ClearSelection(false);
  if (first != 0xFE) {
    doc->AddToSelection(&doc->ItemAt(first % doc->ItemsCount()), false);
    if (second != 0xFF) doc->AddToSelection(&doc->ItemAt(second % doc->ItemsCount()), false);
  }
  const std::vector<std::string> before = Records(*doc);
  const std::string firstSave = doc->GetJsonString(false);
  const size_t undoMark = doc->UndoMark();

  bool refused = false;
  try {
    doc->UpdateProp(prop, kind, group, pos, value);
  } catch (const EConvertError&) {
    refused = true;
  } catch (const ERangeError&) {
    refused = true;
  } catch (const EArgumentOutOfRangeException&) {
    refused = true;
  } catch (const EPondari&) {
    // A class row that met another class, or a setter's own refusal: the items before keep the edit.
  }
  PND_FUZZ_REQUIRE(!doc->Update());
  if (refused) {
    PND_FUZZ_REQUIRE(Records(*doc) == before);
    PND_FUZZ_REQUIRE(doc->UndoMark() == undoMark);
    PND_FUZZ_REQUIRE(!doc->Modified());
    TAct::FromPos = 0;
    return 0;
  }
  const std::vector<std::string> after = Records(*doc);
  if (after != before) {
    // One step back gives the save of before, one step forward the save of after.
    const std::string lastSave = doc->GetJsonString(false);
    doc->Undo();
    PND_FUZZ_REQUIRE(Records(*doc) == before);
    PND_FUZZ_REQUIRE(doc->GetJsonString(false) == firstSave);
    doc->Redo();
    PND_FUZZ_REQUIRE(doc->GetJsonString(false) == lastSave);
  }
  auto binary = TPNDBaseLabel::Create<TPondariVCL>();
  binary->LoadFromStream(doc->SaveToStream());
  PND_FUZZ_REQUIRE(binary->ItemsCount() == doc->ItemsCount());
  auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
  fromJson->LoadFromJson(doc->GetJsonString(false));
  PND_FUZZ_REQUIRE(fromJson->ItemsCount() == doc->ItemsCount());
  TAct::FromPos = 0;
  return 0;
}
