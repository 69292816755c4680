#include "barcodes/linear_barcode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// ---- Symbology tables --------------------------------------------------------------------------

// Code 39: the character at index v has check value v; "*" (index 43) only starts and stops.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr std::array<std::string_view, 44> kCode39Elements = {
    "N1N6M1M1N", "M1N6N1N1M", "N1M6N1N1M", "M1M6N1N1N", "N1N6M1N1M", "M1N6M1N1N", "N1M6M1N1N",
    "N1N6N1M1M", "M1N6N1M1N", "N1M6N1M1N", "M1N1N6N1M", "N1M1N6N1M", "M1M1N6N1N", "N1N1M6N1M",
    "M1N1M6N1N", "N1M1M6N1N", "N1N1N6M1M", "M1N1N6M1N", "N1M1N6M1N", "N1N1M6M1N", "M1N1N1N6M",
    "N1M1N1N6M", "M1M1N1N6N", "N1N1M1N6M", "M1N1M1N6N", "N1M1M1N6N", "N1N1N1M6M", "M1N1N1M6N",
    "N1M1N1M6N", "N1N1M1M6N", "M6N1N1N1M", "N6M1N1N1M", "M6M1N1N1N", "N6N1M1N1M", "M6N1M1N1N",
    "N6M1M1N1N", "N6N1N1M1M", "M6N1N1M1N", "N6M1N1M1N", "N6N6N6N1N", "N6N6N1N6N", "N6N1N6N6N",
    "N1N6N6N6N", "N6N1M1M1N"};
constexpr int kCode39Stop = 43;

// Code 93: value = index; the four shift characters ($) (%) (/) (+) are written [ ] { }.
// Widths of bar, space, bar, space, bar, space in modules.
constexpr std::string_view kCode93Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
constexpr std::array<std::string_view, 47> kCode93Widths = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// Codabar: seven elements, 1 marks a wide one.
constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
constexpr std::array<std::string_view, 20> kCodabarWide = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// Code 128: widths of the 103 symbol characters (bar first), value = index.
constexpr std::array<std::string_view, 103> kCode128Widths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131"};
// A bar's element letter by its width in modules (1 to 4); a space's element is the digit itself.
constexpr char kBarLetters[] = {'?', 'N', 'D', 'T', 'W'};
// The Code 128 characters as elements, ready to append.
constexpr std::array<std::array<char, 6>, 103> kCode128Elements = [] {
  std::array<std::array<char, 6>, 103> t{};
  for (size_t v = 0; v < t.size(); ++v)
    for (size_t i = 0; i < 6; ++i) {
      const char w = kCode128Widths[v][i];
      t[v][i] = i % 2 == 0 ? kBarLetters[w - '0'] : w;
    }
  return t;
}();
constexpr int kStartA = 103, kStartB = 104, kStartC = 105;
constexpr int kCodeC = 99, kCodeB = 100, kFnc4 = 100, kCodeA = 101, kFnc1 = 102;
constexpr std::array<std::string_view, 3> kCode128Starts = {"D1N4N2", "D1N2N4", "D1N2T2"};
constexpr std::string_view kCode128Stop = "D3T1N1D";

// EAN and UPC: the L set (space first); the G set is an L pattern read backwards and the R set an
// L pattern starting with a bar.
constexpr std::array<std::string_view, 10> kEanLWidths = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
constexpr std::array<std::string_view, 10> kEan13Parity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Number system 0, by check digit; number system 1 uses the complement of each row.
constexpr std::array<std::string_view, 10> kUpcEParity = {
    "EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO", "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

// 2 of 5: five flags per digit, 1 for a wide element.
constexpr std::array<std::string_view, 10> k25Wide = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};

// Code 11: digits, then the start/stop character, then "-". Narrow elements are one module and
// wide ones module x factor, so every factor from 2 up gives the ratio readers expect.
constexpr std::string_view kCode11Chars = "0123456789*-";
constexpr std::array<std::string_view, 12> kCode11Elements = {
    "N1N1M", "M1N1M", "N6N1M", "M6N1N", "N1M1M", "M1M1N",
    "N6M1N", "N1N6M", "M1N6N", "M1N1N", "N1M6N", "N1M1N"};
constexpr int kCode11StartStop = 10;

// MSI: bit 0 narrow bar and wide space, bit 1 wide bar and narrow space.
constexpr std::string_view kMsiBit0 = "N6", kMsiBit1 = "M1";
constexpr std::string_view kMsiStart = "M1", kMsiStop = "N6N";

