// The run-time side of the data binding: the record cursor over the selected source, the text of
// a field in the current record, detail rows and footer aggregates.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/csv_reader.h"
#include "document/data.h"
#include "document/data_text.h"
#include "document/host_dataset.h"
#include "document/print_info.h"
#include "foundation/conversions.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

using TJson = nlohmann::ordered_json;

// Values outside the range stick to its ends instead of wrapping: 3000000000 becomes 2147483647.
int32_t ClampInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A label count formed in 64 bits and held within 0 .. Int32.
int32_t LabelCount(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// The whole-number value of a JSON member: integers as they are (held within Int32), floating
// numbers truncated, texts that hold a whole number; 0 for anything else.
int32_t JsonIntValue(const TJson* v) {
  if (!v) return 0;
  // The library's is_number_integer is also true for unsigned numbers, so those are excluded here
  // and handled on the next line, where they are capped at INT64_MAX before the cast; a larger one
  // would otherwise turn negative.
  if (v->is_number_integer() && !v->is_number_unsigned()) return ClampInt32(v->get<int64_t>());
  if (v->is_number_unsigned()) return ClampInt32(static_cast<int64_t>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX)));
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // Converting NaN or an out-of-range double to an integer is undefined, and clamp lets NaN
    // through, hence this test first. The bound 9.2e18 lies just inside Int64. 2.9 gives 2 and
    // -2.9 gives -2.
    if (!std::isfinite(d)) return 0;
    return ClampInt32(static_cast<int64_t>(std::clamp(d, -9.2e18, 9.2e18)));
  }
  int32_t i = 0;
  if (v->is_string() && TryDataTextToInt(v->get_ref<const std::string&>(), i)) return i;
  return 0;
}

// The text of a JSON value in a record or detail row. Without a format: strings as they are,
// whole numbers as digits, floating numbers in the locale's form, Booleans "1" or "0"; anything
// else (missing, null, an unsigned number above Int64, arrays, objects) the empty text. With a
// format, numbers go through it and the others give their text.
std::string JsonValueText(const TJson* v, const std::string& aFormat) {
  if (!v) return {};
  using T = TJson::value_t;
  if (aFormat.empty()) {
    switch (v->type()) {
      case T::string: return v->get<std::string>();
      case T::number_integer: return std::to_string(v->get<int64_t>());
      case T::number_unsigned: {
        const uint64_t u = v->get<uint64_t>();
        return u <= static_cast<uint64_t>(INT64_MAX) ? std::to_string(u) : std::string();
      }
      case T::number_float: return FloatToStr(v->get<double>(), UserFormatSettings());
      case T::boolean: return v->get<bool>() ? "1" : "0";
      default: return {};
    }
  }
  // The two paths differ in more than numbers: a Boolean gives "true" or "false" here but "1" or
  // "0" without a format, and an unsigned number above Int64 gives text only here.
  switch (v->type()) {
    case T::string: return v->get<std::string>();
    case T::number_integer: return FormatFloat(aFormat, v->get<int64_t>(), UserFormatSettings());
    case T::number_unsigned: return FormatFloat(aFormat, v->get<uint64_t>(), UserFormatSettings());
    case T::number_float: return FormatFloat(aFormat, v->get<double>(), UserFormatSettings());
    case T::boolean: return v->get<bool>() ? "true" : "false";
    default: return {};
  }
}

// The number a JSON value gives an aggregate: its value when it is a number, else 0.
double JsonNumber(const TJson* v) { return v && v->is_number() ? v->get<double>() : 0.0; }

