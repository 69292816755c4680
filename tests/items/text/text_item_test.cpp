// The single-line text: defaults, setters with their undo commands and reports, display width,
// data binding, JSON, binary record and SVG output.
#include <cstring>
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "document/data.h"
#include "foundation/box_layout.h"
#include "foundation/exceptions.h"
#include "render/text/text_shape.h"
#include "support/item_records.h"
#include "support/item_svg.h"
#include "text_fixture.h"

namespace pnd::test {
namespace {

using A = TQZLAngle;
using H = TQZLHorzAlign;
using V = TQZLVertAlign;

TEST(TextItem, NewTextHasTheDefaultsAndNoBox) {
  TTextLabel doc;
  TPNDText& t = doc.Text(10000, 20000);
  EXPECT_EQ(t.ItemType(), TQZLItemType::itText);
  EXPECT_EQ(t.GetFontName(), "Arial");
  EXPECT_FLOAT_EQ(t.GetFontHeight(), 10);
  EXPECT_EQ(t.GetFontColor(), 0xFF000000u);
  EXPECT_EQ(t.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(t.GetFilled());
  EXPECT_EQ(t.GetBaseRadio(), 0);
  EXPECT_EQ(t.BasePaddingX() + t.BasePaddingY(), 0);
  EXPECT_EQ(t.GetHorzAlign(), H::haLeft);
  EXPECT_EQ(t.GetVertAlign(), V::vaTop);
  EXPECT_EQ(t.GetAngle(), A::ag0);
  EXPECT_FLOAT_EQ(t.GetScaleX(), 1);
  EXPECT_FLOAT_EQ(t.GetInterline(), 1);
  EXPECT_FLOAT_EQ(t.GetPenWidth(), 0);
  EXPECT_EQ(t.FillName(), "");
  EXPECT_EQ(t.NumPoints(), 2);
  t.SetText("Hi");
  doc.Flush();
  const auto svg = ItemSvg(t);
  ASSERT_EQ(svg.size(), 1u);
  EXPECT_EQ(svg[0].rfind("<text", 0), 0u);
}

// ---- Setters ----

enum class TextReport { None, Update, Recalc };

struct TextSetterCase {
  const char* name;
  std::function<void(TPNDText&)> prepare;  // before recording starts (may measure)
  std::function<void(TPNDText&)> set;
  std::function<bool(const TPNDText&)> stored;
  int32_t cmdKind;  // 0: no command
  uint16_t cmdIndex;
  TextReport report;
};

TEST(TextItem, EverySetterClampsRecordsAndReportsAsDefined) {
  const auto none = [](TPNDText&) {};
  const auto measured8mm = [](TPNDText& t) {
    t.SetText("Radius");
    t.SetFontHeight(8);
  };
  const TextSetterCase cases[] = {
      {"Filled", none, [](TPNDText& t) { t.SetFilled(true); }, [](const TPNDText& t) { return t.GetFilled(); },
       kCmdBool, 1, TextReport::None},
      {"BackColor", none, [](TPNDText& t) { t.SetBackColor(0xFF112233); },
       [](const TPNDText& t) { return t.GetBackColor() == 0xFF112233; }, kCmdColor, 2, TextReport::Update},
      {"FontColor", none, [](TPNDText& t) { t.SetFontColor(0x80112233); },
       [](const TPNDText& t) { return t.GetFontColor() == 0x80112233; }, kCmdColor, 3, TextReport::Update},
      {"FontName", none, [](TPNDText& t) { t.SetFontName("Verdana"); },
       [](const TPNDText& t) { return t.GetFontName() == "Verdana"; }, kCmdTxt, 1, TextReport::Recalc},
      {"FontHeight raised to 1 mm", none, [](TPNDText& t) { t.SetFontHeight(0.5f); },
       [](const TPNDText& t) { return t.BaseFontHeight() == 1000; }, 0, 0, TextReport::Recalc},
      {"FontHeight", none, [](TPNDText& t) { t.SetFontHeight(12.3456f); },
       [](const TPNDText& t) { return t.BaseFontHeight() == 12346; }, 0, 0, TextReport::Recalc},
      {"PaddingX", none, [](TPNDText& t) { t.SetPaddingX(1.5f); },
       [](const TPNDText& t) { return t.BasePaddingX() == 1500; }, 0, 0, TextReport::None},
      {"PaddingY negative becomes 0", [](TPNDText& t) { t.SetPaddingY(3); }, [](TPNDText& t) { t.SetPaddingY(-2); },
       [](const TPNDText& t) { return t.BasePaddingY() == 0; }, 0, 0, TextReport::None},
      {"ScaleX above 2", none, [](TPNDText& t) { t.SetScaleX(5); },
       [](const TPNDText& t) { return t.ScaleX() == 2.0f; }, 0, 0, TextReport::Recalc},
      {"ScaleX below 0.4", none, [](TPNDText& t) { t.SetScaleX(0.1f); },
       [](const TPNDText& t) { return t.ScaleX() == 0.4f; }, 0, 0, TextReport::Recalc},
      {"ScaleX", none, [](TPNDText& t) { t.SetScaleX(1.25f); },
       [](const TPNDText& t) { return t.ScaleX() == 1.25f; }, 0, 0, TextReport::Recalc},
      {"ScaleX keeps two decimals, as JSON does", none, [](TPNDText& t) { t.SetScaleX(0.4962f); },
       [](const TPNDText& t) { return t.ScaleX() == 0.5f; }, 0, 0, TextReport::Recalc},
      {"Bold", none, [](TPNDText& t) { t.SetBold(true); }, [](const TPNDText& t) { return t.GetBold(); }, kCmdBool,
       2, TextReport::Recalc},
      {"Italic", none, [](TPNDText& t) { t.SetItalic(true); }, [](const TPNDText& t) { return t.GetItalic(); },
       kCmdBool, 3, TextReport::Recalc},
      {"Underline", none, [](TPNDText& t) { t.SetUnderline(true); },
       [](const TPNDText& t) { return t.GetUnderline(); }, kCmdBool, 4, TextReport::None},
      {"Strikeout", none, [](TPNDText& t) { t.SetStrikeout(true); },
       [](const TPNDText& t) { return t.Strikeout(); }, 0, 0, TextReport::None},
      {"Text", none, [](TPNDText& t) { t.SetText("a&b"); },
       [](const TPNDText& t) { return t.Text() == "a&b" && t.DisplayText() == "a&b"; }, kCmdTxt, 2, TextReport::Recalc},
      {"Radio clamped to half the line", measured8mm, [](TPNDText& t) { t.SetRadio(20); },
       [](const TPNDText& t) { return t.GetBaseRadio() == 4000; }, 0, 0, TextReport::None},
      {"Radio before any measurement", none, [](TPNDText& t) { t.SetRadio(20); },
       [](const TPNDText& t) { return t.GetBaseRadio() == 20000; }, 0, 0, TextReport::None},
      {"BaseRadio", none, [](TPNDText& t) { t.SetBaseRadio(700); },
       [](const TPNDText& t) { return t.GetBaseRadio() == 700; }, 0, 0, TextReport::Update},
      {"Angle", none, [](TPNDText& t) { t.SetAngle(A::ag90); },
       [](const TPNDText& t) { return t.GetAngle() == A::ag90; }, 0, 0, TextReport::None},
      {"HorzAlign", none, [](TPNDText& t) { t.SetHorzAlign(H::haRight); },
       [](const TPNDText& t) { return t.GetHorzAlign() == H::haRight; }, 0, 0, TextReport::None},
      {"VertAlign", none, [](TPNDText& t) { t.SetVertAlign(V::vaBottom); },
       [](const TPNDText& t) { return t.GetVertAlign() == V::vaBottom; }, 0, 0, TextReport::None},
      {"DispWidth at the measured width", measured8mm, [](TPNDText& t) { t.SetDispWidth(t.MeasuredWidth()); },
       [](const TPNDText& t) { return t.DispWidth() == 0; }, 0, 0, TextReport::Recalc},
      {"DispWidth", measured8mm, [](TPNDText& t) { t.SetDispWidth(5000); },
       [](const TPNDText& t) { return t.DispWidth() == 5000; }, 0, 0, TextReport::Recalc},
      {"SetData", none, [](TPNDText& t) { t.SetData(TQZLFillType::ftNone, "~Name", "0.00"); },
       [](const TPNDText& t) { return t.FillName() == "Name" && t.GetFormat() == "0.00"; }, 0, 0, TextReport::Recalc},
  };
  for (const TextSetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextLabel doc;
    TPNDText& t = doc.Text(10000, 10000);
    c.prepare(t);
    doc.Flush();
    const size_t before = doc.UndoCount();
    c.set(t);
    EXPECT_TRUE(c.stored(t));
    if (c.cmdKind == 0) {
      EXPECT_EQ(doc.UndoCount(), before);
    } else {
      ASSERT_EQ(doc.UndoCount(), before + 1);
      EXPECT_EQ(doc.TopUndo()->Kind(), c.cmdKind);
      EXPECT_EQ(doc.TopUndo()->Index(), c.cmdIndex);
      EXPECT_EQ(doc.TopUndo()->ItemID(), t.InID());
    }
    const bool queued = doc.CalcQueueCount() > 0;
    const bool update = doc.States().Contains(TPondariState::lsUpdate);
    const TextReport got = queued ? TextReport::Recalc : (update ? TextReport::Update : TextReport::None);
    EXPECT_EQ(got, c.report);
    // The same value again changes nothing and records nothing.
    const size_t after = doc.UndoCount();
    c.set(t);
    EXPECT_EQ(doc.UndoCount(), after);
  }
}

TEST(TextItem, UndoRestoresThroughTheFacets) {
  TTextLabel doc;
  TPNDText& t = doc.Text(10000, 10000);
  doc.Flush();
  t.SetFontName("Verdana");
  t.SetText("new");
  t.SetBold(true);
  t.SetFontColor(0xFF00FF00);
  t.SetBackColor(0xFF0000FF);
  t.SetFilled(true);
  for (int i = 0; i < 6; ++i) doc.Undo();
  EXPECT_EQ(t.GetFontName(), "Arial");
  EXPECT_EQ(t.Text(), "");
  EXPECT_FALSE(t.GetBold());
  EXPECT_EQ(t.GetFontColor(), 0xFF000000u);
  EXPECT_EQ(t.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(t.GetFilled());
}

// ---- Geometry and display width ----

TEST(TextItem, BoundsHoldTheMeasuredSizeAndPaddingsAroundTheAnchor) {
  TTextLabel doc;
  TPNDText& t = doc.Text(50000, 40000);
  t.SetText("Box");
  t.SetPaddingX(2);
  t.SetPaddingY(1);
  doc.Flush();
  const int64_t w = t.MeasuredWidth() + 4000, h = t.MeasuredHeight() + 2000;
  EXPECT_EQ(t.MeasuredHeight(), 10000);
  EXPECT_EQ(t.GetPoint(2).bX, 50000 + w);
  EXPECT_EQ(t.GetPoint(2).bY, 40000 + h);
  struct {
    A angle;
    H h;
    V v;
    TQZLRect r;
  } const cases[] = {
      {A::ag0, H::haLeft, V::vaTop, {50000, 40000, 50000 + w, 40000 + h}},
      {A::ag0, H::haRight, V::vaBottom, {50000 - w, 40000 - h, 50000, 40000}},
      {A::ag90, H::haLeft, V::vaTop, {50000, 40000 - w, 50000 + h, 40000}},
      {A::ag180, H::haLeft, V::vaTop, {50000 - w, 40000 - h, 50000, 40000}},
      {A::ag270, H::haLeft, V::vaTop, {50000 - h, 40000, 50000, 40000 + w}},
  };
  for (const auto& c : cases) {
    t.SetAngle(c.angle);
    t.SetHorzAlign(c.h);
    t.SetVertAlign(c.v);
    EXPECT_EQ(t.BoundsRect(), c.r) << Ord(c.angle) << Ord(c.h) << Ord(c.v);
  }
}

TEST(TextItem, DisplayWidthKeepsThePaddingAlongTheTextAtEveryAngle) {
  TTextLabel doc;
  TPNDText& t = doc.Text(60000, 45000);
  t.SetText("A display width test");
  t.SetPaddingX(3);
  t.SetPaddingY(1);
  doc.Flush();
  const int32_t d = 20000;
  ASSERT_GT(t.MeasuredWidth(), d);
  t.SetDispWidth(d);
  EXPECT_EQ(t.GetEffectiveWidth(), d);
  for (A angle : {A::ag0, A::ag90, A::ag180, A::ag270}) {
    for (H h : {H::haLeft, H::haCenter, H::haRight}) {
      SCOPED_TRACE(testing::Message() << "angle " << Ord(angle) << " align " << Ord(h));
      t.SetAngle(angle);
      t.SetHorzAlign(h);
      const bool turned = angle == A::ag90 || angle == A::ag270;
      const TQZLRect b = t.BoundsRect(), r = t.GetDisplayBoundsRect();
      // Along the text: the display width and a padding of PaddingX on both sides; across it the
      // box is unchanged.
      EXPECT_EQ(turned ? r.GetHeight() : r.GetWidth(), d + 6000);
      EXPECT_EQ(turned ? r.GetWidth() : r.GetHeight(), turned ? b.GetWidth() : b.GetHeight());
      // The handle sits where the display box ends, and dragging it there gives the width back.
      const TQZLRect hr = t.GetDispWidthHandleRect();
      const int64_t hx = (hr.Left + hr.Right) / 2, hy = (hr.Top + hr.Bottom) / 2;
      EXPECT_EQ(turned ? hr.GetHeight() : hr.GetWidth(), 1500);
      if (h != H::haCenter) {
        const bool endAtMin = (angle == A::ag90 || angle == A::ag180) == (h == H::haLeft);
        const int64_t edge = turned ? (endAtMin ? r.Top : r.Bottom) : (endAtMin ? r.Left : r.Right);
        EXPECT_EQ(turned ? hy : hx, edge + (endAtMin ? 3000 : -3000));
      }
      t.SetDispWidthFromMouse(hx, hy);
      EXPECT_EQ(t.DispWidth(), d);
    }
  }
  t.SetDispWidth(t.MeasuredWidth() + 1);
  EXPECT_EQ(t.DispWidth(), 0);
  EXPECT_EQ(t.GetEffectiveWidth(), t.MeasuredWidth());
  EXPECT_EQ(t.GetDisplayBoundsRect(), t.BoundsRect());
}

TEST(TextItem, DraggingTheHandleOfACentredText) {
  TTextLabel doc;
  TPNDText& t = doc.Text(60000, 45000);
  t.SetText("Centred text wider than six millimetres");
  t.SetHorzAlign(H::haCenter);
  doc.Flush();
  ASSERT_GT(t.MeasuredWidth(), 6000);
  const TQZLBase c = t.CenterPoint();
  t.SetDispWidthFromMouse(c.X + 3000, c.Y);
  EXPECT_EQ(t.DispWidth(), 6000);
  t.SetDispWidthFromMouse(c.X + 400, c.Y);
  EXPECT_EQ(t.DispWidth(), 1000);
  EXPECT_FALSE(t.PickDispWidthHandle(c.X + 500, c.Y, 100)) << "only a data-bound text offers the handle";
  t.SetData(TQZLFillType::ftNone, "@Counter", "");
  doc.Flush();
  const TQZLRect hr = t.GetDispWidthHandleRect();
  EXPECT_TRUE(t.PickDispWidthHandle(hr.Right + 100, hr.Top, 100));
  EXPECT_FALSE(t.PickDispWidthHandle(hr.Right + 101, hr.Top, 100));
}

TEST(TextItem, MovesStopAtTheLabelEdges) {
  TTextLabel doc;
  TPNDText& t = doc.Text(1000, 2000);
  t.SetText("Edge");
  doc.Flush();
  float ax = -5, ay = -5;
  t.CheckMove(ax, ay);
  EXPECT_FLOAT_EQ(ax, -1);
  EXPECT_FLOAT_EQ(ay, -2);
  const float right = t.BoundsRect().Right / 1000.0f;
  ax = 500;
  ay = 0;
  t.CheckMove(ax, ay);
  EXPECT_FLOAT_EQ(ax, 120 - right);
  int64_t dx = -5000, dy = 100000;
  t.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dx, -1000);
  EXPECT_EQ(dy, 90000 - t.BoundsRect().Bottom);
}

// ---- Data binding ----

TEST(TextItem, DataNamesBindByTheirPrefix) {
  struct {
    const char* name;
    TQZLFillType type;
    TQZLFillType expect;
    const char* field;
    const char* sym;
  } const cases[] = {
      {"@Counter1", TQZLFillType::ftNone, TQZLFillType::ftCounter, "Counter1", "@Counter1"},
      {"{price", TQZLFillType::ftNone, TQZLFillType::ftJson, "price", "{price"},
      {"~Name", TQZLFillType::ftNone, TQZLFillType::ftField, "Name", "~Name"},
      {"=Sizes", TQZLFillType::ftNone, TQZLFillType::ftList, "Sizes", "=Sizes"},
      {"?Lot", TQZLFillType::ftNone, TQZLFillType::ftAsk, "Lot", "?Lot"},
      {"Column", TQZLFillType::ftCsv, TQZLFillType::ftCsv, "Column", "^Column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTextLabel doc;
    TPNDText& t = doc.Text(1000, 1000);
    t.SetText("Design");
    doc.Flush();
    const size_t undo = doc.UndoCount();
    t.SetData(c.type, c.name, "0");
    EXPECT_EQ(doc.UndoCount(), undo);
    EXPECT_EQ(t.FillName(), c.field);
    EXPECT_EQ(t.SymFillName(), c.sym);
    EXPECT_EQ(t.Text(), c.field);
    EXPECT_EQ(t.DisplayText(), c.field);
    // The document's data is not linked: the item answers no fill type.
    EXPECT_EQ(t.FillType(), TQZLFillType::ftNone);
    // A written and re-read binding keeps the source.
    EXPECT_EQ(t.WriteJson()["Data"]["FillType"], Ord(c.expect));
  }
}

TEST(TextItem, UnassignUnbindsAndKeepsTheText) {
  TTextLabel doc;
  TPNDText& t = doc.Text(1000, 1000);
  t.SetData(TQZLFillType::ftNone, "~Name", "");
  t.SetText("Shown");  // not linked: the binding stays
  EXPECT_EQ(t.FillName(), "Name");
  EXPECT_EQ(t.Text(), "Shown");
  t.SetData(TQZLFillType::ftField, "(Unassign)", "");
  EXPECT_EQ(t.FillName(), "");
  EXPECT_EQ(t.SymFillName(), "");
  EXPECT_EQ(t.Text(), "Shown");
  EXPECT_FALSE(t.IsData());
}

TEST(TextItem, APastedTextLiesOneStepFurtherAndIsSelected) {
  TTextLabel doc;
  TPNDText& t = doc.Text(10000, 20000);
  t.SetText("Copy");
  const std::string record = ItemRecord(t).substr(4);
  TBinaryReader r(record);
  TPNDText& copy = TPNDText::CreateFromStream(doc, 3200, TQZLReadType::rdPaste, r);
  EXPECT_EQ(copy.GetPoint(1).bX, 12000);
  EXPECT_EQ(copy.GetPoint(1).bY, 22000);
  EXPECT_NE(copy.InID(), t.InID());
  EXPECT_TRUE(doc.IsSelected(&copy));
  EXPECT_EQ(copy.Text(), "Copy");
}

// ---- Persistence ----

TPNDText& ConfiguredText(TTextLabel& doc) {
  TPNDText& t = doc.Text(12345, 23456);
  t.SetText("Lot <7> & \"B\"");
  t.SetFontName("Verdana");
  t.SetFontHeight(4.5f);
  t.SetBold(true);
  t.SetUnderline(true);
  t.SetFontColor(0x80102030);
  t.SetFilled(true);
  t.SetBackColor(0xFFEEDDCC);
  t.SetPaddingX(1.25f);
  t.SetPaddingY(0.5f);
  t.SetScaleX(1.25f);
  t.SetHorzAlign(H::haCenter);
  t.SetVertAlign(V::vaBottom);
  t.SetAngle(A::ag270);
  t.SetRadio(0.75f);
  t.SetPenWidth(0.2f);
  doc.Flush();
  return t;
}

TEST(TextItem, JsonRoundTripAndGoldenObject) {
  TTextLabel doc;
  TPNDText& t = ConfiguredText(doc);
  t.SetData(TQZLFillType::ftNone, "{lot", "000");
  t.SetDispWidth(3000);
  doc.Flush();
  const auto j = t.WriteJson();
  ExpectGolden("text_object.json", j.dump(1, '\t') + "\n");

  TTextLabel other;
  TPNDText& back = TPNDText::CreateFromJson(other, 3200, j);
  // Point 2 follows from the measurement, as in the source.
  other.Flush();
  EXPECT_EQ(back.WriteJson(), j);
  EXPECT_EQ(back.DisplayText(), "lot");
}

TEST(TextItem, AbsentJsonKeysReadAsTheirDefaults) {
  TTextLabel doc;
  TPNDText& t = TPNDText::CreateFromJson(doc, 3200, nlohmann::ordered_json::parse(R"({"Type": 10, "ID": "T"})"));
  EXPECT_FLOAT_EQ(t.ScaleX(), 0.4f);
  EXPECT_EQ(t.BaseFontHeight(), 1000);
  EXPECT_EQ(t.GetFontName(), "");
  EXPECT_EQ(t.GetFontColor(), 0u);
  EXPECT_EQ(t.GetBackColor(), 0u);
  EXPECT_FALSE(t.GetFilled());
  EXPECT_EQ(t.GetHorzAlign(), H::haLeft);
  EXPECT_EQ(t.GetVertAlign(), V::vaTop);
  EXPECT_EQ(t.DispWidth(), 0);
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.FillName(), "");
  EXPECT_FLOAT_EQ(t.GetRadio(), 0);
  // An alignment outside its enumeration is refused, not stored.
  EXPECT_THROW(TPNDText::CreateFromJson(doc, 3200, nlohmann::ordered_json::parse(R"({"HorzAlign": 9})")),
               ERangeError);
}

TEST(TextItem, BinaryRecordMatchesTheFixtureAndReadsBack) {
  TTextLabel doc;
  TPNDText& t = ConfiguredText(doc);
  t.SetData(TQZLFillType::ftNone, "=Sizes", "");
  const std::string bytes = ItemRecord(t);
  ExpectGolden("text_record.hex", HexDump(bytes) + "\n");

  TTextLabel other;
  TBinaryReader r(std::string_view(bytes).substr(4));
  TPNDText& back = TPNDText::CreateFromStream(other, 3200, TQZLReadType::rdNormal, r);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(ItemRecord(back), bytes);

  // A fill type outside the enumeration (the Int16 six bytes from the end) is refused.
  std::string bad = bytes;
  bad[bad.size() - 6] = 42;
  TBinaryReader rb(std::string_view(bad).substr(4));
  EXPECT_THROW(TPNDText::CreateFromStream(other, 3200, TQZLReadType::rdNormal, rb), ERangeError);
}

// A record and its JSON object give the same text: the record reader keeps the setters' ranges for
// the font height, the paddings and the horizontal scale (two decimals, as JSON writes it).
TEST(TextItem, RecordValuesOutsideTheSettersRangesAreBroughtIntoThem) {
  TTextLabel doc;
  TPNDText& t = ConfiguredText(doc);
  TBinaryWriter head;
  head.WriteInt32(Ord(TQZLItemType::itText));
  t.TPNDBaseItem::WriteData(head);
  const size_t at = head.Size();  // font height, radius, display width, paddings, scale
  struct Case { int32_t fontHeight, padding; float scale; float heightMM, paddingMM, scaleX; };
  const Case cases[] = {{0, -5, 0.0f, 1.0f, 0.0f, 0.4f}, {-7, -1, 9.5f, 1.0f, 0.0f, 2.0f}, {1000, 0, 0.4962f, 1.0f, 0.0f, 0.5f}};
  for (const Case& c : cases) {
    std::string bytes = ItemRecord(t);
    auto put = [&](size_t offset, const void* v) { std::memcpy(bytes.data() + offset, v, 4); };
    put(at, &c.fontHeight);
    put(at + 12, &c.padding);
    put(at + 16, &c.padding);
    put(at + 20, &c.scale);
    TTextLabel other;
    TBinaryReader r(std::string_view(bytes).substr(4));
    TPNDText& back = TPNDText::CreateFromStream(other, 3200, TQZLReadType::rdNormal, r);
    EXPECT_FLOAT_EQ(back.GetFontHeight(), c.heightMM);
    EXPECT_FLOAT_EQ(back.GetPaddingX(), c.paddingMM);
    EXPECT_FLOAT_EQ(back.GetPaddingY(), c.paddingMM);
    EXPECT_FLOAT_EQ(back.ScaleX(), c.scaleX);
  }
  // Beyond what a Single holds to the micrometre (16 m), the record's font height and paddings take
  // the value the setter would give, so the text's size, and with it its second point, is the
  // same whether it comes from the record or from the JSON object (1,397,245,508 µm had read as
  // 1,397,245,500 from JSON).
  std::string bytes = ItemRecord(t);
  const int32_t far[4] = {2000000001, 0, 0, 1397245508};  // font height, radius, width, padding X
  std::memcpy(bytes.data() + at, far, sizeof far);
  std::memcpy(bytes.data() + at + 16, &far[3], 4);
  TTextLabel fromRecord;
  TBinaryReader r(std::string_view(bytes).substr(4));
  TPNDText& back = TPNDText::CreateFromStream(fromRecord, 3200, TQZLReadType::rdNormal, r);
  fromRecord.Flush();
  EXPECT_EQ(back.BasePaddingX(), 1397245500);
  EXPECT_EQ(back.BasePaddingY(), 1397245500);
  TTextLabel fromJson;
  TPNDText& again = TPNDText::CreateFromJson(fromJson, 3200, back.WriteJson());
  fromJson.Flush();
  EXPECT_EQ(again.BaseFontHeight(), back.BaseFontHeight());
  EXPECT_EQ(again.BasePaddingX(), back.BasePaddingX());
  EXPECT_EQ(again.GetPoint(2), back.GetPoint(2));
  EXPECT_EQ(ItemRecord(again), ItemRecord(back));
}

// A stored radius beyond half the measured height is kept by both readers: only an edit is limited
// by the height (the JSON reader had cut it to half the height the record reader kept).
TEST(TextItem, AStoredRadiusBeyondHalfTheHeightReadsTheSameFromBothForms) {
  TTextLabel doc;
  TPNDText& t = ConfiguredText(doc);
  doc.Flush();
  t.SetBaseRadio(t.MeasuredHeight() * 3);
  const auto j = t.WriteJson();
  TTextLabel other;
  TPNDText& fromJson = TPNDText::CreateFromJson(other, 3200, j);
  other.Flush();
  EXPECT_EQ(fromJson.GetBaseRadio(), t.GetBaseRadio());
  EXPECT_EQ(fromJson.WriteJson(), j);
  const std::string bytes = ItemRecord(t);
  TBinaryReader r(std::string_view(bytes).substr(4));
  EXPECT_EQ(TPNDText::CreateFromStream(other, 3200, TQZLReadType::rdNormal, r).GetBaseRadio(), t.GetBaseRadio());
}

// ---- SVG ----

TEST(TextItem, SvgAtEveryQuarterTurnAndAlignment) {
  ExpectFace("Arial", false, "LiberationSans-Regular.ttf");
  for (bool box : {false, true}) {
    TTextLabel doc;
    std::vector<std::string> lines;
    for (A angle : {A::ag0, A::ag90, A::ag180, A::ag270}) {
      for (H h : {H::haLeft, H::haCenter, H::haRight, H::haJustify}) {
        for (V v : {V::vaTop, V::vaCenter, V::vaBottom}) {
          TPNDText& t = doc.Text(60000, 45000);
          t.SetText("Ag");
          t.SetFontHeight(5);
          t.SetAngle(angle);
          t.SetHorzAlign(h);
          t.SetVertAlign(v);
          if (box) {
            t.SetFilled(true);
            t.SetBackColor(0x80FFFF00);
            t.SetPenWidth(0.2f);
            t.SetRadio(1);
            t.SetColor(0xFF0000FF);
          }
        }
      }
    }
    doc.Flush();
    for (int i = 0; i < doc.ItemsCount(); ++i) {
      const auto svg = ItemSvg(doc.ItemAt(i));
      lines.insert(lines.end(), svg.begin(), svg.end());
    }
    const std::string name = box ? "text_turns_box.svg" : "text_turns.svg";
    ExpectGolden(name, SvgFile(lines));
    ExpectWellFormed(name);
  }
}

// The product names of a shop in every script, each in the default font, Verdana and a face that
// covers its script; the columns start, centre and end at their x. The file is the viewers' check
// that every script comes out in order and where it was measured.
TEST(TextItem, SvgOfEveryScriptInOrderWithTheFacesMeasured) {
  struct Sample {
    const char* text;
    const char* coveringFace;
  };
  const Sample samples[] = {
      {"منتج عربي ١٢٣", "Noto Sans Arabic"},   {"מוצר עברי", "Noto Sans Hebrew"},
      {"उत्पाद हिन्दी", "Noto Sans Devanagari"}, {"สินค้าไทย", "Noto Sans Thai"},
      {"中文产品名称", "Noto Sans CJK SC"},     {"日本語の製品", "Noto Sans CJK JP"},
      {"한국어 제품", "Noto Sans CJK KR"},      {"Box 📦 ✓", "Noto Color Emoji"},
      {"e\u0301te\u0301", "DejaVu Sans"},      {"AVAW מחיר 12 AVAW", "Noto Sans Hebrew"},
      {"מחיר AVAW 12", "Noto Sans Hebrew"},
  };
  for (const Sample& s : samples) {
    const TShapeFace* face = ShapeFaceFor(s.coveringFace, false, false);
    if (!face || face->family != s.coveringFace) GTEST_SKIP() << s.coveringFace << " is not installed";
  }
  TTextLabel doc;
  const int32_t columns[] = {3000, 60000, 117000};
  const H aligns[] = {H::haLeft, H::haCenter, H::haRight};
  for (size_t row = 0; row < std::size(samples); ++row) {
    for (size_t column = 0; column < 3; ++column) {
      TPNDText& t = doc.Text(columns[column], 3000 + static_cast<int32_t>(row) * 7800);
      t.SetFontName(column == 0 ? "Arial" : column == 1 ? "Verdana" : samples[row].coveringFace);
      t.SetFontHeight(4);
      t.SetHorzAlign(aligns[column]);
      t.SetVertAlign(V::vaTop);
      t.SetText(samples[row].text);
    }
  }
  doc.Flush();
  std::vector<std::string> lines;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const auto svg = ItemSvg(doc.ItemAt(i));
    lines.insert(lines.end(), svg.begin(), svg.end());
  }
  const std::string file = SvgFile(lines);
  ExpectGolden("text_scripts.svg", file);
  ExpectWellFormed("text_scripts.svg");
  // Right-to-left paragraphs are one piece each with their direction; Latin beside Hebrew in a
  // left-to-right paragraph is still cut at its kerned pairs, outside the Hebrew.
  EXPECT_NE(file.find("direction=\"rtl\" unicode-bidi=\"embed\" text-anchor=\"end\">מוצר עברי</tspan>"), std::string::npos);
  EXPECT_NE(file.find("\">W מחיר 12 A</tspan>"), std::string::npos);
  EXPECT_NE(file.find("font-family=\"Verdana, 'DejaVu Sans', 'Noto Sans Devanagari', sans-serif\""), std::string::npos);
}

TEST(TextItem, SvgWithScaleDataNameAndEscapedFontName) {
  ExpectFace("Arial", false, "LiberationSans-Regular.ttf");
  TTextLabel doc;
  TPNDText& scaled = doc.Text(10000, 10000);
  scaled.SetText("Scaled");
  scaled.SetScaleX(1.5f);
  TPNDText& scaledTurned = doc.Text(30000, 60000);
  scaledTurned.SetText("Scaled");
  scaledTurned.SetScaleX(0.75f);
  scaledTurned.SetAngle(A::ag90);
  TPNDText& bound = doc.Text(10000, 30000);
  bound.SetText("Design");
  bound.SetData(TQZLFillType::ftNone, "~Product<Name>", "");
  bound.SetBold(true);
  bound.SetItalic(true);
  bound.SetUnderline(true);
  doc.Flush();
  std::vector<std::string> lines;
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    const auto svg = ItemSvg(doc.ItemAt(i), TQZLExportSVG::svCurrentUnit, 1, true);
    lines.insert(lines.end(), svg.begin(), svg.end());
  }
  ExpectGolden("text_scale_data.svg", SvgFile(lines));
  ExpectWellFormed("text_scale_data.svg");

