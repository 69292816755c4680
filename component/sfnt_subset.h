// A font file cut down to the glyphs a document uses, for embedding. TrueType outlines keep their
// glyph numbers (the unused ones become empty and the glyphs after the last used one go), so that
// glyph indices written before the cut stay valid; other faces (CFF outlines) keep every table that
// drawing needs, uncut.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace pnd {

// The tables of a face by their four-letter tag (empty when the face has no such table).
using TFontTableReader = std::function<std::string(const char* aTag)>;

// An OpenType file with the glyphs of aGlyphs (glyph 0 and the parts of composite glyphs are always
// kept) and a character map of aChars (code point to glyph). Empty when the face's tables cannot be
// read or are malformed.
std::string SubsetFont(const TFontTableReader& aTables, const std::set<uint32_t>& aGlyphs,
                       const std::map<char32_t, uint32_t>& aChars);

}  // namespace pnd
