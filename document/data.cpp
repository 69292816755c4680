#include "document/data.h"

#include <array>

#include "document/base_label.h"
#include "document/print_info.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

struct TPrefix {
  char marker;
  TQZLFillType type;
};
constexpr std::array<TPrefix, 5> kPrefixes{{{'@', TQZLFillType::ftCounter},
                                            {'{', TQZLFillType::ftJson},
                                            {'~', TQZLFillType::ftField},
                                            {'=', TQZLFillType::ftList},
                                            {'?', TQZLFillType::ftAsk}}};

}  // namespace

TDataBinding ParseDataName(TQZLFillType aType, const std::string& aName) {
  TDataBinding result;
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  if (!unassign.empty() && aName.find(unassign) != std::string::npos) return result;
  if (!aName.empty()) {
    for (const TPrefix& p : kPrefixes) {
      if (aName.front() == p.marker) {
        result.fillType = p.type;
        result.field = aName.substr(1);
        return result;
      }
    }
  }
  result.fillType = aType;
  result.field = aName;
  return result;
}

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
