// Mermaid kinds that are graphs: state, class, entity, requirement, git, C4, sankey,
// architecture and block diagrams.
#include <map>

#include "foundation/text_encoding.h"
#include "import/mermaid_kind_rules.h"
#include "import/mermaid_parser.h"
#include "import/regex.h"

namespace pnd {

using namespace mermaid;

namespace {

// Cuts "left <arrow> right[: label]" at the arrow starting at byte aAt; the label is cleaned.
void SplitRelation(std::string_view aLine, size_t aAt, size_t aArrowLength, std::string& aLeft,
                   std::string& aRight, std::string& aLabel) {
  // The line "A --> B: go" with aAt 2 and aArrowLength 3 gives A, B and "go". Either side may come
  // out empty, which the callers check; aAt plus aArrowLength must lie within the line.
  aLeft = Trimmed(aLine.substr(0, aAt));
  std::string_view right = aLine.substr(aAt + aArrowLength);
  aLabel.clear();
  const size_t colon = right.find(':');
  if (colon != std::string_view::npos) {
    aLabel = CleanDiagramLabel(right.substr(colon + 1));
    right = right.substr(0, colon);
  }
  aRight = Trimmed(right);
}

}  // namespace

// Reads states, transitions and descriptions line by line. Nesting is flattened: a state line with
// an opening brace adds its node, and the lines inside it are treated like the outer ones.
void TPNDMermaidParser::ParseStateDiagram(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^stateDiagram(?:-v2)?\s*$)~", TRegex::kCaseless);
  static const TRegex dirLR(R"~(^direction\s+LR\s*$)~", TRegex::kCaseless);
  static const TRegex dirTD(R"~(^direction\s+(TB|TD|BT|RL)\s*$)~", TRegex::kCaseless);
  static const TRegex state(R"~(^state\s+(?:"([^"]+)"\s+as\s+)?([\w.-]+)\s*(?:\{)?$)~",
                            TRegex::kCaseless);
  static const TRegex description(R"~(^([\w.-]+)\s*:\s*(.+)$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart, TQZLFlowDirection::fdTopDown);
  VisitKindLines(
      aLines, [](std::string_view t) { return header.IsMatch(t); },
      [&](std::string_view t, std::string_view) {
        if (dirLR.IsMatch(t)) {
          aModel.SetDirection(TQZLFlowDirection::fdLeftRight);
        } else if (dirTD.IsMatch(t)) {
          aModel.SetDirection(TQZLFlowDirection::fdTopDown);
        } else if (const TRegexMatch m = state.Match(t); m.Success()) {
          const std::string id = m.Group(2);
          aModel.AddNode(id, m.GroupView(1).empty() ? id : m.Group(1), TQZLFlowType::ftProcess,
                         true);
        } else if (size_t at = t.find("-->"), len = 3;
                   at != std::string_view::npos || (len = 2, at = t.find("->")) != std::string_view::npos) {
          std::string left, right, label;
          // The length is 3 for the long arrow, which is tried first: a search for the short one
          // would hit inside it and leave "A -" as the left side of "A --> B".
          SplitRelation(t, at, len, left, right, label);
          if (left.empty() || right.empty()) return;
          // Every "[*]" maps to the one start or end node.
          if (left == "[*]") {
            // The side of the arrow decides what "[*]" means: on the left the start, on the right
            // the end. The two need different ids to remain two nodes.
            left = "__start__";
            aModel.AddNode(left, "", TQZLFlowType::ftStart, true);
          } else {
            // States merely mentioned in a transition are added without text and with false as
            // last argument; lines that declare or describe a state pass true.
            aModel.AddNode(left, "", TQZLFlowType::ftProcess, false);
          }
          if (right == "[*]") {
            right = "__end__";
            aModel.AddNode(right, "", TQZLFlowType::ftEnd, true);
          } else {
            aModel.AddNode(right, "", TQZLFlowType::ftProcess, false);
          }
          aModel.AddEdge(left, right, label, false, kArrow);
        } else if (const TRegexMatch d = description.Match(t); d.Success()) {
          aModel.AddNode(d.Group(1), CleanDiagramLabel(d.GroupView(2)), TQZLFlowType::ftProcess,
                         true);
        }
      });
}

// Adds a node per declared or related class and an edge per relation. Member lists are not shown,
// since member lines have no branch of their own.
void TPNDMermaidParser::ParseClassDiagram(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^classDiagram\s*$)~", TRegex::kCaseless);
  // Only the axis is kept: BT counts as top-down and RL as left-right.
  static const TRegex dirTD(R"~(^direction\s+(TB|TD|BT)\s*$)~", TRegex::kCaseless);
  static const TRegex dirLR(R"~(^direction\s+(LR|RL)\s*$)~", TRegex::kCaseless);
  // No end anchor, so "class A {" declares A and the rest of the line is ignored.
  static const TRegex declaration(R"~(^(class|interface|enum|annotation)\s+([\w.-]+))~",
                                  TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines, [](std::string_view t) { return t == "}" || header.IsMatch(t); },
      [&](std::string_view t, std::string_view) {
        std::string token;
        int32_t pos = 0;
        if (dirTD.IsMatch(t)) {
          aModel.SetDirection(TQZLFlowDirection::fdTopDown);
        } else if (dirLR.IsMatch(t)) {
          aModel.SetDirection(TQZLFlowDirection::fdLeftRight);
        } else if (FindRelationArrow(t, token, pos)) {
          std::string left, right, label;
          // Here pos counts from 1 and SplitRelation from 0: in "A <|-- B" the arrow has pos 3 and
          // is cut at byte 2.
          SplitRelation(t, static_cast<size_t>(pos - 1), token.size(), left, right, label);
          if (left.empty() || right.empty()) return;
          aModel.AddNode(left, "", TQZLFlowType::ftProcess, false);
          aModel.AddNode(right, "", TQZLFlowType::ftProcess, false);
          // RelationEdge gets the arrow token too, the only trace of the relation's kind left
          // after the split.
          aModel.Edges().push_back(RelationEdge(left, right, label, token));
        } else if (const TRegexMatch m = declaration.Match(t); m.Success()) {
          const std::string word = LowerCaseAscii(m.GroupView(1));
          const TQZLFlowType shape = word == "interface" ? TQZLFlowType::ftEllipse
                                     : word == "enum"    ? TQZLFlowType::ftData
                                                         : TQZLFlowType::ftProcess;
          aModel.AddNode(m.Group(2), m.Group(2), shape, true);
        }
      });
}

// Entities become database nodes, whether a relation or an opening line names them. Attribute
// lines such as "string name" fit neither pattern and add nothing.
void TPNDMermaidParser::ParseErDiagram(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex relation(
      R"~(^([\w.-]+)\s+(\S*(?:--|\.\.)\S*)\s+([\w.-]+)\s*(?::\s*(.*))?$)~");
  static const TRegex entity(R"~(^([\w.-]+)\s*\{$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines, [](std::string_view t) { return t == "}" || SameTextAscii(t, "erDiagram"); },
      [&](std::string_view t, std::string_view) {
        if (TitleRuleA(t, aModel)) return;
        if (const TRegexMatch m = relation.Match(t); m.Success()) {
          const std::string rel = m.Group(2);
          const std::string label = CleanDiagramLabel(m.GroupView(4));
          const std::string from = m.Group(1), to = m.Group(3);
          aModel.AddNode(from, from, TQZLFlowType::ftDatabase, true);
          aModel.AddNode(to, to, TQZLFlowType::ftDatabase, true);
          // The line "A ||--o{ B : places" yields the text "places  [||--o{]", and the sign alone
          // when there is no label. The cardinality lives on in the text only, as both ends go
          // without markers.
          aModel.Edges().push_back({from, to, label.empty() ? rel : label + "  [" + rel + "]",
                                    rel.find("..") != std::string::npos, kNoMarker, kNoMarker});
        } else if (const TRegexMatch e = entity.Match(t); e.Success()) {
          aModel.AddNode(e.Group(1), e.Group(1), TQZLFlowType::ftDatabase, true);
        }
      });
}

