#include "document/csv_reader.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_file.h"

namespace pnd {

namespace {

// Collects the records, holding back empty ones until a record with text follows, so that the line
// ends at the end of the text open none.
class TCsvRecordList {
 public:
  void Add(std::string_view aText, size_t aStart, size_t aEnd) {
    if (aEnd == aStart) {
      ++fHeldEmpty;
      return;
    }
    fRecords.insert(fRecords.end(), fHeldEmpty, std::string());
    fHeldEmpty = 0;
    fRecords.emplace_back(aText.substr(aStart, aEnd - aStart));
  }
  std::vector<std::string> Take() { return std::move(fRecords); }

 private:
  std::vector<std::string> fRecords;
  size_t fHeldEmpty = 0;
};

// The position after the line end at aPos (CR LF counts as one).
size_t AfterLineEnd(std::string_view aText, size_t aPos) {
  return aPos + ((aText[aPos] == '\r' && aPos + 1 < aText.size() && aText[aPos + 1] == '\n') ? 2 : 1);
}

}  // namespace

std::vector<std::string> CsvRecords(std::string_view aBytes, char aSep, char aQuote) {
  const std::string text = UserTextFileAsUtf8(aBytes);
  const std::string_view t(text);
  TCsvRecordList records;
  // The bytes that may end a record or a field or open a quoted one; the scan passes over the
  // others in a tight loop.
  std::array<bool, 256> special{};
  for (const char c : {'\r', '\n', aSep, aQuote}) special[static_cast<unsigned char>(c)] = true;
  const size_t n = t.size();
  size_t start = 0;  // the current record's first byte
  size_t line = 1;   // the line the scan is in, for the error of an unclosed quote
  bool fieldStart = true;
  size_t p = 0;
  while (p < n) {
    const char c = t[p];
    if (!special[static_cast<unsigned char>(c)]) {
      fieldStart = false;
      while (++p < n && !special[static_cast<unsigned char>(t[p])]) {
      }
    } else if (c == '\r' || c == '\n') {
      records.Add(t, start, p);
      p = start = AfterLineEnd(t, p);
      ++line;
      fieldStart = true;
    } else if (c == aQuote && aQuote != 0 && fieldStart) {
      // A quoted field: to the quote that is not doubled, line ends included.
      const size_t opened = line;
      const char stops[] = {aQuote, '\r', '\n'};
      ++p;
      for (;;) {
        p = t.find_first_of(std::string_view(stops, 3), p);
        if (p == std::string_view::npos)
          throw EConvertError("The quote that opens in line " + std::to_string(opened) + " is never closed");
        if (t[p] != aQuote) {
          p = AfterLineEnd(t, p);
          ++line;
        } else if (p + 1 < n && t[p + 1] == aQuote) {
          p += 2;
        } else {
          ++p;
          break;
        }
      }
      fieldStart = false;
    } else {
      fieldStart = c == aSep;
      ++p;
    }
  }
  records.Add(t, start, n);
  return records.Take();
}

std::vector<std::string> ReadCsvFile(const std::string& aFileName, char aSep, char aQuote) {
  // A name with no file keeps its own message; a folder, links in a loop or a file the user may
  // not read are named with the system's reason.
  if (NoSuchFile(aFileName)) throw EFileNotFoundException(TPNDMsg::GetErrorValue("NoFile"));
  const std::string bytes = ReadWholeFile(aFileName);
  try {
    return CsvRecords(bytes, aSep, aQuote);
  } catch (const EConvertError& e) {
    throw EConvertError(aFileName + ": " + e.what());
  }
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
