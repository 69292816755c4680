// Mermaid kinds built from indentation: mind maps, tree maps, tree views, Ishikawa diagrams and
// kanban boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;

// A line hangs from the nearest earlier line with less indentation: with root at 2, A at 4 and A1
// at 6, B at 4 goes back to root. A line with no such parent is a root without an edge. Roots are
// ellipses whatever bracket was written, as "root[Start]" shows.
TEST(MermaidMindMap, Cases) {
  // Ids number the nodes in text order. The "::icon" line gets no number and ":::" suffixes are
  // dropped from the label, so D is mind_4.
  CheckGraphCases(
      {
          {"tree", "mindmap\n  root((Central))\n    A\n      A1\n    B[Box]",
           {N("mind_1", "Central", F::ftEllipse), N("mind_2", "A"), N("mind_3", "A1"), N("mind_4", "Box")},
           {E("mind_1", "mind_2", "", false, kNone), E("mind_2", "mind_3", "", false, kNone),
            E("mind_1", "mind_4", "", false, kNone)}},
          {"shapes, suffixes, icons and a second root",
           "mindmap\nroot[Start]\n\tB{{Hex}}\n\tC:::urgent\n\t::icon(fa fa-book)\n  D(Soft) :::x\nsecond",
           {N("mind_1", "Start", F::ftEllipse), N("mind_2", "Hex", F::ftPreparation), N("mind_3", "C"),
            N("mind_4", "Soft"), N("mind_5", "second", F::ftEllipse)},
           {E("mind_1", "mind_2", "", false, kNone), E("mind_1", "mind_3", "", false, kNone),
            E("mind_1", "mind_4", "", false, kNone)}},
          // The bracket label is cleaned twice: "&amp;amp;" becomes "&amp;" and then "&".
          {"label cleaned twice", "mindmap\nr[\"&amp;amp;\"]", {N("mind_1", "&", F::ftEllipse)}, {}},
          {"plain text cleaned once", "mindmap\n&amp;amp;", {N("mind_1", "&amp;", F::ftEllipse)}, {}},
          {"title line", "mindmap\ntitle: Map\nx", {N("mind_1", "x", F::ftEllipse)}, {}},
      },
      TQZLDiagramKind::dkMindMap, kLR);
  // The rows above hold only nodes and edges, so the title needs its own check. The title line
  // makes no node, which is why x is mind_1 there.
  EXPECT_EQ(Mermaid("mindmap\ntitle: Map\nx")->Title(), "Map");
}

// A quoted name without a value is a section. With a value it is a leaf whose label is the name
// and the value on two lines, and a class suffix is dropped.
TEST(MermaidTreemap, Cases) {
  // The unquoted line is skipped without using up a number, so "Section 2" is treemap_4. It stands
  // at the outer level and therefore has no edge.
  CheckGraphCases(
      {
          {"sections and leaves",
           "treemap-beta\n\"Section 1\"\n    \"Leaf 1.1\": 12\n    \"Leaf 1.2\" : 5 :::cls\nunquoted\n\"Section 2\"",
           {N("treemap_1", "Section 1", F::ftPredefined), N("treemap_2", "Leaf 1.1\r\n12"),
            N("treemap_3", "Leaf 1.2\r\n5"), N("treemap_4", "Section 2", F::ftPredefined)},
           {E("treemap_1", "treemap_2", "", false, kNone), E("treemap_1", "treemap_3", "", false, kNone)}},
      },
      TQZLDiagramKind::dkMindMap, kLR);
}

// A trailing slash marks a folder, anything else is a file. The box-drawing prefix counts as
// indentation, so main.c, with the longer prefix, hangs from src, while README returns to project.
TEST(MermaidTreeView, Cases) {
  // All trailing slashes are removed, so "a//" becomes "a" and "//" a folder with an empty label.
  // A line of box characters alone makes no node.
  CheckGraphCases(
      {
          {"folders and files",
           "treeView-beta\nproject/\n\xE2\x94\x9C\xE2\x94\x80\xE2\x94\x80 src/\n"
           "\xE2\x94\x82   \xE2\x94\x94\xE2\x94\x80\xE2\x94\x80 main.c\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80 README",
           {N("treeview_1", "project", F::ftPredefined), N("treeview_2", "src", F::ftPredefined),
            N("treeview_3", "main.c", F::ftDocument), N("treeview_4", "README", F::ftDocument)},
           {E("treeview_1", "treeview_2", "", false, kNone), E("treeview_2", "treeview_3", "", false, kNone),
            E("treeview_1", "treeview_4", "", false, kNone)}},
          {"slashes only and box lines only", "treeView-beta\n//\n\xE2\x94\x82\n  a//",
           {N("treeview_1", "", F::ftPredefined), N("treeview_2", "a", F::ftPredefined)},
           {E("treeview_1", "treeview_2", "", false, kNone)}},
      },
      TQZLDiagramKind::dkMindMap, kLR);
  // Here the title keyword takes no colon. The blanks after it are skipped and entities are
  // decoded.
  EXPECT_EQ(Mermaid("treeView-beta\ntitle  &amp; files\na")->Title(), "& files");
}

