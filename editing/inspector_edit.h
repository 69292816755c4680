// The apply side of the property inspector: one edit that the host sends back (editor kind, row
// kind and group, position, value) meets each selected item as a TInspectorEdit.
//
// One table (inspector_apply.cpp) names every edit the inspector applies: the row kind, the group,
// the editor kind and the position (or any), how the row reaches an item, its value key, its
// answer and its link row. Rows that every item answers (base) or that an interface answers
// (facet) act in the editing library. The document library cannot name the item classes, so each
// class answers the rows that name it in its ApplyInspector override, kept beside its
// JsonInspector, and passes every other row to its parent: a descendant takes its ancestors'
// rows. A class also takes a base or facet row whose value the inspector shows in another unit
// than the facet's own (corner radii shown in millimetres).
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"

namespace pnd {

class IQZLRadio;
class TPNDBaseLabel;

// Every edit of the table. The comment names the class that answers it, or "base" and "facet".
enum class TInspectorOp : uint8_t {
  None,
  // ---- Common groups ----
  ID,               // base: user ID ("txt")
  Layer,            // base: layer at list position "int"
  FontHeight,       // facet IQZLFont, millimetres
  FontSecond,       // facet IQZLFont: horizontal scale or line spacing
  FlowInterline,    // TPNDBaseFlow
  FontColor,        // facet IQZLFont
  FontStyle,        // facet IQZLFont: position 4 bold, 5 italic, 6 underline
  FontName,         // facet IQZLFont
  ParaAngle,        // TPNDBasePara: quarter turn
  PointOne,         // base: position 1 X, 2 Y of point 1
  Color,            // base: Color
  ShapeRadio,       // class test: TPNDBaseRectangle, TPNDBaseCircle radius
  Radio,            // facet IQZLRadio
  RadioRow,         // facet IQZLRadio: the radius row of its own
  BorderRadio,      // facet IQZLRadio, then the selection handles
  RankGap,          // TPNDBaseRank, millimetres
  BackColor,        // facet IQZLBack
  Filled,           // facet IQZLBack
  AreaBackAlpha,    // TPND2DItem: alpha of the back colour
  TextBackAlpha,    // TPNDBaseText: alpha of the back colour
  BackAlpha,        // facet IQZLBack: alpha of the back colour
  TwoPoint,         // base: positions 1..4 X1, Y1, X2, Y2
  EditedPoint,      // base: the point TAct::FromPos
  PenWidth,         // facet IQZLStroke, millimetres
  LineType,         // facet IQZLStyle
  SText,            // facet IQZLSText
  Angle,            // facet IQZLAngle
  NutriType,        // TPNDBaseNutri
  DataFormat,       // facet IQZLData: new format
  ParaHeights,      // TPNDBasePara: position 1 IncHeight, 2 DecHeight
  DataField,        // facet IQZLData: new field name
  NutriValue,       // TPNDBaseNutri: score letter from the index
  PackageData,      // TPNDBasePackage: notation text
  EllipseRadio,     // TPNDBaseEllipse: position 2 RadioX, 3 RadioY
  Center,           // facet IQZLCenter: position 1 X, 2 Y
  FrameRadio,       // class test: TPNDBaseImage Radio, TPNDBaseCircle radius
  FramePadding,     // class test: TPNDBaseImage Padding, TPNDBaseCircle radius
  FrameColor,       // TPND2DItem: back colour
  FrameAlpha,       // TPND2DItem: alpha of the back colour
  FrameList,        // class test: TPNDBaseImage Frame ("int"), TPNDBaseCircle radius ("ext")
  ParaText,         // TPNDBasePara
  FlowText,         // TPNDBaseFlow
  PDF417Code,       // TPNDBasePDF417, as typed
  DataMatrixCode,   // TPNDBaseDataMatrix, as typed
  QRCode,           // TPNDBaseQRCode
  Padding,          // facet IQZLPadding: position 1 X, 2 Y
  Align,            // facet IQZLAlign: position 1 horizontal, 2 vertical
  TermSize,         // facet IQZLSTerm: position 1 start, 2 end
  WidthHeight,      // facet IQZLWidthHeight: position 1 width, 2 height
  // ---- Item-specific groups ----
  ImageFilter,      // TPNDBaseImage
  BarcodeFontHeight,   // TPNDBaseBarcode
  BarcodeBarSize,      // TPNDBaseBarcode: position 5 width, 6 height
  BarcodeFactor,       // TPNDBaseBarcode
  PDF417BarSize,       // TPNDBasePDF417: position 10 width, 11 height
  PDF417Ratio,         // TPNDBasePDF417
  DataMatrixBarSize,   // TPNDBaseDataMatrix: position 13 width, 14 height
  DataMatrixRatio,     // TPNDBaseDataMatrix
  QRBarSize,           // TPNDBaseQRCode: position 16 width, 17 height
  QRRatio,             // TPNDBaseQRCode
  BarcodeColor,        // TPNDBaseBarcode
  BarcodeBackColor,    // TPNDBaseBarcode
  BarcodeShowNumber,   // TPNDBaseBarcode
  BarcodeChecksum,     // TPNDBaseBarcode
  BarcodeFilled,       // TPNDBaseBarcode
  PDF417Truncated,     // TPNDBasePDF417
  PDF417Grid,          // TPNDBasePDF417: position 4 rows, 5 columns
  BarcodeCode,         // TPNDBaseBarcode, as typed
  BarcodeType,         // TPNDBaseBarcode
  BarcodeField,        // TPNDBaseBarcode
  BarcodeFontName,     // TPNDBaseBarcode
  BarcodeAlign,        // TPNDBaseBarcode
  TextStyle,           // TPNDBaseText: position 1 bold, 2 italic
  ImageRadio,          // TPNDBaseImage, millimetres
  ImagePadding,        // TPNDBaseImage, millimetres
  ImageAspect,         // TPNDBaseImage
  ImageEmbeded,        // TPNDBaseImage
  ImageFile,           // TPNDBaseImage
  ImageField,          // TPNDBaseImage
  ImageFrame,          // TPNDBaseImage
  LinkEndColor,        // TPNDBaseLink: position 1 from, 2 to
  TermColor,           // facet IQZLSTerm: position 3 start, 4 end
  LinkEndType,         // TPNDBaseLink: position 1 from, 2 to
  TermType,            // facet IQZLSTerm: position 3 start, 4 end
  TableTitleText,      // TPNDBaseTable
  TableTitleHeight,    // TPNDBaseTable, millimetres
  TableTitleFontHeight,  // TPNDBaseTable
  TableGridWidth,      // TPNDBaseTable
  TablePadding,        // TPNDBaseTable: position 10 X, 11 Y
  TableGridColor,      // TPNDBaseTable
  TableTitleBackColor,   // TPNDBaseTable
  TableTitleFontColor,   // TPNDBaseTable
  TableTitleVisible,   // TPNDBaseTable
  TableTitleStyle,     // TPNDBaseTable: position 2 bold, 3 italic, 4 underline
  TableTitleFill,      // TPNDBaseTable
  TableFixedSize,      // TPNDBaseTable
  TableTitleAlpha,     // TPNDBaseTable
  TableDetail,         // TPNDBaseTable
  TableTitleFontName,  // TPNDBaseTable
  TableGridType,       // TPNDBaseTable
  PolyBarSize,         // TPNDBasePoly: position 5 width, 6 height
  PolyFactor,          // TPNDBasePoly
  PolyFlags,           // TPNDBasePoly: position 1 show number, 2 checksum
  PolyData,            // TPNDBasePoly
  PolyCodeType,        // TPNDBasePoly
  PolyType,            // TPNDBasePoly
  RankEmptyColor,      // TPNDBaseRank
  RankDrawEmpty,       // TPNDBaseRank
  RankMaximum,         // TPNDBaseRank
  RankPosition,        // TPNDBaseRank
  RankEmptyAlpha,      // TPNDBaseRank
  RankType,            // TPNDBaseRank
  RankField,           // TPNDBaseRank
  RankPos,             // TPNDBaseRank
  LevelAngleGap,       // TPNDBaseLevel
  LevelMaximum,        // TPNDBaseLevel
  LevelValue,          // TPNDBaseLevel
  LevelValueColor,     // TPNDBaseLevel
  LevelFilled,         // TPNDBaseLevel
  LevelValueAlpha,     // TPNDBaseLevel
  LevelType,           // TPNDBaseLevel
  NutriTitle,          // TPNDBaseNutri
  NutriSizes,          // TPNDBaseNutri: position 1 margin, 2 gap, 3 value gap, millimetres
  NutriInnerRadio,     // TPNDBaseNutri, millimetres
  NutriColors,         // TPNDBaseNutri: position 1 value, 2 title, 3 letter colour
  NutriLetterColor,    // TPNDBaseNutri: positions 5..9, grades A..E
  NutriFlags,          // TPNDBaseNutri: position 1 show title, 2 black and white
  ArrowTextMeasure,    // TPNDBaseArrowLine
  ArrowTextPos,        // TPNDBaseArrowLine
  SymbolAngle,         // TPNDBaseSymbol, degrees
  SymbolScale,         // TPNDBaseSymbol
  SectorAngles,        // TPNDBaseSector: position 1 start, 2 sweep
  DimTextMeasure,      // TPNDBaseDim
  DimText,             // TPNDBaseDim
  DimStyle,            // TPNDBaseDim: style at list position "int"
  PackageNames,        // TPNDBasePackage: positions 1..3
  PackageFormat,       // TPNDBasePackage
  PackageSizes,        // TPNDBasePackage: positions 1..3
  PackageFontHeights,  // TPNDBasePackage: position 4 sizes, 5 box
  PackageColors,       // TPNDBasePackage: position 1 font, 2 box
  PackageStyle,        // TPNDBasePackage
};

// How a row reaches an item.
enum class TInspectorAccess : uint8_t {
  Base,       // every item
  Facet,      // items with the interface; the others are skipped
  Class,      // items of the class; another item stops the edit
  ClassTest,  // items of the class; the others are skipped
};

// The value key of a row: "txt", "int", "ext", "i64", "bol", or "int" and "ext" (the frame list,
// whose classes read one or the other).
enum class TInspectorKey : uint8_t { Txt, Int, Ext, I64, Bol, IntOrExt };

// The answer: the value the item holds after the edit, or the request's own value.
enum class TInspectorAnswer : uint8_t { ReadBack, AsSent };

// The other inspector field that an edit changes too: the width-and-height row after a point of
// a two-point item, the second point after a width or height.
enum class TInspectorLink : uint8_t { None, WidthHeight, TwoPoint };

class TInspectorEdit;

// One row of the table.
struct TInspectorRow {
  static constexpr int8_t kAnyProp = -1;
  static constexpr int32_t kAnyLo = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kAnyHi = std::numeric_limits<int32_t>::max();
  // A check of the value before the update bracket opens.
  using TCheck = void (*)(const TInspectorEdit& aEdit, const TPNDBaseLabel& aDoc);

