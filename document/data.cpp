/*
 * Manages where a document's items get their values: sources with fields taken from JSON text or a
 * CSV file, named value lists, and questions put to the user. Setting the JSON text or a CSV
 * setting drops the sources of that kind and builds new ones from the input, and the selected name
 * then picks one source by its caption. Deleting a list or question first releases the items bound
 * to it. Both stored forms hold the settings and the fields of the last CSV source, and add the
 * lists and questions in labelling mode alone; reading them back parses neither the JSON text nor
 * the CSV file.
 */
#include "document/data.h"

#include <algorithm>
#include <fstream>
#include <array>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/csv_reader.h"
#include "document/host_dataset.h"
#include "document/item_base.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Pairs the character that may open a data name with the fill type it selects.
struct TPrefix {
  char marker;
  TQZLFillType type;
};
// The markers must stay distinct, since ParseDataName takes the first row that matches.
constexpr std::array<TPrefix, 5> kPrefixes{{{'@', TQZLFillType::ftCounter},
                                            {'{', TQZLFillType::ftJson},
                                            {'~', TQZLFillType::ftField},
                                            {'=', TQZLFillType::ftList},
                                            {'?', TQZLFillType::ftAsk}}};

// The text without leading and trailing blanks and control characters.
std::string TrimText(const std::string& s) {
  // The casts to unsigned char below matter for UTF-8: where char is signed, bytes from 0x80 up
  // would compare as negative and be cut off as blanks.
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// The parser yields non-negative whole numbers as unsigned and negative ones as integer, so both
// cases sort by range: 2147483647 is ftInt, 2147483648 is ftInt64. An unsigned value above Int64
// becomes ftString, as do null, arrays and objects.
TQZLFieldType JsonFieldType(const nlohmann::ordered_json& v) {
  using T = nlohmann::ordered_json::value_t;
  switch (v.type()) {
    case T::string: return TQZLFieldType::ftString;
    case T::boolean: return TQZLFieldType::ftBool;
    case T::number_float: return TQZLFieldType::ftFloat;
    case T::number_integer: {
      const int64_t i = v.get<int64_t>();
      return (i >= INT32_MIN && i <= INT32_MAX) ? TQZLFieldType::ftInt : TQZLFieldType::ftInt64;
    }
    case T::number_unsigned: {
      const uint64_t u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(INT32_MAX)) return TQZLFieldType::ftInt;
      return u <= static_cast<uint64_t>(INT64_MAX) ? TQZLFieldType::ftInt64 : TQZLFieldType::ftString;
    }
    default: return TQZLFieldType::ftString;
  }
}

// The fields of a source or detail from the members of the first element of an array; none when
// the array is empty or its first element is no object.
void JsonFieldsOf(const nlohmann::ordered_json& aArray, TPNDFields& aFields) {
  // The first element stands for the whole array; a member that appears only in later elements
  // gives no field.
  if (aArray.empty() || !aArray.front().is_object()) return;
  for (const auto& [name, value] : aArray.front().items()) {
    TPNDFieldItem& field = aFields.Add();
    field.SetName(name);
    field.SetCaption(name);
    field.SetFieldType(JsonFieldType(value));
  }
}

}  // namespace

