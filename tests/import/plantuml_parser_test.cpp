// The PlantUML entry (line filter, title, kind by tag and by content, fallback) and the UML kinds:
// sequence, activity, state, class family and relation macros.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;
using Diags = std::vector<TQZLDiagramDiagnostic>;

// The warning expected when no line gives a sign of the diagram kind. Tests that expect no
// diagnostics at all thereby also prove that the kind was really detected.
TQZLDiagramDiagnostic Fallback() {
  return {TQZLDiagramDiagnosticSeverity::dsWarning, 0, "PLANTUML_KIND_FALLBACK",
          "Diagram kind was not detected; sequence parsing was used as fallback.", ""};
}

// The kind is taken from the model's kind plus the first node id, which names the routine.
struct TKindCase {
  const char* name;
  std::string text;
  TQZLDiagramKind kind;
  std::string firstNode;  // "" for a sequence diagram
};

// A tag decides even when content of another kind stands before it, and a mind-map tag beats a
// gantt tag that comes first. Without such a tag the first strong sign in the text wins.
// Participant lines are weak: they lead to a sequence diagram only if no strong sign follows, so
// ":act;" after "participant Alice" still gives an activity diagram.
TEST(PlantUMLParse, KindByTagThenByContent) {
  const std::vector<TKindCase> cases = {
      {"mind-map tag after content", "class Car\n@startmindmap\n* R", TQZLDiagramKind::dkMindMap, "mind_1"},
      {"json tag in capitals", "@STARTJSON\n{\n\"a\": 1\n}", TQZLDiagramKind::dkMindMap, "data_root"},
      {"gantt tag", "@startgantt\n[Design] lasts 5 days", TQZLDiagramKind::dkFlowChart, "puml_gantt_task_1"},
      {"mind-map tag beats gantt", "@startgantt\n@startwbs\n* R", TQZLDiagramKind::dkMindMap, "mind_1"},
      {"first strong sign wins", "@startuml\nclass Car\nAlice -> Bob : hi", TQZLDiagramKind::dkFlowChart, "Car"},
      {"sequence sign only remembered", "@startuml\nparticipant Alice\n:act;", TQZLDiagramKind::dkFlowChart, "n1"},
      {"bare arrow is class family", "@startuml\nA --> B\nA -> B : x", TQZLDiagramKind::dkFlowChart, "A"},
      {"opening brace is json", "@startuml\n{\n\"k\": \"v\"\n}", TQZLDiagramKind::dkMindMap, "data_root"},
      {"chronology content", "[Launch] happens on 2024-01-01", TQZLDiagramKind::dkFlowChart, "chronology_1"},
      {"c4 content", "Person(u, \"User\")", TQZLDiagramKind::dkFlowChart, "u"},
      {"timing content", "concise WU\nWU is Idle", TQZLDiagramKind::dkFlowChart, "timing_1"},
      {"network content", "nwdiag {\nnetwork n {\nh;\n}\n}", TQZLDiagramKind::dkFlowChart, "network_1"},
      {"relation macro", "Rel_Serving(a, b, x)", TQZLDiagramKind::dkFlowChart, "a"},
      {"mind-map content", "** A", TQZLDiagramKind::dkMindMap, "mind_1"},
      {"activity by block", "while (x)", TQZLDiagramKind::dkFlowChart, "n1"},
      {"state by pseudo state", "[*] --> Idle", TQZLDiagramKind::dkFlowChart, "__start__"},
      {"sequence", "@startuml\nparticipant Alice\nAlice -> Bob : hi\n@enduml", TQZLDiagramKind::dkSequence, ""},
  };
  for (const TKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = PlantUML(c.text);
    EXPECT_EQ(m->Kind(), c.kind);
    // A sequence diagram has no nodes to name its routine, so it is recognised by having
    // participants instead.
    if (c.firstNode.empty()) {
      EXPECT_TRUE(m->Nodes().empty());
      EXPECT_FALSE(m->Participants().empty());
    } else {
      // Must stop the test on failure, since front() is called on the vector next.
      ASSERT_FALSE(m->Nodes().empty());
      EXPECT_EQ(m->Nodes().front().ID, c.firstNode);
    }
    // An empty list also rules out the fallback warning, so a kind that was only guessed would
    // fail here.
    EXPECT_EQ(m->Diagnostics(), Diags{});
  }
}

