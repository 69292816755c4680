// A test item bound by name, as texts and codes are: it reports its binding (ftNone while the
// document's data is not linked), takes SetData, and records the values FillData gives it.
#pragma once

#include <string>
#include <vector>

#include "document/data.h"
#include "support/document_fixture.h"

namespace pnd::test {

class TBound : public TTestItem, public IQZLData {
 public:
  TBound(TPNDBaseLabel& aOwner, bool aPreview, TQZLFillType aType, std::string aName)
      : TTestItem(aOwner, aPreview), type(aType), name(std::move(aName)) {
    aIsData = true;
  }
  TQZLFillType FillType() const override { return QZLab().Data().LinkData() ? type : TQZLFillType::ftNone; }
  std::string FillName() const override { return name; }
  std::string SymFillName() const override { return name; }
  std::string GetFormat() const override { return ""; }
  void SetData(TQZLFillType aType, const std::string& aName, const std::string&) override {
    type = aType;
    name = aName;
  }
  void FillData(bool aRecalc) override {
    std::string value;
    if (QZLab().BoundDataValue(FillType(), name, "", value)) filled.push_back(value);
    if (aRecalc) Recalc(1);
  }
  TQZLFillType type;
  std::string name;
  std::vector<std::string> filled;
};

}  // namespace pnd::test
