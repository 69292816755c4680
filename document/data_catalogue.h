// The catalogue of data sources that the document's data binding keeps: sources (a host
// dataset, a JSON array member or a CSV file), each with its fields and details, each detail with
// its own fields. The catalogue only describes the sources; for host datasets it holds a
// reference to the dataset, which it never owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"

namespace pnd {

class IPNDDataset;
class TPNDDataItem;

// An owned, 0-based list of items that creates its items itself.
template <class T, class TOwner>
class TPNDCollection {
 public:
  explicit TPNDCollection(TOwner* aOwner) : fOwner(aOwner) {}
  TPNDCollection(const TPNDCollection&) = delete;
  TPNDCollection& operator=(const TPNDCollection&) = delete;

  TOwner* GetOwner() const { return fOwner; }
  int Count() const { return static_cast<int>(fItems.size()); }
  T& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  T& Add() { return Insert(Count()); }
  // A new item at aIndex (clamped to 0..Count).
  T& Insert(int aIndex) {
    const size_t at = aIndex < 0 ? 0 : std::min(static_cast<size_t>(aIndex), fItems.size());
    auto it = fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<T>(this));
    return **it;
  }
  void Delete(int aIndex) { fItems.erase(fItems.begin() + aIndex); }
  void Clear() { fItems.clear(); }
  // The collection copy: as many items as the source, each assigned from its counterpart.
  void Assign(const TPNDCollection& aSource) {
    if (&aSource == this) return;
    fItems.clear();
    for (const auto& item : aSource.fItems) Add().Assign(*item);
  }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

 private:
  TOwner* fOwner;
  std::vector<std::unique_ptr<T>> fItems;
};

class TPNDFieldItem;
using TPNDFields = TPNDCollection<TPNDFieldItem, TPNDDataItem>;

class TPNDFieldItem {
 public:
  explicit TPNDFieldItem(TPNDFields* aCollection) : fOwner(aCollection) {}
  void Assign(const TPNDFieldItem& aSource);
  // Name; the collection's default text ("TPNDFieldItem") while it is empty.
  std::string GetDisplayName() const;

  const std::string& Name() const { return fName; }
  // Stores the name; on a source with a host dataset the field kind gives the type (a name the
  // dataset does not have raises its EDatabaseError), else ftString; an empty caption takes it.
  void SetName(const std::string& aValue);
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& aValue);
  TQZLFieldType FieldType() const { return fFieldType; }
  void SetFieldType(TQZLFieldType aValue) { fFieldType = aValue; }
  bool FloatAsDateTime() const { return fFloatAsDateTime; }
  void SetFloatAsDateTime(bool aValue) { fFloatAsDateTime = aValue; }

  // {"Name", "Caption", "FieldType"} appended to jA; ReadJson stores the keys as they stand
  // (a type outside the enumeration is refused with ERangeError).
  void WriteJson(nlohmann::ordered_json& jA) const;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& jO);

 private:
  TPNDFields* fOwner;
  std::string fName;
  std::string fCaption;
  TQZLFieldType fFieldType = TQZLFieldType::ftString;
  bool fFloatAsDateTime = false;
};

// The base of sources and details: a caption, a kind, an optional host dataset and fields.
class TPNDDataItem {
 public:
  TPNDDataItem() : fFields(this) {}
  virtual ~TPNDDataItem() = default;
  TPNDDataItem(const TPNDDataItem&) = delete;
  TPNDDataItem& operator=(const TPNDDataItem&) = delete;

  // Copies the dataset, caption and kind; not the fields.
  void AssignData(const TPNDDataItem& aSource);

  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& aValue);
  TQZLDataType DataType() const { return fType; }
  void SetDataType(TQZLDataType aValue) { fType = aValue; }
  IPNDDataset* Dataset() const { return fDataset; }
  // A different dataset makes the item dtyDataset; a given one names an empty caption and fills
  // an empty field list from its fields.
  void SetDataset(IPNDDataset* aValue);
  TPNDFields& Fields() { return fFields; }
  const TPNDFields& Fields() const { return fFields; }
  void SetFields(const TPNDFields& aValue) { fFields.Assign(aValue); }
  // The first field whose caption equals aCaption (ASCII case ignored); -1 for none.
  int FieldIndex(const std::string& aCaption) const;

 private:
  std::string fCaption;
  IPNDDataset* fDataset = nullptr;
  TQZLDataType fType = TQZLDataType::dtyNone;
  TPNDFields fFields;
};

class TPNDDetailItem;
class TPNDDatasetItem;
class TPNDData;
using TPNDDetails = TPNDCollection<TPNDDetailItem, TPNDDatasetItem>;
using TPNDDatasets = TPNDCollection<TPNDDatasetItem, TPNDData>;

// A child list of a source's current record; Pos is a JSON detail's 0-based current row.
class TPNDDetailItem : public TPNDDataItem {
 public:
  explicit TPNDDetailItem(TPNDDetails* aCollection) : fOwner(aCollection) {}
  void Assign(const TPNDDetailItem& aSource);
  int32_t Pos() const { return fPos; }
  void SetPos(int32_t aValue) { fPos = aValue; }

 private:
  TPNDDetails* fOwner;
  int32_t fPos = 0;
};

class TPNDDatasetItem : public TPNDDataItem {
 public:
  explicit TPNDDatasetItem(TPNDDatasets* aCollection) : fOwner(aCollection), fDetails(this) {}
  // Copies the fields, the dataset, the caption and the details; the kind stays.
  void Assign(const TPNDDatasetItem& aSource);
  TPNDDetails& DataDetails() { return fDetails; }
  const TPNDDetails& DataDetails() const { return fDetails; }
  void SetDataDetails(const TPNDDetails& aValue) { fDetails.Assign(aValue); }
  // The first detail whose caption equals aCaption (ASCII case ignored); nullptr for none.
  TPNDDetailItem* FindDetail(const std::string& aCaption) const;

 private:
  TPNDDatasets* fOwner;
  TPNDDetails fDetails;
};

}  // namespace pnd