// Returns the offset of the bracket that goes deeper than aLimit, or npos. With a limit of 2 the
// text [[[ gives 2. It scans the raw text without building values, so it can run ahead of the
// parser.
size_t JsonDepthExceededAt(std::string_view aText, int aLimit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (inString) {
      // Skipping the escaped character keeps an escaped quote from ending the string, after which
      // brackets inside the text would be counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > aLimit) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// An exact match is looked for first, so a similarly spelled member that stands earlier cannot
// hide it. The result points into aObject and lasts no longer than the member it points to.
const nlohmann::ordered_json* FindJsonMember(const nlohmann::ordered_json& aObject, const std::string& aName) {
  if (!aObject.is_object()) return nullptr;
  const auto exact = aObject.find(aName);
  if (exact != aObject.end()) return &*exact;
  for (auto it = aObject.begin(); it != aObject.end(); ++it)
    if (SameTextAscii(it.key(), aName)) return &it.value();
  return nullptr;
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A result of -1 tells the caller that the escape is malformed.
  return -1;
}

// The value of the \uXXXX escape at aText[aAt] (its backslash); -1 when there is none.
int UnicodeEscapeAt(std::string_view aText, size_t aAt) {
  // The length test comes first, so callers may pass a place at or past the end of the text, as
  // the search for the second half of a pair does.
  if (aAt + 6 > aText.size() || aText[aAt] != '\\' || aText[aAt + 1] != 'u') return -1;
  int value = 0;
  for (size_t i = aAt + 2; i < aAt + 6; ++i) {
    const int digit = HexDigitValue(aText[i]);
    if (digit < 0) return -1;
    // Four hex digits build up from the left: 00e9 ends as 14 * 16 + 9 = 233.
    value = value * 16 + digit;
  }
  return value;
}

// The text with each escape of half a surrogate pair written \ufffd: the same length, so every
// place in it stays where it was. aCopy holds the text when any escape changed.
std::string_view WithLoneSurrogatesReplaced(std::string_view aText, std::string& aCopy) {
  // The parser refuses a surrogate escape without its partner, which would cost the user the whole
  // text for one broken character. The result may view aCopy, so aCopy must outlive it.
  bool inString = false, copied = false;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (!inString) {
      inString = c == '"';
      continue;
    }
    if (c == '"') {
      inString = false;
      continue;
    }
    if (c != '\\') continue;
    const int unit = UnicodeEscapeAt(aText, i);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high) {
      const int next = UnicodeEscapeAt(aText, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // A pair takes 12 characters: 11 are skipped here and the loop adds the last.
        i += 11;  // a whole pair
        continue;
      }
    }
    if (high || low) {
      // The copy is made at the first change only. The scan goes on reading aText, which works
      // because six characters replace six and the offsets agree in both.
      if (!copied) aCopy.assign(aText), copied = true;
      aCopy.replace(i, 6, "\\ufffd");
    }
    ++i;  // the escaped character (or the u of an escape, whose digits are no quote or backslash)
  }
  return copied ? std::string_view(aCopy) : aText;
}

// The DOM parser, keeping the place of the byte where reading stopped for any refusal (a syntax
// error, a number out of range); the parser calls this type's parse_error, not its base's.
class TPlacedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json> {
 public:
  // Passing false asks the base to report errors through its result instead of throwing.
  explicit TPlacedDomParser(nlohmann::ordered_json& aValue) : json_sax_dom_parser(aValue, false) {}
  bool parse_error(std::size_t aPosition, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) {
    stoppedAt = aPosition;
    return false;
  }
  size_t stoppedAt = 0;
};

}  // namespace

nlohmann::ordered_json ParseUserJson(std::string_view aText, TTextPlace* aRefusedAt) {
  // A refusal gives a discarded value, which is no object and no array, so callers can test the
  // type they need.
  const auto refuse = [&](size_t aOffset) {
    if (aRefusedAt) *aRefusedAt = TextPlaceOf(aText, aOffset);
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  };
  const size_t tooDeep = JsonDepthExceededAt(aText, kMaxJsonDepth);
  // The depth is judged before the parser runs, so a text nested too deeply is never built as a
  // value.
  if (tooDeep != std::string_view::npos) return refuse(tooDeep);
  std::string copy;
  const std::string_view text = WithLoneSurrogatesReplaced(aText, copy);
  nlohmann::ordered_json value;
  TPlacedDomParser parser(value);
  if (nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &parser)) return value;
  // The parser read the text with replaced escapes, yet its position holds in aText too, because
  // the replacement keeps the length.
  return refuse(parser.stoppedAt > 0 ? parser.stoppedAt - 1 : 0);  // counted from 1
}

nlohmann::ordered_json ParseJsonObject(std::string_view aText, TTextPlace* aRefusedAt) {
  // The brace must be the very first character, so even a leading blank is refused; SetJson trims
  // its text for this reason. The value returned here is null and not discarded, so test with
  // is_object.
  if (aText.empty() || aText.front() != '{') {
    if (aRefusedAt) *aRefusedAt = TTextPlace{};
    return {};
  }
  return ParseUserJson(aText, aRefusedAt);
}

