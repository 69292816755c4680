// The diagram loader and the layered flow-chart layout: the worked geometry to the micrometre,
// font estimates, label sizes, the RepeatID mend, a load that leaves the document alone, and the
// sheet a loaded chart is drawn on, exported whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "component/diagram_layouts.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "document/diagram_loader.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "diagram_test_support.h"

namespace pnd {
namespace {

using test::Bends;
using test::ItemsOf;
using FlowLayout = test::DiagramDocTest;

namespace fs = std::filesystem;
using F = TQZLFlowType;

TQZLPto Corner(const TPNDBaseItem& aItem) { return aItem.GetPoint(1); }


TEST_F(FlowLayout, CycleLeftToRight) {
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "flowchart LR\nA --> B\nB --> C\nC --> A"));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 3u);
  const int64_t xs[] = {10000, 65000, 120000};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Corner(*boxes[i]), (TQZLPto{xs[i], 10000})) << i;
    EXPECT_EQ(boxes[i]->GetPoint(2), (TQZLPto{xs[i] + 40000, 28000})) << i;
    EXPECT_EQ(boxes[i]->GetID(), std::string(1, char('A' + i)));
    EXPECT_EQ(boxes[i]->FlowType(), F::ftProcess);
  }
  const auto links = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(links.size(), 3u);
  // Forward edges: right side to left side, straight, a filled arrow at the target.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(links[i]->LinkType(), TQZLinkType::ltDirLine);
    EXPECT_EQ(links[i]->FromID(), boxes[i]->InID());
    EXPECT_EQ(links[i]->ToID(), boxes[i + 1]->InID());
    EXPECT_EQ(links[i]->FromIndex(), 7);
    EXPECT_EQ(links[i]->ToIndex(), 15);
    EXPECT_EQ(links[i]->GetToType(), TQZLTermType::ttFillArrow);
    EXPECT_EQ(links[i]->GetFromType(), TQZLTermType::ttNone);
  }
  // The way back runs 8 mm under the boxes, between their bottom anchors.
  const TPNDLink& back = *links[2];
  EXPECT_EQ(back.LinkType(), TQZLinkType::ltPolyline);
  EXPECT_EQ(back.FromID(), boxes[2]->InID());
  EXPECT_EQ(back.ToID(), boxes[0]->InID());
  EXPECT_EQ(back.FromIndex(), 11);
  EXPECT_EQ(back.ToIndex(), 11);
  EXPECT_EQ(Bends(back), (std::vector<TQZLPto>{{140000, 36000}, {30000, 36000}}));
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 170000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 38000);
  EXPECT_EQ(doc->Units(), TQZLUnits::unMM);
}

TEST_F(FlowLayout, TopDownLevelsSlotsAndCentring) {
  // A on level 0, B C D on level 1, E under them; X and Y unconnected on level 0.
  ASSERT_TRUE(TPNDFactory::LoadMermaid(
      *doc, "flowchart TD\nA --> B\nA --> C\nA --> D\nB --> E\nC --- D\nX\nY\nA --> Nowhere\n"));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 8u);  // A B C D E X Y Nowhere
  auto at = [&](const std::string& id) -> TQZLPto {
    for (auto* b : boxes)
      if (b->GetID() == id) return Corner(*b);
    ADD_FAILURE() << id;
    return {};
  };
  // Level 0 holds A, X and Y, centred against the four nodes of level 1 (B, C, D, Nowhere).
  EXPECT_EQ(at("A"), (TQZLPto{10000 + 55000 / 2, 10000}));
  EXPECT_EQ(at("X"), (TQZLPto{65000 + 55000 / 2, 10000}));
  EXPECT_EQ(at("B"), (TQZLPto{10000, 44000}));
  EXPECT_EQ(at("Nowhere"), (TQZLPto{175000, 44000}));
  // One node under four: shifted right by 3 x 55 mm div 2.
  EXPECT_EQ(at("E"), (TQZLPto{10000 + 82500, 78000}));
}

