// The flow-chart box: anchors of every shape, the anchor hit test, setters and their clamps, both
// file forms through the creation by type code, and the refusal of malformed records.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "items/charts/chart_fixture.h"

namespace pnd::test {
namespace {

using F = TQZLFlowType;
using Anchors = std::map<int, TQZLBase>;

// A box from (10, 20) to (90, 60) mm: W = 80 mm, H = 40 mm.
Anchors Expected(F aType) {
  switch (aType) {
    case F::ftDecision:
      return {{1, {30000, 30000}}, {3, {50000, 20000}}, {5, {70000, 30000}}, {7, {90000, 40000}},
              {9, {70000, 50000}}, {11, {50000, 60000}}, {13, {30000, 50000}}, {15, {10000, 40000}}};
    case F::ftData:
      return {{2, {20000, 20000}}, {3, {55000, 20000}}, {5, {90000, 20000}}, {7, {85000, 40000}},
              {10, {80000, 60000}}, {11, {45000, 60000}}, {13, {10000, 60000}}, {15, {15000, 40000}}};
    case F::ftStart:
      return {{2, {20000, 20000}}, {3, {50000, 20000}}, {4, {80000, 20000}}, {7, {90000, 40000}},
              {10, {80000, 60000}}, {11, {50000, 60000}}, {12, {20000, 60000}}, {15, {10000, 40000}}};
    case F::ftStep:
    case F::ftEnd:
      return {{1, {10000, 20000}}, {3, {50000, 20000}}, {4, {80000, 20000}}, {7, {90000, 40000}},
              {10, {80000, 60000}}, {11, {50000, 60000}}, {13, {10000, 60000}}, {15, {20000, 40000}}};
    case F::ftEllipse:
      // The diagonals at -3pi/4, -pi/4, pi/4, 3pi/4: 40 mm x cos = 28284.27, 20 mm x sin = 14142.14.
      return {{2, {21716, 25858}},  {3, {50000, 20000}}, {4, {78284, 25858}},  {7, {90000, 40000}},
              {10, {78284, 54142}}, {11, {50000, 60000}}, {12, {21716, 54142}}, {15, {10000, 40000}}};
    default:
      return {{1, {10000, 20000}}, {2, {30000, 20000}},  {3, {50000, 20000}},  {4, {70000, 20000}},
              {5, {90000, 20000}}, {6, {90000, 30000}},  {7, {90000, 40000}},  {8, {90000, 50000}},
              {9, {90000, 60000}}, {10, {70000, 60000}}, {11, {50000, 60000}}, {12, {30000, 60000}},
              {13, {10000, 60000}}, {14, {10000, 50000}}, {15, {10000, 40000}}, {16, {10000, 30000}}};
  }
}

TEST(FlowBoxTest, LinkPointOfEveryShapeAndNumber) {
  auto doc = ChartDocument();
  for (int t = 0; t < 15; ++t) {
    const F type = static_cast<F>(t);
    TPNDFlow& box = Box(*doc, 10000, 20000, 80000, 40000, type);
    const Anchors expected = Expected(type);
    for (uint16_t pos = 0; pos <= 17; ++pos) {
      const TQZLBase sentinel{-7, -9};
      TQZLBase got = sentinel;
      const bool has = box.LinkPointInto(pos, got);
      auto it = expected.find(pos);
      SCOPED_TRACE("shape " + std::to_string(t) + " anchor " + std::to_string(pos));
      if (it == expected.end()) {
        EXPECT_FALSE(has);
        EXPECT_EQ(got, sentinel) << "an anchor the shape lacks leaves the caller's point";
      } else {
        EXPECT_TRUE(has);
        EXPECT_EQ(got, it->second);
        // Corners given bottom-right first place the same anchors.
        EXPECT_EQ(box.LinkPoint(pos), it->second);
      }
    }
  }
}

TEST(FlowBoxTest, LinkPointOfAFlatDataBoxAndOfBoxesAtTheEndsOfTheRange) {
  auto doc = ChartDocument();
  TPNDFlow& flat = Box(*doc, 0, 5000, 32000, 0, F::ftData);
  EXPECT_EQ(flat.LinkPoint(7), (TQZLBase{30000, 5000}));
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  TPNDFlow& wide = Box(*doc, 0, 0, 0, 0, F::ftEllipse);
  wide.SetBase(1, kMin, kMin);
  wide.SetBase(2, kMax, kMax);
  wide.CalcBounds();
  for (uint16_t pos = 0; pos <= 17; ++pos) (void)wide.LinkPoint(pos);  // no overflow, no trap
  TQZLink link;
  EXPECT_TRUE(wide.CheckLink(0, kMin, link));  // the top anchor's area, computed without wrapping
  EXPECT_EQ(link.PosFrom, 3);
  EXPECT_EQ(wide.LinkPoint(3).Y, kMin);
}

TEST(FlowBoxTest, CheckLinkAreasOrderAndMargins) {
  auto doc = ChartDocument();
  // 80 mm wide: areas 20 mm wide, 10 mm high around each anchor.
  TPNDFlow& box = Box(*doc, 10000, 20000, 80000, 40000, F::ftProcess);
  struct Case { int64_t x, y; bool hit; int16_t pos; int32_t bx, by; };
  const Case cases[] = {
      {9500, 20000, true, 1, 10000, 20000},   // 0.5 mm left of the bounds, inside anchor 1's area
      {91000, 40000, false, -1, -1, -1},      // exactly at R + 1 mm: refused
      {90999, 40000, true, 7, 90000, 40000},
      {19999, 20000, true, 1, 10000, 20000},  // where areas 1 and 2 overlap the earlier wins
      {20000, 20000, true, 2, 30000, 20000},
      {50000, 40000, false, -1, -1, -1},      // the middle of the box is no anchor
  };
  for (const Case& c : cases) {
    TQZLink link;
    EXPECT_EQ(box.CheckLink(c.x, c.y, link), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(link.PosFrom, c.pos);
    EXPECT_EQ(link.bX, c.bx);
    EXPECT_EQ(link.bY, c.by);
    if (c.hit) {
      EXPECT_EQ(link.ID, box.InID());
    }
  }
  // A start box offers only 3, 7 and 15 to the mouse.
  TPNDFlow& start = Box(*doc, 10000, 70000, 80000, 40000, F::ftStart);
  TQZLink link;
  EXPECT_FALSE(start.CheckLink(30000, 70000, link));
  EXPECT_TRUE(start.CheckLink(50000, 70000, link));
  EXPECT_EQ(link.PosFrom, 3);
  // The second hit goes to PosTo.
  EXPECT_TRUE(box.CheckLink(10000, 40000, link));
  EXPECT_EQ(link.PosTo, 15);
  // Ellipse diagonals report the point on the ellipse.
  TPNDFlow& ellipse = Box(*doc, 10000, 20000, 80000, 40000, F::ftEllipse);
  TQZLink diag;
  EXPECT_TRUE(ellipse.CheckLink(21716, 25858, diag));
  EXPECT_EQ(diag.PosFrom, 2);
  EXPECT_EQ(diag.bX, 21716);
  EXPECT_EQ(diag.bY, 25858);
}

TEST(FlowBoxTest, SettersClampAndReportAsTheirKindAsks) {
  auto doc = ChartDocument();
  TPNDFlow& box = Box(*doc, 0, 0, 40000, 20000);
  doc->RecalcQueued();
  box.SetFontHeight(0.5f);
  EXPECT_EQ(box.BaseFontHeight(), 1000);
  box.SetInterline(5);
  EXPECT_FLOAT_EQ(box.GetInterline(), 4.0f);
  box.SetInterline(0.1f);
  EXPECT_FLOAT_EQ(box.GetInterline(), 0.2f);
  box.SetInterline(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(box.GetInterline(), 0.2f);
  box.SetPaddingX(-3);
  EXPECT_EQ(box.GetBasePadX(), 0);
  doc->RecalcQueued();
  // Underline, strikeout, font colour and line type repaint only; the others lay the text out.
  struct Case { const char* what; std::function<void()> set; bool queues; };
  const Case cases[] = {
      {"underline", [&] { box.SetUnderline(true); }, false},
      {"strikeout", [&] { box.SetStrikeout(true); }, false},
      {"font colour", [&] { box.SetFontColor(0xFF123456); }, false},
      {"line type", [&] { box.SetLineType(TQZLineType::ii41); }, false},
      {"bold", [&] { box.SetBold(true); }, true},
      {"italic", [&] { box.SetItalic(true); }, true},
      {"font name", [&] { box.SetFontName("Courier New"); }, true},
      {"font height", [&] { box.SetFontHeight(4); }, true},
      {"text", [&] { box.SetText("x"); }, true},
      {"shape", [&] { box.SetFlowType(F::ftDecision); }, true},
      {"padding", [&] { box.SetPaddingY(2); }, true},
  };
  for (const Case& c : cases) {
    doc->RecalcQueued();
    c.set();
    EXPECT_EQ(doc->CalcQueueCount() > 0, c.queues) << c.what;
  }
}

TEST(FlowBoxTest, FontSettersRecordTheirUndoStepsAsTheTextKindsDo) {
  auto doc = ChartDocument();
  TPNDFlow& box = Box(*doc, 0, 0, 40000, 20000);
  doc->RecalcQueued();
  const std::string name = box.GetFontName();
  const TAlphaColor colour = box.GetFontColor();
  // Five steps: name, colour, bold, italic, underline. Height, spacing and strike-out record none,
  // so undoing the five leaves them as set.
  box.SetFontName("Courier New");
  box.SetFontColor(0xFF123456);
  box.SetBold(true);
  box.SetItalic(true);
  box.SetUnderline(true);
  box.SetFontHeight(4);
  box.SetInterline(2);
  box.SetStrikeout(true);
  for (int i = 0; i < 5; ++i) doc->Undo();
  EXPECT_EQ(box.GetFontName(), name);
  EXPECT_EQ(box.GetFontColor(), colour);
  EXPECT_FALSE(box.GetBold());
  EXPECT_FALSE(box.GetItalic());
  EXPECT_FALSE(box.GetUnderline());
  EXPECT_EQ(box.BaseFontHeight(), 4000);
  EXPECT_FLOAT_EQ(box.GetInterline(), 2.0f);
  EXPECT_TRUE(box.Strikeout());
}

TEST(FlowBoxTest, BothFileFormsKeepEveryField) {
  auto doc = ChartDocument();
  TPNDFlow* box = nullptr;
  {
    TPNDUpdateGuard bracket(*doc, false);
    box = &Box(*doc, 12345, 23456, 40000, 25000, F::ftManualInput);
    box->SetPaddingX(1.25f);
    box->SetPaddingY(0.5f);
    box->SetShadowDX(-1.5f);
    box->SetShadowDY(2);
    box->SetShadowColor(0x80102030);
    box->SetGradient(TQZLGradient::grVert);
    box->SetGradientToColor(0xFF00FF00);
    box->SetHorzAlign(TQZLHorzAlign::haRight);
    box->SetVertAlign(TQZLVertAlign::vaBottom);
    box->SetFontName("Tom & Jerry");
    box->SetBold(true);
    box->SetStrikeout(true);
    box->SetInterline(1.5f);
    box->SetLineType(TQZLineType::ii41);
    box->SetText("first line\r\nsecond line that wraps inside the box");
  }
  ASSERT_FALSE(box->TxtPoints().empty());
  const auto record = RecordOf(*box);
  const nlohmann::ordered_json json = box->WriteJson();
  EXPECT_EQ(json["Interline"], 1.5);
  EXPECT_EQ(json["PaddingX"], 1.25);

  auto other = ChartDocument();
  auto* fromRecord = dynamic_cast<TPNDFlow*>(ReadRecord(*other, record));
  auto* fromJson = dynamic_cast<TPNDFlow*>(CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, json));
  ASSERT_NE(fromRecord, nullptr);
  ASSERT_NE(fromJson, nullptr);
  for (TPNDFlow* copy : {fromRecord, fromJson}) {
    // Apart from the internal id, which the second document numbers anew.
    EXPECT_EQ(RecordOf(*copy).substr(8), record.substr(8));
    EXPECT_EQ(copy->TxtPoints().size(), box->TxtPoints().size());
    EXPECT_EQ(copy->ShadowDX(), -1.5f);
    EXPECT_EQ(copy->GetFontName(), "Tom & Jerry");
  }
  // A JSON object without "Interline" reads the smallest spacing.
  nlohmann::ordered_json bare = json;
  bare.erase("Interline");
  auto* spaced = dynamic_cast<TPNDFlow*>(CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, bare));
  EXPECT_FLOAT_EQ(spaced->GetInterline(), 0.2f);
}

TEST(FlowBoxTest, PastePlacesTheCopyOneStepAwayAndSelectsIt) {
  auto doc = ChartDocument(200, 150, 10);
  TPNDFlow& box = Box(*doc, 100000, 100000, 400000, 200000);
  ASSERT_EQ(doc->Measure().DrawScale(), 10);
  TPNDBaseItem* copy = ReadRecord(*doc, RecordOf(box), TQZLReadType::rdPaste);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPoint(1).bX, 120000);
  EXPECT_EQ(copy->GetPoint(1).bY, 120000);
}

// Offsets of the fields in a record written by the fixture's box (kind, 2D record, then fields).
TEST(FlowBoxTest, MalformedRecordsAndObjectsAreRefusedWithTheirErrorKind) {
  auto doc = ChartDocument();
  TPNDFlow& box = Box(*doc, 0, 0, 40000, 20000);
  box.SetText("abc");
  const nlohmann::ordered_json good = box.WriteJson();
  struct JsonCase { const char* key; nlohmann::ordered_json value; };
  const JsonCase ranges[] = {{"FlowType", 15}, {"LineType", 99}, {"HorzAlign", -1}, {"VertAlign", 7},
                             {"Gradient", 3}};
  for (const JsonCase& c : ranges) {
    nlohmann::ordered_json j = good;
    j[c.key] = c.value;
    const int before = doc->ItemsCount();
    EXPECT_THROW(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j), ERangeError) << c.key;
    EXPECT_EQ(doc->ItemsCount(), before) << "a refused object leaves no item";
  }
  // The record: a line count beyond what remains, a non-finite spacing, a shape out of range.
  std::string record = RecordOf(box);
  const size_t tail = 4;  // the line count is the record's last field when there are no lines
  box.SetText("");
  record = RecordOf(box);
  std::string lines = record;
  lines[lines.size() - tail] = '\x10';
  EXPECT_THROW(ReadRecord(*doc, lines), EReadError);
  std::string spacing = record;
  // Interline is the Single before the empty text (one length byte) and the count.
  const size_t interline = record.size() - tail - 1 - 4;
  const float inf = std::numeric_limits<float>::infinity();
  std::memcpy(&spacing[interline], &inf, 4);
  EXPECT_THROW(ReadRecord(*doc, spacing), EReadError);
  // Truncated anywhere: a read error, never a crash.
  for (size_t n = 4; n < record.size(); n += 7) {
    std::string cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_ANY_THROW(ReadRecord(*doc, cut)) << n;
  }
}