// POSTNET: five bars per digit, 1 for a full bar.
constexpr std::array<std::string_view, 10> kPostnetBars = {
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100"};

// ---- Helpers -----------------------------------------------------------------------------------

inline uint8_t U8(char c) { return static_cast<uint8_t>(c); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline int DigitValue(char c) { return IsDigit(c) ? c - '0' : 0; }

template <typename Pred>
bool AllOf(std::string_view s, Pred p) {
  for (char c : s)
    if (!p(U8(c))) return false;
  return true;
}

bool IsExtended(uint8_t c) { return (c >= 161 && c <= 172) || c >= 174; }
bool IsSetB(uint8_t c) { return c >= 32 && c <= 127; }

const char* TypeName(TQZLBarType aType) {
  static constexpr std::array<const char*, 23> kNames = {
      "EAN-13",      "EAN-8",       "UPC-A",        "UPC-E",          "Code 39",   "Code 39 full ASCII",
      "Code 93",     "Code 93 full ASCII", "Codabar", "EAN-128 A",    "EAN-128 B", "EAN-128 C",
      "EAN-128 Auto", "Code 128 A", "Code 128 B",   "Code 128 C",     "Code 128 Auto",
      "Interleaved 2 of 5", "Industrial 2 of 5", "Matrix 2 of 5", "Code 11", "MSI", "POSTNET"};
  int i = Ord(aType);
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : "unknown symbology";
}

// The code is Windows-1252; the message, like every text, is UTF-8.
[[noreturn]] void ThrowCannotEncode(TQZLBarType aType, std::string_view aCode) {
  throw EArgumentOutOfRangeException(std::string("Code \"") + Win1252ToUtf8(aCode) +
                                     "\" cannot be encoded as " + TypeName(aType));
}

// Appends elements given as module widths, alternating bars and spaces.
void AppendWidths(std::string& out, std::string_view widths, bool barFirst) {
  // Gathered first and appended at once: a symbol character is six elements, and a growth
  // check per element was most of a pattern's cost.
  char elements[16];
  size_t n = 0;
  bool bar = barFirst;
  for (char w : widths) {
    elements[n++] = bar ? kBarLetters[w - '0'] : w;
    bar = !bar;
    if (n == sizeof elements) {
      out.append(elements, n);
      n = 0;
    }
  }
  out.append(elements, n);
}

// Appends elements given as wide flags, alternating bars (N / M) and spaces (1 / 6).
void AppendWideFlags(std::string& out, std::string_view flags) {
  bool bar = true;
  for (char f : flags) {
    out += bar ? (f == '1' ? 'M' : 'N') : (f == '1' ? '6' : '1');
    bar = !bar;
  }
}

int IndexIn(std::string_view table, char c) {
  size_t p = table.find(c);
  return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

// Full-ASCII sequence of a 7-bit character in Code 39 ("-" and "." in their two-character forms).
std::string Code39Ascii(uint8_t c) {
  auto two = [](char shift, int letter) { return std::string{shift, static_cast<char>(letter)}; };
  if (c == 0) return "%U";
  if (c <= 26) return two('$', 'A' + c - 1);
  if (c <= 31) return two('%', 'A' + c - 27);
  if (c == ' ') return " ";
  if (c <= 47) return two('/', 'A' + c - 33);
  if (c <= '9') return std::string(1, static_cast<char>(c));
  if (c == ':') return "/Z";
  if (c <= 63) return two('%', 'F' + c - 59);
  if (c == '@') return "%V";
  if (c <= 'Z') return std::string(1, static_cast<char>(c));
  if (c <= 95) return two('%', 'K' + c - 91);
  if (c == '`') return "%W";
  if (c <= 'z') return two('+', c - 'a' + 'A');
  if (c <= 126) return two('%', 'P' + c - 123);
  return "%T";
}

// Full-ASCII sequence of a 7-bit character in Code 93, with the shifts ($) [ (%) ] (/) { (+) }.
std::string Code93Ascii(uint8_t c) {
  auto two = [](char shift, int letter) { return std::string{shift, static_cast<char>(letter)}; };
  if (c == 0) return "]U";
  if (c <= 26) return two('[', 'A' + c - 1);
  if (c <= 31) return two(']', 'A' + c - 27);
  if (c == ' ') return " ";
  if (c == '$' || c == '%' || c == '+' || c == '-' || c == '.' || c == '/')
    return std::string(1, static_cast<char>(c));
  if (c <= 47) return two('{', 'A' + c - 33);
  if (c <= '9') return std::string(1, static_cast<char>(c));
  if (c == ':') return "{Z";
  if (c <= 63) return two(']', 'F' + c - 59);
  if (c == '@') return "]V";
  if (c <= 'Z') return std::string(1, static_cast<char>(c));
  if (c <= 95) return two(']', 'K' + c - 91);
  if (c == '`') return "]W";
  if (c <= 'z') return two('}', c - 'a' + 'A');
  if (c <= 126) return two(']', 'P' + c - 123);
  return "]T";
}

// Sequences of the 7-bit characters of a code; characters from 128 on are dropped.
template <typename Expand>
std::string ExpandAscii(std::string_view code, Expand expand) {
  std::string out;
  for (char c : code)
    if (U8(c) < 128) out += expand(U8(c));
  return out;
}

int Code39Value(char c) {
  int v = IndexIn(kCode39Chars, c);
  return v == kCode39Stop ? -1 : v;
}

// The check sums here and below are reduced as they run, so that no code, however long,
// overflows them.
int Code39CheckValue(std::string_view symbolChars) {
  int sum = 0;
  for (char c : symbolChars) sum = (sum + std::max(Code39Value(c), 0)) % 43;
  return sum;
}

// Mod-10 digit over digits weighted 3 at odd and 1 at even positions counted from the right.
char Mod10Digit(std::string_view s) {
  int sum = 0;
  int weight = 3;
  for (auto it = s.rbegin(); it != s.rend(); ++it, weight = 4 - weight)
    sum = (sum + DigitValue(*it) * weight) % 10;
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Digits of a complete EAN-13, EAN-8, UPC-A or UPC-E code, check digit included.
size_t EanUpcLength(TQZLBarType aType) {
  switch (aType) {
    case TQZLBarType::btEAN13: return 13;
    case TQZLBarType::btUPCA: return 12;
    default: return 8;  // EAN-8 and UPC-E
  }
}

// The UPC-A form of a UPC-E number system digit and six digits.
std::string ExpandUpcE(std::string_view s7) {
  const char ns = s7[0];
  const std::string_view d = s7.substr(1, 6);
  switch (d[5]) {
    case '0': case '1': case '2':
      return std::string{ns, d[0], d[1], d[5], '0', '0', '0', '0', d[2], d[3], d[4]};
    case '3':
      return std::string{ns, d[0], d[1], d[2], '0', '0', '0', '0', '0', d[3], d[4]};
    case '4':
      return std::string{ns, d[0], d[1], d[2], d[3], '0', '0', '0', '0', '0', d[4]};
    default:
      return std::string{ns, d[0], d[1], d[2], d[3], d[4], '0', '0', '0', '0', d[5]};
  }
}

int Code11Value(char c) { return c == '-' ? 10 : DigitValue(c); }
char Code11Char(int v) { return v == 10 ? '-' : static_cast<char>('0' + v); }

// ---- Code 128 ----------------------------------------------------------------------------------

int SetAValue(uint8_t c) {
  if (c >= 32 && c <= 95) return c - 32;
  if (c < 32) return c + 64;
  return 0;
}
int SetBValue(uint8_t c) { return IsSetB(c) ? c - 32 : 0; }
int ExtendedValue(uint8_t c) { return c >= 160 ? c - 160 : 0; }
int PairValue(std::string_view s, size_t i) {
  if (i + 1 < s.size() && IsDigit(s[i]) && IsDigit(s[i + 1])) return (s[i] - '0') * 10 + (s[i + 1] - '0');
  return 0;
}

// Collects symbol characters with their weights and closes the symbol with check and stop.
// The elements are copied into room made beforehand, six bytes at a time, rather than appended:
// a load encodes every code it reads.
class Code128Writer {
 public:
  // Room for about aDataChars data characters, each at most one symbol character of six
  // elements, with start, FNC1, check and stop; more is made if a code needs it.
  explicit Code128Writer(size_t aDataChars) : out_(6 * (aDataChars + 3) + 7, '\0') {}
  void Start(int value, bool fnc1) {
    Copy(kCode128Starts[static_cast<size_t>(value - kStartA)]);
    sum_ = value;
    if (fnc1) Put(kFnc1);
  }
  void Put(int value) {
    Copy({kCode128Elements[static_cast<size_t>(value)].data(), 6});
    sum_ += static_cast<int64_t>(value) * ++weight_;
  }
  std::string Finish() {
    Copy({kCode128Elements[static_cast<size_t>(sum_ % 103)].data(), 6});
    Copy(kCode128Stop);
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  void Copy(std::string_view elements) {
    if (out_.size() - used_ < elements.size()) [[unlikely]]
      out_.resize(2 * out_.size() + elements.size());
    std::memcpy(out_.data() + used_, elements.data(), elements.size());
    used_ += elements.size();
  }

  std::string out_;
  size_t used_ = 0;
  int64_t sum_ = 0;
  int weight_ = 0;
};

// Where GS1 field separators (FNC1) go: before the listed positions of the data.
class Separators {
 public:
  explicit Separators(std::span<const size_t> aBefore) : fBefore(aBefore) {}
  bool Empty() const { return fBefore.empty(); }
  // Writes the separators due before position i.
  void PutDue(Code128Writer& w, size_t i) {
    while (fNext < fBefore.size() && fBefore[fNext] <= i) {
      if (fBefore[fNext++] == i) w.Put(kFnc1);
    }
  }
  // The end of the field that holds position i: the next separator or aEnd.
  size_t FieldEnd(size_t i, size_t aEnd) const {
    for (size_t k = fNext; k < fBefore.size(); ++k)
      if (fBefore[k] > i) return std::min(fBefore[k], aEnd);
    return aEnd;
  }

 private:
  std::span<const size_t> fBefore;
  size_t fNext = 0;
};

// Whether a run of digits at i is worth a change to set C; the run ends at aEnd.
bool SwitchToC(std::string_view s, size_t i, size_t aEnd) {
  size_t n = 0;
  while (n < 6 && i + n < aEnd && IsDigit(s[i + n])) ++n;
  if (n == 6) return true;
  const size_t after = i + n + 1;  // 1-based position just after the run
  if (after < aEnd) return false;
  return n == 2 || n == 4 || n == 5;
}

// Sets B and C mixed; a digit pair never spans a separator.
void WriteMixedBC(Code128Writer& w, std::string_view s, bool startInC, Separators seps = Separators({})) {
  bool inC = startInC;
  size_t i = 0;
  while (i < s.size()) {
    seps.PutDue(w, i);
    const size_t end = seps.FieldEnd(i, s.size());
    if (!inC) {
      if (IsDigit(s[i]) && SwitchToC(s, i, end)) {
        w.Put(kCodeC);
        inC = true;
        continue;
      }
      w.Put(SetBValue(U8(s[i])));
      ++i;
      continue;
    }
    if (i + 1 < end && IsDigit(s[i]) && IsDigit(s[i + 1])) {
      w.Put(PairValue(s, i));
      i += 2;
      continue;
    }
    w.Put(kCodeB);
    w.Put(SetBValue(U8(s[i])));
    inC = false;
    ++i;
  }
}

// One character of set A or B per position, with the separators between them.
void WriteSingles(Code128Writer& w, std::string_view s, int (*aValue)(uint8_t), Separators seps) {
  for (size_t i = 0; i < s.size(); ++i) {
    seps.PutDue(w, i);
    w.Put(aValue(U8(s[i])));
  }
}

void WriteMixedBE(Code128Writer& w, std::string_view s) {
  bool latched = false;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    const bool extended = IsExtended(U8(s[i]));
    while (j < s.size() && IsExtended(U8(s[j])) == extended) ++j;
    if (!extended) {
      if (latched) {
        w.Put(kFnc4);
        w.Put(kFnc4);
        latched = false;
      }
      for (size_t k = i; k < j; ++k) w.Put(SetBValue(U8(s[k])));
    } else if (j - i > 3) {
      w.Put(kFnc4);
      w.Put(kFnc4);
      latched = true;
      for (size_t k = i; k < j; ++k) w.Put(ExtendedValue(U8(s[k])));
    } else {
      for (size_t k = i; k < j; ++k) {
        w.Put(kFnc4);
        w.Put(ExtendedValue(U8(s[k])));
      }
    }
    i = j;
  }
}

// A GS1-128 symbol with field separators: the same start and subsets as without them, set C
// left for set B where a field has an odd number of digits.
std::string Gs1Pattern(std::string_view s, TQZLBarType aType, TQZL128AutoType aAuto, Separators seps) {
  Code128Writer w(s.size());
  const bool setC = aType == TQZLBarType::btEAN128C ||
                    (aType == TQZLBarType::btEAN128AUTO &&
                     (aAuto == TQZL128AutoType::at128c || aAuto == TQZL128AutoType::at128nac ||
                      aAuto == TQZL128AutoType::at128cb));
  const bool setA = aType == TQZLBarType::btEAN128A ||
                    (aType == TQZLBarType::btEAN128AUTO && aAuto == TQZL128AutoType::at128a);
  if (setC) {
    w.Start(kStartC, true);
    WriteMixedBC(w, s, true, seps);
  } else if (setA) {
    w.Start(kStartA, true);
    WriteSingles(w, s, SetAValue, seps);
  } else if (aType == TQZLBarType::btEAN128B) {
    w.Start(kStartB, true);
    WriteSingles(w, s, SetBValue, seps);
  } else {
    w.Start(kStartB, true);
    WriteMixedBC(w, s, false, seps);
  }
  return w.Finish();
}

std::string Code128Pattern(std::string_view s, TQZLBarType aType, TQZL128AutoType aAuto,
                           std::span<const size_t> aFnc1Before) {
  Code128Writer w(s.size());
  const bool ean = aType == TQZLBarType::btEAN128A || aType == TQZLBarType::btEAN128B ||
                   aType == TQZLBarType::btEAN128C || aType == TQZLBarType::btEAN128AUTO;
  if (ean && !aFnc1Before.empty() && (aType != TQZLBarType::btEAN128AUTO || aAuto != TQZL128AutoType::at128None))
    return Gs1Pattern(s, aType, aAuto, Separators(aFnc1Before));
  auto pairs = [&](size_t end) {
    for (size_t i = 0; i < end; i += 2) w.Put(PairValue(s, i));
  };
  switch (aType) {
    case TQZLBarType::btCODE128A:
    case TQZLBarType::btEAN128A:
      w.Start(kStartA, ean);
      for (char c : s) w.Put(SetAValue(U8(c)));
      return w.Finish();
    case TQZLBarType::btCODE128B:
    case TQZLBarType::btEAN128B:
      w.Start(kStartB, ean);
      for (char c : s) w.Put(SetBValue(U8(c)));
      return w.Finish();
    case TQZLBarType::btCODE128C:
    case TQZLBarType::btEAN128C:
      w.Start(kStartC, ean);
      pairs(s.size());
      return w.Finish();
    default:
      break;
  }
  // The automatic types.
  switch (aAuto) {
    case TQZL128AutoType::at128a:
      w.Start(kStartA, ean);
      for (char c : s) w.Put(SetAValue(U8(c)));
      break;
    case TQZL128AutoType::at128b:
      w.Start(kStartB, ean);
      for (char c : s) w.Put(SetBValue(U8(c)));
      break;
    case TQZL128AutoType::at128c:
    case TQZL128AutoType::at128nac:
      w.Start(kStartC, ean);
      pairs(s.size() - s.size() % 2);
      if (s.size() % 2) {
        w.Put(kCodeA);
        w.Put(SetAValue(U8(s.back())));
      }
      break;
    case TQZL128AutoType::at128e:
      if (ean) break;
      w.Start(kStartB, false);
      w.Put(kFnc4);
      if (s.size() != 1) w.Put(kFnc4);
      for (char c : s) w.Put(ExtendedValue(U8(c)));
      break;
    case TQZL128AutoType::at128bc:
    case TQZL128AutoType::at128cb: {
      const bool startC = aAuto == TQZL128AutoType::at128cb;
      w.Start(startC ? kStartC : kStartB, ean);
      WriteMixedBC(w, s, startC);
      break;
    }
    case TQZL128AutoType::at128be:
      if (ean) break;
      w.Start(kStartB, false);
      WriteMixedBE(w, s);
      break;
    default:  // at128None, at128ac: no start and no data, as no valid code leads here
      break;
  }
  return w.Finish();
}

TQZL128AutoType ChooseAuto128(std::string_view s, TQZLBarType aType) {
  if (TBarcode::OnlyNumber(s)) {
    const size_t n = s.size();
    if (n == 2 || n >= 4) return n % 2 == 0 ? TQZL128AutoType::at128c : TQZL128AutoType::at128nac;
    return TQZL128AutoType::at128a;
  }
  if (TBarcode::OnlyEan128A(s)) return TQZL128AutoType::at128a;
  if (TBarcode::OnlyEan128B(s)) {
    size_t lead = 0;
    while (lead < s.size() && IsDigit(s[lead])) ++lead;
    return lead >= 4 && lead < s.size() ? TQZL128AutoType::at128cb : TQZL128AutoType::at128bc;
  }
  if (aType == TQZLBarType::btCODE128AUTO) {
    if (AllOf(s, IsExtended)) return TQZL128AutoType::at128e;
    if (TBarcode::ValidCode128Auto(s)) return TQZL128AutoType::at128be;
  }
  return TQZL128AutoType::at128None;
}

std::string RemoveParentheses(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '(' && c != ')') out += c;
  return out;
}

// ---- Patterns of the other symbologies --------------------------------------------------------

void AppendEanDigit(std::string& out, char digit, char set) {
  const std::string_view l = kEanLWidths[digit - '0'];
  if (set == 'L') {
    AppendWidths(out, l, false);
  } else if (set == 'G') {
    AppendWidths(out, std::string(l.rbegin(), l.rend()), false);
  } else {
    AppendWidths(out, l, true);
  }
}

std::string EanUpcPattern(std::string_view s, TQZLBarType aType, bool aShowNumber) {
  const size_t need = EanUpcLength(aType);
  if (s.size() != need || !TBarcode::OnlyNumber(s) ||
      (aType == TQZLBarType::btUPCE0 && s[0] != '0' && s[0] != '1'))
    ThrowCannotEncode(aType, s);
  const std::string_view guard = aShowNumber ? "919" : "N1N";
  const std::string_view centre = aShowNumber ? "19191" : "1N1N1";
  std::string out(guard);
  switch (aType) {
    case TQZLBarType::btEAN13: {
      const std::string_view parity = kEan13Parity[s[0] - '0'];
      for (size_t i = 1; i <= 6; ++i) AppendEanDigit(out, s[i], parity[i - 1] == 'A' ? 'L' : 'G');
      out += centre;
      for (size_t i = 7; i <= 12; ++i) AppendEanDigit(out, s[i], 'R');
      out += guard;
      break;
    }
    case TQZLBarType::btEAN8:
    case TQZLBarType::btUPCA: {
      const size_t half = need / 2;
      for (size_t i = 0; i < half; ++i) AppendEanDigit(out, s[i], 'L');
      out += centre;
      for (size_t i = half; i < need; ++i) AppendEanDigit(out, s[i], 'R');
      out += guard;
      break;
    }
    default: {  // UPC-E: number system and check digit are carried by the parity
      const std::string_view row = kUpcEParity[s[7] - '0'];
      const bool system1 = s[0] == '1';
      for (size_t i = 1; i <= 6; ++i) {
        const bool even = (row[i - 1] == 'E') != system1;
        AppendEanDigit(out, s[i], even ? 'G' : 'L');
      }
      out += aShowNumber ? "191919" : "1N1N1N";
      break;
    }
  }
  return out;
}

std::string Code39Pattern(std::string_view symbolChars, TQZLBarType aType, std::string_view code) {
  std::string out(kCode39Elements[kCode39Stop]);
  out += '1';
  for (char c : symbolChars) {
    const int v = Code39Value(c);
    if (v < 0) ThrowCannotEncode(aType, code);
    out += kCode39Elements[v];
    out += '1';
  }
  out += kCode39Elements[kCode39Stop];
  return out;
}

std::string Code93Pattern(std::string_view symbolChars, TQZLBarType aType, std::string_view code) {
  std::string out = "N1N1W1";
  int c = 0, k = 0;
  size_t j = symbolChars.size();  // position from the right
  for (char ch : symbolChars) {
    const int v = IndexIn(kCode93Chars, ch);
    if (v < 0) ThrowCannotEncode(aType, code);
    AppendWidths(out, kCode93Widths[v], true);
    c = (c + v * static_cast<int>((j - 1) % 20 + 1)) % 47;
    k = (k + v * static_cast<int>(j % 15 + 1)) % 47;
    --j;
  }
  k = (k + c) % 47;
  AppendWidths(out, kCode93Widths[c], true);
  AppendWidths(out, kCode93Widths[k], true);
  out += "N1N1W1N";
  return out;
}

std::string CodabarPattern(std::string_view s) {
  std::string out;
  AppendWideFlags(out, kCodabarWide[IndexIn(kCodabarChars, 'A')]);
  out += '1';
  for (char c : s) {
    const int v = IndexIn(kCodabarChars, c);
    if (v < 0 || v >= 16) ThrowCannotEncode(TQZLBarType::btCODABAR, s);  // A to D only frame
    AppendWideFlags(out, kCodabarWide[v]);
    out += '1';
  }
  AppendWideFlags(out, kCodabarWide[IndexIn(kCodabarChars, 'B')]);
  return out;
}

std::string TwoOfFivePattern(std::string_view s, TQZLBarType aType) {
  if (!TBarcode::OnlyNumber(s)) ThrowCannotEncode(aType, s);
  std::string out;
  switch (aType) {
    case TQZLBarType::btINTER_25:
      out = "N1N1";
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const std::string_view bars = k25Wide[s[i] - '0'], spaces = k25Wide[s[i + 1] - '0'];
        for (int e = 0; e < 5; ++e) {
          out += bars[e] == '1' ? 'M' : 'N';
          out += spaces[e] == '1' ? '6' : '1';
        }
      }
      out += "M1N";
      break;
    case TQZLBarType::btINDUS_25:
      out = "M1M1N1";
      for (char c : s)
        for (char f : k25Wide[c - '0']) {
          out += f == '1' ? 'M' : 'N';
          out += '1';
        }
      out += "M1N1M1";
      break;
    default:  // Matrix 2 of 5
      out = "F1N1N1";
      for (char c : s) {
        AppendWideFlags(out, k25Wide[c - '0']);
        out += '1';
      }
      out += "F1N1N";
      break;
  }
  return out;
}

std::string Code11Pattern(std::string_view s) {
  std::string out(kCode11Elements[kCode11StartStop]);
  out += '1';
  for (char c : s) {
    const int v = c == '-' ? 11 : (IsDigit(c) ? c - '0' : -1);
    if (v < 0) ThrowCannotEncode(TQZLBarType::btCODE11, s);
    out += kCode11Elements[v];
    out += '1';
  }
  out += kCode11Elements[kCode11StartStop];
  return out;
}

std::string MsiPattern(std::string_view s) {
  if (!TBarcode::OnlyNumber(s)) ThrowCannotEncode(TQZLBarType::btMSI, s);
  std::string out(kMsiStart);
  for (char c : s) {
    const int d = c - '0';
    for (int bit = 3; bit >= 0; --bit) out += (d >> bit) & 1 ? kMsiBit1 : kMsiBit0;
  }
  out += kMsiStop;
  return out;
}

std::string PostnetPattern(std::string_view s) {
  if (!TBarcode::OnlyNumber(s)) ThrowCannotEncode(TQZLBarType::btPOSTNET, s);
  std::string out = "N6";
  for (char c : s)
    for (char f : kPostnetBars[c - '0']) {
      out += f == '1' ? 'N' : 'A';
      out += '6';
    }
  out += 'N';
  return out;
}

// ---- Widths ------------------------------------------------------------------------------------

constexpr bool DecodeElement(char e, TQZLDrawWidth& w, TQZLDrawBar& k) {
  using W = TQZLDrawWidth;
  using B = TQZLDrawBar;
  switch (e) {
    case 'N': w = W::dw1; k = B::dbB; return true;
    case 'M': w = W::dw1F; k = B::dbB; return true;
    case 'D': w = W::dw2; k = B::dbB; return true;
    case 'T': w = W::dw3; k = B::dbB; return true;
    case 'W': w = W::dw4; k = B::dbB; return true;
    case 'F': w = W::dw32; k = B::dbB; return true;
    case '9': w = W::dw1; k = B::dbEB; return true;
    case 'A': w = W::dw1; k = B::dbB2; return true;
    case 'B': w = W::dw1F; k = B::dbB2; return true;
    case 'C': w = W::dw2; k = B::dbB2; return true;
    case '1': case '5': w = W::dw1; k = B::dbW; return true;
    case '6': w = W::dw1F; k = B::dbW; return true;
    case '2': w = W::dw2; k = B::dbW; return true;
    case '3': case '8': w = W::dw3; k = B::dbW; return true;
    case '7': w = W::dw32; k = B::dbW; return true;
    case '4': w = W::dw4; k = B::dbEW; return true;
    case 'e': w = W::dw1; k = B::dbEW; return true;
    default: return false;
  }
}

// Sums element widths in single precision and records the running total after the given
// 1-based element numbers.
template <size_t N>
void RunningWidths(std::string_view pattern, float module, float factor,
                   const std::array<size_t, N>& after, const std::array<float*, N>& out) {
  float total = 0.0f;
  const float wide = module * factor;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size() && next < N; ++i) {
    TQZLDrawWidth w;
    TQZLDrawBar k;
    if (DecodeElement(pattern[i], w, k)) {
      switch (w) {
        case TQZLDrawWidth::dw1: total += module; break;
        case TQZLDrawWidth::dw1F: total += wide; break;
        case TQZLDrawWidth::dw2: total += 2.0f * module; break;
        case TQZLDrawWidth::dw3: total += 3.0f * module; break;
        case TQZLDrawWidth::dw4: total += 4.0f * module; break;
        case TQZLDrawWidth::dw32: total += 1.5f * module; break;
      }
    }
    if (i + 1 == after[next]) *out[next++] = total;
  }
}

}  // namespace

