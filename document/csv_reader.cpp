#include "document/csv_reader.h"

#include <fstream>
#include <iterator>

#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_encoding.h"

namespace pnd {

std::vector<std::string> CsvTextLines(std::string_view aBytes) {
  std::string text;
  if (aBytes.size() >= 3 && aBytes.substr(0, 3) == "\xEF\xBB\xBF")
    text = ValidUtf8(aBytes.substr(3));
  else
    text = UnmarkedTextAsUtf8(aBytes);
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.emplace_back(text, start);
      break;
    }
    lines.emplace_back(text, start, end - start);
    start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> ReadCsvFile(const std::string& aFileName) {
  std::ifstream in(aFileName, std::ios::binary);
  if (aFileName.empty() || !in) throw EFileNotFoundException(TPNDMsg::GetErrorValue("NoFile"));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CsvTextLines(bytes);
}

char CsvSeparatorChar(TQZLCsvSep aSep) {
  switch (aSep) {
    case TQZLCsvSep::scvComma: return ',';
    case TQZLCsvSep::scvTabulator: return '\t';
    case TQZLCsvSep::scvSpace: return ' ';
    default: return ';';  // scvSemicolon and scvNone
  }
}

char CsvQuoteChar(TQZLCsvQuote aQuote) {
  switch (aQuote) {
    case TQZLCsvQuote::scqQuotes: return '\'';
    case TQZLCsvQuote::scqDoubleQuotes: return '"';
    default: return 0;
  }
}

void SplitCsvLine(std::string_view aLine, char aSep, char aQuote, std::vector<std::string>& aColumns) {
  aColumns.clear();
  size_t p = 0;
  const size_t n = aLine.size();
  while (p < n) {
    std::string column;
    if (aQuote != 0 && aLine[p] == aQuote) {
      ++p;
      while (p < n) {
        if (aLine[p] == aQuote) {
          if (p + 1 < n && aLine[p + 1] == aQuote) {
            column.push_back(aQuote);
            p += 2;
            continue;
          }
          ++p;  // the closing quote
          break;
        }
        column.push_back(aLine[p++]);
      }
    }
    const size_t sep = aLine.find(aSep, p);
    const size_t stop = sep == std::string_view::npos ? n : sep;
    column.append(aLine.substr(p, stop - p));
    aColumns.push_back(std::move(column));
    p = stop;
    if (p < n) {  // on a separator
      ++p;
      if (p == n) aColumns.emplace_back();
    }
  }
}

}  // namespace pnd
