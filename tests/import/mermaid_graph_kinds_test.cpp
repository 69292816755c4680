// Mermaid kinds read as graphs: state, class, entity, requirement, git, C4, sankey, architecture
// and block diagrams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;

// Checks the diagram kinds whose statements name things and relate them, each through a table of
// text, expected nodes and expected edges. State diagrams default to top-down and the other tables
// here to left-right. A recurring rule is that a name used in a relation creates its node at once,
// and a later declaration completes that node in place, so node order follows first mention. Bare
// stands for such mentioned nodes and N for declared ones, unless its last argument is false.
// Titles and direction lines are checked outside the tables.
TEST(MermaidState, Cases) {
  // [*] is the start node on the left of an arrow and the end node on the right, and a composite
  // state shares both with the outer level. A description is taken only while the text still
  // equals the id: T takes its description, S keeps "Q", and a second description of Idle is
  // ignored. The arrow is looked for before the colon, so "A : go -> next" is a transition from
  // the state "A : go".
  CheckGraphCases(
      {
          {"transitions", "stateDiagram-v2\n[*] --> Idle\nIdle --> Busy : start\nBusy --> [*]",
           {N("__start__", "", F::ftStart), Bare("Idle"), Bare("Busy"), N("__end__", "", F::ftEnd)},
           {E("__start__", "Idle"), E("Idle", "Busy", "start"), E("Busy", "__end__")}},
          {"declared after use", "stateDiagram\nWait --> Go\nstate \"Waiting for data\" as Wait",
           {N("Wait", "Waiting for data"), Bare("Go")}, {E("Wait", "Go")}},
          {"first description stays", "stateDiagram\nIdle : the idle state\nIdle : other",
           {N("Idle", "the idle state")}, {}},
          {"quoted declaration beats a description",
           "stateDiagram\nstate \"Q\" as S\nS : desc\nstate T {\n}\nT : <b>x</b>",
           {N("S", "Q"), N("T", "<b>x</b>")}, {}},  // a declared state's text is still its id
          {"single arrow and composite [*]", "stateDiagram\nA -> B\nstate C {\n[*] --> D\n}\nD --> [*]",
           {Bare("A"), Bare("B"), N("C", "C"), N("__start__", "", F::ftStart), Bare("D"),
            N("__end__", "", F::ftEnd)},
           {E("A", "B"), E("__start__", "D"), E("D", "__end__")}},
          {"description with an arrow is a transition", "stateDiagram\nA : go -> next",
           {Bare("A : go"), Bare("next")}, {E("A : go", "next")}},
          {"empty ends", "stateDiagram\n --> B\nA -->\nA --> : x", {}, {}},
          {"notes and comments skipped", "stateDiagram\n%% c\nnote right of A\n  StateDiagram  ", {}, {}},
      },
      kFlow, kTD);
  EXPECT_EQ(Mermaid("stateDiagram\ndirection LR\nA-->B")->Direction(), kLR);
  // The later direction line wins, and RL counts as top-down here, whereas the flowchart header
  // "graph rl" gives left-right.
  EXPECT_EQ(Mermaid("stateDiagram\ndirection LR\ndirection RL\nA-->B")->Direction(), kTD);
}

