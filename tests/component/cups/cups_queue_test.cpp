// Printing through a real CUPS queue: the program starts its own CUPS daemon (as root) on a
// configuration in a temporary folder, listening on a socket there, with one queue on a file:
// device whose PPD's only filter is a pass-through script that notes each job's title and copies.
// CUPS_SERVER points Qt at the daemon before Qt starts; the sheet prints through the ordinary
// printer list (Qt's CUPS printers), each label's picture in its place. A queue that refuses jobs,
// a paused queue, a printer index the list does not have, the preview's copies and pages, a queue
// gone before its job and a daemon that does not answer each give the job's outcome they should.
// Without cupsd, lpadmin, root or an answer within 10 s the tests are skipped with the reason.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QPrinter>

#include <cups/cups.h>

#include "component/component_startup.h"
#include "component/dialogs/preview_window.h"
#include "document/print_info.h"
#include "render/image_component.h"
#include "support/document_fixture.h"
#include "support/recording_host_ui.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kQueue = "pondari";

const char* const kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PONDARI.PPD"
*Manufacturer: "Pondari"
*Product: "(Pondari PDF file)"
*ModelName: "Pondari PDF file"
*ShortNickName: "Pondari PDF file"
*NickName: "Pondari PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 pondari-pass"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

void WriteText(const fs::path& aPath, const std::string& aText, fs::perms aPerms) {
  std::ofstream(aPath, std::ios::binary) << aText;
  fs::permissions(aPath, aPerms);
}

// The daemon of this program: started once before Qt, stopped by its PID at the end.
class TCupsDaemon {
 public:
  bool ok = false;
  std::string reason;
  fs::path dir;

  std::string Socket() const { return (dir / "cups.sock").string(); }
  fs::path Output() const { return dir / "out.pdf"; }
  fs::path Notes() const { return dir / "notes"; }

  void Start() {
    if (geteuid() != 0) return Fail("the test runs as root only (cupsd, lpadmin and the filter's ownership)");
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin"})
      if (access(tool, X_OK) != 0) return Fail(std::string(tool) + " is not installed");
    char pattern[] = "/tmp/pondari-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return Fail("no temporary folder");
    dir = pattern;
    // The filters run as CUPS's unprivileged user: it passes through the folder and notes jobs.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"bin/filter", "spool", "tmp", "cache", "state", "log"}) fs::create_directories(dir / sub);
    for (const char* sub : {"backend", "daemon", "notifier"})
      if (fs::exists(fs::path("/usr/lib/cups") / sub)) fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, dir / "bin" / sub);
    // A raw queue writes nothing to a file: device, so the PPD names one filter, which passes the
    // PDF through unchanged and notes the job's title and copies.
    WriteText(dir / "bin/filter/pondari-pass",
              "#!/bin/sh\necho \"title=$3 copies=$4\" >> '" + Notes().string() +
                  "'\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n",
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
    WriteText(Notes(), "", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    WriteText(dir / "pondari.ppd", kPpd, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    WriteText(dir / "cupsd.conf",
              "Listen " + Socket() +
                  "\nLogLevel warn\nWebInterface No\nBrowsing No\n<Location />\n  Order allow,deny\n  Allow all\n"
                  "</Location>\n",
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const std::string d = dir.string();
    WriteText(dir / "cups-files.conf",
              "FileDevice Yes\nServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nTempDir " +
                  d + "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nAccessLog " + d +
                  "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d + "/log/page_log\n",
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    pid = fork();
    if (pid == 0) {
      const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) return Fail("cupsd could not be started");
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(Socket())) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        return Fail("cupsd ended at once: " + test::ReadFileBytes(d + "/log/error_log"));
      }
      if (std::chrono::steady_clock::now() > until) return Fail("cupsd did not answer within 10 s");
      std::this_thread::sleep_for(50ms);
    }
    int status = 0;
    const std::string added = test::RunCommand("/usr/sbin/lpadmin -h '" + Socket() + "' -p " + kQueue +
                                                   " -E -v 'file://" + Output().string() + "' -P '" + d +
                                                   "/pondari.ppd' 2>&1",
                                               &status);
    if (status != 0) return Fail("lpadmin could not add the queue: " + added);
    ok = true;
  }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    if (!dir.empty()) fs::remove_all(dir);
  }

