/*
 * Joins a Qt line edit and a small up/down button to a text model that holds the editing rules.
 * Steps and the keys the model handles follow one path: Pull copies the line edit's text and
 * selection into the model, the model works on its copy, and Push writes the result back. Pull has
 * to come first, because Qt and the user change the line edit without telling the model. Leaving
 * the control runs the model's Normalise, which applies format and limits. The button only emits a
 * signal; the edit turns it into a step.
 */
#include "component/dialogs/spin_edit_float.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "foundation/scope_exit.h"

namespace pnd {

namespace {

// Keeps the hook in a function-local static, so it exists from the first call on, whichever of
// SpinBeep and SetSpinBeepHook comes first.
std::function<void()>& BeepHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SpinBeep() {
  if (BeepHook()) {
    BeepHook()();
  } else {
    QApplication::beep();
  }
}

void SetSpinBeepHook(std::function<void()> aHook) { BeepHook() = std::move(aHook); }

// ---- TPNDSpinButton -----------------------------------------------------------------------------

TPNDSpinButton::TPNDSpinButton(QWidget* aParent) : QWidget(aParent) {
  setObjectName("Button");
  fUp = new QToolButton(this);
  fDown = new QToolButton(this);
  fUp->setObjectName("btNext");
  fDown->setObjectName("btPrev");
  for (QToolButton* b : {fUp, fDown}) {
    // Holding a half down repeats its clicked signal and so keeps stepping; without focus of their
    // own the halves leave the keyboard with the edit.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  fUp->setArrowType(Qt::UpArrow);
  fDown->setArrowType(Qt::DownArrow);
  connect(fUp, &QToolButton::clicked, this, [this] { SetPosition(1); });
  connect(fDown, &QToolButton::clicked, this, [this] { SetPosition(-1); });
  const int width = std::min(style()->pixelMetric(QStyle::PM_ScrollBarExtent), 16);
  setFixedWidth(width);
  setCursor(Qt::ArrowCursor);
}

// During the signal Position() still shows the new position. A call made from inside a handler
// only stores its position, because FChanging stops a second signal; the outer call then resets it
// to 0.
void TPNDSpinButton::SetPosition(int aPosition) {
  fPosition = aPosition;
  if (FChanging) return;
  FChanging = true;
  if (aPosition > 0) emit OnClick(btNext);
  if (aPosition < 0) emit OnClick(btPrev);
  fPosition = 0;
  FChanging = false;
}

void TPNDSpinButton::resizeEvent(QResizeEvent* aEvent) {
  QWidget::resizeEvent(aEvent);
  // With an odd height the lower half gets the extra pixel: 21 gives 10 above and 11 below, so no
  // gap is left.
  const int upper = height() / 2;
  fUp->setGeometry(0, 0, width(), upper);
  fDown->setGeometry(0, upper, width(), height() - upper);
}

// ---- TPNDSpinEditFloat --------------------------------------------------------------------------

TPNDSpinEditFloat::TPNDSpinEditFloat(QWidget* aParent) : QLineEdit(aParent) {
  fModel.State.Text = fModel.ZeroText();
  setText(QString::fromStdU16String(fModel.State.Text));
  FButton = new TPNDSpinButton(this);
  connect(FButton, &TPNDSpinButton::OnClick, this, [this](TPNDSpinButton::TUDBtnType aButton) {
    // The focus is taken before the step, so that any selection made on focusing happens first and
    // the step has the last word on caret and text.
    if (focusPolicy() & Qt::TabFocus) setFocus(Qt::OtherFocusReason);
    if (aButton == TPNDSpinButton::btNext) {
      StepUp();
    } else {
      StepDown();
    }
  });
  // Keeps the text from running underneath the button, which lies on top of the line edit.
  setTextMargins(0, 0, FButton->width(), 0);
  UpdateMinimumHeight();
  PlaceButton();
}

TPNDSpinEditFloat::~TPNDSpinEditFloat() {
  // Deleting the button here also takes it out of the child list, so QWidget's own cleanup does
  // not free it again.
  delete FButton;
  FButton = nullptr;
}

// Const because the getters need it as well; that is why fModel is mutable.
void TPNDSpinEditFloat::Pull() const {
  fModel.Props.ReadOnly = isReadOnly();
  fModel.State.Text = text().toStdU16String();
  // Without a selection selectionStart() gives -1, so the caret has to come from cursorPosition().
  if (hasSelectedText()) {
    fModel.State.SelStart = selectionStart();
    fModel.State.SelLength = selectionLength();
  } else {
    fModel.State.SelStart = cursorPosition();
    fModel.State.SelLength = 0;
  }
}

void TPNDSpinEditFloat::Push() {
  // The caret is taken before the text goes in: setText tells the change handlers, which may read
  // the value and so pull the caret setText left at the end into the model.
  const int32_t selStart = fModel.State.SelStart, selLength = fModel.State.SelLength;
  const QString shown = QString::fromStdU16String(fModel.State.Text);
  // An unchanged text is not set again: setText would clear the undo history.
  if (shown != text()) setText(shown);
  fModel.State.SelStart = selStart;
  fModel.State.SelLength = selLength;
  if (selLength > 0) {
    setSelection(selStart, selLength);
  } else {
    setCursorPosition(selStart);
  }
}

void TPNDSpinEditFloat::Apply(const TSpinKeyResult& aResult) {
  Push();
  if (aResult.Beep) SpinBeep();
}

void TPNDSpinEditFloat::SetDigits(int32_t aDigits) {
  // The model reformats by parsing its own text, so it needs the current one before the digits
  // change.
  Pull();
  fModel.SetDigits(aDigits);
  Push();
}

void TPNDSpinEditFloat::SetPrecision(int32_t aPrecision) {
  Pull();
  fModel.SetPrecision(aPrecision);
  Push();
}

long double TPNDSpinEditFloat::Value() const {
  Pull();
  return fModel.Value();
}

void TPNDSpinEditFloat::SetValue(long double aValue) {
  Pull();
  fModel.SetValue(aValue);
  Push();
}

int64_t TPNDSpinEditFloat::AsInteger() const {
  Pull();
  return fModel.AsInteger();
}

void TPNDSpinEditFloat::SetAsInteger(int64_t aValue) {
  Pull();
  fModel.SetAsInteger(aValue);
  Push();
}

// The value goes last, so that it is written with the digits and precision just taken over. The
// limits are not copied.
void TPNDSpinEditFloat::Assign(const TPNDSpinEditFloat& aSource) {
  SetIncrement(aSource.Increment());
  SetDigits(aSource.Digits());
  SetPrecision(aSource.Precision());
  SetValue(aSource.Value());
}

// Needs no Pull: the answer depends on the properties and the separator, not on the text.
bool TPNDSpinEditFloat::AcceptsKey(char32_t c) const { return fModel.AcceptsKey(c); }

void TPNDSpinEditFloat::StepUp() {
  Pull();
  const bool beep = fModel.StepUp();
  Push();
  if (beep) SpinBeep();
}

void TPNDSpinEditFloat::StepDown() {
  Pull();
  const bool beep = fModel.StepDown();
  Push();
  if (beep) SpinBeep();
}

void TPNDSpinEditFloat::keyPressEvent(QKeyEvent* aEvent) {
  Pull();
  // The arrow keys step to a finished value and Enter finishes; every other key edits the text.
  const int key = aEvent->key();
  const bool wasTyping = FTyping;
  FTyping = key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter;
  // A change handler run by the key may delete this edit, so the flag is restored only if the edit
  // still exists. The earlier value is put back rather than false, which keeps nested key events
  // right.
  QPointer<TPNDSpinEditFloat> self(this);
  TScopeExit restore([&] {
    if (!self.isNull()) FTyping = wasTyping;
  });
  // Paste and cut are left to QLineEdit, which knows the clipboard. When editing is not allowed
  // the key is accepted and dropped.
  if (aEvent->matches(QKeySequence::Paste) || aEvent->matches(QKeySequence::Cut)) {
    if (fModel.EditAllowed()) {
      QLineEdit::keyPressEvent(aEvent);
    } else {
      aEvent->accept();
    }
    return;
  }
  // Keys of the numeric pad carry an extra modifier; with it masked out, its Delete counts as a
  // plain Delete.
  const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~Qt::KeypadModifier;
  switch (aEvent->key()) {
    case Qt::Key_Up:
      Apply(fModel.KeyDown(TSpinKey::Up));
      aEvent->accept();
      return;
    case Qt::Key_Down:
      Apply(fModel.KeyDown(TSpinKey::Down));
      aEvent->accept();
      return;
    case Qt::Key_Delete:
      if (mods == Qt::NoModifier) {
        Apply(fModel.KeyDown(TSpinKey::Delete));
        aEvent->accept();
        return;
      }
      break;
    case Qt::Key_Backspace:
      if (mods == Qt::NoModifier) {
        Apply(fModel.KeyDown(TSpinKey::Backspace));
        aEvent->accept();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (isReadOnly()) break;
      PressEnter(aEvent);
      return;
    default: break;
  }
  const std::u32string typed = aEvent->text().toStdU32String();
  // Only a single printable character goes to the model. Control characters, 127 (the Delete
  // character) and Ctrl or Meta combinations stay with QLineEdit.
  if (typed.size() == 1 && typed[0] >= 32 && typed[0] != 127 && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
    const TSpinKeyResult result = fModel.KeyPress(typed[0]);
    if (result.Handled) {
      Apply(result);
      aEvent->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(aEvent);
}

void TPNDSpinEditFloat::PressEnter(QKeyEvent* aEvent) {
  QWidget* form = window();
  if (form == nullptr || form == this) {
    QLineEdit::keyPressEvent(aEvent);
    return;
  }
  // The edit clicks the default buttons itself and takes the key, so that the window's own
  // Enter handling does not click them a second time.
  aEvent->accept();
  // Taken before the focus moves, since losing the focus reformats the text and moves the caret.
  const TSpinTextState before = fModel.State;
  QPointer<TPNDSpinEditFloat> self(this);
  int clicked = 0;
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    if (!button->isDefault()) continue;
    // When the button takes the focus, focusOutEvent normalises the text, so the click handler
    // reads a value already formatted and limited.
    button->setFocus(Qt::OtherFocusReason);
    button->click();
    ++clicked;
    // The click may have closed and deleted the dialog; neither this edit nor the rest of the
    // button list may be touched then.
    if (self.isNull()) return;
  }
  if (clicked == 0) {
    SpinBeep();
    return;
  }
  setFocus(Qt::OtherFocusReason);
  if (AutoSelect()) {
    selectAll();
  } else {
    // The caret and selection from before, within what the text holds now.
    const int32_t size = static_cast<int32_t>(text().size());
    fModel.State.Text = text().toStdU16String();
    // If the text is now 4 characters long, an earlier start of 1 with length 5 becomes start 1
    // with length 3.
    fModel.State.SelStart = std::min(before.SelStart, size);
    fModel.State.SelLength = std::min(before.SelLength, size - fModel.State.SelStart);
    Push();
  }
}

void TPNDSpinEditFloat::focusInEvent(QFocusEvent* aEvent) {
  QLineEdit::focusInEvent(aEvent);
  FFocused = true;
  // With the left mouse button down nothing is selected, so that the click can place the caret.
  if (AutoSelect() && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TPNDSpinEditFloat::focusOutEvent(QFocusEvent* aEvent) {
  QLineEdit::focusOutEvent(aEvent);
  // A menu or another window taking the keyboard is no leaving of the control.
  if (aEvent->reason() == Qt::PopupFocusReason || aEvent->reason() == Qt::ActiveWindowFocusReason) return;
  FFocused = false;
  Pull();
  fModel.Normalise();
  Push();
}

void TPNDSpinEditFloat::resizeEvent(QResizeEvent* aEvent) {
  QLineEdit::resizeEvent(aEvent);
  PlaceButton();
}

void TPNDSpinEditFloat::changeEvent(QEvent* aEvent) {
  QLineEdit::changeEvent(aEvent);
  if (aEvent->type() == QEvent::FontChange) UpdateMinimumHeight();
}

void TPNDSpinEditFloat::contextMenuEvent(QContextMenuEvent* aEvent) {
  QMenu* menu = createStandardContextMenu();
  // With typing off, the menu entries that would change the text are disabled as well; they are
  // found by the object names Qt gives its standard actions.
  if (!fModel.Props.EditorEnabled) {
    for (QAction* action : menu->actions()) {
      const QString name = action->objectName();
      if (name == "edit-cut" || name == "edit-paste" || name == "edit-delete" || name == "edit-undo" ||
          name == "edit-redo")
        action->setEnabled(false);
    }
  }
  // The caller owns the standard menu and popup() returns at once, so the menu has to delete
  // itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(aEvent->globalPos());
}

void TPNDSpinEditFloat::PlaceButton() {
  // A resize can only place the button once the constructor has created it.
  if (FButton == nullptr) return;
  FButton->setGeometry(width() - FButton->width(), 0, FButton->width(), height());
}

void TPNDSpinEditFloat::UpdateMinimumHeight() {
  // The smaller text height of the system font and the control's own, plus the border and the
  // room the text needs around it.
  const int textHeight = std::min(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
  const int border = 1;
  // A text height of 16 gives 16 + 4 + 8 = 28 pixels.
  setMinimumHeight(textHeight + 4 * border + 8);
}

}  // namespace pnd
