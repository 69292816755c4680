// Symbol definitions: builders, JSON, binary steps, bounds and translation.
#include "items/text/symbol_definition.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

using json = nlohmann::ordered_json;

namespace {

// Polyline, Bezier and Polygon call this before Append, so a refused list leaves no half-built
// step behind. An empty list passes, as its size is even.
void RequireEven(const std::vector<float>& aPoints) {
  if (aPoints.size() % 2 != 0) throw EConvertError(TPNDMsg::GetErrorValue("EvenNumber"));
  // The limit counts points, not floats, hence the halving: a list of 10 floats is checked as 5
  // points.
  if (aPoints.size() / 2 > static_cast<size_t>(TPNDBaseSym::kMaxPoints))
    throw ERangeError("A symbol step holds at most " + std::to_string(TPNDBaseSym::kMaxPoints) + " points");
}

// The candidates of one step for the bounds (all) or the translation (only the lower side).
template <class F>
void VisitCandidates(const TPNDBaseSym& aStep, bool aLowerOnly, F&& aVisit) {
  using E = TQZLSymEle;
  // The static casts rely on SymType() naming the real class of the step; a kind returned by the
  // wrong class would be undefined behaviour here. A new kind with coordinates needs its own case,
  // or it drops out of both the bounds and the translation.
  switch (aStep.SymType()) {
    case E::syLine: {
      const auto& s = static_cast<const TPNDSymLine&>(aStep);
      // Both ends are visited even for the lower side, because either end may hold the smaller x
      // or y. The caller takes the minimum for each axis separately.
      aVisit(s.fX1, s.fY1);
      aVisit(s.fX2, s.fY2);
      break;
    }
    case E::syCircle:
    case E::sySector: {
      const auto& s = static_cast<const TPNDSymRound&>(aStep);
      // The lower side is the centre less the radius: a centre of (100, 50) with radius 30 visits
      // (70, 20), and for the bounds also (130, 80). A sector counts as its full circle, whatever
      // its start and sweep.
      aVisit(SatSub(s.fX1, s.fR), SatSub(s.fY1, s.fR));
      if (!aLowerOnly) aVisit(SatAdd(s.fX1, s.fR), SatAdd(s.fY1, s.fR));
      break;
    }
    case E::syEllipse: {
      const auto& s = static_cast<const TPNDSymEllipse&>(aStep);
      // Same as the circle, but with a separate radius for each axis.
      aVisit(SatSub(s.fX1, s.fRX), SatSub(s.fY1, s.fRY));
      if (!aLowerOnly) aVisit(SatAdd(s.fX1, s.fRX), SatAdd(s.fY1, s.fRY));
      break;
    }
    case E::syRectangle: {
      const auto& s = static_cast<const TPNDSymRect&>(aStep);
      aVisit(s.fX1, s.fY1);
      aVisit(s.fX2, s.fY2);
      break;
    }
    case E::syPolyline:
    case E::syBezier:
      // The stored points are taken as they stand; no curve is evaluated for a Bezier.
      for (const TQZLSymPoint& p : static_cast<const TPNDSymPoints&>(aStep).fPoints) aVisit(p.X, p.Y);
      break;
    case E::syArc: {
      const auto& s = static_cast<const TPNDSymArc&>(aStep);
      aVisit(s.fX1, s.fY1);
      aVisit(s.fX2, s.fY2);
      aVisit(s.fX3, s.fY3);
      break;
    }
    case E::syText: {
      const auto& s = static_cast<const TPNDSymText&>(aStep);
      // A text counts by its first point alone. The extent of its letters does not enter the
      // bounds or the translation.
      aVisit(s.fX1, s.fY1);
      break;
    }
    default:
      // Steps that set pens, colours, fonts or paths hold no coordinates to visit.
      break;
  }
}

// The step kind whose JSON name equals aName without regard to ASCII case.
bool StepKindByName(const std::string& aName, TQZLSymEle& aKind) {
  // A linear search over the enum, using the same names that WriteJson puts into "Type". When
  // nothing matches, aKind is left untouched, so callers must test the result first.
  for (int i = 0; i < EnumCount<TQZLSymEle>(); ++i)
    if (SameTextAscii(aName, SymStepTypeName(static_cast<TQZLSymEle>(i)))) {
      aKind = static_cast<TQZLSymEle>(i);
      return true;
    }
  return false;
}

}  // namespace

