/*
 * Turns PlantUML text into the diagram model in three stages: the lines are cleaned, one diagram
 * kind is chosen, and the routine for that kind reads the kept lines. A start tag anywhere in the
 * text decides first, then the look of single lines, and sequence reading is the last resort. The
 * routines keep their state in locals and share just the model. Patterns are tried in a fixed
 * order on each line, so that order is part of the grammar. A line that fits none is skipped in
 * some routines and becomes node text in others.
 */
#include "import/plantuml_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "foundation/colors.h"
#include "foundation/text_encoding.h"
#include "import/diagram_parsers.h"
#include "import/mermaid_kind_rules.h"
#include "import/mermaid_parser.h"
#include "import/regex.h"

namespace pnd {

using mermaid::kArrow;
using mermaid::kCrLf;
using mermaid::kNoMarker;
using mermaid::Numbered;
using mermaid::StartKind;
using mermaid::StartsWith;
using mermaid::Trimmed;
using F = TQZLFlowType;
using K = TPNDPlantUMLParser::TKind;

namespace {

// Visits the trimmed lines in order, skipping empty ones: every kind routine reads its lines so.
template <class TVisit>
void VisitTrimmed(const std::vector<std::string>& aLines, TVisit aVisit) {
  // The visitor receives views into aLines and must copy what it keeps beyond the call. Since t is
  // never empty, visitors may call t.front() without testing.
  for (const std::string& raw : aLines) {
    const std::string_view t = TrimDiagramText(raw);
    if (!t.empty()) aVisit(t);
  }
}

// Chains the nodes of a routine in creation order.
class TChain {
 public:
  // The first call has no predecessor and just remembers the id; later calls join the remembered
  // node to the new one. Use a fresh TChain for each run, or two diagrams would be tied together.
  void Link(TPNDDiagramModel& aModel, const std::string& aId, bool aDotted,
            TQZLDiagEdgeArrow aArrow) {
    if (!fPrevious.empty()) aModel.AddEdge(fPrevious, aId, "", aDotted, aArrow);
    fPrevious = aId;
  }

