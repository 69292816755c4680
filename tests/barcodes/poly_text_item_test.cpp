// The poly text and its segments: result texts in every state, the segments' own binding markers,
// new segments, the module setters and factor limits of each kind, kind switches, the corner
// radius, the reference point at every turn, records (hex fixtures of both stream versions) and
// JSON (key order, absent keys, round trips), loads whose code the encoder refuses, and bad input.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "barcodes/poly_text_item.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/units.h"
#include "render/poly_text_component.h"
#include "support/document_fixture.h"
#include "support/item_records.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using test::HexDump;
using test::HexParse;
using test::ItemRecord;
using test::RecordFields;
using test::RecordTail;
using test::JsonWithoutID;
using test::JsonKeys;
using PT = TQZLPolyType;
using HA = TQZLHorzAlign;
using VA = TQZLVertAlign;
using AG = TQZLAngle;

class TPolyLabel : public test::TTestLabel {
 public:
  TPNDPolyText& Add() { return TPNDBaseItem::Create<TPNDPolyText>(*this, false); }
  TPNDPolyText& Load(const std::string& aRecord, int32_t aVersion = 3200) {
    TBinaryReader reader(aRecord);
    reader.ReadInt32();
    return TPNDPolyText::CreateFromStream(*this, aVersion, TQZLReadType::rdNormal, reader);
  }
  TPNDPolyText& LoadJson(const json& aJson) { return TPNDPolyText::CreateFromJson(*this, 3200, aJson); }
};

// A counter named Serial at 4711 and, with aRun, a counter print run in which it has a value.
void AddSerial(TPNDBaseLabel& doc, bool aRun) {
  doc.Data().SetLinkData(true);
  TPNDCounter& serial = TPNDCounter::Create(doc);
  serial.Name = "Serial";
  serial.SetNumFrom(4711);
  serial.Reset();
  if (aRun) doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
}

// ---- Defaults ----

TEST(PolyTextItem, NewItemIsAnEmptyTextKind) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  p.AssignPoints({TQZLPto{10000, 20000}});
  p.SetPaddingX(1);
  p.SetPaddingY(2);
  p.Recalc(1);
  EXPECT_EQ(p.PolyType(), PT::poText);
  EXPECT_EQ(p.ItemCount(), 0);
  EXPECT_EQ(p.BasePenWidth(), 0);
  EXPECT_EQ(p.GetFontHeight(), 3.0f);
  EXPECT_EQ(p.GetFontName(), "Arial");
  EXPECT_EQ(p.BoundsRect().GetWidth(), 2000);
  EXPECT_EQ(p.BoundsRect().GetHeight(), 4000);
  EXPECT_EQ(p.GetItem(0), nullptr);
  EXPECT_EQ(p.GetItem(1), nullptr);
}

// ---- Segments ----

TEST(PolyTextItem, ResTextInEveryState) {
  struct TCase {
    const char* name;
    const char* ia;
    bool parenthesis;
    const char* field;  // as SetField takes it; empty: unbound
    bool printing;
    bool run;           // the counter has a value in this print run
    const char* expected;
  };
  const TCase cases[] = {
      {"text alone", "", false, "", false, false, "123"},
      {"identifier in parentheses", "01", true, "", false, false, "(01)123"},
      {"identifier bare", "01", false, "", false, false, "01123"},
      {"empty identifier writes no parentheses", "", true, "", false, false, "123"},
      {"bound, designing: the placeholder", "10", true, "@Serial", false, true, "(10)123"},
      {"bound, printing: the value", "10", true, "@Serial", true, true, "(10)4711"},
      {"bound, printing, nothing to show: the identifier", "10", true, "@Serial", true, false, "(10)"},
      {"unbound, printing: the text", "", false, "", true, true, "123"},
  };
  for (const TCase& c : cases) {
    TPolyLabel doc;
    AddSerial(doc, c.run);
    TPNDPolyText& p = doc.Add();
    TPNDDataPoly& s = p.AddElement("123", "");
    s.SetIA(c.ia);
    s.SetAddParenthesis(c.parenthesis);
    if (*c.field) s.SetField(c.field);
    if (c.printing) doc.IncludeState(TPondariState::lsPrint);
    EXPECT_EQ(s.GetResText(), c.expected) << c.name;
    EXPECT_EQ(p.GetJoinedText(), c.expected) << c.name;
  }
}