bool DataNameUnassigns(const std::string& aName) {
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  // The emptiness test is needed because find reports an empty text as present in every name,
  // which would unassign them all.
  return !unassign.empty() && aName.find(unassign) != std::string::npos;
}

// The unassign text is checked before the markers and yields a default binding. A marker counts
// only if aMarkers lists it: "@No" with "@=" gives ftCounter and the field "No", while with "=" it
// gives aType and the field "@No".
TDataBinding ParseDataName(TQZLFillType aType, const std::string& aName, std::string_view aMarkers) {
  TDataBinding result;
  if (DataNameUnassigns(aName)) return result;
  if (!aName.empty()) {
    for (const TPrefix& p : kPrefixes) {
      if (aName.front() == p.marker && aMarkers.find(p.marker) != std::string_view::npos) {
        result.fillType = p.type;
        result.field = ValidUtf8(aName.substr(1));
        return result;
      }
    }
  }
  result.fillType = aType;
  result.field = ValidUtf8(aName);
  return result;
}


TPNDData::TPNDData(TPNDBaseLabel& aOwner) : fOwner(&aOwner), fDatasets(std::make_unique<TPNDDatasets>(this)) {}

TPNDData::~TPNDData() = default;

// Sources and settings are copied into this object's own list and members. The owner, the value
// lists and the questions stay as they are.
void TPNDData::Assign(const TPNDData& aSource) {
  if (&aSource == this) return;
  fDatasets->Assign(*aSource.fDatasets);
  fJson = aSource.fJson;
  fSaveJson = aSource.fSaveJson;
  fCsvFileName = aSource.fCsvFileName;
  fCsvHeader = aSource.fCsvHeader;
  fCsvSep = aSource.fCsvSep;
  fCsvQuote = aSource.fCsvQuote;
  fType = aSource.fType;
  fLinkData = aSource.fLinkData;
  fDataSel = aSource.fDataSel;
  fFieldRepeat = aSource.fFieldRepeat;
}

// The sources already built, the selected name and the CSV format settings remain.
void TPNDData::ForgetSource() {
  fLinkData = false;
  fJson.clear();
  fCsvFileName.clear();
}

// ---- Settings ----

void TPNDData::SetDataSel(const std::string& aValue) {
  if (aValue == fDataSel) return;
  fDataSel = ValidUtf8(aValue);
  // A name that matches no source is kept with the type dtyNone. The type is looked up only when
  // the name changes, so a source added later does not alter it.
  fType = TQZLDataType::dtyNone;
  if (const TPNDDatasetItem* source = GetDataset(fDataSel)) fType = source->DataType();
}

void TPNDData::MigrateDataSel(const std::string& aValue) {
  if (aValue != fDataSel) fDataSel = aValue;
  // The type is set without looking for the source, so the selection holds even if no source of
  // that name exists yet.
  fType = TQZLDataType::dtyDataset;
}

void TPNDData::SetDatasets(const TPNDDatasets& aValue) { fDatasets->Assign(aValue); }

TPNDDatasetItem* TPNDData::GetDataset(const std::string& aName) const {
  for (const auto& source : *fDatasets)
    if (SameTextAscii(source->Caption(), aName)) return source.get();
  return nullptr;
}

// An empty selection means no source, even if one has an empty caption.
TPNDDatasetItem* TPNDData::SelectedSource() const { return fDataSel.empty() ? nullptr : GetDataset(fDataSel); }

IPNDDataset* TPNDData::CurrentDataset() const {
  if (fType != TQZLDataType::dtyDataset) return nullptr;
  const TPNDDatasetItem* source = SelectedSource();
  return source ? source->Dataset() : nullptr;
}

// The name is looked up in the selected source, whatever its type; -1 means that no source is
// selected or found.
int TPNDData::GetCsvPos(const std::string& dName) const {
  const TPNDDatasetItem* source = SelectedSource();
  return source ? source->FieldIndex(dName) : -1;
}

