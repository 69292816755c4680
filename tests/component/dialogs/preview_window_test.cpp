// The preview window: navigation, printing with the page restored afterwards, saving with its
// settings and the fit, the controls held while a job runs, and a failed job's message.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <mutex>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QToolButton>

#include "component/dialogs/preview_control.h"
#include "component/dialogs/preview_window.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/factory.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/exceptions.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/when_shown.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

using test::Tmp;

// A 3-by-7 sheet of framed labels: aLabels of them (no data), printing into a PDF file.
std::unique_ptr<TPondariVCL> Labels(int aLabels, test::TRecordingHostUI& aHost, const std::string& aPdf) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDMeasure& m = doc->Measure();
  m.SetPaperSizeMM(210, 297);
  m.SetLabelSizeMM(test::kLabelW, test::kLabelH);
  m.SetMarginLeft(0);
  m.SetMarginTop(test::kTopMargin);
  m.SetGapRows(0);  // three columns of 70 mm fill the paper's width
  m.SetGapColumns(0);
  m.SetRows(test::kSheetRows);
  m.SetColumns(test::kSheetColumns);
  m.SetLabelName("Framed");
  doc->PrintInfo().SetNumLabs(aLabels);
  TPNDFactory::AddBaseRectangle(*doc, 5000, 5000, 30000, 20000);
  doc->SetHostUI(&aHost);
  doc->SetPrinterList(std::make_shared<test::TPdfPrinters>(aPdf));
  doc->PrintInfo().SetPrinterIndex(0);
  return doc;
}

TEST(PreviewWindow, NavigationFollowsThePageAndItsCount) {
  test::TRecordingHostUI host;
  {
    auto doc = Labels(5, host, Tmp("one.pdf"));
    TfPreview w;
    w.Ini(doc.get());
    EXPECT_EQ(w.windowTitle(), "    Framed");
    EXPECT_EQ(w.edNumPage->text(), "1 / 1");
    EXPECT_TRUE(w.edNumPage->isReadOnly());
    for (QToolButton* b : {w.butFirst, w.butPrior, w.butNext, w.butLast}) EXPECT_FALSE(b->isEnabled());
  }
  auto doc = Labels(60, host, Tmp("three.pdf"));
  TfPreview w;
  w.Ini(doc.get());
  EXPECT_EQ(w.edNumPage->text(), "1 / 3");
  EXPECT_FALSE(w.edNumPage->isReadOnly());
  EXPECT_FALSE(w.butFirst->isEnabled());
  EXPECT_FALSE(w.butPrior->isEnabled());
  EXPECT_TRUE(w.butNext->isEnabled());
  w.butNext->click();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 2);
  EXPECT_EQ(w.edNumPage->text(), "2 / 3");
  for (QToolButton* b : {w.butFirst, w.butPrior, w.butNext, w.butLast}) EXPECT_TRUE(b->isEnabled());
  w.butLast->click();
  EXPECT_EQ(w.edNumPage->text(), "3 / 3");
  EXPECT_FALSE(w.butNext->isEnabled());
  EXPECT_FALSE(w.butLast->isEnabled());
  w.butFirst->click();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 1);
  w.pageWidth->click();
  EXPECT_EQ(w.Preview()->ViewType(), TQZLViewType::vtFitWidth);
  w.pageFull->click();
  EXPECT_EQ(w.Preview()->ViewType(), TQZLViewType::vtFitPage);
}

