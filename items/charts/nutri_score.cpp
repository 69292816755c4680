/*
 * Implements the A to E score panel: its settings, its geometry, its storage as JSON and as a
 * binary record, and its SVG output. The letter reaches fValue from a setter, a reader or, through
 * FillData, the current data record. Layout turns a letter and the stored sizes into rectangles,
 * anchors and font sizes, and WriteSVG draws what Layout returns in the order given. Sizes are
 * kept as integers. The radius setters limit them by the panel's size but the readers do not, so
 * drawing has to cope with sizes that leave no room.
 */
#include "items/charts/nutri_score.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/box_layout.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "items/text/text_common.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// Capitals only: a caller with lower-case input has to fold it first, as LetterOfData does.
bool IsScoreLetter(char32_t c) { return c >= 'A' && c <= 'E'; }

// Indexed like fColors, so entry 2 names the colour of C. These are the stored JSON keys, used by
// both WriteJson and ReadJson; a renamed key would no longer find the colour in existing
// documents.
constexpr const char* kColorKeys[5] = {"A-Color", "B-Color", "C-Color", "D-Color", "E-Color"};

}  // namespace

TPNDBaseNutri::TPNDBaseNutri(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itNutriScore) {}

TPNDBaseNutri::TPNDBaseNutri(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDValueChart(aOwner, aPreview, TQZLItemType::itNutriScore, aLayer) {}

// ---- Properties ----

void TPNDBaseNutri::SetTitle(const std::string& aValue) { fTitle = ValidUtf8(aValue); }
// The stored integer is thousandths of a millimetre, as Gap() reads it back: 1000 is 1 mm. No
// limit is applied here, so a gap too large for the panel shows up later, in Layout.
void TPNDBaseNutri::SetGap(float aValue) { fGap = MMToBase32(aValue); }
void TPNDBaseNutri::SetGapValue(float aValue) { fGapValue = MMToBase32(aValue); }
void TPNDBaseNutri::SetMargin(float aValue) { fMargin = MMToBase32(aValue); }

float TPNDBaseNutri::GetRadio() const { return QZLab().GetVal(fRadio, false); }

// The limit uses the height at the moment of the call, so the size has to be set before the
// radius. With a height of 30, a request for 20 stores 15.
void TPNDBaseNutri::SetRadio(float aValue) {
  const float half = GetHeight() / 2;
  fRadio = QZLab().SetVal(aValue > half ? half : aValue, false);
}

float TPNDBaseNutri::InnerRadio() const { return QZLab().GetVal(fInnerRadio, false); }

// Five cells share the strip, so the limit is much tighter than the panel's: a width of 120 allows
// at most 10.
void TPNDBaseNutri::SetInnerRadio(float aValue) {
  const float twelfth = GetWidth() / 12;
  fInnerRadio = QZLab().SetVal(aValue > twelfth ? twelfth : aValue, false);
}

// An index outside 0 to 4 is ignored here, while LetterColor answers such an index with the colour
// of A.
void TPNDBaseNutri::SetLetterColor(int aIndex, TAlphaColor aValue) {
  if (aIndex >= 0 && aIndex <= 4) fColors[aIndex] = aValue;
}

void TPNDBaseNutri::SetValue(char32_t aValue) {
  if (aValue == fValue) return;
  fValue = IsScoreLetter(aValue) ? aValue : U'A';
}

// The bounds are recomputed after the new angle is stored; an unchanged angle skips that work.
void TPNDBaseNutri::SetAngle(TQZLAngle aValue) {
  if (aValue == fAngle) return;
  fAngle = aValue;
  CalcBounds();
}

// fValue can hold something other than A to E, because ReadJson and ReadData store the decoded
// character without testing it with IsScoreLetter. That is the case the fallback of 1 answers.
int TPNDBaseNutri::ValChar() const { return IsScoreLetter(fValue) ? static_cast<int>(fValue - U'A') : 1; }

// 0 has no branch of its own: it gets A through the same fallback as -1 or 5.
void TPNDBaseNutri::SetValChar(int aValue) {
  fValue = aValue >= 1 && aValue <= 4 ? static_cast<char32_t>(U'A' + aValue) : U'A';
}

// ---- Data ----

char32_t TPNDBaseNutri::LetterOfData(const std::string& aText) {
  // Only the first byte counts: "bad" gives B, while " b" with a leading space gives A.
  if (aText.empty()) return U'A';
  char c = aText.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return IsScoreLetter(static_cast<unsigned char>(c)) ? static_cast<char32_t>(c) : U'A';
}

// The item itself is not changed, so a caller can ask for the bound letter without storing it.
// aLetter is assigned only once the data is ready.
bool TPNDBaseNutri::BoundLetter(char32_t& aLetter) const {
  if (!DataReady()) return false;
  aLetter = LetterOfData(QZLab().DataValue(fField, std::string(), FillType()));
  return true;
}

// The result can be dropped because BoundLetter leaves its argument alone when it fails: an
// unbound item keeps the letter it has.
void TPNDBaseNutri::FillData(bool) { BoundLetter(fValue); }

void TPNDBaseNutri::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer, B::iy2D,   B::iyBack,       B::iyTwoPoint,
                                      B::iyBorder, B::iyAngle, B::iyData, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyNutriScore};
}