TEST(PlantUMLParse, FallbackFilterAndTitle) {
  // No sign: the warning, then the sequence routine finds nothing and the entry adds its error.
  const auto none = PlantUML("@startuml\nfoo bar\n@enduml");
  EXPECT_EQ(none->Kind(), TQZLDiagramKind::dkSequence);
  // The order matters: the warning is issued before parsing, the empty result after it.
  EXPECT_EQ(none->Diagnostics(), (Diags{Fallback(), EmptyResult()}));
  // The same text throws when the last argument of ParseDiagram is true.
  EXPECT_THROW(ParseDiagram("@startuml\nfoo bar\n@enduml", TQZLDiagramFormat::dgPlantUML, true),
               EQZLDiagramParseError);

  // Filtered lines never reach the routine: each would otherwise be a message.
  const std::string filtered =
      "@startuml\n' A -> B : comment\n!include A -> B : x\nskinparam A -> B : x\nhide A -> B : x\n"
      "show A -> B : x\nscale A -> B : x\nautonumber A -> B : x\nheader A -> B : x\n"
      "footer A -> B : x\ncaption A -> B : x\ntitle My &amp; Title\n  title   Second\n"
      "/'\nC -> D : kept\n'/\n@enduml";
  // The lines between "/'" and "'/" are still read, so C to D is the one message left.
  const auto m = PlantUML(filtered);
  // The last title wins, and the blanks before the keyword and before the text are dropped.
  EXPECT_EQ(m->Title(), "Second");
  EXPECT_EQ(m->SeqEvents(), (std::vector<TQZLSeqEvent>{Msg("C", "D", "kept")}));
  // Entities in a title are decoded.
  EXPECT_EQ(PlantUML("title My &amp; Title\nA -> B : x")->Title(), "My & Title");

  // A second parse into the same model appends, and its title replaces the first.
  TPNDDiagramModel model;
  // The parser is called directly because the model has to be passed in and used again.
  TPNDPlantUMLParser::Parse("title One\nA -> B : x", model);
  TPNDPlantUMLParser::Parse("title Two\nB -> C : y", model);
  EXPECT_EQ(model.Title(), "Two");
  // The second call keeps the first call's event and adds its own after it.
  EXPECT_EQ(model.SeqEvents(), (std::vector<TQZLSeqEvent>{Msg("A", "B", "x"), Msg("B", "C", "y")}));
}

// Only one matching outer pair is removed: "[[x]]" keeps its inner brackets, "[a)" is left alone,
// and a single "(" is not a pair. Outer blanks and quotes go too, and entities are decoded.
TEST(PlantUMLParse, StripBrackets) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" [Car] ", "Car"}, {"(User)", "User"}, {"[a)", "[a)"}, {"\"Name\"", "Name"},
      {"[[x]]", "[x]"},   {"[]", ""},         {"(", "("},     {"[a&amp;b]", "a&b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TPNDPlantUMLParser::StripBrackets(in), out) << in;
}

