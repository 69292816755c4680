// The item side of the property inspector: one JsonInspector call (the item, the groups the host
// asked for, the host's row array) and the common row groups that several item classes append
// alike. Each class's JsonInspector appends its groups in its own order through these; a group
// is appended only when it was asked for and the array holds no row of it yet, so that the first
// selected item supplies the values.
//
// Lengths of shapes are in the document's unit, with limits from the label (times the drawing
// scale where the row edits a position or an extent) and the 64-bit drawing scale.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"

namespace pnd {

class IQZLAlign;
class IQZLBack;
class IQZLCenter;
class IQZLData;
class IQZLFont;
class IQZLPadding;
class IQZLSTerm;
class IQZLStyle;
class IQZLWidthHeight;
class TPNDBaseItem;

class TItemInspector {
 public:
  using TJsonArray = nlohmann::ordered_json;

  TItemInspector(const TPNDBaseItem& aItem, TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps,
                 TJsonArray& jA);

  // Asked for, and no row of the group in the array yet.
  bool Wants(TQZLInsTypeBase aGroup) const;
  bool Wants(TQZLInsType aGroup) const;
  bool Requested(TQZLInsTypeBase aGroup) const { return fPropsBase.Contains(aGroup); }
  bool Requested(TQZLInsType aGroup) const { return fProps.Contains(aGroup); }
  TJsonArray& Rows() const { return *fRows; }

  // The document's unit, its drawing scale and the label's extent in base points (with the
  // drawing scale when aScaled).
  TQZLUnits Units() const;
  int64_t DrawScale() const;
  int64_t LabelWidth(bool aScaled) const;
  int64_t LabelHeight(bool aScaled) const;

  // ---- Groups the base item appends ----
  // iyID (only while the selection holds exactly one item), iyLayer, iy1D, iyTwoPoint, iyBorder.
  void BaseRows();
  // A point row: point aIndex (1-based; 0 outside the points) with the given captions.
  void Point(int aIndex, const std::string& aTitleX, const std::string& aTitleY, int32_t aPosX, int32_t aPosY,
             TQZLInsTypeBase aGroup, bool add);
  // iyPoint: the point the editor works on (TAct::FromPos), captions "X" and "Y"; the row of the
  // group only takes the new values. With aPickedOnly nothing while no point is picked.
  void EditedPoint(bool aPickedOnly);

  // ---- Groups several classes share ----
  // The line type as the border row's third field: iyBorder and iyLine asked for.
  void LineType(const IQZLStyle& aStyle);
  // iyBack with the colour, its alpha at aPosAlpha and the fill switch.
  void Back(const IQZLBack& aBack, int32_t aPosAlpha);
  // iyFont: the two font rows; aScaleX is rounded to two decimals.
  void Font(const IQZLFont& aFont, int32_t aPosS, float aScaleX, int32_t aPosU);
  void Padding(const IQZLPadding& aPadding);
  void AlignHV(const IQZLAlign& aAlign);
  // iyAngle alone.
  void Angle(TQZLAngle aAngle);
  // iyData: the bound name with its source marker and the format, the field list aList.
  void Data(const IQZLData& aData, TQZListProp aList);
  // iySize: the start and end marker sizes.
  void Size(const IQZLSTerm& aTerm);
  // iyLink of the open lines: the start and end markers and their colours at positions 3 and 4.
  void LineEnds(const IQZLSTerm& aTerm);
  void WidthHeight(const IQZLWidthHeight& aSize);
  void Center(const IQZLCenter& aCenter);
  void Memo(const std::string& aTitle, const std::string& aValue, int32_t aPos);
  // iyRadio as a row of its own: the radius in the document's unit at position 1.
  void Radio(float aValue);
  // The radius as the border row's third field at position 3 (iyBorder asked for): in the
  // document's unit with the drawing scale, or with aMM in millimetres at scale 1.
  void BorderRadio(float aValue, bool aMM);

 private:
  // The largest corner radius: half the label's larger side, without the drawing scale.
  int64_t MaxRadio() const;

  const TPNDBaseItem* fItem;
  TQZLInpectorBaseTypes fPropsBase;
  TQZLInpectorTypes fProps;
  TJsonArray* fRows;
};

}  // namespace pnd
