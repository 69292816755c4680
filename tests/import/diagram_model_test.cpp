// The diagram model's operations and the shared entry routines: line splitting, label clean-up,
// relation arrows, syntax detection and ParseDiagram with its raised messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;

TEST(DiagramModel, AddNodeMergesDeclarationsIntoReferences) {
  TPNDDiagramModel m;
  EXPECT_EQ(m.AddNode("", "x", F::ftStart, true), -1);
  EXPECT_EQ(m.AddNode("A", "", F::ftProcess, false), 0);  // bare: text is the id
  EXPECT_EQ(m.AddNode("S", "", F::ftStart, true), 1);     // declared without label: empty text
  EXPECT_EQ(m.AddNode("A", "Start", F::ftDecision, true, 5, 0xFF112233, true), 0);
  EXPECT_EQ(m.AddNode("A", "Other", F::ftEnd, true), 0);  // the first explicit shape stays
  EXPECT_EQ(m.AddNode("A", "", F::ftProcess, false), 0);  // a later bare reference changes nothing
  EXPECT_EQ(m.AddNode("a", "", F::ftProcess, false), 2);  // ids are case-sensitive
  EXPECT_EQ(m.AddNode("C", "", F::ftProcess, false, -1, 0xFF000000, true), 3);
  EXPECT_EQ(m.AddNode("C", "Label", F::ftProcess, false, 1, 0xFFFFFFFF, false), 3);
  EXPECT_EQ(m.AddNode("C", "Again", F::ftProcess, false), 3);  // only the default label is replaced
  EXPECT_EQ(m.AddNode("D", "D", F::ftProcess, false), 4);
  EXPECT_EQ(m.AddNode("D", "D", F::ftProcess, false), 4);
  TQZLDiagNode a = N("A", "Start", F::ftDecision);
  TQZLDiagNode c = N("C", "Label", F::ftProcess, false, -1);  // side and colour never change
  c.BackColor = 0xFF000000;
  c.HasBackColor = true;
  EXPECT_EQ(m.Nodes(), (std::vector<TQZLDiagNode>{a, N("S", "", F::ftStart), Bare("a"), c, Bare("D")}));
  for (size_t i = 0; i < m.Nodes().size(); ++i) EXPECT_EQ(m.NodeIndexOf(m.Nodes()[i].ID), int(i));
}

TEST(DiagramModel, InIdLookupsAndAbsentIds) {
  TPNDDiagramModel m;
  m.AddNode("A", "", F::ftProcess, false);
  m.SetNodeInId("A", 42);
  m.SetNodeInId("Z", 7);  // absent: nothing
  EXPECT_EQ(m.GetNodeInId("A"), 42);
  EXPECT_EQ(m.GetNodeInId("Z"), 0);
  EXPECT_EQ(m.NodeIndexOf("Z"), -1);
  EXPECT_EQ(m.NodeIndexOf("a"), -1);
  EXPECT_EQ(m.Nodes().size(), 1u);
}

TEST(DiagramModel, EdgesParticipantsDiagnosticsAndClear) {
  TPNDDiagramModel m;
  m.AddEdge("", "B", "x", false, A::eaArrow);
  m.AddEdge("A", "", "x", false, A::eaArrow);
  m.AddEdge("A", "Z", "lbl", true, A::eaCross);  // ends need not be nodes
  m.Edges().push_back(E("B", "C", "", false, A::eaNone, A::eaFillRhombus));
  EXPECT_EQ(m.Edges(), (std::vector<TQZLDiagEdge>{E("A", "Z", "lbl", true, A::eaCross),
                                                  E("B", "C", "", false, A::eaNone, A::eaFillRhombus)}));
  m.AddParticipant("", "nobody");
  m.AddParticipant("A", "");
  m.AddParticipant("A", "Alice");
  m.AddParticipant("A", "");   // a bare mention keeps the name
  m.AddParticipant("A", "A");  // the id itself is no rename
  m.AddParticipant("B", "Bob");
  EXPECT_EQ(m.Participants(), (std::vector<TQZLSeqParticipant>{{"A", "Alice"}, {"B", "Bob"}}));
  EXPECT_FALSE(m.HasDiagnostics(TQZLDiagramDiagnosticSeverity::dsInfo));
  m.AddDiagnostic(TQZLDiagramDiagnosticSeverity::dsWarning, 3, "C", "M", "S");
  EXPECT_TRUE(m.HasDiagnostics(TQZLDiagramDiagnosticSeverity::dsInfo));
  EXPECT_TRUE(m.HasDiagnostics(TQZLDiagramDiagnosticSeverity::dsWarning));
  EXPECT_FALSE(m.HasDiagnostics(TQZLDiagramDiagnosticSeverity::dsError));
  m.AddSeqEvent(Msg("A", "B", "hi"));
  m.AddNode("N", "", F::ftProcess, false);
  m.SetKind(TQZLDiagramKind::dkSequence);
  m.SetDirection(TQZLFlowDirection::fdLeftRight);
  m.SetTitle("T");
  m.Clear();
  EXPECT_EQ(m.Kind(), TQZLDiagramKind::dkFlowChart);
  EXPECT_EQ(m.Direction(), TQZLFlowDirection::fdTopDown);
  EXPECT_EQ(m.Title(), "");
  EXPECT_TRUE(m.Nodes().empty() && m.Edges().empty() && m.Participants().empty() &&
              m.SeqEvents().empty() && m.Diagnostics().empty());
  EXPECT_EQ(m.NodeIndexOf("N"), -1);
  m.AddParticipant("A", "");  // the participant index was cleared too
  EXPECT_EQ(m.Participants(), (std::vector<TQZLSeqParticipant>{{"A", "A"}}));
}

