// The poly text: a run of segments, each a piece of text with its own font, colours, optional
// application identifier and data binding, shown side by side as text or encoded together as one
// code (linear barcode, QR code or Data Matrix).
//
// Segments are not items: the poly text owns, creates, frees, writes and reads them. The component
// class measures every segment (SetBaseSize) and prepares the codes (Recalc); the model keeps
// what was measured, sizes itself from it and writes its SVG from it.
//
// Point 1 is the anchor; point 2 follows from the measured segments or the code's size and is
// never set by the user. The item's colour is the frame's and the bars' and modules' colour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "barcodes/code_value.h"
#include "barcodes/code_2d_item.h"
#include "barcodes/datamatrix.h"
#include "barcodes/qr_encoder.h"
#include "document/item_base.h"
#include "document/text_facets.h"
#include "foundation/svg_text.h"

namespace pnd {

class TPNDBasePoly;

// The GS1 group separator that ends a field of open length inside a matrix code's data.
inline constexpr char kGs1GroupSeparator = 0x1D;

// What every segment has: the text, its font and colours, and the measurement the component
// stored. Setters compare first; none records an undo command. Font name, height, bold, italic
// and the text have the owner measured again; the colours, underline and strike-out repaint.
class TPNDBaseData : public TPNDFontState {
 public:
  explicit TPNDBaseData(TPNDBasePoly& aOwner) : TPNDFontState(6000), fOwner(&aOwner) {}
  virtual ~TPNDBaseData() = default;
  TPNDBaseData(const TPNDBaseData&) = delete;
  TPNDBaseData& operator=(const TPNDBaseData&) = delete;

  TPNDBasePoly& Owner() const { return *fOwner; }

  bool GetFillBackground() const { return fFillBack; }
  void SetFillBackground(bool aValue);
  TAlphaColor GetBackColor() const { return fBackColor; }
  void SetBackColor(TAlphaColor aValue);
  TAlphaColor GetFontColor() const { return fFontColor; }
  void SetFontColor(TAlphaColor aValue);
  const std::string& GetFontName() const { return fFontName; }
  void SetFontName(const std::string& aValue);
  // Millimetres; stored rounded to micrometres (0 and negative heights are kept as they are).
  float GetFontHeight() const;
  void SetFontHeight(float aValue);
  bool GetBold() const { return fBold; }
  void SetBold(bool aValue);
  bool GetItalic() const { return fItalic; }
  void SetItalic(bool aValue);
  bool GetUnderline() const { return fUnderline; }
  void SetUnderline(bool aValue);
  bool GetStrikeout() const { return fStrikeout; }
  void SetStrikeout(bool aValue);
  const std::string& GetText() const { return fText; }
  void SetText(const std::string& aValue);

  // The measurement in document units (ratio as measured).
  float GetWidth() const;
  float GetHeight() const;
  float GetAscent() const;
  float GetDescent() const;
  double GetRatio() const { return fRatio; }
  // The same in micrometres.
  int32_t GetBaseFontHeight() const { return fFontHeight; }
  int32_t BaseWidth() const { return fWidth; }
  int32_t BaseAscent() const { return fAscent; }
  int32_t BaseDescent() const { return fDescent; }
  int64_t BaseHeight() const { return int64_t{fAscent} + fDescent; }
  // The face that measured the segment, as the SVG output names and places it.
  const TSVGFace& Face() const { return fFace; }

  // Stores the measurement of the result text; sends nothing.
  void SetBaseSize(int32_t aWidth, int32_t aAscent, int32_t aDescent, double aRatio,
                   const TSVGFace& aFace = TSVGFace{});

  virtual void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);
  virtual void WriteData(TBinaryWriter& aWriter) const;
  virtual void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Appends a new object to aArray, writes the keys into it and returns it.
  nlohmann::ordered_json& WriteJson(nlohmann::ordered_json& aArray) const;

  // The fewest bytes a segment's record can have (every string empty): a reader checks a stored
  // count against what is left before it creates anything.
  static constexpr size_t kMinRecordBytes = 25;

 protected:
  friend class TPNDBasePoly;
  // Compares, stores and tells the owner aNotice.
  template <class T>
  void Store(T& aField, const T& aValue, TFacetNotice aNotice);

  TPNDBasePoly* fOwner;
  bool fFillBack = false;
  TAlphaColor fBackColor = 0xFFFFFFFF;
  std::string fText;
  int32_t fWidth = 0;
  int32_t fAscent = 0;
  int32_t fDescent = 0;
  double fRatio = 1.0;
  TSVGFace fFace;
};

