#include "render/pdf/pdf_content_lexer.h"

#include <array>
#include <charconv>
#include <system_error>

namespace pnd::pdfedit {

namespace {

// Character classes: white space (the NUL byte included), delimiters (which end a name or a
// word: white space and the syntax characters), hexadecimal digits; and of the regular characters,
// what a number is made of (digits, signs, a point) and the others ("#" among them).
enum : uint8_t { kSpace = 1, kDelimiter = 2, kHex = 4, kDigit = 8, kSign = 16, kPoint = 32, kOther = 64, kHash = 128 };

constexpr std::array<uint8_t, 256> Classes() {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {'\0', ' ', '\t', '\n', '\v', '\f', '\r'}) t[c] |= kSpace | kDelimiter;
  for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) t[c] |= kDelimiter;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kHex | kDigit;
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= kHex, t[c - 'a' + 'A'] |= kHex;
  t['+'] |= kSign, t['-'] |= kSign, t['.'] |= kPoint;
  for (int c = 0; c < 256; ++c)
    if ((t[c] & (kDelimiter | kDigit | kSign | kPoint)) == 0) t[c] |= kOther;
  t['#'] |= kHash;
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = Classes();

inline bool Is(char c, uint8_t aClass) { return (kClasses[static_cast<unsigned char>(c)] & aClass) != 0; }
inline bool Digit(char c) { return c >= '0' && c <= '9'; }
inline int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Whether a run of regular characters is a number as PDF writes one: an optional sign, then
// digits with at most one point among or after them, or a point and digits.
TContentTokenKind Classify(std::string_view w) {
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  size_t digits = 0;
  while (i < w.size() && Digit(w[i])) ++i, ++digits;
  if (i == w.size() && digits > 0) return TContentTokenKind::kInteger;
  if (i < w.size() && w[i] == '.') {
    ++i;
    while (i < w.size() && Digit(w[i])) ++i, ++digits;
    if (i == w.size() && digits > 0) return TContentTokenKind::kReal;
  }
  if (w == "true" || w == "false") return TContentTokenKind::kBool;
  if (w == "null") return TContentTokenKind::kNull;
  return TContentTokenKind::kWord;
}

#if defined(__GNUC__)
#define PND_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define PND_ALWAYS_INLINE inline
#endif

// The classes of a run of regular characters: its first byte's, those of the bytes after it (with
// the first's point), and those met twice (two points make no number).
struct TRunClasses {
  uint8_t first, rest, twice;
};

// Reads the run of regular characters from aAt on (aAt one of them, of class aFirst) to its end,
// in aAt.
PND_ALWAYS_INLINE TRunClasses ScanRun(const char* d, size_t n, size_t& aAt, uint8_t aFirst) {
  uint8_t rest = aFirst & kPoint, twice = 0;
  for (++aAt; aAt < n; ++aAt) {
    const uint8_t c = kClasses[static_cast<unsigned char>(d[aAt])];
    if (c & kDelimiter) break;
    twice |= rest & c;
    rest |= c;
  }
  return {aFirst, rest, twice};
}

// The kind of the run [aBegin, aEnd) as Classify reads it, told by its characters' classes for most
// runs.
PND_ALWAYS_INLINE TContentTokenKind RunKind(const char* d, size_t aBegin, size_t aEnd, TRunClasses aClasses) {
  const uint8_t all = aClasses.first | aClasses.rest;
  if (all & kOther) {
    const size_t length = aEnd - aBegin;
    if ((length == 4 || length == 5) && (d[aBegin] == 't' || d[aBegin] == 'f' || d[aBegin] == 'n'))
      return Classify(std::string_view(d + aBegin, length));
    return TContentTokenKind::kWord;
  }
  // Digits, signs and points: a number where a sign comes first only, one point at most and a
  // digit at least.
  if ((aClasses.rest & kSign) || (aClasses.twice & kPoint) || !(all & kDigit)) return TContentTokenKind::kWord;
  return (all & kPoint) ? TContentTokenKind::kReal : TContentTokenKind::kInteger;
}

// The run of regular characters from aAt on (aAt one of them): its kind, and its end in aAt.
PND_ALWAYS_INLINE TContentTokenKind ReadRun(const char* d, size_t n, size_t& aAt) {
  const size_t begin = aAt;
  const TRunClasses classes = ScanRun(d, n, aAt, kClasses[static_cast<unsigned char>(d[aAt])]);
  return RunKind(d, begin, aAt, classes);
}

}  // namespace