TEST(DiagramText, SplitDiagramLines) {
  struct TCase {
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\rb\n", {"a", "", "b"}},
      {"\n", {""}},
      {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitDiagramLines(c.text), c.lines) << c.text;
}

TEST(DiagramText, CleanDiagramLabel) {
  struct TCase {
    std::string in, out;
  } const cases[] = {
      {"  \"Hello<BR>World\"  ", "Hello\r\nWorld"},
      {"\"", "\""},
      {"\"\"", ""},
      {"\"a\"b\"", "a\"b"},  // one pair only
      {"&amp;quot;", "&quot;"},
      {"A\\nB", "A\r\nB"},
      {"A\\NB", "A\\NB"},
      {"a<Br/>b<br>c<BR/>", "a\r\nb\r\nc"},
      {"x &QUOT;y&Quot; &AMP; z", "x \"y\" & z"},
      {"\t\x01 text \x1F", "text"},
      {"<br>", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(CleanDiagramLabel(c.in), c.out) << c.in;
}

TEST(DiagramText, FindRelationArrowTakesTableOrder) {
  struct TCase {
    const char* text;
    bool found;
    const char* token;
    int32_t pos;
  } const cases[] = {
      {"Duck --|> Animal", true, "--|>", 6},
      {"A -- B <|-- C", true, "<|--", 8},  // table order wins over the leftmost "--"
      {"A -- B", true, "--", 3},
      {"A ..> B", true, "..>", 3},
      {"Car *-- Wheel", true, "*--", 5},
      {"a --> b --> c", true, "-->", 3},  // the first occurrence of the token
      {"A - B", false, "", 0},
      {"", false, "", 0},
  };
  for (const TCase& c : cases) {
    std::string token = "stale";
    int32_t pos = -5;
    EXPECT_EQ(FindRelationArrow(c.text, token, pos), c.found) << c.text;
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

TEST(DiagramText, DetectDiagramFormatAndFileNames) {
  using D = TQZLDiagramFormat;
  EXPECT_EQ(DetectDiagramFormat("@STARTUML\nA -> B\n@enduml"), D::dgPlantUML);
  EXPECT_EQ(DetectDiagramFormat("title x\n  @startmindmap\n"), D::dgPlantUML);
  EXPECT_EQ(DetectDiagramFormat("@startumlx\n"), D::dgMermaid);  // no word boundary
  EXPECT_EQ(DetectDiagramFormat("@startuml\xC3\xA9"), D::dgPlantUML);  // "é" is no word char
  EXPECT_EQ(DetectDiagramFormat("graph LR\nA-->B"), D::dgMermaid);
  EXPECT_EQ(DetectDiagramFormat(""), D::dgMermaid);
  EXPECT_EQ(DetectDiagramFormat("\xFF@startuml"), D::dgPlantUML);  // malformed bytes are mended
  struct TCase {
    const char* name;
    D format;
  } const names[] = {
      {"chart.MMD", D::dgMermaid},         {"a.mermaid", D::dgMermaid},
      {"x/y/flow.Puml", D::dgPlantUML},    {"a.plantuml", D::dgPlantUML},
      {"a.pu", D::dgPlantUML},             {"a.iuml", D::dgPlantUML},
      {"a.WSD", D::dgPlantUML},            {"notes.txt", D::dgAuto},
      {"README", D::dgAuto},               {".mmd", D::dgMermaid},
      {"dir.mmd/file", D::dgAuto},         {"a.mmd.bak", D::dgAuto},
      {"", D::dgAuto},                     {"name.", D::dgAuto},
  };
  for (const TCase& c : names) EXPECT_EQ(DiagramFormatFromFileName(c.name), c.format) << c.name;
}

TEST(ParseDiagram, RaisedMessagesAndEmptyResult) {
  const std::string text = "graph TD\nA-->B\nA\n";
  const auto quiet = ParseDiagram(text, TQZLDiagramFormat::dgAuto);
  EXPECT_EQ(quiet->Diagnostics(), (std::vector<TQZLDiagramDiagnostic>{Unrecognized(3, "A")}));
  try {
    ParseDiagram(text, TQZLDiagramFormat::dgAuto, true);
    ADD_FAILURE() << "no raise";
  } catch (const EQZLDiagramParseError& e) {
    EXPECT_STREQ(e.what(), "MERMAID_UNRECOGNIZED_LINE at line 3: The line was not recognized and was ignored.");
  }
  for (const char* empty : {"", "graph LR\n", "%% only a comment", "sequenceDiagram\n"}) {
    const auto m = ParseDiagram(empty, TQZLDiagramFormat::dgMermaid);
    EXPECT_EQ(m->Diagnostics(), (std::vector<TQZLDiagramDiagnostic>{EmptyResult()})) << empty;
    try {
      ParseDiagram(empty, TQZLDiagramFormat::dgMermaid, true);
      ADD_FAILURE() << "no raise for " << empty;
    } catch (const EQZLDiagramParseError& e) {
      EXPECT_STREQ(e.what(), "DIAGRAM_EMPTY_RESULT: The diagram did not produce any renderable element.");
    }
  }
  // Edges and a title alone are no renderable element: a pie chart without slices ...
  const auto pie = Mermaid("pie showData\n");
  EXPECT_EQ(pie->Diagnostics(), (std::vector<TQZLDiagramDiagnostic>{EmptyResult()}));
  // ... while a clean text raises nothing.
  EXPECT_NO_THROW(ParseDiagram("graph LR\nA-->B", TQZLDiagramFormat::dgAuto, true));
  // An info diagnostic never raises; the check runs in order over warnings and errors.
  EXPECT_EQ(ParseDiagram("graph LR\nA-->B", TQZLDiagramFormat::dgAuto, true)->Diagnostics().size(), 0u);
}

TEST(ParseDiagram, PlantUMLTextsGoToTheirReader) {
  // A detected text is read as PlantUML: the message gives a sequence diagram.
  const auto m = ParseDiagram("@startuml\nA -> B : hi\n@enduml\n", TQZLDiagramFormat::dgAuto);
  EXPECT_EQ(m->Kind(), TQZLDiagramKind::dkSequence);
  EXPECT_EQ(m->Participants(), (std::vector<TQZLSeqParticipant>{{"A", "A"}, {"B", "B"}}));
  EXPECT_EQ(m->Diagnostics(), std::vector<TQZLDiagramDiagnostic>{});
  // An explicit format wins over detection both ways.
  EXPECT_EQ(ParseDiagram("@startuml\nA-->B\n", TQZLDiagramFormat::dgMermaid)->Edges().size(), 1u);
  const auto forced = ParseDiagram("graph LR\nA-->B", TQZLDiagramFormat::dgPlantUML);
  EXPECT_EQ(forced->Edges(), (std::vector<TQZLDiagEdge>{E("A", "B", "", false, A::eaArrow, A::eaNone)}));
  EXPECT_EQ(forced->Direction(), TQZLFlowDirection::fdLeftRight);
}

TEST(ParseDiagram, BadBytesNeverRaiseWithoutTheFlag) {
  const std::string texts[] = {
      std::string("graph LR\nA\0B-->C\n", 17),
      "graph LR\n\xFF\xFE-->\xC3\n",
      "A[/]-->B[\\]\n",
      std::string(100000, '-'),
      "sequenceDiagram\n" + std::string(50000, 'a') + "->>b: x\n",
  };
  for (const std::string& t : texts) {
    EXPECT_NO_THROW({
      const auto m = ParseDiagram(t, TQZLDiagramFormat::dgAuto);
      for (const TQZLDiagNode& n : m->Nodes()) EXPECT_FALSE(n.ID.empty());
    });
  }
  // Malformed bytes become U+FFFD before matching, so labels stay valid UTF-8.
  const auto m = Mermaid("A[caf\xE9]");
  ASSERT_EQ(m->Nodes().size(), 1u);
  EXPECT_EQ(m->Nodes()[0].Text, "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pnd
