// The document's variable-data binding: which source a print run reads (a host dataset, a JSON
// text or a CSV file), its settings, and the value lists and print-time questions it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "document/data_catalogue.h"
#include "document/value_lists.h"
#include "foundation/enums.h"
#include "foundation/text_file.h"

namespace pnd {

class IPNDDataset;
class TBinaryReader;
class TBinaryWriter;
class TPNDBaseLabel;

// The binding a data name asks for. A name containing the catalogue's "Unassign" text unbinds
// (ftNone, empty field); an empty catalogue text is contained in every name, so it unbinds none.
// A first character "@", "{", "~", "=" or "?" selects a counter, JSON (or CSV), a dataset field,
// a value list or a question and is cut off; any other name is bound as it stands with aType.
// aMarkers names the prefixes a kind knows: a kind without value lists keeps "=Name" whole.
struct TDataBinding {
  TQZLFillType fillType = TQZLFillType::ftNone;
  std::string field;
};
inline constexpr std::string_view kAllDataMarkers = "@{~=?";
inline constexpr std::string_view kDataMarkersNoList = "@{~?";
TDataBinding ParseDataName(TQZLFillType aType, const std::string& aName,
                           std::string_view aMarkers = kAllDataMarkers);
// The first rule of ParseDataName alone, for kinds with markers of their own: whether aName
// contains the catalogue's non-empty "Unassign" text.
bool DataNameUnassigns(const std::string& aName);

// Texts nested deeper than this are refused before parsing, so that no reader or writer recurses
// without bound.
inline constexpr int kMaxJsonDepth = 256;
// The offset of the first bracket of a JSON text (outside its strings) that nests deeper than
// aLimit; npos when none does.
size_t JsonDepthExceededAt(std::string_view aText, int aLimit);

// A JSON text a user brings, parsed: a \u escape of half a surrogate pair (what a writer leaves of
// a string cut inside a pair) reads as U+FFFD, as malformed bytes do. Text nested deeper than
// kMaxJsonDepth, or that does not parse, gives a discarded value and, in aRefusedAt when given,
// the place where reading stopped.
nlohmann::ordered_json ParseUserJson(std::string_view aText, TTextPlace* aRefusedAt = nullptr);

// The data text parsed (ParseUserJson) when it begins with "{"; any other text gives a value that
// is no object (null or discarded), and aRefusedAt the place that made it none.
nlohmann::ordered_json ParseJsonObject(std::string_view aText, TTextPlace* aRefusedAt = nullptr);

// Member aName of a JSON object: the exact name first, else the first whose name equals it
// without regard to ASCII case; nullptr for none or when aObject is no object.
const nlohmann::ordered_json* FindJsonMember(const nlohmann::ordered_json& aObject, const std::string& aName);

class TPNDData {
 public:
  explicit TPNDData(TPNDBaseLabel& aOwner);
  virtual ~TPNDData();
  TPNDData(const TPNDData&) = delete;
  TPNDData& operator=(const TPNDData&) = delete;

  // Copies the catalogue and the source settings of another binding without running a setter;
  // value lists, questions and the run state stay.
  void Assign(const TPNDData& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }

  // ---- Settings ----
  const std::string& Json() const { return fJson; }
  // A different text is stored without surrounding blanks and control characters and its
  // sources are built again (LoadJsonFields); a text that is no JSON object is cleared and
  // raises EConvertError with the catalogue text "NoJson" and the line and column where reading
  // stopped (MessageAt).
  void SetJson(const std::string& aValue);
  TQZLDataType DataType() const { return fType; }
  bool LinkData() const { return fLinkData; }
  void SetLinkData(bool aValue) { fLinkData = aValue; }
  bool SaveJson() const { return fSaveJson; }
  void SetSaveJson(bool aValue) { fSaveJson = aValue; }
  const std::string& DataSel() const { return fDataSel; }
  // A different caption selects the first source of that caption (ASCII case ignored) and takes
  // its kind; dtyNone when there is none.
  void SetDataSel(const std::string& aValue);
  // Stores the name and makes the kind dtyDataset.
  void MigrateDataSel(const std::string& aValue);
  const std::string& FieldRepeat() const { return fFieldRepeat; }
  void SetFieldRepeat(const std::string& aValue);
  const std::string& CsvFileName() const { return fCsvFileName; }
  TQZLCsvSep CsvSep() const { return fCsvSep; }
  bool CsvHeader() const { return fCsvHeader; }
  TQZLCsvQuote CsvQuote() const { return fCsvQuote; }
  // Each stores a different value and builds the CSV source again (LoadCsvFields), unless the
  // document is being streamed in. A file that is missing clears the name and raises "NoFile".
  void SetCsvFileName(const std::string& aValue);
  void SetCsvSep(TQZLCsvSep aValue);
  void SetCsvHeader(bool aValue);
  void SetCsvQuote(TQZLCsvQuote aValue);
  // Stores file, header flag and quote and, with a separator, the separator, then builds the CSV
  // source. A missing file clears the name and raises "NoFile"; scvNone raises "NoSep".
  bool SetCsvData(const std::string& aFile, bool hasHeader, TQZLCsvSep aSep, TQZLCsvQuote aQuo);
  // Types field aPos (0-based) of the last CSV source; false for a negative position or when
  // there is no CSV source, true otherwise (also past the last field, where nothing changes).
  bool SetCsvField(int aPos, TQZLFieldType aType);

