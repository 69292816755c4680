// The sheet and label geometry of a document: paper, label size and shape, the grid of labels on
// a sheet, continuous paper, the drawing scale and the title-block texts. Lengths are Integer
// base points (micrometres).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

class TPNDMeasure {
 public:
  explicit TPNDMeasure(TPNDBaseLabel& aOwner);
  virtual ~TPNDMeasure() = default;
  TPNDMeasure(const TPNDMeasure&) = delete;
  TPNDMeasure& operator=(const TPNDMeasure&) = delete;

  // Label name by the owner's editor mode, shape, title-block texts, inner circle, drawing scale
  // and number format back to their first values; sizes, grid, paper and continuous paper stay.
  void Reset();
  // Copies every setting of another measure; the owner stays.
  void Assign(const TPNDMeasure& aSource);
  // Sends change 0 (the label size) to the owner's editors.
  void SendInfo();

  // The largest drawing scale whose coordinates still fit Int64 for a sheet of that size.
  static int64_t MaxScaleFor(int64_t aWidth, int64_t aHeight);
  int64_t MaxDrawScale() const { return MaxScaleFor(fPaperWidth, fPaperHeight); }

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int32_t BaseWidth() const { return fWidth; }
  int32_t BaseHeight() const { return fHeight; }
  int32_t BasePaperWidth() const { return fPaperWidth; }
  int32_t BasePaperHeight() const { return fPaperHeight; }
  int32_t Rows() const { return fNuHor; }
  int32_t Columns() const { return fNuVer; }
  int16_t PaperSize() const { return fPaperSize; }
  const std::string& PaperName() const { return fPaperName; }
  TPondariType LabelType() const { return fLabelType; }
  int32_t PlanNumber() const { return fPlanNumber; }
  int32_t BaseInnerCircle() const { return fInnerCircle; }
  const std::string& Format() const { return fFormat; }
  bool IncludeUnit() const { return fIncludeUnit; }

  const std::string& LabelName() const { return fLabelName; }
  // Stores a different name; marks the owner modified unless it is loading its properties.
  void SetLabelName(const std::string& aValue);
  bool ContinousPaper() const { return fContinousPaper; }
  // Only labelling mode can switch continuous paper off. With it on, the label is the sheet:
  // no margins or gaps, one row of one label of the paper's size.
  void SetContinousPaper(bool aValue);
  int64_t DrawScale() const { return fDrawScale; }
  // Labelling and flow charts always draw at 1:1. Outside 1 .. MaxDrawScale raises
  // EArgumentOutOfRangeException.
  void SetDrawScale(int64_t aValue);
  // Back to 1:1 without a report of its own (a change of editor mode reports the change).
  void ResetDrawScale() { fDrawScale = 1; }

  std::string Promoter, Author, Project, Title, Date, Note;

 private:
  TPNDBaseLabel* fOwner;
  int32_t fHeight = 35000;
  int32_t fWidth = 60000;
  int32_t fMarLeft = 5000;
  int32_t fMarTop = 10000;
  int32_t fDiHor = 4000;  // between columns (the stored name says rows)
  int32_t fDiVer = 4000;  // between rows
  int32_t fNuHor = 7;     // rows
  int32_t fNuVer = 3;     // labels per row
  int32_t fPaperHeight = 297000;
  int32_t fPaperWidth = 210000;
  int16_t fPaperSize = 9;
  int32_t fInnerCircle = 0;
  std::string fPaperName = "A4";
  std::string fLabelName;
  int32_t fPlanNumber = 1;
  TPondariType fLabelType = TPondariType::ltRect;
  float fML = 0, fMT = 0, fDH = 0, fDV = 0;
  bool fContinousPaper = false;
  int64_t fDrawScale = 1;
  std::string fFormat;
  bool fIncludeUnit = true;
};

}  // namespace pnd