// A detail's value comes from the detail's current row; the main marker reads the main record.
TEST(PolyTextItem, BoundSegmentsReadTheMainRecordOrTheirDetail) {
  TPolyLabel doc;
  doc.Data().SetJson(R"({"Orders": [{"Lot": "A17", "Lines": [{"Lot": "L-1"}]}]})");
  doc.Data().SetDataSel("Orders");
  doc.Data().SetLinkData(true);
  doc.Data().PrepareData();
  doc.IncludeState(TPondariState::lsPrint);
  TPNDPolyText& p = doc.Add();
  TPNDDataPoly& s = p.AddElement("x", "");
  s.SetField("{Lot");
  p.SetData("\xC2\xAC" "Orders");
  EXPECT_EQ(p.GetData(), "Orders");
  EXPECT_EQ(s.GetResText(), "A17");
  p.SetData("#Nowhere");
  EXPECT_EQ(p.GetData(), "Nowhere");
  EXPECT_EQ(s.GetResText(), "");  // no such detail: nothing to show
}

TEST(PolyTextItem, SetFieldTakesTheSegmentsOwnMarkers) {
  struct TCase {
    std::string value;
    TQZLFillType type;
    const char* field;
  };
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  std::vector<TCase> cases = {
      {"@Serial", TQZLFillType::ftCounter, "Serial"}, {"{Lot", TQZLFillType::ftJson, "Lot"},
      {"~Batch", TQZLFillType::ftField, "Batch"},     {"?Weight", TQZLFillType::ftAsk, "Weight"},
      {"=Sizes", TQZLFillType::ftNone, ""},           {"^Other", TQZLFillType::ftNone, ""},
      {"Plain", TQZLFillType::ftNone, ""},            {"", TQZLFillType::ftNone, ""},
      {"@", TQZLFillType::ftCounter, ""},
  };
  if (!unassign.empty()) cases.push_back({"@" + unassign, TQZLFillType::ftNone, ""});
  for (const TCase& c : cases) {
    TPolyLabel doc;
    TPNDPolyText& p = doc.Add();
    TPNDDataPoly& s = p.AddElement("x", "");
    s.SetField("~Before");
    s.SetField(c.value);
    EXPECT_EQ(s.GetFillType(), c.type) << c.value;
    EXPECT_EQ(s.GetField(), c.field) << c.value;
    // Bound exactly with a source and a name.
    EXPECT_EQ(s.IsData(), c.type != TQZLFillType::ftNone && *c.field) << c.value;
  }
}

TEST(PolyTextItem, AddElementTakesTheFontOfTheSegmentBefore) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  TPNDDataPoly& first = p.AddElement("a", "");
  first.SetBold(true);
  first.SetFontHeight(4);
  first.SetFontName("Courier New");
  first.SetFontColor(0xFF0000FF);
  first.SetStrikeout(true);
  first.SetFillBackground(true);
  first.SetBackColor(0xFF00FF00);
  first.SetField("@Serial");
  TPNDDataPoly& second = p.AddElement("b", "Lot");
  EXPECT_EQ(p.ItemCount(), 2);
  EXPECT_EQ(p.GetItem(2), &second);
  EXPECT_TRUE(second.GetBold());
  EXPECT_FALSE(second.GetItalic());
  EXPECT_EQ(second.GetBaseFontHeight(), 4000);
  EXPECT_EQ(second.GetFontName(), "Courier New");
  EXPECT_EQ(second.GetFontColor(), 0xFF0000FFu);
  EXPECT_FALSE(second.GetStrikeout());
  EXPECT_FALSE(second.GetFillBackground());
  EXPECT_EQ(second.GetBackColor(), 0xFFFFFFFFu);
  // The name is stored as it came and binds nothing until SetField.
  EXPECT_EQ(second.GetField(), "Lot");
  EXPECT_EQ(second.GetFillType(), TQZLFillType::ftNone);
  EXPECT_FALSE(second.IsData());
  // The first segment of an empty poly text keeps the defaults.
  TPNDDataPoly& lone = doc.Add().AddElement("c", "");
  EXPECT_EQ(lone.GetFontName(), "Arial");
  EXPECT_EQ(lone.GetBaseFontHeight(), 6000);
}

TEST(PolyTextItem, FontHeightKeepsMicrometres) {
  TPolyLabel doc;
  TPNDDataPoly& s = doc.Add().AddElement("x", "");
  s.SetFontHeight(2.5f);
  EXPECT_EQ(s.GetBaseFontHeight(), 2500);
  EXPECT_EQ(s.GetFontHeight(), 2.5f);
  json items = json::array();
  s.WriteJson(items);
  EXPECT_EQ(items[0]["Font"]["FontHeight"], 2.5);
  s.SetFontHeight(-1);
  EXPECT_EQ(s.GetBaseFontHeight(), -1000);  // not validated
}

