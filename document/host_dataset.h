// What the document asks of a host's dataset: a cursor over records, the fields of the current
// record with their kinds, display names and typed values, and the bytes of blob fields. The
// document never owns a dataset; the host keeps it alive while a source refers to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"

namespace pnd {

// The kinds of host fields whose treatment the data binding fixes; everything else is Other.
enum class THostFieldKind : uint8_t {
  String, Memo, WideString, WideMemo,
  SmallInt, Integer, Word, ShortInt, Byte, LargeInt,
  Boolean, Float, Currency, Extended,
  Date, Time, DateTime,
  Blob, Graphic, OraBlob, Stream,
  Other
};

// A host dataset's errors: a field name it does not have, a file that holds no database.
class EDatabaseError : public EPondari {
 public:
  using EPondari::EPondari;
};

class IPNDDataset {
 public:
  virtual ~IPNDDataset() = default;

  // The dataset's own name (a source without a caption takes it).
  virtual std::string Name() const = 0;

  // ---- Navigation ----
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual int32_t RecordCount() const = 0;
  // 1-based number of the current record; SetRecNo outside 1..RecordCount changes nothing.
  virtual int32_t RecNo() const = 0;
  virtual void SetRecNo(int32_t aValue) = 0;

  // ---- Fields, by 0-based index ----
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int aIndex) const = 0;
  virtual std::string DisplayName(int aIndex) const = 0;
  virtual THostFieldKind FieldKind(int aIndex) const = 0;
  // -1 when the dataset has no field of that name (ASCII case ignored).
  virtual int FindField(const std::string& aName) const = 0;

  // ---- Values of the current record ----
  virtual bool IsNull(int aIndex) const = 0;
  virtual int64_t AsInteger(int aIndex) const = 0;
  virtual double AsFloat(int aIndex) const = 0;
  virtual TDateTime AsDateTime(int aIndex) const = 0;
  // The field's text as a host shows it.
  virtual std::string AsString(int aIndex) const = 0;
  virtual std::vector<uint8_t> AsBytes(int aIndex) const = 0;

  // The field of that name; raises EDatabaseError "Field 'x' not found" when there is none.
  int FieldByName(const std::string& aName) const {
    const int i = FindField(aName);
    if (i < 0) throw EDatabaseError("Field '" + aName + "' not found");
    return i;
  }
};

// Integer, float, date-time and blob kinds as the data binding groups them.
constexpr bool IsHostIntegerKind(THostFieldKind k) {
  return k == THostFieldKind::SmallInt || k == THostFieldKind::Integer || k == THostFieldKind::Word ||
         k == THostFieldKind::ShortInt || k == THostFieldKind::Byte;
}
constexpr bool IsHostFloatKind(THostFieldKind k) {
  return k == THostFieldKind::Float || k == THostFieldKind::Currency || k == THostFieldKind::Extended;
}
constexpr bool IsHostDateKind(THostFieldKind k) {
  return k == THostFieldKind::Date || k == THostFieldKind::Time || k == THostFieldKind::DateTime;
}

}  // namespace pnd
