#include "items/charts/package_notation.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pnd {

namespace {

using namespace std::string_literals;

constexpr std::string_view kZwsp = "\xE2\x80\x8B";

// Blanks and control characters, as the notation trims them.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A plain decimal number: an optional sign, digits with an optional point (at least one digit),
// an optional exponent. No blanks, no "inf" or "nan", no hexadecimal. A comma counts as the point.
bool PlainDecimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

// The number of a value's text; every comma is a decimal point. A text that is no plain decimal
// number, or whose value lies beyond a Double (or, for aSingle, a Single), raises the conversion
// message with the text as it was passed in.
double NotationNumber(std::string_view aText, std::string_view aLabel, bool aSingle = false) {
  const auto fail = [&]() -> EWoodNotationError {
    return EWoodNotationError("Error converting "s + Quoted(aText) + " to number in variable " + std::string(aLabel));
  };
  std::string_view t = Trim(aText);
  if (!PlainDecimal(t)) throw fail();
  if (t.front() == '+') t.remove_prefix(1);
  // At most one comma passed the check above.
  std::string dotted;
  if (const size_t comma = t.find(','); comma != std::string_view::npos) {
    dotted.assign(t);
    dotted[comma] = '.';
    t = dotted;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) throw fail();
  if (aSingle && !std::isfinite(static_cast<float>(v))) throw fail();
  return v;
}

// The characters between the value's first double quote and the next one.
std::string QuotedName(std::string_view aValue, std::string_view aLabel) {
  const size_t open = aValue.find('"');
  const size_t close = open == std::string_view::npos ? open : aValue.find('"', open + 1);
  if (close == std::string_view::npos) throw EWoodNotationError("Missing closing quote on "s + std::string(aLabel));
  return std::string(aValue.substr(open + 1, close - open - 1));
}

// The value split at every comma (strict: blanks do not separate), each piece trimmed. Fills at
// most kMax pieces and returns the full count.
template <size_t kMax>
size_t SplitValues(std::string_view aValue, std::string_view (&aParts)[kMax]) {
  size_t count = 0;
  for (;;) {
    const size_t comma = aValue.find(',');
    if (count < kMax) aParts[count] = Trim(aValue.substr(0, comma));
    ++count;
    if (comma == std::string_view::npos) return count;
    aValue.remove_prefix(comma + 1);
  }
}

struct TRecordKind {
  const char* label;             // "drill point" or "slot"
  const char* quoteMissing;      // no quote after the first character
  const char* commaMissing;      // nothing or no comma after the name
};

constexpr TRecordKind kDrill{"drill point", "Error in drill point format: closing quote missing",
                             "Error in drill point format: comma missing after name"};
constexpr TRecordKind kSlot{"slot", "Error in slot format: closing quotation mark missing",
                            "Error in slot format: comma missing after name"};

// The name of a d or s value and the text of its numbers.
std::string_view NameAndRest(std::string_view aValue, const TRecordKind& aKind, std::string& aName) {
  const size_t q = aValue.size() > 1 ? aValue.find('"', 1) : std::string_view::npos;
  if (q == std::string_view::npos) throw EWoodNotationError(aKind.quoteMissing);
  aName = QuotedName(aValue, aKind.label);
  std::string_view rest = Trim(aValue.substr(q + 1));
  if (rest.empty() || rest.front() != ',') throw EWoodNotationError(aKind.commaMissing);
  return Trim(rest.substr(1));
}

TDrillPoint DrillPoint(std::string_view aValue, const TPackagePart& aPart) {
  TDrillPoint d;
  const std::string_view rest = NameAndRest(aValue, kDrill, d.Name);
  std::string_view parts[4];
  const size_t n = SplitValues(rest, parts);
  if (n != 4)
    throw EWoodNotationError("Drill point error: 4 numeric values "s + std::string(kZwsp) + std::string(kZwsp) +
                             "expected, " + std::to_string(n) + " found");
  d.X = static_cast<double>(aPart.Width) - NotationNumber(parts[0], "drill X");
  const double y = NotationNumber(parts[1], "drill Y");
  d.Y = aPart.IsF1 ? static_cast<double>(aPart.Length) - y : y;
  d.Diameter = NotationNumber(parts[2], "drill diameter");
  d.Depth = NotationNumber(parts[3], "drill depth");
  return d;
}

TSlot Slot(std::string_view aValue, const TPackagePart& aPart) {
  TSlot s;
  const std::string_view rest = NameAndRest(aValue, kSlot, s.Name);
  std::string_view parts[6];
  const size_t n = SplitValues(rest, parts);
  if (n != 6) throw EWoodNotationError("Slot error: 6 numeric values expected " + std::to_string(n) + " found");
  const double w = aPart.Width, l = aPart.Length;
  const auto atMost = [](double v, double limit) { return v > limit ? limit : v; };
  s.X1 = atMost(w - NotationNumber(parts[0], "slot X1"), w);
  s.X2 = atMost(w - NotationNumber(parts[2], "slot X2"), w);
  s.Y1 = atMost(NotationNumber(parts[1], "slot Y1"), l);
  s.Y2 = atMost(NotationNumber(parts[3], "slot Y2"), l);
  s.Diameter = NotationNumber(parts[4], "slot diameter");
  s.Depth = NotationNumber(parts[5], "slot depth");
  return s;
}

std::string LineText(int aLine) { return std::to_string(aLine); }

// One variable; errors leave as raised, the caller adds the line number.
void Variable(std::string_view aName, std::string_view aValue, int aLine, bool aDrillStyle, TPackagePart& aPart,
              std::vector<TDrillPoint>& aDrills, std::vector<TSlot>& aSlots) {
  const bool single = aName.size() == 1;
  const auto invalid = [&](const char* aPrefix, const char* aWhat) {
    return EWoodNotationError(std::string(aPrefix) + LineText(aLine) + ": invalid " + aWhat + " variable " +
                              Quoted(aName));
  };
  switch (aName.front()) {
    case 'w':
      if (!single) throw invalid("Error at line ", "width");
      aPart.Width = static_cast<float>(NotationNumber(aValue, "width", true));
      break;
    case 'l':
      if (!single) throw invalid("Error at line ", "length");
      aPart.Length = static_cast<float>(NotationNumber(aValue, "length", true));
      break;
    case 'h':
      if (!single) throw invalid("Error at line ", "height");
      if (!aDrillStyle) aPart.Height = static_cast<float>(NotationNumber(aValue, "height", true));
      break;
    case 'd':
      if (!single) throw invalid("Error on line ", "drill");
      if (!aDrillStyle)
        throw EWoodNotationError("Error on line " + LineText(aLine) +
                                 ": drill variable \"d\" only allowed in drill styles");
      aDrills.push_back(DrillPoint(aValue, aPart));
      break;
    case 's':
      if (!single) throw invalid("Error at line ", "slot");
      if (!aDrillStyle)
        throw EWoodNotationError("Error on line " + LineText(aLine) +
                                 ": slot variable \"s\" only allowed in drill styles");
      aSlots.push_back(Slot(aValue, aPart));
      break;
    case 'f':
      if (!single) throw invalid("Error on line ", "f1");
      // The value must occur within the text "1": only "1" itself does (it is never empty).
      aPart.IsF1 = aValue == "1";
      break;
    default:
      throw EWoodNotationError("Error at line " + LineText(aLine) + ": unknown variable " + Quoted(aName));
  }
}

}  // namespace

