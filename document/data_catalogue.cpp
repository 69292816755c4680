/*
 * Fills, copies, searches and serialises a tree of sources, details and fields. Giving an item a
 * host dataset sets its kind and then, if it has no fields yet, creates one for each host field.
 * Naming a field looks up through the owning collection to that dataset to find its type, so
 * dataset and kind must be in place first. AssignData leaves the fields out, so the Assign methods
 * of sources and details copy the collections themselves.
 */
#include "document/data_catalogue.h"

#include <nlohmann/json.hpp>

#include "document/host_dataset.h"
#include "foundation/enum_set.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// The field type a host field kind gives when a field is named.
TQZLFieldType TypeOfKind(THostFieldKind k) {
  using K = THostFieldKind;
  // The first test that fits wins, and a kind that none of them takes is treated as text.
  if (IsHostIntegerKind(k)) return TQZLFieldType::ftInt;
  if (k == K::Boolean) return TQZLFieldType::ftBool;
  if (IsHostFloatKind(k)) return TQZLFieldType::ftFloat;
  if (IsHostDateKind(k)) return TQZLFieldType::ftDateTimeFloat;
  if (k == K::Blob || k == K::Graphic || k == K::OraBlob) return TQZLFieldType::ftBlobImg;
  return TQZLFieldType::ftString;
}

}  // namespace

void TPNDFieldItem::Assign(const TPNDFieldItem& aSource) {
  fName = aSource.fName;
  fCaption = aSource.fCaption;
  fFieldType = aSource.fFieldType;
  fFloatAsDateTime = aSource.fFloatAsDateTime;
}

std::string TPNDFieldItem::GetDisplayName() const { return fName.empty() ? "TPNDFieldItem" : fName; }

void TPNDFieldItem::SetName(const std::string& aValue) {
  fName = ValidUtf8(aValue);
  const TPNDDataItem* source = fOwner ? fOwner->GetOwner() : nullptr;
  if (source && source->Dataset() && source->DataType() == TQZLDataType::dtyDataset) {
    IPNDDataset& ds = *source->Dataset();
    // The lookup uses the name as given, not the copy that went through ValidUtf8, because the
    // dataset knows the field by its own spelling.
    fFieldType = TypeOfKind(ds.FieldKind(ds.FieldByName(aValue)));
  } else {
    fFieldType = TQZLFieldType::ftString;
  }
  if (fCaption.empty()) fCaption = fName;
}

void TPNDFieldItem::SetCaption(const std::string& aValue) { fCaption = ValidUtf8(aValue); }

void TPNDFieldItem::WriteJson(nlohmann::ordered_json& jA) const {
  nlohmann::ordered_json jO = nlohmann::ordered_json::object();
  JsonPut(jO, "Name", fName);
  JsonPut(jO, "Caption", fCaption);
  JsonPut(jO, "FieldType", static_cast<int>(fFieldType));
  jA.push_back(std::move(jO));
}

void TPNDFieldItem::ReadJson(int32_t, const nlohmann::ordered_json& jO) {
  // The type is converted before any member is written, so a refused value leaves the item as it
  // was.
  const TQZLFieldType type = EnumFromOrdinal<TQZLFieldType>(JsonInt64(jO, "FieldType"));
  fName = JsonString(jO, "Name");
  fCaption = JsonString(jO, "Caption");
  fFieldType = type;
}

void TPNDDataItem::AssignData(const TPNDDataItem& aSource) {
  fDataset = aSource.fDataset;
  fCaption = aSource.fCaption;
  fType = aSource.fType;
}

void TPNDDataItem::SetCaption(const std::string& aValue) { fCaption = ValidUtf8(aValue); }

void TPNDDataItem::SetDataset(IPNDDataset* aValue) {
  // Passing the same dataset again refreshes nothing, neither caption nor fields.
  if (aValue == fDataset) return;
  fDataset = aValue;
  // The kind must be set before the fields are added, since SetName asks the dataset for a type
  // only on a dtyDataset item.
  fType = TQZLDataType::dtyDataset;
  if (!aValue) return;
  if (fCaption.empty()) fCaption = ValidUtf8(aValue->Name());
  // Existing fields survive a change of dataset; they are not matched against the new one.
  if (fFields.Count() != 0) return;
  using K = THostFieldKind;
  for (int i = 0; i < aValue->FieldCount(); ++i) {
    TPNDFieldItem& field = fFields.Add();
    field.SetName(aValue->FieldName(i));
    field.SetCaption(aValue->DisplayName(i));
    const K k = aValue->FieldKind(i);
    // A kind that fits no branch keeps the type SetName derived. ftInt64 can only come from here,
    // as TypeOfKind never returns it.
    if (k == K::String || k == K::Memo || k == K::WideString || k == K::WideMemo)
      field.SetFieldType(TQZLFieldType::ftString);
    else if (IsHostIntegerKind(k))
      field.SetFieldType(TQZLFieldType::ftInt);
    else if (IsHostFloatKind(k))
      field.SetFieldType(TQZLFieldType::ftFloat);
    else if (k == K::LargeInt)
      field.SetFieldType(TQZLFieldType::ftInt64);
  }
}

int TPNDDataItem::FieldIndex(const std::string& aCaption) const {
  for (int i = 0; i < fFields.Count(); ++i)
    if (SameTextAscii(fFields.Items(i).Caption(), aCaption)) return i;
  return -1;
}

// The row position is not copied; the target keeps its own.
void TPNDDetailItem::Assign(const TPNDDetailItem& aSource) {
  Fields().Assign(aSource.Fields());
  AssignData(aSource);
}

void TPNDDatasetItem::Assign(const TPNDDatasetItem& aSource) {
  if (&aSource == this) return;
  Fields().Assign(aSource.Fields());
  // AssignData overwrites the kind, so it is saved before and put back after.
  const TQZLDataType keep = DataType();
  AssignData(aSource);
  SetDataType(keep);
  fDetails.Assign(aSource.fDetails);
}

TPNDDetailItem* TPNDDatasetItem::FindDetail(const std::string& aCaption) const {
  for (const auto& d : fDetails)
    if (SameTextAscii(d->Caption(), aCaption)) return d.get();
  return nullptr;
}

}  // namespace pnd
