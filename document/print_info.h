// The print settings of a document and the position of a running print job.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;
class TBinaryReader;
class TBinaryWriter;
template <class T>
class TPartRestore;

enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };
PND_ENUM_COUNT(TPrinterOrientation, 2);

class TPNDBasePrintInfo {
 public:
  explicit TPNDBasePrintInfo(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}
  virtual ~TPNDBasePrintInfo() = default;

  // Copies the print settings (not the planning results) of another print information.
  void Assign(const TPNDBasePrintInfo& aSource);

  // Rows x Columns of the sheet.
  int32_t LabelsPerPage() const;
  // The cells from the starting cell to the end of the first sheet.
  int32_t FirstPageLabels() const;
  // The current page while a data source drives the run, else 0.
  int32_t GetPage() const;

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int32_t BaseMarginLeft() const { return fMaLeft; }
  int32_t BaseMarginTop() const { return fMaTop; }
  int32_t BaseMarginRight() const { return fMaRight; }
  int32_t BaseMarginBottom() const { return fMaBottom; }
  int32_t BaseWidth() const { return fWidth; }
  int32_t BaseHeight() const { return fHeight; }
  // Margins, width and height read in document units with dm, m, ft and yd as millimetres and
  // are set in document units, clamped to 0 .. the label's width (left, right, width) or height.
  float MarginLeft() const;
  void SetMarginLeft(float aValue);
  float MarginTop() const;
  void SetMarginTop(float aValue);
  float MarginRight() const;
  void SetMarginRight(float aValue);
  float MarginBottom() const;
  void SetMarginBottom(float aValue);
  float Width() const;
  void SetWidth(float aValue);
  float Height() const;
  void SetHeight(float aValue);
  TAlphaColor MarginColor() const { return fColor; }
  void SetMarginColor(TAlphaColor aValue) { fColor = aValue; }

  int32_t NumLabs() const { return fLabs; }
  void SetNumLabs(int32_t aValue);  // at least 1
  int32_t Repetition() const { return fRepetition; }
  void SetRepetition(int32_t aValue);  // at least 1; marks the document modified
  int32_t FirstRow() const { return fFirstRow; }
  void SetFirstRow(int32_t aValue);  // 1 .. Rows
  int32_t FirstCol() const { return fFirstCol; }
  void SetFirstCol(int32_t aValue);  // 1 .. Columns
  // The label range; each end is at least 1 and pulls the other along when they cross.
  int32_t FirstLab() const { return fFirstLab; }
  void SetFirstLab(int32_t aValue);
  int32_t LastLab() const { return fLastLab; }
  void SetLastLab(int32_t aValue);
  int32_t Copies() const { return fCopies; }
  void SetCopies(int32_t aValue) { fCopies = aValue; }
  bool FindDetail() const { return fFindDetail; }
  void SetFindDetail(bool aValue) { fFindDetail = aValue; }
  TQZLFillType FillType() const { return fFillType; }
  void SetFillType(TQZLFillType aValue) { fFillType = aValue; }
  TPrinterOrientation Orientation() const { return fOrient; }
  void SetOrientation(TPrinterOrientation aValue) { fOrient = aValue; }
  const std::string& PrinterName() const { return fPrinterName; }
  void SetPrinterName(const std::string& aValue) { fPrinterName = aValue; }
  int32_t PrinterIndex() const { return fPrinterIndex; }
  // Stores the index, then lets the document make that printer the system printer.
  void SetPrinterIndex(int32_t aValue);
  int32_t PagesToPrint() const { return fPagesToPrint; }
  void SetPagesToPrint(int32_t aValue) { fPagesToPrint = aValue; }
  int32_t LabelsToPrint() const { return fLabelsToPrint; }
  void SetLabelsToPrint(int32_t aValue) { fLabelsToPrint = aValue; }
  // The page whose preview copies were filled last; -1 for none.
  int32_t LastPageFill() const { return fLastPageFill; }
  void SetLastPageFill(int32_t aValue) { fLastPageFill = aValue; }
  int32_t CurrentPage() const { return fCurrentPage; }
  void SetCurrentPage(int32_t aValue) { fCurrentPage = aValue; }
  int32_t CurrentLabel() const { return fCurrentLabel; }
  void SetCurrentLabel(int32_t aValue) { fCurrentLabel = aValue; }
  // What the present plan was made from (PrintRunInputs, page_cells.h); empty while no run is
  // planned.
  const std::string& PlannedFrom() const { return fPlannedFrom; }
  void SetPlannedFrom(std::string aValue) { fPlannedFrom = std::move(aValue); }

  // Repetition, Orientation and Copies in the document header; a truncated or malformed block
  // raises and leaves the print information as it was.
  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Adds the object "PrintInfo" to the document object. Documents never read it back.
  void WriteJson(nlohmann::ordered_json& aParent) const;

 private:
  friend class TPartRestore<TPNDBasePrintInfo>;
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDBasePrintInfo(const TPNDBasePrintInfo&) = default;
  TPNDBasePrintInfo& operator=(const TPNDBasePrintInfo&) = default;

  // aValue in document units, rounded to base points, within 0 .. aLimit.
  int32_t Clamped(float aValue, int32_t aLimit) const;
  int32_t LabelWidth() const;
  int32_t LabelHeight() const;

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
  std::string fPlannedFrom;
  int32_t fPrinterIndex = -99;  // no printer chosen
};

}  // namespace pnd
