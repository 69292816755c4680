// The Gantt reader: a flat list of tasks with dates, duration, colour, progress and planning
// attributes, from the plain syntax ("Zumbar:Gantt:" title and arrow-marked task lines), the
// Mermaid gantt syntax or the PlantUML Gantt syntax. Qt-free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/colors.h"
#include "foundation/date_time.h"

namespace pnd {

// An amount of money in ten-thousandths (four decimals), 64 bits.
using TCurrency = int64_t;
inline constexpr TCurrency kCurrencyScale = 10000;

// The clock that gives "today" (a date without time); tests replace it. Null restores the local
// date of the system.
using TGanttToday = TDateTime (*)();
void SetGanttToday(TGanttToday aToday);
TDateTime GanttToday();

class TGanttElement {
 public:
  TGanttElement() = default;
  TGanttElement(const TGanttElement&) = delete;
  TGanttElement& operator=(const TGanttElement&) = delete;

  const std::string& Alias() const { return fAlias; }
  const std::string& Name() const { return fName; }
  TDateTime StartDate() const { return fStartDate; }  // 0 when not set
  TDateTime EndDate() const { return fEndDate; }      // 0 when not set
  int32_t Duration() const { return fDuration; }      // whole days
  TAlphaColor Color() const { return fColor; }        // 0 for none
  int32_t AssignedPeople() const { return fAssignedPeople; }
  const std::string& Responsible() const { return fResponsible; }
  int32_t Progress() const { return fProgress; }  // per cent, 0 to 100
  const std::string& Priority() const { return fPriority; }
  const std::string& Risk() const { return fRisk; }
  bool IsCritical() const { return fIsCritical; }
  const std::vector<std::unique_ptr<TGanttElement>>& SubTasks() const { return fSubTasks; }
  TCurrency Cost() const { return fCost; }
  bool IsMilestone() const { return fIsMilestone; }
  const std::string& Section() const { return fSection; }

  // The task's cost plus that of its sub-tasks; ERangeError when the sum leaves the currency range.
  TCurrency GetTotalCost() const;

 private:
  friend class TGanttParser;
  std::string fAlias;
  std::string fName;
  TDateTime fStartDate = 0;
  TDateTime fEndDate = 0;
  int32_t fDuration = 0;
  TAlphaColor fColor = 0;
  int32_t fAssignedPeople = 0;
  std::string fResponsible;
  int32_t fProgress = 0;
  std::string fPriority;
  std::string fRisk;
  bool fIsCritical = false;
  std::vector<std::unique_ptr<TGanttElement>> fSubTasks;
  TCurrency fCost = 0;
  bool fIsMilestone = false;
  std::string fSection;
};

class TGanttParser {
 public:
  using TElements = std::vector<std::unique_ptr<TGanttElement>>;

  const std::string& Title() const { return fTitle; }
  const TElements& Elements() const { return fElements; }

  // Empties the list and the title, then reads the text in the syntax it detects. Only a plain
  // "#" token that is no colour raises (EConvertError naming the token).
  void Parse(std::string_view aInput);
  // The plain syntax, appending (nothing is emptied first).
  void Parse(const std::vector<std::string>& aLines);
  // The Mermaid syntax, appending.
  void ParseMermaid(std::string_view aInput);

  // Sum of the top-level durations, saturating at the 32-bit range.
  int32_t GetTotalDuration() const;
  // ERangeError when the sum leaves the currency range.
  TCurrency GetTotalCost() const;
  // Unset dates (0) take part; an empty list gives 2958465.99999 and 0.
  TDateTime GetMinStartDate() const;
  TDateTime GetMaxEndDate() const;

 private:
  void ParsePlantUMLGantt(std::string_view aInput);
  void AddPlainTask(std::string_view aLine, TGanttElement*& aAnchor);
  static void ParseTaskFields(std::string_view aLine, TGanttElement& aTask);
  // Lower-cased alias or name to the position of the first top-level task that has it; tasks are
  // only appended, so the first entry of a key stays the first task.
  using TNameIndex = std::unordered_map<std::string, size_t>;
  TGanttElement* FindElement(std::string_view aText, const TNameIndex& aIndex) const;

  std::string fTitle;
  TElements fElements;
};

// A Gantt colour text: "#" or "x" and up to eight hexadecimal digits of ARGB (alpha first; six
// digits leave alpha 0), or an SVG colour keyword in any case.
bool TryGanttColor(std::string_view aText, TAlphaColor& aColor);
// Year, month and day cut at "-" or "/": exactly three integers forming a valid date.
bool TryParseIsoDate(std::string_view aText, TDateTime& aDate);

}  // namespace pnd