void TPNDData::RemoveSources(TQZLDataType aType) {
  // Running backwards keeps the remaining indexes valid, as each deletion moves the later sources
  // down. Pointers to the deleted sources must not be kept.
  for (int i = fDatasets->Count() - 1; i >= 0; --i)
    if (fDatasets->Items(i).DataType() == aType) fDatasets->Delete(i);
}

void TPNDData::SetJson(const std::string& aValue) {
  if (aValue == fJson) return;
  // The text is stored before it is checked. If it is refused, empty text included, LoadJsonFields
  // clears it and raises, and the earlier JSON sources are gone by then.
  fJson = TrimText(ValidUtf8(aValue));
  LoadJsonFields();
}

void TPNDData::LoadJsonFields() {
  RemoveSources(TQZLDataType::dtyJson);
  TTextPlace refusedAt;
  const nlohmann::ordered_json root = ParseJsonObject(fJson, &refusedAt);
  if (!root.is_object()) {
    fJson.clear();
    throw EConvertError(MessageAt(TPNDMsg::GetErrorValue("NoJson"), refusedAt));
  }
  // Each array at the top level becomes a source, and each array in its first element a detail.
  // From {"orders":[{"id":1,"lines":[{"sku":"a"}]}]} comes the source orders with the fields id
  // and lines, and its detail lines with the field sku. Other top-level members are passed over.
  for (const auto& [name, value] : root.items()) {
    if (!value.is_array()) continue;
    TPNDDatasetItem& source = fDatasets->Add();
    source.SetCaption(name);
    source.SetDataType(TQZLDataType::dtyJson);
    JsonFieldsOf(value, source.Fields());
    // The emptiness test must stand first, because front() needs at least one element.
    if (value.empty() || !value.front().is_object()) continue;
    for (const auto& [member, inner] : value.front().items()) {
      if (!inner.is_array()) continue;
      TPNDDetailItem& detail = source.DataDetails().Add();
      detail.SetCaption(member);
      detail.SetDataType(TQZLDataType::dtyJson);
      JsonFieldsOf(inner, detail.Fields());
    }
  }
}

void TPNDData::ReparseJson() {
  // LoadJsonFields clears the text when it refuses it, so a copy is needed to put it back.
  const std::string stored = fJson;
  try {
    LoadJsonFields();
  } catch (const EConvertError&) {
    fJson = stored;  // the stored text stays; it just gives no source
  }
}

bool TPNDData::LoadCsvFields() {
  // The old CSV sources go first, so after a failed read there are none.
  RemoveSources(TQZLDataType::dtyCsv);
  if (fCsvFileName.empty()) return true;  // no file chosen yet: no CSV source
  std::vector<std::string> lines;
  try {
    lines = ReadCsvFile(fCsvFileName, CsvSeparatorChar(fCsvSep), CsvQuoteChar(fCsvQuote));
  } catch (const EFileNotFoundException&) {
    // A file that is not found loses its place in the settings. A file that cannot be split into
    // records raises a different exception, which passes through here and leaves the name stored.
    fCsvFileName.clear();
    throw;
  }
  // An empty file is no error: it gives no source, and the result is still true.
  if (!lines.empty()) {
    TPNDDatasetItem& source = fDatasets->Add();
    source.SetCaption(TPNDMsg::GetDialogsValue("CsvFile"));
    source.SetDataType(TQZLDataType::dtyCsv);
    std::vector<std::string> columns;
    SplitCsvLine(lines.front(), CsvSeparatorChar(fCsvSep), CsvQuoteChar(fCsvQuote), columns);
    const std::string field = TPNDMsg::GetPropValue("Field");
    for (size_t i = 0; i < columns.size(); ++i) {
      TPNDFieldItem& item = source.Fields().Add();
      // Without a header row the first record only tells how many columns there are, and the names
      // are numbered from 1.
      const std::string name = fCsvHeader ? columns[i] : field + std::to_string(i + 1);
      item.SetName(name);
      item.SetCaption(name);
    }
  }
  return true;
}

// Stores a changed setting and reads the file again, since separator, quote and header all decide
// which fields result. While the owner is loading, the value is just stored and the file is left
// alone.
template <class T>
void TPNDData::SetCsvSetting(T& aField, const T& aValue) {
  if (aValue == aField) return;
  aField = aValue;
  if (!fOwner->ComponentLoading()) LoadCsvFields();
}

