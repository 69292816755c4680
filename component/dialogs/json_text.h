// The JSON text functions of the JSON text dialog, without any widget: whether a text is one JSON
// object, its indented form for the memo and its compact form for the caller, and the text of a
// loaded file. Texts nested deeper than the data binding allows are no JSON object here, so that
// writing them back cannot recurse without bound.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text_file.h"

namespace pnd {

// False for the empty text, for text that does not parse and for any value that is no object;
// then aRefusedAt (when given, and the text is not empty) holds where reading stopped, or where the
// value that is no object begins. A \u escape of half a surrogate pair reads as U+FFFD.
bool IsJsonObjectText(std::string_view aText, TTextPlace* aRefusedAt = nullptr);
// The object indented with one tab per level, each line ended by CR LF (the memo's lines); the
// empty text when aText is no JSON object.
std::string FormatJsonText(std::string_view aText);
// The object on one line without blanks; the empty text when aText is no JSON object.
std::string CompactJsonText(std::string_view aText);
// The text of a file's bytes, read as every text file a user brings is read (UserTextFileAsUtf8):
// a byte-order mark decides between UTF-8 and UTF-16 (each invalid byte after a UTF-8 mark read as
// U+FFFD); without one the bytes are UTF-8 when they are valid UTF-8, else Windows-1252, or UTF-16
// when their NUL bytes say so. An odd UTF-16 length and bytes that are no text raise EConvertError.
std::string JsonFileText(std::string_view aBytes);

}  // namespace pnd
