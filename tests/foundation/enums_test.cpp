/*
 * Pins the numeric contracts of the enumerations and length units: item codes with their names and
 * initial point counts, the ordinals that must not shift, and conversions between units and
 * integer base lengths. The cases are tables or direct calls that share no state, so the tests can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "foundation/enums.h"
#include "foundation/units.h"

namespace pnd {
namespace {

TEST(ItemTypes, NamesAndInitialPointCounts) {
  struct Case { int code; const char* name; int points; };
  // Codes 30 and -1 sit just outside the valid 0 to 29: these lookups answer "None" and 1 for them
  // instead of throwing.
  const Case cases[] = {
      {0, "Undefined", 1}, {1, "Point", 1},   {2, "Line", 2},        {3, "ArrowLine", 4},
      {4, "Polyline", 0},  {7, "Polygon", 0}, {11, "Paragraph", 2},  {17, "FlowDiagram", 2},
      {18, "Link", 1},     {20, "Polytext", 2}, {24, "Symbol", 3},   {25, "Bezier", 0},
      {26, "Dimension", 10}, {29, "RichText", 2}, {30, "None", 1},   {-1, "None", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemTypeName(c.code), c.name) << c.code;
    EXPECT_EQ(ItemPointCount(c.code), c.points) << c.code;
  }
  EXPECT_EQ(ItemTypeName(TQZLItemType::itFlow), "FlowDiagram");
  EXPECT_EQ(ItemPointCount(TQZLItemType::itDim), 10);
}

TEST(Enumerations, StoredOrdinalsKeepTheirOrder) {
  // Ordinals are written to files: spot-check the ends of the longer enumerations.
  EXPECT_EQ(EnumFromOrdinal<TQZLItemType>(26), TQZLItemType::itDim);
  EXPECT_EQ(Ord(TQZLBarType::btPOSTNET), 22);
  EXPECT_EQ(Ord(TQZLEdAction::eaDimAng), 47);
  EXPECT_EQ(Ord(TQZLSelType::stDispWidth), 27);
  EXPECT_EQ(Ord(TQZLayerOp::lopExportBack), 8);
  EXPECT_EQ(Ord(TQZLClear::cleBaseStyle), 12);
  EXPECT_EQ(Ord(TQZLPackageStyle::poPartDrillDim), 5);
  EXPECT_EQ(EnumCount<TQZListProp>(), 25);
  // Seven units take ordinals 0 to 6, so 7 is the first value refused; likewise 30 for item types.
  EXPECT_THROW(EnumFromOrdinal<TQZLUnits>(7), ERangeError);
  EXPECT_THROW(EnumFromOrdinal<TQZLItemType>(30), ERangeError);
}

TEST(Units, ConversionsAndNames) {
  EXPECT_EQ(UnitToBase(TQZLUnits::unYd, 1.0f), 914000);
  EXPECT_FLOAT_EQ(BaseToUnit(TQZLUnits::unFt, 304800), 1.0f);
  EXPECT_FLOAT_EQ(BaseToUnit(TQZLUnits::unINCH, 12700), 0.5f);
  EXPECT_EQ(MMToBase(0.5f), 500);
  EXPECT_EQ(MMToBase(-0.5f), -500);
  EXPECT_FLOAT_EQ(BaseToMM(1115), 1.115f);
  // What a Single-millimetre setter keeps: every micrometre up to 16 m, then what a Single holds.
  struct Kept { int32_t base, kept; };
  // 1397245.508 mm lies where adjacent Singles are 0.125 apart, so it becomes 1397245.5 and
  // returns as 1397245500. INT32_MAX rounds up to 2147483.75 mm, beyond the integer range, so the
  // result has to stop at the limit.
  const Kept kept[] = {{1115, 1115},         {-16383999, -16383999}, {16383999, 16383999},
                       {1397245508, 1397245500}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}};
  for (const Kept& k : kept) EXPECT_EQ(SingleMMBase(k.base), k.kept) << k.base;
  // The shortcut for lengths a Single holds exactly gives what the round trip gives, at its ends
  // and across its range.
  for (int32_t v : {16384000, 16384001, 16384002, -16384000, -16384001, 16777217, -16777217})
    EXPECT_EQ(SingleMMBase(v), MMToBase(BaseToMM(v))) << v;
  // The odd step varies the last three digits; ASSERT stops at the first mismatch instead of
  // reporting thousands.
  for (int32_t v = -16384000; v <= 16384000; v += 4099) ASSERT_EQ(SingleMMBase(v), MMToBase(BaseToMM(v))) << v;
  const auto bogus = static_cast<TQZLUnits>(42);
  EXPECT_EQ(UnitToBase(bogus, 2.0f), 2000);  // unknown units count as millimetres
  // The factor is 0 although the conversion above uses 1000 per unit, so it cannot serve as a
  // divisor unchecked.
  EXPECT_EQ(UnitFactor(bogus), 0);

  // Four units share the short name "mm" with millimetres, so a short name does not identify its
  // unit.
  struct Case { TQZLUnits unit; const char* full; const char* shortName; };
  const Case cases[] = {
      {TQZLUnits::unMM, "mm", "mm"}, {TQZLUnits::unINCH, "inch", "inch"}, {TQZLUnits::unCM, "cm", "cm"},
      {TQZLUnits::unDM, "dm", "mm"}, {TQZLUnits::unM, "m", "mm"},         {TQZLUnits::unFt, "ft", "mm"},
      {TQZLUnits::unYd, "yd", "mm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnitName(c.unit, false), c.full);
    EXPECT_EQ(UnitName(c.unit, true), c.shortName);
  }
}

}  // namespace
}  // namespace pnd
