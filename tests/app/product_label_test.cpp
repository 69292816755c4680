// The generate button end to end: Taldor's window, offscreen, builds the product label in its
// component, writes product_label.svg beside the test program and asks the shell to open it. The
// file is compared byte for byte with a committed golden file, checked by xmllint, rendered by
// rsvg-convert and its Code 39 read back by ZXingReader. Failures (a folder that cannot be written,
// a write that breaks off, an exception inside the update bracket) are reported through the host
// seam, open nothing and leave the window ready for the next click.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/change_kinds.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/text/text_measure.h"
#include "support/barcode_reader.h"
#include "support/golden_file.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

const std::string kGolden = std::string(PONDARI_TEST_DATA) + "/product_label.svg";

class ProductLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(button, nullptr);
    fs::remove(LabelFile());
  }

  void Click() { QTest::mouseClick(button, Qt::LeftButton); }
  std::string LabelFile() const { return form.AppPath() + "product_label.svg"; }
  void SetSizes(int w, int l, int h) {
    form.findChild<QSpinBox*>("seWidth")->setValue(w);
    form.findChild<QSpinBox*>("seLong")->setValue(l);
    form.findChild<QSpinBox*>("seHeight")->setValue(h);
  }
  std::vector<const TPNDArrowLine*> Arrows() const {
    std::vector<const TPNDArrowLine*> arrows;
    for (int i = 0; i < form.Document().ItemsCount(); ++i) {
      if (auto* a = dynamic_cast<const TPNDArrowLine*>(&form.Document().ItemAt(i))) arrows.push_back(a);
    }
    return arrows;
  }
  // A scratch folder of its own for each test.
  std::string Scratch(const std::string& name) const {
    const fs::path dir = fs::path(PONDARI_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
  }

  test::TRecordingHostUI host;
  TFMain form{host};
  QPushButton* button = form.findChild<QPushButton*>("butGenerate");
};

// The golden file was measured with these faces; on another system its widths would differ.
TEST_F(ProductLabelTest, FacesOfTheGoldenFile) {
  struct Case {
    const char* family;
    bool bold;
    const char* file;
  };
  const Case cases[] = {{"Verdana", true, "DejaVuSans-Bold.ttf"}, {"Arial", false, "LiberationSans-Regular.ttf"}};
  for (const Case& k : cases) {
    int32_t a = 0, d = 0, u = 0, lh = 0;
    double r = 0;
    TPNDCalc::FontSettings(k.family, 5000, k.bold, false, a, d, u, lh, r);
    const std::string face = TPNDCalc::CurrentFaceFile();
    EXPECT_EQ(fs::path(face).filename().string(), k.file) << k.family;
  }
}

TEST_F(ProductLabelTest, ClickWritesTheGoldenFileBesideTheProgramAndOpensIt) {
  const std::string exeDir = fs::canonical("/proc/self/exe").parent_path().string();
  ASSERT_EQ(form.AppPath(), exeDir + "/");

  Click();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  const std::string written = ReadFileBytes(LabelFile());
  test::ExpectGoldenFile(kGolden, written);
  EXPECT_EQ(written.rfind("\xEF\xBB\xBF<svg ", 0), 0u) << "byte-order mark first";
  EXPECT_EQ(written.substr(written.size() - 8), "</svg>\r\n");
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], LabelFile());
  EXPECT_EQ(host.calls, std::vector<std::string>{"ShellOpen"});

  // The same inputs give the same file again, and one more open request.
  fs::remove(LabelFile());
  Click();
  EXPECT_EQ(ReadFileBytes(LabelFile()), written);
  EXPECT_EQ(host.opened, (std::vector<std::string>{LabelFile(), LabelFile()}));
  EXPECT_TRUE(host.messages.empty());
}