 private:
  std::string fPrevious;
};

// The text with the given characters removed from both ends.
std::string_view StripEnds(std::string_view aText, std::string_view aChars) {
  // Both loops test for empty first, so a text made up wholly of aChars ends as an empty view.
  while (!aText.empty() && aChars.find(aText.front()) != std::string_view::npos)
    aText.remove_prefix(1);
  while (!aText.empty() && aChars.find(aText.back()) != std::string_view::npos)
    aText.remove_suffix(1);
  return aText;
}

std::vector<std::string_view> SplitAt(std::string_view aText, char aSep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The index runs one past the end so that the last piece is emitted too; the size test comes
  // first to keep that step from reading aText. Empty pieces are kept: |a|| gives four pieces, of
  // which the second is a. Callers drop the empty ones themselves.
  for (size_t i = 0; i <= aText.size(); ++i) {
    if (i < aText.size() && aText[i] != aSep) continue;
    parts.push_back(aText.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

// The start tags tested on the whole text, in their order of precedence.
struct TTagKind {
  const char* Pattern;
  K Kind;
};
// The patterns have no line anchor, so a tag is found wherever it stands. A tag absent from this
// table, such as @startuml, leaves the choice to DetectPlantUMLKind. Parse compiles the entries in
// this order and uses one index for both arrays.
constexpr std::array<TTagKind, 9> kTagKinds = {{
    {R"~(@start(?:mindmap|wbs)\b)~", K::kMindMap},
    {R"~(@startchronology\b)~", K::kChronology},
    {R"~(@start(?:json|yaml)\b)~", K::kJsonYaml},
    {R"~(@startsalt\b)~", K::kSalt},
    {R"~(@start(?:ebnf|regex)\b)~", K::kGrammar},
    {R"~(@startfiles\b)~", K::kFiles},
    {R"~(@startditaa\b)~", K::kDitaa},
    {R"~(@startchen\b)~", K::kChen},
    {R"~(@startgantt\b)~", K::kGantt},
}};

}  // namespace

std::string TPNDPlantUMLParser::StripBrackets(std::string_view aText) {
  std::string_view t = TrimDiagramText(aText);
  // One pair goes, and only when both ends belong together: [Web] gives Web, ((x)) gives (x), and
  // [x) stays. The length test keeps a lone bracket from counting as both ends.
  if (t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || (t.front() == '(' && t.back() == ')')))
    t = t.substr(1, t.size() - 2);
  return CleanDiagramLabel(t);
}

void TPNDPlantUMLParser::Parse(std::string_view aText, TPNDDiagramModel& aModel) {
  static const TRegex tag(R"~(^@(?:start|end))~", TRegex::kCaseless);
  static const TRegex setting(R"~(^(skinparam|hide|show|scale|autonumber|header|footer|caption)\b)~",
                              TRegex::kCaseless);
  static const TRegex title(R"~(^title\s+(.*)$)~", TRegex::kCaseless);
  // Compiled once, on the first call, and kept in the order of kTagKinds, because the tag loop
  // below pairs tags[i] with kTagKinds[i].
  static const std::vector<std::unique_ptr<TRegex>> tags = [] {
    std::vector<std::unique_ptr<TRegex>> v;
    for (const TTagKind& k : kTagKinds) v.push_back(std::make_unique<TRegex>(k.Pattern, TRegex::kCaseless));
    return v;
  }();

  // Repaired before anything else, because the tag search below hands this same string over as
  // already checked UTF-8.
  const std::string text = ValidUtf8(aText);
  TLines lines = SplitDiagramLines(text);
  TLines kept;
  kept.reserve(lines.size());
  // Drops what no kind routine should see: apostrophe comments, lines opening with an exclamation
  // mark, start and end tags, and settings. The title goes straight to the model, since it reads
  // the same for all kinds.
  for (std::string& line : lines) {
    const std::string_view t = TrimDiagramText(line);
    if (t.empty() || t.front() == '\'' || t.front() == '!' || tag.IsMatch(t) || setting.IsMatch(t))
      continue;
    if (const TRegexMatch m = title.Match(t); m.Success()) {
      aModel.SetTitle(CleanDiagramLabel(m.GroupView(1)));
      continue;
    }
    // The untrimmed line is kept because ParseJsonYaml needs its indentation. t looks into line,
    // so the move has to be the last use of it.
    kept.push_back(std::move(line));
  }

  K kind = K::kNone;
  // The search runs over the whole text, not over kept, which has already lost its start tags. The
  // loop ends at the first hit, so an earlier table entry wins even if its tag stands later in the
  // text.
  for (size_t i = 0; i < kTagKinds.size() && kind == K::kNone; ++i)
    if (tags[i]->Match(TCheckedUtf8{text}).Success()) kind = kTagKinds[i].Kind;
  if (kind == K::kNone) kind = DetectPlantUMLKind(kept);
  if (kind == K::kNone) {
    // Without this warning, text of an unknown kind would give an empty or odd sequence diagram
    // with no hint why.
    aModel.AddDiagnostic(TQZLDiagramDiagnosticSeverity::dsWarning, 0, "PLANTUML_KIND_FALLBACK",
                         "Diagram kind was not detected; sequence parsing was used as fallback.", "");
    kind = K::kSequence;
  }
  switch (kind) {
    case K::kNone:
    case K::kSequence: ParseSequence(kept, aModel); break;
    case K::kActivity: ParseActivity(kept, aModel); break;
    case K::kState: ParseStateLines(kept, aModel); break;
    case K::kMindMap: ParseMindMapWbs(kept, aModel); break;
    case K::kRelMacros: ParseRelMacros(kept, aModel); break;
    case K::kClassFamily: ParseClassFamily(kept, aModel); break;
    case K::kC4: TPNDMermaidParser::ParseC4(kept, aModel); break;
    case K::kTiming: ParseTiming(kept, aModel); break;
    case K::kNetwork: ParseNwdiag(kept, aModel); break;
    case K::kChronology: ParseChronology(kept, aModel); break;
    case K::kJsonYaml: ParseJsonYaml(kept, aModel); break;
    case K::kSalt: ParseSalt(kept, aModel); break;
    case K::kGrammar: ParseGrammar(kept, aModel); break;
    case K::kFiles: ParseFileTree(kept, aModel); break;
    case K::kDitaa: ParseDitaa(kept, aModel); break;
    case K::kChen: ParseChen(kept, aModel); break;
    case K::kGantt: ParseGanttTasks(kept, aModel); break;
  }
}

// The first line that speaks for a kind settles it, except for sequence lines. Those only raise a
// flag, because their words also occur elsewhere: actor User followed by usecase Login is a class
// family diagram, although its first line fits a sequence.
TPNDPlantUMLParser::TKind TPNDPlantUMLParser::DetectPlantUMLKind(const TLines& aLines) {
  static const TRegex chronology(R"~(^\[[^\]]+\]\s+happens\s+on\s+)~", TRegex::kCaseless);
  static const TRegex jsonKey(R"~(^"[^"]+"\s*:)~", TRegex::kCaseless);
  static const TRegex c4(
      R"~(^(Person|Person_Ext|System|System_Ext|SystemDb|SystemDb_Ext|Container|Container_Ext|ContainerDb|ContainerDb_Ext|Component|Component_Ext|ComponentDb|ComponentDb_Ext|Deployment_Node|Rel)\s*\()~",
      TRegex::kCaseless);
  static const TRegex timing(R"~(^(robust|concise|clock|binary|analog|digital)\s+)~", TRegex::kCaseless);
  static const TRegex network(R"~(^nwdiag\s*\{?)~", TRegex::kCaseless);
  static const TRegex relMacro(R"~(^Rel_\w+\s*\()~", TRegex::kCaseless);
  static const TRegex mindMap(R"~(^(\*+|[+-]+)(?:\[[^\]]+\])?_?\s+\S)~");
  static const TRegex startStop(R"~(^(start|stop|end)\s*$)~", TRegex::kCaseless);
  static const TRegex action(R"~(^:.*;\s*$)~");
  static const TRegex block(R"~(^(if|while|repeat)\s*\()~", TRegex::kCaseless);
  static const TRegex state(R"~(^state\s)~", TRegex::kCaseless);
  static const TRegex participant(R"~(^(participant|actor)\s)~", TRegex::kCaseless);
  // The colon is required. Client -> Server: hi counts as a message, while the same arrow without
  // a colon moves on to the relation search at the end of the loop.
  static const TRegex message(R"~(^("[^"]+"|[\w.]+)\s*-{1,2}>{1,2}[xo]?\s*("[^"]+"|[\w.]+)\s*:)~");
  // The trailing blank makes these whole words, so classic does not count as class. The words
  // actor and database are left out, as ParseSequence accepts both as participants.
  static constexpr std::array<std::string_view, 22> kClassWords = {
      "class ",  "interface ", "abstract class ", "enum ",    "annotation ", "component ",
      "usecase ", "node ",     "cloud ",          "artifact ", "folder ",    "frame ",
      "rectangle ", "queue ",  "package ",        "object ",  "map ",        "json ",
      "file ",   "storage ",   "card ",           "agent "};

  bool sequence = false;
  for (const std::string& raw : aLines) {
    const std::string_view t = TrimDiagramText(raw);
    if (t.empty()) continue;
    const std::string l = LowerCaseAscii(t);
    if (chronology.IsMatch(t)) return K::kChronology;
    if (l == "{" || l == "[" || jsonKey.IsMatch(t)) return K::kJsonYaml;
    if (c4.IsMatch(t)) return K::kC4;
    if (timing.IsMatch(t)) return K::kTiming;
    if (network.IsMatch(t)) return K::kNetwork;
    if (relMacro.IsMatch(t)) return K::kRelMacros;
    for (std::string_view w : kClassWords)
      if (StartsWith(l, w)) return K::kClassFamily;
    if (mindMap.IsMatch(t)) return K::kMindMap;
    if (startStop.IsMatch(t) || action.IsMatch(t) || block.IsMatch(t)) return K::kActivity;
    if (t.find("[*]") != std::string_view::npos || state.IsMatch(t)) return K::kState;
    // Has to stand before the relation search, which would otherwise get to see the arrow of a
    // message first.
    if (participant.IsMatch(t) || message.IsMatch(t)) {
      sequence = true;
      continue;
    }
    std::string token;
    int32_t pos = 0;
    // Just the yes or no matters here; ParseClassFamily searches again and uses the token and its
    // position.
    if (FindRelationArrow(t, token, pos)) return K::kClassFamily;
  }
  return sequence ? K::kSequence : K::kNone;
}

// Messages and notes become events in text order. Their actors are entered as they are met, so a
// diagram needs no participant lines. A note may stand on one line with a colon or run over
// several lines up to end note, and for the long form the visitor carries state from line to line.
void TPNDPlantUMLParser::ParseSequence(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex participant(
      R"~(^(?:participant|actor|boundary|control|entity|database|collections)\s+("[^"]+"|[\w.]+)(?:\s+as\s+([\w.]+))?\s*(?:#\w+)?$)~",
      TRegex::kCaseless);
  // Groups 2 to 4 split the arrow into line, head and end mark: -->>x gives --, >> and x.
  static const TRegex message(R"~(^("[^"]+"|[\w.]+)\s*(--?)(>>|>)([xo]?)\s*("[^"]+"|[\w.]+)\s*:\s*(.*)$)~");
  static const TRegex note(
      R"~(^note\s+(right of|left of|over)\s+("[^"]+"|[\w.]+)\s*(?:,\s*("[^"]+"|[\w.]+)\s*)?:\s*(.*)$)~",
      TRegex::kCaseless);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kNoteOpeners = {{
      {"note right of ", "right of"}, {"note left of ", "left of"}, {"note over ", "over"}}};

  // Passes the model's own direction back in, since nothing in a sequence text chooses one.
  StartKind(aModel, TQZLDiagramKind::dkSequence, aModel.Direction());
  aModel.Reserve(0, 0, aLines.size());
  bool inNote = false;
  TQZLSeqEvent block;
  bool firstLine = true;
  VisitTrimmed(aLines, [&](std::string_view t) {
    // Comes before all other tests: inside a note a line is text even if it looks like a message.
    // The event is built up in block and added when end note arrives.
    if (inNote) {
      if (SameTextAscii(t, "end note")) {
        block.Text = Trimmed(block.Text);
        // FromActor is read before the move empties the event. The moved-from block is not reused
        // as it is: the next opener assigns a fresh one.
        aModel.AddParticipant(block.FromActor, "");
        aModel.AddSeqEvent(std::move(block));
        inNote = false;
      } else {
        if (!firstLine) block.Text += kCrLf;
        block.Text.append(t);
        firstLine = false;
      }
      return;
    }
    const std::string l = LowerCaseAscii(t);
    // The colon tells the two note forms apart. note over A, B opens a block from A to B, whereas
    // note over A: text is complete and is left to the note pattern below.
    if (t.find(':') == std::string_view::npos) {
      for (const auto& [prefix, position] : kNoteOpeners) {
        if (!StartsWith(l, prefix)) continue;
        const std::string_view rest = TrimDiagramText(t.substr(prefix.size()));
        block = TQZLSeqEvent();
        block.EventType = TQZLSeqEventType::seNote;
        block.NotePosition = std::string(position);
        if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
          block.FromActor = CleanDiagramLabel(rest.substr(0, comma));
          block.ToActor = CleanDiagramLabel(rest.substr(comma + 1));
        } else {
          block.FromActor = CleanDiagramLabel(rest);
        }
        inNote = true;
        firstLine = true;
        return;
      }
    }
    // With an alias, the alias is the key and the quoted name the label: participant "Web Shop" as
    // WS is known as WS in later messages. Without one, the name itself is the key and no label is
    // given. A colour at the end is matched but not kept.
    if (const TRegexMatch m = participant.Match(t); m.Success()) {
      if (!m.GroupView(2).empty())
        aModel.AddParticipant(m.Group(2), CleanDiagramLabel(m.GroupView(1)));
      else
        aModel.AddParticipant(CleanDiagramLabel(m.GroupView(1)), "");
    } else if (const TRegexMatch m = message.Match(t); m.Success()) {
      TQZLSeqEvent e;
      e.FromActor = CleanDiagramLabel(m.GroupView(1));
      e.ToActor = CleanDiagramLabel(m.GroupView(5));
      e.Text = CleanDiagramLabel(m.GroupView(6));
      e.Dotted = m.GroupView(2) == "--";
      // A cross outranks the head: ->x is a cross, ->> open and -> filled. An o at the end is
      // accepted by the pattern but does not alter the arrow.
      e.Arrow = m.GroupView(4) == "x"    ? TQZLSeqArrow::saCross
                : m.GroupView(3) == ">>" ? TQZLSeqArrow::saOpen
                                         : TQZLSeqArrow::saFilled;
      aModel.AddParticipant(e.FromActor, "");
      aModel.AddParticipant(e.ToActor, "");
      aModel.AddSeqEvent(std::move(e));
    } else if (const TRegexMatch m = note.Match(t); m.Success()) {
      TQZLSeqEvent e;
      e.EventType = TQZLSeqEventType::seNote;
      // Lowered so that both note forms store the same words, those of kNoteOpeners.
      e.NotePosition = LowerCaseAscii(m.GroupView(1));
      e.FromActor = CleanDiagramLabel(m.GroupView(2));
      e.ToActor = CleanDiagramLabel(m.GroupView(3));
      e.Text = CleanDiagramLabel(m.GroupView(4));
      aModel.AddParticipant(e.FromActor, "");
      aModel.AddSeqEvent(std::move(e));
    }
  });
}

// The list pending holds the open ends: edges whose source and text are known but whose target is
// not. A new node takes them all and, unless it ends the flow, becomes the open end itself. Blocks
// work by parking open ends on the stack and bringing them back, so no look-ahead is needed.
void TPNDPlantUMLParser::ParseActivity(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex start(R"~(^start\s*$)~", TRegex::kCaseless);
  static const TRegex stop(R"~(^(stop|end)\s*$)~", TRegex::kCaseless);
  static const TRegex action(R"~(^:(.*)[;\]\|]\s*$)~");
  static const TRegex ifThen(R"~(^if\s*\((.*?)\)\s*then\s*(?:\((.*?)\))?\s*$)~", TRegex::kCaseless);
  static const TRegex elseLine(R"~(^else\s*(?:\((.*?)\))?\s*$)~", TRegex::kCaseless);
  static const TRegex endif(R"~(^endif\s*$)~", TRegex::kCaseless);
  static const TRegex whileLine(R"~(^while\s*\((.*?)\)\s*(?:is\s*\((.*?)\))?\s*$)~", TRegex::kCaseless);
  static const TRegex endwhile(R"~(^endwhile\s*(?:\((.*?)\))?\s*$)~", TRegex::kCaseless);

  // Text is the label of the branch, held here until the edge can be made.
  struct TPendingEdge {
    std::string FromID;
    std::string Text;
  };
  // Lists, so that the branch ends move between a block and the pending list by splicing: deep
  // nesting then costs time in proportion to the lines, whatever the depth.
  using TPending = std::list<TPendingEdge>;
  // One open if or while. MergeEnds and HasElse matter to an if alone: they keep the ends of the
  // then branch while the else branch is read.
  struct TCtx {
    bool IsIf = true;
    std::string DecisionID;
    TPending MergeEnds;
    bool HasElse = false;
  };

  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
  aModel.Reserve(aLines.size(), aLines.size(), 0);
  TPending pending;
  std::vector<TCtx> stack;
  int counter = 0;
  auto newNodeId = [&] { return Numbered("n", ++counter); };
  // Clearing is part of the job: an end left in the list would also get an edge to the node after
  // this one.
  auto flushPending = [&](const std::string& aTo) {
    for (const TPendingEdge& p : pending) aModel.AddEdge(p.FromID, aTo, p.Text, false, kArrow);
    pending.clear();
  };
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (start.IsMatch(t)) {
      const std::string id = newNodeId();
      aModel.AddNode(id, "", F::ftStart, true);
      // A start takes no incoming edge, so ends still open before it are dropped, not joined.
      pending.clear();
      pending.push_back({id, ""});
    } else if (stop.IsMatch(t)) {
      // Nothing is put back into pending, so a branch that stops adds no end to the merge at
      // endif.
      const std::string id = newNodeId();
      aModel.AddNode(id, "", F::ftEnd, true);
      flushPending(id);
    } else if (const TRegexMatch m = action.Match(t); m.Success()) {
      const std::string id = newNodeId();
      aModel.AddNode(id, CleanDiagramLabel(m.GroupView(1)), F::ftProcess, true);
      flushPending(id);
      pending.push_back({id, ""});
    } else if (const TRegexMatch m = ifThen.Match(t); m.Success()) {
      // For if (ok?) then (yes), :A;, else (no), :B;, endif, stop, the decision is joined to A
      // with yes and to B with no. After endif the open ends are B and A, in that order, and both
      // lead to the end node.
      const std::string id = newNodeId();
      aModel.AddNode(id, CleanDiagramLabel(m.GroupView(1)), F::ftDecision, true);
      flushPending(id);
      stack.push_back({true, id, {}, false});
      pending.push_back({id, CleanDiagramLabel(m.GroupView(2))});
    } else if (const TRegexMatch m = elseLine.Match(t); m.Success() && !stack.empty() && stack.back().IsIf) {
      TCtx& top = stack.back();
      top.MergeEnds = std::move(pending);
      top.HasElse = true;
      pending.clear();
      pending.push_back({top.DecisionID, CleanDiagramLabel(m.GroupView(1))});
    } else if (endif.IsMatch(t) && !stack.empty() && stack.back().IsIf) {
      // Moved out before pop_back, which destroys the entry that the next lines still use.
      TCtx top = std::move(stack.back());
      stack.pop_back();
      pending.splice(pending.end(), top.MergeEnds);
      // Without an else, the decision itself leads on past the block, by an edge with no text.
      if (!top.HasElse) pending.push_back({top.DecisionID, ""});
    } else if (const TRegexMatch m = whileLine.Match(t); m.Success()) {
      // The loop condition is an ordinary decision whose open end carries the is text into the
      // body. Its id stays on the stack so that endwhile can lead back to it.
      const std::string id = newNodeId();
      aModel.AddNode(id, CleanDiagramLabel(m.GroupView(1)), F::ftDecision, true);
      flushPending(id);
      stack.push_back({false, id, {}, false});
      pending.push_back({id, CleanDiagramLabel(m.GroupView(2))});
    } else if (const TRegexMatch m = endwhile.Match(t); m.Success() && !stack.empty() && !stack.back().IsIf) {
      const std::string decision = std::move(stack.back().DecisionID);
      stack.pop_back();
      // Sends the ends of the body back to the decision before opening the way out. For while
      // (more?) is (yes), :Read;, endwhile (no), the edges are decision to Read with yes and Read
      // to decision, and the open end is the decision with no.
      flushPending(decision);
      pending.push_back({decision, CleanDiagramLabel(m.GroupView(1))});
    }
  });
}

// Composite states are flattened: an opening brace is accepted at the end of a state line, and the
// states inside become nodes of the same level. A line holding just the closing brace fits neither
// pattern and is skipped.
void TPNDPlantUMLParser::ParseStateLines(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex state(R"~(^state\s+("[^"]+"|[\w.]+)(?:\s+as\s+([\w.]+))?\s*(\{)?\s*$)~",
                            TRegex::kCaseless);
  static const TRegex transition(R"~(^(\[\*\]|[\w.]+)\s*-{1,2}>\s*(\[\*\]|[\w.]+)\s*(?::\s*(.*))?$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
  // The marker [*] means start or end depending on its side of the arrow, which the caller conveys
  // through aPseudo and aShape. [*] --> Idle starts at __start__ and Idle --> [*] ends at __end__.
  // All starts of a diagram share one id, and so do all ends.
  auto end = [&](std::string_view aName, const char* aPseudo, F aShape) {
    if (aName == "[*]") {
      aModel.AddNode(aPseudo, "", aShape, true);
      return std::string(aPseudo);
    }
    aModel.AddNode(std::string(aName), "", F::ftProcess, false);
    return std::string(aName);
  };
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (const TRegexMatch m = state.Match(t); m.Success()) {
      // With an alias the node's id is the alias, because transitions refer to that: state
      // "Waiting for input" as W is the W of W --> Done.
      if (!m.GroupView(2).empty())
        aModel.AddNode(m.Group(2), CleanDiagramLabel(m.GroupView(1)), F::ftProcess, true);
      else
        aModel.AddNode(CleanDiagramLabel(m.GroupView(1)), "", F::ftProcess, false);
    } else if (const TRegexMatch m = transition.Match(t); m.Success()) {
      const std::string from = end(m.GroupView(1), "__start__", F::ftStart);
      const std::string to = end(m.GroupView(2), "__end__", F::ftEnd);
      aModel.AddEdge(from, to, CleanDiagramLabel(m.GroupView(3)), false, kArrow);
    }
  });
}

// A line is tried as a direction, then as a declaration, then as a relation. Declarations come
// first so that a name holding something like an arrow is not split. Ends of relations that were
// not declared are added as plain process nodes.
void TPNDPlantUMLParser::ParseClassFamily(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex leftRight(R"~(^left\s+to\s+right\s+direction$)~", TRegex::kCaseless);
  static const TRegex topDown(R"~(^top\s+to\s+bottom\s+direction$)~", TRegex::kCaseless);
  struct TDeclaration {
    std::string_view Word;
    F Shape;
  };
  static constexpr std::array<TDeclaration, 24> kDeclarations = {{
      {"abstract class", F::ftProcess}, {"class", F::ftProcess},      {"interface", F::ftEllipse},
      {"enum", F::ftData},              {"annotation", F::ftProcess}, {"component", F::ftProcess},
      {"usecase", F::ftEllipse},        {"node", F::ftPredefined},    {"cloud", F::ftPredefined},
      {"artifact", F::ftDocument},      {"folder", F::ftProcess},     {"frame", F::ftProcess},
      {"rectangle", F::ftProcess},      {"database", F::ftDatabase},  {"queue", F::ftDatabase},
      {"package", F::ftPredefined},     {"object", F::ftProcess},     {"map", F::ftProcess},
      {"json", F::ftDocument},          {"file", F::ftDocument},      {"storage", F::ftPredefined},
      {"card", F::ftProcess},           {"agent", F::ftProcess},      {"actor", F::ftEllipse},
  }};
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  aModel.Reserve(aLines.size(), aLines.size(), 0);
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (t == "{" || t == "}") return;
    if (leftRight.IsMatch(t)) {
      aModel.SetDirection(TQZLFlowDirection::fdLeftRight);
      return;
    }
    if (topDown.IsMatch(t)) {
      aModel.SetDirection(TQZLFlowDirection::fdTopDown);
      return;
    }
    const std::string l = LowerCaseAscii(t);
    for (const TDeclaration& d : kDeclarations) {
      // The word must be followed by a blank, so classic is not a class; the length test guards
      // the index on a line that is nothing but the word. Offsets found in the lowered copy fit t,
      // because ASCII lowering keeps the byte length.
      if (!StartsWith(l, d.Word) || l.size() <= d.Word.size() || l[d.Word.size()] != ' ') continue;
      std::string_view rest = TrimDiagramText(t.substr(d.Word.size() + 1));
      if (!rest.empty() && rest.back() == '{') rest = TrimDiagramText(rest.substr(0, rest.size() - 1));
      std::string alias;
      // The name stands before the keyword and the id after it: component [Web Shop] as WS gives
      // id WS and text Web Shop. Without an alias the name serves as both, and relations have to
      // use it.
      if (const size_t as = LowerCaseAscii(rest).find(" as "); as != std::string::npos) {
        alias = Trimmed(rest.substr(as + 4));
        rest = TrimDiagramText(rest.substr(0, as));
      }
      const std::string name = StripBrackets(rest);
      aModel.AddNode(alias.empty() ? name : alias, name, d.Shape, true);
      return;
    }
    std::string token;
    int32_t pos = 0;
    if (!FindRelationArrow(t, token, pos)) return;
    // The position counts from 1, hence pos - 1. In A --> B : uses, the arrow --> at position 3
    // leaves A on the left; cutting at offset 2 + 3 gives B : uses, which the colon splits into
    // target and label.
    const std::string left = StripBrackets(t.substr(0, pos - 1));
    std::string_view right = TrimDiagramText(t.substr(pos - 1 + token.size()));
    std::string label;
    if (const size_t colon = right.find(':'); colon != std::string_view::npos) {
      label = CleanDiagramLabel(right.substr(colon + 1));
      right = TrimDiagramText(right.substr(0, colon));
    }
    const std::string rightName = StripBrackets(right);
    // An arrow with a blank side has no second node to join, so the line is dropped before
    // anything is added.
    if (left.empty() || rightName.empty()) return;
    aModel.AddNode(left, "", F::ftProcess, false);
    aModel.AddNode(rightName, "", F::ftProcess, false);
    // The record goes straight into the edge list, because RelationEdge derives its line and
    // markers from the arrow token. Both nodes must have been added by then.
    aModel.Edges().push_back(mermaid::RelationEdge(left, rightName, label, token));
  });
}