// The text of a host field in the current record.
std::string DatasetValueText(const IPNDDataset& ds, const std::string& aName, const std::string& aFormat) {
  // FieldByName raises an error for a name the dataset does not have. Without a format the host's
  // own text is used; with one, the kind picks the formatter, and kinds that are not integer,
  // float or date ignore the format.
  const int i = ds.FieldByName(aName);
  if (aFormat.empty()) return ds.AsString(i);
  const THostFieldKind k = ds.FieldKind(i);
  if (IsHostIntegerKind(k)) return FormatFloat(aFormat, ds.AsInteger(i), UserFormatSettings());
  if (IsHostFloatKind(k)) return FormatFloat(aFormat, ds.AsFloat(i), UserFormatSettings());
  if (IsHostDateKind(k)) return FormatDateTime(aFormat, ds.AsDateTime(i), UserFormatSettings());
  return ds.AsString(i);
}

int32_t DatasetIntValue(const IPNDDataset& ds, int aField) { return ClampInt32(ds.AsInteger(aField)); }

}  // namespace

// ---- Cursor ----

const TJson* TPNDData::JsonRecords() const {
  // The array is looked up by fDataSel on each call, so a changed selection takes effect at once.
  // The pointer points into fJsonData and must not be kept across PrepareData, which replaces it.
  // A missing member or one that is not an array gives nullptr.
  if (!fJsonData) return nullptr;
  const TJson* records = FindJsonMember(*fJsonData, fDataSel);
  return records && records->is_array() ? records : nullptr;
}

int32_t TPNDData::JsonRecordCount() const {
  const TJson* records = JsonRecords();
  return records ? ClampInt32(static_cast<int64_t>(records->size())) : 0;
}

const TJson& TPNDData::JsonRecord(int32_t aPos) const {
  const TJson* records = JsonRecords();
  // Positions count from 1, so position 1 reads index 0. The null test must stay first because the
  // last test reads the size through the pointer.
  if (!records || aPos < 1 || static_cast<size_t>(aPos) > records->size())
    throw ERangeError("Record " + std::to_string(aPos) + " is past the end of the data (" +
                      std::to_string(JsonRecordCount()) + " records)");
  return (*records)[static_cast<size_t>(aPos - 1)];
}

void TPNDData::SetCsvLine(int32_t aLine) {
  // aLine counts the lines of the file from 1, the header included. A line outside the file leaves
  // fCsvFields with the columns of the line split before.
  if (aLine >= 1 && static_cast<size_t>(aLine) <= fCsvFile.size())
    SplitCsvLine(fCsvFile[static_cast<size_t>(aLine - 1)], CsvSeparatorChar(fCsvSep), CsvQuoteChar(fCsvQuote),
                 fCsvFields);
}

// A missing column or a text that is not a whole number counts as 1, the same rule PrepareData
// uses for its total, so the cursor and the label count agree.
int32_t TPNDData::CsvRepeatValue() const {
  int32_t v = 0;
  if (fPosCsvRepeat >= 0 && static_cast<size_t>(fPosCsvRepeat) < fCsvFields.size() &&
      TryDataTextToInt(fCsvFields[static_cast<size_t>(fPosCsvRepeat)], v))
    return v;
  return 1;
}

// Gives the number of labels for the record the cursor stands on, so the cursor must have moved
// before the call. Without a repeat field the print settings' repetition applies. A JSON record
// that lacks the member gives 0, as it does in the sum of PrepareData.
int32_t TPNDData::CurrentRepeat() const {
  const int32_t repetition = fOwner->PrintInfo().Repetition();
  switch (fType) {
    case TQZLDataType::dtyDataset:
      if (fDataset && !fFieldRepeat.empty()) {
        const int f = fDataset->FindField(fFieldRepeat);
        if (f >= 0) return DatasetIntValue(*fDataset, f);
      }
      return repetition;
    case TQZLDataType::dtyJson:
      if (!fFieldRepeat.empty()) {
        const TJson* records = JsonRecords();
        if (!records || fPos < 1 || static_cast<size_t>(fPos) > records->size()) return 0;
        return JsonIntValue(FindJsonMember((*records)[static_cast<size_t>(fPos - 1)], fFieldRepeat));
      }
      return repetition;
    case TQZLDataType::dtyCsv: return fPosCsvRepeat >= 0 ? CsvRepeatValue() : repetition;
    default: return repetition;
  }
}

