/*
 * Keeps a table made of a title and columns, each column owning a header, a row and a footer cell,
 * and works out where its horizontal lines lie. Many setters store a value only when it differs
 * and then report either a repaint or a recalculation, with fUpdate naming the column concerned or
 * -1 for the whole table. CalcLinePos derives the heights of the bands and the line positions from
 * the cells. FillData reads the detail rows into the columns' text lines and switches to the print
 * state, which selects the other of two position arrays; SaveWork and RestoreWork can put the
 * earlier working state back. Tables are stored both as JSON and as a binary record.
 */
#include "items/charts/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/data.h"
#include "document/item_json.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// The smallest column record: percent, flag, two empty strings and the three smallest cells.
constexpr size_t kMinColumnRecord = 4 + 1 + 1 + 1 + 3 * 37;

// Converts millimetres to thousandths, so 0.35 becomes 350, and takes a value that is not finite
// as 0. The product is limited to about the 64-bit range before the cast, because converting a
// larger floating value to an integer is undefined; the second clamp then brings it to 32 bits.
int32_t MillimetresToBase(float aValue) {
  if (!std::isfinite(aValue)) return 0;
  const long double v = static_cast<long double>(aValue) * 1000.0L;
  return ClampToInt32(static_cast<int64_t>(std::nearbyint(std::clamp(v, -9.0e18L, 9.0e18L))));
}

// std::clamp hands a NaN back unchanged, so callers have to sort it out before they come here.
float LimitInterline(float aValue) { return std::clamp(aValue, 0.2f, 3.0f); }

// Used where a bad number must stop the reading instead of being replaced: NaN and both infinities
// raise EReadError with the name of the value.
float CheckedSingle(float aValue, const char* aWhat) {
  if (!std::isfinite(aValue)) throw EReadError(std::string("Invalid ") + aWhat + " in a table record");
  return aValue;
}

// The four flags are neighbouring bools in the order bold, italic, underline, strikeout; two of
// them swapped at a call would compile and store the wrong style.
void WriteFontOf(json& j, const std::string& aName, bool b, bool i, bool u, bool s, float aHeight, TAlphaColor c) {
  JsonPut(j, "Font", WriteFontJson(TTextFontJson{aName, b, i, u, s, aHeight, c}));
}

int32_t Clamp32(int64_t v) { return ClampToInt32(v); }

// Stores aValue and reports the change; nothing when the value is unchanged.
template <class T, class F>
void Change(T& aField, const T& aValue, F&& aNotify) {
  if (aField == aValue) return;
  // The field is set before the notification, because the recalculation it may start reads the new
  // value.
  aField = aValue;
  aNotify();
}

// The "Font" object's style flags into a cell's or title's fields; the height and colour go
// through the caller's setters.
TTextFontJson ReadFontStyle(const json& aJson, std::string& aName, bool& b, bool& i, bool& u, bool& s) {
  TTextFontJson font = ReadFontJson(aJson);
  aName = font.name;
  b = font.bold;
  i = font.italic;
  u = font.underline;
  s = font.strikeout;
  return font;
}

}  // namespace

// Treats a colour with an alpha of 0 as a plain RGB value and makes it opaque: 0x00FF0000 becomes
// 0xFFFF0000, while 0x80FF0000 keeps its alpha. Font and grid colours pass through here, so they
// cannot be fully transparent.
TAlphaColor TableOpaqueColor(TAlphaColor aValue) {
  return aValue < 0x01000000u ? ((aValue & 0x00FFFFFFu) | 0xFF000000u) : aValue;
}

// ---- Cells ----

void TPNDTableCell::Layout() { fOwner->Owner().CellLayoutChanged(*fOwner); }

// For changes that leave every measure of the cell as it is; what can move text or lines goes
// through Layout, which also records the column.
void TPNDTableCell::Repaint() { fOwner->Owner().NotifyChanged(); }

void TPNDTableCell::SetFillBackground(bool aValue) { Change(fFillBack, aValue, [this] { Repaint(); }); }

void TPNDTableCell::SetBackColor(TAlphaColor aValue) { Change(fBackColor, aValue, [this] { Repaint(); }); }

void TPNDTableCell::SetHorzAlign(TQZLHorzAlign aValue) { Change(fHorzAlign, aValue, [this] { Layout(); }); }

void TPNDTableCell::SetVertAlign(TQZLVertAlign aValue) { Change(fVertAlign, aValue, [this] { Layout(); }); }

void TPNDTableCell::SetFontColor(TAlphaColor aValue) {
  // The comparison sees the opaque form, so setting 0x00112233 over 0xFF112233 counts as no
  // change.
  Change(fFontColor, TableOpaqueColor(aValue), [this] { Repaint(); });
}

void TPNDTableCell::SetFontName(const std::string& aValue) {
  Change(fFontName, ValidUtf8(aValue), [this] { Layout(); });
}

void TPNDTableCell::SetFontHeight(float aValue) {
  // Compared as stored units, so a difference that rounds away, such as 3.0 against 3.0001 mm,
  // starts no new layout.
  const int32_t v = MillimetresToBase(aValue);
  Change(fFontHeight, v, [this] { Layout(); });
}

void TPNDTableCell::SetBold(bool aValue) { Change(fBold, aValue, [this] { Layout(); }); }

void TPNDTableCell::SetItalic(bool aValue) { Change(fItalic, aValue, [this] { Layout(); }); }

void TPNDTableCell::SetUnderline(bool aValue) { Change(fUnderline, aValue, [this] { Repaint(); }); }

void TPNDTableCell::SetStrikeout(bool aValue) { Change(fStrikeout, aValue, [this] { Repaint(); }); }

void TPNDTableCell::SetWrapText(bool aValue) { Change(fWrapText, aValue, [this] { Layout(); }); }

void TPNDTableCell::SetText(const std::string& aValue) { Change(fText, ValidUtf8(aValue), [this] { Layout(); }); }

void TPNDTableCell::SetHeight(float aValue) {
  const int32_t v = MillimetresToBase(aValue);
  Change(fHeight, v, [this] { Layout(); });
}

void TPNDTableCell::SetInterline(float aValue) {
  // A NaN would pass the limits and, being unequal even to itself, count as a change on every
  // call.
  if (std::isnan(aValue)) return;
  const float v = LimitInterline(aValue);
  Change(fInterline, v, [this] { Layout(); });
}

