// Print and export runs that cannot put their labels on paper are refused before anything is
// written: a data-bound run whose data gives no labels, and a sheet whose grid is larger than its
// paper. An output file that was there stays as it was, and none is made where there was none.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "render/text_components.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::MessageOf;
using test::ReadFileBytes;
using test::Tmp;
using test::WriteFileBytes;

// The outputs of a run: printed into a PDF file, and page 1 exported as PDF, PNG and XPS. Each
// returns the error the call raised or the job ended with, empty when the file was written.
struct TOutput {
  const char* name;
  std::function<std::string(TPondariVCL&, const std::string&)> run;
};

const std::vector<TOutput>& Outputs() {
  static const std::vector<TOutput> outputs = {
      {"print.pdf",
       [](TPondariVCL& d, const std::string& f) {
         d.SetPrinterList(std::make_shared<test::TPdfPrinters>(f));
         d.PrintInfo().SetPrinterIndex(0);
         return test::JobOutcome(d, [&] { d.Print(); });
       }},
      {"page.pdf",
       [](TPondariVCL& d, const std::string& f) {
         return test::JobOutcome(d, [&] { d.ExportDoc(TQZLExport::exPDF, f, 1, 1, 80, true, false, false); });
       }},
      {"page.png",
       [](TPondariVCL& d, const std::string& f) {
         return test::JobOutcome(d, [&] { d.ExportDoc(TQZLExport::exPNG, f, 1, 1, 80, false, false, false); });
       }},
      {"page.xps",
       [](TPondariVCL& d, const std::string& f) {
         return test::JobOutcome(d, [&] { d.ExportDoc(TQZLExport::exXPS, f, 1, 1, 80, false, false, false); });
       }},
  };
  return outputs;
}

// Every output of aDoc is refused with a message holding aRefusal: a file that was there keeps
// its bytes, and none is made where there was none.
void ExpectEveryOutputRefused(TPondariVCL& aDoc, const std::string& aRefusal) {
  for (const TOutput& out : Outputs()) {
    SCOPED_TRACE(out.name);
    const std::string made = Tmp(std::string("new-") + out.name), kept = Tmp(std::string("kept-") + out.name);
    fs::remove(made);
    WriteFileBytes(kept, "earlier");
    const std::string error = out.run(aDoc, made);
    EXPECT_NE(error.find(aRefusal), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(made));
    EXPECT_NE(out.run(aDoc, kept).find(aRefusal), std::string::npos);
    EXPECT_EQ(ReadFileBytes(kept), "earlier");
  }
}

// A 2 x 2 sheet of one text bound to the field "Name" of the data aBind sets up.
std::unique_ptr<TPondariVCL> BoundSheet(const std::function<void(TPNDData&)>& aBind) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetRows(2);
  doc->Measure().SetColumns(2);
  aBind(doc->Data());
  TPNDFactory::AddBaseText(*doc, 2000, 2000)->SetData(TQZLFillType::ftNone, "{Name", "");
  return doc;
}

void BindCsv(TPNDData& aData, const std::string& aFile, const std::string& aText) {
  WriteFileBytes(aFile, aText);
  aData.SetCsvData(aFile, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqDoubleQuotes);
  aData.SetDataSel("CsvFile");
  aData.SetLinkData(true);
}

void BindJson(TPNDData& aData, const std::string& aJson) {
  aData.SetJson(aJson);
  aData.SetDataSel("Items");
  aData.SetLinkData(true);
}

// A CSV file with a header only, an empty one and JSON data without records give no labels: the
// run is refused instead of printing one blank label or one of field names, while the design
// still shows what it showed. Records whose repeat field asks for no labels are refused alike.
// The same sheets with one record print it.
TEST(RefusedRuns, DataThatGivesNoLabelsIsRefusedAndWritesNothing) {
  test::EnsureGuiApp();
  const struct {
    const char* name;
    std::function<void(TPNDData&)> bind;
    std::function<void(TPNDData&)> oneRecord;
    const char* refusal;
  } cases[] = {
      {"header-only CSV", [](TPNDData& d) { BindCsv(d, Tmp("header.csv"), "Name;Qty\r\n"); },
       [](TPNDData& d) { BindCsv(d, Tmp("header.csv"), "Name;Qty\r\nAda;1\r\n"); },
       "The data source \"CsvFile\" has no records"},
      {"header-only CSV without a line end", [](TPNDData& d) { BindCsv(d, Tmp("bare.csv"), "Name;Qty"); },
       [](TPNDData& d) { BindCsv(d, Tmp("bare.csv"), "Name;Qty\nAda;1"); },
       "The data source \"CsvFile\" has no records"},
      {"empty CSV", [](TPNDData& d) { BindCsv(d, Tmp("empty.csv"), ""); },
       [](TPNDData& d) { BindCsv(d, Tmp("empty.csv"), "Name\r\nAda\r\n"); },
       "The data source \"CsvFile\" has no records"},
      {"JSON without records", [](TPNDData& d) { BindJson(d, R"({"Items": []})"); },
       [](TPNDData& d) { BindJson(d, R"({"Items": [{"Name": "Ada"}]})"); },
       "The data source \"Items\" has no records"},
      {"repeat field 0 in every record",
       [](TPNDData& d) {
         BindCsv(d, Tmp("zero.csv"), "Name;Qty\r\nAda;0\r\nBob;0\r\n");
         d.SetFieldRepeat("Qty");
       },
       [](TPNDData& d) {
         BindCsv(d, Tmp("zero.csv"), "Name;Qty\r\nAda;1\r\nBob;0\r\n");
         d.SetFieldRepeat("Qty");
       },
       "The data source \"CsvFile\" gives no labels: its records' repeat field \"Qty\" adds up to none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = BoundSheet(c.bind);
    const std::string design = doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false);
    EXPECT_NE(design.find("Name"), std::string::npos) << "the design shows the field's name";
    ExpectEveryOutputRefused(*doc, c.refusal);
    EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false), design);

    // One record: the run goes, and the label shows it.
    auto printed = BoundSheet(c.oneRecord);
    const std::string pdf = Tmp("one-record.pdf");
    fs::remove(pdf);
    ASSERT_EQ(Outputs()[0].run(*printed, pdf), "");
    const test::TPages pages = test::Words(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> words;
    for (const test::TWord& w : pages[0]) words.push_back(w.text);
    EXPECT_EQ(words, std::vector<std::string>{"Ada"});
  }
}

