// The symbol item: placement of corners and link points, hit tests, move limits, unbound items,
// JSON and binary records, binding after reads and undo, unbinding when definitions go, and the
// SVG of a whole drawing of symbols (golden files, xmllint, rsvg-convert).
#include <cmath>
#include <limits>
#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "foundation/binary_stream.h"
#include "support/golden_file.h"
#include "support/test_support.h"
#include "tests/items/text/symbol_document.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-symbol-" + aName;
}

// A 10 x 6 mm box with the insertion point (2, 1) and two link points.
TPNDLibSymbol& Box(TSymbolLabel& doc, bool aNotDrawScale = false) {
  auto d = TPNDLibSymbol::AddSymbol("Box", "", "", TQZLUnits::unMM, 2, 1);
  d->Rectangle(0, 0, 10, 6).LinkPoint(0, 3).LinkPoint(10, 3);
  d->SetNotDrawScale(aNotDrawScale);
  return doc.Define(std::move(d));
}

TEST(SymbolItem, CornersAndLinksFollowThePlacementRule) {
  struct Case { float angle; float scale; int64_t drawScale; bool keep; int64_t tlx, tly, brx, bry; };
  // Corners (0,0) and (10,6) about the insertion point (2,1), the item at (50,40) mm.
  const Case cases[] = {
      {0, 1, 1, false, 52000 - 2000, 41000 - 1000, 52000 + 8000, 41000 + 5000},
      {90, 1, 1, false, 52000 + 1000, 41000 - 2000, 52000 - 5000, 41000 + 8000},
      {0, 2, 1, false, 52000 - 4000, 41000 - 2000, 52000 + 16000, 41000 + 10000},
      {0, 1, 10, true, 52000 - 20000, 41000 - 10000, 52000 + 80000, 41000 + 50000},
      {0, 1, 10, false, 52000 - 2000, 41000 - 1000, 52000 + 8000, 41000 + 5000},
  };
  for (const Case& c : cases) {
    TSymbolLabel doc;
    if (c.drawScale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(c.drawScale);
    }
    TPNDLibSymbol& box = Box(doc, c.keep);
    TPNDSymbol& item = TPNDBaseItem::Create<TPNDSymbol>(doc, false);
    item.SetBase(1, 50000, 40000);
    item.SetSymbol(&box);
    item.SetAngle(c.angle);
    item.SetScale(c.scale);
    const auto& k = item.Corners();
    EXPECT_EQ(k[0].bX, c.tlx) << c.angle << " " << c.scale;
    EXPECT_EQ(k[0].bY, c.tly) << c.angle << " " << c.scale;
    EXPECT_EQ(k[2].bX, c.brx) << c.angle << " " << c.scale;
    EXPECT_EQ(k[2].bY, c.bry) << c.angle << " " << c.scale;
    EXPECT_EQ(item.NumLinks(), 2);
    const TQZLBase link = item.LinkPoint(52);
    const TQZLBase expected = item.Place(10000, 3000);
    EXPECT_EQ(link, expected);
    TQZLink hit;
    EXPECT_TRUE(item.CheckLink(link.X + 1000, link.Y - 1000, hit));
    EXPECT_EQ(hit.PosFrom, 52);
    TQZLink miss;
    EXPECT_FALSE(item.CheckLink(link.X + 1001, link.Y, miss));
    EXPECT_EQ(item.LinkPoint(50), item.Place(0, 0));
  }
}

TEST(SymbolItem, SettersAndPickTest) {
  TSymbolLabel doc;
  TPNDSymbol& item = doc.Place(&Box(doc), 50, 40, 45);
  struct Case { float in; float angle; float scale; };
  for (const Case c : {Case{-1, 0, 0.1f}, Case{361, 0, 100}, Case{90, 90, 2}, Case{0.05f, 0.05f, 0.1f},
                       Case{1000, 0, 100}}) {
    item.SetAngle(c.in);
    EXPECT_NEAR(item.Angle(), c.angle, 1e-4) << c.in;
    item.SetScale(c.in == 90 ? 2 : c.in == 361 ? 101 : c.in);
    EXPECT_FLOAT_EQ(item.Scale(), c.scale) << c.in;
  }
  item.SetScale(1);
  item.SetAngle(45);
  const TQZLPto centre{(item.Corners()[0].bX + item.Corners()[2].bX) / 2, (item.Corners()[0].bY + item.Corners()[2].bY) / 2};
  EXPECT_TRUE(item.PickTest(centre.bX, centre.bY, 0, false));
  // The corner of the bounds rectangle lies outside the turned quadrilateral.
  EXPECT_FALSE(item.PickTest(item.BoundsRect().Left + 10, item.BoundsRect().Top + 10, 0, false));
  TQZLRef ref;
  const TQZLPto p = item.GetPoint(1);
  EXPECT_TRUE(item.SearchPoint(p.bX + 100, p.bY, 100, TQZLSnap::snRefSymbol, ref));
  EXPECT_FALSE(item.SearchPoint(p.bX + 101, p.bY, 100, TQZLSnap::snRefSymbol, ref));
  EXPECT_FALSE(item.SearchPoint(p.bX, p.bY, 100, TQZLSnap::snGrid, ref));
}

