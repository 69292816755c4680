// A numbering counter of a document: numbers from NumFrom to NumTo in steps, each repeated on
// Repetition labels, shown through a format between two texts. The document owns its counters;
// Create appends the new counter to the document's list.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDBaseLabel;

class TPNDCounter {
 public:
  static TPNDCounter& Create(TPNDBaseLabel& aOwner);
  virtual ~TPNDCounter() = default;
  TPNDCounter(const TPNDCounter&) = delete;
  TPNDCounter& operator=(const TPNDCounter&) = delete;

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int64_t NumFrom() const { return fNumFrom; }
  // A NumTo below the new value is raised to it.
  void SetNumFrom(int64_t aValue);
  int64_t NumTo() const { return fNumTo; }
  // A NumFrom above the new value is lowered to it.
  void SetNumTo(int64_t aValue);
  int32_t Step() const { return fStep; }
  void SetStep(int32_t aValue);
  int16_t Repetition() const { return fRepeat; }
  // 0 or less becomes 1.
  void SetRepetition(int16_t aValue);
  int64_t Counter() const { return fCounter; }
  void SetCounter(int64_t aValue) { fCounter = aValue; }
  int16_t RepeatPos() const { return fRepeatPos; }
  // The current number as shown: TextBefore, the number through Format, TextAfter.
  const std::string& Value() const { return fValue; }
  // Labels the counter gives: ((NumTo - NumFrom + 1) div Step) * Repetition, formed without
  // overflow and held within 0 .. Int32; a Step of 0 gives 0.
  int32_t NumLabs() const { return fNumLabs; }
  bool Active() const { return fActive; }
  void SetActive(bool aValue) { fActive = aValue; }

  std::string Name;
  std::string Format;
  std::string TextBefore;
  std::string TextAfter;

  // Back to the first number, first repetition.
  void Reset();
  // One label further; the last number stays once a step would pass NumTo (or leave Int64).
  void Next();
  // The number of label aNum of the sequence (1 or less is Reset), computed without stepping.
  void MoveTo(int64_t aNum);

  // Name, NumFrom, NumTo, Step, Repetition, Format, TextBefore, TextAfter. Reading stores the
  // values as they stand (no setter corrections) and computes NumLabs; a malformed record raises
  // and leaves the counter as it was.
  void WriteData(TBinaryWriter& bW) const;
  void ReadData(TBinaryReader& bR);
  nlohmann::ordered_json WriteJson() const;
  void ReadJson(const nlohmann::ordered_json& jO);

 protected:
  explicit TPNDCounter(TPNDBaseLabel& aOwner) : fOwner(&aOwner) { CalcNumLabs(); }

 private:
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  void CalcNumLabs();
  void UpdateValue();
  // Counter + Step when it exists in Int64 and does not pass NumTo.
  bool NextNumber(int64_t& aNext) const;

  TPNDBaseLabel* fOwner;
  int64_t fNumFrom = 1;
  int64_t fNumTo = 100;
  int16_t fRepeat = 1;
  int32_t fStep = 1;
  int64_t fCounter = 1;
  int16_t fRepeatPos = 1;
  std::string fValue;
  int32_t fNumLabs = 0;
  bool fActive = false;
};

}  // namespace pnd
