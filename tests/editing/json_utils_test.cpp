// The inspector's row builders, row lookups and JSON colour objects, with the array the host owns.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editing/json_utils.h"
#include "foundation/exceptions.h"
#include "foundation/units.h"
#include "tests/editing/inspector_row_check.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using B = TQZLInsTypeBase;
using test::RowsAreSound;

// Sets InspectorDPI for one test and puts the previous value back.
class TDpi {
 public:
  explicit TDpi(int32_t aDpi) : fOld(InspectorDPI) { InspectorDPI = aDpi; }
  ~TDpi() { InspectorDPI = fOld; }

 private:
  int32_t fOld;
};

// One row of every common builder, in a millimetre document at 1:1.
json EveryCommonRow() {
  json jA = json::array();
  TJSONUtils::AddPropID(jA, "Text001");
  TJSONUtils::AddPropLayer(jA, 2);
  TJSONUtils::AddPropFont(jA, "Arial", 3.5f, 1.25f, 0xFF112233, true, false, true, 1, 1, 2, 2, 4, 5, 6);
  TJSONUtils::AddPropPoint(jA, 10.1f, 20.2f, 1, 2, 1, 0, 0, 100000, 50000, "X1", "Y1", B::iy1D, TQZLUnits::unMM,
                           true);
  TJSONUtils::AddPropBack(jA, 0x80FF0000, true, 1, 1, 2);
  TJSONUtils::AddPropBorder(jA, 0.1f, 0xFF000000);
  TJSONUtils::AddPropLine(jA, TQZLineType::ii21, 1);
  TJSONUtils::AddPropAngle(jA, TQZLAngle::ag90, "gauge", true, false, TQZLNutriType::ntStyle1);
  TJSONUtils::AddPropData(jA, "Price", "0.00", TQZListProp::lpField, 1, 2);
  TJSONUtils::AddPropRadio(jA, 0, 50000, 2.5f, 1, 1, B::iyRadio, TQZLUnits::unMM);
  TJSONUtils::AddPropCenter(jA, 30, 40, 100000, 50000, 1, 2, 1, TQZLUnits::unMM);
  TJSONUtils::AddPropMemo(jA, "Text", "two\nlines", 1);
  TJSONUtils::AddPropPadding(jA, 1.5f, 0.5f);
  TJSONUtils::AddPropAlignHV(jA, TQZLHorzAlign::haRight, TQZLVertAlign::vaBottom, 1);
  TJSONUtils::AddPropSize(jA, 3, 4, 1, 2);
  TJSONUtils::AddPropWidthHeight(jA, 60, 30, 1, 0, 0, 100000, 50000, TQZLUnits::unMM);
  TJSONUtils::AddPropBackBarcode(jA, 0xFF000000, 0xFFFFFFFF, false);
  return jA;
}

TEST(InspectorRows, EveryCommonBuilderWritesSoundRows) {
  TDpi dpi(96);
  EXPECT_TRUE(RowsAreSound(EveryCommonRow()));
  json other = json::array();
  TJSONUtils::AddPropFont(other, "Arial", 3.5f, 0, 0xFF000000, false, false, false, 1, 1, 0, 2, 4, 5, 6);
  TJSONUtils::AddPropAngle(other, TQZLAngle::ag180, "", false, true, TQZLNutriType::ntStyle2);
  TJSONUtils::AddPropDataPackage(other, "Box", "100x50x20", TQZListProp::lpField, 14, 1);
  TJSONUtils::AddPropRadios(other, 5, 6, 100000, 50000, 2, 3, 1, TQZLUnits::unMM);
  EXPECT_TRUE(RowsAreSound(other));
  // Groups that several builders serve, one array each.
  json nutri = json::array(), codes = json::array(), sector = json::array();
  TJSONUtils::AddPropDataNutri(nutri, "Grade", 1, 2, 3);
  TJSONUtils::AddPropAngleData(codes, TQZLAngle::ag270, "Code", true, true);
  TJSONUtils::AddPropRadioAngle(sector, 12.5f, 0.5f, 1000, 0.5f, TQZLAngle::ag90);
  for (const json* jA : {&nutri, &codes, &sector}) EXPECT_TRUE(RowsAreSound(*jA));
}

