// The title block: which items it builds in which mode, where they stand at a drawing scale, how a
// refresh only touches the three texts, and that its SVG is well formed and renders.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "render/text_components.h"
#include "support/test_support.h"

namespace pnd {
namespace {

std::unique_ptr<TPondariVCL> Doc(TQZLEditorMode aMode) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(aMode);
  doc->Measure().Title = "Pump housing";
  doc->Measure().Author = "R. Vale";
  return doc;
}

// The A4 sheet at 1:100, the label as large as the paper.
std::unique_ptr<TPondariVCL> A4Drawing() {
  auto doc = Doc(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(210, 297);
  doc->Measure().SetLabelSizeMM(210, 297);
  doc->Measure().SetDrawScale(100);
  return doc;
}

std::vector<std::string> IDs(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> ids;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) ids.push_back(aDoc.ItemAt(i).GetID());
  return ids;
}

TPNDBaseItem* ByID(const TPNDBaseLabel& aDoc, const std::string& aID) {
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (aDoc.ItemAt(i).GetID() == aID) return &aDoc.ItemAt(i);
  return nullptr;
}

std::string Record(TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.Write(w);
  return w.TakeBytes();
}

TEST(BoxLayer, OnlyFlowChartsAndDrawings) {
  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emInteractive}) {
    auto doc = Doc(mode);
    const std::string before = doc->SaveToStream();
    doc->FillBoxLayer(true);
    EXPECT_EQ(doc->SaveToStream(), before);
  }
}

TEST(BoxLayer, FlowChartGetsLayerAndSixItems) {
  auto doc = Doc(TQZLEditorMode::emFlowChart);
  doc->FillBoxLayer(false);  // no box layer yet: built as with a reset
  ASSERT_EQ(doc->LayersCount(), 2);
  const TPNDLayer& box = doc->LayerAt(1);
  EXPECT_EQ(box.Name(), TPNDMsg::GetInfoValue("BoxLayer"));
  EXPECT_TRUE(box.Options().Contains(TQZLayerOp::lopBox));
  EXPECT_FALSE(box.Options().Contains(TQZLayerOp::lopSelectable));
  EXPECT_EQ(IDs(*doc), (std::vector<std::string>{"bxIDLine1", "bxIDLine3", "bxIDFrame", "bxIDPageFrame", "bxIDTitle",
                                                 "bxIDAuthor"}));
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    EXPECT_EQ(doc->ItemAt(i).Layer(), &box);
    EXPECT_EQ(doc->ItemAt(i).GetColor(), 0xFF000000u);
  }
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDTitle")).GetText(), "Pump housing");
}

TEST(BoxLayer, DrawingAtScaleKeepsPaperSize) {
  auto doc = A4Drawing();
  doc->FillBoxLayer(true);
  EXPECT_EQ(IDs(*doc), (std::vector<std::string>{"bxIDLine1", "bxIDLine2", "bxIDLine3", "bxIDFrame", "bxIDPageFrame",
                                                 "bxIDScale", "bxIDTitle", "bxIDAuthor"}));
  TPNDBaseItem& frame = *ByID(*doc, "bxIDFrame");
  EXPECT_EQ(frame.ItemType(), TQZLItemType::itRectangle);
  EXPECT_EQ(frame.GetPoint(1).bX, 12000000);
  EXPECT_EQ(frame.GetPoint(1).bY, 24700000);
  EXPECT_EQ(frame.GetPoint(2).bX - frame.GetPoint(1).bX, 8000000);
  EXPECT_EQ(frame.GetPoint(2).bY - frame.GetPoint(1).bY, 4000000);
  EXPECT_EQ(frame.BasePenWidth(), 1000);
  EXPECT_FALSE(dynamic_cast<IQZLBack&>(frame).GetFilled());
  EXPECT_EQ(ByID(*doc, "bxIDLine2")->BasePenWidth(), 500);

  auto& scale = dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDScale"));
  EXPECT_EQ(scale.GetText(), "1:100");
  EXPECT_TRUE(scale.GetBold());
  EXPECT_EQ(scale.GetFontHeight(), 8.0f);
  EXPECT_EQ(scale.GetFontName(), "Verdana");
  EXPECT_EQ(scale.GetHorzAlign(), TQZLHorzAlign::haCenter);
  EXPECT_EQ(scale.GetVertAlign(), TQZLVertAlign::vaCenter);
  EXPECT_EQ(scale.GetPoint(1).bX, 21000000 - 2500000);
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDAuthor")).GetFontHeight(), 4.0f);
}