// Texts beyond ASCII (accents, Polish letters) in every field that is written as text: the file
// carries them as UTF-8 and the viewers check (scripts/svg-viewer-check.py) renders this golden
// file beside the default one.
TEST_F(ProductLabelTest, NonAsciiTextsWriteTheirGoldenFile) {
  const std::string golden = std::string(PONDARI_TEST_DATA) + "/product_label_cafe.svg";
  form.findChild<QLineEdit*>("edName")->setText(QString::fromUtf8("Café Łódź"));
  form.findChild<QPlainTextEdit*>("memAddress")->setPlainText(QString::fromUtf8("Rue de l'Église 5\nŁódź"));
  form.findChild<QLineEdit*>("edProduct")->setText(QString::fromUtf8("Crème brûlée Żółć"));
  Click();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  const std::string written = ReadFileBytes(LabelFile());
  test::ExpectGoldenFile(golden, written);
  for (const char* text : {">Café Łódź</text>", ">Łódź</text>", ">Crème brûlée Żółć</text>"})
    EXPECT_NE(written.find(text), std::string::npos) << text;
}

// The window's component starts with the line-end size of 1.5 mm; emptying the document for the
// label keeps the settings, so every arrow head of the sketch is 1.5 mm.
TEST_F(ProductLabelTest, ArrowHeadsTakeTheComponentsLineEndSize) {
  TPondariVCL& doc = form.Document();
  EXPECT_FLOAT_EQ(doc.Settings().TermSize(), 1.5f);
  EXPECT_FLOAT_EQ(doc.Settings().LinkGap(), 5.0f);
  EXPECT_EQ(doc.Measure().Rows(), 7);
  EXPECT_EQ(doc.Measure().Columns(), 3);
  EXPECT_EQ(doc.Measure().PaperName(), "A4");
  EXPECT_FALSE(doc.Measure().ContinousPaper());

  Click();
  EXPECT_FLOAT_EQ(doc.Settings().TermSize(), 1.5f);
  EXPECT_TRUE(doc.Measure().ContinousPaper());
  EXPECT_EQ(doc.Measure().BasePaperWidth(), 120000);
  EXPECT_EQ(doc.Measure().BasePaperHeight(), 90000);
  EXPECT_EQ(doc.ItemsCount(), 20);
  const auto arrows = Arrows();
  ASSERT_EQ(arrows.size(), 3u);
  for (const TPNDArrowLine* a : arrows) {
    EXPECT_EQ(a->BaseSizeFrom(), 1500);
    EXPECT_EQ(a->BaseSizeTo(), 1500);
    EXPECT_EQ(a->GetFromType(), TQZLTermType::ttArrow);
    EXPECT_EQ(a->GetToType(), TQZLTermType::ttArrow);
  }
  // One click is one undo step.
  EXPECT_FALSE(doc.IsUndoEmpty());
  EXPECT_FALSE(doc.States().Contains(TPondariState::lsUpdating));
}

TEST_F(ProductLabelTest, ArrowTextsFollowTheSpinEdits) {
  struct Case {
    int w, l, h;
    std::vector<std::string> texts;  // height, width, length, in drawing order
  };
  const Case cases[] = {{100, 100, 100, {"100 cm", "100 cm", "100 cm"}}, {10, 99, 5, {"5 cm", "10 cm", "99 cm"}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.texts[0]);
    SetSizes(k.w, k.l, k.h);
    Click();
    ASSERT_TRUE(host.messages.empty());
    std::vector<std::string> texts;
    for (const TPNDArrowLine* a : Arrows()) texts.push_back(a->DText());
    EXPECT_EQ(texts, k.texts);
    const std::string svg = ReadFileBytes(LabelFile());
    for (const std::string& t : k.texts) {
      EXPECT_NE(svg.find(">" + t + "</text>"), std::string::npos) << t;
    }
  }
}