TEST(PolyTextItem, RemoveAndExchangeCheckTheirIndexes) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  TPNDDataPoly& a = p.AddElement("a", "");
  TPNDDataPoly& b = p.AddElement("b", "");
  p.AddElement("c", "");
  p.Exchange(0, 1);
  EXPECT_EQ(p.GetItem(1), &b);
  EXPECT_EQ(p.GetItem(2), &a);
  EXPECT_EQ(p.GetJoinedText(), "bac");
  EXPECT_THROW(p.Exchange(0, 3), EArgumentOutOfRangeException);
  EXPECT_THROW(p.Exchange(-1, 0), EArgumentOutOfRangeException);
  EXPECT_THROW(p.Remove(0), EArgumentOutOfRangeException);
  EXPECT_THROW(p.Remove(4), EArgumentOutOfRangeException);
  p.Remove(1);
  EXPECT_EQ(p.GetJoinedText(), "ac");
}

// ---- Kinds, module sizes and factors ----

TEST(PolyTextItem, PolyTypeSwitchesSetTheKindsSizes) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  p.AddElement("ABC", "");
  p.SetVertAlign(VA::vaBottom);
  p.SetPolyType(PT::poBarcode);
  EXPECT_EQ(p.GetBarHeight(), 10.0f);
  EXPECT_EQ(p.GetBarWidth(), 0.3f);
  EXPECT_EQ(p.GetVertAlign(), VA::vaTop);
  p.SetVertAlign(VA::vaCenter);
  EXPECT_EQ(p.GetVertAlign(), VA::vaTop);  // the barcode kind keeps the top
  p.Recalc(1);
  EXPECT_EQ(p.BarCode(), "ABC");
  p.SetPolyType(PT::poQR);
  EXPECT_EQ(p.GetBarHeight(), 0.3f);
  EXPECT_EQ(p.GetBarWidth(), 0.3f);
  p.SetVertAlign(VA::vaCenter);
  EXPECT_EQ(p.GetVertAlign(), VA::vaCenter);
  p.SetPolyType(PT::poText);
  EXPECT_EQ(p.BarCode(), "");
}

TEST(PolyTextItem, ModuleSettersPerKind) {
  enum TWhat { Width, Height, Factor };
  struct TCase {
    const char* name;
    PT kind;
    TQZLBarType symbology;
    TWhat set;
    float value;
    int32_t width, height;  // micrometres afterwards
    float factor;
  };
  const TCase cases[] = {
      {"barcode width minimum", PT::poBarcode, TQZLBarType::btCODE39, Width, 0.05f, 120, 10000, 3},
      {"barcode height minimum", PT::poBarcode, TQZLBarType::btCODE39, Height, 0.5f, 300, 2000, 3},
      {"QR width ties the height", PT::poQR, TQZLBarType::btCODE39, Width, 0.05f, 150, 450, 3},
      {"QR height minimum is higher", PT::poQR, TQZLBarType::btCODE39, Height, 0.1f, 190, 190, 3},
      {"QR height ties the width", PT::poQR, TQZLBarType::btCODE39, Height, 0.9f, 300, 900, 3},
      {"Data Matrix factor", PT::poDataMatrix, TQZLBarType::btCODE39, Factor, 2, 300, 600, 2},
      {"Code 128 factor at most 6", PT::poBarcode, TQZLBarType::btCODE128B, Factor, 7, 300, 10000, 6},
      {"Code 39 factor at least 2", PT::poBarcode, TQZLBarType::btCODE39, Factor, 1.5f, 300, 10000, 2},
      {"Matrix 2 of 5 at least 2.25", PT::poBarcode, TQZLBarType::btMATRIX_25, Factor, 2, 300, 10000, 2.25f},
      {"QR factor not negative", PT::poQR, TQZLBarType::btCODE39, Factor, -1, 300, 300, 0},
      {"Data Matrix factor kept", PT::poDataMatrix, TQZLBarType::btCODE39, Factor, -1, 300, 300, -1},
      {"text kind: width ignored", PT::poText, TQZLBarType::btCODE39, Width, 1, 300, 10000, 3},
      {"text kind: factor ignored", PT::poText, TQZLBarType::btCODE39, Factor, 5, 300, 10000, 3},
  };
  for (const TCase& c : cases) {
    TPolyLabel doc;
    TPNDPolyText& p = doc.Add();
    p.AddElement("12345", "");
    p.SetPolyType(c.kind);
    p.SetCodeType(c.symbology);
    p.Recalc(1);
    switch (c.set) {
      case Width: p.SetBarWidth(c.value); break;
      case Height: p.SetBarHeight(c.value); break;
      case Factor: p.SetBarWidthFactor(c.value); break;
    }
    EXPECT_EQ(MMToBase(p.GetBarWidth()), c.width) << c.name;
    EXPECT_EQ(MMToBase(p.GetBarHeight()), c.height) << c.name;
    EXPECT_EQ(p.GetBarWidthFactor(), c.factor) << c.name;
  }
  // Once the QR factor is 0 the module sizes are no longer tied.
  TPolyLabel doc;
  TPNDPolyText& q = doc.Add();
  q.SetPolyType(PT::poQR);
  q.SetBarWidthFactor(-1);
  q.SetBarWidth(0.5f);
  EXPECT_EQ(q.GetBarHeight(), 0.3f);
}

