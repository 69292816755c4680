/*
 * Turns Mermaid text into a diagram model. Parse repairs the encoding, splits the text into lines,
 * steps over a closed front matter block and looks for a header line of a specialised kind; the
 * first one found sends the body to that kind's routine and ends the work. Without one, the lines
 * are read singly as flowchart or sequence statements, depending on the kind the model holds at
 * that moment. The flow readers share one view of the unread rest, and each cuts off the front
 * what it has matched, so they must run in reading order.
 */
#include "import/mermaid_parser.h"

#include <array>
#include <cstddef>

#include "foundation/text_encoding.h"
#include "import/diagram_parsers.h"
#include "import/mermaid_kind_rules.h"
#include "import/regex.h"

namespace pnd {

namespace mermaid {

// substr clamps its count, so a text shorter than the prefix compares unequal instead of reading
// past its end. An empty prefix matches every text.
bool StartsWith(std::string_view aText, std::string_view aPrefix) {
  return aText.substr(0, aPrefix.size()) == aPrefix;
}

std::string Trimmed(std::string_view aText) { return std::string(TrimDiagramText(aText)); }

// The word must be followed by whitespace or a colon, so "titles" is no title line. For "title:
// Sales" the cut at 5 leaves ": Sales", the loop drops the colon and trimming gives "Sales".
bool TitleRuleA(std::string_view aLine, TPNDDiagramModel& aModel) {
  static const TRegex re(R"~(^title[\s:])~", TRegex::kCaseless);
  if (!re.IsMatch(aLine)) return false;
  std::string_view rest = aLine.substr(5);
  while (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
  aModel.SetTitle(Trimmed(rest));
  return true;
}

// Needs at least one character after the whitespace, so a bare "title" is refused and the title
// already set stays. The text goes through label cleaning, where rule A only trims.
bool TitleRuleB(std::string_view aLine, TPNDDiagramModel& aModel) {
  static const TRegex re(R"~(^title\s+(.+)$)~", TRegex::kCaseless);
  const TRegexMatch m = re.Match(aLine);
  if (!m.Success()) return false;
  aModel.SetTitle(CleanDiagramLabel(m.GroupView(1)));
  return true;
}

// Accepts a plain space after the word, not a tab or a colon. The 6 is the length of "title " with
// its space.
bool TitleRuleC(std::string_view aLine, TPNDDiagramModel& aModel) {
  if (!StartsTextAscii("title ", aLine)) return false;
  aModel.SetTitle(Trimmed(aLine.substr(6)));
  return true;
}

// Unlike rule B the pattern asks for no text after the whitespace. The cut at 5 removes just the
// word and leaves that whitespace at the front of the cleaned text.
bool TitleRuleD(std::string_view aLine, TPNDDiagramModel& aModel) {
  static const TRegex re(R"~(^title\s+)~", TRegex::kCaseless);
  if (!re.IsMatch(aLine)) return false;
  aModel.SetTitle(CleanDiagramLabel(aLine.substr(5)));
  return true;
}

TQZLDiagEdge RelationEdge(const std::string& aFrom, const std::string& aTo, const std::string& aLabel,
                          const std::string& aToken) {
  TQZLDiagEdge e{aFrom, aTo, aLabel, aToken.find('.') != std::string::npos, kNoMarker, kNoMarker};
  // front() and back() are undefined on an empty string, so an empty token must leave here, as a
  // plain edge without markers.
  if (aToken.empty()) return e;
  if (aToken.front() == '<')
    e.FromArrow = kArrow;
  else if (aToken.back() == '>')
    e.Arrow = kArrow;
  // Runs after the arrow tests so that a rhombus replaces an arrow at the same end, while the
  // other end keeps its own. "*-->" gets a filled rhombus at the source and an arrow at the
  // target. Each chain sets one end at most, so "<-->" marks only the source.
  if (aToken.front() == '*')
    e.FromArrow = TQZLDiagEdgeArrow::eaFillRhombus;
  else if (aToken.back() == '*')
    e.Arrow = TQZLDiagEdgeArrow::eaFillRhombus;
  else if (aToken.front() == 'o')
    e.FromArrow = TQZLDiagEdgeArrow::eaRhombus;
  else if (aToken.back() == 'o')
    e.Arrow = TQZLDiagEdgeArrow::eaRhombus;
  return e;
}

// Counts until the first character that is no indentation: a tab and two spaces give 2 + 1 + 1 =
// 4. With aBoxDrawing, "├─ x" gives 1 + 1 + 1 = 3; without it the same line gives 0.
int64_t Indentation(std::string_view aLine, bool aBoxDrawing) {
  int64_t n = 0;
  size_t i = 0;
  while (i < aLine.size()) {
    if (aLine[i] == '\t') {
      n += 2;
      ++i;
    } else if (aLine[i] == ' ') {
      n += 1;
      ++i;
    } else if (aBoxDrawing && i + 2 < aLine.size() && aLine[i] == '\xE2' &&
               (aLine[i + 1] == '\x94' || aLine[i + 1] == '\x95') &&
               (static_cast<unsigned char>(aLine[i + 2]) & 0xC0) == 0x80) {
      // U+2500..U+257F are E2 94 80..E2 95 BF: three bytes, one step of indentation.
      n += 1;
      i += 3;
    } else {
      break;
    }
  }
  return n;
}

// Equal indentation is dropped too, so siblings do not become parent and child. With a at 0, b at
// 2 and c at 4, a line at 2 drops c and b and gets a. The drop is permanent, so call this once per
// line in text order, and then Push the line's own node at the same indentation.
std::string TAncestors::ParentFor(int64_t aIndent) {
  while (!fStack.empty() && fStack.back().first >= aIndent) fStack.pop_back();
  return fStack.empty() ? std::string() : fStack.back().second;
}

}  // namespace mermaid

using namespace mermaid;

namespace {

constexpr TQZLDiagramDiagnosticSeverity kWarning = TQZLDiagramDiagnosticSeverity::dsWarning;

using TKindRoutine = void (*)(const std::vector<std::string>&, TPNDDiagramModel&);

}  // namespace

void TPNDMermaidParser::Parse(std::string_view aText, TPNDDiagramModel& aModel) {
  // The default for text without any header. The statement loop reads the kind back from the model
  // to choose its reader.
  aModel.SetKind(TQZLDiagramKind::dkFlowChart);
  // These strings must outlive the parse, because the trimmed views taken below point into them.
  const std::vector<std::string> lines = SplitDiagramLines(ValidUtf8(aText));

  // Front matter: an opening "---" as the first non-blank line, up to the next "---".
  size_t body = 0;
  // f is the zero-based index of the first non-blank line. With a blank line, "---", "title: X",
  // "---", the opening is at 1, the close at 3 and the body starts at 4.
  size_t f = 0;
  while (f < lines.size() && TrimDiagramText(lines[f]).empty()) ++f;
  if (f < lines.size() && TrimDiagramText(lines[f]) == "---") {
    size_t close = f + 1;
    while (close < lines.size() && TrimDiagramText(lines[close]) != "---") ++close;
    if (close < lines.size()) {
      body = close + 1;
    } else {
      // body stays 0 here, so the unclosed block is read as ordinary lines. The number is
      // one-based, hence f + 1.
      aModel.AddDiagnostic(kWarning, static_cast<int32_t>(f + 1), "MERMAID_UNCLOSED_FRONTMATTER",
                           "Mermaid frontmatter has no closing --- delimiter.", lines[f]);
    }
  }
  const std::vector<std::string> bodyLines(lines.begin() + static_cast<ptrdiff_t>(body),
                                           lines.end());

  // Header scan: every body line is tested, so a header anywhere hands the whole text over.
  static const TRegex stateHeader(R"~(^stateDiagram(?:-v2)?$)~", TRegex::kCaseless);
  // The tail "(?:\s|$)" lets options follow on the header line but rejects a longer word. Patterns
  // that end in "$" want the header alone on its line, and the C4 pattern accepts whatever
  // follows.
  static const TRegex gitHeader(R"~(^gitGraph(?:\s|$))~", TRegex::kCaseless);
  static const TRegex c4Header(R"~(^C4(?:Context|Container|Component|Dynamic|Deployment))~",
                               TRegex::kCaseless);
  static const TRegex pieHeader(R"~(^pie(?:\s|$))~", TRegex::kCaseless);
  static const TRegex sankeyHeader(R"~(^sankey(?:-beta)?$)~", TRegex::kCaseless);
  static const TRegex packetHeader(R"~(^packet(?:-beta)?$)~", TRegex::kCaseless);
  static const TRegex treemapHeader(R"~(^treemap(?:-beta)?$)~", TRegex::kCaseless);
  static const TRegex blockHeader(R"~(^block(?:-beta)?$)~", TRegex::kCaseless);
  static const TRegex xyHeader(R"~(^xychart(?:-beta)?(?:\s+horizontal)?$)~", TRegex::kCaseless);
  struct THeader {
    const TRegex* Pattern;  // or, when null, the whole line equals Word
    std::string_view Word;
    TKindRoutine Routine;
  };
  // The size must equal the number of rows. Too many rows fail to compile, but a missing one would
  // leave an entry with neither pattern nor routine, and a null Routine must not be called.
  const std::array<THeader, 23> headers = {{
      {&stateHeader, "", &ParseStateDiagram},
      {nullptr, "classDiagram", &ParseClassDiagram},
      {nullptr, "mindmap", &ParseMindMap},
      {nullptr, "erDiagram", &ParseErDiagram},
      {nullptr, "requirementDiagram", &ParseRequirementDiagram},
      {&gitHeader, "", &ParseGitGraph},
      {nullptr, "timeline", &ParseTimeline},
      {nullptr, "journey", &ParseJourney},
      {&c4Header, "", &ParseC4},
      {&pieHeader, "", &ParsePie},
      {&sankeyHeader, "", &ParseSankey},
      {&packetHeader, "", &ParsePacket},
      {nullptr, "kanban", &ParseKanban},
      {nullptr, "architecture-beta", &ParseArchitecture},
      {&treemapHeader, "", &ParseTreemap},
      {&blockHeader, "", &ParseBlock},
      {nullptr, "quadrantChart", &ParseQuadrantChart},
      {&xyHeader, "", &ParseXYChart},
      {nullptr, "radar-beta", &ParseRadar},
      {nullptr, "venn-beta", &ParseVenn},
      {nullptr, "ishikawa-beta", &ParseIshikawa},
      {nullptr, "treeView-beta", &ParseTreeView},
      {nullptr, "gantt", &ParseGantt},
  }};
  // Lines form the outer loop, so the earliest header in the text decides, not the order of the
  // table.
  for (const std::string& line : bodyLines) {
    const std::string_view t = TrimDiagramText(line);
    for (const THeader& h : headers) {
      if (h.Pattern != nullptr ? h.Pattern->IsMatch(t) : SameTextAscii(t, h.Word)) {
        // The routine gets every body line, including the header and whatever stands above it, and
        // has to skip the header itself.
        h.Routine(bodyLines, aModel);
        return;
      }
    }
  }

  // Statement loop: flowchart and sequence statements.
  static const TRegex graphHeader(R"~(^(?:graph|flowchart)\s*(TD|TB|BT|LR|RL)?\s*$)~",
                                  TRegex::kCaseless);
  static const TRegex titleLine(R"~(^title[\s:])~", TRegex::kCaseless);
  // The "\b" demands a whole word: "endpoint --> x" passes on to the flow reader, while a line
  // starting with the word "end" is reported here.
  static const TRegex unsupported(
      R"~(^(subgraph\b|end\b|direction\b|classDef\b|class\b|style\b|linkStyle\b|click\b|accTitle\b|accDescr\b|autonumber\b|activate\b|deactivate\b|loop\b|alt\b|else\b|opt\b|par\b|and\b|rect\b|box\b|critical\b|break\b|---))~",
      TRegex::kCaseless);
  // Walks lines rather than bodyLines so that i + 1 stays the line number in the whole text, front
  // matter included.
  for (size_t i = body; i < lines.size(); ++i) {
    std::string_view t = TrimDiagramText(lines[i]);
    const size_t comment = t.find("%%");
    // Trimmed again after the cut, since "A --> B %% note" leaves a trailing space. A line that is
    // all comment becomes empty and is skipped.
    if (comment != std::string_view::npos) t = TrimDiagramText(t.substr(0, comment));
    if (t.empty()) continue;
    const auto lineNo = static_cast<int32_t>(i + 1);
    if (const TRegexMatch m = graphHeader.Match(t); m.Success()) {
      aModel.SetKind(TQZLDiagramKind::dkFlowChart);
      // Without a direction the group is empty and the chart runs top-down. The model gets only
      // the axis: RL becomes left-right and BT top-down.
      const std::string dir = UpperCaseAscii(m.GroupView(1));
      aModel.SetDirection(dir == "LR" || dir == "RL" ? TQZLFlowDirection::fdLeftRight
                                                     : TQZLFlowDirection::fdTopDown);
    } else if (StartsTextAscii("sequenceDiagram", t)) {
      // Takes effect from the next line on; a later graph header switches back to flow statements.
      aModel.SetKind(TQZLDiagramKind::dkSequence);
    } else if (titleLine.IsMatch(t)) {
      // The result can be ignored because titleLine is the same pattern that rule A tests.
      TitleRuleA(t, aModel);
    } else if (unsupported.IsMatch(t)) {
      aModel.AddDiagnostic(kWarning, lineNo, "MERMAID_UNSUPPORTED_STATEMENT",
                           "The statement is recognized but is not rendered.", std::string(t));
    } else {
      // Sizes before the statement, compared with those after it. A statement that is only partly
      // understood but adds something therefore gives no warning.
      const size_t nodes = aModel.Nodes().size(), edges = aModel.Edges().size(),
                   participants = aModel.Participants().size(),
                   events = aModel.SeqEvents().size();
      if (aModel.Kind() == TQZLDiagramKind::dkSequence)
        ParseSequenceStatement(t, aModel);
      else
        ParseFlowStatement(t, aModel);
      // By counts alone: re-mentioning or renaming what exists also counts as unrecognised.
      if (nodes == aModel.Nodes().size() && edges == aModel.Edges().size() &&
          participants == aModel.Participants().size() && events == aModel.SeqEvents().size())
        aModel.AddDiagnostic(kWarning, lineNo, "MERMAID_UNRECOGNIZED_LINE",
                             "The line was not recognized and was ignored.", std::string(t));
    }
  }
}

// Reads node group, link, node group and so on, joining each source to each target. "A & B --> C
// --> D" gives A to C, B to C, then C to D. Reading stops at the first piece that does not match;
// nodes and edges added before that stay in the model.
void TPNDMermaidParser::ParseFlowStatement(std::string_view aLine, TPNDDiagramModel& aModel) {
  // aLine is a line of the text that Parse made valid UTF-8, and the readers cut it only after
  // matches, so the rest stays valid and is matched as checked text: each match then costs what
  // it reads, not the length of the rest, and a long statement stays linear.
  std::string_view rest = aLine;
  std::vector<std::string> sources, targets;
  if (!ParseNodeGroup(rest, sources, aModel)) return;
  for (;;) {
    std::string label;
    bool dotted = false;
    TQZLDiagEdgeArrow arrow = TQZLDiagEdgeArrow::eaArrow;
    if (!ParseLink(rest, label, dotted, arrow)) break;
    // ParseNodeGroup appends to its list, and after the swap below targets still holds the
    // previous sources.
    targets.clear();
    if (!ParseNodeGroup(rest, targets, aModel)) break;
    for (const std::string& s : sources)
      for (const std::string& t : targets) aModel.AddEdge(s, t, label, dotted, arrow);
    // The group just reached is the source of the next link in the chain.
    sources.swap(targets);
  }
}

// Fails only when the first node is missing. After an "&" with no node behind it the ids read so
// far still count, and the "&" is already consumed.
bool TPNDMermaidParser::ParseNodeGroup(std::string_view& aRest, std::vector<std::string>& aIds,
                                       TPNDDiagramModel& aModel) {
  static const TRegex amp(R"~(^\s*&\s*)~");
  std::string id;
  if (!ParseNodeRef(aRest, id, aModel)) return false;
  aIds.push_back(id);
  for (;;) {
    const TRegexMatch m = amp.Match(TCheckedUtf8{aRest});
    if (!m.Success()) break;
    aRest.remove_prefix(m.End());
    if (!ParseNodeRef(aRest, id, aModel)) break;
    aIds.push_back(id);
  }
  return true;
}

bool TPNDMermaidParser::ParseNodeRef(std::string_view& aRest, std::string& aId,
                                     TPNDDiagramModel& aModel) {
  // A dash or dot belongs to the id only with a word character after it, so "api-v1[Login]" has
  // the id "api-v1", while "A-->B" stops at "A" and leaves the link unread. The bracket part is
  // optional, and its doubled forms are listed before the single ones they begin with.
  static const TRegex ref(
      R"~(^\s*(\w+(?:[-.]\w+)*)\s*(\(\[[^\]]*\]\)|\[\[[^\]]*\]\]|\[\([^\)]*\)\]|\(\(\([^\)]*\)\)\)|\(\([^\)]*\)\)|\{\{[^\}]*\}\}|\[/[^\]]*\\\]|\[\\[^\]]*/\]|\[/[^\]]*/\]|\[\\[^\]]*\\\]|>[^\]]*\]|\[[^\]]*\]|\{[^\}]*\}|\([^\)]*\))?)~");
  const TRegexMatch m = ref.Match(TCheckedUtf8{aRest});
  if (!m.Success()) return false;
  aId = m.Group(1);
  TQZLFlowType shape = TQZLFlowType::ftProcess;
  std::string label;
  // The last argument tells AddNode whether the statement spelled out a shape, as in "A[Start]",
  // or merely mentioned the id.
  if (!m.GroupView(2).empty() && ParseNodeShape(m.GroupView(2), shape, label))
    aModel.AddNode(aId, label, shape, true);
  else
    aModel.AddNode(aId, "", TQZLFlowType::ftProcess, false);
  aRest.remove_prefix(m.End());
  return true;
}

bool TPNDMermaidParser::ParseNodeShape(std::string_view aBracket, TQZLFlowType& aShape,
                                       std::string& aLabel) {
  struct TRule {
    std::string_view Open, Close;
    size_t Cut;
    TQZLFlowType Shape;
  };
  // The first matching row wins, so longer openers must precede their own prefixes: "((x))" also
  // fits "(" and ")", which would give the label "(x)". Cut is the number of characters taken off
  // each end: "([Start])" has 9, and 9 - 2 * 2 leaves the 5 of "Start".
  static constexpr std::array<TRule, 14> kRules = {{
      {"([", "])", 2, TQZLFlowType::ftTerminator},
      {"[[", "]]", 2, TQZLFlowType::ftPredefined},
      {"[(", ")]", 2, TQZLFlowType::ftDatabase},
      {"(((", ")))", 3, TQZLFlowType::ftEnd},
      {"((", "))", 2, TQZLFlowType::ftStart},
      {"{{", "}}", 2, TQZLFlowType::ftPreparation},
      {"[/", "\\]", 2, TQZLFlowType::ftManualOperation},
      {"[\\", "/]", 2, TQZLFlowType::ftManualOperation},
      {"[/", "/]", 2, TQZLFlowType::ftData},
      {"[\\", "\\]", 2, TQZLFlowType::ftData},
      {">", "]", 1, TQZLFlowType::ftManualInput},
      {"[", "]", 1, TQZLFlowType::ftProcess},
      {"{", "}", 1, TQZLFlowType::ftDecision},
      {"(", ")", 1, TQZLFlowType::ftProcess},
  }};
  aShape = TQZLFlowType::ftProcess;
  aLabel.clear();
  const std::string_view t = TrimDiagramText(aBracket);
  if (t.empty()) return false;
  for (const TRule& r : kRules) {
    // The size test must come before the subtraction, which is unsigned and would wrap for a text
    // shorter than the closer.
    if (!StartsWith(t, r.Open) || t.size() < r.Close.size() ||
        t.substr(t.size() - r.Close.size()) != r.Close)
      continue;
    aShape = r.Shape;
    // Where the two ends overlap ("[/]"), nothing lies between them.
    aLabel = t.size() > 2 * r.Cut ? CleanDiagramLabel(t.substr(r.Cut, t.size() - 2 * r.Cut))
                                  : std::string();
    return true;
  }
  return false;
}

bool TPNDMermaidParser::ParseLink(std::string_view& aRest, std::string& aLabel, bool& aDotted,
                                  TQZLDiagEdgeArrow& aArrow) {
  static const TRegex dashLabel(R"~(^\s*--\s+([^-][^-]*?)\s*-->\s*)~");
  static const TRegex dotLabel(R"~(^\s*-\.\s+([^.]+?)\s*\.->\s*)~");
  static const TRegex thickLabel(R"~(^\s*==\s+([^=]+?)\s*==>\s*)~");
  // The "[xo]" alternative stands before the plain dashes, so "---o" is read as one link with a
  // circle end, not as "---" and an id starting with "o".
  static const TRegex token(R"~(^\s*(-\.+->|-{2,4}>|={2,4}>|-{2,4}[xo]|-{3,5}|={3,5})\s*)~");
  static const TRegex pipeLabel(R"~(^\|([^|]*)\|\s*)~");
  aLabel.clear();
  aDotted = false;
  aArrow = TQZLDiagEdgeArrow::eaArrow;
  // The forms with the label inside the link, such as "-- yes -->". All three patterns end in ">",
  // so aArrow keeps the arrow set above.
  for (const TRegex* inline_ : {&dashLabel, &dotLabel, &thickLabel}) {
    const TRegexMatch m = inline_->Match(TCheckedUtf8{aRest});
    if (!m.Success()) continue;
    aLabel = CleanDiagramLabel(m.GroupView(1));
    // Looks at the link's own opening, so it has to run before the prefix is removed.
    aDotted = StartsWith(TrimDiagramText(aRest), "-.");
    aRest.remove_prefix(m.End());
    return true;
  }
  const TRegexMatch m = token.Match(TCheckedUtf8{aRest});
  if (!m.Success()) return false;
  const std::string tok = m.Group(1);
  aRest.remove_prefix(m.End());
  aDotted = tok.find('.') != std::string::npos;
  // The last character decides the target end. "---" and "===" end in none of these and get no
  // marker.
  switch (tok.back()) {
    case 'x': aArrow = TQZLDiagEdgeArrow::eaCross; break;
    case 'o': aArrow = TQZLDiagEdgeArrow::eaCircle; break;
    case '>': aArrow = TQZLDiagEdgeArrow::eaArrow; break;
    default: aArrow = TQZLDiagEdgeArrow::eaNone; break;
  }
  // A label in pipes must follow the token directly, apart from spaces the token pattern has
  // already taken: "-->|yes| B". When the closing pipe is missing the link still counts, but the
  // rest then starts with "|" and no target node can be read.
  if (const TRegexMatch p = pipeLabel.Match(TCheckedUtf8{aRest}); p.Success()) {
    aLabel = CleanDiagramLabel(p.GroupView(1));
    aRest.remove_prefix(p.End());
  }
  return true;
}

// Tries participant, message and note in turn, and the first match ends the statement. When none
// matches the model is untouched, which Parse detects by its counts.
void TPNDMermaidParser::ParseSequenceStatement(std::string_view aLine, TPNDDiagramModel& aModel) {
  static const TRegex participant(
      R"~(^\s*(?:participant|actor)\s+("[^"]+"|[\w.-]+)(?:\s+as\s+(.+))?\s*$)~",
      TRegex::kCaseless);
  // "Alice-->>Bob: Hi" splits into "Alice", "--", ">>", "Bob" and "Hi". The colon is required, but
  // the text after it may be empty.
  static const TRegex message(
      R"~(^\s*(\w+(?:[-.]\w+)*?)\s*(--?)(>>|>|x|\))\s*(\w+(?:[-.]\w+)*)\s*:\s*(.*)$)~");
  static const TRegex note(
      R"~(^\s*Note\s+(right of|left of|over)\s+([\w.-]+)\s*(?:,\s*([\w.-]+)\s*)?:\s*(.*)$)~",
      TRegex::kCaseless);
  if (const TRegexMatch m = participant.Match(aLine); m.Success()) {
    // The second argument comes from the "as" part and is cleaned from an empty group when there
    // is none.
    aModel.AddParticipant(CleanDiagramLabel(m.GroupView(1)), CleanDiagramLabel(m.GroupView(2)));
    return;
  }
  if (const TRegexMatch m = message.Match(aLine); m.Success()) {
    TQZLSeqEvent e;
    e.EventType = TQZLSeqEventType::seMessage;
    e.FromActor = m.Group(1);
    e.ToActor = m.Group(4);
    e.Text = CleanDiagramLabel(m.GroupView(5));
    e.Dotted = m.GroupView(2) == "--";
    const std::string_view head = m.GroupView(3);
    // Both ">" and ")" fall through to the open arrow.
    e.Arrow = head == "x"    ? TQZLSeqArrow::saCross
              : head == ">>" ? TQZLSeqArrow::saFilled
                             : TQZLSeqArrow::saOpen;
    // Actors need no declaration, so a message registers both of its ends, without a label. This
    // precedes the move, which gives up the fields of e.
    aModel.AddParticipant(e.FromActor, "");
    aModel.AddParticipant(e.ToActor, "");
    aModel.AddSeqEvent(std::move(e));
    return;
  }
  if (const TRegexMatch m = note.Match(aLine); m.Success()) {
    TQZLSeqEvent e;
    e.EventType = TQZLSeqEventType::seNote;
    // The pattern ignores case, so "Right Of" is brought to the single spelling "right of".
    e.NotePosition = LowerCaseAscii(m.GroupView(1));
    e.FromActor = m.Group(2);
    // Filled only for a note with two names, as in "Note over A,B: text"; otherwise the group is
    // empty.
    e.ToActor = m.Group(3);
    e.Text = CleanDiagramLabel(m.GroupView(4));
    e.Dotted = false;
    e.Arrow = TQZLSeqArrow::saFilled;
    aModel.AddParticipant(e.FromActor, "");
    aModel.AddSeqEvent(std::move(e));
  }
}

}  // namespace pnd