// Copies everything but the text and reports nothing, so the caller decides when to recalculate. A
// style field added to the cell has to be added here too, or new columns will not take it over
// from the first one.
void TPNDTableCell::AssignStyle(const TPNDTableCell& s) {
  fHeight = s.fHeight;
  fFontHeight = s.fFontHeight;
  fFillBack = s.fFillBack;
  fBackColor = s.fBackColor;
  fHorzAlign = s.fHorzAlign;
  fVertAlign = s.fVertAlign;
  fBold = s.fBold;
  fItalic = s.fItalic;
  fUnderline = s.fUnderline;
  fStrikeout = s.fStrikeout;
  fWrapText = s.fWrapText;
  fFontName = s.fFontName;
  fFontColor = s.fFontColor;
  fGradient = s.fGradient;
  fGradColor = s.fGradColor;
  fInterline = s.fInterline;
}

json TPNDTableCell::WriteJson() const {
  json j = json::object();
  JsonPut(j, "Height", JsonMillimetres(fHeight));
  JsonPut(j, "HorzAlign", Ord(fHorzAlign));
  JsonPut(j, "VertAlign", Ord(fVertAlign));
  JsonPut(j, "FillBackground", fFillBack);
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  JsonPut(j, "Gradient", Ord(fGradient));
  JsonPut(j, "GradColor", AlphaColorToJson(fGradColor));
  WriteFontOf(j, fFontName, fBold, fItalic, fUnderline, fStrikeout, FontHeight(), fFontColor);
  JsonPut(j, "Text", fText);
  JsonPut(j, "Interline", static_cast<double>(fInterline));
  return j;
}

// Height, font height and line spacing go through setters for their conversion and limits, and so
// may report a change while loading; the table's own ReadJson ends with a full recalculation that
// covers this.
void TPNDTableCell::ReadJson(int32_t, const json& aJson) {
  SetHeight(static_cast<float>(JsonDouble(aJson, "Height")));
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aJson, "VertAlign"));
  fFillBack = JsonBool(aJson, "FillBackground");
  fBackColor = ItemJsonColor(aJson, "BackColor");
  fGradient = EnumFromOrdinal<TQZLGradient>(JsonInt64(aJson, "Gradient"));
  fGradColor = ItemJsonColor(aJson, "GradColor");
  const TTextFontJson font = ReadFontStyle(aJson, fFontName, fBold, fItalic, fUnderline, fStrikeout);
  SetFontHeight(font.heightMM);
  fFontColor = TableOpaqueColor(font.color);
  fText = JsonString(aJson, "Text");
  // The check has to come before the setter, which would ignore a NaN and turn an infinity into a
  // limit value without any error.
  SetInterline(CheckedSingle(static_cast<float>(JsonDouble(aJson, "Interline")), "line spacing"));
}

// The order and widths here are the format, and ReadData repeats them one by one. With both
// strings empty a cell takes 37 bytes, the figure kMinColumnRecord counts three times, so a field
// added here changes that constant as well.
void TPNDTableCell::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(fHeight);
  bW.WriteInt32(fFontHeight);
  bW.WriteInt16(static_cast<int16_t>(Ord(fHorzAlign)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fVertAlign)));
  bW.WriteBoolean(fFillBack);
  bW.WriteUInt32(fBackColor);
  bW.WriteInt16(static_cast<int16_t>(Ord(fGradient)));
  bW.WriteUInt32(fGradColor);
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteUInt32(fFontColor);
  bW.WriteString(fText);
  bW.WriteSingle(fInterline);
}

// Fills the fields directly, so no cell asks for a layout during the reading.
void TPNDTableCell::ReadData(int32_t, TBinaryReader& bR) {
  fHeight = bR.ReadInt32();
  fFontHeight = bR.ReadInt32();
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
  fFillBack = bR.ReadBoolean();
  fBackColor = bR.ReadUInt32();
  fGradient = EnumFromOrdinal<TQZLGradient>(bR.ReadInt16());
  fGradColor = bR.ReadUInt32();
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  // The same opaque rule as in the setter, so a stored colour with an alpha of 0 still shows.
  fFontColor = TableOpaqueColor(bR.ReadUInt32());
  fText = bR.ReadString();
  // The setter's range, as the JSON reader (through the setter) applies it.
  fInterline = LimitInterline(CheckedSingle(bR.ReadSingle(), "line spacing"));
}

// Header: visibility, pen width and border colour after the cell.

void TPNDColumnHeader::SetPenWidth(float aValue) { fPenWidth = MillimetresToBase(aValue); }

// Takes any cell as the source: the common style is copied in each case, and border, pen and
// visibility only if the source is itself a header. Otherwise these three keep their values.
void TPNDColumnHeader::AssignStyle(const TPNDTableCell& aSource) {
  TPNDTableCell::AssignStyle(aSource);
  if (const auto* h = dynamic_cast<const TPNDColumnHeader*>(&aSource)) {
    fBorderColor = h->fBorderColor;
    fPenWidth = h->fPenWidth;
    fVisible = h->fVisible;
  }
}

json TPNDColumnHeader::WriteJson() const {
  json j = TPNDTableCell::WriteJson();
  JsonPut(j, "Visible", fVisible);
  JsonPut(j, "PenWidth", JsonMillimetres(fPenWidth));
  JsonPut(j, "BorderColor", AlphaColorToJson(fBorderColor));
  return j;
}

void TPNDColumnHeader::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDTableCell::ReadJson(aVersion, aJson);
  fVisible = JsonBool(aJson, "Visible");
  SetPenWidth(static_cast<float>(JsonDouble(aJson, "PenWidth")));
  fBorderColor = ItemJsonColor(aJson, "BorderColor");
}

// The header's own fields follow the cell part, so the cell part can be read by the base class
// first.
void TPNDColumnHeader::WriteData(TBinaryWriter& bW) const {
  TPNDTableCell::WriteData(bW);
  bW.WriteBoolean(fVisible);
  bW.WriteInt32(fPenWidth);
  bW.WriteUInt32(fBorderColor);
}

void TPNDColumnHeader::ReadData(int32_t aVersion, TBinaryReader& bR) {
  TPNDTableCell::ReadData(aVersion, bR);
  fVisible = bR.ReadBoolean();
  fPenWidth = bR.ReadInt32();
  fBorderColor = bR.ReadUInt32();
}

// Footer: aggregate, pen width, border colour and format after the cell.

void TPNDColumnFooter::SetFooter(TQZLFooter aValue) {
  if (aValue == fFooter) return;
  fFooter = aValue;
  TPNDBaseTable& table = fOwner->Owner();
  // Marks the whole table and not just this column: the first footer that is switched on, or the
  // last one switched off, adds or removes a band that runs through all columns.
  table.SetUpdateColumn(-1);
  table.NotifyRecalc();
}

void TPNDColumnFooter::SetBorderColor(TAlphaColor aValue) { Change(fBorderColor, aValue, [this] { Repaint(); }); }

