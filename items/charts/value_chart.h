// What the level gauge, the rating and the Nutri-Score label share: one value bound to the
// document's data by a field name and a fill type, the bounds-centred reference point, the paste
// step of their record readers, and the SVG pieces of their quarter-turned texts. None of the three
// knows value lists, so a name starting with "=" is bound whole.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "document/item_2d.h"

namespace pnd {

class TBinaryReader;

class TPNDValueChart : public TPND2DItem, public IQZLData {
 public:
  // ---- IQZLData ----
  // The stored fill type while the document's data is linked, else ftNone.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override;
  std::string GetFormat() const override { return {}; }
  // The binding the name asks for; aFormat is not kept. No undo command.
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  TQZLFillType StoredFillType() const { return fFillType; }
  bool GetIsData() const override;
  // The middle of the bounds rectangle.
  TQZLBase CenterPoint() const override;

 protected:
  TPNDValueChart(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType);
  TPNDValueChart(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType, TPNDLayer* aLayer);

  void BindData(TQZLFillType aType, const std::string& aName);
  void UpdateDataFlag() { aIsData = fFillType != TQZLFillType::ftNone && !fField.empty(); }
  // Bound while the data is linked and the data reports a record.
  bool DataReady() const;
  // {"Field", "FillType"} and its reader.
  nlohmann::ordered_json DataJson() const;
  void ReadDataJson(const nlohmann::ordered_json& aItem);
  static TQZLFillType ReadFillType(TBinaryReader& bR);
  // The tail of the record readers: a pasted item moves by the keyboard step and joins the
  // selection; then the bounds follow the points.
  void FinishRead(TQZLReadType aReadType);

  std::string fField;
  TQZLFillType fFillType = TQZLFillType::ftNone;
};

// " transform=\"rotate(-90 x y) \"" for ag90 (-180, -270 likewise); empty for ag0.
std::string SVGQuarterTurn(TQZLAngle aAngle, const std::string& aX, const std::string& aY);
// The first character of a UTF-8 text as a code point; EReadError naming aWhat when the text does
// not start with one well-formed character. aLength receives its byte count.
char32_t FirstUtf8Char(std::string_view aText, const std::string& aWhat, size_t& aLength);
std::string Utf8OfChar(char32_t aChar);
// A Single read from a file: EReadError naming aWhat when it is not finite.
float FiniteSingle(double aValue, const std::string& aWhat);

}  // namespace pnd