// Covers arrow variants, one-line and block notes, and lines that must leave no trace.
// Participants appear in the order in which they are declared or first used.
TEST(PlantUMLSequence, ParticipantsMessagesAndNotes) {
  const auto m = PlantUML(
      "@startuml\nparticipant \"Long Name\" as L #red\nactor Bob\nL -> B : hi\nL -->> B : back\n"
      "Alice ->x Bob : lost\nA ->o B : circle\nA ->>o B: open\nnote over A, B : both\n"
      "note left of A\nfirst\n  second  \nEND NOTE\nnote right of X : a : b\nB <- A : left\n"
      "note over Q\nnever closed");
  EXPECT_EQ(m->Kind(), TQZLDiagramKind::dkSequence);
  // B and Bob are separate participants, because ids are compared as written. X enters only
  // through its note. Q is absent, since a note block that is never closed adds neither an event
  // nor a participant.
  EXPECT_EQ(m->Participants(),
            (std::vector<TQZLSeqParticipant>{{"L", "Long Name"}, {"Bob", "Bob"}, {"B", "B"},
                                             {"Alice", "Alice"}, {"A", "A"}, {"X", "X"}}));
  // A block note runs to "end note" in any case; its lines are trimmed and joined with CR LF. A
  // one-line note is split at the first colon after its anchor, so "a : b" stays whole. The left
  // arrow "B <- A" gives no event.
  EXPECT_EQ(m->SeqEvents(),
            (std::vector<TQZLSeqEvent>{
                Msg("L", "B", "hi"), Msg("L", "B", "back", true, TQZLSeqArrow::saOpen),
                Msg("Alice", "Bob", "lost", false, TQZLSeqArrow::saCross), Msg("A", "B", "circle"),
                Msg("A", "B", "open", false, TQZLSeqArrow::saOpen), Note("over", "A", "B", "both"),
                Note("left of", "A", "", "first\r\nsecond"), Note("right of", "X", "", "a : b")}));
  // The reversed arrow and the unclosed note are passed over without a warning.
  EXPECT_EQ(m->Diagnostics(), Diags{});
}

// The expectations follow a set of loose ends, meaning nodes still waiting for a successor, each
// with the label for its next edge. A new node is linked from all of them and becomes the only
// one. "stop" leaves none, so an action after it has no incoming edge.
TEST(PlantUMLActivity, Cases) {
  // At "endif" the ends of the else branch come before those of the then branch, hence n5-n6
  // before n4-n6. Without an else the decision itself is added last. "endwhile" links the body
  // back to the decision and leaves only the labelled exit. An "else" or "endif" that does not
  // match the innermost block is ignored.
  CheckGraphCases(
      {
          {"if with else",
           "start\n:A;\nif (ok?) then (yes)\n:B;\nelse (no)\n:C;\nendif\n:D;\nstop",
           {N("n1", "", F::ftStart), N("n2", "A"), N("n3", "ok?", F::ftDecision), N("n4", "B"),
            N("n5", "C"), N("n6", "D"), N("n7", "", F::ftEnd)},
           {E("n1", "n2"), E("n2", "n3"), E("n3", "n4", "yes"), E("n3", "n5", "no"), E("n5", "n6"),
            E("n4", "n6"), E("n6", "n7")}},
          {"if without else or label",
           ":A;\nif (x) then\n:B;\nendif\n:D;",
           {N("n1", "A"), N("n2", "x", F::ftDecision), N("n3", "B"), N("n4", "D")},
           {E("n1", "n2"), E("n2", "n3"), E("n3", "n4"), E("n2", "n4")}},
          {"while loop",
           "while (more?) is (yes)\n:work;\nendwhile (no)\n:done;",
           {N("n1", "more?", F::ftDecision), N("n2", "work"), N("n3", "done")},
           {E("n1", "n2", "yes"), E("n2", "n1"), E("n1", "n3", "no")}},
          {"after stop, stray else and endif, mismatched block ends",
           ":A;\nstop\nelse\n:B]\nendif\nwhile (w)\nendif\nelse (x)\n:C|\nendwhile",
           {N("n1", "A"), N("n2", "", F::ftEnd), N("n3", "B"), N("n4", "w", F::ftDecision), N("n5", "C")},
           {E("n1", "n2"), E("n3", "n4"), E("n4", "n5"), E("n5", "n4")}},
          {"start drops loose ends", ":A;\nstart\n:B;",
           {N("n1", "A"), N("n2", "", F::ftStart), N("n3", "B")}, {E("n2", "n3")}},
      },
      TQZLDiagramKind::dkFlowChart, kTD, TQZLDiagramFormat::dgPlantUML);
}

// A random structured program and the edges its block structure gives, computed recursively.
class TActivityProgram {
 public:
  // One seed gives one program, so the seed in the trace is enough to repeat a failure.
  explicit TActivityProgram(uint32_t aSeed) : fRandom(aSeed) {}

