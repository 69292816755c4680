// The engine's shared vocabulary of kinds, modes, styles and flags.
//
// The ordinals are stored: binary documents write them as bytes and JSON documents as integers,
// so the order of every enumeration below is part of the file formats and must never change.
// Values are scoped (TQZLUnits::unMM) because several enumerations share short prefixes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/enum_set.h"

namespace pnd {

// Item type code: tags every item in binary streams and in the "Type" key of JSON. It is an
// Int32 in files; codes outside 0..29 may be read and answer "None" in ItemTypeName.
enum class TQZLItemType : uint8_t {
  itUndefined, itPoint, itLine, itArrowLine, itPolyLine, itArc, itRectangle, itPolygon, itCircle,
  itEllipse, itText, itPara, itBarcode, itPDF417, itDataMatrix, itQRCode, itImage, itFlow, itLink,
  itTable, itPolyText, itRank, itNutriScore, itLevel, itSymbol, itBezier, itDim, itSector,
  itPackage, itRichText
};
PND_ENUM_COUNT(TQZLItemType, 30);

// The English name of an item kind ("FlowDiagram" for itFlow); "None" outside the table. The
// item's JSON carries it under "TypeName" and default ids start with it (Line001).
std::string ItemTypeName(TQZLItemType aType);
std::string ItemTypeName(int aTypeCode);
// The same name without a copy (it lives as long as the program).
std::string_view ItemTypeNameView(int aTypeCode);
// The number of points a new item of the kind starts with; 1 outside the table.
int16_t ItemPointCount(TQZLItemType aType);
int16_t ItemPointCount(int aTypeCode);

// Display unit of a document.
enum class TQZLUnits : uint8_t {
  unMM, unINCH, unCM, unDM, unM, unFt, unYd
};
PND_ENUM_COUNT(TQZLUnits, 7);

// Quarter-turn rotation.
enum class TQZLAngle : uint8_t {
  ag0, ag90, ag180, ag270
};
PND_ENUM_COUNT(TQZLAngle, 4);

// Horizontal alignment of texts and boxes.
enum class TQZLHorzAlign : uint8_t {
  haLeft, haCenter, haRight, haJustify
};
PND_ENUM_COUNT(TQZLHorzAlign, 4);

// Vertical alignment.
enum class TQZLVertAlign : uint8_t {
  vaTop, vaCenter, vaBottom
};
PND_ENUM_COUNT(TQZLVertAlign, 3);

// Alignment of a picture inside its frame.
enum class TQZLImgAlign : uint8_t {
  iaLeftTop, iaCenter, iaRightBottom
};
PND_ENUM_COUNT(TQZLImgAlign, 3);

// Side to which the editor aligns selected items.
enum class TQZLObjectAlign : uint8_t {
  oaLeft, oaTop, oaRight, oaBottom
};
PND_ENUM_COUNT(TQZLObjectAlign, 4);

// Anchor used when items are moved or aligned.
enum class TQZLMoveOpt : uint8_t {
  moAll, moLeft, moRight, moTop, moBottom, moTopLeft, moTopRight, moBotLeft, moBotRight
};
PND_ENUM_COUNT(TQZLMoveOpt, 9);

// Size asked of the sheet and label measure.
enum class TQZLMeasureType : uint8_t {
  mtPaperWidth, mtPaperHeight, mtLabelWidth, mtLabelHeight, mtMarginLeft, mtMarginTop, mtGapHorz,
  mtGapVert
};
PND_ENUM_COUNT(TQZLMeasureType, 8);

// Shape of a label.
enum class TPondariType : uint8_t {
  ltRect, ltCircle
};
PND_ENUM_COUNT(TPondariType, 2);

// Place of the measurement text of a dimension or arrow line.
enum class TQZLTextPos : uint8_t {
  tpAbove, tpBelow, tpMiddle, tpMiddleRemove, tpHorz, tpVert
};
PND_ENUM_COUNT(TQZLTextPos, 6);

// Style of radial dimensions.
enum class TQZLRadialStyle : uint8_t {
  rs01, rs02, rs03, rs04
};
PND_ENUM_COUNT(TQZLRadialStyle, 4);

// Kind of dimension.
enum class TQZDimType : uint8_t {
  dmtHorz, dmtVert, dmtAligned, dmtRadial1, dmtRadial2, dmtDiameter1, dmtDiameter2, dmtAngle
};
PND_ENUM_COUNT(TQZDimType, 8);

// Dash pattern of a stroke; the digits name the dash and gap lengths.
enum class TQZLineType : uint8_t {
  iiSolid, ii0505, ii11, ii21, ii12, ii22, ii31, ii33, ii41, ii42, ii44, ii411
};
PND_ENUM_COUNT(TQZLineType, 12);

// Marker at a line end.
enum class TQZLTermType : uint8_t {
  ttNone, ttCircle, ttFillCircle, ttArrow, ttFillArrow, ttSquare, ttFillSquare, ttRhombus,
  ttFillRhombus, ttLeftDia, ttRightDia, ttCross
};
PND_ENUM_COUNT(TQZLTermType, 12);

// Frame of a picture.
enum class TQZLFrame : uint8_t {
  pfNone, pfRectangle, pfCircle, pfCropCircle
};
PND_ENUM_COUNT(TQZLFrame, 4);

// Colour filter of a picture.
enum class TQZLImgFilter : uint8_t {
  ifNone, ifGrayScale, ifBlackWhite
};
PND_ENUM_COUNT(TQZLImgFilter, 3);

// Format of an image held by a layer or picture.
enum class TQZLImgType : uint8_t {
  itNone, itJpeg, itPng, itGif
};
PND_ENUM_COUNT(TQZLImgType, 4);

// Gradient direction of a box fill.
enum class TQZLGradient : uint8_t {
  grNone, grHorz, grVert
};
PND_ENUM_COUNT(TQZLGradient, 3);

// Style of the label background.
enum class TQZLBackStyle : uint8_t {
  biNone, biImage, biGradHor, biGradVer, biGraCircle, biHalf1, biHalf2, biQuarter
};
PND_ENUM_COUNT(TQZLBackStyle, 8);

// Shape of a flow-chart box.
enum class TQZLFlowType : uint8_t {
  ftTerminator, ftProcess, ftDocument, ftMultiDocument, ftDecision, ftData, ftDatabase,
  ftPredefined, ftManualInput, ftManualOperation, ftPreparation, ftEllipse, ftStart, ftStep, ftEnd
};
PND_ENUM_COUNT(TQZLFlowType, 15);

// Routing of a connector.
enum class TQZLinkType : uint8_t {
  ltDirLine, ltLeftRightTopBottom, ltTopBottomLeftRight, ltStepLineTwoPto, ltArc, ltCurve,
  ltPolyline, ltRoundCorner
};
PND_ENUM_COUNT(TQZLinkType, 8);

// Symbol of a rating.
enum class TQZLRankType : uint8_t {
  rtSquare, rtCircle, rtStar, rtRhombus
};
PND_ENUM_COUNT(TQZLRankType, 4);

// Orientation of a rating.
enum class TQZLRankPos : uint8_t {
  rpHorzLeft, rpHorzRight, rpVertLeft, rpVertRight
};
PND_ENUM_COUNT(TQZLRankPos, 4);

// Style of a Nutri-Score panel.
enum class TQZLNutriType : uint8_t {
  ntStyle1, ntStyle2
};
PND_ENUM_COUNT(TQZLNutriType, 2);

// Kind of level gauge.
enum class TQZLLevelType : uint8_t {
  ltFluidHorz, ltFluidVert, ltRadialHorz, ltRadialVert
};
PND_ENUM_COUNT(TQZLLevelType, 4);

// Presentation of a composite text.
enum class TQZLPolyType : uint8_t {
  poText, poBarcode, poQR, poDataMatrix
};
PND_ENUM_COUNT(TQZLPolyType, 4);

// Drawing style of a packaging item (the first two values carry the prefix ps, the others po).
enum class TQZLPackageStyle : uint8_t {
  psWireFrameNoDim, psWireFrameDim, poSolidNoDim, poSolidDim, poPartDrill, poPartDrillDim
};
PND_ENUM_COUNT(TQZLPackageStyle, 6);

// Grid lines of a table.
enum class TPNDGrid : uint8_t {
  gtNone, gtVert, gtHorz, gtBoth
};
PND_ENUM_COUNT(TPNDGrid, 4);

// Aggregate in a table column's footer.
enum class TQZLFooter : uint8_t {
  foNone, foCount, foMin, foMax, foSum, foMean, foMedian, foVariance, foStdDev
};
PND_ENUM_COUNT(TQZLFooter, 9);

// Kind of a step of a symbol definition.
enum class TQZLSymEle : uint8_t {
  syPenW, syFill, syRoundCap, syScalePen, syFColor, syBColor, syLineType, syFontColor,
  syFontHeight, syFontName, syFontBold, syFontItalic, syFontUnderline, syLine, syCircle, syEllipse,
  syRectangle, syPolyline, syArc, syText, syBezier, syPath, sySector, syFontScale
};
PND_ENUM_COUNT(TQZLSymEle, 24);

// One-dimensional symbology.
enum class TQZLBarType : uint8_t {
  btEAN13, btEAN8, btUPCA, btUPCE0, btCODE39, btCODE39EX, btCODE93, btCODE93EX, btCODABAR,
  btEAN128A, btEAN128B, btEAN128C, btEAN128AUTO, btCODE128A, btCODE128B, btCODE128C, btCODE128AUTO,
  btINTER_25, btINDUS_25, btMATRIX_25, btCODE11, btMSI, btPOSTNET
};
PND_ENUM_COUNT(TQZLBarType, 23);

// Check-digit method.
enum class TQZLCheckType : uint8_t {
  ctNone, ctMod10, ctMod10UPCE, ctMod10Right, ctMod11, ctMSI, ctMSI10
};
PND_ENUM_COUNT(TQZLCheckType, 7);

// Code 128 subset sequence.
enum class TQZL128AutoType : uint8_t {
  at128None, at128a, at128b, at128c, at128e, at128ac, at128nac, at128bc, at128cb, at128be
};
PND_ENUM_COUNT(TQZL128AutoType, 10);

// Kind of element of a bar pattern.
enum class TQZLDrawBar : uint8_t {
  dbB, dbB2, dbEB, dbW, dbEW
};
PND_ENUM_COUNT(TQZLDrawBar, 5);

// Width class of an element of a bar pattern.
enum class TQZLDrawWidth : uint8_t {
  dw1, dw1F, dw2, dw3, dw4, dw32
};
PND_ENUM_COUNT(TQZLDrawWidth, 6);

// Document mode.
enum class TQZLEditorMode : uint8_t {
  emLabelling, emFlowChart, emDrawing, emInteractive
};
PND_ENUM_COUNT(TQZLEditorMode, 4);

// Document option.
enum class TPondariOption : uint8_t {
  loUniqueID, loUndoRedo, loBackImageLayer, loBackImageMap
};
PND_ENUM_COUNT(TPondariOption, 4);

// Internal state flag of the document.
enum class TPondariState : uint8_t {
  lsModified, lsUpdate, lsUpdateMeasure, lsCalc, lsCalcNoUpdate, lsReading, lsUpdating, lsNoPaint,
  lsPaste, lsPrint
};
PND_ENUM_COUNT(TPondariState, 10);

// Option of a layer or an item; an item counts as visible, printable, selectable or exportable only when it and its layer both carry the flag.
enum class TQZLayerOp : uint8_t {
  lopVisible, lopPrint, lopSelectable, lopExport, lopBox, lopImage, lopMap, lopPrintBack,
  lopExportBack
};
PND_ENUM_COUNT(TQZLayerOp, 9);

// Part of the document that Clear empties.
enum class TQZLClear : uint8_t {
  cleAll, cleItems, cleSelection, cleLayers, cleBaseLayer, cleCounters, cleSymbols, cleAskList,
  cleValList, cleUndoRedo, clePreview, cleDimStyles, cleBaseStyle
};
PND_ENUM_COUNT(TQZLClear, 13);

// Selection state of an item.
enum class TQZLItemState : uint8_t {
  isNormal, isSelected, isRef
};
PND_ENUM_COUNT(TQZLItemState, 3);

// Purpose of reading an item record. rdUndo reads back a record the document wrote itself for its
// history (an undone deletion, a restored edit): the item comes back exactly as it was written,
// with nothing derived again that the record already holds.
enum class TQZLReadType : uint8_t {
  rdNormal, rdPaste, rdPreview, rdUndo
};
PND_ENUM_COUNT(TQZLReadType, 4);

// Coordinate restored by a position undo command.
enum class TQZLPosType : uint8_t {
  ptX, ptY, ptXY, ptRadio, ptWidth, ptHeight
};
PND_ENUM_COUNT(TQZLPosType, 6);

// Document file format.
enum class TQZLExt : uint8_t {
  lfBin, lfJSON
};
PND_ENUM_COUNT(TQZLExt, 2);

// Export format of a page.
enum class TQZLExport : uint8_t {
  exPDF, exXPS, exBMP, exPNG, exGIF, exJPEG
};
PND_ENUM_COUNT(TQZLExport, 6);

// Unit handling of SVG export.
enum class TQZLExportSVG : uint8_t {
  svCurrentUnit, svCurUnitNoMed, svFactor, svFactorPx
};
PND_ENUM_COUNT(TQZLExportSVG, 4);

// Purpose of a drawing pass.
enum class TQZLDrawState : uint8_t {
  dsLabel, dsEdit, dsPreview, dsExport, dsPrint, dsSymbol
};
PND_ENUM_COUNT(TQZLDrawState, 6);

// Zoom mode of the preview control.
enum class TQZLViewType : uint8_t {
  vtFitPage, vtFitWidth, vtTwoPages, vtZoomPage
};
PND_ENUM_COUNT(TQZLViewType, 4);

// Syntax of a text diagram.
enum class TQZLDiagramFormat : uint8_t {
  dgAuto, dgMermaid, dgPlantUML
};
PND_ENUM_COUNT(TQZLDiagramFormat, 3);

// Source of a data-bound value.
enum class TQZLFillType : uint8_t {
  ftNone, ftField, ftCounter, ftJson, ftCsv, ftAsk, ftList, ftFieldCount, ftJsonCount, ftCsvCount,
  ftImg64
};
PND_ENUM_COUNT(TQZLFillType, 11);

// Kind of data source of a document.
enum class TQZLDataType : uint8_t {
  dtyNone, dtyCustom, dtyDataset, dtyJson, dtyCsv
};
PND_ENUM_COUNT(TQZLDataType, 5);

// Type of a data field.
enum class TQZLFieldType : uint8_t {
  ftString, ftBool, ftInt, ftInt64, ftFloat, ftDateTimeFloat, ftBase64, ftBlobImg
};
PND_ENUM_COUNT(TQZLFieldType, 8);

// Separator of CSV data.
enum class TQZLCsvSep : uint8_t {
  scvNone, scvSemicolon, scvComma, scvTabulator, scvSpace
};
PND_ENUM_COUNT(TQZLCsvSep, 5);

// Quote character of CSV data.
enum class TQZLCsvQuote : uint8_t {
  scqNone, scqQuotes, scqDoubleQuotes
};
PND_ENUM_COUNT(TQZLCsvQuote, 3);

// Type of a print-time question.
enum class TQZLAskType : uint8_t {
  atText, atInteger, atNumber, atDateTime
};
PND_ENUM_COUNT(TQZLAskType, 4);

// Kind of web-map service.
enum class TQZLMapServiceType : uint8_t {
  mstTiles, mstWMS, mstWMTS
};
PND_ENUM_COUNT(TQZLMapServiceType, 3);

// Map tile provider.
enum class TQZLMapProvider : uint8_t {
  mpOpenStreetMap, mpCartoDB, mpESRI, mpOpenTopo, mpSIGPAC, mpIGNBase, mpIGNPNOA, mpGoogleRoad,
  mpGoogleSatellite, mpGoogleTerrain, mpGoogleHybrid, mpHereMapsSatellite, mpCartoDark,
  mpCartoVoyager
};
PND_ENUM_COUNT(TQZLMapProvider, 14);

// Where an imported GML map image goes.
enum class TQZLGMLMapTarget : uint8_t {
  gmtLayerBackground, gmtImageElement
};
PND_ENUM_COUNT(TQZLGMLMapTarget, 2);

// The current editor action.
enum class TQZLEdAction : uint8_t {
  eaNone, eaSelection, eaMove, eaPoint, eaLine, eaArrowLine, eaRectangle, eaPolyline, eaArc,
  eaPolygon, eaBezier, eaCirclePR, eaCircle2P, eaCircle3P, eaEllipse, eaText, eaEdText, eaMoveText,
  eaParagraph, eaRichText, eaTrim, eaJoin, eaExtend, eaEquidist, eaBarcode, eaPDF417, eaDataMatrix,
  eaQRCode, eaImage, eaFlow, eaLink, eaPolyLink, eaTable, eaPolyText, eaRank, eaNutriScore,
  eaLevel, eaSymbol, eaDim, eaDimRad1, eaDimRad2, eaDimDia1, eaDimDia2, eaSectorPR, eaSector2P,
  eaSector3P, eaPackage, eaDimAng
};
PND_ENUM_COUNT(TQZLEdAction, 48);

// What the editor waits for.
enum class TQZLEdState : uint8_t {
  edPickPoint, edSelectDrag, edPickFirst, edPickSecond, edPickThird, edPickNext, edPickRadio,
  edPickCenter, edPickRadioX, edPickRadioY, edEnd, edEditing, edPickRef, edPickNextRef, edFirstRef,
  edSecondRef, edPick1Distance, edPick2Distance, edTrim, edExtend, edEquidist, edPackage,
  edPickSide, edPickCircle
};
PND_ENUM_COUNT(TQZLEdState, 24);

// Editor sub-mode.
enum class TQZLStEditor : uint8_t {
  seDraw, seDrag, seSelect, seEditProp
};
PND_ENUM_COUNT(TQZLStEditor, 4);

// What the mouse drags.
enum class TQZLMoveType : uint8_t {
  mtNone, mtObjects, mtRadio, mtLinkCurve, mtBezier, mtBezierCtrl, mtPoint, mtPolyPoint, mtRadioX,
  mtRadioY, mtArc, mtNW, mtN, mtNE, mtW, mtE, mtSW, mtS, mtSE, mtText, mtDispWidth
};
PND_ENUM_COUNT(TQZLMoveType, 21);

// Kind of selection handle.
enum class TQZLSelType : uint8_t {
  stNone, stData, stPoint, stSizePoint, stFixedPoint, stPolyPoint, stBezier, stBezierCtrl,
  stSizeRectNW, stSizeRectN, stSizeRectNE, stSizeRectW, stSizeRectE, stSizeRectSW, stSizeRectS,
  stSizeRectSE, stFixedRect, stRefLine, stCenter, stCenterCircle, stRadio, stRadioX, stRadioY,
  stArcLink, stRect, stAlign, stArc, stDispWidth
};
PND_ENUM_COUNT(TQZLSelType, 28);

// Snap mode.
enum class TQZLSnap : uint8_t {
  snPoint, snGrid, snMiddle, snCenter, snEnd, snRefSymbol, snCross, snTangent, snPerpendicular
};
PND_ENUM_COUNT(TQZLSnap, 9);

// Shape of the snap marker.
enum class TQZRefType : uint8_t {
  rtyRect, rtyCircle, rtyCross
};
PND_ENUM_COUNT(TQZRefType, 3);

// Common inspector row groups.
enum class TQZLInsTypeBase : uint8_t {
  iyID, iyLayer, iyFont, iy1D, iy2D, iyBack, iyTwoPoint, iyPoint, iyBorder, iyAngle, iyData,
  iyRadio, iyCenter, iyAspect, iyFrame, iyMemo, iyPadding, iyAlignHorz, iyAlignHorzVert, iySize,
  iyWidthHeight, iyBackBarcode
};
PND_ENUM_COUNT(TQZLInsTypeBase, 22);

// Item-specific inspector row groups.
enum class TQZLInsType : uint8_t {
  iyLine, iyDataImage, iyBarcode, iyText, iyImage, iyEmdeded, iyLink, iyTable, iyPolyText, iyRank,
  iyLevel, iyNutriScore, iyArrowLine, iySymbol, iySector, iyDim, iyDimStyle, iyPackage
};
PND_ENUM_COUNT(TQZLInsType, 18);

// Editor kind of an inspector field.
enum class TQZLInsProp : uint8_t {
  ipText, ipFloat, ipColor, ipBool, ipInt, ipImage, ipAlpha, ipCode, ipList, ipMemo, ipTable,
  ipPolyText, ipAlignHorz, ipAlignHorzVert, ipRank
};
PND_ENUM_COUNT(TQZLInsProp, 15);

// List of choices an inspector field offers.
enum class TQZListProp : uint8_t {
  lpLayer, lpFrame, lpLine, lpBarcode, lpFont, lpTerm, lpRank, lpRankPos, lpAngle, lpField,
  lpFieldImg, lpFilterImg, lpFieldInt, lpFieldNum, lpFieldTxt, lpMasterDetail, lpDetail,
  lpGridType, lpPolyText, lpLevel, lpTextPos, lpNutriVal, lpNutriType, lpDimStyle, lpBoxStyle
};
PND_ENUM_COUNT(TQZListProp, 25);

// Option sets: bit k stands for the value with ordinal k.
using TPondariOptions = TSet<TPondariOption>;
using TPondariStateOptions = TSet<TPondariState>;
using TQZLayerOpts = TSet<TQZLayerOp>;
using TQZLClearOpts = TSet<TQZLClear>;
using TQZLInpectorBaseTypes = TSet<TQZLInsTypeBase>;
using TQZLInpectorTypes = TSet<TQZLInsType>;
using TQZLMapProviders = TSet<TQZLMapProvider>;

}  // namespace pnd
