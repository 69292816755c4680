// PlantUML kinds that map onto flow charts and mind maps: timing, network, chronology, JSON and
// YAML, salt, grammar, files, ditaa, Chen and Gantt; and the mind map itself.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;
// The source format passed as the last argument to the CheckGraphCases calls below. A row there
// holds a name, the PlantUML source, the expected nodes and the expected edges, and the kind and
// direction after the rows hold for the whole table.
constexpr auto kPuml = TQZLDiagramFormat::dgPlantUML;
// JSON, YAML and file trees are expected to report this kind too, not just real mind maps.
constexpr auto kMind = TQZLDiagramKind::dkMindMap;

TEST(PlantUMLTiming, Cases) {
  // Edges join successive states of one participant, not neighbouring lines: Web User goes from
  // timing_1 to timing_3 with the later time, 100, as label, while DB and Other have a single
  // state and so no edge. WU resolves to its quoted name, and the undeclared Other stands under
  // its own.
  CheckGraphCases(
      {
          {"states chained with their times",
           "concise \"Web User\" as WU\nrobust DB\n@0\nWU is Idle\nDB is {hidden}\n@100\nWU is Waiting\nOther is x",
           {N("timing_1", "Web User\r\nIdle"), N("timing_2", "DB\r\nhidden"),
            N("timing_3", "Web User\r\nWaiting"), N("timing_4", "Other\r\nx")},
           {E("timing_1", "timing_3", "100")}},
      },
      kFlow, kLR, kPuml);
}

TEST(PlantUMLNetwork, Cases) {
  // A host named in two networks is one node with an edge from each, and the bare second web01
  // leaves the attributes of the first in place. Attributes split at the comma alone, hence the
  // blank before description. web00 stands outside both networks and gives no node.
  CheckGraphCases(
      {
          {"hosts in networks",
           "nwdiag {\nweb00;\nnetwork dmz {\naddress = \"210.x.x.x/24\"\n"
           "web01 [address = 210.x.x.1, description = \"w\"];\n}\nnetwork internal {\nweb01;\ndb [];\n}\n}",
           {N("network_1", "dmz", F::ftPredefined),
            N("web01", "web01\r\naddress = 210.x.x.1\r\n description = \"w\""),
            N("network_2", "internal", F::ftPredefined), N("db", "db")},
           {E("network_1", "web01", "", false, kNone), E("network_2", "web01", "", false, kNone),
            E("network_2", "db", "", false, kNone)}},
      },
      kFlow, kLR, kPuml);
}

TEST(PlantUMLChronologyGrammarSaltDitaa, Cases) {
  // Lines that don't parse use up no number, so Next is chronology_2 despite the noise before it.
  // In ditaa the second Doc cell adds neither node nor edge, and the marks go even inside a word:
  // "move-->cABC" loses its v, the arrow and the colour word, which leaves "mo e". In the Chen
  // case Name is tied to Person because it sits inside the braces, while Loose has no edge.
  CheckGraphCases(
      {
          {"chronology", "@startchronology\n[Launch] happens on 2024-01-01\nnoise\n[Next] happens on \"later\"",
           {N("chronology_1", "2024-01-01\r\nLaunch", F::ftPredefined),
            N("chronology_2", "later\r\nNext", F::ftPredefined)},
           {E("chronology_1", "chronology_2")}},
          {"ditaa", "@startditaa\n| {d} Doc | cBLU Box -> v |\nno bars\n| Doc |",
           {N("ditaa_1", "Doc", F::ftDocument), N("ditaa_2", "Box", F::ftProcess)},
           {E("ditaa_1", "ditaa_2")}},
          {"ditaa marks and colour words", "@startditaa\n|{c}move-->cABC|",
           {N("ditaa_1", "mo e", F::ftDecision)}, {}},
          {"chen",
           "@startchen\nentity Person {\nattribute Name\n}\nattribute Loose\n' comment\n"
           "Person -N- Owns\nrelationship Owns {\n}\n\"Big Car\" -1- Person",
           {N("Person", "Person", F::ftDatabase), N("Name", "Name", F::ftEllipse),
            N("Loose", "Loose", F::ftEllipse), N("Owns", "Owns", F::ftDatabase), N("Big Car", "Big Car", F::ftDatabase)},
           {E("Person", "Name", "", false, kNone), E("Person", "Owns", "N", false, kNone),
            E("Big Car", "Person", "1", false, kNone)}},
      },
      kFlow, kLR, kPuml);
  // Salt and grammar need a call of their own because they expect kTD as direction. The "." cell
  // of salt yields no node, and a grammar line with neither "=" nor "::=" becomes a node with its
  // whole text.
  CheckGraphCases(
      {
          {"salt", "@startsalt\n{\n{+\n| \"text\" | [Button] | . |\n}",
           {N("salt_1", "text", F::ftManualInput), N("salt_2", "Button", F::ftManualInput)},
           {E("salt_1", "salt_2", "", true, kNone)}},
          {"grammar", "@startebnf\nexpr = term;\nrule ::= a | b\nfree text",
           {N("grammar_1", "expr\r\nterm", F::ftPredefined), N("grammar_2", "rule\r\na | b", F::ftPredefined),
            N("grammar_3", "free text", F::ftPredefined)},
           {E("grammar_1", "grammar_2"), E("grammar_2", "grammar_3")}},
      },
      kFlow, kTD, kPuml);
}

