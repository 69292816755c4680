// Mermaid kinds whose structure lies in the indentation of their lines: mind maps, tree maps,
// tree views, Ishikawa diagrams and kanban boards.
#include "foundation/text_encoding.h"
#include "import/mermaid_kind_rules.h"
#include "import/mermaid_parser.h"
#include "import/regex.h"

namespace pnd {

using namespace mermaid;

namespace {

// Adds the tree edge from the parent, when there is one.
void AddTreeEdge(TPNDDiagramModel& aModel, const std::string& aParent, const std::string& aId) {
  if (!aParent.empty()) aModel.AddEdge(aParent, aId, "", false, TQZLDiagEdgeArrow::eaNone);
}

}  // namespace

// The id written in the text is not used: nodes are numbered in line order, so two lines with the
// same id stay two nodes. Nesting comes from the raw line's indentation through TAncestors;
// ParentFor is asked before Push, so the lookup sees earlier lines only.
void TPNDMermaidParser::ParseMindMap(const TLines& aLines, TPNDDiagramModel& aModel) {
  // Group 2 is the bracket with its delimiters, the form handed to ParseNodeShape: root((Plan))
  // gives root and ((Plan)). An id in front is required, and a trailing :::class is matched so
  // that it does not spoil the match, then dropped.
  static const TRegex bracketNode(
      R"~(^([\w.-]+)\s*(\(\[[^\]]*\]\)|\[\[[^\]]*\]\]|\[\([^\)]*\)\]|\(\(\([^\)]*\)\)\)|\(\([^\)]*\)\)|\{\{[^\}]*\}\}|\[/[^\]]*\\\]|\[\\[^\]]*/\]|\[/[^\]]*/\]|\[\\[^\]]*\\\]|>[^\]]*\]|\[[^\]]*\]|\{[^\}]*\}|\([^\)]*\))\s*(?:::\S+)?$)~");
  static const TRegex classSuffix(R"~(\s*:::\S+\s*$)~");
  StartKind(aModel, TQZLDiagramKind::dkMindMap);
  TAncestors ancestors;
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"mindmap"}),
                 [&](std::string_view t, std::string_view raw) {
                   // Lines such as ::icon(...) decorate a node and are none themselves. They leave
                   // before the counter moves and before Push, so they take no number and cannot
                   // become a parent.
                   if (TitleRuleA(t, aModel) || StartsWith(t, "::")) return;
                   const std::string id = Numbered("mind_", ++counter);
                   const int64_t indent = Indentation(raw);
                   const std::string parent = ancestors.ParentFor(indent);
                   TQZLFlowType shape = TQZLFlowType::ftProcess;
                   std::string text(t);
                   if (const TRegexMatch m = bracketNode.Match(t); m.Success()) {
                     std::string label;
                     // If the bracket is refused, text stays the whole line.
                     if (ParseNodeShape(m.GroupView(2), shape, label)) text = label;
                   } else {
                     text = classSuffix.ReplaceAll(t, "");
                   }
                   // This must follow the bracket rule because it overrides it: a line without a
                   // parent is an ellipse even when its bracket asked for another shape.
                   if (parent.empty()) shape = TQZLFlowType::ftEllipse;  // a root
                   // A bracket label passes the clean-up a second time here.
                   aModel.AddNode(id, CleanDiagramLabel(text), shape, true);
                   AddTreeEdge(aModel, parent, id);
                   ancestors.Push(indent, id);
                 });
}

// Tree maps are stored as mind maps, and a value becomes a second line of the node text: "Fruit":
// 12 gives Fruit, a line break and 12. Lines that do not start with a quoted name are skipped and
// leave the ancestors as they were.
void TPNDMermaidParser::ParseTreemap(const TLines& aLines, TPNDDiagramModel& aModel) {
  // The value is matched lazily so that a class at the end stays out of it: "Fruit": 12:::big
  // yields 12.
  static const TRegex item(R"~(^"([^"]+)"(?:\s*:\s*(.+?))?(?:\s*:::\S+)?$)~");
  StartKind(aModel, TQZLDiagramKind::dkMindMap);
  TAncestors ancestors;
  int counter = 0;
  VisitKindLines(
      aLines,
      SkipWords({"treemap", "treemap-beta"}),
      [&](std::string_view t, std::string_view raw) {
        const TRegexMatch m = item.Match(t);
        if (!m.Success()) return;
        std::string text = m.Group(1);
        const std::string value = Trimmed(m.GroupView(2));
        if (!value.empty()) text += kCrLf + value;
        const int64_t indent = Indentation(raw);
        const std::string parent = ancestors.ParentFor(indent);
        const std::string id = Numbered("treemap_", ++counter);
        aModel.AddNode(id, text, parent.empty() ? TQZLFlowType::ftPredefined : TQZLFlowType::ftProcess,
                       true);
        AddTreeEdge(aModel, parent, id);
        ancestors.Push(indent, id);
      });
}

void TPNDMermaidParser::ParseTreeView(const TLines& aLines, TPNDDiagramModel& aModel) {
  // The range is the box-drawing block, so the drawn guides go together with the blanks around
  // them, but only at the start of the line.
  static const TRegex lead(R"~(^[\x{2500}-\x{257F}\s]+)~");
  StartKind(aModel, TQZLDiagramKind::dkMindMap);
  TAncestors ancestors;
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"treeView-beta"}),
                 [&](std::string_view t, std::string_view raw) {
                   if (TitleRuleD(t, aModel)) return;
                   const std::string name = lead.ReplaceAll(t, "");
                   // A line of guides alone names nothing and must take neither a number nor an
                   // ancestor entry.
                   if (name.empty()) return;
                   // Depth is measured on the raw line, since name has already lost its guides.
                   const int64_t indent = Indentation(raw, true);
                   const std::string parent = ancestors.ParentFor(indent);
                   const std::string id = Numbered("treeview_", ++counter);
                   const bool folder = name.back() == '/';
                   // A trailing slash marks a folder and is not shown: src/ becomes a folder
                   // labelled src. A name made of slashes alone gives npos, hence the empty label.
                   const size_t end = name.find_last_not_of('/');
                   const std::string label = end == std::string::npos ? "" : name.substr(0, end + 1);
                   aModel.AddNode(id, label,
                                  folder ? TQZLFlowType::ftPredefined : TQZLFlowType::ftDocument, true);
                   AddTreeEdge(aModel, parent, id);
                   ancestors.Push(indent, id);
                 });
}