// Reports nothing; the format is used when FillData next asks for the footer's aggregate.
void TPNDColumnFooter::SetFormat(const std::string& aValue) { fFormat = ValidUtf8(aValue); }

void TPNDColumnFooter::SetPenWidth(float aValue) { fPenWidth = MillimetresToBase(aValue); }

json TPNDColumnFooter::WriteJson() const {
  json j = TPNDTableCell::WriteJson();
  JsonPut(j, "Operation", Ord(fFooter));
  JsonPut(j, "PenWidth", JsonMillimetres(fPenWidth));
  JsonPut(j, "BorderColor", AlphaColorToJson(fBorderColor));
  JsonPut(j, "Format", fFormat);
  return j;
}

// The aggregate is stored under "Operation", while the binary record has it as a 16-bit ordinal
// right after the cell part.
void TPNDColumnFooter::ReadJson(int32_t aVersion, const json& aJson) {
  TPNDTableCell::ReadJson(aVersion, aJson);
  fFooter = EnumFromOrdinal<TQZLFooter>(JsonInt64(aJson, "Operation"));
  SetPenWidth(static_cast<float>(JsonDouble(aJson, "PenWidth")));
  fBorderColor = ItemJsonColor(aJson, "BorderColor");
  fFormat = JsonString(aJson, "Format");
}

void TPNDColumnFooter::WriteData(TBinaryWriter& bW) const {
  TPNDTableCell::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFooter)));
  bW.WriteInt32(fPenWidth);
  bW.WriteUInt32(fBorderColor);
  bW.WriteString(fFormat);
}

void TPNDColumnFooter::ReadData(int32_t aVersion, TBinaryReader& bR) {
  TPNDTableCell::ReadData(aVersion, bR);
  fFooter = EnumFromOrdinal<TQZLFooter>(bR.ReadInt16());
  fPenWidth = bR.ReadInt32();
  fBorderColor = bR.ReadUInt32();
  fFormat = bR.ReadString();
}

// ---- Columns ----

TPNDColumn::TPNDColumn(TPNDBaseTable& aOwner)
    : fOwner(&aOwner),
      fColumnHead(std::make_unique<TPNDColumnHeader>(*this)),
      fColumnRow(std::make_unique<TPNDColumnRow>(*this)),
      fColumnFoot(std::make_unique<TPNDColumnFooter>(*this)),
      fLines(12) {}

// The table owns the column. It is held by pointer, so the returned reference stays valid when the
// list grows, until the column is removed.
TPNDColumn& TPNDColumn::Create(TPNDBaseTable& aOwner) {
  aOwner.fColumns.push_back(std::make_unique<TPNDColumn>(aOwner));
  return *aOwner.fColumns.back();
}

// Counts from 1, as GetColumn and Remove do. A column that is not in the list gives -1, the same
// value that marks the whole table in fUpdate.
int TPNDColumn::ColumnIndex() const {
  const auto& list = fOwner->fColumns;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i) + 1;
  return -1;
}

void TPNDColumn::SetField(const std::string& aValue) { fField = ValidUtf8(aValue); }
void TPNDColumn::SetFormat(const std::string& aValue) { fFormat = ValidUtf8(aValue); }

// Sets this column's share in percent and divides what remains evenly among the other columns
// without a fixed width. With shares of 40, 30 and 30, setting the first to 50 gives the others 25
// each.
void TPNDColumn::SetPercent(float x) {
  TPNDBaseTable& table = *fOwner;
  if (!std::isfinite(x)) return;
  // While the label is reading or updating, the value is stored as it comes, so that shares set
  // one after another do not push each other around.
  if (table.Updating()) {
    fPercent = x;
    table.NotifyRecalc();
    return;
  }
  // A single column fills the table, whatever value was asked for.
  if (table.ColumnCount() == 1) {
    fPercent = 100;
  } else {
    // F sums the fixed widths of the other columns, V the flexible ones, and n counts the flexible
    // ones.
    double F = 0, V = 0;
    int n = 0;
    for (const auto& c : table.fColumns) {
      if (c.get() == this) continue;
      if (c->fFixedWidth) {
        F += c->fPercent;
      } else {
        V += c->fPercent;
        ++n;
      }
    }
    const double P = fPercent;
    // Shares that do not add up to 100 leave spare width, which is counted as belonging to the
    // flexible columns. With a fixed 20, this column at 40 and one flexible 20, V becomes 40;
    // setting 50 then leaves 30 for the other, and the sum is 100.
    if (F + V + P < 100) V = 100 - F - P;
    // A positive share at or above V + P would leave the flexible columns nothing and is not taken
    // over.
    if (x < V + P) {
      fPercent = x;
      const double r = V - x + P;
      if (r > 0 && n > 0)
        for (const auto& c : table.fColumns)
          if (c.get() != this && !c->fFixedWidth) c->fPercent = static_cast<float>(r / n);
    } else if (x < V && n > 0) {
      fPercent = x;
      for (const auto& c : table.fColumns)
        if (c.get() != this && !c->fFixedWidth) c->SetPercent(static_cast<float>((V - x) / n));
    }
  }
  // Other columns may have changed their width too, so all of them need a new layout.
  table.fUpdate = -1;
  table.NotifyRecalc();
}

// The type is 1 for the header, 2 for the row and 3 for the footer; other numbers are ignored. The
// same numbers select the values in the getters below.
void TPNDColumn::FontSettings(uint16_t aType, int32_t aAsc, int32_t aDesc, int32_t aPosU, double aRat) {
  switch (aType) {
    case 1: fAscHead = aAsc; fDesHead = aDesc; fUndHead = aPosU; fRatHead = aRat; break;
    case 2: fAscRow = aAsc; fDesRow = aDesc; fUndRow = aPosU; fRatRow = aRat; break;
    case 3: fAscFoot = aAsc; fDesFoot = aDesc; fUndFoot = aPosU; fRatFoot = aRat; break;
    default: break;
  }
}

int32_t TPNDColumn::AscFont(uint16_t t) const { return t == 2 ? fAscRow : t == 3 ? fAscFoot : fAscHead; }
int32_t TPNDColumn::UndFont(uint16_t t) const { return t == 2 ? fUndRow : t == 3 ? fUndFoot : fUndHead; }
double TPNDColumn::RatFont(uint16_t t) const { return t == 2 ? fRatRow : t == 3 ? fRatFoot : fRatHead; }
// An unknown type gives 0 here, whereas the three getters above fall back to the header's value.
int32_t TPNDColumn::DescFont(uint16_t t) const {
  return t == 1 ? fDesHead : t == 2 ? fDesRow : t == 3 ? fDesFoot : 0;
}

