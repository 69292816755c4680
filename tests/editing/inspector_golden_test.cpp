// The rows every kind describes of itself, against committed golden files: a committed document
// (data/inspector_kinds.json) holds one item of every kind with its properties away from their
// defaults and from each other, so that swapped arguments show. Each item is described alone,
// with every common group and the line type asked for and the editor on point 2.
//
// The document is made by DISABLED_InspectorGolden.WriteDocument (run it with
// --gtest_also_run_disabled_tests); the golden files are rewritten with PONDARI_UPDATE_GOLDEN=1.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "foundation/interfaces.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/dimension_component.h"
#include "render/gauge_components.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/table_component.h"
#include "render/text_components.h"
#include "support/golden_file.h"
#include "support/test_support.h"
#include "tests/editing/act_fixture.h"
#include "tests/editing/inspector_row_check.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using K = TQZLItemType;

const std::string kData = PONDARI_TEST_DATA;
const std::string kDocument = kData + "/inspector_kinds.json";

int64_t mm(double v) { return static_cast<int64_t>(v * 1000); }

// What every item shares, through the facets it has: distinct values, none a default.
void SetCommonProperties(TPNDBaseItem& aItem, TPNDLayer& aLayer, int aIndex) {
  aItem.SetLayer(&aLayer);
  aItem.SetColor(0xFF102030u + static_cast<uint32_t>(aIndex));
  aItem.SetPenWidth(0.35f);
  if (auto* back = dynamic_cast<IQZLBack*>(&aItem)) {
    back->SetBackColor(0x80C0B0A0);
    back->SetFilled(false);
  }
  if (auto* font = dynamic_cast<IQZLFont*>(&aItem)) {
    font->SetFontName("Verdana");
    font->SetFontHeight(4.5f);
    font->SetFontColor(0xFF204060);
    font->SetBold(true);
    font->SetItalic(false);
    font->SetUnderline(true);
    font->SetInterline(1.25f);
  }
  if (auto* padding = dynamic_cast<IQZLPadding*>(&aItem)) {
    padding->SetPaddingX(1.5f);
    padding->SetPaddingY(0.75f);
  }
  if (auto* align = dynamic_cast<IQZLAlign*>(&aItem)) {
    align->SetHorzAlign(TQZLHorzAlign::haRight);
    align->SetVertAlign(TQZLVertAlign::vaBottom);
  }
  if (auto* angle = dynamic_cast<IQZLAngle*>(&aItem)) angle->SetAngle(TQZLAngle::ag90);
  if (auto* style = dynamic_cast<IQZLStyle*>(&aItem)) style->SetLineType(TQZLineType::ii21);
  if (auto* term = dynamic_cast<IQZLSTerm*>(&aItem)) {
    term->SetSizeFrom(2.5f);
    term->SetSizeTo(3.5f);
  }
  if (auto* radio = dynamic_cast<IQZLRadio*>(&aItem)) radio->SetRadio(1.25f);
  if (auto* text = dynamic_cast<IQZLSText*>(&aItem)) text->SetText("Tank 3");
  if (auto* data = dynamic_cast<IQZLData*>(&aItem)) data->SetData(TQZLFillType::ftCounter, "Serial", "000");
}

// One item of every kind on a 100 x 60 mm label.
void BuildEveryKind(TPondariVCL& doc) {
  doc.Measure().SetPaperSizeMM(100, 60);
  doc.Measure().SetLabelSizeMM(100, 60);
  TPNDLayer& layer = doc.AddLayer();
  TPNDPoint& point = *TPNDFactory::AddBasePoint(doc, mm(3), mm(4));
  TPNDFlow& flow = *TPNDFactory::AddBaseFlow(doc, mm(60), mm(30), mm(25), mm(12), TQZLFlowType::ftDecision);
  flow.SetText("Check\nlevel");
  std::vector<TPNDBaseItem*> items = {
      &point,
      TPNDFactory::AddBaseLine(doc, mm(5), mm(6), mm(45), mm(7)),
      TPNDFactory::AddBaseArrowLine(doc, mm(6), mm(8), mm(46), mm(20)),
      TPNDFactory::AddBasePolyLine(doc, {mm(7), mm(9), mm(21), mm(27), mm(33), mm(11)}),
      TPNDFactory::AddBaseArc(doc, mm(30), mm(30), mm(12), 30, 200),
      TPNDFactory::AddBaseRectangle(doc, mm(8), mm(10), mm(40), mm(22)),
      TPNDFactory::AddBasePolygon(doc, {mm(9), mm(11), mm(29), mm(13), mm(19), mm(31)}),
      TPNDFactory::AddBaseCircle(doc, mm(50), mm(30), mm(9)),
      TPNDFactory::AddBaseEllipse(doc, mm(52), mm(31), mm(14), mm(6)),
      TPNDFactory::AddBaseText(doc, mm(11), mm(12)),
      TPNDFactory::AddBaseParagraph(doc, mm(12), mm(13), mm(36), mm(18)),
      TPNDFactory::AddBaseBarcode(doc, mm(13), mm(14), "PONDARI-7", TQZLBarType::btCODE128B),
      TPNDFactory::AddBasePDF417(doc, mm(14), mm(15), "pdf 417"),
      TPNDFactory::AddBaseDataMatrix(doc, mm(15), mm(16), "matrix"),
      TPNDFactory::AddBaseQRCode(doc, mm(16), mm(17), "qr code"),
      &TPNDBaseItem::Create<TPNDImage>(doc, false),
      &flow,
      TPNDFactory::AddBaseLink(doc, point.InID(), flow.InID(), 1, 2, TQZLinkType::ltStepLineTwoPto),
      TPNDFactory::AddBaseTable(doc, mm(17), mm(18), mm(50), mm(24)),
      TPNDFactory::AddBasePolyText(doc, mm(18), mm(19)),
      TPNDFactory::AddBaseRank(doc, mm(19), mm(20), mm(30), mm(8)),
      TPNDFactory::AddBaseNutriScore(doc, mm(20), mm(21), mm(40), mm(20)),
      TPNDFactory::AddBaseLevel(doc, mm(70), mm(20), mm(11)),
      &TPNDBaseItem::Create<TPNDSymbol>(doc, false),
      TPNDFactory::AddBaseBezier(doc, {mm(21), mm(22), mm(31), mm(42), mm(41), mm(12), mm(51), mm(32)}),
      TPNDFactory::AddBaseDim(doc, mm(22), mm(40), mm(62), mm(40), mm(42), mm(50)),
      TPNDFactory::AddBaseSector(doc, mm(75), mm(35), mm(13), 20, 110),
      TPNDFactory::AddBasePackage(doc, mm(23), mm(24), mm(40), mm(25)),
      TPNDFactory::AddBaseRichText(doc, mm(24), mm(25), mm(38), mm(16)),
  };
  items[15]->SetBase(1, mm(60), mm(5));
  items[15]->SetBase(2, mm(90), mm(25));
  items[15]->CalcBounds();
  items[23]->SetBase(1, mm(80), mm(50));
  items[23]->CalcBounds();
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(items[i], nullptr) << i;
    SetCommonProperties(*items[i], layer, static_cast<int>(i));
  }
  static_cast<TPNDText*>(items[9])->SetText("Price tag");
  static_cast<TPNDParagraph*>(items[10])->SetText("A paragraph\nof two lines");
  static_cast<TPNDRichText*>(items[28])->SetText("<b>Bold</b> and <i>italic</i>");
  static_cast<TPNDNutriScore*>(items[21])->SetValChar(3);
  static_cast<TPNDNutriScore*>(items[21])->SetNutriType(TQZLNutriType::ntStyle2);
  static_cast<TPNDPackage*>(items[27])->SetDataValue("w: 120\nl: 80\nh: 40,5");
}