TEST(MermaidClass, Cases) {
  // Edges run in written order, whichever side carries the marker: Animal <|-- Duck goes from
  // Animal to Duck, with the arrow in the last argument, the one for the source end. The id o2
  // checks that a leading o is not taken for the marker of "o--". A generic suffix such as ~T~ is
  // cut from the name, keywords ignore case, and the members inside braces make no nodes. Class B
  // is mentioned first and declared later, so it keeps its place but is expected as N.
  CheckGraphCases(
      {
          {"inheritance", "classDiagram\nAnimal <|-- Duck",
           {Bare("Animal"), Bare("Duck")}, {E("Animal", "Duck", "", false, A::eaNone, A::eaArrow)}},
          {"composition with label", "classDiagram\nCar *-- Wheel : has",
           {Bare("Car"), Bare("Wheel")}, {E("Car", "Wheel", "has", false, A::eaNone, A::eaFillRhombus)}},
          {"every token",
           "classDiagram\na --|> b\nc <|.. d\ne ..|> f\ng --* h\ni o-- j\nk --o l\nm <-- n\no2 --> p\n"
           "q <.. r\ns ..> t\nu -- v\nw .. x",
           {Bare("a"), Bare("b"), Bare("c"), Bare("d"), Bare("e"), Bare("f"), Bare("g"), Bare("h"),
            Bare("i"), Bare("j"), Bare("k"), Bare("l"), Bare("m"), Bare("n"), Bare("o2"), Bare("p"),
            Bare("q"), Bare("r"), Bare("s"), Bare("t"), Bare("u"), Bare("v"), Bare("w"), Bare("x")},
           {E("a", "b", "", false, A::eaArrow), E("c", "d", "", true, A::eaNone, A::eaArrow),
            E("e", "f", "", true, A::eaArrow), E("g", "h", "", false, A::eaFillRhombus),
            E("i", "j", "", false, A::eaNone, A::eaRhombus), E("k", "l", "", false, A::eaRhombus),
            E("m", "n", "", false, A::eaNone, A::eaArrow), E("o2", "p", "", false, A::eaArrow),
            E("q", "r", "", true, A::eaNone, A::eaArrow), E("s", "t", "", true, A::eaArrow),
            E("u", "v", "", false, A::eaNone), E("w", "x", "", true, A::eaNone)}},
          {"cardinalities belong to the ids", "classDiagram\nA \"1\" --> \"*\" B",
           {Bare("A \"1\""), Bare("\"*\" B")}, {E("A \"1\"", "\"*\" B")}},
          {"declarations", "classDiagram\nclass Shape {\n  +area() double\n}\ninterface Flyer\nENUM Color\n"
                           "annotation Note~T~\nclass Shape2~T~",
           {N("Shape", "Shape"), N("Flyer", "Flyer", F::ftEllipse), N("Color", "Color", F::ftData),
            N("Note", "Note"), N("Shape2", "Shape2")},
           {}},
          {"declaration after relation", "classDiagram\nA --> B\nclass B",
           {Bare("A"), N("B", "B")}, {E("A", "B")}},
      },
      kFlow, kLR);
  // TB must override the left-right default of this kind.
  EXPECT_EQ(Mermaid("classDiagram\ndirection TB\nA-->B")->Direction(), kTD);
}

TEST(MermaidEntity, Cases) {
  // The relationship token is kept in the edge label because the edge itself has no arrowheads for
  // it: "places" becomes "places  [||--o{]", with two spaces, and without a label the token stands
  // alone without brackets. Dots in the token make the edge dotted. Attribute lines within an
  // entity block add nothing.
  CheckGraphCases(
      {
          {"relationship", "erDiagram\nCUSTOMER ||--o{ ORDER : places",
           {N("CUSTOMER", "CUSTOMER", F::ftDatabase), N("ORDER", "ORDER", F::ftDatabase)},
           {E("CUSTOMER", "ORDER", "places  [||--o{]", false, A::eaNone)}},
          {"dotted", "erDiagram\nA }|..|{ B : uses",
           {N("A", "A", F::ftDatabase), N("B", "B", F::ftDatabase)}, {E("A", "B", "uses  [}|..|{]", true, A::eaNone)}},
          {"without label", "erDiagram\nA ||--|| B",
           {N("A", "A", F::ftDatabase), N("B", "B", F::ftDatabase)}, {E("A", "B", "||--||", false, A::eaNone)}},
          {"entity block and attributes", "erDiagram\nCAR {\n  string reg PK\n}\nCAR ||--o{ NAME : \"is &amp; has\"",
           {N("CAR", "CAR", F::ftDatabase), N("NAME", "NAME", F::ftDatabase)},
           {E("CAR", "NAME", "is & has  [||--o{]", false, A::eaNone)}},
      },
      kFlow, kLR);
  EXPECT_EQ(Mermaid("erDiagram\ntitle: Shop\nA ||--|| B")->Title(), "Shop");
}

