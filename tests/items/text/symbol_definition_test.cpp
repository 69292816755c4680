// Symbol steps, definitions and library files: setters with their limits, point access and
// conversions, the JSON object and its parser, binary records and the library file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_values.h"
#include "foundation/view_transform.h"
#include "items/text/symbol_library.h"
#include "support/document_fixture.h"
#include "support/test_support.h"

namespace pnd::test {
namespace {

using json = nlohmann::ordered_json;
using E = TQZLSymEle;

// The record of a definition as one string, so that two definitions can be compared whole by
// comparing bytes. With ReadBack it forms the round trip that the record tests rely on.
std::string Bytes(const TPNDBaseLibSymbol& aSymbol) {
  TBinaryWriter w;
  aSymbol.WriteData(w);
  return w.Bytes();
}

// A definition read back from its record.
std::unique_ptr<TPNDLibSymbol> ReadBack(const std::string& aBytes) {
  TBinaryReader r(aBytes);
  return TPNDLibSymbol::Read(r);
}

// The smallest object the parser accepts: the eight members here are the required ones, while
// "Note" and "Links" may be absent. Tests erase or replace single members of a fresh copy, so a
// failure can only come from the member they touched.
json BaseObject() {
  return json{{"Version", 1}, {"Name", "Valve"}, {"Category", "Valves"}, {"ID", "{A}"},
              {"Units", "mm"}, {"InsertX", 1.5}, {"InsertY", 2}, {"Def", json::array()}};
}

// Folds the parser's two results into one string: "" for success, otherwise the message.
// Exceptions pass through to the caller, which is how a member of the wrong kind is told from one
// that is missing.
std::string ParseMessage(const json& aJson, TPNDLibSymbol& aInto, bool* aOk = nullptr) {
  std::string msg;
  const bool ok = aInto.ParseJson(aJson, msg);
  if (aOk) *aOk = ok;
  return ok ? "" : msg;
}

// An existing directory is no error, so files left by an earlier run may still be there. Callers
// pass the name of their own test, which keeps their files apart.
std::string TempDir(const std::string& aName) {
  const std::string dir = std::string(PONDARI_TEST_TMP) + "/symbol_lib_" + aName;
  std::filesystem::create_directories(dir);
  return dir;
}

// A document whose symbol table reads library files.
class TLibraryLabel : public TTestLabel {
 public:
  std::unique_ptr<TPNDBaseLibSymbol> NewLibSymbol() const override { return std::make_unique<TPNDLibSymbol>(); }
  // aByGuid tells whether aKey is a GUID or a name. The definition found is added to this
  // document's own table.
  bool LoadLibSymbol(const std::string& aFile, const std::string& aKey, bool aByGuid) override {
    return LoadLibSymbolInto(*this, aFile, aKey, aByGuid);
  }
};

TEST(SymbolSteps, SettersKeepTheirLimits) {
  TPNDLibSymbol def;
  TPNDSymSector& sector = def.Append<TPNDSymSector>();
  // The order matters: the start is first limited to 359, and a sweep of 100 then reads back as 1,
  // just what is left up to 360.
  sector.SetStart(400);
  sector.SetSweep(100);
  EXPECT_EQ(sector.Start(), 359);
  EXPECT_EQ(sector.Sweep(), 1);
  sector.SetStart(-500);
  EXPECT_EQ(sector.Start(), 359);
  sector.SetSweep(-3);
  EXPECT_EQ(sector.Sweep(), 0);

  // Each row feeds two setters on fresh steps. An angle outside the circle (-10, 361) reads back
  // as 0, while a scale is pulled to the nearer limit: -10 and 0.1 give 0.4, 361 and 5 give 2.
  struct Case { float in; float angle; float scale; };
  for (const Case c : {Case{-10, 0, 0.4f}, Case{361, 0, 2}, Case{45, 45, 1.5f}, Case{0.1f, 0.1f, 0.4f},
                       Case{5, 5, 2}}) {
    TPNDSymText& text = def.Append<TPNDSymText>();
    text.SetAngle(c.in);
    EXPECT_EQ(text.Angle(), c.angle) << c.in;
    TPNDSymFontScale& scale = def.Append<TPNDSymFontScale>();
    // 45 is a valid angle but no valid scale, so this row passes 1.5 instead to cover a scale that
    // is kept unchanged.
    scale.SetScale(c.in == 45 ? 1.5f : c.in);
    EXPECT_EQ(scale.Scale(), c.scale) << c.in;
  }
  TPNDSymText& text = def.Append<TPNDSymText>();
  // Enum values out of range are refused with ERangeError, unlike the numeric setters above, which
  // quietly correct what they are given.
  EXPECT_THROW(text.SetHorzAlign(static_cast<TQZLHorzAlign>(4)), ERangeError);
  EXPECT_THROW(text.SetVertAlign(static_cast<TQZLVertAlign>(3)), ERangeError);
  EXPECT_THROW(def.Append<TPNDSymLineType>().SetLineType(static_cast<TQZLineType>(12)), ERangeError);
}

TEST(SymbolSteps, PointAccessFollowsEachKindsTable) {
  auto def = TPNDLibSymbol::AddSymbol("S", "", "", TQZLUnits::unCM, 0, 0);
  TPNDSymRect& rect = def->Append<TPNDSymRect>();
  // Values are given in the definition's unit and stored in thousandths of a millimetre: 1 cm
  // becomes 10000. Index 3 reaches the corner radius (0.5 cm is 5000), and writing index 4 changes
  // nothing, since fX1 still holds 10000 afterwards.
  rect.SetPointX(1, 1); rect.SetPointX(2, 2); rect.SetPointX(3, 0.5f); rect.SetPointX(4, 9);
  EXPECT_EQ(rect.fX1, 10000);
  EXPECT_EQ(rect.fX2, 20000);
  EXPECT_EQ(rect.fRadio, 5000);
  EXPECT_FLOAT_EQ(rect.GetPointX(4), 1);  // other indices read the first corner
  TPNDSymCircle& circle = def->Append<TPNDSymCircle>();
  circle.SetPointX(2, 7);  // ignored
  circle.SetPointY(2, 3);  // the centre
  circle.SetPointY(3, 1);  // the radius
  EXPECT_EQ(circle.fX1, 0);
  EXPECT_EQ(circle.fY1, 30000);
  EXPECT_EQ(circle.fR, 10000);
  TPNDSymPolyline& poly = def->Append<TPNDSymPolyline>();
  // Points are numbered from 1, so with two points index 2 is fPoints[1], and indices 0 and 3 are
  // both outside.
  poly.SetNumPoints(2);
  poly.SetPointX(3, 5);  // out of range: ignored
  TPNDBaseDraw dw;
  // 254 dots per inch is 10 dots per millimetre, so a stored 25400 (25.4 mm) draws at 254 at scale
  // 1.
  dw.Dpix = dw.Dpiy = 254;
  dw.DrawScale = 1;
  poly.fPoints[1] = {25400, 0};
  // Reading a point outside the range gives 0 rather than an exception.
  for (int pos : {0, 3}) EXPECT_EQ(poly.DrawX(pos, dw), 0) << pos;
  EXPECT_FLOAT_EQ(poly.DrawX(2, dw), 254);
  // One more than 32767, the highest count a signed 16-bit field can hold; the record keeps the
  // point count in two bytes.
  EXPECT_THROW(poly.SetNumPoints(32768), ERangeError);
}

TEST(SymbolSteps, DrawScaleAppliesByUnitAndTextsAlwaysDivide) {
  // The line is at 25.4 mm, which is 254 dots undivided and 25.4 after dividing by the drawing
  // scale of 10. Only the millimetre definition with the flag set escapes the division; for inches
  // the flag has no effect.
  struct Case { TQZLUnits unit; bool notDrawScale; float line; };
  TPNDBaseDraw dw;
  dw.Dpix = dw.Dpiy = 254;
  dw.DrawScale = 10;
  for (const Case c : {Case{TQZLUnits::unMM, true, 254}, Case{TQZLUnits::unMM, false, 25.4f},
                       Case{TQZLUnits::unINCH, true, 25.4f}}) {
    TPNDLibSymbol def;
    def.SetUnits(c.unit);
    def.SetNotDrawScale(c.notDrawScale);
    TPNDSymLine& line = def.Append<TPNDSymLine>();
    line.fX1 = 25400;
    EXPECT_FLOAT_EQ(line.DrawX(1, dw), c.line);
    TPNDSymText& text = def.Append<TPNDSymText>();
    text.fX1 = 25400;
    // The text is expected at 25.4 in all three rows, so neither the unit nor the flag matters to
    // it. PrintX gives the same place in whole dots.
    EXPECT_FLOAT_EQ(text.DrawX(1, dw), 25.4f);
    EXPECT_EQ(text.PrintX(1, dw), 25);
  }
}

TEST(SymbolDefinition, BuildersAddStepsAndRefuseWhatRecordsCannotHold) {
  auto def = TPNDLibSymbol::AddSymbol("  Valve  ", "Valves", "n", TQZLUnits::unMM, 1, 2);
  EXPECT_EQ(def->Name(), "Valve");
  // 36 characters and two braces. Index 15 is the first digit of the third group, which holds the
  // version of a random GUID: 4.
  EXPECT_EQ(def->Guid().size(), 38u);
  EXPECT_EQ(def->Guid()[15], '4');
  EXPECT_NE(def->Guid(), TPNDLibSymbol::AddSymbol("x", "", "", TQZLUnits::unMM, 0, 0)->Guid());
  // Five calls leave three steps. The circle is not added because a path is open, and of the last
  // two Path calls only one adds a step.
  def->Path(true).Circle(0, 0, 1).Line(0, 0, 1, 1).Path(true).Path(false);
  ASSERT_EQ(def->ItemsCount(), 3);
  EXPECT_EQ(def->GetItem(1)->SymType(), E::syPath);
  EXPECT_EQ(def->GetItem(2)->SymType(), E::syLine);
  EXPECT_EQ(def->GetItem(3)->SymType(), E::syPath);
  // Steps are numbered from 1 to ItemsCount(); an index on either side gives nullptr, not an
  // exception.
  EXPECT_EQ(def->GetItem(0), nullptr);
  EXPECT_EQ(def->GetItem(4), nullptr);
  // Coordinates come as x, y pairs, so an odd number of values cannot be turned into points.
  EXPECT_THROW(def->Polyline({1, 2, 3}), EConvertError);
  EXPECT_THROW(def->Bezier({1}, false), EConvertError);
  // 65536 values are 32768 points, one more than the limit of 32767.
  EXPECT_THROW(def->Polyline(std::vector<float>(2 * 32768, 0)), ERangeError);
  EXPECT_THROW(def->LineType(static_cast<TQZLineType>(40)), ERangeError);
  EXPECT_THROW(def->Text(0, 0, "t", static_cast<TQZLHorzAlign>(9), TQZLVertAlign::vaTop, 0), ERangeError);
  // The refused calls must leave nothing behind: the check comes out the same as before them, with
  // no half-built step in the list.
  EXPECT_EQ(def->ItemsCount(), 3);
  EXPECT_THROW(TPNDLibSymbol::AddSymbol("x", "", "", static_cast<TQZLUnits>(7), 0, 0), ERangeError);
  // Fills the list up to its limit exactly, so that the next link point is the first to be refused
  // and the count stays at 32767.
  for (int i = 0; i < 32767; ++i) def->AddLink(i, i);
  EXPECT_THROW(def->LinkPoint(1, 1), ERangeError);
  EXPECT_EQ(def->NumLinks(), 32767);
}

TEST(SymbolDefinition, BoundsAndTranslation) {
  TPNDLibSymbol empty;
  // Pen widths and path marks have no extent of their own. With nothing else in the definition the
  // bounds read -1, which marks them as empty, and the translation is 0 rather than -1.
  empty.LineWidth(1).Path(true).Path(false);
  empty.CalcBounds();
  empty.CalcTranslation();
  EXPECT_EQ(empty.BLeft(), -1);
  EXPECT_EQ(empty.BBottom(), -1);
  EXPECT_EQ(empty.BTX(), 0);
  EXPECT_EQ(empty.BTY(), 0);
  TPNDLibSymbol def;
  // The circle covers 3 to 7 both ways, the line gives the left edge -1 and the bottom 12, and the
  // text gives the top -2 and the right edge 20. The right edge is exactly 20000, so a text counts
  // with its anchor point only, not its width.
  def.Circle(5, 5, 2).Line(-1, 3, 4, 12).Text(20, -2, "t", TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 0);
  def.CalcBounds();
  def.CalcTranslation();
  EXPECT_EQ(def.BLeft(), -1000);
  EXPECT_EQ(def.BTop(), -2000);
  EXPECT_EQ(def.BRight(), 20000);
  EXPECT_EQ(def.BBottom(), 12000);
  EXPECT_EQ(def.BTX(), -1000);
  EXPECT_EQ(def.BTY(), -2000);
}

// Every step kind with values apart from its defaults.
std::unique_ptr<TPNDLibSymbol> EveryStep() {
  // The order of the steps is part of the contract with the tests below: the pen width must stay
  // first, since the JSON test reads it as "Def"[0], and the rectangle must stay 18th, since two
  // tests fetch it by that number. Append new kinds behind it, or adjust those numbers.
  auto def = TPNDLibSymbol::AddSymbol("All", "Cat", "Note", TQZLUnits::unMM, 1, 2);
  def->LineWidth(0.3f).Filled(false).RoundCap(true).ScalePen(true).ForeColor(0xFF102030).BackColor(0x80405060)
      .LineType(TQZLineType::ii21).FontColor(0xFFFF0000).FontHeight(3).FontName("Verdana").FontBold(false)
      .FontItalic(false).FontUnderline(false).FontScale(1.5f);
  def->Line(0, 0, 10, 5).Circle(5, 5, 2).Ellipse(5, 5, 3, 2).Rectangle(0, 0, 10, 10, 1).Polygon({0, 0, 5, 0, 5, 5})
      .Polyline({1, 1, 2, 2}).Arc(0, 0, 5, 5, 10, 0).Text(1, 2, "A&\"b", TQZLHorzAlign::haRight,
                                                           TQZLVertAlign::vaBottom, 30)
      .Bezier({0, 0, 1, 1, 2, 1, 3, 0}, true).Path(true).Line(0, 0, 1, 0).Path(false).Sector(3, 3, 2, 10, 100)
      .LinkPoint(1, 2);
  return def;
}

TEST(SymbolDefinition, RecordRoundTripKeepsEveryStep) {
  auto def = EveryStep();
  const std::string bytes = Bytes(*def);
  auto back = ReadBack(bytes);
  // Comparing the second writing with the first covers all fields that the record holds, without a
  // check for each step kind.
  EXPECT_EQ(Bytes(*back), bytes);
  EXPECT_EQ(back->ItemsCount(), def->ItemsCount());
  EXPECT_EQ(static_cast<TPNDSymRect*>(back->GetItem(18))->fRadio, 1000);  // the radius is kept
  EXPECT_EQ(Bytes(*def->Clone()), bytes);
  // A font scale stored past its limits and a name with blanks come back as stored.
  TPNDLibSymbol raw;
  // AddSymbol trims a name; the raw setter does not, so the record really contains the blanks.
  raw.SetRawName(" n ");
  raw.Append<TPNDSymFontScale>();
  TBinaryWriter w;
  raw.WriteData(w);
  std::string b = w.Bytes();
  const float five = 5;
  // The font scale is the last step, and its value is the last four bytes of the record. Patching
  // them is the way to a scale of 5, because the setter would stop at 2.
  std::memcpy(&b[b.size() - 4], &five, 4);
  auto read = ReadBack(b);
  EXPECT_EQ(read->Name(), " n ");
  EXPECT_EQ(static_cast<TPNDSymFontScale*>(read->GetItem(1))->Scale(), 5);
}

TEST(SymbolDefinition, DamagedRecordsFailBeforeAllocating) {
  TPNDLibSymbol def;
  // One polyline and one link, with all strings empty: the offsets below hold for this shape only.
  def.Polyline({0, 0, 1, 1});
  def.AddLink(1, 1);
  const std::string good = Bytes(def);
  // Version 2, four empty strings 4, active 1, unit 2 (at 7), flag 1, insertion 8: links at 18.
  const size_t linkCount = 18, stepCount = 18 + 2 + 8, code = stepCount + 4, pointCount = code + 4 + 1;
  // The field range selects the expected exception: ERangeError for a value outside its enum,
  // EReadError for a count or code that cannot be right. The text in what only labels a failure.
  struct Case { size_t at; std::string bytes; const char* what; bool range; };
  // Numbers are stored low byte first. Each count is tried as the highest positive value, 32767 or
  // 2147483647, which the few remaining bytes cannot fill, and as -1. Code 255 is reported as 127
  // because only the low seven bits count.
  const Case cases[] = {
      {linkCount, std::string("\xFF\x7F", 2), "link point count", false},
      {linkCount, std::string("\xFF\xFF", 2), "link point count", false},
      {stepCount, std::string("\xFF\xFF\xFF\x7F", 4), "step count", false},
      {stepCount, std::string("\xFF\xFF\xFF\xFF", 4), "step count", false},
      {code, std::string("\x18\x00\x00\x00", 4), "step code 24", false},
      {code, std::string("\xFF\x00\x00\x00", 4), "step code 127", false},
      {pointCount, std::string("\xFF\x7F", 2), "point count", false},
      {7, std::string("\x07\x00", 2), "unit", true},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad.replace(c.at, c.bytes.size(), c.bytes);
    try {
      ReadBack(bad);
      ADD_FAILURE() << c.what;
    } catch (const ERangeError& e) {
      EXPECT_TRUE(c.range) << c.what << ": " << e.what();
    } catch (const EReadError& e) {
      EXPECT_FALSE(c.range) << c.what;
      // A read error has to name the place in the record where it arose.
      EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos) << e.what();
    }
  }
  // Code 150 masks to 22, a sector.
  std::string masked = good;
  // 150 is 0x96; without the top bit 0x16 remains, which is 22. The polyline's data is cut off
  // behind the code and replaced by 32 zero bytes for the sector's fields, while the step count of
  // 1 still fits.
  masked.replace(code, 4, std::string("\x96\x00\x00\x00", 4));
  masked.resize(code + 4);
  masked += std::string(8 * 3, '\0') + std::string(8, '\0');
  EXPECT_EQ(ReadBack(masked)->GetItem(1)->SymType(), E::sySector);
}

TEST(SymbolDefinition, JsonRoundTripDropsOnlyCornerRadii) {
  auto def = EveryStep();
  const json j = def->WriteJson();
  EXPECT_EQ(j["Units"], "mm");
  // The width is held as a float, yet must be written as plain 0.3; the float widened to a double
  // would not compare equal.
  EXPECT_EQ(j["Def"][0], (json{{"Type", "PenWidth"}, {"PenWidth", 0.3}}));
  // Links are written in thousandths of a millimetre, not in the definition's unit: the link point
  // (1, 2) mm becomes 1000 and 2000.
  EXPECT_EQ(j["Links"], (json::array({json{{"X", 1000}, {"Y", 2000}}})));
  TPNDLibSymbol back;
  EXPECT_EQ(ParseMessage(j, back), "");
  // Equal JSON does not prove equal definitions: the corner radius is not written, so it comes
  // back as 0 where the record kept 1000.
  EXPECT_EQ(back.WriteJson(), j);
  EXPECT_EQ(static_cast<TPNDSymRect*>(back.GetItem(18))->fRadio, 0);
  EXPECT_EQ(back.JsonDef(), j.dump());
}

TEST(SymbolDefinition, ParserMessagesAndTolerance) {
  struct Case { const char* remove; const char* message; };
  for (const Case c : {Case{"Version", "Version property not defined"}, Case{"Name", "Name property not defined"},
                       Case{"Category", "Category property not defined"}, Case{"ID", "ID property not defined"},
                       Case{"Units", "Units property not defined"}, Case{"InsertX", "InsertX property not defined"},
                       Case{"InsertY", "InsertY property not defined"}, Case{"Def", "Def list not defined"}}) {
    json j = BaseObject();
    j.erase(c.remove);
    TPNDLibSymbol def;
    EXPECT_EQ(ParseMessage(j, def), c.message);
    j[c.remove] = nullptr;  // null is as good as absent
    EXPECT_EQ(ParseMessage(j, def), c.message);
  }
  // A failed parse is not undone. Members read before the missing "InsertY" stay in the
  // definition, and the unit is recognised in capitals too. The insertion point shows the yard in
  // use: 1.5 times 914000 is 1371000.
  json noY = BaseObject();
  noY.erase("InsertY");
  noY["Units"] = "YD";
  TPNDLibSymbol partial;
  ParseMessage(noY, partial);
  EXPECT_EQ(partial.Name(), "Valve");
  EXPECT_EQ(partial.Guid(), "{A}");
  EXPECT_EQ(partial.Units(), TQZLUnits::unYd);
  EXPECT_EQ(partial.BInsertX(), 1371000);

  struct Element { json element; const char* message; };
  // Each element breaks one rule: a required member is absent or null, the number of coordinates
  // is odd (five), or a value is out of range (alignment 4, line type 12, blue 256).
  const Element elements[] = {
      {{{"Type", "Circle"}, {"CX", 1}}, "Circle element wrong defined"},
      {{{"Type", "Polyline"}, {"Polygon", false}, {"Points", {1, 2, 3, 4, 5}}}, "Polyline element wrong defined"},
      {{{"Type", "Arc"}, {"X1", 0}, {"Y1", 0}, {"X2", 1}, {"Y2", 1}, {"Y3", 0}}, "Arc element wrong defined"},
      {{{"Type", "LineType"}, {"LineType", 12}}, "LineType element wrong defined"},
      {{{"Type", "Text"}, {"X1", 0}, {"Y1", 0}, {"Angle", 0}, {"Text", "t"}, {"AlignHorz", 4}, {"AlignVert", 0}},
       "Text element wrong defined"},
      {{{"Type", "Sector"}, {"CX", 0}, {"CY", 0}, {"R", 1}, {"Start", 0}}, "Sector element wrong defined"},
      {{{"Type", "Path"}}, "Path element wrong defined"},
      {{{"Type", "PenWidth"}, {"PenWidth", nullptr}}, "PenWidth element wrong defined"},
      {{{"Type", "ForeColor"}, {"R", 0}, {"G", 0}}, "ForeColor element wrong defined"},
      {{{"Type", "FillColor"}, {"Color", {{"R", 0}, {"G", 0}, {"B", 256}}}}, "FillColor element wrong defined"},
      {{{"NoType", 1}}, "Type property not defined"},
  };
  for (const Element& e : elements) {
    json j = BaseObject();
    // A good line goes first, so the count of 1 shows both that earlier steps are kept and that
    // the faulty one is not added.
    j["Def"] = json::array({json{{"Type", "Line"}, {"X1", 0}, {"Y1", 0}, {"X2", 1}, {"Y2", 1}}, e.element});
    TPNDLibSymbol def;
    EXPECT_EQ(ParseMessage(j, def), e.message) << e.element.dump();
    EXPECT_EQ(def.ItemsCount(), 1) << e.element.dump();
  }
  // Lower-case names, unknown kinds skipped, colours in either form, angles kept as read.
  json j = BaseObject();
  // Six elements give five steps: the unknown "Spiral" leaves no gap, so the font colour is step
  // 2. A colour without "A" becomes opaque, and the start of 400 is stored although SetStart would
  // limit it.
  j["Def"] = json::array({json{{"Type", "line"}, {"X1", 0}, {"Y1", 0}, {"X2", 1}, {"Y2", 1}},
                          json{{"Type", "Spiral"}},
                          json{{"Type", "FontColor"}, {"Color", {{"R", 255}, {"G", 0}, {"B", 0}, {"A", 255}}}},
                          json{{"Type", "ForeColor"}, {"R", 0}, {"G", 0}, {"B", 255}},
                          json{{"Type", "Sector"}, {"CX", 0}, {"CY", 0}, {"R", 1}, {"Start", 400}, {"Sweep", 10}},
                          json{{"Type", "Polyline"}, {"Polygon", true}, {"Points", json::array()}}});
  // A number too large for the stored 32-bit coordinate is held at the highest value, and the
  // absent "Y" counts as 0.
  j["Links"] = json::array({json{{"X", 1e30}}});
  TPNDLibSymbol def;
  ASSERT_EQ(ParseMessage(j, def), "");
  ASSERT_EQ(def.ItemsCount(), 5);
  EXPECT_EQ(def.GetItem(1)->SymType(), E::syLine);
  EXPECT_EQ(static_cast<TPNDSymColor*>(def.GetItem(2))->Color(), 0xFFFF0000u);
  EXPECT_EQ(static_cast<TPNDSymColor*>(def.GetItem(3))->Color(), 0xFF0000FFu);
  EXPECT_EQ(static_cast<TPNDSymSector*>(def.GetItem(4))->Start(), 400);
  EXPECT_EQ(static_cast<TPNDSymPolyline*>(def.GetItem(5))->NumPoints(), 0);
  EXPECT_EQ(def.GetLink(1).bX, INT32_MAX);  // saturated
  EXPECT_EQ(def.GetLink(1).bY, 0);
  // A polyline past the record's point count is refused.
  json big = BaseObject();
  // 65536 coordinates make 32768 points, one past the limit.
  big["Def"] = json::array({json{{"Type", "Polyline"}, {"Polygon", false}, {"Points", std::vector<int>(65536, 0)}}});
  EXPECT_EQ(ParseMessage(big, def), "Polyline element wrong defined");
}

// A member of the wrong kind is no absent one: the parse raises, naming it by its path (from the
// document's root when a document load reads the definition), instead of reading on without it.
TEST(SymbolDefinition, MembersOfTheWrongKindAreRefusedByPath) {
  const json line = {{"Type", "Line"}, {"X1", 0}, {"Y1", 0}, {"X2", 1}, {"Y2", 1}};
  // One member of a valid object is replaced by value. An empty refusal means that no exception is
  // expected, because the parser reports that case through its message.
  struct Case {
    const char* key;
    json value;
    const char* refusal;
  };
  // Null differs by place: as a member it counts as absent, but as an entry of "Def" or "Links" it
  // is refused as not being an object.
  const Case cases[] = {
      {"Version", "1", "\"Version\" is not a number"},
      {"Name", json::array({1}), "\"Name\" is not a text"},
      {"Units", 3, "\"Units\" is not a text"},
      {"InsertY", true, "\"InsertY\" is not a number"},
      {"Note", 5, "\"Note\" is not a text"},
      {"Def", "x", "\"Def\" is not a list"},
      {"Def", json::array({line, nullptr}), "\"Def[1]\" is not an object"},
      {"Def", json::array({line, 7}), "\"Def[1]\" is not an object"},
      {"Def", json::array({json{{"Type", 3}}}), "\"Def[0].Type\" is not a text"},
      {"Def", json::array({line, json{{"Type", "Path"}, {"Path", 1}}}), "\"Def[1].Path\" is not a Boolean"},
      {"Def", json::array({json{{"Type", "PenWidth"}, {"PenWidth", "1"}}}), "\"Def[0].PenWidth\" is not a number"},
      {"Def", json::array({json{{"Type", "FontName"}, {"FontName", 1}}}), "\"Def[0].FontName\" is not a text"},
      {"Def", json::array({json{{"Type", "ForeColor"}, {"Color", "red"}}}), "\"Def[0].Color\" is not an object"},
      {"Def", json::array({json{{"Type", "ForeColor"}, {"Color", {{"R", "1"}, {"G", 0}, {"B", 0}}}}}),
       "\"Def[0].Color.R\" is not a number"},
      {"Def", json::array({json{{"Type", "FontColor"}, {"R", 0}, {"G", 0}, {"B", 0}, {"A", false}}}),
       "\"Def[0].A\" is not a number"},
      {"Def", json::array({json{{"Type", "Polyline"}, {"Polygon", false}, {"Points", {1, "2"}}}}),
       "\"Def[0].Points[1]\" is not a number"},
      {"Def", json::array({json{{"Type", "Bezier"}, {"Points", {1, 2}}}}), ""},  // its flag is absent: wrong defined
      {"Def", json::array({json{{"Type", "Polyline"}, {"Polygon", false}, {"Points", json::object()}}}),
       "\"Def[0].Points\" is not a list"},
      {"Def", json::array({json{{"Type", "Text"}, {"X1", 0}, {"Y1", 0}, {"Angle", "0"}, {"Text", "t"},
                                {"AlignHorz", 0}, {"AlignVert", 0}}}),
       "\"Def[0].Angle\" is not a number"},
      {"Links", json::object(), "\"Links\" is not a list"},
      {"Links", json::array({json{{"X", 1}, {"Y", "no"}}}), "\"Links[0].Y\" is not a number"},
      {"Links", json::array({nullptr}), "\"Links[0]\" is not an object"},
  };
  for (const Case& c : cases) {
    json j = BaseObject();
    j[c.key] = c.value;
    // Alone, and as the second definition of a document's "Symbols".
    for (const std::string prefix : {"", "Symbols[1]."}) {
      SCOPED_TRACE(c.value.dump());
      TPNDLibSymbol def;
      std::string refusal;
      try {
        if (prefix.empty()) {
          ParseMessage(j, def);
        } else {
          const json doc = {{"Symbols", json::array({BaseObject(), j})}};
          const TJsonReadScope scope(doc);
          // The definition parsed is the one inside doc, not the separate j, so that it belongs to
          // the root the scope was opened on and the path starts with "Symbols[1]".
          ParseMessage(doc["Symbols"][1], def);
        }
      } catch (const EConvertError& e) {
        refusal = e.what();
      }
      // The prefix belongs inside the quotes, so the table text is taken from behind its opening
      // quote: "Version" in the second definition becomes "Symbols[1].Version".
      EXPECT_EQ(refusal, *c.refusal ? "JSON member \"" + prefix + (c.refusal + 1) : "");
    }
  }
  TPNDLibSymbol def;
  // An array is no object and raises, whereas a null value is read like an object without members
  // and fails at the first required one.
  EXPECT_THROW(ParseMessage(json::array(), def), EConvertError);
  EXPECT_EQ(ParseMessage(json(), def), "Version property not defined");
}

// The library of the category example: Pipes with Valves, valves and no category.
void FillPipes(TPNDLibrary& lib) {
  lib.SetCategory("Pipes");
  lib.AddSymbol("Gate", "Valves", "", TQZLUnits::unMM, 0, 0).Line(0, 0, 1, 1);
  lib.AddSymbol("Ball", "valves", "", TQZLUnits::unMM, 0, 0).Circle(0, 0, 1);
  lib.AddSymbol("Elbow", "", "", TQZLUnits::unMM, 0, 0);
}

TEST(SymbolLibrary, WriterMatchesTheFileLayoutByteForByte) {
  TPNDLibrary lib;
  FillPipes(lib);
  TBinaryWriter expected;
  // The layout starts with the category list, one line for each: the library's own name, then its
  // subcategories behind a slash, without repeating one that differs only in case. The library
  // name, the symbol count and the bare records follow.
  expected.WriteString("Pipes\r\nPipes/Valves\r\n");
  expected.WriteInt32(3200);
  expected.WriteString("Pipes");
  expected.WriteInt32(3);
  for (int i = 1; i <= 3; ++i) expected.WriteBytes(Bytes(*lib.GetSymbol(i)));
  EXPECT_EQ(HexDump(lib.SaveToStream()), HexDump(expected.Bytes()));
  // A library without symbols still lists its own category and writes a count of 0.
  TPNDLibrary empty;
  empty.SetCategory("E");
  TBinaryWriter none;
  none.WriteString("E\r\n");
  none.WriteInt32(3200);
  none.WriteString("E");
  none.WriteInt32(0);
  EXPECT_EQ(empty.SaveToStream(), none.Bytes());
}

TEST(SymbolLibrary, CategoryFilters) {
  TPNDLibrary pipes;
  FillPipes(pipes);
  const std::string bytes = pipes.SaveToStream();
  struct Case { const char* filter; std::vector<std::string> names; };
  // "Pipes" selects only symbols without a subcategory, not those below it. Case is ignored, "*"
  // takes everything, and neither "*.*" nor an empty filter matches anything.
  for (const Case& c : {Case{"Pipes", {"Elbow"}}, Case{"pipes/VALVES", {"Gate", "Ball"}},
                        Case{"*", {"Gate", "Ball", "Elbow"}}, Case{"*.*", {}}, Case{"", {}}}) {
    TPNDLibrary lib;
    lib.LoadFromStream(bytes, c.filter);
    std::vector<std::string> names;
    for (int i = 1; i <= lib.NumSymbols(); ++i) names.push_back(lib.GetSymbol(i)->Name());
    EXPECT_EQ(names, c.names) << c.filter;
    EXPECT_EQ(lib.Category(), "Pipes");
    // Loading selects no symbol, even when some were read; the current one is set by a search.
    EXPECT_EQ(lib.CurrentSymbol(), nullptr);
  }
  TPNDLibrary lib;
  lib.LoadFromStream(bytes, "*");
  EXPECT_TRUE(lib.FindSymbolByName("BALL"));
  EXPECT_EQ(lib.CurrentSymbol()->Name(), "Ball");
  // A search that fails returns false and leaves the current symbol as it was.
  EXPECT_FALSE(lib.FindSymbolByName("None"));
  EXPECT_EQ(lib.CurrentSymbol()->Name(), "Ball");
  // A damaged count fails before allocating.
  std::string bad = bytes;
  bad.resize(bytes.find("Pipes", 30) + 5);
  bad += std::string("\xFF\xFF\xFF\x7F", 4);
  EXPECT_THROW(lib.LoadFromStream(bad, "*"), EReadError);
}

TEST(SymbolLibrary, FilesLoadReadOnlyAndSaveByReplacing) {
  const std::string dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The child process below may run as another user, who needs search permission on both
  // directories to reach the file.
  chmod(dir.c_str(), 0755);
  chmod(PONDARI_TEST_TMP, 0755);
  const std::string file = dir + "/pipes.lib";
  TPNDLibrary lib;
  FillPipes(lib);
  lib.SaveToFile(file);
  lib.SaveToFile(file);  // over an existing file
  chmod(file.c_str(), 0444);
  EXPECT_EQ(TPNDLibrary::CategoryList(file), "Pipes\r\nPipes/Valves\r\n");
  // An unprivileged user has only read access to the copy.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 3;
    // Root could read the file whatever its mode, so the child gives up its rights first. The
    // group has to go before the user, because after setuid the process may no longer change it.
    if (getuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
      try {
        TPNDLibrary other;
        other.LoadFromFile(file, "*");
        // Exit codes tell the outcomes apart: 0 for three symbols read, 1 for another number, 2
        // for an exception, 3 when the rights could not be dropped.
        status = other.NumSymbols() == 3 ? 0 : 1;
      } catch (...) {
        status = 2;
      }
    }
    // Leaves without running exit handlers or flushing buffers copied from the parent, so the
    // child cannot continue the test run or repeat its output.
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_THROW(lib.LoadFromFile(dir + "/missing.lib", "*"), EFileNotFoundException);
  chmod(file.c_str(), 0644);
}

TEST(SymbolLibrary, DocumentPullsSingleDefinitions) {
  const std::string dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string file = dir + "/pipes.lib";
  TPNDLibrary source;
  FillPipes(source);
  source.SaveToFile(file);
  auto doc = TPNDBaseLabel::Create<TLibraryLabel>();
  TPNDLibrary lib;
  std::string lower = source.GetSymbol(2)->Guid();
  // The GUID is passed in lower case to show that the search ignores case.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(lib.LoadSymGuidFromFile(file, lower, *doc));
  // The definition goes straight into the document; the library object only does the reading and
  // keeps nothing.
  EXPECT_EQ(lib.NumSymbols(), 0);
  ASSERT_EQ(doc->SymbolCount(), 1);
  EXPECT_EQ(doc->CurrentLibSym()->Name(), "Ball");
  EXPECT_EQ(doc->CurrentLibSym()->BRight(), 1000);  // bounds computed on adding
  EXPECT_TRUE(doc->LoadSymbolByName(file, "gate"));
  EXPECT_EQ(doc->SymbolCount(), 2);
  EXPECT_EQ(doc->CurrentLibSym()->Name(), "Gate");
  // A definition already in the table is not added twice, but the call still succeeds and makes it
  // the current one.
  EXPECT_TRUE(doc->LoadSymbolByGuid(file, source.GetSymbol(2)->Guid()));  // already held
  EXPECT_EQ(doc->SymbolCount(), 2);
  EXPECT_EQ(doc->CurrentLibSym()->Name(), "Ball");
  EXPECT_FALSE(doc->LoadSymbolByGuid(file, "{none}"));
  // A missing file is reported as false here, whereas LoadFromFile raises EFileNotFoundException.
  EXPECT_FALSE(doc->LoadSymbolByGuid(dir + "/missing.lib", "{none}"));
  // AssignLib copies the document's table.
  TPNDLibrary copy;
  copy.AssignLib(*doc);
  ASSERT_EQ(copy.NumSymbols(), 2);
  EXPECT_EQ(copy.GetSymbol(1)->Guid(), doc->GetSymbol(1)->Guid());
  // Keeping the given definition when its GUID is held already.
  std::unique_ptr<TPNDBaseLibSymbol> dup = doc->GetSymbol(1)->Clone();
  // The pointer is passed by reference and is still set afterwards: the table did not take the
  // duplicate, so the caller goes on owning it and may use it below. The current symbol is the
  // document's own definition, not dup.
  doc->AddSymbol(dup, false);
  EXPECT_NE(dup, nullptr);
  EXPECT_EQ(doc->SymbolCount(), 2);
  EXPECT_TRUE(doc->FindSymbolByGuid(dup->Guid()));
  EXPECT_EQ(doc->CurrentLibSym(), doc->GetSymbol(1));
}

}  // namespace
}  // namespace pnd::test