// Every common group and the line type.
void Request(TQZLInpectorBaseTypes& aBase, TQZLInpectorTypes& aProps) {
  for (int i = 0; i < EnumCount<TQZLInsTypeBase>(); ++i) aBase.Include(static_cast<TQZLInsTypeBase>(i));
  aProps = TQZLInpectorTypes{TQZLInsType::iyLine};
}

// Each item described alone, keyed by its kind's name in type-code order.
json DescribeEveryKind(TPNDBaseLabel& doc) {
  std::vector<TPNDBaseItem*> items;
  for (int i = 0; i < doc.ItemsCount(); ++i) items.push_back(&doc.ItemAt(i));
  std::stable_sort(items.begin(), items.end(),
                   [](TPNDBaseItem* a, TPNDBaseItem* b) { return a->ItemType() < b->ItemType(); });
  json out = json::object();
  for (TPNDBaseItem* item : items) {
    doc.ClearSelection(false);
    doc.AddToSelection(item, false);
    TQZLInpectorBaseTypes base;
    TQZLInpectorTypes props;
    Request(base, props);
    item->CheckProp(base, props);
    json jA = json::array();
    item->FillInspector(base, props, jA);
    EXPECT_TRUE(test::RowsAreSound(jA)) << ItemTypeName(item->ItemType());
    out[ItemTypeName(item->ItemType())] = std::move(jA);
  }
  return out;
}

std::unique_ptr<TPondariVCL> LoadDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromJson(test::ReadFileBytes(kDocument));
  return doc;
}

class InspectorGolden : public test::TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    fOldDpi = InspectorDPI;
    TAct::FromPos = 2;
  }
  void TearDown() override {
    InspectorDPI = fOldDpi;
    TActFixture::TearDown();
  }

 private:
  int32_t fOldDpi = 0;
};

TEST_F(InspectorGolden, DISABLED_WriteDocument) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  BuildEveryKind(*doc);
  test::WriteFileBytes(kDocument, doc->GetJsonString(false));
}

// The document holds every kind the creation table makes, so a kind that joins the table joins
// the goldens with its inspector rows.
TEST_F(InspectorGolden, TheDocumentHoldsEveryKind) {
  auto doc = LoadDocument();
  std::vector<int> missing;
  for (int code = 1; code < EnumCount<TQZLItemType>(); ++code) {
    if (std::string(ItemKindName(static_cast<K>(code))) == "undefined") continue;
    bool found = false;
    for (int i = 0; i < doc->ItemsCount(); ++i) found = found || Ord(doc->ItemAt(i).ItemType()) == code;
    if (!found) missing.push_back(code);
  }
  EXPECT_TRUE(missing.empty()) << "kinds without an item in " << kDocument << ": " << testing::PrintToString(missing);
}

TEST_F(InspectorGolden, MillimetreLabelAt96Dpi) {
  InspectorDPI = 96;
  auto doc = LoadDocument();
  const json out = DescribeEveryKind(*doc);
  EXPECT_EQ(out.dump().find("not found"), std::string::npos);
  test::ExpectGoldenFile(kData + "/inspector_rows_mm_96.json", out.dump(1, '\t') + "\n");
}

TEST_F(InspectorGolden, InchDrawingAtScale20And144Dpi) {
  InspectorDPI = 144;
  auto doc = LoadDocument();
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetDrawScale(20);
  doc->SetUnits(TQZLUnits::unINCH);
  const json out = DescribeEveryKind(*doc);
  EXPECT_EQ(out.dump().find("not found"), std::string::npos);
  test::ExpectGoldenFile(kData + "/inspector_rows_inch_144.json", out.dump(1, '\t') + "\n");
}

}  // namespace
}  // namespace pnd
