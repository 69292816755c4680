#include "barcodes/pdf417_item.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

constexpr TCodeModuleLimits kLimits{200, 260, true};

// Start and stop patterns as module bits, leftmost bit first: 8 1 1 1 1 1 1 3 and 7 1 1 3 1 1 1 2 1.
constexpr uint32_t kStart = 0b11111111010101000;
constexpr int kStartModules = 17;
constexpr uint32_t kStop = 0b111111101000101001;
constexpr int kStopModules = 18;

// One bar per run of dark modules of the aModules-bit pattern (leftmost module in the top bit).
void AddPatternBars(std::vector<TCodeBar>& aBars, uint32_t aPattern, int aModules, int32_t x, int32_t y, int32_t h) {
  int i = 0;
  while (i < aModules) {
    if ((aPattern >> (aModules - 1 - i)) & 1u) {
      int j = i;
      while (j < aModules && ((aPattern >> (aModules - 1 - j)) & 1u)) ++j;
      aBars.push_back(TCodeBar{x + i, y, j - i, h});
      i = j;
    } else {
      ++i;
    }
  }
}

int16_t AskedCount(int32_t aValue, int32_t aMax) { return static_cast<int16_t>(std::clamp(aValue, 0, aMax)); }

}  // namespace

TPNDBasePDF417::TPNDBasePDF417(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBase2DCode(aOwner, aPreview, TQZLItemType::itPDF417, aLayer, kLimits) {
  Init();
}

void TPNDBasePDF417::Init() {
  fCode = "PdfCode";
  fBarHeight = 600;
  fPaddingX = 3000;
  fPaddingY = 0;
  EncodeCodeWords();
}

int64_t TPNDBasePDF417::SymbolModules(int64_t aColumns, bool aTruncated) {
  return SatAdd(SatMul(17, aColumns), aTruncated ? 35 : 69);
}

int64_t TPNDBasePDF417::CalcBarCodeWidth(int64_t aColumns) const {
  return SymbolWidth(SymbolModules(aColumns, fTruncated));
}

void TPNDBasePDF417::SizeFromGrid() { SizeFromSymbol(SymbolModules(fSymbol.xCount, fTruncated), fSymbol.yCount); }

void TPNDBasePDF417::EncodeCodeWords() {
  // A refusal leaves the codewords at 900 and the empty 1 x 3 grid, which the size then assumes.
  fEncoder.EncodeSymbol(fCode, fCorrecLevel, fCols, fRows, fSymbol, StoredCode().Charset());
  SizeFromGrid();
}

void TPNDBasePDF417::ClearSymbol() {
  fSymbol = TPdf417Symbol{};
  fSymbol.words.fill(kPdf417Pad);
  SizeFromGrid();
}

// ---- Setters ----

void TPNDBasePDF417::SetCode(const std::string& aValue) {
  if (aValue == fCode && !fCodeUtf8) return;
  fCode = aValue;
  fCodeUtf8 = false;
  NotifyRecalc();
}

void TPNDBasePDF417::SetCorrectionLevel(TQZLPdf417CorrectionLevel aValue) {
  if (aValue == fCorrecLevel) return;
  fCorrecLevel = aValue;
  EncodeCodeWords();
}

// The length descriptor and the error codewords depend on the grid: a new grid is a new encoding.
void TPNDBasePDF417::SetRowCount(int32_t aValue) {
  if (aValue == fRows) return;
  fRows = AskedCount(aValue, kPdf417MaxRows);
  EncodeCodeWords();
}

void TPNDBasePDF417::SetColCount(int32_t aValue) {
  if (aValue == fCols) return;
  fCols = AskedCount(aValue, kPdf417MaxColumns);
  EncodeCodeWords();
}

// The codewords do not depend on the flag, but the symbol's width does: sized at once, so that a
// symbol losing its truncation never reaches beyond its bounds.
void TPNDBasePDF417::SetTruncated(bool aValue) {
  if (aValue == fTruncated) return;
  fTruncated = aValue;
  SizeFromGrid();
}

// ---- Bars ----

TCodeBars TPNDBasePDF417::Bars(const TPdf417Symbol& aSymbol, bool aTruncated) {
  TCodeBars out;
  const int32_t C = aSymbol.xCount, R = aSymbol.yCount, L = aSymbol.errorLevel;
  out.modulesX = SymbolModules(C, aTruncated);
  out.rows = R;
  // A grid the codeword array cannot fill is never drawn (the encoder leaves none such).
  if (C < 1 || R < 1 || static_cast<int64_t>(C) * R > kPdf417CodeWordCount) return out;
  out.bars.reserve(static_cast<size_t>(R) * (C + 2) * 4 + 9);
  AddPatternBars(out.bars, kStart, kStartModules, 0, 0, R);
  if (aTruncated)
    out.bars.push_back(TCodeBar{17 * C + 34, 0, 1, R});
  else
    AddPatternBars(out.bars, kStop, kStopModules, 17 * C + 51, 0, R);
  size_t next = 0;
  for (int32_t r = 0; r < R; ++r) {
    const int32_t q = 30 * (r / 3);
    const int cluster = (r % 3) * 3;
    int32_t left = 0, right = 0;
    switch (r % 3) {
      case 0:
        left = q + (R - 1) / 3;
        right = q + C - 1;
        break;
      case 1:
        left = q + L * 3 + (R - 1) % 3;
        right = q + (R - 1) / 3;
        break;
      default:
        left = q + C - 1;
        right = q + L * 3 + (R - 1) % 3;
        break;
    }
    auto add = [&](int32_t x, int32_t codeWord) {
      if (codeWord >= 0 && codeWord <= kPdf417MaxCodeWord)
        AddPatternBars(out.bars, PDF417Pattern(cluster, codeWord), 17, x, r, 1);
    };
    add(17, left);
    for (int32_t c = 0; c < C; ++c) add(34 + 17 * c, aSymbol.words[next++]);
    if (!aTruncated) add(34 + 17 * C, right);
  }
  return out;
}

bool TPNDBasePDF417::RefusesCode(const TCodeValue& aCode) const {
  TPDF417 encoder;
  TPdf417Symbol symbol;
  return Refusal(encoder.EncodeSymbol(aCode.bytes, fCorrecLevel, fCols, fRows, symbol, aCode.Charset()));
}

bool TPNDBasePDF417::EncodeBars(const TCodeValue& aCode, TCodeBars& aBars) const {
  TPDF417 encoder;
  TPdf417Symbol symbol;
  if (encoder.EncodeSymbol(aCode.bytes, fCorrecLevel, fCols, fRows, symbol, aCode.Charset()) != TPdf417Error::peNone)
    return false;
  aBars = Bars(symbol, fTruncated);
  return true;
}

// ---- JSON and records ----

void TPNDBasePDF417::WriteJsonHead(json& j) const { JsonPut(j, "CorrecLevel", Ord(fCorrecLevel)); }

void TPNDBasePDF417::WriteJsonTail(json& j) const {
  JsonPut(j, "Truncated", fTruncated);
  JsonPut(j, "Rows", fRows);
  JsonPut(j, "Cols", fCols);
}

void TPNDBasePDF417::ReadJsonHead(const json& j) {
  fCorrecLevel = EnumFromOrdinal<TQZLPdf417CorrectionLevel>(JsonInt64(j, "CorrecLevel"));
}

void TPNDBasePDF417::ReadJsonTail(const json& j) {
  fTruncated = JsonBool(j, "Truncated");
  // Stored as read (the encoder keeps a count outside the grid's range to its limits), but they
  // must fit the record's 16 bits.
  auto count = [&](const char* aKey) {
    const int64_t v = JsonInt64(j, aKey);
    if (v < INT16_MIN || v > INT16_MAX) throw ERangeError(std::string("Invalid value ") + std::to_string(v) + " for " + aKey);
    return static_cast<int16_t>(v);
  };
  fRows = count("Rows");
  fCols = count("Cols");
}

void TPNDBasePDF417::WriteDataHead(TBinaryWriter& bW) const { bW.WriteInt32(Ord(fCorrecLevel)); }

void TPNDBasePDF417::WriteDataTail(TBinaryWriter& bW) const {
  bW.WriteBoolean(fTruncated);
  bW.WriteInt16(fRows);
  bW.WriteInt16(fCols);
}

void TPNDBasePDF417::ReadDataHead(TBinaryReader& bR) {
  fCorrecLevel = EnumFromOrdinal<TQZLPdf417CorrectionLevel>(bR.ReadInt32());
}

void TPNDBasePDF417::ReadDataTail(TBinaryReader& bR) {
  fTruncated = bR.ReadBoolean();
  fRows = bR.ReadInt16();
  fCols = bR.ReadInt16();
}

}  // namespace pnd
