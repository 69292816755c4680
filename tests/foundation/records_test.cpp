/*
 * Covers the small state records used while drawing and the lookup of facets on an object. The
 * records keep part of their state across a reset, depending on the flags passed, so the tests set
 * fields, reset, and check both what was cleared and what survived. The facet test uses a minimal
 * item to show that Supports finds an implemented interface and otherwise answers null.
 */
#include <gtest/gtest.h>

#include "foundation/interfaces.h"
#include "foundation/records.h"

namespace pnd {
namespace {

TEST(Ref, FindRefRequestsADrawOnlyForANewPoint) {
  TQZLRef r;
  r.Reset(true);
  r.bX = 100;
  r.bY = 200;
  r.FindRef(TQZRefType::rtyCircle);
  EXPECT_TRUE(r.draw);
  EXPECT_TRUE(r.link);
  EXPECT_EQ(r.fType, TQZRefType::rtyCircle);
  r.draw = false;  // the caller drew the marker
  // Same position, other shape: the type is updated, but no new draw is requested.
  r.FindRef(TQZRefType::rtyCross);
  EXPECT_FALSE(r.draw);
  EXPECT_EQ(r.fType, TQZRefType::rtyCross);

  r.draw = true;
  r.Reset(false);
  EXPECT_TRUE(r.draw);  // kept without aDraw
  EXPECT_EQ(r.bX, -1);
  EXPECT_FALSE(r.link);
  r.Reset(true);
  EXPECT_FALSE(r.draw);
}

TEST(Ref, SetLastAndSamePoint) {
  TQZLRef r;
  r.Reset(true);
  // Equal positions are not enough; SamePoint also needs the drawed flag, which SetLast raises.
  EXPECT_FALSE(r.SamePoint());  // nothing drawn yet, though both positions are -1
  r.pX = 5;
  r.pY = 6;
  r.fType = TQZRefType::rtyCross;
  r.SetLast();
  EXPECT_TRUE(r.drawed);
  EXPECT_EQ(r.oType, TQZRefType::rtyCross);
  EXPECT_TRUE(r.SamePoint());
  r.Reset(false);
  EXPECT_EQ(r.oType, TQZRefType::rtyCross);  // Reset leaves the shape drawn last
}

TEST(Link, SetPosFillsFromThenTo) {
  TQZLink l;
  l.Reset(true, true);
  l.SetPos(3);
  EXPECT_EQ(l.PosFrom, 3);
  EXPECT_EQ(l.PosTo, -1);
  l.SetPos(5);
  EXPECT_EQ(l.PosTo, 5);
  // With both ends filled, a further call replaces PosTo and leaves PosFrom, so the start stays
  // fixed until a reset with aIni.
  l.SetPos(7);
  EXPECT_EQ(l.PosFrom, 3);
  EXPECT_EQ(l.PosTo, 7);

  l.ID = 9;
  l.draw = true;
  l.Reset(false, false);
  EXPECT_EQ(l.ID, 0);
  EXPECT_EQ(l.bX, -1);
  EXPECT_EQ(l.PosFrom, 3);  // kept without aIni
  EXPECT_TRUE(l.draw);      // kept without aDraw
}

TEST(DrawConf, ResetIniAndIniFontTouchOnlyTheirFields) {
  TQZLDrawConf c;
  c.IniFont(0xFF112233, true, true, true, "Verdana", 8.0f, 2.0f);
  c.Ini(0xFF0000FF, 0xFF00FF00, false, TQZLineType::ii22, 0.7f);
  EXPECT_EQ(c.fFontName, "Verdana");  // Ini keeps the font
  EXPECT_FALSE(c.fFill);
  EXPECT_EQ(c.fLinType, TQZLineType::ii22);
  // Ini clears both flags, as the checks further down show, so a caller that wants either must set
  // it after Ini.
  c.fRound = c.fPath = true;
  c.IniFont(0xFF000000, false, false, false, "Arial", 5.0f, 1.0f);
  EXPECT_TRUE(c.fRound);  // IniFont keeps the pen
  c.Ini(0xFF000000, 0xFFFFFFFF, true, TQZLineType::iiSolid, 0.1f);
  EXPECT_FALSE(c.fRound);
  EXPECT_FALSE(c.fPath);

  c.Reset();
  const TQZLDrawConf d;
  EXPECT_EQ(c.fFColor, 0xFF000000u);
  EXPECT_EQ(c.fBColor, 0xFFFFFFFFu);
  EXPECT_TRUE(c.fFill);
  EXPECT_EQ(c.fLinType, TQZLineType::iiSolid);
  EXPECT_FLOAT_EQ(c.fPenWidth, 0.1f);
  EXPECT_EQ(c.fFontName, "Arial");
  EXPECT_FLOAT_EQ(c.fFontHeight, 5.0f);
  EXPECT_FLOAT_EQ(c.fFontScale, 1.0f);
  EXPECT_EQ(c.fFontName, d.fFontName);
}

TEST(PickPoint, ResetGivesTheUnsetState) {
  TQZLPickPoint p{1, 2, 3, 4, 5.0f, 6.0f};
  p.ResetPickPoint();
  EXPECT_EQ(p.bX, -1);
  EXPECT_EQ(p.iY, -1);
  EXPECT_FLOAT_EQ(p.sX, -1.0f);
}

// A minimal item with two facets, to show how facets are asked for.
class FakeItem : public TObject, public IQZLStroke, public IQZLAngle {
 public:
  float GetPenWidth() const override { return 0.5f; }
  TAlphaColor GetColor() const override { return color; }
  void SetColor(TAlphaColor v) override { color = v; }
  // Ignores the value, since the getter is constant; only the colour is stored, to let the test
  // see a write made through a facet.
  void SetPenWidth(float) override {}
  TQZLAngle GetAngle() const override { return TQZLAngle::ag90; }
  void SetAngle(TQZLAngle) override {}
  TAlphaColor color = 0xFF000000;
};

TEST(Facets, SupportsAnswersTheImplementationOrNothing) {
  FakeItem item;
  // Held as a plain TObject pointer, whose type names no facet, so the answer has to come from the
  // object behind it.
  TObject* obj = &item;
  // Must stop the test on null, because the next line dereferences the result.
  ASSERT_NE(Supports<IQZLStroke>(obj), nullptr);
  Supports<IQZLStroke>(obj)->SetColor(0xFF00FF00);
  EXPECT_EQ(item.color, 0xFF00FF00u);
  EXPECT_EQ(Supports<IQZLAngle>(obj)->GetAngle(), TQZLAngle::ag90);
  // FakeItem does not implement this facet. The answer is null rather than an exception, so
  // callers have to check it.
  EXPECT_EQ(Supports<IQZLBack>(obj), nullptr);
  const TObject* cobj = obj;
  EXPECT_NE(Supports<IQZLStroke>(cobj), nullptr);
}

}  // namespace
}  // namespace pnd