// Builds a random identifier in the braced, upper-case 8-4-4-4-12 form.
std::string NewSymbolGuid() {
  std::random_device device;
  // Draws unsigned values because the standard does not allow character types as the result type
  // of this distribution; the loop below narrows them to bytes.
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char b[16];
  for (unsigned char& v : b) v = static_cast<unsigned char>(byte(device));
  // Sets the version and variant bits of a random (version 4) UUID and keeps the other bits
  // random: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // The text takes 32 hex digits, 4 hyphens, 2 braces and the terminating zero, 39 characters in
  // all, so 40 is enough. A longer format needs a larger buffer.
  char text[40];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::unique_ptr<TPNDLibSymbol> TPNDLibSymbol::AddSymbol(const std::string& aName, const std::string& aCategory,
                                                        const std::string& aNote, TQZLUnits aUnit, float aInsertX,
                                                        float aInsertY) {
  // Checked before the symbol is created, so an unknown unit raises without any other work. The
  // caller owns the symbol that is returned, which starts without steps and with a fresh
  // identifier.
  if (!IsKnownUnit(aUnit)) throw ERangeError("Unit not available for symbol definition");
  auto symbol = std::make_unique<TPNDLibSymbol>();
  symbol->SetName(aName);
  symbol->SetCategory(aCategory);
  symbol->SetNote(aNote);
  symbol->SetUnits(aUnit);
  symbol->SetInsertX(aInsertX);
  symbol->SetInsertY(aInsertY);
  symbol->SetGuid(NewSymbolGuid());
  return symbol;
}

// If ReadData raises, the unique_ptr destroys the partly read symbol and the caller gets none.
std::unique_ptr<TPNDLibSymbol> TPNDLibSymbol::Read(TBinaryReader& bR) {
  auto symbol = std::make_unique<TPNDLibSymbol>();
  symbol->ReadData(bR);
  return symbol;
}

// Indexes are 1-based: 1 gives fItems[0], while 0 and ItemsCount() + 1 give null. The symbol keeps
// ownership, so the pointer dies with the step, for instance at Clear.
TPNDBaseSym* TPNDLibSymbol::GetItem(int aIndex) const {
  if (aIndex < 1 || aIndex > ItemsCount()) return nullptr;
  return fItems[static_cast<size_t>(aIndex - 1)].get();
}

// Drops the steps and link points but leaves the name, units and other header values alone. Both
// readers call it before they fill the list.
void TPNDLibSymbol::Clear() {
  fItems.clear();
  ClearLinks();
}

// ---- Builders ---------------------------------------------------------------------------------

TPNDLibSymbol& TPNDLibSymbol::LineWidth(float aMM) {
  // While a path is open, style steps are silently ignored rather than refused, and the chain goes
  // on. The other pen, colour and font builders follow the same rule.
  if (!fOpenPath) Append<TPNDSymPenWidth>().SetPenWidth(aMM);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::LineType(TQZLineType aValue) {
  if (fOpenPath) return *this;
  // The value is tried on a temporary step that is not in fItems. Setting it directly on the
  // appended step would leave that step in the list when the setter raises.
  TPNDSymLineType probe(*this);
  probe.SetLineType(aValue);  // raises before anything is added
  Append<TPNDSymLineType>().SetLineType(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::ForeColor(TAlphaColor aValue) {
  if (!fOpenPath) Append<TPNDSymFColor>().SetColor(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::BackColor(TAlphaColor aValue) {
  if (!fOpenPath) Append<TPNDSymBColor>().SetColor(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Filled(bool aValue) {
  if (!fOpenPath) Append<TPNDSymFill>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::RoundCap(bool aValue) {
  if (!fOpenPath) Append<TPNDSymRoundCap>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::ScalePen(bool aValue) {
  if (!fOpenPath) Append<TPNDSymScalePen>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontColor(TAlphaColor aValue) {
  if (!fOpenPath) Append<TPNDSymFontColor>().SetColor(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontHeight(float aMM) {
  if (!fOpenPath) Append<TPNDSymFontHeight>().SetFontHeight(aMM);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontScale(float aValue) {
  if (!fOpenPath) Append<TPNDSymFontScale>().SetScale(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontBold(bool aValue) {
  if (!fOpenPath) Append<TPNDSymBold>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontItalic(bool aValue) {
  if (!fOpenPath) Append<TPNDSymItalic>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontUnderline(bool aValue) {
  if (!fOpenPath) Append<TPNDSymUnderline>().SetValue(aValue);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::FontName(const std::string& aValue) {
  if (!fOpenPath) Append<TPNDSymFontName>().SetName(ValidUtf8(aValue));
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Line(float aX1, float aY1, float aX2, float aY2) {
  // Line, Polyline, Bezier and Arc do not test fOpenPath: they are the shapes that may be added
  // inside an open path. The closed shapes and texts below are ignored there.
  TPNDSymLine& s = Append<TPNDSymLine>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(2, aX2); s.SetPointY(2, aY2);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Polyline(const std::vector<float>& aPoints) {
  RequireEven(aPoints);
  Append<TPNDSymPolyline>().SetFromUnits(aPoints);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Bezier(const std::vector<float>& aPoints, bool IsClose) {
  RequireEven(aPoints);
  TPNDSymBezier& s = Append<TPNDSymBezier>();
  s.SetClose(IsClose);
  s.SetFromUnits(aPoints);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Arc(float aX1, float aY1, float aX2, float aY2, float aX3, float aY3) {
  TPNDSymArc& s = Append<TPNDSymArc>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1);
  s.SetPointX(2, aX2); s.SetPointY(2, aY2);
  s.SetPointX(3, aX3); s.SetPointY(3, aY3);
  // Called once all three points are in place; keep it after the setters.
  s.CalcArc();
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Circle(float aX1, float aY1, float aR) {
  if (fOpenPath) return *this;
  TPNDSymCircle& s = Append<TPNDSymCircle>();
  // The radius travels through the x slot of point 3, so it goes in by the same setter as the
  // coordinates. Sector does the same, and Ellipse uses both slots of point 3 for its two radii.
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(3, aR);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Sector(float aX1, float aY1, float aR, float aStart, float aSweep) {
  if (fOpenPath) return *this;
  TPNDSymSector& s = Append<TPNDSymSector>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(3, aR);
  s.SetStart(aStart);
  s.SetSweep(aSweep);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Ellipse(float aX1, float aY1, float aRX, float aRY) {
  if (fOpenPath) return *this;
  TPNDSymEllipse& s = Append<TPNDSymEllipse>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(3, aRX); s.SetPointY(3, aRY);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Rectangle(float aX1, float aY1, float aWidth, float aHeight) {
  if (fOpenPath) return *this;
  TPNDSymRect& s = Append<TPNDSymRect>();
  // The step stores opposite corners, not a size: x 10, y 20, width 30 and height 5 give the
  // second corner (40, 25).
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(2, aX1 + aWidth); s.SetPointY(2, aY1 + aHeight);
  return *this;
}
// Told apart from the overload above by its fifth argument. Here the third and fourth values are
// the opposite corner, not a width and height, and aR goes into point 3.
TPNDLibSymbol& TPNDLibSymbol::Rectangle(float aX1, float aY1, float aX2, float aY2, float aR) {
  if (fOpenPath) return *this;
  TPNDSymRect& s = Append<TPNDSymRect>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1); s.SetPointX(2, aX2); s.SetPointY(2, aY2); s.SetPointX(3, aR);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Polygon(const std::vector<float>& aPoints) {
  if (fOpenPath) return *this;
  // Comes after the path test, so an odd list raises only when no path is open; inside one the
  // call is ignored whatever the list holds.
  RequireEven(aPoints);
  TPNDSymPolyline& s = Append<TPNDSymPolyline>();
  s.SetIsPolygon(true);
  s.SetFromUnits(aPoints);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Text(float aX1, float aY1, const std::string& aText, TQZLHorzAlign aHorz,
                                   TQZLVertAlign aVert, float aAngle) {
  if (fOpenPath) return *this;
  // Tries both alignments on a temporary step, as LineType does, so that a bad one cannot leave an
  // incomplete text in fItems.
  TPNDSymText probe(*this);
  probe.SetHorzAlign(aHorz);  // both raise before anything is added
  probe.SetVertAlign(aVert);
  TPNDSymText& s = Append<TPNDSymText>();
  s.SetPointX(1, aX1); s.SetPointY(1, aY1);
  s.SetText(ValidUtf8(aText));
  s.SetHorzAlign(aHorz);
  s.SetVertAlign(aVert);
  s.SetAngle(aAngle);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::LinkPoint(float aX1, float aY1) {
  // Link points are kept apart from the steps, so an open path does not block them.
  AddLinkUnits(aX1, aY1);
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::Path(bool aValue) {
  // A second Path(true) adds nothing, so paths do not nest. Path(false) appends its step and
  // clears the flag, which lets style steps and closed shapes in again.
  if (aValue && fOpenPath) return *this;
  Append<TPNDSymPath>().SetValue(aValue);
  fOpenPath = aValue;
  return *this;
}
TPNDLibSymbol& TPNDLibSymbol::SetNotDrawScaleB(bool aValue) {
  SetNotDrawScale(aValue);
  return *this;
}

// ---- Bounds and translation -------------------------------------------------------------------

void TPNDLibSymbol::CalcBounds() {
  // With no step that has coordinates, all four sides are passed on as -1.
  int64_t l = -1, t = -1, r = -1, b = -1;
  for (const auto& step : fItems)
    VisitCandidates(*step, false, [&](int64_t x, int64_t y) {
      if (x < l || l == -1) l = x;
      if (x > r || r == -1) r = x;
      if (y < t || t == -1) t = y;
      if (y > b || b == -1) b = y;
    });
  SetBounds(l, t, r, b);
}

void TPNDLibSymbol::CalcTranslation() {
  // Starting from zero means the result is never positive: a smallest x of -300 and a smallest y
  // of 50 give (-300, 0). Symbols that lie wholly at or above zero get no translation.
  int64_t tx = 0, ty = 0;
  for (const auto& step : fItems)
    VisitCandidates(*step, true, [&](int64_t x, int64_t y) {
      tx = std::min(tx, x);
      ty = std::min(ty, y);
    });
  SetTranslation(ClampToInt32(tx), ClampToInt32(ty));
}

// ---- Copies and records ----------------------------------------------------------------------

std::unique_ptr<TPNDBaseLibSymbol> TPNDLibSymbol::Clone() const {
  // Copies by writing the binary record and reading it back, which also recalculates the bounds
  // and translation. A new field must therefore be handled by both WriteData and ReadData, or
  // copies lose it.
  TBinaryWriter writer;
  WriteData(writer);
  TBinaryReader reader(writer.Bytes());
  return Read(reader);
}

void TPNDLibSymbol::WriteData(TBinaryWriter& bW) const {
  TPNDBaseLibSymbol::WriteData(bW);
  // ReadData expects this exact order: the base record, the step count, then the steps, with each
  // step's code ahead of its fields.
  bW.WriteInt32(ItemsCount());
  for (const auto& step : fItems) step->Write(bW);
}

void TPNDLibSymbol::ReadData(TBinaryReader& bR) {
  Clear();
  TPNDBaseLibSymbol::ReadData(bR);
  // Kept from before the read so that the message gives the offset where the count starts, not
  // where it ends.
  const size_t countAt = bR.Position();
  const int32_t count = bR.ReadInt32();
  // A step takes at least the four bytes of its code, so 40 remaining bytes can hold no more than
  // 10 steps. This rejects an absurd count before the loop starts. The negative test must come
  // first, as the cast would turn such a count into a huge one.
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining() / 4)
    throw EReadError("Invalid symbol step count " + std::to_string(count) + " at offset " + std::to_string(countAt));
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = bR.Position();
    // Only the low seven bits select the kind, so 0x85 reads as 5. The mask also rules out
    // negative codes.
    const int32_t code = bR.ReadInt32() & 0x7F;
    // Codes 0 to 23 are accepted; a step kind with a higher value needs this limit raised before
    // it can be read back.
    if (code > 23)
      throw EReadError("Invalid symbol step code " + std::to_string(code) + " at offset " + std::to_string(at));
    std::unique_ptr<TPNDBaseSym> step = NewSymStep(static_cast<TQZLSymEle>(code), *this);
    step->ReadData(bR);
    // Added after its data was read in full. If a later step raises, the earlier ones stay in
    // fItems and the bounds are not recalculated.
    fItems.push_back(std::move(step));
  }
  CalcBounds();
  CalcTranslation();
}

// ---- JSON ------------------------------------------------------------------------------------

json TPNDLibSymbol::WriteJson() const {
  json j = json::object();
  // The JSON type keeps insertion order, so the order of these calls is the order of the members
  // in the output.
  JsonPut(j, "Version", 1);
  JsonPut(j, "Name", Name());
  JsonPut(j, "Category", Category());
  JsonPut(j, "Note", Note());
  JsonPut(j, "ID", Guid());
  JsonPut(j, "Units", UnitSuffix(Units()));
  JsonPut(j, "InsertX", JsonThreeDecimals(InsertX()));
  JsonPut(j, "InsertY", JsonThreeDecimals(InsertY()));
  json def = json::array();
  for (const auto& step : fItems) {
    json element = json::object();
    JsonPut(element, "Type", SymStepTypeName(step->SymType()));
    step->WriteJson(element);
    def.push_back(std::move(element));
  }
  JsonPut(j, "Def", std::move(def));
  json links = json::array();
  // Links are written as the stored integers, without conversion to the symbol's units. ParseJson
  // matches this by using AddLink, not the AddLinkUnits of the builder.
  for (int i = 1; i <= NumLinks(); ++i) links.push_back(json{{"X", GetLink(i).bX}, {"Y", GetLink(i).bY}});
  JsonPut(j, "Links", std::move(links));
  return j;
}

bool TPNDLibSymbol::ParseJson(const json& aJson, std::string& aMsg) {
  // Without this, a path left open by earlier builder calls would make later style steps and
  // closed shapes be ignored.
  fOpenPath = false;
  // Refusals name the member by its path, from the document's root when a load reads this one.
  const TJsonReadScope scope(aJson);
  JsonAsObject(aJson);
  // A required member that is absent (or null) stops the parse with its message; one of the
  // wrong kind raises through the typed getters.
  const auto has = [&](const char* aKey) { return !JsonMember(aJson, aKey).is_null(); };
  // Always returns false, so a refusal can set the message and leave in one statement. Values are
  // stored as they are read, so those ahead of the refused member have already changed by then.
  auto fail = [&](const std::string& aText) {
    aMsg = aText;
    return false;
  };
  if (!has("Version")) return fail("Version property not defined");
  // Read for its type check alone; the number is not compared with the 1 that WriteJson puts out.
  JsonDouble(aJson, "Version");
  if (!has("Name")) return fail("Name property not defined");
  SetName(JsonString(aJson, "Name"));
  if (!has("Category")) return fail("Category property not defined");
  SetCategory(JsonString(aJson, "Category"));
  if (!has("ID")) return fail("ID property not defined");
  SetGuid(JsonString(aJson, "ID"));
  if (!has("Units")) return fail("Units property not defined");
  SetUnits(UnitFromSuffix(JsonString(aJson, "Units")));
  if (!has("InsertX")) return fail("InsertX property not defined");
  SetInsertX(static_cast<float>(JsonDouble(aJson, "InsertX")));
  if (!has("InsertY")) return fail("InsertY property not defined");
  SetInsertY(static_cast<float>(JsonDouble(aJson, "InsertY")));
  if (has("Note")) SetNote(JsonString(aJson, "Note"));
  if (!has("Def")) return fail("Def list not defined");
  // Fetched before Clear, so a missing "Def" leaves the old steps and links in place.
  const json& def = JsonObjectList(aJson, "Def");
  Clear();
  for (const json& element : def) {
    if (JsonMember(element, "Type").is_null()) return fail("Type property not defined");
    TQZLSymEle kind{};
    // A step of an unknown type is skipped, not refused, so the symbol may end up with fewer steps
    // than "Def" has elements.
    if (!StepKindByName(JsonString(element, "Type"), kind)) continue;
    std::unique_ptr<TPNDBaseSym> step = NewSymStep(kind, *this);
    if (!step->ReadJsonFields(element)) return fail(std::string(SymStepTypeName(kind)) + " element wrong defined");
    fItems.push_back(std::move(step));
  }
  for (const json& link : JsonObjectList(aJson, "Links")) {
    // Tested before adding: exactly kMaxLinks points are accepted, and the next one stops the
    // parse with the first kMaxLinks already stored.
    if (NumLinks() >= kMaxLinks) return fail("Links list holds more than " + std::to_string(kMaxLinks) + " points");
    // Coordinates may arrive as fractions: 12.6 is stored as 13. Clamping follows the rounding so
    // that a huge number still fits the 32-bit field.
    const auto coord = [&](const char* aKey) { return ClampToInt32(Round(JsonDouble(link, aKey))); };
    AddLink(coord("X"), coord("Y"));
  }
  CalcBounds();
  return true;
}

}  // namespace pnd
