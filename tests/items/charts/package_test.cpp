// The packaging drawing item: defaults and metrics of a new item, its setters and their clamps,
// the notation's re-parse by the Data and Style setters, data binding, hit test, both file forms
// through the creation by type code, documents whose stored notation no longer parses, and sizes set
// by hand through undo and redo.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "items/charts/chart_fixture.h"
#include "render/package_component.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

using PS = TQZLPackageStyle;
using json = nlohmann::ordered_json;

const std::string kDrills = "w: 100\nl: 50\nd: \"A\",10,5,8,12\ns: \"S\",1,2,3,4,5,6";

TPNDPackage& Package(TPNDBaseLabel& aDoc, int64_t x = 10000, int64_t y = 10000, int64_t w = 80000,
                     int64_t h = 30000) {
  return *TPNDFactory::AddBasePackage(aDoc, x, y, w, h);
}

std::string TmpFile(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + aName;
}

TEST(PackageItem, NewItemHasTheDefaultsAndItsMetrics) {
  auto doc = ChartDocument();
  TPNDPackage& p = Package(*doc);
  EXPECT_EQ(p.ItemType(), TQZLItemType::itPackage);
  EXPECT_EQ(p.Style(), PS::poSolidDim);
  EXPECT_EQ(p.SizeWidth(), 50);
  EXPECT_EQ(p.SizeLength(), 40);
  EXPECT_EQ(p.SizeHeight(), 0);
  EXPECT_EQ(p.GetFormat(), "0 mm");
  EXPECT_EQ(p.NameWidth(), "width");
  EXPECT_EQ(p.NameLength(), "lenght");
  EXPECT_EQ(p.NameHeight(), "height");
  EXPECT_EQ(p.BoxColor(), 0xFF808080u);
  EXPECT_EQ(p.GetFontHeightSize(), 4.0f);
  EXPECT_EQ(p.GetFontHeightBox(), 2.5f);
  EXPECT_EQ(p.GetBaseRadio(), 0);
  EXPECT_EQ(p.GetLineType(), TQZLineType::iiSolid);
  EXPECT_TRUE(p.GetFilled());
  EXPECT_EQ(p.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(p.Data().empty());
  EXPECT_EQ(p.FillType(), TQZLFillType::ftNone);
  EXPECT_FALSE(p.IsData());
  // The builder reported the item for recalculation: both fonts are measured before any SVG.
  EXPECT_GT(p.AscSizes(), 0);
  EXPECT_GT(p.DesSizes(), 0);
  EXPECT_GT(p.AscBox(), 0);
  EXPECT_LT(p.AscBox(), p.AscSizes());
  EXPECT_FALSE(p.SVGFace().family.empty());
}

TEST(PackageItem, SettersAndTheirClamps) {
  auto doc = ChartDocument();
  TPNDPackage& p = Package(*doc);  // 30 mm high
  p.SetRadio(20);
  EXPECT_EQ(p.GetBaseRadio(), 15000);
  p.SetRadio(-3);
  EXPECT_EQ(p.GetBaseRadio(), -3000);
  p.SetFontHeightSize(0.5f);
  EXPECT_EQ(p.BaseFontHeightSize(), 1000);
  p.SetFontHeightBox(6);
  EXPECT_EQ(p.BaseFontHeightBox(), 6000);
  const int32_t asc = p.AscBox();
  p.Recalc(0);
  EXPECT_GT(p.AscBox(), asc);  // measured at the new height
  p.SetBoxColor(0xFF112233);
  p.SetFontColor(0xFF445566);
  EXPECT_EQ(p.BoxColor(), 0xFF112233u);
  EXPECT_EQ(p.GetFontColor(), 0xFF445566u);
  // The line type is undoable.
  p.SetLineType(TQZLineType::ii41);
  doc->Undo();
  EXPECT_EQ(p.GetLineType(), TQZLineType::iiSolid);
  // Item geometry: the centre in 64-bit halves, the bounds of the two corners.
  TPNDPackage& q = Package(*doc, 0, 0, 1001, 3);
  EXPECT_EQ(q.CenterPoint().X, 500);
  EXPECT_EQ(q.CenterPoint().Y, 1);
}

TEST(PackageItem, DataAndStyleSettersParseTheNotation) {
  auto doc = ChartDocument();
  TPNDPackage& p = Package(*doc);
  p.SetStyle(PS::poPartDrill);
  p.SetDataValue(kDrills);
  EXPECT_EQ(p.SizeWidth(), 100);
  EXPECT_EQ(p.NumDrills(), 1);
  EXPECT_EQ(p.NumSlots(), 1);
  EXPECT_EQ(p.GetDrillPoint(0).X, 90);
  EXPECT_EQ(p.GetSlot(0).Name, "S");
  // Outside the arrays: empty records.
  for (int32_t i : {-1, 1}) {
    EXPECT_EQ(p.GetDrillPoint(i).Name, "");
    EXPECT_EQ(p.GetDrillPoint(i).X, 0);
    EXPECT_EQ(p.GetSlot(i).Diameter, 0);
  }
  // A size set by hand lasts until the next parse; the same text again is not parsed.
  p.SetSizeWidth(77);
  p.SetDataValue(kDrills);
  EXPECT_EQ(p.SizeWidth(), 77);
  p.SetStyle(PS::poPartDrillDim);
  EXPECT_EQ(p.SizeWidth(), 100);
  // A box style drops the holes, then the notation fails on its d line: the style is stored.
  try {
    p.SetStyle(PS::poSolidDim);
    ADD_FAILURE() << "no error";
  } catch (const EWoodNotationError& e) {
    EXPECT_EQ(std::string(e.what()), "Line 3: Error on line 3: drill variable \"d\" only allowed in drill styles");
  }
  EXPECT_EQ(p.Style(), PS::poSolidDim);
  EXPECT_EQ(p.NumDrills(), 0);
  EXPECT_EQ(p.NumSlots(), 0);
  EXPECT_EQ(p.Data(), kDrills);
  // A failing Data text is stored too; an empty one drops the holes and keeps the sizes.
  EXPECT_THROW(p.SetDataValue("w: 5\nl: x"), EWoodNotationError);
  EXPECT_EQ(p.Data(), "w: 5\nl: x");
  EXPECT_EQ(p.SizeWidth(), 5);
  EXPECT_THROW(p.SetStyle(PS::poPartDrill), EWoodNotationError);
  EXPECT_EQ(p.Style(), PS::poPartDrill);
  EXPECT_THROW(p.SetDataValue(kDrills + "\nd: \"B\",1"), EWoodNotationError);
  p.SetDataValue("");
  EXPECT_EQ(p.NumDrills(), 0);
  EXPECT_EQ(p.SizeWidth(), 100);
}

TEST(PackageItem, DataNamesBindByTheirPrefix) {
  auto doc = ChartDocument();
  doc->Data().SetLinkData(true);
  TPNDPackage& p = Package(*doc);
  struct { const char* name; TQZLFillType type, expect; const char* field; } const cases[] = {
      {"~Article", TQZLFillType::ftNone, TQZLFillType::ftField, "Article"},
      {"Article", TQZLFillType::ftCsv, TQZLFillType::ftCsv, "Article"},
      {"=Parts", TQZLFillType::ftNone, TQZLFillType::ftList, "Parts"},
      {"{part", TQZLFillType::ftNone, TQZLFillType::ftJson, "part"},
  };
  for (const auto& c : cases) {
    p.SetData(c.type, c.name, "0.0");
    EXPECT_EQ(p.FillType(), c.expect) << c.name;
    EXPECT_EQ(p.FillName(), c.field) << c.name;
    EXPECT_EQ(p.GetFormat(), "0.0");
  }
  p.SetData(TQZLFillType::ftCsv, "(" + TPNDMsg::GetListValue("Unassign") + ")", "");
  EXPECT_EQ(p.FillType(), TQZLFillType::ftNone);
  EXPECT_EQ(p.FillName(), "");
}

TEST(PackageItem, FillDataParsesTheBoundNotation) {
  auto doc = ChartDocument();
  TPNDData& data = doc->Data();
  data.SetJson(R"({"R": [{"part": "w: 30\nl: 20\nd: \"X\",3,4,2,1"}, {"part": "w: 0"}, {"part": ""}]})");
  data.SetDataSel("R");
  data.SetLinkData(true);
  doc->CheckPrintData();
  TPNDPackage& p = Package(*doc);
  p.SetStyle(PS::poPartDrill);
  p.SetData(TQZLFillType::ftNone, "{part", "");
  EXPECT_TRUE(p.IsData());
  p.FillData(true);
  EXPECT_EQ(p.SizeWidth(), 30);
  ASSERT_EQ(p.NumDrills(), 1);
  EXPECT_EQ(p.GetDrillPoint(0).X, 27);
  data.NextRecord();
  EXPECT_THROW(p.FillData(true), EWoodNotationError);
  EXPECT_EQ(p.Data(), "w: 0");
  EXPECT_EQ(p.NumDrills(), 0);
  data.NextRecord();
  p.FillData(true);
  EXPECT_EQ(p.Data(), "");
}

