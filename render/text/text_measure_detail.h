// Internals shared by the measuring calls and the word wraps of TPNDCalc: the per-thread state and
// the width meter. Not for use outside render/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/text/text_shape.h"

namespace pnd::measure_detail {

// A loaded face of this thread with the numbers measurement needs.
struct TFace;

// Measures in one font and its fallbacks: sums the shaped advances, then scales and rounds once.
// Units are the primary face's font units times kFine, so that the advances of fallback faces
// (with their own units per em) add up with next to no rounding, while a text in the primary face
// alone measures exactly as its plain advances do.
struct TMeter {
  static constexpr int64_t kFine = int64_t{1} << 16;

  const TFace* face = nullptr;  // none: every width is 0
  int64_t num = 0;              // base units per den font units
  int64_t den = 1;
  int32_t factor = 1;           // applied after rounding (the pixel variant counts tenths)

  // Advance of one character on its own, as a piece of text of that one character.
  int64_t Units(char32_t cp) const;
  // Advance of the characters [first, last) shaped together.
  int64_t UnitsOf(const char32_t* first, const char32_t* last) const;
  int64_t UnitsOfText(std::string_view text) const;
  // Width in base units of a run whose advances add up to units.
  int32_t Width(int64_t units) const;
  // The units of one character as UnitsOf adds them up in a text measured with plain advances;
  // false for a character that is shaped.
  bool PlainUnits(char32_t cp, int64_t& units) const;

  // The units of the prefixes of one stretch of text, from one shaping of it (see
  // TShapedPrefixes); false for a prefix that must be measured on its own.
  class TPrefixes {
   public:
    TPrefixes(const TMeter& aMeter, const char32_t* aFirst, const char32_t* aLast, const uint8_t* aAsked = nullptr);
    bool Units(size_t aChars, int64_t& aUnits) const;
    size_t OneWayPrefix() const { return shaped_.OneWayPrefix(); }

   private:
    const TShapeFace* primary_;
    TShapedPrefixes shaped_;
    std::vector<int64_t> whole_;  // units of the first k runs, whole
    std::vector<int64_t> tails_;  // units of the first k runs of neutrals shaped apart
  };
};

struct TMeasureState {
  // The cache key and the metrics it gave.
  std::string keyFace;
  int32_t keyHeight = 0;
  bool keyBold = false;
  bool keyItalic = false;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t underline = 0;
  double ratio = 0.0;
  // The font the measuring calls use: stays selected when Reset clears the key.
  TMeter selected;
  // The pixel variant's own font and its cell height in pixels.
  TMeter bitmap;
  int32_t bitmapPixels = 0;
};

// This thread's state; created in the state Reset leaves.
TMeasureState& ThreadState();

// Saturates a 64-bit length to the 32-bit Integer that the measuring results are.
int32_t ToInt32(int64_t v);

}  // namespace pnd::measure_detail
