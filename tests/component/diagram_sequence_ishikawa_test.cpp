// The sequence-chart and cause-and-effect layouts: rows, boxes, lifelines, notes and colours of
// the sequence chart; bones, sides and sibling spread of the cause-and-effect chart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "component/diagram_layouts.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/text_components.h"
#include "diagram_test_support.h"

namespace pnd {
namespace {

using test::Bends;
using test::ItemsOf;
using SequenceLayout = test::DiagramDocTest;
using IshikawaLayout = test::DiagramDocTest;

struct TBox {
  int64_t left, top, right, bottom;
  bool operator==(const TBox&) const = default;
};
TBox BoxOf(const TPNDBaseItem& aItem) {
  return {aItem.GetPoint(1).bX, aItem.GetPoint(1).bY, aItem.GetPoint(2).bX, aItem.GetPoint(2).bY};
}


TEST_F(SequenceLayout, ThreeEvents) {
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "sequenceDiagram\nA->>B: one\nB--xA: two\nNote over A,B: both"));
  // Lifelines from 20 mm to the foot boxes, dashed grey.
  const auto lines = ItemsOf<TPNDLine>(*doc);
  ASSERT_EQ(lines.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const int64_t cx = k == 0 ? 27500 : 182500;
    EXPECT_EQ(lines[k]->GetPoint(1), (TQZLPto{cx, 20000}));
    EXPECT_EQ(lines[k]->GetPoint(2), (TQZLPto{cx, 75500}));
    EXPECT_EQ(lines[k]->GetColor(), 0xFF808080u);
    EXPECT_EQ(lines[k]->GetLineType(), TQZLineType::ii0505);
  }
  // Head and foot boxes of A, then of B, and the note box; each a rectangle under a paragraph.
  const auto rects = ItemsOf<TPNDRectangle>(*doc);
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(BoxOf(*rects[0]), (TBox{10000, 8000, 45000, 20000}));
  EXPECT_EQ(BoxOf(*rects[1]), (TBox{10000, 75500, 45000, 87500}));
  EXPECT_EQ(BoxOf(*rects[3]), (TBox{165000, 75500, 200000, 87500}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rects[i]->GetColor(), 0xFF000000u) << i;
    EXPECT_EQ(rects[i]->GetBackColor(), 0xFFE6E6FAu) << i;
  }
  // The note over both, centred between them: 85 to 125 mm, in the third row (57.5 mm).
  EXPECT_EQ(BoxOf(*rects[4]), (TBox{85000, 52500, 125000, 67500}));
  EXPECT_EQ(rects[4]->GetColor(), 0xFFDAA520u);
  EXPECT_EQ(rects[4]->GetBackColor(), 0xFFFFFFE0u);

  const auto paras = ItemsOf<TPNDParagraph>(*doc);
  ASSERT_EQ(paras.size(), 7u);
  EXPECT_EQ(paras[0]->Text(), "A");
  EXPECT_EQ(paras[0]->BaseFontHeight(), 4000);
  EXPECT_TRUE(paras[0]->GetBold());
  EXPECT_EQ(paras[0]->GetVertAlign(), TQZLVertAlign::vaCenter);
  // Message labels: 5 mm high, directly above their arrows at 27.5 and 42.5 mm.
  EXPECT_EQ(paras[4]->Text(), "one");
  EXPECT_EQ(BoxOf(*paras[4]), (TBox{27500, 22500, 182500, 27500}));
  EXPECT_EQ(paras[4]->GetVertAlign(), TQZLVertAlign::vaBottom);
  EXPECT_EQ(paras[4]->BaseFontHeight(), 3500);
  EXPECT_EQ(paras[4]->GetFontName(), "Arial");
  EXPECT_EQ(BoxOf(*paras[5]), (TBox{27500, 37500, 182500, 42500}));
  EXPECT_EQ(paras[6]->Text(), "both");
  EXPECT_EQ(BoxOf(*paras[6]), BoxOf(*rects[4]));