  // Fills aText with a complete diagram and replaces aEdges with the edges it must produce, in the
  // order in which the parser must report them.
  void Build(std::string& aText, std::vector<TQZLDiagEdge>& aEdges) {
    aText = "@startuml\nstart\n";
    // "start" is node n1, so the first call of Next must return n2.
    fCounter = 1;
    std::vector<TQZLDiagEdge> edges;
    TEnds ends{{"n1", ""}};
    ends = Block(0, ends, aText, edges);
    // Taken only after Block has numbered everything inside, because "stop" is the last node of
    // the text.
    const std::string stop = Next();
    aText += "stop\n@enduml\n";
    Flush(ends, stop, edges);
    aEdges = std::move(edges);
  }

 private:
  using TEnds = std::vector<std::pair<std::string, std::string>>;
  std::string Next() { return "n" + std::to_string(++fCounter); }
  // Links each loose end to aTo, using the label stored with that end. The order of aEnds becomes
  // the order of the edges.
  static void Flush(const TEnds& aEnds, const std::string& aTo, std::vector<TQZLDiagEdge>& aEdges) {
    for (const auto& [from, text] : aEnds) aEdges.push_back(E(from, aTo, text));
  }
  // Writes one to three statements, adds their edges and returns the ends left open for whatever
  // follows. Text, ids and edges have to be produced in step, since the test compares ids and edge
  // order exactly.
  TEnds Block(int aDepth, TEnds aEnds, std::string& aText, std::vector<TQZLDiagEdge>& aEdges) {
    const int statements = 1 + static_cast<int>(fRandom() % 3);
    for (int i = 0; i < statements; ++i) {
      // From depth 5 on only actions are written, which bounds the recursion. Above that, half of
      // the picks are actions, and a quarter each are "if" and "while".
      const uint32_t pick = aDepth >= 5 ? 0 : fRandom() % 4;
      // The id and the incoming edges must come before any nested Block call, so that the decision
      // is numbered and linked ahead of its body, as in the text.
      const std::string id = Next();
      Flush(aEnds, id, aEdges);
      if (pick <= 1) {
        aText += ":act " + id + ";\n";
        aEnds = {{id, ""}};
      } else if (pick == 2) {
        aText += "if (c " + id + ") then (yes)\n";
        // The branch starts from the decision alone, with "yes" as the label of its first edge.
        TEnds thenEnds = Block(aDepth + 1, {{id, "yes"}}, aText, aEdges);
        if (fRandom() % 2) {
          aText += "else (no)\n";
          TEnds elseEnds = Block(aDepth + 1, {{id, "no"}}, aText, aEdges);
          // Else ends go first. If then leaves n4 and else leaves n5, the next node n6 gets n5-n6
          // and then n4-n6.
          elseEnds.insert(elseEnds.end(), thenEnds.begin(), thenEnds.end());
          aEnds = std::move(elseEnds);
        } else {
          // The untaken path leaves the decision without a label and comes after the ends of the
          // branch.
          thenEnds.push_back({id, ""});
          aEnds = std::move(thenEnds);
        }
        aText += "endif\n";
      } else {
        aText += "while (w " + id + ") is (loop)\n";
        // The ends of the body run back to the decision. Block has added the edges inside the body
        // by the time Flush starts, so the back edges follow them.
        Flush(Block(aDepth + 1, {{id, "loop"}}, aText, aEdges), id, aEdges);
        aText += "endwhile (exit)\n";
        // A loop is left only through its decision, so the ends of the body are not passed on.
        aEnds = {{id, "exit"}};
      }
    }
    return aEnds;
  }
  std::mt19937 fRandom;
  // Number of the last id handed out; Next increments it before use.
  int fCounter = 0;
};