// (Inlined into the operator reader's loop: a token passed through memory costs more than it reads.)
PND_ALWAYS_INLINE TContentToken TContentLexer::Read() {
  const size_t n = fData.size();
  const char* d = fData.data();
  // Blanks and comments; a comment must end its line.
  for (;;) {
    while (fAt < n && Is(d[fAt], kSpace)) ++fAt;
    if (fAt == n) return {TContentTokenKind::kEnd, n, n};
    if (d[fAt] != '%') break;
    while (fAt < n && d[fAt] != '\r' && d[fAt] != '\n') ++fAt;
    if (fAt == n) return {TContentTokenKind::kBad, n, n};
  }
  const size_t begin = fAt;
  const auto token = [&](TContentTokenKind aKind, size_t aEnd) {
    fAt = aEnd;
    return TContentToken{aKind, begin, aEnd};
  };
  const auto bad = [&] {
    // (Nothing past a bad token is read: the walk stops there.)
    fAt = n;
    return TContentToken{TContentTokenKind::kBad, begin, n};
  };
  const char first = d[begin];
  if (!Is(first, kDelimiter)) {
    size_t i = begin;
    const TContentTokenKind kind = ReadRun(d, n, i);
    return token(kind, i);
  }
  switch (first) {
    case '(': {
      int depth = 1;
      for (size_t i = begin + 1; i < n; ++i) {
        const char c = d[i];
        if (c == '\\') ++i;  // (an escaped byte, a parenthesis among them, is no bracket)
        else if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) return token(TContentTokenKind::kString, i + 1);
      }
      return bad();
    }
    case '<': {
      if (begin + 1 < n && d[begin + 1] == '<') return token(TContentTokenKind::kDictOpen, begin + 2);
      for (size_t i = begin + 1; i < n; ++i) {
        if (d[i] == '>') return token(TContentTokenKind::kString, i + 1);
        if (!Is(d[i], kHex | kSpace)) return bad();
      }
      return bad();
    }
    case '>':
      if (begin + 1 < n && d[begin + 1] == '>') return token(TContentTokenKind::kDictClose, begin + 2);
      return bad();
    case '[': return token(TContentTokenKind::kArrayOpen, begin + 1);
    case ']': return token(TContentTokenKind::kArrayClose, begin + 1);
    case '{': return token(TContentTokenKind::kBraceOpen, begin + 1);
    case '}': return token(TContentTokenKind::kBraceClose, begin + 1);
    case '/': {
      size_t i = begin + 1;
      uint8_t seen = 0;
      for (; i < n; ++i) {
        const uint8_t c = kClasses[static_cast<unsigned char>(d[i])];
        if (c & kDelimiter) break;
        seen |= c;
      }
      if (seen & kHash) {
        // (A name may not hold a zero byte: #00 makes no name.)
        for (size_t k = begin + 1; k < i; ++k)
          if (d[k] == '#' && k + 2 < n && d[k + 1] == '0' && d[k + 2] == '0') return bad();
      }
      return token(TContentTokenKind::kName, i);
    }
    default: return bad();  // a stray ")"
  }
}

TContentToken TContentLexer::Next() { return Read(); }