// A segment of a poly text: identifier, binding and format on top of the text.
class TPNDDataPoly : public TPNDBaseData {
 public:
  // A new segment appended to aOwner's list; aOwner owns it from then on.
  static TPNDDataPoly& Create(TPNDBasePoly& aOwner);
  explicit TPNDDataPoly(TPNDBasePoly& aOwner) : TPNDBaseData(aOwner) {}

  bool GetAddParenthesis() const { return fAddPar; }
  // A change recalculates the owner at once.
  void SetAddParenthesis(bool aValue);
  const std::string& GetField() const { return fField; }
  // A value holding the catalogue's "Unassign" text unbinds; otherwise "@" (counter), "{" (JSON),
  // "~" (dataset field) and "?" (question) bind to the rest of the value, and any other first
  // character, "=" and "^" too, unbinds. Always asks the owner for a recalculation.
  void SetField(const std::string& aValue);
  TQZLFillType GetFillType() const { return fFillType; }
  // The field name with its source's marker.
  std::string SymFiled() const;
  const std::string& GetIA() const { return fIA; }
  // A change recalculates the owner at once.
  void SetIA(const std::string& aValue);
  const std::string& GetFormat() const { return fFormat; }
  void SetFormat(const std::string& aValue);
  // Bound: a fill type and a field name.
  bool IsData() const { return aIsData; }

  // The identifier ("(IA)" with parentheses), then the text; while the document prints, a bound
  // segment shows its current value instead of the text (nothing when the binding has none).
  std::string GetResText() const;

  // The binding's value for the current record, from the main record or the owner's detail;
  // false when the binding has nothing to show.
  bool BoundValue(std::string& aValue) const;

  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteData(TBinaryWriter& aWriter) const override;
  void ReadData(int32_t aVersion, TBinaryReader& aReader) override;
  void WriteJson(nlohmann::ordered_json& aArray) const;

 private:
  friend class TPNDBasePoly;
  void SetIsData() { aIsData = fFillType != TQZLFillType::ftNone && !fField.empty(); }

  bool fAddPar = false;
  std::string fField;
  TQZLFillType fFillType = TQZLFillType::ftNone;
  std::string fIA;
  std::string fFormat;
  bool aIsData = false;
};

