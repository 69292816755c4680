// The paragraph: defaults, setters with their undo commands and reports, the stored line layout of
// the recalculation, JSON, binary record and SVG output.
#include <cstring>
#include <functional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "foundation/exceptions.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "support/item_records.h"
#include "text_fixture.h"

namespace pnd::test {
namespace {

using A = TQZLAngle;
using H = TQZLHorzAlign;
using V = TQZLVertAlign;

// An item that puts something into the SVG definitions fails here too, so each test using this
// helper also checks that its paragraph needs none. Element 0 of the result is the box, and the
// text lines follow in order, which is why the tests below index text from 1.
std::vector<std::string> Svg(const TPNDBaseItem& aItem, bool aID = false) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, aID);
  EXPECT_TRUE(defs.empty());
  return svg;
}

// Stores lines as a read would, without measuring.
void StoreLines(TTextLabel& doc, TPNDParagraph& p, const TxtLines& lines) {
  // The paragraph's own JSON is the starting point and just the line array is replaced, so font,
  // paddings, angle and box survive the read unchanged.
  auto j = p.WriteJson();
  j["TextPos"] = nlohmann::ordered_json::array();
  for (const TQZLTxtInf& l : lines)
    j["TextPos"].push_back({{"FromPos", l.txF}, {"ToPos", l.txT}, {"BaseX", l.bX}, {"BaseY", l.bY}});
  // The read has to sit between BeginRead and AbortRead: outside that state a change may queue a
  // recalculation, and the next Flush would replace the given lines with measured ones. Call this
  // after Flush, never before it, for the same reason.
  doc.BeginRead(true);
  p.ReadJson(3200, j);
  doc.AbortRead();
}

