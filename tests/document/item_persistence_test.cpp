// The common stream record and JSON object of items, their readers, paste renumbering and the
// refusal of malformed records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "document/item_2d.h"
#include "document/layer.h"
#include "document/point_item.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "tests/support/document_fixture.h"
#include "tests/support/test_support.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;

// The rectangle of the record layout, limited to the common fields and the 2D fields.
constexpr const char* kRectangleRecord =
    "06000000"                                    // type code 6
    "01000000"                                    // InID 1
    "0C 52 65 63 74 61 6E 67 6C 65 30 30 31"      // "Rectangle001"
    "0100"                                        // layer index 1
    "302010FF"                                    // colour $FF102030
    "F4010000"                                    // pen width 500
    "00000000"                                    // angle ag0
    "03000000"                                    // options [lopVisible, lopPrint]
    "0200"                                        // two points
    "E803000000000000 D007000000000000"           // (1000, 2000)
    "38C7000000000000 F055000000000000"           // (51000, 22000)
    "01"                                          // Filled
    "FFFFFFFF";                                   // BackColor

std::unique_ptr<TItemLabel> TwoLayerDoc() {
  auto doc = TPNDBaseLabel::Create<TItemLabel>();
  TPNDLayer::Create(*doc, "Second", 0xFF000000, 0xFFFFFFFF);
  return doc;
}

TTest2DItem& ExampleRectangle(TItemLabel& doc) {
  auto& r = TPNDBaseItem::Create<TTest2DItem>(doc, false);
  r.SetColor(0xFF102030);
  r.SetPenWidth(0.5f);
  r.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopPrint});
  r.SetLayer(&doc.LayerAt(1));
  r.SetBase(1, 1000, 2000);
  r.SetBase(2, 51000, 22000);
  r.CalcBounds();
  return r;
}

std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.TakeBytes();
}

std::vector<uint8_t> WithVersion(const std::string& aRecord) {
  TBinaryWriter w;
  w.WriteInt32(3200);
  w.WriteBytes(aRecord);
  const std::string& b = w.Bytes();
  return std::vector<uint8_t>(b.begin(), b.end());
}

std::string CopyBuffer(const std::vector<std::string>& aRecords) {
  TBinaryWriter w;
  w.WriteInt32(static_cast<int32_t>(aRecords.size()));
  for (const std::string& r : aRecords) w.WriteBytes(r);
  return w.TakeBytes();
}

TEST(ItemRecord, RectangleWritesTheCommonAnd2DFieldsByteForByte) {
  auto doc = TwoLayerDoc();
  const std::string bytes = Record(ExampleRectangle(*doc));
  EXPECT_EQ(HexDump(bytes), HexDump(HexParse(kRectangleRecord)));
}

TEST(ItemRecord, ReadingTheRecordGivesTheSameItem) {
  auto target = TwoLayerDoc();
  // Re-created outside a read: the fresh id is replaced by the record's.
  target->NextInID();
  target->NextInID();
  target->CreateElementFromStream(WithVersion(HexParse(kRectangleRecord)));
  ASSERT_EQ(target->ItemsCount(), 1);
  auto& r = dynamic_cast<TTest2DItem&>(target->ItemAt(0));
  EXPECT_EQ(r.InID(), 1);
  EXPECT_EQ(r.GetID(), "Rectangle001");
  EXPECT_EQ(r.Layer(), &target->LayerAt(1));
  EXPECT_EQ(r.GetColor(), 0xFF102030u);
  EXPECT_EQ(r.BasePenWidth(), 500);
  EXPECT_EQ(r.Options(), (TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint}));
  EXPECT_EQ(r.GetPoint(2), (TQZLPto{51000, 22000}));
  EXPECT_TRUE(r.GetFilled());
  EXPECT_EQ(r.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(HexDump(Record(r)), HexDump(HexParse(kRectangleRecord)));
}

