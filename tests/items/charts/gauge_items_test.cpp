// The level gauge, the rating and the Nutri-Score label as models: setters and their limits, the
// worked examples of their layouts, data names and data filling, both file forms through the
// creation by type code (key order, absent keys, byte-stable round trips, refused input), undo of
// the recording setters, paste and the factory in another unit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "foundation/exceptions.h"
#include "foundation/svg_writers.h"
#include "items/charts/chart_fixture.h"
#include "render/gauge_components.h"
#include "render/line_components.h"
#include "support/user_decimal.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;
using LT = TQZLLevelType;

TPNDLevel& Gauge(TPNDBaseLabel& aDoc, int64_t cx = 30000, int64_t cy = 30000, int64_t r = 20000) {
  return *TPNDFactory::AddBaseLevel(aDoc, cx, cy, r);
}
TPNDRank& Rating(TPNDBaseLabel& aDoc, int64_t x, int64_t y, int64_t w, int64_t h) {
  return *TPNDFactory::AddBaseRank(aDoc, x, y, w, h);
}
TPNDNutriScore& Nutri(TPNDBaseLabel& aDoc, int64_t x = 0, int64_t y = 0, int64_t w = 40000, int64_t h = 20000) {
  return *TPNDFactory::AddBaseNutriScore(aDoc, x, y, w, h);
}

std::vector<std::string> SvgOf(const TPNDBaseItem& aItem, bool aId = false) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, aId);
  EXPECT_TRUE(defs.empty());
  return svg;
}

std::vector<std::string> Keys(const json& j) {
  std::vector<std::string> k;
  for (auto it = j.begin(); it != j.end(); ++it) k.push_back(it.key());
  return k;
}

// The keys a kind writes after those of every 2-D item (which end with the fill colour).
std::vector<std::string> OwnKeys(const TPNDBaseItem& aItem) {
  const std::vector<std::string> all = Keys(aItem.WriteJson());
  auto it = std::find(all.begin(), all.end(), "FillColor");
  EXPECT_NE(it, all.end());
  return std::vector<std::string>(it == all.end() ? all.end() : it + 1, all.end());
}

// A record without its internal id (bytes 4 to 7), which every new item draws afresh.
std::string WithoutInID(std::string aRecord) { return aRecord.replace(4, 4, 4, '\0'); }

// ---- Level gauge ----

TEST(LevelGaugeItem, SettersKeepTheirLimitsAndTheTextFollows) {
  TUserDecimal comma(",");
  auto doc = ChartDocument();
  TPNDLevel& g = Gauge(*doc);
  EXPECT_EQ(g.DText(), "50");
  EXPECT_EQ(g.LevelType(), LT::ltFluidVert);
  g.SetValue(150);
  EXPECT_EQ(g.Value(), 100);
  g.SetMaximum(40);
  EXPECT_EQ(g.Value(), 40);
  EXPECT_EQ(g.DText(), "100");
  g.SetMaximum(0);
  EXPECT_EQ(g.Value(), 0);
  EXPECT_EQ(g.DText(), "0");
  g.SetMaximum(5000);
  EXPECT_EQ(g.Maximum(), 1000);
  g.SetValue(-5000);
  EXPECT_EQ(g.Value(), -1000);
  for (auto [given, stored] : std::vector<std::pair<float, float>>{{300, 270}, {-5, 0}, {90, 90}}) {
    g.SetAngleGap(given);
    EXPECT_EQ(g.AngleGap(), stored) << given;
  }
  g.SetFontHeight(0.4f);
  EXPECT_EQ(g.BaseFontHeight(), 1000);
  // One third of a hundred in the general form, with the user's separator; a pattern.
  g.SetMaximum(300);
  g.SetValue(100);
  EXPECT_EQ(g.DText(), "33,3333333333333");
  g.SetMaximum(50);
  g.SetValue(25);
  g.SetData(TQZLFillType::ftNone, "", "0.0");
  EXPECT_EQ(g.DText(), "50,0");
  g.SetMaximum(0);
  g.SetValue(-3);
  EXPECT_EQ(g.DText(), "-3,0");
  g.SetText("fixed");
  EXPECT_EQ(g.DText(), "fixed");
  EXPECT_EQ(g.PText(), "fixed");
  g.SetText("");
  EXPECT_EQ(g.DText(), "-3,0");
}

