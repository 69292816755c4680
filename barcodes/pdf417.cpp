#include "barcodes/pdf417.h"

#include <algorithm>

#include "barcodes/eci.h"
#include "foundation/exceptions.h"

namespace pnd {

namespace {

// ---------------------------------------------------------------------------------------------
// Text compaction table: a value and the sub-modes that hold the character.

enum SubMode : uint8_t { smAlpha = 1, smLower = 2, smMixed = 4, smPunct = 8 };

struct TextEntry {
  int8_t value = -1;
  uint8_t modes = 0;
};

constexpr std::array<TextEntry, 128> MakeTextTable() {
  std::array<TextEntry, 128> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = {static_cast<int8_t>(c - 'A'), smAlpha};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = {static_cast<int8_t>(c - 'a'), smLower};
  t[' '] = {26, smAlpha | smLower | smMixed};
  const char* mixed = "0123456789&\r\t,:#-.$/+%*=^";  // values 0 to 24
  for (int v = 0; mixed[v] != 0; ++v)
    t[static_cast<uint8_t>(mixed[v])] = {static_cast<int8_t>(v), smMixed};
  // Values 0 to 28; the ones Mixed already holds get the same value in both sub-modes.
  const char* punct = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
  for (int v = 0; punct[v] != 0; ++v) {
    TextEntry& e = t[static_cast<uint8_t>(punct[v])];
    e = {static_cast<int8_t>(v), static_cast<uint8_t>(e.modes | smPunct)};
  }
  return t;
}
constexpr std::array<TextEntry, 128> kText = MakeTextTable();

TextEntry TextOf(int ch) { return ch >= 0 && ch < 128 ? kText[ch] : TextEntry{}; }

// Latches and shifts.
constexpr int kLatchLower = 27, kLatchMixed = 28, kShiftPunct = 29;  // from Alpha or Lower
constexpr int kShiftAlpha = 27;                                     // from Lower
constexpr int kLatchPunct = 25, kMixedLatchAlpha = 28;              // from Mixed
constexpr int kPunctLatchAlpha = 29;                                // from Punctuation

constexpr uint16_t kLatchText = 900, kLatchByte = 901, kLatchNumeric = 902, kLatchByte6 = 924;
constexpr uint16_t kEciGeneral = 925, kEciUser = 926, kEciCharset = 927;

// The most data codewords (length descriptor included) any symbol can hold: the smallest error
// correction takes two codewords.
constexpr int kMaxDataCodeWords = kPdf417MaxSymbolCodeWords - 2;

// ---------------------------------------------------------------------------------------------
// Error-correction coefficients, computed from the generator polynomial.

constexpr int kEccRowKs[] = {128, 256, 512};

constexpr int EccRowOffset(int k) {
  if (k >= 1 && k <= 64) return (k - 1) * k / 2;
  int offset = 64 * 65 / 2;
  for (int big : kEccRowKs) {
    if (big == k) return offset;
    offset += big;
  }
  return -1;
}
constexpr int kEccTableSize = EccRowOffset(512) + 512;

using EccTable = std::array<uint16_t, kEccTableSize>;

// Grows the generator one root at a time: (x - 3)...(x - 3^k) for every k up to 512, keeping the
// rows that are asked for.
EccTable MakeEccTable() {
  EccTable table{};
  std::array<uint32_t, 513> p{};  // p[i]: the coefficient of x^i
  p[0] = 1;
  uint32_t root = 1;
  for (int k = 1; k <= 512; ++k) {
    root = root * 3 % 929;
    for (int j = k; j >= 1; --j) p[j] = (p[j - 1] + 929 - root * p[j] % 929) % 929;
    p[0] = (929 - root * p[0] % 929) % 929;
    const int offset = EccRowOffset(k);
    if (offset < 0) continue;
    for (int j = 0; j < k; ++j) table[offset + j] = static_cast<uint16_t>(p[k - 1 - j]);
  }
  return table;
}

// Built once on first use; never changed afterwards.
const EccTable& Ecc() {
  static const EccTable table = MakeEccTable();
  return table;
}

// ---------------------------------------------------------------------------------------------
// Bar patterns of clusters 0, 3 and 6.

constexpr uint32_t kPatterns[3][929] = {
#include "barcodes/pdf417_patterns.inc"
};

constexpr const char* kStartPattern = "11111111010101000";
constexpr const char* kStopPattern = "111111101000101001";

// ---------------------------------------------------------------------------------------------
// The compaction of one code into data codewords.

class Compactor {
 public:
  Compactor(const std::string& text, TCodeCharset charset)
      : fText(text), fN(static_cast<int>(text.size())), fCharset(charset) {}