TEST(ItemJson, RectangleKeysValuesAndOrder) {
  auto doc = TwoLayerDoc();
  const json j = ExampleRectangle(*doc).WriteJson();
  const json expected = json::parse(R"({"Type":6,"TypeName":"Rectangle","InID":1,"ID":"Rectangle001","Layer":1,
    "Angle":0,"Color":{"R":16,"G":32,"B":48,"A":255},"PenWidth":0.5,
    "Options":{"Visible":true,"Print":true,"Selectable":false,"Export":false},
    "Points":[{"X":1.0,"Y":2.0},{"X":51.0,"Y":22.0}],
    "Filled":true,"FillColor":{"R":255,"G":255,"B":255,"A":255}})");
  // ordered_json compares member order too; the dump shows where they differ.
  EXPECT_EQ(j.dump(), expected.dump());

  auto target = TwoLayerDoc();
  auto& copy = TPNDBaseItem::Create<TTest2DItem>(*target, false);
  copy.SetFilled(false);
  copy.ReadJson(0, j);
  EXPECT_EQ(copy.InID(), 1);
  EXPECT_EQ(copy.WriteJson().dump(), j.dump());
  EXPECT_EQ(HexDump(Record(copy)), HexDump(HexParse(kRectangleRecord)));
}

TEST(ItemJson, InchesKeepThreeDecimals) {
  auto doc = TwoLayerDoc();
  TTest2DItem& r = ExampleRectangle(*doc);
  doc->SetUnits(TQZLUnits::unINCH);
  const json j = r.WriteJson();
  EXPECT_DOUBLE_EQ(j["Points"][0]["X"].get<double>(), 0.039);
  EXPECT_DOUBLE_EQ(j["Points"][1]["Y"].get<double>(), 0.866);
}

// Coordinates far from the origin keep through JSON all that three decimals of the unit hold: a
// point at 1,851,824.126 mm once came back 0.125 mm off, as a Single has too few digits for it.
TEST(ItemJson, FarCoordinatesSurviveToTheMicrometre) {
  struct Case {
    TQZLUnits units;
    int64_t x, y;
  };
  const Case cases[] = {{TQZLUnits::unMM, 1851824126, -1851824126},
                        {TQZLUnits::unMM, 9007199254741, 1},  // 2^53 µm
                        {TQZLUnits::unM, 123456789000, -4000001000}};  // whole millimetres in metres
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    auto doc = TwoLayerDoc();
    doc->SetUnits(c.units);
    TTest2DItem& r = ExampleRectangle(*doc);
    r.SetBase(1, c.x, c.y);
    const json j = r.WriteJson();
    auto target = TwoLayerDoc();
    target->SetUnits(c.units);
    auto& copy = TPNDBaseItem::Create<TTest2DItem>(*target, false);
    copy.ReadJson(0, json::parse(j.dump()));
    EXPECT_EQ(copy.GetPoint(1), (TQZLPto{c.x, c.y}));
    EXPECT_EQ(copy.WriteJson().dump(), j.dump());
  }
}

TEST(ItemJson, MissingAndMalformedKeys) {
  auto doc = TwoLayerDoc();
  auto& r = TPNDBaseItem::Create<TTest2DItem>(*doc, false);
  r.SetBase(2, 5000, 5000);
  // Missing keys read as 0, false, "" and the first layer; no "Points" keeps the points.
  r.ReadJson(0, json::parse(R"({"Layer":7})"));
  EXPECT_EQ(r.GetBackColor(), 0u);
  EXPECT_FALSE(r.GetFilled());
  EXPECT_EQ(r.GetColor(), 0u);
  EXPECT_TRUE(r.Options().Empty());
  EXPECT_EQ(r.Layer(), &doc->LayerAt(0));
  EXPECT_EQ(r.GetPoint(2), (TQZLPto{5000, 5000}));

  EXPECT_THROW(r.ReadJson(0, json::parse(R"({"Angle":4})")), ERangeError);
  EXPECT_THROW(r.ReadJson(0, json::parse(R"({"Points":{"X":1}})")), EConvertError);
  EXPECT_THROW(r.ReadJson(0, json::parse(R"({"InID":"seven"})")), EConvertError);
}