bool TContentLexer::InlineImage(const TContentToken& aId, TContentToken& aImage) {
  const size_t n = fData.size();
  const char* d = fData.data();
  if (aId.end >= n || !Is(d[aId.end], kSpace)) return false;
  const size_t data = aId.end + 1;
  const size_t ei = fData.find("EI", data);
  if (ei == std::string_view::npos || ei == data || !Is(d[ei - 1], kSpace) || (ei + 2 < n && !Is(d[ei + 2], kSpace)))
    return false;
  // The tokens that follow read as content: no bad token, and no word that no operator is (one
  // with control bytes, or letters mixed with other characters), as image data would give.
  TContentLexer after(fData);
  after.fAt = ei + 2;
  for (int i = 0; i < 10; ++i) {
    const TContentToken t = after.Next();
    if (t.kind == TContentTokenKind::kEnd) break;
    if (t.kind == TContentTokenKind::kBad) return false;
    if (t.kind != TContentTokenKind::kWord) continue;
    bool alpha = false, other = false;
    for (char c : after.Bytes(t)) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*') alpha = true;
      else if (static_cast<signed char>(c) < 32) return false;
      else other = true;
    }
    if (alpha && other) return false;
  }
  aImage = {TContentTokenKind::kInlineImage, data, ei};
  fAt = ei;  // (EI is the next token)
  return true;
}

bool TContentOperators::Next() {
  using K = TContentTokenKind;
  if (fDone) return false;
  if (fOp == TContentLexer::Op("ID")) {
    // (The operator given last was ID: its image's data comes first.)
    TContentToken image;
    if (!fLexer.InlineImage(fWord, image)) {
      fDone = true;
      return false;
    }
  }
  // (The reading's state is kept in locals, put back where an operator is given: stores into the
  // operands may not be taken for stores into this object's other counts.)
  const char* const d = fLexer.fData.data();
  const size_t n = fLexer.fData.size();
  size_t at = fLexer.fAt;
  size_t count = 0;
  size_t start = n;    // where the first token begins (n: none yet)
  size_t depth = 0;    // inside an array or dictionary operand
  TContentToken open;  // the outermost one's opening
  TContentToken* const operands = fOperands;
  const auto operand = [&](const TContentToken& aToken) {
    // (Past the kept ones, into the spare place: no branch.)
    operands[count < kKept ? count : kKept] = aToken;
    ++count;
  };
  const auto end = [&](bool aComplete) {
    fLexer.fAt = at;
    fCount = count;
    fDone = true;
    fComplete = aComplete;
    return false;
  };
  const auto word = [&](size_t aBegin, size_t aEnd) {
    fLexer.fAt = aEnd;
    fCount = count;
    fStart = start;
    fWord = {K::kWord, aBegin, aEnd};
    const size_t length = aEnd - aBegin;
    // (TContentLexer::Op, branch-free for the lengths it packs.)
    uint32_t op = static_cast<unsigned char>(d[aBegin]);
    if (length > 1) op = op << 8 | static_cast<unsigned char>(d[aBegin + 1]);
    if (length > 2) op = op << 8 | static_cast<unsigned char>(d[aBegin + 2]);
    fOp = length > 3 ? 0 : op;
    return true;
  };
  for (;;) {
    // Runs of regular characters (numbers and operators, most tokens) read here; the others by the
    // lexer, which passes over comments too.
    uint8_t first = 0;
    while (at < n && ((first = kClasses[static_cast<unsigned char>(d[at])]) & kSpace)) ++at;
    if (at < n && !(first & kDelimiter)) {
      const size_t begin = at;
      const TRunClasses classes = ScanRun(d, n, at, first);
      if (start == n) start = begin;
      if (depth > 0) continue;
      const K kind = RunKind(d, begin, at, classes);
      if (kind != K::kWord) {
        operand({kind, begin, at});
        continue;
      }
      return word(begin, at);
    }
    fLexer.fAt = at;
    const TContentToken t = fLexer.Read();
    at = fLexer.fAt;
    if (start == n) start = t.begin;
    switch (t.kind) {
      case K::kEnd: return end(depth == 0);
      case K::kBad: return end(false);
      case K::kArrayOpen:
      case K::kDictOpen:
        if (depth++ == 0) open = t;
        continue;
      case K::kArrayClose:
      case K::kDictClose:
        if (depth == 0) return end(false);
        if (--depth == 0) operand({open.kind, open.begin, t.end});
        continue;
      case K::kWord:  // (after a comment)
        if (depth > 0) continue;
        return word(t.begin, t.end);
      default:
        if (depth > 0) continue;
        operand(t);
        continue;
    }
  }
}