 private:
  void Fail(const std::string& aReason) {
    reason = aReason;
    Stop();
  }
  pid_t pid = -1;
};

TCupsDaemon& Daemon() {
  static TCupsDaemon cups;
  return cups;
}

// Waits up to 10 s for the daemon to finish the job: the filter has noted it and the file: device
// holds a whole PDF.
bool JobDone(const TCupsDaemon& d) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    const std::string pdf = fs::exists(d.Output()) ? test::ReadFileBytes(d.Output().string()) : std::string();
    if (!test::ReadFileBytes(d.Notes().string()).empty() && pdf.find("%%EOF") != std::string::npos) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// A CUPS command against the test's daemon: aTool -h socket aArgs; its output (and exit status).
std::string Cups(const std::string& aTool, const std::string& aArgs, int* aStatus = nullptr) {
  return test::RunCommand(aTool + " -h '" + Daemon().Socket() + "' " + aArgs + " 2>&1", aStatus);
}

// Before a job: no notes, no output, every queue accepting, running and empty of jobs.
void Fresh(const TCupsDaemon& d) {
  Cups("/usr/bin/cancel", "-a");
  Cups("/usr/sbin/cupsaccept", kQueue);
  Cups("/usr/sbin/cupsenable", kQueue);
  test::RunCommand("truncate -s 0 '" + d.Notes().string() + "'");
  fs::remove(d.Output());
}

// Points aDoc at the daemon's queue through Qt's printer list; false when Qt does not list it.
bool OnQueue(TPondariVCL& aDoc) {
  auto printers = std::make_shared<TQtPrinterList>();
  const std::vector<std::string> names = printers->PrinterNames();
  const auto queue = std::find(names.begin(), names.end(), kQueue);
  aDoc.SetPrinterList(printers);
  aDoc.PrintInfo().SetPrinterIndex(static_cast<int32_t>(queue - names.begin()));
  return queue != names.end();
}

// The 45-label sheet (3 pages of rows N001 ...) on the queue.
std::unique_ptr<TPondariVCL> SheetOnQueue(const TCupsDaemon& d) {
  auto doc = test::NewSheet((d.dir / "rows45.csv").string(), 45, false);
  EXPECT_TRUE(OnQueue(*doc)) << "the daemon's queue is not among Qt's printers";
  return doc;
}