void TPNDPlantUMLParser::ParseRelMacros(const TLines& aLines, TPNDDiagramModel& aModel) {
  // Type, source, target and label: Rel_Composition(shop, cart, owns) gives composition, shop,
  // cart and owns. Neither end may contain a comma, but the label may, as it runs up to the
  // closing bracket.
  static const TRegex rel(R"~(^Rel_(\w+)\s*\(\s*([^,]+)\s*,\s*([^,]+)\s*,\s*([^)]+)\s*\)\s*$)~",
                          TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  VisitTrimmed(aLines, [&](std::string_view t) {
    const TRegexMatch m = rel.Match(t);
    if (!m.Success()) return;
    const std::string type = LowerCaseAscii(m.GroupView(1));
    const std::string from = Trimmed(m.GroupView(2)), to = Trimmed(m.GroupView(3));
    // A blank end names no node; an edge record to it would dangle.
    if (from.empty() || to.empty()) return;
    aModel.AddNode(from, from, F::ftProcess, true);
    aModel.AddNode(to, to, F::ftProcess, true);
    TQZLDiagEdge e{from, to, CleanDiagramLabel(m.GroupView(4)), false, kNoMarker, kArrow};
    // The edge starts out solid with an arrow at the target, and a type not named here keeps that.
    // Composition and aggregation keep the arrow and add a rhombus at the source; association has
    // no marker at all.
    if (type == "association")
      e.Arrow = kNoMarker;
    else if (type == "composition")
      e.FromArrow = TQZLDiagEdgeArrow::eaFillRhombus;
    else if (type == "aggregation")
      e.FromArrow = TQZLDiagEdgeArrow::eaRhombus;
    else if (type == "realization" || type == "influence" || type == "access" ||
             type == "access_r" || type == "access_w" || type == "access_rw")
      e.Dotted = true;
    aModel.Edges().push_back(std::move(e));
  });
}

// Reads the text twice, because node colours depend on the style block and that may stand below
// the nodes. The number of marker characters gives the level and the marker itself the side, so
// indentation plays no part.
void TPNDPlantUMLParser::ParseMindMapWbs(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex nodeRule(R"~(^node\s*\{)~", TRegex::kCaseless);
  static const TRegex depthRule(R"~(^:depth\((\d+)\)\s*\{)~", TRegex::kCaseless);
  static const TRegex background(R"~(^BackgroundColor\s+(\S+))~", TRegex::kCaseless);
  // The underscore after the markers is matched just to keep it out of the text.
  static const TRegex line(R"~(^(\*+|[+-]+)(?:\[([^\]]+)\])?(_)?\s*(.+)$)~");
  static const TRegex icon(R"~(^<&[^>]+>)~");
  static const TRegex format(R"~(</?(?:b|i|u|s)>)~", TRegex::kCaseless);
  static const TRegex stereotype(R"~(<<[^>]+>>\s*$)~");

  StartKind(aModel, TQZLDiagramKind::dkMindMap, TQZLFlowDirection::fdLeftRight);
  aModel.Reserve(aLines.size(), aLines.size(), 0);
  // Pass 1: the style block.
  std::unordered_map<int64_t, TAlphaColor> depthColors;
  TAlphaColor defaultColor = 0;
  bool hasDefault = false;
  {
    bool inStyle = false, inNode = false;
    // A depth of -1 means that no depth rule is open. Opening a node rule closes a depth rule and
    // the other way round, so a colour belongs to one of them at most.
    int64_t depth = -1;
    VisitTrimmed(aLines, [&](std::string_view t) {
      if (SameTextAscii(t, "<style>")) {
        inStyle = true;
      } else if (SameTextAscii(t, "</style>")) {
        inStyle = inNode = false;
        depth = -1;
      } else if (!inStyle) {
      } else if (nodeRule.IsMatch(t)) {
        inNode = true;
        depth = -1;
      } else if (const TRegexMatch m = depthRule.Match(t); m.Success()) {
        const std::string_view digits = m.GroupView(1);
        int64_t d = -1;
        // A number too large for int64_t ends as -1, and the colours in that rule then apply to
        // nothing.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), d).ec != std::errc()) d = -1;
        depth = d;
        inNode = false;
      } else if (t == "}") {
        depth = -1;
        inNode = false;
      } else if (const TRegexMatch b = background.Match(t); b.Success()) {
        TAlphaColor c = 0;
        if (!TryParseColor(b.GroupView(1), c)) return;
        if (depth >= 0) {
          depthColors[depth] = c;
        } else if (inNode) {
          defaultColor = c;
          hasDefault = true;
        }
      }
    });
  }
  // Pass 2: the nodes. Entry k of a side is the last node of level k on that side.
  std::vector<std::string> sides[2];  // [0] left, [1] right
  int counter = 0;
  bool inStyle = false;
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (SameTextAscii(t, "<style>")) inStyle = true;
    if (inStyle) {
      if (SameTextAscii(t, "</style>")) inStyle = false;
      return;
    }
    // These lines steer the layout and name no node. The 10 is the length of " direction" with its
    // blank; the size test keeps the subtraction from wrapping around on short lines.
    if (SameTextAscii(t, "left side") || SameTextAscii(t, "right side") ||
        (t.size() >= 10 && SameTextAscii(t.substr(t.size() - 10), " direction")))
      return;
    const TRegexMatch m = line.Match(t);
    if (!m.Success()) return;
    // The marker run is counted as it stands: *** is level 3 on the right, -- is level 2 on the
    // left. Both * and + mean the right side.
    const size_t level = m.GroupView(1).size();
    const int8_t side = m.GroupView(1).front() == '-' ? -1 : 1;
    TAlphaColor color = 0;
    bool hasColor = !m.GroupView(2).empty() && TryParseColor(m.GroupView(2), color);
    if (!hasColor) {
      // The nearest setting wins: a colour in the line's own brackets, then the rule for its
      // depth, then the node default. Level 3 looks up depth 2.
      if (const auto it = depthColors.find(static_cast<int64_t>(level) - 1); it != depthColors.end()) {
        color = it->second;
        hasColor = true;
      } else if (hasDefault) {
        color = defaultColor;
        hasColor = true;
      }
    }
    std::string text = CleanDiagramLabel(m.GroupView(4));
    text = icon.ReplaceAll(text, "");
    text = format.ReplaceAll(text, "");
    text = stereotype.ReplaceAll(text, "");
    text = Trimmed(text);
    // Tested after all clean-up, since a line may hold nothing but an icon or a stereotype.
    // Leaving before the counter moves keeps the numbering free of gaps.
    if (text.empty()) return;
    const std::string id = Numbered("mind_", ++counter);
    std::vector<std::string>& own = sides[side > 0 ? 1 : 0];
    // The root belongs to neither side, so its id goes into entry 1 of both; otherwise the first
    // branch on the other side would find no parent. Entry 0 stays unused, which lets levels serve
    // as indexes.
    if (level == 1) {
      aModel.AddNode(id, text, F::ftEllipse, true, 0, color, hasColor);
      for (std::vector<std::string>& s : sides) {
        if (s.size() < 2) s.resize(2);
        s[1] = id;
      }
      return;
    }
    aModel.AddNode(id, text, F::ftProcess, true, side, color, hasColor);
    // The nearest shallower node of the own side; at level 1 the other side's root will do.
    const std::vector<std::string>& other = sides[side > 0 ? 0 : 1];
    std::string parent;
    // Walks up from the level above, but starts no higher than the last entry held, so a skipped
    // level costs nothing. For level 4 with own reaching level 2, k starts at min(3, 2) = 2 and
    // takes that node. Level is at least 2 here, so k starts at 1 or more and the unsigned counter
    // stops at 0.
    for (size_t k = std::min(level - 1, std::max<size_t>(own.size(), 2) - 1); k >= 1 && parent.empty(); --k) {
      if (k < own.size() && !own[k].empty())
        parent = own[k];
      else if (k == 1 && other.size() > 1)
        parent = other[1];
    }
    if (!parent.empty()) aModel.AddEdge(parent, id, "", false, kNoMarker);
    // Entries deeper than the node are cleared by truncation, so a skipped level is empty.
    own.resize(level + 1);
    own[level] = id;
  });
}

