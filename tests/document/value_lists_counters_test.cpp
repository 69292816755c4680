// Value lists, print-time questions and counters: names, answers, stepping and persistence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "document/counter.h"
#include "document/data.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "support/bound_item.h"
#include "support/document_fixture.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::TTestLabel;

using test::TBound;

// Returns the text of the EPondari that f raises, or "no error" when f returns normally, so one
// comparison checks both that a call is refused and how it words the refusal. An exception of
// another type isn't caught here and fails the test.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const EPondari& e) {
    return e.what();
  }
  return "no error";
}

class ValueLists : public ::testing::Test {
 protected:
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  // Refers to data held by doc, so doc must stay declared above it: members are initialised in
  // declaration order, and this initialiser already dereferences the pointer.
  TPNDData& data = doc->Data();
};

TEST_F(ValueLists, NamesAreUniqueWithLetterCaseAndFoundWithout) {
  EXPECT_TRUE(data.AddListVal("Sizes"));
  EXPECT_FALSE(data.AddListVal("Sizes"));
  EXPECT_TRUE(data.AddListVal("sizes"));
  // The refused rename must leave the entry under its old name, which the next check reads back.
  EXPECT_EQ(Message([&] { data.GetListVal(2)->SetName("Sizes"); }), "The name must be unique");
  EXPECT_EQ(data.GetListVal(2)->Name(), "sizes");
  // Lookup ignores letter case and takes the first match: "SIZES" fits both entries and gives
  // entry 1. NameListExists compares exactly, so the same spelling does not exist for it.
  EXPECT_EQ(data.FindListVal("SIZES"), data.GetListVal(1));
  EXPECT_TRUE(data.NameListExists("sizes"));
  EXPECT_FALSE(data.NameListExists("SIZES"));
  // An empty name is refused and leaves no nameless entry.
  EXPECT_EQ(Message([&] { data.AddListVal(""); }), "The text cannot be empty");
  EXPECT_EQ(Message([&] { data.AddAskVal(""); }), "The text cannot be empty");
  EXPECT_EQ(Message([&] { data.GetListVal(1)->SetName(""); }), "The text cannot be empty");
  // Still the two lists "Sizes" and "sizes": neither the refused duplicate nor the empty name has
  // left an entry behind.
  EXPECT_EQ(data.NumListVal(), 2);
  EXPECT_EQ(data.NumQuestions(), 0);
  // Positions count from 1, so 0 and the count plus one are the nearest invalid ones. Both give a
  // null pointer instead of raising.
  EXPECT_EQ(data.GetListVal(0), nullptr);
  EXPECT_EQ(data.GetListVal(3), nullptr);
}

TEST_F(ValueLists, ValuesIgnoreLetterCaseAndAnswersComeBack) {
  data.AddListVal("Colour");
  TQZValList& list = *data.GetListVal(1);
  list.AddValue("Red");
  // Counts as a duplicate of "Red" and is dropped without an error; the spelling added first is
  // the one kept.
  list.AddValue("red");
  list.AddValue("Blue");
  EXPECT_EQ(list.Values(), (std::vector<std::string>{"Red", "Blue"}));
  EXPECT_TRUE(list.DeleteValue("BLUE"));
  EXPECT_FALSE(list.DeleteValue("Green"));
  list.SetAnsText("Red");
  // The list is found regardless of letter case, and the numeric format leaves an answer that is
  // plain text as it is.
  EXPECT_EQ(data.DataList("colour", "000"), "Red");
  // A name that matches no list comes back as the value itself, not as an empty string.
  EXPECT_EQ(data.DataList("Unknown", ""), "Unknown");
}