void TPNDData::SetFieldRepeat(const std::string& aValue) { fFieldRepeat = ValidUtf8(aValue); }
void TPNDData::SetCsvFileName(const std::string& aValue) { SetCsvSetting(fCsvFileName, ValidUtf8(aValue)); }
void TPNDData::SetCsvSep(TQZLCsvSep aValue) { SetCsvSetting(fCsvSep, aValue); }
void TPNDData::SetCsvHeader(bool aValue) { SetCsvSetting(fCsvHeader, aValue); }
void TPNDData::SetCsvQuote(TQZLCsvQuote aValue) { SetCsvSetting(fCsvQuote, aValue); }

bool TPNDData::SetCsvData(const std::string& aFile, bool hasHeader, TQZLCsvSep aSep, TQZLCsvQuote aQuo) {
  if (NoSuchFile(aFile)) {
    fCsvFileName.clear();
    throw EFileNotFoundException(TPNDMsg::GetErrorValue("NoFile"));
  }
  // The members are set directly and not through their setters, so the file is read once, with all
  // settings in place, and not after each one.
  fCsvFileName = aFile;
  fCsvHeader = hasHeader;
  fCsvQuote = aQuo;
  if (aSep == TQZLCsvSep::scvNone) throw EConvertError(TPNDMsg::GetErrorValue("NoSep"));
  fCsvSep = aSep;
  return LoadCsvFields();
}

bool TPNDData::SetCsvField(int aPos, TQZLFieldType aType) {
  if (aPos < 0) return false;
  // The search runs from the end, so the last CSV source is the one changed, the same one that is
  // stored with the document. aPos counts from 0; a position past the last field changes nothing
  // but still returns true.
  for (int i = fDatasets->Count() - 1; i >= 0; --i) {
    TPNDDatasetItem& source = fDatasets->Items(i);
    if (source.DataType() != TQZLDataType::dtyCsv) continue;
    if (aPos < source.Fields().Count()) source.Fields().Items(aPos).SetFieldType(aType);
    return true;
  }
  return false;
}

// ---- Value lists and questions ----

namespace {

// Lists and questions are kept alike: a new entry needs a name, and one of exactly that name is
// not added twice.
template <class T>
bool AddNamed(TPNDData& aOwner, std::vector<std::unique_ptr<T>>& aList, const std::string& aName) {
  if (aName.empty()) throw EConvertError(TPNDMsg::GetErrorValue("EmptyText"));
  for (const auto& entry : aList)
    if (entry->Name() == aName) return false;
  // The entry gets its name before it joins the list, so the list holds no unnamed entry if naming
  // raises.
  auto entry = std::make_unique<T>(aOwner);
  entry->SetName(aName);
  aList.push_back(std::move(entry));
  return true;
}

}  // namespace

bool TPNDData::AddListVal(const std::string& aValue) { return AddNamed(*this, fListVal, aValue); }

bool TPNDData::AddAskVal(const std::string& aValue) { return AddNamed(*this, fListAsk, aValue); }

// Sets every item bound to exactly this type and name back to no binding; items without the
// IQZLData facet are skipped.
void TPNDData::UnbindItems(TQZLFillType aType, const std::string& aName) {
  for (int i = 0; i < fOwner->ItemsCount(); ++i) {
    auto* data = dynamic_cast<IQZLData*>(&fOwner->ItemAt(i));
    if (data && data->FillType() == aType && data->FillName() == aName) data->SetData(TQZLFillType::ftNone, "", "");
  }
}

template <class T>
bool TPNDData::DeleteNamed(std::vector<std::unique_ptr<T>>& aList, int aIndex, TQZLFillType aType) {
  // Positions count from 1 here, as in GetListVal and GetAskField.
  if (aIndex < 1 || static_cast<size_t>(aIndex) > aList.size()) return false;
  // Unbinding must come before the erase, which destroys the entry whose name is being compared.
  UnbindItems(aType, aList[static_cast<size_t>(aIndex - 1)]->Name());
  aList.erase(aList.begin() + (aIndex - 1));
  return true;
}

