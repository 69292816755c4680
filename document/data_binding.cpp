// The document's side of data binding: values by fill type for the items, and the lists of names
// an item of a given kind can be bound to, each entry carrying the marker of its source.
#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/data_text.h"
#include "foundation/message_catalogue.h"
#include "foundation/number_format.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using F = TQZLFillType;
using FT = TQZLFieldType;

// The master marker: one character, two bytes of UTF-8.
constexpr std::string_view kMasterMarker = "\xC2\xAC";

// The word comes from the message catalogue, so the entry follows whatever the catalogue returns;
// get it from here and not from a literal.
std::string UnassignEntry() { return "-" + TPNDMsg::GetListValue("Unassign") + "-"; }

// Empties the list and puts the unbinding entry first when the item is bound.
void StartList(std::vector<std::string>& List, const std::string& aData) {
  List.clear();
  if (!aData.empty()) List.push_back(UnassignEntry());
}

// Only two outcomes exist: dtyDataset gives "~", and each other kind, dtyCsv and dtyNone included,
// gives "{".
std::string SourceMarker(const TPNDDataItem& aItem) { return aItem.DataType() == TQZLDataType::dtyDataset ? "~" : "{"; }

// The text without its first (UTF-8) character.
std::string WithoutFirstChar(const std::string& aText) {
  // pos is a byte offset that NextCodePoint moves past one character, so the cut cannot split a
  // multi-byte marker. ":Lines" leaves pos at 1 and gives "Lines"; behind the master marker pos is
  // 2.
  size_t pos = 0;
  char32_t cp = 0;
  NextCodePoint(aText, pos, cp);
  return aText.substr(pos);
}

}  // namespace

// ftField and ftJson share one path because fData picks the reader by the kind of its own source.
// The counter text ignores aFormat, and a fill type without a case gives the empty text.
std::string TPNDBaseLabel::DataValue(const std::string& aName, const std::string& aFormat, TQZLFillType aType) const {
  switch (aType) {
    case F::ftField:
    case F::ftJson: return fData->DataValue(aName, aFormat);
    case F::ftCounter: return CounterValue(aName);
    case F::ftAsk: return fData->DataAsk(aName, aFormat);
    case F::ftList: return fData->DataList(aName, aFormat);
    default: return {};
  }
}

// The text a number reader reads for the field and counter fill types; false for the others.
bool TPNDBaseLabel::DataNumberText(const std::string& aName, TQZLFillType aType, std::string& aText) const {
  switch (aType) {
    case F::ftField:
    // The format is left empty on purpose: a formatted text could carry grouping or literal
    // characters that the number readers would have to parse back.
    case F::ftJson: aText = fData->DataValue(aName, ""); return true;
    case F::ftCounter: aText = CounterValue(aName); return true;
    default: return false;
  }
}

// Questions have a typed reader and skip the text route. For the rest, value is read only after
// the condition has run, and a text that does not parse gives 0, so a caller cannot tell a failed
// read from a real 0.
int32_t TPNDBaseLabel::DataIntValue(const std::string& aName, TQZLFillType aType) const {
  if (aType == F::ftAsk) return fData->DataAskInt(aName);
  std::string text;
  int32_t value = 0;
  return DataNumberText(aName, aType, text) && TryDataTextToInt(text, value) ? value : 0;
}

// The text is parsed with the user's format settings because JSON floating values are written with
// those same settings. The result is narrowed to float, which holds about seven digits: 16777217
// comes back as 16777216.
float TPNDBaseLabel::DataNumValue(const std::string& aName, TQZLFillType aType) const {
  if (aType == F::ftAsk) return fData->DataAskNum(aName);
  std::string text;
  double value = 0;
  return DataNumberText(aName, aType, text) && TryDataTextToFloat(text, UserFormatSettings(), value)
             ? static_cast<float>(value)
             : 0.0f;
}

