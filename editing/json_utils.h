// The describing side of the property inspector: the row builders that the items' inspector
// operations call, the row lookups, the JSON colour objects, and the resolution with which the
// rows scale their pixel sizes.
//
// A description is a JSON array of rows that the host owns and passes in. A row is an object:
// "Kind" (1 common group, 2 item-specific group), "Type" (the group's ordinal), "N" (fields),
// "H" (height in pixels), then the keys of fields 1 to N, each key name followed by the field's
// index ("Prop1", "Name1", "P1", "C1", ...). Lengths enter rows as the item's Single values,
// colours as unsigned 32-bit numbers, pixel sizes designed for 96 DPI scaled to InspectorDPI.
//
// The builders raise nothing of their own. An array that is not a JSON array, or a row lookup
// that meets an element that is not an object, raises EJsonCastError; a "Kind", "Type" or "N" of
// the wrong JSON kind raises EConvertError. The builders that look up before they write
// (AddPropLine, AddPropRadio, AddPropPoint, AddPropRank) leave the array unchanged when they fail.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

// The host's screen resolution in pixels per inch, which every scaled row size follows. The host
// assigns it before it asks for rows; while it is 0 every scaled size is 0.
extern int32_t InspectorDPI;

class TJSONUtils {
 public:
  using TJsonArray = nlohmann::ordered_json;
  using TJsonObject = nlohmann::ordered_json;

  TJSONUtils() = delete;

  // ---- Row kinds ----
  static constexpr int32_t kCommonKind = 1;
  static constexpr int32_t kItemKind = 2;

  // ---- Builders of the common row groups ----
  static void AddPropID(TJsonArray& jA, const std::string& aID);
  static void AddPropLayer(TJsonArray& jA, int32_t aIdx);
  // aPosS 0 leaves out the second number of the first row, 2 gives the horizontal scale, 3 the
  // line spacing; aPosU 0 or below leaves out the underline box.
  static void AddPropFont(TJsonArray& jA, const std::string& aFont, float aFontH, float aScaleX,
                          TAlphaColor aFontCol, bool aBold, bool aItalic, bool aUnderline, int32_t aPosF,
                          int32_t aPosH, int32_t aPosS, int32_t aPosC, int32_t aPosB, int32_t aPosI,
                          int32_t aPosU);
  // A point row of aInsType (iy1D, iyTwoPoint or iyPoint); without add an existing row of the
  // group only takes the two new values. Limits in base points.
  static void AddPropPoint(TJsonArray& jA, float aValX, float aValY, int32_t aPosX, int32_t aPosY,
                           int64_t aDrawS, int64_t aMinX, int64_t aMinY, int64_t aMaxX, int64_t aMaxY,
                           const std::string& aTitleX, const std::string& aTitleY, TQZLInsTypeBase aInsType,
                           TQZLUnits aUnits, bool add);
  static void AddPropBack(TJsonArray& jA, TAlphaColor aColor, bool aFill, int32_t aPosCol, int32_t aPosAlpha,
                          int32_t aPosFill);
  static void AddPropBorder(TJsonArray& jA, float aPwidth, TAlphaColor aColor);
  // The line type as the third field of the border row, while that row has fewer than three.
  static void AddPropLine(TJsonArray& jA, TQZLineType aValue, int32_t aPos);
  static void AddPropAngle(TJsonArray& jA, TQZLAngle aValue, const std::string& aText, bool addText,
                           bool addNutriStyle, TQZLNutriType aNutriStyle);
  static void AddPropAngleData(TJsonArray& jA, TQZLAngle aValue, const std::string& aData, bool addAngle,
                               bool addData);
  static void AddPropData(TJsonArray& jA, const std::string& aData, const std::string& aFormat,
                          TQZListProp aPropField, int32_t aPosD, int32_t aPosF);
  static void AddPropDataPackage(TJsonArray& jA, const std::string& aField, const std::string& aData,
                                 TQZListProp aPropField, int32_t aPosD, int32_t aPosF);
  static void AddPropDataNutri(TJsonArray& jA, const std::string& aData, int32_t aPosD, int32_t aPosV,
                               int32_t aVal);
  // The corner radius: the third field of an existing row of aInsType with fewer than three
  // fields, nothing when that row is full, else a row of its own. Limits in base points.
  static void AddPropRadio(TJsonArray& jA, int64_t aMin, int64_t aMax, float aValue, int32_t aPos,
                           int64_t aDrawS, TQZLInsTypeBase aInsType, TQZLUnits aUnits);
  static void AddPropRadios(TJsonArray& jA, float aValue1, float aValue2, int64_t aMax1, int64_t aMax2,
                            int32_t aPos1, int32_t aPos2, int64_t aDrawS, TQZLUnits aUnits);
  // Radius in millimetres with its limits and step, and the quarter-turn angle.
  static void AddPropRadioAngle(TJsonArray& jA, float aValue, float aMin, float aMax, float aInc,
                                TQZLAngle aAngle);
  static void AddPropCenter(TJsonArray& jA, float aValue1, float aValue2, int64_t aMax1, int64_t aMax2,
                            int32_t aPos1, int32_t aPos2, int64_t aDrawS, TQZLUnits aUnits);
  static void AddPropMemo(TJsonArray& jA, const std::string& aTitle, const std::string& aValue, int32_t aPos);
  static void AddPropPadding(TJsonArray& jA, float aPadX, float aPadY);
  static void AddPropAlignHV(TJsonArray& jA, TQZLHorzAlign aHorz, TQZLVertAlign aVert, int32_t aPos);
  static void AddPropSize(TJsonArray& jA, float aSizeFrom, float aSizeTo, int32_t aPosFrom, int32_t aPosTo);
  static void AddPropWidthHeight(TJsonArray& jA, float aWidth, float aHeight, int64_t aDrawS, int64_t aMinX,
                                 int64_t aMinY, int64_t aMaxX, int64_t aMaxY, TQZLUnits aUnits);
  static void AddPropBackBarcode(TJsonArray& jA, TAlphaColor aColor, TAlphaColor aBackColor, bool aFill);