TEST(SymbolItem, UnboundItemsKeepTheirGuidAndShowNothing) {
  TSymbolLabel doc;
  TPNDLibSymbol& box = Box(doc);
  TPNDSymbol& item = doc.Place(&box, 50, 40);
  TPNDSymbol& other = doc.Place(&box, 80, 40);
  const std::string guid = box.Guid();
  doc.Clear({TQZLClear::cleSymbols}, false);
  for (TPNDSymbol* i : {&item, &other}) {
    EXPECT_EQ(i->Symbol(), nullptr);
    EXPECT_EQ(i->Guid(), guid);
    EXPECT_EQ(i->BoundsRect().Left, i->GetPoint(1).bX);
    EXPECT_EQ(i->BoundsRect().Right, i->GetPoint(1).bX);
    EXPECT_EQ(i->NumLinks(), 0);
    TQZLink link;
    EXPECT_FALSE(i->CheckLink(i->GetPoint(1).bX, i->GetPoint(1).bY, link));
    std::vector<std::string> svg, defs;
    i->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    EXPECT_TRUE(svg.empty());
    EXPECT_TRUE(defs.empty());
  }
  EXPECT_EQ(doc.CurrentLibSym(), nullptr);
}

TEST(SymbolItem, PurgeUnbindsWhatItFrees) {
  TSymbolLabel doc;
  doc.Define(SimpleDefinition("First", TQZLUnits::unMM, 4, 0xFF000000));
  TPNDLibSymbol& used = doc.Define(SimpleDefinition("Used", TQZLUnits::unMM, 4, 0xFF000000));
  TPNDLibSymbol& current = doc.Define(SimpleDefinition("Unused", TQZLUnits::unMM, 4, 0xFF000000));
  TPNDSymbol& item = doc.Place(&used, 10, 10);
  EXPECT_EQ(doc.CurrentLibSym(), &current);
  doc.PurgeSymbols();
  EXPECT_EQ(doc.SymbolCount(), 2);
  EXPECT_EQ(doc.CurrentLibSym(), nullptr);
  EXPECT_EQ(item.Symbol(), &used);
}

TEST(SymbolItem, RecordsAndJsonKeepGuidAngleAndScale) {
  TSymbolLabel doc;
  TPNDLibSymbol& box = Box(doc);
  TPNDSymbol& item = doc.Place(&box, 50, 40, 30, 2.5f);
  TBinaryWriter w;
  item.WriteData(w);
  TBinaryReader r(w.Bytes());
  r.ReadInt32();
  TPNDSymbol& back = TPNDSymbol::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, r);
  EXPECT_EQ(back.Symbol(), &box);  // bound on reading
  EXPECT_FLOAT_EQ(back.AngleRad(), item.AngleRad());
  EXPECT_FLOAT_EQ(back.Scale(), 2.5f);
  TBinaryWriter again;
  back.WriteData(again);
  EXPECT_EQ(HexDump(again.Bytes().substr(20)), HexDump(w.Bytes().substr(20)));  // past the ids
  const json j = item.WriteJson();
  EXPECT_FALSE(j.contains("Color"));
  EXPECT_FALSE(j.contains("PenWidth"));
  EXPECT_EQ(j["Guid"], box.Guid());
  EXPECT_NEAR(j["Angle"].get<double>(), 30, 1e-4);
  EXPECT_EQ(j["Scale"], 2.5);
  json stored = j;
  stored["Scale"] = 500;  // kept as stored
  stored["Guid"] = "{nothing}";
  TPNDSymbol& fromJson = TPNDSymbol::CreateFromJson(doc, 3200, stored);
  EXPECT_EQ(fromJson.Scale(), 500);
  EXPECT_EQ(fromJson.Symbol(), nullptr);
  stored.erase("Scale");
  TPNDSymbol& zero = TPNDSymbol::CreateFromJson(doc, 3200, stored);
  EXPECT_EQ(zero.Scale(), 0);
  zero.SetSymbol(&box);
  EXPECT_FALSE(zero.Shows());  // a stored scale of 0 shows nothing
  std::vector<std::string> svg, defs;
  zero.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_TRUE(svg.empty());
}

