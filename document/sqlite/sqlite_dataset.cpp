/*
 * Runs one SQL query on an SQLite database opened read-only and serves the result as a scrollable
 * dataset held in memory. Run copies the rows into fRows and settles the column kinds; the cursor
 * is just fRow and fEof over those rows, and the typed readers convert the stored value on
 * request. With a master dataset, cursor and value calls first go through Follow, which runs the
 * query again with the master's fields as parameters once its record number has changed. As that
 * happens inside const calls too, reading a value can replace the rows and put the cursor back on
 * the first.
 */
#include "document/sqlite/sqlite_dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/number_format.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

struct TTypeRow {
  const char* word;
  THostFieldKind kind;
};

// Declared types by their first word. Integer columns of SQLite hold 64 bits, but a column
// declared INTEGER or INT is the common plain whole number; BIGINT and INT8 ask for 64 bits.
constexpr TTypeRow kTypes[] = {
    {"TINYINT", THostFieldKind::Byte},       {"SMALLINT", THostFieldKind::SmallInt},
    {"MEDIUMINT", THostFieldKind::Integer},  {"INT", THostFieldKind::Integer},
    {"INTEGER", THostFieldKind::Integer},    {"BIGINT", THostFieldKind::LargeInt},
    {"INT8", THostFieldKind::LargeInt},      {"BOOLEAN", THostFieldKind::Boolean},
    {"BOOL", THostFieldKind::Boolean},       {"REAL", THostFieldKind::Float},
    {"FLOAT", THostFieldKind::Float},        {"DOUBLE", THostFieldKind::Float},
    {"NUMERIC", THostFieldKind::Float},      {"DECIMAL", THostFieldKind::Float},
    {"CURRENCY", THostFieldKind::Currency},  {"MONEY", THostFieldKind::Currency},
    {"DATE", THostFieldKind::Date},          {"TIME", THostFieldKind::Time},
    {"DATETIME", THostFieldKind::DateTime},  {"TIMESTAMP", THostFieldKind::DateTime},
    {"BLOB", THostFieldKind::Blob},          {"IMAGE", THostFieldKind::Graphic},
    {"GRAPHIC", THostFieldKind::Graphic},    {"TEXT", THostFieldKind::String},
    {"VARCHAR", THostFieldKind::String},     {"CHAR", THostFieldKind::String},
    {"NVARCHAR", THostFieldKind::WideString}, {"NCHAR", THostFieldKind::WideString},
    {"CLOB", THostFieldKind::Memo},          {"MEMO", THostFieldKind::Memo},
};

// Reads "YYYY-MM-DD", "HH:MM[:SS[.fff]]" or both separated by a blank or "T"; false otherwise.
bool ParseIsoDateTime(std::string_view s, TDateTime& aValue) {
  // Succeeds only when all len characters are digits of the number, so "1a" or a part cut off by
  // the end of the text is refused.
  auto number = [&](size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    const auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc() && r.ptr == s.data() + pos + len;
  };
  // A time without a date falls on 1899-12-30, day zero of TDateTime, so the value holds just the
  // fraction of a day.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, se = 0, ms = 0;
  size_t pos = 0;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d)) return false;
    pos = 10;
    if (pos == s.size()) return TryEncodeDateTime(y, mo, d, 0, 0, 0, 0, aValue);
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    ++pos;
  }
  if (pos + 5 > s.size() || s[pos + 2] != ':' || !number(pos, 2, h) || !number(pos + 3, 2, mi)) return false;
  pos += 5;
  if (pos < s.size() && s[pos] == ':') {
    if (!number(pos + 1, 2, se)) return false;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      // Takes at most three digits; a fourth stays unread and makes the end-of-text check below
      // refuse the whole text.
      size_t end = pos + 1;
      while (end < s.size() && end < pos + 4 && s[end] >= '0' && s[end] <= '9') ++end;
      if (end == pos + 1 || !number(pos + 1, end - pos - 1, ms)) return false;
      // Scales a short fraction to milliseconds: ".5" reads as 5 and two rounds make it 500.
      for (size_t k = end - pos - 1; k < 3; ++k) ms *= 10;
      pos = end;
    }
  }
  if (pos != s.size()) return false;
  return TryEncodeDateTime(y, mo, d, h, mi, se, ms, aValue);
}