  int8_t Kind;   // 1 common group, 2 item-specific group
  uint8_t Group;
  int8_t Prop;   // TQZLInsProp ordinal, kAnyProp: not tested
  int32_t PosLo, PosHi;
  TInspectorOp Edit;
  TInspectorAccess Access;
  TInspectorKey Key;
  TInspectorAnswer Answer;
  TInspectorLink Link = TInspectorLink::None;
  TCheck Check = nullptr;
};

// Every row, in lookup order: the first row that matches a request applies.
std::span<const TInspectorRow> InspectorRows();

// One inspector edit as one selected item meets it: the edit, the checked value, and the answer
// the item writes. The value was read and checked before the update bracket opened.
class TInspectorEdit {
 public:
  TInspectorEdit(TPNDBaseLabel& aDoc, TInspectorOp aOp, int32_t aPos, nlohmann::ordered_json& aAnswer)
      : fDoc(&aDoc), fOp(aOp), fPos(aPos), fAnswer(&aAnswer) {}

  TPNDBaseLabel& Doc() const { return *fDoc; }
  TInspectorOp Op() const { return fOp; }
  int32_t Pos() const { return fPos; }

  // ---- The value under the row's key (0, 0.0, false or empty when the key was absent) ----
  const std::string& Txt() const { return Txt_; }
  int32_t Int() const { return Int_; }
  // An enumeration keeps the low byte (checked to name a value).
  uint8_t Byte() const { return static_cast<uint8_t>(Int_ & 0xFF); }
  double Ext() const { return Ext_; }
  float Single() const { return static_cast<float>(Ext_); }
  int64_t I64() const { return I64_; }
  TAlphaColor Color() const { return static_cast<TAlphaColor>(static_cast<uint64_t>(I64_) & 0xFFFFFFFFu); }
  bool Bol() const { return Bol_; }

