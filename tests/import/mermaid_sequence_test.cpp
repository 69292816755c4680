// Sequence diagrams in the Mermaid statement loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;
using Diags = std::vector<TQZLDiagramDiagnostic>;
using Parts = std::vector<TQZLSeqParticipant>;
using Events = std::vector<TQZLSeqEvent>;

// Each body is parsed behind a fixed header line, and the kind, participants, events, nodes and
// diagnostics of the result are all compared. Keywords are matched in any case, as "NOTE LEFT OF"
// shows.
TEST(MermaidSequence, Statements) {
  struct TCase {
    const char* name;
    std::string body;  // after the line "sequenceDiagram"
    // Pairs of id and display text, in order of first mention: "Bob-->>Alice: ok" expects Bob
    // before Alice.
    Parts participants;
    Events events;
    Diags diagnostics;  // line numbers count the header line
  } const cases[] = {
      {"message", "Alice->>Bob: Hi", {{"Alice", "Alice"}, {"Bob", "Bob"}}, {Msg("Alice", "Bob", "Hi")}, {}},
      {"dotted", "Bob-->>Alice: ok", {{"Bob", "Bob"}, {"Alice", "Alice"}},
       {Msg("Bob", "Alice", "ok", true)}, {}},
      {"cross", "A-xB: lost", {{"A", "A"}, {"B", "B"}}, {Msg("A", "B", "lost", false, TQZLSeqArrow::saCross)}, {}},
      {"async", "A-)B: later", {{"A", "A"}, {"B", "B"}}, {Msg("A", "B", "later", false, TQZLSeqArrow::saOpen)}, {}},
      {"open", "A->B: x", {{"A", "A"}, {"B", "B"}}, {Msg("A", "B", "x", false, TQZLSeqArrow::saOpen)}, {}},
      {"dotted open", "A-->B:", {{"A", "A"}, {"B", "B"}}, {Msg("A", "B", "", true, TQZLSeqArrow::saOpen)}, {}},
      {"ids with - and .", "a.b->>c-d: <br>two&amp;", {{"a.b", "a.b"}, {"c-d", "c-d"}},
       {Msg("a.b", "c-d", "two&")}, {}},
      {"self", "A->>A: me", {{"A", "A"}}, {Msg("A", "A", "me")}, {}},
      {"participant alias", "participant A as Alice\nactor B\nA->>B: x",
       {{"A", "Alice"}, {"B", "B"}}, {Msg("A", "B", "x")}, {}},
      {"quoted participant", "participant \"Big Box\" as \"The box\"", {{"Big Box", "The box"}}, {}, {}},
      {"rename after use draws a warning", "A->>B: x\nparticipant A as Alice",
       {{"A", "Alice"}, {"B", "B"}}, {Msg("A", "B", "x")}, {Unrecognized(3, "participant A as Alice")}},
      {"note over two", "Note over A,B: both", {{"A", "A"}}, {Note("over", "A", "B", "both")}, {}},
      {"note sides", "B->>C: x\nnote Right of B: r\nNOTE LEFT OF C : l",
       {{"B", "B"}, {"C", "C"}}, {Msg("B", "C", "x"), Note("right of", "B", "", "r"), Note("left of", "C", "", "l")},
       {}},
      {"unsupported", "loop Every minute\nalt ok\nelse\nautonumber\nactivate A\nend",
       {}, {}, {Unsupported(2, "loop Every minute"), Unsupported(3, "alt ok"), Unsupported(4, "else"),
               Unsupported(5, "autonumber"), Unsupported(6, "activate A"), Unsupported(7, "end")}},
      {"no colon", "A->>B", {}, {}, {Unrecognized(2, "A->>B")}},
      {"flowchart syntax is not read", "A-->B", {}, {}, {Unrecognized(2, "A-->B")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = Mermaid("sequenceDiagram\n" + c.body);
    EXPECT_EQ(m->Kind(), TQZLDiagramKind::dkSequence);
    EXPECT_EQ(m->Participants(), c.participants);
    EXPECT_EQ(m->SeqEvents(), c.events);
    // Sequence statements must not leave flowchart nodes behind, not even "A-->B", which would be
    // an edge in a flowchart.
    EXPECT_TRUE(m->Nodes().empty());
    Diags expected = c.diagnostics;
    if (c.participants.empty()) expected.push_back(EmptyResult());
    EXPECT_EQ(m->Diagnostics(), expected);
  }
}

TEST(MermaidSequence, KindFollowsTheLastHeader) {
  // Lines before the sequence header are flowchart statements; after it, sequence statements.
  const auto m = Mermaid("A-->B\nsequenceDiagram autonumbered\nA->>B: x\n");
  EXPECT_EQ(m->Kind(), TQZLDiagramKind::dkSequence);
  // What was read before the header stays in the model when the kind changes.
  EXPECT_EQ(m->Edges(), std::vector<TQZLDiagEdge>{E("A", "B")});
  EXPECT_EQ(m->SeqEvents(), Events{Msg("A", "B", "x")});
  EXPECT_EQ(m->Diagnostics(), Diags{});
}

TEST(MermaidSequence, ManyParticipantsKeepFirstMentionOrder) {
  std::string text = "sequenceDiagram\n";
  Parts expected;
  for (int i = 0; i < 2000; ++i) {
    // The receiver i / 2 is never greater than i, so it is already known or is the sender itself.
    // Line i thus adds exactly one participant: for i = 5, "p5->>p2" adds p5.
    text += "p" + std::to_string(i) + "->>p" + std::to_string(i / 2) + ": m\n";
    expected.push_back({"p" + std::to_string(i), "p" + std::to_string(i)});
  }
  text += "participant p1999 as Last\n";
  // The rename at the end changes the display text but must not move the entry. Its warning is not
  // checked here.
  expected.back().Display = "Last";
  const auto m = Mermaid(text);
  EXPECT_EQ(m->Participants(), expected);
  EXPECT_EQ(m->SeqEvents().size(), 2000u);
}

}  // namespace
}  // namespace pnd
