// The SVG of the diagram layouts: two golden files (a three-box cycle and a three-event sequence
// chart), and a set of charts of every layout that xmllint accepts and rsvg-convert renders at
// the paper's size, with all six connector end markers among them.
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "render/chart_components.h"
#include "support/golden_file.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

// Turns diagram texts into SVG files in the scratch directory and judges the files as written.
// Each chart gets a document of its own, which is loaded and then saved through SavedSvg. The
// golden test compares the bytes at once; the layout test first saves its whole set, noting paper
// sizes and connector ends on the way, and only then starts the outside tools. Files and paper
// sizes are matched by position, so the two lists must grow together.
std::string SavedSvg(TPNDBaseLabel& aDoc, const std::string& aName) {
  const std::string path = std::string(PONDARI_TEST_TMP) + "/" + aName;
  fs::create_directories(PONDARI_TEST_TMP);
  aDoc.SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
  return path;
}

TEST(DiagramSvg, GoldenFiles) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"diagram_cycle.svg", "flowchart LR\nA --> B\nB --> C\nC --> A"},
      {"diagram_sequence.svg", "sequenceDiagram\nA->>B: one\nB--xA: two\nNote over A,B: both"},
  };
  for (const auto& c : cases) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    // ASSERT leaves the whole test, so after a chart that fails to load the remaining cases do not
    // run.
    ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, c.text)) << c.name;
    const std::string written = test::ReadFileBytes(SavedSvg(*doc, c.name));
    test::ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/" + c.name, written);
  }
}

std::string BracketForms() {
  // Each row holds the opening and closing bracket of one node. The slanted forms differ only in
  // their pairing: [/ closes with /] in row 9 and with \] in row 11.
  const char* const shapes[][2] = {{"[", "]"},   {"(", ")"},   {"{", "}"},   {"([", "])"}, {"[[", "]]"},
                                   {"[(", ")]"}, {"((", "))"}, {">", "]"},   {"{{", "}}"}, {"[/", "/]"},
                                   {"[\\", "\\]"}, {"[/", "\\]"}, {"[\\", "/]"}, {"(((", ")))"}};
  std::string text;
  // Writes one node a line, such as S0[Shape 0]. The 14 must match the rows above, and the layout
  // test's edges name S0 to S13.
  for (int i = 0; i < 14; ++i) text += "S" + std::to_string(i) + shapes[i][0] + "Shape " + std::to_string(i) + shapes[i][1] + "\n";
  return text;
}

// The tools run once over the whole set.
TEST(DiagramSvg, EveryLayoutRendersAtItsPaperSize) {
  // Two separate rings of seven nodes: S6 leads back to S0 and S13 to S7, so the flowcharts hold
  // both cycles and unconnected parts.
  const std::string edges =
      "S0 --> S1\nS1 -.-> S2\nS2 -->|yes| S3\nS3 --x S4\nS4 --o S5\nS5 --- S6\nS6 -->|back again| S0\n"
      "S7 ==> S8\nS8 --> S9\nS9 --> S10\nS10 --> S11\nS11 --> S12\nS12 --> S13\nS13 -.->|loop| S7\n";
  const struct {
    const char* name;
    std::string text;
    TQZLDiagramFormat format;
  } charts[] = {
      {"flow_td.svg", "flowchart TD\n" + BracketForms() + edges, TQZLDiagramFormat::dgMermaid},
      {"flow_lr.svg", "title: Left to right\nflowchart LR\n" + BracketForms() + edges, TQZLDiagramFormat::dgMermaid},
      {"class.svg", "classDiagram\nAnimal <|-- Dog\nCar *-- Wheel\nPond o-- Duck\nA --> B\nC -- D\nE ..> F",
       TQZLDiagramFormat::dgMermaid},
      {"mindmap.svg", "@startmindmap\n* Root\n** Right one\n*** Deeper\n** Right two\n-- Left one\n--- Left deeper\n@endmindmap",
       TQZLDiagramFormat::dgAuto},
      {"sequence.svg", "sequenceDiagram\ntitle Talk\nparticipant A as Alice\nparticipant B as Bob\nparticipant C\n"
                       "A->>B: hello\nB-->>A: fine\nB-xC: lost\nC-)A: later\nNote left of A: left\n"
                       "Note right of C: right\nNote over A,B: over two\nNote over C: over one",
       TQZLDiagramFormat::dgMermaid},
      {"ishikawa.svg", "ishikawa-beta\ntitle Why\nLate delivery\n  People\n    Too few\n    New\n  Machines\n"
                       "    Old\n  Material\n  Method\n    Slow",
       TQZLDiagramFormat::dgMermaid},
  };
  std::vector<std::string> files;
  std::vector<std::pair<int32_t, int32_t>> papers;
  std::set<TQZLTermType> ends;
  for (const auto& c : charts) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    ASSERT_TRUE(doc->LoadFromDiagramText(c.text, c.format)) << c.name;
    for (int i = 0; i < doc->ItemsCount(); ++i)
      if (const auto* link = dynamic_cast<const TPNDLink*>(&doc->ItemAt(i))) {
        ends.insert(link->GetFromType());
        ends.insert(link->GetToType());
      }
    files.push_back(SavedSvg(*doc, c.name));
    // Read inside the loop because the document is destroyed at the end of each pass.
    papers.emplace_back(doc->Measure().BasePaperWidth(), doc->Measure().BasePaperHeight());
  }
  // Equality fails on an extra kind as well as on a missing one. It stands before the skip below,
  // so it is checked even where the tools are absent.
  EXPECT_EQ(ends, (std::set<TQZLTermType>{TQZLTermType::ttNone, TQZLTermType::ttFillArrow, TQZLTermType::ttCross,
                                          TQZLTermType::ttFillCircle, TQZLTermType::ttRhombus,
                                          TQZLTermType::ttFillRhombus}));

  for (const char* tool : {"xmllint", "rsvg-convert"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  std::string list;
  for (const auto& f : files) list += " '" + f + "'";
  int rc = -1;
  // rc starts at -1, so the check also fails if the call leaves it unset; 2>&1 brings xmllint's
  // complaints into the failure message.
  const std::string lint = test::RunCommand("xmllint --noout" + list + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  // 127 dpi: 5 pixels per millimetre.
  for (size_t i = 0; i < files.size(); ++i) {
    const QImage image = test::RenderSvg(files[i], 127);
    ASSERT_FALSE(image.isNull()) << files[i];
    // At 5 pixels per millimetre, dividing by 200 means 1000 paper units per millimetre: a width
    // of 210000 gives 1050 pixels. The division drops the fraction, which the tolerance of one
    // pixel absorbs.
    EXPECT_NEAR(image.width(), papers[i].first / 200, 1) << files[i];
    EXPECT_NEAR(image.height(), papers[i].second / 200, 1) << files[i];
    // A page of the right size could still be blank, so some ink is required.
    EXPECT_FALSE(test::InkBounds(image).isNull()) << files[i];
  }
}

}  // namespace
}  // namespace pnd