// Direct children of the head alternate between side -1 and 1, starting with -1; deeper nodes take
// the side of their parent. Causes A, B and C get -1, 1, -1, and "Deep" gets -1 from C.
TEST(MermaidIshikawa, Cases) {
  // There is a single head, so a line indented no more than the head still hangs from it: A at 0
  // under a head at 2. Colons around a label are removed, as in "Cause C:" and "::: C :::".
  CheckGraphCases(
      {
          {"sides", "ishikawa-beta\nProblem\n  Cause A\n    Sub A1\n  Cause B\n  Cause C:\n      Deep\n",
           {N("ishikawa_1", "Problem", F::ftDecision), N("ishikawa_2", "Cause A", F::ftProcess, true, -1),
            N("ishikawa_3", "Sub A1", F::ftProcess, true, -1), N("ishikawa_4", "Cause B", F::ftProcess, true, 1),
            N("ishikawa_5", "Cause C", F::ftProcess, true, -1), N("ishikawa_6", "Deep", F::ftProcess, true, -1)},
           {E("ishikawa_1", "ishikawa_2", "", false, kNone), E("ishikawa_2", "ishikawa_3", "", false, kNone),
            E("ishikawa_1", "ishikawa_4", "", false, kNone), E("ishikawa_1", "ishikawa_5", "", false, kNone),
            E("ishikawa_5", "ishikawa_6", "", false, kNone)}},
          {"lines at the head's indentation hang from the head", "ishikawa-beta\n  Head\nA\n  B\n::: C :::",
           {N("ishikawa_1", "Head", F::ftDecision), N("ishikawa_2", "A", F::ftProcess, true, -1),
            N("ishikawa_3", "B", F::ftProcess, true, -1), N("ishikawa_4", "C", F::ftProcess, true, 1)},
           {E("ishikawa_1", "ishikawa_2", "", false, kNone), E("ishikawa_2", "ishikawa_3", "", false, kNone),
            E("ishikawa_1", "ishikawa_4", "", false, kNone)}},
      },
      TQZLDiagramKind::dkIshikawa, kLR);
}

// The first item sets the column indentation, and an item at that depth or less starts a new
// column and lowers it. After columns at 6 and 2, c at 4 is therefore a card of the third column.
TEST(MermaidKanban, Cases) {
  // An item without an id of its own is named after its position, so "[Review]", the third item,
  // is kanban_3. The metadata is split at the comma into label lines, and the blank after the
  // comma stays, hence " priority".
  CheckGraphCases(
      {
          {"columns and cards",
           "kanban\n  Open\n    task1[Write notes]\n    [Review]@{ assigned: bob, priority: High }\n  Done",
           {N("Open", "Open", F::ftPredefined), N("task1", "Write notes"),
            N("kanban_3", "Review\r\nassigned: bob\r\n priority: High"), N("Done", "Done", F::ftPredefined)},
           {E("Open", "task1", "", false, kNone), E("Open", "kanban_3", "", false, kNone)}},
          {"first item is a column; same indentation is a new column",
           "kanban\n      first\n  second\n  third\n    c@{ x }\n  not an item",
           {N("first", "first", F::ftPredefined), N("second", "second", F::ftPredefined),
            N("third", "third", F::ftPredefined), N("c", "c\r\nx")},
           {E("third", "c", "", false, kNone)}},
      },
      TQZLDiagramKind::dkFlowChart, kLR);
}

TEST(MermaidTrees, DeepNestingCostsOnlyMemory) {
  // Each line one step deeper than the last: a chain of 2000 nodes without recursion.
  std::string text = "ishikawa-beta\n";
  // Line i has i tabs, so each line is the only child of the one before it. The tabs alone come to
  // about 2 MB of text.
  for (int i = 0; i < 2000; ++i) text += std::string(static_cast<size_t>(i), '\t') + "n\n";
  const auto m = Mermaid(text);
  // These two checks must stop the test on failure, because back() on an empty vector is
  // undefined.
  ASSERT_EQ(m->Nodes().size(), 2000u);
  // A single chain has one edge fewer than it has nodes.
  ASSERT_EQ(m->Edges().size(), 1999u);
  EXPECT_EQ(m->Edges().back(), E("ishikawa_1999", "ishikawa_2000", "", false, kNone));
  EXPECT_EQ(m->Nodes().back().Side, -1);  // inherited down the whole chain
}

}  // namespace
}  // namespace pnd
