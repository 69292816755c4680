// The print-time prompts: one value of a list, and the answer to a whole-number, number or
// date-time question. They change nothing themselves; the caller stores the answer after OK and
// keeps the old one otherwise. The Qt host seam opens them (TQtHostUI::ChooseFromList and
// AskTypedAnswer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

#include "foundation/date_time.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace pnd {

struct THostTypedQuestion;
class TPNDSpinEditFloat;

// One value of a value list. The component has already gathered the values (its host's handler
// or the list's own) and the entry to preselect; closing the window cancels.
class TfSelListText : public QDialog {
  Q_OBJECT

 public:
  explicit TfSelListText(QWidget* aParent = nullptr);
  void Ini(const std::string& aCaption, const std::string& aListName, const std::vector<std::string>& aValues,
           int aSelected);
  // The chosen value; empty while none is chosen.
  std::string SelectedText() const;

  QLabel* labTitle = nullptr;
  QComboBox* cbListVal = nullptr;
  QPushButton* butOK = nullptr;
};

// The answer to a question of type integer, number or date-time.
class TfSelAnswer : public QDialog {
  Q_OBJECT

 public:
  explicit TfSelAnswer(QWidget* aParent = nullptr);
  void Ini(const THostTypedQuestion& aQuestion);
  // The number edit's value truncated toward zero, held within 64 bits.
  int64_t AnswerInteger() const;
  double AnswerNumber() const;
  // The date of DTDate with the hour, minute and second of DTHora; milliseconds 0.
  TDateTime AnswerDateTime() const;

  QLabel* labQuestion = nullptr;
  TPNDSpinEditFloat* seNumber = nullptr;
  QDateEdit* DTDate = nullptr;
  QTimeEdit* DTHora = nullptr;
  QPushButton* butOK = nullptr;
  QPushButton* butCancel = nullptr;
};

}  // namespace pnd
