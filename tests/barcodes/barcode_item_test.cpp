// The barcode item and its component class: defaults and sizes, the setters with their clamps and
// undo commands, the data binding, the recalculation, SVG output, and the binary record and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "barcode_item_fixture.h"
#include "barcodes/barcode_svg.h"
#include "barcodes/linear_barcode.h"
#include "document/data.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/test_support.h"
#include "foundation/svg_writers.h"
#include "render/text/text_measure.h"

namespace pnd {
namespace {

using BT = TQZLBarType;
using json = nlohmann::ordered_json;

class BarcodeItem : public ::testing::Test {
 protected:
  // A new barcode at (10, 20) mm, recalculated as the end of an update bracket would.
  TPNDBarcode& NewBarcode(const std::string& aCode = "") {
    TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(doc, false);
    b.AssignPoints({TQZLPto{10000, 20000}});
    doc.BeginUpdate(false);
    b.SetBarCode(aCode);
    doc.EndUpdate();
    b.Recalc(2);
    return b;
  }
  size_t Undos() { return doc.UndoCount(); }

  test::TBarcodeLabel doc;
};

TEST_F(BarcodeItem, NewItemHasTheDefaultsAndMeasuresFifteenPointThreeMillimetres) {
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(doc, false);
  EXPECT_EQ(b.ItemType(), TQZLItemType::itBarcode);
  EXPECT_EQ(b.GetCodeType(), BT::btCODE39);
  EXPECT_FLOAT_EQ(b.GetBarWidth(), 0.3f);
  EXPECT_FLOAT_EQ(b.GetBarHeight(), 10);
  EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), 3);
  EXPECT_TRUE(b.GetShowNumber());
  EXPECT_EQ(b.GetFontName(), "Arial");
  EXPECT_FLOAT_EQ(b.GetFontHeight(), 3);
  EXPECT_FLOAT_EQ(b.GetPaddingX(), 3);
  EXPECT_FLOAT_EQ(b.GetPaddingY(), 0);
  EXPECT_EQ(b.GetBarCode(), "");
  EXPECT_EQ(b.GetHorzAlign(), TQZLHorzAlign::haLeft);
  EXPECT_FALSE(b.Resize());
  // Nothing is valid before the first recalculation, so nothing is written.
  EXPECT_FALSE(b.IsValid());
  std::vector<std::string> svg, defs;
  b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_TRUE(svg.empty());

  b.AssignPoints({TQZLPto{10000, 20000}});
  b.Recalc(2);
  // The empty code is two "*" of 4.5 mm, one narrow gap and 2 x 3 mm of quiet zone.
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetCCode(), "");
  EXPECT_EQ(b.BarCodeWidth(), 15300);
  EXPECT_EQ(b.GetPoint(2).bX, 25300);
  EXPECT_EQ(b.BoundsRect().GetWidth(), 15300);
  EXPECT_GT(b.Ascent(), 0);
  EXPECT_EQ(b.BarCodeHeight(), 10000 + b.Ascent() + b.Descent());
  EXPECT_EQ(b.BoundsRect().GetHeight(), b.BarCodeHeight());
}

TEST_F(BarcodeItem, FactorIsKeptInTheRangeOfTheSymbology) {
  struct Case {
    BT type;
    float factor;
    float stored;
  };
  const Case cases[] = {
      {BT::btCODE93, 8, 6},        {BT::btCODE93, 0.5f, 1},       {BT::btMATRIX_25, 1.5f, 2.25f},
      {BT::btMATRIX_25, 4, 3},     {BT::btCODE39, 2.5f, 2.5f},    {BT::btEAN13, 1, 2},
      {BT::btINTER_25, 3.5f, 3},   {BT::btCODE128AUTO, 5, 5},     {BT::btCODE128B, 0, 1},  
      // Codabar, Code 11 and MSI keep the two-width range their readers need.
      {BT::btCODABAR, 6, 3},       {BT::btCODABAR, 1, 2},
      {BT::btCODE11, 8, 3},        {BT::btCODE11, 1, 2},          {BT::btMSI, 1.5f, 2},
      {BT::btMSI, 6, 3},
  };
  for (const Case& c : cases) {
    TPNDBarcode& b = NewBarcode();
    b.SetCodeType(c.type);
    b.SetBarWidthFactor(c.factor);
    EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), c.stored) << Ord(c.type) << " " << c.factor;
  }
  // A symbology change clamps the factor the item already has.
  TPNDBarcode& b = NewBarcode();
  b.SetCodeType(BT::btCODE93);
  b.SetBarWidthFactor(6);
  b.SetCodeType(BT::btEAN13);
  EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), 3);
  b.SetCodeType(BT::btMATRIX_25);
  b.SetBarWidthFactor(2.25f);
  b.SetCodeType(BT::btMSI);
  EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), 2.25f);
}

