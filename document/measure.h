// The sheet and label geometry of a document: paper, label size and shape, the grid of labels on
// a sheet, continuous paper, the drawing scale and the title-block texts. Lengths are Integer
// base points (micrometres).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;
class TBinaryReader;
class TBinaryWriter;
template <class T>
class TPartRestore;

class TPNDMeasure {
 public:
  explicit TPNDMeasure(TPNDBaseLabel& aOwner);
  virtual ~TPNDMeasure() = default;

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
  // In drawing and interactive mode, raises EInvalidOpException when the current drawing scale
  // would not fit a sheet of that size.
  void CheckDrawScale(int64_t aWidth, int64_t aHeight) const;

  // Paper and label sizes in millimetres, rounded to base points, without a minimum. The paper
  // size is checked against the drawing scale first. When the sheet follows the label (continuous
  // paper, or any mode but labelling) the other size follows.
  void SetPaperSizeMM(float aMMWidth, float aMMHeight);
  void SetLabelSizeMM(float aMMWidth, float aMMHeight);
  // The stored size; with aIncScale times the drawing scale (saturated to the Int64 range).
  int64_t GetSize(TQZLMeasureType aType, bool aIncScale) const;
  // Label width or height times the drawing scale, in the document's units.
  float WidthUnits() const;
  float HeightUnits() const;

  TPNDBaseLabel& Owner() const { return *fOwner; }
  int32_t BaseWidth() const { return fWidth; }
  int32_t BaseHeight() const { return fHeight; }
  int32_t BasePaperWidth() const { return fPaperWidth; }
  int32_t BasePaperHeight() const { return fPaperHeight; }
  int32_t BaseMarginLeft() const { return fMarLeft; }
  int32_t BaseMarginTop() const { return fMarTop; }
  // The gap between two labels side by side (between columns), despite its name.
  int32_t BaseGapRows() const { return fDiHor; }
  // The gap between two rows, despite its name.
  int32_t BaseGapColumns() const { return fDiVer; }
  int32_t BaseInnerCircle() const { return fInnerCircle; }

  // Label and paper sizes: in labelling mode in the document's units (dm, m, ft and yd as
  // millimetres), in every other mode in millimetres. At least 5 mm; in drawing and interactive
  // mode checked against the drawing scale.
  float Width() const { return SheetLength(fWidth); }
  void SetWidth(float aValue);
  float Height() const { return SheetLength(fHeight); }
  void SetHeight(float aValue);
  float PaperWidth() const { return SheetLength(fPaperWidth); }
  void SetPaperWidth(float aValue);
  float PaperHeight() const { return SheetLength(fPaperHeight); }
  void SetPaperHeight(float aValue);
  // Margins (down to -5 mm), gaps (from 0) and the inner circle (0 .. label width), in the
  // document's units with dm, m, ft and yd as millimetres.
  float MarginLeft() const;
  void SetMarginLeft(float aValue);
  float MarginTop() const;
  void SetMarginTop(float aValue);
  float GapRows() const;
  void SetGapRows(float aValue);
  float GapColumns() const;
  void SetGapColumns(float aValue);
  float InnerCircle() const;
  void SetInnerCircle(float aValue);

  int32_t Rows() const { return fNuHor; }
  void SetRows(int32_t aValue);  // at least 1
  int32_t Columns() const { return fNuVer; }
  void SetColumns(int32_t aValue);  // at least 1
  int16_t PaperSize() const { return fPaperSize; }
  const std::string& PaperName() const { return fPaperName; }
  // A name of the paper table (ASCII case ignored) also sets its code and, unless it is the
  // user-defined size, its size. An unknown name keeps size and code.
  void SetPaperName(const std::string& aValue);
  TPondariType LabelType() const { return fLabelType; }
  // A circle is as high as wide and has no gradient across; a rectangle has no hole and no
  // circular or split background.
  void SetLabelType(TPondariType aValue);
  int32_t PlanNumber() const { return fPlanNumber; }
  void SetPlanNumber(int32_t aValue);
  const std::string& Format() const { return fFormat; }
  void SetFormat(const std::string& aValue);
  bool IncludeUnit() const { return fIncludeUnit; }
  void SetIncludeUnit(bool aValue);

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
  void ResetDrawScale();

  // The block in the document header. The reader stores the fields, keeps them to the setters'
  // ranges, and reports nothing; a truncated or malformed block raises and leaves the measure as
  // it was.
  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Adds the object "Measures" to the document object.
  void WriteJson(nlohmann::ordered_json& aParent) const;
  // Reads the "Measures" object, lengths in the document's units whatever the editor mode, kept
  // to the same ranges as the binary block; a failure leaves the measure as it was.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

  std::string Promoter, Author, Project, Title, Date, Note;

 private:
  // Copies only for putting a part back after a failed read.
  friend class TPartRestore<TPNDMeasure>;
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDMeasure(const TPNDMeasure&) = default;
  TPNDMeasure& operator=(const TPNDMeasure&) = default;

  // ContinousPaper is set or the editor mode draws on one sheet.
  bool SheetFollowsLabel() const;
  bool Labelling() const;
  bool Reading() const;
  float SheetLength(int32_t aBase) const;
  int32_t SheetBase(float aValue) const;
  // The setters after the conversion of their value to base points.
  void SetBaseWidth(int32_t v);
  void SetBaseHeight(int32_t v);
  void SetBasePaperWidth(int32_t v);
  void SetBasePaperHeight(int32_t v);
  void SetBaseSpacing(int32_t& aField, float& aSetAside, float aValue, int32_t aMin);
  void SetBaseInnerCircle(int32_t v);
  // Every change of the drawing scale goes through here: the extents the items keep (a text's
  // box, a code's modules) are paper lengths times the scale, so the owner queues its items for
  // layout whenever the scale takes another value.
  void TakeDrawScale(int64_t aValue);
  void Changed();
  // Keeps what a reader stored to the setters' ranges (raised to the minimum, or refused with
  // EReadError where the setter refuses).
  void FitReadValues();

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
