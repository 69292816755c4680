// Generated round trips (fixed seed): random flowchart and sequence models are written as Mermaid
// text in many spellings and must parse back to the same model without any diagnostic.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;

// Deterministic on every platform: only the engine's raw output is used.
class TDice {
 public:
  // The standard fixes the output of mt19937 for a given seed, so a failing round can be replayed
  // from the seed and the round number in the trace.
  explicit TDice(uint32_t seed) : fGen(seed) {}
  // Returns 0 to n - 1. n must not be zero, since it is the divisor. The modulo replaces
  // std::uniform_int_distribution, whose results differ between standard libraries.
  size_t Pick(size_t n) { return static_cast<size_t>(fGen() % n); }
  bool Flip() { return Pick(2) == 1; }
  // Returns a reference into v, which must not be empty. If v is a temporary, the result must be
  // used within the same full expression, as the header choice in the flowchart test does.
  template <class T>
  const T& One(const std::vector<T>& v) { return v[Pick(v.size())]; }

 private:
  // Each draw advances this state, so adding or removing one draw changes the text generated after
  // it, in later rounds too.
  std::mt19937 fGen;
};

// Labels as written and as the model must hold them. None holds a bracket end, "|", "-", ".",
// "=" or "%%", so they fit every bracket form and link label.
struct TLabel {
  // The first string goes into the generated text, the second into the expected model.
  std::string written, text;
};
// Between them the entries cover outer quotes, which are dropped, inner quotes, which stay, line
// breaks turned into CR LF, entities and UTF-8. The empty entry matters as well: it rules out the
// inline link labels and makes a late declaration fall back to the id.
const std::vector<TLabel> kLabels = {
    {"Start", "Start"},
    {"a \"quoted\" word", "a \"quoted\" word"},
    {"\"whole quoted\"", "whole quoted"},
    {"line<br>break", "line\r\nbreak"},
    {"two<BR/>lines", "two\r\nlines"},
    {"Fish &amp; chips", "Fish & chips"},
    {"say &quot;hi&quot;", "say \"hi\""},
    {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"", ""},
};

struct TBracket {
  const char* open;
  const char* close;
  TQZLFlowType shape;
};
// The opener alone does not settle the shape: "[/" closed by "\]" is a manual operation, but
// closed by "/]" it is data. TGenNode::bracket holds an index into this list.
const std::vector<TBracket> kBrackets = {
    {"([", "])", F::ftTerminator},       {"[[", "]]", F::ftPredefined},  {"[(", ")]", F::ftDatabase},
    {"(((", ")))", F::ftEnd},            {"((", "))", F::ftStart},       {"{{", "}}", F::ftPreparation},
    {"[/", "\\]", F::ftManualOperation}, {"[\\", "/]", F::ftManualOperation},
    {"[/", "/]", F::ftData},             {"[\\", "\\]", F::ftData},      {">", "]", F::ftManualInput},
    {"[", "]", F::ftProcess},            {"{", "}", F::ftDecision},      {"(", ")", F::ftProcess},
};

struct TToken {
  const char* token;
  bool dotted;
  TQZLDiagEdgeArrow arrow;
};
// The tokens come in threes of rising length. Neither extra length nor "=" in place of "-" shows
// in the expected edge, so "==>" and "---->" both give a solid line with an arrow.
const std::vector<TToken> kTokens = {
    {"-->", false, A::eaArrow},  {"--->", false, A::eaArrow}, {"---->", false, A::eaArrow},
    {"---", false, A::eaNone},   {"----", false, A::eaNone},  {"-----", false, A::eaNone},
    {"-.->", true, A::eaArrow},  {"-..->", true, A::eaArrow}, {"-...->", true, A::eaArrow},
    {"==>", false, A::eaArrow},  {"===>", false, A::eaArrow}, {"====>", false, A::eaArrow},
    {"===", false, A::eaNone},   {"====", false, A::eaNone},  {"=====", false, A::eaNone},
    {"--x", false, A::eaCross},  {"---x", false, A::eaCross}, {"----x", false, A::eaCross},
    {"--o", false, A::eaCircle}, {"---o", false, A::eaCircle}, {"----o", false, A::eaCircle},
};