std::string PrintNow(TPondariVCL& aDoc) {
  aDoc.Print();
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

#define NEED_DAEMON(d)                                                              \
  if (!(d).ok) GTEST_SKIP() << "CUPS daemon not available: " << (d).reason;         \
  if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";           \
  Fresh(d)

// An item that makes the queue refuse jobs while the job is drawn: after the queue was asked.
class TRejectingItem : public test::TTestItem {
 public:
  using TTestItem::TTestItem;
  void Print(TPNDBaseDraw&) override {
    if (!done) Cups("/usr/sbin/cupsreject", std::string("-r 'Jammed' ") + kQueue);
    done = true;
  }
  bool done = false;
};

// A queue that does not take jobs fails the job with CUPS's reason, asked before the job or
// answered to it; nothing reaches the queue. A paused queue takes the job and says so.
TEST(CupsQueue, ARefusingQueueFailsTheJobAndAPausedOneWarns) {
  TCupsDaemon& d = Daemon();
  NEED_DAEMON(d);
  auto doc = SheetOnQueue(d);
  Cups("/usr/sbin/cupsreject", std::string("-r 'Out of labels' ") + kQueue);
  EXPECT_EQ(PrintNow(*doc), "Queue \"pondari\" does not accept jobs (CUPS: \"Out of labels\")");
  Cups("/usr/sbin/cupsaccept", kQueue);

  TPNDBaseItem::Create<TRejectingItem>(*doc, false, TQZLItemType::itRectangle);
  const std::string refused = PrintNow(*doc);
  EXPECT_TRUE(refused.rfind("CUPS refused the job for queue \"pondari\": ", 0) == 0) << refused;
  EXPECT_GT(refused.size(), std::string("CUPS refused the job for queue \"pondari\": ").size()) << refused;
  EXPECT_EQ(Cups("/usr/bin/lpstat", std::string("-o ") + kQueue), "");
  EXPECT_EQ(test::ReadFileBytes(d.Notes().string()), "");
  Cups("/usr/sbin/cupsaccept", kQueue);

  Cups("/usr/sbin/cupsdisable", std::string("-r 'Changing the roll' ") + kQueue);
  EXPECT_EQ(PrintNow(*doc), "");
  EXPECT_EQ(doc->LastJobWarning(),
            "Queue \"pondari\" is paused: the job waits in it until the queue is resumed (CUPS: \"Changing the roll\")");
  EXPECT_NE(Cups("/usr/bin/lpstat", std::string("-o ") + kQueue), "");  // held there
  Fresh(d);
  EXPECT_EQ(PrintNow(*doc), "");
  EXPECT_EQ(doc->LastJobWarning(), "");
  ASSERT_TRUE(JobDone(d));
}

// An index the list does not have prints on the default queue where one is set, and fails naming
// the index where none is.
TEST(CupsQueue, AnIndexOutsideTheListGoesToTheDefaultQueueOrFails) {
  TCupsDaemon& d = Daemon();
  NEED_DAEMON(d);
  // No default: the one queue made the default is removed.
  Cups("/usr/sbin/lpadmin", "-p spare -E -v file:///dev/null");
  Cups("/usr/sbin/lpadmin", "-d spare");
  Cups("/usr/sbin/lpadmin", "-x spare");
  auto doc = test::NewSheet((d.dir / "rows45.csv").string(), 45, false);
  doc->SetPrinterList(std::make_shared<TQtPrinterList>());
  doc->PrintInfo().SetPrinterIndex(7);
  EXPECT_EQ(PrintNow(*doc), "Printer 7 is not in the list of 1 printer and there is no default printer");
  EXPECT_EQ(test::ReadFileBytes(d.Notes().string()), "");
  Cups("/usr/sbin/lpadmin", std::string("-d ") + kQueue);
  EXPECT_EQ(PrintNow(*doc), "");
  ASSERT_TRUE(JobDone(d));
  EXPECT_EQ(test::RunPagesOf(d.Output().string()), (std::vector<int>{1, 2, 3}));
}

// The preview prints what its dialog chose on the queue: 2 copies of page 2 send page 2 alone
// with 2 copies; a queue gone between the choice and the job fails the job, naming it.
TEST(CupsQueue, ThePreviewSendsTheChosenCopiesAndPages) {
  TCupsDaemon& d = Daemon();
  NEED_DAEMON(d);
  test::TRecordingHostUI host;
  auto doc = SheetOnQueue(d);
  doc->SetHostUI(&host);
  TfPreview w;
  w.Ini(doc.get());
  w.GoLast();
  host.printAnswers.push_back(true);
  host.printChoices = [](QPrinter& p) {
    p.setPrinterName(kQueue);
    p.setCopyCount(2);
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 2);
  };
  w.PrintPages();
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  ASSERT_TRUE(JobDone(d));
  EXPECT_EQ(test::ReadFileBytes(d.Notes().string()), "title=Sheet of rows copies=2\n");
  EXPECT_EQ(test::RunPagesOf(d.Output().string()), std::vector<int>{2});
  QApplication::processEvents();
  EXPECT_EQ(doc->PrintInfo().CurrentPage(), 3);

  Cups("/usr/sbin/lpadmin", "-p gone -E -v file:///dev/null");
  host.printAnswers.push_back(true);
  host.printChoices = [](QPrinter& p) {
    p.setPrinterName("gone");
    Cups("/usr/sbin/lpadmin", "-x gone");
  };
  w.PrintPages();
  doc->WaitIdle();
  EXPECT_EQ(doc->LastJobError(), "Printer \"gone\" is not among the 1 printer any more");
}

