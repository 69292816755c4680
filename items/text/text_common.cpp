/*
 * Provides shared text helpers: rounding of lengths and factors, cutting stored lines out of a
 * text, keyword mark-up, and storing line tables. A line table holds positions, not characters;
 * the characters come from the full text through StoredLineText. The JSON and binary forms each
 * have a writer and a reader that must change together. Nothing is kept between calls except in a
 * cursor the caller passes.
 */
#include "items/text/text_common.h"

#include <algorithm>

#include <array>

#include <nlohmann/json.hpp>

#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/colors.h"
#include "foundation/exceptions.h"
#include "foundation/enum_set.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/utf16_cursor.h"
#include "foundation/units.h"

namespace pnd {

namespace {
using json = nlohmann::ordered_json;

// The search resumes in the unchanged input behind each hit, so inserted text is not scanned
// again, though it may contain the word itself. aWord must not be empty, or the search would never
// advance.
void ReplaceAll(std::string& aText, std::string_view aWord, std::string_view aBy) {
  std::string out;
  out.reserve(aText.size());
  size_t from = 0;
  for (size_t at = aText.find(aWord); at != std::string::npos; at = aText.find(aWord, from)) {
    out.append(aText, from, at - from);
    out.append(aBy);
    from = at + aWord.size();
  }
  out.append(aText, from, std::string::npos);
  aText = std::move(out);
}
}  // namespace

int32_t MMToBase32(float aMM) { return ClampToInt32(MMToBase(aMM)); }

double JsonTwoDecimals(float aValue) { return RoundTo(static_cast<double>(aValue), -2); }
float TwoDecimalsInRange(float aValue, float aMin, float aMax) {
  return static_cast<float>(RoundTo(static_cast<double>(std::clamp(aValue, aMin, aMax)), -2));
}
std::string StoredLineText(std::string_view aText, int32_t aFirst, int32_t aCount) {
  TUtf16Cursor start;
  return StoredLineText(aText, aFirst, aCount, start);
}

std::string StoredLineText(std::string_view aText, int32_t aFirst, int32_t aCount, TUtf16Cursor& aCursor) {
  if (aCount < 1) return std::string();
  // A first position below 1 moves to 1 without shortening the count: -2 with a count of 5 gives
  // units 1 to 5.
  const size_t first = aFirst < 1 ? 1 : static_cast<size_t>(aFirst);
  std::string line = Utf16Copy(aText, first, static_cast<size_t>(aCount), aCursor);
  // Line breaks go after the copy, so they count towards aCount: four units of "ab\r\ncd" give
  // "ab".
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
  return line;
}

std::string MarkupKeywords(std::string aLine) {
  // "constructor" must stand before "const" and "to": marking either of those first would split it
  // with tags and it would no longer be found whole.
  static constexpr std::array<std::string_view, 16> kWords{
      "type",  "class", "private", "public", "constructor", "procedure", "begin", "end",
      "function", "const", "then", "string", "property", "for", "to", "do"};
  for (std::string_view word : kWords) {
    std::string marked = "<tspan font-weight=\"bold\">";
    marked.append(word);
    marked.append("</tspan>");
    ReplaceAll(aLine, word, marked);
  }
  return aLine;
}

// The cast to unsigned char keeps UTF-8 bytes from 128 up from being negative and skipped as
// blanks.
bool IsCommentLine(std::string_view aLine) {
  size_t i = 0;
  while (i < aLine.size() && static_cast<unsigned char>(aLine[i]) < 33) ++i;
  return aLine.substr(i).starts_with("//");
}

json TxtLinesJson(const TxtLines& aLines) {
  // Created as an array so that no lines give [] and not null, which the reader would refuse.
  json lines = json::array();
  for (const TQZLTxtInf& line : aLines) {
    json l = json::object();
    JsonPut(l, "FromPos", line.txF);
    JsonPut(l, "ToPos", line.txT);
    JsonPut(l, "BaseX", line.bX);
    JsonPut(l, "BaseY", line.bY);
    lines.push_back(std::move(l));
  }
  return lines;
}

TxtLines ReadTxtLinesJson(const json& aItem, const std::string& aID) {
  const json& lines = JsonObjectList(aItem, "TextPos");
  TxtLines read;
  read.reserve(lines.size());
  for (const json& l : lines) {
    TQZLTxtInf line;
    line.txF = JsonInt32(l, "FromPos");
    line.txT = JsonInt32(l, "ToPos");
    line.bX = JsonInt64(l, "BaseX");
    line.bY = JsonInt64(l, "BaseY");
    read.push_back(line);
  }
  return read;
}

void WriteTxtLines(TBinaryWriter& bW, const TxtLines& aLines) {
  bW.WriteInt32(static_cast<int32_t>(aLines.size()));
  for (const TQZLTxtInf& line : aLines) {
    bW.WriteInt32(line.txF);
    bW.WriteInt32(line.txT);
    bW.WriteInt64(line.bX);
    bW.WriteInt64(line.bY);
  }
}

TxtLines ReadTxtLines(TBinaryReader& bR, const std::string& aID) {
  // Bytes of one line: txF, txT (Int32), bX, bY (Int64).
  constexpr size_t kLineRecordSize = 24;
  // Dividing the remaining bytes avoids overflow in a product: 100 bytes left allow 100 / 24 = 4
  // lines, so a count of 5 throws.
  const int32_t count = bR.ReadInt32();
  // A count the rest of the record cannot hold is refused before anything is sized by it.
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining() / kLineRecordSize)
    throw EReadError("Invalid line count " + std::to_string(count) + " in the record of " + aID);
  TxtLines read(static_cast<size_t>(count));
  for (TQZLTxtInf& line : read) {
    line.txF = bR.ReadInt32();
    line.txT = bR.ReadInt32();
    line.bX = bR.ReadInt64();
    line.bY = bR.ReadInt64();
  }
  return read;
}

}  // namespace pnd