// The written file is well-formed, renders, and its barcode reads back as the product code.
TEST_F(ProductLabelTest, FileIsWellFormedAndItsBarcodeDecodes) {
  for (const char* tool : {"xmllint", "rsvg-convert", "ZXingReader"}) {
    if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  Click();
  ASSERT_TRUE(fs::exists(LabelFile()));

  int rc = -1;
  const std::string lint = test::RunCommand("xmllint --noout " + test::Quoted(LabelFile()) + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << lint;

  // 20 pixels per millimetre: a 0.3 mm module spans 6 pixels. White behind the transparent page.
  const std::string png = Scratch("render") + "/label.png";
  test::RunCommand("rsvg-convert -w 2400 -h 1800 -b white -f png -o " + test::Quoted(png) + " " +
                       test::Quoted(LabelFile()) + " 2>&1",
                   &rc);
  ASSERT_EQ(rc, 0);
  const test::DecodeResult r = test::DecodeFile(png, "-noscale -format Code39");
  ASSERT_TRUE(r.found) << "no barcode found in " << png;
  EXPECT_EQ(r.format, "Code39");
  EXPECT_EQ(r.text, "CA7893P");
}

// The code goes to the symbol as typed (Code 39 upper-cases letters itself) and is encoded.
TEST_F(ProductLabelTest, ProductCodeReachesTheBarcode) {
  auto barcode = [&]() -> const TPNDBarcode* {
    for (int i = 0; i < form.Document().ItemsCount(); ++i) {
      if (auto* b = dynamic_cast<const TPNDBarcode*>(&form.Document().ItemAt(i))) return b;
    }
    return nullptr;
  };
  Click();
  ASSERT_NE(barcode(), nullptr);
  EXPECT_EQ(barcode()->GetBarCode(), "CA7893P");
  EXPECT_EQ(barcode()->GetCodeType(), TQZLBarType::btCODE39);
  EXPECT_TRUE(barcode()->IsValid());

  form.findChild<QLineEdit*>("edProdCode")->setText(QStringLiteral("ab-1 $/+%.Z"));
  Click();
  ASSERT_NE(barcode(), nullptr);
  EXPECT_EQ(barcode()->GetBarCode(), "ab-1 $/+%.Z");
  EXPECT_TRUE(barcode()->IsValid());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.opened.size(), 2u);
}

// A code that Code 39 cannot encode would give a label without a barcode. It is refused before
// the document is touched: one message naming each character that cannot be encoded (as typed,
// also one without a Windows-1252 byte), nothing written or opened, the earlier label kept, and
// the next click with a good code works as usual.
TEST_F(ProductLabelTest, CodeThatCode39CannotEncodeIsRefused) {
  struct Case {
    const char* code;
    std::vector<std::string> named;
    std::vector<std::string> notNamed;
  };
  const Case cases[] = {
      {"CAF\xC3\xA9" "1", {"\"\xC3\xA9\""}, {"\"C\"", "\"1\""}},
      {"AB*12", {"\"*\""}, {"\"A\"", "\"1\""}},
      {"*", {"\"*\""}, {}},
      {"\xC5\x81\xC3\x93" "D\xC5\xB9 \xC5\x81", {"\"\xC5\x81\", \"\xC3\x93\", \"\xC5\xB9\""}, {"\"?\"", "\"D\""}},
  };
  form.SetAppPath(Scratch("refused"));
  Click();
  const std::string earlier = ReadFileBytes(LabelFile());
  ASSERT_FALSE(earlier.empty());
  ASSERT_EQ(host.opened.size(), 1u);
  TPondariVCL& doc = form.Document();
  const int items = doc.ItemsCount();
  const bool undoEmpty = doc.IsUndoEmpty();
  auto* edit = form.findChild<QLineEdit*>("edProdCode");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host.messages.clear();
    edit->setText(QString::fromUtf8(c.code));
    Click();
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0].text;
    EXPECT_EQ(host.messages[0].buttons, THostButtons::Ok);
    for (const std::string& n : c.named) EXPECT_NE(text.find(n), std::string::npos) << text;
    for (const std::string& n : c.notNamed) EXPECT_EQ(text.find(n), std::string::npos) << text;
    EXPECT_EQ(host.opened.size(), 1u) << "nothing opened";
    EXPECT_EQ(ReadFileBytes(LabelFile()), earlier) << "the earlier label stays";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(form.AppPath())) ++files;
    EXPECT_EQ(files, 1) << "nothing else written";
    EXPECT_EQ(doc.ItemsCount(), items) << "the document was not touched";
    EXPECT_EQ(doc.IsUndoEmpty(), undoEmpty);
    EXPECT_FALSE(doc.States().Contains(TPondariState::lsUpdating));
  }
  // The message names the character once however often it appears.
  const std::string last = host.messages[0].text;
  EXPECT_EQ(last.find("\"\xC5\x81\""), last.rfind("\"\xC5\x81\""));

  host.messages.clear();
  edit->setText(QStringLiteral("CA7893P"));
  Click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(ReadFileBytes(LabelFile()), earlier);
  EXPECT_TRUE(button->isEnabled());
}

