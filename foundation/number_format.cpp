#include "foundation/number_format.h"

#include <algorithm>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// ---- Exact decimal expansion ------------------------------------------------------------------

// Unsigned big integer in base 10^9, least significant limb first. Only what the conversion of a
// binary floating-point value to its exact decimal digits needs.
class TBigDecimalInt {
 public:
  static constexpr uint32_t kBase = 1000000000;

  bool IsZero() const { return limbs_.empty(); }
  bool IsEven() const { return limbs_.empty() || limbs_[0] % 2 == 0; }

  // factor <= 2^32, so that limb * factor + carry stays below 2^64.
  void Multiply(uint64_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint64_t v = limb * factor + carry;
      limb = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  void Add(uint32_t addend) {
    uint64_t carry = addend;
    for (size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const uint64_t v = limbs_[i] + carry;
      limbs_[i] = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
  }
  void Halve() {
    uint64_t rem = 0;
    for (size_t i = limbs_.size(); i-- > 0;) {
      const uint64_t cur = rem * kBase + limbs_[i];
      limbs_[i] = static_cast<uint32_t>(cur / 2);
      rem = cur % 2;
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::string ToString() const {
    if (limbs_.empty()) return "0";
    std::string out = std::to_string(limbs_.back());
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(limbs_[i]);
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

 private:
  std::vector<uint32_t> limbs_;
};

// value = 0.d1 d2 d3 ... x 10^exponent with d1 != 0 and no trailing zeros; no digits for zero.
struct TDecimal {
  std::string digits;
  int64_t exponent = 0;

  bool IsZero() const { return digits.empty(); }
  void Normalise() {
    const size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
    if (digits.empty()) exponent = 0;
  }
};

// The exact decimal digits of a finite non-negative value. A binary fraction m x 2^-k equals
// m x 5^k x 10^-k, so the expansion is finite and computed without any rounding.
TDecimal ExactDecimal(long double v) {
  TDecimal d;
  if (!(v > 0)) return d;
  int e2 = 0;
  long double f = std::frexp(v, &e2);  // v = f x 2^e2, 0.5 <= f < 1
  TBigDecimalInt n;
  int64_t k = e2;  // v = n x 2^k once all mantissa bits have moved into n
  while (f != 0) {
    f = std::ldexp(f, 32);
    const long double chunk = std::floor(f);
    f -= chunk;
    n.Multiply(uint64_t{1} << 32);
    n.Add(static_cast<uint32_t>(chunk));
    k -= 32;
  }
  while (k < 0 && n.IsEven()) {  // fewer factors of five to multiply in
    n.Halve();
    ++k;
  }
  for (; k > 0; k -= std::min<int64_t>(k, 32)) n.Multiply(uint64_t{1} << std::min<int64_t>(k, 32));
  const int64_t fractionDigits = -k;
  constexpr uint64_t kFivePow13 = 1220703125;
  int64_t fives = fractionDigits;
  for (; fives >= 13; fives -= 13) n.Multiply(kFivePow13);
  for (; fives > 0; --fives) n.Multiply(5);
  d.digits = n.ToString();
  d.exponent = static_cast<int64_t>(d.digits.size()) - fractionDigits;
  d.Normalise();
  return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero. Because the digits are
// exact, the first dropped digit alone decides: 5 or more rounds the magnitude up.
void RoundToDigits(TDecimal& d, int64_t keep) {
  if (d.IsZero() || keep >= static_cast<int64_t>(d.digits.size())) return;
  if (keep < 0) {
    d = TDecimal();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  d.Normalise();
}

void RoundToDecimals(TDecimal& d, int64_t decimals) { RoundToDigits(d, d.exponent + decimals); }

// Digit of the power 10^p (0 for positions the expansion does not reach).
char DigitAt(const TDecimal& d, int64_t p) {
  const int64_t index = d.exponent - 1 - p;
  return index >= 0 && index < static_cast<int64_t>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

const char* NonFiniteText(long double v) {
  if (std::isnan(v)) return "NAN";
  return v > 0 ? "INF" : "-INF";
}

std::string FloatToStrImpl(long double value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  constexpr int64_t kPrecision = 15;
  TDecimal d = ExactDecimal(std::fabs(value));
  RoundToDigits(d, kPrecision);
  if (d.IsZero()) return "0";
  std::string out = value < 0 ? "-" : "";
  const int64_t len = static_cast<int64_t>(d.digits.size());
  if (d.exponent >= -3 && d.exponent <= kPrecision) {
    if (d.exponent <= 0) {
      out += '0';
      out += settings.DecimalSeparator;
      out.append(static_cast<size_t>(-d.exponent), '0');
      out += d.digits;
    } else {
      for (int64_t p = d.exponent - 1; p >= 0; --p) out += DigitAt(d, p);
      if (len > d.exponent) {
        out += settings.DecimalSeparator;
        out.append(d.digits, static_cast<size_t>(d.exponent), std::string::npos);
      }
    }
  } else {
    out += d.digits[0];
    if (len > 1) {
      out += settings.DecimalSeparator;
      out.append(d.digits, 1, std::string::npos);
    }
    out += 'E';
    const int64_t exp10 = d.exponent - 1;
    if (exp10 < 0) out += '-';
    out += std::to_string(exp10 < 0 ? -exp10 : exp10);
  }
  return out;
}

// ---- Number patterns --------------------------------------------------------------------------

enum class TPatternTokenKind : uint8_t { Zero, Hash, Point, Comma, Exponent, Literal };

struct TPatternToken {
  TPatternTokenKind kind = TPatternTokenKind::Literal;
  std::string_view literal;
  char expLetter = 'E';
  bool expAlwaysSigned = false;
  int64_t expDigits = 0;
};

// Splits one section into placeholders, separators, the exponent and literal text. Scanning and
// printing share it, so both see the same placeholders in the same order.
class TPatternScanner {
 public:
  explicit TPatternScanner(std::string_view text) : text_(text) {}

  bool Next(TPatternToken& t) {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    t = TPatternToken();
    switch (c) {
      case '0': t.kind = TPatternTokenKind::Zero; ++pos_; return true;
      case '#': t.kind = TPatternTokenKind::Hash; ++pos_; return true;
      case '.': t.kind = TPatternTokenKind::Point; ++pos_; return true;
      case ',': t.kind = TPatternTokenKind::Comma; ++pos_; return true;
      case '\'':
      case '"': {
        const size_t end = text_.find(c, pos_ + 1);  // an unclosed quote runs to the end
        t.literal = text_.substr(pos_ + 1, end == std::string_view::npos ? std::string_view::npos : end - pos_ - 1);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        return true;
      }
      case 'E':
      case 'e':
        if (!exponentSeen_ && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '+' || text_[pos_ + 1] == '-')) {
          exponentSeen_ = true;
          t.kind = TPatternTokenKind::Exponent;
          t.expLetter = c;
          t.expAlwaysSigned = text_[pos_ + 1] == '+';
          pos_ += 2;
          while (pos_ < text_.size() && text_[pos_] == '0') {
            ++t.expDigits;
            ++pos_;
          }
          return true;
        }
        break;
      default:
        break;
    }
    t.literal = text_.substr(pos_, 1);
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool exponentSeen_ = false;
};

struct TSectionLayout {
  std::string_view text;
  int64_t intSlots = 0;      // placeholders before the decimal point
  int64_t fracSlots = 0;     // placeholders after it
  int64_t minIntDigits = 0;  // from the first integer '0' to the point
  int64_t minFracDigits = 0; // from the point to the last fraction '0'
  bool thousands = false;
  bool scientific = false;
};

TSectionLayout ScanSection(std::string_view text) {
  TSectionLayout s;
  s.text = text;
  TPatternScanner scanner(text);
  TPatternToken t;
  bool afterPoint = false;
  int64_t firstIntZero = -1;
  while (scanner.Next(t)) {
    switch (t.kind) {
      case TPatternTokenKind::Zero:
        if (afterPoint) {
          s.minFracDigits = ++s.fracSlots;
        } else {
          if (firstIntZero < 0) firstIntZero = s.intSlots;
          ++s.intSlots;
        }
        break;
      case TPatternTokenKind::Hash:
        ++(afterPoint ? s.fracSlots : s.intSlots);
        break;
      case TPatternTokenKind::Point: afterPoint = true; break;
      case TPatternTokenKind::Comma: s.thousands = true; break;
      case TPatternTokenKind::Exponent: s.scientific = true; break;
      case TPatternTokenKind::Literal: break;
    }
  }
  if (firstIntZero >= 0) s.minIntDigits = s.intSlots - firstIntZero;
  return s;
}

// Writes the digits of d (already rounded for the layout; in scientific form shifted so that its
// integer digits fill the integer placeholders) through the section's text.
class TSectionPrinter {
 public:
  TSectionPrinter(const TSectionLayout& layout, const TDecimal& d, bool minus, int64_t exp10,
                  const TFormatSettings& settings)
      : layout_(layout), d_(d), signPending_(minus), exp10_(exp10), settings_(settings) {
    const int64_t intLen = d.IsZero() ? 0 : std::max<int64_t>(d.exponent, 0);
    const int64_t fracLen = d.IsZero() ? 0 : std::max<int64_t>(static_cast<int64_t>(d.digits.size()) - d.exponent, 0);
    intDigits_ = std::max(intLen, layout.minIntDigits);
    fracDigits_ = std::max(fracLen, layout.minFracDigits);
  }

  std::string Print() {
    TPatternScanner scanner(layout_.text);
    TPatternToken t;
    int64_t slot = 0;
    while (scanner.Next(t)) {
      switch (t.kind) {
        case TPatternTokenKind::Zero:
        case TPatternTokenKind::Hash:
          PrintSlot(slot++);
          break;
        case TPatternTokenKind::Exponent:
          PrintExponent(t);
          break;
        case TPatternTokenKind::Literal:
          out_ += t.literal;
          break;
        case TPatternTokenKind::Point:  // the separator comes with the first fraction digit
        case TPatternTokenKind::Comma:  // grouping is applied to the integer digits
          break;
      }
    }
    return std::move(out_);
  }

 private:
  void Sign() {
    if (signPending_) out_ += '-';
    signPending_ = false;
  }

  void IntegerDigit(int64_t p) {
    Sign();
    out_ += DigitAt(d_, p);
    if (layout_.thousands && p > 0 && p % 3 == 0) out_ += settings_.ThousandSeparator;
  }

  void PrintSlot(int64_t slot) {
    if (slot < layout_.intSlots) {
      const int64_t r = layout_.intSlots - 1 - slot;  // power of ten of this placeholder
      // The first placeholder also takes the digits that have no placeholder of their own.
      const int64_t top = slot == 0 ? intDigits_ - 1 : r;
      for (int64_t p = top; p >= r; --p)
        if (p < intDigits_) IntegerDigit(p);
      return;
    }
    const int64_t q = slot - layout_.intSlots;
    if (q == 0 && layout_.intSlots == 0)
      for (int64_t p = intDigits_ - 1; p >= 0; --p) IntegerDigit(p);
    if (q >= fracDigits_) return;
    if (q == 0) {
      Sign();
      out_ += settings_.DecimalSeparator;
    }
    out_ += DigitAt(d_, -(q + 1));
  }

  void PrintExponent(const TPatternToken& t) {
    out_ += t.expLetter;
    if (exp10_ < 0)
      out_ += '-';
    else if (t.expAlwaysSigned)
      out_ += '+';
    const std::string digits = std::to_string(exp10_ < 0 ? -exp10_ : exp10_);
    if (static_cast<int64_t>(digits.size()) < t.expDigits)
      out_.append(static_cast<size_t>(t.expDigits) - digits.size(), '0');
    out_ += digits;
  }

  const TSectionLayout& layout_;
  const TDecimal& d_;
  bool signPending_;
  int64_t exp10_;
  const TFormatSettings& settings_;
  int64_t intDigits_ = 0;
  int64_t fracDigits_ = 0;
  std::string out_;
};

// Rounds the magnitude for the layout; in scientific form also returns the exponent and shifts
// the digits so that they fill the integer placeholders.
TDecimal RoundForLayout(long double magnitude, const TSectionLayout& layout, int64_t& exp10) {
  TDecimal d = ExactDecimal(magnitude);
  exp10 = 0;
  if (!layout.scientific) {
    RoundToDecimals(d, layout.fracSlots);
    return d;
  }
  RoundToDigits(d, layout.intSlots + layout.fracSlots);
  if (!d.IsZero()) {
    exp10 = d.exponent - layout.intSlots;
    d.exponent = layout.intSlots;
  }
  return d;
}

// Up to three sections split at ';' outside quotes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
      if (sections.size() == 3) return sections;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

std::string FormatFloatImpl(std::string_view pattern, long double value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const std::vector<std::string_view> sections = SplitSections(pattern);
  const bool negative = value < 0;
  size_t section = 0;
  bool minus = negative;
  if (negative && sections.size() >= 2 && !sections[1].empty()) {
    section = 1;
    minus = false;
  }
  if (sections[section].empty()) return FloatToStrImpl(value, settings);

  TSectionLayout layout = ScanSection(sections[section]);
  int64_t exp10 = 0;
  TDecimal d = RoundForLayout(std::fabs(value), layout, exp10);
  if (d.IsZero()) {
    // Zero after rounding: no minus sign, and the zero section when there is one.
    const size_t zeroSection = sections.size() >= 3 && !sections[2].empty() ? 2 : 0;
    if (sections[zeroSection].empty()) return FloatToStrImpl(0.0L, settings);
    if (zeroSection != section) layout = ScanSection(sections[zeroSection]);
    minus = false;
    d = TDecimal();
    exp10 = 0;
  }
  return TSectionPrinter(layout, d, minus, exp10, settings).Print();
}

// ---- Date and time ----------------------------------------------------------------------------

void AppendNumber(std::string& out, int value, size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::string_view kAmPm = "am/pm";

// Whether an am/pm token follows from pos on (outside quoted text): it makes hours 12-hour.
bool AmPmFollows(std::string_view pattern, size_t pos) {
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    if (c == '\'' || c == '"') {
      const size_t end = pattern.find(c, pos + 1);
      if (end == std::string_view::npos) return false;
      pos = end + 1;
    } else if (StartsTextAscii(kAmPm, pattern.substr(pos))) {
      return true;
    } else {
      ++pos;
    }
  }
  return false;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, long double value, const TFormatSettings& settings) {
  return FormatFloatImpl(pattern, value, settings);
}
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings) {
  return FormatFloatImpl(pattern, value, settings);
}
std::string FormatFloat(std::string_view pattern, float value, const TFormatSettings& settings) {
  return FormatFloatImpl(pattern, value, settings);
}

std::string FloatToStr(long double value, const TFormatSettings& settings) { return FloatToStrImpl(value, settings); }
std::string FloatToStr(double value, const TFormatSettings& settings) { return FloatToStrImpl(value, settings); }
std::string FloatToStr(float value, const TFormatSettings& settings) { return FloatToStrImpl(value, settings); }

std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings) {
  const TDateTimeParts parts = DecodeDateTime(value);
  std::string out;
  char lastToken = 0;  // upper-case letter of the last letter token; turns m after h into minutes
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      const size_t end = pattern.find(c, i + 1);
      out += pattern.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    if (StartsTextAscii(kAmPm, pattern.substr(i))) {
      out += pattern.substr(parts.Hour < 12 ? i : i + 3, 2);  // as cased in the pattern
      i += kAmPm.size();
      lastToken = 'A';
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && UpperAscii(pattern[i + run]) == UpperAscii(c)) ++run;
    char token = UpperAscii(c);
    if (token == 'M' && lastToken == 'H' && run <= 2) token = 'N';
    lastToken = token;
    switch (token) {
      case 'D':
        if (run <= 2)
          AppendNumber(out, parts.Day, run);
        else
          out += (run == 3 ? settings.ShortDayNames : settings.LongDayNames)[parts.DayOfWeek - 1];
        break;
      case 'M':
        if (run <= 2)
          AppendNumber(out, parts.Month, run);
        else
          out += (run == 3 ? settings.ShortMonthNames : settings.LongMonthNames)[parts.Month - 1];
        break;
      case 'Y':
        if (run <= 2)
          AppendNumber(out, parts.Year % 100, 2);
        else
          AppendNumber(out, parts.Year, 4);
        break;
      case 'H': {
        int hour = parts.Hour;
        if (AmPmFollows(pattern, i + run)) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, run == 1 ? 1 : 2);
        break;
      }
      case 'N': AppendNumber(out, parts.Minute, run == 1 ? 1 : 2); break;
      case 'S': AppendNumber(out, parts.Second, run == 1 ? 1 : 2); break;
      case 'Z': AppendNumber(out, parts.Millisecond, run == 1 ? 1 : 3); break;
      default: out += pattern.substr(i, run); break;
    }
    i += run;
  }
  return out;
}

}  // namespace pnd

namespace pnd {

const TFormatSettings& TFormatSettings::Invariant() {
  static const TFormatSettings invariant;
  return invariant;
}

namespace {
std::mutex& UserSettingsMutex() {
  static std::mutex m;
  return m;
}
TFormatSettings& UserSettingsSlot() {
  static TFormatSettings settings;
  return settings;
}
}  // namespace

TFormatSettings UserFormatSettings() {
  std::lock_guard<std::mutex> lock(UserSettingsMutex());
  return UserSettingsSlot();
}

void SetUserFormatSettings(const TFormatSettings& aSettings) {
  std::lock_guard<std::mutex> lock(UserSettingsMutex());
  UserSettingsSlot() = aSettings;
}

TFormatSettings LocaleFormatSettings() {
  TFormatSettings s;
  // A private locale object: the process locale (and with it printf and the JSON writers) stays
  // untouched.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return s;
  const char* dec = nl_langinfo_l(RADIXCHAR, loc);
  const char* thou = nl_langinfo_l(THOUSEP, loc);
  if (dec && *dec) s.DecimalSeparator = dec;
  if (thou) s.ThousandSeparator = thou;
  freelocale(loc);
  // The currency symbol lives in LC_MONETARY; its first character only tells where it stands.
  locale_t money = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(0));
  if (money != static_cast<locale_t>(0)) {
    const char* cur = nl_langinfo_l(CRNCYSTR, money);
    if (cur && cur[0] != '\0' && cur[1] != '\0') s.CurrencyString = cur + 1;
    freelocale(money);
  }
  return s;
}

}  // namespace pnd
