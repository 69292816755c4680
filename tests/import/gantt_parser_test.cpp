// The Gantt reader in its three syntaxes, its colour and date texts, its totals and its limits.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "import/gantt_parser.h"

namespace pnd {
namespace {

TDateTime Day(int y, int m, int d) { return EncodeDateTime(y, m, d); }
TDateTime FixedToday() { return EncodeDateTime(2024, 6, 10); }

class GanttParser : public ::testing::Test {
 protected:
  void SetUp() override { SetGanttToday(&FixedToday); }
  void TearDown() override {
    SetGanttToday(nullptr);
    SetUserFormatSettings(TFormatSettings());
  }
  TGanttParser p;
};

TEST_F(GanttParser, PlainSyntax) {
  p.Parse(
      "Zumbar:Gantt:Plan\n"
      "-> T1 Design [StartDate:01-02-2024] [EndDate:05-02-2024] #FF00FF00 [Priority:high] [Risk:low] [Critical]\n"
      "--> S1 Sub x [Priority:very high]\n--> S2 Sub\n---> D1 Deep\n----> D2 Deep\n"
      "-> T2 Only x [StartDate:03-01-1900] [StartDate:31-02-2024]\n---> L Lost\n"
      "----->x y z\n");
  EXPECT_EQ(p.Title(), "Plan");
  ASSERT_EQ(p.Elements().size(), 2u);
  const TGanttElement& t1 = *p.Elements()[0];
  EXPECT_EQ(t1.Alias(), "->");
  EXPECT_EQ(t1.Name(), "T1");
  EXPECT_EQ(t1.StartDate(), Day(2024, 2, 1));
  EXPECT_EQ(t1.EndDate(), Day(2024, 2, 5));
  EXPECT_EQ(t1.Duration(), 4);
  EXPECT_EQ(t1.Color(), 0xFF00FF00u);
  EXPECT_EQ(t1.Priority(), "high");
  EXPECT_EQ(t1.Risk(), "low");
  EXPECT_TRUE(t1.IsCritical());
  ASSERT_EQ(t1.SubTasks().size(), 2u);
  EXPECT_EQ(t1.SubTasks()[0]->Name(), "S1");
  EXPECT_EQ(t1.SubTasks()[0]->Priority(), "");  // the token ends at the blank
  ASSERT_EQ(t1.SubTasks()[1]->SubTasks().size(), 2u);
  EXPECT_EQ(t1.SubTasks()[1]->SubTasks()[1]->Name(), "D2");
  // Only a start date: the days to day 0; the invalid date leaves it unchanged.
  const TGanttElement& t2 = *p.Elements()[1];
  EXPECT_EQ(t2.StartDate(), Day(1900, 1, 3));
  EXPECT_EQ(t2.Duration(), 4);
  EXPECT_TRUE(t2.SubTasks().empty());  // a level-3 line without a level-2 task is dropped
  EXPECT_EQ(t2.AssignedPeople(), 0);
  EXPECT_EQ(t2.Responsible(), "");

  // Lines before any level-1 line are dropped; Parse with a string starts afresh.
  p.Parse("--> A a\n---> B b\n-> C c");
  ASSERT_EQ(p.Elements().size(), 1u);
  EXPECT_EQ(p.Elements()[0]->Duration(), 0);
  EXPECT_EQ(p.Title(), "");
}

TEST_F(GanttParser, PlainColourAndCost) {
  EXPECT_THROW(
      {
        try {
          p.Parse("-> A a x #GG");
        } catch (const EConvertError& e) {
          EXPECT_NE(std::string(e.what()).find("#GG"), std::string::npos);
          throw;
        }
      },
      EConvertError);
  struct TColourCase {
    const char* text;
    bool ok;
    TAlphaColor color;
  };
  const TColourCase colours[] = {
      {"#FF0000FF", true, 0xFF0000FF}, {"#00FF00", true, 0x0000FF00}, {"x80102030", true, 0x80102030},
      {"Lightblue", true, 0xFFADD8E6}, {"LIGHTBLUE", true, 0xFFADD8E6}, {"#", false, 0},
      {"#123456789", false, 0},        {"null", false, 0},              {"clRed", false, 0},
      {"#FF0000FG", false, 0},
  };
  for (const TColourCase& c : colours) {
    TAlphaColor v = 0;
    EXPECT_EQ(TryGanttColor(c.text, v), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(v, c.color) << c.text; }
  }

  struct TCostCase {
    const char* separator;
    const char* token;
    TCurrency cost;
  };
  const TCostCase costs[] = {
      {".", "[Cost:12.50]", 125000},  {",", "[Cost:12.50]", 0},        {",", "[Cost:12,50]", 125000},
      {".", "[Cost:-3]", -30000},      {".", "[Cost:0.00005]", 0},      {".", "[Cost:0.00015]", 2},
      {".", "[Cost:0.000051]", 1},     {".", "[Cost:abc]", 0},          {".", "[Cost:]", 0},
      {".", "[Cost:922337203685477.5807]", std::numeric_limits<int64_t>::max()},
      {".", "[Cost:922337203685477.5808]", 0},  // beyond the currency range
  };
  for (const TCostCase& c : costs) {
    TFormatSettings settings;
    settings.DecimalSeparator = c.separator;
    SetUserFormatSettings(settings);
    p.Parse(std::string("-> A a x ") + c.token);
    ASSERT_EQ(p.Elements().size(), 1u);
    EXPECT_EQ(p.Elements()[0]->Cost(), c.cost) << c.token << " under " << c.separator;
  }
  SetUserFormatSettings(TFormatSettings());
  p.Parse("-> A a x [Cost:1.5]\n--> B b x [Cost:2.25]\n---> C c x [Cost:0.25]\n-> D d x [Cost:1]");
  EXPECT_EQ(p.Elements()[0]->GetTotalCost(), 40000);
  EXPECT_EQ(p.GetTotalCost(), 50000);
  // Totals beyond the range raise instead of wrapping.
  p.Parse("-> A a x [Cost:922337203685477]\n-> B b x [Cost:922337203685477]");
  EXPECT_THROW(p.GetTotalCost(), ERangeError);
  p.Parse("-> A a x [Cost:922337203685477]\n--> B b x [Cost:922337203685477]");
  EXPECT_THROW(p.Elements()[0]->GetTotalCost(), ERangeError);
}

TEST_F(GanttParser, MermaidSyntax) {
  p.Parse(
      "gantt\n  title Plan\n  dateFormat YYYY-MM-DD\n  section Build\n  Design : d1, 2024-03-01, 5d\n"
      "  Code : c1, after d1, 3d\n  Launch : milestone, m1, 2024-03-10, 0d\n  accTitle: x\n  Big : b, 99999999999d");
  EXPECT_EQ(p.Title(), "Plan");
  ASSERT_EQ(p.Elements().size(), 5u);
  const auto& e = p.Elements();
  EXPECT_EQ(e[0]->Alias(), "d1");
  EXPECT_EQ(e[0]->Section(), "Build");
  EXPECT_EQ(e[0]->StartDate(), Day(2024, 3, 1));
  EXPECT_EQ(e[0]->EndDate(), Day(2024, 3, 6));
  EXPECT_EQ(e[1]->StartDate(), Day(2024, 3, 6));
  EXPECT_EQ(e[1]->EndDate(), Day(2024, 3, 9));
  EXPECT_TRUE(e[2]->IsMilestone());
  EXPECT_EQ(e[2]->Duration(), 1);
  EXPECT_EQ(e[2]->StartDate(), Day(2024, 3, 10));
  EXPECT_EQ(e[3]->Name(), "accTitle");
  EXPECT_EQ(e[3]->StartDate(), Day(2024, 3, 11));
  EXPECT_EQ(e[4]->Duration(), 1);  // a count beyond 32 bits is no number
  // A single field is the alias; the first task without a date starts today.
  p.Parse("gantt\nDesign : 5d\nNext : n, 2d");
  EXPECT_EQ(p.Elements()[0]->Alias(), "5d");
  EXPECT_EQ(p.Elements()[0]->Duration(), 1);
  EXPECT_EQ(p.Elements()[0]->StartDate(), FixedToday());
  EXPECT_EQ(p.Elements()[1]->StartDate(), FixedToday() + 1);
}

TEST_F(GanttParser, PlantUMLSyntax) {
  p.Parse(
      "@startgantt\ntitle Release\nProject starts 2024-01-01\n[Design] lasts 2 weeks\n[Build] lasts 5 days\n"
      "[Design]->[Build]\n[Test] lasts 1 day\n[Design] -> [Test]\n[Late] starts D+3\n"
      "[Go-live] happens at [Build]'s end\n[A] is 150% complete\n[A] is colored in Lightblue\n"
      "[Other] as [O] lasts 2 days\n[Other] is 40% completed\n[B] is colored in Nothing\n"
      "[C] starts at [Design]'s start and requires 3 days\n@endgantt");
  EXPECT_EQ(p.Title(), "Release");
  auto find = [&](const std::string& n) -> const TGanttElement& {
    for (const auto& e : p.Elements())
      if (e->Name() == n) return *e;
    ADD_FAILURE() << n;
    return *p.Elements()[0];
  };
  EXPECT_EQ(find("Design").StartDate(), Day(2024, 1, 1));
  EXPECT_EQ(find("Design").EndDate(), Day(2024, 1, 15));
  EXPECT_EQ(find("Design").Color(), 0xFF87CEEBu);
  EXPECT_EQ(find("Build").StartDate(), Day(2024, 1, 15));
  EXPECT_EQ(find("Build").EndDate(), Day(2024, 1, 20));
  EXPECT_EQ(find("Test").StartDate(), Day(2024, 1, 1));  // a blank before the arrow: no dependency
  EXPECT_EQ(find("Late").StartDate(), Day(2024, 1, 4));
  EXPECT_TRUE(find("Go-live").IsMilestone());
  EXPECT_EQ(find("Go-live").StartDate(), Day(2024, 1, 20));
  EXPECT_EQ(find("Go-live").EndDate(), Day(2024, 1, 20));
  EXPECT_EQ(find("A").Progress(), 100);
  EXPECT_EQ(find("A").Color(), 0xFFADD8E6u);
  EXPECT_EQ(find("Other").Alias(), "O");
  EXPECT_EQ(find("Other").Progress(), 40);  // found again by its name
  EXPECT_EQ(find("B").Color(), 0xFF87CEEBu);  // a colour that does not read is no error here
  EXPECT_EQ(find("C").StartDate(), Day(2024, 1, 1));
  EXPECT_EQ(find("C").Duration(), 3);
  // A start set later does not move an end already set; today is the default project start.
  p.Parse("@startgantt\n[X] lasts 2 days\n[X] starts 2024-05-01");
  EXPECT_EQ(p.Elements()[0]->StartDate(), Day(2024, 5, 1));
  EXPECT_EQ(p.Elements()[0]->EndDate(), FixedToday() + 2);
}

TEST_F(GanttParser, NumbersDoNotOverflow) {
  p.Parse(
      "@startgantt\nProject starts 2024-01-01\n[A] lasts 4 days\n[A] lasts 99999999999 days\n"
      "[A] lasts 306783379 weeks\n[B] starts D+4294967296\n[C] is 99999999999999999999% complete\n"
      "[D] starts 0000-01-01\n[E] starts 10000-01-01\n[F] lasts 306783378 weeks");
  const auto& e = p.Elements();
  EXPECT_EQ(e[0]->Duration(), 4);
  EXPECT_EQ(e[1]->StartDate(), Day(2024, 1, 1));
  EXPECT_EQ(e[2]->Progress(), 100);
  EXPECT_EQ(e[3]->StartDate(), Day(2024, 1, 1));
  EXPECT_EQ(e[4]->StartDate(), Day(2024, 1, 1));
  EXPECT_EQ(e[5]->Duration(), 306783378 * 7);
  TDateTime d = 0;
  EXPECT_FALSE(TryParseIsoDate("2024-13-01", d));
  EXPECT_FALSE(TryParseIsoDate("2024--01-01", d));
  EXPECT_FALSE(TryParseIsoDate("99999999999-01-01", d));
  EXPECT_TRUE(TryParseIsoDate(" 24/2/29 ", d));
  EXPECT_EQ(d, Day(24, 2, 29));
}

TEST_F(GanttParser, EmptyAndTotals) {
  EXPECT_EQ(p.GetMinStartDate(), 2958465.99999);
  EXPECT_EQ(p.GetMaxEndDate(), 0);
  EXPECT_EQ(p.GetTotalDuration(), 0);
  p.Parse("-> A a x [StartDate:01-01-2024] [EndDate:11-01-2024]\n-> B b\n--> C c x [StartDate:01-01-2020]");
  EXPECT_EQ(p.GetMinStartDate(), 0);  // an unset start takes part
  EXPECT_EQ(p.GetMaxEndDate(), Day(2024, 1, 11));
  EXPECT_EQ(p.GetTotalDuration(), 10);
  // The append forms: the line list adds to what is there.
  p.Parse(std::vector<std::string>{"-> Z z"});
  p.ParseMermaid("Q : q, 2024-01-01, 2d");
  EXPECT_EQ(p.Elements().size(), 4u);
}

}  // namespace
}  // namespace pnd