// Loads the source, counts the labels and leaves the cursor on the first record. RestartData,
// NextRecord and the value readers work on the fDataset, fJsonData and fCsvFile it leaves behind,
// so it has to run before them.
void TPNDData::PrepareData() {
  fPos = 1;
  fNumlabels = 0;
  fPosRepeat = 1;
  fRecordRepeat = 1;
  fHasData = true;
  const TPNDBasePrintInfo& info = fOwner->PrintInfo();
  const int64_t repetition = info.Repetition();
  // Without linked data the print settings give the count, and fHasData stays true from above.
  if (!fLinkData || fType == TQZLDataType::dtyNone) {
    fNumlabels = info.NumLabs();
    return;
  }
  switch (fType) {
    case TQZLDataType::dtyDataset: {
      const TPNDDatasetItem* source = SelectedSource();
      fDataset = source ? source->Dataset() : nullptr;
      if (!fDataset) {
        fHasData = false;
        return;
      }
      fDataset->First();
      int field = -1;
      if (!fFieldRepeat.empty()) {
        field = fDataset->FindField(fFieldRepeat);
        // Clearing the unknown name makes CurrentRepeat fall back to the repetition too, in step
        // with the total formed below.
        if (field < 0) fFieldRepeat.clear();
      }
      // The first record's repeat has to be read before the loop, which runs the host cursor to
      // the end; First is called again afterwards for the same reason. An empty dataset has no
      // record to read, hence the Eof test.
      fRecordRepeat = field >= 0 && !fDataset->Eof() ? DatasetIntValue(*fDataset, field) : ClampInt32(repetition);
      int64_t sum = 0;
      // Repeat values of 2, 1 and 3 give 6 labels; without a repeat field, three records at a
      // repetition of 2 also give 6.
      for (; !fDataset->Eof(); fDataset->Next()) sum += field >= 0 ? fDataset->AsInteger(field) : repetition;
      fNumlabels = LabelCount(sum);
      fDataset->First();
      fHasData = fDataset->RecordCount() > 0;
      return;
    }
    case TQZLDataType::dtyJson: {
      // The old tree goes before the new text is parsed, so a text that is not an object leaves no
      // records of an earlier run behind.
      fJsonData.reset();
      auto parsed = std::make_unique<TJson>(ParseJsonObject(fJson));
      if (!parsed->is_object()) {
        fHasData = false;
        return;
      }
      fJsonData = std::move(parsed);
      const TJson* records = JsonRecords();
      const size_t count = records ? records->size() : 0;
      if (!fFieldRepeat.empty()) {
        // The first record decides for the whole array: if it lacks the repeat member, the name is
        // cleared and the repetition applies to all records.
        if (count > 0 && FindJsonMember(records->front(), fFieldRepeat)) {
          fRecordRepeat = JsonIntValue(FindJsonMember(records->front(), fFieldRepeat));
        } else {
          fFieldRepeat.clear();
          fRecordRepeat = ClampInt32(repetition);
        }
      } else {
        fRecordRepeat = ClampInt32(repetition);
      }
      int64_t sum = 0;
      if (!fFieldRepeat.empty()) {
        // records cannot be null here: the repeat name is still set only when the array had at
        // least one record.
        for (const auto& record : *records) sum += JsonIntValue(FindJsonMember(record, fFieldRepeat));
      } else {
        // Capping the count at INT32_MAX keeps the product of two 32-bit values below 2^62, so it
        // cannot overflow the 64-bit sum.
        sum = static_cast<int64_t>(std::min<size_t>(count, INT32_MAX)) * repetition;
      }
      fNumlabels = LabelCount(sum);
      fHasData = count > 0;
      return;
    }
    case TQZLDataType::dtyCsv: {
      fPosCsvRepeat = -1;
      fCsvFields.clear();
      try {
        fCsvFile = ReadCsvFile(fCsvFileName, CsvSeparatorChar(fCsvSep), CsvQuoteChar(fCsvQuote));
      } catch (...) {
        // The lines and the flag are cleared before the error goes on, so a failed read does not
        // leave the previous file's records in place.
        fCsvFile.clear();
        fHasData = false;
        throw;
      }
      // For CSV, fPos is a line number in the file and not a record number, so the first record
      // behind a header is at 2.
      if (fCsvHeader) fPos = 2;
      if (!fFieldRepeat.empty()) fPosCsvRepeat = GetCsvPos(fFieldRepeat);
      const int64_t lines = static_cast<int64_t>(fCsvFile.size());
      const int64_t first = fCsvHeader ? 1 : 0;  // index of the first data line
      if (fPosCsvRepeat < 0) {
        fRecordRepeat = ClampInt32(repetition);
        // Ten lines with a header at a repetition of 2 give (10 - 1) * 2 = 18. An empty file with
        // a header expected gives a negative product, which LabelCount turns into 0.
        fNumlabels = LabelCount((lines - first) * repetition);
      } else {
        std::vector<std::string> columns;
        const char sep = CsvSeparatorChar(fCsvSep), quote = CsvQuoteChar(fCsvQuote);
        int64_t sum = 0;
        for (int64_t i = first; i < lines; ++i) {
          SplitCsvLine(fCsvFile[static_cast<size_t>(i)], sep, quote, columns);
          int32_t v = 0;
          // A line too short to have the repeat column, or with no whole number in it, counts as
          // one label.
          const bool whole = static_cast<size_t>(fPosCsvRepeat) < columns.size() &&
                             TryDataTextToInt(columns[static_cast<size_t>(fPosCsvRepeat)], v);
          if (i == first) fRecordRepeat = whole ? v : 1;
          sum += whole ? v : 1;
        }
        fNumlabels = LabelCount(sum);
      }
      // Here the label count decides, while the other sources go by their record count; a file
      // whose repeats add up to 0 therefore has no data.
      fHasData = fNumlabels > 0;
      // DataValue reads the split columns in fCsvFields, so the first data line must be split
      // before any value is asked for.
      SetCsvLine(fPos);
      return;
    }
    default: return;  // dtyCustom: no labels from the data
  }
}