// Scaled sizes follow InspectorDPI (halves to even); unscaled ones ("L1" 2, "AT" 1, "T" 0 and -1,
// "TV" 0 of the alignment pad) stay as they are at every resolution.
TEST(InspectorRows, PixelSizesFollowInspectorDpi) {
  struct Case {
    int32_t dpi, s38, s26, s12, s1, s36, s40, s70, s48, s24, s118, s122, s14, s4;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {96, 38, 26, 12, 1, 36, 40, 70, 48, 24, 118, 122, 14, 4},
                                         {120, 48, 32, 15, 1, 45, 50, 88, 60, 30, 148, 152, 18, 5},
                                         {144, 57, 39, 18, 2, 54, 60, 105, 72, 36, 177, 183, 21, 6}}) {
    SCOPED_TRACE(c.dpi);
    TDpi dpi(c.dpi);
    const json jA = EveryCommonRow();
    const json &id = jA[0], &font1 = jA[2], &font2 = jA[3], &point = jA[4], &border = jA[6], &angle = jA[7],
               &memo = jA[11], &align = jA[13];
    EXPECT_EQ(id["H"], c.s38);
    EXPECT_EQ(id["TV1"], c.s14);
    EXPECT_EQ(font1["H"], c.s40);
    EXPECT_EQ(font2["H"], c.s70);
    EXPECT_EQ(font2["T2"], c.s36);
    EXPECT_EQ(font2["TV2"], c.s48);
    EXPECT_EQ(point["H"], c.s36);
    EXPECT_EQ(point["TV1"], c.s12);
    EXPECT_EQ(point["L1"], 2);
    EXPECT_EQ(point["L2"], c.s122);
    EXPECT_EQ(point["W1"], c.s118);
    EXPECT_EQ(point["H2"], c.s24);
    EXPECT_EQ(point["T1"], 0);
    EXPECT_EQ(point["AT1"], 1);
    EXPECT_EQ(border["H"], c.s38);  // the line type made it a list row
    EXPECT_EQ(angle["AT1"], c.s1);
    EXPECT_EQ(memo["H"], c.s26);
    EXPECT_EQ(memo["T1"], -1);
    EXPECT_EQ(memo["TV1"], c.s4);
    EXPECT_EQ(align["AT1"], c.s1);
    EXPECT_EQ(align["TV1"], 0);
    EXPECT_EQ(align["T1"], -1);
  }
}

// Colours enter rows as unsigned 32-bit numbers, the alpha field as the colour's top byte.
TEST(InspectorRows, ColoursAreUnsignedNumbersWithTheirAlpha) {
  struct Case {
    TAlphaColor color;
    const char* value;
    int alpha;
  };
  for (const Case& c : std::vector<Case>{{0x80FF0000, "2164195328", 128}, {0xFF000000, "4278190080", 255},
                                         {0x00000000, "0", 0}}) {
    json jA = json::array();
    TJSONUtils::AddPropBack(jA, c.color, false, 1, 2, 2);
    TJSONUtils::AddPropBorder(jA, 1, c.color);
    EXPECT_EQ(jA[0]["Value1"].dump(), c.value);
    EXPECT_TRUE(jA[0]["Value1"].is_number_unsigned());
    EXPECT_EQ(jA[0]["Value2"], c.alpha);
    EXPECT_EQ(jA[0]["P2"], 2);
    EXPECT_EQ(jA[1]["Value2"].dump(), c.value);
  }
}