TEST_F(FlowLayout, TopDownSingleUnderThreeAndSameLevelEdge) {
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "flowchart TD\nA --> B\nA --> C\nA --> D\nB --> E"));
  const auto tree = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(tree.size(), 5u);
  EXPECT_EQ(Corner(*tree[0]), (TQZLPto{65000, 10000}));  // centred by 55 mm over B C D
  EXPECT_EQ(Corner(*tree[4]), (TQZLPto{65000, 78000}));
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 10000 + 2 * 55000 + 40000 + 10000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 78000 + 18000 + 10000);

  // Two nodes without edges: side by side top down, above each other left to right.
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "flowchart TD\nP\nQ"));
  auto pair = ItemsOf<TPNDFlow>(*doc);
  EXPECT_EQ(Corner(*pair[0]), (TQZLPto{10000, 10000}));
  EXPECT_EQ(Corner(*pair[1]), (TQZLPto{65000, 10000}));
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "title: T\nflowchart LR\nP\nQ"));
  pair = ItemsOf<TPNDFlow>(*doc);
  EXPECT_EQ(Corner(*pair[0]), (TQZLPto{10000, 20000}));
  EXPECT_EQ(Corner(*pair[1]), (TQZLPto{10000, 54000}));
}

TEST_F(FlowLayout, EdgeKindsAnchorsEndsAndLabels) {
  // B and C share level 1: the edges between them join the right side to the left side.
  std::string umlauts;
  for (int i = 0; i < 20; ++i) umlauts += "\xC3\xA4";
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "flowchart TD\nA --> B\nA --> C\nB -.-> C\nC --x B\nB --o C\n"
                                             "B -->|this label has thirty letters!| C\nC -->|twenty characters go| B\nB -->|" + umlauts + "| C"));
  const auto links = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(links.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(links[i]->LinkType(), TQZLinkType::ltDirLine) << i;
    EXPECT_EQ(links[i]->FromIndex(), i < 2 ? 11 : 7) << i;
    EXPECT_EQ(links[i]->ToIndex(), i < 2 ? 3 : 15) << i;
    EXPECT_EQ(links[i]->GetFromType(), TQZLTermType::ttNone) << i;
  }
  EXPECT_EQ(links[2]->GetLineType(), TQZLineType::ii0505);
  EXPECT_EQ(links[3]->GetLineType(), TQZLineType::iiSolid);
  EXPECT_EQ(links[3]->GetToType(), TQZLTermType::ttCross);
  EXPECT_EQ(links[4]->GetToType(), TQZLTermType::ttFillCircle);
  // 30 characters between centres 55 mm apart: trunc(0.6 x 55000 / (0.52 x 30)) = 2115, raised
  // to 2500, in the middle between the centres.
  const auto texts = ItemsOf<TPNDText>(*doc);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->Text(), "this label has thirty letters!");
  EXPECT_EQ(texts[0]->BaseFontHeight(), 2500);
  EXPECT_EQ(texts[0]->GetHorzAlign(), TQZLHorzAlign::haCenter);
  EXPECT_EQ(texts[0]->GetVertAlign(), TQZLVertAlign::vaCenter);
  EXPECT_EQ(Corner(*texts[0]), (TQZLPto{(30000 + 85000) / 2, 44000 + 9000}));
  // 20 characters: trunc(0.6 x 55000 / (0.52 x 20)) = 3173, under both boxes' 4000.
  EXPECT_EQ(texts[1]->BaseFontHeight(), 3173);
  // Counted in UTF-16 units: 20 letters of two bytes each are 20 characters.
  EXPECT_EQ(texts[2]->BaseFontHeight(), 3173);
}