TEST(PolyTextItem, CodeSizesFollowTheKind) {
  TPolyLabel doc;
  TPNDPolyText& bar = doc.Add();
  bar.SetPolyType(PT::poBarcode);
  bar.Recalc(1);
  // Without segments the digits' height adds nothing.
  EXPECT_EQ(bar.BarCodeHeight(), 10000);
  bar.AddElement("ABC", "").SetFontHeight(4);
  bar.SetPaddingY(1);
  bar.Recalc(1);
  EXPECT_TRUE(bar.IsValid());
  EXPECT_EQ(bar.BarCodeHeight(), 10000 + 2000 + 4000);
  EXPECT_EQ(bar.BoundsRect().GetHeight(), 16000);

  TPNDPolyText& qr = doc.Add();
  qr.AddElement("QR", "");
  qr.SetPolyType(PT::poQR);
  qr.SetPaddingX(1);
  qr.Recalc(1);
  EXPECT_EQ(qr.Rows(), 21);
  EXPECT_EQ(qr.BarCodeWidth(), 21 * 300 + 2000);
  EXPECT_EQ(qr.BarCodeHeight(), 21 * 300);
}

// ---- Corner radius ----

TEST(PolyTextItem, RadiusKeepsHalfTheTallestMeasuredSegment) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  p.SetRadio(5);
  EXPECT_EQ(p.GetBaseRadio(), 5000);  // nothing measured: no limit
  TPNDDataPoly& s = p.AddElement("x", "");
  s.SetBaseSize(1000, 3000, 1000, 1.0);
  p.SetRadio(5);
  EXPECT_EQ(p.GetBaseRadio(), 2000);
  EXPECT_EQ(p.GetRadioMM(), 2.0f);
  p.SetRadio(1);
  EXPECT_EQ(p.GetBaseRadio(), 1000);
  // In inches the value is inches, the radius on paper millimetres.
  doc.SetUnits(TQZLUnits::unINCH);
  p.SetRadio(0.05f);
  EXPECT_EQ(p.GetBaseRadio(), 1270);
  EXPECT_NEAR(p.GetRadio(), 0.05f, 1e-6);
  EXPECT_EQ(p.GetRadioMM(), 1.27f);
}

// ---- Background and paddings ----

TEST(PolyTextItem, PaddingsWidenTheBoxAndBackgroundChangesAreUndone) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  TPNDDataPoly& s = p.AddElement("x", "");
  s.SetBaseSize(1000, 3000, 1000, 1.0);
  // The text kind's box holds the segments and a padding on each side; a negative padding is 0.
  p.SetPaddingX(1);
  p.SetPaddingY(-2);
  EXPECT_EQ(p.GetBasePadX(), 1000);
  EXPECT_EQ(p.GetBasePadY(), 0);
  EXPECT_EQ(p.GetPoint(2).bX - p.GetPoint(1).bX, 1000 + 2 * 1000);
  EXPECT_EQ(p.GetPoint(2).bY - p.GetPoint(1).bY, 4000);
  // Fill and back colour record their steps; undo restores both through the background facet.
  const TAlphaColor back = p.GetBackColor();
  ASSERT_TRUE(p.GetFilled());
  p.SetFilled(false);
  p.SetBackColor(0xFF102030);
  doc.Undo();
  doc.Undo();
  EXPECT_TRUE(p.GetFilled());
  EXPECT_EQ(p.GetBackColor(), back);
}

// ---- Reference point ----

