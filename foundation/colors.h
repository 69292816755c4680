// The two colour models of the engine, their conversions, the parser of colour texts and the
// JSON colour object.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pnd {

// 32-bit ARGB, bytes from high to low: alpha, red, green, blue ($AARRGGBB). $FF000000 is opaque
// black, 0 fully transparent. The document, the items and the SVG writers use it.
using TAlphaColor = uint32_t;
// The window colour of the painters and dialogs: $00BBGGRR, no alpha.
using TColor = uint32_t;

// Red and blue exchanged, alpha set to $FF; the top byte of c is dropped.
constexpr TAlphaColor ColorToAlpha(TColor c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Red and blue exchanged, alpha dropped (top byte 0).
constexpr TColor AlphaToColor(TAlphaColor a) {
  return ((a & 0xFFu) << 16) | (a & 0xFF00u) | ((a >> 16) & 0xFFu);
}

// Reads a colour text; never raises. Blanks and control characters around the text are ignored.
// Accepted forms:
//   "#RRGGBB" (opaque) and "#RRGGBBAA" (the alpha pair last in the text, first in the colour);
//   an SVG 1.1 colour keyword (opaque) or "Null" (0), ASCII case-insensitive, bare or with the
//   prefix "cla" or "cl" (Red, claRed, clRed);
//   a signed 64-bit integer, decimal or hexadecimal after "$", "x", "X" or "0x", whose low 32
//   bits are the ARGB value ("$80FF0000" is half-transparent red).
// On failure (including bare hexadecimal such as "80FF0000") answers false with aColor = 0.
bool TryParseColor(std::string_view aText, TAlphaColor& aColor);
// An SVG 1.1 colour keyword alone (ASCII case-insensitive, no prefix), as an opaque colour.
bool TryColourKeyword(std::string_view aName, TAlphaColor& aColor);

// A colour from the integer members "A", "R", "G" and "B" of a JSON object, each contributing its
// low byte. A missing (or null) "A" counts as 255, a missing channel as 0; a null aJson is an
// empty object. A floating-point member is rounded to an integer first. A member of another
// kind, or an aJson that is neither object nor null, raises EConvertError.
TAlphaColor JsonColor(const nlohmann::ordered_json& aJson);

// The JSON colour object of the document files: {"R", "G", "B", "A"} in this order, each byte as
// a number 0..255.
nlohmann::ordered_json AlphaColorToJson(TAlphaColor aColor);

}  // namespace pnd