// A record may hold an angle or scale that is not finite; JSON writes such a value as null, which
// must read back as stored so that the JSON text reads back to itself (it read as 0).
TEST(SymbolItem, NonFiniteAngleAndScaleComeBackFromJson) {
  TSymbolLabel doc;
  TPNDLibSymbol& box = Box(doc);
  TBinaryWriter w;
  doc.Place(&box, 50, 40, 30, 2.5f).WriteData(w);
  std::string bytes = w.Bytes();
  TBinaryWriter tail;
  tail.WriteSingle(std::numeric_limits<float>::quiet_NaN());  // the angle, then the scale
  tail.WriteSingle(std::numeric_limits<float>::infinity());
  bytes.replace(bytes.size() - 8, 8, tail.Bytes());
  TBinaryReader r(bytes);
  r.ReadInt32();
  TPNDSymbol& item = TPNDSymbol::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, r);
  const json written = json::parse(item.WriteJson().dump());
  EXPECT_TRUE(written["Angle"].is_null());
  EXPECT_TRUE(written["Scale"].is_null());
  TPNDSymbol& back = TPNDSymbol::CreateFromJson(doc, 3200, written);
  EXPECT_TRUE(std::isnan(back.AngleRad()));
  EXPECT_TRUE(std::isnan(back.Scale()));  // infinity has no JSON text either
  const json again = json::parse(back.WriteJson().dump());
  EXPECT_TRUE(again["Angle"].is_null());
  EXPECT_TRUE(again["Scale"].is_null());
  EXPECT_FALSE(back.Shows());
}

TEST(SymbolItem, UndoneDeletionIsBoundAgain) {
  TSymbolLabel doc;
  doc.SetOptions({TPondariOption::loUndoRedo});
  TPNDLibSymbol& box = Box(doc);
  TPNDSymbol& item = doc.Place(&box, 50, 40);
  doc.DeleteItem(&item, true);
  EXPECT_EQ(doc.ItemsCount(), 0);
  doc.Undo();
  ASSERT_EQ(doc.ItemsCount(), 1);
  EXPECT_EQ(static_cast<TPNDSymbol&>(doc.ItemAt(0)).Symbol(), &box);
}

TEST(SymbolItem, MoveLimitsUseWholeCorners) {
  TSymbolLabel doc;
  doc.SetEditorMode(TQZLEditorMode::emDrawing);
  doc.Measure().SetPaperSizeMM(200, 200);
  doc.Measure().SetLabelSizeMM(200, 200);
  doc.Measure().SetDrawScale(20000);  // 4 km of model space
  TPNDSymbol& item = doc.Place(&Box(doc), 150, 100);
  EXPECT_GT(item.Corners()[0].bX, int64_t{INT32_MAX});
  float ax = 1e9f, ay = 0;
  item.CheckMove(ax, ay);
  // The right corners lie 8 mm of model space right of the item's point (3000 m).
  EXPECT_NEAR(ax, 4000000.0 - 3000008.0, 4.0);
  int64_t dx = -int64_t{1} << 40, dy = 0;
  item.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dx, -item.Corners()[0].bX);
}

// The SVG of the whole drawing: golden, well-formed, with ink at every placement.
class SymbolSvg : public ::testing::TestWithParam<int64_t> {};

TEST_P(SymbolSvg, DrawingMatchesGoldenAndRenders) {
  const int64_t scale = GetParam();
  TSymbolLabel doc;
  BuildSymbols(doc, scale);
  const std::string file = Tmp("drawing" + std::to_string(scale) + ".svg");
  doc.SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  const std::string bytes = ReadFileBytes(file);
  ExpectGoldenFile(std::string(PONDARI_TEST_DATA) + "/symbols_scale" + std::to_string(scale) + ".svg", bytes);
  int rc = -1;
  RunCommand("xmllint --noout '" + file + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0);
  // Each definition is written once, under an id that is a name; the shared and empty names get
  // ids of their GUIDs. Each placement links to it in both spellings.
  EXPECT_EQ(bytes.find("<g id=\"Every_20__22_step_22__20__26__20_kind\">"), bytes.rfind("<g id=\"Every"));
  EXPECT_NE(bytes.find(" href=\"#Inch\" xlink:href=\"#Inch\" "), std::string::npos);
  EXPECT_EQ(bytes.find("<g id=\"\""), std::string::npos);
  EXPECT_EQ(bytes.find("id=\"Twin\""), std::string::npos);
  EXPECT_EQ(bytes.find("alignment-baseline"), std::string::npos);
  const std::string png = Tmp("drawing" + std::to_string(scale) + ".png");
  RunCommand("rsvg-convert -d 100 -p 100 -b white -o '" + png + "' '" + file + "'", &rc);
  ASSERT_EQ(rc, 0);
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  const double pxPerMM = image.width() / 160.0;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const TQZLRect b = doc.ItemAt(i).BoundsRect();
    int inked = 0;
    for (double x = b.Left; x <= b.Right; x += (b.Right - b.Left) / 20.0 + 1)
      for (double y = b.Top; y <= b.Bottom; y += (b.Bottom - b.Top) / 20.0 + 1) {
        const int px = static_cast<int>(x / 1000.0 / scale * pxPerMM), py = static_cast<int>(y / 1000.0 / scale * pxPerMM);
        if (image.valid(px, py) && image.pixel(px, py) != qRgb(255, 255, 255)) ++inked;
      }
    EXPECT_GT(inked, 0) << "placement " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, SymbolSvg, ::testing::Values(1, 10));

}  // namespace
}  // namespace pnd::test