// ---- Layout ----

TNutriLayout TPNDBaseNutri::Layout(char32_t aLetter) const {
  TNutriLayout out;
  // The two points may have been placed in either order; the smaller coordinates give the top left
  // corner.
  const float x1 = std::min(GetPointMMX(1), GetPointMMX(2)), y1 = std::min(GetPointMMY(1), GetPointMMY(2));
  const float W = WidthMM(), H = HeightMM();
  const float margin = Margin(), g = Gap(), gv = GapValue();
  out.panel = TRectF::Create(x1, y1, x1 + W, y1 + H);
  TRectF R = TRectF::Create(x1 + margin, y1 + margin, x1 + W - margin, y1 + H - margin);
  // Any style but ntStyle1 turns the title one quarter further than the letters. The remainder
  // keeps the result within 0 to 3, as it indexes the tables below: angle 3 in the other style
  // gives turn 0.
  out.turn = (Ord(fAngle) + (fNutriType == TQZLNutriType::ntStyle1 ? 0 : 1)) % 4;
  if (fShowTitle) {
    out.title = true;
    // A third of the space across the reading direction, less the value gap. Unturned, a height of
    // 40 with margin 2 and value gap 1 gives 36 / 3 - 1 = 11. Large margins can make it zero or
    // negative, which WriteSVG tests for.
    out.titleSize = (out.turn % 2 == 0 ? R.Height() : R.Width()) / 3 - gv;
    // The corner a left-aligned title starts from, and the way it reads.
    static constexpr float kDir[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    // Indexed by turn, in step with kDir. Y grows downwards, so turn 1 starts at the bottom left
    // and reads upwards, and turn 2 starts at the bottom right and reads to the left.
    const TPointF corners[4] = {{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top}};
    const float extent = out.turn % 2 == 0 ? R.Width() : R.Height();
    // The share of the reading length by which the anchor moves from that corner. It has to agree
    // with the anchor tables in WriteSVG: 0 with start, 0.5 with middle, 1 with end. Unturned and
    // centred on a width of 96, the anchor lies 48 from the left.
    float share = 0;
    if (fTitleAlign == TQZLHorzAlign::haCenter || fTitleAlign == TQZLHorzAlign::haJustify) share = 0.5f;
    if (fTitleAlign == TQZLHorzAlign::haRight) share = 1.0f;
    out.titleAt = TPointF{corners[out.turn].X + kDir[out.turn][0] * extent * share,
                          corners[out.turn].Y + kDir[out.turn][1] * extent * share};
    // The title's size and anchor are measured on the undivided area, so they are worked out
    // before this call.
    NutriTitleRect(R, fAngle, fNutriType);
  }
  // The current cell grows by gv on each side further down; this inset keeps the room for it
  // inside the margin.
  R = TRectF::Create(R.Left + gv, R.Top + gv, R.Right - gv, R.Bottom - gv);
  float s = NutriStripLength(R, fAngle, fNutriType, g) / 5;
  TRectF cell;
  NutriStripRect(R, cell, s, fAngle, fNutriType);
  out.letterSize = s - 2 * gv;
  // No room leaves no cell rather than a negative one.
  if (!(s >= 0) || !std::isfinite(s) || !std::isfinite(cell.Left) || !std::isfinite(cell.Top)) return out;
  const float step = s + g;
  // The current letter's place is stepped over but left out of the list. Four steps for five cells
  // leave the rectangle on E, where the walk back begins.
  for (int i = 0; i < 5; ++i) {
    const char32_t ch = U'A' + static_cast<char32_t>(i);
    if (ch != aLetter) out.cells.push_back(TNutriCell{cell, ch, i, false});
    if (i < 4) NutriStepRect(cell, fAngle, fNutriType, step, false);
  }
  // Back from E to the current letter; A when none matches.
  int i = 4;
  // For C this steps back twice, from 4 to 2. A character outside A to E runs down to 0; the loop
  // above has then listed all five plain cells, and the grown A follows as a sixth with current
  // false.
  while (i > 0 && U'A' + static_cast<char32_t>(i) != aLetter) {
    NutriStepRect(cell, fAngle, fNutriType, step, true);
    --i;
  }
  // Growing equally on all sides keeps the centre, so the larger letter stays in line with its
  // neighbours.
  const TRectF grown = TRectF::Create(cell.Left - gv, cell.Top - gv, cell.Right + gv, cell.Bottom + gv);
  out.cells.push_back(TNutriCell{grown, U'A' + static_cast<char32_t>(i), i, IsScoreLetter(aLetter)});
  return out;
}

// ---- JSON ----

json TPNDBaseNutri::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "NutriType", Ord(fNutriType));
  JsonPut(j, "Value", Utf8OfChar(fValue));
  for (int i = 0; i < 5; ++i) j[kColorKeys[i]] = AlphaColorToJson(fColors[i]);
  JsonPut(j, "TitleColor", AlphaColorToJson(fTitleColor));
  JsonPut(j, "CharColor", AlphaColorToJson(fCharColor));
  JsonPut(j, "ValueColor", AlphaColorToJson(fValueColor));
  // Both radii go out in document units through their getters, the gaps and the margin in
  // millimetres. ReadJson converts each back the same way, so a change of unit has to be made in
  // both.
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  JsonPut(j, "CharRadio", JsonThreeDecimals(InnerRadio()));
  JsonPut(j, "Gap", JsonThreeDecimals(Gap()));
  JsonPut(j, "GapValue", JsonThreeDecimals(GapValue()));
  JsonPut(j, "Margin", JsonThreeDecimals(Margin()));
  JsonPut(j, "ShowTitle", fShowTitle);
  JsonPut(j, "Title", fTitle);
  JsonPut(j, "TitleAlign", Ord(fTitleAlign));
  JsonPut(j, "BlackWhite", fBlackWhite);
  JsonPut(j, "Data", DataJson());
  return j;
}

