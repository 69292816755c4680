// The concrete symbol definition: its step list, the fluent builders that append steps, the JSON
// object and its parser, the steps of the binary record, the bounds and the translation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/lib_symbol.h"
#include "items/text/symbol_steps.h"

namespace pnd {

// A new identity: a version-4 UUID in braced upper-case text.
std::string NewSymbolGuid();

class TPNDLibSymbol : public TPNDBaseLibSymbol {
 public:
  TPNDLibSymbol() = default;
  // A new definition with a fresh GUID; raises ERangeError ("Unit not available for symbol
  // definition") for a unit outside the seven. Not added anywhere.
  static std::unique_ptr<TPNDLibSymbol> AddSymbol(const std::string& aName, const std::string& aCategory,
                                                  const std::string& aNote, TQZLUnits aUnit, float aInsertX,
                                                  float aInsertY);
  // Reads a definition record with its steps.
  static std::unique_ptr<TPNDLibSymbol> Read(TBinaryReader& bR);

  int ItemsCount() const { return static_cast<int>(fItems.size()); }
  // 1-based; nullptr outside 1..ItemsCount.
  TPNDBaseSym* GetItem(int aIndex) const;
  // Frees every step and removes the link points.
  void Clear();
  bool OpenPath() const { return fOpenPath; }

  // Appends a step of kind T and returns it.
  template <class T>
  T& Append() {
    auto step = std::make_unique<T>(*this);
    T& ref = *step;
    fItems.push_back(std::move(step));
    return ref;
  }

  // ---- Builders (coordinates in Units; style steps and closed shapes are ignored while a path
  // is open) ----
  TPNDLibSymbol& LineWidth(float aMM);
  TPNDLibSymbol& LineType(TQZLineType aValue);
  TPNDLibSymbol& ForeColor(TAlphaColor aValue);
  TPNDLibSymbol& BackColor(TAlphaColor aValue);
  TPNDLibSymbol& Filled(bool aValue);
  TPNDLibSymbol& RoundCap(bool aValue);
  TPNDLibSymbol& ScalePen(bool aValue);
  TPNDLibSymbol& FontColor(TAlphaColor aValue);
  TPNDLibSymbol& FontHeight(float aMM);
  TPNDLibSymbol& FontScale(float aValue);
  TPNDLibSymbol& FontBold(bool aValue);
  TPNDLibSymbol& FontItalic(bool aValue);
  TPNDLibSymbol& FontUnderline(bool aValue);
  TPNDLibSymbol& FontName(const std::string& aValue);
  TPNDLibSymbol& Line(float aX1, float aY1, float aX2, float aY2);
  // Consecutive x, y values; an odd count raises EConvertError ("Need even number of values"),
  // more than 32767 points ERangeError.
  TPNDLibSymbol& Polyline(const std::vector<float>& aPoints);
  TPNDLibSymbol& Bezier(const std::vector<float>& aPoints, bool IsClose);
  TPNDLibSymbol& Arc(float aX1, float aY1, float aX2, float aY2, float aX3, float aY3);
  TPNDLibSymbol& Circle(float aX1, float aY1, float aR);
  TPNDLibSymbol& Sector(float aX1, float aY1, float aR, float aStart, float aSweep);
  TPNDLibSymbol& Ellipse(float aX1, float aY1, float aRX, float aRY);
  TPNDLibSymbol& Rectangle(float aX1, float aY1, float aWidth, float aHeight);
  TPNDLibSymbol& Rectangle(float aX1, float aY1, float aX2, float aY2, float aR);
  TPNDLibSymbol& Polygon(const std::vector<float>& aPoints);
  TPNDLibSymbol& Text(float aX1, float aY1, const std::string& aText, TQZLHorzAlign aHorz, TQZLVertAlign aVert,
                      float aAngle);
  TPNDLibSymbol& LinkPoint(float aX1, float aY1);
  TPNDLibSymbol& Path(bool aValue);
  TPNDLibSymbol& SetNotDrawScaleB(bool aValue);

  // ---- The definition's virtual operations ----
  void CalcBounds() override;
  void CalcTranslation() override;
  std::unique_ptr<TPNDBaseLibSymbol> Clone() const override;
  nlohmann::ordered_json WriteJson() const override;
  bool ParseJson(const nlohmann::ordered_json& aJson, std::string& aMsg) override;
  void WriteData(TBinaryWriter& bW) const override;
  // The record, the steps (a code above 23 after masking raises EReadError), then the bounds and
  // the translation.
  void ReadData(TBinaryReader& bR) override;

 private:
  std::vector<std::unique_ptr<TPNDBaseSym>> fItems;
  bool fOpenPath = false;
};

}  // namespace pnd