TEST(LevelGaugeItem, RadiusCentreHitsAndTurns) {
  auto doc = ChartDocument(100, 80);
  TPNDLevel& g = Gauge(*doc, 30000, 30000, 10000);
  EXPECT_EQ(g.BaseRadio(), 10000);
  EXPECT_EQ(g.StoredCenterX(), 30000);
  g.SetCenterX(5);  // would cross the left edge: one radius from it
  EXPECT_EQ(g.StoredCenterX(), 10000);
  EXPECT_EQ(g.GetPoint(1).bX, 0);
  g.SetCenterY(79);  // past the bottom edge
  EXPECT_EQ(g.StoredCenterY(), 70000);
  g.SetRadio(5);
  EXPECT_EQ(g.GetPoint(1).bX, 5000);
  EXPECT_EQ(g.GetPoint(2).bX, 15000);
  // Filled with an opaque back: anywhere inside; unfilled: the outline only.
  EXPECT_TRUE(g.PickTest(11000, 71000, 500, false));
  EXPECT_FALSE(g.PickTest(14500, 74500, 0, false));
  g.SetFilled(false);
  EXPECT_FALSE(g.PickTest(11000, 71000, 500, false));
  EXPECT_TRUE(g.PickTest(14800, 70000, 500, false));
  TQZLRef ref;
  EXPECT_TRUE(g.SearchPoint(10400, 70400, 500, TQZLSnap::snCenter, ref));
  EXPECT_EQ(ref.bX, 10000);
  EXPECT_FALSE(g.SearchPoint(10400, 70400, 500, TQZLSnap::snEnd, ref));
  for (auto [from, to] : std::vector<std::pair<LT, LT>>{{LT::ltRadialHorz, LT::ltRadialVert},
                                                        {LT::ltFluidVert, LT::ltFluidHorz}}) {
    g.SetLevelType(from);
    g.RotateLeft();
    EXPECT_EQ(g.LevelType(), to);
    g.RotateRight();
    EXPECT_EQ(g.LevelType(), from);
  }
}

TEST(LevelGaugeItem, SvgOfEachKindAndTheOpenCases) {
  auto doc = ChartDocument();
  TPNDLevel& g = Gauge(*doc, 30000, 30000, 20000);
  g.SetPenWidth(0.5f);
  g.SetColor(0xFF000080);
  // Fluid, half full: face, liquid from the left to the right end of the lower half, text, rim.
  std::vector<std::string> svg = SvgOf(g);
  ASSERT_EQ(svg.size(), 4u);
  EXPECT_EQ(svg[0], "<circle cx=\"30\" cy=\"30\" r=\"20\"  fill=\"#FFFFFF\" stroke-width=\"0\"/>");
  EXPECT_EQ(svg[1].rfind("<path d=\"M ", 0), 0u) << svg[1];
  EXPECT_NE(svg[1].find(" 0 0,0 "), std::string::npos) << svg[1];
  EXPECT_EQ(svg[2].find("alignment-baseline"), std::string::npos);
  EXPECT_NE(svg[2].find("text-anchor=\"middle\""), std::string::npos);
  EXPECT_EQ(svg[3], "<circle cx=\"30\" cy=\"30\" r=\"20\" fill=\"none\"  stroke=\"#000080\" stroke-width=\"0.5\"/>");
  // A negative value writes no liquid; a full fluid gauge writes its face in the value colour.
  g.SetValue(-10);
  EXPECT_EQ(SvgOf(g).size(), 3u);
  g.SetValue(100);
  svg = SvgOf(g);
  EXPECT_EQ(svg.size(), 3u);
  EXPECT_NE(svg[0].find("#FFD700"), std::string::npos);
  // Unfilled: text and border only.
  g.SetFilled(false);
  g.SetValue(30);
  EXPECT_EQ(SvgOf(g).size(), 2u);
  // Radial: the arc's flags by its sweep, none when full; a maximum of 0 sweeps all but the gap.
  g.SetFilled(true);
  g.SetLevelType(LT::ltRadialHorz);
  struct Case { float max, value; const char* flags; };
  for (const Case& c : {Case{100, 30, " 0 0 1 "}, Case{100, 70, " 0 1 1 "}, Case{100, 100, nullptr},
                        Case{0, 0, nullptr}}) {
    g.SetMaximum(c.max);
    g.SetValue(c.value);
    svg = SvgOf(g);
    std::string arc;
    for (const std::string& l : svg)
      if (l.rfind("<path", 0) == 0) arc = l;
    if (c.flags == nullptr) {
      EXPECT_EQ(arc, "") << c.max << " " << c.value;
    } else {
      EXPECT_NE(arc.find(c.flags), std::string::npos) << arc;
    }
  }
  // The font name is escaped, the text turns with the item.
  g.SetFontName("Salt & <Pepper>");
  g.SetAngle(TQZLAngle::ag90);
  svg = SvgOf(g);
  bool found = false;
  for (const std::string& l : svg)
    if (l.find("Salt &amp; &lt;Pepper&gt;") != std::string::npos) {
      found = true;
      EXPECT_NE(l.find("transform=\"rotate(-90 30 30) \""), std::string::npos) << l;
    }
  EXPECT_TRUE(found);
}