void TPNDBaseNutri::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fNutriType = EnumFromOrdinal<TQZLNutriType>(JsonInt64(aJson, "NutriType"));
  const std::string value = JsonString(aJson, "Value");
  size_t length = 0;
  // No letter stored gives A, as every other path that sets it.
  fValue = value.empty() ? U'A' : FirstUtf8Char(value, "the Nutri-Score letter", length);
  for (int i = 0; i < 5; ++i) fColors[i] = ItemJsonColor(aJson, kColorKeys[i]);
  fTitleColor = ItemJsonColor(aJson, "TitleColor");
  fCharColor = ItemJsonColor(aJson, "CharColor");
  fValueColor = ItemJsonColor(aJson, "ValueColor");
  // Stored radii are kept, as the record reader keeps them: only an edit is limited by the size
  // (a panel read before its size, or of no size, lost them).
  fRadio = QZLab().SetVal(FiniteSingle(JsonDouble(aJson, "Radio"), "the Nutri-Score radius"), false);
  fInnerRadio = QZLab().SetVal(FiniteSingle(JsonDouble(aJson, "CharRadio"), "the Nutri-Score cell radius"), false);
  SetGap(FiniteSingle(JsonDouble(aJson, "Gap"), "the Nutri-Score gap"));
  SetGapValue(FiniteSingle(JsonDouble(aJson, "GapValue"), "the Nutri-Score value gap"));
  SetMargin(FiniteSingle(JsonDouble(aJson, "Margin"), "the Nutri-Score margin"));
  fShowTitle = JsonBool(aJson, "ShowTitle");
  fTitle = JsonString(aJson, "Title");
  fTitleAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "TitleAlign"));
  fBlackWhite = JsonBool(aJson, "BlackWhite");
  ReadDataJson(aJson);
  UpdateDataFlag();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBaseNutri::WriteData(TBinaryWriter& bW) const {
  // ReadData begins with the base part and does not read this type number back; it has to be
  // consumed before ReadData runs.
  bW.WriteInt32(Ord(TQZLItemType::itNutriScore));
  TPND2DItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fNutriType)));
  // Written without a length: the reader works out the size from the first byte. The fields carry
  // no names, so their order and widths must match ReadData exactly.
  bW.WriteBytes(Utf8OfChar(fValue));
  for (int32_t v : {fMargin, fGap, fGapValue, fRadio, fInnerRadio}) bW.WriteInt32(v);
  for (TAlphaColor c : fColors) bW.WriteUInt32(c);
  bW.WriteUInt32(fTitleColor);
  bW.WriteUInt32(fCharColor);
  bW.WriteUInt32(fValueColor);
  bW.WriteString(fField);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFillType)));
  bW.WriteString(fTitle);
  bW.WriteBoolean(fShowTitle);
  bW.WriteInt16(static_cast<int16_t>(Ord(fTitleAlign)));
  bW.WriteBoolean(fBlackWhite);
}