TEST_F(FlowLayout, BackwardTopDownAndMindMapSides) {
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "flowchart TD\nA --> B\nB --> C\nC -->|back| A"));
  const auto links = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(links.size(), 3u);
  // 7.5 mm left of the leftmost box, between the left anchors; the label on the bend line.
  EXPECT_EQ(links[2]->LinkType(), TQZLinkType::ltPolyline);
  EXPECT_EQ(links[2]->FromIndex(), 15);
  EXPECT_EQ(links[2]->ToIndex(), 15);
  EXPECT_EQ(Bends(*links[2]), (std::vector<TQZLPto>{{2500, 87000}, {2500, 19000}}));
  EXPECT_EQ(Corner(*ItemsOf<TPNDText>(*doc).at(0)), (TQZLPto{2500, 53000}));

  // A mind map left to right: the root in the middle column, "+" branches to the right, "-" to
  // the left, joined by curves from the side that faces the child.
  ASSERT_TRUE(TPNDFactory::LoadDiagram(*doc, "@startmindmap\n+ R\n++ A\n-- B\n@endmindmap", TQZLDiagramFormat::dgAuto));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(Corner(*boxes[0]), (TQZLPto{65000, 27000}));
  EXPECT_EQ(Corner(*boxes[1]), (TQZLPto{120000, 10000}));
  EXPECT_EQ(Corner(*boxes[2]), (TQZLPto{10000, 44000}));
  const auto curves = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->LinkType(), TQZLinkType::ltCurve);
  EXPECT_EQ(curves[0]->FromIndex(), 7);
  EXPECT_EQ(curves[0]->ToIndex(), 15);
  EXPECT_EQ(curves[1]->FromIndex(), 15);
  EXPECT_EQ(curves[1]->ToIndex(), 7);
}

// The model keeps "A" and "a" apart; the document's IDs ignore case. The second box keeps its
// default ID and the drawing is whole, as it is for a node named like the title's default ID.
TEST_F(FlowLayout, RefusedIdsKeepTheDefault) {
  for (const char* text : {"graph LR\nA --> a", "graph TD\nA --> a\na --> A"}) {
    ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, text)) << text;
    const auto boxes = ItemsOf<TPNDFlow>(*doc);
    ASSERT_EQ(boxes.size(), 2u) << text;
    EXPECT_EQ(boxes[0]->GetID(), "A");
    EXPECT_EQ(boxes[1]->GetID(), TPNDBaseItem::DefaultID(TQZLItemType::itFlow, boxes[1]->InID()));
    EXPECT_EQ(boxes[1]->Text(), "a");
    const auto links = ItemsOf<TPNDLink>(*doc);
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links[0]->FromID(), boxes[0]->InID());
    EXPECT_EQ(links[0]->ToID(), boxes[1]->InID());
    EXPECT_TRUE(links[0]->Bound());
  }
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "title: T\ngraph LR\nX --> Y"));
  const std::string titleID = ItemsOf<TPNDText>(*doc).at(0)->GetID();
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "title: T\ngraph LR\nX --> " + LowerCaseAscii(titleID)));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(ItemsOf<TPNDText>(*doc).at(0)->GetID(), titleID);
  EXPECT_EQ(boxes[1]->Text(), LowerCaseAscii(titleID));
  EXPECT_NE(LowerCaseAscii(boxes[1]->GetID()), LowerCaseAscii(titleID));
  EXPECT_EQ(ItemsOf<TPNDLink>(*doc).size(), 1u);
}

TEST_F(FlowLayout, OneUndoStep) {
  TPNDFactory::AddBaseRectangle(*doc, 1000, 1000, 5000, 5000);
  ASSERT_TRUE(doc->LoadFromDiagramText("graph LR\nA -->|go| B\nB --> C\nC --> A", TQZLDiagramFormat::dgMermaid));
  const int items = doc->ItemsCount();
  ASSERT_EQ(items, 7);
  const std::string svg = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);
  doc->Undo();
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_TRUE(doc->IsUndoEmpty());
  doc->Redo();
  EXPECT_EQ(doc->ItemsCount(), items);
  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false), svg);
}