TEST(PackageItem, PickedOnABandAlongAnUnfilledFrame) {
  auto doc = ChartDocument();
  TPNDPackage& p = Package(*doc, 10000, 10000, 80000, 30000);
  p.SetPenWidth(0.5f);
  EXPECT_TRUE(p.PickTest(50000, 25000, 1000, false));  // filled: anywhere inside
  p.SetFilled(false);
  EXPECT_FALSE(p.PickTest(50000, 25000, 1000, false));
  EXPECT_TRUE(p.PickTest(11400, 25000, 1000, false));  // within tolerance plus pen of the border
  EXPECT_FALSE(p.PickTest(11600, 25000, 1000, false));
  EXPECT_FALSE(p.PickTest(95000, 25000, 1000, false));
  TQZLRef ref;
  EXPECT_FALSE(p.SearchPoint(10000, 10000, 1000, TQZLSnap::snEnd, ref));
}

// A package in every field that the files keep.
TPNDPackage& Configured(TPondariVCL& aDoc) {
  TPNDPackage& p = Package(aDoc);
  p.SetStyle(PS::poPartDrillDim);
  p.SetDataValue(kDrills);
  p.SetLineType(TQZLineType::ii22);
  p.SetRadio(2.5f);
  p.SetFormat("0.00");
  p.SetNameWidth("W & <w>");
  p.SetBoxColor(0xFF102030);
  p.SetFontColor(0xFF405060);
  p.SetFontHeightSize(3.5f);
  p.SetFontHeightBox(2);
  p.SetFilled(false);
  p.SetData(TQZLFillType::ftNone, "{part", "0.00");
  return p;
}