TEST_F(BarcodeItem, BarSizeSettersClampAndRecordOneUndoCommand) {
  TPNDBarcode& b = NewBarcode("AB");
  const int32_t width = b.BarCodeWidth();
  const size_t before = Undos();
  b.SetBarWidth(0.05f);
  EXPECT_FLOAT_EQ(b.GetBarWidth(), 0.12f);
  EXPECT_EQ(Undos(), before + 1);
  // The new module width lays out at once, with the pattern prepared before.
  EXPECT_LT(b.BarCodeWidth(), width);
  EXPECT_EQ(b.GetPoint(2).bX - b.GetPoint(1).bX, b.BarCodeWidth());
  b.SetBarWidth(0.05f);
  b.SetBarWidth(0.12f);
  EXPECT_EQ(Undos(), before + 1);
  doc.Undo();
  EXPECT_FLOAT_EQ(b.GetBarWidth(), 0.3f);
  EXPECT_EQ(b.BarCodeWidth(), width);

  b.SetBarHeight(0);
  EXPECT_FLOAT_EQ(b.GetBarHeight(), 2);
  EXPECT_EQ(b.BarCodeHeight(), 2000 + b.Ascent() + b.Descent());
  const size_t afterHeight = Undos();
  b.SetBarHeight(1);
  EXPECT_EQ(Undos(), afterHeight);

  // The other lengths clamp without commands.
  b.SetFontHeight(0.2f);
  EXPECT_FLOAT_EQ(b.GetFontHeight(), 1);
  b.SetPaddingX(-4);
  b.SetPaddingY(-1);
  EXPECT_FLOAT_EQ(b.GetPaddingX(), 0);
  EXPECT_FLOAT_EQ(b.GetPaddingY(), 0);
  EXPECT_EQ(Undos(), afterHeight);
}

TEST_F(BarcodeItem, AlignmentAndAngleChangeTheBounds) {
  TPNDBarcode& b = NewBarcode("AB");
  const int64_t w = b.BarCodeWidth(), h = b.BarCodeHeight();
  b.SetHorzAlign(TQZLHorzAlign::haRight);
  EXPECT_EQ(b.BoundsRect().Left, 10000 - w);
  b.SetHorzAlign(TQZLHorzAlign::haJustify);
  EXPECT_EQ(b.GetHorzAlign(), TQZLHorzAlign::haLeft);
  EXPECT_EQ(b.BoundsRect().Left, 10000);

  b.SetAngle(TQZLAngle::ag90);
  EXPECT_EQ(b.GetAngle(), TQZLAngle::ag90);
  EXPECT_EQ(b.BoundsRect().GetWidth(), h);
  EXPECT_EQ(b.BoundsRect().GetHeight(), w);
  // Point 2 always lies along x and y from point 1.
  EXPECT_EQ(b.GetPoint(2).bX - b.GetPoint(1).bX, w);
}

TEST_F(BarcodeItem, SetDataTakesTheSourceFromTheNamesMarker) {
  struct Case {
    std::string name;
    TQZLFillType type;  // passed
    std::string field, symName;
  };
  const Case cases[] = {
      {"@Serial", TQZLFillType::ftField, "Serial", "@Serial"}, {"{sku", TQZLFillType::ftField, "sku", "{sku"},
      {"~Code", TQZLFillType::ftCsv, "Code", "~Code"},         {"=Sizes", TQZLFillType::ftField, "Sizes", "=Sizes"},
      {"?Batch", TQZLFillType::ftField, "Batch", "?Batch"},    {"Plain", TQZLFillType::ftCsv, "Plain", "^Plain"},
      {"Plain", TQZLFillType::ftField, "Plain", "~Plain"},
  };
  for (const Case& c : cases) {
    TPNDBarcode& b = NewBarcode("1");
    b.SetData(c.type, c.name, "0000");
    EXPECT_EQ(b.SymFillName(), c.symName) << c.name;
    EXPECT_EQ(b.FillName(), c.field) << c.name;
    EXPECT_EQ(b.GetFormat(), "0000");
    // While the document's data is not linked, the binding answers no source.
    EXPECT_EQ(b.FillType(), TQZLFillType::ftNone);
  }
  TPNDBarcode& b = NewBarcode("1");
  b.SetData(TQZLFillType::ftField, "@Serial", "");
  b.SetData(TQZLFillType::ftField, "(Unassign)", "");
  EXPECT_EQ(b.FillName(), "");
  EXPECT_EQ(b.SymFillName(), "");
  EXPECT_EQ(b.WriteJson()["Data"]["FillType"], 0);
}