// ---- Character classes -------------------------------------------------------------------------

bool TBarcode::IsLowCaseLetter(char aChar) { return aChar >= 'a' && aChar <= 'z'; }

void TBarcode::UpperCase(std::string& aCode) {
  for (char& c : aCode)
    if (IsLowCaseLetter(c)) c = static_cast<char>(c - 'a' + 'A');
}

bool TBarcode::OnlyNumber(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return c >= '0' && c <= '9'; });
}
bool TBarcode::OnlyNumberParentheses(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return (c >= '0' && c <= '9') || c == '(' || c == ')'; });
}
bool TBarcode::OnlyCode39(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c != '*' && IndexIn(kCode39Chars, static_cast<char>(c)) >= 0);
  });
}
bool TBarcode::OnlyCode39Ex(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return c < 128; });
}
bool TBarcode::OnlyCode93(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) {
    const int v = IndexIn(kCode93Chars, static_cast<char>(c));
    return v >= 0 && v < 43;
  });
}
bool TBarcode::OnlyCode93Ex(std::string_view aCode) { return OnlyCode39Ex(aCode); }
bool TBarcode::OnlyCodabar(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) {
    const int v = IndexIn(kCodabarChars, static_cast<char>(c));
    return v >= 0 && v < 16;  // the start and stop letters are not data
  });
}
bool TBarcode::OnlyCode11(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return (c >= '0' && c <= '9') || c == '-'; });
}
bool TBarcode::OnlyEan128A(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return c < 96; });
}
bool TBarcode::OnlyEan128B(std::string_view aCode) { return AllOf(aCode, IsSetB); }
bool TBarcode::ValidCode128Auto(std::string_view aCode) {
  return AllOf(aCode, [](uint8_t c) { return IsSetB(c) || IsExtended(c); });
}

