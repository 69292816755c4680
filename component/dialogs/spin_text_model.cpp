/*
 * Holds the text, caret and selection of a numeric edit and works out what each key, step or new
 * value makes of them, without touching any widget. The text is the only store of the number:
 * Value and AsInteger parse it, SetValue and SetAsInteger write it anew. While typing, the text
 * may be incomplete or outside the limits; Reformat, reached through Normalise, brings it back
 * into form. Digits selects between two modes, a long double with decimals and a 64-bit integer
 * when it is 0. The caller has to set State to the current text and selection before each key.
 */
#include "component/dialogs/spin_text_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "document/data_text.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

void EraseAll(std::string& text, std::string_view what) {
  // An empty search text is found at every position and erases nothing, so the loop would never
  // end.
  if (what.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

TSpinTextModel::TSpinTextModel(const TFormatSettings& settings) : fSettings(settings) {
  const std::u16string dec = Utf8ToUtf16(fSettings.DecimalSeparator);
  // Only the first UTF-16 unit of the separator is used. It has to be set before ZeroText, which
  // builds on it.
  if (!dec.empty()) fDecimal = dec.front();
  State.Text = ZeroText();
}

std::u16string TSpinTextModel::ZeroText() const {
  if (Props.Digits == 0) return u"0";
  return std::u16string(u"0") + fDecimal + u"00";
}

// Counts from 1, with 0 for no separator. The result is therefore also the caret position right
// behind the separator: 3 for "12.34".
int32_t TSpinTextModel::SeparatorPos() const {
  const size_t at = State.Text.find(fDecimal);
  return at == std::u16string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// Puts the caret at the start, so after a step or a new value it stands before the first
// character.
void TSpinTextModel::SetText(std::u16string aText) {
  State.Text = std::move(aText);
  State.SelStart = 0;
  State.SelLength = 0;
}

// Start and length are first limited to the text. The caret ends behind the inserted part: "123"
// with start 1 and length 1 takes "9" and becomes "193", caret 2.
void TSpinTextModel::ReplaceSelection(const std::u16string& aText) {
  const int32_t size = static_cast<int32_t>(State.Text.size());
  const int32_t start = std::clamp(State.SelStart, 0, size);
  const int32_t length = std::clamp(State.SelLength, 0, size - start);
  State.Text.replace(static_cast<size_t>(start), static_cast<size_t>(length), aText);
  State.SelStart = start + static_cast<int32_t>(aText.size());
  State.SelLength = 0;
}

long double TSpinTextModel::Value() const {
  std::string text = Utf16ToUtf8(State.Text);
  EraseAll(text, fSettings.CurrencyString);
  EraseAll(text, " ");
  EraseAll(text, fSettings.ThousandSeparator);
  bool negate = false;
  // Parentheses mean a negative number: with a comma for thousands, "(1,234.50)" is reduced to
  // "1234.50" and returned as -1234.5.
  if (const size_t open = text.find('('); open != std::string::npos) {
    text.erase(open, 1);
    if (const size_t close = text.find(')'); close != std::string::npos) text.erase(close, 1);
    negate = true;
  }
  long double v = 0;
  // A text that cannot be parsed counts as the lower limit, so callers get no error.
  if (!TryDataTextToExtended(text, fSettings, v)) return Props.MinValue;
  return negate ? -v : v;
}

std::u16string TSpinTextModel::Format(long double aValue) const {
  const std::string decimals(static_cast<size_t>(Props.Digits), '0');
  const std::string fixed = "#,##0." + decimals;
  // Zero and non-finite values have no usable exponent and skip the precision rule.
  if (!std::isfinite(aValue) || aValue == 0) return Utf8ToUtf16(FormatFloat(fixed, aValue, fSettings));
  // Precision significant digits: a value with more whole digits than that is written in
  // scientific form; one with fewer decimals to spare is rounded to its significant digits first.
  const int32_t precision = std::clamp(Props.Precision, 1, 18);
  const std::string scientific =
      precision > 1 ? "0." + std::string(static_cast<size_t>(precision - 1), '0') + "E+0" : std::string("0E+0");
  // Formatted with invariant settings because the string is parsed again below. The exponent is
  // taken after rounding, so a carry counts: 99.99 at precision 3 gives "1.00E+2", three whole
  // digits.
  const std::string sci = FormatFloat(scientific, aValue, TFormatSettings::Invariant());
  const size_t e = sci.find('E');
  int exponent = 0;
  if (e != std::string::npos) {
    const char* first = sci.data() + e + 1;
    // from_chars does not accept a leading plus sign.
    if (*first == '+') ++first;
    std::from_chars(first, sci.data() + sci.size(), exponent);
  }
  const int wholeDigits = exponent + 1;
  if (wholeDigits > precision) return Utf8ToUtf16(FormatFloat(scientific, aValue, fSettings));
  long double value = aValue;
  // With precision 6 and 2 digits, 12345.678 has 5 whole digits and room for one decimal. It is
  // first rounded to 12345.7 and then shown with two decimals, as 12345.70 plus the thousand
  // separator.
  if (precision - wholeDigits < Props.Digits) TryDataTextToExtended(sci, TFormatSettings::Invariant(), value);
  return Utf8ToUtf16(FormatFloat(fixed, value, fSettings));
}

void TSpinTextModel::SetValue(long double aValue) {
  if (Props.Digits > 0) {
    SetText(Format(ClampValue(aValue)));
  } else {
    SetText(Utf8ToUtf16(FormatFloat("0", aValue, fSettings)));
  }
}

int64_t TSpinTextModel::AsInteger() const {
  // Gives 0 with decimals, and also for a text that is no integer.
  if (Props.Digits != 0) return 0;
  int64_t v = 0;
  return TryDataTextToInt64(Utf16ToUtf8(State.Text), v) ? v : 0;
}

void TSpinTextModel::SetAsInteger(int64_t aValue) {
  if (Props.Digits != 0) {
    SetText(u"0");
    return;
  }
  SetText(Utf8ToUtf16(std::to_string(ClampInteger(aValue))));
}

void TSpinTextModel::SetDigits(int32_t aDigits) {
  if (aDigits == Props.Digits) return;
  Props.Digits = std::clamp(aDigits, 0, 12);
  // Integer steps truncate the increment, so one of 0.5 would become 0 and the step would not move
  // the value.
  if (Props.Digits == 0 && Props.Increment < 1) Props.Increment = 1;
  Reformat();
}

void TSpinTextModel::SetPrecision(int32_t aPrecision) {
  if (aPrecision == Props.Precision) return;
  Props.Precision = aPrecision;
  Reformat();
}

// Reads the number from the text and writes it back within the limits. Integer mode goes through
// int64_t, which keeps large values exact. An unreadable text becomes MinValue with decimals, and
// 0 moved into the limits without.
void TSpinTextModel::Reformat() {
  if (Props.Digits > 0) {
    SetValue(ClampValue(Value()));
  } else {
    SetAsInteger(ClampInteger(AsInteger()));
  }
}

void TSpinTextModel::Normalise() { Reformat(); }

long double TSpinTextModel::ClampValue(long double x) const {
  long double result = x;
  if (x < Props.MinValue) result = Props.MinValue;
  // Equal limits mean no upper limit, while the lower one still holds: with both at 0, -5 becomes
  // 0 and 500 stays.
  if (Props.MaxValue != Props.MinValue && x > Props.MaxValue) result = Props.MaxValue;
  return result;
}

int64_t TSpinTextModel::ClampInteger(int64_t n) const {
  // The limits lose their fraction towards zero, so -2.5 and 7.9 act as -2 and 7. Whether they are
  // equal is decided after that.
  const long double low = std::trunc(Props.MinValue);
  const long double high = std::trunc(Props.MaxValue);
  const long double x = static_cast<long double>(n);
  int64_t result = n;
  if (x < low) result = Trunc(low);
  if (high != low && x > high) result = Trunc(high);
  return result;
}

// True asks for a beep and comes only from a read-only edit. Reaching a limit is silent: with
// decimals, 9.5 plus 1 under a maximum of 10 gives 10 and False.
bool TSpinTextModel::StepUp() {
  if (Props.ReadOnly) return true;
  if (Props.Digits != 0) {
    SetValue(Value() + Props.Increment);
  } else {
    SetAsInteger(SatAdd(AsInteger(), Trunc(Props.Increment)));
  }
  return false;
}

bool TSpinTextModel::StepDown() {
  if (Props.ReadOnly) return true;
  if (Props.Digits != 0) {
    SetValue(Value() - Props.Increment);
  } else {
    SetAsInteger(SatSub(AsInteger(), Trunc(Props.Increment)));
  }
  return false;
}

bool TSpinTextModel::AcceptsKey(char32_t c) const {
  if (c > 255) return false;
  bool accepted = c == U'+' || c == U'-' || (c >= U'0' && c <= U'9') ||
                  (c & 0xFF) == (static_cast<char32_t>(fDecimal) & 0xFF) || (c < 32 && c != 13);
  // With typing off, only control characters other than Backspace and Enter still pass, so that
  // keys such as Tab reach the widget.
  if (!Props.EditorEnabled) accepted = c < 32 && c != 8 && c != 13;
  return accepted;
}

TSpinKeyResult TSpinTextModel::KeyDown(TSpinKey aKey) {
  TSpinKeyResult r;
  const std::u16string before = State.Text;
  const int32_t size = static_cast<int32_t>(State.Text.size());
  auto moveLeft = [&] {
    if (State.SelLength > 0) {
      State.SelLength = 0;
    } else if (State.SelStart > 0) {
      --State.SelStart;
    }
  };
  auto moveRight = [&] {
    if (State.SelLength > 0) {
      State.SelStart += State.SelLength;
      State.SelLength = 0;
    } else if (State.SelStart < size) {
      ++State.SelStart;
    }
  };
  switch (aKey) {
    case TSpinKey::Up: r.Beep = StepUp(); break;
    case TSpinKey::Down: r.Beep = StepDown(); break;
    case TSpinKey::Left: moveLeft(); break;
    case TSpinKey::Right: moveRight(); break;
    case TSpinKey::Delete: {
      if (Props.ReadOnly) break;
      if (!Props.EditorEnabled) {
        r.Beep = true;
        break;
      }
      const int32_t c = State.SelStart;
      // Tested before the selection: a selection that starts at the separator is dropped, not
      // deleted, and the caret goes to its end. In "1.25" with caret 1, Delete moves the caret to
      // 2 and Changed stays false.
      if (c < size && State.Text[static_cast<size_t>(c)] == fDecimal) {
        moveRight();  // the separator stays; the caret passes it
      } else if (State.SelLength > 0) {
        ReplaceSelection(u"");
      } else if (c < size) {
        State.Text.erase(static_cast<size_t>(c), 1);
      }
      break;
    }
    case TSpinKey::Backspace: return KeyPress(8);
  }
  r.Changed = State.Text != before;
  return r;
}

TSpinKeyResult TSpinTextModel::KeyPress(char32_t c) {
  TSpinKeyResult r;
  if (Props.ReadOnly) return r;
  const std::u16string before = State.Text;
  const auto finish = [&]() {
    r.Changed = State.Text != before;
    return r;
  };
  // The period always stands for the decimal separator, so it also works where the separator is a
  // comma.
  if (c == U'.') c = fDecimal;
  if (c == 13) {
    r.Enter = true;
    return r;
  }
  // The clipboard keys belong to the widget (Paste and Cut below).
  if (c == 3 || c == 22 || c == 24) {
    r.Handled = false;
    return r;
  }
  // A minus passes untested, except where typing is off altogether.
  if (c == U'-' && Props.EditorEnabled) {
    ReplaceSelection(u"-");
    return finish();
  }
  if (!AcceptsKey(c)) {
    r.Beep = true;
    return r;
  }
  const int32_t size = static_cast<int32_t>(State.Text.size());
  if (c == 8) {
    const int32_t caret = State.SelStart;
    const int32_t p = SeparatorPos();
    if (State.SelLength == 0 && caret > 0) {
      // The caret stands directly before the separator. In "5.25" with caret 1 the text becomes
      // "0.25" and the caret stays; in "-5.25" the digit behind the minus is replaced. With more
      // whole digits only the caret moves.
      if (p > 0 && p == caret + 1) {
        const bool oneDigit = p == 2 || (p == 3 && State.Text[0] == u'-');
        if (oneDigit) {
          // The only whole digit becomes 0, so the separator keeps a digit before it.
          State.Text[static_cast<size_t>(p - 2)] = u'0';
          State.SelStart = caret;
        } else {
          --State.SelStart;
        }
        return finish();
      }
      // Directly behind the separator, Backspace steps over it and leaves it in place.
      if (State.Text[static_cast<size_t>(caret - 1)] == fDecimal) {
        --State.SelStart;
        return finish();
      }
    }
    // A selection is removed whole, including a separator inside it.
    if (State.SelLength > 0) {
      ReplaceSelection(u"");
    } else if (caret > 0 && caret <= size) {
      State.Text.erase(static_cast<size_t>(caret - 1), 1);
      --State.SelStart;
    }
    return finish();
  }
  if (c < 32) {
    r.Handled = false;  // Tab and the other controls go to the widget
    return r;
  }
  const std::u16string typed(1, static_cast<char16_t>(c));
  const int32_t p = SeparatorPos();
  if (typed.front() == fDecimal) {
    State.SelLength = 0;
    if (p > 0) {
      State.SelStart = p;  // typing the separator jumps to the decimals
    } else {
      ReplaceSelection(typed);
    }
    return finish();
  }
  if (State.SelLength > 0) {
    // A fully selected text starts again from zero: typing 7 over "12.34" gives "0.00" here and
    // "7.00" below. A partial selection is only dropped, with the caret at its end.
    if (State.SelStart == 0 && State.SelLength >= size) {
      SetText(ZeroText());
    } else {
      State.SelStart += State.SelLength;
      State.SelLength = 0;
    }
  }
  // Read again, because the selection handling above may have replaced the text and moved the
  // caret.
  const int32_t caret = State.SelStart;
  const int32_t sep = SeparatorPos();
  if ((caret == 0 || caret == 1) && !State.Text.empty() && State.Text[0] == u'0') {
    State.SelStart = 0;
    State.SelLength = 1;  // the typed digit replaces the leading zero
    ReplaceSelection(typed);
    return finish();
  }
  // Decimals are overwritten, whole digits inserted. With 2 digits and "1.25", typing 7 at caret 2
  // gives "1.75", at caret 1 "17.25", and at caret 4 it beeps.
  if (Props.Digits > 0 && sep > 0) {
    if (caret == sep + Props.Digits) {
      r.Beep = true;  // behind the last decimal there is no room
      return r;
    }
    if (caret >= sep && caret < static_cast<int32_t>(State.Text.size())) State.SelLength = 1;  // overwrite
  }
  ReplaceSelection(typed);
  return finish();
}

// Inserts the text unfiltered; what is no number is settled by the next Normalise. False means
// that editing is off and nothing changed.
bool TSpinTextModel::Paste(const std::u16string& aText) {
  if (!EditAllowed()) return false;
  ReplaceSelection(aText);
  return true;
}

// Only removes the selection; putting it on the clipboard is left to the caller.
bool TSpinTextModel::Cut() {
  if (!EditAllowed()) return false;
  ReplaceSelection(u"");
  return true;
}

}  // namespace pnd