// SQLite leaves the handle null when it can't allocate one, hence the fixed text.
std::string Message(sqlite3* aDb) { return aDb ? sqlite3_errmsg(aDb) : "out of memory"; }

}  // namespace

// Cuts the declaration at the first blank or parenthesis and compares whole words, so
// "VARCHAR(20)" is looked up as VARCHAR and "DOUBLE PRECISION" as DOUBLE. Words not in the table
// give String, never Other, which Run relies on to recognise columns without a declaration.
THostFieldKind KindOfDeclaredType(const std::string& aDeclared) {
  std::string word;
  for (char c : aDeclared) {
    if (c == ' ' || c == '(') break;
    word.push_back(c);
  }
  for (const TTypeRow& row : kTypes)
    if (SameTextAscii(word, row.word)) return row.kind;
  return THostFieldKind::String;
}

TSQLiteDataset::TSQLiteDataset(const std::string& aFile, const std::string& aSql, const std::string& aName)
    : fName(aName), fSql(aSql) {
  if (sqlite3_open_v2(aFile.c_str(), &fDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a handle that must be closed; the message is copied first
    // because it belongs to that handle.
    const std::string message = Message(fDb);
    sqlite3_close(fDb);
    fDb = nullptr;
    throw EDatabaseError("Can not open " + aFile + ": " + message);
  }
  try {
    // Reading the schema makes a file that is no database fail here, whatever the query.
    if (sqlite3_exec(fDb, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw EDatabaseError(aFile + ": " + Message(fDb));
    Run();
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    sqlite3_close(fDb);
    fDb = nullptr;
    throw;
  }
}

TSQLiteDataset::TSQLiteDataset(const std::string& aFile, const std::string& aSql, const std::string& aName,
                               IPNDDataset& aMaster)
    : TSQLiteDataset(aFile, aSql, aName) {
  // The delegated constructor has already run the query once without this master. The -1 matches
  // no record number from 0 up, so Follow runs it again with the parameters bound. The master is
  // kept by pointer and must outlive this dataset.
  fMaster = &aMaster;
  fMasterRec = -1;
  Follow();
}

TSQLiteDataset::~TSQLiteDataset() { sqlite3_close(fDb); }

// Replaces columns and rows with a fresh result and puts the cursor on the first row. All rows are
// read before it returns, so no statement stays open between calls.
void TSQLiteDataset::Run() const {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(fDb, fSql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    const std::string message = Message(fDb);
    sqlite3_finalize(stmt);
    throw EDatabaseError(message);
  }
  // Finalizes the statement on every way out, including the throw after a failed step.
  struct TFinalize {
    sqlite3_stmt* s;
    ~TFinalize() { sqlite3_finalize(s); }
  } guard{stmt};
  // Without a current master record nothing is bound. SQLite treats unbound parameters as NULL, so
  // a condition such as "id = :id" then matches no row.
  if (fMaster && !fMaster->Eof() && fMaster->RecordCount() > 0) {
    for (int p = 1; p <= sqlite3_bind_parameter_count(stmt); ++p) {
      const char* raw = sqlite3_bind_parameter_name(stmt, p);
      if (!raw || !*raw) continue;
      // Skips the prefix character: ":id" looks up the master field "id". An unknown or null field
      // leaves its parameter NULL.
      const int f = fMaster->FindField(raw + 1);
      if (f < 0 || fMaster->IsNull(f)) continue;
      // The binding follows the field's kind because SQLite does not treat the integer 5 and the
      // text '5' as equal unless a column's affinity converts one. Text is bound as
      // SQLITE_TRANSIENT so that SQLite copies it before the temporary string is gone.
      const THostFieldKind k = fMaster->FieldKind(f);
      if (IsHostIntegerKind(k) || k == THostFieldKind::LargeInt || k == THostFieldKind::Boolean)
        sqlite3_bind_int64(stmt, p, fMaster->AsInteger(f));
      else if (IsHostFloatKind(k))
        sqlite3_bind_double(stmt, p, fMaster->AsFloat(f));
      else
        sqlite3_bind_text(stmt, p, fMaster->AsString(f).c_str(), -1, SQLITE_TRANSIENT);
    }
  }
  const int columns = sqlite3_column_count(stmt);
  fColumns.clear();
  fRows.clear();
  for (int c = 0; c < columns; ++c) {
    const char* declared = sqlite3_column_decltype(stmt, c);
    // Other only marks a column without a declared type until the rows are in; the loop at the end
    // replaces it.
    fColumns.push_back({sqlite3_column_name(stmt, c), declared ? KindOfDeclaredType(declared) : THostFieldKind::Other});
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<TValue> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      TValue& v = row[static_cast<size_t>(c)];
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: v = static_cast<int64_t>(sqlite3_column_int64(stmt, c)); break;
        case SQLITE_FLOAT: v = sqlite3_column_double(stmt, c); break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          // Taking the length from SQLite keeps text with embedded zero bytes whole.
          v = std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
          break;
        }
        case SQLITE_BLOB: {
          const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, c));
          const int n = sqlite3_column_bytes(stmt, c);
          // An empty blob comes as a null pointer with n 0, which still gives a valid empty
          // vector.
          v = TBlob{std::vector<uint8_t>(bytes, bytes + n)};
          break;
        }
        // An SQL NULL leaves the value as default-constructed.
        default: break;
      }
    }
    fRows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throw EDatabaseError(Message(fDb));
  // Columns without a declared type (expressions) take the kind of their first value.
  for (size_t c = 0; c < fColumns.size(); ++c) {
    if (fColumns[c].kind != THostFieldKind::Other) continue;
    // Stays String when there are no rows or when the first value is text or NULL.
    THostFieldKind kind = THostFieldKind::String;
    if (!fRows.empty()) {
      const TValue& v = fRows.front()[c];
      if (std::holds_alternative<int64_t>(v)) kind = THostFieldKind::LargeInt;
      else if (std::holds_alternative<double>(v)) kind = THostFieldKind::Float;
      else if (std::holds_alternative<TBlob>(v)) kind = THostFieldKind::Blob;
    }
    fColumns[c].kind = kind;
  }
  fRow = 0;
  fEof = fRows.empty();
}

