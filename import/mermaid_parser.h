// The Mermaid reader: front matter, the header scan that hands special diagram kinds to their own
// routines, and the statement loop for flowcharts and sequence diagrams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/diagram_model.h"

namespace pnd {

class TPNDMermaidParser {
 public:
  // Appends what the text describes to the model (it does not clear it) and never raises for
  // bad text: unrecognised lines become diagnostics or are skipped.
  static void Parse(std::string_view aText, TPNDDiagramModel& aModel);

 private:
  friend class TPNDPlantUMLParser;  // reads C4 texts with ParseC4
  using TLines = std::vector<std::string>;

  static void ParseFlowStatement(std::string_view aLine, TPNDDiagramModel& aModel);
  static bool ParseNodeGroup(std::string_view& aRest, std::vector<std::string>& aIds,
                             TPNDDiagramModel& aModel);
  static bool ParseNodeRef(std::string_view& aRest, std::string& aId, TPNDDiagramModel& aModel);
  static bool ParseLink(std::string_view& aRest, std::string& aLabel, bool& aDotted,
                        TQZLDiagEdgeArrow& aArrow);
  static bool ParseNodeShape(std::string_view aBracket, TQZLFlowType& aShape, std::string& aLabel);
  static void ParseSequenceStatement(std::string_view aLine, TPNDDiagramModel& aModel);

  // Graph kinds.
  static void ParseStateDiagram(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseClassDiagram(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseErDiagram(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseRequirementDiagram(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseGitGraph(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseC4(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseSankey(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseArchitecture(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseBlock(const TLines& aLines, TPNDDiagramModel& aModel);
  // Indented tree kinds.
  static void ParseMindMap(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseTreemap(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseTreeView(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseIshikawa(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseKanban(const TLines& aLines, TPNDDiagramModel& aModel);
  // Charts and schedules.
  static void ParsePie(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseQuadrantChart(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseXYChart(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseRadar(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseVenn(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParsePacket(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseTimeline(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseJourney(const TLines& aLines, TPNDDiagramModel& aModel);
  static void ParseGantt(const TLines& aLines, TPNDDiagramModel& aModel);
};

}  // namespace pnd