bool TPNDData::DeleteList(int aIndex) { return DeleteNamed(fListVal, aIndex, TQZLFillType::ftList); }

bool TPNDData::DeleteAsk(int aIndex) { return DeleteNamed(fListAsk, aIndex, TQZLFillType::ftAsk); }

bool TPNDData::NameListExists(const std::string& aName) const {
  // Compares exactly, as AddNamed does, so it tells in advance whether a name would be turned down
  // as a duplicate. FindListVal compares through SameTextAscii instead.
  return std::any_of(fListVal.begin(), fListVal.end(), [&](const auto& l) { return l->Name() == aName; });
}

bool TPNDData::NameAskExists(const std::string& aName) const {
  return std::any_of(fListAsk.begin(), fListAsk.end(), [&](const auto& q) { return q->Name() == aName; });
}

TQZValList* TPNDData::GetListVal(int aIndex) const {
  return aIndex >= 1 && aIndex <= NumListVal() ? fListVal[static_cast<size_t>(aIndex - 1)].get() : nullptr;
}

TQZAskField* TPNDData::GetAskField(int aIndex) const {
  return aIndex >= 1 && aIndex <= NumQuestions() ? fListAsk[static_cast<size_t>(aIndex - 1)].get() : nullptr;
}

TQZValList* TPNDData::FindListVal(const std::string& aName) const {
  // The first match in list order is returned, and the list keeps ownership of it.
  for (const auto& l : fListVal)
    if (SameTextAscii(l->Name(), aName)) return l.get();
  return nullptr;
}

TQZAskField* TPNDData::FindAskField(const std::string& aName) const {
  for (const auto& q : fListAsk)
    if (SameTextAscii(q->Name(), aName)) return q.get();
  return nullptr;
}

void TPNDData::ResetActive() {
  // Clears the two summary flags together with the mark on each list and question, so that they
  // agree.
  fHasList = false;
  fHasQuest = false;
  for (const auto& l : fListVal) l->SetActive(false);
  for (const auto& q : fListAsk) q->Active = false;
}

// ---- Persistence ----

namespace {

// The last CSV source; nullptr for none.
const TPNDDatasetItem* LastCsvSource(const TPNDDatasets& aSources) {
  for (int i = aSources.Count() - 1; i >= 0; --i)
    if (aSources.Items(i).DataType() == TQZLDataType::dtyCsv) return &aSources.Items(i);
  return nullptr;
}

}  // namespace

// The new source is appended, which makes it the last CSV source again. aFields is copied after
// the deletion, so it must not belong to the source being replaced; both readers pass the fields
// of a scratch source.
void TPNDData::ReplaceCsvSource(const TPNDFields& aFields) {
  for (int i = fDatasets->Count() - 1; i >= 0; --i)
    if (fDatasets->Items(i).DataType() == TQZLDataType::dtyCsv) {
      fDatasets->Delete(i);
      break;
    }
  TPNDDatasetItem& source = fDatasets->Add();
  source.SetCaption(TPNDMsg::GetDialogsValue("CsvFile"));
  source.SetDataType(TQZLDataType::dtyCsv);
  source.SetFields(aFields);
}

void TPNDData::WriteData(TBinaryWriter& bW) const {
  // The values carry no names or tags, so ReadData must follow this order exactly, down to a
  // field's caption standing before its name.
  bW.WriteInt16(static_cast<int16_t>(Ord(fType)));
  bW.WriteBoolean(fLinkData);
  bW.WriteString(fDataSel);
  bW.WriteString(fFieldRepeat);
  bW.WriteBoolean(fSaveJson);
  // The flag is written ahead of the text because the reader needs it to know whether a text
  // follows.
  if (fSaveJson) bW.WriteString(fJson);
  bW.WriteInt16(static_cast<int16_t>(Ord(fCsvSep)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fCsvQuote)));
  bW.WriteString(fCsvFileName);
  bW.WriteBoolean(fCsvHeader);
  const TPNDDatasetItem* csv = LastCsvSource(*fDatasets);
  bW.WriteInt32(csv ? csv->Fields().Count() : 0);
  if (csv) {
    for (const auto& f : csv->Fields()) {
      bW.WriteString(f->Caption());
      bW.WriteString(f->Name());
      bW.WriteInt16(static_cast<int16_t>(Ord(f->FieldType())));
    }
  }
  // Nothing in the block marks whether this part is present, so it must be read in the same editor
  // mode in which it was written.
  if (fOwner->EditorMode() != TQZLEditorMode::emLabelling) return;
  bW.WriteInt32(NumListVal());
  for (const auto& l : fListVal) l->WriteData(bW);
  bW.WriteInt32(NumQuestions());
  for (const auto& q : fListAsk) q->WriteData(bW);
}