TEST(PreviewWindow, PrintingReturnsToThePageShownAndCancelChangesNothing) {
  test::TRecordingHostUI host;
  QFile::remove(QString::fromStdString(Tmp("printed.pdf")));
  auto doc = Labels(105, host, Tmp("printed.pdf"));
  int userAfter = 0;
  doc->OnAfterPrint = [&](TObject*) { ++userAfter; };
  TfPreview w;
  w.Ini(doc.get());
  ASSERT_EQ(doc->PrintInfo().PagesToPrint(), 5);
  w.butNext->click();
  w.butNext->click();
  ASSERT_EQ(doc->PrintInfo().CurrentPage(), 3);
  // Cancelled: no job, nothing to restore.
  w.butPrint->click();
  EXPECT_EQ(host.printDialogs, 1);
  EXPECT_FALSE(w.RestoreAfterPrint());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Tmp("printed.pdf"))));

  host.printAnswers.push_back(true);
  w.butPrint->click();
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "");
  EXPECT_EQ(test::RunCommand("pdfinfo '" + Tmp("printed.pdf") + "' | grep Pages | tr -s ' '"), "Pages: 5\n");
  EXPECT_EQ(userAfter, 1);
  QApplication::processEvents();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 3);
  EXPECT_EQ(w.edNumPage->text(), "3 / 5");
  EXPECT_TRUE(w.butPrint->isEnabled());

  // The plan made after the print has two pages: the window shows the last of them.
  host.printAnswers.push_back(true);
  w.butPrint->click();
  doc->WaitIdle();
  doc->PrintInfo().SetNumLabs(30);
  QApplication::processEvents();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 2);
  EXPECT_EQ(w.edNumPage->text(), "2 / 2");
}

TEST(PreviewWindow, SavingPassesItsSettingsAndFitExportsTheItemsExtents) {
  if (!test::HaveTool("identify")) GTEST_SKIP() << "ImageMagick missing";
  test::TRecordingHostUI host;
  auto doc = Labels(60, host, Tmp("unused.pdf"));
  TfPreview w;
  w.Ini(doc.get());
  EXPECT_FALSE(w.ckFit->isHidden());
  w.butNext->click();
  w.seQuality->SetValue(60);
  w.sfScale->SetValue(2);
  host.fileAnswers.push_back(Tmp("page"));
  w.SavePage(TQZLExport::exJPEG);
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].filters[0].patterns, std::vector<std::string>{"*.jpeg"});
  const std::string jpeg = Tmp("page.jpeg");
  EXPECT_EQ(test::RunCommand("identify -format '%Q %w %h' '" + jpeg + "'"), "60 1587 2245");

  // Fit gives the items' extents (page 0), not the sheet.
  w.ckFit->setChecked(true);
  w.sfScale->SetValue(1);
  host.fileAnswers.push_back(Tmp("fit.png"));
  w.SavePage(TQZLExport::exPNG);
  doc->WaitIdle();
  doc->ExportDoc(TQZLExport::exPNG, Tmp("direct.png"), 0, 1, 100, false, false, true);
  doc->WaitIdle();
  const QImage fit(QString::fromStdString(Tmp("fit.png")));
  EXPECT_EQ(fit.size(), QImage(QString::fromStdString(Tmp("direct.png"))).size());
  EXPECT_LT(fit.width(), 200);

  // A value list hides Fit.
  doc->Data().AddListVal("Sizes");
  TfPreview listed;
  listed.Ini(doc.get());
  EXPECT_TRUE(listed.ckFit->isHidden());
}

// Saving as XPS writes the shown page as paths and glyphs, one text per label, no page picture.
TEST(PreviewWindow, SavingXpsWritesThePageAsPathsAndGlyphs) {
  if (!test::HaveTool("unzip")) GTEST_SKIP() << "unzip missing";
  test::TRecordingHostUI host;
  auto doc = Labels(5, host, Tmp("unused.pdf"));
  TPNDFactory::AddBaseText(*doc, 6000, 8000)->SetText("Preview XPS");
  TfPreview w;
  w.Ini(doc.get());
  host.fileAnswers.push_back(Tmp("page"));
  w.SavePage(TQZLExport::exXPS);
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].filters[0].patterns, std::vector<std::string>{"*.xps"});
  const std::string xps = Tmp("page.xps");
  const std::string page = test::RunCommand("unzip -p '" + xps + "' Documents/1/Pages/1.fpage");
  size_t texts = 0;
  for (size_t at = page.find("UnicodeString=\"Preview XPS\""); at != std::string::npos;
       at = page.find("UnicodeString=\"Preview XPS\"", at + 1))
    ++texts;
  EXPECT_EQ(texts, 5u);
  EXPECT_EQ(test::RunCommand("unzip -Z1 '" + xps + "'").find("Resources/Images/"), std::string::npos);
}