class TPNDBasePoly : public TPNDBaseItem,
                     public IQZLBarcode,
                     public TPNDBackFacet,
                     public IQZLAngle,
                     public TPNDRadioFacet,
                     public TPNDAlignFacet,
                     public TPNDPaddingFacet {
 public:
  // Build through TPNDBaseItem::Create (of the component class).
  TPNDBasePoly(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePoly(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);
  ~TPNDBasePoly() override;

  // ---- Segments ----
  int ItemCount() const { return static_cast<int>(fItems.size()); }
  // 1-based; nullptr for 0 and beyond the count.
  TPNDDataPoly* GetItem(int aIndex) const;
  // A new last segment with aText and the field name aField stored as it stands (not bound); it
  // takes bold, italic, underline, font name, height and colour of the segment before it.
  TPNDDataPoly& AddElement(const std::string& aText, const std::string& aField);
  // 1-based; EArgumentOutOfRangeException outside the list.
  void Remove(int aIndex);
  // 0-based list positions; EArgumentOutOfRangeException outside the list. No recalculation.
  void Exchange(int aIndex1, int aIndex2);
  // Used by TPNDDataPoly::Create.
  void Append(std::unique_ptr<TPNDDataPoly> aItem);

  // ---- Properties (lengths in millimetres unless told; stored in micrometres) ----
  TQZLPolyType PolyType() const { return fType; }
  void SetPolyType(TQZLPolyType aValue);
  // The paddings and alignments are the shared facets'; the barcode kind keeps vaTop.
  float GetPaddingX() const override { return TPNDPaddingFacet::GetPaddingX(); }
  float GetPaddingY() const override { return TPNDPaddingFacet::GetPaddingY(); }
  TQZLHorzAlign GetHorzAlign() const override { return TPNDAlignFacet::GetHorzAlign(); }
  void SetVertAlign(TQZLVertAlign aValue) override;
  // The master/detail choice without its marker; the raw value with it.
  std::string GetData() const;
  const std::string& GetSymData() const { return fData; }
  void SetData(const std::string& aValue);
  float GetBarWidth() const override;
  float GetBarHeight() const override;
  float GetBarWidthFactor() const override { return fFactor; }
  void SetBarWidth(float aValue);
  void SetBarHeight(float aValue);
  void SetBarWidthFactor(float aValue);
  float GetDistance() const;
  void SetDistance(float aValue);
  bool GetShowNumber() const override { return fShowNumber; }
  void SetShowNumber(bool aValue);
  TQZL128AutoType E128Auto() const { return f128Auto; }
  void SetE128Auto(TQZL128AutoType aValue) { f128Auto = aValue; }
  bool Checksum() const { return fCheckSum; }
  void SetChecksum(bool aValue) { fCheckSum = aValue; }
  TQZLCheckType CheckType() const { return fCheckType; }
  TQZLBarType GetCodeType() const override { return fCodeType; }
  void SetCodeType(TQZLBarType aValue);
  TQRCodeEncoding Encoding() const { return fEncoding; }
  void SetEncoding(TQRCodeEncoding aValue);
  TECC200Size DMSize() const { return fDMSize; }
  TECC200Shape DMShape() const { return fDMShape; }
  // IQZLRadio: document units; the corner radius never exceeds half the tallest measured segment.
  float GetRadio() const override;
  void SetRadio(float aValue) override;
  TQZLAngle GetAngle() const override { return fAngle; }
  void SetAngle(TQZLAngle aValue) override;
  // The code text of the code kinds: Windows-1252 bytes, or the UTF-8 text when Windows-1252
  // cannot hold it (BarCodeIsUtf8; no linear symbology encodes it).
  const std::string& BarCode() const { return fCode; }
  bool BarCodeIsUtf8() const { return fCodeUtf8; }
  TCodeValue StoredCode() const { return TCodeValue{fCode, fCodeUtf8}; }

  // ---- IQZLBarcode ----
  // The first segment's font height (3 mm without segments) and name ("Arial").
  float GetFontHeight() const override;
  std::string GetFontName() const override;
  std::string GetCCode() const override { return fCCode; }
  std::string GetDrCode() const override { return fDrCode; }
  // The joined result texts in Windows-1252 (UTF-8 when Windows-1252 cannot hold them).
  std::string GetBarCode() const override;
  // The joined result texts as a code value.
  TCodeValue CodeValue() const;
  float GetDrawValue(float aValue, int32_t dpi) const override;
  int32_t GetPrintValue(float aValue, int32_t dpi) const override;

  // ---- Code state ----
  std::string GetJoinedText() const;
  // The code text of the code kinds from the joined texts; empty for the text kind.
  void UpdateCode();
  // Encodes the joined text of a 2-D kind into its grid and sizes the item. A text the encoder
  // refuses leaves the empty grid, and its refusal passes out naming the kind, the text and how
  // much of it the kind holds.
  void EncodeMatrix();
  // Every output that writes a label (export, SVG) refuses a code the item cannot show: a barcode
  // its symbology refuses, a matrix text its encoder refused.
  void CheckOutput() const;
  // "QR Code" or "Data Matrix".
  const char* MatrixKindName() const;
  int32_t CalcBarCodeHeight(int32_t aRows);
  int32_t CalcBarCodeWidth(const std::string& aPattern, bool aRebuild, int32_t aCols);
  // The same sizes without storing them (print passes size their own values).
  int64_t BarCodeHeightOf(int64_t aRows) const;
  int64_t BarCodeWidthOf(const std::string& aPattern, bool aValid, int64_t aCols) const;
  void CheckFactor();
  bool IsValid() const { return fIsValid; }
  int16_t Rows() const { return fRows; }
  int16_t Cols() const { return fCols; }
  // QR: column by column, module (c, r) at c x Rows + r; Data Matrix: row by row. 1 is dark.
  bool Dark(int32_t aCol, int32_t aRow) const;
  // The stored grid as the painters paint it; and aText (UTF-8, as MatrixText gives it) encoded
  // afresh with the item's settings without touching the item: false when the encoder refuses it.
  TCodeBars StoredBars() const;
  bool EncodeBars(const std::string& aText, TCodeBars& aBars) const;
  // Whether a segment carries an application identifier: the matrix kinds then encode GS1 data
  // (FNC1 first), as the GS1-128 kind does.
  bool Gs1Data() const;
  // What the matrix kinds encode (UTF-8): the joined texts, or for GS1 data the element strings
  // without parentheses, a group separator (0x1D) after each one whose identifier leaves its
  // length open, unless it is the last.
  std::string MatrixText() const;
  int32_t BarCodeWidth() const { return fBarCodeWidth; }
  int32_t BarCodeHeight() const { return fBarCodeHeight; }
  double Ratio() const { return fRatio; }
  const TSVGFace& SVGFace() const { return fFace; }
  // The code prepared for the barcode kind (parentheses removed) with its pattern and subsets;
  // a full-ASCII Code 39 pattern is told whether a check character ends the code.
  void PrepareCode(const std::string& aCode, std::string& aCCode, std::string& aDrCode,
                   TQZL128AutoType& aAuto128) const;
  bool CodeIsValid(const std::string& aCode) const;
  // False for a value Windows-1252 cannot hold, which no linear symbology encodes.
  bool CodeIsValid(const TCodeValue& aCode) const { return !aCode.utf8 && CodeIsValid(aCode.bytes); }
  // Where a GS1-128 symbol of the segments separates its element strings (FNC1 before these
  // positions of the prepared code aCCode): after each one whose identifier leaves its length
  // open, unless it is the last. Empty for other kinds and for a code that is not the segments'.
  std::vector<size_t> Gs1Separators(const std::string& aCode, const std::string& aCCode) const;
  // The segments' result texts joined as GS1 element strings, parentheses removed (in
  // Windows-1252 with aWin1252, else UTF-8); aSeparators receives the positions where a field of
  // open length ends before the next identifier.
  std::string Gs1Elements(bool aWin1252, std::vector<size_t>& aSeparators) const;
  // The sum of the measured widths and the tallest measured segment (micrometres).
  int64_t TotalWidth() const;
  int64_t TallestSegment() const;

  // ---- Item contract ----
  float RefX() const override;
  float RefY() const override;
  nlohmann::ordered_json WriteJson() const override;
  bool GetIsData() const override;
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CalcBounds() override;
  void CalcSize() override;
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // The readers' encoding: a joined text the encoder refuses leaves an empty grid, and false.
  bool EncodeStored();
  void ClearGrid();

  // What a padding re-computes: the code's size (code kinds) or the box around the segments.
  void PaddingChanged(bool aX) override;
  // An alignment re-places the box.
  void AlignChanged() override { CalcSize(); }

  std::vector<std::unique_ptr<TPNDDataPoly>> fItems;
  std::string fData;
  TQZLPolyType fType = TQZLPolyType::poText;
  int32_t fBarWidth = 300;
  int32_t fDistance = 0;
  int32_t fBarHeight = 10000;
  bool fShowNumber = true;
  bool fCheckSum = false;
  TQZLCheckType fCheckType = TQZLCheckType::ctMod10;
  TQZLBarType fCodeType = TQZLBarType::btCODE39;
  float fFactor = 3.0f;
  mutable TQZL128AutoType f128Auto = TQZL128AutoType::at128None;
  std::string fCode;
  bool fCodeUtf8 = false;
  std::string fCCode;
  std::string fDrCode;
  int16_t fRows = 0;
  int16_t fCols = 0;
  TQRCodeEncoding fEncoding = TQRCodeEncoding::Automatic;
  TQRCode fQRCode;
  std::vector<uint8_t> fDataQR;
  TEncoder fEncoder;
  TErrorCorrectionLevel fLevel = TErrorCorrectionLevel::L();
  TECC200Size fDMSize = TECC200Size::ecc200_Autosize;
  TECC200Shape fDMShape = TECC200Shape::ecc200_Square;
  std::vector<uint8_t> fDataM;
  bool fIsValid = false;
  // The matrix kinds' text was refused by the encoder (the grid is empty).
  bool fMatrixRefused = false;
  int32_t fBarCodeWidth = 0;
  int32_t fBarCodeHeight = 0;
  double fRatio = 1.0;
  TSVGFace fFace;

 private:
  void Init();
  int64_t RefCoord(bool aByHorz, int64_t aFirst, int64_t aMid, int64_t aLast) const;
  bool CodeKind() const { return fType != TQZLPolyType::poText; }
  bool MatrixKind() const { return fType == TQZLPolyType::poQR || fType == TQZLPolyType::poDataMatrix; }
  // Module sizes of the 2-D kinds after a width or height change.
  void SizeMatrix();
};

}  // namespace pnd