// The header line is not a record. The lower bound of 0 covers an empty file with a header
// expected and a host that reports a negative count.
int64_t TPNDData::RecordCount() const {
  switch (fType) {
    case TQZLDataType::dtyDataset: return fDataset ? std::max(fDataset->RecordCount(), 0) : 0;
    case TQZLDataType::dtyJson: return JsonRecordCount();
    case TQZLDataType::dtyCsv:
      return std::max<int64_t>(static_cast<int64_t>(fCsvFile.size()) - (fCsvHeader ? 1 : 0), 0);
    default: return 0;
  }
}

// Goes back to the first record without loading the source or counting the labels again, then
// resets the active counters when the run uses them.
void TPNDData::RestartData() {
  fPos = 1;
  fPosRepeat = 1;
  fRecordRepeat = 1;
  const int32_t repetition = fOwner->PrintInfo().Repetition();
  if (fLinkData) {
    switch (fType) {
      case TQZLDataType::dtyDataset:
        if (fDataset) {
          // The host must be on its first record before CurrentRepeat reads the repeat field from
          // it.
          fDataset->First();
          if (!fFieldRepeat.empty() && fDataset->FindField(fFieldRepeat) < 0) fFieldRepeat.clear();
          fRecordRepeat = CurrentRepeat();
        }
        break;
      case TQZLDataType::dtyJson: {
        fRecordRepeat = repetition;
        // The count test also protects the dereference and front() below, as it is 0 when there is
        // no array. A first record without the member keeps the repetition set above.
        if (!fFieldRepeat.empty() && JsonRecordCount() > 0) {
          const TJson* member = FindJsonMember(JsonRecords()->front(), fFieldRepeat);
          if (member) fRecordRepeat = JsonIntValue(member);
        }
        break;
      }
      case TQZLDataType::dtyCsv:
        if (fCsvHeader) fPos = 2;
        // The line has to be split before CurrentRepeat, which takes the repeat value from
        // fCsvFields.
        SetCsvLine(fPos);
        fRecordRepeat = CurrentRepeat();
        break;
      default: break;
    }
  }
  const TQZLFillType run = fOwner->PrintInfo().FillType();
  // These are the same four run types for which IsValidData accepts a counter; in other runs the
  // counters keep their values.
  if (run == TQZLFillType::ftCounter || run == TQZLFillType::ftFieldCount || run == TQZLFillType::ftJsonCount ||
      run == TQZLFillType::ftCsvCount) {
    for (int i = fOwner->CounterCount(); i >= 1; --i) {
      TPNDCounter* counter = fOwner->GetCounter(i);
      if (counter->Active()) counter->Reset();
    }
  }
}