// Node labels and shapes are not compared here. A wrong node number would still show up through
// the ids in the edges.
TEST(PlantUMLActivity, RandomNestedProgramsMatchTheirBlockStructure) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    std::string text;
    std::vector<TQZLDiagEdge> edges;
    TActivityProgram(seed).Build(text, edges);
    const auto m = PlantUML(text);
    EXPECT_EQ(m->Edges(), edges) << text;
    EXPECT_EQ(m->Diagnostics(), Diags{});
  }
}

TEST(PlantUMLActivity, DeepNestingStaysLinear) {
  // 100,000 nested ifs without else: every decision ends up pending for the final action.
  std::string text = ":a;\n";
  for (int i = 0; i < 100000; ++i) text += "if (c) then\n";
  text += ":b;\n";
  for (int i = 0; i < 100000; ++i) text += "endif\n";
  text += ":z;\n";
  const auto m = PlantUML(text);
  // The three actions plus 100,000 decisions. The first action is n1, the decisions are n2 to
  // n100001, then come n100002 and n100003.
  ASSERT_EQ(m->Nodes().size(), 100003u);
  // The first sum is the chain from n1 through all the decisions to ":b;". The second is what
  // enters ":z;": one edge from ":b;" and one from each decision.
  EXPECT_EQ(m->Edges().size(), 100001u + 100001u);
  // Each "endif" adds its decision behind the ends it already has. The outermost one, n2, closes
  // last and so gives the last edge.
  EXPECT_EQ(m->Edges().back(), E("n2", "n100003"));
}

// "[*]" means the start node on the left of an arrow and the end node on the right. A state that
// is only mentioned stays bare, while an alias declaration stores its text.
TEST(PlantUMLState, Cases) {
  // Braces do not nest anything: "[*]" inside the block of L is the same start node as outside,
  // and no edge ties inner states to L. Nodes stand in order of first mention.
  CheckGraphCases(
      {
          {"pseudo states",
           "[*] --> Idle\nIdle --> Run : go\nRun -> [*]",
           {N("__start__", "", F::ftStart), Bare("Idle"), Bare("Run"), N("__end__", "", F::ftEnd)},
           {E("__start__", "Idle"), E("Idle", "Run", "go"), E("Run", "__end__")}},
          {"declarations, alias and braces",
           "state \"Long One\" as L {\nstate Plain\n[*] --> L\n}\nL --> [*]",
           {N("L", "Long One"), Bare("Plain"), N("__start__", "", F::ftStart),
            N("__end__", "", F::ftEnd)},
           {E("__start__", "L"), E("L", "__end__")}},
      },
      TQZLDiagramKind::dkFlowChart, kTD, TQZLDiagramFormat::dgPlantUML);
}