TEST_F(BarcodeItem, BoundItemIsDataOnlyWhileItsSourceHasAValue) {
  TPNDBarcode& b = NewBarcode("1");
  b.SetData(TQZLFillType::ftField, "?Batch", "");
  EXPECT_FALSE(b.GetIsData());
  doc.Data().AddAskVal("Batch");
  EXPECT_TRUE(b.GetIsData());
  b.SetData(TQZLFillType::ftField, "@Serial", "");
  EXPECT_FALSE(b.GetIsData());
  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
  EXPECT_TRUE(b.GetIsData());
  b.SetData(TQZLFillType::ftField, "Unassign", "");
  EXPECT_FALSE(b.GetIsData());
}

// Reasons other than 1 and 2 leave the font metrics and the prepared codes alone.
TEST_F(BarcodeItem, RecalcMeasuresAndPreparesOnlyForReasonsOneAndTwo) {
  for (uint16_t reason : {0, 1, 2, 3, 5}) {
    TPNDBarcode& b = NewBarcode("A1");
    const int32_t ascent = b.Ascent();
    doc.BeginUpdate(false);
    b.SetFontHeight(9);
    b.SetBarCode("B22");
    b.Recalc(reason);
    const bool runs = reason == 1 || reason == 2;
    EXPECT_EQ(b.Ascent() > ascent, runs) << reason;
    EXPECT_EQ(b.GetCCode(), runs ? "B22" : "A1") << reason;
    EXPECT_EQ(b.BarCodeHeight(), 10000 + b.Ascent() + b.Descent()) << reason;
    doc.EndUpdate();
  }
}

TEST_F(BarcodeItem, InvalidCodeKeepsThePreparedCodesAndItsSvgIsRefused) {
  TPNDBarcode& b = NewBarcode("");
  b.SetCodeType(BT::btEAN13);
  b.SetBarCode("5901234123457");
  doc.RecalcQueued();
  ASSERT_TRUE(b.IsValid());
  const std::string code = b.GetCCode(), pattern = b.GetDrCode();
  ASSERT_FALSE(pattern.empty());
  b.SetBarCode("590123412345X");
  doc.RecalcQueued();
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetCCode(), code);
  EXPECT_EQ(b.GetDrCode(), pattern);
  // 60 modules of 0.3 mm and the paddings.
  EXPECT_EQ(b.BarCodeWidth(), 18000 + 6000);
  ASSERT_TRUE(b.GetFilled());
  // The SVG refuses the code by name, as the print and the exports do.
  std::vector<std::string> svg, defs;
  EXPECT_EQ(test::MessageOf([&] { b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false); }),
            "EAN-13 cannot encode \"590123412345X\"");
  EXPECT_TRUE(svg.empty());

  // A code changed after the last recalculation is never encoded by an export.
  b.SetBarCode("5901234123457");
  doc.RecalcQueued();
  ASSERT_TRUE(b.IsValid());
  b.SetBarCode("abc");
  EXPECT_THROW(b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false), ECodeNotEncodable);
  EXPECT_TRUE(svg.empty());
}