TEST(ItemJson, PointCountOfVariableAndFixedKinds) {
  auto doc = TwoLayerDoc();
  const json five = json::parse(R"({"Points":[{"X":1,"Y":1},{"X":2,"Y":2},{"X":3,"Y":3},{"X":4,"Y":4},{"X":5,"Y":5}]})");
  auto& poly = AddItem(*doc, TQZLItemType::itPolyLine);
  poly.ReadJson(0, five);
  EXPECT_EQ(poly.NumPoints(), 5);
  EXPECT_EQ(poly.GetPoint(5), (TQZLPto{5000, 5000}));
  auto& line = AddItem(*doc, TQZLItemType::itLine);
  line.ReadJson(0, five);
  EXPECT_EQ(line.NumPoints(), 2);
  EXPECT_EQ(line.GetPoint(2), (TQZLPto{2000, 2000}));
}

TEST(ItemRecord, PasteRenumbersAndLoadKeepsTheId) {
  auto source = TwoLayerDoc();
  for (int i = 0; i < 6; ++i) source->NextInID();
  TTest2DItem& r = ExampleRectangle(*source);
  ASSERT_EQ(r.InID(), 7);
  const std::string buffer = CopyBuffer({Record(r)});

  auto target = TwoLayerDoc();
  while (target->NextInID() < 11) {
  }
  const auto pasted = target->Paste(buffer);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->InID(), 12);
  EXPECT_EQ(pasted[0]->GetID(), "Rectangle012");
  EXPECT_EQ(target->NextInID(), 13);

  auto loaded = TwoLayerDoc();
  const auto read = loaded->Paste(buffer, TQZLReadType::rdNormal);
  EXPECT_EQ(read[0]->InID(), 7);
  EXPECT_EQ(read[0]->GetID(), "Rectangle007");
  EXPECT_GE(loaded->NextInID(), 8);
}

TEST(ItemRecord, PastedPointMovesByTheStepAndIsSelected) {
  auto source = TwoLayerDoc();
  auto& p = TPNDBaseItem::Create<TPNDBasePoint>(*source, false);
  p.SetBase(1, 10000, 10000);
  auto target = TwoLayerDoc();
  TPNDBaseItem::Create<TPNDBasePoint>(*target, false);  // takes "Point"
  const auto pasted = target->Paste(CopyBuffer({Record(p)}));
  ASSERT_EQ(pasted.size(), 1u);
  TPNDBaseItem& copy = *pasted[0];
  EXPECT_EQ(copy.GetPoint(1), (TQZLPto{12000, 12000}));
  EXPECT_EQ(copy.BoundsRect(), TQZLRect::Create(11500, 11500, 12500, 12500));
  EXPECT_EQ(copy.GetID(), "Point002");
  EXPECT_TRUE(target->IsSelected(&copy));
  EXPECT_EQ(copy.State(), TQZLItemState::isSelected);
  // The binary record of a point has no fields after the points.
  EXPECT_EQ(Record(p).size(), 4u + 4 + 1 + 5 + 2 + 4 + 4 + 4 + 4 + 2 + 16);
}

// Patches the point count of the rectangle record and appends extra point bytes after the points.
std::string RectangleWithCount(int16_t aCount, int aExtraPoints) {
  std::string bytes = HexParse(kRectangleRecord);
  const size_t countAt = 4 + 4 + 13 + 2 + 4 + 4 + 4 + 4;
  bytes[countAt] = static_cast<char>(aCount & 0xFF);
  bytes[countAt + 1] = static_cast<char>((aCount >> 8) & 0xFF);
  TBinaryWriter extra;
  for (int i = 0; i < aExtraPoints; ++i) {
    extra.WriteInt64(77000);
    extra.WriteInt64(88000);
  }
  bytes.insert(countAt + 2 + 32, extra.Bytes());
  return bytes;
}