// Advances by one label, not by one record. With fRecordRepeat at 3, two calls only raise
// fPosRepeat to 2 and 3, and the third moves to the next record.
void TPNDData::NextRecord() {
  if (!fLinkData) return;
  if (fPosRepeat < fRecordRepeat) {
    ++fPosRepeat;
    return;
  }
  switch (fType) {
    case TQZLDataType::dtyDataset:
      // Next may bring the host to its end, and fPos then stands one past the last record. JSON
      // and CSV instead stay on their last record.
      if (fDataset && !fDataset->Eof()) {
        fDataset->Next();
        ++fPos;
      }
      break;
    case TQZLDataType::dtyJson:
      if (fPos < JsonRecordCount()) ++fPos;
      break;
    case TQZLDataType::dtyCsv:
      // fPos counts from 1, so being below the size means that a further line exists at index
      // fPos.
      if (static_cast<size_t>(fPos) < fCsvFile.size()) {
        SetCsvLine(fPos + 1);
        ++fPos;
      }
      break;
    default: return;
  }
  // Read after the move, because the repeat belongs to the record that is now current.
  fRecordRepeat = CurrentRepeat();
  fPosRepeat = 1;
}

// aValue is a record number from 1, without the CSV header. A number outside the data is ignored
// and the cursor stays where it was.
void TPNDData::SetPos(int32_t aValue) {
  if (!fLinkData || aValue < 1) return;
  switch (fType) {
    case TQZLDataType::dtyDataset:
      if (!fDataset || aValue > fDataset->RecordCount()) return;
      fDataset->SetRecNo(aValue);
      fPos = aValue;
      break;
    case TQZLDataType::dtyJson:
      if (aValue > JsonRecordCount()) return;
      fPos = aValue;
      break;
    case TQZLDataType::dtyCsv: {
      const int64_t lines = static_cast<int64_t>(fCsvFile.size());
      if (fCsvHeader) {
        if (aValue > lines - 1) return;
        fPos = aValue + 1;
      } else {
        if (aValue > lines) return;
        fPos = aValue;
      }
      SetCsvLine(fPos);
      break;
    }
    default: return;
  }
  fPosRepeat = 1;
}

// ---- Values ----

std::string TPNDData::DataValue(const std::string& aName, const std::string& aFormat) const {
  // Unlinked data shows the field's name in place of a value.
  if (!fLinkData) return aName;
  switch (fType) {
    case TQZLDataType::dtyDataset: {
      // CurrentDataset stands in while fDataset is null; if both are null, the name is returned.
      const IPNDDataset* ds = fDataset ? fDataset : CurrentDataset();
      return ds ? DatasetValueText(*ds, aName, aFormat) : aName;
    }
    // JsonRecord raises ERangeError when the position is outside the array, while a missing member
    // gives the empty text.
    case TQZLDataType::dtyJson: return JsonValueText(FindJsonMember(JsonRecord(fPos), aName), aFormat);
    case TQZLDataType::dtyCsv: {
      const int col = GetCsvPos(aName);
      // An unknown column gives its name without a format but the empty text with one, so a
      // formatted value never shows a column name.
      if (col < 0) return aFormat.empty() ? aName : std::string();
      if (static_cast<size_t>(col) >= fCsvFields.size()) return {};  // a short line
      const std::string& text = fCsvFields[static_cast<size_t>(col)];
      if (aFormat.empty()) return text;
      double number = 0;
      const TFormatSettings fs = UserFormatSettings();
      // CSV holds only text, so a format applies only if the text reads as a number in the user's
      // settings; "abc" comes back unchanged.
      return TryDataTextToFloat(text, fs, number) ? FormatFloat(aFormat, number, fs) : text;
    }
    default: return aName;
  }
}