// One entry is drawn per round and used for the whole text, so line ends are not mixed within a
// text.
const std::vector<std::string> kLineEnds = {"\r\n", "\n", "\r"};

// Gives zero, one or two blanks, so tokens are also tried with nothing between them.
std::string Spaces(TDice& d) { return std::string(d.Pick(3), ' '); }

// What the generator knows about a node. The flags are updated while text is written and later
// decide what the parser must have stored.
struct TGenNode {
  std::string id;
  int bracket = -1;  // -1: always a bare reference
  size_t label = 0;
  // Set once the bracket has been written. Later mentions then stay bare, so a node has at most
  // one declaration and its expected label is unambiguous.
  bool declared = false;
  bool declaredFirst = false;  // declared at its first mention
  bool mentioned = false;
};

// Ids with inner "-" and "."; none starts with x or o, which would join a preceding "--" token.
std::string MakeId(TDice& d, size_t i) {
  // The index i follows a head that does not end in a digit, and any suffix starts with "-" or
  // ".", so two nodes can't share an id. The search by id for the expected nodes relies on that.
  // An id may look like "q_4-k7.v2".
  static const std::vector<std::string> heads = {"n", "Node", "q_", "A", "s"};
  std::string id = d.One(heads) + std::to_string(i);
  if (d.Pick(3) == 0) id += "-k" + std::to_string(d.Pick(9));
  if (d.Pick(3) == 0) id += ".v" + std::to_string(d.Pick(9));
  return id;
}

