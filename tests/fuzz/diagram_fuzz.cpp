// Diagram texts as users paste them: the first byte picks a first line (one of the diagram
// headers, a flowchart or sequence header, an opening front matter, or none) and the rest is the
// text. Parsing never raises without the raise flag and raises only EQZLDiagramParseError with
// it; the model keeps its invariants; the shared routines answer consistently on the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "import/diagram_parsers.h"

namespace {

using namespace pnd;

void Require(bool ok) {
  if (!ok) std::abort();
}

const char* const kFirstLines[] = {
    "stateDiagram-v2", "classDiagram",   "mindmap",       "erDiagram",     "requirementDiagram",
    "gitGraph",        "timeline",       "journey",       "C4Context",     "pie title T",
    "sankey-beta",     "packet-beta",    "kanban",        "architecture-beta", "treemap-beta",
    "block-beta",      "quadrantChart",  "xychart-beta",  "radar-beta",    "venn-beta",
    "ishikawa-beta",   "treeView-beta",  "gantt",         "graph LR",      "sequenceDiagram",
    "---",
};
constexpr size_t kFirstLineCount = sizeof(kFirstLines) / sizeof(kFirstLines[0]);

void CheckModel(const TPNDDiagramModel& m, size_t lineCount) {
  std::unordered_set<std::string> ids;
  for (size_t i = 0; i < m.Nodes().size(); ++i) {
    const TQZLDiagNode& n = m.Nodes()[i];
    Require(!n.ID.empty());
    Require(ids.insert(n.ID).second);
    Require(m.NodeIndexOf(n.ID) == static_cast<int32_t>(i));
  }
  std::unordered_set<std::string> participants;
  for (const TQZLSeqParticipant& p : m.Participants()) {
    Require(!p.ID.empty());
    Require(participants.insert(p.ID).second);
  }
  for (const TQZLDiagEdge& e : m.Edges()) Require(!e.FromID.empty() && !e.ToID.empty());
  for (const TQZLDiagramDiagnostic& d : m.Diagnostics())
    Require(d.Line >= 0 && static_cast<size_t>(d.Line) <= lineCount);
  Require(!m.Diagnostics().empty() || !m.Nodes().empty() || !m.Participants().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] < kFirstLineCount) text = std::string(kFirstLines[data[0]]) + "\n";
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t lineCount = SplitDiagramLines(text).size();

  const auto model = ParseDiagram(text, TQZLDiagramFormat::dgAuto);
  CheckModel(*model, lineCount);
  bool shouldRaise = false;
  for (const TQZLDiagramDiagnostic& d : model->Diagnostics())
    shouldRaise = shouldRaise || d.Severity >= TQZLDiagramDiagnosticSeverity::dsWarning;
  try {
    const auto again = ParseDiagram(text, TQZLDiagramFormat::dgAuto, true);
    Require(!shouldRaise);
    Require(again->Nodes() == model->Nodes() && again->Edges() == model->Edges());
  } catch (const EQZLDiagramParseError& e) {
    Require(shouldRaise);
    Require(std::string_view(e.what()).find(": ") != std::string_view::npos);
  }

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
