/*
 * Supplies the dialogs with named Qt controls, the handling of the paper list and the parsing of
 * file type lists. A control made here is a child of the parent passed in, which owns it by Qt's
 * rules, and carries an object name by which it can be found. The paper helpers take indexes into
 * PaperTable, so a combo filled by FillPapers must keep its order. Nothing is stored between
 * calls.
 */
#include "component/dialogs/dialog_support.h"

#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "component/dialogs/spin_edit_float.h"
#include "foundation/paper_table.h"
#include "foundation/text_encoding.h"

namespace pnd {

QPushButton* NamedButton(QWidget* aParent, const char* aName, const QString& aText) {
  auto* button = new QPushButton(aText, aParent);
  button->setObjectName(aName);
  return button;
}

QLabel* NamedLabel(QWidget* aParent, const char* aName) {
  auto* label = new QLabel(aParent);
  label->setObjectName(aName);
  return label;
}

QLineEdit* NamedEdit(QWidget* aParent, const char* aName) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  return edit;
}

QComboBox* NamedCombo(QWidget* aParent, const char* aName) {
  auto* combo = new QComboBox(aParent);
  combo->setObjectName(aName);
  return combo;
}

QRadioButton* NamedRadio(QWidget* aParent, const char* aName) {
  auto* radio = new QRadioButton(aParent);
  radio->setObjectName(aName);
  return radio;
}

QPlainTextEdit* NamedMemo(QWidget* aParent, const char* aName) {
  auto* memo = new QPlainTextEdit(aParent);
  memo->setObjectName(aName);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

void OkCancelButtons(QWidget* aParent, QPushButton*& aOk, QPushButton*& aCancel) {
  aOk = NamedButton(aParent, "butOK");
  aCancel = NamedButton(aParent, "butCancel");
  aOk->setDefault(true);
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> aLeft, std::initializer_list<QWidget*> aRight) {
  // The row has no parent yet; the caller adds it to another layout, which then owns it.
  auto* row = new QHBoxLayout;
  for (QWidget* w : aLeft) row->addWidget(w);
  // The stretch takes up the spare width and so pushes the second group to the far end.
  row->addStretch(1);
  for (QWidget* w : aRight) row->addWidget(w);
  return row;
}

TPNDSpinEditFloat* NamedSpin(QWidget* aParent, const char* aName, int aDigits, long double aIncrement) {
  auto* spin = new TPNDSpinEditFloat(aParent);
  spin->setObjectName(aName);
  spin->SetDigits(aDigits);
  spin->SetIncrement(aIncrement);
  return spin;
}

void FillPapers(QComboBox& aCombo, const std::string& aSelected) {
  aCombo.clear();
  int selected = -1;
  for (size_t i = 0; i < PaperTable.size(); ++i) {
    aCombo.addItem(Q(PaperTable[i].Name));
    // The first matching name wins, and its table position is also its position in the combo.
    if (selected < 0 && SameTextAscii(PaperTable[i].Name, aSelected)) selected = static_cast<int>(i);
  }
  // Set even when it is -1, because Qt has already selected the first entry while the combo was
  // filled.
  aCombo.setCurrentIndex(selected);
}

// The first test makes a list without a choice (-1) count as not custom, whatever UserPaperIndex
// returns.
bool IsUserPaper(int aIndex) { return aIndex >= 0 && aIndex == UserPaperIndex(); }

bool EnablePaperSize(int aIndex, TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight) {
  const bool user = IsUserPaper(aIndex);
  aWidth.setEnabled(user);
  aHeight.setEnabled(user);
  return user;
}

void SwapSizes(TPNDSpinEditFloat& aWidth, TPNDSpinEditFloat& aHeight) {
  // Saved first, since the next line overwrites the height.
  const float oldHeight = static_cast<float>(aHeight.Value());
  aHeight.SetValue(aWidth.Value());
  aWidth.SetValue(oldHeight);
}

std::vector<THostFileFilter> HostFilters(std::string_view aFilter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes the end of the text, so a closing bar still yields a last, empty part: "a|"
  // gives "a" and "".
  while (start <= aFilter.size()) {
    const size_t bar = aFilter.find('|', start);
    const size_t end = bar == std::string_view::npos ? aFilter.size() : bar;
    parts.emplace_back(aFilter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<THostFileFilter> filters;
  // Parts are taken in pairs and a description without patterns at the end is dropped.
  // "Images|*.png;*.bmp|All|*" gives two filters, the first with two patterns.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    THostFileFilter f;
    f.description = parts[i];
    const std::string& patterns = parts[i + 1];
    size_t from = 0;
    while (from <= patterns.size()) {
      const size_t semi = patterns.find(';', from);
      const size_t to = semi == std::string::npos ? patterns.size() : semi;
      // Empty pieces are left out: "*.a;;*.b" gives two patterns.
      if (to > from) f.patterns.push_back(patterns.substr(from, to - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

void ShowError(IHostUI& aHost, const std::exception& aError) {
  aHost.MessageBox(THostMessageKind::Error, "", aError.what(), THostButtons::Ok);
}

}  // namespace pnd
