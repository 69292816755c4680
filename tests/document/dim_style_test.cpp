/*
 * Checks dimension styles through the documents that hold them: defaults, clamping setters,
 * copying, IDs, and the binary and JSON forms. Unusual fills a style with settings away from their
 * defaults, so that a setting dropped on the way shows up, and Record turns a style into its
 * bytes, so that two states can be compared in one step. The failure tests take such a record
 * first and expect the same bytes after the refused read. Lengths are set as floating-point
 * numbers but held in thousandths, so 2.5 is stored as 2500. Change marks are cleared through the
 * document with ResetDimStyles.
 */
#include "document/dim_style.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using test::TTestLabel;

// Stands in for an equality test: it covers what WriteData writes, the ID included, and does not
// see the change mark.
std::string Record(const TPNDDimStyle& s) {
  TBinaryWriter w;
  s.WriteData(w);
  return w.TakeBytes();
}

// A style with every setting away from its default.
TPNDDimStyle& Unusual(TPNDBaseLabel& doc) {
  // The reference points to a style belonging to doc, so doc must outlive it. The four letters of
  // "Plan" enter into the byte offsets of the binary test; another length would move them.
  TPNDDimStyle& s = TPNDDimStyle::Create(doc, "Plan", 0xFF102030, 0xFF405060, true, false);
  s.SetHeadColor(0x80112233);
  s.SetDimLineType(TQZLineType::ii21);
  s.SetExtLineType(TQZLineType::ii11);
  s.SetHeadType(TQZLTermType::ttNone);
  s.SetHeadSize(2.5f);
  s.SetArrowOpen(12);
  s.SetDimPenWidth(0.35f);
  s.SetExtPenWidth(0.25f);
  s.SetBold(true);
  s.SetUnderline(true);
  s.SetStrikeout(true);
  s.SetFontHeight(3.5f);
  s.SetFontName("Sans");
  s.SetFontColor(0xFF0000FF);
  s.SetTextPos(TQZLTextPos::tpBelow);
  s.SetRadialStyle(TQZLRadialStyle::rs03);
  s.SetDimBreak(1.25f);
  s.SetDimSpace(7.5f);
  // Set before the gap, because the gap is held to at most the size less 1; with 8 here, a gap of
  // 2 fits.
  s.SetExtSize(8);
  s.SetExtGap(2);
  s.SetFormat("0.0");
  s.SetPrefix("ca. ");
  s.SetSuffix(" mm");
  s.SetUnits(TQZLUnits::unCM);
  return s;
}

TEST(DimStyle, NewDocumentHasTheDefaultStyle) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  ASSERT_EQ(doc->DimStylesCount(), 1);
  const TPNDDimStyle& s = doc->DimStyleAt(0);
  EXPECT_EQ(s.Name(), "Default");
  EXPECT_EQ(s.ID(), 1);
  // GetDimStyle counts from 1 and DimStyleAt from 0, so both reach the same style here. Zero and a
  // number past the end give null, but a negative one raises.
  EXPECT_EQ(doc->GetDimStyle(1), &s);
  EXPECT_EQ(doc->GetDimStyle(0), nullptr);
  EXPECT_EQ(doc->GetDimStyle(2), nullptr);
  EXPECT_THROW(doc->GetDimStyle(-1), EArgumentOutOfRangeException);
  EXPECT_EQ(doc->DimStyleByID(1), &s);
  EXPECT_EQ(doc->DimStyleByID(2), nullptr);
  EXPECT_FLOAT_EQ(s.HeadSize(), 1.5f);
  EXPECT_EQ(s.FontName(), "Arial");
  EXPECT_FALSE(s.Changed());
}

