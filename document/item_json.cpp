/*
 * Turns lengths, ratios and fonts into JSON values and reads fonts back; WriteFontJson and
 * ReadFontJson must keep the same keys.
 */
#include "document/item_json.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

using json = nlohmann::ordered_json;

double JsonThreeDecimals(float aValue) { return RoundTo(static_cast<double>(aValue), -3); }

double JsonShortestSingle(float aValue) {
  // Infinity and NaN have no decimal digits to shorten.
  if (!std::isfinite(aValue)) return static_cast<double>(aValue);
  char buf[32];
  // Without a precision, to_chars writes the fewest digits that identify the float, so 0.1f
  // becomes the double 0.1, where a plain cast gives 0.10000000149.
  const auto end = std::to_chars(buf, buf + sizeof buf, aValue).ptr;
  double v = 0;
  std::from_chars(buf, end, v);
  return v;
}

json WriteFontJson(const TTextFontJson& aFont) {
  json f = json::object();
  JsonPut(f, "Name", aFont.name);
  JsonPut(f, "Bold", aFont.bold);
  JsonPut(f, "Italic", aFont.italic);
  JsonPut(f, "Underline", aFont.underline);
  JsonPut(f, "Strikeout", aFont.strikeout);
  JsonPut(f, "FontHeight", JsonThreeDecimals(aFont.heightMM));
  JsonPut(f, "FontColor", AlphaColorToJson(aFont.color));
  return f;
}

// Takes the object that holds "Font", whereas WriteFontJson returns the bare font object for its
// caller to place.
TTextFontJson ReadFontJson(const json& aItem) {
  const json& f = JsonObject(aItem, "Font");
  TTextFontJson font;
  font.name = JsonString(f, "Name");
  font.bold = JsonBool(f, "Bold");
  font.italic = JsonBool(f, "Italic");
  font.underline = JsonBool(f, "Underline");
  font.strikeout = JsonBool(f, "Strikeout");
  font.heightMM = static_cast<float>(JsonDouble(f, "FontHeight"));
  font.color = ItemJsonColor(f, "FontColor");
  return font;
}

double JsonMillimetres(int32_t aBase) { return JsonThreeDecimals(BaseToMM(aBase)); }

}  // namespace pnd
