// What the GML and GPX readers share: the text of a file (UTF-8, else Windows-1252) and the
// patterns that depend on a tag or attribute name.
#pragma once

#include <string>
#include <string_view>

#include "import/regex.h"

namespace pnd {

// The file as UTF-8 text, read as every text file a user brings is read (UserTextFileAsUtf8: a
// byte-order mark decides; unmarked bytes that are no UTF-8 are Windows-1252; bytes that are no
// text raise EConvertError). Raises EFileNotFoundException with aMissingMessage followed by the name when
// there is no such file, EReadError when it cannot be read.
std::string ReadGeodataText(const std::string& aFileName, const std::string& aMissingMessage);

// The text when it is valid UTF-8 already (the usual case: no copy), else in aCopy with every
// malformed byte replaced as ValidUtf8 does.
std::string_view CheckedUtf8(std::string_view aText, std::string& aCopy);

// aTemplate with every "TAG" replaced by aName literally, compiled once per process for each name
// (caseless, dot matches line breaks, whole-text limits).
const TRegex& NamedPattern(std::string_view aTemplate, std::string_view aName);

}  // namespace pnd
