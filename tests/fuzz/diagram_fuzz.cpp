// Diagram texts as users paste them: the first byte picks a first line (one of the diagram
// headers, a flowchart or sequence header, an opening front matter, or none) and the rest is the
// text. Parsing never raises without the raise flag and raises only EQZLDiagramParseError with
// it; the model keeps its invariants; the shared routines answer consistently on the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "diagram_model_checks.h"
#include "import/diagram_parsers.h"

namespace {

using namespace pnd;
using pnd::fuzz::CheckParse;
using pnd::fuzz::Require;

const char* const kFirstLines[] = {
    "stateDiagram-v2", "classDiagram",   "mindmap",       "erDiagram",     "requirementDiagram",
    "gitGraph",        "timeline",       "journey",       "C4Context",     "pie title T",
    "sankey-beta",     "packet-beta",    "kanban",        "architecture-beta", "treemap-beta",
    "block-beta",      "quadrantChart",  "xychart-beta",  "radar-beta",    "venn-beta",
    "ishikawa-beta",   "treeView-beta",  "gantt",         "graph LR",      "sequenceDiagram",
    "---",
};
constexpr size_t kFirstLineCount = sizeof(kFirstLines) / sizeof(kFirstLines[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] < kFirstLineCount) text = std::string(kFirstLines[data[0]]) + "\n";
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckParse(text, TQZLDiagramFormat::dgAuto);

  const std::string label = CleanDiagramLabel(text);
  Require(label.empty() || (static_cast<unsigned char>(label.front()) > 32 &&
                            static_cast<unsigned char>(label.back()) > 32));
  std::string token;
  int32_t pos = 0;
  if (FindRelationArrow(text, token, pos)) {
    Require(pos >= 1 && !token.empty());
    Require(std::string_view(text).substr(static_cast<size_t>(pos - 1), token.size()) == token);
  } else {
    Require(token.empty() && pos == 0);
  }
  Require(DetectDiagramFormat(text) != TQZLDiagramFormat::dgAuto);
  const TQZLDiagramFormat byName = DiagramFormatFromFileName(text);
  Require(byName == TQZLDiagramFormat::dgAuto || byName == TQZLDiagramFormat::dgMermaid ||
          byName == TQZLDiagramFormat::dgPlantUML);
  return 0;
}