TEST(ItemRecord, ExtraPointsOfAFixedKindAreReadAndDropped) {
  auto doc = TwoLayerDoc();
  doc->CreateElementFromStream(WithVersion(RectangleWithCount(4, 2)));
  auto& r = dynamic_cast<TTest2DItem&>(doc->ItemAt(0));
  EXPECT_EQ(r.NumPoints(), 2);
  EXPECT_EQ(r.GetPoint(2), (TQZLPto{51000, 22000}));
  // The fields after the points are still in step.
  EXPECT_TRUE(r.GetFilled());
  EXPECT_EQ(r.GetBackColor(), 0xFFFFFFFFu);
}

TEST(ItemRecord, MalformedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::string record;
    bool rangeError;  // else a read error
  };
  std::string badAngle = HexParse(kRectangleRecord);
  badAngle[4 + 4 + 13 + 2 + 4 + 4] = 4;
  std::string truncated = HexParse(kRectangleRecord);
  truncated.resize(truncated.size() - 20);
  const Case cases[] = {
      {"negative point count", RectangleWithCount(-1, 0), false},
      {"count beyond the record", RectangleWithCount(1000, 0), false},
      {"angle out of range", badAngle, true},
      {"truncated", truncated, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = TwoLayerDoc();
    if (c.rangeError) {
      EXPECT_THROW(doc->CreateElementFromStream(WithVersion(c.record)), ERangeError);
    } else {
      EXPECT_THROW(doc->CreateElementFromStream(WithVersion(c.record)), EReadError);
    }
  }
}

// A pen width beyond what a Single millimetre holds to the micrometre reads as the JSON form gives
// it back, and at the ends of the Integer range as much as that form holds there (the JSON reader
// refused the Integer maximum read back as 2,147,483.75 mm).
TEST(ItemRecord, PenWidthReadsAsItsJsonGivesItBack) {
  struct Case { int32_t stored, kept; };
  for (const Case& c : {Case{500, 500}, Case{2'000'000'001, 2'000'000'000}, Case{INT32_MAX, 2'147'483'500},
                        Case{INT32_MIN, -2'147'483'500}}) {
    SCOPED_TRACE(c.stored);
    std::string r = HexParse(kRectangleRecord);
    std::memcpy(r.data() + 4 + 4 + 13 + 2 + 4, &c.stored, 4);
    auto doc = TwoLayerDoc();
    doc->CreateElementFromStream(WithVersion(r));
    ASSERT_EQ(doc->ItemsCount(), 1);
    EXPECT_EQ(doc->ItemAt(0).BasePenWidth(), c.kept);
    doc->ItemAt(0).SetPenWidth(doc->ItemAt(0).GetPenWidth());  // what the JSON reader does
    EXPECT_EQ(doc->ItemAt(0).BasePenWidth(), c.kept);
  }
}

TEST(ItemRecord, VariableKindTakesTheStoredCount) {
  auto doc = TwoLayerDoc();
  auto& poly = AddItem(*doc, TQZLItemType::itPolyLine);
  TBinaryWriter w;
  w.WriteInt32(3);
  w.WriteString("P");
  w.WriteInt16(-1);  // not in the list: the first layer
  w.WriteUInt32(0xFF000000);
  w.WriteInt32(100);
  w.WriteInt32(2);
  w.WriteInt32(15);
  w.WriteInt16(3);
  for (int i = 1; i <= 3; ++i) {
    w.WriteInt64(i * 1000);
    w.WriteInt64(i * 2000);
  }
  TBinaryReader r(w.Bytes());
  poly.ReadData(3200, r, TQZLReadType::rdNormal);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(poly.NumPoints(), 3);
  EXPECT_EQ(poly.GetPoint(3), (TQZLPto{3000, 6000}));
  EXPECT_EQ(poly.GetAngle(), TQZLAngle::ag180);
  EXPECT_EQ(poly.Layer(), &doc->LayerAt(0));
}

}  // namespace
}  // namespace pnd::test
