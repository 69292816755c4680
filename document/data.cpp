#include "document/data.h"

#include "document/base_label.h"
#include "document/print_info.h"

namespace pnd {

TPNDData::~TPNDData() = default;

void TPNDData::Assign(const TPNDData& aSource) {
  if (&aSource == this) return;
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

void TPNDData::ForgetSource() {
  fLinkData = false;
  fJson.clear();
  fCsvFileName.clear();
}

bool TPNDData::IsValidData(TQZLFillType aFill, const std::string& aName) const {
  using F = TQZLFillType;
  auto counts = [](F t) { return t == F::ftFieldCount || t == F::ftJsonCount || t == F::ftCsvCount; };
  switch (aFill) {
    case F::ftCounter: {
      const F run = fOwner->PrintInfo().FillType();
      return run == F::ftCounter || counts(run);
    }
    case F::ftAsk:
      for (const auto& q : fListAsk)
        if (q->Name == aName) return true;
      return false;
    case F::ftList:
      for (const auto& l : fListVal)
        if (l->Name == aName) return true;
      return false;
    case F::ftField:
    case F::ftJson:
    case F::ftCsv:
    case F::ftImg64:
      return fHasData;
    default:
      return false;  // ftNone and the count types
  }
}

TQZValList& TPNDData::AddListVal() {
  fListVal.push_back(std::make_unique<TQZValList>(*this));
  return *fListVal.back();
}

TQZAskField& TPNDData::AddAskVal() {
  fListAsk.push_back(std::make_unique<TQZAskField>(*this));
  return *fListAsk.back();
}

}  // namespace pnd