TEST(LevelGaugeItem, ValueColourCommandUndoesAndRedoes) {
  auto doc = ChartDocument();
  TPNDLevel& g = Gauge(*doc);
  doc->BeginUpdate(false);
  g.SetValueColor(0xFF112233);
  doc->EndUpdate();
  doc->BeginUpdate(false);
  g.SetText("full");
  doc->EndUpdate();
  doc->BeginUpdate(false);
  g.SetFontColor(0xFF445566);
  doc->EndUpdate();
  doc->Undo();
  EXPECT_EQ(g.GetFontColor(), 0xFF000000u);
  doc->Undo();
  EXPECT_EQ(g.GetText(), "");
  EXPECT_EQ(g.DText(), "50");
  doc->Undo();
  EXPECT_EQ(g.GetValueColor(), 0xFFFFD700u);
  doc->Redo();
  EXPECT_EQ(g.GetValueColor(), 0xFF112233u);
  doc->Redo();
  EXPECT_EQ(g.DText(), "full");
}

// ---- Rating ----

TEST(RatingItem, SettersAndTheWorkedLayouts) {
  auto doc = ChartDocument();
  TPNDRank& r = Rating(*doc, 0, 0, 100000, 20000);
  r.SetMaximum(0);
  EXPECT_EQ(r.Maximum(), 1);
  r.SetMaximum(80);
  EXPECT_EQ(r.Maximum(), 50);
  r.SetPosition(30);
  r.SetMaximum(5);
  EXPECT_EQ(r.Position(), 5);
  r.SetPosition(9);
  EXPECT_EQ(r.Position(), 5);
  r.SetPosition(3);
  // 100 x 20: cells of 18 (the height limit) centred along the row.
  std::vector<TRankCell> cells = r.Cells(3);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_FLOAT_EQ(cells[0].side, 18);
  EXPECT_FLOAT_EQ(cells[0].left, 3);
  EXPECT_FLOAT_EQ(cells[0].top, 1);
  EXPECT_TRUE(cells[2].full);
  EXPECT_FALSE(cells[3].full);
  // 100 x 40: cells of 18.8 centred across.
  TPNDRank& tall = Rating(*doc, 0, 0, 100000, 40000);
  cells = tall.Cells(0);
  EXPECT_NEAR(cells[0].side, 18.8, 1e-5);
  EXPECT_NEAR(cells[0].left, 1, 1e-5);
  EXPECT_NEAR(cells[0].top, 10.6, 1e-5);
  // Right to left starts at the right end, bottom to top at the bottom.
  tall.SetRankPos(TQZLRankPos::rpHorzRight);
  EXPECT_NEAR(tall.Cells(0)[0].left, 1 + 4 * 19.8, 1e-4);
  TPNDRank& column = Rating(*doc, 0, 0, 20000, 100000);
  column.SetRankPos(TQZLRankPos::rpVertLeft);
  EXPECT_NEAR(column.Cells(0)[0].top, 3 + 4 * 19, 1e-4);
  // Turns: left then right restores the direction.
  TPNDRank& turned = Rating(*doc, 0, 0, 50000, 10000);
  turned.RotateLeft();
  EXPECT_EQ(turned.RankPos(), TQZLRankPos::rpVertLeft);
  turned.RotateRight();
  EXPECT_EQ(turned.RankPos(), TQZLRankPos::rpHorzLeft);
  turned.RotateRight();
  EXPECT_EQ(turned.RankPos(), TQZLRankPos::rpVertRight);
}

TEST(RatingItem, SvgOfShapesFillsAndEmptyCells) {
  auto doc = ChartDocument();
  TPNDRank& r = Rating(*doc, 0, 0, 100000, 20000);
  r.SetPenWidth(0);
  r.SetFilled(false);
  r.SetBackColor(0xFFFF0000);
  std::vector<std::string> svg = SvgOf(r);
  ASSERT_EQ(svg.size(), 5u);
  // Without a pen the full cells are filled even when the item is not.
  EXPECT_EQ(svg[0], "<rect x=\"3\" y=\"1\" width=\"18\" height=\"18\"  fill=\"#FF0000\"  stroke=\"#000000\" "
                    "stroke-width=\"0\"/>");
  r.SetDrawEmpty(false);
  EXPECT_EQ(SvgOf(r).size(), 3u);
  r.SetRankType(TQZLRankType::rtStar);
  EXPECT_EQ(SvgOf(r)[0].rfind("<polygon points=\"12,2.80 14.70,8.20 21,8.20 ", 0), 0u) << SvgOf(r)[0];
  r.SetRankType(TQZLRankType::rtCircle);
  EXPECT_EQ(SvgOf(r)[0].rfind("<circle cx=\"12\" cy=\"10\" r=\"9\" ", 0), 0u) << SvgOf(r)[0];
  r.SetRankType(TQZLRankType::rtRhombus);
  EXPECT_EQ(SvgOf(r)[0].rfind("<polygon points=\"12,1 21,10 12,19 3,10\"", 0), 0u) << SvgOf(r)[0];
}

