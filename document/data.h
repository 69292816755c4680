// The document's variable-data binding: which source a print run reads (a host dataset, a JSON
// text or a CSV file), its settings, and the value lists and print-time questions it owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;
class TPNDData;

// A named list of values the user chooses from at print time.
class TQZValList {
 public:
  explicit TQZValList(TPNDData& aOwner) : fOwner(&aOwner) {}
  TPNDData& Owner() const { return *fOwner; }
  std::string Name;

 private:
  TPNDData* fOwner;
};

// A question asked at print time.
class TQZAskField {
 public:
  explicit TQZAskField(TPNDData& aOwner) : fOwner(&aOwner) {}
  TPNDData& Owner() const { return *fOwner; }
  std::string Name;

 private:
  TPNDData* fOwner;
};

// The binding a data name asks for. A name containing the catalogue's "Unassign" text unbinds
// (ftNone, empty field); an empty catalogue text is contained in every name, so it unbinds none.
// A first character "@", "{", "~", "=" or "?" selects a counter, JSON (or CSV), a dataset field,
// a value list or a question and is cut off; any other name is bound as it stands with aType.
struct TDataBinding {
  TQZLFillType fillType = TQZLFillType::ftNone;
  std::string field;
};
TDataBinding ParseDataName(TQZLFillType aType, const std::string& aName);

class TPNDData {
 public:
  explicit TPNDData(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}
  virtual ~TPNDData();
  TPNDData(const TPNDData&) = delete;
  TPNDData& operator=(const TPNDData&) = delete;

  // Copies the source settings of another binding; value lists, questions and the run state stay.
  void Assign(const TPNDData& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  const std::string& Json() const { return fJson; }
  TQZLDataType DataType() const { return fType; }
  bool LinkData() const { return fLinkData; }
  bool SaveJson() const { return fSaveJson; }
  const std::string& DataSel() const { return fDataSel; }
  const std::string& FieldRepeat() const { return fFieldRepeat; }
  const std::string& CsvFileName() const { return fCsvFileName; }
  TQZLCsvSep CsvSep() const { return fCsvSep; }
  bool CsvHeader() const { return fCsvHeader; }
  TQZLCsvQuote CsvQuote() const { return fCsvQuote; }
  bool HasList() const { return fHasList; }
  bool HasQuest() const { return fHasQuest; }
  bool HasData() const { return fHasData; }

  // The document's emptying: the binding is switched off and forgets its JSON text and CSV file.
  void ForgetSource();

  // Whether an item bound to aName of source aFill has a value to show: never for ftNone and the
  // count types; a counter only while the print run fills counters (or counts); a question or
  // value list when one of that name exists; the other sources when data has been loaded.
  bool IsValidData(TQZLFillType aFill, const std::string& aName) const;

  // Value lists and questions, owned here.
  TQZValList& AddListVal();
  TQZAskField& AddAskVal();
  int NumListVal() const { return static_cast<int>(fListVal.size()); }
  int NumQuestions() const { return static_cast<int>(fListAsk.size()); }
  void ClearListVal() { fListVal.clear(); }
  void ClearAskList() { fListAsk.clear(); }

  // Parses the stored JSON text again after a read. Does nothing until the data sources are
  // built.
  void ReparseJson() {}

 private:
  TPNDBaseLabel* fOwner;
  std::string fJson;
  TQZLDataType fType = TQZLDataType::dtyNone;
  bool fLinkData = false;
  bool fSaveJson = false;
  std::string fDataSel;
  std::string fFieldRepeat;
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
  bool fHasList = false, fHasQuest = false, fHasData = false;
  int32_t fPosCsvRepeat = -1;
};

}  // namespace pnd
