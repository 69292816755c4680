// The part notation of packaging drawings. The first byte picks a box style (even) or a drill
// style (odd), the rest is the text. A run either parses to finite numbers or raises the
// notation's own error with no drill points or slots; any other outcome aborts. A slot's ends lie
// within the width and the length that the lines before it set: a later w or l line changes the
// part's sizes but not the slots already read, so each slot is held against the text up to its
// own line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "items/charts/package_notation.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;

namespace {

std::string_view NotationTrimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The sizes in force after the text up to aEnd: those of its parse, also when only its end checks
// fail (a zero width or length), which leave the sizes its lines set.
TPackagePart NotationUpTo(std::string_view aText, size_t aEnd) {
  TPackagePart part;
  try {
    ParsePartNotation(aText.substr(0, aEnd), true, part);
  } catch (const EWoodNotationError&) {
  }
  return part;
}

// Every slot of a parsed drill-style text within the sizes set before its line, and one slot for
// each s line.
void CheckSlotsAgainstTheirLines(std::string_view aText, const TPackagePart& aPart) {
  size_t slot = 0, pos = 0;
  while (pos <= aText.size()) {
    size_t end = pos;
    while (end < aText.size() && aText[end] != '\r' && aText[end] != '\n') ++end;
    const std::string_view line = NotationTrimmed(aText.substr(pos, end - pos));
    pos = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || NotationTrimmed(line.substr(0, colon)) != "s") continue;
    PND_FUZZ_REQUIRE(slot < aPart.Slots.size());
    const TSlot& s = aPart.Slots[slot++];
    const TPackagePart before = NotationUpTo(aText, end);
    PND_FUZZ_REQUIRE(s.X1 <= before.Width && s.X2 <= before.Width && s.Y1 <= before.Length &&
                     s.Y2 <= before.Length);
  }
  PND_FUZZ_REQUIRE(slot == aPart.Slots.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool drill = data[0] % 2 == 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TPackagePart part{50, 40, 0, false, {{"old", 1, 2, 3, 4}}, {}};
  try {
    ParsePartNotation(text, drill, part);
  } catch (const EWoodNotationError&) {
    PND_FUZZ_REQUIRE(part.DrillPoints.empty() && part.Slots.empty());
    return 0;
  }
  PND_FUZZ_REQUIRE(std::isfinite(part.Width) && std::isfinite(part.Length) && std::isfinite(part.Height));
  PND_FUZZ_REQUIRE(!drill || part.Height == 0);
  PND_FUZZ_REQUIRE(drill || part.DrillPoints.empty());
  for (const TDrillPoint& d : part.DrillPoints)
    PND_FUZZ_REQUIRE(std::isfinite(d.X) && std::isfinite(d.Y) && std::isfinite(d.Diameter) && std::isfinite(d.Depth));
  for (const TSlot& s : part.Slots)
    PND_FUZZ_REQUIRE(std::isfinite(s.X1) && std::isfinite(s.Y1) && std::isfinite(s.X2) && std::isfinite(s.Y2) &&
                     std::isfinite(s.Diameter) && std::isfinite(s.Depth));
  if (drill) CheckSlotsAgainstTheirLines(text, part);
  return 0;
}
