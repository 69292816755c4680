#include "render/text/line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <string>

#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Whether a character breaks from its neighbours without a blank between them.
bool BreaksWithoutBlanks(char32_t c) {
  if (c < 0x0E00) return false;  // below Thai no character is of these classes
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_IDEOGRAPHIC:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL:
    case U_LB_JV:
    case U_LB_JT:
    case U_LB_COMPLEX_CONTEXT:
      return true;
    default:
      return false;
  }
}

// This thread's line break iterator; opening one loads the rules, so it is kept.
class TLineIterator {
 public:
  TLineIterator() = default;
  TLineIterator(const TLineIterator&) = delete;
  TLineIterator& operator=(const TLineIterator&) = delete;
  ~TLineIterator() {
    if (it_) ubrk_close(it_);
  }

  // The iterator set to aUnits, or null when ICU has no line break data.
  UBreakIterator* Over(const std::u16string& aUnits) {
    UErrorCode status = U_ZERO_ERROR;
    if (!it_ && !failed_) {
      it_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
      failed_ = U_FAILURE(status) || !it_;
      if (failed_) it_ = nullptr;
    }
    if (!it_) return nullptr;
    status = U_ZERO_ERROR;
    ubrk_setText(it_, reinterpret_cast<const UChar*>(aUnits.data()), static_cast<int32_t>(aUnits.size()), &status);
    return U_FAILURE(status) ? nullptr : it_;
  }

 private:
  UBreakIterator* it_ = nullptr;
  bool failed_ = false;
};

}  // namespace

std::vector<size_t> InWordBreaks(const char32_t* aFirst, const char32_t* aLast) {
  std::vector<size_t> out;
  const size_t count = static_cast<size_t>(aLast - aFirst);
  bool any = false;
  for (const char32_t* c = aFirst; c != aLast && !any; ++c) any = BreaksWithoutBlanks(*c);
  if (!any) return out;

  // ICU counts UTF-16 units: the text in them, and the code point that starts at each unit.
  std::u16string units;
  std::vector<size_t> charAt;
  units.reserve(count);
  charAt.reserve(count + 1);
  for (size_t k = 0; k < count; ++k) {
    char32_t cp = aFirst[k];
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    charAt.push_back(k);
    if (cp > 0xFFFF) {
      units.push_back(static_cast<char16_t>(0xD7C0 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
      charAt.push_back(k);  // a break never falls inside the pair
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  charAt.push_back(count);

  thread_local TLineIterator iterator;
  UBreakIterator* it = iterator.Over(units);
  if (!it) return out;
  for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) {
    if (b <= 0 || static_cast<size_t>(b) >= units.size()) continue;
    const size_t k = charAt[static_cast<size_t>(b)];
    if (k == 0 || k >= count || (!out.empty() && out.back() == k)) continue;
    if (BreaksWithoutBlanks(aFirst[k - 1]) || BreaksWithoutBlanks(aFirst[k])) out.push_back(k);
  }
  return out;
}

std::vector<size_t> InWordBreaks(std::string_view aText) {
  std::vector<char32_t> chars;
  std::vector<size_t> bytes;
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < aText.size()) {
    bytes.push_back(pos);
    NextCodePoint(aText, pos, cp);
    chars.push_back(cp);
  }
  std::vector<size_t> out = InWordBreaks(chars.data(), chars.data() + chars.size());
  for (size_t& b : out) b = bytes[b];
  return out;
}

}  // namespace pnd