TEST(BoxLayer, RefreshTouchesOnlyTheTexts) {
  auto doc = A4Drawing();
  TPNDBaseItem* own = doc->NewLine(0, 0, 1000, 1000);
  own->SetID("BXIDTITLE2");
  doc->FillBoxLayer(true);
  std::vector<std::string> before;
  for (int i = 0; i < doc->ItemsCount(); ++i) before.push_back(Record(doc->ItemAt(i)));
  const int64_t scale = doc->Measure().DrawScale();
  const TQZLRect author = ByID(*doc, "bxIDAuthor")->BoundsRect();

  doc->Measure().Title = "Valve";
  doc->Measure().SetDrawScale(50);
  doc->FillBoxLayer(false);
  ASSERT_EQ(doc->ItemsCount(), static_cast<int>(before.size()));
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    const std::string id = doc->ItemAt(i).GetID();
    if (id == "bxIDTitle" || id == "bxIDScale") {
      EXPECT_NE(Record(doc->ItemAt(i)), before[static_cast<size_t>(i)]) << id;
    } else if (id != "bxIDAuthor") {
      EXPECT_EQ(Record(doc->ItemAt(i)), before[static_cast<size_t>(i)]) << id;
    }
  }
  // The author's text stays; its extent, a paper size, follows the new scale like every text's.
  const TQZLRect scaled = ByID(*doc, "bxIDAuthor")->BoundsRect();
  EXPECT_EQ((scaled.Right - scaled.Left) * scale, (author.Right - author.Left) * 50);
  EXPECT_EQ((scaled.Bottom - scaled.Top) * scale, (author.Bottom - author.Top) * 50);
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDAuthor")).GetText(), "R. Vale");
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDTitle")).GetText(), "Valve");
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDScale")).GetText(), "1:50");

  // A line that carries a block ID is no text and stays as it is.
  own->SetID("bxIDAuthor2");
  TPNDBaseItem* line = doc->NewLine(0, 0, 2000, 2000);
  ByID(*doc, "bxIDAuthor")->SetID("old");
  line->SetID("bxIDAuthor");
  const std::string lineRecord = Record(*line);
  doc->FillBoxLayer(false);
  EXPECT_EQ(Record(*line), lineRecord);

  // A reset that would give a block ID twice is refused before anything changes.
  const std::string saved = doc->SaveToStream();
  EXPECT_THROW(doc->FillBoxLayer(true), EPondari);
  EXPECT_EQ(doc->SaveToStream(), saved);

  // A reset replaces the block and keeps the items of other layers.
  line->SetID("");
  doc->FillBoxLayer(true);
  EXPECT_EQ(doc->ItemsCount(), 8 + 2);
  EXPECT_EQ(doc->LayersCount(), 2);
  EXPECT_EQ(doc->CalcQueueCount(), 0);
  EXPECT_NE(ByID(*doc, "bxIDAuthor2"), nullptr);
}

