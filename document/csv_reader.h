// Our CSV reading: a file as records of UTF-8 text, and a record split into columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/enums.h"

namespace pnd {

// The bytes of a CSV file as records of UTF-8 text. The characters are what the bytes mean by the
// rule of every text file a user brings (UserTextFileAsUtf8: a byte-order mark decides between
// UTF-8 and UTF-16; unmarked bytes are UTF-8 when valid, else Windows-1252, or UTF-16 when their
// NUL bytes say so). Lines end at CR LF, LF or CR. Without a quote character (aQuote 0) each line
// is a record. With one, a field that begins with it (at the start of a record or after aSep) runs
// to its closing quote, as SplitCsvLine reads it, across line ends, which stay in the record as
// written: a spreadsheet cell of two lines is one record. Line ends at the end of the text open no
// record (an empty line inside the text is an empty record). A quote that is never closed raises
// EConvertError naming the line where it opens, so the rest of the file never becomes one value.
// Time and memory are linear in the bytes.
std::vector<std::string> CsvRecords(std::string_view aBytes, char aSep, char aQuote);

// CsvRecords of a file's bytes; a missing or unreadable file raises EFileNotFoundException with
// the catalogue text "NoFile", and a file that cannot be read as records EConvertError whose text
// begins with the file's name.
std::vector<std::string> ReadCsvFile(const std::string& aFileName, char aSep, char aQuote);

// The separator and quote character the settings stand for (a quote of 0 means no quoting).
char CsvSeparatorChar(TQZLCsvSep aSep);
char CsvQuoteChar(TQZLCsvQuote aQuote);

// Splits a record (a line, or lines joined by quoted line ends) into columns. Only the separator
// separates; blanks are ordinary characters. A column that begins with the quote character runs to
// the closing quote and may hold the separator and line ends; two quotes inside stand for one; text between the closing quote and the next
// separator stays with the column. A separator at the end of the line gives a last empty
// column; an empty line gives no column.
void SplitCsvLine(std::string_view aLine, char aSep, char aQuote, std::vector<std::string>& aColumns);

}  // namespace pnd
