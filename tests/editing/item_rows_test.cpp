// The item-specific inspector rows: the builders' positions and steps where they vary, the
// rating's gap in the border row, and the once-only rule of every kind's own groups, played on a
// label with one item of every kind as a host plays it.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "tests/editing/act_fixture.h"
#include "tests/editing/inspector_document.h"
#include "tests/editing/inspector_row_check.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using TJ = TJSONUtils;
using I = TQZLInsType;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;
using test::RowsAreSound;

using test::EveryItemGroup;

// The (editor kind, position) of every field of the rows of group aType of kind aKind.
std::set<std::pair<int, int>> Fields(const json& jA, int aKind, int aType) {
  std::set<std::pair<int, int>> out;
  for (const json& row : jA) {
    if (row["Kind"] != aKind || row["Type"] != aType) continue;
    for (int i = 1; i <= row["N"].get<int>(); ++i)
      out.insert({row[TJ::Key("Prop", i)].get<int>(), row[TJ::Key("P", i)].get<int>()});
  }
  return out;
}

class ItemRows : public test::TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    fOldDpi = InspectorDPI;
    InspectorDPI = 96;
  }
  void TearDown() override {
    InspectorDPI = fOldDpi;
    TActFixture::TearDown();
  }

 private:
  int32_t fOldDpi = 0;
};

// The four code kinds share one group: within each editor kind their positions differ, and a
// PDF417's memo and bar width share position 10 only because their editor kinds differ.
TEST_F(ItemRows, TwoDimensionalCodesKeepPositionsOfTheirOwn) {
  constexpr int kMemo = static_cast<int>(TQZLInsProp::ipMemo), kFloat = static_cast<int>(TQZLInsProp::ipFloat);
  struct Case {
    const char* name;
    void (*build)(json&);
    std::set<std::pair<int, int>> fields;
  };
  const Case cases[] = {
      {"PDF417", [](json& jA) { TJ::AddPropPDF417(jA, "p", 3, 4, true, 0.2f, 0.6f, 3); },
       {{kMemo, 10}, {kFloat, 10}, {kFloat, 11}, {kFloat, 12}}},
      {"DataMatrix", [](json& jA) { TJ::AddPropDataMatrix(jA, "d", 0.2f, 0.6f, 1); },
       {{kMemo, 11}, {kFloat, 13}, {kFloat, 14}, {kFloat, 15}}},
      {"QR", [](json& jA) { TJ::AddPropQRCode(jA, "q", 0.2f, 0.6f, 1); },
       {{kMemo, 12}, {kFloat, 16}, {kFloat, 17}, {kFloat, 18}}},
  };
  json all = json::array();
  for (const Case& c : cases) {
    json jA = json::array();
    c.build(jA);
    EXPECT_TRUE(RowsAreSound(jA)) << c.name;
    EXPECT_EQ(Fields(jA, 2, static_cast<int>(I::iyBarcode)), c.fields) << c.name;
    c.build(all);
  }
  // All three kinds and a linear barcode in one group still repeat no editor kind and position.
  TJ::AddPropBarcode(all, "c", "f", "Arial", TQZLBarType::btCODE128B, 0.3f, 10, 3, 2, true, false, TQZLAngle::ag0,
                     TQZLHorzAlign::haLeft);
  EXPECT_TRUE(RowsAreSound(all));
}

// A composite text shown as a QR code steps its bar height by 0.01, any other presentation by 0.2.
TEST_F(ItemRows, CompositeTextBarHeightStepFollowsThePresentation) {
  const std::pair<TQZLPolyType, double> cases[] = {{TQZLPolyType::poText, 0.2},
                                                   {TQZLPolyType::poBarcode, 0.2},
                                                   {TQZLPolyType::poQR, 0.01},
                                                   {TQZLPolyType::poDataMatrix, 0.2}};
  for (const auto& [poly, step] : cases) {
    json jA = json::array();
    TJ::AddPropPolyText(jA, "d", poly, TQZLBarType::btEAN13, 0.3f, 8, 1, true, true, TQZLAngle::ag0);
    ASSERT_TRUE(RowsAreSound(jA));
    EXPECT_EQ(jA[2]["Name2"], TPNDMsg::GetPropValue("BarHeight"));
    EXPECT_EQ(jA[2]["I2"], step) << static_cast<int>(poly);
    EXPECT_EQ(jA[2]["I1"], 0.01);
  }
}