// With no text there are no stored lines, so the SVG holds the box alone. Lengths are stored in
// thousandths of a millimetre and written in millimetres: 10000 becomes "10".
TEST(ParagraphItem, NewParagraphHasTheDefaultsAndWritesOnlyItsBox) {
  TTextLabel doc;
  TPNDParagraph& p = doc.Para(10000, 20000, 50000, 30000);
  EXPECT_EQ(p.ItemType(), TQZLItemType::itPara);
  EXPECT_TRUE(p.GetFilled());
  EXPECT_EQ(p.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(p.GetFontName(), "Arial");
  EXPECT_FLOAT_EQ(p.GetFontHeight(), 10);
  EXPECT_FLOAT_EQ(p.GetInterline(), 1);
  EXPECT_FLOAT_EQ(p.GetScaleX(), 1);
  // Testing the sum is enough, because the setter does not let a padding go below zero: the sum is
  // 0 only when both are.
  EXPECT_EQ(p.GetBasePadX() + p.GetBasePadY(), 0);
  EXPECT_EQ(p.GetHorzAlign(), H::haLeft);
  EXPECT_EQ(p.GetVertAlign(), V::vaTop);
  EXPECT_EQ(p.GetAngle(), A::ag0);
  EXPECT_FLOAT_EQ(p.GetPenWidth(), 0);
  EXPECT_TRUE(p.TxtPoints().empty());
  EXPECT_TRUE(p.Resize());
  const auto svg = Svg(p);
  ASSERT_EQ(svg.size(), 1u);
  EXPECT_EQ(svg[0], "<rect x=\"10\" y=\"20\" width=\"50\" height=\"30\"   fill=\"#FFFFFF\" stroke=\"#000000\" "
                    "stroke-width=\"0\"/>");
}

// ---- Setters ----

enum class Report { None, Update, Recalc };

// One row of the setter table. The set function runs on a fresh paragraph, stored checks the value
// afterwards, and the rest says which undo command, if any, and which notification must follow.
// The index is compared only when cmdKind is not 0.
struct SetterCase {
  const char* name;
  std::function<void(TPNDParagraph&)> set;
  std::function<bool(const TPNDParagraph&)> stored;
  int32_t cmdKind;  // 0: no command
  uint16_t cmdIndex;
  Report report;
};

// Table test of the setters. A new setter needs a row with its stored result, its command and its
// report. Values out of range are part of the table: a font height of 0.2 mm must be stored as
// 1000, a line spacing of 10 as 4 and one of 0.1 as 0.2.
TEST(ParagraphItem, EverySetterClampsRecordsAndReportsAsDefined) {
  using P = TPNDParagraph;
  // The millimetre setters and the Base setters differ in more than the unit. Width 70 stores
  // 70000 and records a position command, while BaseWidth 40000 stores the same kind of value
  // without one; Radio reports nothing, while BaseRadio asks for an update.
  const SetterCase cases[] = {
      {"FontColor", [](P& p) { p.SetFontColor(0xFF123456); },
       [](const P& p) { return p.GetFontColor() == 0xFF123456; }, kCmdColor, 3, Report::Update},
      {"FontName", [](P& p) { p.SetFontName("Verdana"); }, [](const P& p) { return p.GetFontName() == "Verdana"; },
       kCmdTxt, 1, Report::Recalc},
      {"FontHeight raised to 1 mm", [](P& p) { p.SetFontHeight(0.2f); },
       [](const P& p) { return p.BaseFontHeight() == 1000; }, 0, 0, Report::Recalc},
      {"PaddingX", [](P& p) { p.SetPaddingX(2.5f); }, [](const P& p) { return p.GetBasePadX() == 2500; }, 0, 0,
       Report::Recalc},
      {"PaddingY negative", [](P& p) { p.SetPaddingY(-1); }, [](const P& p) { return p.GetBasePadY() == 0; }, 0, 0,
       Report::Recalc},
      {"Interline above 4", [](P& p) { p.SetInterline(10); }, [](const P& p) { return p.Interline() == 4.0f; }, 0,
       0, Report::Recalc},
      {"Interline below 0.2", [](P& p) { p.SetInterline(0.1f); },
       [](const P& p) { return p.Interline() == 0.2f; }, 0, 0, Report::Recalc},
      {"Interline keeps two decimals, as JSON does", [](P& p) { p.SetInterline(1.2498f); },
       [](const P& p) { return p.Interline() == 1.25f; }, 0, 0, Report::Recalc},
      {"Bold", [](P& p) { p.SetBold(true); }, [](const P& p) { return p.GetBold(); }, kCmdBool, 2, Report::Recalc},
      {"Italic", [](P& p) { p.SetItalic(true); }, [](const P& p) { return p.GetItalic(); }, kCmdBool, 3,
       Report::Recalc},
      {"Underline", [](P& p) { p.SetUnderline(true); }, [](const P& p) { return p.GetUnderline(); }, kCmdBool, 4,
       Report::None},
      {"Strikeout", [](P& p) { p.SetStrikeout(true); }, [](const P& p) { return p.Strikeout(); }, 0, 0,
       Report::None},
      {"Text", [](P& p) { p.SetText("Line"); }, [](const P& p) { return p.Text() == "Line"; }, 0, 0,
       Report::Recalc},
      {"Radio in document units", [](P& p) { p.SetRadio(1.2344f); },
       [](const P& p) { return p.GetBaseRadio() == 1234; }, 0, 0, Report::None},
      {"BaseRadio", [](P& p) { p.SetBaseRadio(900); }, [](const P& p) { return p.GetBaseRadio() == 900; }, 0, 0,
       Report::Update},
      {"Angle", [](P& p) { p.SetAngle(A::ag270); }, [](const P& p) { return p.GetAngle() == A::ag270; }, 0, 0,
       Report::Recalc},
      {"HorzAlign", [](P& p) { p.SetHorzAlign(H::haRight); }, [](const P& p) { return p.GetHorzAlign() == H::haRight; },
       0, 0, Report::Recalc},
      {"VertAlign", [](P& p) { p.SetVertAlign(V::vaCenter); },
       [](const P& p) { return p.GetVertAlign() == V::vaCenter; }, 0, 0, Report::Recalc},
      {"Width", [](P& p) { p.SetWidth(70); }, [](const P& p) { return p.BoundsRect().GetWidth() == 70000; },
       kCmdPos, 2, Report::Recalc},
      {"Height", [](P& p) { p.SetHeight(20); }, [](const P& p) { return p.BoundsRect().GetHeight() == 20000; },
       kCmdPos, 2, Report::Recalc},
      {"BaseWidth", [](P& p) { p.SetBaseWidth(40000); },
       [](const P& p) { return p.BoundsRect().GetWidth() == 40000; }, 0, 0, Report::Recalc},
      {"SetData", [](P& p) { p.SetData(TQZLFillType::ftNone, "?Lot", ""); },
       [](const P& p) { return p.Text() == "Lot" && p.FillName() == "Lot"; }, 0, 0, Report::None},
      {"IncHeight", [](P& p) { p.SetIncHeight(true); }, [](const P& p) { return p.IncHeight(); }, 0, 0,
       Report::None},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each row keeps one setter's undo commands, queue entries and states
    // from leaking into the next.
    TTextLabel doc;
    TPNDParagraph& p = doc.Para(10000, 10000, 50000, 30000);
    // Creating the paragraph leaves work of its own behind. It has to be flushed first, or the
    // checks below would credit it to the setter.
    doc.Flush();
    const size_t before = doc.UndoCount();
    c.set(p);
    EXPECT_TRUE(c.stored(p));
    if (c.cmdKind == 0) {
      EXPECT_EQ(doc.UndoCount(), before);
    } else {
      // This one stops the test on failure, since TopUndo below is meaningful only when the setter
      // has pushed a command.
      ASSERT_EQ(doc.UndoCount(), before + 1);
      EXPECT_EQ(doc.TopUndo()->Kind(), c.cmdKind);
      EXPECT_EQ(doc.TopUndo()->Index(), c.cmdIndex);
    }
    const bool queued = doc.CalcQueueCount() > 0;
    const bool update = doc.States().Contains(TPondariState::lsUpdate);
    // The strongest report wins: a queued recalculation counts as Recalc whether or not the update
    // state is set as well, so a Recalc row says nothing about that state.
    EXPECT_EQ(queued ? Report::Recalc : (update ? Report::Update : Report::None), c.report);
  }
}

// Five setters push five commands, as the table above defines for each of them, so five undos lead
// back to the defaults. They run in reverse order, the colour first and the font name last; adding
// a setter here means raising the loop count.
TEST(ParagraphItem, UndoRestoresFontSettings) {
  TTextLabel doc;
  TPNDParagraph& p = doc.Para(10000, 10000, 50000, 30000);
  doc.Flush();
  p.SetFontName("Verdana");
  p.SetBold(true);
  p.SetItalic(true);
  p.SetUnderline(true);
  p.SetFontColor(0xFFFF0000);
  for (int i = 0; i < 5; ++i) doc.Undo();
  EXPECT_EQ(p.GetFontName(), "Arial");
  EXPECT_FALSE(p.GetBold() || p.GetItalic() || p.GetUnderline());
  EXPECT_EQ(p.GetFontColor(), 0xFF000000u);
}

// ---- Recalculation ----

// The width of a text in a face file, summed here from the font's own advances: the advances in
// font units, scaled once to the cell height and rounded half to even.
int32_t WidthFromFontFile(const std::string& aFile, std::string_view aText, int32_t aHeight) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  // These checks cannot be the ASSERT kind, which only works in functions returning void. A file
  // that fails to open is therefore reported, but the function runs on.
  EXPECT_EQ(FT_New_Face(lib, aFile.c_str(), 0, &face), 0);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The font height of an item is the height of the whole cell, the OS/2 Windows ascent plus
  // descent, not the em size. With a cell of 2500 units, a text of 1000 units at height 5000 is
  // 1000 * 5000 / 2500 = 2000 wide.
  const long double cell = os2->usWinAscent + os2->usWinDescent;
  long double units = 0;
  for (char32_t c : Utf8ToUtf32(aText)) {
    FT_Fixed adv = 0;
    // FT_LOAD_NO_SCALE gives the advance in whole font units. Summing those and scaling once at
    // the end keeps rounding errors of single characters from adding up. Kerning is not counted.
    FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &adv);
    units += adv;
  }
  // The face belongs to the library, so it is released first.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return static_cast<int32_t>(Round(units * aHeight / cell));
}