// With aCheckFont a cell counts as at least as high as its font: a height of 4000 with a font of
// 5000 gives 5000. A type other than 2 or 3 means the header.
int32_t TPNDColumn::BaseHeight(uint16_t aType, bool aCheckFont) const {
  const TPNDTableCell& cell = aType == 2 ? static_cast<const TPNDTableCell&>(*fColumnRow)
                              : aType == 3 ? static_cast<const TPNDTableCell&>(*fColumnFoot)
                                           : static_cast<const TPNDTableCell&>(*fColumnHead);
  return aCheckFont ? std::max(cell.BaseHeight(), cell.BaseFontHeight()) : cell.BaseHeight();
}

TQZLRowCol TPNDColumn::GetLineTxt(int aIndex) const { return LineRecord(aIndex); }

// An index outside the lines gives a shared empty record, so callers need no check. A reference to
// a real line ends when SetLineCount resizes the list; GetLineTxt returns a copy for those who
// need to keep it.
const TQZLRowCol& TPNDColumn::LineRecord(int aIndex) const {
  static const TQZLRowCol kEmpty;
  if (aIndex < 0 || aIndex >= static_cast<int>(fLines.size())) return kEmpty;
  return fLines[static_cast<size_t>(aIndex)];
}

// Copies the whole record first and then replaces its text with the UTF-8 checked one; an index
// out of range is ignored.
void TPNDColumn::SetData(int aIndex, const TQZLRowCol& aData) {
  if (aIndex < 0 || aIndex >= static_cast<int>(fLines.size())) return;
  fLines[static_cast<size_t>(aIndex)] = aData;
  fLines[static_cast<size_t>(aIndex)].aTxt = ValidUtf8(aData.aTxt);
}

void TPNDColumn::SetLineText(const std::string& aText, int aIndex) {
  if (aIndex < 0 || aIndex >= static_cast<int>(fLines.size())) return;
  fLines[static_cast<size_t>(aIndex)].aTxt = ValidUtf8(aText);
}

void TPNDColumn::ResetPrint() {
  for (TQZLRowCol& r : fLines) r.aPrint = false;
}

void TPNDColumn::SetLineCount(int aCount) {
  if (aCount > 12) fLines.resize(static_cast<size_t>(aCount));
  for (size_t i = 3; i < fLines.size(); ++i) fLines[i].aPrint = false;
}

void TPNDColumn::WriteData(TBinaryWriter& bW) const {
  bW.WriteSingle(fPercent);
  bW.WriteBoolean(fFixedWidth);
  bW.WriteString(fField);
  bW.WriteString(fFormat);
  fColumnHead->WriteData(bW);
  fColumnRow->WriteData(bW);
  fColumnFoot->WriteData(bW);
}

// Sets the share directly. SetPercent would redistribute the widths of the columns read before
// this one.
void TPNDColumn::ReadData(int32_t aVersion, TBinaryReader& bR) {
  fPercent = CheckedSingle(bR.ReadSingle(), "column width");
  fFixedWidth = bR.ReadBoolean();
  fField = bR.ReadString();
  fFormat = bR.ReadString();
  fColumnHead->ReadData(aVersion, bR);
  fColumnRow->ReadData(aVersion, bR);
  fColumnFoot->ReadData(aVersion, bR);
}

void TPNDColumn::WriteJson(json& aArray) const {
  json j = json::object();
  JsonPut(j, "Field", fField);
  JsonPut(j, "Format", fFormat);
  // The key says "Width", but the value is the column's share in percent.
  JsonPut(j, "Width", JsonThreeDecimals(fPercent));
  JsonPut(j, "FixedWidth", fFixedWidth);
  JsonPut(j, "ColumnHead", fColumnHead->WriteJson());
  JsonPut(j, "ColumnRow", fColumnRow->WriteJson());
  JsonPut(j, "ColumnFoot", fColumnFoot->WriteJson());
  aArray.push_back(std::move(j));
}

void TPNDColumn::ReadJson(int32_t aVersion, const json& aJson) {
  fField = JsonString(aJson, "Field");
  fFormat = JsonString(aJson, "Format");
  fPercent = CheckedSingle(static_cast<float>(JsonDouble(aJson, "Width")), "column width");
  fFixedWidth = JsonBool(aJson, "FixedWidth");
  // The cells already exist since the constructor, so reading fills them in place and their link
  // to the column stays as it is.
  fColumnHead->ReadJson(aVersion, JsonObject(aJson, "ColumnHead"));
  fColumnRow->ReadJson(aVersion, JsonObject(aJson, "ColumnRow"));
  fColumnFoot->ReadJson(aVersion, JsonObject(aJson, "ColumnFoot"));
}

// ---- Title ----

void TPNDBaseTitle::Recalc() { fOwner->NotifyRecalc(); }
void TPNDBaseTitle::Changed() { fOwner->NotifyChanged(); }

void TPNDBaseTitle::SetBaseSize(int32_t, int32_t aAscent, int32_t aDescent, double aRatio) {
  fAscent = aAscent;
  fDescent = aDescent;
  fRatio = aRatio;
}

