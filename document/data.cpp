#include "document/data.h"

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

TQZValList& TPNDData::AddListVal() {
  fListVal.push_back(std::make_unique<TQZValList>(*this));
  return *fListVal.back();
}

TQZAskField& TPNDData::AddAskVal() {
  fListAsk.push_back(std::make_unique<TQZAskField>(*this));
  return *fListAsk.back();
}

}  // namespace pnd