// An edge keeps the written order of its ends: "Car <|-- Truck" runs from Car to Truck, and the
// head is stored as the marker on the Car side.
TEST(PlantUMLClassFamily, DeclarationsAndRelations) {
  // The relation token is looked up in table order, not by position in the line. In "A -- B <|--
  // C" the token "<|--" is found before "--", so "A -- B" is the name of the left side.
  CheckGraphCases(
      {
          {"declaration then relation", "class Car\nCar <|-- Truck",
           {N("Car", "Car"), Bare("Truck")}, {E("Car", "Truck", "", false, kNone, A::eaArrow)}},
          {"alias and shapes",
           "interface Drivable as D\nabstract class Base {\n}\nenum Color\ndatabase \"Main DB\" as db\n"
           "node [Edge]\nactor User\nusecase (Login)\nfile f\nrectangle R",
           {N("D", "Drivable", F::ftEllipse), N("Base", "Base"), N("Color", "Color", F::ftData),
            N("db", "Main DB", F::ftDatabase), N("Edge", "Edge", F::ftPredefined),
            N("User", "User", F::ftEllipse), N("Login", "Login", F::ftEllipse),
            N("f", "f", F::ftDocument), N("R", "R")},
           {}},
          {"first token of the table, label, brackets",
           "A -- B <|-- C\n[Web] ..> (Api) : calls\nleft to right direction",
           {Bare("A -- B"), Bare("C"), Bare("Web"), Bare("Api")},
           {E("A -- B", "C", "", false, kNone, A::eaArrow), E("Web", "Api", "calls", true, A::eaArrow, kNone)}},
          {"an empty side adds nothing", "--> B\nA --> : x", {}, {}},
      },
      TQZLDiagramKind::dkFlowChart, kLR, TQZLDiagramFormat::dgPlantUML);
  // The direction line replaces the left-to-right direction that the cases above expect.
  EXPECT_EQ(PlantUML("class A\ntop to bottom direction")->Direction(), kTD);

  // Every token of the relation table, with its markers.
  struct TTokenCase {
    const char* token;
    bool dotted;
    // Markers at the left and the right end of the written relation.
    TQZLDiagEdgeArrow from, to;
  };
  const TTokenCase tokens[] = {
      {"<|--", false, A::eaArrow, kNone}, {"--|>", false, kNone, A::eaArrow},
      {"<|..", true, A::eaArrow, kNone},  {"..|>", true, kNone, A::eaArrow},
      {"*--", false, A::eaFillRhombus, kNone}, {"--*", false, kNone, A::eaFillRhombus},
      {"o--", false, A::eaRhombus, kNone}, {"--o", false, kNone, A::eaRhombus},
      {"<--", false, A::eaArrow, kNone},  {"-->", false, kNone, A::eaArrow},
      {"<..", true, A::eaArrow, kNone},   {"..>", true, kNone, A::eaArrow},
      {"--", false, kNone, kNone},        {"..", true, kNone, kNone},
  };
  for (const TTokenCase& c : tokens) {
    // The class line in front is a strong sign for this kind, so the line under test is read as a
    // relation whatever its token.
    const auto m = PlantUML(std::string("class X\nP ") + c.token + " Q : l");
    // E takes the marker of the target before that of the source, hence c.to and then c.from.
    EXPECT_EQ(m->Edges(), (std::vector<TQZLDiagEdge>{E("P", "Q", "l", c.dotted, c.to, c.from)})) << c.token;
  }
}

// The part after "Rel_" selects line and markers, in any case of letters. Composition and
// aggregation put a rhombus at the source and an arrow at the target, access is dotted, and an
// association has no markers.
TEST(PlantUMLRelMacros, Types) {
  // "Rel_Access_rw" shows that a suffix after the type is accepted. A macro with a blank end is
  // dropped whole, and "System" adds no node here.
  CheckGraphCases(
      {
          {"types",
           "Rel_Composition(a, b, owns)\nRel_Serving(a, c, x)\nRel_Access_rw(b, c, rw)\n"
           "Rel_association( c , d , \"plain\" )\nRel_Aggregation(d, a, has)\nSystem(x, \"X\")\n"
           "Rel_Serving( , b, blank end)\nRel_Serving(a,  , blank end)",
           {N("a", "a"), N("b", "b"), N("c", "c"), N("d", "d")},
           {E("a", "b", "owns", false, A::eaArrow, A::eaFillRhombus), E("a", "c", "x"),
            E("b", "c", "rw", true), E("c", "d", "plain", false, kNone),
            E("d", "a", "has", false, A::eaArrow, A::eaRhombus)}},
      },
      TQZLDiagramKind::dkFlowChart, kLR, TQZLDiagramFormat::dgPlantUML);
}

// The long texts repeat one character 1,048,576 times, so a scan that grew with the square of the
// length would show as a test that hardly ends.
TEST(PlantUMLParse, HostileTextsFinish) {
  const std::string texts[] = {
      "@startuml\n" + std::string(1 << 20, 'a') + "\n",
      "@startuml\nclass " + std::string(1 << 20, '[') + "\n",
      "@startuml\n:" + std::string(1 << 20, ';') + "\n",
      std::string("@startuml\n\xFF\xFE\0 -> B : \xC3\n", 20),
  };
  // Only the absence of an exception is checked, not what the model holds.
  for (const std::string& t : texts) EXPECT_NO_THROW(ParseDiagram(t, TQZLDiagramFormat::dgPlantUML));
}

}  // namespace
}  // namespace pnd
