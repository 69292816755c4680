// JSON pieces shared by the item kinds' readers and writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"

namespace pnd {

// The colour object aKey of an item ({"R", "G", "B", "A"}); a missing object or component counts
// as 0, so a missing colour reads as transparent black.
TAlphaColor ItemJsonColor(const nlohmann::ordered_json& aObject, std::string_view aKey);

// Numbers of the JSON objects: rounded half to even at three decimals.
double JsonThreeDecimals(float aValue);
// A length in base points as JSON millimetres at three decimals.
double JsonMillimetres(int32_t aBase);
// A Single as the shortest decimal that reads back to the same Single: a ratio a record holds to
// the last bit comes back from JSON unchanged, and a value of a few decimals keeps its text.
double JsonShortestSingle(float aValue);

// The font object items, layers and dimension styles write under "Font"; FontHeight in millimetres.
struct TTextFontJson {
  std::string name;
  bool bold = false, italic = false, underline = false, strikeout = false;
  float heightMM = 0;
  TAlphaColor color = 0;
};
nlohmann::ordered_json WriteFontJson(const TTextFontJson& aFont);
// Absent keys read as empty, False, 0 and colour 0.
TTextFontJson ReadFontJson(const nlohmann::ordered_json& aItem);

}  // namespace pnd