TEST_F(FlowLayout, NothingToDrawLeavesTheDocument) {
  doc->SetUnits(TQZLUnits::unINCH);
  TPNDFactory::AddBaseRectangle(*doc, 1000, 1000, 5000, 5000);
  TPNDFactory::AddBaseRectangle(*doc, 2000, 2000, 5000, 5000);
  doc->Measure().SetPaperSizeMM(50, 60);
  doc->SetModified(true);
  const std::string before = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);
  test::TRecordingObserver view(2);
  doc->Attach(&view);
  const std::string folder = std::string(PONDARI_TEST_TMP) + "/diagram_nothing";
  fs::create_directories(folder);
  const struct {
    std::string what;
    std::function<bool()> load;
  } cases[] = {
      {"empty", [&] { return doc->LoadFromDiagramText("", TQZLDiagramFormat::dgAuto); }},
      {"blank", [&] { return doc->LoadFromDiagramText(" \r\n\t ", TQZLDiagramFormat::dgMermaid); }},
      {"no nodes", [&] { return doc->LoadFromDiagramText("graph TD\n%% nothing here", TQZLDiagramFormat::dgMermaid); }},
      {"no participants", [&] { return doc->LoadFromDiagramText("sequenceDiagram\n", TQZLDiagramFormat::dgMermaid); }},
      {"missing file", [&] { return doc->LoadFromDiagram(folder + "/none.mmd", TQZLDiagramFormat::dgAuto); }},
      // A folder is refused with its reason, and leaves the document too.
      {"folder",
       [&] {
         EXPECT_EQ(test::MessageOf([&] { doc->LoadFromDiagram(folder, TQZLDiagramFormat::dgMermaid); }),
                   "Cannot open file \"" + folder + "\". Is a directory");
         return false;
       }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.load()) << c.what;
    EXPECT_EQ(doc->ItemsCount(), 2) << c.what;
    EXPECT_EQ(doc->Units(), TQZLUnits::unINCH) << c.what;
    EXPECT_EQ(doc->Measure().BasePaperWidth(), 50000) << c.what;
    EXPECT_TRUE(doc->Modified()) << c.what;
    EXPECT_FALSE(doc->IsUndoEmpty()) << c.what;
    EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false), before) << c.what;
    EXPECT_TRUE(view.got.empty()) << c.what;
  }
  doc->Detach(&view);
}

TEST_F(FlowLayout, GanttTextsGoToTheGanttChart) {
  const std::string plan = "  title Plan\n  dateFormat YYYY-MM-DD\n  section S\n  Build :a1, 2024-01-01, 3d\n";
  for (const std::string& text : {"%% a plan\n  Gantt\n" + plan, "%% a plan\r  gantt\r" + plan,
                                  std::string("%% a plan\n@startgantt\n[Build] lasts 3 days\n@endgantt")}) {
    ASSERT_TRUE(doc->LoadFromDiagramText(text, TQZLDiagramFormat::dgMermaid)) << text;
    EXPECT_TRUE(ItemsOf<TPNDFlow>(*doc).empty()) << text;
    ASSERT_FALSE(ItemsOf<TPNDParagraph>(*doc).empty()) << text;
    EXPECT_EQ(ItemsOf<TPNDParagraph>(*doc)[0]->Text(), "Build") << text;
  }
  // A tag the chart's own reader does not take (it keeps letter case) holds no task: the load
  // answers False and the drawing stays.
  const int items = doc->ItemsCount();
  EXPECT_FALSE(doc->LoadFromDiagramText("@StartGantt\n[Build] lasts 3 days\n@EndGantt", TQZLDiagramFormat::dgAuto));
  EXPECT_EQ(doc->ItemsCount(), items);
  EXPECT_EQ(ItemsOf<TPNDParagraph>(*doc)[0]->Text(), "Build");
  // A word boundary: "gantts" is a node.
  ASSERT_TRUE(doc->LoadFromDiagramText("graph TD\ngantts --> B", TQZLDiagramFormat::dgMermaid));
  EXPECT_EQ(ItemsOf<TPNDFlow>(*doc).size(), 2u);
  EXPECT_TRUE(ItemsOf<TPNDParagraph>(*doc).empty());
}

