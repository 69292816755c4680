// The items' side of the inspector, played as a host plays it: CheckProp of every selected item
// narrows the groups, FillInspector of each appends to one array, PointInspector refreshes the
// point row.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "editing/json_utils.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/rich_text_component.h"
#include "render/text_components.h"
#include "support/document_fixture.h"
#include "tests/editing/act_fixture.h"
#include "tests/editing/inspector_document.h"
#include "tests/editing/inspector_row_check.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using B = TQZLInsTypeBase;
using BT = TQZLInpectorBaseTypes;
using PT = TQZLInpectorTypes;
using test::RowsAreSound;

// Every common group and the line type.
const BT kBase = test::EveryCommonGroup();
const PT kLine = PT{TQZLInsType::iyLine};

class Inspector : public test::TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    fOldDpi = InspectorDPI;
    InspectorDPI = 96;
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->Measure().SetPaperSizeMM(100, 60);
    doc->Measure().SetLabelSizeMM(100, 60);
  }
  void TearDown() override {
    InspectorDPI = fOldDpi;
    TActFixture::TearDown();
  }
  // The host's steps for aItems selected together; every result passes the row check.
  json Describe(const std::vector<TPNDBaseItem*>& aItems, BT aBase = kBase, PT aProps = kLine) {
    doc->ClearSelection(false);
    for (TPNDBaseItem* item : aItems) doc->AddToSelection(item, false);
    for (TPNDBaseItem* item : aItems) item->CheckProp(aBase, aProps);
    json jA = json::array();
    for (TPNDBaseItem* item : aItems) item->FillInspector(aBase, aProps, jA);
    EXPECT_TRUE(RowsAreSound(jA));
    return jA;
  }
  static const json* Row(const json& jA, B aGroup, int aNth = 0) {
    for (const json& row : jA)
      if (row["Kind"] == 1 && row["Type"] == static_cast<int>(aGroup) && aNth-- == 0) return &row;
    return nullptr;
  }
  static int Count(const json& jA, B aGroup) {
    int n = 0;
    while (Row(jA, aGroup, n) != nullptr) ++n;
    return n;
  }

  std::unique_ptr<TPondariVCL> doc;

 private:
  int32_t fOldDpi = 0;
};

int64_t mm(double v) { return static_cast<int64_t>(v * 1000); }

TEST_F(Inspector, TwoTextsGiveTheRowsOfTheFirstAndNoIdentifier) {
  TPNDText& a = *TPNDFactory::AddBaseText(*doc, mm(10), mm(10));
  TPNDText& b = *TPNDFactory::AddBaseText(*doc, mm(30), mm(20));
  a.SetFontName("Verdana");
  a.SetBold(true);
  b.SetFontName("Courier New");
  const json one = Describe({&a});
  ASSERT_NE(Row(one, B::iyID), nullptr);
  EXPECT_EQ((*Row(one, B::iyID))["Value1"], a.GetID());
  const json both = Describe({&a, &b});
  EXPECT_EQ(Row(both, B::iyID), nullptr);
  EXPECT_EQ(Count(both, B::iyFont), 2);  // one pair of font rows
  EXPECT_EQ((*Row(both, B::iyFont, 1))["Value1"], "Verdana");
  EXPECT_EQ((*Row(both, B::iy1D))["Value1"], 10.0);
  // Apart from the identifier, the rows are the first text's alone.
  json withoutId = one;
  withoutId.erase(withoutId.begin());
  EXPECT_EQ(both, withoutId);
}

// The line type takes the border row's third field; a text after it finds the row full.
TEST_F(Inspector, ALineThenATextShareOneBorderRow) {
  TPNDLine& line = *TPNDFactory::AddBaseLine(*doc, mm(5), mm(5), mm(50), mm(5));
  line.SetLineType(TQZLineType::ii33);
  TPNDText& text = *TPNDFactory::AddBaseText(*doc, mm(10), mm(30));
  text.SetRadio(1.5f);
  // A line's groups leave nothing a text offers but the identifier, layer and border.
  json jA = json::array();
  BT base = kBase;
  PT props = kLine;
  line.CheckProp(base, props);
  text.CheckProp(base, props);
  EXPECT_EQ(base, (BT{B::iyID, B::iyLayer, B::iyBorder}));
  line.FillInspector(base, props, jA);
  text.FillInspector(base, props, jA);
  const json& border = *Row(jA, B::iyBorder);
  EXPECT_EQ(border["N"], 3);
  EXPECT_EQ(border["H"], 38);
  EXPECT_EQ(border["Value3"], static_cast<int>(TQZLineType::ii33));
  EXPECT_EQ(border["Prop3"], static_cast<int>(TQZLInsProp::ipList));
  EXPECT_TRUE(RowsAreSound(jA));
  // The text alone puts its radius there, in millimetres.
  const json alone = Describe({&text});
  const json& textBorder = *Row(alone, B::iyBorder);
  EXPECT_EQ(textBorder["P3"], 3);
  EXPECT_EQ(textBorder["Value3"], 1.5);
  EXPECT_EQ(textBorder["F3"], "0.00 mm");
  EXPECT_EQ(textBorder["C1"], 3);
}