  const auto arrows = ItemsOf<TPNDArrowLine>(*doc);
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0]->GetPoint(1), (TQZLPto{27500, 27500}));
  EXPECT_EQ(arrows[0]->GetPoint(2), (TQZLPto{182500, 27500}));
  EXPECT_EQ(arrows[0]->GetToType(), TQZLTermType::ttFillArrow);
  EXPECT_EQ(arrows[0]->GetFromType(), TQZLTermType::ttNone);
  EXPECT_EQ(arrows[0]->GetLineType(), TQZLineType::iiSolid);
  EXPECT_EQ(arrows[1]->GetPoint(1), (TQZLPto{182500, 42500}));
  EXPECT_EQ(arrows[1]->GetToType(), TQZLTermType::ttCross);
  EXPECT_EQ(arrows[1]->GetLineType(), TQZLineType::ii0505);
  EXPECT_EQ(arrows[1]->GetColor(), 0xFF000000u);

  EXPECT_EQ(doc->Measure().BasePaperWidth(), 210000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 97500);
  // The layer keeps the chart's style for what the user draws next.
  const TPNDLayer& layer = doc->ActiveLayer();
  EXPECT_EQ(layer.Color(), 0xFF000000u);
  EXPECT_EQ(layer.BackColor(), 0xFFE6E6FAu);
  EXPECT_EQ(layer.FontName(), "Arial");
  EXPECT_FLOAT_EQ(layer.PenWidth(), 0.2f);
}

TEST_F(SequenceLayout, CentresNotesAndSkippedEvents) {
  const struct {
    int participants;
    std::vector<int64_t> centres;
  } spreads[] = {{1, {27500}}, {2, {27500, 182500}}, {3, {27500, 105000, 182500}},
                 {4, {27500, 79166, 130832, 182498}}};
  for (const auto& s : spreads) {
    std::string text = "sequenceDiagram\n";
    for (int k = 0; k < s.participants; ++k) text += "participant P" + std::to_string(k) + "\n";
    ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, text)) << s.participants;
    const auto lines = ItemsOf<TPNDLine>(*doc);
    ASSERT_EQ(lines.size(), s.centres.size());
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k]->GetPoint(1).bX, s.centres[k]) << s.participants;
    EXPECT_EQ(doc->Measure().BasePaperHeight(), 52500);
  }
  // A message to oneself and one to nobody take their rows and draw nothing; notes beside.
  ASSERT_TRUE(TPNDFactory::LoadMermaid(
      *doc, "sequenceDiagram\ntitle Talk\nparticipant A as Alice\nparticipant B\nA->>A: self\n"
            "note left of A: l\nnote right of B: r\nnote over B: o"));
  EXPECT_TRUE(ItemsOf<TPNDArrowLine>(*doc).empty());
  const auto rects = ItemsOf<TPNDRectangle>(*doc);
  ASSERT_EQ(rects.size(), 7u);
  EXPECT_EQ(BoxOf(*rects[4]), (TBox{-32000, 37500, 8000, 52500}));
  EXPECT_EQ(BoxOf(*rects[5]), (TBox{202000, 52500, 242000, 67500}));
  EXPECT_EQ(BoxOf(*rects[6]), (TBox{162500, 67500, 202500, 82500}));
  EXPECT_EQ(ItemsOf<TPNDParagraph>(*doc)[0]->Text(), "Alice");
  const auto texts = ItemsOf<TPNDText>(*doc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text(), "Talk");
  EXPECT_EQ(texts[0]->GetPoint(1), (TQZLPto{10000, 4000}));
  EXPECT_EQ(texts[0]->BaseFontHeight(), 5000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 4 * 15000 + 52500);
}

TEST(IshikawaSiblingOffset, Table) {
  const struct {
    int32_t order, count;
    int64_t expected;
  } cases[] = {{0, 0, 0}, {0, 1, 0},       {0, 3, 0},      {1, 3, -50000}, {2, 3, 50000},  {3, 5, -100000},
               {4, 5, 100000}, {0, 2, -25000}, {1, 2, 25000}, {2, 4, -75000}, {3, 4, 75000}};
  for (const auto& c : cases)
    EXPECT_EQ(IshikawaSiblingOffset(c.order, c.count), c.expected) << c.order << " of " << c.count;
}