TEST(PolyTextItem, ReferencePointAtEveryTurn) {
  enum TSide { L, M, R, T, B, Z };
  struct TCase {
    AG angle;
    HA horz;
    VA vert;
    bool barcode;
    TSide x, y;
  };
  const TCase cases[] = {
      {AG::ag0, HA::haLeft, VA::vaTop, false, L, T},        {AG::ag0, HA::haCenter, VA::vaCenter, false, M, M},
      {AG::ag0, HA::haRight, VA::vaBottom, false, R, B},    {AG::ag0, HA::haRight, VA::vaTop, true, R, T},
      {AG::ag0, HA::haJustify, VA::vaTop, false, Z, T},     {AG::ag90, HA::haLeft, VA::vaTop, false, L, B},
      {AG::ag90, HA::haCenter, VA::vaCenter, false, M, M},  {AG::ag90, HA::haRight, VA::vaBottom, false, R, T},
      {AG::ag90, HA::haLeft, VA::vaTop, true, L, B},        {AG::ag180, HA::haLeft, VA::vaTop, false, R, B},
      {AG::ag180, HA::haCenter, VA::vaCenter, false, M, M}, {AG::ag180, HA::haRight, VA::vaBottom, false, L, T},
      {AG::ag180, HA::haRight, VA::vaTop, true, L, B},      {AG::ag270, HA::haLeft, VA::vaTop, false, R, T},
      {AG::ag270, HA::haCenter, VA::vaCenter, false, M, M}, {AG::ag270, HA::haRight, VA::vaBottom, false, L, B},
      {AG::ag270, HA::haRight, VA::vaTop, true, R, B},
  };
  for (const TCase& c : cases) {
    TPolyLabel doc;
    TPNDPolyText& p = doc.Add();
    p.AssignPoints({TQZLPto{40000, 30000}, TQZLPto{40000, 30000}});
    p.AddElement("ABC", "");
    if (c.barcode) p.SetPolyType(PT::poBarcode);
    p.SetHorzAlign(c.horz);
    p.SetVertAlign(c.vert);
    p.SetAngle(c.angle);
    p.Recalc(1);
    const TQZLRect& b = p.BoundsRect();
    ASSERT_GT(b.GetWidth(), 0);
    ASSERT_GT(b.GetHeight(), 0);
    const int64_t xs[] = {b.Left, b.Left + b.GetWidth() / 2, b.Right, 0, 0, 0};
    const int64_t ys[] = {0, b.Top + b.GetHeight() / 2, 0, b.Top, b.Bottom, 0};
    const std::string name = std::to_string(Ord(c.angle)) + "/" + std::to_string(Ord(c.horz)) + "/" +
                             std::to_string(Ord(c.vert)) + (c.barcode ? " barcode" : " text");
    EXPECT_EQ(p.RefX(), doc.GetVal(static_cast<int32_t>(xs[c.x]), false)) << name;
    EXPECT_EQ(p.RefY(), doc.GetVal(static_cast<int32_t>(ys[c.y]), false)) << name;
  }
}

// ---- Records ----

// A barcode kind with one bound segment, as the fixtures below hold it.
TPNDPolyText& Sample(TPolyLabel& doc) {
  TPNDPolyText& p = doc.Add();
  TPNDDataPoly& s = p.AddElement("123", "");
  p.SetPolyType(PT::poBarcode);
  p.SetHorzAlign(HA::haCenter);
  p.SetPaddingX(1);
  p.SetRadio(0.5f);
  p.SetData("\xC2\xAC" "Main");
  p.SetCodeType(TQZLBarType::btEAN128B);
  s.SetFontHeight(4);
  s.SetBold(true);
  s.SetAddParenthesis(true);
  s.SetField("~Lot");
  s.SetIA("10");
  return p;
}

constexpr const char* kSampleTail3010 =
    "0100 0100 0000 e8030000 00000000 f4010000 06c2ac4d61696e 0a000000 01000000 00000000 0000"
    " 00000000 00"  // DMSize, DMShape
    " 2c010000 10270000 00000000 00004040 01 00 01 ffffffff 01000000"
    " a00f0000 00 ffffffff 01 00 00 00 05417269616c 000000ff 03313233 01 034c6f74 023130 00 0100";

