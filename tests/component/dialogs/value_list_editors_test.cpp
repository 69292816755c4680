// The value-list and question editors offscreen: they change the document at once, Insert and
// Ctrl+Insert act anywhere in the window, names are asked and refused through the host seam.
#include "component/dialogs/value_list_editors.h"

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/value_lists.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

// A cell without an item and a cell with an empty item both read as an empty string, so the tests
// need not know which of them the grid holds.
std::vector<std::string> GridTexts(const QTableWidget& grid) {
  std::vector<std::string> texts;
  for (int r = 0; r < grid.rowCount(); ++r) texts.push_back(grid.item(r, 0) ? grid.item(r, 0)->text().toStdString() : "");
  return texts;
}

class ValueListEditor : public ::testing::Test {
 protected:
  // Lists are numbered from 1 and a new one goes to the end, so the count is also the number of
  // the list just added.
  void AddList(const std::string& aName, const std::vector<std::string>& aValues) {
    data.AddListVal(aName);
    data.GetListVal(data.NumListVal())->AssignValues(aValues);
  }
  // Lists must be added before this call, since Ini fills the combo and the grid from the
  // document.
  void Open() {
    dialog.Ini(*doc);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  // Keys go to the dialog itself, not to the grid or a button, so they work wherever the focus is.
  void Key(Qt::Key aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier) { QTest::keyClick(&dialog, aKey, aMods); }

  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDData& data = doc->Data();
  // Members are destroyed in reverse order: the dialog, declared last, goes first, while the host
  // and the document it refers to still exist.
  TfListVal dialog{host};
};

TEST_F(ValueListEditor, WithoutListsTheGridIsInertUntilOneIsAdded) {
  Open();
  EXPECT_EQ(dialog.cbListVal->count(), 0);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "List of values");
  EXPECT_EQ(dialog.butAdd->text().toStdString(), "Add (Ctrl + Ins)");
  Key(Qt::Key_Insert);
  // Without a list there is nothing to put a value into, so Insert leaves the single empty row as
  // it is.
  EXPECT_EQ(dialog.sgValues->rowCount(), 1);

  // The answers are used up in order, one for each name asked.
  host.inputAnswers = {std::string(""), std::string("Sizes")};
  Key(Qt::Key_Insert, Qt::ControlModifier);  // an empty name: nothing
  EXPECT_EQ(data.NumListVal(), 0);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_EQ(data.NumListVal(), 1);
  EXPECT_EQ(host.inputs[0].title, "List name");
  EXPECT_EQ(host.inputs[0].prompt, "Name:");
  EXPECT_EQ(dialog.cbListVal->currentText().toStdString(), "Sizes");

  // The one empty row takes the first value; the next one gets a row of its own.
  Key(Qt::Key_Insert);
  dialog.sgValues->item(0, 0)->setText("S");
  Key(Qt::Key_Insert);
  // The first Insert used the empty row 0, the second appended row 1.
  EXPECT_EQ(dialog.sgValues->rowCount(), 2);
  dialog.sgValues->item(1, 0)->setText("M");
  dialog.close();
  // No other list was chosen, so it is the closing of the window that stored the grid.
  EXPECT_EQ(data.GetListVal(1)->Values(), (std::vector<std::string>{"S", "M"}));
}

TEST_F(ValueListEditor, ChoosingAnotherListSavesTheGridAndNamesAreUnique) {
  AddList("A", {"a1", "a2", "a3"});
  AddList("B", {"b1"});
  Open();
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{"a1", "a2", "a3"}));
  dialog.sgValues->item(1, 0)->setText("changed");
  // The grid has to be saved to the list it came from before the rows of the newly chosen list
  // replace it.
  dialog.cbListVal->setCurrentIndex(1);
  EXPECT_EQ(data.GetListVal(1)->Values(), (std::vector<std::string>{"a1", "changed", "a3"}));
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{"b1"}));

  host.inputAnswers = {std::string("B")};
  QTest::mouseClick(dialog.butAdd, Qt::LeftButton);
  // A refused name adds no list, and the user is told why.
  EXPECT_EQ(data.NumListVal(), 2);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The name is already assigned");

  // A new list keeps the grid's rows, emptied.
  dialog.cbListVal->setCurrentIndex(0);
  host.inputAnswers = {std::string("C")};
  QTest::mouseClick(dialog.butAdd, Qt::LeftButton);
  // The three rows come from list A, shown just before; their texts must not move into the new
  // list.
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{"", "", ""}));
  dialog.close();
  // The blank rows taken over from A are not stored as values of C.
  EXPECT_TRUE(data.GetListVal(3)->Values().empty());
}