// The bar writer gets the symbol's length along its bars: the bounds' width upright, their
// height turned.
TEST_F(BarcodeItem, SvgIsTheBackgroundAndTheBarWritersText) {
  for (TQZLAngle angle : {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270}) {
    TPNDBarcode& b = NewBarcode("CA7893P");
    b.SetAngle(angle);
    b.SetBackColor(0x80FF0000);
    std::vector<std::string> svg, defs;
    b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
    ASSERT_EQ(svg.size(), 2u);
    const TQZLRect& r = b.BoundsRect();
    const bool across = angle == TQZLAngle::ag90 || angle == TQZLAngle::ag270;
    EXPECT_EQ(across ? r.GetHeight() : r.GetWidth(), b.BarCodeWidth());
    auto mm = [](int64_t v) { return SVGNumber(TQZLExportSVG::svCurrentUnit, static_cast<float>(v) / 1000, 1); };
    EXPECT_EQ(svg[0], "<rect x=\"" + mm(r.Left) + "\" y=\"" + mm(r.Top) + "\" width=\"" + mm(r.GetWidth()) +
                          "\" height=\"" + mm(r.GetHeight()) +
                          "\"  fill=\"#FF0000\" fill-opacity=\"0.5\" stroke-width=\"0\"/>");
    EXPECT_EQ(svg[1], SVGText(b, b.GetColor(), b.BarCodeWidth(), 1, "CA7893P", b.GetDrCode(), 1, 10, 20, 3, 0,
                              b.Ratio(), b.SVGFace(), TQZLExportSVG::svCurrentUnit))
        << Ord(angle);
    EXPECT_EQ(svg[1].find(" id="), std::string::npos);
  }
  TPNDBarcode& b = NewBarcode("AB");
  b.SetFilled(false);
  std::vector<std::string> svg, defs;
  b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_EQ(svg.size(), 1u);
  EXPECT_EQ(svg[0].rfind("<rect x=", 0), 0u);
}

// A full-ASCII Code 39 check character is drawn as one character, not expanded.
TEST_F(BarcodeItem, FullAsciiCheckCharacterIsPassedToThePattern) {
  TPNDBarcode& b = NewBarcode("");
  b.SetCodeType(BT::btCODE39EX);
  b.SetChecksum(true);
  b.SetBarCode("Z1");
  doc.RecalcQueued();
  ASSERT_TRUE(b.IsValid());
  std::string digits;
  TQZL128AutoType a128 = TQZL128AutoType::at128None;
  const std::string prepared = TBarcode::PrepareBarcode("Z1", BT::btCODE39EX, true, false, false, digits, a128);
  EXPECT_EQ(b.GetCCode(), prepared);
  EXPECT_EQ(b.GetDrCode(), TBarcode::FillBarPattern(prepared, BT::btCODE39EX, a128, true, true));
  EXPECT_NE(b.GetDrCode(), TBarcode::FillBarPattern(prepared, BT::btCODE39EX, a128, true, false));
}

TEST_F(BarcodeItem, RotationTurnsTheAnchorAndTheAngle) {
  doc.Measure().SetPaperSizeMM(120, 90);
  TPNDBarcode& b = NewBarcode("AB");
  const int64_t width = doc.LabelExtentWidth(), height = doc.LabelExtentHeight();
  b.RotateLeft();
  EXPECT_EQ(b.GetAngle(), TQZLAngle::ag90);
  EXPECT_EQ(b.GetPoint(1).bX, 20000);
  EXPECT_EQ(b.GetPoint(1).bY, height - 10000);
  EXPECT_EQ(b.GetPoint(2).bX - b.GetPoint(1).bX, b.BarCodeWidth());
  b.RotateRight();
  EXPECT_EQ(b.GetAngle(), TQZLAngle::ag0);
  EXPECT_EQ(b.GetPoint(1).bX, width - (height - 10000));
  EXPECT_EQ(b.GetPoint(1).bY, 20000);
}

// ---- Persistence ----

class BarcodeRecord : public BarcodeItem {
 protected:
  // A barcode with a value different from the default in every field.
  TPNDBarcode& Full() {
    TPNDBarcode& b = NewBarcode("");
    doc.BeginUpdate(false);
    b.SetCodeType(BT::btCODE128AUTO);
    b.SetBarCode("ab12345c\xE9");
    b.SetBarWidth(0.41f);
    b.SetBarHeight(12.5f);
    b.SetDistance(1.5f);
    b.SetPaddingX(2.125f);
    b.SetPaddingY(0.5f);
    b.SetBarWidthFactor(2.5f);
    b.SetShowNumber(false);
    b.SetChecksum(true);
    b.SetFontName("Courier New");
    b.SetFontHeight(4.25f);
    b.SetHorzAlign(TQZLHorzAlign::haCenter);
    b.SetAngle(TQZLAngle::ag270);
    b.SetData(TQZLFillType::ftField, "{sku", "0.00");
    b.SetFilled(false);
    b.SetBackColor(0xFF102030);
    doc.EndUpdate();
    return b;
  }
};