// Singles enter rows as the double nearest to them, so the host reads what the item holds.
TEST(InspectorRows, SinglesAreWrittenAsTheirDouble) {
  json jA = json::array();
  TJSONUtils::AddPropPadding(jA, 0.1f, 1115 / 1000.0f);
  EXPECT_EQ(jA[0]["Value1"].dump(), "0.10000000149011612");
  EXPECT_EQ(jA[0]["Value2"].get<double>(), static_cast<double>(1.115f));
  EXPECT_EQ(jA[0]["F1"], "0.00 mm");
  EXPECT_EQ(jA[0]["X1"], 100.0);
}

TEST(InspectorColourObjects, SetAndGet) {
  EXPECT_EQ(TJSONUtils::SetAlphaColor(0xFF102030).dump(), R"({"R":16,"G":32,"B":48,"A":255})");
  // Only the low byte of each channel counts; a missing "A" is transparent.
  EXPECT_EQ(TJSONUtils::GetAlphaColor(json::parse(R"({"R":300,"G":-1,"B":0})")), 0x002CFF00u);
  EXPECT_EQ(TJSONUtils::GetAlphaColor(TJSONUtils::SetAlphaColor(0x80FF0000)), 0x80FF0000u);
  // The platform colour keeps red in the low byte and has no alpha.
  EXPECT_EQ(TJSONUtils::SetColor(0x00302010).dump(), R"({"R":16,"G":32,"B":48,"A":255})");
  EXPECT_EQ(TJSONUtils::GetColor(json::parse(R"({"R":16,"G":32,"B":48,"A":7})")), 0x00302010u);
  // Never raises: other kinds of values read 0.
  for (const char* text : {R"({"R":"16","G":[1],"B":null,"A":true})", "[1,2,3]", "null", "\"red\"",
                           R"({"R":1e300,"G":-1e300,"B":2.5,"A":255.4})"}) {
    SCOPED_TRACE(text);
    const json j = json::parse(text);
    TAlphaColor c = 1;
    EXPECT_NO_THROW(c = TJSONUtils::GetAlphaColor(j));
    if (j.is_object() && j.contains("A") && j["A"].is_number()) EXPECT_EQ(c, 0xFF000002u);
    else EXPECT_EQ(c, 0u);
  }
}

// The step of the number editor by unit and drawing scale, and the limits in the unit.
TEST(InspectorRows, DocumentLengthsStepByUnitAndScale) {
  struct Case {
    TQZLUnits unit;
    int64_t scale;
    double step;
    const char* format;
  };
  using U = TQZLUnits;
  for (const Case& c : std::vector<Case>{{U::unMM, 1, 0.1, "0.00 mm"},   {U::unMM, 10000, 0.1, "0.00 mm"},
                                         {U::unCM, 500, 0.1, "0.00 cm"},  {U::unINCH, 1, 0.05, "0.00 inch"},
                                         {U::unDM, 9, 0.1, "0.00 dm"},    {U::unDM, 19, 0.2, "0.00 dm"},
                                         {U::unDM, 20, 0.5, "0.00 dm"},   {U::unDM, 50, 1, "0.00 dm"},
                                         {U::unM, 49, 0.1, "0.00 m"},     {U::unM, 99, 0.2, "0.00 m"},
                                         {U::unM, 499, 0.5, "0.00 m"},    {U::unM, 500, 1, "0.00 m"},
                                         {U::unFt, 100, 0.5, "0.00 ft"},  {U::unYd, 1, 0.1, "0.00 yd"}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.unit) << " at " << c.scale);
    json jA = json::array();
    TJSONUtils::AddPropWidthHeight(jA, 1, 2, c.scale, 0, 0, 914000, 254000, c.unit);
    EXPECT_EQ(jA[0]["F1"], c.format);
    EXPECT_EQ(jA[0]["FE1"], "0.00");
    EXPECT_EQ(jA[0]["I1"], c.step);
    EXPECT_EQ(jA[0]["I2"], c.step);
    EXPECT_EQ(jA[0]["X1"], static_cast<double>(BaseToUnit(c.unit, 914000)));
    EXPECT_EQ(jA[0]["M2"], 0.0);
  }
  json jA = json::array();
  TJSONUtils::AddPropWidthHeight(jA, 1, 2, 1, 0, 0, 914000, 254000, TQZLUnits::unYd);
  EXPECT_EQ(jA[0]["X1"], 1.0);  // 914000 base points to the yard
  TJSONUtils::AddPropCenter(jA, 1, 2, 254000, 254000, 1, 2, 1, TQZLUnits::unINCH);
  EXPECT_EQ(jA[1]["X2"], 10.0);
}