// Rectangles and circles keep the radius in a row of their own at position 1 in the document's
// unit; an ellipse's two radii sit at positions 2 and 3.
TEST_F(Inspector, RadiiByKind) {
  doc->SetUnits(TQZLUnits::unCM);
  TPNDRectangle& rect = *TPNDFactory::AddBaseRectangle(*doc, mm(5), mm(5), mm(40), mm(20));
  rect.SetRadio(0.4f);
  TPNDCircle& circle = *TPNDFactory::AddBaseCircle(*doc, mm(50), mm(30), mm(12));
  TPNDEllipse& ellipse = *TPNDFactory::AddBaseEllipse(*doc, mm(50), mm(30), mm(20), mm(8));
  struct Case {
    TPNDBaseItem* item;
    int n, pos1;
    double value1, max1;
    const char* name1;
  };
  // The values as the items report them.
  for (const Case& c : std::vector<Case>{{&rect, 1, 1, rect.GetRadio(), 5, "Radius"},
                                         {&circle, 1, 1, circle.GetRadio(), 5, "Radius"},
                                         {&ellipse, 2, 2, ellipse.GetRadioX(), 10, "Radius X"}}) {
    SCOPED_TRACE(c.name1);
    const json jA = Describe({c.item});
    const json& radio = *Row(jA, B::iyRadio);
    EXPECT_EQ(radio["N"], c.n);
    EXPECT_EQ(radio["P1"], c.pos1);
    EXPECT_EQ(radio["Name1"], c.name1);
    EXPECT_EQ(radio["Value1"], c.value1);
    EXPECT_EQ(radio["F1"], "0.00 cm");
    EXPECT_EQ(radio["X1"], c.max1);
    if (c.n == 2) {
      EXPECT_EQ(radio["P2"], 3);
      EXPECT_EQ(radio["Value2"], static_cast<double>(ellipse.GetRadioY()));
      EXPECT_EQ(radio["X2"], 6.0);  // the label height, centimetres
    }
    EXPECT_EQ((*Row(jA, B::iyBorder))["N"], 3);  // the line type
  }
}

// A polyline shows its point row only once the editor has picked a point; PointInspector adds it
// at any value and afterwards only replaces the two values.
TEST_F(Inspector, PolylinePointRowFollowsTheEditedPoint) {
  TPNDPolyLine& poly = *TPNDFactory::AddBasePolyLine(*doc, {mm(5), mm(6), mm(20), mm(25), mm(40), mm(12)});
  TAct::FromPos = 0;
  json jA = Describe({&poly});
  EXPECT_EQ(Row(jA, B::iyPoint), nullptr);
  poly.PointInspector(kBase, jA);
  ASSERT_NE(Row(jA, B::iyPoint), nullptr);
  const size_t rows = jA.size();
  EXPECT_EQ((*Row(jA, B::iyPoint))["Value1"], 0.0);
  EXPECT_EQ((*Row(jA, B::iyPoint))["Name1"], "X");
  TAct::FromPos = 2;
  const json before = jA;
  poly.PointInspector(kBase, jA);
  EXPECT_EQ(jA.size(), rows);
  EXPECT_EQ((*Row(jA, B::iyPoint))["Value1"], 20.0);
  EXPECT_EQ((*Row(jA, B::iyPoint))["Value2"], 25.0);
  json changed = jA;
  json& point = changed[static_cast<size_t>(TJSONUtils::PosProp(changed, 1, 7))];
  point["Value1"] = 0.0;
  point["Value2"] = 0.0;
  EXPECT_EQ(changed, before);  // nothing else moved
  // Without iyPoint nothing happens.
  poly.PointInspector(BT{B::iyBorder}, jA);
  EXPECT_EQ(jA.size(), rows);
  // A described polyline with a picked point brings its row itself.
  const json picked = Describe({&poly});
  EXPECT_EQ((*Row(picked, B::iyPoint))["Value1"], 20.0);
  EXPECT_TRUE(RowsAreSound(jA));
}