namespace {

// The host field kinds that hold encoded bytes (pictures among them).
bool HoldsBytes(THostFieldKind k) {
  return k == THostFieldKind::Blob || k == THostFieldKind::Graphic || k == THostFieldKind::OraBlob ||
         k == THostFieldKind::Stream;
}

}  // namespace

// Only host datasets can give bytes; JSON and CSV return false. Once the field's kind fits, aBytes
// is overwritten, even if the field is empty and the result is false.
bool TPNDData::DataGraphic(const std::string& aName, std::vector<uint8_t>& aBytes) const {
  if (!fLinkData || fType != TQZLDataType::dtyDataset) return false;
  const IPNDDataset* ds = fDataset ? fDataset : CurrentDataset();
  if (!ds) return false;
  const int f = ds->FindField(aName);
  if (f < 0 || !HoldsBytes(ds->FieldKind(f))) return false;
  aBytes = ds->AsBytes(f);
  return !aBytes.empty();
}

// Tells where a picture can come from in the current record. Bytes means aBytes has been filled;
// Text means the field has content that the caller still has to read as text. aBytes changes only
// in the Bytes case.
TPNDData::TFieldPicture TPNDData::FieldPicture(const std::string& aName, std::vector<uint8_t>& aBytes) const {
  if (!fLinkData) return TFieldPicture::None;
  switch (fType) {
    case TQZLDataType::dtyDataset: {
      const IPNDDataset* ds = fDataset ? fDataset : CurrentDataset();
      // Without a dataset f is -1, so the test on the next line returns before ds is used.
      const int f = ds ? ds->FindField(aName) : -1;
      if (f < 0 || ds->IsNull(f)) return TFieldPicture::None;
      if (HoldsBytes(ds->FieldKind(f))) {
        std::vector<uint8_t> bytes = ds->AsBytes(f);
        if (bytes.empty()) return TFieldPicture::None;
        aBytes = std::move(bytes);
        return TFieldPicture::Bytes;
      }
      return ds->AsString(f).empty() ? TFieldPicture::None : TFieldPicture::Text;
    }
    case TQZLDataType::dtyJson: {
      const TJson* records = JsonRecords();
      // The bounds are tested here instead of through JsonRecord, so a position past the end gives
      // None and not an error.
      if (!records || fPos < 1 || static_cast<size_t>(fPos) > records->size()) return TFieldPicture::None;
      const TJson* member = FindJsonMember((*records)[static_cast<size_t>(fPos - 1)], aName);
      // Whatever is neither null nor an empty string counts as Text, numbers and Booleans
      // included.
      if (!member || member->is_null() || (member->is_string() && member->get_ref<const std::string&>().empty()))
        return TFieldPicture::None;
      return TFieldPicture::Text;
    }
    case TQZLDataType::dtyCsv: {
      const int col = GetCsvPos(aName);
      if (col < 0 || static_cast<size_t>(col) >= fCsvFields.size() || fCsvFields[static_cast<size_t>(col)].empty())
        return TFieldPicture::None;
      return TFieldPicture::Text;
    }
    default: return TFieldPicture::None;
  }
}