// A folder that cannot be created or written (here below a regular file, which stops root as
// well): one message through the seam, nothing opened, and the next click into a writable folder
// works as usual.
TEST_F(ProductLabelTest, UnwritableFolderIsReportedAndTheNextClickWorks) {
  const std::string scratch = Scratch("blocked");
  test::WriteFileBytes(scratch + "/not-a-folder", "x");
  form.SetAppPath(scratch + "/not-a-folder/Taldor");
  Click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, THostMessageKind::Error);
  EXPECT_EQ(host.messages[0].buttons, THostButtons::Ok);
  EXPECT_NE(host.messages[0].text.find("product_label.svg"), std::string::npos) << host.messages[0].text;
  EXPECT_TRUE(host.opened.empty());
  EXPECT_FALSE(form.Document().States().Contains(TPondariState::lsUpdating));
  EXPECT_TRUE(button->isEnabled());

  const std::string writable = Scratch("writable");
  form.SetAppPath(writable);
  Click();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(writable + "/product_label.svg"), ReadFileBytes(kGolden));
  EXPECT_EQ(host.opened, std::vector<std::string>{writable + "/product_label.svg"});
}

// A write that breaks off half-way (here the file size limit) leaves the label of the earlier
// click whole and no temporary file behind.
TEST_F(ProductLabelTest, BrokenOffWriteKeepsTheEarlierFile) {
  const std::string folder = Scratch("partial");
  form.SetAppPath(folder);
  Click();
  const std::string earlier = ReadFileBytes(LabelFile());
  ASSERT_FALSE(earlier.empty());

  SetSizes(100, 100, 100);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = earlier.size() / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Click();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.opened.size(), 1u) << "only the first click opened the file";
  EXPECT_EQ(ReadFileBytes(LabelFile()), earlier);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

// Fails the build inside the update bracket: a property panel that throws when the document
// tells it that its items went away (the clearing at the start of the second click).
class TThrowingPanel : public IQZObserver {
 public:
  uint8_t ObserverKind() const override { return kObserverProperties; }
  void DocChanged(uint8_t aKind, const TQZChangeValue&) override {
    if (aKind == ChangeCode(TQZChangeKind::ckSelection)) throw std::runtime_error("panel failed");
  }
};

TEST_F(ProductLabelTest, ExceptionInsideTheUpdateBracketClosesIt) {
  TPondariVCL& doc = form.Document();
  form.SetAppPath(Scratch("bracket"));
  Click();
  const std::string first = ReadFileBytes(LabelFile());
  ASSERT_FALSE(first.empty());

  TThrowingPanel panel;
  doc.Attach(&panel);
  fs::remove(LabelFile());
  Click();
  doc.Detach(&panel);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "panel failed");
  EXPECT_EQ(host.opened.size(), 1u);
  EXPECT_FALSE(fs::exists(LabelFile()));
  // The bracket was closed: the document is out of its update and the undo group has ended.
  EXPECT_FALSE(doc.States().Contains(TPondariState::lsUpdating));
  EXPECT_TRUE(doc.UndoGroupAdvancing());

  Click();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(LabelFile()), first);
  EXPECT_EQ(host.opened.size(), 2u);
}

}  // namespace
}  // namespace pnd
