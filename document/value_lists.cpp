/*
 * Keeps named value lists and questions, saves and loads them as binary or JSON, and turns their
 * answers into text or numbers looked up by name. The name setters pass text through ValidUtf8 and
 * check it against the owner's other entries; the read methods store the name they find without
 * that check. Only the definition is written, not the answer. Looking up an unknown name raises
 * nothing here: the text lookups return the name itself, the numeric ones 0.
 */
#include "document/value_lists.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document/data.h"
#include "document/data_text.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// The uniqueness rule both kinds share: not empty, and no other entry of the owner has the name
// (letter case counts).
template <class T>
void CheckNewName(const std::vector<std::unique_ptr<T>>& aList, const T* aSelf, const std::string& aValue) {
  if (aValue.empty()) throw EConvertError(TPNDMsg::GetErrorValue("EmptyText"));
  // Skipping aSelf lets an entry be given the name it already has.
  for (const auto& other : aList)
    if (other.get() != aSelf && other->Name() == aValue) throw EConvertError(TPNDMsg::GetErrorValue("RepeatName"));
}

// An empty list gives an empty text, a list holding one empty value a lone CR LF, so SplitLines
// can tell the two apart.
std::string JoinLines(const std::vector<std::string>& aValues) {
  std::string text;
  for (const auto& v : aValues) text += v + "\r\n";
  return text;
}