TEST(RatingItem, MaximumZeroAndTinyOrHugeSizesWriteNoBadCell) {
  auto doc = ChartDocument();
  TPNDRank& r = Rating(*doc, 0, 0, 100000, 20000);
  std::string rec = RecordOf(r);
  // The maximum sits 10 bytes before the end: maximum, colour, flag, field, fill type.
  const size_t at = rec.size() - 2 - 1 - 1 - 4 - 2;
  rec[at] = 0;
  rec[at + 1] = 0;
  TPNDBaseItem* zero = ReadRecord(*doc, rec);
  ASSERT_NE(zero, nullptr);
  EXPECT_TRUE(SvgOf(*zero).empty());
  // A record asking for 65535 cells gets the setter's 50.
  rec[at] = '\xFF';
  rec[at + 1] = '\xFF';
  auto* many = dynamic_cast<TPNDRank*>(ReadRecord(*doc, rec));
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->Maximum(), 50);
  EXPECT_EQ(many->Cells(3).size(), 50u);
  TPNDRank& tiny = Rating(*doc, 0, 0, 10, 10);
  EXPECT_TRUE(SvgOf(tiny).empty());
  TPNDRank& huge = Rating(*doc, std::numeric_limits<int64_t>::min() / 2, 0, std::numeric_limits<int64_t>::max(), 1);
  for (const std::string& l : SvgOf(huge)) {
    EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    EXPECT_EQ(l.find("=\"-"), std::string::npos) << l;
  }
}

// ---- Nutri-Score ----

TEST(NutriScoreItem, ValueSettersAndTheDataLetter) {
  auto doc = ChartDocument();
  TPNDNutriScore& n = Nutri(*doc);
  struct Case { int index; char32_t letter; };
  for (const Case& c : {Case{7, U'A'}, Case{2, U'C'}, Case{-1, U'A'}, Case{4, U'E'}}) {
    n.SetValChar(c.index);
    EXPECT_EQ(n.Value(), c.letter) << c.index;
  }
  n.SetValue(U'D');
  EXPECT_EQ(n.ValChar(), 3);
  n.SetValue(U'b');  // the setter does not upper-case
  EXPECT_EQ(n.Value(), U'A');
  EXPECT_EQ(TPNDBaseNutri::LetterOfData("b"), U'B');
  EXPECT_EQ(TPNDBaseNutri::LetterOfData("e-score"), U'E');
  EXPECT_EQ(TPNDBaseNutri::LetterOfData(""), U'A');
  EXPECT_EQ(TPNDBaseNutri::LetterOfData("x"), U'A');
  n.SetRadio(50);
  EXPECT_FLOAT_EQ(n.GetRadio(), 10);
  n.SetInnerRadio(50);
  EXPECT_NEAR(n.InnerRadio(), 40.0 / 12, 1e-3);
}

TEST(NutriScoreItem, TheFortyByTwentyPanelAndTheLetterOrder) {
  auto doc = ChartDocument();
  TPNDNutriScore& n = Nutri(*doc);
  TNutriLayout lay = n.Layout(U'A');
  EXPECT_NEAR(lay.titleSize, 16.0 / 3 - 1, 1e-5);
  EXPECT_FLOAT_EQ(lay.titleAt.X, 2);
  EXPECT_FLOAT_EQ(lay.titleAt.Y, 2);
  ASSERT_EQ(lay.cells.size(), 5u);
  EXPECT_NEAR(lay.cells[0].rect.Width(), 6.8, 1e-5);
  EXPECT_NEAR(lay.cells[0].rect.Left, 3 + 6.8, 1e-5);  // B: A is the current letter, drawn last
  EXPECT_NEAR(lay.letterSize, 4.8, 1e-5);
  const TNutriCell& current = lay.cells.back();
  EXPECT_EQ(current.letter, U'A');
  EXPECT_NEAR(current.rect.Left, 2, 1e-5);
  EXPECT_NEAR(current.rect.Width(), 8.8, 1e-5);
  const auto order = [&](char32_t aLetter) {
    std::u32string s;
    for (const TNutriCell& c : n.Layout(aLetter).cells) s += c.letter;
    return s;
  };
  EXPECT_EQ(order(U'C'), U"ABDEC");
  EXPECT_EQ(order(U'E'), U"ABCDE");
  EXPECT_EQ(order(U'x'), U"ABCDEA");
  EXPECT_FALSE(n.Layout(U'x').cells.back().current);
  // The SVG: 4.33 title at the content's corner, letters 4.8, the current one 6.8.
  const std::vector<std::string> svg = SvgOf(n);
  ASSERT_EQ(svg.size(), 2u + 10u);
  EXPECT_NE(svg[1].find("font-size=\"4.33\""), std::string::npos) << svg[1];
  EXPECT_NE(svg[3].find("font-size=\"4.80\""), std::string::npos) << svg[3];
  EXPECT_NE(svg[11].find("font-size=\"6.80\""), std::string::npos) << svg[11];
  EXPECT_NE(svg[10].find("width=\"8.80\""), std::string::npos) << svg[10];
}