TEST(ParagraphItem, TaldorAddressBreaksIntoThreeCentredLines) {
  ExpectFace("Verdana", true, "DejaVuSans-Bold.ttf");
  // Taken directly after ExpectFace, while the bold face it checks is the current one, so that the
  // expected widths come from the same file as the layout.
  const std::string face = TPNDCalc::CurrentFaceFile();
  TTextLabel doc;
  TPNDParagraph& p = doc.Para(10000, 20000, 100000, 25000);
  p.SetFontName("Verdana");
  p.SetBold(true);
  p.SetFontHeight(5);
  p.SetHorzAlign(H::haCenter);
  p.SetVertAlign(V::vaCenter);
  p.SetText("123 Oak Street\r\nGreen Industrial Park\r\n28001 Madrid, Spain");
  doc.Flush();
  const char* shown[] = {"123 Oak Street", "Green Industrial Park", "28001 Madrid, Spain"};
  const TxtLines& lines = p.TxtPoints();
  ASSERT_EQ(lines.size(), 3u);
  // Positions count from 1 and a line's count includes its line break. "123 Oak Street" has 14
  // characters and CR LF makes 16, so the next line starts at 17; its 21 + 2 = 23 lead to 40. The
  // last line has no break and counts 19.
  const int32_t first[] = {1, 17, 40}, count[] = {16, 23, 19};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(shown[i]);
    EXPECT_EQ(lines[i].txF, first[i]);
    EXPECT_EQ(lines[i].txT, count[i]);
    // Three lines of 5000 fill 15000 of the 25000 high box. Half of the remaining 10000 goes above
    // them, so the lines start at 5000, 10000 and 15000.
    EXPECT_EQ(lines[i].bY, 5000 * static_cast<int64_t>(i + 1));
    // The width to centre is that of the visible text, without the line break that the stored
    // count includes.
    EXPECT_EQ(lines[i].bX, (100000 - WidthFromFontFile(face, shown[i], 5000)) / 2);
  }
}