// Takes CR LF, a lone CR or a lone LF as one break. A break at the very end adds no empty line, as
// JoinLines needs: "a", CR LF, CR LF gives "a" and one empty value. A value that itself contains a
// break comes back as several.
std::vector<std::string> SplitLines(const std::string& aText) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < aText.size()) {
    const size_t end = aText.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(aText.substr(start));
      break;
    }
    lines.push_back(aText.substr(start, end - start));
    start = end + ((aText[end] == '\r' && end + 1 < aText.size() && aText[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace

// ---- Value lists ----

void TQZValList::SetName(const std::string& aValue) {
  const std::string name = ValidUtf8(aValue);
  // The check throws before fName is assigned, so a refused name leaves the old one in place. It
  // compares the converted text, the form that is stored.
  CheckNewName(fOwner->fListVal, this, name);
  fName = name;
}

void TQZValList::SetAnsText(const std::string& aValue) { fAnsText = ValidUtf8(aValue); }

void TQZValList::AddValue(const std::string& aValue) {
  std::string value = ValidUtf8(aValue);
  if (std::none_of(fValues.begin(), fValues.end(), [&](const std::string& v) { return SameTextAscii(v, value); }))
    fValues.push_back(std::move(value));
}

bool TQZValList::DeleteValue(const std::string& aValue) {
  const auto it =
      std::find_if(fValues.begin(), fValues.end(), [&](const std::string& v) { return SameTextAscii(v, aValue); });
  if (it == fValues.end()) return false;
  fValues.erase(it);
  return true;
}

void TQZValList::WriteData(TBinaryWriter& bW) const {
  bW.WriteString(fName);
  bW.WriteString(JoinLines(fValues));
}

void TQZValList::ReadData(TBinaryReader& bR) {
  fName = bR.ReadString();
  fValues = SplitLines(bR.ReadString());
  fActive = false;
}

nlohmann::ordered_json TQZValList::WriteJson() const {
  nlohmann::ordered_json jO = nlohmann::ordered_json::object();
  JsonPut(jO, "Name", fName);
  JsonPut(jO, "Values", JoinLines(fValues));
  return jO;
}

void TQZValList::ReadJson(const nlohmann::ordered_json& jO) {
  fName = JsonString(jO, "Name");
  fValues = SplitLines(JsonString(jO, "Values"));
  fActive = false;
}

// ---- Questions ----

TQZAskField::TQZAskField(TPNDData& aOwner) : AnsDateTime(NowDateTime()), fOwner(&aOwner) {}

void TQZAskField::SetName(const std::string& aValue) {
  const std::string name = ValidUtf8(aValue);
  CheckNewName(fOwner->fListAsk, this, name);
  fName = name;
}

void TQZAskField::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt16(static_cast<int16_t>(Ord(AskType)));
  bW.WriteString(fName);
  bW.WriteString(Question);
}

void TQZAskField::ReadData(TBinaryReader& bR) {
  // The type is converted first: an ordinal outside the enumeration throws while name and question
  // still hold their old values.
  AskType = EnumFromOrdinal<TQZLAskType>(bR.ReadInt16());
  fName = bR.ReadString();
  Question = bR.ReadString();
  Active = false;
}

nlohmann::ordered_json TQZAskField::WriteJson() const {
  nlohmann::ordered_json jO = nlohmann::ordered_json::object();
  JsonPut(jO, "AskType", Ord(AskType));
  JsonPut(jO, "Name", fName);
  JsonPut(jO, "Question", Question);
  return jO;
}

void TQZAskField::ReadJson(const nlohmann::ordered_json& jO) {
  AskType = EnumFromOrdinal<TQZLAskType>(JsonInt64(jO, "AskType"));
  fName = JsonString(jO, "Name");
  Question = JsonString(jO, "Question");
  Active = false;
}

// ---- Answers ----

std::string TPNDData::DataList(const std::string& aName, const std::string&) const {
  // A list that exists but has no answer yet gives an empty text, not its name.
  const TQZValList* list = FindListVal(aName);
  return list ? list->AnsText() : aName;
}

std::string TPNDData::DataAsk(const std::string& aName, const std::string& aFormat) const {
  const TQZAskField* q = FindAskField(aName);
  if (!q) return aName;
  const TFormatSettings fs = UserFormatSettings();
  switch (q->AskType) {
    // A text answer ignores aFormat; a date-time without a format falls back to the user's short
    // date pattern.
    case TQZLAskType::atText: return q->AnsText;
    case TQZLAskType::atInteger:
      return aFormat.empty() ? std::to_string(q->AnsInt) : FormatFloat(aFormat, q->AnsInt, fs);
    case TQZLAskType::atNumber:
      return aFormat.empty() ? FloatToStr(q->AnsNumber, fs) : FormatFloat(aFormat, q->AnsNumber, fs);
    case TQZLAskType::atDateTime:
      return FormatDateTime(aFormat.empty() ? fs.ShortDateFormat : aFormat, q->AnsDateTime, fs);
  }
  return aName;
}

namespace {

// Truncation toward zero held within Int32.
int32_t TruncToInt32(double v) {
  // NaN is unequal to itself. It must be caught first, since both range tests are false for it and
  // the cast would be undefined. The cast is undefined beyond Int32 too, hence the clamps: 3e9
  // gives INT32_MAX, -3.7 gives -3.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t TPNDData::DataAskInt(const std::string& aName) const {
  const TQZAskField* q = FindAskField(aName);
  if (!q) return 0;
  switch (q->AskType) {
    case TQZLAskType::atText: {
      int32_t v = 0;
      // Text that does not parse counts as 0, which the caller cannot tell from an answer of 0.
      return TryDataTextToInt(q->AnsText, v) ? v : 0;
    }
    case TQZLAskType::atInteger: return q->AnsInt;
    case TQZLAskType::atNumber: return TruncToInt32(q->AnsNumber);
    case TQZLAskType::atDateTime: return TruncToInt32(q->AnsDateTime);
  }
  return 0;
}

float TPNDData::DataAskNum(const std::string& aName) const {
  const TQZAskField* q = FindAskField(aName);
  if (!q) return 0;
  switch (q->AskType) {
    case TQZLAskType::atText: {
      double v = 0;
      return TryDataTextToFloat(q->AnsText, UserFormatSettings(), v) ? static_cast<float>(v) : 0.0f;
    }
    // A float holds 24 significant bits, so large whole numbers are rounded: 16777217 becomes
    // 16777216.
    case TQZLAskType::atInteger: return static_cast<float>(q->AnsInt);
    case TQZLAskType::atNumber: return static_cast<float>(q->AnsNumber);
    case TQZLAskType::atDateTime: return static_cast<float>(q->AnsDateTime);
  }
  return 0;
}

}  // namespace pnd
