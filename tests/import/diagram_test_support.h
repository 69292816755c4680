// Short constructors and readable printing of the diagram records, for tables of expected models.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "import/diagram_model.h"
#include "import/diagram_parsers.h"

namespace pnd {

inline const char* ShapeName(TQZLFlowType s) {
  static const char* const names[] = {
      "ftTerminator", "ftProcess",        "ftDocument",    "ftMultiDocument", "ftDecision",
      "ftData",       "ftDatabase",       "ftPredefined",  "ftManualInput",   "ftManualOperation",
      "ftPreparation", "ftEllipse",       "ftStart",       "ftStep",          "ftEnd"};
  return names[static_cast<int>(s)];
}
inline const char* ArrowName(TQZLDiagEdgeArrow a) {
  static const char* const names[] = {"eaArrow", "eaNone", "eaCross", "eaCircle", "eaRhombus",
                                      "eaFillRhombus"};
  return names[static_cast<int>(a)];
}

// gtest prints records through these (found by argument-dependent lookup).
inline void PrintTo(const TQZLDiagNode& n, std::ostream* os) {
  *os << "{" << n.ID << " '" << n.Text << "' " << ShapeName(n.Shape) << (n.HasShape ? " shaped" : "")
      << " side " << int(n.Side) << " inid " << n.InId << "}";
}
inline void PrintTo(const TQZLDiagEdge& e, std::ostream* os) {
  *os << "{" << e.FromID << " -> " << e.ToID << " '" << e.Text << "'" << (e.Dotted ? " dotted " : " ")
      << ArrowName(e.FromArrow) << "/" << ArrowName(e.Arrow) << "}";
}
inline void PrintTo(const TQZLSeqParticipant& p, std::ostream* os) {
  *os << "{" << p.ID << " '" << p.Display << "'}";
}
inline void PrintTo(const TQZLSeqEvent& e, std::ostream* os) {
  *os << "{" << (e.EventType == TQZLSeqEventType::seNote ? "note " + e.NotePosition : "msg") << " "
      << e.FromActor << " -> " << e.ToActor << " '" << e.Text << "'" << (e.Dotted ? " dotted" : "")
      << " arrow " << int(e.Arrow) << "}";
}
inline void PrintTo(const TQZLDiagramDiagnostic& d, std::ostream* os) {
  *os << "{sev " << int(d.Severity) << " line " << d.Line << " " << d.Code << " '" << d.MessageText
      << "' '" << d.SourceText << "'}";
}

namespace test {

using F = TQZLFlowType;
using A = TQZLDiagEdgeArrow;

// Values the diagram tests name often.
constexpr auto kLR = TQZLFlowDirection::fdLeftRight;
constexpr auto kTD = TQZLFlowDirection::fdTopDown;
constexpr auto kNone = A::eaNone;
constexpr auto kFlow = TQZLDiagramKind::dkFlowChart;

// A node as AddNode makes it (InId 0, no colour).
inline TQZLDiagNode N(std::string id, std::string text, TQZLFlowType shape = F::ftProcess,
                      bool hasShape = true, int8_t side = 0) {
  TQZLDiagNode n;
  n.ID = std::move(id);
  n.Text = std::move(text);
  n.Shape = shape;
  n.HasShape = hasShape;
  n.Side = side;
  return n;
}
// A bare reference: its id as text, no explicit shape.
inline TQZLDiagNode Bare(const std::string& id) { return N(id, id, F::ftProcess, false); }

inline TQZLDiagEdge E(std::string from, std::string to, std::string text = "", bool dotted = false,
                      TQZLDiagEdgeArrow arrow = A::eaArrow, TQZLDiagEdgeArrow fromArrow = A::eaNone) {
  return {std::move(from), std::move(to), std::move(text), dotted, fromArrow, arrow};
}

inline TQZLSeqEvent Msg(std::string from, std::string to, std::string text, bool dotted = false,
                        TQZLSeqArrow arrow = TQZLSeqArrow::saFilled) {
  TQZLSeqEvent e;
  e.FromActor = std::move(from);
  e.ToActor = std::move(to);
  e.Text = std::move(text);
  e.Dotted = dotted;
  e.Arrow = arrow;
  return e;
}
inline TQZLSeqEvent Note(std::string position, std::string from, std::string to, std::string text) {
  TQZLSeqEvent e;
  e.EventType = TQZLSeqEventType::seNote;
  e.NotePosition = std::move(position);
  e.FromActor = std::move(from);
  e.ToActor = std::move(to);
  e.Text = std::move(text);
  return e;
}

// The warnings of the statement loop, with their fixed messages.
inline TQZLDiagramDiagnostic Unrecognized(int32_t line, std::string source) {
  return {TQZLDiagramDiagnosticSeverity::dsWarning, line, "MERMAID_UNRECOGNIZED_LINE",
          "The line was not recognized and was ignored.", std::move(source)};
}
inline TQZLDiagramDiagnostic Unsupported(int32_t line, std::string source) {
  return {TQZLDiagramDiagnosticSeverity::dsWarning, line, "MERMAID_UNSUPPORTED_STATEMENT",
          "The statement is recognized but is not rendered.", std::move(source)};
}
inline TQZLDiagramDiagnostic Unclosed(int32_t line, std::string source) {
  return {TQZLDiagramDiagnosticSeverity::dsWarning, line, "MERMAID_UNCLOSED_FRONTMATTER",
          "Mermaid frontmatter has no closing --- delimiter.", std::move(source)};
}
inline TQZLDiagramDiagnostic EmptyResult() {
  return {TQZLDiagramDiagnosticSeverity::dsError, 0, "DIAGRAM_EMPTY_RESULT",
          "The diagram did not produce any renderable element.", ""};
}

// Mermaid text to model, through the public entry.
inline std::unique_ptr<TPNDDiagramModel> Mermaid(const std::string& text) {
  return ParseDiagram(text, TQZLDiagramFormat::dgMermaid);
}

// PlantUML text to model, through the public entry.
inline std::unique_ptr<TPNDDiagramModel> PlantUML(const std::string& text) {
  return ParseDiagram(text, TQZLDiagramFormat::dgPlantUML);
}

// One routine's case: a text and the nodes and edges it must give.
struct TGraphCase {
  const char* name;
  std::string text;
  std::vector<TQZLDiagNode> nodes;
  std::vector<TQZLDiagEdge> edges;
};

// Checks nodes and edges of every case; kind routines record no diagnostics.
inline void CheckGraphCases(const std::vector<TGraphCase>& cases, TQZLDiagramKind kind,
                            TQZLFlowDirection direction,
                            TQZLDiagramFormat format = TQZLDiagramFormat::dgMermaid) {
  for (const TGraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = ParseDiagram(c.text, format);
    EXPECT_EQ(m->Kind(), kind);
    EXPECT_EQ(m->Direction(), direction);
    EXPECT_EQ(m->Nodes(), c.nodes);
    EXPECT_EQ(m->Edges(), c.edges);
    if (!c.nodes.empty()) { EXPECT_EQ(m->Diagnostics(), std::vector<TQZLDiagramDiagnostic>{}); }
  }
}

}  // namespace test
}  // namespace pnd