  // The font name is an attribute value like any other: escaped, so that the file stays XML.
  TPNDText& named = doc.Text(10000, 45000);
  named.SetFontName("A&B \"Sans\"");
  named.SetText("Font");
  doc.Flush();
  // The stand-in face's family and the generic family follow it.
  EXPECT_NE(ItemSvg(named).back().find("font-family=\"A&amp;B &quot;Sans&quot;, '"), std::string::npos);
  TPNDParagraph& para = doc.Para(10000, 50000, 50000, 20000);
  para.SetFontName("A<B>");
  para.SetText("Font");
  doc.Flush();
  EXPECT_NE(ItemSvg(para).back().find("font-family=\"A&lt;B&gt;, '"), std::string::npos);
}

// The SVG anchor of a padded text is the point the drawing aligns the text on: the drawing's
// origin (the text's top-left corner, turned with the text) plus the aligned share of the text's
// width and height along the turned axes.
TEST(TextItem, PaddedTextAnchorAgreesWithTheDrawingAtEveryQuarterTurn) {
  for (int64_t scale : {int64_t{1}, int64_t{5}}) {
    TTextLabel doc;
    if (scale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(scale);
    }
    std::vector<std::string> lines;
    for (A angle : {A::ag0, A::ag90, A::ag180, A::ag270}) {
      for (H h : {H::haLeft, H::haCenter, H::haRight}) {
        for (V v : {V::vaTop, V::vaCenter, V::vaBottom}) {
          SCOPED_TRACE(testing::Message() << "scale " << scale << " angle " << Ord(angle) << " h " << Ord(h)
                                          << " v " << Ord(v));
          TPNDText& t = doc.Text(60000 * scale, 45000 * scale);
          t.SetText("Pad");
          t.SetFontHeight(4);
          t.SetPaddingX(3);
          t.SetPaddingY(1);
          t.SetAngle(angle);
          t.SetHorzAlign(h);
          t.SetVertAlign(v);
          t.SetPenWidth(0.1f);
          t.Recalc(2);
          const auto svg = ItemSvg(t);
          lines.insert(lines.end(), svg.begin(), svg.end());

          const float E = t.MeasuredWidth() / 1000.0f, Hh = t.MeasuredHeight() / 1000.0f;
          float ox = 0, oy = 0;
          TextBoxOrigin(ox, oy, h, 60, 45, 3, 1, E, Hh, v, angle);
          const float su = h == H::haLeft ? 0 : (h == H::haCenter ? E / 2 : E);
          const float sv = v == V::vaTop ? 0 : (v == V::vaCenter ? Hh / 2 : Hh);
          float ax = ox, ay = oy;
          switch (angle) {
            case A::ag0: ax += su; ay += sv; break;
            case A::ag90: ax += sv; ay -= su; break;
            case A::ag180: ax -= su; ay -= sv; break;
            case A::ag270: ax -= sv; ay += su; break;
          }
          const std::string& text = svg.back();
          const auto attr = [&](const char* key) {
            const size_t at = text.find(key) + std::string(key).size();
            return std::stof(text.substr(at, text.find('"', at) - at));
          };
          // A turned text turns about the anchor; y is the baseline, below the anchor along the
          // turned text by the ascent (top), half of ascent minus descent (centre) or minus the
          // descent (bottom) of the font size written: Liberation Sans, 1854 and 434 of 2048.
          const float size = static_cast<float>(t.GetFontHeight() * t.Ratio());
          const float shift = v == V::vaTop      ? size * 1854 / 2048
                              : v == V::vaCenter ? size * (1854 - 434) / 4096
                                                 : -size * 434 / 2048;
          EXPECT_NEAR(attr(" x=\""), ax, 0.006f);
          EXPECT_NEAR(attr("\" y=\""), ay + shift, 0.006f);
          if (angle != A::ag0) {
            const size_t centre = text.find(' ', text.find("rotate(")) + 1;
            const size_t blank = text.find(' ', centre);
            EXPECT_NEAR(std::stof(text.substr(centre, blank - centre)), ax, 0.006f);
            EXPECT_NEAR(std::stof(text.substr(blank + 1, text.find(')', blank) - blank - 1)), ay, 0.006f);
          }
          // The box holds the text and both paddings on the text's own sides.
          const TQZLRect b = t.BoundsRect();
          const bool turned = angle == A::ag90 || angle == A::ag270;
          EXPECT_EQ(turned ? b.GetHeight() : b.GetWidth(), (t.MeasuredWidth() + 6000) * scale);
          EXPECT_EQ(turned ? b.GetWidth() : b.GetHeight(), (t.MeasuredHeight() + 2000) * scale);
        }
      }
    }
    if (scale == 1) {
      ExpectGolden("text_padded.svg", SvgFile(lines));
      ExpectWellFormed("text_padded.svg");
    }
  }
}

}  // namespace
}  // namespace pnd::test