TEST_F(BarcodeRecord, BinaryRecordRoundTrips) {
  TPNDBarcode& a = Full();
  const std::string bytes = test::DataRecord(a);
  test::TBarcodeLabel other;
  other.BeginRead(false);
  TPNDBarcode& b = other.Load(bytes);
  other.EndRead(false);
  EXPECT_EQ(test::DataRecord(b), bytes);
  EXPECT_EQ(b.GetBarCode(), "ab12345c\xE9");
  EXPECT_EQ(b.E128Auto(), a.E128Auto());
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetCCode(), a.GetCCode());
  EXPECT_EQ(b.BoundsRect().Left, a.BoundsRect().Left);
  EXPECT_EQ(b.BoundsRect().Bottom, a.BoundsRect().Bottom);
}

TEST_F(BarcodeRecord, PastedRecordMovesJoinsTheSelectionAndIsSized) {
  TPNDBarcode& a = NewBarcode("AB");
  test::TBarcodeLabel other;
  TPNDBarcode& b = other.Load(test::DataRecord(a), TQZLReadType::rdPaste);
  EXPECT_EQ(b.GetPoint(1).bX, 12000);
  EXPECT_EQ(b.GetPoint(1).bY, 22000);
  EXPECT_TRUE(other.IsSelected(&b));
  EXPECT_EQ(b.BarCodeWidth(), a.BarCodeWidth());
  EXPECT_EQ(b.BoundsRect().GetHeight(), a.BoundsRect().GetHeight());
}

// Where the symbology and the alignment lie in a barcode's record: after the kind and the 2D item's
// record, behind three Int32 fields for the alignment.
struct Layout {
  size_t codeType, horzAlign;
};
Layout RecordLayout(const TPNDBarcode& b) {
  TBinaryWriter head;
  head.WriteInt32(Ord(TQZLItemType::itBarcode));
  b.TPND2DItem::WriteData(head);
  const size_t own = head.Size();
  return {own, own + 12};
}

template <typename T>
void Patch(std::string& bytes, size_t at, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) bytes[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

TEST_F(BarcodeRecord, EnumerationsOutOfRangeAreRefused) {
  TPNDBarcode& a = NewBarcode("AB");
  const std::string bytes = test::DataRecord(a);
  const Layout at = RecordLayout(a);
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    int width;
  };
  const Case cases[] = {{"TQZLBarType", at.codeType, 23, 4},
                        {"TQZLBarType", at.codeType, -1, 4},
                        {"TQZLHorzAlign", at.horzAlign, 4, 2},
                        {"TQZLHorzAlign", at.horzAlign, -3, 2}};
  for (const Case& c : cases) {
    std::string bad = bytes;
    if (c.width == 4)
      Patch<uint32_t>(bad, c.offset, static_cast<uint32_t>(c.value));
    else
      Patch<uint16_t>(bad, c.offset, static_cast<uint16_t>(c.value));
    test::TBarcodeLabel other;
    try {
      other.Load(bad);
      ADD_FAILURE() << c.what << " " << c.value << " was accepted";
    } catch (const ERangeError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid value " + std::to_string(c.value) + " for " + c.what);
    }
  }
  json j = a.WriteJson();
  j["CodeType"] = 40;
  test::TBarcodeLabel other;
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
  EXPECT_THROW(b.ReadJson(3200, j), ERangeError);
}

// A module width no code can be laid out with is refused by the reader, as by the setter, instead
// of leaving an item whose every recalculation, turn and undo fails; the document keeps its items.
TEST_F(BarcodeRecord, ModuleWidthsTooWideForTheCodeAreRefused) {
  TPNDBarcode& a = NewBarcode("AB");
  std::string bytes = test::DataRecord(a);
  Patch<uint32_t>(bytes, RecordLayout(a).horzAlign + 2, 0x7FFFFFFFu);
  for (TQZLReadType type : {TQZLReadType::rdPaste, TQZLReadType::rdNormal}) {
    test::TBarcodeLabel other;
    other.AddBarcode(10, 10, "12", BT::btCODE128AUTO);
    EXPECT_THROW(other.Load(bytes, type), ERangeError);
    EXPECT_EQ(other.ItemsCount(), 1);
    EXPECT_EQ(other.SelectionCount(), 0);
  }
  json j = a.WriteJson();
  j["BarWidth"] = 2147483.647;
  test::TBarcodeLabel other;
  EXPECT_THROW(TPNDBarcode::CreateFromJson(other, 3200, j), ERangeError);
  EXPECT_EQ(other.ItemsCount(), 0);
  const float width = a.GetBarWidth();
  EXPECT_THROW(a.SetBarWidth(2147483.647f), ERangeError);
  EXPECT_EQ(a.GetBarWidth(), width);
}

