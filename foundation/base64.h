// Base64 with the standard alphabet and "=" padding, as embedded pictures are stored in JSON and
// SVG: lines of 76 characters separated by CR LF, with no line break after the last line.
#pragma once

#include <string>
#include <string_view>

namespace pnd {

// The empty text for no bytes.
std::string Base64Encode(std::string_view bytes);
// The same text appended to out, for writers that embed it in a longer line.
void Base64EncodeAppend(std::string& out, std::string_view bytes);
// The length of the text for aByteCount bytes, line breaks included.
size_t Base64EncodedSize(size_t aByteCount);

// Ignores CR, LF, blanks and tabs anywhere. Accepts the text with or without its "=" padding.
// Raises EConvertError for any other character outside the alphabet, for data after the padding,
// and for a length that no byte sequence encodes to (one character left over).
std::string Base64Decode(std::string_view text);

}  // namespace pnd
