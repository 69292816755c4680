// Base64 with the standard alphabet and "=" padding, as embedded pictures are stored in JSON and
// SVG: lines of 76 characters separated by CR LF, with no line break after the last line.
#pragma once

#include <string>
#include <string_view>

namespace pnd {

// The empty text for no bytes.
std::string Base64Encode(std::string_view bytes);

// Ignores CR, LF, blanks and tabs anywhere. Accepts the text with or without its "=" padding.
// Raises EConvertError for any other character outside the alphabet, for data after the padding,
// and for a length that no byte sequence encodes to (one character left over).
std::string Base64Decode(std::string_view text);

}  // namespace pnd