// The data field and the angle of two-dimensional codes: one shared row from the first item, the
// angle's own row from the second, nothing from the third.
TEST_F(Inspector, TwoDimensionalCodesShareTheirDataAndAngleRows) {
  std::vector<TPNDBaseItem*> codes;
  const TQZLAngle angles[] = {TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270};
  for (TQZLAngle a : angles) {
    TPNDPDF417& code = *TPNDFactory::AddBasePDF417(*doc, mm(5), mm(5), "PDF");
    code.SetAngle(a);
    codes.push_back(&code);
  }
  const json two = Describe({codes[0], codes[1]});
  const json& data = *Row(two, B::iyData);
  EXPECT_EQ(data["N"], 2);
  EXPECT_EQ(data["P2"], 10);
  EXPECT_EQ(data["Value2"], static_cast<int>(TQZLAngle::ag90));
  ASSERT_NE(Row(two, B::iyAngle), nullptr);
  EXPECT_EQ((*Row(two, B::iyAngle))["Value1"], static_cast<int>(TQZLAngle::ag180));
  const json three = Describe(codes);
  EXPECT_EQ(three, two);
  // Either group alone gives its own row.
  const json angleOnly = Describe({codes[2]}, BT{B::iyAngle}, PT{});
  ASSERT_EQ(angleOnly.size(), 1u);
  EXPECT_EQ(angleOnly[0]["Type"], static_cast<int>(B::iyAngle));
  const json dataOnly = Describe({codes[2]}, BT{B::iyData}, PT{});
  ASSERT_EQ(dataOnly.size(), 1u);
  EXPECT_EQ(dataOnly[0]["N"], 1);
}

// A flow box's memo sits at position 2, a paragraph's at 1; a rich text shows only its mark-up.
TEST_F(Inspector, TheThreeMemos) {
  TPNDFlow& flow = *TPNDFactory::AddBaseFlow(*doc, mm(5), mm(5), mm(30), mm(15), TQZLFlowType::ftProcess);
  flow.SetText("box text");
  TPNDParagraph& para = *TPNDFactory::AddBaseParagraph(*doc, mm(5), mm(25), mm(40), mm(20));
  para.SetText("paragraph text");
  TPNDRichText& rich = *TPNDFactory::AddBaseRichText(*doc, mm(50), mm(25), mm(40), mm(20));
  rich.SetText("<b>rich</b> text");
  struct Case {
    TPNDBaseItem* item;
    int pos;
    const char* caption;
    const char* value;
  };
  for (const Case& c : std::vector<Case>{{&flow, 2, "Text", "box text"},
                                         {&para, 1, "Text", "paragraph text"},
                                         {&rich, 1, "RichText", "<b>rich</b> text"}}) {
    SCOPED_TRACE(c.caption);
    const json jA = Describe({c.item});
    EXPECT_EQ(Count(jA, B::iyMemo), 1);
    const json& memo = *Row(jA, B::iyMemo);
    EXPECT_EQ(memo["P1"], c.pos);
    EXPECT_EQ(memo["Name1"], c.caption);
    EXPECT_EQ(memo["Value1"], c.value);
    EXPECT_EQ(jA.back(), memo);  // the last row of each
  }
}

TEST_F(Inspector, InchDocumentsFormatAndLimitInInches) {
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(254, 127);
  doc->Measure().SetDrawScale(20);
  doc->SetUnits(TQZLUnits::unINCH);
  TPNDRectangle& rect = *TPNDFactory::AddBaseRectangle(*doc, mm(254), mm(254), mm(508), mm(254));
  const json jA = Describe({&rect});
  const json& size = *Row(jA, B::iyWidthHeight);
  EXPECT_EQ(size["F1"], "0.00 inch");
  EXPECT_EQ(size["I1"], 0.05);
  EXPECT_EQ(size["Value1"], 20.0);
  EXPECT_EQ(size["X1"], 200.0);  // 10 inches times 20
  EXPECT_EQ(size["X2"], 100.0);
  EXPECT_EQ((*Row(jA, B::iyRadio))["X1"], 5.0);  // half the width, without the scale
}