TEST(DimStyle, SettersClampAndMarkChanged) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDDimStyle& s = TPNDDimStyle::Create(*doc, false);
  // The getters return the stored thousandths, so the comparison is exact.
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<int64_t()> get;
    int64_t expected;
  };
  // The rows run in order on one style and build on each other. "gap follows size" sets nothing:
  // it reads the gap that the row before pulled down, as size 2 allows at most 1. The gap's upper
  // limit is the smaller of size less 1 and 15: size 5 turns 4.5 into 4, and size 25 would allow
  // 24 but stops at 15.
  const std::vector<Case> cases = {
      {"pen below", [&] { s.SetDimPenWidth(0.01f); }, [&] { return s.BaseDimPenWidth(); }, 100},
      {"pen above", [&] { s.SetExtPenWidth(5); }, [&] { return s.BaseExtPenWidth(); }, 2000},
      {"head below", [&] { s.SetHeadSize(0.1f); }, [&] { return s.BaseHeadSize(); }, 500},
      {"head above", [&] { s.SetHeadSize(50); }, [&] { return s.BaseHeadSize(); }, 10000},
      {"font below", [&] { s.SetFontHeight(0.5f); }, [&] { return s.GetBaseFontHeight(); }, 800},
      {"font above", [&] { s.SetFontHeight(20); }, [&] { return s.GetBaseFontHeight(); }, 15000},
      {"break below", [&] { s.SetDimBreak(-1); }, [&] { return s.BaseDimBreak(); }, 0},
      {"break above", [&] { s.SetDimBreak(11); }, [&] { return s.BaseDimBreak(); }, 10000},
      {"space free", [&] { s.SetDimSpace(-3); }, [&] { return s.BaseDimSpace(); }, -3000},
      {"ext size below", [&] { s.SetExtSize(1); }, [&] { return s.BaseExtSize(); }, 2000},
      {"gap follows size", [] {}, [&] { return s.BaseExtGap(); }, 1000},
      {"ext size above", [&] { s.SetExtSize(30); }, [&] { return s.BaseExtSize(); }, 25000},
      {"gap negative", [&] { s.SetExtGap(-2); }, [&] { return s.BaseExtGap(); }, 0},
      {"gap at most 15", [&] { s.SetExtGap(20); }, [&] { return s.BaseExtGap(); }, 15000},
      {"gap below size", [&] { s.SetExtSize(5); s.SetExtGap(4.5f); }, [&] { return s.BaseExtGap(); }, 4000},
      {"gap above a long size", [&] { s.SetExtSize(25); s.SetExtGap(30); }, [&] { return s.BaseExtGap(); }, 15000},
      {"arrow below", [&] { s.SetArrowOpen(1); }, [&] { return s.ArrowOpen(); }, 4},
      {"arrow above", [&] { s.SetArrowOpen(99); }, [&] { return s.ArrowOpen(); }, 22},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }

  // Equal values change nothing; a value that clamps back to the stored one still marks.
  doc->ResetDimStyles();
  s.SetHeadSize(10);
  s.SetArrowOpen(22);
  // The name differs from the old one, yet renaming does not count as a change.
  s.SetName("Renamed");
  EXPECT_FALSE(s.Changed());
  // The new value is compared before it is clamped: 12 differs from the stored 10, so the mark is
  // set although 10 is stored again.
  s.SetHeadSize(12);
  EXPECT_TRUE(s.Changed());
  EXPECT_EQ(s.BaseHeadSize(), 10000);
  doc->ResetDimStyles();
  s.SetBold(true);
  EXPECT_TRUE(s.Changed());
}

TEST(DimStyle, AssignCopiesSettingsButNotIDOrMark) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDDimStyle& a = Unusual(*doc);
  TPNDDimStyle& b = TPNDDimStyle::Create(*doc, true);
  // The setters in Unusual have left marks; clearing them here means that a mark on b could come
  // from Assign alone.
  doc->ResetDimStyles();
  b.Assign(a);
  EXPECT_FALSE(b.Changed());
  EXPECT_NE(b.ID(), a.ID());
  // Same record but for the ID at the start.
  EXPECT_EQ(Record(a).substr(2), Record(b).substr(2));
}

TEST(DimStyle, NewIdTakesOneMoreAndNeverWraps) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDDimStyle& second = TPNDDimStyle::Create(*doc, true);
  EXPECT_EQ(second.ID(), 2);
  // A record read from a file may carry the largest ID a style can hold.
  TBinaryWriter w;
  TPNDDimStyle& top = TPNDDimStyle::Create(*doc, false);
  top.WriteData(w);
  std::string bytes = w.TakeBytes();
  // The ID is stored low byte first, so FF 7F is 0x7FFF, or 32767.
  bytes[0] = '\xFF';
  bytes[1] = '\x7F';
  TBinaryReader r(bytes);
  top.ReadData(0, r);
  EXPECT_EQ(top.ID(), 32767);
  // One more than 32767 would not fit a signed 16-bit ID, so the search falls back to the free
  // ones: 1, 2 and 32767 are taken, which leaves 3.
  TPNDDimStyle& next = TPNDDimStyle::Create(*doc, true);
  EXPECT_EQ(next.ID(), 3) << "the smallest positive ID not in use";
}

