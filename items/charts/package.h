// The packaging drawing: inside its rectangle a box in isometric view (by its visible edges or as
// three filled faces) or a flat part seen from above with its drill holes and slots, labelled with
// the real sizes and, in two styles, a side legend of their names and values. The sizes, holes
// and slots come from the part notation of its Data text (package_notation.h) or from the size
// properties; the text can be bound to the document's data, so that each printed label draws its
// own part.
//
// The component class measures the two fonts in Recalc and paints; the model writes SVG.
#pragma once

#include <cstdint>
#include <string>

#include "document/item_2d.h"
#include "foundation/svg_text.h"
#include "items/charts/package_notation.h"

namespace pnd {

struct TFormatSettings;

class TPNDBasePackage : public TPND2DItem,
                        public IQZLData,
                        public IQZLWidthHeight,
                        public IQZLStyle,
                        public IQZLRadio {
 public:
  // Build through TPNDBaseItem::Create with the component class.
  TPNDBasePackage(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBasePackage(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  static bool IsDrillStyle(TQZLPackageStyle aStyle) {
    return aStyle == TQZLPackageStyle::poPartDrill || aStyle == TQZLPackageStyle::poPartDrillDim;
  }
  // The styles with the side legend.
  static bool HasLegend(TQZLPackageStyle aStyle) {
    return aStyle == TQZLPackageStyle::psWireFrameDim || aStyle == TQZLPackageStyle::poSolidDim;
  }

  // Reads Data into the sizes, holes and slots (see ParsePartNotation); raises EWoodNotationError.
  void ParseNotation();

  // ---- Properties (no undo commands) ----
  float SizeWidth() const { return fPart.Width; }
  float SizeLength() const { return fPart.Length; }
  float SizeHeight() const { return fPart.Height; }
  // A new size lasts until the next parse of a non-empty Data.
  void SetSizeWidth(float aValue) { fPart.Width = aValue; }
  void SetSizeLength(float aValue) { fPart.Length = aValue; }
  void SetSizeHeight(float aValue) { fPart.Height = aValue; }
  TQZLPackageStyle Style() const { return fStyle; }
  // Stores a different style; a box style drops the holes and slots, a non-empty Data is parsed
  // again (and may raise, the new style stored).
  void SetStyle(TQZLPackageStyle aValue);
  const std::string& Data() const { return fData; }
  // Stores a different text, then parses it (an empty text drops the holes and slots) and asks
  // for recalculation. A notation error leaves the text stored and raises before the request.
  void SetDataValue(const std::string& aValue);
  void SetFormat(const std::string& aValue);
  const std::string& NameWidth() const { return fNameWidth; }
  const std::string& NameLength() const { return fNameLength; }
  const std::string& NameHeight() const { return fNameHeight; }
  void SetNameWidth(const std::string& aValue);
  void SetNameLength(const std::string& aValue);
  void SetNameHeight(const std::string& aValue);
  TAlphaColor BoxColor() const { return fBoxColor; }
  TAlphaColor GetFontColor() const { return fFontColor; }
  void SetBoxColor(TAlphaColor aValue);
  void SetFontColor(TAlphaColor aValue);
  // Millimetres; at least 1 mm; a change asks for recalculation; no undo step (UpdateProp's is).
  float GetFontHeightSize() const { return static_cast<float>(fFontHSizes / 1000.0L); }
  float GetFontHeightBox() const { return static_cast<float>(fFontHBox / 1000.0L); }
  void SetFontHeightSize(float aValue);
  void SetFontHeightBox(float aValue);
  int32_t BaseFontHeightSize() const { return fFontHSizes; }
  int32_t BaseFontHeightBox() const { return fFontHBox; }
  const std::string& Field() const { return fField; }

  // ---- The parsed part ----
  int32_t NumDrills() const { return static_cast<int32_t>(fPart.DrillPoints.size()); }
  int32_t NumSlots() const { return static_cast<int32_t>(fPart.Slots.size()); }
  // An empty record for an index outside the array.
  TDrillPoint GetDrillPoint(int32_t aIndex) const;
  TSlot GetSlot(int32_t aIndex) const;
  const TPackagePart& Part() const { return fPart; }

  // ---- Metrics the component's Recalc stores (base units; the ratios from the font height to
  // the SVG font size) ----
  int32_t AscSizes() const { return fAscSizes; }
  int32_t DesSizes() const { return fDesSizes; }
  double RatioSizes() const { return fRatioSizes; }
  int32_t AscBox() const { return fAscBox; }
  int32_t DesBox() const { return fDesBox; }
  double RatioBox() const { return fRatioBox; }
  const TSVGFace& SVGFace() const { return fFace; }

  // A size as the texts show it: with Format (or "0" when it is empty) and aSettings' separators.
  std::string SizeText(float aValue, const TFormatSettings& aSettings) const;

  // ---- IQZLData ----
  // ftNone while the document's data is not linked.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override;
  std::string GetFormat() const override { return fFormat; }
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // ---- IQZLWidthHeight: those of the 2D item ----
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }

  // ---- IQZLStyle: the frame's dash; a change records an enumeration command ----
  TQZLineType GetLineType() const override { return fLineType; }
  void SetLineType(TQZLineType aValue) override;

  // ---- IQZLRadio: the frame's corner radius, no command ----
  float GetRadio() const override;
  int32_t GetBaseRadio() const override { return fRadio; }
  void SetBaseRadio(int32_t aValue) override;
  // At most half the item's height.
  void SetRadio(float aValue) override;
  // In paper millimetres; 0 for square corners.
  float GetRadioMM() const;

  // ---- Item contract ----
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  bool SearchPoint(int64_t, int64_t, int32_t, TQZLSnap, TQZLRef&) const override { return false; }
  nlohmann::ordered_json WriteJson() const override;
  bool GetIsData() const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CalcBounds() override;
  // The bound value as the notation, parsed (a notation error raises), then recalculation.
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // After a read: the notation parsed again; one that no longer parses keeps the stored sizes and
  // gives no holes or slots, so that a stored document always opens. aKeepSizes takes only the
  // holes, slots and flag from the notation: a size set after the last parse stays.
  void ParseStored(bool aKeepSizes);

  int32_t fRadio = 0;
  TQZLineType fLineType = TQZLineType::iiSolid;
  TQZLPackageStyle fStyle = TQZLPackageStyle::poSolidDim;
  TPackagePart fPart{50.0f, 40.0f, 0.0f, false, {}, {}};
  std::string fFormat = "0 mm";
  std::string fNameWidth = "width";
  std::string fNameLength = "lenght";
  std::string fNameHeight = "height";
  TAlphaColor fFontColor = 0xFF000000;
  TAlphaColor fBoxColor = 0xFF808080;
  std::string fData;
  std::string fField;
  TQZLFillType fFillType = TQZLFillType::ftNone;
  int32_t fAscSizes = 0, fDesSizes = 0;
  int32_t fFontHSizes = 4000;
  double fRatioSizes = 1.0;
  int32_t fAscBox = 0, fDesBox = 0;
  int32_t fFontHBox = 2500;
  double fRatioBox = 1.0;
  TSVGFace fFace;
};

}  // namespace pnd