  // ---- Catalogue ----
  TPNDDatasets& Datasets() { return *fDatasets; }
  const TPNDDatasets& Datasets() const { return *fDatasets; }
  void SetDatasets(const TPNDDatasets& aValue);
  // The first source of that caption (ASCII case ignored); nullptr for none.
  TPNDDatasetItem* GetDataset(const std::string& aName) const;
  // The selected source (DataSel); nullptr while DataSel is empty or names no source.
  TPNDDatasetItem* SelectedSource() const;
  // The selected source's host dataset while the kind is dtyDataset.
  IPNDDataset* CurrentDataset() const;
  // Index of the selected source's field of that caption; -1 for none.
  int GetCsvPos(const std::string& dName) const;

  // ---- Run (cursor and values) ----
  int32_t Numlabels() const { return fNumlabels; }
  // The records the prepared source holds (a CSV file's header line not counted); 0 before
  // PrepareData and for a source that is missing or no array.
  int64_t RecordCount() const;
  bool HasData() const { return fHasData; }
  bool HasList() const { return fHasList; }
  bool HasQuest() const { return fHasQuest; }
  void SetHasList(bool aValue) { fHasList = aValue; }
  void SetHasQuest(bool aValue) { fHasQuest = aValue; }
  int32_t Pos() const { return fPos; }
  int32_t PosRepeat() const { return fPosRepeat; }
  void SetPosRepeat(int32_t aValue) { fPosRepeat = aValue; }
  int32_t RecordRepeat() const { return fRecordRepeat; }
  // Opens the selected source, counts the labels it gives and puts the cursor on its first
  // record. A CSV file that is missing raises "NoFile".
  void PrepareData();
  void RestartData();
  void NextRecord();
  // Moves the cursor to record aValue (1-based) when the source has it.
  void SetPos(int32_t aValue);
  // The text of field aName in the current record; aName itself while not linked.
  std::string DataValue(const std::string& aName, const std::string& aFormat) const;
  // The bytes of a blob field of the current dataset record; false leaves aBytes alone.
  bool DataGraphic(const std::string& aName, std::vector<uint8_t>& aBytes) const;
  // What field aName of the current record gives a picture: the bytes of a blob, graphic or
  // stream field of a host dataset (Bytes, in aBytes); Text for a field of any other kind, CSV
  // column or JSON member that holds a value, since text is no picture; None for a NULL or empty
  // field, a name the source does not have, or while not linked. aBytes is set only for Bytes.
  enum class TFieldPicture : uint8_t { None, Bytes, Text };
  TFieldPicture FieldPicture(const std::string& aName, std::vector<uint8_t>& aBytes) const;
  // Whether an item bound to aName of source aFill has a value to show: never for ftNone and the
  // count types; a counter only while the print run fills counters (or counts); a question or
  // value list when one of exactly that name exists; the other sources when data has been loaded.
  bool IsValidData(TQZLFillType aFill, const std::string& aName) const;

  // ---- Details and footer aggregates ----
  TPNDDetailItem* GetDetail(const std::string& dName) const;
  // Moves to the first row; the row count.
  int32_t FirstDetail(const std::string& aDetail);
  void NextDetail(const std::string& aDetail);
  std::string DataDetailValue(const std::string& aDetail, const std::string& aName, const std::string& aFormat) const;
  // The aggregate over the column as text; empty for a detail the source does not have.
  std::string GetDetailCalc(const std::string& aDetail, const std::string& aName, const std::string& aFormat,
                            TQZLFooter CalcType);
  const std::vector<double>& CalcFoot() const { return fCalcFoot; }

