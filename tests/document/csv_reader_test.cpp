#include "document/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using Lines = std::vector<std::string>;

// The records of a text without a quote character: its lines.
Lines CsvTextLines(const std::string& aBytes) { return CsvRecords(aBytes, ';', 0); }

TEST(CsvReader, ByteOrderMarkSelectsUtf8AndOtherBytesAreUtf8WhenValidElseWindows1252) {
  // The same letter é: C3 A9 after the mark or without it, E9 in Windows-1252; all arrive as C3 A9.
  EXPECT_EQ(CsvTextLines("\xEF\xBB\xBF" "caf\xC3\xA9;x"), Lines({"caf\xC3\xA9;x"}));
  EXPECT_EQ(CsvTextLines("caf\xC3\xA9;x\r\n\xE2\x82\xAC"), Lines({"caf\xC3\xA9;x", "\xE2\x82\xAC"}));
  EXPECT_EQ(CsvTextLines("caf\xE9;x\r\n\x80"), Lines({"caf\xC3\xA9;x", "\xE2\x82\xAC"}));
  // Malformed UTF-8 after the mark becomes U+FFFD, never a crash or a stray byte; without the
  // mark such bytes are Windows-1252.
  EXPECT_EQ(CsvTextLines("\xEF\xBB\xBF" "a\xFF" "b\xC3"), Lines({"a\xEF\xBF\xBD" "b\xEF\xBF\xBD"}));
  EXPECT_EQ(CsvTextLines("a\xFF" "b\xC3"), Lines({"a\xC3\xBF" "b\xC3\x83"}));
}

TEST(CsvReader, LinesEndAtCrLfLfOrCr) {
  EXPECT_EQ(CsvTextLines("a\r\nb\nc\rd"), Lines({"a", "b", "c", "d"}));
  EXPECT_EQ(CsvTextLines("a\r\n"), Lines({"a"}));
  EXPECT_EQ(CsvTextLines("a\n\nb\n"), Lines({"a", "", "b"}));
  EXPECT_EQ(CsvTextLines("a\r\rb"), Lines({"a", "", "b"}));
  EXPECT_EQ(CsvTextLines(""), Lines());
  EXPECT_EQ(CsvTextLines("\xEF\xBB\xBF"), Lines());
  // Line ends at the end of the text open no record, however many there are.
  EXPECT_EQ(CsvTextLines("a\r\n\r\n"), Lines({"a"}));
  EXPECT_EQ(CsvTextLines("a\n\nb\n\n\r\n\r"), Lines({"a", "", "b"}));
  EXPECT_EQ(CsvTextLines(std::string(100000, '\n')), Lines());
  EXPECT_EQ(CsvTextLines("\r\n"), Lines());
}

// With a quote character, a quoted field runs to its closing quote across line ends, which stay
// in the value as written; a quote opens a field only where the field begins.
TEST(CsvReader, QuotedFieldsSpanLines) {
  struct Case {
    std::string text;
    char sep, quote;
    Lines records;
  };
  const Case cases[] = {
      {"a;\"one\r\ntwo\";b\r\nc;d\r\n", ';', '"', {"a;\"one\r\ntwo\";b", "c;d"}},
      {"\"one\ntwo\rthree\"\n", ';', '"', {"\"one\ntwo\rthree\""}},
      {"'it''s\nhere',x\n", ',', '\'', {"'it''s\nhere',x"}},
      {"\"\"\"\r\n\"\"\";x\r\ny", ';', '"', {"\"\"\"\r\n\"\"\";x", "y"}},  // doubled quotes around a line end
      {"\"a;b\";\"\"\r\n\r\n", ';', '"', {"\"a;b\";\"\""}},
      {"a\"b;c\r\nd\"\r\n", ';', '"', {"a\"b;c", "d\""}},          // a quote inside a field is a letter
      {"\"ab\"c\"d;e\nf", ';', '"', {"\"ab\"c\"d;e", "f"}},          // as is one after the closing quote
      {"'x\ny'\n", ';', '"', {"'x", "y'"}},                          // another quote than the one set
      {"\"x\ny\"\n", ';', 0, {"\"x", "y\""}},                          // no quote character: lines
      {"\"x\ny\"\t\"z\"\n", '\t', '"', {"\"x\ny\"\t\"z\""}},
  };
  std::vector<std::string> columns;
  for (const Case& c : cases) {
    EXPECT_EQ(CsvRecords(c.text, c.sep, c.quote), c.records) << c.text;
  }
  // Split, a record gives back the cell as it was written.
  SplitCsvLine(CsvRecords("\"Zeile eins\r\nZeile \"\"zwei\"\"\";x;\"a;b\"\r\n", ';', '"').front(), ';', '"', columns);
  EXPECT_EQ(columns, Lines({"Zeile eins\r\nZeile \"zwei\"", "x", "a;b"}));
}