// Keeps state between lines: while current is set, lines belong to that block and, apart from a
// new block opening, only its text line is used. Relations are therefore read only after the
// closing brace.
void TPNDMermaidParser::ParseRequirementDiagram(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex block(
      R"~(^(requirement|functionalRequirement|interfaceRequirement|performanceRequirement|physicalRequirement|designConstraint|element)\s+([\w.-]+)\s*\{$)~",
      TRegex::kCaseless);
  static const TRegex relation(
      R"~(^([\w.-]+)\s*-\s*(contains|copies|derives|satisfies|verifies|refines|traces)\s*->\s*([\w.-]+)$)~",
      TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  std::string current;
  // Remembered along with current, so that the text line adds the node again with the shape of its
  // block.
  TQZLFlowType shape = TQZLFlowType::ftDocument;
  VisitKindLines(aLines, SkipWords({"requirementDiagram"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleA(t, aModel)) return;
    if (t == "}") {
      current.clear();
    } else if (const TRegexMatch m = block.Match(t); m.Success()) {
      current = m.Group(2);
      const std::string word = LowerCaseAscii(m.GroupView(1));
      shape = word == "element"            ? TQZLFlowType::ftProcess
              : word == "designconstraint" ? TQZLFlowType::ftDecision
                                           : TQZLFlowType::ftDocument;
      aModel.AddNode(current, current, shape, true);
    } else if (!current.empty()) {
      if (StartsTextAscii("text:", t))
        aModel.AddNode(current, CleanDiagramLabel(t.substr(5)), shape, true);
    } else if (const TRegexMatch r = relation.Match(t); r.Success()) {
      const std::string kind = LowerCaseAscii(r.GroupView(2));
      // A relation may name something that has no block of its own, so both ends are added here,
      // the source as a process and the target as a document.
      aModel.AddNode(r.Group(1), "", TQZLFlowType::ftProcess, false);
      aModel.AddNode(r.Group(3), "", TQZLFlowType::ftDocument, false);
      aModel.AddEdge(r.Group(1), r.Group(3), kind, kind == "traces" || kind == "refines", kArrow);
    }
  });
}

// Follows the commands like a small interpreter. The variable head is the commit the next one
// attaches to, branch the current name, and heads the latest commit of each branch; head and
// heads[branch] move together after each commit or merge.
void TPNDMermaidParser::ParseGitGraph(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex commitId(R"~(\bid\s*:\s*(?:"([^"]+)"|([^\s]+)))~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  std::map<std::string, std::string> heads{{"main", ""}};  // branch name to its head commit
  std::string branch = "main", head;
  int counter = 0;
  VisitKindLines(
      aLines, [](std::string_view t) { return StartsTextAscii("gitgraph", t); },
      [&](std::string_view t, std::string_view) {
        if (TitleRuleC(t, aModel)) return;
        const std::string lower = LowerCaseAscii(t);
        if (StartsWith(lower, "branch ")) {
          const std::string name = CleanDiagramLabel(t.substr(7));
          if (!name.empty()) heads[name] = head;
        } else if (StartsWith(lower, "checkout ") || StartsWith(lower, "switch ")) {
          // 9 and 7 are the lengths of "checkout " and "switch ". The name is cut from t, not from
          // lower, so lower-casing the command does not touch it.
          const std::string name = CleanDiagramLabel(t.substr(lower[0] == 'c' ? 9 : 7));
          head = heads[name];  // a new name gets an entry without commits
          branch = name;
        } else if (StartsWith(lower, "merge ")) {
          // Commits and merges share the counter: a commit, a merge and a commit give
          // git_commit_1, git_merge_2 and git_commit_3.
          ++counter;
          const std::string merged = CleanDiagramLabel(t.substr(6));
          const std::string id = "git_merge_" + std::to_string(counter);
          aModel.AddNode(id, "Merge " + merged, TQZLFlowType::ftPredefined, true);
          if (!head.empty()) aModel.AddEdge(head, id, branch, false, kArrow);
          const auto other = heads.find(merged);
          // The second parent is linked only when the merged branch is known, has a commit and is
          // not at head already, which would double the edge from head. With commit 1 at the head
          // of main and commit 2 at the head of dev, merging dev into main links both to
          // git_merge_3.
          if (other != heads.end() && !other->second.empty() && other->second != head)
            aModel.AddEdge(other->second, id, merged, false, kArrow);
          head = id;
          // Without this update, a later checkout of the branch would continue from an old commit.
          heads[branch] = id;
        } else if (StartsWith(lower, "commit")) {
          ++counter;
          const std::string id = "git_commit_" + std::to_string(counter);
          std::string label = "Commit " + std::to_string(counter);
          // An explicit id replaces only the label; the node id stays numbered, so repeated ids
          // cannot merge two commits.
          if (const TRegexMatch m = commitId.Match(t); m.Success())
            label = m.GroupView(1).empty() ? m.Group(2) : m.Group(1);
          aModel.AddNode(id, label, TQZLFlowType::ftProcess, true);
          if (!head.empty()) aModel.AddEdge(head, id, branch, false, kArrow);
          head = id;
          heads[branch] = id;
        }
      });
}

// Flattens the diagram: lone braces are skipped, and elements and relations become nodes and edges
// with no link to an enclosing deployment node.
void TPNDMermaidParser::ParseC4(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^C4(?:Context|Container|Component|Dynamic|Deployment))~",
                             TRegex::kCaseless);
  static const TRegex title(R"~(^title\s+(.*)$)~", TRegex::kCaseless);
  // Reads alias and quoted label; further arguments are left unread because no end anchor follows.
  // Person can stand before Person_Ext, since the bracket demanded after the word forces the
  // longer match.
  static const TRegex element(
      R"~(^(Person|Person_Ext|System|System_Ext|SystemDb|SystemDb_Ext|Container|Container_Ext|ContainerDb|ContainerDb_Ext|Component|Component_Ext|ComponentDb|ComponentDb_Ext|Deployment_Node)\s*\(\s*([^,]+)\s*,\s*"([^"]+)")~",
      TRegex::kCaseless);
  static const TRegex rel(R"~(^Rel(?:_[A-Za-z]+)?\s*\(\s*([^,]+)\s*,\s*([^,]+)\s*,\s*"([^"]*)")~",
                          TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines, [](std::string_view t) { return t == "{" || t == "}" || header.IsMatch(t); },
      [&](std::string_view t, std::string_view) {
        if (const TRegexMatch m = title.Match(t); m.Success()) {
          aModel.SetTitle(CleanDiagramLabel(m.GroupView(1)));
        } else if (const TRegexMatch e = element.Match(t); e.Success()) {
          const std::string word = LowerCaseAscii(e.GroupView(1));
          // The text "db" is sought anywhere in the word, so containerdb_ext counts as a database
          // as well as systemdb.
          const TQZLFlowType shape = StartsWith(word, "person") ? TQZLFlowType::ftEllipse
                                     : word.find("db") != std::string::npos
                                         ? TQZLFlowType::ftDatabase
                                     : StartsWith(word, "deployment") ? TQZLFlowType::ftPredefined
                                                                      : TQZLFlowType::ftProcess;
          // The pattern lets blanks trail the alias; they must go, or relations would address
          // another id.
          aModel.AddNode(Trimmed(e.GroupView(2)), e.Group(3), shape, true);
        } else if (const TRegexMatch r = rel.Match(t); r.Success()) {
          const std::string from = Trimmed(r.GroupView(1)), to = Trimmed(r.GroupView(2));
          aModel.AddNode(from, "", TQZLFlowType::ftProcess, false);
          aModel.AddNode(to, "", TQZLFlowType::ftProcess, false);
          aModel.AddEdge(from, to, r.Group(3), false, kArrow);
        }
      });
}

// Each row of three fields becomes an edge whose text is the amount. Ids carry the node name, so
// rows that repeat a name share its node.
void TPNDMermaidParser::ParseSankey(const TLines& aLines, TPNDDiagramModel& aModel) {
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines,
      SkipWords({"sankey", "sankey-beta"}),
      [&](std::string_view t, std::string_view) {
        // Comma-separated values: a double quote switches quoting and is dropped.
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        // The row "Coal, hard",Grid,25 gives the three fields Coal, hard and Grid and 25, because
        // the comma between the quotes does not end a field.
        for (char c : t) {
          if (c == '"') {
            quoted = !quoted;
          } else if (c == ',' && !quoted) {
            fields.push_back(CleanDiagramLabel(field));
            field.clear();
          } else {
            field.push_back(c);
          }
        }
        fields.push_back(CleanDiagramLabel(field));
        // Source and target must have a name; an empty amount is let through.
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) return;
        const std::string from = "sankey_" + fields[0], to = "sankey_" + fields[1];
        aModel.AddNode(from, fields[0], TQZLFlowType::ftProcess, true);
        aModel.AddNode(to, fields[1], TQZLFlowType::ftProcess, true);
        aModel.AddEdge(from, to, fields[2], false, kArrow);
      });
}