  // ---- Value lists and questions (1-based in these operations) ----
  // False when one of exactly that name exists; an empty name raises "EmptyText" and adds none.
  bool AddListVal(const std::string& aValue);
  bool AddAskVal(const std::string& aValue);
  // False outside 1..count; else unbinds the items that use it and frees it.
  bool DeleteList(int aIndex);
  bool DeleteAsk(int aIndex);
  bool NameListExists(const std::string& aName) const;
  bool NameAskExists(const std::string& aName) const;
  TQZValList* GetListVal(int aIndex) const;
  TQZAskField* GetAskField(int aIndex) const;
  int NumListVal() const { return static_cast<int>(fListVal.size()); }
  int NumQuestions() const { return static_cast<int>(fListAsk.size()); }
  // The first one of that name, ASCII case ignored; nullptr for none.
  TQZValList* FindListVal(const std::string& aName) const;
  TQZAskField* FindAskField(const std::string& aName) const;
  std::string DataList(const std::string& aName, const std::string& aFormat) const;
  std::string DataAsk(const std::string& aName, const std::string& aFormat) const;
  int32_t DataAskInt(const std::string& aName) const;
  float DataAskNum(const std::string& aName) const;
  void ClearListVal() { fListVal.clear(); }
  void ClearAskList() { fListAsk.clear(); }
  // HasList and HasQuest off, every list and question inactive.
  void ResetActive();

  // ---- Persistence ----
  // The data block of the binary document header (value lists and questions only in the
  // labelling editor mode). Reading stores the fields as they stand and opens no file; a
  // malformed block raises and leaves the data as it was.
  void WriteData(TBinaryWriter& bW) const;
  void ReadData(int32_t aVersion, TBinaryReader& bR);
  // The member "Data" of the document object, and its reading (absent keys read as 0, false or
  // the empty text).
  void WriteJson(nlohmann::ordered_json& aDocument) const;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aData);

  // The document's emptying: the binding is switched off and forgets its JSON text and CSV file.
  void ForgetSource();
  // Builds the JSON sources of the stored text again after a load. A stored text that no longer
  // parses stays stored, gives no JSON source and raises nothing.
  void ReparseJson();

 private:
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  friend class TQZValList;
  friend class TQZAskField;

  // Stores a different CSV setting and builds the CSV source again (not while streaming in).
  template <class T>
  void SetCsvSetting(T& aField, const T& aValue);
  void LoadJsonFields();
  bool LoadCsvFields();
  void RemoveSources(TQZLDataType aType);
  // The last CSV source gives way to a new one holding aFields.
  void ReplaceCsvSource(const TPNDFields& aFields);
  // The records of the JSON run (the array member DataSel); nullptr when there are none.
  const nlohmann::ordered_json* JsonRecords() const;
  int32_t JsonRecordCount() const;
  // Record aPos (1-based) of the JSON run; raises ERangeError past the array.
  const nlohmann::ordered_json& JsonRecord(int32_t aPos) const;
  // The repetition of the current record by source kind.
  int32_t CurrentRepeat() const;
  void SetCsvLine(int32_t aLine);
  int32_t CsvRepeatValue() const;
  // The rows of a JSON detail in the current master record; nullptr for none.
  const nlohmann::ordered_json* JsonDetailRows(const TPNDDetailItem& aDetail) const;
  void UnbindItems(TQZLFillType aType, const std::string& aName);
  // Unbinds the items of entry aIndex (1-based) and frees it; false outside 1..count.
  template <class T>
  bool DeleteNamed(std::vector<std::unique_ptr<T>>& aList, int aIndex, TQZLFillType aType);

  TPNDBaseLabel* fOwner;
  std::unique_ptr<TPNDDatasets> fDatasets;
  std::string fJson;
  TQZLDataType fType = TQZLDataType::dtyNone;
  bool fLinkData = false;
  bool fSaveJson = false;
  std::string fDataSel;
  std::string fFieldRepeat;
  std::vector<double> fCalcFoot;
  std::string fCsvFileName;
  TQZLCsvSep fCsvSep = TQZLCsvSep::scvNone;
  bool fCsvHeader = true;
  TQZLCsvQuote fCsvQuote = TQZLCsvQuote::scqDoubleQuotes;
  std::vector<std::unique_ptr<TQZValList>> fListVal;
  std::vector<std::unique_ptr<TQZAskField>> fListAsk;
  int32_t fPos = 0;
  int32_t fPosRepeat = 0;
  int32_t fRecordRepeat = 0;
  int32_t fNumlabels = 0;
  std::unique_ptr<nlohmann::ordered_json> fJsonData;
  IPNDDataset* fDataset = nullptr;
  std::vector<std::string> fCsvFile;
  std::vector<std::string> fCsvFields;
  bool fHasList = false, fHasQuest = false, fHasData = false;
  int32_t fPosCsvRepeat = -1;
};

}  // namespace pnd
