// The value of an 8-bit code kind (linear barcodes, PDF417, Data Matrix) as the items keep it.
//
// A value that Windows-1252 holds is kept as its Windows-1252 bytes, as these kinds have always
// kept it, so its symbols, records and getters stay what they were. A value with a character that
// Windows-1252 lacks is kept as typed (UTF-8) and marked so, never turned into '?': PDF417 and Data
// Matrix encode it as UTF-8 after ECI 26; every other kind refuses it, naming it as typed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "barcodes/eci.h"

namespace pnd {

struct TCodeValue {
  // Windows-1252 bytes, or the UTF-8 text when utf8 is set.
  std::string bytes;
  bool utf8 = false;

  bool operator==(const TCodeValue&) const = default;
  TCodeCharset Charset() const { return utf8 ? TCodeCharset::utf8 : TCodeCharset::win1252; }
};

// The value of a typed or bound text (UTF-8; an invalid sequence becomes U+FFFD first).
TCodeValue CodeValueOfText(std::string_view aText);
// The value as typed, UTF-8.
std::string CodeValueText(const TCodeValue& aValue);

// Raises ECodeNotEncodable for a value that its kind's encoder refuses (aEncodes answers for a
// value): the kind, the value as typed, cut as a job's message cuts it, and where a start of the
// value is taken, how much of it the kind holds: "Data Matrix cannot encode "...": it holds at
// most 1,554 bytes here; this value has 1,557". The limit is the longest start, cut between
// characters, that the encoder takes (found by halving), counted in the stored form's bytes
// (Windows-1252, or UTF-8 with aUtf8Text).
[[noreturn]] void RefuseCodeValue(std::string_view aKind, const TCodeValue& aValue, bool aUtf8Text,
                                  const std::function<bool(const TCodeValue&)>& aEncodes);

}  // namespace pnd
