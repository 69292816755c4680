// The data table: a box holding an optional title band, a header line, detail rows and a footer
// line, divided into columns whose widths are percentages of the box width.
//
// In the design view the table shows as many placeholder rows as fit into the box. Filled for a
// preview or a print, it takes the rows of one detail of the document's data, one table row per
// detail row, and the footer aggregates over them. The model keeps the line positions and the
// line texts; the component class measures and wraps the cell texts and paints the grid. Tables
// write nothing to SVG.
//
// Cells, columns and the title are owned parts, not items: the table creates, frees, writes and
// reads them inside its own records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/item_2d.h"
#include "foundation/txt_inf.h"

namespace pnd {

class TPNDBaseTable;
class TPNDColumn;
class TBinaryReader;
class TBinaryWriter;

enum class TQZLRowType : uint8_t { rwHead, rwRow, rwFoot };

// One laid-out line of a column. aLines hold UTF-16 positions from 1 and a character count.
struct TQZLRowCol {
  int32_t aHeight = 0;
  TxtLines aLines;
  std::string aTxt;
  bool aPrint = false;
  TQZLRowType aType = TQZLRowType::rwHead;
};

// Font colours of cells and titles and the grid colour are made opaque when their alpha is 0.
TAlphaColor TableOpaqueColor(TAlphaColor aValue);

class TPNDTableCell {
 public:
  explicit TPNDTableCell(TPNDColumn& aOwner) : fOwner(&aOwner) {}
  friend class TPNDBaseTable;
  virtual ~TPNDTableCell() = default;
  TPNDTableCell(const TPNDTableCell&) = delete;
  TPNDTableCell& operator=(const TPNDTableCell&) = delete;

  virtual nlohmann::ordered_json WriteJson() const;
  virtual void WriteData(TBinaryWriter& bW) const;
  virtual void ReadData(int32_t aVersion, TBinaryReader& bR);
  virtual void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

  int32_t BaseFontHeight() const { return fFontHeight; }
  int32_t BaseHeight() const { return fHeight; }
  // Copies the formatting, not the text.
  virtual void AssignStyle(const TPNDTableCell& aSource);

  bool FillBackground() const { return fFillBack; }
  void SetFillBackground(bool aValue);
  TAlphaColor BackColor() const { return fBackColor; }
  void SetBackColor(TAlphaColor aValue);
  TQZLGradient Gradient() const { return fGradient; }
  void SetGradient(TQZLGradient aValue) { fGradient = aValue; }
  TAlphaColor GradientToColor() const { return fGradColor; }
  void SetGradientToColor(TAlphaColor aValue) { fGradColor = aValue; }
  TQZLHorzAlign HorzAlign() const { return fHorzAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue);
  TQZLVertAlign VertAlign() const { return fVertAlign; }
  void SetVertAlign(TQZLVertAlign aValue);
  TAlphaColor FontColor() const { return fFontColor; }
  void SetFontColor(TAlphaColor aValue);
  const std::string& FontName() const { return fFontName; }
  void SetFontName(const std::string& aValue);
  float FontHeight() const { return static_cast<float>(fFontHeight / 1000.0L); }
  void SetFontHeight(float aValue);  // no undo step (the inspector's edit of it is one)
  bool Bold() const { return fBold; }
  void SetBold(bool aValue);
  bool Italic() const { return fItalic; }
  void SetItalic(bool aValue);
  bool Underline() const { return fUnderline; }
  void SetUnderline(bool aValue);
  bool Strikeout() const { return fStrikeout; }
  void SetStrikeout(bool aValue);
  bool WrapText() const { return fWrapText; }
  void SetWrapText(bool aValue);
  const std::string& Text() const { return fText; }
  void SetText(const std::string& aValue);
  float Height() const { return static_cast<float>(fHeight / 1000.0L); }
  void SetHeight(float aValue);
  float Interline() const { return fInterline; }
  // Limited to 0.2 .. 3; a value that is not a number is refused (EReadError).
  void SetInterline(float aValue);

 protected:
  void Layout();
  void Repaint();

  TPNDColumn* fOwner;
  int32_t fHeight = 8000;
  bool fFillBack = false;
  TAlphaColor fBackColor = 0xFFFFFFFF;
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaCenter;
  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  bool fWrapText = true;
  std::string fFontName = "Arial";
  TAlphaColor fFontColor = 0xFF000000;
  TQZLGradient fGradient = TQZLGradient::grNone;
  TAlphaColor fGradColor = 0xFFFFFFFF;
  float fInterline = 1.0f;
  int32_t fFontHeight = 6000;
  std::string fText;
};

class TPNDColumnHeader : public TPNDTableCell {
 public:
  using TPNDTableCell::TPNDTableCell;
  nlohmann::ordered_json WriteJson() const override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR) override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void AssignStyle(const TPNDTableCell& aSource) override;

  TAlphaColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TAlphaColor aValue) { fBorderColor = aValue; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool aValue) { fVisible = aValue; }
  float PenWidth() const { return static_cast<float>(fPenWidth / 1000.0L); }
  void SetPenWidth(float aValue);

 private:
  TAlphaColor fBorderColor = 0xFF000000;
  int32_t fPenWidth = 100;
  bool fVisible = true;
};

class TPNDColumnRow : public TPNDTableCell {
 public:
  using TPNDTableCell::TPNDTableCell;
};

class TPNDColumnFooter : public TPNDTableCell {
 public:
  using TPNDTableCell::TPNDTableCell;
  nlohmann::ordered_json WriteJson() const override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR) override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;

  TQZLFooter Footer() const { return fFooter; }
  void SetFooter(TQZLFooter aValue);
  TAlphaColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TAlphaColor aValue);
  const std::string& Format() const { return fFormat; }
  void SetFormat(const std::string& aValue);
  float PenWidth() const { return static_cast<float>(fPenWidth / 1000.0L); }
  void SetPenWidth(float aValue);

 private:
  TQZLFooter fFooter = TQZLFooter::foNone;
  TAlphaColor fBorderColor = 0xFF000000;
  int32_t fPenWidth = 100;
  std::string fFormat;
};

class TPNDColumn {
 public:
  // Appends itself to aOwner's columns.
  static TPNDColumn& Create(TPNDBaseTable& aOwner);
  explicit TPNDColumn(TPNDBaseTable& aOwner);
  TPNDColumn(const TPNDColumn&) = delete;
  TPNDColumn& operator=(const TPNDColumn&) = delete;

  TPNDBaseTable& Owner() const { return *fOwner; }
  TPNDColumnHeader& ColumnHead() const { return *fColumnHead; }
  TPNDColumnRow& ColumnRow() const { return *fColumnRow; }
  TPNDColumnFooter& ColumnFoot() const { return *fColumnFoot; }
  float Percent() const { return fPercent; }
  void SetPercent(float aValue);
  bool FixedWidth() const { return fFixedWidth; }
  void SetFixedWidth(bool aValue) { fFixedWidth = aValue; }
  const std::string& Field() const { return fField; }
  void SetField(const std::string& aValue);
  const std::string& Format() const { return fFormat; }
  void SetFormat(const std::string& aValue);

  void WriteData(TBinaryWriter& bW) const;
  void ReadData(int32_t aVersion, TBinaryReader& bR);
  void WriteJson(nlohmann::ordered_json& aArray) const;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

  // Font metrics of the header (1), row (2) or footer (3) cell; other kinds are ignored.
  void FontSettings(uint16_t aType, int32_t aAsc, int32_t aDesc, int32_t aPosU, double aRat);
  // The row's (2) or footer's (3) value, the header's for any other kind.
  int32_t AscFont(uint16_t aType) const;
  int32_t UndFont(uint16_t aType) const;
  double RatFont(uint16_t aType) const;
  // The header's (1), row's (2) or footer's (3) descent, 0 for any other kind.
  int32_t DescFont(uint16_t aType) const;
  // The height of the row (2), footer (3) or otherwise header cell; with aCheckFont at least its
  // font height.
  int32_t BaseHeight(uint16_t aType, bool aCheckFont) const;

  int LineRecordCount() const { return static_cast<int>(fLines.size()); }
  // Record aIndex; an index outside the records reads as an empty record.
  TQZLRowCol GetLineTxt(int aIndex) const;
  const TQZLRowCol& LineRecord(int aIndex) const;
  // Indexes outside the records are ignored.
  void SetData(int aIndex, const TQZLRowCol& aData);
  void SetLineText(const std::string& aText, int aIndex);
  void ResetPrint();
  // Above 12 the records become exactly aCount; then the printed flags from record 3 on clear.
  void SetLineCount(int aCount);
  // 1-based position in the table; -1 when absent.
  int ColumnIndex() const;

 private:
  friend class TPNDBaseTable;
  TPNDBaseTable* fOwner;
  float fPercent = 0;
  bool fFixedWidth = false;
  std::unique_ptr<TPNDColumnHeader> fColumnHead;
  std::unique_ptr<TPNDColumnRow> fColumnRow;
  std::unique_ptr<TPNDColumnFooter> fColumnFoot;
  std::string fField;
  std::string fFormat;
  std::vector<TQZLRowCol> fLines;
  int32_t fAscHead = 0, fDesHead = 0, fUndHead = 0;
  double fRatHead = 1.0;
  int32_t fAscRow = 0, fDesRow = 0, fUndRow = 0;
  double fRatRow = 1.0;
  int32_t fAscFoot = 0, fDesFoot = 0, fUndFoot = 0;
  double fRatFoot = 1.0;
};