// ---- Validity ----------------------------------------------------------------------------------

bool TBarcode::IsValidCode(std::string_view aCode, TQZLBarType aType, bool aCheckSum,
                           bool aIgnoreParentheses) {
  // Without Checksum the code carries its own check digit, which must be the right one: a symbol
  // with a wrong one is refused by every scanner.
  auto fixedLength = [&] {
    const size_t n = EanUpcLength(aType);
    if (!OnlyNumber(aCode)) return false;
    if (aCheckSum) return aCode.size() <= n;
    if (aCode.size() != n) return false;
    const std::string_view body = aCode.substr(0, n - 1);
    if (aType == TQZLBarType::btUPCE0)
      return (body[0] == '0' || body[0] == '1') && Mod10Digit(ExpandUpcE(body)) == aCode.back();
    return Mod10Digit(body) == aCode.back();
  };
  switch (aType) {
    case TQZLBarType::btEAN13:
    case TQZLBarType::btEAN8:
    case TQZLBarType::btUPCA: return fixedLength();
    case TQZLBarType::btUPCE0:
      // The number system digit leads a code of seven or eight digits; shorter codes are padded
      // with zeros. Only number systems 0 and 1 exist for UPC-E.
      return fixedLength() && (aCode.size() < 7 || aCode[0] == '0' || aCode[0] == '1');
    case TQZLBarType::btCODE39: return OnlyCode39(aCode);
    case TQZLBarType::btCODE39EX:
    case TQZLBarType::btCODE93EX: return OnlyCode39Ex(aCode);
    case TQZLBarType::btCODE93: return OnlyCode93(aCode);
    case TQZLBarType::btCODABAR: return OnlyCodabar(aCode);
    case TQZLBarType::btEAN128A:
    case TQZLBarType::btCODE128A: return OnlyEan128A(aCode);
    case TQZLBarType::btEAN128B:
    case TQZLBarType::btCODE128B:
    case TQZLBarType::btEAN128AUTO: return OnlyEan128B(aCode);
    case TQZLBarType::btEAN128C:
    case TQZLBarType::btCODE128C:
      return aIgnoreParentheses ? OnlyNumberParentheses(aCode) : OnlyNumber(aCode);
    case TQZLBarType::btCODE128AUTO: return ValidCode128Auto(aCode);
    case TQZLBarType::btINTER_25:
    case TQZLBarType::btINDUS_25:
    case TQZLBarType::btMATRIX_25:
    case TQZLBarType::btMSI:
    case TQZLBarType::btPOSTNET: return OnlyNumber(aCode);
    case TQZLBarType::btCODE11: return OnlyCode11(aCode);
  }
  return false;
}

