// The arrow line: setters and their undo commands, the shown text (fixed, measured, bound), the
// measured layout of its text and the split line, hit tests, snapping, extents, its SVG elements
// and its records.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/commands.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "document/data.h"
#include "foundation/message_catalogue.h"
#include "render/text/text_measure.h"
#include "support/item_svg.h"
#include "support/svg_text_fragments.h"
#include "support/test_support.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;
using test::TUserDecimal;

TPNDArrowLine& AddArrow(TLinesLabel& doc, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return static_cast<TPNDArrowLine&>(*doc.NewArrowLine(x1, y1, x2, y2));
}

using test::ItemSvg;

void ExpectLiberationSans() {
  int32_t a = 0, d = 0, w = 0;
  double r = 0;
  TPNDCalc::FontSettings("x", "Arial", 2500, false, false, a, d, w, r);
  ASSERT_TRUE(TPNDCalc::CurrentFaceFile().ends_with("LiberationSans-Regular.ttf")) << TPNDCalc::CurrentFaceFile();
}

TEST(ArrowLineTest, NewItemRecordsItsTwoSizeCommandsOnlyWithUndo) {
  TLinesLabel doc;
  const size_t before = doc.UndoCommands().size();
  TPNDArrowLine& a = AddArrow(doc, 0, 0, 10000, 0);
  EXPECT_EQ(a.BaseSizeFrom(), 2500);
  EXPECT_EQ(a.BaseSizeTo(), 2500);
  EXPECT_EQ(a.GetFromColor(), doc.Settings().FillTermColor());
  int sizes = 0;
  for (size_t i = before; i < doc.UndoCommands().size(); ++i) {
    const TPNDCmd& c = *doc.UndoCommands()[i];
    if (c.Kind() == kCmdBaseValue && (c.Index() == 3 || c.Index() == 4) && c.ItemID() == a.InID()) ++sizes;
  }
  EXPECT_EQ(sizes, 2);

  TLinesLabel quiet;
  quiet.SetOptions(TPondariOptions{});
  AddArrow(quiet, 0, 0, 10000, 0);
  EXPECT_TRUE(quiet.IsUndoEmpty());
}

TEST(ArrowLineTest, SettersRecordTheirCommandsAndClamp) {
  TLinesLabel doc;
  TPNDArrowLine& a = AddArrow(doc, 0, 0, 10000, 0);
  struct Case {
    const char* what;
    std::function<void()> set;
    int32_t kind;
    uint16_t index;
  };
  const Case cases[] = {
      {"LineType", [&] { a.SetLineType(TQZLineType::ii22); }, kCmdEnumValue, 0},
      {"FromType", [&] { a.SetFromType(TQZLTermType::ttArrow); }, kCmdEnumValue, 1},
      {"ToType", [&] { a.SetToType(TQZLTermType::ttCross); }, kCmdEnumValue, 2},
      {"FromColor", [&] { a.SetFromColor(0xFF010203); }, kCmdColor, 6},
      {"ToColor", [&] { a.SetToColor(0xFF040506); }, kCmdColor, 7},
      {"FontColor", [&] { a.SetFontColor(0xFF0000FF); }, kCmdColor, 3},
      {"Bold", [&] { a.SetBold(true); }, kCmdBool, 2},
      {"Italic", [&] { a.SetItalic(true); }, kCmdBool, 3},
      {"Underline", [&] { a.SetUnderline(true); }, kCmdBool, 4},
      {"FontName", [&] { a.SetFontName("Courier New"); }, kCmdTxt, 1},
      {"Text", [&] { a.SetText("abc"); }, kCmdTxt, 4},
      {"SizeFrom", [&] { a.SetSizeFrom(0.1f); }, kCmdBaseValue, 3},
      {"SizeTo", [&] { a.SetSizeTo(80); }, kCmdBaseValue, 4},
  };
  for (const Case& c : cases) {
    const size_t before = doc.UndoCommands().size();
    c.set();
    ASSERT_EQ(doc.UndoCommands().size(), before + 1) << c.what;
    EXPECT_EQ(doc.UndoCommands().back()->Kind(), c.kind) << c.what;
    EXPECT_EQ(doc.UndoCommands().back()->Index(), c.index) << c.what;
    c.set();  // the same value again records nothing
    EXPECT_EQ(doc.UndoCommands().size(), before + 1) << c.what;
  }
  EXPECT_EQ(a.BaseSizeFrom(), 500);
  EXPECT_EQ(a.BaseSizeTo(), 50000);
  // The base-unit setters record on every call, even for the stored value.
  const size_t before = doc.UndoCommands().size();
  a.SetBaseSizeFrom(500);
  EXPECT_EQ(doc.UndoCommands().size(), before + 1);
  a.SetBaseSizeFrom(70000);
  EXPECT_EQ(a.BaseSizeFrom(), 50000);

  // Font height: at least 1 mm, no command.
  const size_t fonts = doc.UndoCommands().size();
  a.SetFontHeight(0.5f);
  EXPECT_EQ(a.GetBaseFontHeight(), 1000);
  a.SetFontHeight(2.5f);
  EXPECT_EQ(a.GetBaseFontHeight(), 2500);
  EXPECT_EQ(doc.UndoCommands().size(), fonts);

  // Undo walks back through the facets.
  doc.Undo();  // SetBaseSizeFrom(70000)
  doc.Undo();  // SetBaseSizeFrom(500)
  doc.Undo();  // SizeTo
  EXPECT_EQ(a.BaseSizeTo(), 2500);
  doc.Undo();  // SizeFrom
  doc.Undo();  // Text
  EXPECT_EQ(a.GetText(), "");
  EXPECT_EQ(a.DText(), "");
}