// A sheet whose grid (margin, labels, gaps) passes its paper by more than half a millimetre in
// either direction, as far as the run's labels reach, is refused naming both sizes; up to half a
// millimetre over it prints, and so does a run whose labels all lie on the paper. On continuous
// paper only the width counts.
TEST(RefusedRuns, AGridLargerThanThePaperIsRefusedNamingBothSizes) {
  test::EnsureGuiApp();
  struct TCase {
    const char* name;
    float paperW, paperH, labelW, labelH, marginLeft, marginTop, gapColumns, gapRows;
    int rows, columns;
    int labels, firstRow;
    std::string refusal;  // empty: the run prints
  };
  const TCase cases[] = {
      {"3 x 9 labels of 36 mm on A4", 210, 297, 70, 36, 0, 0, 0, 0, 9, 3, 27, 1,
       "The label grid (210 x 324 mm) is larger than the paper (210 x 297 mm)"},
      {"the same run from its third row", 210, 297, 70, 36, 0, 0, 0, 0, 9, 3, 21, 3,
       "The label grid (210 x 324 mm) is larger than the paper (210 x 297 mm)"},
      {"the same grid with the labels of seven rows", 210, 297, 70, 36, 0, 0, 0, 0, 9, 3, 21, 1, ""},
      {"0.3 mm over", 210, 297, 70, 33, 0, 0.3f, 0, 0, 9, 3, 27, 1, ""},
      {"0.5 mm over", 210, 297, 70, 33, 0.5f, 0.5f, 0, 0, 9, 3, 27, 1, ""},
      {"0.6 mm too wide by the gaps", 210, 297, 70, 33, 0, 0, 0.3f, 0, 9, 3, 27, 1,
       "The label grid (210.6 x 297 mm) is larger than the paper (210 x 297 mm)"},
      {"a 120 mm label on 100 mm paper", 100, 150, 120, 50, 0, 0, 0, 0, 1, 1, 1, 1,
       "The label grid (120 x 50 mm) is larger than the paper (100 x 150 mm)"},
      {"rows past the paper by their margin", 210, 297, 70, 33, 0, 10, 0, 0, 9, 3, 27, 1,
       "The label grid (210 x 307 mm) is larger than the paper (210 x 297 mm)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    TPNDMeasure& m = doc->Measure();
    m.SetPaperSizeMM(c.paperW, c.paperH);
    m.SetLabelSizeMM(c.labelW, c.labelH);
    m.SetMarginLeft(c.marginLeft);
    m.SetMarginTop(c.marginTop);
    m.SetGapRows(c.gapColumns);  // between columns, despite its name
    m.SetGapColumns(c.gapRows);
    m.SetRows(c.rows);
    m.SetColumns(c.columns);
    doc->PrintInfo().SetNumLabs(c.labels);
    doc->PrintInfo().SetFirstRow(c.firstRow);
    TPNDFactory::AddBaseText(*doc, 2000, 2000)->SetText("Label");
    if (!c.refusal.empty()) {
      ExpectEveryOutputRefused(*doc, c.refusal);
      continue;
    }
    const std::string pdf = Tmp("fits.pdf");
    fs::remove(pdf);
    ASSERT_EQ(Outputs()[0].run(*doc, pdf), "");
    const test::TPages pages = test::Words(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), static_cast<size_t>(c.labels));
  }

  // Continuous paper: the label is the paper, and a top margin (as a stored file may hold one)
  // has no height to pass; a label wider than the paper still has.
  auto roll = TPNDBaseLabel::Create<TPondariVCL>();
  roll->Measure().SetContinousPaper(true);
  roll->Measure().SetPaperSizeMM(100, 60);
  roll->Measure().SetMarginTop(20);
  ASSERT_TRUE(roll->Measure().ContinousPaper());
  TPNDFactory::AddBaseText(*roll, 2000, 2000)->SetText("Roll");
  EXPECT_EQ(Outputs()[0].run(*roll, Tmp("roll.pdf")), "");
  roll->Measure().SetMarginLeft(5);
  ExpectEveryOutputRefused(*roll, "The label grid (105 x 80 mm) is larger than the paper (100 x 60 mm)");
}

}  // namespace
}  // namespace pnd