// Says whether a fill type can deliver at all. Counters depend on the run's fill type, and
// questions and lists on their name. The field types depend only on fHasData, so a wrong field
// name still passes and is left to DataValue.
bool TPNDData::IsValidData(TQZLFillType aFill, const std::string& aName) const {
  using F = TQZLFillType;
  switch (aFill) {
    case F::ftCounter: {
      const F run = fOwner->PrintInfo().FillType();
      return run == F::ftCounter || run == F::ftFieldCount || run == F::ftJsonCount || run == F::ftCsvCount;
    }
    case F::ftAsk: return NameAskExists(aName);
    case F::ftList: return NameListExists(aName);
    case F::ftField:
    case F::ftJson:
    case F::ftCsv:
    case F::ftImg64: return fHasData;
    default: return false;  // ftNone and the count types
  }
}

// ---- Details ----

TPNDDetailItem* TPNDData::GetDetail(const std::string& dName) const {
  if (fDataSel.empty()) return nullptr;
  for (const auto& source : *fDatasets) {
    if (!SameTextAscii(source->Caption(), fDataSel)) continue;
    if (TPNDDetailItem* detail = source->FindDetail(dName)) return detail;
  }
  return nullptr;
}

// The rows belong to the current record, so they must be fetched again after the cursor moves. A
// position outside the data, a missing member or one that is not an array gives nullptr.
const TJson* TPNDData::JsonDetailRows(const TPNDDetailItem& aDetail) const {
  const TJson* records = JsonRecords();
  if (!records || fPos < 1 || static_cast<size_t>(fPos) > records->size()) return nullptr;
  const TJson* rows = FindJsonMember((*records)[static_cast<size_t>(fPos - 1)], aDetail.Caption());
  return rows && rows->is_array() ? rows : nullptr;
}

// Puts the detail on its first row and returns the number of rows, 0 if there is none or the
// detail is unknown. The position is kept in the host dataset or in the detail item, so two loops
// over the same detail would disturb each other.
int32_t TPNDData::FirstDetail(const std::string& aDetail) {
  TPNDDetailItem* detail = GetDetail(aDetail);
  if (!detail) return 0;
  if (detail->DataType() == TQZLDataType::dtyDataset && detail->Dataset()) {
    detail->Dataset()->First();
    return detail->Dataset()->RecordCount();
  }
  if (detail->DataType() == TQZLDataType::dtyJson) {
    detail->SetPos(0);
    const TJson* rows = JsonDetailRows(*detail);
    return rows ? ClampInt32(static_cast<int64_t>(rows->size())) : 0;
  }
  return 0;
}

void TPNDData::NextDetail(const std::string& aDetail) {
  TPNDDetailItem* detail = GetDetail(aDetail);
  if (!detail) return;
  if (detail->DataType() == TQZLDataType::dtyDataset && detail->Dataset()) {
    if (!detail->Dataset()->Eof()) detail->Dataset()->Next();
  } else if (detail->DataType() == TQZLDataType::dtyJson) {
    const TJson* rows = JsonDetailRows(*detail);
    const int64_t count = rows ? static_cast<int64_t>(rows->size()) : 0;
    // The position may stop one past the last row: with three rows it goes 0, 1, 2, 3 and stays
    // there. DataDetailValue gives the empty text at 3.
    if (detail->Pos() + 1 <= count) detail->SetPos(detail->Pos() + 1);
  }
}

// Unlinked data gives the name, as in DataValue, but an unknown detail gives the empty text. JSON
// rows are read at the detail's own Pos, which FirstDetail and NextDetail move.
std::string TPNDData::DataDetailValue(const std::string& aDetail, const std::string& aName,
                                      const std::string& aFormat) const {
  if (!fLinkData) return aName;
  const TPNDDetailItem* detail = GetDetail(aDetail);
  if (!detail) return {};
  if (detail->DataType() == TQZLDataType::dtyDataset) {
    return detail->Dataset() ? DatasetValueText(*detail->Dataset(), aName, aFormat) : aName;
  }
  if (detail->DataType() == TQZLDataType::dtyJson) {
    const TJson* rows = JsonDetailRows(*detail);
    if (!rows || detail->Pos() < 0 || static_cast<size_t>(detail->Pos()) >= rows->size()) return {};
    return JsonValueText(FindJsonMember((*rows)[static_cast<size_t>(detail->Pos())], aName), aFormat);
  }
  return aName;
}

