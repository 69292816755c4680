// The print settings of a document and the position of a running print job.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/colors.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };
PND_ENUM_COUNT(TPrinterOrientation, 2);

class TPNDBasePrintInfo {
 public:
  explicit TPNDBasePrintInfo(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}
  virtual ~TPNDBasePrintInfo() = default;
  TPNDBasePrintInfo(const TPNDBasePrintInfo&) = delete;
  TPNDBasePrintInfo& operator=(const TPNDBasePrintInfo&) = delete;

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int32_t BaseMarginLeft() const { return fMaLeft; }
  int32_t BaseMarginTop() const { return fMaTop; }
  int32_t BaseMarginRight() const { return fMaRight; }
  int32_t BaseMarginBottom() const { return fMaBottom; }
  TAlphaColor MarginColor() const { return fColor; }
  int32_t BaseWidth() const { return fWidth; }
  int32_t BaseHeight() const { return fHeight; }
  int32_t NumLabs() const { return fLabs; }
  int32_t Repetition() const { return fRepetition; }
  int32_t FirstRow() const { return fFirstRow; }
  int32_t FirstCol() const { return fFirstCol; }
  int32_t FirstLab() const { return fFirstLab; }
  int32_t LastLab() const { return fLastLab; }
  int32_t Copies() const { return fCopies; }
  bool FindDetail() const { return fFindDetail; }
  TQZLFillType FillType() const { return fFillType; }
  TPrinterOrientation Orientation() const { return fOrient; }
  const std::string& PrinterName() const { return fPrinterName; }
  int32_t PrinterIndex() const { return fPrinterIndex; }

 private:
  TPNDBaseLabel* fOwner;
  int32_t fMaLeft = 15000, fMaTop = 10000, fMaRight = 10000, fMaBottom = 15000;
  TAlphaColor fColor = 0xFFFF0000;
  int32_t fWidth = 21000, fHeight = 29700;
  int32_t fLabs = 1;
  int32_t fRepetition = 1;
  int32_t fFirstRow = 1, fFirstCol = 1;
  int32_t fFirstLab = 1, fLastLab = 0;
  int32_t fCopies = 1;
  int32_t fPagesToPrint = 0, fLabelsToPrint = 0, fLastPageFill = 0;
  bool fFindDetail = false;
  int32_t fCurrentPage = 0, fCurrentLabel = 0;
  TQZLFillType fFillType = TQZLFillType::ftNone;
  TPrinterOrientation fOrient = TPrinterOrientation::poPortrait;
  std::string fPrinterName;
  int32_t fPrinterIndex = -99;  // no printer chosen
};

}  // namespace pnd