// Validity is asked first and aValue stays untouched on false. After PrepareData has met an empty
// JSON array, for example, field types stop here, before a read that would raise ERangeError.
bool TPNDBaseLabel::BoundDataValue(TQZLFillType aType, const std::string& aField, const std::string& aFormat,
                                   std::string& aValue) const {
  if (!fData->IsValidData(aType, aField)) return false;
  aValue = DataValue(aField, aFormat, aType);
  return true;
}

bool TPNDBaseLabel::DataGraphic(const std::string& aName, std::vector<uint8_t>& aBytes) const {
  return fData->DataGraphic(aName, aBytes);
}

// The content is assigned into the label's own fData, so that object stays the same one; a null
// pointer leaves the present data alone.
void TPNDBaseLabel::SetData(const TPNDData* aValue) {
  if (aValue) fData->Assign(*aValue);
}

// The order is fixed: fields of the selected source, counters, list values, questions. The first
// character tells the kinds apart, so a JSON field Price and a counter No give "{Price" and "@No".
// The three unnamed flags have no effect, and without a selected source only the field part drops
// out.
void TPNDBaseLabel::GetDataFields(std::vector<std::string>& List, const std::string& aData, bool AddCounters, bool,
                                  bool, bool) const {
  StartList(List, aData);
  if (const TPNDDatasetItem* source = fData->SelectedSource())
    for (const auto& f : source->Fields()) List.push_back(SourceMarker(*source) + f->Caption());
  if (AddCounters)
    for (const auto& c : fCounters) List.push_back("@" + c->Name);
  // List values and questions are numbered from 1 up to and including their count, unlike the
  // 0-based catalogue collections.
  for (int i = 1; i <= fData->NumListVal(); ++i) List.push_back("=" + fData->GetListVal(i)->Name());
  for (int i = 1; i <= fData->NumQuestions(); ++i) List.push_back("?" + fData->GetAskField(i)->Name());
}

// Only the two picture types are listed, and the marker keeps them apart: "6" for ftBase64, "["
// for ftBlobImg. With no selected source the list holds at most the unbinding entry.
void TPNDBaseLabel::GetImgFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const {
  StartList(List, aData);
  const TPNDDatasetItem* source = fData->SelectedSource();
  if (!source) return;
  for (const auto& f : source->Fields()) {
    if (f->FieldType() == FT::ftBase64) List.push_back((IncSymbol ? "6" : "") + f->Caption());
    else if (f->FieldType() == FT::ftBlobImg) List.push_back((IncSymbol ? "[" : "") + f->Caption());
  }
}

namespace {

// The number lists: fields of the given types, the counters, and the questions of the given kinds.
void NumberFields(const TPNDBaseLabel& aDoc, std::vector<std::string>& List, const std::string& aData, bool IncSymbol,
                  bool AddCounters, bool aFloats) {
  StartList(List, aData);
  const TPNDData& data = aDoc.Data();
  if (const TPNDDatasetItem* source = data.SelectedSource())
    for (const auto& f : source->Fields()) {
      const FT t = f->FieldType();
      // The declared type decides, not the content: an ftString field is left out even if its
      // values are all digits.
      if (t == FT::ftInt || t == FT::ftInt64 || (aFloats && t == FT::ftFloat))
        List.push_back((IncSymbol ? SourceMarker(*source) : "") + f->Caption());
    }
  if (AddCounters)
    for (int i = 1; i <= aDoc.CounterCount(); ++i) List.push_back((IncSymbol ? "@" : "") + aDoc.GetCounter(i)->Name);
  for (int i = 1; i <= data.NumQuestions(); ++i) {
    const TQZAskField& q = *data.GetAskField(i);
    // The "?" is added whatever IncSymbol says, unlike the markers of fields and counters.
    if (q.AskType == TQZLAskType::atInteger || (aFloats && q.AskType == TQZLAskType::atNumber))
      List.push_back("?" + q.Name());
  }
}

}  // namespace