// The recalculation hands the wrap a box already inside the paddings, and the wrap pads once more:
// the lines start two paddings in. Stored files depend on it.
TEST(ParagraphItem, RecalcAppliesThePaddingsTwice) {
  // Positions are relative to the box already reduced by the paddings, so a single padding step
  // would store 0 here. The expected 2000 and 3000 are the second step.
  TTextLabel doc;
  TPNDParagraph& p = doc.Para(0, 0, 60000, 40000);
  p.SetFontName("Arial");
  p.SetFontHeight(5);
  p.SetPaddingX(2);
  p.SetPaddingY(3);
  p.SetText("One\nTwo");
  doc.Flush();
  ASSERT_EQ(p.TxtPoints().size(), 2u);
  EXPECT_EQ(p.TxtPoints()[0], (TQZLTxtInf{1, 4, 2000, 3000}));
  // The first line counts "One" and its line feed, 4 in all, so this one starts at 5. It lies one
  // font height lower: 3000 + 5000 = 8000.
  EXPECT_EQ(p.TxtPoints()[1], (TQZLTxtInf{5, 3, 2000, 8000}));
  // Turned, the lines run along the item's height: box width H - 2 py, height W - 2 px.
  p.SetHorzAlign(H::haRight);
  // The angle changes which side limits the lines, so they must be laid out again before they are
  // read.
  p.SetAngle(A::ag90);
  doc.Flush();
  int32_t a = 0, d = 0, u = 0, lh = 0;
  double r = 0;
  // Called for its side effect: it selects Arial at 5000 for the CalcTxtSize below. The values it
  // returns are not used.
  TPNDCalc::FontSettings("Arial", 5000, false, false, a, d, u, lh, r);
  ASSERT_EQ(p.TxtPoints().size(), 2u);
  // At 90 degrees the wrap receives the width 40000 - 2 * 3000 = 34000. Right alignment ends the
  // text 2000 before that edge, the second application of PaddingX, so the start is 34000 less the
  // text width less 2000.
  EXPECT_EQ(p.TxtPoints()[0].bX, (40000 - 6000) - TPNDCalc::CalcTxtSize("One") - 2000);
}

// The three cases are an unchanged height, a changed one, and a change made during a read. The
// last must not queue anything, because a read brings its own stored lines and a recalculation
// would overwrite them.
TEST(ParagraphItem, ABoxChangeLaysTheLinesOutAgainExceptWhileReading) {
  TTextLabel doc;
  TPNDParagraph& p = doc.Para(0, 0, 60000, 40000);
  doc.Flush();
  p.SetBaseHeight(40000);
  EXPECT_EQ(doc.CalcQueueCount(), 0) << "same height";
  p.SetBaseHeight(30000);
  EXPECT_EQ(doc.CalcQueueCount(), 1);
  // Empties the queue, so that the zero expected below can only mean that the read queued nothing.
  doc.Flush();
  doc.BeginRead(true);
  p.SetBase(2, 10000, 10000);
  p.CalcBounds();
  EXPECT_EQ(doc.CalcQueueCount(), 0);
  doc.AbortRead();
}

// ---- Persistence ----

TPNDParagraph& Configured(TTextLabel& doc) {
  // Shared source for the JSON and record tests. Nearly all values differ from the defaults, so
  // that a field lost in a round trip shows up. Changing a value here changes the golden files of
  // both formats.
  TPNDParagraph& p = doc.Para(15000, 25000, 80000, 30000);
  // The line break, the angle brackets and the ampersand are here for the formats that have to
  // escape them.
  p.SetText("First line\r\nSecond <line> & more");
  p.SetFontName("Arial");
  p.SetFontHeight(4);
  p.SetItalic(true);
  p.SetStrikeout(true);
  p.SetFontColor(0xFF203040);
  p.SetBackColor(0x80C0D0E0);
  p.SetPaddingX(1.5f);
  p.SetPaddingY(0.75f);
  p.SetInterline(1.25f);
  p.SetRadio(2);
  p.SetHorzAlign(H::haRight);
  p.SetVertAlign(V::vaBottom);
  p.SetIncHeight(true);
  p.SetPenWidth(0.3f);
  p.SetColor(0xFF0000FF);
  // The flush produces the stored lines; without it the round trips would have no line layout to
  // compare.
  doc.Flush();
  return p;
}

TEST(ParagraphItem, JsonRoundTripKeepsTheStoredLines) {
  TTextLabel doc;
  TPNDParagraph& p = Configured(doc);
  ASSERT_EQ(p.TxtPoints().size(), 2u);
  const auto j = p.WriteJson();
  ExpectGolden("paragraph_object.json", j.dump(1, '\t') + "\n");
  EXPECT_FALSE(j.contains("LineSize"));

  TTextLabel other;
  TPNDParagraph& back = TPNDParagraph::CreateFromJson(other, 3200, j);
  // The second document is not flushed before this, so equal lines come from the JSON and not from
  // a new measurement.
  EXPECT_EQ(back.TxtPoints(), p.TxtPoints());
  EXPECT_EQ(back.WriteJson(), j);
  // The writer leaves "LineSize" out, so the value read back is the default 0.
  EXPECT_EQ(back.LineSize(), 0);
}

// The reader's own key order, "LineSize" that the writer leaves out, and the back colour taken from
// "FillColor" while "BackColor" is ignored.
TEST(ParagraphItem, JsonReaderTakesLineSizeAndFillColor) {
  // The input is a fixture file and not the writer's output, since the writer would produce
  // neither this key order nor a "LineSize".
  TTextLabel doc;
  const auto j = nlohmann::ordered_json::parse(ReadFileBytes(DataPath("paragraph_reader.json")));
  TPNDParagraph& p = TPNDParagraph::CreateFromJson(doc, 3200, j);
  EXPECT_EQ(p.LineSize(), 4321);
  EXPECT_EQ(p.GetBackColor(), 0xFF112233u);
  EXPECT_EQ(p.GetBasePadX(), 1000);
  EXPECT_EQ(p.GetBasePadY(), 0);
  EXPECT_EQ(p.BaseFontHeight(), 6000);
  EXPECT_EQ(p.GetHorzAlign(), H::haCenter);
  EXPECT_FLOAT_EQ(p.Interline(), 1.5f);
  EXPECT_TRUE(p.DecHeight());
  EXPECT_EQ(p.FillName(), "Address");
  EXPECT_EQ(p.Text(), "Address");
  ASSERT_EQ(p.TxtPoints().size(), 1u);
  // The line must come back exactly as stored: counted from 1, with 7 characters for "Address",
  // and with its offsets untouched by any layout.
  EXPECT_EQ(p.TxtPoints()[0], (TQZLTxtInf{1, 7, 1500, 2500}));
  // What it writes back: the writer's order, no "LineSize", the back colour under both keys.
  ExpectGolden("paragraph_reader_written.json", p.WriteJson().dump(1, '\t') + "\n");
}