void TPNDMermaidParser::ParseArchitecture(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex align(R"~(^align\s+)~", TRegex::kCaseless);
  // The line "service db(database)[Store] in api" gives kind service, id db, icon database, label
  // Store and parent api; icon and parent are optional.
  static const TRegex item(
      R"~(^(group|service)\s+([\w.-]+)(?:\(([^)]*)\))?\[([^\]]+)\](?:\s+in\s+([\w.-]+))?$)~",
      TRegex::kCaseless);
  static const TRegex junction(R"~(^junction\s+([\w.-]+)(?:\s+in\s+([\w.-]+))?$)~",
                               TRegex::kCaseless);
  static const TRegex edge(
      R"~(^([\w.-]+)(?:\{group\})?:[TBLR]\s*(?:<)?--(?:>)?\s*[TBLR]:([\w.-]+)(?:\{group\})?$)~",
      TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines,
      [](std::string_view t) { return SameTextAscii(t, "architecture-beta") || align.IsMatch(t); },
      [&](std::string_view t, std::string_view) {
        if (const TRegexMatch m = item.Match(t); m.Success()) {
          const std::string icon = LowerCaseAscii(m.GroupView(3));
          auto has = [&](const char* w) { return icon.find(w) != std::string::npos; };
          // The group test comes first, so a group with a cloud icon keeps the group's shape. A
          // missing icon leaves an empty text that contains none of the words and yields a
          // process.
          const TQZLFlowType shape = SameTextAscii(m.GroupView(1), "group")
                                         ? TQZLFlowType::ftPredefined
                                     : has("database") || has("disk") ? TQZLFlowType::ftDatabase
                                     : has("internet") || has("cloud") ? TQZLFlowType::ftEllipse
                                                                       : TQZLFlowType::ftProcess;
          const std::string id = m.Group(2), parent = m.Group(5);
          aModel.AddNode(id, m.Group(4), shape, true);
          if (!parent.empty()) {
            // The parent may be named before its own line, so it is added here for the edge to
            // start from.
            aModel.AddNode(parent, parent, TQZLFlowType::ftPredefined, false);
            aModel.AddEdge(parent, id, "contains", true, kNoMarker);
          }
        } else if (const TRegexMatch j = junction.Match(t); j.Success()) {
          aModel.AddNode(j.Group(1), "", TQZLFlowType::ftStart, true);
        } else if (const TRegexMatch e = edge.Match(t); e.Success()) {
          aModel.AddNode(e.Group(1), "", TQZLFlowType::ftProcess, false);
          aModel.AddNode(e.Group(2), "", TQZLFlowType::ftProcess, false);
          // Names cannot hold a ">", so finding one in the line means the arrow has it.
          aModel.AddEdge(e.Group(1), e.Group(2), "", false,
                         t.find('>') != std::string_view::npos ? kArrow : kNoMarker);
        }
      });
}

// Leaves nodes and edges to ParseFlowStatement, so block diagrams share the flowchart syntax. The
// header, layout lines and "end" are held back here, as they would otherwise be read as flow
// statements.
void TPNDMermaidParser::ParseBlock(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^block(?:-beta)?$)~", TRegex::kCaseless);
  static const TRegex layout(R"~(^(columns|space)(?::|\s))~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  VisitKindLines(
      aLines,
      [](std::string_view t) { return t == "end" || header.IsMatch(t) || layout.IsMatch(t); },
      [&](std::string_view t, std::string_view) { ParseFlowStatement(t, aModel); });
}

}  // namespace pnd