void ParsePartNotation(std::string_view aText, bool aDrillStyle, TPackagePart& aPart) {
  aPart.DrillPoints.clear();
  aPart.Slots.clear();
  if (Trim(aText).empty()) return;
  aPart.Width = aPart.Length = aPart.Height = 0;
  aPart.IsF1 = false;
  // The records are collected in the part's own arrays (keeping their capacity); a failure
  // empties them again, so that they hold something only after the whole text was read.
  try {
    int line = 0;
    const size_t size = aText.size();
    size_t pos = 0;
    while (pos <= size) {
      // Lines end at CR, LF or CR LF.
      size_t end = pos;
      while (end < size && aText[end] != '\r' && aText[end] != '\n') ++end;
      const std::string_view raw = aText.substr(pos, end - pos);
      pos = end + 1;
      if (end < size && aText[end] == '\r' && pos < size && aText[pos] == '\n') ++pos;
      if (line < std::numeric_limits<int>::max()) ++line;
      const std::string_view text = Trim(raw);
      if (text.empty()) continue;
      const size_t colon = text.find(':');
      if (colon == std::string_view::npos)
        throw EWoodNotationError("Error on line " + LineText(line) + ": missing separator \":\" in " + Quoted(text));
      const std::string_view name = Trim(text.substr(0, colon));
      const std::string_view value = Trim(text.substr(colon + 1));
      if (name.empty()) throw EWoodNotationError("Error on line " + LineText(line) + ": empty variable name");
      if (value.empty())
        throw EWoodNotationError("Error at line " + LineText(line) + ": empty value for variable " + Quoted(name));
      try {
        Variable(name, value, line, aDrillStyle, aPart, aPart.DrillPoints, aPart.Slots);
      } catch (const EWoodNotationError& e) {
        // The line number in front of whatever the variable's reading raised.
        throw EWoodNotationError("Line " + LineText(line) + ": " + e.what());
      }
    }
    if (aPart.Width == 0) throw EWoodNotationError("The width needs to be defined (w)");
    if (aPart.Length == 0) throw EWoodNotationError("The length has yet to be defined (l)");
  } catch (...) {
    aPart.DrillPoints.clear();
    aPart.Slots.clear();
    throw;
  }
  if (aDrillStyle) aPart.Height = 0;
}

}  // namespace pnd