TEST(NutriScoreItem, TitleAlignmentsEscapesAndRadii) {
  auto doc = ChartDocument();
  TPNDNutriScore& n = Nutri(*doc);
  n.SetTitle("Fat & <Salt>");
  struct Case { TQZLHorzAlign a; float x; const char* anchor; };
  for (const Case& c : {Case{TQZLHorzAlign::haLeft, 2, "start"}, Case{TQZLHorzAlign::haCenter, 20, "middle"},
                        Case{TQZLHorzAlign::haRight, 38, "end"}, Case{TQZLHorzAlign::haJustify, 20, "middle"}}) {
    n.SetTitleAlign(c.a);
    EXPECT_FLOAT_EQ(n.Layout(U'A').titleAt.X, c.x);
    const std::string title = SvgOf(n)[1];
    EXPECT_NE(title.find(std::string("text-anchor=\"") + c.anchor + "\""), std::string::npos) << title;
    EXPECT_NE(title.find(">Fat &amp; &lt;Salt&gt;</text>"), std::string::npos) << title;
  }
  // A turned centred title moves along its reading direction: up from the bottom-left corner.
  n.SetNutriType(TQZLNutriType::ntStyle2);
  n.SetTitleAlign(TQZLHorzAlign::haCenter);
  const TNutriLayout lay = n.Layout(U'A');
  EXPECT_EQ(lay.turn, 1);
  EXPECT_FLOAT_EQ(lay.titleAt.X, 2);
  EXPECT_FLOAT_EQ(lay.titleAt.Y, 10);
  n.SetRadio(0);
  n.SetInnerRadio(0);
  for (const std::string& l : SvgOf(n)) EXPECT_EQ(l.find("rx="), std::string::npos) << l;
}

// ---- Data ----

TEST(GaugeData, NamesBindWithoutTheValueListPrefix) {
  auto doc = ChartDocument();
  TPNDLevel& g = Gauge(*doc);
  TPNDRank& r = Rating(*doc, 0, 0, 50000, 10000);
  TPNDNutriScore& n = Nutri(*doc);
  for (IQZLData* d : std::vector<IQZLData*>{&g, &r, &n}) {
    struct Case { const char* name; TQZLFillType type; const char* field; };
    for (const Case& c : {Case{"@Count", TQZLFillType::ftCounter, "Count"}, Case{"?Ask", TQZLFillType::ftAsk, "Ask"},
                          Case{"=List", TQZLFillType::ftField, "=List"}, Case{"Plain", TQZLFillType::ftField, "Plain"}}) {
      d->SetData(TQZLFillType::ftField, c.name, "");
      EXPECT_EQ(d->FillName(), c.field) << c.name;
      EXPECT_EQ(dynamic_cast<TPNDValueChart*>(d)->StoredFillType(), c.type) << c.name;
    }
  }
}

TEST(GaugeData, RecordsFillEachKindAndPrintingKeepsTheItems) {
  TUserDecimal comma(",");
  auto doc = ChartDocument();
  doc->Data().SetJson(R"({"rows": [{"v": 25, "r": -1, "n": "b"}, {"v": 80, "r": 7, "n": "d"},
                                   {"v": 10, "r": 2, "n": "zz"}]})");
  doc->Data().SetDataSel("rows");
  doc->Data().SetLinkData(true);
  TPNDLevel& g = Gauge(*doc);
  TPNDRank& r = Rating(*doc, 0, 0, 50000, 10000);
  TPNDNutriScore& n = Nutri(*doc);
  g.SetData(TQZLFillType::ftJson, "v", "0.0");
  r.SetData(TQZLFillType::ftJson, "r", "");
  n.SetData(TQZLFillType::ftJson, "n", "");
  doc->Data().PrepareData();
  ASSERT_TRUE(doc->Data().HasData());
  struct Expected { const char* text; float value; uint16_t position; char32_t letter; };
  for (const Expected& e : {Expected{"25,0", 25, 0, U'B'}, Expected{"80,0", 80, 5, U'D'},
                            Expected{"10,0", 10, 2, U'A'}}) {
    float v = 0;
    std::string text;
    uint16_t position = 99;
    char32_t letter = 0;
    ASSERT_TRUE(g.BoundValue(v, text));
    EXPECT_EQ(text, e.text);
    EXPECT_EQ(v, e.value);
    ASSERT_TRUE(r.BoundPosition(position));
    EXPECT_EQ(position, e.position);
    ASSERT_TRUE(n.BoundLetter(letter));
    EXPECT_EQ(letter, e.letter);
    // Printing asks without writing; the design items keep their values.
    EXPECT_EQ(g.PText(), "50,0");
    EXPECT_EQ(r.Position(), 3);
    EXPECT_EQ(n.Value(), U'A');
    doc->Data().NextRecord();
  }
  // A filled copy stores the record.
  doc->Data().PrepareData();
  g.FillData(false);
  r.FillData(false);
  n.FillData(false);
  EXPECT_EQ(g.PText(), "25,0");
  EXPECT_EQ(g.ValData(), 25);
  EXPECT_EQ(r.Position(), 0);
  EXPECT_EQ(n.Value(), U'B');
}