  // ---- Builders of the item-specific row groups ----
  // Every one appends its rows without a look at the array: the caller appends a group only while
  // the array holds no row of it.
  // The linear barcode's eight rows; aCode as UTF-8.
  static void AddPropBarcode(TJsonArray& jA, const std::string& aCode, const std::string& aField,
                             const std::string& aFont, TQZLBarType aType, float aBarWidth, float aBarHeight,
                             float aFontHeight, float aFactor, bool aShowNumber, bool aCheckSum, TQZLAngle aAngle,
                             TQZLHorzAlign aHorz);
  // The two-dimensional codes: the code memo and the module sizes, at positions of their own so
  // that the four code kinds share one group. The PDF417's rows, columns and truncation are not
  // shown.
  static void AddPropPDF417(TJsonArray& jA, const std::string& aValue, int16_t aRows, int16_t aCols, bool aTruncated,
                            float aBarWidth, float aBarHeight, float aFactor);
  static void AddPropDataMatrix(TJsonArray& jA, const std::string& aValue, float aBarWidth, float aBarHeight,
                                float aFactor);
  static void AddPropQRCode(TJsonArray& jA, const std::string& aValue, float aBarWidth, float aBarHeight,
                            float aFactor);
  // The picture: file, flags, data field, filter, frame; radius and padding in millimetres.
  static void AddPropImage(TJsonArray& jA, const std::string& aFile, const std::string& aField, bool aAspect,
                           bool aEmbed, TQZLImgFilter aFilter, TQZLFrame aFrame, float aRadio, float aPadd);
  // The start and end markers with their colours.
  static void AddPropLink(TJsonArray& jA, TQZLTermType aFrom, TQZLTermType aTo, TAlphaColor aColFrom,
                          TAlphaColor aColTo, int32_t aPosFrom, int32_t aPosTo, int32_t aPosColFrom,
                          int32_t aPosColTo);
  // The table's own three rows; AddPropTableTitle follows with its title's five.
  static void AddPropTable(TJsonArray& jA, const std::string& aDetail, TPNDGrid aGridType, bool aFixed,
                           float aGridWidth, TAlphaColor aColor);
  static void AddPropTableTitle(TJsonArray& jA, const std::string& aText, const std::string& aFont, bool aShow,
                                bool aFill, bool aBold, bool aItalic, bool aUnderline, TAlphaColor aFontColor,
                                TAlphaColor aBackColor, float aHeight, float aFontHeight);
  static void AddPropPolyText(TJsonArray& jA, const std::string& aData, TQZLPolyType aPoly, TQZLBarType aType,
                              float aBarWidth, float aBarHeight, float aFactor, bool aShowNumber, bool aCheckSum,
                              TQZLAngle aAngle);
  // The rating's three rows; with aBorder the gap becomes the border row's third field, over any
  // third field it had. The border row is looked up first, so a failing lookup leaves the array
  // unchanged.
  static void AddPropRank(TJsonArray& jA, TAlphaColor aColor, bool aDrawEmpty, int32_t aMax, int32_t aPos,
                          TQZLRankType aRank, TQZLRankPos aRankPos, const std::string& aField, bool aBorder,
                          float aGap);
  static void AddPropLevel(TJsonArray& jA, TAlphaColor aColor, float aAngleGap, float aMax, float aValue,
                           TQZLLevelType aType);
  static void AddPropNutri(TJsonArray& jA, const std::string& aTitle, float aMargin, float aGap, float aGapValue,
                           float aInnerRadio, TAlphaColor aValueCol, TAlphaColor aTitleColor, TAlphaColor aCharColor,
                           TAlphaColor aAColor, TAlphaColor aBColor, TAlphaColor aCColor, TAlphaColor aDColor,
                           TAlphaColor aEColor, bool aShowTitle, bool aBlackWhite);
  static void AddPropArrowLine(TJsonArray& jA, TQZLTextPos aType, const std::string& aText, bool aTextMeasure);
  // The angle in degrees and the scale; the fields keep positions 1 and 2 whatever is passed.
  static void AddPropSymbol(TJsonArray& jA, float aAngle, float aScale, int32_t aPosFrom, int32_t aPosTo);
  static void AddPropSector(TJsonArray& jA, float aStart, float aSweep);
  static void AddPropDim(TJsonArray& jA, const std::string& aText, bool aTextMeasure);
  // The 0-based index of the dimension's style in the document's list.
  static void AddPropDimStyle(TJsonArray& jA, int32_t aIdx);
  // The packaging item's five rows, called together in this order.
  static void AddPropSizePackage(TJsonArray& jA, float aWidth, float aLength, float aHeight,
                                 const std::string& aNameWidth, const std::string& aNameLength,
                                 const std::string& aNameHeight);
  static void AddPropColsPackage(TJsonArray& jA, TAlphaColor aFont, TAlphaColor aBox, TQZLPackageStyle aStyle,
                                 const std::string& aFormat);
  static void AddPropFontsPackage(TJsonArray& jA, float aFontSize, float aFontBox);

