// The symbol item: places a definition of the document's symbol table at its first point with an
// angle and a scale. It refers to the definition by GUID; the document binds it after reading. An
// item whose GUID names no definition keeps the GUID, has the bounds of its point, no link points
// and shows nothing.
#pragma once

#include <array>
#include <string>

#include "document/item_base.h"
#include "foundation/records.h"
#include "foundation/svg_text.h"

namespace pnd {

class TPNDBaseSym;
class TPNDLayer;

// The running pen and font state at the start of a symbol's replay: from the item's layer.
TQZLDrawConf SymbolStartConf(const TPNDLayer& aLayer);
// Applies a style or path step to the running state; false for a shape step.
bool ApplySymStyle(const TPNDBaseSym& aStep, TQZLDrawConf& aConf);

class TPNDBaseSymbol : public TPNDBaseItem, public IQZLLink {
 public:
  TPNDBaseSymbol(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseSymbol(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // Degrees; a value below 0 or above 360 is kept as 0.
  float Angle() const;
  void SetAngle(float aDegrees);
  float AngleRad() const { return fAngleRad; }
  float Scale() const { return fScale; }
  // Kept within 0.1..100.
  void SetScale(float aValue);
  bool ApplyInspector(TInspectorEdit& aEdit) override;
  TPNDBaseLibSymbol* Symbol() const { return fSymbol; }
  // Binds the definition and takes its GUID.
  void SetSymbol(TPNDBaseLibSymbol* aValue);
  const std::string& Guid() const { return fGuid; }
  // The placed corners: top-left, top-right, bottom-right, bottom-left.
  const std::array<TQZLPto, 4>& Corners() const { return fBounds; }
  // The placement of a definition point (base points of the definition) on the label.
  TQZLBase Place(int64_t aX, int64_t aY) const;
  int16_t NumLinks() const;
  TQZLBase GetLinkBase(uint16_t aIndex) const { return LinkPoint(aIndex); }
  // Whether the item shows anything: bound, with a finite scale above 0 and a finite angle.
  bool Shows() const;

  // Document hooks: binding by GUID and unbinding when the definition goes.
  TPNDBaseLibSymbol* ShownLibSymbol() const override { return fSymbol; }
  std::string LibSymbolGuid() const override { return fGuid; }
  void BindLibSymbol(TPNDBaseLibSymbol* aSymbol) override;

  float RefX() const override { return GetPointX(1); }
  float RefY() const override { return GetPointY(1); }
  bool PickTest(int64_t bx, int64_t by, int32_t gap, bool aInt) const override;
  bool SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const override;
  nlohmann::ordered_json WriteJson() const override;
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override;
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  void CalcBounds() override;
  void RotateLeft() override;
  void RotateRight() override;
  void WriteData(TBinaryWriter& bW) const override;
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  void CheckMove(float& ax, float& ay) const override;
  void CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt aOpt) const override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;

  // IQZLLink: link point i of the definition is offered at position 50 + i.
  TQZLBase LinkPoint(uint16_t aPos) const override;
  int32_t InternalID() const override { return InID(); }
  bool CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const override;

  // The id of a definition's group in SVG: its escaped name, or one built from its GUID when the
  // name is empty or another definition of the document has it too.
  std::string SvgSymbolId() const;

 protected:
  // The face that measures a symbol text, for its SVG baseline and font-family; the component
  // supplies it (nothing measured here).
  virtual TSVGFace SymbolTextFace(const std::string& aFont, bool aBold, bool aItalic) const;

 private:
  float fAngleRad = 0;
  float fScale = 1.0f;
  std::string fGuid;
  TPNDBaseLibSymbol* fSymbol = nullptr;
  std::array<TQZLPto, 4> fBounds{};
};

}  // namespace pnd