  // Fills the codewords from index 1 on; answers peNone or the refusal.
  TPdf417Error Run() {
    int pos = 0;
    // A reader told the set gives back the characters above 127 that were typed, instead of
    // taking them for code page 437. UTF-8 is always announced: no reader assumes it.
    if (fCharset == TCodeCharset::utf8) {
      Put(kEciCharset);
      Put(kEciUtf8);
    } else if (NeedsWindows1252Eci({reinterpret_cast<const uint8_t*>(fText.data()), fText.size()},
                            TSymbolDefaultCharset::cp437)) {
      Put(kEciCharset);
      Put(kEciWindows1252);
    }
    enum class Mode { numeric, text, byte } mode;
    if (DigitRunQualifies(pos)) mode = Mode::numeric;
    else if (EscapeAt(pos) || TextRunQualifies(pos)) mode = Mode::text;
    else mode = Mode::byte;
    while (pos < fN && fError == TPdf417Error::peNone) {
      switch (mode) {
        case Mode::numeric: pos = Numeric(pos); break;
        case Mode::text: pos = Text(pos); break;
        case Mode::byte: pos = Byte(pos); break;
      }
      if (fError != TPdf417Error::peNone || pos >= fN) break;
      if (DigitRunQualifies(pos)) {
        mode = Mode::numeric;
      } else if (EscapeAt(pos) || TextRunQualifies(pos)) {
        Put(kLatchText);
        mode = Mode::text;
      } else {
        mode = Mode::byte;
      }
    }
    return fError;
  }

  int Count() const { return fCount; }
  const std::array<uint16_t, kMaxDataCodeWords>& Words() const { return fWords; }

 private:
  bool IsDigit(int pos) const { return fText[pos] >= '0' && fText[pos] <= '9'; }

  // An escape starts at pos: escapes are read in text compaction only, so byte compaction must
  // never take one in as bytes. (A backslash that ends the text is an ordinary character.)
  bool EscapeAt(int pos) const { return fText[pos] == '\\' && pos + 1 < fN; }

  // Consecutive digits from pos, looking no further than the next-to-last character; only
  // whether the run exceeds 13 matters, so counting stops at 14.
  bool DigitRunQualifies(int pos) const {
    int run = 0;
    for (int i = pos; i <= fN - 2 && run < 14 && IsDigit(i); ++i) ++run;
    return run > 13;
  }

  // Consecutive characters with a text value from pos, looking no further than the next-to-last
  // character and stopping at 6; qualifies at 6 or when it holds the rest up to that character.
  bool TextRunQualifies(int pos) const {
    int run = 0;
    int i = pos;
    while (i <= fN - 2 && run < 6 && TextOf(static_cast<uint8_t>(fText[i])).value >= 0) {
      ++run;
      ++i;
    }
    return run >= 6 || (run >= 1 && i - 1 == fN - 2);
  }

  void Put(int codeWord) {
    if (fCount >= kMaxDataCodeWords) {
      fError = TPdf417Error::peTooManyCodeWords;
      return;
    }
    fWords[fCount++] = static_cast<uint16_t>(codeWord);
  }

  // ---- numeric compaction

