// A host dataset over a SQLite database file: the rows of one query, read once into memory, with
// the declared column types mapped to the data binding's field kinds. A detail dataset re-runs
// its query whenever its master has moved to another record, with the query's named parameters
// (":name") bound to the master's fields of those names.
//
// Declared types are matched by their first word, ASCII case ignored (see KindOfDeclaredType);
// date and time columns hold ISO 8601 text ("2026-12-12", "2026-12-12 10:30:00", "10:30").
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "document/host_dataset.h"

struct sqlite3;

namespace pnd {

// The field kind of a declared column type; String for an empty or unknown type.
THostFieldKind KindOfDeclaredType(const std::string& aDeclared);

class TSQLiteDataset : public IPNDDataset {
 public:
  // Opens aFile read-only and runs aSql. A missing file, a file that is no SQLite database and
  // a query SQLite refuses raise EDatabaseError with SQLite's message.
  TSQLiteDataset(const std::string& aFile, const std::string& aSql, const std::string& aName);
  // A detail of aMaster (which must outlive it), re-run with the master's current values.
  TSQLiteDataset(const std::string& aFile, const std::string& aSql, const std::string& aName, IPNDDataset& aMaster);
  ~TSQLiteDataset() override;
  TSQLiteDataset(const TSQLiteDataset&) = delete;
  TSQLiteDataset& operator=(const TSQLiteDataset&) = delete;

  std::string Name() const override { return fName; }
  void First() override;
  void Next() override;
  bool Eof() const override;
  int32_t RecordCount() const override;
  int32_t RecNo() const override;
  void SetRecNo(int32_t aValue) override;
  int FieldCount() const override { return static_cast<int>(fColumns.size()); }
  std::string FieldName(int aIndex) const override;
  std::string DisplayName(int aIndex) const override { return FieldName(aIndex); }
  THostFieldKind FieldKind(int aIndex) const override;
  int FindField(const std::string& aName) const override;
  bool IsNull(int aIndex) const override;
  int64_t AsInteger(int aIndex) const override;
  double AsFloat(int aIndex) const override;
  TDateTime AsDateTime(int aIndex) const override;
  std::string AsString(int aIndex) const override;
  std::vector<uint8_t> AsBytes(int aIndex) const override;

 private:
  struct TBlob {
    std::vector<uint8_t> bytes;
  };
  using TValue = std::variant<std::monostate, int64_t, double, std::string, TBlob>;
  struct TColumn {
    std::string name;
    THostFieldKind kind;
  };

  void Run() const;
  // A detail whose master moved runs again and stands on its first row.
  void Follow() const;
  const TValue& Value(int aIndex) const;

  std::string fName;
  std::string fSql;
  sqlite3* fDb = nullptr;
  IPNDDataset* fMaster = nullptr;
  mutable int32_t fMasterRec = -1;
  mutable std::vector<TColumn> fColumns;
  mutable std::vector<std::vector<TValue>> fRows;
  mutable size_t fRow = 0;
  mutable bool fEof = true;
};

}  // namespace pnd
