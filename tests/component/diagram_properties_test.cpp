// Properties of every drawing the loader makes, over the Mermaid example texts of every kind and
// over generated texts (fixed seed): one box per node with its text, one connector per edge
// between nodes with the edge's ends and dash, two boxes and a lifeline per participant, one
// arrow and label per message between two participants, the colours of the sequence chart, no
// two flow boxes overlapping, everything but the allowed exceptions on the paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "import/diagram_parsers.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "support/test_support.h"
#include "diagram_test_support.h"

namespace pnd {
namespace {

using test::ItemsOf;

namespace fs = std::filesystem;

TQZLTermType EndOf(TQZLDiagEdgeArrow a) {
  switch (a) {
    case TQZLDiagEdgeArrow::eaArrow: return TQZLTermType::ttFillArrow;
    case TQZLDiagEdgeArrow::eaCross: return TQZLTermType::ttCross;
    case TQZLDiagEdgeArrow::eaCircle: return TQZLTermType::ttFillCircle;
    case TQZLDiagEdgeArrow::eaRhombus: return TQZLTermType::ttRhombus;
    case TQZLDiagEdgeArrow::eaFillRhombus: return TQZLTermType::ttFillRhombus;
    default: return TQZLTermType::ttNone;
  }
}

bool OnPaper(const TPNDBaseLabel& aDoc, const TQZLPto& p) {
  return p.bX >= 0 && p.bY >= 0 && p.bX <= aDoc.Measure().BasePaperWidth() &&
         p.bY <= aDoc.Measure().BasePaperHeight();
}

void CheckFlowDrawing(const TPNDBaseLabel& doc, const TPNDDiagramModel& model) {
  const auto boxes = ItemsOf<TPNDFlow>(doc);
  ASSERT_EQ(boxes.size(), model.Nodes().size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->Text(), model.Nodes()[i].Text) << i;
    EXPECT_EQ(boxes[i]->FlowType(), model.Nodes()[i].Shape) << i;
    EXPECT_TRUE(OnPaper(doc, boxes[i]->GetPoint(1)) && OnPaper(doc, boxes[i]->GetPoint(2))) << i;
  }
  // No two boxes overlap: sorted by left edge, each is compared with those that start before
  // its right edge.
  std::vector<const TPNDFlow*> sorted(boxes.begin(), boxes.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const TPNDFlow* a, const TPNDFlow* b) { return a->GetPoint(1).bX < b->GetPoint(1).bX; });
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t j = i + 1; j < sorted.size() && sorted[j]->GetPoint(1).bX < sorted[i]->GetPoint(2).bX; ++j) {
      const bool apart = sorted[j]->GetPoint(1).bY >= sorted[i]->GetPoint(2).bY ||
                         sorted[i]->GetPoint(1).bY >= sorted[j]->GetPoint(2).bY;
      EXPECT_TRUE(apart) << sorted[i]->GetID() << " and " << sorted[j]->GetID();
    }

  std::vector<const TQZLDiagEdge*> drawn;
  for (const TQZLDiagEdge& e : model.Edges())
    if (model.NodeIndexOf(e.FromID) >= 0 && model.NodeIndexOf(e.ToID) >= 0) drawn.push_back(&e);
  const auto links = ItemsOf<TPNDLink>(doc);
  ASSERT_EQ(links.size(), drawn.size());
  const bool ishikawa = model.Kind() == TQZLDiagramKind::dkIshikawa;
  size_t labels = 0;
  for (size_t k = 0; k < links.size(); ++k) {
    const TPNDLink& link = *links[k];
    const TQZLDiagEdge& e = *drawn[k];
    const int32_t from = boxes[model.NodeIndexOf(e.FromID)]->InID(), to = boxes[model.NodeIndexOf(e.ToID)]->InID();
    EXPECT_TRUE(link.Bound()) << k;
    if (ishikawa) {
      // Bones run from the cause to what it explains, without markers.
      EXPECT_EQ(link.FromID(), to);
      EXPECT_EQ(link.ToID(), from);
      EXPECT_EQ(link.LinkType(), TQZLinkType::ltPolyline);
      EXPECT_EQ(link.GetToType(), TQZLTermType::ttNone);
      EXPECT_EQ(link.GetFromType(), TQZLTermType::ttNone);
    } else {
      EXPECT_EQ(link.FromID(), from) << k;
      EXPECT_EQ(link.ToID(), to) << k;
      EXPECT_EQ(link.GetToType(), EndOf(e.Arrow)) << k;
      EXPECT_EQ(link.GetFromType(), EndOf(e.FromArrow)) << k;
      EXPECT_EQ(link.GetLineType(), e.Dotted ? TQZLineType::ii0505 : TQZLineType::iiSolid) << k;
      labels += !e.Text.empty();
    }
    if (link.LinkType() == TQZLinkType::ltDirLine || link.LinkType() == TQZLinkType::ltPolyline) {
      for (int32_t p = 1; p <= link.NumLinkPoints(); ++p) EXPECT_TRUE(OnPaper(doc, link.GetLinkPoint(p))) << k;
    }
  }
  const size_t titles = model.Title().empty() ? 0 : 1;
  EXPECT_EQ(ItemsOf<TPNDText>(doc).size(), titles + labels);
  EXPECT_EQ(doc.ItemsCount(), static_cast<int>(boxes.size() + links.size() + titles + labels + (ishikawa ? 1 : 0)));
}

