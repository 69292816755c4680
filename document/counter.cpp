/*
 * Steps a numbering sequence, keeps the text of its current number ready, and stores its settings
 * in a binary and a JSON form. Reset, Next and MoveTo change the number together with its position
 * among the repetitions and refresh the text through UpdateValue, so a new format or surrounding
 * text shows no earlier than the next refresh. A change of limits, step or repetition recomputes
 * the label count. The document's own counter functions follow: they find counters by position or
 * name and free the bound items when a counter is removed.
 */
#include "document/counter.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/number_format.h"
#include "foundation/text_encoding.h"

namespace pnd {

TPNDCounter& TPNDCounter::Create(TPNDBaseLabel& aOwner) {
  // The constructor is protected, so std::make_unique could not reach it; this static member can.
  std::unique_ptr<TPNDCounter> counter(new TPNDCounter(aOwner));
  return aOwner.AdoptCounter(std::move(counter));
}

void TPNDCounter::CalcNumLabs() {
  if (fStep == 0) {
    fNumLabs = 0;
    return;
  }
  // The span of two Int64 limits can exceed Int64, hence the 128-bit type. With 1 to 100, step 1
  // and repetition 2 the result is 100 / 1 * 2 = 200; a negative step gives a negative product,
  // which the clamp turns into 0.
  const __int128 span = static_cast<__int128>(fNumTo) - fNumFrom + 1;
  const __int128 labels = (span / fStep) * fRepeat;
  fNumLabs = static_cast<int32_t>(std::clamp<__int128>(labels, 0, INT32_MAX));
}

void TPNDCounter::SetNumFrom(int64_t aValue) {
  if (aValue == fNumFrom) return;
  fNumFrom = aValue;
  // The limits push each other so that the range cannot turn over; the current number stays where
  // it is until Reset or MoveTo.
  if (fNumTo < aValue) fNumTo = aValue;
  CalcNumLabs();
}

void TPNDCounter::SetNumTo(int64_t aValue) {
  if (aValue == fNumTo) return;
  fNumTo = aValue;
  if (fNumFrom > aValue) fNumFrom = aValue;
  CalcNumLabs();
}

void TPNDCounter::SetStep(int32_t aValue) {
  if (aValue == fStep) return;
  fStep = aValue;
  CalcNumLabs();
}

void TPNDCounter::SetRepetition(int16_t aValue) {
  if (aValue == fRepeat) return;
  // Both readers store the repetition without this correction, so the other methods must still
  // cope with 0 or less.
  fRepeat = aValue <= 0 ? int16_t{1} : aValue;
  CalcNumLabs();
}

void TPNDCounter::UpdateValue() {
  const std::string number = Format.empty() ? std::to_string(fCounter) : FormatFloat(Format, fCounter, UserFormatSettings());
  fValue = TextBefore + number + TextAfter;
}

void TPNDCounter::Reset() {
  fCounter = fNumFrom;
  fRepeatPos = 1;
  UpdateValue();
}

bool TPNDCounter::NextNumber(int64_t& aNext) const {
  // The sum is formed in 128 bits because it may leave Int64. NumTo bounds it above; the lower
  // test serves negative steps.
  const __int128 next = static_cast<__int128>(fCounter) + fStep;
  if (next > fNumTo || next < INT64_MIN) return false;
  aNext = static_cast<int64_t>(next);
  return true;
}

void TPNDCounter::Next() {
  // Repetitions are used up before the number moves, and at the end of the range the position
  // stays on the last one: 1 to 2 with repetition 2 gives 1, 1, 2, 2, 2.
  if (fRepeatPos < fRepeat) {
    ++fRepeatPos;
    return;
  }
  int64_t next = 0;
  if (!NextNumber(next)) return;
  fRepeatPos = 1;
  fCounter = next;
  UpdateValue();
}

void TPNDCounter::MoveTo(int64_t aNum) {
  if (aNum <= 1) {
    Reset();
    return;
  }
  // Label aNum is step k = aNum - 1 from the first: number index k div Repetition, repetition
  // k mod Repetition + 1, unless the numbers run out first (the last one then stays, on its last
  // repetition, as Next leaves it).
  const __int128 k = static_cast<__int128>(aNum) - 1;
  // A repetition of 0 or less must not become the divisor.
  const __int128 rep = fRepeat > 0 ? fRepeat : 1;
  const __int128 index = k / rep;
  __int128 maxIndex;  // the steps that stay within NumTo and Int64
  // With 10 to 20, step 5 and repetition 2, maxIndex is 2. Label 4 has k = 3 and index 1, so it
  // shows 15 in repetition 2; label 7 has index 3, past maxIndex, and stays on 20.
  if (fStep > 0)
    maxIndex = fNumTo >= fNumFrom ? (static_cast<__int128>(fNumTo) - fNumFrom) / fStep : 0;
  else if (fStep < 0)
    maxIndex = (static_cast<__int128>(fNumFrom) - INT64_MIN) / -static_cast<__int128>(fStep);
  else
    maxIndex = index;
  if (fRepeat <= 0) {
    // Every label steps: the repetition position never holds a number.
    const __int128 steps = std::min(k, maxIndex);
    fCounter = static_cast<int64_t>(fNumFrom + steps * fStep);
    fRepeatPos = 1;
  } else if (index > maxIndex) {
    fCounter = static_cast<int64_t>(fNumFrom + maxIndex * fStep);
    fRepeatPos = fRepeat;
  } else {
    fCounter = static_cast<int64_t>(fNumFrom + index * fStep);
    fRepeatPos = static_cast<int16_t>(k % rep + 1);
  }
  UpdateValue();
}

// A host assigns the four texts directly, with no setter to mend them where they enter: both
// forms write them as valid UTF-8, as any reader reads them back.
void TPNDCounter::WriteData(TBinaryWriter& bW) const {
  // The record carries no field names, so this order and these widths must match ReadData exactly.
  // The current number, repetition position and active flag are not stored.
  bW.WriteString(ValidUtf8(Name));
  bW.WriteInt64(fNumFrom);
  bW.WriteInt64(fNumTo);
  bW.WriteInt32(fStep);
  bW.WriteInt16(fRepeat);
  bW.WriteString(ValidUtf8(Format));
  bW.WriteString(ValidUtf8(TextBefore));
  bW.WriteString(ValidUtf8(TextAfter));
}

void TPNDCounter::ReadData(TBinaryReader& bR) {
  // Locals take the whole record before the first member changes, so a read that raises midway
  // leaves nothing half replaced.
  std::string name = bR.ReadString();
  const int64_t from = bR.ReadInt64();
  const int64_t to = bR.ReadInt64();
  const int32_t step = bR.ReadInt32();
  const int16_t repeat = bR.ReadInt16();
  std::string format = bR.ReadString();
  std::string before = bR.ReadString();
  std::string after = bR.ReadString();
  Name = std::move(name);
  fNumFrom = from;
  fNumTo = to;
  fStep = step;
  fRepeat = repeat;
  Format = std::move(format);
  TextBefore = std::move(before);
  TextAfter = std::move(after);
  CalcNumLabs();
}

nlohmann::ordered_json TPNDCounter::WriteJson() const {
  nlohmann::ordered_json jO = nlohmann::ordered_json::object();
  JsonPut(jO, "Name", ValidUtf8(Name));
  JsonPut(jO, "NumFrom", fNumFrom);
  JsonPut(jO, "NumTo", fNumTo);
  JsonPut(jO, "Step", fStep);
  JsonPut(jO, "Repeat", fRepeat);
  JsonPut(jO, "Format", ValidUtf8(Format));
  JsonPut(jO, "Before", ValidUtf8(TextBefore));
  JsonPut(jO, "After", ValidUtf8(TextAfter));
  return jO;
}

void TPNDCounter::ReadJson(const nlohmann::ordered_json& jO) {
  Name = JsonString(jO, "Name");
  fNumFrom = JsonInt64(jO, "NumFrom");
  fNumTo = JsonInt64(jO, "NumTo");
  fStep = JsonInt32(jO, "Step");
  fRepeat = JsonInt16(jO, "Repeat");
  Format = JsonString(jO, "Format");
  TextBefore = JsonString(jO, "Before");
  TextAfter = JsonString(jO, "After");
  CalcNumLabs();
}

// ---- The document's counters ----

TPNDCounter* TPNDBaseLabel::GetCounter(int aIndex) const {
  return aIndex >= 1 && aIndex <= CounterCount() ? fCounters[static_cast<size_t>(aIndex - 1)].get() : nullptr;
}

TPNDCounter* TPNDBaseLabel::FindCounter(const std::string& coName) const {
  // The first match in list order wins when several counters answer to the name.
  for (const auto& c : fCounters)
    if (SameTextAscii(c->Name, coName)) return c.get();
  return nullptr;
}

bool TPNDBaseLabel::CounterName(const std::string& coName, const TPNDCounter* aCounter) const {
  // Leaving out aCounter lets a counter keep its own name without clashing with itself; nullptr
  // tests against all counters.
  return std::any_of(fCounters.begin(), fCounters.end(),
                     [&](const auto& c) { return c.get() != aCounter && SameTextAscii(c->Name, coName); });
}

std::string TPNDBaseLabel::CounterValue(const std::string& aName) const {
  const TPNDCounter* c = FindCounter(aName);
  return c ? c->Value() : std::string();
}

bool TPNDBaseLabel::RemoveCounter(TPNDCounter* aCounter) {
  const auto it = std::find_if(fCounters.begin(), fCounters.end(), [&](const auto& c) { return c.get() == aCounter; });
  if (it == fCounters.end()) return false;
  // Items are unbound before the erase, because the loop still reads the counter's name and the
  // erase destroys the counter. After a true result aCounter must not be used again.
  for (const auto& item : fItems) {
    auto* data = dynamic_cast<IQZLData*>(item.get());
    if (data && data->FillType() == TQZLFillType::ftCounter && data->FillName() == aCounter->Name)
      data->SetData(TQZLFillType::ftNone, "", "");
  }
  fCounters.erase(it);
  return true;
}

}  // namespace pnd
