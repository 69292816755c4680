// Output never lags an edit: an item changed outside an update bracket waits in the queue for its
// recalculation, and every operation that writes or paints the document runs that queue first, on
// the calling thread, so that what it writes is what the same edits give inside a bracket. An error
// of a queued recalculation reaches the caller of the operation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "component/editor_canvas.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "print_sheet.h"
#include "render/text_components.h"
#include "support/barcode_reader.h"
#include "support/paint_support.h"
#include "support/test_scratch.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using test::Tmp;

// A QR code and a text made by the factory, as a host makes them: without a bracket, or in one.
std::unique_ptr<TPondariVCL> Drawing(bool aBracket,
                                     const std::function<void(TPondariVCL&)>& aMore = [](TPondariVCL&) {}) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(60, 40);
  doc->Measure().SetLabelSizeMM(60, 40);
  doc->Measure().SetMarginLeft(0);  // the one label fills the paper
  doc->Measure().SetMarginTop(0);
  doc->PrintInfo().SetPrinterIndex(0);
  std::unique_ptr<TPNDUpdateGuard> bracket;
  if (aBracket) bracket = std::make_unique<TPNDUpdateGuard>(*doc, true);
  TPNDFactory::AddQRCode(*doc, 10, 10, "SCALE TEN");
  TPNDFactory::AddText(*doc, 5, 32)->SetText("Settled at once");
  aMore(*doc);
  if (bracket) bracket->Commit();
  return doc;
}

struct Output {
  const char* name;
  // What the operation wrote or painted, as bytes or pixels.
  std::function<std::string(TPondariVCL&)> run;
};

std::string Pixels(const QImage& aImage) {
  const QImage image = aImage.convertToFormat(QImage::Format_ARGB32);
  return std::to_string(image.width()) + "x" + std::to_string(image.height()) + ":" +
         std::string(reinterpret_cast<const char*>(image.constBits()), static_cast<size_t>(image.sizeInBytes()));
}

std::vector<Output> Outputs() {
  return {
      {"JSON save", [](TPondariVCL& d) { return d.GetJsonString(false); }},
      {"binary save", [](TPondariVCL& d) { return d.SaveToStream(); }},
      {"file save", [](TPondariVCL& d) {
         d.SaveToFile(Tmp("saved.json"));
         return test::ReadFileBytes(Tmp("saved.json"));
       }},
      {"SVG", [](TPondariVCL& d) { return d.SVG(TQZLExportSVG::svCurrentUnit, 1.0f, false); }},
      {"SVG file", [](TPondariVCL& d) {
         d.SaveSVG(Tmp("saved.svg"), TQZLExportSVG::svCurrentUnit, 1.0f, false);
         return test::ReadFileBytes(Tmp("saved.svg"));
       }},
      {"PNG export", [](TPondariVCL& d) {
         d.ExportDoc(TQZLExport::exPNG, Tmp("export.png"), 1, 2, 80, false, false, false);
         d.WaitIdle();
         EXPECT_EQ(d.LastJobError(), "");
         return Pixels(QImage(QString::fromStdString(Tmp("export.png"))));
       }},
      {"print", [](TPondariVCL& d) {
         d.SetPrinterList(std::make_shared<test::TPdfPrinters>(Tmp("printed.pdf")));
         d.Print();
         d.WaitIdle();
         EXPECT_EQ(d.LastJobError(), "");
         return Pixels(test::RasterPdf(Tmp("printed.pdf"), 150));
       }},
      {"editor painting", [](TPondariVCL& d) {
         TPNDEditorCanvas canvas(d);
         return Pixels(canvas.grab().toImage());
       }},
  };
}

TEST(OutputRecalc, EveryOutputShowsItemsChangedOutsideABracket) {
  test::EnsureGuiApp();
  for (const Output& out : Outputs()) {
    SCOPED_TRACE(out.name);
    auto settled = Drawing(true);
    auto queued = Drawing(false);
    ASSERT_GT(queued->CalcQueueCount(), 0);
    EXPECT_EQ(out.run(*queued), out.run(*settled));
    EXPECT_EQ(queued->CalcQueueCount(), 0);
  }
}

TEST(OutputRecalc, AnExportedQRCodeMadeWithoutABracketDecodesToItsData) {
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("ZXingReader")) GTEST_SKIP() << "rsvg-convert or ZXingReader missing";
  test::EnsureGuiApp();
  auto doc = Drawing(false);
  doc->SaveSVG(Tmp("qr.svg"), TQZLExportSVG::svCurrentUnit, 1.0f, false);
  ASSERT_TRUE(test::RenderSvg(Tmp("qr.svg"), 600).save(QString::fromStdString(Tmp("qr.png"))));
  const test::DecodeResult read = test::DecodeFile(Tmp("qr.png"));
  ASSERT_TRUE(read.found);
  EXPECT_EQ(read.format, "QRCode");
  EXPECT_EQ(read.text, "SCALE TEN");
}

// A queued recalculation that fails (a Data Matrix code no symbol holds) fails the operation with
// its error and writes nothing; it is reported once, and the next save goes through.
TEST(OutputRecalc, AFailingRecalculationReachesTheCaller) {
  test::EnsureGuiApp();
  auto tooLong = [](TPondariVCL& d) { TPNDFactory::AddBaseDataMatrix(d, 0, 0, std::string(4000, 'x')); };
  for (const Output& out : Outputs()) {
    if (std::string(out.name) == "editor painting") continue;  // a paint event has no caller
    SCOPED_TRACE(out.name);
    test::WriteFileBytes(Tmp("saved.json"), "earlier");
    test::WriteFileBytes(Tmp("saved.svg"), "earlier");
    auto doc = Drawing(false, tooLong);
    EXPECT_THROW(out.run(*doc), EPondari);
    EXPECT_EQ(test::ReadFileBytes(Tmp("saved.json")), "earlier");
    EXPECT_EQ(test::ReadFileBytes(Tmp("saved.svg")), "earlier");
    // The code is still one no symbol holds, and the item shows none: every output that writes
    // the label meets it and says so, never drawing the symbol of an earlier code; saves go through.
    const std::string name = out.name;
    if (name == "print" || name == "PNG export") {
      if (name == "print")
        doc->Print();
      else
        doc->ExportDoc(TQZLExport::exPNG, Tmp("export.png"), 1, 2, 80, false, false, false);
      doc->WaitIdle();
      EXPECT_NE(doc->LastJobError().find("Data Matrix cannot encode"), std::string::npos) << doc->LastJobError();
      continue;
    }
    if (name == "SVG" || name == "SVG file") {
      EXPECT_THROW(out.run(*doc), ECodeNotEncodable);
      EXPECT_EQ(test::ReadFileBytes(Tmp("saved.svg")), "earlier");
      continue;
    }
    EXPECT_NO_THROW(out.run(*doc));
  }
}

}  // namespace
}  // namespace pnd
