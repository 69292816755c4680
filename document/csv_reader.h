// Our CSV reading: a file as lines of UTF-8 text, and a line split into columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/enums.h"

namespace pnd {

// The bytes of a CSV file as lines of UTF-8. Bytes starting EF BB BF are UTF-8 (the mark is not
// part of the first line; malformed sequences become U+FFFD); bytes without the mark are UTF-8
// when they are valid UTF-8, else Windows-1252 (UnmarkedTextAsUtf8).
// Lines end at CR LF, LF or CR; a break at the very end opens no further line.
std::vector<std::string> CsvTextLines(std::string_view aBytes);

// CsvTextLines of a file's bytes; a missing or unreadable file raises EFileNotFoundException
// with the catalogue text "NoFile".
std::vector<std::string> ReadCsvFile(const std::string& aFileName);

// The separator and quote character the settings stand for (a quote of 0 means no quoting).
char CsvSeparatorChar(TQZLCsvSep aSep);
char CsvQuoteChar(TQZLCsvQuote aQuote);

// Splits a line into columns. Only the separator separates; blanks are ordinary characters. A
// column that begins with the quote character runs to the closing quote and may hold the
// separator; two quotes inside stand for one; text between the closing quote and the next
// separator stays with the column. A separator at the end of the line gives a last empty
// column; an empty line gives no column.
void SplitCsvLine(std::string_view aLine, char aSep, char aQuote, std::vector<std::string>& aColumns);

}  // namespace pnd