// A record and its JSON object give the same barcode: the binary reader keeps the setters' lower
// ends for the sizes, as the JSON reader does through the setters.
TEST_F(BarcodeRecord, StoredSizesBelowTheSettersRangeAreRaised) {
  TPNDBarcode& a = NewBarcode("AB");
  std::string bytes = test::DataRecord(a);
  const size_t at = RecordLayout(a).horzAlign + 2;  // bar width, height, distance, paddings
  for (size_t field = 0; field < 5; ++field) Patch<uint32_t>(bytes, at + 4 * field, 0xFFFFFFFBu);  // -5
  const size_t font = at + 20 + 1 + static_cast<unsigned char>(bytes[at + 20]);
  Patch<uint32_t>(bytes, font, 0u);
  test::TBarcodeLabel other;
  other.BeginRead(false);
  TPNDBarcode& b = other.Load(bytes);
  other.EndRead(false);
  EXPECT_FLOAT_EQ(b.GetBarWidth(), 0.12f);
  EXPECT_FLOAT_EQ(b.GetBarHeight(), 2.0f);
  EXPECT_FLOAT_EQ(b.GetPaddingX(), 0.0f);
  EXPECT_FLOAT_EQ(b.GetFontHeight(), 1.0f);
  // Its JSON reads back as the same barcode.
  test::TBarcodeLabel third;
  third.BeginRead(false);
  TPNDBarcode& c = TPNDBarcode::CreateFromJson(third, 3200, b.WriteJson());
  third.EndRead(false);
  EXPECT_EQ(c.WriteJson().dump(), b.WriteJson().dump());
}

TEST_F(BarcodeRecord, StoredFactorsOfTwoWidthSymbologiesAreClampedWhenRead) {
  struct Case {
    BT type;
    float stored;
    float read;
  };
  const Case cases[] = {{BT::btCODE11, 5, 3},  {BT::btCODE11, 1, 2},  {BT::btMSI, 6, 3},
                        {BT::btMSI, 1.5f, 2}, {BT::btCODABAR, 1, 2}, {BT::btCODE93, 5, 5}};
  for (const Case& c : cases) {
    // Written by a symbology whose range holds the stored factor, then relabelled.
    TPNDBarcode& a = NewBarcode("12");
    a.SetCodeType(BT::btCODE128AUTO);
    a.SetBarWidthFactor(c.stored);
    std::string bytes = test::DataRecord(a);
    const Layout at = RecordLayout(a);
    Patch<uint32_t>(bytes, at.codeType, static_cast<uint32_t>(Ord(c.type)));
    test::TBarcodeLabel other;
    EXPECT_FLOAT_EQ(other.Load(bytes).GetBarWidthFactor(), c.read) << Ord(c.type) << " " << c.stored;

    json j = a.WriteJson();
    j["CodeType"] = Ord(c.type);
    TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
    b.ReadJson(3200, j);
    EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), c.read) << Ord(c.type) << " " << c.stored;
  }
}

TEST_F(BarcodeRecord, JsonRoundTripsWithKeysInOrder) {
  TPNDBarcode& a = Full();
  const json j = a.WriteJson();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> own(keys.end() - 16, keys.end());
  EXPECT_EQ(own, (std::vector<std::string>{"CodeType", "CheckType", "HorzAlign", "AutoType128", "BarWidth",
                                           "BarHeight", "Distance", "PaddingX", "PaddingY", "Factor", "Code",
                                           "IgnoreParentheses", "CheckSum", "ShowNumber", "Font", "Data"}));
  EXPECT_EQ(j["BarWidth"], 0.41);
  EXPECT_EQ(j["PaddingX"], 2.125);
  EXPECT_EQ(j["Code"], "ab12345c\xC3\xA9");
  EXPECT_EQ(j["Font"].dump(), R"({"Name":"Courier New","FontHeight":4.25})");
  EXPECT_EQ(j["Data"].dump(), R"({"Field":"sku","Format":"0.00","FillType":3})");

  test::TBarcodeLabel other;
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
  b.ReadJson(3200, j);
  other.RecalcQueued();
  EXPECT_EQ(b.WriteJson(), j);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.BarCodeWidth(), a.BarCodeWidth());
}

