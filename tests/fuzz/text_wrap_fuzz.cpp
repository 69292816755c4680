// Text measurement and the word wraps with what a damaged document carries: any font height,
// box, paddings, shape, alignment and spacing (NaN and infinities included) and any bytes as the
// text. Widths are never negative for a positive font height; every line a wrap lays out lies
// inside its text (positions from 1, counts in UTF-16 units, lines in order) and the wrap's work
// follows the text, not the box (the fuzzer's time-out catches a wrap that does not end).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_require.h"
#include "render/render_startup.h"
#include "render/text/text_measure.h"
#include "tests/fuzz/fuzz_input.h"

using namespace pnd;

namespace {

void RequireInside(const TxtLines& lines, const std::string& text) {
  const int64_t units = static_cast<int64_t>(Utf16Length(text));
  int64_t next = 1;
  for (const TQZLTxtInf& line : lines) {
    PND_FUZZ_REQUIRE(line.txF >= next && line.txT >= 0);
    PND_FUZZ_REQUIRE(static_cast<int64_t>(line.txF) - 1 + line.txT <= units);
    next = static_cast<int64_t>(line.txF) + line.txT;
  }
}

const char* const kFonts[] = {"Arial", "Courier New", "Times New Roman", "Verdana", "no such font"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TFuzzInput in(data, size);
  const uint8_t font = in.Take<uint8_t>();
  const uint8_t kind = in.Take<uint8_t>();
  const int32_t height = in.Take<int32_t>();
  const int32_t w = in.Take<int32_t>(), h = in.Take<int32_t>();
  const int32_t padH = in.Take<int32_t>(), padV = in.Take<int32_t>();
  const float inter = in.Take<float>();
  const std::string text = in.Rest();

  int32_t asc = 0, des = 0, und = 0, lh = 0, wid = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(text, kFonts[font % 5], height, font & 8, font & 16, asc, des, wid, ratio);
  if (height > 0) PND_FUZZ_REQUIRE(wid >= 0 && TPNDCalc::CalcTxtSize(text) == wid);

  TxtLines lines;
  if (kind & 1) {
    TPNDCalc::CalcFlowTxtPoints(text, lines, w, h, padH, padV, static_cast<TQZLFlowType>((kind >> 1) % 15), inter);
  } else {
    TPNDCalc::CalcTxtPts(text, lines, w, h, padH, padV, static_cast<TQZLHorzAlign>((kind >> 1) % 4),
                         static_cast<TQZLVertAlign>((kind >> 3) % 3), inter);
  }
  RequireInside(lines, text);
  (void)und;
  (void)lh;
  return 0;
}
