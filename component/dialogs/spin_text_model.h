// The text rules of the float spin edit, without any widget: what its text means as a number,
// how a number is written into it, how stepping and the limits act, and what a key does to the
// text and the selection. The widget (spin_edit_float.h) keeps the text in its QLineEdit, hands
// every key to these rules and applies the state they return; tests and the fuzzer drive the
// rules directly.
//
// Positions count UTF-16 code units, like the line edit's cursor. The text is the only state of
// the value: nothing else remembers the number.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/number_format.h"

namespace pnd {

// The edit's properties that the rules read.
struct TSpinProps {
  int32_t Digits = 2;       // decimals shown; 0 makes an integer edit (0 .. 12)
  int32_t Precision = 9;    // significant digits of a written value
  long double Increment = 0.5L;
  long double MinValue = 0;  // always applied
  long double MaxValue = 0;  // applied when it differs from MinValue
  bool EditorEnabled = true;
  bool ReadOnly = false;
  bool AutoSelect = true;
};

// The line edit's text and selection; the caret stands at SelStart + SelLength.
struct TSpinTextState {
  std::u16string Text;
  int32_t SelStart = 0;
  int32_t SelLength = 0;

  int32_t Caret() const { return SelStart + SelLength; }
  bool operator==(const TSpinTextState&) const = default;
};

// The keys the rules know beyond typed characters.
enum class TSpinKey : uint8_t { Up, Down, Delete, Backspace, Left, Right };

// What a key asks of the widget besides the new state.
struct TSpinKeyResult {
  bool Handled = true;   // false: the rules leave the key to the widget's own handling
  bool Beep = false;
  bool Changed = false;  // the text changed (the widget's change event fires)
  bool Enter = false;    // Enter: the widget clicks the window's default buttons
};

class TSpinTextModel {
 public:
  // settings: the decimal and thousands separators and the currency string of the user's locale.
  explicit TSpinTextModel(const TFormatSettings& settings = UserFormatSettings());

  TSpinProps Props;
  TSpinTextState State;

  const TFormatSettings& Settings() const { return fSettings; }
  char16_t DecimalSeparator() const { return fDecimal; }
  // "0" + separator + "00", or "0" with no decimals: the text of a new control.
  std::u16string ZeroText() const;

  // The text read as a number: the currency string, spaces and thousands separators dropped, a
  // text in parentheses negated; MinValue for a text that is no number. Never clamps.
  long double Value() const;
  // Digits > 0: clamped and written with thousands separators, Precision significant digits and
  // Digits decimals. Digits = 0: rounded to a whole number and not clamped. The selection goes.
  void SetValue(long double aValue);
  // The text as a 64-bit integer; 0 with decimals or for a text that is no whole number.
  int64_t AsInteger() const;
  // Digits = 0: clamped (limits truncated toward zero) and written in decimal; else the text
  // becomes "0".
  void SetAsInteger(int64_t aValue);
  // Clamped to 0 .. 12; 0 with an Increment below 1 makes the Increment 1; rewrites the text.
  void SetDigits(int32_t aDigits);
  void SetPrecision(int32_t aPrecision);
  // Rewrites the text within the limits (integer mode: a text that is no whole number gives "0").
  void Reformat();
  // One Increment up or down; beeps (true) and does nothing when read-only. Integer steps
  // saturate at the 64-bit limits.
  bool StepUp();
  bool StepDown();
  // Leaving the control: the text within the limits.
  void Normalise();

  long double ClampValue(long double x) const;
  int64_t ClampInteger(int64_t n) const;
  // Is a typed character allowed at all (digits, signs, the separator, controls but Enter).
  bool AcceptsKey(char32_t c) const;

  // A key press of the keys above, before any text handling of its own.
  TSpinKeyResult KeyDown(TSpinKey aKey);
  // A typed character (after KeyDown let it through): the character rules, then, for a character
  // they let pass, its insertion in place of the selection. Backspace (8) deletes.
  TSpinKeyResult KeyPress(char32_t c);
  // Whether pasting and cutting may change the text: the editor enabled and not read-only.
  bool EditAllowed() const { return Props.EditorEnabled && !Props.ReadOnly; }
  // Pasting text in place of the selection, and cutting the selection; refused (false, state
  // unchanged) unless EditAllowed.
  bool Paste(const std::u16string& aText);
  bool Cut();

 private:
  // 1-based position of the decimal separator; 0 when there is none.
  int32_t SeparatorPos() const;
  void SetText(std::u16string aText);
  void ReplaceSelection(const std::u16string& aText);
  std::u16string Format(long double aValue) const;

  TFormatSettings fSettings;
  char16_t fDecimal = u'.';
};

}  // namespace pnd