TEST(PackageItem, BothFileFormsReadBackEveryField) {
  auto doc = ChartDocument();
  TPNDPackage& p = Configured(*doc);
  const std::string record = RecordOf(p);
  auto other = ChartDocument();
  TPNDBaseItem* back = ReadRecord(*other, record);
  ASSERT_NE(back, nullptr);
  auto& q = dynamic_cast<TPNDPackage&>(*back);
  EXPECT_EQ(RecordOf(q), record);
  EXPECT_EQ(q.NumDrills(), 1);
  EXPECT_EQ(q.NumSlots(), 1);
  EXPECT_EQ(q.FillName(), "part");
  json j = p.WriteJson();
  EXPECT_EQ(j["Style"], 5);
  EXPECT_EQ(j["Font"]["FontHeightSize"], 3.5);
  EXPECT_EQ(j["Data"]["Data"], kDrills);
  auto& r = dynamic_cast<TPNDPackage&>(*CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, j));
  EXPECT_EQ(RecordOf(r).substr(8), record.substr(8));  // all but the type code and the internal id
  // Without "Font": both heights 1 mm, colour 0.
  j.erase("Font");
  auto& noFont = dynamic_cast<TPNDPackage&>(*CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, j));
  EXPECT_EQ(noFont.BaseFontHeightSize(), 1000);
  EXPECT_EQ(noFont.BaseFontHeightBox(), 1000);
  EXPECT_EQ(noFont.GetFontColor(), 0u);
  // Before 3100 neither form holds the binding: the item reads unbound with no notation.
  std::string old = record.substr(0, record.size());
  {
    TBinaryWriter w;
    w.WriteString(p.FillName());
    w.WriteString(p.Data());
    w.WriteInt16(Ord(TQZLFillType::ftJson));
    old.resize(record.size() - w.Bytes().size());
  }
  TBinaryReader reader(old);
  auto* v3000 = dynamic_cast<TPNDPackage*>(CreateItemFromStream(*other, 3000, TQZLReadType::rdNormal, reader));
  ASSERT_NE(v3000, nullptr);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(v3000->IsData());
  EXPECT_EQ(v3000->FillName(), "");
  EXPECT_EQ(v3000->Data(), "");
  EXPECT_EQ(v3000->SizeWidth(), 100);  // the stored sizes
  auto* j3000 = dynamic_cast<TPNDPackage*>(CreateItemFromJson(*other, 3000, p.WriteJson()));
  EXPECT_EQ(j3000->Data(), "");
  EXPECT_FALSE(j3000->IsData());
}