const char* TBarcode::SymbologyName(TQZLBarType aType) { return TypeName(aType); }

// ---- Check characters --------------------------------------------------------------------------

TDigitControl TBarcode::CheckSumMod(std::string_view aCode, TQZLCheckType aCheck) {
  TDigitControl r;
  r.Code = std::string(aCode);
  switch (aCheck) {
    case TQZLCheckType::ctMod10:
    case TQZLCheckType::ctMod10Right:
      r.DC = std::string(1, Mod10Digit(aCode));
      break;
    case TQZLCheckType::ctMod10UPCE:
      // UPC-E carries the check digit of its UPC-A form.
      if (aCode.size() != 7 || !OnlyNumber(aCode))
        throw EArgumentOutOfRangeException("A UPC-E check digit needs 7 digits");
      r.DC = std::string(1, Mod10Digit(ExpandUpcE(aCode)));
      break;
    case TQZLCheckType::ctMod11: {
      const size_t n = aCode.size();
      const int cycle = n < 10 ? 0 : 10;  // below 10 characters the weight never wraps
      int c = 0, j = 1;
      for (auto it = aCode.rbegin(); it != aCode.rend(); ++it, ++j)
        c = (c + Code11Value(*it) * (cycle ? (j - 1) % cycle + 1 : j)) % 11;
      const char cChar = Code11Char(c % 11);
      if (n < 10) {
        r.DC = std::string(1, cChar);
        break;
      }
      const std::string withC = std::string(aCode) + cChar;
      int k = 0;
      j = 1;
      for (auto it = withC.rbegin(); it != withC.rend(); ++it, ++j)
        k = (k + Code11Value(*it) * ((j - 1) % 9 + 1)) % 11;
      r.Code = withC;
      r.DC = std::string(1, Code11Char(k % 11));
      break;
    }
    case TQZLCheckType::ctMSI10: {
      int sum = 0;
      bool doubled = true;
      for (auto it = aCode.rbegin(); it != aCode.rend(); ++it, doubled = !doubled) {
        const int d = DigitValue(*it);
        sum = (sum + (doubled ? (2 * d) / 10 + (2 * d) % 10 : d)) % 10;
      }
      r.DC = std::string(1, static_cast<char>('0' + (10 - sum % 10) % 10));
      break;
    }
    case TQZLCheckType::ctNone:
    case TQZLCheckType::ctMSI:  // no symbology uses it: no check characters
      return r;
  }
  r.Code += r.DC;
  return r;
}

