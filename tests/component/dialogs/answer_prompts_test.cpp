// The print-time prompts offscreen: a run's value list and typed questions asked through the Qt
// host seam, answered (OK stores) and closed (the answers stay); and the integer answer held to
// what the question's 32 bits can keep.
#include "component/dialogs/answer_prompts.h"

#include <climits>
#include <memory>
#include <string>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "component/qt_host_ui.h"
#include "document/data.h"
#include "document/value_lists.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/user_decimal.h"
#include "support/when_shown.h"

namespace pnd {
namespace {

using test::WhenShown;

// Puts one value list and three questions with known starting answers into a document, then has it
// ask them while the test plays the user. The first handler has to be armed with WhenShown before
// AskListValues and AskQuestions run the dialogs, and a handler arms the next one before it
// dismisses its own window. The stored answers are read back from the document's data afterwards.
// The last test drives no window: it builds its own document and feeds typed answers through a
// recording host.
class AnswerPrompts : public ::testing::Test {
 protected:
  AnswerPrompts() {
    doc->SetHostUI(&qtHost);
    data.AddListVal("Sizes");
    for (const char* v : {"S", "M", "L"}) data.GetListVal(1)->AddValue(v);
    data.GetListVal(1)->SetAnsText("M");
    data.GetListVal(1)->SetActive(true);
    const TQZLAskType types[] = {TQZLAskType::atInteger, TQZLAskType::atNumber, TQZLAskType::atDateTime};
    const char* names[] = {"Count", "Weight", "When"};
    for (int i = 0; i < 3; ++i) {
      data.AddAskVal(names[i]);
      // Fields count from 1, so names[0] belongs to field 1.
      TQZAskField& q = *data.GetAskField(i + 1);
      q.AskType = types[i];
      q.Question = std::string(names[i]) + "?";
      q.Active = true;
    }
    data.GetAskField(1)->AnsInt = 4;
    data.GetAskField(2)->AnsNumber = 1.5;
    data.GetAskField(3)->AnsDateTime = EncodeDateTime(2020, 1, 2, 3, 4, 5);
  }

  // Fixes the decimal point, so that the 1.50 shown and the 7.25 typed do not depend on the user's
  // settings.
  test::TUserDecimal pin{"."};
  // Declared before the document, which is given its address, so that it is destroyed after it.
  TQtHostUI qtHost;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  // Refers into the document, so it must be declared after doc.
  TPNDData& data = doc->Data();
};

TEST_F(AnswerPrompts, OkStoresTheAnswers) {
  WhenShown<TfSelListText>([](TfSelListText* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Select Text");
    EXPECT_EQ(d->labTitle->text().toStdString(), "Sizes");
    EXPECT_EQ(d->cbListVal->currentText().toStdString(), "M");  // the last answer
    d->cbListVal->setCurrentIndex(2);
    WhenShown<TfSelAnswer>([](TfSelAnswer* a) {
      EXPECT_EQ(a->labQuestion->text().toStdString(), "Count?");
      EXPECT_EQ(a->seNumber->text().toStdString(), "4");
      EXPECT_TRUE(a->DTDate->isHidden());
      a->seNumber->selectAll();
      // Above INT32_MAX, which is 2147483647, so the answer cannot be stored as typed.
      QTest::keyClicks(a->seNumber, "3000000000");
      WhenShown<TfSelAnswer>([](TfSelAnswer* b) {
        EXPECT_EQ(b->seNumber->text().toStdString(), "1.50");
        b->seNumber->selectAll();
        QTest::keyClicks(b->seNumber, "7.25");
        WhenShown<TfSelAnswer>([](TfSelAnswer* c) {
          // The same dialog class serves all three types: the number edit is hidden for a date, as
          // the date edit was for the integer.
          EXPECT_TRUE(c->seNumber->isHidden());
          EXPECT_EQ(c->DTDate->date(), QDate(2020, 1, 2));
          EXPECT_EQ(c->DTHora->time(), QTime(3, 4, 5));
          c->DTDate->setDate(QDate(2024, 2, 29));
          // The 500 milliseconds are not kept: the stored time checked below has 0.
          c->DTHora->setTime(QTime(13, 45, 30, 500));
          QTest::mouseClick(c->butOK, Qt::LeftButton);
        });
        QTest::keyClick(b->seNumber, Qt::Key_Return);  // Enter clicks OK
      });
      QTest::mouseClick(a->butOK, Qt::LeftButton);
    });
    QTest::mouseClick(d->butOK, Qt::LeftButton);
  });
  doc->AskListValues();
  doc->AskQuestions();
  EXPECT_EQ(data.GetListVal(1)->AnsText(), "L");
  EXPECT_EQ(data.GetAskField(1)->AnsInt, INT32_MAX);  // held, not wrapped to -1294967296
  EXPECT_EQ(data.GetAskField(2)->AnsNumber, 7.25);
  EXPECT_EQ(data.GetAskField(3)->AnsDateTime, EncodeDateTime(2024, 2, 29, 13, 45, 30, 0));
}

TEST_F(AnswerPrompts, ClosingKeepsTheAnswers) {
  WhenShown<TfSelListText>([](TfSelListText* d) {
    // Index 0 is S, yet the list must still answer M once the window is closed.
    d->cbListVal->setCurrentIndex(0);
    WhenShown<TfSelAnswer>([](TfSelAnswer* a) {
      // Set but not confirmed, so the fixture's 4 must survive.
      a->seNumber->SetAsInteger(99);
      WhenShown<TfSelAnswer>([](TfSelAnswer* b) {
        WhenShown<TfSelAnswer>([](TfSelAnswer* c) { c->close(); });
        QTest::mouseClick(b->butCancel, Qt::LeftButton);
      });
      a->close();
    });
    d->close();
  });
  doc->AskListValues();
  doc->AskQuestions();
  EXPECT_EQ(data.GetListVal(1)->AnsText(), "M");
  EXPECT_EQ(data.GetAskField(1)->AnsInt, 4);
  EXPECT_EQ(data.GetAskField(2)->AnsNumber, 1.5);
  EXPECT_EQ(data.GetAskField(3)->AnsDateTime, EncodeDateTime(2020, 1, 2, 3, 4, 5));
}

TEST(AnswerPromptsIntegerAnswer, IsHeldWithinTheQuestionsRange) {
  test::TRecordingHostUI host;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetHostUI(&host);
  TPNDData& data = doc->Data();
  data.AddAskVal("Count");
  TQZAskField& q = *data.GetAskField(1);
  q.AskType = TQZLAskType::atInteger;
  q.Active = true;
  // The lower limit is 0, not INT32_MIN: -5 and INT64_MIN both become 0, while 2147483647 is the
  // largest value that passes unchanged. Only the first entry names the pair type; the others take
  // it from there.
  for (const auto& [answer, stored] : {std::pair<int64_t, int32_t>{3000000000LL, INT32_MAX},
                                       {-5, 0}, {INT64_MIN, 0}, {2147483647, INT32_MAX}, {12, 12}}) {
    // Queued before the call, one answer for the one active question.
    host.typedAnswers.push_back(THostTypedAnswer{answer, 0, 0});
    doc->AskQuestions();
    EXPECT_EQ(q.AnsInt, stored) << answer;
  }
}

}  // namespace
}  // namespace pnd
