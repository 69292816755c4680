// Mermaid charts and schedules read as small graphs: pie, quadrant, XY, radar and Venn charts,
// packets, timelines, journeys and Gantt texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_test_support.h"

namespace pnd {
namespace {

using namespace test;

// Feeds small chart texts to the parser and compares the nodes and edges that come back, so the
// expected tables define how each chart kind becomes a graph. CheckGraphCases gets a table of
// name, text, expected nodes and expected edges, plus the kind and direction shared by the table.
// Titles are not part of a case, so separate Mermaid calls check them. Node ids carry running
// numbers or source names, and edges refer to those ids, so a change in numbering breaks both
// lists.
TEST(MermaidPie, Cases) {
  // A slice value stays as written: 1,5 keeps its comma in both the node text and the edge label.
  // The value "1." ends in a bare dot, so that line gives neither node nor edge. showData is an
  // option and must not end up as the title.
  CheckGraphCases(
      {
          {"slices", "pie title Pets\n\"Dogs\" : 386\n\"Cats\" : 85.5\n\"Rats\":1,5\n\"Bad\" : 1.",
           {N("pie_root", "Pets", F::ftEllipse), N("pie_slice_1", "Dogs\r\n386", F::ftPreparation),
            N("pie_slice_2", "Cats\r\n85.5", F::ftPreparation), N("pie_slice_3", "Rats\r\n1,5", F::ftPreparation)},
           {E("pie_root", "pie_slice_1", "386", false, kNone), E("pie_root", "pie_slice_2", "85.5", false, kNone),
            E("pie_root", "pie_slice_3", "1,5", false, kNone)}},
          {"showData then a slice", "pie showData\n\"A\" : 1",
           {N("pie_root", "Pie chart", F::ftEllipse), N("pie_slice_1", "A\r\n1", F::ftPreparation)},
           {E("pie_root", "pie_slice_1", "1", false, kNone)}},
          {"title line", "pie\ntitle  Key &amp; values\n\"A\" : 2",
           {N("pie_root", "Key & values", F::ftEllipse), N("pie_slice_1", "A\r\n2", F::ftPreparation)},
           {E("pie_root", "pie_slice_1", "2", false, kNone)}},
      },
      kFlow, kLR);
  // The default title exists even when no node does, so the chart's name cannot be taken from the
  // first node.
  EXPECT_EQ(Mermaid("pie showData")->Title(), "Pie chart");
  EXPECT_TRUE(Mermaid("pie showData")->Nodes().empty());
  // The root keeps the text it was made with.
  const auto m = Mermaid("pie title One\ntitle Two\n");
  EXPECT_EQ(m->Title(), "Two");
  // The whole list is compared, which also shows that a second title line adds no second root.
  EXPECT_EQ(m->Nodes(), std::vector<TQZLDiagNode>{N("pie_root", "One", F::ftEllipse)});
}

TEST(MermaidQuadrant, Cases) {
  // The point is placed by comparing x and y with 0.5, and 0.5 itself counts as right and upper:
  // [0.3, 0.6] goes to quadrant 2, [0.5, 0.5] to 1, [0.1, 0.2] to 3 and [1, 0] to 4. A quadrant
  // without its own line is added just before its first point. The line with a radius gives no
  // point and uses no number, so D is point 3.
  CheckGraphCases(
      {
          {"points and quadrants",
           "quadrantChart\ntitle Reach\nx-axis Low --> High\nquadrant-1 Expand\n"
           "Campaign A: [0.3, 0.6]\nCampaign B: [0.5, 0.5]\nCampaign C: [0.5, 0.5] radius: 10\n"
           "D: [ 0.1 , 0.2 ]\nE: [1, 0]",
           {N("quadrant_x-axis", "Low --> High", F::ftData), N("quadrant_1", "Expand", F::ftPredefined),
            N("quadrant_2", "Quadrant 2", F::ftPredefined), N("quadrant_point_1", "Campaign A\r\n[0.3, 0.6]", F::ftEllipse),
            N("quadrant_point_2", "Campaign B\r\n[0.5, 0.5]", F::ftEllipse),
            N("quadrant_3", "Quadrant 3", F::ftPredefined), N("quadrant_point_3", "D\r\n[0.1, 0.2]", F::ftEllipse),
            N("quadrant_4", "Quadrant 4", F::ftPredefined), N("quadrant_point_4", "E\r\n[1, 0]", F::ftEllipse)},
           {E("quadrant_2", "quadrant_point_1", "", false, kNone), E("quadrant_1", "quadrant_point_2", "", false, kNone),
            E("quadrant_3", "quadrant_point_3", "", false, kNone), E("quadrant_4", "quadrant_point_4", "", false, kNone)}},
      },
      kFlow, kLR);
  // Coordinates beyond a double's range read as infinity or 0, never as an error.
  const std::string huge(400, '9'), tiny = "0." + std::string(400, '0') + "1";
  // 400 nines exceed the largest double, about 1.8e308, and the tiny value is far below the
  // smallest one. P therefore acts as x infinite, y 0, the lower right, and Q as the upper left.
  const auto m = Mermaid("quadrantChart\nP: [" + huge + ", " + tiny + "]\nQ: [" + tiny + ", " + huge + "]");
  // An ASSERT, because the next lines index both edges and would read past the end if one were
  // absent.
  ASSERT_EQ(m->Edges().size(), 2u);
  EXPECT_EQ(m->Edges()[0].FromID, "quadrant_4");
  EXPECT_EQ(m->Edges()[1].FromID, "quadrant_2");
}

TEST(MermaidXYChart, Cases) {
  // The root is expected as "XY chart" because the x-axis line comes before the title and the
  // root's text is fixed by then. A series takes its quoted name, or else its keyword, as text;
  // the edge label is the keyword in lower case, so LINE gives "line". The last line, with text
  // after the bracket, gives no series.
  CheckGraphCases(
      {
          {"axes and series",
           "xychart-beta\nx-axis [jan, feb]\ntitle Sales\ny-axis \"Revenue\" 0 --> 100\nbar [5, 6]\n"
           "LINE \"Trend\" [ 1, 2 ]\nline [x] extra",
           {N("xy_root", "XY chart", F::ftEllipse), N("xy_x-axis", "x-axis\r\n[jan, feb]", F::ftData),
            N("xy_y-axis", "y-axis\r\n\"Revenue\" 0 --> 100", F::ftData), N("xy_series_1", "bar\r\n[5, 6]"),
            N("xy_series_2", "Trend\r\n[1, 2]")},
           {E("xy_root", "xy_x-axis", "", false, kNone), E("xy_root", "xy_y-axis", "", false, kNone),
            E("xy_root", "xy_series_1", "bar"), E("xy_root", "xy_series_2", "line")}},
      },
      kFlow, kLR);
  const auto m = Mermaid("xychart-beta horizontal\ntitle \"Sales\"\nbar [1]");
  EXPECT_EQ(m->Title(), "Sales");
  // With the title ahead of the first series the root does take it, without the quotes.
  EXPECT_EQ(m->Nodes()[0], N("xy_root", "Sales", F::ftEllipse));
}

TEST(MermaidRadar, Cases) {
  // The entry "bad axis" is dropped alone, and the other axes of the same line stay. Values are
  // trimmed inside the braces, so { 4 } reads {4}. Limits are numbered in order of appearance
  // whatever their case, and ticks gives no node.
  CheckGraphCases(
      {
          {"axes, curves and limits",
           "radar-beta\ntitle Skills\naxis A, B[\"Beta\"], C, bad axis\ncurve c1[\"One\"]{1, 2, 3}\n"
           "curve c2 { 4 }\nMAX 10\nmin 0\nticks 5",
           {N("radar_root", "Skills", F::ftEllipse), N("radar_axis_A", "A", F::ftData),
            N("radar_axis_B", "Beta", F::ftData), N("radar_axis_C", "C", F::ftData),
            N("radar_curve_c1", "One\r\n{1, 2, 3}", F::ftPreparation), N("radar_curve_c2", "c2\r\n{4}", F::ftPreparation),
            N("radar_limit_1", "max: 10", F::ftPredefined), N("radar_limit_2", "min: 0", F::ftPredefined)},
           {E("radar_root", "radar_axis_A", "", false, kNone), E("radar_root", "radar_axis_B", "", false, kNone),
            E("radar_root", "radar_axis_C", "", false, kNone), E("radar_root", "radar_curve_c1", "curve"),
            E("radar_root", "radar_curve_c2", "curve"), E("radar_root", "radar_limit_1", "", true, kNone),
            E("radar_root", "radar_limit_2", "", true, kNone)}},
      },
      kFlow, kLR);
  EXPECT_EQ(Mermaid("radar-beta\naxis a")->Nodes()[0], N("radar_root", "Radar chart", F::ftEllipse));
}

TEST(MermaidVenn, Cases) {
  // C has no set line, so the first union creates it, which is why venn_set_C follows
  // venn_union_1. A union needs at least two members: "union A" leaves no trace. Without a label
  // the text is built from the members, as in "Union A, C".
  CheckGraphCases(
      {
          {"sets and unions", "venn-beta\nset A\nset B[\"Bee\"]\nunion A, C\nunion A,B[\"Both\"]\nunion A",
           {N("venn_set_A", "A", F::ftEllipse), N("venn_set_B", "Bee", F::ftEllipse),
            N("venn_union_1", "Union A, C", F::ftPreparation), N("venn_set_C", "C", F::ftEllipse),
            N("venn_union_2", "Both", F::ftPreparation)},
           {E("venn_set_A", "venn_union_1", "", false, kNone), E("venn_set_C", "venn_union_1", "", false, kNone),
            E("venn_set_A", "venn_union_2", "", false, kNone), E("venn_set_B", "venn_union_2", "", false, kNone)}},
      },
      kFlow, kLR);
}

TEST(MermaidPacket, Cases) {
  // Spaces around the dash go, so "32 - 47" becomes 32-47, while +8 is kept and not worked out as
  // a bit range. Each field is linked to the one before it.
  CheckGraphCases(
      {
          {"fields", "packet-beta\n0-15: \"Source Port\"\n16-31: \"Dest\"\n32 - 47 : \"Spaced\"\n+8: \"Next\"\nx: \"no\"",
           {N("packet_field_1", "0-15\r\nSource Port", F::ftData), N("packet_field_2", "16-31\r\nDest", F::ftData),
            N("packet_field_3", "32-47\r\nSpaced", F::ftData), N("packet_field_4", "+8\r\nNext", F::ftData)},
           {E("packet_field_1", "packet_field_2", "", false, kNone), E("packet_field_2", "packet_field_3", "", false, kNone),
            E("packet_field_3", "packet_field_4", "", false, kNone)}},
      },
      kFlow, kLR);
}

TEST(MermaidTimeline, Cases) {
  // Sections and events share one counter, hence timeline_event_4 is followed by
  // timeline_section_5. Lines without a colon, or with nothing after it, use no number. Only the
  // first colon splits a line, so "Event A : Event B" stays one text. A section starts a new
  // chain: no edge leads from event 4 to section 5.
  CheckGraphCases(
      {
          {"sections and events",
           "timeline\ntitle History\nsection 2020s\n2021 : Event A : Event B\n2022 : Next\n: Event C\n"
           "2023 :\nno colon\nSection  Later\n2030 : Far",
           {N("timeline_section_1", "2020s", F::ftPredefined), N("timeline_event_2", "2021\r\nEvent A : Event B"),
            N("timeline_event_3", "2022\r\nNext"), N("timeline_event_4", "Event C"),
            N("timeline_section_5", "Later", F::ftPredefined), N("timeline_event_6", "2030\r\nFar")},
           {E("timeline_section_1", "timeline_event_2"), E("timeline_event_2", "timeline_event_3"),
            E("timeline_event_3", "timeline_event_4"), E("timeline_section_5", "timeline_event_6")}},
          {"events before any section", "timeline\n1 : a\n2 : b",
           {N("timeline_event_1", "1\r\na"), N("timeline_event_2", "2\r\nb")},
           {E("timeline_event_1", "timeline_event_2")}},
      },
      kFlow, kLR);
  // Only the outer spaces go. The pie title above does have its &amp; decoded, so one shared title
  // routine would change one of the two results.
  EXPECT_EQ(Mermaid("timeline\ntitle  &amp; x \n1 : a")->Title(), "&amp; x");  // not cleaned
}

TEST(MermaidJourney, Cases) {
  // The counter is shared with the sections here too, but "Walk:" keeps its node and number 4
  // although nothing follows the colon; a timeline drops such a line.
  CheckGraphCases(
      {
          {"tasks", "journey\ntitle Day\nsection Go\nMake tea: 5: Me\nRest : 3\nWalk:\nsection Back\nSleep: 1: Me, Cat",
           {N("journey_section_1", "Go", F::ftPredefined), N("journey_task_2", "Make tea\r\nScore: 5\r\nMe"),
            N("journey_task_3", "Rest\r\nScore: 3"), N("journey_task_4", "Walk"),
            N("journey_section_5", "Back", F::ftPredefined), N("journey_task_6", "Sleep\r\nScore: 1\r\nMe, Cat")},
           {E("journey_section_1", "journey_task_2"), E("journey_task_2", "journey_task_3"),
            E("journey_task_3", "journey_task_4"), E("journey_section_5", "journey_task_6")}},
      },
      kFlow, kLR);
}

TEST(MermaidGantt, Cases) {
  // Sections and tasks are counted apart, unlike in timelines, so section 2 is followed by task 3.
  // A task's own id serves only to resolve "after": a1 leads to gantt_task_1, and des1 is found
  // behind the done tag. Just the first name counts, so "after des1 after a1" gives one edge, from
  // task 3, and the unknown zz gives none. Tasks hang from their section and are not chained.
  CheckGraphCases(
      {
          {"sections, own ids and after",
           "gantt\ntitle Plan\ndateFormat YYYY-MM-DD\nexcludes weekends\nsection A\nTask one :a1, 2024-01-01, 3d\n"
           "Task two :after a1, 2d\nsection B\nDone :done, des1, 2024-01-06\nLater : after des1 after a1\n"
           "Missing : after zz",
           {N("gantt_section_1", "A", F::ftPredefined), N("gantt_task_1", "Task one\r\na1, 2024-01-01, 3d"),
            N("gantt_task_2", "Task two\r\nafter a1, 2d"), N("gantt_section_2", "B", F::ftPredefined),
            N("gantt_task_3", "Done\r\ndone, des1, 2024-01-06"), N("gantt_task_4", "Later\r\nafter des1 after a1"),
            N("gantt_task_5", "Missing\r\nafter zz")},
           {E("gantt_section_1", "gantt_task_1", "", false, kNone), E("gantt_section_1", "gantt_task_2", "", false, kNone),
            E("gantt_task_1", "gantt_task_2", "after"), E("gantt_section_2", "gantt_task_3", "", false, kNone),
            E("gantt_section_2", "gantt_task_4", "", false, kNone), E("gantt_task_3", "gantt_task_4", "after"),
            E("gantt_section_2", "gantt_task_5", "", false, kNone)}},
      },
      kFlow, kLR);
  EXPECT_EQ(Mermaid("gantt\ntitle Plan\nx : y")->Title(), "Plan");
}

}  // namespace
}  // namespace pnd
