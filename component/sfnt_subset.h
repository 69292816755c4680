// A font face cut down to the glyphs a document uses, for embedding, through HarfBuzz's
// subsetter: every kind of outline (TrueType, CFF, CFF2) keeps its glyph numbers (the unused
// glyphs become empty and those after the last used one go), so that glyph indices written
// before the cut stay valid.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace pnd {

// The tables of a face by their four-letter tag (empty when the face has no such table).
using TFontTableReader = std::function<std::string(const char* aTag)>;

// An OpenType file with the glyphs of aGlyphs (glyph 0 and the parts of composite glyphs are always
// kept) and a character map of those characters of aChars whose glyphs it keeps. It holds what a
// reader draws glyphs by their numbers with: the outlines, the metrics, the naming and OS/2 tables
// and the hinting programs, not the layout tables (readers are given the glyphs, they do not shape).
// Empty when the face's tables cannot be read or lack what drawing needs.
std::string SubsetFont(const TFontTableReader& aTables, const std::set<uint32_t>& aGlyphs,
                       const std::set<char32_t>& aChars);

}  // namespace pnd
