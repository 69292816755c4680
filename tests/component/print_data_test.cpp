// The component's print-time part: preview copies per sheet cell, prompts through the host seam,
// the printer choice and the picture dialog of the image operation.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>
#include <thread>

#include "component/factory.h"
#include "component/dialogs/sel_map_dialog.h"
#include "component/pondari_vcl.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/text_components.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

class TFixedPrinters : public IPrinterList {
 public:
  explicit TFixedPrinters(std::vector<std::string> aNames, bool aFail = false) : names(std::move(aNames)), fail(aFail) {}
  std::vector<std::string> PrinterNames() const override {
    if (fail) throw std::runtime_error("printing system down");
    return names;
  }
  std::vector<std::string> names;
  bool fail;
};

class PrintData : public ::testing::Test {
 protected:
  PrintData() { doc->SetHostUI(&host); }
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  test::TRecordingHostUI host;
  TPNDData& data = doc->Data();

  void Sheet(int rows, int columns) {
    doc->Measure().SetRows(rows);
    doc->Measure().SetColumns(columns);
  }
  TPNDText& BoundText(const std::string& aName) {
    TPNDText& text = *TPNDFactory::AddBaseText(*doc, 1000, 1000);
    text.SetData(TQZLFillType::ftNone, aName, "");
    return text;
  }
  std::string Csv(int rows) {
    std::string text = "Name;Code\r\n";
    for (int i = 1; i <= rows; ++i) text += "Row " + std::to_string(i) + ";C" + std::to_string(1000 + i) + "\r\n";
    const std::string path = std::string(PONDARI_TEST_TMP) + "/rows_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void UseCsv(int rows) {
    data.SetCsvData(Csv(rows), true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
    data.SetDataSel("CsvFile");
    data.SetLinkData(true);
  }
};

TEST_F(PrintData, NothingToFillMakesNoCopies) {
  Sheet(7, 3);
  TPNDFactory::AddBaseText(*doc, 0, 0);
  doc->CheckPrintData();
  EXPECT_EQ(doc->PreviewCount(), 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(PrintData, EveryBoundPrintableItemGetsOneCopyPerCell) {
  Sheet(7, 3);
  UseCsv(30);
  BoundText("{Name");
  TPNDFactory::AddBaseBarcode(*doc, 0, 20000, "X", TQZLBarType::btCODE39)->SetData(TQZLFillType::ftNone, "{Code", "");
  TPNDText& hidden = BoundText("{Name");
  auto opts = hidden.Options();
  opts.Exclude(TQZLayerOp::lopVisible);
  hidden.SetOptions(opts);
  TPNDFactory::AddBaseText(*doc, 0, 0);  // not bound
  doc->CheckPrintData();
  ASSERT_EQ(doc->PreviewCount(), 42);
  std::set<std::tuple<int, int, TQZLItemType>> cells;
  for (int i = 0; i < doc->PreviewCount(); ++i) {
    const TPNDBaseItem& copy = doc->PreviewAt(i);
    EXPECT_TRUE(copy.FromPreview());
    cells.insert({copy.PreviewRow(), copy.PreviewCol(), copy.ItemType()});
  }
  EXPECT_EQ(cells.size(), 42u);
  EXPECT_EQ(std::get<0>(*cells.rbegin()), 7);
  doc->CheckPrintData();  // a new run replaces the copies
  EXPECT_EQ(doc->PreviewCount(), 42);
}

TEST_F(PrintData, PagesOfAHundredRowsFillEveryCopyWithItsRow) {
  Sheet(7, 3);
  UseCsv(100);
  BoundText("{Name");
  BoundText("{Code");
  TPNDFactory::AddBaseBarcode(*doc, 0, 20000, "X", TQZLBarType::btCODE39)->SetData(TQZLFillType::ftNone, "{Code", "");
  doc->CheckPrintData();
  ASSERT_EQ(doc->PrintInfo().PagesToPrint(), 5);
  ASSERT_EQ(doc->PreviewCount(), 63);
  for (int page = 1; page <= 5; ++page) {
    doc->GoToPage(page, true, false);
    for (int i = 0; i < doc->PreviewCount(); ++i) {
      TPNDBaseItem& copy = doc->PreviewAt(i);
      const int label = (page - 1) * 21 + (copy.PreviewRow() - 1) * 3 + copy.PreviewCol();
      if (label > 100) continue;  // past the data: the copy keeps what it had
      if (auto* text = dynamic_cast<TPNDText*>(&copy)) {
        const std::string expected =
            text->FillName() == "Name" ? "Row " + std::to_string(label) : "C" + std::to_string(1000 + label);
        EXPECT_EQ(text->DisplayText(), expected) << "page " << page << " label " << label;
      } else if (auto* code = dynamic_cast<TPNDBarcode*>(&copy)) {
        EXPECT_EQ(code->GetBarCode(), "C" + std::to_string(1000 + label)) << label;
      }
    }
  }
}

// Copies go to the cells that show a label on some page (those of page 1 from the first cell and
// those of page 2), never to every cell of the grid; planning keeps the document's Modified flag.
TEST_F(PrintData, CopiesOnlyForTheCellsThatShowALabel) {
  struct TCase {
    int rows, columns, firstRow, firstCol, labels;
    std::set<std::pair<int, int>> cells;  // empty: every cell of the sheet
  };
  const TCase cases[] = {
      {7, 3, 1, 1, 5, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}},
      {7, 3, 7, 2, 5, {{7, 2}, {7, 3}, {1, 1}, {1, 2}, {1, 3}}},
      {7, 3, 7, 2, 30, {}},
      {40, 50, 1, 1, 5, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}},
  };
  BoundText("{Name");
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + "x" + std::to_string(k.columns) + " from " + std::to_string(k.firstRow) +
                 "," + std::to_string(k.firstCol) + ", " + std::to_string(k.labels) + " labels");
    Sheet(k.rows, k.columns);
    doc->PrintInfo().SetFirstRow(k.firstRow);
    doc->PrintInfo().SetFirstCol(k.firstCol);
    UseCsv(k.labels);
    doc->SetModified(true);
    doc->CheckPrintData();
    EXPECT_TRUE(doc->Modified());
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < doc->PreviewCount(); ++i) cells.insert({doc->PreviewAt(i).PreviewRow(), doc->PreviewAt(i).PreviewCol()});
    EXPECT_EQ(doc->PreviewCount(), static_cast<int>(cells.size()));
    if (k.cells.empty())
      EXPECT_EQ(cells.size(), static_cast<size_t>(k.rows * k.columns));
    else
      EXPECT_EQ(cells, k.cells);
  }
}