// Compares record numbers only: a master whose fields change while it stays on the same record
// does not cause another run.
void TSQLiteDataset::Follow() const {
  if (!fMaster) return;
  const int32_t rec = fMaster->RecNo();
  if (rec == fMasterRec) return;
  fMasterRec = rec;
  Run();
}

void TSQLiteDataset::First() {
  Follow();
  fRow = 0;
  fEof = fRows.empty();
}

// At the last row fRow stays put and only fEof is set, so fRow remains a valid index and values
// past the end still read the last row.
void TSQLiteDataset::Next() {
  Follow();
  if (fRow + 1 < fRows.size()) ++fRow;
  else fEof = true;
}

bool TSQLiteDataset::Eof() const {
  Follow();
  return fEof;
}

int32_t TSQLiteDataset::RecordCount() const {
  Follow();
  return static_cast<int32_t>(std::min<size_t>(fRows.size(), INT32_MAX));
}

// Counts from 1; 0 means the result is empty.
int32_t TSQLiteDataset::RecNo() const {
  Follow();
  return fRows.empty() ? 0 : static_cast<int32_t>(fRow + 1);
}

// A number outside 1 to the row count is ignored and the cursor stays; a valid one also clears the
// end mark.
void TSQLiteDataset::SetRecNo(int32_t aValue) {
  Follow();
  if (aValue < 1 || static_cast<size_t>(aValue) > fRows.size()) return;
  fRow = static_cast<size_t>(aValue - 1);
  fEof = false;
}

