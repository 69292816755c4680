/*
 * Reads Gantt charts in three syntaxes into one list of tasks and computes totals and date limits
 * over it. Parse empties the list, looks for the PlantUML start tag, then for a Mermaid gantt
 * line, and otherwise takes the text as plain lines. The readers append to the same title and list
 * in a single pass from top to bottom, so a task can build on what stands above it but not on
 * later lines. Tasks are held by unique pointers, so a raw pointer to one stays valid while the
 * list grows. The clock behind "today" is shared by all parsers.
 */
#include "import/gantt_parser.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/text_encoding.h"
#include "import/diagram_parsers.h"
#include "import/regex.h"

namespace pnd {

namespace {

// Atomic, so that one thread can replace the clock while another reads it. Null selects
// SystemToday.
std::atomic<TGanttToday> gToday{nullptr};

// The largest date, just before midnight of 31 December 9999: the minimum of no start dates.
constexpr TDateTime kLargestDate = 2958465.99999;

// A decimal integer with an optional sign that fits 32 bits.
bool TryInt32(std::string_view aText, int32_t& aValue) {
  // On failure aValue keeps its old content, which callers rely on for their defaults.
  if (aText.empty()) return false;
  bool negative = false;
  size_t i = 0;
  if (aText[0] == '+' || aText[0] == '-') {
    negative = aText[0] == '-';
    i = 1;
  }
  if (i == aText.size()) return false;
  int64_t v = 0;
  for (; i < aText.size(); ++i) {
    if (aText[i] < '0' || aText[i] > '9') return false;
    v = v * 10 + (aText[i] - '0');
    // Stopping here keeps the next multiplication far inside 64 bits, however many digits follow.
    // The limit itself, 2147483648, is let through because it is valid with a minus sign; the
    // range check below refuses it without one.
    if (v > int64_t{1} << 31) return false;
  }
  v = negative ? -v : v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  aValue = static_cast<int32_t>(v);
  return true;
}

// Whole days between two dates, saturating at the 32-bit range.
int32_t WholeDays(TDateTime aFrom, TDateTime aTo) {
  // The order of the dates does not matter and a part of a day is dropped: 2.9 days apart in
  // either direction gives 2.
  const double days = std::trunc(std::fabs(aTo - aFrom));
  // Written as a negated "less than" so that a NaN also ends in the saturated value instead of
  // reaching the cast.
  if (!(days < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(days);
}

// A date aDays days after aDate.
TDateTime DaysAfter(TDateTime aDate, int32_t aDays) { return aDate + static_cast<double>(aDays); }

// An amount with the user's decimal separator: an optional sign, digits, and optionally the
// separator and more digits; the fifth decimal and beyond round half to even. False for any other
// text and for amounts outside the 64-bit range of ten-thousandths.
bool TryCurrency(std::string_view aText, const std::string& aSeparator, TCurrency& aValue) {
  // The amount is gathered as one integer of ten-thousandths, with no floating point: "12.5"
  // collects 125 and is then padded to 125000. The sign is kept apart until the end, so rounding
  // treats both signs alike.
  size_t i = 0;
  bool negative = false;
  if (i < aText.size() && (aText[i] == '+' || aText[i] == '-')) negative = aText[i++] == '-';
  int64_t units = 0;
  bool digits = false;
  auto addDigit = [&](int d) {
    return !__builtin_mul_overflow(units, 10, &units) && !__builtin_add_overflow(units, d, &units);
  };
  for (; i < aText.size() && aText[i] >= '0' && aText[i] <= '9'; ++i) {
    digits = true;
    if (!addDigit(aText[i] - '0')) return false;
  }
  int decimals = 0;
  // The fifth decimal decides the rounding, and stickyRest records whether a later digit is not
  // zero, which tells an exact half from more than a half.
  int roundDigit = -1;
  bool stickyRest = false;
  // The separator may be longer than one byte. With an empty separator, just whole amounts are
  // accepted.
  if (i < aText.size() && !aSeparator.empty() && aText.substr(i, aSeparator.size()) == aSeparator) {
    i += aSeparator.size();
    for (; i < aText.size() && aText[i] >= '0' && aText[i] <= '9'; ++i) {
      digits = true;
      if (decimals < 4) {
        if (!addDigit(aText[i] - '0')) return false;
        ++decimals;
      } else if (roundDigit < 0) {
        roundDigit = aText[i] - '0';
      } else if (aText[i] != '0') {
        stickyRest = true;
      }
    }
  }
  // At least one digit is needed on either side of the separator, so "5." and ".5" pass while a
  // lone separator fails. Text left over, such as a currency sign, also fails.
  if (!digits || i != aText.size()) return false;
  for (; decimals < 4; ++decimals)
    if (!addDigit(0)) return false;
  // With "." as separator, "12.34565" is an exact half on the even 123456 and stays there,
  // "12.34575" goes from the odd 123457 up to 123458, and "12.345651" is above the half and gives
  // 123457.
  if (roundDigit > 5 || (roundDigit == 5 && (stickyRest || units % 2 != 0)))
    if (__builtin_add_overflow(units, 1, &units)) return false;
  aValue = negative ? -units : units;
  return true;
}

// "dd-mm-yyyy".
bool TryDayMonthYear(std::string_view aText, TDateTime& aDate) {
  // Exactly two hyphens are required.
  const size_t a = aText.find('-');
  if (a == std::string_view::npos) return false;
  const size_t b = aText.find('-', a + 1);
  if (b == std::string_view::npos || aText.find('-', b + 1) != std::string_view::npos) return false;
  int32_t d = 0, m = 0, y = 0;
  // TryInt32 would accept a sign, so each part is first checked to be digits alone; "01-+2-2024"
  // is refused here.
  for (std::string_view part : {aText.substr(0, a), aText.substr(a + 1, b - a - 1), aText.substr(b + 1)})
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (!TryInt32(aText.substr(0, a), d) || !TryInt32(aText.substr(a + 1, b - a - 1), m) ||
      !TryInt32(aText.substr(b + 1), y))
    return false;
  return TryEncodeDateTime(y, m, d, 0, 0, 0, 0, aDate);
}

// The value of a bracketed attribute: between the first ":" and the first "]" of the token.
std::string AttributeValue(std::string_view aToken) {
  // "[Priority:High]" gives "High". A missing colon or bracket, or a bracket before the colon,
  // gives an empty text. As tokens are cut at blanks, a value with a blank in it has lost its
  // closing bracket and also comes out empty.
  const size_t colon = aToken.find(':');
  const size_t close = aToken.find(']');
  if (colon == std::string_view::npos || close == std::string_view::npos || close < colon) return "";
  return std::string(aToken.substr(colon + 1, close - colon - 1));
}

TDateTime SystemToday() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills the caller's own structure, so no buffer is shared between threads. In that
  // structure, years count from 1900 and months from 0, hence the two corrections below.
  std::tm local{};
  localtime_r(&now, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

void SetGanttToday(TGanttToday aToday) { gToday.store(aToday); }

TDateTime GanttToday() {
  // The pointer is loaded once, so a change to null between the test and the call cannot matter.
  const TGanttToday today = gToday.load();
  return today ? today() : SystemToday();
}

// A leading "#" or lower-case "x" commits the text to hexadecimal: if the digits are bad, the
// keyword table is not tried. aColor is written on this path after the last digit has passed.
bool TryGanttColor(std::string_view aText, TAlphaColor& aColor) {
  if (!aText.empty() && (aText[0] == '#' || aText[0] == 'x')) {
    const std::string_view hex = aText.substr(1);
    // Eight digits fill the 32 bits exactly, so the shifts in the loop lose nothing.
    if (hex.empty() || hex.size() > 8) return false;
    uint32_t v = 0;
    for (char c : hex) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    aColor = v;
    return true;
  }
  return TryColourKeyword(aText, aColor);
}

bool TryParseIsoDate(std::string_view aText, TDateTime& aDate) {
  std::string t(TrimDiagramText(aText));
  std::replace(t.begin(), t.end(), '/', '-');
  int32_t parts[3];
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t dash = t.find('-', start);
    const bool last = k == 2;
    // A hyphen must follow the first two parts and must not follow the third, so "2024-03" and
    // "2024-03-05-1" both fail.
    if (last != (dash == std::string::npos)) return false;
    const std::string_view part = std::string_view(t).substr(start, last ? std::string::npos : dash - start);
    if (!TryInt32(part, parts[k])) return false;
    start = dash + 1;
  }
  return TryEncodeDateTime(parts[0], parts[1], parts[2], 0, 0, 0, 0, aDate);
}

TCurrency TGanttElement::GetTotalCost() const {
  // Works down the tree: the result of each sub-task already includes its own sub-tasks. The
  // checked addition throws instead of wrapping.
  TCurrency total = fCost;
  for (const auto& sub : fSubTasks)
    if (__builtin_add_overflow(total, sub->GetTotalCost(), &total))
      throw ERangeError("The total cost is outside the currency range");
  return total;
}

void TGanttParser::Parse(std::string_view aInput) {
  // Multi-line mode lets the gantt line stand below other lines. The tag test comes first, so a
  // PlantUML text with a line beginning with that word is still read as PlantUML.
  static const TRegex mermaid(R"~(^\s*gantt\b)~", TRegex::kCaseless | TRegex::kMultiLine);
  fElements.clear();
  fTitle.clear();
  const std::string text = ValidUtf8(aInput);
  if (text.find("@startgantt") != std::string::npos)
    ParsePlantUMLGantt(text);
  else if (mermaid.Match(TCheckedUtf8{text}).Success())
    ParseMermaid(text);
  else
    Parse(SplitDiagramLines(text));
}

void TGanttParser::Parse(const std::vector<std::string>& aLines) {
  // Points to the latest top-level task of this call. It starts at null, so sub-tasks at the head
  // of the lines are not attached to tasks from an earlier call.
  TGanttElement* anchor = nullptr;
  for (const std::string& raw : aLines) {
    const std::string_view t = TrimDiagramText(raw);
    // The prefix is 13 characters long; what follows is taken as it stands.
    if (t.starts_with("Zumbar:Gantt:"))
      fTitle = std::string(t.substr(13));
    else if (t.starts_with("->") || t.starts_with("-->") || t.starts_with("--->") || t.starts_with("---->"))
      AddPlainTask(t, anchor);
  }
}

void TGanttParser::AddPlainTask(std::string_view aLine, TGanttElement*& aAnchor) {
  auto task = std::make_unique<TGanttElement>();
  // Fields are read before the level is looked at, so a bad colour raises even in a task that
  // would find no parent.
  ParseTaskFields(aLine, *task);
  // The position of ">" equals the number of hyphens before it and so gives the level: "->" is 1
  // and "-->" is 2.
  const size_t dashes = aLine.find('>');
  if (dashes == 1) {
    // The pointer must be taken before the move, which leaves task empty.
    aAnchor = task.get();
    fElements.push_back(std::move(task));
  } else if (dashes == 2) {
    if (aAnchor) aAnchor->fSubTasks.push_back(std::move(task));
  } else if (aAnchor && !aAnchor->fSubTasks.empty()) {
    aAnchor->fSubTasks.back()->fSubTasks.push_back(std::move(task));
  }
}

void TGanttParser::ParseTaskFields(std::string_view aLine, TGanttElement& aTask) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < aLine.size()) {
    const size_t blank = aLine.find(' ', i);
    const size_t end = blank == std::string_view::npos ? aLine.size() : blank;
    // Runs of blanks make no empty tokens, so the positions used below do not shift.
    if (end > i) tokens.push_back(aLine.substr(i, end - i));
    i = end + 1;
  }
  if (!tokens.empty()) aTask.fAlias = std::string(tokens[0]);
  if (tokens.size() > 1) aTask.fName = std::string(tokens[1]);
  // Attributes start at the fourth token and may come in any order; unknown ones are ignored.
  for (size_t k = 3; k < tokens.size(); ++k) {
    const std::string_view token = tokens[k];
    if (token.starts_with("[StartDate:")) {
      TryDayMonthYear(AttributeValue(token), aTask.fStartDate);
    } else if (token.starts_with("[EndDate:")) {
      TryDayMonthYear(AttributeValue(token), aTask.fEndDate);
    } else if (token.starts_with("#")) {
      if (!TryGanttColor(token, aTask.fColor))
        throw EConvertError("'" + std::string(token) + "' is not a valid colour");
    } else if (token.starts_with("[Priority:")) {
      aTask.fPriority = AttributeValue(token);
    } else if (token.starts_with("[Risk:")) {
      aTask.fRisk = AttributeValue(token);
    } else if (token.starts_with("[Critical")) {
      aTask.fIsCritical = true;
    } else if (token.starts_with("[Cost:")) {
      TCurrency cost = 0;
      // An amount that cannot be read counts as 0 and does not raise.
      if (!TryCurrency(AttributeValue(token), UserFormatSettings().DecimalSeparator, cost)) cost = 0;
      aTask.fCost = cost;
    }
  }
  // The duration is derived from the dates, so it has to wait until all tokens are read:
  // 01-03-2024 to 05-03-2024 gives 4.
  aTask.fDuration = WholeDays(aTask.fStartDate, aTask.fEndDate);
}

// Reads one task per line, for example "Build :b1, 2024-01-05, 3d": name "Build", alias "b1",
// start 5 January, duration 3 and end 8 January. The section last seen is copied into each task.
void TGanttParser::ParseMermaid(std::string_view aInput) {
  std::string section;
  for (const std::string& raw : SplitDiagramLines(ValidUtf8(aInput))) {
    const std::string_view t = TrimDiagramText(raw);
    if (t.starts_with("title ")) {
      fTitle = std::string(t.substr(6));
      continue;
    }
    if (t.starts_with("section ")) {
      section = std::string(t.substr(8));
      continue;
    }
    // Settings must be passed over before the colon test, or "axisFormat %H:%M" would become a
    // task named "axisFormat %H".
    if (t.empty() || StartsTextAscii("gantt", t) || StartsTextAscii("dateFormat", t) ||
        StartsTextAscii("axisFormat", t) || StartsTextAscii("excludes", t) ||
        StartsTextAscii("todayMarker", t))
      continue;
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) continue;
    // Text from a second colon onwards is not used.
    const size_t second = t.find(':', colon + 1);
    const std::string_view fieldsText =
        TrimDiagramText(t.substr(colon + 1, second == std::string_view::npos ? std::string_view::npos
                                                                             : second - colon - 1));
    auto task = std::make_unique<TGanttElement>();
    task->fName = std::string(TrimDiagramText(t.substr(0, colon)));
    task->fSection = section;
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The loop runs one step past the text to store the last field. An empty text therefore still
    // gives one empty field, and fields[0] and fields.back() exist.
    for (size_t k = 0; k <= fieldsText.size(); ++k)
      if (k == fieldsText.size() || fieldsText[k] == ',') {
        fields.push_back(TrimDiagramText(fieldsText.substr(start, k - start)));
        start = k + 1;
      }
    task->fAlias = std::string(fields[0]);
    if (SameTextAscii(task->fAlias, "milestone")) task->fIsMilestone = true;
    // The last field is the duration and the one before it the start, however many fields stand
    // ahead of them.
    if (fields.size() >= 2) {
      TryParseIsoDate(fields[fields.size() - 2], task->fStartDate);
      std::string days;
      // "3d" becomes "3". Anything that is then no integer gives 0 and is raised to one day below.
      for (char c : fields.back())
        if (c != 'd' && c != 'D') days.push_back(c);
      int32_t d = 0;
      task->fDuration = TryInt32(days, d) ? d : 0;
    }
    if (task->fDuration <= 0) task->fDuration = 1;
    // A task without a start follows on from the end of the task before it in the list, and the
    // first one starts today. This needs the earlier end to be set already, which the next line
    // does for each task.
    if (task->fStartDate == 0)
      task->fStartDate = fElements.empty() ? GanttToday() : fElements.back()->fEndDate;
    task->fEndDate = DaysAfter(task->fStartDate, task->fDuration);
    fElements.push_back(std::move(task));
  }
}

// Brackets and ASCII letter case do not matter, so "[Design]" and "design" find the same task. The
// index holds positions, which stay right as long as tasks are only appended.
TGanttElement* TGanttParser::FindElement(std::string_view aText, const TNameIndex& aIndex) const {
  std::string_view t = TrimDiagramText(aText);
  while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
  const auto found = aIndex.find(LowerCaseAscii(t));
  return found == aIndex.end() ? nullptr : fElements[found->second].get();
}

// Each line is tried against title, project start, task and dependency, in that order. Several
// lines may describe one task, each refining it. References are resolved at once, so a task named
// before its own line is not found, and moving a task later does not move those already placed
// after it.
void TGanttParser::ParsePlantUMLGantt(std::string_view aInput) {
  static const TRegex title(R"~(^title\s+(.*)$)~", TRegex::kCaseless);
  static const TRegex projectStart(R"~(^Project\s+starts(?:\s+the)?\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex taskLine(R"~(^\[([^\]]+)\](?:\s+as\s+\[([^\]]+)\])?\s+(.*)$)~", TRegex::kCaseless);
  static const TRegex weeks(R"~(\b(?:requires|lasts)\s+(\d+)\s+weeks?)~", TRegex::kCaseless);
  static const TRegex days(R"~(\b(?:requires|lasts)\s+(\d+)\s+days?)~", TRegex::kCaseless);
  static const TRegex starts(R"~(\bstarts(?:\s+at)?\s+(\d{4}[-/]\d{2}[-/]\d{2}|D\+\d+))~", TRegex::kCaseless);
  static const TRegex ends(R"~(\bends(?:\s+at)?\s+(\d{4}[-/]\d{2}[-/]\d{2}|D\+\d+))~", TRegex::kCaseless);
  static const TRegex startsAt(R"~(\bstarts\s+at\s+\[([^\]]+)\]'s\s+(start|end))~", TRegex::kCaseless);
  static const TRegex happens(R"~(\bhappens(?:\s+at)?\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex reference(R"~(^\[([^\]]+)\]'s\s+(start|end)$)~", TRegex::kCaseless);
  static const TRegex complete(R"~(\bis\s+(\d+)%\s+complete(?:d)?)~", TRegex::kCaseless);
  static const TRegex colored(R"~(\bis\s+colored\s+in\s+([#\w]+))~", TRegex::kCaseless);
  static const TRegex dependency(R"~(^\[([^\]]+)\]\s*->\s*\[([^\]]+)\]$)~");
  static const TRegex offset(R"~(^D\+\d+$)~", TRegex::kCaseless);

  // Today serves as the project start until a project line replaces it. Offsets and default starts
  // use the value current at their line, so that line belongs above the tasks.
  TDateTime projectStartDate = GanttToday();
  TNameIndex index;
  for (size_t i = 0; i < fElements.size(); ++i) {
    index.emplace(LowerCaseAscii(fElements[i]->fAlias), i);
    index.emplace(LowerCaseAscii(fElements[i]->fName), i);
  }
  auto findElement = [&](std::string_view aText) { return FindElement(aText, index); };
  // Tries a calendar date first and an offset second: with a project start of 2024-03-01, "D+5"
  // gives 2024-03-06. An offset too large for 32 bits fails and leaves aDate alone.
  auto parseDateOrOffset = [&](std::string_view aText, TDateTime& aDate) {
    std::string t(TrimDiagramText(aText));
    std::replace(t.begin(), t.end(), '/', '-');
    if (TryParseIsoDate(t, aDate)) return true;
    int32_t n = 0;
    if (!offset.IsMatch(t) || !TryInt32(std::string_view(t).substr(2), n)) return false;
    aDate = DaysAfter(projectStartDate, n);
    return true;
  };
  // A count of days: a value beyond 32 bits leaves the target unchanged.
  auto readDays = [](std::string_view aDigits, int64_t aFactor, int32_t& aTarget) {
    int32_t n = 0;
    if (!TryInt32(aDigits, n)) return;
    // Multiplied in 64 bits, so the range test sees the true product; 3 weeks gives 21.
    const int64_t v = int64_t{n} * aFactor;
    if (v <= std::numeric_limits<int32_t>::max()) aTarget = static_cast<int32_t>(v);
  };
  // The patterns admit just "start" or "end" here, so whatever is not "start" means the end.
  auto startOrEnd = [](const TGanttElement& aTask, std::string_view aWhich) {
    return SameTextAscii(aWhich, "start") ? aTask.fStartDate : aTask.fEndDate;
  };

  for (const std::string& raw : SplitDiagramLines(aInput)) {
    const std::string_view t = TrimDiagramText(raw);
    // Comment lines, tag lines, scale settings and weekend lines carry no task data.
    if (t.empty() || t.front() == '\'' || t.front() == '@' || StartsTextAscii("printscale", t) ||
        StartsTextAscii("projectscale", t) || StartsTextAscii("ganttscale", t) ||
        StartsTextAscii("saturday", t) || StartsTextAscii("sunday", t))
      continue;
    if (const TRegexMatch m = title.Match(t); m.Success()) {
      fTitle = m.Group(1);
      continue;
    }
    if (const TRegexMatch m = projectStart.Match(t); m.Success()) {
      TDateTime d = 0;
      if (parseDateOrOffset(m.GroupView(1), d)) {
        projectStartDate = d;
        continue;
      }
    }
    if (const TRegexMatch m = taskLine.Match(t); m.Success()) {
      const std::string name = m.Group(1);
      // Without an "as" part, the name doubles as the alias.
      const std::string alias = m.GroupView(2).empty() ? name : m.Group(2);
      TGanttElement* task = findElement(alias);
      if (!task) task = findElement(name);
      if (!task) {
        auto created = std::make_unique<TGanttElement>();
        created->fName = name;
        created->fAlias = alias;
        created->fColor = 0xFF87CEEB;
        task = created.get();
        // The current size is the position the new task is about to take, so both entries must be
        // made before the push.
        index.emplace(LowerCaseAscii(alias), fElements.size());
        index.emplace(LowerCaseAscii(name), fElements.size());
        fElements.push_back(std::move(created));
      }
      const std::string rest = m.Group(3);
      // The duration is read before the references below, since they compute the end from it.
      if (const TRegexMatch w = weeks.Match(rest); w.Success()) readDays(w.GroupView(1), 7, task->fDuration);
      if (const TRegexMatch d = days.Match(rest); d.Success()) readDays(d.GroupView(1), 1, task->fDuration);
      if (const TRegexMatch s = starts.Match(rest); s.Success()) parseDateOrOffset(s.GroupView(1), task->fStartDate);
      if (const TRegexMatch e = ends.Match(rest); e.Success()) parseDateOrOffset(e.GroupView(1), task->fEndDate);
      // For "lasts 5 days and starts at [Design]'s end", the start becomes the end of Design and
      // the end lies 5 days later. An unknown task leaves both dates as they are.
      if (const TRegexMatch s = startsAt.Match(rest); s.Success()) {
        if (const TGanttElement* other = findElement(s.GroupView(1))) {
          task->fStartDate = startOrEnd(*other, s.GroupView(2));
          task->fEndDate = DaysAfter(task->fStartDate, task->fDuration);
        }
      }
      // A milestone takes no time, so its end equals its start. If a new one names an unknown
      // task, both dates are still 0 here and the defaults below put it at the project start.
      if (const TRegexMatch h = happens.Match(rest); h.Success()) {
        task->fIsMilestone = true;
        task->fDuration = 0;
        if (const TRegexMatch r = reference.Match(h.GroupView(1)); r.Success()) {
          if (const TGanttElement* other = findElement(r.GroupView(1)))
            task->fStartDate = startOrEnd(*other, r.GroupView(2));
        } else {
          parseDateOrOffset(h.GroupView(1), task->fStartDate);
        }
        task->fEndDate = task->fStartDate;
      }
      if (const TRegexMatch c = complete.Match(rest); c.Success()) {
        int32_t p = 0;
        // Digits too many for 32 bits are still a percentage above 100.
        task->fProgress = TryInt32(c.GroupView(1), p) ? std::clamp(p, 0, 100) : 100;
      }
      // The pattern stops at the first character that is neither "#" nor a word character, so
      // "Lavender/Blue" gives Lavender. An unknown colour keeps the present one.
      if (const TRegexMatch c = colored.Match(rest); c.Success()) {
        TAlphaColor color = 0;
        if (TryGanttColor(c.GroupView(1), color)) task->fColor = color;
      }
      // The order of these defaults matters: the end builds on the start, and the duration on
      // both. With a start of 2024-03-01 and 5 days, a missing end becomes 2024-03-06. With that
      // start, an end of 2024-03-05 and no duration, the duration becomes 4.
      if (task->fStartDate == 0) task->fStartDate = projectStartDate;
      if (task->fEndDate == 0) task->fEndDate = DaysAfter(task->fStartDate, task->fDuration);
      if (task->fDuration == 0 && !task->fIsMilestone)
        task->fDuration = WholeDays(task->fStartDate, task->fEndDate);
      continue;
    }
    if (const TRegexMatch m = dependency.Match(t); m.Success()) {
      TGanttElement* first = findElement(m.GroupView(1));
      TGanttElement* second = findElement(m.GroupView(2));
      if (first && second) {
        // In "[A]->[B]", B starts where A ends and keeps its own duration. If either name is
        // unknown, nothing changes.
        second->fStartDate = first->fEndDate;
        second->fEndDate = DaysAfter(second->fStartDate, second->fDuration);
      }
    }
  }
}

int32_t TGanttParser::GetTotalDuration() const {
  // Summed in 64 bits and limited once at the end, so the order of the tasks cannot affect the
  // result. Sub-tasks are not counted.
  int64_t total = 0;
  for (const auto& e : fElements) total += e->fDuration;
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

TCurrency TGanttParser::GetTotalCost() const {
  TCurrency total = 0;
  // Each task's total already covers its sub-tasks, so visiting the top level is enough.
  for (const auto& e : fElements)
    if (__builtin_add_overflow(total, e->GetTotalCost(), &total))
      throw ERangeError("The total cost is outside the currency range");
  return total;
}

TDateTime TGanttParser::GetMinStartDate() const {
  // Starting from the largest date lets any earlier start replace it. Sub-tasks take no part, here
  // or in the latest end.
  TDateTime result = kLargestDate;
  for (const auto& e : fElements) result = std::min(result, e->fStartDate);
  return result;
}

TDateTime TGanttParser::GetMaxEndDate() const {
  // Starting from 0 means that the result is never negative.
  TDateTime result = 0;
  for (const auto& e : fElements) result = std::max(result, e->fEndDate);
  return result;
}

}  // namespace pnd