TEST(ArrowLineTest, TextPositionSetsTheAngleOfHorizontalAndVerticalTexts) {
  TLinesLabel doc;
  TPNDArrowLine& a = AddArrow(doc, 0, 0, 10000, 10000);
  a.SetTextPos(TQZLTextPos::tpVert);
  EXPECT_EQ(a.AngleText(), -1.5707964f);
  a.SetTextPos(TQZLTextPos::tpAbove);
  EXPECT_EQ(a.AngleText(), -1.5707964f);  // until the next layout
  a.SetTextPos(TQZLTextPos::tpHorz);
  EXPECT_EQ(a.AngleText(), 0.0f);
}

TEST(ArrowLineTest, MeasuredLengthUsesTheUserSeparatorAndTheDocumentUnits) {
  struct Case {
    TQZLUnits units;
    const char* format;
    bool includeUnit;
    const char* decimal;
    int64_t scale;
    const char* text;
  };
  const Case cases[] = {
      {TQZLUnits::unMM, "", false, ".", 1, "50.00"},
      {TQZLUnits::unMM, "0.0", false, ".", 1, "50.0"},
      {TQZLUnits::unMM, "0.0", false, ",", 1, "50,0"},
      {TQZLUnits::unMM, "", true, ".", 1, "50.00 mm"},
      {TQZLUnits::unCM, "", true, ".", 1, "5.00 cm"},
      {TQZLUnits::unMM, "", false, ".", 10, "50.00"},  // the drawing scale does not enter
  };
  for (const Case& c : cases) {
    TUserDecimal locale(c.decimal);
    TLinesLabel doc;
    if (c.scale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(c.scale);
    }
    doc.SetUnits(c.units);
    doc.Measure().SetFormat(c.format);
    doc.Measure().SetIncludeUnit(c.includeUnit);
    TPNDArrowLine& a = AddArrow(doc, 0, 0, 30000, 40000);
    a.SetText("ignored");
    a.SetTextMeasure(true);
    a.Recalc(2);
    EXPECT_EQ(a.DText(), c.text) << c.format << " " << c.decimal;
    // SVG numbers keep their point whatever the user's separator.
    const std::vector<std::string> svg = ItemSvg(a);
    EXPECT_NE(svg.back().find("font-size=\"3.13\""), std::string::npos) << svg.back();
  }
}