  int Numeric(int pos) {
    Put(kLatchNumeric);
    int end = pos;
    while (end < fN && IsDigit(end)) ++end;
    for (int start = pos; start < end && fError == TPdf417Error::peNone; start += 44)
      PutNumericGroup(start, std::min(end, start + 44));
    return end;
  }

  // The digits with a leading 1, in base 900, most significant digit first.
  void PutNumericGroup(int start, int end) {
    uint8_t digits[45];
    int len = 0;
    digits[len++] = 1;
    for (int i = start; i < end; ++i) digits[len++] = static_cast<uint8_t>(fText[i] - '0');
    uint16_t out[16];
    int outLen = 0;
    int first = 0;  // digits before `first` are zero
    while (first < len) {
      int rem = 0;
      for (int i = first; i < len; ++i) {
        const int cur = rem * 10 + digits[i];
        digits[i] = static_cast<uint8_t>(cur / 900);
        rem = cur % 900;
      }
      out[outLen++] = static_cast<uint16_t>(rem);
      while (first < len && digits[first] == 0) ++first;
    }
    while (outLen > 0) Put(out[--outLen]);
  }

  // ---- byte compaction

  int Byte(int pos) {
    int end = pos + 1;
    while (end < fN && !EscapeAt(end) && !DigitRunQualifies(end) && !TextRunQualifies(end)) ++end;
    const int len = end - pos;
    Put(len % 6 == 0 ? kLatchByte6 : kLatchByte);
    int i = pos;
    for (; end - i > 5; i += 6) {
      uint8_t six[6];
      for (int j = 0; j < 6; ++j) six[j] = static_cast<uint8_t>(fText[i + j]);
      int five[5];
      TPDF417::BytesToBase900(six, five);
      for (int v : five) Put(v);
    }
    for (; i < end; ++i) Put(static_cast<uint8_t>(fText[i]));
    return end;
  }

  // ---- text compaction

  // One character of the text with its escapes: either a character or codewords written as they
  // stand.
  struct Token {
    int ch = -1;           // the character, or -1 for direct codewords
    uint16_t words[3]{};   // direct codewords
    int count = 0;
    int next = 0;          // position after the token
  };

