#include "document/print_info.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/measure.h"
#include "document/part_restore.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/rounding.h"

namespace pnd {

void TPNDBasePrintInfo::Assign(const TPNDBasePrintInfo& aSource) {
  if (&aSource == this) return;
  fFirstRow = aSource.fFirstRow;
  fFirstCol = aSource.fFirstCol;
  fFirstLab = aSource.fFirstLab;
  fColor = aSource.fColor;
  fLastLab = aSource.fLastLab;
  fLabs = aSource.fLabs;
  fRepetition = aSource.fRepetition;
  fOrient = aSource.fOrient;
  fPrinterIndex = aSource.fPrinterIndex;
  fCopies = aSource.fCopies;
}

// Rows and columns are each an Integer of their own: their products are formed in 64 bits and
// the count kept to the 32-bit range, so that a large grid cannot overflow.
int32_t TPNDBasePrintInfo::LabelsPerPage() const {
  const TPNDMeasure& m = fOwner->Measure();
  return ClampToInt32(int64_t{m.Rows()} * m.Columns());
}

int32_t TPNDBasePrintInfo::FirstPageLabels() const {
  const TPNDMeasure& m = fOwner->Measure();
  if (m.Rows() == 1 && m.Columns() == 1) return 1;
  if (fFirstRow == 1 && fFirstCol == 1) return LabelsPerPage();
  return ClampToInt32(int64_t{m.Columns()} * (int64_t{m.Rows()} - fFirstRow + 1) - fFirstCol + 1);
}

int32_t TPNDBasePrintInfo::GetPage() const { return fFillType != TQZLFillType::ftNone ? fCurrentPage : 0; }

int32_t TPNDBasePrintInfo::LabelWidth() const { return fOwner->Measure().BaseWidth(); }
int32_t TPNDBasePrintInfo::LabelHeight() const { return fOwner->Measure().BaseHeight(); }

int32_t TPNDBasePrintInfo::Clamped(float aValue, int32_t aLimit) const {
  return std::min(std::max(fOwner->SetVal(aValue, false), 0), std::max(aLimit, 0));
}

float TPNDBasePrintInfo::MarginLeft() const { return fOwner->GetVal(fMaLeft, true); }
float TPNDBasePrintInfo::MarginTop() const { return fOwner->GetVal(fMaTop, true); }
float TPNDBasePrintInfo::MarginRight() const { return fOwner->GetVal(fMaRight, true); }
float TPNDBasePrintInfo::MarginBottom() const { return fOwner->GetVal(fMaBottom, true); }
float TPNDBasePrintInfo::Width() const { return fOwner->GetVal(fWidth, true); }
float TPNDBasePrintInfo::Height() const { return fOwner->GetVal(fHeight, true); }

void TPNDBasePrintInfo::SetMarginLeft(float aValue) { fMaLeft = Clamped(aValue, LabelWidth()); }
void TPNDBasePrintInfo::SetMarginRight(float aValue) { fMaRight = Clamped(aValue, LabelWidth()); }
void TPNDBasePrintInfo::SetMarginTop(float aValue) { fMaTop = Clamped(aValue, LabelHeight()); }
void TPNDBasePrintInfo::SetMarginBottom(float aValue) { fMaBottom = Clamped(aValue, LabelHeight()); }
void TPNDBasePrintInfo::SetWidth(float aValue) { fWidth = Clamped(aValue, LabelWidth()); }
void TPNDBasePrintInfo::SetHeight(float aValue) { fHeight = Clamped(aValue, LabelHeight()); }

void TPNDBasePrintInfo::SetNumLabs(int32_t aValue) {
  if (aValue == fLabs) return;
  fLabs = std::max(aValue, 1);
}

void TPNDBasePrintInfo::SetRepetition(int32_t aValue) {
  if (aValue == fRepetition) return;
  fRepetition = std::max(aValue, 1);
  fOwner->SetModified(true);
}

void TPNDBasePrintInfo::SetFirstRow(int32_t aValue) {
  if (aValue == fFirstRow) return;
  fFirstRow = std::max(std::min(aValue, fOwner->Measure().Rows()), 1);
}

void TPNDBasePrintInfo::SetFirstCol(int32_t aValue) {
  if (aValue == fFirstCol) return;
  fFirstCol = std::max(std::min(aValue, fOwner->Measure().Columns()), 1);
}

void TPNDBasePrintInfo::SetFirstLab(int32_t aValue) {
  if (aValue == fFirstLab) return;
  fFirstLab = std::max(aValue, 1);
  if (fLastLab < fFirstLab) fLastLab = fFirstLab;
}

void TPNDBasePrintInfo::SetLastLab(int32_t aValue) {
  if (aValue == fLastLab) return;
  fLastLab = std::max(aValue, 1);
  if (fFirstLab > fLastLab) fFirstLab = fLastLab;
}

void TPNDBasePrintInfo::SetPrinterIndex(int32_t aValue) {
  if (aValue == fPrinterIndex) return;
  fPrinterIndex = aValue;
  fOwner->SelectPrinter();
}

void TPNDBasePrintInfo::WriteData(TBinaryWriter& aWriter) const {
  aWriter.WriteInt32(fRepetition);
  aWriter.WriteUInt8(static_cast<uint8_t>(Ord(fOrient)));
  aWriter.WriteInt32(fCopies);
}

void TPNDBasePrintInfo::ReadData(int32_t /*aVersion*/, TBinaryReader& aReader) {
  TPartRestore<TPNDBasePrintInfo> restore(*this);
  fRepetition = aReader.ReadInt32();
  fOrient = EnumFromOrdinal<TPrinterOrientation>(aReader.ReadUInt8());
  fCopies = aReader.ReadInt32();
  restore.Keep();
}

void TPNDBasePrintInfo::WriteJson(nlohmann::ordered_json& aParent) const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  JsonPut(j, "NumLabels", fLabs);
  JsonPut(j, "Repetition", fRepetition);
  JsonPut(j, "PrinterOrientation", Ord(fOrient));
  JsonPut(aParent, "PrintInfo", std::move(j));
}

}  // namespace pnd