// Whatever positions a symbol's caller passes, its two fields stay at 1 and 2.
TEST_F(ItemRows, SymbolFieldsAlwaysAtPositionsOneAndTwo) {
  for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {7, 9}, {-3, 0}, {2, 1}}) {
    json jA = json::array();
    TJ::AddPropSymbol(jA, 45, 2, from, to);
    EXPECT_EQ(Fields(jA, 2, static_cast<int>(I::iySymbol)),
              (std::set<std::pair<int, int>>{{1, 1}, {1, 2}}))
        << from << ", " << to;
  }
}

// The rating's gap becomes field 3 of the border row at position 10, whether that row had two
// fields or already showed a line type or a radius as its third; the old field's keys go, the
// height stays. Without a border row, or without the border asked for, nothing more changes.
TEST_F(ItemRows, RatingGapTakesTheBorderRowsThirdField) {
  enum class Third { none, lineType, radius, noBorderRow };
  struct Case {
    const char* name;
    Third third;
    bool border;
  };
  const Case cases[] = {{"two fields", Third::none, true},
                        {"line type", Third::lineType, true},
                        {"radius", Third::radius, true},
                        {"no border row", Third::noBorderRow, true},
                        {"border not asked for", Third::lineType, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json jA = json::array();
    TJ::AddPropLayer(jA, 0);
    if (c.third != Third::noBorderRow) TJ::AddPropBorder(jA, 0.5f, 0xFF000000);
    if (c.third == Third::lineType) TJ::AddPropLine(jA, TQZLineType::ii21, 1);
    if (c.third == Third::radius)
      TJ::AddPropRadio(jA, 0, 50000, 1.5f, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
    const json before = jA;
    TJ::AddPropRank(jA, 0x80FF0000, true, 5, 3, TQZLRankType::rtStar, TQZLRankPos::rpHorzRight, "Stars", c.border,
                    2.5f);
    ASSERT_TRUE(RowsAreSound(jA));
    ASSERT_EQ(jA.size(), before.size() + 3);
    if (c.third == Third::noBorderRow || !c.border) {
      EXPECT_EQ(json(jA.begin(), jA.begin() + static_cast<std::ptrdiff_t>(before.size())), before);
      continue;
    }
    const json& row = jA[1];
    EXPECT_EQ(row["N"], 3);
    EXPECT_EQ(row["H"], before[1]["H"]);
    EXPECT_EQ(row["Prop3"], static_cast<int>(TQZLInsProp::ipFloat));
    EXPECT_EQ(row["Name3"], TPNDMsg::GetPropValue("Gap"));
    EXPECT_EQ(row["P3"], 10);
    EXPECT_EQ(row["C3"], 5);
    EXPECT_EQ(row["Value3"], 2.5);
    EXPECT_EQ(row["F3"], "0.00 mm");
    EXPECT_EQ(row["X3"], 40.0);
    EXPECT_FALSE(row.contains("List3"));
    // The first two fields are the border's own, untouched.
    for (const char* key : {"Prop1", "Value1", "C1", "Prop2", "Value2", "C2"})
      EXPECT_EQ(row[key], before[1][key]) << key;
  }
}

// The border row is looked up before the rating's rows are appended: a malformed array raises the
// cast error and stays as the host gave it.
TEST_F(ItemRows, RatingOnMalformedArrayRaisesAndLeavesItUnchanged) {
  for (const json& bad : {json::parse(R"([{"Kind":1,"Type":1}, 7])"), json::parse(R"([null])")}) {
    json jA = bad;
    EXPECT_THROW(TJ::AddPropRank(jA, 0xFF000000, false, 5, 1, TQZLRankType::rtSquare, TQZLRankPos::rpHorzLeft, "",
                                 true, 1),
                 EJsonCastError);
    EXPECT_EQ(jA, bad);
  }
}

class EveryKind : public ItemRows {
 protected:
  void SetUp() override {
    ItemRows::SetUp();
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    test::BuildEveryKind(*doc);
    test::SetKindProperties(*doc);
    TAct::FromPos = 2;
  }
  std::unique_ptr<TPondariVCL> doc;
};

// Described twice into one array (as two selected items of one kind are), an item adds its own
// groups once: the second pass leaves every item-specific row, and the border row, as the first
// made them.
TEST_F(EveryKind, OwnGroupsAreAppendedOnce) {
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    TPNDBaseItem& item = doc->ItemAt(i);
    SCOPED_TRACE(ItemTypeName(item.ItemType()));
    BT base = test::EveryCommonGroup();
    PT props = EveryItemGroup();
    item.CheckProp(base, props);
    doc->ClearSelection(false);
    doc->AddToSelection(&item, false);
    json jA = json::array();
    item.FillInspector(base, props, jA);
    const auto own = [](const json& rows) {
      json out = json::array();
      for (const json& row : rows)
        if (row["Kind"] == 2 || (row["Kind"] == 1 && row["Type"] == static_cast<int>(TQZLInsTypeBase::iyBorder)))
          out.push_back(row);
      return out;
    };
    EXPECT_TRUE(RowsAreSound(jA));
    const json first = own(jA);
    // (The identifier row comes again: it is the one group written without a look at the array.)
    item.FillInspector(base, props, jA);
    EXPECT_EQ(own(jA), first);
  }
}

// Two sectors selected together give one sector row, with the first sector's angles.
TEST_F(EveryKind, TwoSectorsShareOneSectorRow) {
  TPNDBaseItem* first = nullptr;
  for (int i = 0; i < doc->ItemsCount(); ++i)
    if (doc->ItemAt(i).ItemType() == TQZLItemType::itSector) first = &doc->ItemAt(i);
  ASSERT_NE(first, nullptr);
  TPNDBaseItem* second = TPNDFactory::AddBaseSector(*doc, 70000, 30000, 9000, 45, 200);
  doc->ClearSelection(false);
  BT base = test::EveryCommonGroup();
  PT props = EveryItemGroup();
  for (TPNDBaseItem* item : {first, second}) {
    doc->AddToSelection(item, false);
    item->CheckProp(base, props);
  }
  json jA = json::array();
  for (TPNDBaseItem* item : {first, second}) item->FillInspector(base, props, jA);
  ASSERT_TRUE(RowsAreSound(jA));
  std::vector<json> sectorRows;
  for (const json& row : jA)
    if (row["Kind"] == 2 && row["Type"] == static_cast<int>(I::iySector)) sectorRows.push_back(row);
  ASSERT_EQ(sectorRows.size(), 1u);
  EXPECT_EQ(sectorRows[0]["Value1"], 20.0);
  EXPECT_EQ(sectorRows[0]["Value2"], 110.0);
}

// A length kept in the document's unit but shown under a millimetre format (the picture's frame
// radius and padding, the table title's height, the Nutri-Score inner radius) shows the same
// millimetres in an inch drawing as in a millimetre label.
TEST_F(EveryKind, DocumentUnitLengthsShowMillimetresInAnyUnit) {
  const auto shown = [&](TQZLItemType aKind, int aType, const char* aCaption) {
    for (int i = 0; i < doc->ItemsCount(); ++i) {
      TPNDBaseItem& item = doc->ItemAt(i);
      if (item.ItemType() != aKind) continue;
      doc->ClearSelection(false);
      doc->AddToSelection(&item, false);
      BT base = test::EveryCommonGroup();
      PT props = EveryItemGroup();
      item.CheckProp(base, props);
      json jA = json::array();
      item.FillInspector(base, props, jA);
      for (const json& row : jA)
        for (int f = 1; row["Kind"] == 2 && row["Type"] == aType && f <= row["N"].get<int>(); ++f)
          if (row[TJ::Key("Name", f)] == TPNDMsg::GetPropValue(aCaption))
            return row[TJ::Key("Value", f)].get<double>();
    }
    ADD_FAILURE() << aCaption << " not shown";
    return 0.0;
  };
  struct Case {
    TQZLItemType kind;
    I group;
    const char* caption;
    double mm;
  };
  const Case cases[] = {{TQZLItemType::itImage, I::iyImage, "Radio", 4.5},
                        {TQZLItemType::itImage, I::iyImage, "Padding", 2.25},
                        {TQZLItemType::itTable, I::iyTable, "TitleHeight", 7.5},
                        {TQZLItemType::itNutriScore, I::iyNutriScore, "InnerRadio", 1.25}};
  for (bool inches : {false, true}) {
    if (inches) {
      doc->SetEditorMode(TQZLEditorMode::emDrawing);
      doc->Measure().SetDrawScale(20);
      doc->SetUnits(TQZLUnits::unINCH);
    }
    for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(shown(c.kind, static_cast<int>(c.group), c.caption), c.mm) << c.caption
                                                                                  << (inches ? " in inches" : "");
    }
  }
}

}  // namespace
}  // namespace pnd