void CheckSequenceDrawing(const TPNDBaseLabel& doc, const TPNDDiagramModel& model) {
  std::unordered_map<std::string, bool> known;
  for (const auto& p : model.Participants()) known[p.ID] = true;
  size_t messages = 0, notes = 0;
  std::vector<bool> noteTexts;  // per drawn event, in order: a note (else a message label)
  for (const TQZLSeqEvent& e : model.SeqEvents()) {
    if (e.EventType == TQZLSeqEventType::seMessage) {
      const bool drawn = known.count(e.FromActor) && known.count(e.ToActor) && e.FromActor != e.ToActor;
      messages += drawn;
      if (drawn) noteTexts.push_back(false);
    } else if (known.count(e.FromActor) > 0) {
      ++notes;
      noteTexts.push_back(true);
    }
  }
  const size_t n = model.Participants().size();
  const auto lines = ItemsOf<TPNDLine>(doc);
  ASSERT_EQ(lines.size(), n);
  for (auto* line : lines) {
    EXPECT_EQ(line->GetColor(), 0xFF808080u);
    EXPECT_TRUE(OnPaper(doc, line->GetPoint(1)) && OnPaper(doc, line->GetPoint(2)));
  }
  const auto rects = ItemsOf<TPNDRectangle>(doc);
  ASSERT_EQ(rects.size(), 2 * n + notes);
  for (size_t i = 0; i < rects.size(); ++i) {
    const bool note = i >= 2 * n;
    EXPECT_EQ(rects[i]->GetColor(), note ? 0xFFDAA520u : 0xFF000000u) << i;
    EXPECT_EQ(rects[i]->GetBackColor(), note ? 0xFFFFFFE0u : 0xFFE6E6FAu) << i;
    // Notes beside the outer participants may pass the paper's edge.
    if (!note) {
      EXPECT_TRUE(OnPaper(doc, rects[i]->GetPoint(1)) && OnPaper(doc, rects[i]->GetPoint(2))) << i;
    }
  }
  const auto arrows = ItemsOf<TPNDArrowLine>(doc);
  ASSERT_EQ(arrows.size(), messages);
  for (auto* arrow : arrows) {
    EXPECT_EQ(arrow->GetColor(), 0xFF000000u);
    EXPECT_TRUE(OnPaper(doc, arrow->GetPoint(1)) && OnPaper(doc, arrow->GetPoint(2)));
  }
  const auto paras = ItemsOf<TPNDParagraph>(doc);
  ASSERT_EQ(paras.size(), 2 * n + notes + messages);
  for (size_t i = 0; i < paras.size(); ++i) {
    const bool note = i >= 2 * n && noteTexts[i - 2 * n];
    EXPECT_EQ(paras[i]->GetColor(), note ? 0xFFDAA520u : 0xFF000000u) << i;
    EXPECT_EQ(paras[i]->GetBackColor(), note ? 0xFFFFFFE0u : 0xFFE6E6FAu) << i;
    EXPECT_EQ(paras[i]->GetFontColor(), 0xFF000000u) << i;
  }
  EXPECT_EQ(ItemsOf<TPNDText>(doc).size(), model.Title().empty() ? 0u : 1u);
}

void CheckLoad(const std::string& aText, const std::string& aWhat) {
  SCOPED_TRACE(aWhat);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const auto model = ParseDiagram(aText, TQZLDiagramFormat::dgMermaid);
  const bool sequence = model->Kind() == TQZLDiagramKind::dkSequence;
  const bool empty = sequence ? model->Participants().empty() : model->Nodes().empty();
  const bool loaded = TPNDFactory::LoadMermaid(*doc, aText);
  const bool gantt = !ItemsOf<TPNDParagraph>(*doc).empty() && !sequence;
  if (gantt) return;  // drawn by the Gantt chart, whose own tests cover it
  ASSERT_EQ(loaded, !empty);
  if (empty) return;
  if (sequence)
    CheckSequenceDrawing(*doc, *model);
  else
    CheckFlowDrawing(*doc, *model);
}

