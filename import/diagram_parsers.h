// Entry points of the text-diagram import: syntax detection, ParseDiagram, and the routines that
// the Mermaid and PlantUML parsers share (line splitting, label clean-up, relation arrows).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/enums.h"
#include "import/diagram_model.h"
#include "import/plantuml_parser.h"

namespace pnd {

// Parses a text into a new model; dgAuto detects the syntax from the text. An empty result gets
// the error "DIAGRAM_EMPTY_RESULT". With aRaise, the first warning or error raises
// EQZLDiagramParseError; without it nothing raises for any text.
std::unique_ptr<TPNDDiagramModel> ParseDiagram(std::string_view aText, TQZLDiagramFormat aFormat);
std::unique_ptr<TPNDDiagramModel> ParseDiagram(std::string_view aText, TQZLDiagramFormat aFormat,
                                               bool aRaise);

// dgPlantUML when the text holds a start tag of that syntax, dgMermaid otherwise; never dgAuto.
TQZLDiagramFormat DetectDiagramFormat(std::string_view aText);
// The syntax named by the extension (from the last dot of the name after the last "/"), any
// case; dgAuto for other extensions and for none.
TQZLDiagramFormat DiagramFormatFromFileName(std::string_view aFileName);

// The lines of the text; CR LF, LF and CR each end one line.
std::vector<std::string> SplitDiagramLines(std::string_view aText);
// Trims, removes one pair of enclosing double quotes, turns "<br/>", "<br>" and "\n" into CR LF
// and decodes "&quot;" and "&amp;".
std::string CleanDiagramLabel(std::string_view aText);
// The first relation arrow of the fixed table that occurs in the text, with the 1-based position
// of its first occurrence; False, "" and 0 when none occurs.
bool FindRelationArrow(std::string_view aText, std::string& aToken, int32_t& aPos);

// Removes leading and trailing characters whose code is 32 (space) or less.
std::string_view TrimDiagramText(std::string_view aText);

}  // namespace pnd