// Showing or hiding the title adds or removes a band above all others, which moves every line
// below it.
void TPNDBaseTitle::SetVisible(bool aValue) { Change(fVisible, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetFillBackground(bool aValue) { Change(fFillBack, aValue, [this] { Changed(); }); }
void TPNDBaseTitle::SetBackColor(TAlphaColor aValue) { Change(fBackColor, aValue, [this] { Changed(); }); }
void TPNDBaseTitle::SetFontColor(TAlphaColor aValue) {
  Change(fFontColor, TableOpaqueColor(aValue), [this] { Changed(); });
}
void TPNDBaseTitle::SetFontName(const std::string& aValue) {
  Change(fFontName, ValidUtf8(aValue), [this] { Recalc(); });
}
void TPNDBaseTitle::SetFontHeight(float aValue) {
  const int32_t v = MillimetresToBase(aValue);
  Change(fFontHeight, v, [this] { Recalc(); });
}
void TPNDBaseTitle::SetBold(bool aValue) { Change(fBold, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetItalic(bool aValue) { Change(fItalic, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetUnderline(bool aValue) { Change(fUnderline, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetStrikeout(bool aValue) { Change(fStrikeout, aValue, [this] { Changed(); }); }
void TPNDBaseTitle::SetText(const std::string& aValue) { Change(fText, ValidUtf8(aValue), [this] { Recalc(); }); }
float TPNDBaseTitle::Height() const { return fOwner->QZLab().GetVal(fHeight, false); }
// The title's height is converted by the label's SetVal and not by MillimetresToBase as the cells'
// heights are. A value that is not finite is ignored here, where a cell would store 0.
void TPNDBaseTitle::SetHeight(float aValue) {
  if (!std::isfinite(aValue)) return;
  const int32_t v = fOwner->QZLab().SetVal(aValue, false);
  Change(fHeight, v, [this] { Recalc(); });
}
float TPNDBaseTitle::Ascent() const { return fOwner->QZLab().GetVal(fAscent, false); }
float TPNDBaseTitle::Descent() const { return fOwner->QZLab().GetVal(fDescent, false); }
void TPNDBaseTitle::SetHorzAlign(TQZLHorzAlign aValue) { Change(fHorzAlign, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetVertAlign(TQZLVertAlign aValue) { Change(fVertAlign, aValue, [this] { Recalc(); }); }
void TPNDBaseTitle::SetInterline(float aValue) {
  if (std::isnan(aValue)) return;
  const float v = LimitInterline(aValue);
  Change(fInterline, v, [this] { Recalc(); });
}

json TPNDBaseTitle::WriteJson() const {
  json j = json::object();
  JsonPut(j, "Visible", fVisible);
  // Written through Height(), so ReadJson has to go back through SetHeight for the two conversions
  // to match.
  JsonPut(j, "Height", JsonThreeDecimals(Height()));
  JsonPut(j, "Text", fText);
  JsonPut(j, "HorzAlign", Ord(fHorzAlign));
  JsonPut(j, "VertAlign", Ord(fVertAlign));
  JsonPut(j, "Interline", static_cast<double>(fInterline));
  JsonPut(j, "FillBackground", fFillBack);
  JsonPut(j, "BackColor", AlphaColorToJson(fBackColor));
  WriteFontOf(j, fFontName, fBold, fItalic, fUnderline, fStrikeout, FontHeight(), fFontColor);
  return j;
}

void TPNDBaseTitle::ReadJson(int32_t, const json& aJson) {
  fVisible = JsonBool(aJson, "Visible");
  SetHeight(static_cast<float>(JsonDouble(aJson, "Height")));
  fText = JsonString(aJson, "Text");
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(JsonInt64(aJson, "HorzAlign"));
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(JsonInt64(aJson, "VertAlign"));
  fBackColor = ItemJsonColor(aJson, "BackColor");
  fFillBack = JsonBool(aJson, "FillBackground");
  const TTextFontJson font = ReadFontStyle(aJson, fFontName, fBold, fItalic, fUnderline, fStrikeout);
  SetFontHeight(font.heightMM);
  fFontColor = TableOpaqueColor(font.color);
  SetInterline(CheckedSingle(static_cast<float>(JsonDouble(aJson, "Interline")), "line spacing"));
}

// Unlike in a cell, the text comes last and the alignment after the font; ReadData depends on this
// order.
void TPNDBaseTitle::WriteData(TBinaryWriter& bW) const {
  bW.WriteBoolean(fVisible);
  bW.WriteInt32(fHeight);
  bW.WriteInt32(fFontHeight);
  bW.WriteBoolean(fFillBack);
  bW.WriteUInt32(fBackColor);
  bW.WriteBoolean(fBold);
  bW.WriteBoolean(fItalic);
  bW.WriteBoolean(fUnderline);
  bW.WriteBoolean(fStrikeout);
  bW.WriteString(fFontName);
  bW.WriteUInt32(fFontColor);
  bW.WriteInt16(static_cast<int16_t>(Ord(fHorzAlign)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fVertAlign)));
  bW.WriteSingle(fInterline);
  bW.WriteString(fText);
}

void TPNDBaseTitle::ReadData(int32_t, TBinaryReader& bR) {
  fVisible = bR.ReadBoolean();
  fHeight = bR.ReadInt32();
  fFontHeight = bR.ReadInt32();
  fFillBack = bR.ReadBoolean();
  fBackColor = bR.ReadUInt32();
  fBold = bR.ReadBoolean();
  fItalic = bR.ReadBoolean();
  fUnderline = bR.ReadBoolean();
  fStrikeout = bR.ReadBoolean();
  fFontName = bR.ReadString();
  fFontColor = TableOpaqueColor(bR.ReadUInt32());
  fHorzAlign = EnumFromOrdinal<TQZLHorzAlign>(bR.ReadInt16());
  fVertAlign = EnumFromOrdinal<TQZLVertAlign>(bR.ReadInt16());
  // The setter's range, as the JSON reader (through the setter) applies it.
  fInterline = LimitInterline(CheckedSingle(bR.ReadSingle(), "line spacing"));
  fText = bR.ReadString();
}

// ---- Table ----

TPNDBaseTable::TPNDBaseTable(TPNDBaseLabel& aOwner, bool aPreview) : TPND2DItem(aOwner, aPreview, TQZLItemType::itTable) {
  Init();
}

TPNDBaseTable::TPNDBaseTable(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itTable, aLayer) {
  Init();
}

TPNDBaseTable::~TPNDBaseTable() = default;

// Both constructors need the title from the start, as CalcLinePos and the readers use it without a
// check.
void TPNDBaseTable::Init() { fTitle = std::make_unique<TPNDBaseTitle>(*this); }

// True while the label is being loaded or changed in a batch; SetPercent and AddColumn then leave
// the other columns' widths alone.
bool TPNDBaseTable::Updating() const {
  const auto s = QZLab().States();
  return s.Contains(TPondariState::lsReading) || s.Contains(TPondariState::lsUpdating);
}

// The index counts from 1; 0, negative values and values past the last column give nullptr.
TPNDColumn* TPNDBaseTable::GetColumn(int aIndex) const {
  if (aIndex < 1 || aIndex > ColumnCount()) return nullptr;
  return fColumns[static_cast<size_t>(aIndex - 1)].get();
}

TPNDColumn& TPNDBaseTable::AddColumn(const std::string& aText, const std::string& aField) {
  // Has to be asked before Create, which puts the new column into the list and would make the
  // answer always true.
  const bool had = !fColumns.empty();
  TPNDColumn& c = TPNDColumn::Create(*this);
  c.fField = ValidUtf8(aField);
  if (had) {
    // Header and row take their look from the first column, so a new column matches the table; the
    // footer keeps its defaults.
    c.fColumnHead->AssignStyle(*fColumns.front()->fColumnHead);
    c.fColumnRow->AssignStyle(*fColumns.front()->fColumnRow);
  }
  c.fColumnHead->fText = ValidUtf8(aText);
  c.fColumnRow->fText = aText;
  // During an update the widths stay as they are, so a batch of new columns is not divided up
  // again for each one.
  if (!Updating()) AdjustColWidth();
  return c;
}

void TPNDBaseTable::Remove(int aIndex) {
  if (aIndex < 1 || aIndex > ColumnCount())
    throw EArgumentOutOfRangeException("Column index out of range: " + std::to_string(aIndex));
  // Destroys the column together with its cells, so references to it end here.
  fColumns.erase(fColumns.begin() + (aIndex - 1));
  // The flexible columns take over the width that became free.
  AdjustColWidth();
  CalcLinePos(true, false);
}

// These indexes count from 0, unlike those of GetColumn and Remove.
void TPNDBaseTable::Exchange(int aIndex1, int aIndex2) {
  if (aIndex1 < 0 || aIndex1 >= ColumnCount() || aIndex2 < 0 || aIndex2 >= ColumnCount())
    throw EArgumentOutOfRangeException("Column index out of range");
  std::swap(fColumns[static_cast<size_t>(aIndex1)], fColumns[static_cast<size_t>(aIndex2)]);
  // Without aCalc only the design captions are renewed: the "Col-nn" texts go by position and
  // would otherwise travel with the swapped columns.
  CalcLinePos(false, false);
  fUpdate = -1;
  NotifyRecalc();
}

// Gives each flexible column an equal part of what the fixed ones leave: a fixed 25 and three
// flexible columns make 25 each. Earlier differences between the flexible columns are lost, and if
// all are fixed nothing is divided.
void TPNDBaseTable::AdjustColWidth() {
  double F = 0;
  int n = 0;
  for (const auto& c : fColumns) {
    if (c->fFixedWidth) F += c->fPercent;
    else ++n;
  }
  if (n > 0)
    for (const auto& c : fColumns)
      if (!c->fFixedWidth) c->fPercent = static_cast<float>((100 - F) / n);
  NotifyRecalc();
}

void TPNDBaseTable::CellLayoutChanged(const TPNDColumn& aColumn) {
  fUpdate = aColumn.ColumnIndex();
  NotifyRecalc();
}

int TPNDBaseTable::BandsAbove() const { return (fTitle->Visible() ? 1 : 0) + (fHeader > 0 ? 1 : 0); }

// Brings a paper length to the scale of the item's corner points, so that the two can be
// subtracted. The product saturates instead of wrapping round.
int32_t TPNDBaseTable::ScaledLength(int64_t aPaper) const {
  const int64_t scale = QZLab().Measure().DrawScale();
  return Clamp32(SatMul(aPaper, scale));
}

// Only the label state uses the design array; every other state, editing included, works on the
// print array.
std::array<int32_t, TPNDBaseTable::kMaxLines>& TPNDBaseTable::Positions() {
  return fDrawState == TQZLDrawState::dsLabel ? fPosDraw : fPosPrint;
}
const std::array<int32_t, TPNDBaseTable::kMaxLines>& TPNDBaseTable::Positions() const {
  return fDrawState == TQZLDrawState::dsLabel ? fPosDraw : fPosPrint;
}

// With aCalc it finds the band heights, the number of lines and, for the design view, each line's
// position from the top of the table. In either case a call that is not for printing renews the
// design captions.
void TPNDBaseTable::CalcLinePos(bool aCalc, bool aPrinting) {
  if (aCalc) {
    int32_t h = 0, r = 0, f = 0;
    for (const auto& c : fColumns) {
      // A band is as high as its highest cell. Hidden headers do not count, so the band vanishes
      // with height 0 once all are hidden; footers without an aggregate are treated the same way.
      if (c->fColumnHead->Visible()) h = std::max(h, c->BaseHeight(1, true));
      r = std::max(r, c->BaseHeight(2, true));
      if (c->fColumnFoot->Footer() != TQZLFooter::foNone) f = std::max(f, c->BaseHeight(3, true));
    }
    fHeader = h;
    fRow = r;
    fFooter = f;
    const bool title = fTitle->Visible();
    // One line for the bottom edge, plus one for each of the header, footer and title that is
    // present.
    const int32_t fixedLines = 1 + (fHeader > 0) + (fFooter > 0) + (title ? 1 : 0);
    const int64_t T = title ? ScaledLength(fTitle->BaseHeight()) : 0, H = ScaledLength(fHeader),
                  R = ScaledLength(fRow), F = ScaledLength(fFooter);
    const int64_t height = SatSub(GetPoint(2).bY, GetPoint(1).bY);
    int64_t n = 0;
    if (aPrinting) {
      // In print the number of rows comes from the data, so fPrintCount must be set before the
      // call.
      n = fPrintCount;
    } else if (R > 0) {
      // Only the rows whose lines have a position.
      n = std::clamp<int64_t>(SatSub(SatSub(SatSub(height, H), F), T) / R, 0, kMaxLines - fixedLines);
    }
    fPosCount = Clamp32(std::min<int64_t>(fixedLines + n, kMaxLines));
    // Design positions always go to the label view's array, print positions to the print array,
    // whatever state a previous pass left.
    std::array<int32_t, kMaxLines>& pos = aPrinting ? fPosPrint : fPosDraw;
    pos.fill(0);
    // Print positions stay 0 here and are raised afterwards through SetLinePos. In the design view
    // each entry is the lower edge of a band: with height 40000, title 10000 and header, row and
    // footer of 5000 each, n is 4 and the positions are 10000, 15000, 20000, 25000, 30000, 35000,
    // 35000 and 40000.
    if (!aPrinting) {
      auto set = [&](int64_t aIndex, int64_t aValue) {
        if (aIndex >= 0 && aIndex < kMaxLines) pos[static_cast<size_t>(aIndex)] = Clamp32(aValue);
      };
      if (title) set(0, T);
      if (H > 0) set(title ? 1 : 0, SatAdd(T, H));
      for (int64_t k = 1; k <= n; ++k) set(RowLine(static_cast<int>(k)), SatAdd(SatAdd(T, H), SatMul(k, R)));
      // The footer is measured from the bottom edge, so height that is too small for another row
      // ends up between the last row and the footer.
      if (F > 0) set(fPosCount - 2, SatSub(height, F));
      set(fPosCount - 1, height);
    }
  }
  if (!aPrinting) {
    for (size_t k = 0; k < fColumns.size(); ++k) {
      TPNDColumn& c = *fColumns[k];
      char name[32];
      std::snprintf(name, sizeof name, "Col-%02zu", k + 1);
      c.SetLineText(name, 1);
      if (fFooter > 0) {
        // Indexed by the ordinal of TQZLFooter, so the names must stay in the order of that
        // enumeration. The first entry is never looked up, as foNone is handled apart.
        static constexpr const char* kNames[] = {"",     "Count",  "Min",      "Max",   "Sum",
                                                 "Mean", "Median", "Variance", "StdDev"};
        const TQZLFooter foot = c.fColumnFoot->Footer();
        c.SetLineText(foot == TQZLFooter::foNone ? std::string() : TPNDMsg::GetDialogsValue(kNames[Ord(foot)]), 2);
      }
    }
  }
}

int32_t TPNDBaseTable::GetLinePos(int aIndex) const {
  if (aIndex < 0 || aIndex >= kMaxLines) return 0;
  return Positions()[static_cast<size_t>(aIndex)];
}

// In the label state the value is simply stored. Otherwise a position only grows, so when several
// columns report the same line the lowest reaching one wins, and a value of -1 ends the rows.
void TPNDBaseTable::SetLinePos(int aIndex, int32_t aValue) {
  if (aIndex < 0 || aIndex >= kMaxLines) return;
  auto& pos = Positions();
  int32_t& p = pos[static_cast<size_t>(aIndex)];
  if (fDrawState == TQZLDrawState::dsLabel) {
    p = aValue;
  } else if (aValue > p) {
    p = aValue;
  } else if (aValue == -1) {
    // The rows end before the row of this line: the rows laid out are those above it.
    fPrintCount = std::max(0, aIndex - BandsAbove());
    p = 0;
  }
}

// In the label and edit states this is the count from CalcLinePos. Otherwise it follows from the
// rows: 10 rows with title, header and footer in a table of fixed size give 10 + 2 + 1 + 1 = 14,
// one less without a footer and one less again without the fixed size.
int TPNDBaseTable::LineCount() const {
  if (fDrawState == TQZLDrawState::dsLabel || fDrawState == TQZLDrawState::dsEdit) return fPosCount;
  int64_t n = int64_t{fPrintCount} + 2 + (fHeader > 0 ? 1 : 0) + (fTitle->Visible() ? 1 : 0) -
              (fFooter == 0 ? 1 : 0) - (fFixedSize ? 0 : 1);
  return static_cast<int>(std::clamp<int64_t>(n, 0, kMaxLines));
}

void TPNDBaseTable::SetDetail(const std::string& aValue) { fDetail = ValidUtf8(aValue); }
void TPNDBaseTable::SetGridType(TPNDGrid aValue) { Change(fGridType, aValue, [this] { NotifyChanged(); }); }

void TPNDBaseTable::SetGridColor(TAlphaColor aValue) {
  Change(fGridColor, TableOpaqueColor(aValue), [this] { NotifyChanged(); });
}

void TPNDBaseTable::SetGridWidth(float aValue) { fGridWidth = MillimetresToBase(aValue); }

void TPNDBaseTable::SetPaddingX(float aValue) {
  // Negative paddings become 0 before the comparison, so setting -1 over 0 changes nothing.
  const int32_t v = std::max(MillimetresToBase(aValue), 0);
  Change(fPaddingX, v, [this] { NotifyRecalc(); });
}

void TPNDBaseTable::SetPaddingY(float aValue) {
  const int32_t v = std::max(MillimetresToBase(aValue), 0);
  Change(fPaddingY, v, [this] { NotifyRecalc(); });
}

bool TPNDBaseTable::GetIsData() const {
  TPNDData& data = QZLab().Data();
  data.FirstDetail(fDetail);
  return !fDetail.empty() && data.GetDetail(fDetail) != nullptr;
}

void TPNDBaseTable::CalcBounds() {
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  TQZLRect r = TQZLRect::Create(p1.bX, p1.bY, p2.bX, p2.bY);
  r.NormalizeRect();
  // Has to be worked out before the old rectangle is overwritten. Moving the table keeps its size
  // and so needs no new layout; while reading, the readers ask for one themselves.
  const bool resized = r.GetWidth() != fBoundsRect.GetWidth() || r.GetHeight() != fBoundsRect.GetHeight();
  fBoundsRect = r;
  if (resized && !QZLab().States().Contains(TPondariState::lsReading)) NotifyRecalc();
}

void TPNDBaseTable::CalcSize() {
  CalcLinePos(true, false);
  CalcBounds();
}

// Reads the detail rows, then the footers, and only then switches to print and lays the table out,
// because the layout depends on the number of rows and on the texts.
void TPNDBaseTable::FillData(bool) {
  TPNDData& data = QZLab().Data();
  // At most as many rows as line positions can ever be laid out; the rest is never read.
  fPrintCount = std::clamp(data.FirstDetail(fDetail), 0, static_cast<int32_t>(kMaxLines));
  for (const auto& c : fColumns) c->SetLineCount(fPrintCount + 3);
  if (fPrintCount > 0) {
    for (int i = 1; i <= fPrintCount; ++i) {
      // All columns take their value from the current record before NextDetail moves on, since
      // they share one position in the data.
      for (const auto& c : fColumns) c->SetLineText(data.DataDetailValue(fDetail, c->fField, c->fFormat), i + 2);
      data.NextDetail(fDetail);
    }
    for (const auto& c : fColumns) {
      const TPNDColumnFooter& foot = *c->fColumnFoot;
      c->SetLineText(foot.Footer() == TQZLFooter::foNone
                         ? std::string()
                         : data.GetDetailCalc(fDetail, c->fField, foot.Format(), foot.Footer()),
                     2);
    }
  }
  // Must be set before the layout below, because SetLinePos and GetLinePos choose their array by
  // this state.
  fDrawState = TQZLDrawState::dsPrint;
  fFilledData = true;
  CalcLinePos(true, true);
  fUpdate = -1;
  Recalc(5);
}

// Takes a copy of the working state that FillData and the layout overwrite: counts, band heights,
// both position arrays, the columns' lines and font metrics, and the title's lines. Settings such
// as colours or widths are not part of it. The caller owns the result.
std::unique_ptr<TPNDBaseTable::TWorkState> TPNDBaseTable::SaveWork() const {
  auto s = std::make_unique<TWorkState>();
  s->drawState = fDrawState;
  s->printCount = fPrintCount;
  s->posCount = fPosCount;
  s->update = fUpdate;
  s->header = fHeader;
  s->row = fRow;
  s->footer = fFooter;
  s->filled = fFilledData;
  s->posDraw = fPosDraw;
  s->posPrint = fPosPrint;
  for (const auto& c : fColumns)
    s->columns.push_back({c->fLines,
                          {c->fAscHead, c->fDesHead, c->fUndHead, c->fAscRow, c->fDesRow, c->fUndRow, c->fAscFoot,
                           c->fDesFoot, c->fUndFoot},
                          {c->fRatHead, c->fRatRow, c->fRatFoot}});
  s->titleLines = fTitle->Lines();
  s->titleAscent = fTitle->BaseAscent();
  s->titleDescent = fTitle->BaseDescent();
  s->titleRatio = fTitle->Ratio();
  return s;
}

void TPNDBaseTable::RestoreWork(const TWorkState& s) {
  fDrawState = s.drawState;
  fPrintCount = s.printCount;
  fPosCount = s.posCount;
  fUpdate = s.update;
  fHeader = s.header;
  fRow = s.row;
  fFooter = s.footer;
  fFilledData = s.filled;
  fPosDraw = s.posDraw;
  fPosPrint = s.posPrint;
  // Goes by position and stops at the shorter list, so columns added since the copy was taken keep
  // their present state.
  for (size_t i = 0; i < fColumns.size() && i < s.columns.size(); ++i) {
    TPNDColumn& c = *fColumns[i];
    const auto& w = s.columns[i];
    c.fLines = w.lines;
    // The metrics lie in the order SaveWork wrote them: ascent, descent and underline for the
    // header, then for the row, then for the footer.
    c.fAscHead = w.metrics[0];
    c.fDesHead = w.metrics[1];
    c.fUndHead = w.metrics[2];
    c.fAscRow = w.metrics[3];
    c.fDesRow = w.metrics[4];
    c.fUndRow = w.metrics[5];
    c.fAscFoot = w.metrics[6];
    c.fDesFoot = w.metrics[7];
    c.fUndFoot = w.metrics[8];
    c.fRatHead = w.ratios[0];
    c.fRatRow = w.ratios[1];
    c.fRatFoot = w.ratios[2];
  }
  fTitle->SetLines(s.titleLines);
  // The first argument is not stored, so 0 does here.
  fTitle->SetBaseSize(0, s.titleAscent, s.titleDescent, s.titleRatio);
}

TQZLBase TPNDBaseTable::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  // Adds half the size to the left and top edge instead of halving a sum of edges. With edges at
  // 1000 and 4001 the centre is 1000 + 3001 / 2 = 2500, as the division drops the remainder.
  const int64_t w = SatSub(b.Right, b.Left), h = SatSub(b.Bottom, b.Top);
  return TQZLBase{SatAdd(b.Left, w / 2), SatAdd(b.Top, h / 2)};
}

void TPNDBaseTable::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer,  B::iy2D,           B::iyBack,       B::iyTwoPoint,
                                      B::iyBorder, B::iyPadding, B::iyAlignHorzVert, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyTable};
}

// ---- JSON ----

json TPNDBaseTable::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "Title", fTitle->WriteJson());
  JsonPut(j, "Detail", fDetail);
  JsonPut(j, "GridType", Ord(fGridType));
  JsonPut(j, "GridColor", AlphaColorToJson(fGridColor));
  JsonPut(j, "GridWidth", JsonMillimetres(fGridWidth));
  JsonPut(j, "PaddingX", JsonMillimetres(fPaddingX));
  JsonPut(j, "PaddingY", JsonMillimetres(fPaddingY));
  JsonPut(j, "FixedSize", fFixedSize);
  JsonPut(j, "BottomFooter", fBottomFooter);
  json columns = json::array();
  // The order in the array is the order of the columns; no index is stored.
  for (const auto& c : fColumns) c->WriteJson(columns);
  JsonPut(j, "Columns", std::move(columns));
  return j;
}

void TPNDBaseTable::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fTitle->ReadJson(aVersion, JsonObject(aJson, "Title"));
  fDetail = JsonString(aJson, "Detail");
  fGridType = EnumFromOrdinal<TPNDGrid>(JsonInt64(aJson, "GridType"));
  fGridColor = TableOpaqueColor(ItemJsonColor(aJson, "GridColor"));
  SetGridWidth(static_cast<float>(JsonDouble(aJson, "GridWidth")));
  SetPaddingX(static_cast<float>(JsonDouble(aJson, "PaddingX")));
  SetPaddingY(static_cast<float>(JsonDouble(aJson, "PaddingY")));
  fFixedSize = JsonBool(aJson, "FixedSize");
  fBottomFooter = JsonBool(aJson, "BottomFooter");
  fColumns.clear();
  // The column joins the table before it is read, because its setters report to the table and look
  // up their own index.
  for (const json& c : JsonObjectList(aJson, "Columns")) TPNDColumn::Create(*this).ReadJson(aVersion, c);
  // The cells' setters have left the number of single columns here; all of them are new, so the
  // whole table is marked.
  fUpdate = -1;
  NotifyRecalc();
  CalcBounds();
}

// ---- Binary record ----

void TPNDBaseTable::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(TQZLItemType::itTable));
  TPND2DItem::WriteData(bW);
  fTitle->WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fGridType)));
  bW.WriteInt32(fGridWidth);
  bW.WriteUInt32(fGridColor);
  bW.WriteInt32(fPaddingX);
  bW.WriteInt32(fPaddingY);
  bW.WriteString(fDetail);
  bW.WriteBoolean(fFixedSize);
  bW.WriteBoolean(fBottomFooter);
  // The count comes directly before the columns, where ReadData can check it against the bytes
  // that are left.
  bW.WriteInt32(ColumnCount());
  for (const auto& c : fColumns) c->WriteData(bW);
}