TEST(MermaidRoundTrip, Flowcharts) {
  TDice d(20261212);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::vector<TGenNode> nodes(3 + d.Pick(8));
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].id = MakeId(d, i);
      // About one node in four keeps -1 and is never declared, whatever label it draws.
      if (d.Pick(4) != 0) nodes[i].bracket = static_cast<int>(d.Pick(kBrackets.size()));
      nodes[i].label = d.Pick(kLabels.size());
    }
    std::vector<std::string> order;  // first mention
    std::vector<TQZLDiagEdge> edges;
    // Writes one mention of node i and records its effect on the expected model. Calls must be
    // made in the order in which their results enter the text, because order collects ids by first
    // mention.
    auto mention = [&](size_t i) {
      TGenNode& n = nodes[i];
      // Must be read before mentioned is set below; otherwise declaredFirst could never become
      // true.
      const bool seenBefore = n.mentioned;
      if (!n.mentioned) order.push_back(n.id);
      n.mentioned = true;
      std::string s = Spaces(d) + n.id;
      if (n.bracket >= 0 && !n.declared && d.Flip()) {
        const TBracket& b = kBrackets[static_cast<size_t>(n.bracket)];
        s += Spaces(d) + b.open + kLabels[n.label].written + b.close;
        n.declared = true;
        n.declaredFirst = !seenBefore;
      }
      return s + Spaces(d);
    };
    // Writes one or two mentions joined by "&" and appends their ids to ids. The same node may be
    // drawn twice, which puts its id in the list twice and so doubles the expected edges.
    auto group = [&](std::vector<std::string>& ids) {
      std::string s;
      const size_t count = 1 + d.Pick(2);
      for (size_t k = 0; k < count; ++k) {
        const size_t i = d.Pick(nodes.size());
        if (k > 0) s += "&";
        s += mention(i);
        ids.push_back(nodes[i].id);
      }
      return s;
    };

    const std::string eol = d.One(kLineEnds);
    std::string text;
    // Half of the texts start with a front matter block, which must add neither nodes nor
    // diagnostics.
    if (d.Flip()) text += "---" + eol + "title: generated" + eol + "config:" + eol + "  x: 1" + eol + "---" + eol;
    // The last choice is only a comment, so such a text has no header line and must still be read
    // as a flowchart.
    text += d.One(std::vector<std::string>{"graph LR", "flowchart TD", "graph", "%% no header"}) + eol;
    const size_t statements = 2 + d.Pick(10);
    for (size_t st = 0; st < statements; ++st) {
      if (d.Pick(5) == 0) text += "%% a comment line" + eol;
      if (d.Pick(6) == 0) text += eol;
      std::vector<std::string> sources;
      std::string line = group(sources);
      const size_t links = 1 + d.Pick(2);
      for (size_t l = 0; l < links; ++l) {
        std::string label;
        bool dotted = false;
        TQZLDiagEdgeArrow arrow = A::eaArrow;
        const TLabel& lab = d.One(kLabels);
        // An empty label is kept out of the inline forms, where nothing would stand between the
        // two halves of the link. It can still appear as "||".
        const bool labelled = !lab.written.empty();
        // Values 1 to 3 pick the inline label forms; 0 and 4 fall to the plain tokens, so those
        // come up more often.
        switch (labelled ? d.Pick(5) : 0) {
          case 1: line += "-- " + lab.written + " -->"; label = lab.text; break;
          case 2: line += "-. " + lab.written + " .->"; label = lab.text; dotted = true; break;
          case 3: line += "== " + lab.written + " ==>"; label = lab.text; break;
          default: {
            const TToken& t = d.One(kTokens);
            line += t.token;
            dotted = t.dotted;
            arrow = t.arrow;
            // Without the pipes the drawn label is not written, and the expected label stays
            // empty.
            if (d.Flip()) {
              line += "|" + lab.written + "|";
              label = lab.text;
            }
          }
        }
        std::vector<std::string> targets;
        line += group(targets);
        // Each source is linked to each target, sources in the outer loop: "a & b --> c & d" gives
        // a-c, a-d, b-c, b-d. The edges are compared as a sequence, so this nesting is part of the
        // expectation.
        for (const std::string& s : sources)
          for (const std::string& t : targets) edges.push_back(E(s, t, label, dotted, arrow));
        // The targets start the next link of the chain, so "a --> b --> c" gives a-b and then b-c.
        sources = targets;
      }
      if (d.Pick(4) == 0) line += ";";
      if (d.Pick(4) == 0) line += " %% trailing note";
      text += line + eol;
    }
    // A node that no statement declared may still get its own line, as its first mention only.
    for (TGenNode& n : nodes)
      if (!n.mentioned && d.Flip()) text += mention(static_cast<size_t>(&n - nodes.data())) + eol;

    // Built only after all text is written, since a node first mentioned bare may be declared in a
    // later statement.
    std::vector<TQZLDiagNode> expected;
    for (const std::string& id : order) {
      for (const TGenNode& n : nodes) {
        if (n.id != id) continue;
        // A declaration after a bare first mention keeps the id as text when its label is empty.
        const std::string& label = kLabels[n.label].text;
        // With an empty label, "n3[]" as the first mention expects "", while "n3" followed later
        // by "n3[]" expects "n3". A node whose bracket was never written is expected bare, even if
        // one was assigned to it.
        expected.push_back(n.declared ? N(n.id, label.empty() && !n.declaredFirst ? n.id : label,
                                          kBrackets[static_cast<size_t>(n.bracket)].shape)
                                      : Bare(n.id));
      }
    }
    const auto m = Mermaid(text);
    EXPECT_EQ(m->Nodes(), expected) << text;
    EXPECT_EQ(m->Edges(), edges) << text;
    EXPECT_EQ(m->Diagnostics(), std::vector<TQZLDiagramDiagnostic>{}) << text;
  }
}