// Absent keys are not the defaults of a new paragraph. The missing value reads as zero, false or
// empty and then passes through the setters' ranges: the line spacing becomes 0.2 and the font
// height 1000, while a new paragraph has 1 and 10 mm, is filled and has black text.
TEST(ParagraphItem, AbsentJsonKeysReadAsTheirDefaults) {
  TTextLabel doc;
  // Visible, so that the read values are seen before the queued recalculation.
  TPNDParagraph& p = TPNDParagraph::CreateFromJson(
      doc, 3200, nlohmann::ordered_json::parse(R"({"Type": 11, "Options": {"Visible": true}})"));
  EXPECT_FLOAT_EQ(p.Interline(), 0.2f);
  EXPECT_EQ(p.BaseFontHeight(), 1000);
  EXPECT_EQ(p.GetFontName(), "");
  EXPECT_EQ(p.GetFontColor(), 0u);
  EXPECT_FALSE(p.GetFilled());
  EXPECT_EQ(p.GetBackColor(), 0u);
  EXPECT_TRUE(p.TxtPoints().empty());
  EXPECT_FALSE(p.IncHeight() || p.DecHeight());
  EXPECT_EQ(p.LineSize(), 0);
  // A "TextPos" that is no array is an error, whereas a missing one just gives no lines.
  EXPECT_THROW(TPNDParagraph::CreateFromJson(doc, 3200, nlohmann::ordered_json::parse(R"({"TextPos": 3})")),
               EConvertError);
}

TEST(ParagraphItem, BinaryRecordMatchesTheFixtureAndReadsBack) {
  TTextLabel doc;
  TPNDParagraph& p = Configured(doc);
  // Binds the paragraph to data, so that the record also carries a fill name.
  p.SetData(TQZLFillType::ftNone, "~Street", "");
  const std::string bytes = ItemRecord(p);
  ExpectGolden("paragraph_record.hex", HexDump(bytes) + "\n");

  TTextLabel other;
  // The reader expects the record without its leading four-byte type code. It only views the
  // bytes, so the string has to outlive it.
  TBinaryReader r(std::string_view(bytes).substr(4));
  TPNDParagraph& back = TPNDParagraph::CreateFromStream(other, 3200, TQZLReadType::rdNormal, r);
  // The reader must consume the record to its last byte; in a stream of several items a remainder
  // would shift whatever follows.
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(ItemRecord(back), bytes);
  EXPECT_EQ(back.TxtPoints(), p.TxtPoints());

  // A line count the record cannot hold is refused before anything is sized by it.
  std::string bad = bytes.substr(0, bytes.size() - 24 * p.TxtPoints().size());
  const size_t at = bad.size() - 4;
  // Written low byte first, these four bytes are the count 0x7FFFFFFF, or 2,147,483,647, the
  // largest a signed 32-bit number holds.
  bad[at] = '\xFF';
  bad[at + 1] = '\xFF';
  bad[at + 2] = '\xFF';
  bad[at + 3] = '\x7F';
  TBinaryReader rb(std::string_view(bad).substr(4));
  EXPECT_THROW(TPNDParagraph::CreateFromStream(other, 3200, TQZLReadType::rdNormal, rb), EReadError);
}

// ---- SVG ----