class TPNDBaseTitle {
 public:
  explicit TPNDBaseTitle(TPNDBaseTable& aOwner) : fOwner(&aOwner) {}
  TPNDBaseTitle(const TPNDBaseTitle&) = delete;
  TPNDBaseTitle& operator=(const TPNDBaseTitle&) = delete;

  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);
  void WriteData(TBinaryWriter& bW) const;
  void ReadData(int32_t aVersion, TBinaryReader& bR);
  nlohmann::ordered_json WriteJson() const;

  int32_t BaseHeight() const { return fHeight; }
  int32_t BaseFontHeight() const { return fFontHeight; }
  void SetBaseSize(int32_t aWidth, int32_t aAscent, int32_t aDescent, double aRatio);
  void SetLines(const TxtLines& aValue) { fLines = aValue; }

  bool Visible() const { return fVisible; }
  void SetVisible(bool aValue);
  bool FillBackground() const { return fFillBack; }
  void SetFillBackground(bool aValue);
  TAlphaColor BackColor() const { return fBackColor; }
  void SetBackColor(TAlphaColor aValue);
  TAlphaColor FontColor() const { return fFontColor; }
  void SetFontColor(TAlphaColor aValue);
  const std::string& FontName() const { return fFontName; }
  void SetFontName(const std::string& aValue);
  float FontHeight() const { return static_cast<float>(fFontHeight / 1000.0L); }
  void SetFontHeight(float aValue);  // no undo step (the inspector's edit of it is one)
  bool Bold() const { return fBold; }
  void SetBold(bool aValue);
  bool Italic() const { return fItalic; }
  void SetItalic(bool aValue);
  bool Underline() const { return fUnderline; }
  void SetUnderline(bool aValue);
  bool Strikeout() const { return fStrikeout; }
  void SetStrikeout(bool aValue);
  const std::string& Text() const { return fText; }
  void SetText(const std::string& aValue);
  // Document units.
  float Height() const;
  void SetHeight(float aValue);
  int32_t BaseAscent() const { return fAscent; }
  int32_t BaseDescent() const { return fDescent; }
  float Ascent() const;
  float Descent() const;
  double Ratio() const { return fRatio; }
  const TxtLines& Lines() const { return fLines; }
  TQZLHorzAlign HorzAlign() const { return fHorzAlign; }
  void SetHorzAlign(TQZLHorzAlign aValue);
  TQZLVertAlign VertAlign() const { return fVertAlign; }
  void SetVertAlign(TQZLVertAlign aValue);
  float Interline() const { return fInterline; }
  void SetInterline(float aValue);

 private:
  void Recalc();
  void Changed();

  TPNDBaseTable* fOwner;
  bool fVisible = false;
  int32_t fHeight = 5000;
  bool fFillBack = false;
  TAlphaColor fBackColor = 0xFFFFFFFF;
  bool fBold = false, fItalic = false, fUnderline = false, fStrikeout = false;
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaTop;
  std::string fFontName = "Arial";
  TAlphaColor fFontColor = 0xFF000000;
  std::string fText;
  float fInterline = 1.0f;
  TxtLines fLines;
  int32_t fFontHeight = 4000;
  int32_t fAscent = 0, fDescent = 0;
  double fRatio = 1.0;
};

class TPNDBaseTable : public TPND2DItem, public IQZLWidthHeight, public IQZLAlign, public IQZLPadding {
 public:
  // The number of line positions of each view.
  static constexpr int kMaxLines = 50;

