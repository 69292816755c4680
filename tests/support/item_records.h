// Items' binary records and JSON objects as the tests compare them: every item's record in
// stacking order (what an edit changed and what its undo must give back, byte for byte), one
// item's record and its parts, an object without its internal id.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "tests/support/test_support.h"

namespace pnd::test {

inline std::vector<std::string> ItemRecords(const TPNDBaseLabel& aDoc) {
  std::vector<std::string> out;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    TBinaryWriter w;
    aDoc.ItemAt(i).Write(w);
    out.push_back(w.TakeBytes());
  }
  return out;
}

// The same records ordered by internal id: an undone deletion brings its item back with its id
// but on top of the stacking order, so a comparison across it goes by id.
inline std::vector<std::string> ItemRecordsByID(const TPNDBaseLabel& aDoc) {
  std::vector<std::pair<int32_t, std::string>> byID;
  for (int i = 0; i < aDoc.ItemsCount(); ++i) {
    TBinaryWriter w;
    aDoc.ItemAt(i).Write(w);
    byID.emplace_back(aDoc.ItemAt(i).InID(), w.TakeBytes());
  }
  std::sort(byID.begin(), byID.end());
  std::vector<std::string> out;
  for (auto& entry : byID) out.push_back(std::move(entry.second));
  return out;
}

// One item's record as WriteData writes it: the kind, the internal id, then the item's fields.
inline std::string ItemRecord(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.Bytes();
}

// The record after the kind and the internal id (a new item always gets a new one), as a hex dump.
inline std::string RecordFields(const std::string& aRecord) { return HexDump(aRecord.substr(8)); }

// The last aBytes bytes of a record.
inline std::string RecordTail(const std::string& aRecord, size_t aBytes) {
  return aRecord.substr(aRecord.size() - aBytes);
}

// An item's JSON object as written, without the internal id (a new item always gets a new one).
inline std::string JsonWithoutID(nlohmann::ordered_json j) {
  j.erase("InID");
  return j.dump();
}

// The keys of a JSON object in the order written.
inline std::vector<std::string> JsonKeys(const nlohmann::ordered_json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace pnd::test