TEST_F(IshikawaLayout, HeadAndTwoCauses) {
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "ishikawa-beta\nH\n  A\n  B"));
  const auto spine = ItemsOf<TPNDArrowLine>(*doc);
  ASSERT_EQ(spine.size(), 1u);
  EXPECT_EQ(spine[0]->GetPoint(1), (TQZLPto{10000, 88000}));
  EXPECT_EQ(spine[0]->GetPoint(2), (TQZLPto{160000, 88000}));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(BoxOf(*boxes[0]), (TBox{160000, 80000, 198000, 96000}));
  EXPECT_EQ(BoxOf(*boxes[1]), (TBox{16000, 28000, 54000, 44000}));
  EXPECT_EQ(BoxOf(*boxes[2]), (TBox{16000, 132000, 54000, 148000}));
  EXPECT_EQ(boxes[1]->Text(), "A");
  EXPECT_EQ(boxes[1]->BaseFontHeight(), 3000);
  const auto bones = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(bones.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(bones[i]->LinkType(), TQZLinkType::ltPolyline);
    EXPECT_EQ(bones[i]->FromID(), boxes[i + 1]->InID());
    EXPECT_EQ(bones[i]->ToID(), boxes[0]->InID());
    EXPECT_EQ(bones[i]->ToIndex(), 15);
    EXPECT_EQ(Bends(*bones[i]), (std::vector<TQZLPto>{{85000, 88000}}));
    EXPECT_EQ(bones[i]->GetFromType(), TQZLTermType::ttNone);
    EXPECT_EQ(bones[i]->GetToType(), TQZLTermType::ttNone);
  }
  EXPECT_EQ(bones[0]->FromIndex(), 11);  // above the spine: from the bottom edge
  EXPECT_EQ(bones[1]->FromIndex(), 3);
  EXPECT_EQ(doc->Measure().BasePaperWidth(), 208000);
  EXPECT_EQ(doc->Measure().BasePaperHeight(), 158000);
}

TEST_F(IshikawaLayout, SubCausesSpread) {
  // Three sub-causes of A spread at 0, -50 and +50 mm around their slot; their bones bend on rows
  // between the boxes.
  ASSERT_TRUE(TPNDFactory::LoadMermaid(*doc, "ishikawa-beta\ntitle Why\nH\n  A\n    A1\n    A2\n    A3\n  B"));
  const auto boxes = ItemsOf<TPNDFlow>(*doc);
  ASSERT_EQ(boxes.size(), 6u);
  // maxSlots 3: pitch 250 mm; maxDepth 2: spine at 20 + 6 x 26 = 176 mm. A1 (order 0 of 3) at
  // 10 + 125 - 69 = 66 mm, A2 at 16 mm, A3 at 116 mm: no shift.
  EXPECT_EQ(boxes[2]->GetPoint(1), (TQZLPto{66000, 176000 - 78000 - 8000}));
  EXPECT_EQ(boxes[3]->GetPoint(1).bX, 16000);
  EXPECT_EQ(boxes[4]->GetPoint(1).bX, 116000);
  EXPECT_EQ(boxes[0]->GetPoint(1), (TQZLPto{260000, 168000}));
  const auto bones = ItemsOf<TPNDLink>(*doc);
  ASSERT_EQ(bones.size(), 5u);
  // A1's bone: from its bottom edge (above the spine) to A's top edge, bent at
  // base + (other - base) x 1 div 2 between A1's bottom (106 mm) and A's top (116 mm).
  EXPECT_EQ(bones[1]->FromIndex(), 11);
  EXPECT_EQ(bones[1]->ToIndex(), 3);
  EXPECT_EQ(Bends(*bones[1]), (std::vector<TQZLPto>{{85000, 111000}, {35000 + 50000, 111000}}));
  EXPECT_EQ(ItemsOf<TPNDText>(*doc).at(0)->Text(), "Why");
}

}  // namespace
}  // namespace pnd