TEST(ArrowLineTest, DataBinding) {
  TLinesLabel doc;
  TPNDArrowLine& a = AddArrow(doc, 0, 0, 30000, 0);
  a.SetText("fixed");
  a.SetData(TQZLFillType::ftField, "@Count1", "000");
  EXPECT_EQ(a.FillName(), "Count1");
  EXPECT_EQ(a.GetFormat(), "000");
  EXPECT_EQ(a.DText(), "Count1");
  EXPECT_EQ(a.SymFillName(), "@Count1");
  // Bound to a counter, it is a data item only while a print run fills counters.
  EXPECT_FALSE(a.IsData());
  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);
  EXPECT_TRUE(a.IsData());
  EXPECT_EQ(a.FillType(), TQZLFillType::ftNone);  // the document's data is not linked
  // Without a marker the given kind and the whole name are taken; "^" is no marker here.
  a.SetData(TQZLFillType::ftCsv, "^col", "");
  EXPECT_EQ(a.FillName(), "^col");
  a.SetData(TQZLFillType::ftField, "(Unassign)", "");
  EXPECT_FALSE(a.IsData());
  EXPECT_EQ(a.FillName(), "");
  EXPECT_EQ(a.DText(), "^col");  // left as it was

  // A language file that leaves the "Unassign" text empty unbinds nothing: the empty text is
  // not looked for in the names.
  const std::string language = std::string(PONDARI_TEST_TMP) + "/empty_unassign.lng";
  test::WriteFileBytes(language, "[List]\nlisUnassign=\n");
  TPNDMsg::LoadResources(language);
  ASSERT_EQ(TPNDMsg::GetListValue("Unassign"), "");
  a.SetData(TQZLFillType::ftField, "@Count2", "");
  const std::string bound = a.FillName();
  const bool isData = a.IsData();
  TPNDMsg::LoadResources("");
  EXPECT_EQ(bound, "Count2");
  EXPECT_TRUE(isData);
  // A name the source does not hold is no data item, though the binding stays.
  a.SetData(TQZLFillType::ftField, "?Batch", "");
  EXPECT_EQ(a.SymFillName(), "?Batch");
  EXPECT_FALSE(a.IsData());
  doc.Data().AddAskVal("Batch");
  EXPECT_TRUE(a.IsData());
}

TEST(ArrowLineTest, PickAndSnap) {
  TLinesLabel doc;
  TPNDArrowLine& h = AddArrow(doc, 10000, 5000, 30000, 5000);
  EXPECT_TRUE(h.PickTest(10000, 5400, 500, false));
  EXPECT_TRUE(h.PickTest(30000, 4600, 500, false));
  EXPECT_FALSE(h.PickTest(30300, 5000, 500, false));  // beyond the end, though within the band
  EXPECT_FALSE(h.PickTest(20000, 5600, 500, false));
  TPNDArrowLine& d = AddArrow(doc, 0, 0, 30000, 40000);
  EXPECT_TRUE(d.PickTest(15000 + 400, 20000 - 300, 500, false));   // 500 from the line
  EXPECT_FALSE(d.PickTest(15000 + 480, 20000 - 360, 500, false));  // 600

  TQZLRef ref;
  EXPECT_TRUE(d.SearchPoint(15300, 19800, 500, TQZLSnap::snMiddle, ref));
  EXPECT_EQ((TQZLPto{ref.bX, ref.bY}), (TQZLPto{15000, 20000}));
  EXPECT_TRUE(d.SearchPoint(29600, 40500, 500, TQZLSnap::snEnd, ref));
  EXPECT_EQ((TQZLPto{ref.bX, ref.bY}), (TQZLPto{30000, 40000}));
  ref.lbX = 0;
  ref.lbY = 40000;
  EXPECT_FALSE(d.SearchPoint(15000, 20000, 5000, TQZLSnap::snPerpendicular, ref));
  EXPECT_EQ(d.CenterPoint(), TQZLBase::Create(15000, 20000));
}