TEST_F(PrintData, PromptsAskActiveListsAndQuestionsThroughTheHost) {
  Sheet(1, 1);
  data.SetLinkData(true);
  data.AddListVal("Sizes");
  TQZValList& sizes = *data.GetListVal(1);
  for (const char* v : {"S", "M", "L"}) sizes.AddValue(v);
  sizes.SetAnsText("M");
  data.AddListVal("Unused");
  data.AddAskVal("Lot");
  data.GetAskField(1)->Question = "Lot number?";
  data.GetAskField(1)->AnsText = "A1";
  data.AddAskVal("Count");
  data.GetAskField(2)->AskType = TQZLAskType::atInteger;
  data.GetAskField(2)->AnsInt = 4;
  data.AddAskVal("Weight");
  data.GetAskField(3)->AskType = TQZLAskType::atNumber;
  data.AddAskVal("Idle");
  BoundText("=Sizes");
  BoundText("?Lot");
  BoundText("?Count");
  BoundText("?Weight");

  host.listAnswers.push_back(std::string("L"));
  host.inputAnswers.push_back(std::nullopt);  // the text box is cancelled
  host.typedAnswers.push_back(THostTypedAnswer{7, 7.9, 0});
  host.typedAnswers.push_back(std::nullopt);  // the number box is cancelled
  doc->CheckPrintData();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ChooseFromList", "InputBox", "AskTypedAnswer", "AskTypedAnswer"}));
  ASSERT_EQ(host.listRequests.size(), 1u);
  EXPECT_EQ(host.listRequests[0].title, "Select Text");
  EXPECT_EQ(host.listRequests[0].listName, "Sizes");
  EXPECT_EQ(host.listRequests[0].values, (std::vector<std::string>{"S", "M", "L"}));
  EXPECT_EQ(host.listRequests[0].selected, 1);  // the last answer
  EXPECT_EQ(sizes.AnsText(), "L");
  EXPECT_EQ(host.inputs[0].title, "Lot number?");
  EXPECT_EQ(host.inputs[0].prompt, "Answer:");
  EXPECT_EQ(host.inputs[0].initial, "A1");
  EXPECT_EQ(data.GetAskField(1)->AnsText, "A1");  // kept
  EXPECT_EQ(host.typedQuestions[0].type, TQZLAskType::atInteger);
  EXPECT_EQ(host.typedQuestions[0].integer, 4);
  EXPECT_EQ(data.GetAskField(2)->AnsInt, 7);
  EXPECT_EQ(data.GetAskField(3)->AnsNumber, 0.0);
  // With value lists or questions in use, the bound items get their copies too.
  EXPECT_EQ(doc->PreviewCount(), 4);
}