TEST(DiagramDrawings, EveryMermaidExample) {
  const fs::path corpus = fs::path(PONDARI_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "diagram";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string bytes = test::ReadFileBytes(entry.path().string());
    if (bytes.empty()) continue;
    CheckLoad(bytes.substr(1), entry.path().filename().string());
    ++files;
  }
  EXPECT_GT(files, 40);
}

// Generated texts of the four layouts: shapes in every bracket form, edges of every kind with and
// without labels, self-loops, repeats, back edges and ends that are declared nowhere.
TEST(DiagramDrawings, GeneratedTexts) {
  std::mt19937 random(4711);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const shapes[][2] = {{"[", "]"},   {"(", ")"},   {"{", "}"},   {"([", "])"}, {"[[", "]]"},
                                   {"[(", ")]"}, {"((", "))"}, {">", "]"},   {"{{", "}}"}, {"[/", "/]"},
                                   {"[\\", "\\]"}, {"[/", "\\]"}, {"[\\", "/]"}, {"(((", ")))"}};
  const char* const arrows[] = {"-->", "---", "-.->", "==>", "--x", "--o", "-.-", "<-->", "x--x", "o--o"};
  for (int round = 0; round < 40; ++round) {
    const int nodes = 1 + pick(14);
    std::string text = pick(2) ? "flowchart LR\n" : "flowchart TD\n";
    if (pick(3) == 0) text = "title: Generated " + std::to_string(round) + "\n" + text;
    for (int i = 0; i < nodes; ++i) {
      const auto& s = shapes[pick(14)];
      text += "N" + std::to_string(i) + s[0] + "Node " + std::string(pick(40), 'w') + s[1] + "\n";
    }
    for (int e = pick(2 * nodes + 1); e > 0; --e) {
      text += "N" + std::to_string(pick(nodes + 2)) + " " + arrows[pick(10)];
      if (pick(3) == 0) text += "|label " + std::to_string(e) + "|";
      text += " N" + std::to_string(pick(nodes)) + "\n";
    }
    CheckLoad(text, text);

    std::string seq = "sequenceDiagram\n";
    const int people = 1 + pick(8);
    for (int k = 0; k < people; ++k) seq += "participant P" + std::to_string(k) + "\n";
    const char* const messages[] = {"->>", "-->>", "-x", "--x", "-)", "->", "-->"};
    const char* const sides[] = {"left of", "right of", "over"};
    for (int e = pick(12); e > 0; --e) {
      if (pick(3) == 0)
        seq += std::string("Note ") + sides[pick(3)] + " P" + std::to_string(pick(people + 1)) +
               (pick(2) ? ",P" + std::to_string(pick(people)) : "") + ": note\n";
      else
        seq += "P" + std::to_string(pick(people)) + messages[pick(7)] + "P" + std::to_string(pick(people)) + ": m\n";
    }
    CheckLoad(seq, seq);

    std::string fish = "ishikawa-beta\nHead\n", mind = "mindmap\n  Root\n";
    for (int i = pick(12), depth = 1; i > 0; --i) {
      depth = std::max(1, std::min(depth + pick(3) - 1, 3));
      fish += std::string(2 * depth, ' ') + "Cause " + std::to_string(i) + "\n";
      mind += std::string(2 * depth + 2, ' ') + "Idea " + std::to_string(i) + "\n";
    }
    CheckLoad(fish, fish);
    CheckLoad(mind, mind);
  }
}

// Hostile texts stay bounded: self-loops, repeated and dangling edges, cycles, a level of
// thousands of nodes, megabyte labels and ten thousand participants draw what they describe.
TEST(DiagramDrawings, LoopsRepeatsCyclesAndCrowdedLevels) {
  CheckLoad("graph TD\nA --> A\nA --> B\nA --> B\nB --> A\nB --> B\nC --> C", "loops and repeats");
  CheckLoad("graph LR\nA --> B\nB --> C\nC --> A\nC --> B", "cycle without a start");
  CheckLoad("ishikawa-beta\nH\n  A\n  A\n    A", "repeated causes");

  std::string star = "graph TD\n";
  for (int i = 0; i < 2000; ++i) star += "R --> N" + std::to_string(i) + "\n";
  CheckLoad(star, "two thousand on one level");
}

TEST(DiagramDrawings, MegabyteLabels) {
  const std::string mega(1 << 20, 'x');
  std::string words;
  for (int i = 0; i < (1 << 17); ++i) words += "word ";
  CheckLoad("graph LR\nA[" + mega + "] -->|" + words + "| B[" + words + "]", "megabyte labels");
}

TEST(DiagramDrawings, TenThousandParticipants) {
  std::string crowd = "sequenceDiagram\n";
  for (int k = 0; k < 10000; ++k) crowd += "participant P" + std::to_string(k) + "\n";
  crowd += "P0->>P9999: across\nNote over P0,P9999: wide\n";
  CheckLoad(crowd, "ten thousand participants");
}

}  // namespace
}  // namespace pnd