TEST(PackageItem, MalformedRecordsAreRefused) {
  auto doc = ChartDocument();
  TPNDPackage& p = Package(*doc);
  const std::string record = RecordOf(p);
  // Offsets after the 2D record: line type, radius, style, then the three Singles.
  const size_t tail = 4 + 4 + 4 + 4 * 3 + 5 + 6 + 7 + 7 + 4 * 4 + 1 + 1 + 2;
  const size_t at = record.size() - tail;
  const auto patched = [&](size_t aOffset, const void* aBytes, size_t aSize) {
    std::string bytes = record;
    bytes.replace(at + aOffset, aSize, static_cast<const char*>(aBytes), aSize);
    return bytes;
  };
  const int32_t badStyle = 6, badLine = 12;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  auto other = ChartDocument();
  EXPECT_THROW(ReadRecord(*other, patched(8, &badStyle, 4)), ERangeError);
  EXPECT_THROW(ReadRecord(*other, patched(0, &badLine, 4)), ERangeError);
  EXPECT_THROW(ReadRecord(*other, patched(12, &inf, 4)), EReadError);
  EXPECT_THROW(ReadRecord(*other, patched(20, &nan, 4)), EReadError);
  EXPECT_THROW(ReadRecord(*other, record.substr(0, record.size() - 3)), EReadError);
  EXPECT_EQ(other->ItemsCount(), 0);
  json j = p.WriteJson();
  j["Style"] = 6;
  EXPECT_THROW(CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, j), ERangeError);
  j["Style"] = 1;
  j["Width"] = 1e39;
  EXPECT_THROW(CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, j), EReadError);
  EXPECT_EQ(other->ItemsCount(), 0);
}

// A notation stored that no longer parses (a style changed under it) never makes a document
// unloadable: the readers keep the text and the stored sizes, without holes or slots.
TEST(PackageItem, DocumentWithAFailedStyleChangeSavesAndLoadsUnchanged) {
  for (const char* ext : {".eti", ".json"}) {
    SCOPED_TRACE(ext);
    auto doc = ChartDocument();
    TPNDPackage& p = Package(*doc);
    p.SetStyle(PS::poPartDrill);
    p.SetDataValue(kDrills);
    EXPECT_THROW(p.SetStyle(PS::psWireFrameNoDim), EWoodNotationError);
    const std::string first = TmpFile(std::string("first") + ext), second = TmpFile(std::string("second") + ext);
    doc->SaveToFile(first);
    auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
    loaded->LoadFromFile(first);
    ASSERT_EQ(loaded->ItemsCount(), 1);
    auto& q = dynamic_cast<TPNDPackage&>(loaded->ItemAt(0));
    EXPECT_EQ(q.Data(), kDrills);
    EXPECT_EQ(q.Style(), PS::psWireFrameNoDim);
    EXPECT_EQ(q.SizeWidth(), 100);
    EXPECT_EQ(q.NumDrills(), 0);
    EXPECT_GT(q.AscBox(), 0);  // recalculated
    loaded->SaveToFile(second);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    // Pasted and re-created from its record as well.
    TPNDBaseItem* pasted = ReadRecord(*loaded, RecordOf(q), TQZLReadType::rdPaste);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetPoint(1).bX, q.GetPoint(1).bX + loaded->BaseMoveInc());
    EXPECT_TRUE(loaded->IsSelected(pasted));
  }
}

// A size set by hand over a notation is part of the drawing until the next parse: a deletion
// undone and redone gives the item back with it, and its holes, as it was. A reload parses the
// notation again and takes its sizes.
TEST(PackageItem, HandSetSizeComesBackWithUndoAndGoesWithAReload) {
  auto doc = ChartDocument();
  {
    TPNDPackage& p = Package(*doc);
    p.SetStyle(PS::poPartDrill);
    p.SetDataValue(kDrills);
    p.SetSizeWidth(77);
  }
  const std::string edited = doc->GetJsonString(false);
  doc->DeleteItem(&doc->ItemAt(0), true);
  ASSERT_EQ(doc->ItemsCount(), 0);
  doc->Undo();
  ASSERT_EQ(doc->ItemsCount(), 1);
  EXPECT_EQ(doc->GetJsonString(false), edited);
  auto& back = dynamic_cast<TPNDPackage&>(doc->ItemAt(0));
  EXPECT_EQ(back.SizeWidth(), 77);
  EXPECT_EQ(back.NumDrills(), 1);
  EXPECT_EQ(back.NumSlots(), 1);
  doc->Redo();
  EXPECT_EQ(doc->ItemsCount(), 0);
  doc->Undo();
  EXPECT_EQ(doc->GetJsonString(false), edited);

  auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
  loaded->LoadFromJson(edited);
  ASSERT_EQ(loaded->ItemsCount(), 1);
  EXPECT_EQ(dynamic_cast<TPNDPackage&>(loaded->ItemAt(0)).SizeWidth(), 100);
}

}  // namespace
}  // namespace pnd::test
