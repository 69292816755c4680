// Item creation by type code and its use on the real component: every kind that exists comes back
// from its record and from its JSON object as its component class with every field, the undo and
// redo of a creation and of a deletion give the item back (a deletion with its old internal id),
// and codes outside the table create nothing.
#include "component/item_creation.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/pondari_vcl.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/dimension_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/text_components.h"

namespace pnd {
namespace {

std::string Record(TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  aItem.Write(writer);
  return writer.TakeBytes();
}

// A kind that exists: how the document creates it, and fields that differ from the defaults, set
// through the recording setters.
struct Kind {
  const char* name;
  TQZLItemType type;
  std::function<TPNDBaseItem*(TPondariVCL&)> create;
  std::function<void(TPNDBaseItem&)> fields;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds{
      {"point", TQZLItemType::itPoint, [](TPondariVCL& d) { return d.NewPoint(1000, 2000); },
       [](TPNDBaseItem& i) { i.SetPenWidth(0.4f); }},
      {"line", TQZLItemType::itLine, [](TPondariVCL& d) { return d.NewLine(1000, 2000, 30000, -4000); },
       [](TPNDBaseItem& i) { i.SetPenWidth(0.7f); }},
      {"arrow line", TQZLItemType::itArrowLine, [](TPondariVCL& d) { return d.NewArrowLine(1000, 2000, 30000, 2000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDArrowLine&>(i).SetText("Shelf 3"); }},
      {"rectangle", TQZLItemType::itRectangle, [](TPondariVCL& d) { return d.NewRectangle(1000, 2000, 30000, 9000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDRectangle&>(i).SetBackColor(0xFF445566); }},
      {"text", TQZLItemType::itText, [](TPondariVCL& d) { return d.NewText(1000, 2000); },
       [](TPNDBaseItem& i) {
         auto& t = dynamic_cast<TPNDText&>(i);
         t.SetText("Caf\xC3\xA9 \xC5\x81\xC3\xB3\x64\xC5\xBA");
         t.SetBold(true);
       }},
      {"paragraph", TQZLItemType::itPara, [](TPondariVCL& d) { return d.NewParagraph(1000, 2000, 40000, 20000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDParagraph&>(i).SetText("Two lines of words that wrap"); }},
      {"rich text", TQZLItemType::itRichText, [](TPondariVCL& d) { return d.NewRichText(1000, 2000, 40000, 20000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDRichText&>(i).SetText("<B>Two</B> lines<BR><FC:FF0000>red"); }},
      {"barcode", TQZLItemType::itBarcode,
       [](TPondariVCL& d) { return d.NewBarcode(1000, 2000, "CA7893P", TQZLBarType::btCODE39); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDBarcode&>(i).SetBarHeight(9.5f); }},
      {"polyline", TQZLItemType::itPolyLine, [](TPondariVCL& d) { return d.NewPolyLine({1000, 2000, 9000, 2000, 9000, 7000}); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDPolyLine&>(i).SetToType(TQZLTermType::ttFillArrow); }},
      {"arc", TQZLItemType::itArc, [](TPondariVCL& d) { return d.NewArc3P(10000, 20000, 20000, 30000, 30000, 20000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDArc&>(i).SetLineType(TQZLineType::ii31); }},
      {"polygon", TQZLItemType::itPolygon, [](TPondariVCL& d) { return d.NewPolygon({1000, 2000, 9000, 2000, 5000, 9000}); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDPolygon&>(i).SetBackColor(0xFF445566); }},
      {"Bezier curve", TQZLItemType::itBezier,
       [](TPondariVCL& d) { return d.NewBezier({1000, 2000, 3000, 9000, 7000, 9000, 9000, 2000}); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDBezier&>(i).SetFromType(TQZLTermType::ttCircle); }},
      {"dimension", TQZLItemType::itDim, [](TPondariVCL& d) { return d.NewDim(1000, 2000, 30000, 2000, 9000, 9000); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDDim&>(i).SetDimExt(true); }},
      {"angle dimension", TQZLItemType::itDim,
       [](TPondariVCL& d) { return d.NewDimAngle(0, 0, 10000, 0, 0, 0, 0, 10000, 5000, 5000); },
       [](TPNDBaseItem& i) {
         auto& dim = dynamic_cast<TPNDDim&>(i);
         dim.SetTextMeasure(false);
         dim.SetText("A < B & C");
       }},
      {"PDF417", TQZLItemType::itPDF417, [](TPondariVCL& d) { return d.NewPDF417(1000, 2000, "PDF 417 \xE9"); },
       [](TPNDBaseItem& i) {
         auto& p = dynamic_cast<TPNDPDF417&>(i);
         p.SetTruncated(true);
         p.SetColCount(4);
         p.SetAngle(TQZLAngle::ag270);
       }},
      {"Data Matrix", TQZLItemType::itDataMatrix,
       [](TPondariVCL& d) { return d.NewDataMatrix(1000, 2000, "Data \xE4"); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDDataMatrix&>(i).SetVertAlign(TQZLVertAlign::vaCenter); }},
      {"QR code", TQZLItemType::itQRCode, [](TPondariVCL& d) { return d.NewQRCode(1000, 2000, "https://example.org"); },
       [](TPNDBaseItem& i) { dynamic_cast<TPNDQRCode&>(i).SetEncoding(TQRCodeEncoding::UTF8BOM); }},
      {"poly text", TQZLItemType::itPolyText, [](TPondariVCL& d) { return d.NewPolyText(1000, 2000); },
       [](TPNDBaseItem& i) {
         auto& p = dynamic_cast<TPNDPolyText&>(i);
         p.AddElement("09501101530003", "").SetIA("01");
         p.AddElement("ABC", "").SetField("~Lot");
         p.SetPolyType(TQZLPolyType::poBarcode);
         p.SetCodeType(TQZLBarType::btEAN128AUTO);
         }},
      {"packaging", TQZLItemType::itPackage, [](TPondariVCL& d) { return d.NewPackage(1000, 2000, 60000, 40000); },
       [](TPNDBaseItem& i) {
         auto& p = dynamic_cast<TPNDPackage&>(i);
         p.SetStyle(TQZLPackageStyle::poPartDrillDim);
         p.SetDataValue("w: 100\nl: 50\nd: \"A\",10,5,8,12\ns: \"S\",1,2,3,4,5,6");
       }},
  };
  return kinds;
}

class ItemCreationTest : public ::testing::Test {
 protected:
  // Builds the kind with its fields in one update bracket, so that one undo step takes it away.
  TPNDBaseItem& Build(TPondariVCL& aDoc, const Kind& aKind) {
    TPNDUpdateGuard bracket(aDoc, true);
    TPNDBaseItem* item = aKind.create(aDoc);
    EXPECT_NE(item, nullptr);
    item->SetColor(0xFF102030);
    aKind.fields(*item);
    bracket.Commit();
    return *item;
  }

  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

// The item's JSON without its internal id: a record read again into a document that holds its id
// already is renumbered, as a paste is.
nlohmann::ordered_json WithoutInID(nlohmann::ordered_json aJson) {
  aJson.erase("InID");
  return aJson;
}

TEST_F(ItemCreationTest, EveryKindComesBackFromItsRecordAndItsJsonAsItsComponentClass) {
  auto other = TPNDBaseLabel::Create<TPondariVCL>();
  std::set<int32_t> ids;
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TPNDBaseItem& item = Build(*doc, k);
    const std::string record = Record(item);

    // The record, and the same record with a type code whose high bit is set (129 is a point).
    for (const uint32_t highBits : {0u, 0x80u}) {
      std::string bytes = record;
      bytes[0] = static_cast<char>(static_cast<uint8_t>(bytes[0]) | highBits);
      TBinaryReader reader(bytes);
      TPNDBaseItem* back = nullptr;
      {
        TPNDUpdateGuard bracket(*other, true);  // a loader's bracket measures what it read
        back = CreateItemFromStream(*other, 3200, TQZLReadType::rdNormal, reader);
        bracket.Commit();
      }
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(typeid(*back), typeid(item));
      EXPECT_EQ(back->ItemType(), k.type);
      EXPECT_TRUE(reader.AtEnd()) << "the whole record is read";
      EXPECT_EQ(&other->ItemAt(other->ItemsCount() - 1), back) << "appended to the item list";
      EXPECT_EQ(WithoutInID(back->WriteJson()), WithoutInID(item.WriteJson()));
      EXPECT_TRUE(ids.insert(back->InID()).second) << "internal ids stay unique";
    }

    // A preview copy: not in the item list.
    const int listed = other->ItemsCount(), previews = other->PreviewCount();
    TBinaryReader previewReader(record);
    TPNDBaseItem* preview = CreateItemFromStream(*other, 3200, TQZLReadType::rdPreview, previewReader);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(typeid(*preview), typeid(item));
    EXPECT_EQ(other->ItemsCount(), listed);
    EXPECT_EQ(other->PreviewCount(), previews + 1);

    nlohmann::ordered_json json = item.WriteJson();
    TPNDBaseItem* fromJson = nullptr;
    {
      TPNDUpdateGuard bracket(*other, true);
      fromJson = CreateItemFromJson(*other, 3200, json);
      bracket.Commit();
    }
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(typeid(*fromJson), typeid(item));
    EXPECT_EQ(WithoutInID(fromJson->WriteJson()).dump(), WithoutInID(json).dump());
    EXPECT_TRUE(ids.insert(fromJson->InID()).second) << "internal ids stay unique";
    json["Type"] = json["Type"].get<int>() + 128;
    ASSERT_NE(CreateItemFromJson(*other, 3200, json), nullptr);
    EXPECT_EQ(other->ItemAt(other->ItemsCount() - 1).ItemType(), k.type);
  }
}

// Codes 0 and 30 to 127 (after masking) create nothing and read nothing beyond the code.
TEST_F(ItemCreationTest, CodesOutsideTheTableCreateNothing) {
  for (const int32_t code : {0, 30, 40, 127, 128, 256, -128}) {
    SCOPED_TRACE(code);
    TBinaryWriter w;
    w.WriteInt32(code);
    w.WriteInt32(77);  // whatever follows stays unread
    const std::string bytes = w.TakeBytes();
    TBinaryReader reader(bytes);
    EXPECT_EQ(CreateItemFromStream(*doc, 3200, TQZLReadType::rdNormal, reader), nullptr);
    EXPECT_EQ(reader.Position(), 4u);
    EXPECT_EQ(CreateItemFromJson(*doc, 3200, nlohmann::ordered_json{{"Type", code}, {"ID", "X"}}), nullptr);
  }
  EXPECT_EQ(CreateItemFromJson(*doc, 3200, nlohmann::ordered_json::parse(R"({"ID": "no type"})")), nullptr);
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_EQ(doc->PreviewCount(), 0);
  EXPECT_THROW(CreateItemFromJson(*doc, 3200, nlohmann::ordered_json{{"Type", "Line"}}), EConvertError);
}

// Written, read into an empty document and written again, every kind gives the same bytes and the
// same JSON text.
TEST_F(ItemCreationTest, RecordsAndJsonReadIntoAnEmptyDocumentAreWrittenAgainUnchanged) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    TPNDBaseItem& item = Build(*doc, k);
    const std::string record = Record(item);
    const nlohmann::ordered_json json = item.WriteJson();
    auto fromRecord = TPNDBaseLabel::Create<TPondariVCL>();
    auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
    TBinaryReader reader(record);
    TPNDBaseItem* back = nullptr;
    TPNDBaseItem* backJson = nullptr;
    {
      TPNDUpdateGuard a(*fromRecord, true), b(*fromJson, true);
      back = CreateItemFromStream(*fromRecord, 3200, TQZLReadType::rdNormal, reader);
      backJson = CreateItemFromJson(*fromJson, 3200, json);
      a.Commit();
      b.Commit();
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(backJson, nullptr);
    EXPECT_EQ(Record(*back), record);
    EXPECT_EQ(backJson->WriteJson().dump(), json.dump());
  }
}

// Create, undo, redo: the item comes back as its component class with every field (the setters'
// commands find the re-created item by its internal id), measured again where its kind measures.
TEST_F(ItemCreationTest, RedoOfACreationGivesTheItemBack) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    TPNDBaseItem& item = Build(*doc, k);
    const std::string record = Record(item);
    const std::type_info& cls = typeid(item);
    const int32_t id = item.InID();

    doc->Undo();
    EXPECT_EQ(doc->ItemsCount(), 0);
    doc->Redo();
    ASSERT_EQ(doc->ItemsCount(), 1);
    TPNDBaseItem& back = doc->ItemAt(0);
    EXPECT_EQ(typeid(back), cls);
    EXPECT_EQ(back.InID(), id);
    EXPECT_EQ(Record(back), record);
    EXPECT_EQ(back.GetColor(), 0xFF102030u);

    // And once more round.
    doc->Undo();
    EXPECT_EQ(doc->ItemsCount(), 0);
    doc->Redo();
    ASSERT_EQ(doc->ItemsCount(), 1);
    EXPECT_EQ(Record(doc->ItemAt(0)), record);
  }
}

// DeleteItem, undo: the item comes back with its old internal id and its fields, at the end of the
// painting order; redo deletes it again, and undo brings it back once more.
TEST_F(ItemCreationTest, UndoOfADeletionGivesTheItemBackWithItsId) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    TPNDBaseItem& item = Build(*doc, k);
    TPNDBaseItem* other = doc->NewRectangle(0, 0, 5000, 5000);
    const std::string record = Record(item);
    const std::type_info& cls = typeid(item);
    const int32_t id = item.InID();

    doc->DeleteItem(&item, true);
    ASSERT_EQ(doc->ItemsCount(), 1);
    // The item comes back where it stood in the stacking order: under the rectangle made after it.
    doc->Undo();
    ASSERT_EQ(doc->ItemsCount(), 2);
    EXPECT_EQ(&doc->ItemAt(1), other);
    TPNDBaseItem& back = doc->ItemAt(0);
    EXPECT_EQ(typeid(back), cls);
    EXPECT_EQ(back.InID(), id);
    EXPECT_EQ(Record(back), record);
    EXPECT_EQ(doc->FindItemByInID(id), &back);

    doc->Redo();
    ASSERT_EQ(doc->ItemsCount(), 1);
    EXPECT_EQ(&doc->ItemAt(0), other);
    EXPECT_EQ(doc->FindItemByInID(id), nullptr);

    doc->Undo();
    ASSERT_EQ(doc->ItemsCount(), 2);
    EXPECT_EQ(doc->ItemAt(0).InID(), id);
    EXPECT_EQ(Record(doc->ItemAt(0)), record);
  }
}

}  // namespace
}  // namespace pnd