TEST(InspectorRowLookup, FindsTheFirstRowOfKindAndType) {
  json jA = json::array();
  EXPECT_TRUE(TJSONUtils::NotPropExists(jA, 1, 0));
  EXPECT_EQ(TJSONUtils::PosProp(jA, 2, 17), -1);
  jA.push_back(json::object());  // no keys: Kind 0, Type 0
  TJSONUtils::AddPropBorder(jA, 1, 0);
  TJSONUtils::AddPropBorder(jA, 2, 0);
  EXPECT_EQ(TJSONUtils::PosProp(jA, 0, 0), 0);
  EXPECT_EQ(TJSONUtils::PosProp(jA, 1, 8), 1);
  EXPECT_FALSE(TJSONUtils::NotPropExists(jA, TQZLInsTypeBase::iyBorder));
  EXPECT_TRUE(TJSONUtils::NotPropExists(jA, TQZLInsType::iyLine));  // kind 2
  EXPECT_EQ(TJSONUtils::PosProp(jA, 2, 8), -1);
}

// The array is the host's: an element that is not an object, or an array that is not one, raises
// the cast error; a "Kind", "Type" or "N" of the wrong kind the conversion error. The builders
// that look up first leave the array as it was.
TEST(InspectorRowLookup, MalformedArraysRaiseAndStayUnchanged) {
  const auto lookups = [](json& jA) {
    TJSONUtils::AddPropLine(jA, TQZLineType::ii11, 1);
    TJSONUtils::AddPropRadio(jA, 0, 1000, 1, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
    TJSONUtils::AddPropPoint(jA, 1, 2, 1, 2, 1, 0, 0, 1000, 1000, "X", "Y", TQZLInsTypeBase::iyPoint,
                             TQZLUnits::unMM, false);
  };
  struct Case {
    const char* array;
    const char* message;  // empty: EConvertError
  };
  for (const Case& c : std::vector<Case>{{R"([3])", "Cannot cast number into object"},
                                         {R"([{"Kind":5},"row"])", "Cannot cast string into object"},
                                         {R"([[]])", "Cannot cast array into object"},
                                         {R"([null])", "Cannot cast null into object"},
                                         {R"([{"Kind":"1","Type":8}])", ""},
                                         {R"([{"Kind":1,"Type":[8]}])", ""},
                                         {R"([{"Kind":1,"Type":8,"N":"2"}])", ""},
                                         {R"([{"Kind":1,"Type":8,"N":1e20}])", ""}}) {
    SCOPED_TRACE(c.array);
    for (int builder = 0; builder < 3; ++builder) {
      json jA = json::parse(c.array);
      const json before = jA;
      try {
        if (builder == 0) TJSONUtils::AddPropLine(jA, TQZLineType::ii11, 1);
        if (builder == 1) TJSONUtils::AddPropRadio(jA, 0, 1000, 1, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
        if (builder == 2)
          TJSONUtils::AddPropPoint(jA, 1, 2, 1, 2, 1, 0, 0, 1000, 1000, "X", "Y", TQZLInsTypeBase::iyBorder,
                                   TQZLUnits::unMM, false);
        // "N" is only read by the two builders that add a third field; the point row refreshes.
        EXPECT_EQ(builder, 2);
        EXPECT_EQ(std::string(c.message), "");
      } catch (const EJsonCastError& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(jA, before);
      } catch (const EConvertError&) {
        EXPECT_STREQ("", c.message);
        EXPECT_EQ(jA, before);
      }
    }
  }
  // An array that is not one: every builder and lookup raises, and the value stays.
  for (const char* text : {"{}", "null", "7", R"("rows")"}) {
    SCOPED_TRACE(text);
    json jA = json::parse(text);
    const json before = jA;
    EXPECT_THROW(TJSONUtils::NotPropExists(jA, 1, 1), EJsonCastError);
    EXPECT_THROW(TJSONUtils::AddPropID(jA, "a"), EJsonCastError);
    EXPECT_THROW(TJSONUtils::AddPropFont(jA, "a", 1, 1, 0, false, false, false, 1, 1, 2, 2, 4, 5, 6),
                 EJsonCastError);
    EXPECT_THROW(TJSONUtils::AddPropAngleData(jA, TQZLAngle::ag0, "", false, false), EJsonCastError);
    EXPECT_THROW(lookups(jA), EJsonCastError);
    EXPECT_EQ(jA, before);
  }
  try {
    json jA = json::object();
    TJSONUtils::AddPropBorder(jA, 1, 0);
  } catch (const EJsonCastError& e) {
    EXPECT_STREQ(e.what(), "Cannot cast object into array");
  }
}

// The border row takes one third field, from whichever comes first; the radius moves the first two
// fields into thirds, the line type makes the row a list row.
TEST(InspectorRows, TheBorderRowTakesOneThirdField) {
  json jA = json::array();
  TJSONUtils::AddPropLine(jA, TQZLineType::ii21, 1);  // no border row: nothing
  EXPECT_TRUE(jA.empty());
  TJSONUtils::AddPropBorder(jA, 0.5f, 0xFF0000FF);
  TJSONUtils::AddPropRadio(jA, 0, 50000, 2, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
  const json withRadio = jA;
  EXPECT_EQ(jA[0]["N"], 3);
  EXPECT_EQ(jA[0]["H"], 0);  // InspectorDPI 0 here: the radius keeps the row's height
  EXPECT_EQ(jA[0]["C1"], 3);
  EXPECT_EQ(jA[0]["C3"], 5);
  EXPECT_EQ(jA[0]["P3"], 3);
  EXPECT_EQ(jA[0]["Name3"], "Radius");
  EXPECT_EQ(jA[0]["X3"], 50.0);
  TJSONUtils::AddPropLine(jA, TQZLineType::ii21, 1);
  TJSONUtils::AddPropRadio(jA, 0, 9000, 7, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
  EXPECT_EQ(jA, withRadio);

  TDpi dpi(96);
  json line = json::array();
  TJSONUtils::AddPropBorder(line, 0.5f, 0xFF0000FF);
  TJSONUtils::AddPropLine(line, TQZLineType::ii21, 1);
  EXPECT_EQ(line[0]["H"], 38);
  EXPECT_EQ(line[0]["Value3"], static_cast<int>(TQZLineType::ii21));
  EXPECT_EQ(line[0]["List3"], static_cast<int>(TQZListProp::lpLine));
  TJSONUtils::AddPropRadio(line, 0, 9000, 7, 3, 1, TQZLInsTypeBase::iyBorder, TQZLUnits::unMM);
  EXPECT_EQ(line[0]["N"], 3);
  EXPECT_EQ(line[0]["Prop3"], static_cast<int>(TQZLInsProp::ipList));
  EXPECT_TRUE(RowsAreSound(line));
  // A radius without a row of its group gets a row of its own.
  TJSONUtils::AddPropRadio(line, 0, 9000, 7, 1, 20, TQZLInsTypeBase::iyRadio, TQZLUnits::unM);
  EXPECT_EQ(line[1]["N"], 1);
  EXPECT_EQ(line[1]["C1"], 1);
  EXPECT_EQ(line[1]["F1"], "0.00 m");
  EXPECT_EQ(line[1]["X1"], static_cast<double>(0.009f));
  EXPECT_TRUE(RowsAreSound(line));
}

// Without add a point row of the group only takes the new values, in place; with add (the two
// rows of a two-point item) a second row follows.
TEST(InspectorRows, PointRowsRefreshInPlace) {
  json jA = json::array();
  const auto point = [&](float x, float y, TQZLInsTypeBase group, bool add) {
    TJSONUtils::AddPropPoint(jA, x, y, 1, 2, 1, 0, 0, 100000, 50000, "X", "Y", group, TQZLUnits::unMM, add);
  };
  point(1, 2, TQZLInsTypeBase::iyPoint, false);
  TJSONUtils::AddPropBorder(jA, 1, 0);
  point(3, 4, TQZLInsTypeBase::iyPoint, false);
  ASSERT_EQ(jA.size(), 2u);
  EXPECT_EQ(jA[0]["Value1"], 3.0);
  EXPECT_EQ(jA[0]["Value2"], 4.0);
  // The values keep their places among the keys.
  std::vector<std::string> keys;
  for (auto it = jA[0].begin(); it != jA[0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys[11], "Value1");
  EXPECT_TRUE(RowsAreSound(jA));
  point(5, 6, TQZLInsTypeBase::iyPoint, true);
  EXPECT_EQ(jA.size(), 3u);
}

// The font rows by the kind of the second number and the underline box.
TEST(InspectorRows, FontRowsByVariant) {
  TDpi dpi(96);
  struct Case {
    int32_t posS, posU;
    int n1, n2, heightCell, colourIndex, colourCell;
    const char* secondName;
    double secondMax;
  };
  for (const Case& c : std::vector<Case>{{2, 6, 3, 4, 3, 3, 5, "Horizontal Scale", 2},
                                         {3, 0, 3, 3, 3, 3, 5, "Line Spacing", 4},
                                         {0, 6, 2, 4, 1, 2, 2, "", 0},
                                         {-1, -1, 2, 3, 1, 2, 2, "", 0}}) {
    SCOPED_TRACE(c.posS);
    json jA = json::array();
    TJSONUtils::AddPropFont(jA, "Verdana", 4, 0.85f, 0xFF00FF00, true, false, true, 1, 1, c.posS, 2, 4, 5, c.posU);
    EXPECT_TRUE(RowsAreSound(jA));
    EXPECT_EQ(jA[0]["N"], c.n1);
    EXPECT_EQ(jA[1]["N"], c.n2);
    EXPECT_EQ(jA[0]["C1"], c.heightCell);
    EXPECT_EQ(jA[0]["M1"], 1.0);
    EXPECT_EQ(jA[0]["X1"], 300.0);
    EXPECT_EQ(jA[0][TJSONUtils::Key("Prop", c.colourIndex)], static_cast<int>(TQZLInsProp::ipColor));
    EXPECT_EQ(jA[0][TJSONUtils::Key("C", c.colourIndex)], c.colourCell);
    EXPECT_EQ(jA[0][TJSONUtils::Key("Value", c.colourIndex)], 0xFF00FF00u);
    if (c.n1 == 3) {
      EXPECT_EQ(jA[0]["Name2"], c.secondName);
      EXPECT_EQ(jA[0]["Value2"], static_cast<double>(0.85f));
      EXPECT_EQ(jA[0]["X2"], c.secondMax);
    }
    EXPECT_EQ(jA[1]["Value1"], "Verdana");
    EXPECT_EQ(jA[1]["Value2"], true);
    EXPECT_EQ(jA[1]["Value3"], false);
    if (c.n2 == 4) { EXPECT_EQ(jA[1]["Value4"], true); }
  }
}

}  // namespace
}  // namespace pnd