// A record and its JSON object give the same paragraph: the record reader keeps the setters'
// ranges for the font height, the paddings and the line spacing.
TEST(ParagraphItem, RecordValuesOutsideTheSettersRangesAreBroughtIntoThem) {
  TTextLabel doc;
  TPNDParagraph& p = Configured(doc);
  // Measures where the paragraph's own fields begin: the type code and the base class part are
  // written alone, and their length is the offset. It follows the base class by itself if that
  // part changes size.
  TBinaryWriter head;
  head.WriteInt32(Ord(TQZLItemType::itPara));
  p.TPND2DItem::WriteData(head);
  const size_t at = head.Size();  // font height, radius, paddings, line spacing
  // The first three members are the raw values put into the record, the last three what the
  // getters must return after the read. One padding value serves both directions.
  struct Case { int32_t fontHeight, padding; float interline; float heightMM, paddingMM, spacing; };
  // The last: lengths beyond what a Single millimetre holds to the micrometre read as the JSON
  // reader gives them back (1,634,431.553 mm held as 1,634,431.5 mm).
  const Case cases[] = {{0, -5, 0.0f, 1.0f, 0.0f, 0.2f},
                        {-7, -1, 9.5f, 1.0f, 0.0f, 4.0f},
                        {1'634'431'553, 1'634'431'553, 1.0f, 1634431.5f, 1634431.5f, 1.0f}};
  for (const Case& c : cases) {
    std::string bytes = ItemRecord(p);
    // Overwrites four bytes in place, and memcpy does so at any alignment. From the start of the
    // paragraph's fields the font height is at 0, the radius at 4, the paddings at 8 and 12 and
    // the line spacing at 16; the radius stays as it was.
    auto put = [&](size_t offset, const void* v) { std::memcpy(bytes.data() + offset, v, 4); };
    put(at, &c.fontHeight);
    put(at + 8, &c.padding);
    put(at + 12, &c.padding);
    put(at + 16, &c.interline);
    TTextLabel other;
    TBinaryReader r(std::string_view(bytes).substr(4));
    TPNDParagraph& back = TPNDParagraph::CreateFromStream(other, 3200, TQZLReadType::rdNormal, r);
    // EXPECT_FLOAT_EQ accepts neighbouring values, and near 1,634,431.5 a float moves in steps of
    // 0.125. The exact comparison is that of the two records below.
    EXPECT_FLOAT_EQ(back.GetFontHeight(), c.heightMM);
    EXPECT_FLOAT_EQ(back.GetPaddingX(), c.paddingMM);
    EXPECT_FLOAT_EQ(back.GetPaddingY(), c.paddingMM);
    EXPECT_FLOAT_EQ(back.GetInterline(), c.spacing);
    TTextLabel third;
    TPNDParagraph& fromJson = TPNDParagraph::CreateFromJson(third, 3200, back.WriteJson());
    // The first eight bytes, the type code and the four after it, are left out; from there on the
    // paragraph read from the record and the one read from its JSON must match byte for byte.
    EXPECT_EQ(ItemRecord(fromJson).substr(8), ItemRecord(back).substr(8));
  }
}

// A page of wrapped paragraphs in both directions, for the viewer check: every line of a
// right-to-left paragraph is one right-to-left piece (whatever its first word), every line of a
// left-to-right one none, and no line ends with a blank that a viewer could place differently.
TEST(ParagraphItem, WrappedParagraphsInBothDirections) {
  // The box is in millimetres on the page. An empty font name keeps the default font, and rtl is
  // the direction expected of all lines of the paragraph, also where it mixes scripts.
  struct TCase {
    float x, y, w, h;
    const char* font;
    TQZLHorzAlign align;
    TQZLAngle angle;
    const char* text;
    bool rtl;
  };
  // "This is a new product of our company, now available in all stores."
  const char* const kProduct =
      "\u0647\u0630\u0627 \u0645\u0646\u062A\u062C \u062C\u062F\u064A\u062F \u0645\u0646 "
      "\u0634\u0631\u0643\u062A\u0646\u0627 \u0648\u0647\u0648 \u0645\u062A\u0648\u0641\u0631 "
      "\u0627\u0644\u0622\u0646 \u0641\u064A \u062C\u0645\u064A\u0639 \u0627\u0644\u0645\u062A\u0627\u062C\u0631";
  // The cases cover mixed text starting in either script, digits and currency signs within a line,
  // all three alignments and a half turn. The boxes are narrow so that the longer texts have to
  // wrap.
  const TCase cases[] = {
      {5, 5, 50, 26, "Noto Sans", TQZLHorzAlign::haLeft, A::ag0,
       "Order 123 contains \u0645\u0646\u062A\u062C \u062C\u062F\u064A\u062F and \u0645\u0646\u062A\u062C "
       "\u0622\u062E\u0631 for 12.50 \u20AC",
       false},
      {65, 5, 40, 26, "Noto Sans Hebrew", TQZLHorzAlign::haLeft, A::ag0,
       "\u05DE\u05D5\u05E6\u05E8 \u05D7\u05D3\u05E9 \u05D6\u05DE\u05D9\u05DF \u05E2\u05DB\u05E9\u05D9\u05D5 "
       "\u05D1\u05DB\u05DC \u05D4\u05D7\u05E0\u05D5\u05D9\u05D5\u05EA \u05D1\u05DE\u05D7\u05D9\u05E8 "
       "45.90 \u20AA",
       true},
      {5, 35, 45, 40, "", TQZLHorzAlign::haRight, A::ag0, kProduct, true},
      {60, 35, 45, 40, "", TQZLHorzAlign::haCenter, A::ag0, kProduct, true},
      {5, 77, 50, 12, "DejaVu Sans", TQZLHorzAlign::haRight, A::ag180,
       "\u05D7\u05DC\u05D1 Fresh Milk 1 \u05DC\u05D9\u05D8\u05E8", true},
      {60, 77, 50, 12, "DejaVu Sans", TQZLHorzAlign::haCenter, A::ag0,
       "Fresh milk \u05D7\u05DC\u05D1 \u05D8\u05E8\u05D9 1 l",
       false},
  };
  TTextLabel doc;
  std::vector<std::string> lines;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TPNDParagraph& p = doc.Para(std::lround(c.x * 1000), std::lround(c.y * 1000), std::lround(c.w * 1000),
                                std::lround(c.h * 1000));
    if (*c.font) p.SetFontName(c.font);
    // The boxes of the last row, at y = 77, are only 12 mm high and take a smaller font.
    p.SetFontHeight(c.y > 70 ? 3.5f : 5);
    p.SetHorzAlign(c.align);
    p.SetAngle(c.angle);
    p.SetPaddingX(1);
    p.SetPaddingY(1);
    p.SetPenWidth(0.2f);
    p.SetFilled(false);
    p.SetText(c.text);
    doc.Flush();
    const auto svg = Svg(p);
    ASSERT_GE(svg.size(), 2u);
    // Element 0 is the box and has no direction.
    for (size_t i = 1; i < svg.size(); ++i) {
      EXPECT_EQ(svg[i].find("direction=\"rtl\"") != std::string::npos, c.rtl) << svg[i];
      // Strips the closing tags to reach the last visible character: first the text's own, then as
      // many closing tspans as stand before it.
      std::string end = svg[i].substr(0, svg[i].size() - std::string("</text>").size());
      while (end.ends_with("</tspan>")) end.resize(end.size() - std::string("</tspan>").size());
      EXPECT_FALSE(end.ends_with(" ")) << "a trailing blank: " << svg[i];
    }
    lines.insert(lines.end(), svg.begin(), svg.end());
  }
  ExpectGolden("paragraph_bidi.svg", SvgFile(lines));
  ExpectWellFormed("paragraph_bidi.svg");
}

