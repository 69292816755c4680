// The Qt host seam with its modal windows answered by a timer, and its "open" caught by URL
// handlers, so that nothing waits for a user and no desktop program starts.
#include "component/qt_host_ui.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/qt_test_app.h"
#include "support/when_shown.h"

namespace pnd {
namespace {

using test::WhenShown;

TEST(QtHostUI, MessageBoxAnswersTheButtonChosenOrTheEscapeAnswer) {
  struct Case {
    THostButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: the user presses Escape
    THostAnswer expected;
  };
  const Case cases[] = {
      {THostButtons::Ok, QMessageBox::Ok, THostAnswer::Ok},
      {THostButtons::Ok, QMessageBox::NoButton, THostAnswer::Ok},
      {THostButtons::OkCancel, QMessageBox::Ok, THostAnswer::Ok},
      {THostButtons::OkCancel, QMessageBox::NoButton, THostAnswer::Cancel},
      {THostButtons::YesNo, QMessageBox::Yes, THostAnswer::Yes},
      {THostButtons::YesNo, QMessageBox::NoButton, THostAnswer::No},
      {THostButtons::YesNoCancel, QMessageBox::No, THostAnswer::No},
      {THostButtons::YesNoCancel, QMessageBox::NoButton, THostAnswer::Cancel},
  };
  TQtHostUI host;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << Ord(k.buttons) << " press " << k.press);
    QString shownText, shownTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      shownText = box->text();
      shownTitle = box->windowTitle();
      icon = box->icon();
      if (k.press == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(k.press)->click();
    });
    EXPECT_EQ(host.MessageBox(THostMessageKind::Warning, "Títle", "Dïsk full", k.buttons), k.expected);
    EXPECT_EQ(shownText.toStdString(), "Dïsk full");
    EXPECT_EQ(shownTitle.toStdString(), "Títle");
    EXPECT_EQ(icon, QMessageBox::Warning);
  }
}

TEST(QtHostUI, InputBoxGivesTheTextOrNothing) {
  TQtHostUI host;
  WhenShown<QInputDialog>([](QInputDialog* d) {
    EXPECT_EQ(d->textValue().toStdString(), "start");
    d->setTextValue(QString::fromUtf8("Grüße"));
    d->accept();
  });
  EXPECT_EQ(host.InputBox("Title", "Prompt", "start"), std::optional<std::string>("Grüße"));

  WhenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(host.InputBox("Title", "Prompt", "start"), std::nullopt);
}

TEST(QtHostUI, ColorDialogGivesTheArgbColourOrNothing) {
  TQtHostUI host;
  WhenShown<QColorDialog>([](QColorDialog* d) {
    EXPECT_EQ(d->currentColor().rgba(), 0x80123456u);
    d->setCurrentColor(QColor::fromRgba(0x40A52A2Au));
    d->accept();
  });
  EXPECT_EQ(host.ColorDialog("Colour", 0x80123456u), std::optional<TAlphaColor>(0x40A52A2Au));

  WhenShown<QColorDialog>([](QColorDialog* d) { d->reject(); });
  EXPECT_EQ(host.ColorDialog("Colour", 0xFF000000u), std::nullopt);
}

// The print dialog offers the run's pages, the copies up to the limit and their collation, and
// none of the choices the job would not honour.
TEST(QtHostUI, PrintDialogOffersOnlyWhatTheJobHonours) {
  TQtHostUI host;
  bool shown = false;
  WhenShown<QPrintDialog>([&](QPrintDialog* d) {
    shown = true;
    EXPECT_EQ(d->minPage(), 1);
    EXPECT_EQ(d->maxPage(), 3);
    EXPECT_TRUE(d->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(d->testOption(QAbstractPrintDialog::PrintCollateCopies));
    EXPECT_TRUE(d->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(d->testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(d->testOption(QAbstractPrintDialog::PrintCurrentPage));
    for (const char* name : {"properties", "pagesRadioButton", "pagesLineEdit", "pageSetCombo", "reverse"})
      if (auto* w = d->findChild<QWidget*>(name)) EXPECT_FALSE(w->isVisible()) << name;
    if (auto* options = d->findChild<QWidget*>("optionsTab")) {
      auto* tabs = d->findChild<QTabWidget*>("tabs");
      ASSERT_NE(tabs, nullptr);
      EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(options)));
    }
    auto* copies = d->findChild<QSpinBox*>("copies");
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->maximum(), 999);
    d->reject();
  });
  QPrinter printer;
  EXPECT_FALSE(host.PrintDialog(printer, THostPrintOffer{3, 999}));
  EXPECT_TRUE(shown);
}

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

// A path with blanks, '#' and '?' is a file, not an address with a fragment or a query; a web
// address keeps its scheme.
TEST(QtHostUI, ShellOpenTurnsPathsIntoFileAddresses) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  QDesktopServices::setUrlHandler("https", &catcher, "Open");
  TQtHostUI host;
  EXPECT_TRUE(host.ShellOpen("/tmp/my labels/#1 label?.svg"));
  EXPECT_TRUE(host.ShellOpen("https://example.org/taldor"));
  QDesktopServices::unsetUrlHandler("file");
  QDesktopServices::unsetUrlHandler("https");

  ASSERT_EQ(catcher.urls.size(), 2u);
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), "/tmp/my labels/#1 label?.svg");
  EXPECT_EQ(catcher.urls[1].toString().toStdString(), "https://example.org/taldor");
}

TEST(QtHostUI, FileFilterTextInQtNotation) {
  EXPECT_EQ(QtFileFilterText({}), "");
  EXPECT_EQ(QtFileFilterText({{"SVG files", {"*.svg"}}}), "SVG files (*.svg)");
  EXPECT_EQ(QtFileFilterText({{"Documents", {"*.eti", "*.json"}}, {"All files", {"*"}}}),
            "Documents (*.eti *.json);;All files (*)");
}

}  // namespace
}  // namespace pnd

#include "qt_host_ui_test.moc"