TEST_F(ValueLists, QuestionAnswersAsTextAndNumbers) {
  // Sets a decimal comma for this test. It affects both directions: 2.75 is written as "2,75", and
  // the text answer "1,5" further down is read as 1.5.
  test::TUserDecimal comma(",");
  data.AddAskVal("Weight");
  TQZAskField& q = *data.GetAskField(1);
  q.AskType = TQZLAskType::atNumber;
  q.AnsNumber = 2.75;
  // The fraction is cut off, not rounded: 2.75 gives 2, where rounding would give 3.
  EXPECT_EQ(data.DataAskInt("weight"), 2);
  EXPECT_FLOAT_EQ(data.DataAskNum("weight"), 2.75f);
  EXPECT_EQ(data.DataAsk("Weight", ""), "2,75");
  // The point in the format stands for the user's decimal separator, and the value is rounded to
  // the places shown: 2.75 with one place becomes "2,8".
  EXPECT_EQ(data.DataAsk("Weight", "0.0"), "2,8");
  EXPECT_FLOAT_EQ(doc->DataNumValue("Weight", TQZLFillType::ftAsk), 2.75f);

  q.AskType = TQZLAskType::atInteger;
  q.AnsInt = 42;
  EXPECT_EQ(data.DataAsk("Weight", ""), "42");
  EXPECT_EQ(data.DataAsk("Weight", "0000"), "0042");
  EXPECT_EQ(data.DataAskInt("Weight"), 42);

  q.AskType = TQZLAskType::atText;
  q.AnsText = "17";
  EXPECT_EQ(data.DataAskInt("Weight"), 17);
  q.AnsText = "1,5";
  // Text that is not a whole number reads as 0 here, not as the 1 before the comma, although the
  // same text is a valid number for DataAskNum.
  EXPECT_EQ(data.DataAskInt("Weight"), 0);
  EXPECT_FLOAT_EQ(data.DataAskNum("Weight"), 1.5f);

  q.AskType = TQZLAskType::atDateTime;
  q.AnsDateTime = EncodeDateTime(2026, 12, 12, 10, 30);
  EXPECT_EQ(data.DataAsk("Weight", ""), "12/12/2026");  // the date only
  EXPECT_EQ(data.DataAsk("Weight", "yyyy-mm-dd hh:nn"), "2026-12-12 10:30");
  // The whole days counted from 30 December 1899: 1 January 2026 is day 46023, and 12 December
  // comes 345 days later. The time 10:30 is a fraction of a day and is left out.
  EXPECT_EQ(data.DataAskInt("Weight"), 46368);
  // An unknown question gives its own name as text but 0 as an integer.
  EXPECT_EQ(data.DataAsk("Nobody", ""), "Nobody");
  EXPECT_EQ(data.DataAskInt("Nobody"), 0);
}

TEST_F(ValueLists, DeletingUnbindsItemsOfTheExactName) {
  data.SetLinkData(true);
  data.AddListVal("Sizes");
  data.AddAskVal("Batch");
  auto& exact = TPNDBaseItem::Create<TBound>(*doc, false, TQZLFillType::ftList, "Sizes");
  auto& other = TPNDBaseItem::Create<TBound>(*doc, false, TQZLFillType::ftList, "SIZES");
  auto& asked = TPNDBaseItem::Create<TBound>(*doc, false, TQZLFillType::ftAsk, "Batch");
  // With one list present, position 1 is the only valid one; 0 and 2 are refused with false.
  EXPECT_FALSE(data.DeleteList(0));
  EXPECT_FALSE(data.DeleteList(2));
  EXPECT_TRUE(data.DeleteList(1));
  EXPECT_EQ(exact.type, TQZLFillType::ftNone);
  // Unbinding compares names exactly, unlike lookup: deleting "Sizes" leaves the item bound to
  // "SIZES" alone.
  EXPECT_EQ(other.type, TQZLFillType::ftList);
  EXPECT_TRUE(data.DeleteAsk(1));
  EXPECT_EQ(asked.type, TQZLFillType::ftNone);
  EXPECT_EQ(data.NumListVal() + data.NumQuestions(), 0);
}

TEST_F(ValueLists, QuestionsKeepTheirTypeThroughJsonAndBinary) {
  data.AddAskVal("When");
  data.GetAskField(1)->AskType = TQZLAskType::atDateTime;
  const nlohmann::ordered_json j = data.GetAskField(1)->WriteJson();
  // The type is stored as its ordinal, here 3, so reordering the enumeration would change the
  // meaning of stored records.
  EXPECT_EQ(j.dump(), R"({"AskType":3,"Name":"When","Question":""})");
  TQZAskField copy(data);
  copy.ReadJson(j);
  EXPECT_EQ(copy.AskType, TQZLAskType::atDateTime);
  EXPECT_EQ(copy.Name(), "When");
  nlohmann::ordered_json bad = j;
  // An ordinal outside the enumeration has to raise an error when read, not end up as an undefined
  // question type.
  bad["AskType"] = 9;
  EXPECT_THROW(copy.ReadJson(bad), ERangeError);
}

class Counters : public ::testing::Test {
 protected:
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  // Restarts the counter and collects the texts of its first n labels. Each value is read before
  // the step, so the starting number is included, and the counter is left n steps on from its
  // start.
  std::vector<std::string> Values(TPNDCounter& c, int n) {
    std::vector<std::string> v;
    c.Reset();
    for (int i = 0; i < n; ++i) {
      v.push_back(c.Value());
      c.Next();
    }
    return v;
  }
};