TEST(PlantUMLTrees, JsonYamlAndFiles) {
  // JSON is read line by line, so an object written on one line stays one node with its raw text.
  // JSON array items keep their quotes, while the YAML value 'x' loses them. In the file tree both
  // /src lines share one folder node, and the markup has to go before the path is split, since the
  // slash in "</b>" would otherwise cut it.
  CheckGraphCases(
      {
          {"json nesting", "@startjson\n{\n  \"a\": {\n    \"b\": 1\n  },\n  \"c\": [\n    \"x\",\n    \"y\"\n  ]\n}",
           {N("data_root", "Data", F::ftDatabase), N("data_1", "a", F::ftPredefined), N("data_2", "b\r\n1"),
            N("data_3", "c", F::ftPredefined), N("data_4", "\"x\"", F::ftPredefined),
            N("data_5", "\"y\"", F::ftPredefined)},
           {E("data_root", "data_1", "", false, kNone), E("data_1", "data_2", "", false, kNone),
            E("data_root", "data_3", "", false, kNone), E("data_3", "data_4", "", false, kNone),
            E("data_3", "data_5", "", false, kNone)}},
          {"json on one line", "@startjson\n{\"a\": {\"b\": 1}}",
           {N("data_root", "Data", F::ftDatabase), N("data_1", "{\"a\": {\"b\": 1}}", F::ftPredefined)},
           {E("data_root", "data_1", "", false, kNone)}},
          {"yaml lists and tabs", "@startyaml\nitems:\n  - one\n\t- two\nname: 'x'",
           {N("data_root", "Data", F::ftDatabase), N("data_1", "items", F::ftPredefined),
            N("data_2", "one", F::ftPredefined), N("data_3", "two", F::ftPredefined), N("data_4", "name\r\nx")},
           {E("data_root", "data_1", "", false, kNone), E("data_1", "data_2", "", false, kNone),
            E("data_1", "data_3", "", false, kNone), E("data_root", "data_4", "", false, kNone)}},
          {"files", "@startfiles\n/src/main.c\n/src/util/\nnot a path\n/<b>doc</b>/a.txt",
           {N("files_root", "/", F::ftPredefined), N("/src", "src/", F::ftPredefined),
            N("/src/main.c", "main.c", F::ftDocument), N("/src/util", "util/", F::ftPredefined),
            N("/doc", "doc/", F::ftPredefined), N("/doc/a.txt", "a.txt", F::ftDocument)},
           {E("files_root", "/src", "", false, kNone), E("/src", "/src/main.c", "", false, kNone),
            E("/src", "/src/util", "", false, kNone), E("files_root", "/doc", "", false, kNone),
            E("/doc", "/doc/a.txt", "", false, kNone)}},
      },
      kMind, kLR, kPuml);
}

TEST(PlantUMLGanttTasks, Cases) {
  // A task gets its section edge first and then its dependency edge: "[Design]'s end" is labelled
  // "end", a plain "after" is labelled "dependency". The later "is 50% complete" line neither adds
  // a node nor changes the text of Design.
  CheckGraphCases(
      {
          {"tasks, sections and dependencies",
           "@startgantt\nProject starts 2024-01-01\n-- Phase 1 --\n[Design] lasts 5 days\n"
           "[Build] starts at [Design]'s end\n[Test] starts after [Build]\n[Design] is 50% complete\n' x",
           {N("puml_gantt_project", "Project\r\nstarts 2024-01-01", F::ftTerminator),
            N("puml_gantt_section_1", "Phase 1", F::ftPredefined),
            N("puml_gantt_task_1", "Design\r\nlasts 5 days"),
            N("puml_gantt_task_2", "Build\r\nstarts at [Design]'s end"),
            N("puml_gantt_task_3", "Test\r\nstarts after [Build]")},
           {E("puml_gantt_section_1", "puml_gantt_task_1", "", false, kNone),
            E("puml_gantt_section_1", "puml_gantt_task_2", "", false, kNone),
            E("puml_gantt_task_1", "puml_gantt_task_2", "end"),
            E("puml_gantt_section_1", "puml_gantt_task_3", "", false, kNone),
            E("puml_gantt_task_2", "puml_gantt_task_3", "dependency")}},
      },
      kFlow, kLR, kPuml);
}