// A printer list whose job waits at its first page until released.
class THeldPrinters : public test::TPdfPrinters {
 public:
  using TPdfPrinters::TPdfPrinters;
  void JobReady(const QPrinter& aPrinter) const override {
    TPdfPrinters::JobReady(aPrinter);
    std::unique_lock<std::mutex> lock(gate);
    started = true;
    opened.notify_all();
    opened.wait(lock, [this] { return released; });
  }
  void WaitStarted() const {
    std::unique_lock<std::mutex> lock(gate);
    opened.wait(lock, [this] { return started; });
  }
  void Release() const {
    std::lock_guard<std::mutex> lock(gate);
    released = true;
    opened.notify_all();
  }
  mutable std::mutex gate;
  mutable std::condition_variable opened;
  mutable bool started = false, released = false;
};

TEST(PreviewWindow, NothingTouchesTheDocumentWhileAJobRuns) {
  test::TRecordingHostUI host;
  auto doc = Labels(60, host, Tmp("held.pdf"));
  auto held = std::make_shared<THeldPrinters>(Tmp("held.pdf"));
  doc->SetPrinterList(held);
  TfPreview w;
  w.Ini(doc.get());
  w.butNext->click();
  host.printAnswers.push_back(true);
  w.butPrint->click();
  held->WaitStarted();
  ASSERT_TRUE(doc->JobRunning());
  for (QToolButton* b : {w.butFirst, w.butPrior, w.butNext, w.butLast, w.butPrint, w.butSave})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // The page buttons' actions and the preview's painting keep away from the document.
  w.GoFirst();
  w.SavePage(TQZLExport::exPNG);
  EXPECT_TRUE(host.fileRequests.empty());
  const int64_t draws = w.Preview()->DrawCount();
  doc->Notify(6);
  EXPECT_EQ(w.Preview()->DrawCount(), draws);
  held->Release();
  // Closing waits for the job.
  w.done(QDialog::Accepted);
  EXPECT_FALSE(doc->JobRunning());
  QApplication::processEvents();
  EXPECT_TRUE(w.butPrint->isEnabled());
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 2);
  EXPECT_GT(w.Preview()->DrawCount(), draws);

  // A window freed while its job runs waits for it; the job's end and the after-print call then
  // find no window and touch nothing.
  auto second = std::make_shared<THeldPrinters>(Tmp("held2.pdf"));
  doc->SetPrinterList(second);
  auto gone = std::make_unique<TfPreview>();
  gone->Ini(doc.get());
  host.printAnswers.push_back(true);
  gone->butPrint->click();
  second->WaitStarted();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    second->Release();
  });
  gone.reset();
  release.join();
  EXPECT_FALSE(doc->JobRunning());
  QApplication::processEvents();
  EXPECT_EQ(doc->LastJobError(), "");
}

TEST(PreviewWindow, AFailedJobsTextReachesTheMessageBox) {
  test::TRecordingHostUI host;
  auto doc = Labels(5, host, Tmp("unused.pdf"));
  std::string userSaw = "none";
  doc->OnJobEnd = [&](const std::string& e) { userSaw = e; };
  {
    TfPreview w;
    w.Ini(doc.get());
    host.fileAnswers.push_back(Tmp("missing/folder/page.png"));
    w.SavePage(TQZLExport::exPNG);
    doc->WaitIdle();
    QApplication::processEvents();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, THostMessageKind::Error);
    EXPECT_EQ(host.messages[0].text, doc->LastJobError());
    EXPECT_EQ(userSaw, doc->LastJobError());
  }
  // The component's own handlers are back once the window has gone.
  doc->OnJobEnd("x");
  EXPECT_EQ(userSaw, "x");
}