// A daemon that does not answer: the job's error says so.
TEST(CupsQueue, ADaemonThatDoesNotAnswerIsNamed) {
  TCupsDaemon& d = Daemon();
  NEED_DAEMON(d);
  auto doc = SheetOnQueue(d);
  const std::string dead = (d.dir / "no-daemon.sock").string();
  setenv("CUPS_SERVER", dead.c_str(), 1);
  cupsSetServer(nullptr);  // this thread reads the address again
  const std::string error = PrintNow(*doc);
  setenv("CUPS_SERVER", d.Socket().c_str(), 1);
  cupsSetServer(nullptr);
  EXPECT_TRUE(error.find("the CUPS daemon at " + dead + " does not answer") != std::string::npos) << error;
}

TEST(CupsQueue, TheSheetPrintsThroughARealQueue) {
  TCupsDaemon& d = Daemon();
  if (!d.ok) GTEST_SKIP() << "CUPS daemon not available: " << d.reason;
  Fresh(d);
  if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftotext")) GTEST_SKIP() << "pdfinfo or pdftotext missing";
  auto doc = test::NewSheet((d.dir / "rows.csv").string(), 30);
  // A red picture of 20 x 20 mm at (45, 5) mm on every label.
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(230, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString((d.dir / "red.png").string()), "PNG"));
  doc->ImageFolder = d.dir.string();
  ASSERT_NE(TPNDFactory::AddImage(*doc, 45, 5, 20, 20, (d.dir / "red.png").string()), nullptr);
  ASSERT_TRUE(OnQueue(*doc)) << "the daemon's queue is not among Qt's printers";
  doc->PrintInfo().SetCopies(2);
  doc->SetModified(false);  // a saved document: printing must not mark it modified
  doc->Print();
  doc->WaitIdle();
  ASSERT_EQ(doc->LastJobError(), "");
  ASSERT_TRUE(JobDone(d)) << test::ReadFileBytes((d.dir / "log/error_log").string());

  EXPECT_EQ(test::ReadFileBytes(d.Notes().string()), "title=Sheet of rows copies=2\n");
  const std::string pdf = d.Output().string();
  const std::string info = test::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
  const test::TPages pages = test::Words(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (int label = 1; label <= 30; ++label) {
    const test::TSheetCell cell = test::CellOfLabel(label);
    int found = 0;
    for (const test::TWord& w : pages[static_cast<size_t>(cell.page - 1)])
      if (w.text == test::RowName(label)) {
        ++found;
        EXPECT_TRUE(test::InCell(w, cell.row, cell.column)) << w.text;
      }
    EXPECT_EQ(found, 1) << test::RowName(label);
  }
  // Every label's picture in its place, at 50 dpi: red at the middle of the picture.
  for (int page = 1; page <= 2; ++page) {
    const std::string stem = (d.dir / ("page" + std::to_string(page))).string();
    test::RunCommand("pdftoppm -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile -png '" +
                     pdf + "' '" + stem + "' 2>&1");
    const QImage image(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(image.isNull()) << "pdftoppm gave no page " << page;
    for (int label = 21 * (page - 1) + 1; label <= std::min(30, 21 * page); ++label) {
      const test::TSheetCell cell = test::CellOfLabel(label);
      const double x = test::kLabelW * (cell.column - 1) + 55, y = test::kTopMargin + test::kLabelH * (cell.row - 1) + 15;
      const QRgb px = image.pixel(static_cast<int>(x / 25.4 * 50), static_cast<int>(y / 25.4 * 50));
      EXPECT_TRUE(qRed(px) > 200 && qGreen(px) < 60 && qBlue(px) < 60)
          << "label " << label << ": " << qRed(px) << "," << qGreen(px) << "," << qBlue(px);
    }
  }
  EXPECT_FALSE(doc->Modified());
}

}  // namespace
}  // namespace pnd

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  pnd::TCupsDaemon& cups = pnd::Daemon();
  if (!::testing::GTEST_FLAG(list_tests)) cups.Start();
  // Qt's CUPS printer support asks the server CUPS_SERVER names, read when Qt first asks; the
  // default printer is the daemon's alone.
  if (cups.ok) setenv("CUPS_SERVER", cups.Socket().c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  pnd::StartupComponent();
  int qtArgc = 1;
  char name[] = "cups-queue-test";
  char* qtArgv[] = {name, nullptr};
  int result = 0;
  {
    QApplication app(qtArgc, qtArgv);
    result = RUN_ALL_TESTS();
  }
  cups.Stop();
  return result;
}