// Mind maps.
TQZLDiagNode Mind(std::string id, std::string text, int8_t side, TAlphaColor color = 0, bool hasColor = false) {
  // Side 0 marks a root, drawn as an ellipse; 1 is the right side and -1 the left, both drawn as
  // boxes.
  TQZLDiagNode n = N(std::move(id), std::move(text), side == 0 ? F::ftEllipse : F::ftProcess, true, side);
  n.BackColor = color;
  n.HasBackColor = hasColor;
  return n;
}

TEST(PlantUMLMindMap, Cases) {
  // The marks decide the side here: "++ R" stays right after "left side", and "--- L1" stays left
  // after "right side". An inline colour must touch the marks, as a blank before the bracket turns
  // it into text. The icon-only line gives no node and takes no number, so Bold words hangs under
  // mind_3. Depth counts from 0, so ":depth(1)" colours the two-star nodes and the others fall
  // back to the general node style.
  CheckGraphCases(
      {
          {"levels", "@startmindmap\n* Root\n** A\n*** A1\n** B\n@endmindmap",
           {Mind("mind_1", "Root", 0), Mind("mind_2", "A", 1), Mind("mind_3", "A1", 1), Mind("mind_4", "B", 1)},
           {E("mind_1", "mind_2", "", false, kNone), E("mind_2", "mind_3", "", false, kNone),
            E("mind_1", "mind_4", "", false, kNone)}},
          {"sides, side lines and direction lines",
           "@startwbs\n+ Root\nleft side\n++ R\n-- L\nright side\nTop to Bottom DIRECTION\n--- L1",
           {Mind("mind_1", "Root", 0), Mind("mind_2", "R", 1), Mind("mind_3", "L", -1), Mind("mind_4", "L1", -1)},
           {E("mind_1", "mind_2", "", false, kNone), E("mind_1", "mind_3", "", false, kNone),
            E("mind_3", "mind_4", "", false, kNone)}},
          {"styles, inline colours, icons, tags",
           "@startmindmap\n<style>\nmindmapDiagram {\nnode {\nBackgroundColor lightgreen\n}\n"
           ":depth(1) {\nBackgroundColor #FF0000\n}\n}\n</style>\n* Root\n**[#00FF00] Leaf\n** [#00FF00] Text\n"
           "** <&star>\n*** <b>Bold</b> words <<tag>>\n**_ boxless",
           {Mind("mind_1", "Root", 0, 0xFF90EE90, true), Mind("mind_2", "Leaf", 1, 0xFF00FF00, true),
            Mind("mind_3", "[#00FF00] Text", 1, 0xFFFF0000, true), Mind("mind_4", "Bold words", 1, 0xFF90EE90, true),
            Mind("mind_5", "boxless", 1, 0xFFFF0000, true)},
           {E("mind_1", "mind_2", "", false, kNone), E("mind_1", "mind_3", "", false, kNone),
            E("mind_3", "mind_4", "", false, kNone), E("mind_1", "mind_5", "", false, kNone)}},
          {"no root gives no edges", "@startmindmap\n** A\n*** B\n",
           {Mind("mind_1", "A", 1), Mind("mind_2", "B", 1)}, {E("mind_1", "mind_2", "", false, kNone)}},
      },
      kMind, kLR, kPuml);
}