// Page moves stay within the run's pages, whoever asks.
TEST(PreviewWindow, PageMovesStayWithinTheRun) {
  test::TRecordingHostUI host;
  auto doc = Labels(60, host, Tmp("unused.pdf"));
  TfPreview w;
  w.Ini(doc.get());
  w.GoPrior();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 1);
  w.GoLast();
  w.GoNext();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 3);
  EXPECT_EQ(w.edNumPage->text(), "3 / 3");
}

// The print prints what its dialog chose: copies, collation and pages of the run as the preview
// numbers them, into the list's PDF printer or a PDF file the dialog names; the window returns to
// the page it showed. What the job cannot print is refused with its reason, and nothing is written.
TEST(PreviewWindow, PrintPrintsWhatTheDialogChose) {
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  test::TRecordingHostUI host;
  const std::string listed = Tmp("chosen-list.pdf"), named = Tmp("chosen-file.pdf");
  auto doc = test::NewSheet(Tmp("chosen.csv"), 45, false);  // 3 pages
  doc->SetHostUI(&host);
  doc->SetPrinterList(std::make_shared<test::TPdfPrinters>(listed));
  doc->PrintInfo().SetPrinterIndex(0);
  TfPreview w;
  w.Ini(doc.get());
  w.GoNext();
  struct TCase {
    int copies;
    bool collate;
    int from, to;
    bool toNamedFile;
    std::vector<int> pages;  // the run's pages, in the file's order; empty: refused
    const char* error;
  };
  const TCase cases[] = {
      {2, true, 2, 3, false, {2, 3, 2, 3}, ""},
      {2, false, 2, 3, true, {2, 2, 3, 3}, ""},
      {1, true, 0, 0, false, {1, 2, 3}, ""},
      {1, true, 3, 4, false, {}, "Pages 3 to 4 are not pages of the run: it has 3 pages"},
      {0, true, 0, 0, false, {}, "0 copies cannot be printed: a job prints 1 to 999 copies"},
      {1000, true, 0, 0, false, {}, "1000 copies cannot be printed: a job prints 1 to 999 copies"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies, pages " + std::to_string(c.from) + "-" + std::to_string(c.to));
    QFile::remove(QString::fromStdString(listed));
    QFile::remove(QString::fromStdString(named));
    host.messages.clear();
    host.printAnswers.push_back(true);
    host.printChoices = [&](QPrinter& p) {
      p.setCopyCount(c.copies);
      p.setCollateCopies(c.collate);
      p.setPrintRange(c.from > 0 ? QPrinter::PageRange : QPrinter::AllPages);
      p.setFromTo(c.from, c.to);
      if (c.toNamedFile) p.setOutputFileName(QString::fromStdString(named));
    };
    w.butPrint->click();
    doc->WaitIdle();
    QApplication::processEvents();
    EXPECT_EQ(host.printOffers.back().pages, 3);
    EXPECT_EQ(doc->PrintInfo().CurrentPage(), 2);
    EXPECT_EQ(w.edNumPage->text(), "2 / 3");
    if (c.pages.empty()) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, c.error);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(listed)));
      continue;
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(doc->LastJobError(), "");
    EXPECT_EQ(QFile::exists(QString::fromStdString(listed)), !c.toNamedFile);
    EXPECT_EQ(test::RunPagesOf(c.toNamedFile ? named : listed), c.pages);
  }
}

TEST(PreviewWindow, LauncherShowsTheWindowOnTheDocument) {
  test::TRecordingHostUI host;
  auto doc = Labels(5, host, Tmp("unused.pdf"));
  bool shown = false;
  test::WhenShown<TfPreview>([&](TfPreview* w) {
    shown = w->Preview()->Pondari() == doc.get();
    w->butClose->click();
  });
  doc->Preview();
  EXPECT_TRUE(shown);
  // Off the main thread nothing opens.
  std::thread([&] { EXPECT_THROW(doc->Preview(), EInvalidOpException); }).join();
}

}  // namespace
}  // namespace pnd