// Each change of state becomes a node, chained to the last state of the same signal. After @0, WB
// is Idle, @5, WB is Busy, there are two nodes joined by an edge with the text 5: the time on an
// edge is that of its target.
void TPNDPlantUMLParser::ParseTiming(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex declaration(
      R"~(^(robust|concise|clock|binary|analog|digital)\s+(?:"([^"]+)"|([\w.-]+))(?:\s+as\s+([\w.-]+))?)~",
      TRegex::kCaseless);
  static const TRegex change(R"~(^([\w.-]+)\s+is\s+(.+)$)~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  std::unordered_map<std::string, std::string> names, last;
  std::string time;
  int counter = 0;
  VisitTrimmed(aLines, [&](std::string_view t) {
    // Start and end tags were filtered out in Parse, so a leading @ is a time mark here. It holds
    // for all changes until the next mark.
    if (t.front() == '@') {
      time = std::string(t.substr(1));
    } else if (const TRegexMatch m = declaration.Match(t); m.Success()) {
      // The id is the alias, else the bare word, else the quoted text. robust "Web Browser" as WB
      // is addressed as WB and shown as Web Browser.
      const std::string id = !m.GroupView(4).empty() ? m.Group(4)
                             : !m.GroupView(3).empty() ? m.Group(3)
                                                       : m.Group(2);
      names[id] = !m.GroupView(2).empty() ? m.Group(2) : id;
    } else if (const TRegexMatch m = change.Match(t); m.Success()) {
      const std::string who = m.Group(1);
      std::string state = CleanDiagramLabel(m.GroupView(2));
      if (state.size() >= 2 && state.front() == '{' && state.back() == '}')
        state = state.substr(1, state.size() - 2);
      const auto name = names.find(who);
      const std::string id = Numbered("timing_", ++counter);
      aModel.AddNode(id, (name != names.end() ? name->second : who) + kCrLf + state, F::ftProcess, true);
      // An entry created just now is empty, which marks the first state of this signal: it gets no
      // incoming edge. Being a reference, previous also updates the map.
      std::string& previous = last[who];
      if (!previous.empty()) aModel.AddEdge(previous, id, time, false, kArrow);
      previous = id;
    }
  });
}

// Networks get numbered ids, but a host uses its name as id, so a host listed in two networks has
// an edge from each of them. The lines between a network and its closing brace belong to current.
void TPNDPlantUMLParser::ParseNwdiag(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex network(R"~(^network\s+([\w.-]+)\s*\{?)~", TRegex::kCaseless);
  static const TRegex host(R"~(^([\w.-]+)\s*(?:\[([^\]]*)\])?\s*;?$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  std::string current;
  int counter = 0;
  VisitTrimmed(aLines, [&](std::string_view t) {
    const std::string l = LowerCaseAscii(t);
    if (t == "{" || l == "nwdiag" || l == "nwdiag {") return;
    if (const TRegexMatch m = network.Match(t); m.Success()) {
      current = Numbered("network_", ++counter);
      aModel.AddNode(current, m.Group(1), F::ftPredefined, true);
      return;
    }
    if (t == "}") {
      current.clear();
      return;
    }
    // Hosts count only inside a network, and property lines must leave before the host pattern is
    // tried. The blank in each word lets a host be called address1.
    if (current.empty() || StartsWith(l, "address ") || StartsWith(l, "description ") ||
        StartsWith(l, "group "))
      return;
    if (const TRegexMatch m = host.Match(t); m.Success()) {
      const std::string name = m.Group(1);
      std::string text = name;
      // The attributes are shown under the name, one to a line, so web01 [shape = cloud] becomes
      // web01, a line break and shape = cloud.
      if (const std::string attributes = Trimmed(m.GroupView(2)); !attributes.empty()) {
        text += kCrLf;
        for (char c : attributes) {
          if (c == ',')
            text += kCrLf;
          else
            text.push_back(c);
        }
      }
      aModel.AddNode(name, text, F::ftProcess, true);
      aModel.AddEdge(current, name, "", false, kNoMarker);
    }
  });
}

void TPNDPlantUMLParser::ParseChronology(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex event(R"~(^\[([^\]]+)\]\s+happens\s+on\s+(.+)$)~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  int counter = 0;
  TChain chain;
  VisitTrimmed(aLines, [&](std::string_view t) {
    const TRegexMatch m = event.Match(t);
    if (!m.Success()) return;
    const std::string id = Numbered("chronology_", ++counter);
    // The date comes first in the text, then the event. Events are linked in the order of their
    // lines; dates are not compared.
    aModel.AddNode(id, CleanDiagramLabel(m.GroupView(2)) + kCrLf + CleanDiagramLabel(m.GroupView(1)),
                   F::ftPredefined, true);
    chain.Link(aModel, id, false, kArrow);
  });
}

// JSON and YAML are read alike: nesting follows the indentation, and lines holding just a bracket
// are skipped. This routine walks the lines itself because VisitTrimmed would take the indentation
// away.
void TPNDPlantUMLParser::ParseJsonYaml(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex pair(R"~(^"?([^":=]+)"?\s*[:=]\s*(.*)$)~");
  StartKind(aModel, TQZLDiagramKind::dkMindMap, TQZLFlowDirection::fdLeftRight);
  aModel.Reserve(aLines.size() + 1, aLines.size(), 0);
  aModel.AddNode("data_root", "Data", F::ftDatabase, true);
  mermaid::TAncestors stack;
  stack.Push(-1, "data_root");  // never dropped: every indentation is 0 or more
  int counter = 0;
  for (const std::string& raw : aLines) {
    std::string_view t = StripEnds(TrimDiagramText(raw), ",");
    if (t.empty() || t == "{" || t == "}" || t == "[" || t == "]") continue;
    const int64_t indent = mermaid::Indentation(raw);
    // Cuts list dashes, so - name: x is read as name: x. A line of dashes alone must take the
    // other branch: find_first_not_of would return npos, and substr throws for a start beyond the
    // end.
    t = StripEnds(t, "- ").empty() ? t.substr(t.size()) : t.substr(t.find_first_not_of("- "));
    std::string key, value;
    if (const TRegexMatch m = pair.Match(t); m.Success()) {
      key = Trimmed(m.GroupView(1));
      value = Trimmed(m.GroupView(2));
    } else {
      key = std::string(t);
    }
    std::string_view v = StripEnds(TrimDiagramText(value), ",");
    // Has to be decided before the brackets are stripped, or a lone { would be lost. No value, {
    // and [ announce deeper lines, whereas {} is complete: it is no container and shows just its
    // key.
    const bool container = v.empty() || v == "{" || v == "[";
    v = StripEnds(v, "\"'{}[]");
    const std::string parent = stack.ParentFor(indent);
    const std::string id = Numbered("data_", ++counter);
    aModel.AddNode(id, v.empty() ? key : key + kCrLf + std::string(v),
                   container ? F::ftPredefined : F::ftProcess, true);
    aModel.AddEdge(parent, id, "", false, kNoMarker);
    // Plain values are not pushed, so a deeper line can never hang on one of them.
    if (container) stack.Push(indent, id);
  }
}

// A form has no links of its own, so its cells are chained in reading order by dotted lines
// without markers.
void TPNDPlantUMLParser::ParseSalt(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex opener(R"~(^\{[+#^!])~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
  int counter = 0;
  TChain chain;
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (t == "{" || t == "}" || opener.IsMatch(t)) return;
    for (std::string_view piece : SplitAt(t, '|')) {
      // Leaves the caption of a widget: [OK] becomes OK. A cell with nothing left, or with the
      // lone dot of an empty grid cell, makes no node.
      piece = StripEnds(TrimDiagramText(piece), "[]\"'{}#+^!");
      if (piece.empty() || piece == ".") continue;
      const std::string id = Numbered("salt_", ++counter);
      aModel.AddNode(id, std::string(piece), F::ftManualInput, true);
      chain.Link(aModel, id, true, kNoMarker);
    }
  });
}

void TPNDPlantUMLParser::ParseGrammar(const TLines& aLines, TPNDDiagramModel& aModel) {
  // Accepts ::=, := and = as the sign. The body is lazy so that a final semicolon stays out: sum
  // ::= a b; gives sum and a b.
  static const TRegex rule(R"~(^([A-Za-z_][\w.-]*)\s*(?:::?=|=)\s*(.*?);?$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
  int counter = 0;
  TChain chain;
  VisitTrimmed(aLines, [&](std::string_view t) {
    const TRegexMatch m = rule.Match(t);
    const std::string id = Numbered("grammar_", ++counter);
    // A line that is no rule still gets a node with its full text, so continuation lines are kept
    // and stay in the chain.
    aModel.AddNode(id, m.Success() ? m.Group(1) + kCrLf + m.Group(2) : std::string(t),
                   F::ftPredefined, true);
    chain.Link(aModel, id, false, kArrow);
  });
}

void TPNDPlantUMLParser::ParseFileTree(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex tag(R"~(<[^>]+>)~");
  StartKind(aModel, TQZLDiagramKind::dkMindMap, TQZLFlowDirection::fdLeftRight);
  aModel.AddNode("files_root", "/", F::ftPredefined, true);
  std::unordered_set<std::string> known{"files_root"};
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (t.front() != '/') return;
    const std::string line = tag.ReplaceAll(t, "");
    std::vector<std::string_view> parts;
    for (std::string_view p : SplitAt(line, '/'))
      if (!p.empty()) parts.push_back(p);
    std::string parent = "files_root", path;
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string name = Trimmed(CleanDiagramLabel(parts[i]));
      if (name.empty()) continue;
      path += "/" + name;
      // A part is a folder when more parts follow or the line ends in a slash. The line cannot be
      // empty here, as its first character is a slash, which the tag pattern cannot remove.
      const bool folder = i + 1 < parts.size() || line.back() == '/';
      // The first mention fixes text and shape; later ones add neither node nor edge.
      if (known.insert(path).second) {
        aModel.AddNode(path, folder ? name + "/" : name, folder ? F::ftPredefined : F::ftDocument, true);
        aModel.AddEdge(parent, path, "", false, kNoMarker);
      }
      // Runs for known parts too, otherwise new files in a known folder would hang on the root.
      parent = path;
    }
  });
}

void TPNDPlantUMLParser::ParseDitaa(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex alnum(R"~([A-Za-z0-9])~");
  static const TRegex tags(R"~(\{(?:c|d|io|mo|o|s|tr)\})~", TRegex::kCaseless);
  static const TRegex colour(R"~(\bc[A-Z0-9]{3}\b)~", TRegex::kCaseless);
  static const TRegex marks(R"~([-+<>^v]+)~");
  struct TTagShape {
    std::string_view Tag;
    F Shape;
  };
  static constexpr std::array<TTagShape, 7> kTagShapes = {{
      {"{c}", F::ftDecision}, {"{d}", F::ftDocument}, {"{io}", F::ftData},
      {"{mo}", F::ftManualOperation}, {"{tr}", F::ftManualOperation}, {"{o}", F::ftEllipse},
      {"{s}", F::ftDatabase}}};
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  std::unordered_set<std::string> seen;
  int counter = 0;
  TChain chain;
  VisitTrimmed(aLines, [&](std::string_view t) {
    // Box borders such as +---+ have no bar and so no cells.
    if (t.find('|') == std::string_view::npos) return;
    for (std::string_view piece : SplitAt(t, '|')) {
      piece = TrimDiagramText(piece);
      if (!alnum.IsMatch(piece)) continue;
      const std::string lower = LowerCaseAscii(piece);
      F shape = F::ftProcess;
      // The first table entry found in the cell wins, not the first tag in the text. The search
      // uses the lowered copy, since the table is in lower case.
      for (const TTagShape& s : kTagShapes) {
        if (lower.find(s.Tag) == std::string::npos) continue;
        shape = s.Shape;
        break;
      }
      std::string text = tags.ReplaceAll(piece, "");
      text = colour.ReplaceAll(text, "");
      text = Trimmed(marks.ReplaceAll(text, " "));
      // A text makes one node: a second cell with the same text adds neither node nor link.
      if (text.empty() || !seen.insert(text).second) continue;
      const std::string id = Numbered("ditaa_", ++counter);
      aModel.AddNode(id, text, shape, true);
      chain.Link(aModel, id, false, kArrow);
    }
  });
}

// The name serves as id throughout, so links and repeated declarations meet in the same node. The
// parent is the entity or relationship whose brace is open.
void TPNDPlantUMLParser::ParseChen(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex declaration(R"~(^(entity|relationship|attribute)\s+(?:"([^"]+)"|([\w.-]+)))~",
                                  TRegex::kCaseless);
  // The part between the dashes becomes the edge text: Customer -1- Order gives an edge with 1.
  static const TRegex link(
      R"~(^(?:"([^"]+)"|([\w.-]+))\s+-([^\s-]+)-\s+(?:"([^"]+)"|([\w.-]+))$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  std::string parent;
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (t.front() == '\'') return;
    if (t == "}") {
      parent.clear();
    } else if (const TRegexMatch m = declaration.Match(t); m.Success()) {
      const std::string kind = LowerCaseAscii(m.GroupView(1));
      const std::string name = !m.GroupView(2).empty() ? m.Group(2) : m.Group(3);
      const F shape = kind == "entity" ? F::ftDatabase : kind == "relationship" ? F::ftDecision : F::ftEllipse;
      aModel.AddNode(name, name, shape, true);
      if (kind == "attribute") {
        // An attribute outside any brace has no owner and stands alone.
        if (!parent.empty()) aModel.AddEdge(parent, name, "", false, kNoMarker);
      } else if (t.find('{') != std::string_view::npos) {
        // Without a brace on the line no body follows, so the parent stays as it was.
        parent = name;
      }
    } else if (const TRegexMatch m = link.Match(t); m.Success()) {
      const std::string first = !m.GroupView(1).empty() ? m.Group(1) : m.Group(2);
      const std::string second = !m.GroupView(4).empty() ? m.Group(4) : m.Group(5);
      aModel.AddNode(first, first, F::ftDatabase, true);
      aModel.AddNode(second, second, F::ftDatabase, true);
      aModel.AddEdge(first, second, m.Group(3), false, kNoMarker);
    }
  });
}

void TPNDPlantUMLParser::ParseGanttTasks(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex section(R"~(^--\s*(.+?)\s*--$)~");
  static const TRegex dependency(R"~(^\[([^\]]+)\]\s+starts\s+(?:at|after)\s+\[([^\]]+)\](?:'s\s+(start|end))?)~",
                                 TRegex::kCaseless);
  static const TRegex task(R"~(^\[([^\]]+)\]\s+(.+)$)~");
  static const TRegex project(R"~(^Project\s+(starts|ends)\s+(.+)$)~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdLeftRight);
  std::unordered_map<std::string, std::string> tasks;
  int taskCount = 0, sectionCount = 0;
  std::string currentSection;
  // Returns the id for a task name and creates the node on first mention, under the section open
  // at that moment. Later lines on the same task change neither its text nor its section. The
  // reference stays valid when more tasks are added, as unordered_map keeps its elements in place.
  auto addTask = [&](const std::string& aName, const std::string& aText) -> const std::string& {
    auto [it, added] = tasks.try_emplace(aName);
    if (added) {
      it->second = Numbered("puml_gantt_task_", ++taskCount);
      aModel.AddNode(it->second, aText, F::ftProcess, true);
      if (!currentSection.empty()) aModel.AddEdge(currentSection, it->second, "", false, kNoMarker);
    }
    return it->second;
  };
  VisitTrimmed(aLines, [&](std::string_view t) {
    if (t.front() == '\'') return;
    if (const TRegexMatch m = section.Match(t); m.Success()) {
      currentSection = Numbered("puml_gantt_section_", ++sectionCount);
      aModel.AddNode(currentSection, CleanDiagramLabel(m.GroupView(1)), F::ftPredefined, true);
    } else if (const TRegexMatch m = dependency.Match(t); m.Success()) {
      const std::string a = m.Group(1), b = m.Group(2);
      const std::string aId = addTask(a, a + kCrLf + Trimmed(t.substr(t.find(']') + 1)));
      const std::string bId = addTask(b, b);
      // Points from the earlier task to the one that waits: [Test] starts at [Build]'s end gives
      // Build to Test with the text end. Without a start or end word the text is dependency.
      aModel.AddEdge(bId, aId, m.GroupView(3).empty() ? std::string("dependency") : m.Group(3), false, kArrow);
    } else if (const TRegexMatch m = task.Match(t); m.Success()) {
      // The rest of the line goes under the name: [Build] lasts 5 days shows Build and, below it,
      // lasts 5 days.
      addTask(m.Group(1), m.Group(1) + kCrLf + m.Group(2));
    } else if (const TRegexMatch m = project.Match(t); m.Success()) {
      aModel.AddNode("puml_gantt_project", "Project" + kCrLf + LowerCaseAscii(m.GroupView(1)) + " " + m.Group(2),
                     F::ftTerminator, true);
    }
  });
}

}  // namespace pnd
