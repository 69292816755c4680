// A numbering counter of a document. The document owns its counters; Create appends the new
// counter to the document's list.
#pragma once

#include <cstdint>
#include <string>

namespace pnd {

class TPNDBaseLabel;

class TPNDCounter {
 public:
  static TPNDCounter& Create(TPNDBaseLabel& aOwner);
  virtual ~TPNDCounter() = default;
  TPNDCounter(const TPNDCounter&) = delete;
  TPNDCounter& operator=(const TPNDCounter&) = delete;

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int64_t NumFrom() const { return fNumFrom; }
  int64_t NumTo() const { return fNumTo; }
  int16_t Repetition() const { return fRepeat; }
  int32_t Step() const { return fStep; }
  int64_t Counter() const { return fCounter; }
  int32_t NumLabs() const { return fNumLabs; }
  bool Active() const { return fActive; }

  std::string Name;
  std::string Format;
  std::string TextBefore;
  std::string TextAfter;

 protected:
  explicit TPNDCounter(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}

 private:
  TPNDBaseLabel* fOwner;
  int64_t fNumFrom = 1;
  int64_t fNumTo = 100;
  int16_t fRepeat = 1;
  int32_t fStep = 1;
  int64_t fCounter = 1;
  int16_t fRepeatPos = 0;
  std::string fValue;
  int32_t fNumLabs = 0;
  bool fActive = false;
};

}  // namespace pnd
