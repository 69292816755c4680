// The float spin edit as a widget, driven with QTest key sequences offscreen under "." and ","
// as the decimal separator: typing, stepping, the spin button, leaving the control, Enter in a
// dialog, and paste with the editor off. Refused keys are counted through the beep hook.
#include "component/dialogs/spin_edit_float.h"

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/qt_test_app.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

class SpinEditFloat : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { SetSpinBeepHook([this] { ++beeps; }); }
  void TearDown() override { SetSpinBeepHook(nullptr); }

  // The text with "." written for the separator of the case.
  std::string Local(std::string text) const {
    if (std::string(GetParam()) == ".") return text;
    for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
    return text;
  }
  static std::string Text(const TPNDSpinEditFloat& e) { return e.text().toStdString(); }

  int beeps = 0;
};

TEST_P(SpinEditFloat, TypingKeepsTheSeparatorInPlace) {
  test::TUserDecimal pin(GetParam());
  TPNDSpinEditFloat e;
  EXPECT_EQ(Text(e), Local("0.00"));
  EXPECT_EQ(e.Increment(), 0.5L);

  // A point jumps to the decimals whatever the locale's separator.
  e.setCursorPosition(0);
  QTest::keyClick(&e, '.');
  EXPECT_EQ(e.cursorPosition(), 2);
  QTest::keyClicks(&e, "25");
  EXPECT_EQ(Text(e), Local("0.25"));
  QTest::keyClick(&e, '9');  // behind the last decimal
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Text(e), Local("0.25"));

  // The whole text selected: a digit starts again.
  e.selectAll();
  QTest::keyClicks(&e, "7");
  EXPECT_EQ(Text(e), Local("7.00"));
  EXPECT_EQ(e.Value(), 7.0L);

  // Backspace cannot remove the separator nor the last whole digit.
  e.setCursorPosition(1);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(Text(e), Local("0.00"));
  e.setCursorPosition(2);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(Text(e), Local("0.00"));
  EXPECT_EQ(e.cursorPosition(), 1);
  QTest::keyClick(&e, Qt::Key_Delete);
  EXPECT_EQ(Text(e), Local("0.00"));
  EXPECT_EQ(e.cursorPosition(), 2);

  QTest::keyClicks(&e, "x ");
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(Text(e), Local("0.00"));
}

TEST_P(SpinEditFloat, KeysAndTheButtonStepWithinTheLimits) {
  test::TUserDecimal pin(GetParam());
  TPNDSpinEditFloat e;
  QTest::keyClick(&e, Qt::Key_Down);
  EXPECT_EQ(Text(e), Local("0.00"));  // the default limits hold 0 from below only
  for (int i = 0; i < 3; ++i) QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(Text(e), Local("1.50"));
  e.resize(120, 30);
  e.show();
  QTest::mouseClick(e.Button()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(Text(e), Local("2.00"));
  QTest::mouseClick(e.Button()->DownButton(), Qt::LeftButton);
  EXPECT_EQ(Text(e), Local("1.50"));
  EXPECT_EQ(e.Button()->Position(), 0);
  EXPECT_LE(e.Button()->width(), 16);
  EXPECT_EQ(e.Button()->x() + e.Button()->width(), e.width());

  e.SetValue(1234567.5L);
  EXPECT_EQ(Text(e), Local("1,234,567.50"));

  // The editor off: typing, backspace and paste are refused, stepping goes on.
  e.SetEditorEnabled(false);
  QApplication::clipboard()->setText("99");
  QTest::keyClicks(&e, "5");
  QTest::keyClick(&e, Qt::Key_Backspace);
  QTest::keySequence(&e, QKeySequence::Paste);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(Text(e), Local("1,234,567.50"));
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(Text(e), Local("1,234,568.00"));

  // Read-only: stepping beeps.
  e.setReadOnly(true);
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(Text(e), Local("1,234,568.00"));
}

TEST_P(SpinEditFloat, LeavingClampsAndEnterClicksTheDefaultButtonOnce) {
  test::TUserDecimal pin(GetParam());
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* e = new TPNDSpinEditFloat(&dialog);
  e->SetMinValue(1);
  e->SetMaxValue(10);
  auto* other = new QPushButton("other", &dialog);
  auto* ok = new QPushButton("ok", &dialog);
  ok->setDefault(true);
  layout->addWidget(e);
  layout->addWidget(other);
  layout->addWidget(ok);
  int clicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, "25");
  EXPECT_EQ(Text(*e), Local("25.00"));
  other->setFocus();
  EXPECT_EQ(Text(*e), Local("10.00"));
  e->setFocus();
  e->SetValue(0);  // written within the limits
  EXPECT_EQ(Text(*e), Local("1.00"));

  // Enter: the edit is left (and so clamped) before the click, and gets the focus back.
  e->setFocus();
  e->setText(QString::fromStdString(Local("0.50")));
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Text(*e), Local("1.00"));
  EXPECT_TRUE(e->hasFocus());
  EXPECT_EQ(e->selectedText(), e->text());

  // No default button: a beep.
  ok->setDefault(false);
  ok->setAutoDefault(false);
  other->setAutoDefault(false);
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(beeps, 1);
}

INSTANTIATE_TEST_SUITE_P(Separators, SpinEditFloat, ::testing::Values(".", ","),
                         [](const auto& info) { return std::string(info.param) == "." ? "Point" : "Comma"; });

TEST(SpinEditFloatAssign, CopiesTheFormNotTheLimits) {
  test::TUserDecimal pin(".");
  TPNDSpinEditFloat source, target;
  source.SetIncrement(2);
  source.SetDigits(3);
  source.SetPrecision(12);
  source.SetMinValue(-100);
  source.SetValue(-7.25L);
  target.Assign(source);
  EXPECT_EQ(target.Increment(), 2);
  EXPECT_EQ(target.Digits(), 3);
  EXPECT_EQ(target.Precision(), 12);
  EXPECT_EQ(target.text().toStdString(), "0.000");  // -7.25 held by the target's own limits
  target.SetDigits(0);
  target.SetAsInteger(-5);
  EXPECT_EQ(target.AsInteger(), 0);
}

}  // namespace
}  // namespace pnd