TEST(ArrowLineTest, MeasuredLayoutGivesTheTextAndTheBreakPoints) {
  ExpectLiberationSans();
  TLinesLabel doc;
  doc.BeginUpdate(true);
  TPNDArrowLine& a = AddArrow(doc, 10000, 20000, 70000, 20000);
  a.SetColor(0xFF808080);
  a.SetFontHeight(2.5f);
  a.SetFromType(TQZLTermType::ttArrow);
  a.SetToType(TQZLTermType::ttArrow);
  a.SetText("10 cm");
  doc.EndUpdate();
  EXPECT_NEAR(a.Ratio(), 0.8951, 0.0001);
  ASSERT_GT(a.TxtWidth(), 0);
  std::vector<std::string> svg = ItemSvg(a);
  ASSERT_EQ(svg.size(), 4u);  // line, two arrows (two wings each), text
  // Liberation Sans measured the text; above the line its em box ends on the line, so the baseline
  // lies the face's descent higher: 2.2377 x 434 / 2048 = 0.47.
  EXPECT_EQ(a.SVGFace(), test::LiberationSansFace());
  EXPECT_EQ(svg.back(),
            test::AsWritten("<text x=\"40\" y=\"20\" font-family=\"Arial\" font-size=\"2.24\"  fill=\"#000000\" "
                            "xml:space=\"preserve\"  text-anchor=\"middle\" alignment-baseline=\"text-after-edge\"  "
                            "transform=\"rotate(0.0 40 20)\">10 cm</text>",
                            test::LiberationSansFace(), {"19.53"}));
  EXPECT_EQ(svg.front(), "<line x1=\"10\" y1=\"20\" x2=\"70\" y2=\"20\"  stroke=\"#808080\" stroke-width=\"0.1\"/>");

  // The baseline for the em box's bottom edge (above), top edge (below) or middle (the rest) on the
  // line at y 20: up by the descent, down by the ascent (2.0258) or by half their difference.
  struct Case {
    TQZLTextPos pos;
    const char* y;
    bool split;
  };
  const Case cases[] = {
      {TQZLTextPos::tpAbove, "19.53", false},      {TQZLTextPos::tpBelow, "22.03", false},
      {TQZLTextPos::tpMiddle, "20.78", false},     {TQZLTextPos::tpMiddleRemove, "20.78", true},
      {TQZLTextPos::tpHorz, "20.78", true},        {TQZLTextPos::tpVert, "20.78", true},
  };
  const int64_t half = a.TxtWidth() / 2;
  for (const Case& c : cases) {
    a.SetTextPos(c.pos);
    a.Recalc(2);
    svg = ItemSvg(a);
    EXPECT_EQ(a.IsSplit(), c.split);
    EXPECT_EQ(svg.back().find("<text x=\"40\" y=\"" + std::string(c.y) + "\" "), 0u) << svg.back();
    EXPECT_EQ(svg.back().find("baseline"), std::string::npos) << svg.back();
    EXPECT_EQ(svg.size(), c.split ? 5u : 4u) << Ord(c.pos);
    if (c.pos == TQZLTextPos::tpMiddleRemove || c.pos == TQZLTextPos::tpHorz) {
      // The gap is the text's width around the middle, point 3 on the side of point 1.
      EXPECT_NEAR(static_cast<double>(a.GetPoint(3).bX), 40000.0 - half, 1.0);
      EXPECT_NEAR(static_cast<double>(a.GetPoint(4).bX), 40000.0 + half, 1.0);
    }
    if (c.pos == TQZLTextPos::tpVert) {
      // A vertical text crosses the line: the gap is the font height.
      EXPECT_EQ(a.GetPoint(3), (TQZLPto{38750, 20000}));
      EXPECT_EQ(a.GetPoint(4), (TQZLPto{41250, 20000}));
      // The text turns about the middle of the line; its baseline moves along the turned text.
      EXPECT_NE(svg.back().find("rotate(-90.0 40 20)"), std::string::npos);
    }
  }

  // An empty text never splits the line and writes no text element.
  a.SetTextPos(TQZLTextPos::tpMiddleRemove);
  a.SetText("");
  a.Recalc(2);
  EXPECT_FALSE(a.IsSplit());
  svg = ItemSvg(a);
  ASSERT_EQ(svg.size(), 3u);
  EXPECT_EQ(svg.front().find("<line x1=\"10\" y1=\"20\" x2=\"70\""), 0u);
  EXPECT_EQ(svg.back().find("<text"), std::string::npos);
}