// ---- Preparation -------------------------------------------------------------------------------

std::string TBarcode::PrepareBarcode(std::string_view aOrgCode, TQZLBarType aType, bool aCheckSum,
                                     bool aIgnoreParentheses, bool /*aIsPolyText*/,
                                     std::string& aDigitCtrl, TQZL128AutoType& aAuto128) {
  aAuto128 = TQZL128AutoType::at128None;
  aDigitCtrl.clear();
  auto withCheck = [&](std::string_view s, TQZLCheckType ct) {
    TDigitControl dc = CheckSumMod(s, ct);
    aDigitCtrl = dc.DC;
    return dc.Code;
  };
  std::string code(aOrgCode);
  switch (aType) {
    case TQZLBarType::btEAN13:
    case TQZLBarType::btEAN8:
    case TQZLBarType::btUPCA:
    case TQZLBarType::btUPCE0: {
      if (!aCheckSum) return code;
      const size_t full = EanUpcLength(aType);
      if (code.size() == full) code.pop_back();
      if (code.size() < full - 1) code.insert(0, full - 1 - code.size(), '0');
      return withCheck(code, aType == TQZLBarType::btUPCE0 ? TQZLCheckType::ctMod10UPCE
                                                           : TQZLCheckType::ctMod10);
    }
    case TQZLBarType::btCODE39: {
      UpperCase(code);
      if (!aCheckSum) return code;
      aDigitCtrl = std::string(1, kCode39Chars[Code39CheckValue(code)]);
      return code + aDigitCtrl;
    }
    case TQZLBarType::btCODE39EX: {
      if (!aCheckSum) return code;
      aDigitCtrl = std::string(1, kCode39Chars[Code39CheckValue(ExpandAscii(code, Code39Ascii))]);
      return code + aDigitCtrl;
    }
    case TQZLBarType::btCODE93:
    case TQZLBarType::btCODE93EX:
    case TQZLBarType::btCODABAR:
    case TQZLBarType::btPOSTNET:
      return code;
    case TQZLBarType::btEAN128A:
    case TQZLBarType::btEAN128B:
    case TQZLBarType::btEAN128C:
    case TQZLBarType::btCODE128A:
    case TQZLBarType::btCODE128B:
    case TQZLBarType::btCODE128C: {
      if (aIgnoreParentheses) code = RemoveParentheses(code);
      if (aCheckSum && OnlyNumber(code)) {
        if (code.size() % 2 == 0) code.insert(0, 1, '0');
        return withCheck(code, TQZLCheckType::ctMod10);
      }
      const bool setC = aType == TQZLBarType::btEAN128C || aType == TQZLBarType::btCODE128C;
      if (setC && code.size() % 2 == 1) code.insert(0, 1, '0');
      return code;
    }
    case TQZLBarType::btEAN128AUTO:
    case TQZLBarType::btCODE128AUTO:
      if (aIgnoreParentheses) code = RemoveParentheses(code);
      aAuto128 = ChooseAuto128(code, aType);
      return code;
    case TQZLBarType::btINTER_25:
      if (aCheckSum) code = withCheck(code, TQZLCheckType::ctMod10Right);
      if (code.size() % 2 == 1) code.insert(0, 1, '0');
      return code;
    case TQZLBarType::btINDUS_25:
    case TQZLBarType::btMATRIX_25:
      return aCheckSum ? withCheck(code, TQZLCheckType::ctMod10Right) : code;
    case TQZLBarType::btCODE11:
      return aCheckSum ? withCheck(code, TQZLCheckType::ctMod11) : code;
    case TQZLBarType::btMSI:
      return aCheckSum ? withCheck(code, TQZLCheckType::ctMSI10) : code;
  }
  return code;
}