TEST_F(Counters, DefaultsRunOneToAHundredAndStop) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  EXPECT_EQ(c.NumLabs(), 100);
  c.Reset();
  EXPECT_EQ(c.Value(), "1");
  // 99 steps lead from 1 to 100. One step more must stay on the last number, neither wrapping
  // round to 1 nor running on to 101.
  for (int i = 0; i < 99; ++i) c.Next();
  EXPECT_EQ(c.Value(), "100");
  c.Next();
  EXPECT_EQ(c.Value(), "100");
}

TEST_F(Counters, RepetitionFormatAndTexts) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.SetRepetition(3);
  // Each number is used for three labels before the counter moves on, so seven labels make two
  // full groups and the first label of the third.
  EXPECT_EQ(Values(c, 7), (std::vector<std::string>{"1", "1", "1", "2", "2", "2", "3"}));
  // A repetition below 1 would leave a number without a label, so 0 is stored as 1.
  c.SetRepetition(0);
  EXPECT_EQ(c.Repetition(), 1);
  c.Format = "000";
  c.TextBefore = "N-";
  c.Reset();
  EXPECT_EQ(c.Value(), "N-001");
  test::TUserDecimal comma(",");
  c.Format = "#,##0";
  // The start passes the default end of 100, so the end is raised with it. With a decimal comma in
  // force, the comma in the format comes out as a dot between thousands.
  c.SetNumFrom(1234567);
  c.Reset();
  EXPECT_EQ(c.Value(), "N-1.234.567");
}

TEST_F(Counters, RangeSettersKeepFromNotAboveTo) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.SetNumFrom(10);
  // The setter called last wins and drags the other bound along: an end of 5 pulls the start down
  // from 10, leaving a range of a single number. Below, a start of 20 pushes the end up in the
  // same way.
  c.SetNumTo(5);
  EXPECT_EQ(c.NumFrom(), 5);
  EXPECT_EQ(c.NumLabs(), 1);
  c.SetNumFrom(20);
  EXPECT_EQ(c.NumTo(), 20);
  c.SetNumFrom(1);
  c.SetNumTo(100);
  c.SetStep(3);
  EXPECT_EQ(c.NumLabs(), 33);  // (100 - 1 + 1) div 3
}

TEST_F(Counters, LabelCountsAndStepsNeverOverflow) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.SetStep(0);
  EXPECT_EQ(c.NumLabs(), 0);  // no division by zero
  c.SetStep(1);
  c.SetNumFrom(INT64_MIN);
  c.SetNumTo(INT64_MAX);
  c.SetRepetition(INT16_MAX);
  // Nearly the whole Int64 range, with each number repeated 32767 times, gives far more labels
  // than an Int32 can hold, so the count stops at the largest Int32.
  EXPECT_EQ(c.NumLabs(), INT32_MAX);
  c.SetRepetition(1);
  c.SetStep(INT32_MAX);
  c.SetNumFrom(INT64_MAX - 5);
  c.Reset();
  c.Next();  // the step would leave Int64: the last number stays
  EXPECT_EQ(c.Counter(), INT64_MAX - 5);
  c.SetNumFrom(INT64_MIN);
  c.SetStep(-1);
  EXPECT_EQ(c.NumLabs(), 0);  // negative counts are held at 0
  c.Reset();
  c.Next();
  // One step down from the smallest Int64 would wrap to the largest, so the counter keeps its
  // number, just as it does at the upper limit.
  EXPECT_EQ(c.Counter(), INT64_MIN);
}

TEST_F(Counters, MoveToComputesTheLabelsNumber) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.SetStep(2);
  c.SetRepetition(2);
  // Labels count from 1. With step 2 and repetition 2 they run 1, 1, 3, 3, 5, 5, so label 5 is the
  // first to carry 5 and label 6 the second, which RepeatPos reports as 2.
  c.MoveTo(5);
  EXPECT_EQ(c.Counter(), 5);
  c.MoveTo(6);
  EXPECT_EQ(c.Counter(), 5);
  EXPECT_EQ(c.RepeatPos(), 2);
  c.MoveTo(INT64_MAX);  // past the end: the last number, as stepping would leave it
  // The end is 100, but steps of 2 from 1 only meet odd numbers, so 99 is the last one reached.
  EXPECT_EQ(c.Counter(), 99);
  c.MoveTo(0);
  EXPECT_EQ(c.Counter(), 1);
  // The same as stepping, label by label.
  TPNDCounter& s = TPNDCounter::Create(*doc);
  s.SetNumTo(9);
  s.SetStep(3);
  s.SetRepetition(2);
  // The range 1 to 9 in steps of 3, each number used twice, has six labels: 1, 1, 4, 4, 7, 7.
  // Going on to 12 also compares both ways of moving once the range is used up.
  for (int n = 1; n <= 12; ++n) {
    s.Reset();
    for (int i = 1; i < n; ++i) s.Next();
    c.SetNumTo(9);
    c.SetStep(3);
    c.SetRepetition(2);
    c.MoveTo(n);
    EXPECT_EQ(c.Counter(), s.Counter()) << n;
    EXPECT_EQ(c.RepeatPos(), s.RepeatPos()) << n;
  }
}