TEST_F(ValueListEditor, DeletingValuesAndLists) {
  AddList("A", {"only"});
  AddList("B", {"b1"});
  AddList("C", {"c1"});
  Open();
  dialog.sgValues->setCurrentCell(0, 0);
  QTest::mouseClick(dialog.butDeleteVal, Qt::LeftButton);
  // Deleting the last value leaves one empty row, so the grid never drops to zero rows here.
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{""}));
  dialog.cbListVal->setCurrentIndex(1);
  EXPECT_EQ(data.GetListVal(1)->Values(), (std::vector<std::string>{""}));  // the empty row is kept

  // No: nothing goes. Yes on the first list selects the new first.
  dialog.cbListVal->setCurrentIndex(0);
  host.messageAnswers = {THostAnswer::No};
  QTest::mouseClick(dialog.butDelete, Qt::LeftButton);
  // Answering No must leave all three lists in place.
  EXPECT_EQ(data.NumListVal(), 3);
  EXPECT_EQ(host.messages.back().text, "Delete selected list?");
  host.messageAnswers = {THostAnswer::Yes};
  QTest::mouseClick(dialog.butDelete, Qt::LeftButton);
  ASSERT_EQ(data.NumListVal(), 2);
  EXPECT_EQ(dialog.cbListVal->currentText().toStdString(), "B");
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{"b1"}));
  // The last of the lists selected: the previous one follows.
  dialog.cbListVal->setCurrentIndex(1);
  host.messageAnswers = {THostAnswer::Yes};
  QTest::mouseClick(dialog.butDelete, Qt::LeftButton);
  EXPECT_EQ(dialog.cbListVal->currentText().toStdString(), "B");
  host.messageAnswers = {THostAnswer::Yes};
  QTest::mouseClick(dialog.butDelete, Qt::LeftButton);
  EXPECT_EQ(data.NumListVal(), 0);
  // Without a list the grid is back to the single empty row it has when opened on an empty
  // document.
  EXPECT_EQ(GridTexts(*dialog.sgValues), (std::vector<std::string>{""}));
}

class QuestionEditor : public ::testing::Test {
 protected:
  void Open() {
    dialog.Ini(*doc);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDData& data = doc->Data();
  // Declared last for the same reason as in the fixture above: it must go before the host and the
  // document.
  TfListAsk dialog{host};
};

TEST_F(QuestionEditor, EditsChangeTheQuestionAtOnce) {
  data.AddAskVal("Lot");
  data.GetAskField(1)->Question = "Lot number?";
  data.GetAskField(1)->AskType = TQZLAskType::atNumber;
  data.AddAskVal("When");
  Open();
  EXPECT_EQ(dialog.cbType->count(), 4);
  EXPECT_EQ(dialog.cbType->itemText(3).toStdString(), "Date-Time");
  EXPECT_EQ(dialog.memQuest->toPlainText().toStdString(), "Lot number?");
  // The position in the combo stands for the type: atInteger is 1 and atNumber is 2.
  EXPECT_EQ(dialog.cbType->currentIndex(), 2);
  dialog.memQuest->setPlainText("Which lot?");
  dialog.cbType->setCurrentIndex(1);
  // Neither closing nor choosing another question comes before this check: each change of a
  // control has already reached the document.
  EXPECT_EQ(data.GetAskField(1)->Question, "Which lot?");
  EXPECT_EQ(data.GetAskField(1)->AskType, TQZLAskType::atInteger);

  // Showing the second question refills the same memo and combo that write to the document, so a
  // write at the wrong moment would blank the text of the first.
  dialog.cbListAsk->setCurrentIndex(1);
  EXPECT_EQ(dialog.memQuest->toPlainText().toStdString(), "");
  EXPECT_EQ(data.GetAskField(1)->Question, "Which lot?");  // showing another changes nothing

  // Each Insert below takes one of these names; the second matches an existing question exactly
  // and is refused.
  host.inputAnswers = {std::string("lot"), std::string("Lot")};
  QTest::keyClick(&dialog, Qt::Key_Insert);
  ASSERT_EQ(data.NumQuestions(), 3);  // the name differs in case: a name of its own
  EXPECT_EQ(host.inputs[0].title, "Question name");
  // A new question starts with no type selected.
  EXPECT_EQ(dialog.cbType->currentIndex(), -1);
  QTest::keyClick(&dialog, Qt::Key_Insert);
  EXPECT_EQ(data.NumQuestions(), 3);
  EXPECT_EQ(host.messages.back().text, "The name is already assigned");

  host.messageAnswers = {THostAnswer::Yes};
  dialog.cbListAsk->setCurrentIndex(0);
  QTest::mouseClick(dialog.butDelete, Qt::LeftButton);
  ASSERT_EQ(data.NumQuestions(), 2);
  EXPECT_EQ(host.messages.back().text, "Delete selected question?");
  // The order was Lot, When, lot, so once the first is deleted, When moves up and is selected.
  EXPECT_EQ(dialog.cbListAsk->currentText().toStdString(), "When");
}

}  // namespace
}  // namespace pnd