void TPNDMermaidParser::ParseIshikawa(const TLines& aLines, TPNDDiagramModel& aModel) {
  StartKind(aModel, TQZLDiagramKind::dkIshikawa);
  TAncestors ancestors;
  int counter = 0, causes = 0;
  // Must equal the id that the counter gives the first line, because the branches below tell
  // direct causes from deeper ones by comparing with it.
  const std::string head = "ishikawa_1";
  VisitKindLines(
      aLines, SkipWords({"ishikawa-beta"}),
      [&](std::string_view t, std::string_view raw) {
        if (TitleRuleD(t, aModel)) return;
        const size_t b = t.find_first_not_of(": "), e = t.find_last_not_of(": ");
        const std::string text =
            CleanDiagramLabel(b == std::string_view::npos ? std::string_view() : t.substr(b, e - b + 1));
        const std::string id = Numbered("ishikawa_", ++counter);
        const int64_t indent = Indentation(raw);
        std::string parent = ancestors.ParentFor(indent);
        if (counter == 1) {
          aModel.AddNode(id, text, TQZLFlowType::ftDecision, true, 0);
        } else {
          // A cause whose indentation yields no ancestor still belongs to the diagram, so it is
          // hung on the head.
          if (parent.empty()) parent = head;
          int8_t side = 0;
          const int32_t at = aModel.NodeIndexOf(parent);
          // A deeper cause takes the side of its parent, which an earlier line added, so a branch
          // stays on one side. With A and B directly under the head and A1 under A, the sides are
          // -1 for A and A1 and 1 for B.
          if (parent != head && at >= 0) {
            side = aModel.Nodes()[static_cast<size_t>(at)].Side;
          } else {
            // Direct causes of the head alternate between the two sides, the first on -1.
            ++causes;
            side = causes % 2 == 1 ? -1 : 1;
          }
          aModel.AddNode(id, text, TQZLFlowType::ftProcess, true, side);
          aModel.AddEdge(parent, id, "", false, TQZLDiagEdgeArrow::eaNone);
        }
        ancestors.Push(indent, id);
      });
}

// A board has two levels, so one remembered column replaces the ancestor stack. A card indented
// deeper than another card still hangs on the column.
void TPNDMermaidParser::ParseKanban(const TLines& aLines, TPNDDiagramModel& aModel) {
  // The id and the attribute block are optional: t1[Fix login]@{ priority: High } gives t1, Fix
  // login and priority: High.
  static const TRegex bracketItem(R"~(^(?:([\w.-]+))?\[([^\]]+)\](?:@\{\s*(.*?)\s*\})?$)~");
  static const TRegex bareItem(R"~(^([\w.-]+)(?:@\{\s*(.*?)\s*\})?$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  std::string column;
  int64_t columnIndent = -1;
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"kanban"}),
                 [&](std::string_view t, std::string_view raw) {
                   const int64_t indent = Indentation(raw);
                   std::string id, text, meta;
                   if (const TRegexMatch m = bracketItem.Match(t); m.Success()) {
                     id = m.Group(1);
                     text = m.Group(2);
                     meta = m.Group(3);
                   } else if (const TRegexMatch b = bareItem.Match(t); b.Success()) {
                     id = b.Group(1);
                     text = id;
                     meta = b.Group(2);
                   } else {
                     return;
                   }
                   ++counter;
                   // The counter also runs for items with an id of their own, so an unnamed third
                   // item gets number 3.
                   if (id.empty()) id = Numbered("kanban_", counter);
                   if (text.empty()) text = id;
                   if (!meta.empty()) {
                     text += kCrLf;
                     for (char c : meta) {
                       if (c == ',') text += kCrLf; else text.push_back(c);
                     }
                   }
                   // The first item always opens a column. With a column at indentation 2, an item
                   // at 4 is a card, and the next item at 2 or less opens a new column.
                   if (!column.empty() && columnIndent < indent) {
                     aModel.AddNode(id, text, TQZLFlowType::ftProcess, true);
                     aModel.AddEdge(column, id, "", false, TQZLDiagEdgeArrow::eaNone);
                   } else {
                     column = id;
                     columnIndent = indent;
                     aModel.AddNode(id, text, TQZLFlowType::ftPredefined, true);
                   }
                 });
}

}  // namespace pnd