namespace {

// A count read from a file: refused when negative or larger than the bytes that remain could hold.
int32_t CheckedCount(TBinaryReader& bR, size_t aMinBytes) {
  const int32_t n = bR.ReadInt32();
  // The product is formed in 64 bits to avoid overflow. A count of 1000 at 4 bytes each needs 4000
  // bytes and is refused if only 100 remain, before anything is created for it. aMinBytes must not
  // exceed the smallest stored entry, or valid blocks would be refused.
  if (n < 0 || static_cast<uint64_t>(n) * aMinBytes > bR.Remaining())
    throw EReadError("Invalid count " + std::to_string(n) + " in the data block");
  return n;
}

}  // namespace

void TPNDData::ReadData(int32_t, TBinaryReader& bR) {
  // Everything is read first, so that a malformed block changes nothing.
  const auto type = EnumFromOrdinal<TQZLDataType>(bR.ReadInt16());
  const bool link = bR.ReadBoolean();
  std::string dataSel = bR.ReadString();
  std::string fieldRepeat = bR.ReadString();
  const bool saveJson = bR.ReadBoolean();
  // If the block holds no JSON text, the current one stays.
  std::string json = saveJson ? bR.ReadString() : fJson;
  const auto sep = EnumFromOrdinal<TQZLCsvSep>(bR.ReadInt16());
  const auto quote = EnumFromOrdinal<TQZLCsvQuote>(bR.ReadInt16());
  std::string csvFile = bR.ReadString();
  const bool header = bR.ReadBoolean();
  TPNDDatasets stored(this);  // a scratch source holding the stored CSV fields
  TPNDDatasetItem& scratch = stored.Add();
  const int32_t nFields = CheckedCount(bR, 4);
  for (int32_t i = 0; i < nFields; ++i) {
    TPNDFieldItem& f = scratch.Fields().Add();
    f.SetCaption(bR.ReadString());
    f.SetName(bR.ReadString());
    f.SetFieldType(EnumFromOrdinal<TQZLFieldType>(bR.ReadInt16()));
  }
  std::vector<std::unique_ptr<TQZValList>> lists;
  std::vector<std::unique_ptr<TQZAskField>> questions;
  if (fOwner->EditorMode() == TQZLEditorMode::emLabelling) {
    const int32_t nLists = CheckedCount(bR, 2);
    for (int32_t i = 0; i < nLists; ++i) {
      lists.push_back(std::make_unique<TQZValList>(*this));
      lists.back()->ReadData(bR);
    }
    const int32_t nQuestions = CheckedCount(bR, 4);
    for (int32_t i = 0; i < nQuestions; ++i) {
      questions.push_back(std::make_unique<TQZAskField>(*this));
      questions.back()->ReadData(bR);
    }
  }
  // From here on nothing more is read from the block; the values gathered above are moved into
  // place.
  fType = type;
  fLinkData = link;
  fDataSel = std::move(dataSel);
  fFieldRepeat = std::move(fieldRepeat);
  fSaveJson = saveJson;
  fJson = std::move(json);
  fCsvSep = sep;
  fCsvQuote = quote;
  fCsvFileName = std::move(csvFile);
  fCsvHeader = header;
  // A block without stored fields leaves an existing CSV source in place.
  if (scratch.Fields().Count() > 0) ReplaceCsvSource(scratch.Fields());
  // Lists and questions are added behind those already present, not put in their place.
  for (auto& l : lists) fListVal.push_back(std::move(l));
  for (auto& q : questions) fListAsk.push_back(std::move(q));
}