  // The colour aColor with its alpha byte replaced by the value's low byte.
  TAlphaColor WithAlpha(TAlphaColor aColor) const {
    return (aColor & 0x00FFFFFFu) | (static_cast<TAlphaColor>(Byte()) << 24);
  }

  // A value shown in millimetres for a length the item keeps in the document's unit: in base
  // points, and in the document's unit.
  int32_t SingleMMBase() const;
  float SingleMMInUnits() const;

  // ---- The answer: the value the item now holds, under the row's key ----
  void ReplyTxt(const std::string& aValue);
  void ReplyInt(int32_t aValue);
  void ReplyExt(float aValue);
  void ReplyBol(bool aValue);
  // The alpha byte of the stored colour.
  void ReplyAlpha(TAlphaColor aStored) { ReplyInt(static_cast<int32_t>(aStored >> 24)); }
  // A length in base points, in millimetres.
  void ReplyBaseAsMM(int64_t aBase);
  // A corner radius that the inspector shows in millimetres while the item keeps it in the
  // document's unit: stored from the value in millimetres, answered in millimetres.
  void ApplyRadioMM(IQZLRadio& aRadio);

  // Set by UpdateProp from the request.
  std::string Txt_;
  int32_t Int_ = 0;
  double Ext_ = 0;
  int64_t I64_ = 0;
  bool Bol_ = false;

 private:
  TPNDBaseLabel* fDoc;
  TInspectorOp fOp;
  int32_t fPos;
  nlohmann::ordered_json* fAnswer;
};

}  // namespace pnd