TEST(CsvReader, UnclosedQuoteNamesTheLineWhereItOpens) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"\"open;x\r\nb;c\r\n", "The quote that opens in line 1 is never closed"},
      {"a;b\r\nc;\"d\"\r\n\"e\nf\"\r\ng;\"h\r\ni\r\n", "The quote that opens in line 5 is never closed"},
      {"a;\"b\"\"\r\n", "The quote that opens in line 1 is never closed"},
      {std::string("\xFF\xFE\"\0x\0\r\0\n\0", 10), "The quote that opens in line 1 is never closed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test::MessageOf([&] { CsvRecords(c.text, ';', '"'); }), c.message) << c.text;
  EXPECT_THROW(CsvRecords("\"", ';', '"'), EConvertError);
}

TEST(CsvReader, SettingsGiveSeparatorAndQuote) {
  EXPECT_EQ(CsvSeparatorChar(TQZLCsvSep::scvSemicolon), ';');
  EXPECT_EQ(CsvSeparatorChar(TQZLCsvSep::scvComma), ',');
  EXPECT_EQ(CsvSeparatorChar(TQZLCsvSep::scvTabulator), '\t');
  EXPECT_EQ(CsvSeparatorChar(TQZLCsvSep::scvSpace), ' ');
  EXPECT_EQ(CsvSeparatorChar(TQZLCsvSep::scvNone), ';');
  EXPECT_EQ(CsvQuoteChar(TQZLCsvQuote::scqNone), 0);
  EXPECT_EQ(CsvQuoteChar(TQZLCsvQuote::scqQuotes), '\'');
  EXPECT_EQ(CsvQuoteChar(TQZLCsvQuote::scqDoubleQuotes), '"');
}

TEST(CsvReader, SplitsByTheSeparatorAndQuote) {
  struct Case {
    std::string line;
    char sep, quote;
    Lines columns;
  };
  const Case cases[] = {
      {"a;b;c", ';', '"', {"a", "b", "c"}},
      {"a,b,c", ',', '"', {"a", "b", "c"}},
      {"a\tb c", '\t', '"', {"a", "b c"}},
      {"a b  c", ' ', '"', {"a", "b", "", "c"}},
      {" a ; b ", ';', '"', {" a ", " b "}},  // blanks are ordinary characters
      {"\"x;y\";z", ';', '"', {"x;y", "z"}},
      {"'x,y',z", ',', '\'', {"x,y", "z"}},
      {"\"say \"\"hi\"\"\";2", ';', '"', {"say \"hi\"", "2"}},
      {"'it''s';2", ';', '\'', {"it's", "2"}},
      {"\"x;y\";z", ';', 0, {"\"x", "y\"", "z"}},  // without quoting
      {"'x;y';z", ';', '"', {"'x", "y'", "z"}},  // another quote than the one set
      {"a;", ';', '"', {"a", ""}},
      {";", ';', '"', {"", ""}},
      {";;a", ';', '"', {"", "", "a"}},
      {"", ';', '"', {}},
      {"\"open;end", ';', '"', {"open;end"}},  // an unclosed quote runs to the end
      {"\"ab\"cd;e", ';', '"', {"abcd", "e"}},  // text after the closing quote stays with it
      {"caf\xC3\xA9;\xE2\x82\xAC", ';', '"', {"caf\xC3\xA9", "\xE2\x82\xAC"}},
  };
  std::vector<std::string> columns;
  for (const Case& c : cases) {
    SplitCsvLine(c.line, c.sep, c.quote, columns);
    EXPECT_EQ(columns, c.columns) << c.line;
  }
}

TEST(CsvReader, MissingFileRaisesNoFile) {
  try {
    ReadCsvFile("/nonexistent/folder/data.csv", ';', '"');
    FAIL() << "no error";
  } catch (const EFileNotFoundException& e) {
    EXPECT_STREQ(e.what(), "File does not exist");
  }
  EXPECT_THROW(ReadCsvFile("", ';', '"'), EFileNotFoundException);
}

}  // namespace
}  // namespace pnd
