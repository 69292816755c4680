// The SVG element and the JSON object of a picture item that embeds 5 MB of encoded bytes, beside
// QByteArray::toBase64 of the same bytes: what the item's writers add to the Base64 encoding that
// both must do. The JSON object is written as the document file writes it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/json_values.h"
#include "foundation/startup.h"
#include "render/image_component.h"

namespace {

using namespace pnd;

constexpr size_t kBytes = 5 * 1024 * 1024;

class TBenchLabel : public TPNDBaseLabel {};

// A picture whose size is set as a decode would set it, so that the SVG writer writes it.
class TBenchImage : public TPNDImage {
 public:
  using TPNDImage::TPNDImage;
  void Decoded(int32_t w, int32_t h) { SetDecodedSize(w, h); }
};

struct TFixture {
  std::unique_ptr<TBenchLabel> doc;
  TBenchImage* image = nullptr;
  QByteArray bytes;
};

const TFixture& Fixture() {
  static const TFixture f = [] {
    StartupFoundation();
    TFixture t;
    t.doc = std::make_unique<TBenchLabel>();
    t.image = &TPNDBaseItem::Create<TBenchImage>(*t.doc, false);
    t.image->AssignPoints({TQZLPto{0, 0}, TQZLPto{40000, 30000}});
    std::vector<uint8_t> data(kBytes);
    uint32_t x = 2463534242u;
    for (uint8_t& b : data) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
    t.image->LoadStream(data);
    t.image->Decoded(4000, 3000);
    t.bytes = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    return t;
  }();
  return f;
}

void BM_PictureSvg(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    std::vector<std::string> svg, defs;
    f.image->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    benchmark::DoNotOptimize(svg.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PictureSvg)->Unit(benchmark::kMillisecond);

void BM_PictureJson(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    const std::string text = JsonText(f.image->WriteJson(), true);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PictureJson)->Unit(benchmark::kMillisecond);

void BM_QtToBase64(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    const QByteArray text = f.bytes.toBase64();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_QtToBase64)->Unit(benchmark::kMillisecond);

}  // namespace