void TPNDBaseTable::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fTitle->ReadData(aVersion, bR);
  fGridType = EnumFromOrdinal<TPNDGrid>(bR.ReadInt16());
  // Lengths as the JSON reader gives them back: what a Single millimetre keeps, paddings not
  // below 0 (the setters' range).
  fGridWidth = SingleMMBase(bR.ReadInt32());
  fGridColor = TableOpaqueColor(bR.ReadUInt32());
  fPaddingX = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fPaddingY = std::max(SingleMMBase(bR.ReadInt32()), 0);
  fDetail = bR.ReadString();
  fFixedSize = bR.ReadBoolean();
  fBottomFooter = bR.ReadBoolean();
  const int32_t count = bR.ReadInt32();
  // A count that the rest of the record cannot hold is refused before any column is created: at
  // 118 bytes for the smallest column, 590 remaining bytes allow at most 5. The test for negative
  // values comes first, as the cast would make them huge.
  if (count < 0 || static_cast<uint64_t>(count) > bR.Remaining() / kMinColumnRecord)
    throw EReadError("Invalid column count " + std::to_string(count) + " in the record of " + fID);
  fColumns.clear();
  for (int32_t i = 0; i < count; ++i) TPNDColumn::Create(*this).ReadData(aVersion, bR);
  // A pasted table is shifted by one step so that it does not cover its original exactly, and
  // joins the selection. This comes before CalcBounds, so the bounds include the shift.
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  fUpdate = -1;
  NotifyRecalc();
  CalcBounds();
}

}  // namespace pnd