  // ---- Row lookups ----
  // Whether no row has this "Kind" and "Type" (a missing key reads 0).
  static bool NotPropExists(const TJsonArray& jA, int32_t aKind, int32_t aType);
  // The index of the first such row, or -1.
  static int32_t PosProp(const TJsonArray& jA, int32_t aKind, int32_t aType);
  static bool NotPropExists(const TJsonArray& jA, TQZLInsTypeBase aType) {
    return NotPropExists(jA, kCommonKind, static_cast<int32_t>(aType));
  }
  static bool NotPropExists(const TJsonArray& jA, TQZLInsType aType) {
    return NotPropExists(jA, kItemKind, static_cast<int32_t>(aType));
  }

  // ---- JSON colour objects (document files, not rows) ----
  // {"R", "G", "B", "A"}, each 0..255.
  static TJsonObject SetAlphaColor(TAlphaColor aColor);
  // The low byte of each of "R", "G", "B", "A"; a missing key, or one that is no number, reads 0
  // (so no "A" means transparent). Never raises.
  static TAlphaColor GetAlphaColor(const TJsonObject& aJson);
  static TJsonObject SetColor(TColor aColor);
  static TColor GetColor(const TJsonObject& aJson);

  // ---- Pieces the builders share, for the item-specific builders too ----
  // Raises EJsonCastError unless jA is a JSON array.
  static void RequireArray(const TJsonArray& jA);
  // Appends {"Kind", "Type", "N", "H": scaled aHeight} and returns it.
  static TJsonObject& AppendRow(TJsonArray& jA, int32_t aKind, int32_t aType, int32_t aCount, int32_t aHeight);
  // The key aName followed by the field index.
  static std::string Key(const char* aName, int32_t aIndex);
  // Writes "Prop", "Name", "P", "C" of field aIndex.
  static void Field(TJsonObject& aRow, int32_t aIndex, TQZLInsProp aProp, const std::string& aName, int32_t aPos,
                    int32_t aCell);
  // Writes "T", "AT", "TV" of field aIndex (values as given: the caller scales).
  static void Place(TJsonObject& aRow, int32_t aIndex, int32_t aTop, int32_t aAttr, int32_t aValueTop);
  // The fixed number keys: "F", "FE", "M", "X", "I".
  static void NumberKeys(TJsonObject& aRow, int32_t aIndex, const char* aFormat, const char* aEditFormat,
                         double aMin, double aMax, double aStep);
  // A colour as the unsigned 32-bit number the rows carry.
  static void ColorValue(TJsonObject& aRow, int32_t aIndex, TAlphaColor aColor);
  // A Single value as the double nearest to it.
  static void FloatValue(TJsonObject& aRow, int32_t aIndex, float aValue);
  // ScaleDPI(aPixels, InspectorDPI).
  static int32_t S(int32_t aPixels);
};

}  // namespace pnd
