// The numeric input of every property dialog and of the preview window: a line edit holding a
// number with a fixed count of decimals, a small up/down button at its right edge, Up and Down
// keys that step the value, typing restricted to digits, signs and the decimal separator, the
// separator kept in place, decimals typed in overwrite mode and the limits applied when focus
// leaves. With no decimals it is an integer edit with a 64-bit value.
//
// The text rules live in TSpinTextModel (spin_text_model.h); this widget hands it every key and
// shows the state it returns. Refused keys beep through a replaceable hook.
#pragma once

#include <cstdint>
#include <functional>

#include <QLineEdit>
#include <QWidget>

#include "component/dialogs/spin_text_model.h"

class QToolButton;

namespace pnd {

// Sounds the refusal of a key; QApplication::beep unless a hook is set (tests count them).
void SpinBeep();
// Replaces the beep; an empty function goes back to QApplication::beep.
void SetSpinBeepHook(std::function<void()> aHook);

// The up/down button: two halves that report "next" or "previous".
class TPNDSpinButton : public QWidget {
  Q_OBJECT

 public:
  enum TUDBtnType { btNext, btPrev };

  explicit TPNDSpinButton(QWidget* aParent = nullptr);

  // A new position of the up-down control: a positive one clicks "next", a negative one
  // "previous"; the position then goes back to 0, so the button never reaches a limit.
  void SetPosition(int aPosition);
  int Position() const { return fPosition; }
  QToolButton* UpButton() const { return fUp; }
  QToolButton* DownButton() const { return fDown; }

 signals:
  void OnClick(pnd::TPNDSpinButton::TUDBtnType aButton);

 protected:
  void resizeEvent(QResizeEvent* aEvent) override;

 private:
  bool FChanging = false;
  int fPosition = 0;
  QToolButton* fUp = nullptr;
  QToolButton* fDown = nullptr;
};

class TPNDSpinEditFloat : public QLineEdit {
  Q_OBJECT

 public:
  explicit TPNDSpinEditFloat(QWidget* aParent = nullptr);
  ~TPNDSpinEditFloat() override;

  int32_t Digits() const { return fModel.Props.Digits; }
  void SetDigits(int32_t aDigits);
  int32_t Precision() const { return fModel.Props.Precision; }
  void SetPrecision(int32_t aPrecision);
  long double Increment() const { return fModel.Props.Increment; }
  void SetIncrement(long double aIncrement) { fModel.Props.Increment = aIncrement; }
  long double MinValue() const { return fModel.Props.MinValue; }
  void SetMinValue(long double aValue) { fModel.Props.MinValue = aValue; }
  long double MaxValue() const { return fModel.Props.MaxValue; }
  void SetMaxValue(long double aValue) { fModel.Props.MaxValue = aValue; }
  bool EditorEnabled() const { return fModel.Props.EditorEnabled; }
  void SetEditorEnabled(bool aEnabled) { fModel.Props.EditorEnabled = aEnabled; }
  bool AutoSelect() const { return fModel.Props.AutoSelect; }
  void SetAutoSelect(bool aAutoSelect) { fModel.Props.AutoSelect = aAutoSelect; }

  // The number shown, read from the text (MinValue for a text that is no number).
  long double Value() const;
  void SetValue(long double aValue);
  // The number in integer mode (0 with decimals).
  int64_t AsInteger() const;
  void SetAsInteger(int64_t aValue);

  TPNDSpinButton* Button() const { return FButton; }
  // Whether the control holds the keyboard focus, as it last learnt.
  bool Focused() const { return FFocused; }
  // True while a key typed into the text (a character, Backspace, Delete, paste or cut) is being
  // applied: a change handler then sees a value on its way, not a finished one.
  bool Typing() const { return FTyping; }

  // Increment, Digits and Precision of source, then its value within this edit's own limits.
  void Assign(const TPNDSpinEditFloat& aSource);

  virtual bool AcceptsKey(char32_t c) const;
  virtual void StepUp();
  virtual void StepDown();

 protected:
  void keyPressEvent(QKeyEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void focusOutEvent(QFocusEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  void contextMenuEvent(QContextMenuEvent* aEvent) override;

 private:
  // The model takes the line edit's text and selection, and gives them back.
  void Pull() const;
  void Push();
  void Apply(const TSpinKeyResult& aResult);
  void PressEnter(QKeyEvent* aEvent);
  void PlaceButton();
  void UpdateMinimumHeight();

  mutable TSpinTextModel fModel;
  TPNDSpinButton* FButton = nullptr;
  bool FFocused = false;
  bool FTyping = false;
};

}  // namespace pnd