void TPNDBaseLabel::GetIntFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol,
                                 bool AddCounters) const {
  // With aFloats false, ftFloat fields and atNumber questions are left out; GetNumFields lists
  // them along with the whole numbers.
  NumberFields(*this, List, aData, IncSymbol, AddCounters, false);
}

void TPNDBaseLabel::GetNumFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol,
                                 bool AddCounters) const {
  NumberFields(*this, List, aData, IncSymbol, AddCounters, true);
}

// Fields must be ftString, while questions are listed whatever their AskType.
void TPNDBaseLabel::GetTxtFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const {
  StartList(List, aData);
  if (const TPNDDatasetItem* source = fData->SelectedSource())
    for (const auto& f : source->Fields())
      if (f->FieldType() == FT::ftString) List.push_back((IncSymbol ? SourceMarker(*source) : "") + f->Caption());
  for (int i = 1; i <= fData->NumQuestions(); ++i) List.push_back("?" + fData->GetAskField(i)->Name());
}

// dName is the bare caption of a detail, without a marker. An unknown detail adds nothing, which
// leaves at most the unbinding entry.
void TPNDBaseLabel::GetDetailFields(std::vector<std::string>& List, const std::string& aData,
                                    const std::string& dName) const {
  StartList(List, aData);
  if (const TPNDDetailItem* detail = fData->GetDetail(dName))
    for (const auto& f : detail->Fields()) List.push_back(f->Caption());
}

// The marker follows the detail's own kind and not that of its source, so one list can mix "~" and
// "{".
void TPNDBaseLabel::GetDetails(std::vector<std::string>& List, bool IncSymbol) const {
  List.clear();
  if (const TPNDDatasetItem* source = fData->SelectedSource())
    for (const auto& d : source->DataDetails()) List.push_back((IncSymbol ? SourceMarker(*d) : "") + d->Caption());
}

void TPNDBaseLabel::GetDataDetails(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const {
  StartList(List, aData);
  const TPNDDatasetItem* source = fData->SelectedSource();
  if (!source) return;
  // The master entry carries the selection name held in fData. A selection Orders with a detail
  // Lines gives the marker plus "Orders", then ":Lines"; GetMasterDetailFields takes entries in
  // this marked form.
  List.push_back((IncSymbol ? std::string(kMasterMarker) : "") + fData->DataSel());
  for (const auto& d : source->DataDetails()) List.push_back((IncSymbol ? ":" : "") + d->Caption());
}

// dSymName must carry its symbol. The master marker selects the source's own fields; otherwise the
// first character is dropped unseen, so ":Lines" finds Lines but a bare "Lines" would search for
// "ines".
void TPNDBaseLabel::GetMasterDetailFields(std::vector<std::string>& List, const std::string& dSymName, bool IncSymbol,
                                          bool ExcludeImg) const {
  List.clear();
  const TPNDDatasetItem* source = fData->SelectedSource();
  if (!source) return;
  if (dSymName.starts_with(kMasterMarker)) {
    for (const auto& f : source->Fields()) {
      const FT t = f->FieldType();
      const bool image = t == FT::ftBase64 || t == FT::ftBlobImg;
      if (ExcludeImg && image) continue;
      // The picture test comes before the source marker, so a picture field shows "6" or "["
      // instead of "~" or "{".
      if (!IncSymbol) List.push_back(f->Caption());
      else if (t == FT::ftBase64) List.push_back("6" + f->Caption());
      else if (t == FT::ftBlobImg) List.push_back("[" + f->Caption());
      else List.push_back(SourceMarker(*source) + f->Caption());
    }
    return;
  }
  if (const TPNDDetailItem* detail = source->FindDetail(WithoutFirstChar(dSymName)))
    for (const auto& f : detail->Fields()) List.push_back(f->Caption());
}

}  // namespace pnd