// The paper holds 32 bits of micrometres: 39,100 boxes in one row would need 2,150,505 mm.
TEST_F(FlowLayout, TooLargeIsRefusedBeforeTheDocumentChanges) {
  TPNDFactory::AddBaseRectangle(*doc, 1000, 1000, 5000, 5000);
  std::string text = "graph TD\n";
  for (int i = 0; i < 39100; ++i) text += "n" + std::to_string(i) + "\n";
  EXPECT_THROW(TPNDFactory::LoadMermaid(*doc, text), ERangeError);
  EXPECT_EQ(doc->ItemsCount(), 1);
  EXPECT_EQ(doc->ActiveLayer().FontName(), TPNDBaseLabel::Create<TPondariVCL>()->ActiveLayer().FontName());
}

TEST(FitFlowFontHeight, Table) {
  const std::string word30(30, 'w');
  const struct {
    std::string text;
    F shape;
    int32_t expected;
  } cases[] = {
      {"", F::ftDecision, 4000},
      {" \r\n ", F::ftProcess, 4000},
      {"Start", F::ftProcess, 4000},
      {word30, F::ftDecision, 1500},  // at 1750 only 21 characters fit 20 mm
      {word30, F::ftProcess, 2000},   // 34000 div rnd(2000 x 0.52) = 32
      {std::string(18, 'w'), F::ftDecision, 2000},
      // Wrapped lines: ten five-letter words need rows of rnd(n x 1.25) within 9 mm.
      {"aaaaa bbbbb", F::ftDecision, 3500},  // two rows of rnd(3750 x 1.25) = 4688 pass 9 mm
      {"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj", F::ftDecision, 1750},
      // Counted in UTF-16 units: 18 two-byte letters are 18 characters, not 36 bytes.
      {std::string(18 * 1, 'x').replace(0, 18, "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                                             "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"),
       F::ftDecision, 2000},
  };
  for (const auto& c : cases) EXPECT_EQ(FitFlowFontHeight(c.text, c.shape), c.expected) << c.text;
}

// ---- The sheet a loaded chart is drawn on ----

// A chart is drawn on one sheet, the paper the loader sets: a document in labelling mode (as a
// new one is) turns to the flow-chart mode, one in the flow-chart or drawing mode keeps it, and
// the PNG and PDF exports hold the whole chart, every box and task inside the page and every name
// in the PDF's text.
struct TSheetChart {
  const char* name;
  const char* file;  // its extension names the syntax
  const char* text;
  std::vector<std::string> names;  // every box's or task's text
};

const TSheetChart kSheetCharts[] = {
    {"Mermaid flowchart", "flow.mmd",
     "flowchart TD\n"
     "  A[Order] --> B{Stock}\n"
     "  B -->|yes| C[Pick]\n"
     "  B -->|no| D[Reorder]\n"
     "  D --> E[Receive]\n"
     "  E --> C\n"
     "  C --> F[Pack]\n"
     "  F --> G[Weigh]\n"
     "  G --> H[Label]\n"
     "  H --> I[Ship]\n"
     "  I --> J[Invoice]\n"
     "  J --> K[Archive]\n",
     {"Order", "Stock", "Pick", "Reorder", "Receive", "Pack", "Weigh", "Label", "Ship", "Invoice", "Archive"}},
    {"Mermaid Gantt chart", "plan.mmd",
     "gantt\n"
     "  title Line launch\n"
     "  dateFormat YYYY-MM-DD\n"
     "  section Design\n"
     "  Label artwork : a1, 2024-01-01, 3d\n"
     "  Proof approval : a2, after a1, 3d\n"
     "  section Build\n"
     "  Tooling setup : b1, 2024-01-04, 4d\n"
     "  Trial batch : b2, after b1, 3d\n"
     "  section Production\n"
     "  Packaging order : c1, after b2, 3d\n"
     "  Full production run : c2, after c1, 5d\n",
     {"Line launch", "Label artwork", "Proof approval", "Tooling setup", "Trial batch", "Packaging order",
      "Full production run"}},
    {"PlantUML activity", "goods.puml",
     "@startuml\n"
     "start\n"
     ":Unpack;\n"
     ":Inspect;\n"
     "if (Damaged?) then (yes)\n"
     "  :Return;\n"
     "else (no)\n"
     "  :Shelve;\n"
     "endif\n"
     ":Record;\n"
     ":Count;\n"
     ":Report;\n"
     "stop\n"
     "@enduml\n",
     {"Unpack", "Inspect", "Damaged?", "Return", "Shelve", "Record", "Count", "Report"}},
};

std::string ExportChartPage(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile) {
  aDoc.ExportDoc(aType, aFile, 1, 1, 80, false, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

// The PDF's text with every run of white space made one space.
std::string ChartPdfText(const std::string& aPdf) {
  return std::regex_replace(test::RunCommand("pdftotext -layout '" + aPdf + "' - 2>/dev/null"), std::regex(R"(\s+)"),
                            " ");
}

TEST(DiagramSheet, AChartLoadedIntoANewDocumentExportsWholeOnItsPaper) {
  if (!test::HaveTool("pdftotext") || !test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftotext or pdftoppm missing";
  for (const TSheetChart& c : kSheetCharts) {
    SCOPED_TRACE(c.name);
    const std::string file = test::Tmp(c.file);
    std::ofstream(file, std::ios::binary) << c.text;
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    ASSERT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
    ASSERT_TRUE(doc->LoadFromDiagram(file, TQZLDiagramFormat::dgAuto));
    EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emFlowChart);
    const TPNDMeasure& m = doc->Measure();
    // The sheet is the paper.
    EXPECT_EQ(m.BaseWidth(), m.BasePaperWidth());
    EXPECT_EQ(m.BaseHeight(), m.BasePaperHeight());

    const std::string png = test::Tmp(std::string(c.file) + ".png"), pdf = test::Tmp(std::string(c.file) + ".pdf");
    ASSERT_EQ(ExportChartPage(*doc, TQZLExport::exPNG, png), "");
    ASSERT_EQ(ExportChartPage(*doc, TQZLExport::exPDF, pdf), "");
    // The chart keeps the loader's margin of white on every side (4 mm, some 15 pixels at
    // 96 dpi): shifted by the label margins and cut, it would run into the right or bottom edge.
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    for (const QImage& page : {image.convertToFormat(QImage::Format_ARGB32), test::RasterPdf(pdf, 96)}) {
      const QRect ink = test::InkBounds(page);
      ASSERT_FALSE(ink.isNull());
      EXPECT_GE(ink.left(), 5);
      EXPECT_GE(ink.top(), 5);
      EXPECT_LE(ink.right(), page.width() - 6) << page.width();
      EXPECT_LE(ink.bottom(), page.height() - 6) << page.height();
    }
    const std::string text = ChartPdfText(pdf);
    for (const std::string& name : c.names) EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
  }
}

// A document already drawing on one sheet keeps its mode; a chart that does not load changes
// nothing.
TEST(DiagramSheet, FlowChartAndDrawingModesStayAndAFailedLoadChangesNothing) {
  for (const TQZLEditorMode mode : {TQZLEditorMode::emFlowChart, TQZLEditorMode::emDrawing}) {
    for (const TSheetChart& c : kSheetCharts) {
      SCOPED_TRACE(c.name);
      auto doc = TPNDBaseLabel::Create<TPondariVCL>();
      doc->SetEditorMode(mode);
      ASSERT_TRUE(doc->LoadFromDiagramText(c.text, TQZLDiagramFormat::dgAuto));
      EXPECT_EQ(doc->EditorMode(), mode);
    }
  }
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  EXPECT_FALSE(doc->LoadFromDiagramText("flowchart TD\n", TQZLDiagramFormat::dgMermaid));
  EXPECT_FALSE(doc->LoadFromDiagramText("   \n", TQZLDiagramFormat::dgAuto));
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emLabelling);
}

}  // namespace
}  // namespace pnd