TEST(ArrowLineTest, LayoutIsScaledWithTheDrawing) {
  ExpectLiberationSans();
  for (int64_t scale : {1, 10}) {
    TLinesLabel doc;
    if (scale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(scale);
    }
    TPNDArrowLine& a = AddArrow(doc, 0, 0, 60000 * scale, 0);
    a.SetText("10 cm");
    a.SetTextPos(TQZLTextPos::tpMiddleRemove);
    a.Recalc(2);
    // The text is measured on paper and laid out in the drawing: the gap is the paper width
    // times the scale (each break point rounded on its own).
    EXPECT_NEAR(static_cast<double>(a.GetPoint(4).bX - a.GetPoint(3).bX), static_cast<double>(a.TxtWidth() * scale),
                1.0);
    EXPECT_EQ(a.GetPoint(3).bX + a.GetPoint(4).bX, 60000 * scale);
    // The font size is not divided by the scale.
    EXPECT_NE(ItemSvg(a).back().find("font-size=\"3.13\""), std::string::npos);
  }
}

TEST(ArrowLineTest, ExtentsOfModelAndComponent) {
  TLinesLabel doc;
  TPNDArrowLine& a = AddArrow(doc, 10000, 20000, 50000, 20000);
  a.StoreBasePenWidth(301);
  a.SetFromType(TQZLTermType::ttArrow);
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  a.TPNDBaseArrowLine::CheckFit(minX, maxX, minY, maxY);  // the model: both points widened by the start marker
  EXPECT_EQ(minX, 7500);
  EXPECT_EQ(maxX, 52500);
  EXPECT_EQ(minY, 17500);
  EXPECT_EQ(maxY, 22500);

  minX = maxX = minY = maxY = -1;
  a.CheckFit(minX, maxX, minY, maxY);  // the component: half the pen width, no markers
  EXPECT_EQ(minX, 10000 - 150);
  EXPECT_EQ(maxX, 50000 + 150);
  EXPECT_EQ(minY, 20000 - 150);
  EXPECT_EQ(maxY, 20000 + 150);

  // A split line adds points 3 and 4, which a vertical text puts off the line only along it.
  TPNDArrowLine& v = AddArrow(doc, 10000, 10000, 10000, 40000);
  v.SetText("abc");
  v.SetTextPos(TQZLTextPos::tpHorz);
  v.Recalc(2);
  ASSERT_TRUE(v.IsSplit());
  minX = maxX = minY = maxY = -1;
  v.CheckFit(minX, maxX, minY, maxY);
  EXPECT_EQ(minY, 10000 - 50);
  EXPECT_EQ(maxY, 40000 + 50);
}