  // The next `len` characters from pos (fewer at the end of the text) as a number in `base`;
  // 0 when they are not all digits of that base.
  int Field(int pos, int len, int base) const {
    const int end = std::min(fN, pos + len);
    if (pos >= end) return 0;
    int value = 0;
    for (int i = pos; i < end; ++i) {
      const char c = fText[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return 0;
      value = value * base + d;
    }
    return value;
  }

  Token Read(int pos) {
    Token t;
    const char c = fText[pos];
    t.ch = static_cast<uint8_t>(c);
    t.next = pos + 1;
    if (c != '\\' || pos + 1 >= fN) return t;
    const char d = fText[pos + 1];
    if (d >= '0' && d <= '9') {
      t.ch = Field(pos + 1, 3, 10);
      t.next = pos + 4;
    } else if (d == 'C' || d == 'c') {
      const int cw = Field(pos + 2, 3, 10);
      if (cw > kPdf417MaxCodeWord) fError = TPdf417Error::peCodeWordAbove928;
      t.ch = -1;
      t.words[t.count++] = static_cast<uint16_t>(cw);
      t.next = pos + 5;
    } else if (d == 'G' || d == 'g') {
      const int eci = Field(pos + 2, 6, 10);
      t.ch = -1;
      if (eci < 900) {
        t.words[t.count++] = kEciCharset;
        t.words[t.count++] = static_cast<uint16_t>(eci);
      } else if (eci < 810900) {
        t.words[t.count++] = kEciUser;
        t.words[t.count++] = static_cast<uint16_t>(eci / 900 - 1);
        t.words[t.count++] = static_cast<uint16_t>(eci % 900);
      } else if (eci <= 811799) {
        t.words[t.count++] = kEciGeneral;
        t.words[t.count++] = static_cast<uint16_t>(eci - 810900);
      } else {
        fError = TPdf417Error::peEciOutOfRange;
      }
      t.next = pos + 8;
    } else if (d == 'X' || d == 'x') {
      t.ch = Field(pos + 2, 2, 16);
      t.next = pos + 4;
    } else if (d == '\\') {
      t.next = pos + 2;
    }
    t.next = std::min(t.next, fN);
    return t;
  }

  int Text(int pos) {
    int sub = smAlpha;
    bool open = false;
    int held = 0;
    auto value = [&](int v) {
      if (!open) {
        held = 30 * v;
        open = true;
      } else {
        Put(held + v);
        open = false;
      }
    };
    while (pos < fN && fError == TPdf417Error::peNone) {
      if (DigitRunQualifies(pos)) break;
      const Token t = Read(pos);
      if (fError != TPdf417Error::peNone) break;
      if (t.ch < 0) {
        // An open pair is completed with a latch, never a shift: a decoder keeps its sub-mode
        // across the codewords written here, and a pending shift would act on the character
        // after them.
        if (open) {
          switch (sub) {
            case smAlpha: value(kLatchMixed); sub = smMixed; break;
            case smLower: value(kLatchMixed); sub = smMixed; break;
            case smMixed: value(kMixedLatchAlpha); sub = smAlpha; break;
            default: value(kPunctLatchAlpha); sub = smAlpha; break;
          }
        }
        for (int i = 0; i < t.count; ++i) Put(t.words[i]);
        pos = t.next;
        continue;
      }
      const TextEntry e = TextOf(t.ch);
      // A character typed as it is that text compaction lacks goes to byte compaction; one that
      // an escape asks for is refused.
      if (e.value < 0 && t.next == pos + 1) break;
      if (e.value < 0) {
        fError = TPdf417Error::peEscapeWithoutTextValue;
        break;
      }
      if ((e.modes & sub) == 0) {
        const bool nextFits =
            t.next >= fN || (TextOf(static_cast<uint8_t>(fText[t.next])).modes & sub) != 0;
        const int target = (e.modes & smAlpha)   ? smAlpha
                           : (e.modes & smLower) ? smLower
                           : (e.modes & smMixed) ? smMixed
                                                 : smPunct;
        Switch(sub, target, nextFits, value);
      }
      value(e.value);
      pos = t.next;
    }
    if (open) value(kShiftPunct);
    return pos;
  }

  // Writes the latch or shift from `sub` to `target`; `sub` follows a latch.
  template <typename Value>
  static void Switch(int& sub, int target, bool nextFits, Value& value) {
    switch (sub) {
      case smAlpha:
        if (target == smLower) { value(kLatchLower); sub = smLower; }
        else if (target == smMixed) { value(kLatchMixed); sub = smMixed; }
        else if (nextFits) value(kShiftPunct);
        else { value(kLatchMixed); value(kLatchPunct); sub = smPunct; }
        break;
      case smLower:
        if (target == smAlpha) {
          if (nextFits) value(kShiftAlpha);
          else { value(kLatchMixed); value(kMixedLatchAlpha); sub = smAlpha; }
        } else if (target == smMixed) { value(kLatchMixed); sub = smMixed; }
        else if (nextFits) value(kShiftPunct);
        else { value(kLatchMixed); value(kLatchPunct); sub = smPunct; }
        break;
      case smMixed:
        if (target == smAlpha) { value(kMixedLatchAlpha); sub = smAlpha; }
        else if (target == smLower) { value(kLatchLower); sub = smLower; }
        else if (nextFits) value(kShiftPunct);
        else { value(kLatchPunct); sub = smPunct; }
        break;
      default:  // Punctuation
        value(kPunctLatchAlpha);
        sub = smAlpha;
        if (target == smLower) { value(kLatchLower); sub = smLower; }
        else if (target == smMixed) { value(kLatchMixed); sub = smMixed; }
        break;
    }
  }

  const std::string& fText;
  const int fN;
  const TCodeCharset fCharset;
  std::array<uint16_t, kMaxDataCodeWords> fWords{};
  int fCount = 1;  // index 0 is the length descriptor
  TPdf417Error fError = TPdf417Error::peNone;
};

[[noreturn]] void BadArgument(const char* what) { throw EArgumentOutOfRangeException(what); }

}  // namespace

// -----------------------------------------------------------------------------------------------

const char* Pdf417ErrorText(TPdf417Error error) {
  switch (error) {
    case TPdf417Error::peNone: return "";
    case TPdf417Error::peNothingToEncode: return "PDF417: nothing to encode";
    case TPdf417Error::peEscapeWithoutTextValue:
      return "PDF417: an escape gives a character that text compaction cannot encode";
    case TPdf417Error::peCodeWordAbove928: return "PDF417: a codeword escape is above 928";
    case TPdf417Error::peEciOutOfRange: return "PDF417: an ECI escape is above 811799";
    case TPdf417Error::peTooManyCodeWords: return "PDF417: too much data for one symbol";
    case TPdf417Error::peGridTooSmall:
      return "PDF417: the asked columns or rows cannot hold the data";
    case TPdf417Error::peGridTooLarge:
      return "PDF417: the asked columns x rows exceed 928 codewords";
  }
  return "PDF417: unknown error";
}

bool TPDF417::Encode(TCodeWords& aWords, std::string_view aCode, TCodeCharset aCharset) {
  fText = std::string(aCode);
  fCount = 0;
  if (fText.empty()) {
    fError = TPdf417Error::peNothingToEncode;
    return false;
  }
  Compactor compactor(fText, aCharset);
  fError = compactor.Run();
  if (fError != TPdf417Error::peNone) return false;
  fCount = compactor.Count();
  std::copy(compactor.Words().begin() + 1, compactor.Words().begin() + fCount, aWords.begin() + 1);
  return true;
}

int TPDF417::GetCorrecLevel(TQZLPdf417CorrectionLevel aCorrecL) const {
  // A value beyond the enumeration (a cast from unchecked input) is refused rather than taken as
  // a level: 2^(level + 1) error codewords would then have no meaning.
  aCorrecL = EnumFromOrdinal<TQZLPdf417CorrectionLevel>(Ord(aCorrecL));
  if (aCorrecL != TQZLPdf417CorrectionLevel::Auto) return Ord(aCorrecL);
  if (fCount <= 40) return 2;
  if (fCount <= 160) return 3;
  if (fCount <= 320) return 4;
  return 5;
}

TPdf417Error TPDF417::AdjustSize(uint16_t& fXCount, uint16_t& fYCount, int fNumErrorCWords,
                                 int fUsedCWords, int16_t fCols, int16_t fRows) {
  if (fNumErrorCWords < 0 || fUsedCWords < 0)
    BadArgument("PDF417: negative codeword count");
  const int k = fNumErrorCWords;
  const int c = fUsedCWords;
  // Counts passed in directly may be anywhere in the Integer range: their sum is formed in 64 bits,
  // and once it is within the symbol's limit every product and difference below fits an int.
  const int64_t need = static_cast<int64_t>(c) + k;
  const int cols = std::clamp<int>(fCols, 0, kPdf417MaxColumns);
  int rows = std::clamp<int>(fRows, 0, kPdf417MaxRows);
  if (rows > 0 && rows < kPdf417MinRows) rows = kPdf417MinRows;
  fXCount = static_cast<uint16_t>(std::max(cols, 1));
  fYCount = static_cast<uint16_t>(std::max(rows, kPdf417MinRows));
  if (need > kPdf417MaxSymbolCodeWords) return TPdf417Error::peTooManyCodeWords;

  int x = cols, y = rows;
  if (cols > 0 && rows > 0) {
    if (cols * rows > kPdf417MaxSymbolCodeWords) return TPdf417Error::peGridTooLarge;
  } else if (rows > 0) {
    const int maxCols = std::min(kPdf417MaxColumns, kPdf417MaxSymbolCodeWords / rows);
    x = maxCols;
    for (int n = 1; n <= maxCols; ++n)
      if (n * rows - k > c) { x = n; break; }
  } else if (cols > 0) {
    const int maxRows = std::min(kPdf417MaxRows, kPdf417MaxSymbolCodeWords / cols);
    y = maxRows;
    for (int n = kPdf417MinRows; n <= maxRows; ++n)
      if (cols * n - k > c) { y = n; break; }
  } else {
    x = 1;
    y = kPdf417MinRows;
    while (x * y - k < c && !(x == kPdf417MaxColumns && y == kPdf417MaxRows)) {
      if (y < kPdf417MaxRows) ++y;
      if (x < kPdf417MaxColumns && x * y - k < c) ++x;
    }
    if (x * y > kPdf417MaxSymbolCodeWords) {
      // The growth overshot the largest symbol: take the nearest column count whose grid holds
      // the codewords within it (29 x 32 = 928 always does).
      for (int step = 0; step < 2 * kPdf417MaxColumns; ++step) {
        const int cx = step <= x - 1 ? x - step : step + 1;
        if (cx < 1 || cx > kPdf417MaxColumns) continue;
        const int ry = std::max(kPdf417MinRows, static_cast<int>((need + cx - 1) / cx));
        if (ry <= kPdf417MaxRows && cx * ry <= kPdf417MaxSymbolCodeWords) {
          x = cx;
          y = ry;
          break;
        }
      }
    }
  }
  fXCount = static_cast<uint16_t>(x);
  fYCount = static_cast<uint16_t>(y);
  return x * y >= need ? TPdf417Error::peNone : TPdf417Error::peGridTooSmall;
}

std::span<const uint16_t> TPDF417::ECCCoefficients(int k) {
  const int offset = EccRowOffset(k);
  if (offset < 0) return {};
  return std::span<const uint16_t>(Ecc().data() + offset, static_cast<size_t>(k));
}

void TPDF417::CalculateECC(TCodeWords& aWords, int NumCodewords, int ECCLen) {
  const std::span<const uint16_t> row = ECCCoefficients(ECCLen);
  if (row.empty()) BadArgument("PDF417: no error-correction row for this codeword count");
  if (NumCodewords < 0 || NumCodewords + ECCLen > kPdf417CodeWordCount)
    BadArgument("PDF417: error-correction codewords outside the codeword array");
  const int k = ECCLen;
  // e[j] is the coefficient of x^j of the remainder; a_j = row[k - 1 - j]. Subtracting t * a_j is
  // adding t * (929 - a_j), and the sums are reduced only where one is read: a coefficient moves
  // up one place per codeword and is read at the top, so it gathers at most k products below
  // 929 * 929 (under 2^29 for k = 512) and no step needs a division.
  std::array<uint32_t, 512> minus{};
  for (int j = 0; j < k; ++j) minus[j] = (929 - row[k - 1 - j] % 929) % 929;
  std::array<uint32_t, 512> a{}, b{};
  uint32_t* e = a.data();
  uint32_t* next = b.data();
  for (int i = 0; i < NumCodewords; ++i) {
    const uint32_t t = (aWords[i] + e[k - 1]) % 929;
    next[0] = t * minus[0];
    for (int j = 1; j < k; ++j) next[j] = e[j - 1] + t * minus[j];
    std::swap(e, next);
  }
  for (int j = 0; j < k; ++j)
    aWords[NumCodewords + j] = static_cast<uint16_t>((929 - e[k - 1 - j] % 929) % 929);
}

void TPDF417::BytesToBase900(const uint8_t (&S)[6], int (&A)[5]) {
  uint64_t v = 0;
  for (uint8_t b : S) v = (v << 8) | b;
  for (int i = 4; i >= 0; --i) {
    A[i] = static_cast<int>(v % 900);
    v /= 900;
  }
}

TPdf417Error TPDF417::EncodeSymbol(std::string_view aCode, TQZLPdf417CorrectionLevel aLevel,
                                   int16_t aCols, int16_t aRows, TPdf417Symbol& symbol,
                                   TCodeCharset aCharset) {
  symbol.words.fill(kPdf417Pad);
  symbol.usedCodeWords = 0;
  symbol.errorLevel = 0;
  symbol.numErrorCodeWords = 0;
  symbol.xCount = 1;
  symbol.yCount = kPdf417MinRows;
  if (!Encode(symbol.words, aCode, aCharset)) return symbol.error = fError;

  const int level = GetCorrecLevel(aLevel);
  const int k = 1 << (level + 1);
  uint16_t x = 0, y = 0;
  const TPdf417Error grid = AdjustSize(x, y, k, fCount, aCols, aRows);
  if (grid != TPdf417Error::peNone) {
    std::fill(symbol.words.begin() + 1, symbol.words.begin() + fCount, kPdf417Pad);
    return symbol.error = grid;
  }
  const int dataCount = x * y - k;
  symbol.words[0] = static_cast<uint16_t>(dataCount);
  CalculateECC(symbol.words, dataCount, k);
  symbol.usedCodeWords = fCount;
  symbol.errorLevel = level;
  symbol.numErrorCodeWords = k;
  symbol.xCount = x;
  symbol.yCount = y;
  return symbol.error = TPdf417Error::peNone;
}

uint32_t PDF417Pattern(int cluster, int codeWord) {
  if (cluster != 0 && cluster != 3 && cluster != 6) BadArgument("PDF417: no such cluster");
  if (codeWord < 0 || codeWord > kPdf417MaxCodeWord) BadArgument("PDF417: codeword above 928");
  return kPatterns[cluster / 3][codeWord];
}

std::vector<std::string> PDF417ModuleRows(std::span<const uint16_t> codeWords, int cols, int rows,
                                          int errorLevel, bool truncated) {
  if (cols < 1 || cols > kPdf417MaxColumns) BadArgument("PDF417: columns outside 1 to 30");
  if (rows < kPdf417MinRows || rows > kPdf417MaxRows) BadArgument("PDF417: rows outside 3 to 90");
  if (errorLevel < 0 || errorLevel > 8) BadArgument("PDF417: error level outside 0 to 8");
  if (static_cast<size_t>(cols) * rows > codeWords.size())
    BadArgument("PDF417: the grid has more cells than codewords");
  for (int i = 0; i < cols * rows; ++i)
    if (codeWords[i] > kPdf417MaxCodeWord) BadArgument("PDF417: codeword above 928");

  const size_t width = 17 * static_cast<size_t>(cols) + (truncated ? 35 : 69);
  std::vector<std::string> out(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    std::string& line = out[r];
    line.reserve(width);
    const uint32_t* patterns = kPatterns[r % 3];
    auto put = [&line](uint32_t pattern) {
      for (int bit = 16; bit >= 0; --bit) line.push_back((pattern >> bit) & 1 ? '1' : '0');
    };
    const int q = 30 * (r / 3);
    const int byRows = q + (rows - 1) / 3;
    const int byLevel = q + errorLevel * 3 + (rows - 1) % 3;
    const int byCols = q + cols - 1;
    int left, right;
    switch (r % 3) {
      case 0: left = byRows; right = byCols; break;
      case 1: left = byLevel; right = byRows; break;
      default: left = byCols; right = byLevel; break;
    }
    line += kStartPattern;
    put(patterns[left]);
    for (int j = 0; j < cols; ++j) put(patterns[codeWords[r * cols + j]]);
    if (truncated) {
      line.push_back('1');
    } else {
      put(patterns[right]);
      line += kStopPattern;
    }
  }
  return out;
}

}  // namespace pnd