// ---- Patterns ----------------------------------------------------------------------------------

bool TBarcode::Gs1PredefinedLength(std::string_view aAI) {
  static constexpr std::string_view kPrefixes[] = {"00", "01", "02", "03", "04", "11", "12", "13",
                                                   "14", "15", "16", "17", "18", "19", "20", "31",
                                                   "32", "33", "34", "35", "36", "41"};
  if (aAI.size() < 2) return false;
  for (const std::string_view p : kPrefixes)
    if (aAI.substr(0, 2) == p) return true;
  return false;
}

std::string TBarcode::FillBarPattern(std::string_view aCode, TQZLBarType aType,
                                     TQZL128AutoType aAuto128, bool aShowNumber,
                                     bool aHasCheckChar, std::span<const size_t> aFnc1Before) {
  switch (aType) {
    case TQZLBarType::btEAN13:
    case TQZLBarType::btEAN8:
    case TQZLBarType::btUPCA:
    case TQZLBarType::btUPCE0:
      return EanUpcPattern(aCode, aType, aShowNumber);
    case TQZLBarType::btCODE39:
      return Code39Pattern(aCode, aType, aCode);
    case TQZLBarType::btCODE39EX: {
      // The check character is a Code 39 character of its own, never a full-ASCII sequence.
      const bool check = aHasCheckChar && !aCode.empty();
      std::string symbols = ExpandAscii(check ? aCode.substr(0, aCode.size() - 1) : aCode, Code39Ascii);
      if (check) symbols += aCode.back();
      return Code39Pattern(symbols, aType, aCode);
    }
    case TQZLBarType::btCODE93:
      return Code93Pattern(aCode, aType, aCode);
    case TQZLBarType::btCODE93EX:
      return Code93Pattern(ExpandAscii(aCode, Code93Ascii), aType, aCode);
    case TQZLBarType::btCODABAR:
      return CodabarPattern(aCode);
    case TQZLBarType::btEAN128A:
    case TQZLBarType::btEAN128B:
    case TQZLBarType::btEAN128C:
    case TQZLBarType::btEAN128AUTO:
    case TQZLBarType::btCODE128A:
    case TQZLBarType::btCODE128B:
    case TQZLBarType::btCODE128C:
    case TQZLBarType::btCODE128AUTO:
      return Code128Pattern(aCode, aType, aAuto128, aFnc1Before);
    case TQZLBarType::btINTER_25:
    case TQZLBarType::btINDUS_25:
    case TQZLBarType::btMATRIX_25:
      return TwoOfFivePattern(aCode, aType);
    case TQZLBarType::btCODE11:
      return Code11Pattern(aCode);
    case TQZLBarType::btMSI:
      return MsiPattern(aCode);
    case TQZLBarType::btPOSTNET:
      return PostnetPattern(aCode);
  }
  ThrowCannotEncode(aType, aCode);
}

void TBarcode::FillBarData(char aElement, TQZLDrawWidth& aWidth, TQZLDrawBar& aKind) {
  DecodeElement(aElement, aWidth, aKind);
}

// ---- Widths and positions ----------------------------------------------------------------------

