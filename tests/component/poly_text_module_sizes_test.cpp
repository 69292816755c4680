// A poly text of the QR or Data Matrix kind keeps the module size it was given down to the
// smallest one its setter takes, through every way an item is read back: a JSON and a binary
// load of the document, a paste and the undo of its deletion.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/pondari_vcl.h"
#include "render/poly_text_component.h"

namespace pnd {
namespace {

using PT = TQZLPolyType;

// What a reader must give back: the module sizes, the grid and the symbol's extent.
std::string Sizes(const TPNDPolyText& p) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "module %.3f x %.3f, %d x %d, symbol %d x %d, bounds %lld x %lld",
                static_cast<double>(p.GetBarWidth()), static_cast<double>(p.GetBarHeight()), p.Cols(), p.Rows(),
                p.BarCodeWidth(), p.BarCodeHeight(), static_cast<long long>(p.BoundsRect().GetWidth()),
                static_cast<long long>(p.BoundsRect().GetHeight()));
  return buf;
}

TPNDPolyText& Last(TPNDBaseLabel& aDoc) {
  auto* p = dynamic_cast<TPNDPolyText*>(&aDoc.ItemAt(aDoc.ItemsCount() - 1));
  EXPECT_NE(p, nullptr);
  return *p;
}

TEST(PolyTextModuleSizes, SmallModulesSurviveEveryReadBack) {
  for (const PT kind : {PT::poQR, PT::poDataMatrix}) {
    for (const float module : {0.15f, 0.16f, 0.19f}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at " + std::to_string(module));
      auto doc = TPNDBaseLabel::Create<TPondariVCL>();
      TPNDPolyText& p = TPNDBaseItem::Create<TPNDPolyText>(*doc, false);
      p.AssignPoints({TQZLPto{5000, 5000}, TQZLPto{5000, 5000}});
      p.AddElement("ABC-123456", "");
      p.SetPolyType(kind);
      p.SetBarWidthFactor(1);
      p.SetBarWidth(module);
      p.Recalc(1);
      const std::string made = Sizes(p);
      ASSERT_NE(made.find("module " + std::to_string(module).substr(0, 4)), std::string::npos) << made;

      auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
      fromJson->LoadFromJson(doc->GetJsonString(false));
      EXPECT_EQ(Sizes(Last(*fromJson)), made) << "JSON";

      auto fromStream = TPNDBaseLabel::Create<TPondariVCL>();
      fromStream->LoadFromStream(doc->SaveToStream());
      EXPECT_EQ(Sizes(Last(*fromStream)), made) << "binary";

      doc->ClearSelection(false);
      doc->AddToSelection(&p, false);
      doc->CopySelection();
      doc->PasteSelection();
      ASSERT_EQ(doc->ItemsCount(), 2);
      EXPECT_EQ(Sizes(Last(*doc)), made) << "paste";

      doc->ClearSelection(false);
      doc->DeleteItem(&Last(*doc), true);
      doc->Undo();
      ASSERT_EQ(doc->ItemsCount(), 2);
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Sizes(dynamic_cast<TPNDPolyText&>(doc->ItemAt(i))), made) << "undo of a deletion";
    }
  }
}

}  // namespace
}  // namespace pnd