TEST_F(Counters, DocumentFindsRemovesAndUnbinds) {
  doc->Data().SetLinkData(true);
  TPNDCounter& batch = TPNDCounter::Create(*doc);
  batch.Name = "Batch";
  TPNDCounter& other = TPNDCounter::Create(*doc);
  other.Name = "Other";
  EXPECT_EQ(doc->GetCounter(2), &other);
  EXPECT_EQ(doc->GetCounter(3), nullptr);
  EXPECT_EQ(doc->FindCounter("BATCH"), &batch);
  // Tells whether another counter already has the name, ignoring letter case. The counter passed
  // in is left out of the search, so a counter may keep its own name.
  EXPECT_TRUE(doc->CounterName("batch", &other));
  EXPECT_FALSE(doc->CounterName("batch", &batch));
  EXPECT_EQ(doc->CounterValue("nobody"), "");
  EXPECT_EQ(doc->DataValue("nobody", "", TQZLFillType::ftCounter), "");
  auto& exact = TPNDBaseItem::Create<TBound>(*doc, false, TQZLFillType::ftCounter, "Batch");
  auto& upper = TPNDBaseItem::Create<TBound>(*doc, false, TQZLFillType::ftCounter, "BATCH");
  EXPECT_TRUE(doc->RemoveCounter(&batch));
  EXPECT_EQ(exact.type, TQZLFillType::ftNone);
  EXPECT_EQ(upper.type, TQZLFillType::ftCounter);
  EXPECT_EQ(doc->CounterCount(), 1);
  EXPECT_FALSE(doc->RemoveCounter(nullptr));
}

TEST_F(Counters, RecordsKeepTheStoredValues) {
  TPNDCounter& c = TPNDCounter::Create(*doc);
  c.Name = "Lot";
  c.SetNumFrom(-5);
  // Too large for 32 bits, so a record that narrowed the bounds would fail the comparison below.
  c.SetNumTo(5000000000);
  c.SetStep(7);
  c.SetRepetition(3);
  c.Format = "0";
  c.TextBefore = "L";
  c.TextAfter = "!";
  TBinaryWriter w;
  c.WriteData(w);
  // Kept in a named string because the shortened reader at the end of the test is a view into
  // these bytes.
  const std::string bytes = w.TakeBytes();
  TPNDCounter& b = TPNDCounter::Create(*doc);
  TBinaryReader r(bytes);
  b.ReadData(r);
  const nlohmann::ordered_json j = c.WriteJson();
  EXPECT_EQ(j.dump(), R"({"Name":"Lot","NumFrom":-5,"NumTo":5000000000,"Step":7,"Repeat":3,"Format":"0","Before":"L","After":"!"})");
  TPNDCounter& k = TPNDCounter::Create(*doc);
  k.ReadJson(j);
  for (TPNDCounter* x : {&b, &k}) {
    EXPECT_EQ(x->Name, "Lot");
    EXPECT_EQ(x->NumFrom(), -5);
    EXPECT_EQ(x->NumTo(), 5000000000);
    EXPECT_EQ(x->Step(), 7);
    EXPECT_EQ(x->Repetition(), 3);
    EXPECT_EQ(x->NumLabs(), c.NumLabs());
    EXPECT_EQ(x->TextAfter, "!");
  }
  // A JSON counter without "Step" counts no labels instead of dividing by zero.
  TPNDCounter& z = TPNDCounter::Create(*doc);
  z.ReadJson(nlohmann::ordered_json{{"Name", "Z"}, {"NumTo", 10}, {"Repeat", 1}});
  EXPECT_EQ(z.NumLabs(), 0);
  TBinaryReader cut(std::string_view(bytes).substr(0, 10));
  EXPECT_THROW(z.ReadData(cut), EReadError);
  // The failed read has not replaced the name, so the counter still goes by the one it had before.
  EXPECT_EQ(z.Name, "Z");
}

}  // namespace
}  // namespace pnd
