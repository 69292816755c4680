/*
 * Checks the main window's fixed layout, starting contents and behaviour, with a fresh window for
 * each test. Widgets are reached by object name, so renaming one breaks these lookups. The window
 * is given a recording host, and what it asks that host to open or show is read back from the
 * host's lists. Only the tab test shows the window; the others read properties or send events
 * straight to the widgets.
 */
#include "app/main_window.h"

#include <filesystem>

#include <QApplication>
#include <QEnterEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/link_label.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // Finds a child by object name and class; a wrong name or class yields null. The failure
  // recorded here does not end the test, so a caller that goes on must check the pointer itself.
  template <typename W = QWidget>
  W* Child(const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QColor LinkColor() { return Child<QLabel>("linkDravik")->palette().color(QPalette::WindowText); }

  // Must stay declared before form: members are built in this order and destroyed in reverse, so
  // the host outlives the window that was given it.
  test::TRecordingHostUI host;
  TFMain form{host};
};

TEST_F(MainWindowTest, ControlsHaveTheirNamesPlacesAndInitialContents) {
  struct Case {
    const char* name;
    QRect geometry;
    const char* text;  // nullptr: no text to compare
  };
  const Case cases[] = {
      {"ImgLogo", {8, 8, 400, 127}, nullptr},
      {"linkDravik", {8, 337, 400, 25}, TFMain::kWebAddress},
      {"edName", {414, 29, 275, 23}, "EcoBox Solutions"},
      {"memAddress", {414, 85, 275, 60}, "123 Oak Street\nGreen Industrial Park\n28001 Madrid, Spain"},
      {"edProduct", {414, 181, 275, 23}, "Foldable Urban Gardening Kit"},
      {"edProdCode", {414, 231, 115, 23}, "CA7893P"},
      {"seWidth", {414, 288, 74, 24}, nullptr},
      {"seLong", {494, 288, 74, 24}, nullptr},
      {"seHeight", {574, 288, 74, 24}, nullptr},
      {"butGenerate", {414, 328, 234, 34}, "GENERATE , SAVE AND OPEN SVG FILE"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QWidget* w = Child(k.name);
    if (w == nullptr) continue;
    EXPECT_EQ(w->geometry(), k.geometry);
    if (k.text == nullptr) continue;
    // A widget matches at most one of the four casts; with no match the text stays empty and the
    // comparison fails.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) text = memo->toPlainText();
    if (auto* button = qobject_cast<QPushButton*>(w)) text = button->text();
    EXPECT_EQ(text.toStdString(), k.text);
  }
  EXPECT_FALSE(Child<QLabel>("ImgLogo")->pixmap().isNull());
  auto* button = Child<QPushButton>("butGenerate");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(button->font().pixelSize(), 12);
  // The caption fits the fixed button whole, whichever of the window fonts is installed.
  EXPECT_LE(button->sizeHint().width(), button->width());
}

TEST_F(MainWindowTest, CaptionsAreBoldLabels) {
  struct Case {
    const char* name;
    QPoint place;
    const char* text;
  };
  // Each caption shares the left edge of its field and starts 21 pixels above it: Name at y 8,
  // edName at y 29.
  const Case cases[] = {
      {"Label1", {414, 8}, "Name"},         {"Label2", {414, 64}, "Address"},
      {"Label3", {414, 160}, "Product"},    {"Label4", {414, 210}, "Product code"},
      {"Label5", {414, 267}, "Box wide"},   {"Label6", {494, 267}, "Box long"},
      {"Label7", {574, 267}, "Box height"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* label = Child<QLabel>(k.name);
    if (label == nullptr) continue;
    EXPECT_EQ(label->pos(), k.place);
    EXPECT_EQ(label->text().toStdString(), k.text);
    EXPECT_TRUE(label->font().bold());
    // The whole caption is visible at its natural size.
    EXPECT_GE(label->width(), label->sizeHint().width());
  }
}

TEST_F(MainWindowTest, SpinEditsHaveTheirRangesAndValues) {
  struct Case {
    const char* name;
    int lo, hi, value;
  };
  const Case cases[] = {{"seWidth", 10, 100, 40}, {"seLong", 10, 100, 30}, {"seHeight", 5, 100, 25}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* spin = Child<QSpinBox>(k.name);
    if (spin == nullptr) continue;
    EXPECT_EQ(spin->minimum(), k.lo);
    EXPECT_EQ(spin->maximum(), k.hi);
    EXPECT_EQ(spin->value(), k.value);
  }
}

TEST_F(MainWindowTest, WindowIsAFixedCentredFormWithMinimiseOnly) {
  EXPECT_EQ(form.windowTitle().toStdString(), "DRAVIK VCL 3.1 Generate dynamic svg files");
  EXPECT_EQ(form.size(), QSize(698, 376));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), QSize(698, 376));
  EXPECT_EQ(form.maximumSize(), QSize(698, 376));
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  const QFont font = form.font();
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_TRUE(font.family() == "Segoe UI" || font.family() == "DejaVu Sans")
      << font.family().toStdString();
  // QFontInfo reports the font really used, so a differing family would mean that a substitute had
  // been taken.
  EXPECT_EQ(QFontInfo(font).family(), font.family()) << "the window font is installed";
  EXPECT_EQ(Child("edName")->font().pixelSize(), 12);

  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Centres are whole pixels, so halving an odd difference can leave the window one pixel off;
  // hence the tolerance below.
  const QPoint offset = form.geometry().center() - area.center();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

TEST_F(MainWindowTest, TabWalksTheFieldsInFormOrderAndWraps) {
  form.show();
  // Qt reports a focus widget only for the active window, so the walk cannot start before
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Child("edName")->setFocus();
  // The memo comes last although it stands second on the form, and edName is repeated to prove the
  // wrap. The loop checks the focus first and presses Tab afterwards.
  const char* order[] = {"edName", "edProduct", "edProdCode", "seWidth", "seLong",
                         "seHeight", "butGenerate", "memAddress", "edName"};
  for (const char* name : order) {
    SCOPED_TRACE(name);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // A spin box's text field holds the focus on its behalf.
    const QWidget* owner = qobject_cast<QSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
    EXPECT_EQ(owner->objectName().toStdString(), name);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  // Tab moved on from the memo instead of typing into it.
  EXPECT_EQ(Child<QPlainTextEdit>("memAddress")->toPlainText().count('\t'), 0);
}

TEST_F(MainWindowTest, AppPathMemoTextAndProductCode) {
  // The link is resolved to the real executable, so the expected folder does not depend on the
  // working directory.
  const std::string exeDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(form.AppPath(), exeDir + "/");

  EXPECT_EQ(form.MemoText(), "123 Oak Street\r\nGreen Industrial Park\r\n28001 Madrid, Spain");
  auto* memo = Child<QPlainTextEdit>("memAddress");
  // The input mixes LF and CR LF; both count as one line break and come back as CR LF. The blank
  // line and the break at the end survive.
  memo->setPlainText(QStringLiteral("one\n\nthree\r\n"));
  EXPECT_EQ(form.MemoText(), "one\r\n\r\nthree\r\n");
  memo->setPlainText(QString());
  EXPECT_EQ(form.MemoText(), "");

  EXPECT_EQ(form.ProductCodeAnsi(), "CA7893P");
  // Windows-1252 bytes: characters with a byte become that byte, the others '?'.
  Child<QLineEdit>("edProdCode")->setText(QString::fromUtf8("Ä€-\u2713\U0001F600Z"));
  // The emoji is a surrogate pair in the QString but must give one '?', not two.
  EXPECT_EQ(form.ProductCodeAnsi(), "\xC4\x80-??Z");
}

TEST_F(MainWindowTest, LinkTurnsOrangeUnderTheMouseAndOpensThroughTheHost) {
  auto* link = Child<TLinkLabel>("linkDravik");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link->font().pixelSize(), 19);
  EXPECT_TRUE(link->alignment().testFlag(Qt::AlignHCenter));
  EXPECT_EQ(LinkColor(), QColor(Qt::black));

  const QPointF inside(10, 10);
  // Enter and leave events are sent by hand, so the test does not depend on where the real pointer
  // is.
  QEnterEvent enter(inside, inside, link->mapToGlobal(inside));
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(LinkColor(), QColor(0xFF, 0x80, 0x00));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(link, &leave);
  EXPECT_EQ(LinkColor(), QColor(Qt::black));

  // Pressing on the link and releasing elsewhere is no click.
  QTest::mousePress(link, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, -20));
  // Also shows that hovering alone asks nothing of the host.
  EXPECT_TRUE(host.calls.empty());

  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(200, 12));
  // Stops the test here when nothing was opened, because the next line reads the first entry.
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], "https://example.org/taldor");
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace pnd