TEST(MermaidRequirement, Cases) {
  // An undeclared name gets its shape from the side it first appears on: the source r2 is a
  // process, the target b a document. The relation word is put in lower case and sets the line
  // style: satisfies and copies are solid, traces and refines dotted. Inside a block the text line
  // replaces the name as node text, while relation lines are passed over until the closing brace.
  CheckGraphCases(
      {
          {"blocks and relations",
           "requirementDiagram\nrequirement r1 {\n  id: 1\n  text: The system shall work.\n}\n"
           "element e1 {\n  type: sim\n}\ndesignConstraint d1 {\n}\ne1 - satisfies -> r1\nr2 - traces -> r1\n"
           "e1 - Refines -> d1",
           {N("r1", "The system shall work.", F::ftDocument), N("e1", "e1"), N("d1", "d1", F::ftDecision),
            N("r2", "r2", F::ftProcess, false)},
           {E("e1", "r1", "satisfies"), E("r2", "r1", "traces", true), E("e1", "d1", "refines", true)}},
          {"relations inside a block are skipped",
           "requirementDiagram\nfunctionalRequirement f {\na - contains -> b\ntext: \"Quoted\"\n}",
           {N("f", "Quoted", F::ftDocument)}, {}},
          {"a new target is a document", "requirementDiagram\na - copies -> b",
           {Bare("a"), N("b", "b", F::ftDocument, false)}, {E("a", "b", "copies")}},
      },
      kFlow, kLR);
}

TEST(MermaidGit, Cases) {
  // Each branch remembers its latest node, and branch only copies the current one without
  // switching. With checkout dev, commit 2 belongs to dev, so the merge is reached from commit 1
  // on main and commit 2 on dev. Without it commit 2 stays on main and the two sources swap.
  // Commits and merges share one counter, and a merge becomes the latest node of its branch, so
  // commit 4 follows merge 3. An unknown branch supplies no edge, as with "switch x" and "merge
  // nowhere".
  CheckGraphCases(
      {
          {"branch and merge",
           "gitGraph\ncommit\nbranch dev\ncheckout dev\ncommit\ncheckout main\nmerge dev",
           {N("git_commit_1", "Commit 1"), N("git_commit_2", "Commit 2"),
            N("git_merge_3", "Merge dev", F::ftPredefined)},
           {E("git_commit_1", "git_commit_2", "dev"), E("git_commit_1", "git_merge_3", "main"),
            E("git_commit_2", "git_merge_3", "dev")}},
          {"without checkout the commit follows on main",
           "gitGraph\ncommit\nbranch dev\ncommit\ncheckout main\nmerge dev",
           {N("git_commit_1", "Commit 1"), N("git_commit_2", "Commit 2"),
            N("git_merge_3", "Merge dev", F::ftPredefined)},
           {E("git_commit_1", "git_commit_2", "main"), E("git_commit_2", "git_merge_3", "main"),
            E("git_commit_1", "git_merge_3", "dev")}},
          {"ids and counting", "gitGraph\ncommit id: \"fix-1\"\ncommit ID:abc tag: \"v1\"\nswitch x\ncommit",
           {N("git_commit_1", "fix-1"), N("git_commit_2", "abc"), N("git_commit_3", "Commit 3")},
           {E("git_commit_1", "git_commit_2", "main")}},
          {"fourth counted line", "gitGraph\ncommit\ncommit\nmerge nowhere\ncommit\ncherry-pick id: \"x\"",
           {N("git_commit_1", "Commit 1"), N("git_commit_2", "Commit 2"),
            N("git_merge_3", "Merge nowhere", F::ftPredefined), N("git_commit_4", "Commit 4")},
           {E("git_commit_1", "git_commit_2", "main"), E("git_commit_2", "git_merge_3", "main"),
            E("git_merge_3", "git_commit_4", "main")}},
      },
      kFlow, kLR);
  // Outer spaces are trimmed, the inner one stays.
  EXPECT_EQ(Mermaid("gitGraph\ntitle  My repo \ncommit")->Title(), "My repo");
}