// ---- Files ----

TEST(GaugeFiles, JsonKeysInTableOrder) {
  auto doc = ChartDocument();
  EXPECT_EQ(OwnKeys(Gauge(*doc)),
            (std::vector<std::string>{"LevelType", "ValueColor", "Font", "Value", "Maximum", "Text", "Data", "Format",
                                      "FillType", "AngleGap"}));
  EXPECT_EQ(OwnKeys(Rating(*doc, 0, 0, 1000, 1000)),
            (std::vector<std::string>{"RankType", "RankPos", "Gap", "Position", "Maximum", "EmptyColor", "DrawEmpty",
                                      "Data"}));
  EXPECT_EQ(OwnKeys(Nutri(*doc)),
            (std::vector<std::string>{"NutriType", "Value", "A-Color", "B-Color", "C-Color", "D-Color", "E-Color",
                                      "TitleColor", "CharColor", "ValueColor", "Radio", "CharRadio", "Gap", "GapValue",
                                      "Margin", "ShowTitle", "Title", "TitleAlign", "BlackWhite", "Data"}));
  EXPECT_EQ(Keys(Rating(*doc, 0, 0, 1000, 1000).WriteJson()["Data"]), (std::vector<std::string>{"Field", "FillType"}));
}

TEST(GaugeFiles, WriteReadWriteKeepsTheBytesOfBothForms) {
  auto doc = ChartDocument();
  TPNDLevel& g = Gauge(*doc);
  g.SetLevelType(LT::ltRadialVert);
  g.SetAngleGap(45.5f);
  g.SetText("ok & go");
  g.SetData(TQZLFillType::ftField, "@Serial", "0.00");
  TPNDRank& r = Rating(*doc, 1000, 2000, 60000, 12000);
  r.SetRankType(TQZLRankType::rtStar);
  r.SetMaximum(7);
  r.SetPosition(6);
  r.SetGap(0.75f);
  TPNDNutriScore& n = Nutri(*doc);
  n.SetValue(U'D');
  n.SetTitle("Score");
  n.SetBlackWhite(true);
  n.SetTitleAlign(TQZLHorzAlign::haRight);
  for (const TPNDBaseItem* item : std::vector<const TPNDBaseItem*>{&g, &r, &n}) {
    const std::string rec = RecordOf(*item);
    TPNDBaseItem* copy = ReadRecord(*doc, rec);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(WithoutInID(RecordOf(*copy)), WithoutInID(rec)) << item->GetID();
    const json j = item->WriteJson();
    TPNDBaseItem* fromJson = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j);
    ASSERT_NE(fromJson, nullptr);
    json again = fromJson->WriteJson();
    again["InID"] = j["InID"];
    EXPECT_EQ(again.dump(), j.dump());
    EXPECT_EQ(WithoutInID(RecordOf(*fromJson)), WithoutInID(rec)) << item->GetID();
  }
}

// The record reader and the JSON reader keep the same maximum and position: a stored maximum of 0
// (no cells) stays 0 in both forms, and a position beyond the maximum becomes the maximum in both.
TEST(GaugeFiles, RatingMaximumAndPositionReadAlikeInBothForms) {
  auto doc = ChartDocument();
  struct Case {
    uint16_t maximum, position, keptMaximum, keptPosition;
  };
  const Case cases[] = {{0, 0, 0, 0}, {0, 3, 0, 0}, {4, 9, 4, 4}, {60, 55, 50, 50}, {7, 6, 7, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maximum << " " << c.position);
    TPNDRank& r = Rating(*doc, 0, 0, 100000, 20000);
    std::string rec = RecordOf(r);
    // Position and maximum sit 14 bytes before the end: colour, flag, field, fill type follow.
    const size_t at = rec.size() - 2 - 1 - 1 - 4 - 2 - 2;
    rec.replace(at, 2, reinterpret_cast<const char*>(&c.position), 2);
    rec.replace(at + 2, 2, reinterpret_cast<const char*>(&c.maximum), 2);
    auto* fromRecord = dynamic_cast<TPNDRank*>(ReadRecord(*doc, rec));
    ASSERT_NE(fromRecord, nullptr);
    EXPECT_EQ(fromRecord->Maximum(), c.keptMaximum);
    EXPECT_EQ(fromRecord->Position(), c.keptPosition);
    json j = r.WriteJson();
    j["Maximum"] = c.maximum;
    j["Position"] = c.position;
    auto* fromJson = dynamic_cast<TPNDRank*>(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j));
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(fromJson->Maximum(), c.keptMaximum);
    EXPECT_EQ(fromJson->Position(), c.keptPosition);
    EXPECT_EQ(WithoutInID(RecordOf(*fromJson)), WithoutInID(RecordOf(*fromRecord)));
  }
}

