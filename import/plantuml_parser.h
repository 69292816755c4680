// The PlantUML reader: the line filter, the title, the kind (by start tag, then by content) and one
// routine per kind that maps the kept lines onto the diagram model. Stateless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/diagram_model.h"

namespace pnd {

class TPNDPlantUMLParser {
 public:
  // The kinds of PlantUML diagram; kNone when the content shows no sign.
  enum class TKind : uint8_t {
    kNone, kSequence, kActivity, kState, kMindMap, kRelMacros, kClassFamily, kC4, kTiming,
    kNetwork, kChronology, kJsonYaml, kSalt, kGrammar, kFiles, kDitaa, kChen, kGantt
  };
  using TLines = std::vector<std::string>;

  // Appends what the text describes to the model (it does not clear it) and sets its title, kind
  // and direction; never raises for bad text.
  static void Parse(std::string_view aText, TPNDDiagramModel& aModel);
  // The kind read from the content of the kept lines.
  static TKind DetectPlantUMLKind(const TLines& aLines);
  // Trims, removes one enclosing pair of [] or (), then cleans the label.
  static std::string StripBrackets(std::string_view aText);

 private:
  static void ParseSequence(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseActivity(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseStateLines(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseClassFamily(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseRelMacros(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseMindMapWbs(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseTiming(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseNwdiag(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseChronology(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseJsonYaml(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseSalt(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseGrammar(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseFileTree(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseDitaa(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseChen(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseGanttTasks(const TLines& aLines, TPNDDiagramModel& aModel);
};

}  // namespace pnd