TEST(DimStyle, BinaryRecordRoundTripsAndChecksEnumerations) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  const TPNDDimStyle& a = Unusual(*doc);
  const std::string bytes = Record(a);
  TPNDDimStyle& b = TPNDDimStyle::Create(*doc, false);
  TBinaryReader r(bytes);
  b.ReadData(0, r);
  EXPECT_EQ(r.Position(), bytes.size());
  EXPECT_EQ(Record(b), bytes);
  EXPECT_FALSE(b.Changed());

  // Field offsets of the record: the ID (2), the name "Plan" (1 + 4), four colours (16), then
  // the dimension line type (23); the high byte of an enumeration is ignored.
  std::string high = bytes;
  high[24] = '\x01';
  TBinaryReader rh(high);
  b.ReadData(0, rh);
  EXPECT_EQ(b.DimLineType(), a.DimLineType());

  std::string bad = bytes;
  // This is the low byte of the line type: 0x63 is 99, which names no line type. A new style takes
  // the read, since b already equals the source and would hide a partial change.
  bad[23] = '\x63';
  TPNDDimStyle& c = TPNDDimStyle::Create(*doc, false);
  const std::string before = Record(c);
  TBinaryReader rb(bad);
  EXPECT_THROW(c.ReadData(0, rb), ERangeError);
  EXPECT_EQ(Record(c), before);

  // A record cut anywhere fails and leaves the style as it was.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TBinaryReader rc(std::string_view(bytes).substr(0, n));
    EXPECT_THROW(c.ReadData(0, rc), EReadError) << n;
    // ASSERT instead of EXPECT: once a cut record has altered the style, the comparisons for
    // longer cuts would fail as well and say nothing new.
    ASSERT_EQ(Record(c), before) << n;
  }
}

TEST(DimStyle, JsonRoundTripsInItsOwnOrder) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  const TPNDDimStyle& a = Unusual(*doc);
  json arr = json::array();
  a.WriteJson(arr);
  ASSERT_EQ(arr.size(), 1u);
  const json& j = arr[0];
  std::vector<std::string> keys;
  // The ordered JSON type iterates in the order of insertion, so this is the order WriteJson
  // wrote.
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> order = {"ID", "Name", "DimColor", "FillColor", "ExtColor", "HeadColor",
                                          "DimLineType", "DimPenWidth", "ExtLineType", "ExtPenWidth",
                                          "HeadType", "HeadSize", "ArrowOpen", "Font", "TextPos",
                                          "RadialStyle", "DimBreak", "DimSpace", "ExtSize", "ExtGap",
                                          "Format", "Prefix", "Suffix", "Unit"};
  EXPECT_EQ(keys, order);
  // The comparison is exact on purpose. 0.35f widened to double is about 0.34999999, so the
  // written number has to be the clean decimal and not the raw float.
  EXPECT_EQ(j["DimPenWidth"].get<double>(), 0.35);
  EXPECT_EQ(j["Font"].dump(),
            R"({"Name":"Sans","Bold":true,"Italic":false,"Underline":true,"Strikeout":true,"FontHeight":3.5,)"
            R"("FontColor":{"R":0,"G":0,"B":255,"A":255}})");

  TPNDDimStyle& b = TPNDDimStyle::Create(*doc, false);
  b.ReadJson(0, j);
  EXPECT_EQ(Record(b), Record(a));
  EXPECT_FALSE(b.Changed());
}

TEST(DimStyle, JsonClampsLengthsAndRefusesBadMembers) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDDimStyle& s = TPNDDimStyle::Create(*doc, false);
  // Absent members read as 0, false or empty; the lengths pass through the clamping setters.
  s.ReadJson(0, json::object());
  EXPECT_EQ(s.Name(), "");
  EXPECT_EQ(s.BaseDimPenWidth(), 100);
  EXPECT_EQ(s.BaseHeadSize(), 500);
  EXPECT_EQ(s.ArrowOpen(), 4);
  EXPECT_EQ(s.GetBaseFontHeight(), 800);
  EXPECT_EQ(s.BaseExtSize(), 2000);
  EXPECT_EQ(s.BaseExtGap(), 0);
  EXPECT_EQ(s.DimColor(), 0u);

  const std::string before = Record(s);
  const std::vector<std::pair<json, const char*>> bad = {
      {json::parse(R"({"DimLineType": 99})"), "range"},
      {json::parse(R"({"Unit": -1})"), "range"},
      {json::parse(R"({"Name": 5})"), "convert"},
      {json::parse(R"({"Font": 3})"), "convert"},
      {json::parse(R"({"HeadSize": "big"})"), "convert"},
      {json::parse(R"([1, 2])"), "convert"},
  };
  // No reset is needed between rows, as each refused read must leave the record untouched. The
  // kind picks the branch because EXPECT_THROW needs its exception type at compile time: a number
  // outside the enumeration is a range error, a wrong JSON type a conversion error.
  for (const auto& [j, kind] : bad) {
    if (std::string(kind) == "range")
      EXPECT_THROW(s.ReadJson(0, j), ERangeError) << j.dump();
    else
      EXPECT_THROW(s.ReadJson(0, j), EConvertError) << j.dump();
    EXPECT_EQ(Record(s), before) << j.dump();
  }
}

TEST(DimStyle, NamesInListOrder) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDDimStyle::Create(*doc, "Second", 0xFF808080, 0xFF808080, true, true);
  EXPECT_EQ(doc->ActiveDimStyleIndex(), 1);
  // The old entry shows that the list is replaced and not appended to.
  std::vector<std::string> names = {"stale"};
  doc->GetDimStylesNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Default", "Second"}));
}

}  // namespace
}  // namespace pnd
