// The host's one header on its own (this file compiles alone, outside the unity groups): it
// declares whole every class a factory builder returns, and a host can start, build a label,
// save it and export it with nothing else included.
#include "component/pondari.h"

#include <filesystem>
#include <string>
#include <type_traits>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/qt_test_app.h"

namespace pnd {
namespace {

// The item class a builder returns, complete: a host calls its setters.
template <class Item, class... Args>
constexpr bool Complete(Item* (*)(Args...)) {
  return std::is_base_of_v<TPNDBaseItem, Item> && sizeof(Item) > 0;
}

using F = TPNDFactory;
static_assert(Complete(&F::AddText) && Complete(&F::AddParagraph) && Complete(&F::AddRichText) &&
              Complete(&F::AddPolyText));
static_assert(Complete(&F::AddBarcode) && Complete(&F::AddQRCode) && Complete(&F::AddDataMatrix) &&
              Complete(&F::AddPDF417));
static_assert(Complete(&F::AddLine) && Complete(&F::AddArrowLine) && Complete(&F::AddRectangle) &&
              Complete(&F::AddPolyLine) && Complete(&F::AddPolygon) && Complete(&F::AddBezier));
static_assert(Complete(static_cast<TPNDArc* (*)(TPNDBaseLabel&, float, float, float, float, float)>(&F::AddArc)) &&
              Complete(&F::AddCircle) && Complete(&F::AddEllipse) && Complete(&F::AddSector));
static_assert(Complete(&F::AddImage) && Complete(&F::AddPoint) &&
              Complete(static_cast<TPNDSymbol* (*)(TPNDBaseLabel&, float, float)>(&F::AddSymbol)) &&
              Complete(&F::AddDim));
static_assert(Complete(&F::AddFlow) && Complete(&F::AddLink) && Complete(&F::AddTable) && Complete(&F::AddLevel) &&
              Complete(&F::AddRank) && Complete(&F::AddNutriScore) && Complete(&F::AddPackage));

TEST(HostHeader, BuildsSavesAndExportsALabel) {
  const std::filesystem::path folder =
      std::filesystem::path(PONDARI_TEST_TMP) / ("host-header-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetLabelSizeMM(70, 42.3);
  TPNDText& text = *TPNDFactory::AddText(*doc, 4, 4);
  text.SetFontHeight(9);
  TPNDQRCode& code = *TPNDFactory::AddQRCode(*doc, 40, 4, "P00001");
  code.SetBarWidth(0.6f);
  const std::string json = (folder / "label.json").string(), pdf = (folder / "label.pdf").string();
  doc->SaveToFile(json);
  doc->ExportDoc(TQZLExport::exPDF, pdf, 1, 1.0f, 100, false, false, false);
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "");
  EXPECT_GT(std::filesystem::file_size(json), 0u);
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pnd
