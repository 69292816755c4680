// The rows every kind describes of itself, against committed golden files: a committed document
// (data/inspector_kinds.json) holds one item of every kind with its properties away from their
// defaults and from each other, so that swapped arguments show. Each item is described alone,
// with every common group and the line type asked for and the editor on point 2. A second
// document (data/inspector_kinds_own.json) moves each kind's own properties away from their
// defaults as well, and its items are described with every group asked for.
//
// The documents are made by DISABLED_InspectorGolden.WriteDocument and WriteOwnDocument (run
// them with --gtest_also_run_disabled_tests); the golden files are rewritten with
// PONDARI_UPDATE_GOLDEN=1.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "support/golden_file.h"
#include "support/test_support.h"
#include "tests/editing/act_fixture.h"
#include "tests/editing/inspector_document.h"
#include "tests/editing/inspector_row_check.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using K = TQZLItemType;

const std::string kData = PONDARI_TEST_DATA;
const std::string kDocument = kData + "/inspector_kinds.json";
const std::string kOwnDocument = kData + "/inspector_kinds_own.json";

// Every common group and the line type; with aEveryGroup every item-specific group as well.
void Request(TQZLInpectorBaseTypes& aBase, TQZLInpectorTypes& aProps, bool aEveryGroup) {
  aBase = test::EveryCommonGroup();
  aProps = aEveryGroup ? test::EveryItemGroup() : TQZLInpectorTypes{TQZLInsType::iyLine};
}

// Each item described alone, keyed by its kind's name in type-code order.
json DescribeEveryKind(TPNDBaseLabel& doc, bool aEveryGroup = false) {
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
    Request(base, props, aEveryGroup);
    item->CheckProp(base, props);
    json jA = json::array();
    item->FillInspector(base, props, jA);
    EXPECT_TRUE(test::RowsAreSound(jA)) << ItemTypeName(item->ItemType());
    out[ItemTypeName(item->ItemType())] = std::move(jA);
  }
  return out;
}

std::unique_ptr<TPondariVCL> LoadDocument(const std::string& aFile = kDocument) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromJson(test::ReadFileBytes(aFile));
  return doc;
}

// The drawing the inch goldens describe: inches at drawing scale 20.
void MakeInchDrawing(TPNDBaseLabel& doc) {
  doc.SetEditorMode(TQZLEditorMode::emDrawing);
  doc.Measure().SetDrawScale(20);
  doc.SetUnits(TQZLUnits::unINCH);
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
  test::BuildEveryKind(*doc);
  test::WriteFileBytes(kDocument, doc->GetJsonString(false));
}

TEST_F(InspectorGolden, DISABLED_WriteOwnDocument) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  test::BuildEveryKind(*doc);
  test::SetKindProperties(*doc);
  test::WriteFileBytes(kOwnDocument, doc->GetJsonString(false));
}

// The document holds every kind the creation table makes, so a kind that joins the table joins
// the goldens with its inspector rows.
TEST_F(InspectorGolden, TheDocumentHoldsEveryKind) {
  for (const std::string& file : {kDocument, kOwnDocument}) {
    auto doc = LoadDocument(file);
    std::vector<int> missing;
    for (int code = 1; code < EnumCount<TQZLItemType>(); ++code) {
      if (std::string(ItemKindName(static_cast<K>(code))) == "undefined") continue;
      bool found = false;
      for (int i = 0; i < doc->ItemsCount(); ++i) found = found || Ord(doc->ItemAt(i).ItemType()) == code;
      if (!found) missing.push_back(code);
    }
    EXPECT_TRUE(missing.empty()) << "kinds without an item in " << file << ": " << testing::PrintToString(missing);
  }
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
  MakeInchDrawing(*doc);
  const json out = DescribeEveryKind(*doc);
  EXPECT_EQ(out.dump().find("not found"), std::string::npos);
  test::ExpectGoldenFile(kData + "/inspector_rows_inch_144.json", out.dump(1, '\t') + "\n");
}

// Every group asked for: the kinds' own rows join the common ones.
TEST_F(InspectorGolden, EveryGroupMillimetreLabelAt96Dpi) {
  InspectorDPI = 96;
  auto doc = LoadDocument(kOwnDocument);
  const json out = DescribeEveryKind(*doc, true);
  EXPECT_EQ(out.dump().find("not found"), std::string::npos);
  test::ExpectGoldenFile(kData + "/inspector_rows_all_mm_96.json", out.dump(1, '\t') + "\n");
}

TEST_F(InspectorGolden, EveryGroupInchDrawingAtScale20And144Dpi) {
  InspectorDPI = 144;
  auto doc = LoadDocument(kOwnDocument);
  MakeInchDrawing(*doc);
  const json out = DescribeEveryKind(*doc, true);
  EXPECT_EQ(out.dump().find("not found"), std::string::npos);
  test::ExpectGoldenFile(kData + "/inspector_rows_all_inch_144.json", out.dump(1, '\t') + "\n");
}

}  // namespace
}  // namespace pnd
