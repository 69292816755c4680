// Value lists and print-time questions: texts and answers the user gives when a run starts.
// Both belong to the document's data binding, which creates, names and frees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/date_time.h"
#include "foundation/enums.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDData;

// A named list of values the user chooses one from at print time.
class TQZValList {
 public:
  explicit TQZValList(TPNDData& aOwner) : fOwner(&aOwner) {}
  TPNDData& Owner() const { return *fOwner; }

  const std::string& Name() const { return fName; }
  // An empty name raises "EmptyText", one another list has (letter case counts) "RepeatName".
  void SetName(const std::string& aValue);
  const std::string& AnsText() const { return fAnsText; }
  void SetAnsText(const std::string& aValue);
  bool Active() const { return fActive; }
  void SetActive(bool aValue) { fActive = aValue; }
  const std::vector<std::string>& Values() const { return fValues; }

  // Appends aValue unless an equal value (ASCII case ignored) is there.
  void AddValue(const std::string& aValue);
  // Removes the first equal value (ASCII case ignored); false when there is none.
  bool DeleteValue(const std::string& aValue);
  void AssignValues(const std::vector<std::string>& aValues) { fValues = aValues; }

  // Name, then the values as one text with CR LF after every value. Reading splits the text into
  // lines again, stores the name as it stands and leaves the list inactive.
  void WriteData(TBinaryWriter& bW) const;
  void ReadData(TBinaryReader& bR);
  nlohmann::ordered_json WriteJson() const;
  void ReadJson(const nlohmann::ordered_json& jO);

 private:
  TPNDData* fOwner;
  std::string fName;
  std::string fAnsText;
  bool fActive = false;
  std::vector<std::string> fValues;
};

// A question asked at print time, answered as a text, a whole number, a number or a date-time.
class TQZAskField {
 public:
  // The date-time answer starts at the local date and time of creation.
  explicit TQZAskField(TPNDData& aOwner);
  TPNDData& Owner() const { return *fOwner; }

  const std::string& Name() const { return fName; }
  // As TQZValList::SetName, against the other questions.
  void SetName(const std::string& aValue);
  std::string Question;
  std::string AnsText;
  int32_t AnsInt = 0;
  TDateTime AnsDateTime = 0;
  double AnsNumber = 0;
  TQZLAskType AskType = TQZLAskType::atText;
  bool Active = false;

  // AskType, Name, Question; reading leaves the answers at their defaults and the question
  // inactive. A type outside the enumeration is refused with ERangeError.
  void WriteData(TBinaryWriter& bW) const;
  void ReadData(TBinaryReader& bR);
  nlohmann::ordered_json WriteJson() const;
  void ReadJson(const nlohmann::ordered_json& jO);

 private:
  TPNDData* fOwner;
  std::string fName;
};

}  // namespace pnd
