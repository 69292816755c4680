// Checks that every diagram fuzz target applies: the model's invariants after any parse. A failed
// check aborts, which libFuzzer reports with the input.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "import/diagram_model.h"
#include "import/diagram_parsers.h"

namespace pnd::fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Unique non-empty node ids that the index finds, unique non-empty participants, edges between
// named ends, diagnostics on lines of the text, and no empty result without a diagnostic.
inline void CheckModel(const TPNDDiagramModel& m, size_t lineCount) {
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

// Parses without and with the raise flag: the model keeps its invariants, and the raising parse
// raises exactly when a warning or error was recorded, with the same result otherwise.
inline void CheckParse(const std::string& aText, TQZLDiagramFormat aFormat) {
  const size_t lineCount = SplitDiagramLines(aText).size();
  const auto model = ParseDiagram(aText, aFormat);
  CheckModel(*model, lineCount);
  bool shouldRaise = false;
  for (const TQZLDiagramDiagnostic& d : model->Diagnostics())
    shouldRaise = shouldRaise || d.Severity >= TQZLDiagramDiagnosticSeverity::dsWarning;
  try {
    const auto again = ParseDiagram(aText, aFormat, true);
    Require(!shouldRaise);
    Require(again->Nodes() == model->Nodes() && again->Edges() == model->Edges());
  } catch (const EQZLDiagramParseError& e) {
    Require(shouldRaise);
    Require(std::string_view(e.what()).find(": ") != std::string_view::npos);
  }
}

}  // namespace pnd::fuzz