TEST(FlowBoxTest, StoredLinesOutsideTheTextTakeWhatExists) {
  auto doc = ChartDocument();
  TPNDFlow& box = Box(*doc, 0, 0, 40000, 20000);
  nlohmann::ordered_json j = box.WriteJson();
  j["Text"] = "abc";
  j["TextPos"] = nlohmann::ordered_json::array({{{"FromPos", 2}, {"ToPos", 50}, {"BaseX", 0}, {"BaseY", 0}},
                                                {{"FromPos", 90}, {"ToPos", 5}, {"BaseX", 0}, {"BaseY", 100}},
                                                {{"FromPos", -4}, {"ToPos", -1}, {"BaseX", 0}, {"BaseY", 200}}});
  auto* read = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j);
  std::vector<std::string> svg, defs;
  read->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_EQ(svg.size(), 4u);
  EXPECT_NE(svg[1].find(">bc</text>"), std::string::npos) << svg[1];
  EXPECT_NE(svg[2].find("></text>"), std::string::npos) << svg[2];
  EXPECT_NE(svg[3].find("></text>"), std::string::npos) << svg[3];
}

}  // namespace
}  // namespace pnd::test

namespace pnd::test {
namespace {

TEST(FlowBoxTest, ZeroSizeBoxesAndMegabyteTextsStayBounded) {
  auto doc = ChartDocument();
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "word ";
  TPNDFlow* empty = nullptr;
  TPNDFlow* small = nullptr;
  {
    TPNDUpdateGuard bracket(*doc, false);
    empty = &Box(*doc, 10000, 10000, 0, 0, TQZLFlowType::ftEllipse);
    small = &Box(*doc, 10000, 10000, 60000, 40000, TQZLFlowType::ftDecision);
    empty->SetText(text);
    small->SetText(text);
  }
  EXPECT_LE(empty->TxtPoints().size(), 1u);
  // A 40 mm box holds no more lines than 40 mm of 5 mm characters.
  EXPECT_LE(small->TxtPoints().size(), 10u);
  std::vector<std::string> svg, defs;
  small->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_LE(svg.size(), 11u);
}

}  // namespace
}  // namespace pnd::test
