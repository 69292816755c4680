// What the single-line text and the paragraph share: the font and binding objects of their JSON,
// millimetre conversions of their length properties, and the pieces of their SVG text elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "document/item_json.h"
#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/txt_inf.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
struct TUtf16Cursor;

// Millimetres to base points, rounded half to even and saturated to the 32-bit fields.
int32_t MMToBase32(float aMM);

// Numbers of the JSON objects: rounded half to even at two decimals (three: document/item_json.h).
// A factor (horizontal scale, line spacing) within aMin .. aMax with the two decimals its JSON form
// keeps: a finer factor would lay the text out differently after a save and load.
float TwoDecimalsInRange(float aValue, float aMin, float aMax);
double JsonTwoDecimals(float aValue);



// The stored lines of a wrapped text (paragraphs, flow-chart boxes): the JSON array "TextPos" of
// {"FromPos", "ToPos", "BaseX", "BaseY"}, and in records the Int32 count and the lines. The readers
// refuse a "TextPos" that is no array and a count the rest of the record cannot hold; aID names the
// item in the message.
nlohmann::ordered_json TxtLinesJson(const TxtLines& aLines);
TxtLines ReadTxtLinesJson(const nlohmann::ordered_json& aItem, const std::string& aID);
void WriteTxtLines(TBinaryWriter& bW, const TxtLines& aLines);
TxtLines ReadTxtLines(TBinaryReader& bR, const std::string& aID);

// The characters of one stored paragraph line: aCount UTF-16 units from the 1-based unit aFirst,
// clamped to the text (a first position below 1 counts as 1, a count below 1 gives nothing), with
// every carriage return and line feed removed.
std::string StoredLineText(std::string_view aText, int32_t aFirst, int32_t aCount);
// The same, resuming at aCursor: the lines of one text taken in their order cost one pass over it.
std::string StoredLineText(std::string_view aText, int32_t aFirst, int32_t aCount, TUtf16Cursor& aCursor);

// The source-code mark-up of an escaped paragraph line: every keyword wrapped in a bold tspan, one
// keyword after the other, also inside longer words and inside earlier mark-up.
std::string MarkupKeywords(std::string aLine);
// Whether the line, without its leading characters below code 33, starts with "//".
bool IsCommentLine(std::string_view aLine);

}  // namespace pnd