// Collects the column over all rows of the detail into fCalcFoot and then forms the one aggregate
// asked for. Host details are walked with their own cursor, which is left at the end, so
// FirstDetail is needed before rows are read again; a JSON detail's Pos does not move.
std::string TPNDData::GetDetailCalc(const std::string& aDetail, const std::string& aName,
                                    const std::string& aFormat, TQZLFooter CalcType) {
  if (!fLinkData) return {};
  const TPNDDetailItem* detail = GetDetail(aDetail);
  if (!detail) return {};
  if (detail->DataType() == TQZLDataType::dtyNone) return aName;
  fCalcFoot.clear();
  if (detail->DataType() == TQZLDataType::dtyDataset && detail->Dataset()) {
    IPNDDataset& ds = *detail->Dataset();
    const int f = ds.FieldByName(aName);
    const THostFieldKind k = ds.FieldKind(f);
    for (ds.First(); !ds.Eof(); ds.Next()) {
      // A field that is not a number still adds a 0, so it counts as a row and pulls the mean
      // down. In JSON the values 4, "x" and 8 become 4, 0 and 8, with count 3 and mean 4.
      if (IsHostIntegerKind(k)) fCalcFoot.push_back(static_cast<double>(ds.AsInteger(f)));
      else if (IsHostFloatKind(k)) fCalcFoot.push_back(ds.AsFloat(f));
      else fCalcFoot.push_back(0.0);
    }
  } else if (detail->DataType() == TQZLDataType::dtyJson) {
    if (const TJson* rows = JsonDetailRows(*detail))
      for (const auto& row : *rows) fCalcFoot.push_back(JsonNumber(FindJsonMember(row, aName)));
  }
  const double n = static_cast<double>(fCalcFoot.size());
  double sum = 0;
  for (double v : fCalcFoot) sum += v;
  // With no rows n is 0, and the test avoids dividing by it.
  const double mean = fCalcFoot.empty() ? 0.0 : sum / n;
  // This is the sample variance, divided by n - 1, so fewer than two values give 0. For 2, 4 and 6
  // the mean is 4, the squares add up to 8, the variance is 4 and the standard deviation 2.
  auto variance = [&] {
    if (fCalcFoot.size() < 2) return 0.0;
    double ss = 0;
    for (double v : fCalcFoot) ss += (v - mean) * (v - mean);
    return ss / (n - 1);
  };
  double value = 0;
  switch (CalcType) {
    case TQZLFooter::foNone: value = 0; break;
    case TQZLFooter::foCount: value = n; break;
    case TQZLFooter::foMin:
      // On an empty range min_element returns the end iterator, which must not be dereferenced;
      // foMax has the same test.
      value = fCalcFoot.empty() ? 0.0 : *std::min_element(fCalcFoot.begin(), fCalcFoot.end());
      break;
    case TQZLFooter::foMax:
      value = fCalcFoot.empty() ? 0.0 : *std::max_element(fCalcFoot.begin(), fCalcFoot.end());
      break;
    case TQZLFooter::foSum: value = sum; break;
    case TQZLFooter::foMean: value = mean; break;
    case TQZLFooter::foMedian: value = MedianValue(fCalcFoot); break;
    case TQZLFooter::foVariance: value = variance(); break;
    case TQZLFooter::foStdDev: value = std::sqrt(variance()); break;
  }
  const TFormatSettings fs = UserFormatSettings();
  // Both forms use the user's settings, so a whole result such as a count also passes through the
  // floating-point formatter.
  return aFormat.empty() ? FloatToStr(value, fs) : FormatFloat(aFormat, value, fs);
}

}  // namespace pnd