void TPNDBaseNutri::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fNutriType = EnumFromOrdinal<TQZLNutriType>(bR.ReadInt16());
  // One UTF-8 character: its first byte tells how many follow.
  std::string letter(1, static_cast<char>(bR.ReadUInt8()));
  const auto b0 = static_cast<unsigned char>(letter[0]);
  // 0x41 needs no further byte, 0xC3 one, 0xE2 two and 0xF0 three. From 0xF8 on no UTF-8 character
  // can start, so the next line reads nothing more for it.
  const size_t more = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
  if (more > 0 && b0 < 0xF8) letter += bR.ReadBytes(more);
  size_t length = 0;
  fValue = FirstUtf8Char(letter, "the Nutri-Score letter", length);
  // The decoded character has to use up every byte read, otherwise the record is rejected.
  if (length != letter.size()) throw EReadError("Invalid character for the Nutri-Score letter");
  fMargin = bR.ReadInt32();
  fGap = bR.ReadInt32();
  fGapValue = bR.ReadInt32();
  fRadio = bR.ReadInt32();
  fInnerRadio = bR.ReadInt32();
  for (TAlphaColor& c : fColors) c = bR.ReadUInt32();
  fTitleColor = bR.ReadUInt32();
  fCharColor = bR.ReadUInt32();
  fValueColor = bR.ReadUInt32();
  fField = bR.ReadString();
  fFillType = ReadFillType(bR);
  fTitle = bR.ReadString();
  fShowTitle = bR.ReadBoolean();
  fTitleAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fBlackWhite = bR.ReadBoolean();
  UpdateDataFlag();
  FinishRead(aReadType);
}

// ---- SVG ----