// At 1:10 000 an A4 sheet's height times the scale passes 2^31 micrometres: the maxima stay
// positive and exact.
TEST_F(Inspector, LargeDrawingScalesKeepExactMaxima) {
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetPaperSizeMM(210, 297);
  doc->Measure().SetDrawScale(10000);
  doc->SetUnits(TQZLUnits::unM);
  TPNDRectangle& rect = *TPNDFactory::AddBaseRectangle(*doc, 1000000, 1000000, 500000000, 700000000);
  TPNDEllipse& ellipse = *TPNDFactory::AddBaseEllipse(*doc, 1000000000, 1000000000, 5000000, 4000000);
  TPNDLine& line = *TPNDFactory::AddBaseLine(*doc, 0, 0, 2000000000, 2900000000);
  const json r = Describe({&rect});
  EXPECT_EQ((*Row(r, B::iyWidthHeight))["X2"], 2970.0);
  EXPECT_EQ((*Row(r, B::iyWidthHeight))["X1"], 2100.0);
  EXPECT_EQ((*Row(r, B::iyWidthHeight))["I1"], 1.0);
  EXPECT_EQ((*Row(r, B::iyTwoPoint, 1))["X2"], 2970.0);
  const json e = Describe({&ellipse});
  EXPECT_EQ((*Row(e, B::iyRadio))["X2"], 2970.0);
  const json l = Describe({&line});
  EXPECT_EQ((*Row(l, B::iyTwoPoint, 1))["Value2"], 2900.0);
  EXPECT_EQ((*Row(l, B::iyTwoPoint, 1))["X2"], 2970.0);
}

// The classes whose groups came with the inspector keep what they offer.
TEST_F(Inspector, CheckPropKeepsTheGroupsEachClassOffers) {
  struct Case {
    TPNDBaseItem* item;
    BT base;
    PT props;  // of a request of every item-specific group
  };
  PT allProps;
  for (int i = 0; i < EnumCount<TQZLInsType>(); ++i) allProps.Include(static_cast<TQZLInsType>(i));
  const BT text{B::iyID,    B::iyLayer, B::iyFont,  B::iy1D,      B::iyBack,          B::iyBorder,
                B::iyAngle, B::iyData,  B::iyRadio, B::iyPadding, B::iyAlignHorzVert};
  const BT para{B::iyID,   B::iyLayer, B::iyFont, B::iyBack,    B::iyTwoPoint,      B::iyBorder,     B::iyAngle,
                B::iyData, B::iyRadio, B::iyMemo, B::iyPadding, B::iyAlignHorzVert, B::iyWidthHeight};
  const BT code2D{B::iyID,   B::iyLayer,   B::iy1D,            B::iyAngle,       B::iyData,
                  B::iyMemo, B::iyPadding, B::iyAlignHorzVert, B::iyBackBarcode};
  const PT barcode{TQZLInsType::iyBarcode};
  for (const Case& c : std::vector<Case>{
           {TPNDFactory::AddBaseText(*doc, 0, 0), text, allProps},
           {TPNDFactory::AddBaseParagraph(*doc, 0, 0, mm(10), mm(10)), para, allProps},
           {TPNDFactory::AddBaseRichText(*doc, 0, 0, mm(10), mm(10)), para, allProps},
           {TPNDFactory::AddBaseBarcode(*doc, 0, 0, "123", TQZLBarType::btCODE128B),
            BT{B::iyID, B::iyLayer, B::iy1D, B::iyAngle, B::iyPadding, B::iyBackBarcode}, barcode},
           {TPNDFactory::AddBasePDF417(*doc, 0, 0, "a"), code2D, barcode},
           {TPNDFactory::AddBaseDataMatrix(*doc, 0, 0, "a"), code2D, barcode},
           {TPNDFactory::AddBaseQRCode(*doc, 0, 0, "a"), code2D, barcode}}) {
    SCOPED_TRACE(ItemTypeName(c.item->ItemType()));
    BT base = kBase;
    PT props = allProps;
    c.item->CheckProp(base, props);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(props, c.props);
  }
  // The base item offers nothing of its own: a kind without its pair is refused.
  test::TTestItem& bare = TPNDBaseItem::Create<test::TTestItem>(*doc, false);
  BT base = kBase;
  PT props = kLine;
  EXPECT_THROW(bare.CheckProp(base, props), EAbstractError);
}

}  // namespace
}  // namespace pnd
