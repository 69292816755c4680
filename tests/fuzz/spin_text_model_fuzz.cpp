// The float spin edit's text rules under any settings, start text and keys: the selection stays
// inside the text, nothing raises, and a normalised text keeps its value when normalised again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "component/dialogs/spin_text_model.h"
#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void RequireInside(const pnd::TSpinTextModel& m) {
  const int32_t size = static_cast<int32_t>(m.State.Text.size());
  Require(m.State.SelStart >= 0 && m.State.SelLength >= 0 && m.State.SelStart + m.State.SelLength <= size);
}

}  // namespace

// Layout: flags (separator, editor, read-only), digits, precision, three limits as doubles, the
// start text's length, the start text, then one byte per key (0xF0..0xF3: Up, Down, Delete,
// Backspace; 0xF4: paste of the rest; 0xF5: normalise; any other byte is typed as Latin-1).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pnd::fuzz::TFuzzInput in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  pnd::TFormatSettings settings;
  if (flags & 1) {
    settings.DecimalSeparator = ",";
    settings.ThousandSeparator = ".";
  }
  if (flags & 2) settings.CurrencyString = "€";
  pnd::TSpinTextModel m(settings);
  m.Props.EditorEnabled = (flags & 4) == 0;
  m.Props.ReadOnly = (flags & 8) != 0;
  m.SetDigits(static_cast<int8_t>(in.Take<uint8_t>()) % 16);
  m.SetPrecision(in.Take<uint8_t>() % 24);
  const double increment = in.Take<double>(), low = in.Take<double>(), high = in.Take<double>();
  if (std::isfinite(increment)) m.Props.Increment = increment;
  if (std::isfinite(low)) m.Props.MinValue = low;
  if (std::isfinite(high)) m.Props.MaxValue = high;
  const std::string rest = in.Rest();
  const size_t startLength = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]) % 40;
  const std::string start = rest.substr(rest.empty() ? 0 : 1, startLength);
  m.State.Text = pnd::Utf8ToUtf16(pnd::ValidUtf8(start));
  m.State.SelStart = 0;
  m.State.SelLength = static_cast<int32_t>(m.State.Text.size());
  const size_t keysFrom = std::min(rest.size(), 1 + startLength);
  for (size_t i = keysFrom; i < rest.size(); ++i) {
    const uint8_t k = static_cast<uint8_t>(rest[i]);
    switch (k) {
      case 0xF0: m.KeyDown(pnd::TSpinKey::Up); break;
      case 0xF1: m.KeyDown(pnd::TSpinKey::Down); break;
      case 0xF2: m.KeyDown(pnd::TSpinKey::Delete); break;
      case 0xF3: m.KeyDown(pnd::TSpinKey::Backspace); break;
      case 0xF4: m.Paste(pnd::Utf8ToUtf16(pnd::ValidUtf8(rest.substr(i + 1)))); i = rest.size(); break;
      case 0xF5: m.Normalise(); break;
      default: m.KeyPress(k); break;
    }
    RequireInside(m);
  }
  Require(!std::isnan(m.Value()));
  static_cast<void>(m.AsInteger());
  m.Normalise();
  const std::u16string once = m.State.Text;
  m.Normalise();
  Require(m.State.Text == once);
  return 0;
}