// A Nutri-Score panel's stored radii survive its JSON as its record: the JSON reader limited them
// by the panel's size as an edit does, so a panel of no size lost them.
TEST(GaugeFiles, NutriScoreJsonKeepsStoredRadii) {
  auto doc = ChartDocument();
  TPNDNutriScore& n = Nutri(*doc);
  json j = n.WriteJson();
  j["Points"][1] = j["Points"][0];
  j["Radio"] = 762.5;
  j["CharRadio"] = 16.979;
  auto* read = dynamic_cast<TPNDNutriScore*>(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j));
  ASSERT_NE(read, nullptr);
  EXPECT_FLOAT_EQ(read->GetRadio(), 762.5f);
  EXPECT_FLOAT_EQ(read->InnerRadio(), 16.979f);
  auto* again = dynamic_cast<TPNDNutriScore*>(ReadRecord(*doc, RecordOf(*read)));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WithoutInID(RecordOf(*again)), WithoutInID(RecordOf(*read)));
  json back = read->WriteJson();
  back["InID"] = j["InID"];
  EXPECT_EQ(back["Radio"], j["Radio"]);
  EXPECT_EQ(back["CharRadio"], j["CharRadio"]);
}

TEST(GaugeFiles, HexFixtureOfTheNutriScoreTail) {
  auto doc = ChartDocument();
  TPNDNutriScore& n = Nutri(*doc);
  n.SetValue(U'C');
  const std::string rec = RecordOf(n);
  // Type code 22 first; the tail: field "", fill type 0, title, show title, alignment, black-and-white.
  EXPECT_EQ(rec.substr(0, 4), std::string("\x16\0\0\0", 4));
  const std::string tail = std::string("\0\0\0", 3) + "\x0bNUTRI-SCORE" + std::string("\x01\0\0\0", 4);
  EXPECT_EQ(rec.substr(rec.size() - tail.size()), tail);
  // The letter follows the type of the panel: Int16 style 0, then "C".
  const size_t letter = rec.size() - tail.size() - 8 * 4 - 5 * 4 - 1;
  EXPECT_EQ(rec.substr(letter - 2, 3), std::string("\0\0C", 3));
}

TEST(GaugeFiles, AbsentKeysReadAsTheirDefaults) {
  auto doc = ChartDocument();
  const json bare = {{"Type", 21}};
  TPNDBaseItem* rank = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, bare);
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(dynamic_cast<TPNDRank&>(*rank).Maximum(), 1);
  EXPECT_EQ(dynamic_cast<TPNDRank&>(*rank).Gap(), 0);
  TPNDBaseItem* nutri = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, json{{"Type", 22}});
  ASSERT_NE(nutri, nullptr);
  EXPECT_EQ(dynamic_cast<TPNDNutriScore&>(*nutri).Value(), U'A');
  TPNDBaseItem* level = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, json{{"Type", 23}});
  ASSERT_NE(level, nullptr);
  auto& g = dynamic_cast<TPNDLevel&>(*level);
  EXPECT_EQ(g.LevelType(), LT::ltFluidHorz);
  EXPECT_EQ(g.BaseFontHeight(), 1000);
  EXPECT_EQ(g.DText(), "0");
  // A stored position up to the stored maximum comes back.
  const json eight = {{"Type", 21}, {"Position", 8}, {"Maximum", 10}};
  EXPECT_EQ(dynamic_cast<TPNDRank&>(*CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, eight)).Position(), 8);
}

// What a record may hold, JSON keeps too, so that the JSON text of a rating read from a record
// reads back to itself (a stored maximum of 0 read back as 1).
TEST(GaugeFiles, RatingJsonKeepsWhatTheRecordKeeps) {
  auto doc = ChartDocument();
  struct Case { int position, maximum, readPosition, readMaximum; };
  // The position is held within the maximum, as the value setter holds it.
  for (const Case& c : {Case{3, 0, 0, 0}, Case{7, 5, 5, 5}, Case{2, 70, 2, 50}, Case{0, 50, 0, 50}}) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.maximum));
    const json stored = {{"Type", 21}, {"Position", c.position}, {"Maximum", c.maximum}};
    auto& r = dynamic_cast<TPNDRank&>(*CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, stored));
    EXPECT_EQ(r.Position(), c.readPosition);
    EXPECT_EQ(r.Maximum(), c.readMaximum);
    const json written = r.WriteJson();
    auto& again = dynamic_cast<TPNDRank&>(*CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, written));
    EXPECT_EQ(again.WriteJson()["Position"], written["Position"]);
    EXPECT_EQ(again.WriteJson()["Maximum"], written["Maximum"]);
  }
}

