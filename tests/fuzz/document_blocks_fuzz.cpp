// The blocks of a document header (measure, background surface, settings, a layer, the print
// information) in both forms, as a damaged file carries them. The first byte picks the block and
// the form (binary record or JSON object); the rest is the block. A refused block leaves the
// block's own save as it was; an accepted one writes well-formed JSON and reads back identically
// into a fresh document.
#include <cstdint>
#include <functional>
#include <string>

#include "document/back_surface.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "tests/fuzz/fuzz_document.h"

using namespace pnd;
using namespace pnd::fuzz;

namespace {

// The block of a document, as one set of operations.
struct TBlock {
  std::function<void(TBinaryWriter&)> write;
  std::function<void(TBinaryReader&)> read;
  std::function<json()> writeJson;  // the block's own object
  std::function<void(const json&)> readJson;
};

json Member(const json& aParent) { return aParent.empty() ? json::object() : aParent.front(); }

TBlock BlockOf(TFuzzLabel& doc, int which) {
  switch (which) {
    case 0: {
      TPNDMeasure& m = doc.Measure();
      return {[&m](TBinaryWriter& w) { m.WriteData(w); }, [&m](TBinaryReader& r) { m.ReadData(3200, r); },
              [&m] { json p = json::object(); m.WriteJson(p); return Member(p); },
              [&m](const json& j) { m.ReadJson(3200, j); }};
    }
    case 1: {
      TPNDBackSurf& b = doc.BackSurf();
      return {[&b](TBinaryWriter& w) { b.WriteData(w); }, [&b](TBinaryReader& r) { b.ReadData(3200, r); },
              [&b] { json p = json::object(); b.WriteJson(p); return Member(p); },
              [&b](const json& j) { b.ReadJson(3200, j); }};
    }
    case 2: {
      TPNDSettings& s = doc.Settings();
      return {[&s](TBinaryWriter& w) { s.WriteData(w); }, [&s](TBinaryReader& r) { s.ReadData(3200, r); },
              [&s] { json p = json::object(); s.WriteJson(p); return Member(p); },
              [&s](const json& j) { s.ReadJson(3200, j); }};
    }
    case 3: {
      TPNDLayer& l = *doc.GetLayer(1);
      return {[&l](TBinaryWriter& w) { l.WriteData(w); }, [&l](TBinaryReader& r) { l.ReadData(3200, r); },
              [&l] { json p = json::array(); l.WriteJson(p); return Member(p); },
              [&l](const json& j) { l.ReadJson(3200, j); }};
    }
    default: {
      TPNDBasePrintInfo& i = doc.PrintInfo();
      return {[&i](TBinaryWriter& w) { i.WriteData(w); }, [&i](TBinaryReader& r) { i.ReadData(3200, r); },
              [&i] { json p = json::object(); i.WriteJson(p); return Member(p); }, nullptr};
    }
  }
}

std::string Dump(const json& j) {
  try {
    return j.dump(1, '\t');
  } catch (const json::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PND_FUZZ_REQUIRE(!"the written JSON is UTF-8");  // not UTF-8
  }
}

std::string SaveOf(const TBlock& block) {
  TBinaryWriter w;
  block.write(w);
  return w.TakeBytes() + Dump(block.writeJson());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % 5;
  const bool asJson = data[0] & 8;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  TFuzzLabel doc;
  const TBlock block = BlockOf(doc, which);
  if (asJson && !block.readJson) return 0;  // the print information is never read from JSON
  const std::string before = SaveOf(block);
  try {
    if (asJson) {
      const json object = json::parse(body, nullptr, /*allow_exceptions=*/false);
      if (!object.is_object()) return 0;
      block.readJson(object);
    } else {
      TBinaryReader reader(body);
      block.read(reader);
    }
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(SaveOf(block) == before);
    return 0;
  }

  // Accepted: the binary record and the JSON object each read back into a fresh document and
  // write the same again.
  TBinaryWriter w;
  block.write(w);
  const std::string record = w.TakeBytes();
  const std::string object = Dump(block.writeJson());
  TFuzzLabel fresh;
  const TBlock again = BlockOf(fresh, which);
  try {
    TBinaryReader reader(record);
    again.read(reader);
    PND_FUZZ_REQUIRE(reader.AtEnd());
    TBinaryWriter w2;
    again.write(w2);
    PND_FUZZ_REQUIRE(w2.Bytes() == record);
    if (again.readJson) {
      again.readJson(json::parse(object));
      const std::string back = Dump(again.writeJson());
      if (back != object) std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", object.c_str(), back.c_str());
      PND_FUZZ_REQUIRE(back == object);
    }
  } catch (const EPondari& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PND_FUZZ_REQUIRE(!"what the writers wrote reads back");
  }
  return 0;
}
