// The shaping layer with any bytes as the text (malformed UTF-8, noncharacters, bidirectional
// controls nested deep, long runs of marks on one base, long lines) in faces of several scripts:
// the runs cover every byte of the text once, each glyph stands for bytes of its own run, each
// run's advance is the sum of its glyphs', grapheme boundaries rise from 0 to the end; the
// measured width is never negative and the SVG text of the same text holds only XML characters.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/number_format.h"
#include "foundation/svg_text.h"
#include "render/render_startup.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/svg_checks.h"

using namespace pnd;

namespace {

const char* const kFonts[] = {"Arial", "Times New Roman", "Courier New", "Noto Sans Arabic",
                              "Noto Sans CJK SC", "Noto Sans Devanagari", "Noto Color Emoji", "no such font"};

void RequireRunsCoverTheText(const TShapedText& aShaped, size_t aSize) {
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (const TShapedRun& run : aShaped.runs) {
    PND_FUZZ_REQUIRE(run.face != nullptr);
    PND_FUZZ_REQUIRE(run.begin < run.end && run.end <= aSize);
    int64_t advance = 0;
    for (const TShapedGlyph& g : run.glyphs) {
      PND_FUZZ_REQUIRE(g.cluster >= run.begin && g.cluster < run.end);
      advance += g.advance;
    }
    PND_FUZZ_REQUIRE(advance == run.advance);
    spans.emplace_back(run.begin, run.end);
  }
  std::sort(spans.begin(), spans.end());
  uint32_t next = 0;
  for (const auto& [begin, end] : spans) {
    PND_FUZZ_REQUIRE(begin == next);
    next = end;
  }
  PND_FUZZ_REQUIRE(next == aSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TFuzzInput in(data, size);
  const uint8_t pick = in.Take<uint8_t>();
  const int32_t height = in.Take<int32_t>();
  const std::string text = in.Rest();
  const char* font = kFonts[pick % std::size(kFonts)];
  const bool bold = (pick & 8) != 0, italic = (pick & 16) != 0;

  const TShapeFace* face = ShapeFaceFor(font, bold, italic);
  if (face != nullptr && !text.empty()) {
    const std::shared_ptr<const TShapedText> shaped = ShapeText(text, face);
    RequireRunsCoverTheText(*shaped, text.size());
    // The cached answer is the same text shaped.
    PND_FUZZ_REQUIRE(ShapeText(text, face) == shaped);
  }
  const std::vector<uint32_t> bounds = GraphemeBoundaries(text);
  PND_FUZZ_REQUIRE(!bounds.empty() && bounds.front() == 0 && bounds.back() == text.size());
  PND_FUZZ_REQUIRE(std::adjacent_find(bounds.begin(), bounds.end(), std::greater_equal<uint32_t>()) == bounds.end());

  int32_t asc = 0, des = 0, width = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(text, font, height, bold, italic, asc, des, width, ratio);
  if (height > 0) PND_FUZZ_REQUIRE(width >= 0);
  // What an SVG writer makes of the text in the measured face: XML characters only.
  const TSVGFace svgFace = TPNDCalc::CurrentSVGFace();
  const auto number = [](float v) { return FormatFloat("0.00", v, TFormatSettings::Invariant()); };
  fuzz::RequireXmlCharacters(SVGTextRun(text, 10, static_cast<TSVGAnchor>(pick % 3), 3.5f, svgFace, number));
  fuzz::RequireXmlCharacters(SVGFontFamily(text, svgFace, text));
  return 0;
}