std::string TSQLiteDataset::FieldName(int aIndex) const { return fColumns.at(static_cast<size_t>(aIndex)).name; }

THostFieldKind TSQLiteDataset::FieldKind(int aIndex) const { return fColumns.at(static_cast<size_t>(aIndex)).kind; }

// Ignores ASCII case and returns the first match, so of two columns with the same name only the
// first is found by name.
int TSQLiteDataset::FindField(const std::string& aName) const {
  for (size_t i = 0; i < fColumns.size(); ++i)
    if (SameTextAscii(fColumns[i].name, aName)) return static_cast<int>(i);
  return -1;
}

// The reference points into fRows and holds only until the query runs again. With no rows any
// index reads as null; otherwise a bad index throws from at().
const TSQLiteDataset::TValue& TSQLiteDataset::Value(int aIndex) const {
  static const TValue kNull;
  Follow();
  if (fRows.empty()) return kNull;
  return fRows[fRow].at(static_cast<size_t>(aIndex));
}

bool TSQLiteDataset::IsNull(int aIndex) const { return std::holds_alternative<std::monostate>(Value(aIndex)); }

int64_t TSQLiteDataset::AsInteger(int aIndex) const {
  const TValue& v = Value(aIndex);
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  // Drops the fraction. The clamp keeps the cast inside the 64-bit range, and NaN or infinity
  // gives 0.
  if (const auto* d = std::get_if<double>(&v))
    return std::isfinite(*d) ? static_cast<int64_t>(std::clamp(*d, -9.2e18, 9.2e18)) : 0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    int64_t out = 0;
    // Reads the leading number only: "12 pcs" gives 12, while "pcs" or a number too large leaves
    // 0.
    std::from_chars(s->data(), s->data() + s->size(), out);
    return out;
  }
  return 0;
}

double TSQLiteDataset::AsFloat(int aIndex) const {
  const TValue& v = Value(aIndex);
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<std::string>(&v)) {
    double out = 0;
    std::from_chars(s->data(), s->data() + s->size(), out);
    return out;
  }
  return 0;
}

// Text must be in the ISO form or it throws; numbers are taken as TDateTime day counts, and null
// or a blob gives 0.
TDateTime TSQLiteDataset::AsDateTime(int aIndex) const {
  const TValue& v = Value(aIndex);
  if (const auto* s = std::get_if<std::string>(&v)) {
    TDateTime out = 0;
    if (ParseIsoDateTime(*s, out)) return out;
    throw EDatabaseError("'" + *s + "' is not a valid date and time");
  }
  return AsFloat(aIndex);
}

std::string TSQLiteDataset::AsString(int aIndex) const {
  const TValue& v = Value(aIndex);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* b = std::get_if<TBlob>(&v)) return std::string(b->bytes.begin(), b->bytes.end());
  if (const auto* i = std::get_if<int64_t>(&v)) {
    // Booleans are stored as integers, so only the column's kind tells them apart. FieldKind does
    // not call Follow, so v stays valid here.
    if (FieldKind(aIndex) == THostFieldKind::Boolean) return *i ? "True" : "False";
    return std::to_string(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) return FloatToStr(*d, UserFormatSettings());
  return {};
}

// Text gives its bytes unchanged; numbers and null give an empty vector.
std::vector<uint8_t> TSQLiteDataset::AsBytes(int aIndex) const {
  const TValue& v = Value(aIndex);
  if (const auto* b = std::get_if<TBlob>(&v)) return b->bytes;
  if (const auto* s = std::get_if<std::string>(&v)) return std::vector<uint8_t>(s->begin(), s->end());
  return {};
}

}  // namespace pnd