void TPNDBaseNutri::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                             float Factor, bool attrID) const {
  const auto N = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto M = [&](float mm) { return SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, mm, Factor); };
  const std::string Wd = M(GetPenWidth());
  // Stored radii are read without a range check and may be negative, which rx does not allow,
  // hence the absolute value. A radius of 0 leaves the attribute out.
  const float radius = std::fabs(GetSizeMM(fRadio)), inner = std::fabs(GetSizeMM(fInnerRadio));
  const std::string Rx = fRadio == 0 ? std::string() : " rx=\"" + M(radius) + "\" ";
  const std::string Rxi = fInnerRadio == 0 ? std::string() : " rx=\"" + M(inner) + "\" ";
  constexpr TAlphaColor kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
  const TAlphaColor outline = fBlackWhite ? kBlack : GetColor();
  const TNutriLayout lay = Layout(fValue);
  const TRectF& P = lay.panel;
  const std::string panel = "<rect" + GetAttrID(attrID) + " x=\"" + N(P.Left) + "\" y=\"" + N(P.Top) + "\" width=\"" +
                            N(P.Width()) + "\" height=\"" + N(P.Height()) + "\" " + Rx;
  if (fFill)
    svg.push_back(panel + SVGFill(fBlackWhite ? kWhite : fBackColor, true) + " " + SVGStroke(outline) +
                  " stroke-width=\"" + Wd + "\"/>");
  else
    svg.push_back(panel + " fill=\"none\" " + SVGStroke(outline) + " stroke-width=\"" + Wd + "\"/>");
  // Margins and gaps read from a file may leave no room: such a title or letter is left out
  // rather than written at a negative size.
  if (lay.title && lay.titleSize > 0) {
    // Both tables are indexed by the alignment's ordinal and must stay in the same order; the last
    // entry treats justified text as centred.
    static constexpr const char* kAnchor[] = {" text-anchor=\"start\"", " text-anchor=\"middle\"",
                                              " text-anchor=\"end\"", " text-anchor=\"middle\""};
    static constexpr TSVGAnchor kRunAnchor[] = {TSVGAnchor::saStart, TSVGAnchor::saMiddle, TSVGAnchor::saEnd,
                                                TSVGAnchor::saMiddle};
    const std::string tx = N(lay.titleAt.X), ty = N(lay.titleAt.Y);
    // The anchor marks the top of the text, while SVG places text by its baseline, so y is shifted
    // by the face's metrics. The quarter turn still pivots on the unshifted anchor, which keeps
    // the title at its corner.
    const float baseline = SVGBaselineY(lay.titleAt.Y, TSVGBaseline::sbHanging, lay.titleSize, fFace);
    svg.push_back("<text x=\"" + tx + "\" y=\"" + N(baseline) + "\" font-family=\"" + SVGFontFamily("Arial", fFace, fTitle) +
                  "\" font-size=\"" + N(lay.titleSize) + "\" " + SVGFill(fBlackWhite ? kBlack : fTitleColor, true) +
                  " xml:space=\"preserve\" " + kAnchor[Ord(fTitleAlign)] +
                  SVGQuarterTurn(static_cast<TQZLAngle>(lay.turn), tx, ty) + SVGNoKerning() + ">" +
                  SVGTextRun(fTitle, lay.titleAt.X, kRunAnchor[Ord(fTitleAlign)], lay.titleSize, fFace, N) + "</text>");
  }
  // Later SVG elements cover earlier ones, so the order of the list has to be kept for the grown
  // cell to end up on top.
  for (const TNutriCell& c : lay.cells) {
    const TRectF& r = c.rect;
    // Far out, single-precision corners can come out crossed: such a cell is not written.
    if (!(r.Width() >= 0) || !std::isfinite(r.Width()) || !(r.Height() >= 0) || !std::isfinite(r.Height())) continue;
    // In black and white the current cell is inverted, white on black. In colour it keeps its own
    // letter's fill and differs by its size and the value colour of its letter.
    const TAlphaColor fill = fBlackWhite ? (c.current ? kBlack : kWhite) : fColors[c.index];
    const TAlphaColor letter = fBlackWhite ? (c.current ? kWhite : kBlack) : (c.current ? fValueColor : fCharColor);
    const std::string rect = "<rect x=\"" + N(r.Left) + "\" y=\"" + N(r.Top) + "\" width=\"" + N(r.Width()) +
                             "\" height=\"" + N(r.Height()) + "\" " + Rxi + SVGFill(fill, true);
    // A white cell would vanish on the white panel without an outline; the black current cell
    // needs none.
    if (fBlackWhite && !c.current)
      svg.push_back(rect + " " + SVGStroke(outline) + " stroke-width=\"" + Wd + "\"/>");
    else
      svg.push_back(rect + " stroke-width=\"0\"/>");
    // Taken from the cell's own height, so the grown cell gets the larger letter: with a value gap
    // of 1, a cell 18 high gives 16 and the grown one, 20 high, gives 18. When nothing is left,
    // the cell stays and just its letter is dropped.
    const float size = r.Height() - 2 * GapValue();
    if (!(size > 0)) continue;
    const TPointF m = r.CenterPoint();
    const std::string cx = N(m.X), cy = N(m.Y);
    // The letters turn by the item's angle alone, without the extra quarter the title may have,
    // and pivot on the cell's centre rather than on the shifted baseline.
    svg.push_back("<text x=\"" + cx + "\" y=\"" + N(SVGBaselineY(m.Y, TSVGBaseline::sbCentral, size, fFace)) +
                  "\" font-family=\"" + SVGFontFamily("Arial", fFace, Utf8OfChar(c.letter)) + "\" font-size=\"" +
                  N(size) + "\" " +
                  SVGFill(letter, true) + " xml:space=\"preserve\" " + " text-anchor=\"middle\" " +
                  SVGQuarterTurn(fAngle, cx, cy) + SVGNoKerning() + ">" + Utf8OfChar(c.letter) + "</text>");
  }
}

}  // namespace pnd