TEST(MermaidRoundTrip, SequenceTexts) {
  TDice d(4242);
  struct TArrow {
    const char* token;
    bool dotted;
    TQZLSeqArrow arrow;
  };
  // Each pair differs only by one more leading dash, which makes the line dotted. "->" and "-)"
  // map to the same open arrow.
  const std::vector<TArrow> arrows = {
      {"->>", false, TQZLSeqArrow::saFilled}, {"-->>", true, TQZLSeqArrow::saFilled},
      {"->", false, TQZLSeqArrow::saOpen},    {"-->", true, TQZLSeqArrow::saOpen},
      {"-x", false, TQZLSeqArrow::saCross},   {"--x", true, TQZLSeqArrow::saCross},
      {"-)", false, TQZLSeqArrow::saOpen},    {"--)", true, TQZLSeqArrow::saOpen},
  };
  const std::vector<std::string> positions = {"right of", "left of", "over"};
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> ids(2 + d.Pick(5));
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = "p" + std::to_string(i) + (d.Flip() ? "-k1" : "") + (d.Flip() ? ".v" : "");
    std::vector<TQZLSeqParticipant> participants;
    std::vector<TQZLSeqEvent> events;
    auto known = [&](const std::string& id) {
      for (const auto& p : participants)
        if (p.ID == id) return true;
      return false;
    };
    // Adds an id on first use with itself as display text. An id that was declared before keeps
    // its alias and its place.
    auto meet = [&](const std::string& id) {
      if (!known(id)) participants.push_back({id, id});
    };
    const std::string eol = d.One(kLineEnds);
    std::string text = "sequenceDiagram" + eol;
    const size_t lines = 2 + d.Pick(12);
    for (size_t l = 0; l < lines; ++l) {
      // a and b may be the same id, which produces a message to self.
      const std::string& a = ids[d.Pick(ids.size())];
      const std::string& b = ids[d.Pick(ids.size())];
      const TLabel& lab = d.One(kLabels);
      const size_t what = d.Pick(4);
      // If a is already known, this draw falls through to the message branch, because a late
      // declaration with an alias would draw a warning and the test expects none.
      if (what == 0 && !known(a)) {
        // A declaration, with or without an alias, before the first use.
        const bool alias = !lab.text.empty() && d.Flip();
        text += Spaces(d) + (d.Flip() ? "participant " : "actor ") + a +
                (alias ? " as " + lab.written : "") + eol;
        participants.push_back({a, alias ? lab.text : a});
      } else if (what == 1) {
        const std::string& pos = d.One(positions);
        const bool two = pos == "over" && d.Flip();
        text += Spaces(d) + "Note " + pos + " " + a + (two ? " , " + b : "") + ": " + lab.written + eol;
        // Only the first anchor becomes a participant. The second one of an "over" note is stored
        // in the event but not registered.
        meet(a);
        events.push_back(Note(pos, a, two ? b : "", lab.text));
      } else {
        const TArrow& arrow = d.One(arrows);
        text += Spaces(d) + a + Spaces(d) + arrow.token + Spaces(d) + b + Spaces(d) + ":" + Spaces(d) +
                lab.written + eol;
        // The sender is met before the receiver, which fixes their order when both are new.
        meet(a);
        meet(b);
        events.push_back(Msg(a, b, lab.text, arrow.dotted, arrow.arrow));
      }
      if (d.Pick(5) == 0) text += "%% comment" + eol;
    }
    const auto m = Mermaid(text);
    EXPECT_EQ(m->Kind(), TQZLDiagramKind::dkSequence);
    EXPECT_EQ(m->Participants(), participants) << text;
    EXPECT_EQ(m->SeqEvents(), events) << text;
    std::vector<TQZLDiagramDiagnostic> diagnostics;
    if (participants.empty()) diagnostics.push_back(EmptyResult());
    EXPECT_EQ(m->Diagnostics(), diagnostics) << text;
  }
}

}  // namespace
}  // namespace pnd
