// The Mermaid statement loop: headers, front matter, diagnostics and the flowchart readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;
using Diags = std::vector<TQZLDiagramDiagnostic>;

// Pins down how flowchart text becomes nodes, edges, a title and diagnostics, and how a text is
// handed to another chart kind. A front matter block is set aside first, then the remaining lines
// are scanned for a header of another kind; when none matches, the flowchart statements are read
// line by line. A line that adds nothing new is reported with its line number in the full text.
// The shape and link tables compare graphs, while the later tests read Kind, Direction, Title and
// Diagnostics directly.
TEST(MermaidFlowchart, NodeShapes) {
  // Longer brackets begin with shorter ones, so the order of matching matters: (((Stop))) also
  // starts with (( and (. In "[/]" the one slash would have to serve both the opening [/ and the
  // closing /], four characters out of three, hence the empty label. "((()" does not end in )), so
  // it falls back to the round form with (( as its text. In the last case the id stops at the
  // first non-ASCII byte, and what follows is not read as a link.
  const std::vector<TGraphCase> cases = {
      {"bare", "graph\nA-->B", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"rect and decision", "A[Start] --> B{OK?}", {N("A", "Start"), N("B", "OK?", F::ftDecision)}, {E("A", "B")}},
      {"circle", "A((Hub))", {N("A", "Hub", F::ftStart)}, {}},
      {"double circle", "A(((Stop)))", {N("A", "Stop", F::ftEnd)}, {}},
      {"flag", "A>Flag]", {N("A", "Flag", F::ftManualInput)}, {}},
      {"parallelogram", "A[/In/]", {N("A", "In", F::ftData)}, {}},
      {"parallelogram alt", "A[\\In\\]", {N("A", "In", F::ftData)}, {}},
      {"trapezoid", "A[/Trap\\]", {N("A", "Trap", F::ftManualOperation)}, {}},
      {"trapezoid alt", "A[\\Trap/]", {N("A", "Trap", F::ftManualOperation)}, {}},
      {"stadium", "A([Go])", {N("A", "Go", F::ftTerminator)}, {}},
      {"cylinder", "A[(Db)]", {N("A", "Db", F::ftDatabase)}, {}},
      {"subroutine", "A[[Sub]]", {N("A", "Sub", F::ftPredefined)}, {}},
      {"hexagon", "A{{Prep}}", {N("A", "Prep", F::ftPreparation)}, {}},
      {"round", "A(Soft)", {N("A", "Soft")}, {}},
      {"empty label", "A[]", {N("A", "")}, {}},
      // Overlapping ends: an empty label, never a cut past the text.
      {"overlap slash", "A[/]", {N("A", "", F::ftData)}, {}},
      {"overlap backslash", "A[\\]", {N("A", "", F::ftData)}, {}},
      {"overlap parens", "A((()", {N("A", "((", F::ftProcess)}, {}},
      {"label clean-up", "A[\" Say &quot;hi&quot;<br>again \"]",
       {N("A", "Say \"hi\"\r\nagain")}, {}},
      {"ids with inner - and .", "a.b-c --> A-B", {Bare("a.b-c"), Bare("A-B")}, {E("a.b-c", "A-B")}},
      {"case-sensitive ids", "A --> a", {Bare("A"), Bare("a")}, {E("A", "a")}},
      {"non-ASCII is no word", "caf\xC3\xA9 --> B", {Bare("caf")}, {}},
  };
  // No text in the table names a direction, and apart from the first they have no header either,
  // so top-down is the default.
  CheckGraphCases(cases, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
}

TEST(MermaidFlowchart, Links) {
  // Groups are joined pairwise with the left side as the outer loop: A & B --> C & D gives 2 x 2 =
  // 4 edges, A to C and D first. The length and thickness of a link are not kept, so ==> and ---->
  // equal -->. A class suffix ends the reading of its line, so C is never made in that case. A
  // link without a target still leaves its source node.
  const std::vector<TGraphCase> cases = {
      {"pipe label", "A -->|yes| B", {Bare("A"), Bare("B")}, {E("A", "B", "yes")}},
      {"inline label", "A -- yes --> B", {Bare("A"), Bare("B")}, {E("A", "B", "yes")}},
      {"thick inline", "A == yes ==> B", {Bare("A"), Bare("B")}, {E("A", "B", "yes")}},
      {"dotted inline", "A -. maybe .-> B", {Bare("A"), Bare("B")}, {E("A", "B", "maybe", true)}},
      {"dotted", "A -.-> B", {Bare("A"), Bare("B")}, {E("A", "B", "", true)}},
      {"dotted long", "A -...-> B", {Bare("A"), Bare("B")}, {E("A", "B", "", true)}},
      {"long arrow", "A ----> B", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"open", "A --- B", {Bare("A"), Bare("B")}, {E("A", "B", "", false, A::eaNone)}},
      {"open long", "A ----- B", {Bare("A"), Bare("B")}, {E("A", "B", "", false, A::eaNone)}},
      {"thick", "A ==> B", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"thick open", "A === B", {Bare("A"), Bare("B")}, {E("A", "B", "", false, A::eaNone)}},
      {"cross", "A --x B", {Bare("A"), Bare("B")}, {E("A", "B", "", false, A::eaCross)}},
      {"circle", "A --o B", {Bare("A"), Bare("B")}, {E("A", "B", "", false, A::eaCircle)}},
      {"label after token", "A ---|a &amp; b| B", {Bare("A"), Bare("B")},
       {E("A", "B", "a & b", false, A::eaNone)}},
      {"groups", "A & B --> C & D", {Bare("A"), Bare("B"), Bare("C"), Bare("D")},
       {E("A", "C"), E("A", "D"), E("B", "C"), E("B", "D")}},
      {"chain", "A --> B --> C", {Bare("A"), Bare("B"), Bare("C")}, {E("A", "B"), E("B", "C")}},
      {"trailing semicolon", "A --> B;", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"class suffix", "A --> B:::hot --> C", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"no target", "A --> ", {Bare("A")}, {}},
      {"dangling &", "A & --> B", {Bare("A"), Bare("B")}, {E("A", "B")}},
      {"A--B is no link", "A--B", {Bare("A")}, {}},
      {"comment after", "A-->B %% note", {Bare("A"), Bare("B")}, {E("A", "B")}},
  };
  CheckGraphCases(cases, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
}

TEST(MermaidFlowchart, HeadersDirectionsAndTitles) {
  // Only the axis of a direction survives: rl becomes left-right and BT top-down. The last header
  // wins, so graph LR followed by graph TB ends top-down. Colons right after the word title are
  // dropped, however many, but after a space they belong to the text: "title::: x" gives "x" and
  // "Title  ::x" gives "::x".
  struct TCase {
    const char* text;
    TQZLDiagramKind kind;
    TQZLFlowDirection direction;
    const char* title;
  } const cases[] = {
      {"flowchart\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, ""},
      {"graph rl\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight, ""},
      {"graph LR\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight, ""},
      {"FLOWCHART BT\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, ""},
      {"graph LR\ngraph TB\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, ""},
      {"sequenceDiagram\nA->>B: x\ngraph LR", TQZLDiagramKind::dkFlowChart,
       TQZLFlowDirection::fdLeftRight, ""},
      {"title: My chart\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, "My chart"},
      {"Title  ::x  \nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, "::x"},
      {"title::: x\nA", TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown, "x"},
  };
  for (const TCase& c : cases) {
    const auto m = Mermaid(c.text);
    EXPECT_EQ(m->Kind(), c.kind) << c.text;
    EXPECT_EQ(m->Direction(), c.direction) << c.text;
    EXPECT_EQ(m->Title(), c.title) << c.text;
    // Header and title lines add no node, yet they must not be reported as unrecognized; nor must
    // the lines of the sequence case.
    EXPECT_EQ(m->Diagnostics(), Diags{}) << c.text;
  }
}

TEST(MermaidFlowchart, Diagnostics) {
  struct TCase {
    const char* name;
    std::string text;
    // Expected in exact order, with line numbers from 1 that count front matter, blank and comment
    // lines. A repeated A is unrecognized because it adds nothing. An unclosed --- gives two
    // entries for its line, the first with the raw line and the second with the trimmed one; the
    // lines after it are then read as statements.
    Diags diagnostics;
  } const cases[] = {
      {"re-mention", "graph TD\nA-->B\nA", {Unrecognized(3, "A")}},
      {"re-shape", "A-->B\nA[New text]", {Unrecognized(2, "A[New text]")}},
      {"garbage", "graph TD\nA\n!!!\n  ???  %% why", {Unrecognized(3, "!!!"), Unrecognized(4, "???")}},
      {"unsupported", "graph TD\nA\nsubgraph one\nend\nclassDef c fill:#f9f\nclick A call f()",
       {Unsupported(3, "subgraph one"), Unsupported(4, "end"), Unsupported(5, "classDef c fill:#f9f"),
        Unsupported(6, "click A call f()")}},
      {"comment lines", "%% note\nA  %% and a note\n   %%", {}},
      {"front matter", "---\ntitle: x\n---\ngraph TD\nA\nA", {Unrecognized(6, "A")}},
      {"front matter after blanks", "\n  \n ---\nconfig: y\n--- \nA\n!", {Unrecognized(7, "!")}},
      {"unclosed front matter", "---\nA\n!", {Unclosed(1, "---"), Unsupported(1, "---"), Unrecognized(3, "!")}},
      {"unclosed keeps the line untrimmed", "\n  ---  \nA", {Unclosed(2, "  ---  "), Unsupported(2, "---")}},
      {"only the first block counts", "---\n---\nA\n---\n!", {Unsupported(4, "---"), Unrecognized(5, "!")}},
  };
  for (const TCase& c : cases) {
    // Puts the case name into the failure message, as the compared lists do not show which text
    // they came from.
    SCOPED_TRACE(c.name);
    Diags expected = c.diagnostics;
    EXPECT_EQ(Mermaid(c.text)->Diagnostics(), expected);
  }
  // A declaration after a reference shapes the node, and still warns: no count changed.
  const auto m = Mermaid("A --> B\nB[Box]\nB(Other)");
  // B[Box] fills in the node that the link had only mentioned. B(Other) meets a node that is
  // already declared, so the first text and shape stay.
  EXPECT_EQ(m->Nodes(), (std::vector<TQZLDiagNode>{Bare("A"), N("B", "Box")}));
  EXPECT_EQ(m->Diagnostics(), (Diags{Unrecognized(2, "B[Box]"), Unrecognized(3, "B(Other)")}));
  // The front matter is not read: its title line sets nothing.
  EXPECT_EQ(Mermaid("---\ntitle: x\n---\ngraph TD\nA")->Title(), "");
}

TEST(MermaidFlowchart, LineEndsGiveIdenticalDiagnostics) {
  const std::vector<std::string> lines = {"---", "title: x", "---", "graph TD", "A-->B", "A",
                                          "subgraph s", "", "%% c", "!bad", "B{x} --> C"};
  Diags reference;
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string text;
    for (const std::string& l : lines) text += l + eol;
    const auto m = Mermaid(text);
    // The first line end fills the reference and is checked against fixed values; the others are
    // compared with that result.
    if (reference.empty()) {
      reference = m->Diagnostics();
      EXPECT_EQ(reference, (Diags{Unrecognized(6, "A"), Unsupported(7, "subgraph s"),
                                  Unrecognized(10, "!bad")}));
    }
    // Prints the first character's code and the length, since "\r\n" and "\r" both start with 13
    // and only the length tells them apart.
    EXPECT_EQ(m->Diagnostics(), reference) << int(eol[0]) << " " << std::string(eol).size();
    // B{x} --> C shapes a known node but also adds an edge, so it counts as understood and is
    // missing from the diagnostics.
    EXPECT_EQ(m->Edges(), (std::vector<TQZLDiagEdge>{E("A", "B"), E("B", "C")}));
  }
}

TEST(MermaidDispatch, HeaderScanReadsEveryBodyLine) {
  // A flowchart with a line "pie" is a pie chart: no statement diagnostics, no flowchart nodes.
  const auto pie = Mermaid("graph LR\nA-->B\npie\n\"Dogs\" : 3\n");
  EXPECT_EQ(pie->Nodes(), (std::vector<TQZLDiagNode>{N("pie_root", "Pie chart", F::ftEllipse),
                                                     N("pie_slice_1", "Dogs\r\n3", F::ftPreparation)}));
  EXPECT_EQ(pie->Diagnostics(), Diags{});
  // The first line that passes any test decides, in line order, and the table order within a line.
  EXPECT_EQ(Mermaid("kanban\nmindmap\n")->Kind(), TQZLDiagramKind::dkFlowChart);
  // The swapped order gives the other kind, which shows that position in the text decides. A
  // kanban board reports dkFlowChart, so the check before this one proves only that the mindmap
  // line lost.
  EXPECT_EQ(Mermaid("mindmap\nkanban\n  a\n")->Kind(), TQZLDiagramKind::dkMindMap);
  // Header tests ignore case but must be the whole trimmed line ("is") or match the pattern.
  EXPECT_EQ(Mermaid("  MINDMAP  \n  a\n")->Kind(), TQZLDiagramKind::dkMindMap);
  // The extra word fails the header test, so the line reaches the statement loop, which reads
  // mindmap as a node id and ignores the rest.
  EXPECT_EQ(Mermaid("mindmap x\n")->Nodes(), std::vector<TQZLDiagNode>{Bare("mindmap")});
  // A header inside the front matter is not read; a front matter left open is body.
  EXPECT_EQ(Mermaid("---\nmindmap\n---\nA")->Kind(), TQZLDiagramKind::dkFlowChart);
  EXPECT_EQ(Mermaid("---\nmindmap\n  a\n")->Kind(), TQZLDiagramKind::dkMindMap);
  // Comments are not removed in the scan.
  EXPECT_EQ(Mermaid("gantt %% plan\nA")->Kind(), TQZLDiagramKind::dkFlowChart);
  // Each of the 23 headers reaches its routine (the kinds differ only for four of them).
  struct THeader {
    const char* line;
    TQZLDiagramKind kind;
  } const headers[] = {
      {"stateDiagram", TQZLDiagramKind::dkFlowChart}, {"stateDiagram-v2", TQZLDiagramKind::dkFlowChart},
      {"classDiagram", TQZLDiagramKind::dkFlowChart}, {"mindmap", TQZLDiagramKind::dkMindMap},
      {"erDiagram", TQZLDiagramKind::dkFlowChart},    {"requirementDiagram", TQZLDiagramKind::dkFlowChart},
      {"gitGraph LR:", TQZLDiagramKind::dkFlowChart}, {"timeline", TQZLDiagramKind::dkFlowChart},
      {"journey", TQZLDiagramKind::dkFlowChart},      {"C4Context", TQZLDiagramKind::dkFlowChart},
      {"pie", TQZLDiagramKind::dkFlowChart},          {"sankey-beta", TQZLDiagramKind::dkFlowChart},
      {"packet-beta", TQZLDiagramKind::dkFlowChart},  {"kanban", TQZLDiagramKind::dkFlowChart},
      {"architecture-beta", TQZLDiagramKind::dkFlowChart}, {"treemap", TQZLDiagramKind::dkMindMap},
      {"block-beta", TQZLDiagramKind::dkFlowChart},   {"quadrantChart", TQZLDiagramKind::dkFlowChart},
      {"xychart-beta horizontal", TQZLDiagramKind::dkFlowChart}, {"radar-beta", TQZLDiagramKind::dkFlowChart},
      {"venn-beta", TQZLDiagramKind::dkFlowChart},    {"ishikawa-beta", TQZLDiagramKind::dkIshikawa},
      {"treeView-beta", TQZLDiagramKind::dkMindMap},  {"gantt", TQZLDiagramKind::dkFlowChart},
  };
  for (const THeader& h : headers) {
    // The routine skips its own header and runs silently; the statement loop would warn.
    const auto m = Mermaid(std::string("%% c\n") + h.line + "\n");
    EXPECT_EQ(m->Kind(), h.kind) << h.line;
    // A bare header holds no content, so exactly one entry is expected, the one for an empty
    // result. The comment line in front shows that the header need not come first.
    EXPECT_EQ(m->Diagnostics(), Diags{EmptyResult()}) << h.line;
    // rfind with position 0 can match only at the start, so this is a prefix test. It picks out
    // the two state headers, which run top-down; the other rows run left to right.
    EXPECT_EQ(m->Direction(), std::string(h.line).rfind("state", 0) == 0
                                  ? TQZLFlowDirection::fdTopDown
                                  : TQZLFlowDirection::fdLeftRight)
        << h.line;
  }
}

}  // namespace
}  // namespace pnd
