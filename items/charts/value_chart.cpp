/*
 * Ties one value of a chart item to the document's data through a field name and a fill type, and
 * offers helpers for reading and drawing it. Setting a name parses it into that pair and refreshes
 * the cached aIsData flag; the getters then weigh the pair against the document's current data at
 * each call. The JSON reader and writer carry the same pair. The free functions check characters
 * and numbers, throwing EReadError on bad input, and build SVG rotations.
 */
#include "items/charts/value_chart.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/data.h"
#include "foundation/binary_stream.h"
#include "foundation/choice_lists.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "items/charts/chart_math.h"

namespace pnd {

using json = nlohmann::ordered_json;

TPNDValueChart::TPNDValueChart(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType)
    : TPND2DItem(aOwner, aPreview, aType) {}

TPNDValueChart::TPNDValueChart(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, aType, aLayer) {}

TQZLFillType TPNDValueChart::FillType() const {
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

std::string TPNDValueChart::SymFillName() const { return MakeSymFillName(fField, fFillType); }

void TPNDValueChart::BindData(TQZLFillType aType, const std::string& aName) {
  TDataBinding binding = ParseDataName(aType, aName, kDataMarkersNoList);
  // Both parts are stored before UpdateDataFlag, which computes aIsData from them; called earlier
  // it would describe the previous binding.
  fFillType = binding.fillType;
  fField = std::move(binding.field);
  UpdateDataFlag();
}

void TPNDValueChart::SetData(TQZLFillType aType, const std::string& aName, const std::string&) {
  BindData(aType, aName);
}

// The cached flag only says that a binding is stored; whether the data accepts that field is asked
// anew each time.
bool TPNDValueChart::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

bool TPNDValueChart::DataReady() const {
  return FillType() != TQZLFillType::ftNone && QZLab().Data().HasData();
}

TQZLBase TPNDValueChart::CenterPoint() const {
  using charts::Wide;
  const TQZLRect& b = fBoundsRect;
  // Differences are taken in Wide, so far-apart edges cannot overflow before Sat. Left 10 and
  // Right 21 give 10 + 11 / 2 = 15.
  return TQZLBase{charts::Sat(Wide{b.Left} + (Wide{b.Right} - b.Left) / 2),
                  charts::Sat(Wide{b.Top} + (Wide{b.Bottom} - b.Top) / 2)};
}

json TPNDValueChart::DataJson() const {
  json d = json::object();
  JsonPut(d, "Field", fField);
  JsonPut(d, "FillType", Ord(fFillType));
  return d;
}

void TPNDValueChart::ReadDataJson(const json& aItem) {
  // Replaces the field and the fill type but leaves aIsData alone; the flag matches them only once
  // UpdateDataFlag has run.
  const json& d = JsonObject(aItem, "Data");
  fField = JsonString(d, "Field");
  fFillType = EnumFromOrdinal<TQZLFillType>(JsonInt64(d, "FillType"));
}

TQZLFillType TPNDValueChart::ReadFillType(TBinaryReader& bR) { return EnumFromOrdinal<TQZLFillType>(bR.ReadInt16()); }

void TPNDValueChart::FinishRead(TQZLReadType aReadType) {
  if (aReadType == TQZLReadType::rdPaste) {
    const int64_t step = QZLab().BaseMoveInc();
    MoveBase(TQZLMoveOpt::moAll, true, step, step, 0, 0);
    QZLab().AddToSelection(this, false);
  }
  CalcBounds();
}

std::string SVGQuarterTurn(TQZLAngle aAngle, const std::string& aX, const std::string& aY) {
  switch (aAngle) {
    // SVG turns clockwise for positive angles, so the negative ones turn the text anticlockwise
    // about the given point.
    case TQZLAngle::ag90: return " transform=\"rotate(-90 " + aX + " " + aY + ") \"";
    case TQZLAngle::ag180: return " transform=\"rotate(-180 " + aX + " " + aY + ") \"";
    case TQZLAngle::ag270: return " transform=\"rotate(-270 " + aX + " " + aY + ") \"";
    default: return {};
  }
}

char32_t FirstUtf8Char(std::string_view aText, const std::string& aWhat, size_t& aLength) {
  const auto bad = [&]() -> char32_t { throw EReadError("Invalid character for " + aWhat); };
  if (aText.empty()) return bad();
  const auto b0 = static_cast<unsigned char>(aText[0]);
  size_t n = 0;
  char32_t c = 0, min = 0;
  if (b0 < 0x80) {
    aLength = 1;
    return b0;
  }
  // min is the smallest code point that needs this many bytes. C3 A9 gives 3, then (3 << 6) | 0x29
  // = 0xE9, which passes 0x80.
  if ((b0 & 0xE0) == 0xC0) { n = 2; c = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { n = 3; c = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { n = 4; c = b0 & 0x07; min = 0x10000; }
  else return bad();
  if (aText.size() < n) return bad();
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(aText[i]);
    if ((b & 0xC0) != 0x80) return bad();
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, such as C0 80 decoding to 0, values past the Unicode range and
  // surrogate halves. aLength is written only on success.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return bad();
  aLength = n;
  return c;
}

// Does not check its argument, so the caller must pass a valid code point. 0x20AC becomes E2 82
// AC.
std::string Utf8OfChar(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

float FiniteSingle(double aValue, const std::string& aWhat) {
  // A finite double can still be too large for a float, such as 1e39; it must be refused before
  // the cast, whose result would be undefined.
  if (!std::isfinite(aValue) || std::fabs(aValue) > std::numeric_limits<float>::max())
    throw EReadError("Invalid number for " + aWhat);
  return static_cast<float>(aValue);
}

}  // namespace pnd