bool ContentNumber(std::string_view aBytes, double& aValue) {
  // (A digit alone, a page's most common number, without the loops.)
  if (aBytes.size() == 1 && Digit(aBytes[0])) {
    aValue = aBytes[0] - '0';
    return true;
  }
  if (!aBytes.empty() && aBytes[0] == '+') aBytes.remove_prefix(1);
  // Most numbers have few digits: their digits as an integer, exact in a double, divided by a
  // power of ten, also exact, is the double nearest the number (one correctly rounded division),
  // as from_chars gives it.
  static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  {
    const char* p = aBytes.data();
    const char* const e = p + aBytes.size();
    const bool negative = p < e && *p == '-';
    p += negative;
    // (More than 15 digits wrap round, but are then read by from_chars.)
    uint64_t digits = 0;
    const char* const whole = p;
    for (; p < e && static_cast<unsigned char>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    size_t count = static_cast<size_t>(p - whole), decimals = 0;
    if (p < e && *p == '.') {
      const char* const fraction = ++p;
      for (; p < e && static_cast<unsigned char>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      decimals = static_cast<size_t>(p - fraction);
      count += decimals;
    }
    if (p == e && count > 0 && count <= 15) {
      const double value = decimals == 0 ? static_cast<double>(digits) : static_cast<double>(digits) / kTens[decimals];
      aValue = negative ? -value : value;
      return true;
    }
  }
  const char* end = aBytes.data() + aBytes.size();
  const auto read = std::from_chars(aBytes.data(), end, aValue);
  return read.ec == std::errc() && read.ptr == end;
}

size_t ContentStringBytes(std::string_view aBytes, char* aOut, size_t aCapacity) {
  size_t count = 0;
  const auto put = [&](char c) {
    if (count < aCapacity) aOut[count] = c;
    ++count;
  };
  if (aBytes.size() < 2) return 0;
  const std::string_view s = aBytes.substr(1, aBytes.size() - 2);
  if (aBytes[0] == '<') {
    int high = -1;
    for (char c : s) {
      if (!Is(c, kHex)) continue;
      if (high < 0) {
        high = HexValue(c);
      } else {
        put(static_cast<char>(high << 4 | HexValue(c)));
        high = -1;
      }
    }
    if (high >= 0) put(static_cast<char>(high << 4));  // an odd digit stands with a 0 after it
    return count;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') {
      // An end of line, however written, is a line feed.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      put('\n');
      continue;
    }
    if (c != '\\') {
      put(c);
      continue;
    }
    if (++i == s.size()) break;
    c = s[i];
    if (c >= '0' && c <= '7') {
      int code = 0;
      for (int k = 0; k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k, ++i) code = code * 8 + (s[i] - '0');
      --i;
      put(static_cast<char>(code & 0xFF));
      continue;
    }
    switch (c) {
      case 'n': put('\n'); break;
      case 'r': put('\r'); break;
      case 't': put('\t'); break;
      case 'b': put('\b'); break;
      case 'f': put('\f'); break;
      case '\n': break;  // a line continued
      case '\r':
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        break;
      default: put(c); break;  // the byte itself (a parenthesis, a backslash)
    }
  }
  return count;
}

std::string ContentName(std::string_view aBytes) {
  std::string out;
  out.reserve(aBytes.size());
  for (size_t i = 0; i < aBytes.size(); ++i) {
    if (aBytes[i] != '#') {
      out += aBytes[i];
    } else if (i + 2 < aBytes.size() && Is(aBytes[i + 1], kHex) && Is(aBytes[i + 2], kHex)) {
      out += static_cast<char>(HexValue(aBytes[i + 1]) << 4 | HexValue(aBytes[i + 2]));
      i += 2;
    } else {
      out += '\0';
    }
  }
  return out;
}

}  // namespace pnd::pdfedit

#undef PND_ALWAYS_INLINE