TEST_F(PrintData, ListValuesFromTheHostsHandler) {
  data.AddListVal("Colour");
  TQZValList& list = *data.GetListVal(1);
  list.AddValue("Red");
  list.AddValue("Blue");
  list.SetAnsText("Gone");
  std::vector<std::string> items;
  EXPECT_EQ(doc->ListChoices(list, items), 0);  // the last answer is no longer there: the first
  EXPECT_EQ(items, (std::vector<std::string>{"Red", "Blue"}));

  doc->OnGetListValues = [](TObject*, const std::string& aName, TStrings& aList, bool& aFill) {
    aList = {aName + " 1", aName + " 2"};
    aFill = true;
  };
  list.SetAnsText("Colour 2");
  EXPECT_EQ(doc->ListChoices(list, items), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"Colour 1", "Colour 2"}));

  doc->OnGetListValues = [](TObject*, const std::string&, TStrings& aList, bool&) { aList = {"dropped"}; };
  doc->ListChoices(list, items);
  EXPECT_EQ(items, (std::vector<std::string>{"Red", "Blue"}));  // aFill left false: the list's own values
}

TEST_F(PrintData, PromptsOnAWorkerThreadAreRefused) {
  data.SetLinkData(true);
  data.AddAskVal("Lot");
  BoundText("?Lot");
  bool refused = false;
  std::thread worker([&] {
    try {
      doc->CheckPrintData();
    } catch (const EInvalidOpException&) {
      refused = true;
    }
  });
  worker.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(host.calls.empty());
  // Without anything to ask, a worker may plan a run.
  data.SetLinkData(false);
  std::thread quiet([&] { doc->CheckPrintData(); });
  quiet.join();
}

TEST_F(PrintData, PrinterIndexChoosesFromTheList) {
  doc->SetPrinterList(std::make_shared<TFixedPrinters>(std::vector<std::string>{"Office", "Labels"}));
  doc->PrintInfo().SetPrinterIndex(1);
  EXPECT_EQ(doc->SelectedPrinter(), "Labels");
  doc->PrintInfo().SetPrinterIndex(-99);
  EXPECT_EQ(doc->SelectedPrinter(), "Labels");
  doc->PrintInfo().SetPrinterIndex(2);
  EXPECT_EQ(doc->SelectedPrinter(), "Labels");
  doc->SetPrinterList(std::make_shared<TFixedPrinters>(std::vector<std::string>{"X"}, true));
  EXPECT_NO_THROW(doc->PrintInfo().SetPrinterIndex(0));
  EXPECT_EQ(doc->SelectedPrinter(), "Labels");
}

TEST_F(PrintData, ImageWithoutFileNameAsksForAPicture) {
  doc->OpenImgFolder = "/pictures";
  EXPECT_EQ(doc->NewImage(0, 0, 1000, 1000, "", false), nullptr);  // cancelled
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].path, "/pictures");
  ASSERT_EQ(host.fileRequests[0].filters.size(), 5u);
  EXPECT_EQ(host.fileRequests[0].filters[0].description, "All (*.png;*.jpg;*.jpeg;*.gif)");
  EXPECT_EQ(host.fileRequests[0].filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg", "*.jpeg", "*.gif"}));
  EXPECT_EQ(host.fileRequests[0].filters[4].description, "GIF Image File (*.gif)");
  EXPECT_EQ(doc->ItemsCount(), 0);
  // The map choice asks the map dialog instead (cancelled here), never the file dialog.
  int dialogs = 0;
  SetSelMapRunner([&dialogs](TfSelMap&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(doc->NewImage(0, 0, 1000, 1000, "", true), nullptr);
  SetSelMapRunner(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(host.fileRequests.size(), 1u);
}

}  // namespace
}  // namespace pnd