TEST(GaugeFiles, BadInputIsRefusedWithItsKind) {
  auto doc = ChartDocument();
  const int before = doc->ItemsCount();
  const auto jsonOf = [&](int type, const char* key, json value) {
    json j = {{"Type", type}};
    j[key] = std::move(value);
    return j;
  };
  struct Case { const char* what; std::function<void()> run; bool range; };
  const std::string level = RecordOf(Gauge(*doc));
  const std::string nutri = RecordOf(Nutri(*doc));
  const int made = doc->ItemsCount();
  const auto patched = [](std::string s, size_t at, std::string bytes) { return s.replace(at, bytes.size(), bytes); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string nanBytes(4, '\0');
  std::memcpy(nanBytes.data(), &nan, 4);
  // The gauge's angle gap is its last four bytes; the letter sits before five lengths, eight
  // colours and a 19-byte tail.
  const size_t nutriLetter = nutri.size() - 19 - 8 * 4 - 5 * 4 - 1;
  const Case cases[] = {
      {"level type 4", [&] { CreateItemFromJson(*doc, 3200, jsonOf(23, "LevelType", 4)); }, true},
      {"rank position beyond a word", [&] { CreateItemFromJson(*doc, 3200, jsonOf(21, "Position", 70000)); }, true},
      {"rank type -1", [&] { CreateItemFromJson(*doc, 3200, jsonOf(21, "RankType", -1)); }, true},
      {"nutri type 2", [&] { CreateItemFromJson(*doc, 3200, jsonOf(22, "NutriType", 2)); }, true},
      {"title align 9", [&] { CreateItemFromJson(*doc, 3200, jsonOf(22, "TitleAlign", 9)); }, true},
      {"fill type 99", [&] { CreateItemFromJson(*doc, 3200, jsonOf(22, "Data", json{{"FillType", 99}})); }, true},
      {"letter not UTF-8", [&] { CreateItemFromJson(*doc, 3200, jsonOf(22, "Value", std::string("\xC3"))); }, false},
      {"gauge value beyond a Single", [&] { CreateItemFromJson(*doc, 3200, jsonOf(23, "Value", 1e300)); }, false},
      {"NaN angle gap", [&] { ReadRecord(*doc, patched(level, level.size() - 4, nanBytes)); }, false},
      {"record letter cut", [&] { ReadRecord(*doc, patched(nutri, nutriLetter, "\xE2")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.range)
      EXPECT_THROW(c.run(), ERangeError);
    else
      EXPECT_THROW(c.run(), EReadError);
    EXPECT_EQ(doc->ItemsCount(), made);
  }
  EXPECT_EQ(made, before + 2);
}

TEST(GaugeFiles, PasteMovesAndSelectsAndAddLevelConvertsInches) {
  auto doc = ChartDocument(200, 150, 1, TQZLUnits::unINCH);
  TPNDLevel& g = *TPNDFactory::AddLevel(*doc, 1, 1, 0.5f);
  EXPECT_EQ(g.GetPoint(1).bX, 12700);
  EXPECT_EQ(g.GetPoint(2).bX, 38100);
  EXPECT_EQ(g.BaseRadio(), 12700);
  const int64_t step = doc->BaseMoveInc();
  for (const TPNDBaseItem* item : std::vector<const TPNDBaseItem*>{
           &g, TPNDFactory::AddRank(*doc, 1, 1, 2, 0.5f), TPNDFactory::AddNutriScore(*doc, 1, 1, 2, 1)}) {
    TPNDBaseItem* pasted = ReadRecord(*doc, RecordOf(*item), TQZLReadType::rdPaste);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetPoint(1).bX, item->GetPoint(1).bX + step);
    EXPECT_TRUE(doc->IsSelected(pasted));
  }
  // An undone deletion re-creates the item through its creator.
  const int32_t id = g.InID();
  doc->BeginUpdate(false);
  doc->DeleteItem(&g, true);
  doc->EndUpdate();
  EXPECT_EQ(doc->FindItemByInID(id), nullptr);
  doc->Undo();
  auto* back = dynamic_cast<TPNDLevel*>(doc->FindItemByInID(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->BaseRadio(), 12700);
}

}  // namespace
}  // namespace pnd::test