TEST(ParagraphItem, StoredLinesAtEveryQuarterTurn) {
  ExpectFace("Arial", false, "LiberationSans-Regular.ttf");
  TTextLabel doc;
  std::vector<std::string> lines;
  // The line with characters outside the Basic Multilingual Plane: each counts two UTF-16 units.
  const std::string text = "Crates \xF0\x9F\x93\xA6\xF0\x9F\x93\xA6 & <more>\r\nsecond\nthird";
  // The first line counts "Crates " as 7, the two box signs as 2 * 2 = 4, " & " as 3, "<more>" as
  // 6 and CR LF as 2, together 22. The next starts at 23 and counts 6 + 1 = 7, so the last starts
  // at 30. The offsets differ from what the layout would give, so the output shows that the stored
  // ones are used.
  const TxtLines stored = {{1, 22, 1000, 0}, {23, 7, 2500, 4000}, {30, 5, 0, 8000}};
  for (A angle : {A::ag0, A::ag90, A::ag180, A::ag270}) {
    TPNDParagraph& p = doc.Para(20000, 15000, 60000, 40000);
    p.SetText(text);
    p.SetFontName("Arial");
    p.SetFontHeight(4);
    p.SetPaddingX(3);
    p.SetPaddingY(1);
    p.SetAngle(angle);
    p.SetPenWidth(0.2f);
    p.SetFilled(false);
    doc.Flush();
    // After the flush, so that no queued recalculation is left to replace these lines.
    StoreLines(doc, p, stored);
    const auto svg = Svg(p);
    ASSERT_EQ(svg.size(), 4u);
    lines.insert(lines.end(), svg.begin(), svg.end());
    // The four-byte characters must come out whole and the markup characters escaped. The line
    // break belongs to the stored count but not to the written text.
    EXPECT_NE(svg[1].find(">Crates \xF0\x9F\x93\xA6\xF0\x9F\x93\xA6 &amp; &lt;more&gt;</text>"), std::string::npos);
    EXPECT_NE(svg[2].find(">second</text>"), std::string::npos);
  }
  ExpectGolden("paragraph_turns.svg", SvgFile(lines));
  ExpectWellFormed("paragraph_turns.svg");
}