// Random mind maps against a table: the parent of a node is the latest earlier node of its own
// side on a shallower level, else the latest root.
TEST(PlantUMLMindMap, RandomMapsMatchTheirTable) {
  // The fixed seed yields the same maps on each run, so a failing round can be repeated.
  std::mt19937 random(44);
  const TAlphaColor palette[] = {0xFF102030, 0xFFA0B0C0, 0xFF00FF00};
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    struct TRow {
      int level;
      int8_t side;
      TAlphaColor color;
      bool hasColor;
      int parent;  // row index, -1 for none
    };
    // Keyed by depth, which is the level minus one; a depth without an entry has no style colour.
    std::map<int, TAlphaColor> depthColors;
    std::string text = "@startmindmap\n<style>\n";
    for (int depth = 0; depth < 4; ++depth)
      if (random() % 2) {
        depthColors[depth] = palette[random() % 3];
        char buffer[64];
        // The mask drops the alpha byte, as the source holds six hex digits; the parser must give
        // back 0xFF on top, as in the palette.
        std::snprintf(buffer, sizeof buffer, ":depth(%d) {\nBackgroundColor #%06X\n}\n", depth,
                      depthColors[depth] & 0xFFFFFF);
        text += buffer;
      }
    text += "</style>\n";
    std::vector<TRow> rows;
    int previous = 0;
    const int count = 5 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      // Zeroed, so a row without colour keeps 0 and false, the defaults of Mind.
      TRow r{};
      // The first row is always a root, so later rows can find a parent. After a root the other
      // levels run from 2 to 4, and after level 4 or deeper from 2 to 7, so levels get skipped and
      // some lie below the styled depths.
      r.level = i == 0 || random() % 10 == 0 ? 1 : 2 + static_cast<int>(random() % std::min(previous + 2, 6));
      r.side = r.level == 1 ? 0 : (random() % 2 ? 1 : -1);
      const bool own = random() % 4 == 0;
      std::string line(r.level, r.side < 0 ? '-' : (random() % 2 ? '*' : '+'));
      if (r.side < 0 || line[0] == '+')
        for (char& c : line) c = r.side < 0 ? '-' : '+';
      // An inline colour wins over the depth style, and it is written straight after the marks so
      // that it is read as a colour.
      if (own) {
        r.color = palette[random() % 3];
        r.hasColor = true;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "[#%06X]", r.color & 0xFFFFFF);
        line += buffer;
      } else if (depthColors.count(r.level - 1)) {
        r.color = depthColors[r.level - 1];
        r.hasColor = true;
      }
      r.parent = -1;
      if (r.level > 1) {
        // Walks back to the nearest match and doesn't stop at a root: after root, right level 2,
        // root, a right level 3 row hangs under row 1, not under the second root.
        for (int j = i - 1; j >= 0 && r.parent < 0; --j)
          if (rows[j].level > 1 && rows[j].side == r.side && rows[j].level < r.level) r.parent = j;
        // Runs on only if the first search found nothing; a level 2 row always ends up here.
        for (int j = i - 1; j >= 0 && r.parent < 0; --j)
          if (rows[j].level == 1) r.parent = j;
      }
      text += line + " node" + std::to_string(i) + "\n";
      rows.push_back(r);
      // Bounds how deep the next row may go.
      previous = r.level;
    }
    const auto m = PlantUML(text);
    std::vector<TQZLDiagNode> nodes;
    std::vector<TQZLDiagEdge> edges;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string id = "mind_" + std::to_string(i + 1);
      nodes.push_back(Mind(id, "node" + std::to_string(i), rows[i].side, rows[i].color, rows[i].hasColor));
      // Rows count from 0 and ids from 1, so parent row 0 is mind_1. Edges come in the order of
      // their children.
      if (rows[i].parent >= 0)
        edges.push_back(E("mind_" + std::to_string(rows[i].parent + 1), id, "", false, kNone));
    }
    // Vector equality checks the order as well as the content; the source is printed on failure.
    EXPECT_EQ(m->Nodes(), nodes) << text;
    EXPECT_EQ(m->Edges(), edges) << text;
  }
}

TEST(PlantUMLTrees, HostileNestingFinishes) {
  // A million stars, then a sibling at a skipped level; deep YAML indentation.
  const auto stars = PlantUML("@startmindmap\n* r\n" + std::string(1000000, '*') + " deep\n***** next\n");
  // Stops the test here on a wrong count, before back() reads the edges.
  ASSERT_EQ(stars->Nodes().size(), 3u);
  // Level 5 is shallower than the million-star node, so "next" can't hang under it and goes to the
  // root.
  EXPECT_EQ(stars->Edges().back(), E("mind_1", "mind_3", "", false, kNone));
  std::string yaml = "@startyaml\n";
  // Key i is indented by i blanks, one level deeper than the key before.
  for (int i = 0; i < 1000; ++i) yaml += std::string(i, ' ') + "k:\n";
  // One edge per key: the first from the data root, the other 999 from a key above.
  EXPECT_EQ(PlantUML(yaml)->Edges().size(), 1000u);
}

}  // namespace
}  // namespace pnd