  // Build through TPNDBaseItem::Create with the component class.
  TPNDBaseTable(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseTable(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  ~TPNDBaseTable() override;

  // ---- Columns ----
  int ColumnCount() const { return static_cast<int>(fColumns.size()); }
  // 1-based; nullptr for 0 and beyond the count.
  TPNDColumn* GetColumn(int aIndex) const;
  TPNDColumn& AddColumn(const std::string& aText, const std::string& aField);
  // 1-based; outside the list raises EArgumentOutOfRangeException.
  void Remove(int aIndex);
  // 0-based list positions; outside the list raises EArgumentOutOfRangeException.
  void Exchange(int aIndex1, int aIndex2);
  void AdjustColWidth();

  // ---- Lines ----
  void CalcLinePos(bool aCalc, bool aPrinting);
  int32_t GetLinePos(int aIndex) const;
  void SetLinePos(int aIndex, int32_t aValue);
  int LineCount() const;
  int32_t PrintCount() const { return fPrintCount; }
  // Whether the detail rows were filled in (FillData ran); a table never filled has no print
  // positions to paint.
  bool Filled() const { return fFilledData; }
  TQZLDrawState DrawState() const { return fDrawState; }
  void SetDrawState(TQZLDrawState aValue) { fDrawState = aValue; }
  int32_t HeaderHeight() const { return fHeader; }
  int32_t RowHeight() const { return fRow; }
  int32_t FooterHeight() const { return fFooter; }
  int32_t UpdateColumn() const { return fUpdate; }
  void SetUpdateColumn(int32_t aValue) { fUpdate = aValue; }
  // Band lines above the rows: the visible title and a header of height above 0.
  int BandsAbove() const;
  // Index of the line that ends detail row j (1-based).
  int RowLine(int j) const { return j + BandsAbove() - 1; }
  // A paper length (micrometres) as a length of the table's own coordinates, which carry the
  // document's drawing scale.
  int32_t ScaledLength(int64_t aPaper) const;

  // ---- Properties ----
  TPNDBaseTitle& Title() const { return *fTitle; }
  TPNDGrid GridType() const { return fGridType; }
  void SetGridType(TPNDGrid aValue);
  TAlphaColor GridColor() const { return fGridColor; }
  void SetGridColor(TAlphaColor aValue);
  float GridWidth() const { return static_cast<float>(fGridWidth / 1000.0L); }
  void SetGridWidth(float aValue);
  const std::string& Detail() const { return fDetail; }
  void SetDetail(const std::string& aValue);
  bool FixedSize() const { return fFixedSize; }
  void SetFixedSize(bool aValue) { fFixedSize = aValue; }
  bool BottomFoot() const { return fBottomFooter; }
  void SetBottomFoot(bool aValue) { fBottomFooter = aValue; }
  int32_t GetBasePadX() const { return fPaddingX; }
  int32_t GetBasePadY() const { return fPaddingY; }

  // ---- IQZLWidthHeight ----
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }
  // ---- IQZLAlign: the title's ----
  TQZLHorzAlign GetHorzAlign() const override { return fTitle->HorzAlign(); }
  TQZLVertAlign GetVertAlign() const override { return fTitle->VertAlign(); }
  void SetHorzAlign(TQZLHorzAlign aValue) override { fTitle->SetHorzAlign(aValue); }
  void SetVertAlign(TQZLVertAlign aValue) override { fTitle->SetVertAlign(aValue); }
  // ---- IQZLPadding (millimetres; negative stored as 0) ----
  float GetPaddingX() const override { return static_cast<float>(fPaddingX / 1000.0L); }
  float GetPaddingY() const override { return static_cast<float>(fPaddingY / 1000.0L); }
  void SetPaddingX(float aValue) override;
  void SetPaddingY(float aValue) override;

  // ---- Item contract ----
  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  nlohmann::ordered_json WriteJson() const override;
  // True when the detail names a detail of the selected source (even one without rows in the
  // current record); moves the detail to its first row.
  bool GetIsData() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override {}
  void CalcBounds() override;
  void CalcSize() override;
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

  // The layout working state (draw state, counts, positions, line records and metrics): painters
  // that fill a table for one pass put it back afterwards, so that the label view stays as it was.
  struct TWorkState {
    struct TColumnWork {
      std::vector<TQZLRowCol> lines;
      int32_t metrics[9];
      double ratios[3];
    };
    TQZLDrawState drawState;
    int32_t printCount, posCount, update, header, row, footer;
    bool filled;
    std::array<int32_t, kMaxLines> posDraw, posPrint;
    std::vector<TColumnWork> columns;
    TxtLines titleLines;
    int32_t titleAscent, titleDescent;
    double titleRatio;
  };
  std::unique_ptr<TWorkState> SaveWork() const;
  void RestoreWork(const TWorkState& aState);

 protected:
  friend class TPNDColumn;
  friend class TPNDTableCell;
  friend class TPNDBaseTitle;
  // The column of aCell changed its layout: lay out that column again.
  void CellLayoutChanged(const TPNDColumn& aColumn);

  std::vector<std::unique_ptr<TPNDColumn>> fColumns;
  TAlphaColor fGridColor = 0xFF000000;
  TPNDGrid fGridType = TPNDGrid::gtBoth;
  int32_t fGridWidth = 100;
  int32_t fPaddingX = 0, fPaddingY = 0;
  bool fFixedSize = true;
  bool fBottomFooter = true;
  std::string fDetail;
  std::array<int32_t, kMaxLines> fPosDraw{};
  std::array<int32_t, kMaxLines> fPosPrint{};
  std::unique_ptr<TPNDBaseTitle> fTitle;
  int32_t fHeader = 0, fRow = 0, fFooter = 0;
  TxtLines aTxtPoints;
  int32_t fUpdate = -1;
  int32_t fPosCount = 0;
  int32_t fPrintCount = 0;
  TQZLDrawState fDrawState = TQZLDrawState::dsLabel;
  bool fFilledData = false;

 private:
  void Init();
  bool Updating() const;
  std::array<int32_t, kMaxLines>& Positions();
  const std::array<int32_t, kMaxLines>& Positions() const;
};

}  // namespace pnd