TEST_F(BarcodeRecord, JsonKeepsSizesToTheMicrometre) {
  TPNDBarcode& a = Full();
  a.SetBarWidth(0.254f);
  a.SetBarHeight(12.345f);
  a.SetDistance(1.005f);
  const json j = a.WriteJson();
  test::TBarcodeLabel other;
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
  b.ReadJson(3200, j);
  other.RecalcQueued();
  EXPECT_EQ(test::DataRecord(b), test::DataRecord(a));
  EXPECT_EQ(j["BarWidth"], 0.254);
  EXPECT_EQ(j["BarHeight"], 12.345);
  EXPECT_EQ(j["Distance"], 1.005);
}

// A record holds the bar-width factor to the last bit; JSON wrote it with two decimals, so the
// width it gives and the second point moved on reading back (found by the item stream fuzz
// target). It is written as the shortest decimal that reads back to the same Single.
TEST_F(BarcodeRecord, JsonKeepsTheFactorToTheLastBit) {
  struct Case { float factor; const char* text; };
  for (const Case& c : {Case{2.6247f, "2.6247"}, Case{2.5f, "2.5"}, Case{3.0f, "3.0"}}) {
    SCOPED_TRACE(c.text);
    TPNDBarcode& a = Full();
    a.SetCodeType(BT::btCODE39);
    a.SetBarWidthFactor(c.factor);
    doc.RecalcQueued();
    ASSERT_EQ(a.GetBarWidthFactor(), c.factor);
    const json j = a.WriteJson();
    EXPECT_EQ(j["Factor"].dump(), c.text);
    test::TBarcodeLabel other;
    TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
    b.ReadJson(3200, j);
    other.RecalcQueued();
    EXPECT_EQ(b.GetBarWidthFactor(), a.GetBarWidthFactor());
    EXPECT_EQ(b.WriteJson()["Points"], j["Points"]);
  }
}

// The widest bars a short code can be laid out with read back from JSON as from the record: the
// JSON reader checked the width against the code the item had before the read (a longer one).
TEST_F(BarcodeRecord, JsonTakesTheWidestBarsItsOwnCodeAllows) {
  test::TBarcodeLabel doc;
  TPNDBarcode& a = TPNDBaseItem::Create<TPNDBarcode>(doc, false);
  a.SetCodeType(BT::btCODE128B);
  a.SetBarCode("A");
  float widest = a.GetBarWidth();
  for (float w = widest; w < 1e7f; w *= 1.5f) {
    try {
      a.SetBarWidth(w);
      widest = a.GetBarWidth();
    } catch (const ERangeError&) {
      break;
    }
  }
  a.SetBarWidth(widest);
  doc.RecalcQueued();
  test::TBarcodeLabel other;
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
  ASSERT_NO_THROW(b.ReadJson(3200, a.WriteJson()));
  other.RecalcQueued();
  EXPECT_EQ(test::DataRecord(b), test::DataRecord(a));
}

TEST_F(BarcodeRecord, JsonWithoutSizesTakesTheLowerEnds) {
  struct Case {
    BT type;
    float factor;
  };
  const Case cases[] = {{BT::btEAN13, 2}, {BT::btCODE39, 2}, {BT::btMATRIX_25, 2.25f},
                        {BT::btCODE128B, 1}, {BT::btCODABAR, 2}, {BT::btCODE11, 2}, {BT::btMSI, 2}};
  for (const Case& c : cases) {
    json j = json::object();
    j["Type"] = Ord(TQZLItemType::itBarcode);
    j["CodeType"] = Ord(c.type);
    test::TBarcodeLabel other;
    TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
    b.ReadJson(3200, j);
    EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), c.factor) << Ord(c.type);
    EXPECT_FLOAT_EQ(b.GetBarHeight(), 2);
    EXPECT_FLOAT_EQ(b.GetBarWidth(), 0.12f);
    EXPECT_FLOAT_EQ(b.GetFontHeight(), 1);
    EXPECT_FALSE(b.GetShowNumber());
  }
  // No key at all: EAN-13.
  test::TBarcodeLabel other;
  TPNDBarcode& b = TPNDBaseItem::Create<TPNDBarcode>(other, false);
  b.ReadJson(3200, json::object());
  EXPECT_EQ(b.GetCodeType(), BT::btEAN13);
  EXPECT_FLOAT_EQ(b.GetBarWidthFactor(), 2);
}

}  // namespace
}  // namespace pnd