// Each line's position in the SVG is the painter's: the padded origin (PaddingX along the text,
// PaddingY across it) and the stored offset turned with the text, in paper millimetres at any
// drawing scale.
TEST(ParagraphItem, PaddedLinesSitWhereTheDrawingPutsThem) {
  ExpectFace("Arial", false, "LiberationSans-Regular.ttf");
  for (int64_t scale : {int64_t{1}, int64_t{4}}) {
    TTextLabel doc;
    if (scale != 1) {
      // As in the other tests with a drawing scale, the editor mode is set before the scale.
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(scale);
    }
    std::vector<std::string> lines;
    for (A angle : {A::ag0, A::ag90, A::ag180, A::ag270}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " angle " << Ord(angle));
      // The box grows with the scale while font and paddings stay as they are. On paper all scales
      // therefore give the same picture, and the expected numbers below hold for each of them.
      TPNDParagraph& p = doc.Para(20000 * scale, 10000 * scale, 50000 * scale, 30000 * scale);
      p.SetText("Padded");
      p.SetFontName("Arial");
      p.SetFontHeight(5);
      p.SetPaddingX(4);
      p.SetPaddingY(1.5f);
      p.SetAngle(angle);
      doc.Flush();
      ASSERT_EQ(p.TxtPoints().size(), 1u);
      const TQZLTxtInf l = p.TxtPoints()[0];
      EXPECT_EQ(l.bX, 4000) << "the wrap pads the box it is given once more";
      EXPECT_EQ(l.bY, 1500);
      const auto svg = Svg(p);
      lines.insert(lines.end(), svg.begin(), svg.end());

      // The painter: translate to the padded corner, turn, then draw at (bX, bY + ascent).
      const float x1 = 20, y1 = 10, x2 = 70, y2 = 40, a = p.Ascent() / 1000.0f;
      float ox = 0, oy = 0;
      // The corner where the text begins moves with the turn. At 90 degrees the text runs upwards
      // from the lower left, so PaddingX is taken off the bottom, 40 - 4 = 36, and PaddingY is
      // added on the left, 20 + 1.5 = 21.5.
      switch (angle) {
        case A::ag0: ox = x1 + 4; oy = y1 + 1.5f; break;
        case A::ag90: ox = x1 + 1.5f; oy = y2 - 4; break;
        case A::ag180: ox = x2 - 4; oy = y2 - 1.5f; break;
        case A::ag270: ox = x2 - 1.5f; oy = y1 + 4; break;
      }
      // u runs along the text and v across it down to the baseline, since SVG places text by its
      // baseline while the stored line position is the top.
      const float u = l.bX / 1000.0f, v = l.bY / 1000.0f + a;
      float ex = ox, ey = oy;
      // Turns the offset with the text. At 90 degrees u = 4 goes upwards, giving y = 36 - 4 = 32,
      // and v goes to the right, giving x = 21.5 + 1.5 + ascent.
      switch (angle) {
        case A::ag0: ex += u; ey += v; break;
        case A::ag90: ex += v; ey -= u; break;
        case A::ag180: ex -= u; ey -= v; break;
        case A::ag270: ex -= v; ey += u; break;
      }
      const std::string& t = svg.back();
      // Reads the number between the end of the key and the next quote. The key must occur in the
      // element; the first match counts.
      const auto attr = [&](const char* key) {
        const size_t at = t.find(key) + std::string(key).size();
        return std::stof(t.substr(at, t.find('"', at) - at));
      };
      EXPECT_NEAR(attr(" x=\""), ex, 0.006f);
      EXPECT_NEAR(attr("\" y=\""), ey, 0.006f);
    }
    // The golden file holds the output of scale 1 only; the larger scale is checked by the
    // computed positions alone.
    if (scale == 1) {
      ExpectGolden("paragraph_padded.svg", SvgFile(lines));
      ExpectWellFormed("paragraph_padded.svg");
    }
  }
}

TEST(ParagraphItem, SourceCodeMarkupOnlyForAnIdWithPascal) {
  ExpectFace("Courier New", false, "LiberationMono-Regular.ttf");
  const std::string text = "  // comment to do\r\ntype TBox = class(TObject) constructor Create;\r\nend;";
  // Counts include CR LF: 18 + 2 = 20 for the comment, 46 + 2 = 48 for the class line, and 4 for
  // the last, so the lines start at 1, 21 and 69.
  const TxtLines stored = {{1, 20, 0, 0}, {21, 48, 0, 5000}, {69, 4, 0, 10000}};
  TTextLabel doc;
  doc.SetOptions(TPondariOptions{TPondariOption::loUndoRedo});  // IDs differing only in case
  std::vector<std::string> lines;
  for (const char* id : {"pascal_unit", "Pascal_unit"}) {
    // The second paragraph is placed 30 mm below the first, recognised by the line list no longer
    // being empty.
    TPNDParagraph& p = doc.Para(5000, 5000 + 30000 * (lines.empty() ? 0 : 1), 110000, 25000);
    p.SetID(id);
    p.SetText(text);
    p.SetFontName("Courier New");
    p.SetFontHeight(4);
    p.SetFontColor(0xFF000080);
    doc.Flush();
    StoreLines(doc, p, stored);
    const auto svg = Svg(p, true);
    lines.insert(lines.end(), svg.begin(), svg.end());
  }
  ExpectGolden("paragraph_pascal.svg", SvgFile(lines));
  ExpectWellFormed("paragraph_pascal.svg");
  // Each paragraph adds four elements, its box and three lines. Index 1 is the comment line of the
  // first paragraph, 2 its class line, and 5 the comment line of the second.
  EXPECT_NE(lines[1].find("fill=\"#008000\""), std::string::npos);
  // The expected markup nests: "constructor" is bold as a whole, and the shorter words "const" and
  // "to" inside it are marked again. Changing how keywords are matched changes this string and the
  // golden file.
  EXPECT_NE(lines[2].find("<tspan font-weight=\"bold\"><tspan font-weight=\"bold\">const</tspan>ruc"
                          "<tspan font-weight=\"bold\">to</tspan>r</tspan>"),
            std::string::npos);
  EXPECT_EQ(lines[5].find("tspan"), std::string::npos) << "the ID test is case-sensitive";
  EXPECT_EQ(lines[5].find("#008000"), std::string::npos);
}

}  // namespace
}  // namespace pnd::test