// A reset that is refused changes nothing: no box layer is added, no item goes, the selection and
// the undo history stay, and the next undo takes back the step made before.
TEST(BoxLayer, RefusedResetLeavesNothingBehind) {
  constexpr int64_t kLargestForBlock = INT64_MAX / 90000;  // its corners lie up to 90 mm away
  struct Case {
    const char* name;
    int64_t scale;
    const char* blockID;  // carried by an item off the box layer
    std::string refusal;
  };
  const Case cases[] = {
      {"block ID elsewhere", 100, "BXIDFRAME", TPNDMsg::GetErrorValue("RepeatID")},
      {"beyond Int64 on 5 mm paper", kLargestForBlock + 1, "",
       "Drawing scale 1:" + std::to_string(kLargestForBlock + 1) +
           " cannot be represented with Int64 base coordinates for this paper size; maximum is 1:" +
           std::to_string(kLargestForBlock)},
  };
  for (const Case& c : cases) {
    for (bool withBox : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withBox ? ", box layer present" : ", no box layer"));
      auto doc = Doc(TQZLEditorMode::emDrawing);
      doc->Measure().SetPaperSizeMM(5, 5);
      doc->Measure().SetLabelSizeMM(5, 5);
      if (withBox) doc->FillBoxLayer(true);
      doc->Measure().SetDrawScale(c.scale);
      TPNDBaseItem* line = doc->NewLine(0, 0, 1000, 1000);
      if (withBox && *c.blockID != 0) ByID(*doc, "bxIDFrame")->SetID("old");
      line->SetID(c.blockID);
      line->SetPenWidth(0.9f);
      doc->SetSelection(line, TQZLItemState::isSelected);
      const auto state = [&] {
        return std::make_tuple(doc->SaveToStream(), doc->LayersCount(), doc->ItemsCount(), doc->IsUndoEmpty(),
                               doc->IsRedoEmpty(), doc->UndoGroupID(), doc->SelectionCount());
      };
      const auto before = state();
      try {
        doc->FillBoxLayer(true);
        ADD_FAILURE() << "the reset was not refused";
      } catch (const EPondari& e) {
        EXPECT_EQ(e.what(), c.refusal);
      }
      EXPECT_TRUE(state() == before);
      doc->Undo();
      EXPECT_NEAR(line->GetPenWidth(), 0.1f, 1e-6f) << "the undo took back the step before the refusal";
    }
  }

  // At the largest scale the block fits it is built, its corners exact.
  auto doc = Doc(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(5, 5);
  doc->Measure().SetLabelSizeMM(5, 5);
  doc->Measure().SetDrawScale(kLargestForBlock);
  doc->FillBoxLayer(true);
  const TPNDBaseItem& frame = *ByID(*doc, "bxIDFrame");
  EXPECT_EQ(frame.GetPoint(1).bX, 5000 * kLargestForBlock - 90000 * kLargestForBlock);
  EXPECT_EQ(frame.GetPoint(2).bY, 5000 * kLargestForBlock - 10000 * kLargestForBlock);
  EXPECT_EQ(dynamic_cast<TPNDText&>(*ByID(*doc, "bxIDScale")).GetText(), "1:" + std::to_string(kLargestForBlock));
}

TEST(BoxLayer, BackMarginsOnlyOnTheBackgroundLayer) {
  auto doc = Doc(TQZLEditorMode::emDrawing);
  TPNDLayer& plain = doc->AddLayer();
  plain.SetImgMarLeft(5);
  doc->FindBackLayer();
  EXPECT_FALSE(doc->HasBackMargins()) << "no background layer";

  TQZLayerOpts options = plain.Options();
  options.Include(TQZLayerOp::lopImage);
  plain.SetOptions(options);
  doc->FindBackLayer();
  ASSERT_EQ(doc->IdxLayerBack(), 2);
  EXPECT_TRUE(doc->HasBackMargins());
  plain.SetImgMarLeft(0);
  EXPECT_FALSE(doc->HasBackMargins());
  plain.SetImgMarBottom(1);
  EXPECT_TRUE(doc->HasBackMargins());
}

// One test for the external tools: xmllint and rsvg-convert run once per file.
TEST(BoxLayer, SvgIsWellFormedAndRenders) {
  for (const char* tool : {"xmllint", "rsvg-convert"})
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  struct Case {
    const char* file;
    std::unique_ptr<TPondariVCL> doc;
  };
  auto flow = Doc(TQZLEditorMode::emFlowChart);
  flow->Measure().SetPaperSizeMM(210, 297);
  flow->Measure().SetLabelSizeMM(210, 297);
  Case cases[] = {{"box_flow_chart.svg", std::move(flow)}, {"box_drawing.svg", A4Drawing()}};
  std::string files;
  for (Case& c : cases) {
    c.doc->FillBoxLayer(true);
    const std::string path = std::string(PONDARI_TEST_TMP) + "/" + c.file;
    c.doc->SaveSVG(path, TQZLExportSVG::svCurrentUnit, 1, false);
    files += " '" + path + "'";
  }
  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout" + files + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;
  // 4 pixels per millimetre on white: the page frame stands 10 mm inside the sheet on every side.
  for (const Case& c : cases) {
    const std::string svg = std::string(PONDARI_TEST_TMP) + "/" + c.file;
    const std::string png = svg + ".png";
    test::RunCommand("rsvg-convert -w 840 -h 1188 -b white -f png -o '" + png + "' '" + svg + "' 2>&1", &rc);
    ASSERT_EQ(rc, 0) << c.file;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 840) << c.file;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(left, 40, 3) << c.file;
    EXPECT_NEAR(top, 40, 3) << c.file;
    EXPECT_NEAR(right, 840 - 40, 3) << c.file;
    EXPECT_NEAR(bottom, 1188 - 40, 3) << c.file;
    // The block's frame: its top edge 50 mm above the bottom, across its width.
    EXPECT_NE(image.pixel(700, 1188 - 200) & 0xFFFFFF, 0xFFFFFFu) << c.file;
  }
}

}  // namespace
}  // namespace pnd