// Module and bar sizes keep the micrometre in JSON and read as stored (with the lower ends both
// readers apply), whatever ratio the item holds and whatever the kind: two decimals turned 0.254 mm
// into 0.25 mm, a text kept the defaults and a ratio derived one size from the other.
TEST(PolyTextJson, SizesKeepTheMicrometreAndReadAsStored) {
  TPolyLabel doc;
  struct Case {
    PT kind;
    float ratio;
    double width, height;
  };
  const Case cases[] = {{PT::poQR, 1.5f, 0.254, 0.5}, {PT::poDataMatrix, 0, 0.333, 0.25},
                        {PT::poBarcode, 3, 0.254, 12.345}, {PT::poText, 0, 0.3, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TPNDPolyText& p = Sample(doc);
    p.SetPolyType(c.kind);
    json j = p.WriteJson();
    j["Factor"] = c.ratio;
    j["BarWidth"] = c.width;
    j["BarHeight"] = c.height;
    TPNDPolyText& read = doc.LoadJson(j);
    EXPECT_FLOAT_EQ(read.GetBarWidth(), static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(read.GetBarHeight(), static_cast<float>(c.height));
    const json again = read.WriteJson();
    EXPECT_EQ(again["BarWidth"], j["BarWidth"]);
    EXPECT_EQ(again["BarHeight"], j["BarHeight"]);
    EXPECT_EQ(RecordFields(ItemRecord(doc.LoadJson(again))), RecordFields(ItemRecord(read)));
    EXPECT_EQ(RecordFields(ItemRecord(doc.Load(ItemRecord(read)))), RecordFields(ItemRecord(read)));
  }
  // Paddings and segment font heights beyond what a Single millimetre holds, or paddings below 0,
  // read from the record as its JSON gives them back.
  TPNDPolyText& p = Sample(doc);
  p.SetPaddingX(1.234f);
  p.SetPaddingY(2.345f);
  std::string record = ItemRecord(p);
  TBinaryWriter w;
  w.WriteInt32(1234);
  w.WriteInt32(2345);
  const size_t at = record.find(w.Bytes());
  ASSERT_NE(at, std::string::npos);
  TBinaryWriter odd;
  odd.WriteInt32(-5);
  odd.WriteInt32(2'000'000'001);
  record.replace(at, 8, odd.Bytes());
  TPNDPolyText& fromRecord = doc.Load(record);
  EXPECT_EQ(fromRecord.GetPaddingX(), 0.0f);
  EXPECT_EQ(fromRecord.GetPaddingY(), 2'000'000.0f);
  TPNDPolyText& fromJson = doc.LoadJson(fromRecord.WriteJson());
  EXPECT_EQ(MMToBase(fromJson.GetPaddingY()), MMToBase(fromRecord.GetPaddingY()));
  EXPECT_EQ(fromJson.GetPaddingX(), 0.0f);
}

TEST(PolyTextRecord, FixtureOfBothStreamVersions) {
  TPolyLabel doc;
  TPNDPolyText& p = Sample(doc);
  const std::string record = ItemRecord(p);
  const std::string tail = HexParse(kSampleTail3010);
  EXPECT_EQ(HexDump(RecordTail(record, tail.size())), HexDump(tail));
  EXPECT_EQ(test::HexDump(record.substr(0, 4)), "14 00 00 00");  // the kind, 20

  // Written, read, written: the same bytes.
  TPNDPolyText& back = doc.Load(record, 3010);
  EXPECT_EQ(RecordFields(ItemRecord(back)), RecordFields(record));
  ASSERT_EQ(back.ItemCount(), 1);
  EXPECT_EQ(back.GetItem(1)->GetField(), "Lot");
  EXPECT_TRUE(back.GetItem(1)->IsData());
  EXPECT_EQ(back.GetItem(1)->GetResText(), "(10)123");

  // Version 3009 has neither size nor shape: the defaults stay.
  std::string old = record;
  const size_t dm = record.size() - tail.size() + 39;
  old.erase(dm, 5);
  TPNDPolyText& older = doc.Load(old, 3009);
  EXPECT_EQ(older.DMSize(), TECC200Size::ecc200_Autosize);
  EXPECT_EQ(older.DMShape(), TECC200Shape::ecc200_Square);
  EXPECT_EQ(RecordFields(ItemRecord(older)), RecordFields(record));
  // A 3010 record with a stored size keeps it.
  std::string sized = record;
  sized[dm] = 3;
  sized[dm + 4] = 1;
  TPNDPolyText& kept = doc.Load(sized, 3010);
  EXPECT_EQ(Ord(kept.DMSize()), 3);
  EXPECT_EQ(kept.DMShape(), TECC200Shape::ecc200_Rectangle);
}

// Offsets of the enumerations from the start of the poly text's own fields (no data text).
TEST(PolyTextRecord, BadInputIsRefused) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  const std::string record = ItemRecord(p);
  const size_t own = record.size() - 65;  // the fields after the base item's record
  struct TPatch {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  const TPatch ranges[] = {{"kind", 0, 4},      {"horizontal alignment", 2, 4}, {"vertical alignment", 4, 3},
                           {"symbology", 19, 23}, {"check type", 23, 9},         {"subset", 27, 10},
                           {"encoding", 31, 6},  {"Data Matrix size", 33, 99},   {"Data Matrix shape", 37, 2}};
  for (const TPatch& c : ranges) {
    std::string bad = record;
    bad[own + c.offset] = static_cast<char>(c.value);
    EXPECT_THROW(doc.Load(bad, 3010), ERangeError) << c.name;
  }
  for (int32_t count : {-1, 1, 1000000, std::numeric_limits<int32_t>::max()}) {
    std::string bad = record;
    bad.replace(bad.size() - 4, 4, std::string(reinterpret_cast<const char*>(&count), 4));
    EXPECT_THROW(doc.Load(bad, 3010), EReadError) << count;
  }
  // Every truncation of a record with a segment fails cleanly.
  TPolyLabel other;
  const std::string full = ItemRecord(Sample(other));
  for (size_t n = 4; n < full.size(); ++n) EXPECT_THROW(doc.Load(full.substr(0, n), 3010), EReadError) << n;
  // A segment's fill type out of range.
  std::string bad = full;
  bad[bad.size() - 2] = 11;
  EXPECT_THROW(doc.Load(bad, 3010), ERangeError);
  // Refused records leave no item behind.
  EXPECT_EQ(doc.ItemsCount(), 1);
}

// ---- JSON ----

TEST(PolyTextJson, KeysInOrderAndRoundTrip) {
  TPolyLabel doc;
  TPNDPolyText& p = Sample(doc);
  const json j = p.WriteJson();
  const std::vector<std::string> keys = JsonKeys(j);
  const std::vector<std::string> own(keys.end() - 22, keys.end());
  EXPECT_EQ(own, (std::vector<std::string>{"PolyType", "Data", "Radio", "PaddingX", "PaddingY", "HorzAlign",
                                           "VertAlign", "BarcodeType", "CheckType", "AutoType128", "Encoding",
                                           "DMSize", "DMShape", "BarWidth", "BarHeight", "Distance", "Factor",
                                           "CheckSum", "ShowNumber", "Filled", "FillColor", "Items"}));
  EXPECT_EQ(JsonKeys(j["Items"][0]), (std::vector<std::string>{"Text", "FillBackground", "BackColor", "Font", "IA",
                                                          "Format", "AddParenthesis", "Data"}));
  EXPECT_EQ(j["Items"][0]["Font"].dump(),
            R"({"Name":"Arial","Bold":true,"Italic":false,"Underline":false,"Strikeout":false,"FontHeight":4.0,)"
            R"("FontColor":{"R":0,"G":0,"B":0,"A":255}})");
  EXPECT_EQ(j["Items"][0]["Data"].dump(), R"({"Field":"Lot","FillType":1})");
  EXPECT_EQ(j["Radio"], 0.5);
  EXPECT_EQ(j["Data"], "\xC2\xAC" "Main");

  TPNDPolyText& back = doc.LoadJson(j);
  // Point 2 follows from the code once it is measured again.
  back.Recalc(1);
  p.Recalc(1);
  EXPECT_EQ(JsonWithoutID(back.WriteJson()), JsonWithoutID(p.WriteJson()));
  EXPECT_EQ(RecordFields(ItemRecord(back)), RecordFields(ItemRecord(p)));
}

TEST(PolyTextJson, AbsentKeysReadAsZero) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.LoadJson(json::parse(R"({"Type": 20, "PaddingX": 2, "Items": [{"Text": "A"}, {}]})"));
  EXPECT_EQ(p.PolyType(), PT::poText);
  EXPECT_EQ(p.GetPaddingX(), 2.0f);
  EXPECT_EQ(p.GetPaddingY(), 0.0f);  // not taken from "PaddingX"
  EXPECT_FALSE(p.GetFilled());
  EXPECT_EQ(p.GetBackColor(), 0u);
  ASSERT_EQ(p.ItemCount(), 2);
  const TPNDDataPoly& s = *p.GetItem(1);
  EXPECT_EQ(s.GetText(), "A");
  EXPECT_EQ(s.GetFontName(), "");
  EXPECT_EQ(s.GetBaseFontHeight(), 0);
  EXPECT_EQ(s.GetFontColor(), 0u);
  EXPECT_EQ(s.GetBackColor(), 0u);
  EXPECT_FALSE(s.IsData());
  // A code kind takes its minimum module sizes from the zeros.
  TPNDPolyText& q = doc.LoadJson(json::parse(R"({"Type": 20, "PolyType": 2, "Items": [{"Text": "Q"}]})"));
  EXPECT_EQ(q.GetBarWidth(), 0.15f);
  EXPECT_EQ(q.GetBarHeight(), 0.15f);
  EXPECT_EQ(q.Rows(), 21);
  // No "Items": no segments.
  EXPECT_EQ(doc.LoadJson(json::parse(R"({"Type": 20})")).ItemCount(), 0);
  // A positive radius stays although nothing is measured yet.
  EXPECT_EQ(doc.LoadJson(json::parse(R"({"Type": 20, "Radio": 3})")).GetBaseRadio(), 3000);
}

TEST(PolyTextJson, BadValuesAreRefused) {
  struct TCase {
    const char* json;
    bool range;  // ERangeError, else EConvertError
  };
  const TCase cases[] = {
      {R"({"Type": 20, "PolyType": 4})", true},
      {R"({"Type": 20, "HorzAlign": 4})", true},
      {R"({"Type": 20, "VertAlign": -1})", true},
      {R"({"Type": 20, "BarcodeType": 23})", true},
      {R"({"Type": 20, "CheckType": 50})", true},
      {R"({"Type": 20, "AutoType128": 10})", true},
      {R"({"Type": 20, "Encoding": 6})", true},
      {R"({"Type": 20, "DMSize": 99})", true},
      {R"({"Type": 20, "DMShape": 2})", true},
      {R"({"Type": 20, "Items": [{"Data": {"FillType": 11}}]})", true},
      {R"({"Type": 20, "Items": 5})", false},
      {R"({"Type": 20, "Items": {"Text": "A"}})", false},
      {R"({"Type": 20, "Items": ["A"]})", false},
  };
  for (const TCase& c : cases) {
    TPolyLabel doc;
    const json j = json::parse(c.json);
    if (c.range)
      EXPECT_THROW(doc.LoadJson(j), ERangeError) << c.json;
    else
      EXPECT_THROW(doc.LoadJson(j), EConvertError) << c.json;
    EXPECT_EQ(doc.ItemsCount(), 0) << c.json;
  }
}

// A load keeps a joined text its encoder refuses (an empty grid); setters and Recalc still report.
TEST(PolyTextJson, RefusedCodesDoNotFailALoad) {
  for (PT kind : {PT::poQR, PT::poDataMatrix}) {
    TPolyLabel doc;
    json j = json::parse(R"({"Type": 20, "Items": [{"Text": ""}]})");
    j["PolyType"] = Ord(kind);
    j["Items"][0]["Text"] = std::string(5000, 'x');
    TPNDPolyText& p = doc.LoadJson(j);
    EXPECT_EQ(p.ItemCount(), 1);
    EXPECT_EQ(p.Rows(), 0);
    EXPECT_EQ(p.Cols(), 0);
    EXPECT_THROW(p.Recalc(1), EPondari);
    TBinaryWriter w;
    p.WriteData(w);
    TPNDPolyText& again = doc.Load(w.Bytes());
    EXPECT_EQ(again.GetItem(1)->GetText().size(), 5000u);
    EXPECT_EQ(again.Rows(), 0);

    // A text that grows past what the kind holds drops the grid of the earlier text: the SVG
    // refuses it by name, as the print and the exports do.
    again.GetItem(1)->SetText("short");
    again.Recalc(1);
    EXPECT_GT(again.Rows(), 0);
    std::vector<std::string> svg, defs;
    again.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    const std::string refusal = test::MessageOf([&] {
      again.GetItem(1)->SetText(std::string(5000, 'x'));
      again.Recalc(1);
    });
    EXPECT_NE(refusal.find("cannot encode \"xxxx"), std::string::npos) << refusal;
    EXPECT_EQ(again.Rows(), 0);
    EXPECT_TRUE(again.StoredBars().bars.empty());
    EXPECT_THROW(again.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false), ECodeNotEncodable);
  }
}

// ---- Extremes ----

TEST(PolyTextItem, ExtremeFontsAndManySegmentsStayFinite) {
  TPolyLabel doc;
  TPNDPolyText& p = doc.Add();
  for (int32_t h : {0, -5000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    TPNDDataPoly& s = p.AddElement("Wide text", "");
    json items = json::array();
    items.push_back({{"Text", "W"}, {"Font", {{"Name", "Arial"}, {"FontHeight", h / 1000.0}}}});
    s.ReadJson(0, items[0]);
  }
  p.Recalc(1);
  EXPECT_GE(p.BoundsRect().GetWidth(), 0);
  std::vector<std::string> svg, defs;
  p.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(svg.size(), p.ItemCount() + 1u);  // the filled frame and one text per segment

  TPNDPolyText& many = doc.Add();
  for (int i = 0; i < 10000; ++i) many.AddElement("segment ", "");
  many.GetItem(1)->SetText(std::string(1 << 20, 'M'));
  many.Recalc(1);
  // The sum of the widths is kept in 64 bits: wider than one segment.
  EXPECT_GT(many.TotalWidth(), many.GetItem(1)->BaseWidth());
  svg.clear();
  many.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(svg.size(), 10001u);
}

}  // namespace
}  // namespace pnd