void TPNDData::WriteJson(nlohmann::ordered_json& aDocument) const {
  nlohmann::ordered_json jD = nlohmann::ordered_json::object();
  JsonPut(jD, "DataType", Ord(fType));
  JsonPut(jD, "LinkData", fLinkData);
  JsonPut(jD, "DataSource", fDataSel);
  JsonPut(jD, "FieldRepeat", fFieldRepeat);
  JsonPut(jD, "SaveJson", fSaveJson);
  if (fSaveJson) JsonPut(jD, "DataJson", fJson);
  JsonPut(jD, "CsvFileName", fCsvFileName);
  JsonPut(jD, "CsvHeader", fCsvHeader);
  JsonPut(jD, "CsvSeparator", Ord(fCsvSep));
  JsonPut(jD, "CsvQuote", Ord(fCsvQuote));
  nlohmann::ordered_json fields = nlohmann::ordered_json::array();
  // Sources of other types are not stored; without a CSV source the array is written empty.
  if (const TPNDDatasetItem* csv = LastCsvSource(*fDatasets))
    for (const auto& f : csv->Fields()) f->WriteJson(fields);
  JsonPut(jD, "CsvFields", std::move(fields));
  if (fOwner->EditorMode() == TQZLEditorMode::emLabelling) {
    nlohmann::ordered_json lists = nlohmann::ordered_json::array();
    for (const auto& l : fListVal) lists.push_back(l->WriteJson());
    JsonPut(jD, "ValList", std::move(lists));
    nlohmann::ordered_json questions = nlohmann::ordered_json::array();
    for (const auto& q : fListAsk) questions.push_back(q->WriteJson());
    JsonPut(jD, "ListAsk", std::move(questions));
  }
  // All settings go under the one member "Data", and that object is what ReadJson expects as
  // aData.
  JsonPut(aDocument, "Data", std::move(jD));
}

void TPNDData::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aData) {
  // The enumerations, fields, lists and questions are read into locals first, so an error in any
  // of them leaves the settings untouched.
  const auto type = EnumFromOrdinal<TQZLDataType>(JsonInt64(aData, "DataType"));
  const auto sep = EnumFromOrdinal<TQZLCsvSep>(JsonInt64(aData, "CsvSeparator"));
  const auto quote = EnumFromOrdinal<TQZLCsvQuote>(JsonInt64(aData, "CsvQuote"));
  TPNDDatasets csvFields(this);  // a scratch source holding the stored fields
  TPNDDatasetItem& scratch = csvFields.Add();
  for (const auto& jF : JsonObjectList(aData, "CsvFields")) scratch.Fields().Add().ReadJson(aVersion, jF);
  std::vector<std::unique_ptr<TQZValList>> lists;
  std::vector<std::unique_ptr<TQZAskField>> questions;
  if (fOwner->EditorMode() == TQZLEditorMode::emLabelling) {
    for (const auto& jL : JsonObjectList(aData, "ValList")) {
      lists.push_back(std::make_unique<TQZValList>(*this));
      lists.back()->ReadJson(jL);
    }
    for (const auto& jQ : JsonObjectList(aData, "ListAsk")) {
      questions.push_back(std::make_unique<TQZAskField>(*this));
      questions.back()->ReadJson(jQ);
    }
  }
  fType = type;
  fLinkData = JsonBool(aData, "LinkData");
  fDataSel = JsonString(aData, "DataSource");
  fFieldRepeat = JsonString(aData, "FieldRepeat");
  fSaveJson = JsonBool(aData, "SaveJson");
  // As in the binary form, a document saved without its JSON text does not clear the current one.
  if (fSaveJson) fJson = JsonString(aData, "DataJson");
  fCsvFileName = JsonString(aData, "CsvFileName");
  fCsvHeader = JsonBool(aData, "CsvHeader");
  fCsvSep = sep;
  fCsvQuote = quote;
  if (scratch.Fields().Count() > 0) ReplaceCsvSource(scratch.Fields());
  for (auto& l : lists) fListVal.push_back(std::move(l));
  for (auto& q : questions) fListAsk.push_back(std::move(q));
}

}  // namespace pnd