TEST(MermaidC4, Cases) {
  // Ids lose their outer spaces, but element labels keep entities as written, so "Web &amp;"
  // stays. Rel_Back keeps the written order, from web to other, and creates the undeclared other.
  // The boundary adds no node, yet the relations between its braces are read.
  CheckGraphCases(
      {
          {"elements and relations",
           "C4Context\ntitle System &amp; context\nPerson(user, \"User\")\nSystemDb(db, \"Store\", \"desc\")\n"
           "Deployment_Node(host, \"Node\")\nContainer_Ext( web , \"Web &amp;\")\nSystem_Boundary(b, \"B\") {\n"
           "Rel(user, db, \"reads\")\nRel_Back(web, other, \"\")\n}",
           {N("user", "User", F::ftEllipse), N("db", "Store", F::ftDatabase), N("host", "Node", F::ftPredefined),
            N("web", "Web &amp;"), Bare("other")},
           {E("user", "db", "reads"), E("web", "other", "")}},
      },
      kFlow, kLR);
  // The title is decoded, unlike the element labels above.
  EXPECT_EQ(Mermaid("C4Context\ntitle System &amp; context\nPerson(a, \"A\")")->Title(), "System & context");
}

TEST(MermaidSankey, Cases) {
  // A flow needs exactly three fields and a source name, so the last three lines add nothing.
  // Quotes protect the comma in "C, Ltd", which then becomes part of the node id. The amount is
  // kept as text.
  CheckGraphCases(
      {
          {"flows", "sankey-beta\nA,B,10\n\"C, Ltd\",B,2.5\nA,B\nA,B,1,2\n,B,3",
           {N("sankey_A", "A"), N("sankey_B", "B"), N("sankey_C, Ltd", "C, Ltd")},
           {E("sankey_A", "sankey_B", "10"), E("sankey_C, Ltd", "sankey_B", "2.5")}},
      },
      kFlow, kLR);
}

TEST(MermaidArchitecture, Cases) {
  // "in" adds a dotted "contains" edge from the group, but not for a junction. The group store was
  // never declared, so it is created right after disk1, the service that names it. The icon sets
  // the shape regardless of case, so Disk matches disk. Port letters and {group} are dropped, and
  // <--> gives the same edge as -->.
  CheckGraphCases(
      {
          {"services and edges",
           "architecture-beta\ngroup api(cloud)[API]\nservice db(database)[Main store] in api\n"
           "service web(internet)[Web]\nservice disk1(Disk)[Disk] in store\nservice s(server)[S]\n"
           "junction j1 in api\ndb:L --> R:web\ndb:L -- R:web\nweb{group}:B <--> T:s\nalign x",
           {N("api", "API", F::ftPredefined), N("db", "Main store", F::ftDatabase), N("web", "Web", F::ftEllipse),
            N("disk1", "Disk", F::ftDatabase), N("store", "store", F::ftPredefined, false), N("s", "S"),
            N("j1", "", F::ftStart)},
           {E("api", "db", "contains", true, A::eaNone), E("store", "disk1", "contains", true, A::eaNone),
            E("db", "web"), E("db", "web", "", false, A::eaNone), E("web", "s")}},
      },
      kFlow, kLR);
}

TEST(MermaidBlock, Cases) {
  // Lines are read as in a flowchart, so just the first word of "c d e" becomes a node and the
  // second space line adds nothing. The word end is matched by case: END becomes a node.
  CheckGraphCases(
      {
          {"flow statements", "block-beta\ncolumns 3\na --> b\nblock:group1\nspace\nspace:2\nend\nEND\nc d e",
           {Bare("a"), Bare("b"), Bare("block"), Bare("space"), Bare("END"), Bare("c")}, {E("a", "b")}},
      },
      kFlow, kLR);
}

}  // namespace
}  // namespace pnd
