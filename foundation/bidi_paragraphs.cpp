/*
 * Looks up a paragraph's direction by binary search for the last start at or before a position,
 * which works only while the starts ascend, and trims the end of wrapped lines.
 */
#include "foundation/bidi_paragraphs.h"

#include <algorithm>
#include <iterator>

namespace pnd {

void TParagraphDirections::Add(size_t aUnit, size_t aByte, bool aRtl) { paragraphs_.push_back({aUnit, aByte, aRtl}); }

TParaDirection TParagraphDirections::AtUnit(size_t aUnit) const {
  auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), aUnit,
                             [](size_t u, const TParagraph& p) { return u < p.unit; });
  // No paragraph starts at or before the position, as in an empty table.
  if (it == paragraphs_.begin()) return TParaDirection::pdLtr;
  return std::prev(it)->rtl ? TParaDirection::pdRtl : TParaDirection::pdLtr;
}

TParaDirection TParagraphDirections::AtByte(size_t aByte) const {
  auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), aByte,
                             [](size_t b, const TParagraph& p) { return b < p.byte; });
  if (it == paragraphs_.begin()) return TParaDirection::pdLtr;
  return std::prev(it)->rtl ? TParaDirection::pdRtl : TParaDirection::pdLtr;
}

std::string_view DrawnLineText(std::string_view aLine) {
  // A line of blanks gives an empty view; the result points into aLine's storage.
  size_t end = aLine.size();
  while (end > 0 && (aLine[end - 1] == ' ' || aLine[end - 1] == '\r' || aLine[end - 1] == '\n')) --end;
  return aLine.substr(0, end);
}

}  // namespace pnd