int32_t TBarcode::BarCodeWidth(std::string_view aPattern, int32_t aBarWidth, float aFactor,
                               bool aIsValid) {
  int64_t total = 0;
  if (!aIsValid) {
    total = 60 * static_cast<int64_t>(aBarWidth);
  } else {
    const int64_t module = aBarWidth;
    // A factor far beyond any symbol (or an infinite one) would saturate the rounding and make
    // the sum overflow; held within 2^40, every single step stays far inside 64 bits and the
    // range check below refuses the width.
    constexpr int64_t kWideLimit = int64_t{1} << 40;
    const int64_t wide =
        std::clamp<int64_t>(Round(static_cast<long double>(aBarWidth) * aFactor), -kWideLimit, kWideLimit);
    // Each element's width by its class, looked up rather than switched on: the switches'
    // jumps, mispredicted at nearly every element, were most of a layout's cost.
    static constexpr std::array<int8_t, 256> kWidthClass = [] {
      std::array<int8_t, 256> t{};
      for (int c = 0; c < 256; ++c) {
        TQZLDrawWidth w{};
        TQZLDrawBar k{};
        t[static_cast<size_t>(c)] = DecodeElement(static_cast<char>(c), w, k) ? static_cast<int8_t>(w) : -1;
      }
      return t;
    }();
    if (module >= 0 && wide >= 0) {
      // No element narrows the symbol, so the running sum only grows and the whole sum tells
      // whether it ever left the range. The elements are tallied by class in one running word
      // (modules of the fixed widths, wide elements, one-and-a-half-module elements, 21 bits
      // each), emptied before a field could carry into the next, and weighed once at the end.
      static constexpr std::array<uint64_t, 256> kTally = [] {
        std::array<uint64_t, 256> t{};
        for (int c = 0; c < 256; ++c) {
          switch (kWidthClass[static_cast<size_t>(c)]) {
            case Ord(TQZLDrawWidth::dw1): t[static_cast<size_t>(c)] = 1; break;
            case Ord(TQZLDrawWidth::dw2): t[static_cast<size_t>(c)] = 2; break;
            case Ord(TQZLDrawWidth::dw3): t[static_cast<size_t>(c)] = 3; break;
            case Ord(TQZLDrawWidth::dw4): t[static_cast<size_t>(c)] = 4; break;
            case Ord(TQZLDrawWidth::dw1F): t[static_cast<size_t>(c)] = uint64_t{1} << 21; break;
            case Ord(TQZLDrawWidth::dw32): t[static_cast<size_t>(c)] = uint64_t{1} << 42; break;
            default: break;
          }
        }
        return t;
      }();
      constexpr uint64_t kField = (uint64_t{1} << 21) - 1;
      constexpr size_t kChunk = size_t{1} << 18;  // at most 4 modules each: below 2^21
      uint64_t modules = 0, wides = 0, halves = 0;
      for (size_t from = 0; from < aPattern.size(); from += kChunk) {
        const size_t to = std::min(aPattern.size(), from + kChunk);
        uint64_t tally = 0;
        size_t i = from;
        // Eight elements a word: taken apart by shifts, the table is read once per element.
        for (uint64_t w; i + 8 <= to; i += 8) {
          std::memcpy(&w, aPattern.data() + i, 8);
          for (int b = 0; b < 64; b += 8) tally += kTally[(w >> b) & 0xFF];
        }
        for (; i < to; ++i) tally += kTally[static_cast<unsigned char>(aPattern[i])];
        modules += tally & kField;
        wides += (tally >> 21) & kField;
        halves += tally >> 42;
      }
      const __int128 sum = static_cast<__int128>(modules) * module + static_cast<__int128>(wides) * wide +
                           static_cast<__int128>(halves) * (3 * module / 2);
      total = sum > INT32_MAX ? int64_t{INT32_MAX} + 1 : static_cast<int64_t>(sum);
    } else {
      std::array<int64_t, 6> step{};
      step[Ord(TQZLDrawWidth::dw1)] = module;
      step[Ord(TQZLDrawWidth::dw1F)] = wide;
      step[Ord(TQZLDrawWidth::dw2)] = 2 * module;
      step[Ord(TQZLDrawWidth::dw3)] = 3 * module;
      step[Ord(TQZLDrawWidth::dw4)] = 4 * module;
      step[Ord(TQZLDrawWidth::dw32)] = 3 * module / 2;
      for (char e : aPattern) {
        const int8_t c = kWidthClass[static_cast<unsigned char>(e)];
        if (c < 0) continue;
        total += step[static_cast<size_t>(c)];
        // Guards against overflow of the running sum with absurd module or factor values.
        if (total > INT32_MAX || total < INT32_MIN) break;
      }
    }
  }
  if (total > INT32_MAX || total < INT32_MIN)
    throw ERangeError("Barcode width out of range");
  return static_cast<int32_t>(total);
}

void TBarcode::Ean13Pos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                        float& aText2) {
  RunningWidths<2>(aPattern, aModule, aFactor, {15, 44}, {&aText1, &aText2});
}

void TBarcode::Ean8Pos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                       float& aText2) {
  RunningWidths<2>(aPattern, aModule, aFactor, {11, 32}, {&aText1, &aText2});
}

void TBarcode::UPCAPos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                       float& aText2, float& aText3) {
  RunningWidths<3>(aPattern, aModule, aFactor, {15, 44, 59}, {&aText1, &aText2, &aText3});
}

void TBarcode::UPCEPos(std::string_view aPattern, float aModule, float aFactor, float& aText1,
                       float& aText2) {
  RunningWidths<2>(aPattern, aModule, aFactor, {15, 33}, {&aText1, &aText2});
}

// ---- Text --------------------------------------------------------------------------------------

std::string TBarcode::RemoveAccented(std::string_view aText) {
  std::string out;
  out.reserve(aText.size());
  size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(aText, pos, cp)) {
    switch (cp) {
      case U'\u00E1': cp = U'a'; break;
      case U'\u00E9': cp = U'e'; break;
      case U'\u00ED': cp = U'i'; break;
      case U'\u00F3': cp = U'o'; break;
      case U'\u00FA': cp = U'u'; break;
      case U'\u00C1': cp = U'A'; break;
      case U'\u00C9': cp = U'E'; break;
      case U'\u00CD': cp = U'I'; break;
      case U'\u00D3': cp = U'O'; break;
      case U'\u00DA': cp = U'U'; break;
      default: break;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace pnd
