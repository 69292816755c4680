// Rich texts re-created from their record (kind 29) and from their JSON object through the
// component's creation by type code: the record and the object read back to themselves, and the
// laid-out item writes the same SVG as the one it was saved from.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "support/rich_text_samples.h"

namespace pnd {
namespace {

std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  aItem.WriteData(writer);
  return writer.TakeBytes();
}

std::vector<std::string> Svg(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  return svg;
}

nlohmann::ordered_json WithoutInID(nlohmann::ordered_json aJson) {
  aJson.erase("InID");
  return aJson;
}

TEST(RichTextFiles, RecordAndJsonReadBackToTheSameItemAndSvg) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::vector<TPNDRichText*> items;
  {
    TPNDUpdateGuard bracket(*doc, true);
    items = test::AddRichTextSamples(*doc);
    items[1]->SetData(TQZLFillType::ftNone, "~Lot", "");
    bracket.Commit();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // A fresh document each time, so that the record keeps its internal id.
    auto other = TPNDBaseLabel::Create<TPondariVCL>();
    const TPNDRichText& item = *items[i];
    const std::string record = Record(item);
    TBinaryReader head(record);
    EXPECT_EQ(head.ReadInt32(), 29);

    TBinaryReader reader(record);
    TPNDBaseItem* back = nullptr;
    {
      TPNDUpdateGuard bracket(*other, true);
      back = CreateItemFromStream(*other, 3200, TQZLReadType::rdNormal, reader);
      bracket.Commit();
    }
    ASSERT_NE(dynamic_cast<TPNDRichText*>(back), nullptr);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Record(*back), record);
    EXPECT_EQ(Svg(*back), Svg(item));

    const nlohmann::ordered_json json = item.WriteJson();
    TPNDBaseItem* fromJson = nullptr;
    {
      TPNDUpdateGuard bracket(*other, true);
      fromJson = CreateItemFromJson(*other, 3200, json);
      bracket.Commit();
    }
    ASSERT_NE(dynamic_cast<TPNDRichText*>(fromJson), nullptr);
    EXPECT_EQ(WithoutInID(fromJson->WriteJson()).dump(), WithoutInID(json).dump());
    EXPECT_EQ(fromJson->WriteJson()["Text"], json["Text"]);
    EXPECT_EQ(Svg(*fromJson), Svg(item));
  }
}

}  // namespace
}  // namespace pnd