TEST(ArrowLineTest, RecordsRoundTrip) {
  TLinesLabel doc;
  doc.BeginUpdate(true);  // laid out when the bracket closes, as a read item is
  TPNDArrowLine& a = AddArrow(doc, 1000, 2000, 41000, 32000);
  a.SetLineType(TQZLineType::ii21);
  a.SetFromType(TQZLTermType::ttFillCircle);
  a.SetToType(TQZLTermType::ttRhombus);
  a.SetFromColor(0xFF102030);
  a.SetToColor(0x80405060);
  a.SetSizeFrom(1.5f);
  a.SetSizeTo(3.25f);
  a.SetBold(true);
  a.SetUnderline(true);
  a.SetFontName("Times New Roman");
  a.SetFontHeight(4);
  a.SetFontColor(0xFF0000FF);
  a.SetText("A & B");
  a.SetTextPos(TQZLTextPos::tpVert);
  a.SetData(TQZLFillType::ftField, "@Serial", "0.0");
  doc.EndUpdate();
  ASSERT_NE(a.GetPoint(3), TQZLPto{});
  const float textAngle = a.AngleText();  // the reads below empty the document
  const std::string bytes = Record(a);
  TBinaryWriter head;  // the kind and the common item record, before the arrow line's own fields
  head.WriteInt32(Ord(TQZLItemType::itArrowLine));
  a.TPNDBaseItem::WriteData(head);
  const nlohmann::ordered_json json = a.WriteJson();
  EXPECT_EQ(json["Font"]["Name"], "Times New Roman");
  EXPECT_EQ(json["TextAngle"], -1.571);
  EXPECT_EQ(json["Data"]["FillType"], Ord(TQZLFillType::ftCounter));

  auto& read = static_cast<TPNDArrowLine&>(doc.ReadRecord(bytes));
  EXPECT_EQ(Record(read), bytes);
  doc.PrintInfo().SetFillType(TQZLFillType::ftCounter);  // counters have values to show
  EXPECT_TRUE(read.IsData());
  EXPECT_EQ(read.DText(), "A & B");
  const std::string again = doc.ReadJsonObject(json).WriteJson().dump();
  EXPECT_EQ(again, json.dump());

  // Marker sizes and a font height outside the setters' ranges are brought into them, as the JSON
  // reader does, so that the record and its JSON object give the same arrow line.
  struct Case { int32_t size, fontHeight, storedSize, storedFont; };
  for (const Case& c : {Case{640255, 0, 50000, 1000}, Case{-3, -9, 500, 1000}}) {
    std::string patched = bytes;
    const size_t sizes = head.Size() + 2 + 2 + 4 + 4 + 4;  // after the marker kinds, line type, colours
    std::memcpy(patched.data() + sizes, &c.size, 4);
    std::memcpy(patched.data() + sizes + 4, &c.size, 4);
    const size_t font = sizes + 8 + 4 + 1 + static_cast<unsigned char>(patched[sizes + 12]);
    std::memcpy(patched.data() + font, &c.fontHeight, 4);
    auto& clamped = static_cast<TPNDArrowLine&>(doc.ReadRecord(patched));
    EXPECT_EQ(clamped.BaseSizeFrom(), c.storedSize);
    EXPECT_EQ(clamped.BaseSizeTo(), c.storedSize);
    EXPECT_FLOAT_EQ(clamped.GetFontHeight(), c.storedFont / 1000.0f);
  }
  // A font height beyond what a Single millimetre holds to the micrometre reads as its JSON gives
  // it back, so that both forms lay the text and the break points out alike.
  {
    std::string patched = bytes;
    const size_t sizes = head.Size() + 2 + 2 + 4 + 4 + 4;
    const size_t font = sizes + 8 + 4 + 1 + static_cast<unsigned char>(patched[sizes + 12]);
    const int32_t tall = 163'688'705;
    std::memcpy(patched.data() + font, &tall, 4);
    // Each read empties the document first.
    const std::string viaRecord = Record(doc.ReadRecord(patched));
    const nlohmann::ordered_json viaJson = doc.ItemAt(0).WriteJson();
    EXPECT_EQ(Record(doc.ReadJsonObject(viaJson)).substr(8), viaRecord.substr(8));
    EXPECT_EQ(viaRecord.substr(font, 4), std::string("\xFF\xB0\xC1\x09", 4));
  }
  // A text angle that is no number reads as 0 from the record, as its JSON (null) reads back (the
  // seed arrow_line_text_angle_nan of the item_stream corpus holds the record that showed it).
  for (float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    std::string patched = bytes;
    const size_t at = patched.rfind(std::string(reinterpret_cast<const char*>(&textAngle), 4));
    ASSERT_NE(at, std::string::npos);
    patched.replace(at, 4, reinterpret_cast<const char*>(&angle), 4);
    auto& read = static_cast<TPNDArrowLine&>(doc.ReadRecord(patched));
    const nlohmann::ordered_json j = read.WriteJson();
    EXPECT_TRUE(j["TextAngle"].is_number()) << j["TextAngle"];
    EXPECT_EQ(doc.ReadJsonObject(j).WriteJson().dump(), j.dump());
  }

  // A record of version 3000 ends before the binding.
  const std::string old = bytes.substr(0, bytes.size() - (1 + 4 + 1 + 3 + 2));
  auto& before = static_cast<TPNDArrowLine&>(doc.ReadRecord(old, 3000));
  EXPECT_FALSE(before.IsData());
  EXPECT_EQ(before.FillName(), "");
  EXPECT_EQ(before.GetText(), "A & B");
  // A JSON object below 3100 leaves the binding out too.
  EXPECT_FALSE(doc.ReadJsonObject(json, 3000).IsData());
}

TEST(ArrowLineTest, TextsAndFontNamesAreEscaped) {
  TLinesLabel doc;
  TPNDArrowLine& a = AddArrow(doc, 0, 0, 20000, 0);
  a.SetFontName("A&B \"Sans\"");
  a.SetText("x < y & z");
  const std::string text = ItemSvg(a).back();
  EXPECT_NE(text.find("font-family=\"A&amp;B &quot;Sans&quot;, "), std::string::npos) << text;
  EXPECT_NE(text.find(">x &lt; y &amp; z</text>"), std::string::npos) << text;
}

}  // namespace
}  // namespace pnd
