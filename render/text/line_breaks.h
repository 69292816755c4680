// Where a line may break inside a word (Qt-free).
//
// The word wraps break at blanks and hard breaks; scripts written without blanks between words
// need more. A break inside a blank-separated word is taken where the Unicode line breaking
// algorithm (ICU's line break iterator) allows one and a character on either side of it belongs
// to a class that breaks without blanks: ideographs and other characters that stand alone (ID),
// small kana (CJ), Hangul syllables and jamo (H2, H3, JL, JV, JT), and the scripts written without
// blanks (SA: Thai, Lao, Khmer, Myanmar), whose words ICU's dictionaries find. A text without such
// characters (Latin, Greek, Cyrillic, Arabic, Hebrew, Indic scripts) has none, so its words stay
// whole exactly as they always did: hyphens, slashes and the like do not open a break.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pnd {

// For a text of code points [aFirst, aLast): the indices b (0 < b < count) where a line may break
// between aFirst[b - 1] and aFirst[b] by the rule above, ascending. Empty when there are none.
std::vector<size_t> InWordBreaks(const char32_t* aFirst, const char32_t* aLast);

// The same for a UTF-8 text, as byte offsets.
std::vector<size_t> InWordBreaks(std::string_view aText);

}  // namespace pnd
