// A barcode facet with plain fields, for the tests of the SVG barcode writer.
#pragma once

#include <string>

#include "foundation/interfaces.h"

namespace pnd::test {

// Answers the barcode interface from its own fields, so a test sets up a symbol by plain
// assignment before handing the object to the writer. Nothing is clamped or computed: a getter
// returns its field as last assigned. The code, prepared code and pattern getters return empty
// strings, so a test has to pass those texts to the writer as arguments.
struct FakeBarcode : IQZLBarcode {
  float barWidth = 0.5f;
  float barHeight = 10;
  float paddingX = 1;
  float paddingY = 2;
  float factor = 2;
  TQZLHorzAlign align = TQZLHorzAlign::haLeft;
  TQZLAngle angle = TQZLAngle::ag0;
  float fontHeight = 4;
  bool showNumber = false;
  TQZLBarType type = TQZLBarType::btCODE39;
  std::string fontName = "Arial";

  float GetBarWidth() const override { return barWidth; }
  float GetBarHeight() const override { return barHeight; }
  float GetPaddingX() const override { return paddingX; }
  float GetPaddingY() const override { return paddingY; }
  float GetBarWidthFactor() const override { return factor; }
  TQZLHorzAlign GetHorzAlign() const override { return align; }
  TQZLAngle GetAngle() const override { return angle; }
  float GetFontHeight() const override { return fontHeight; }
  bool GetShowNumber() const override { return showNumber; }
  TQZLBarType GetCodeType() const override { return type; }
  std::string GetCCode() const override { return {}; }
  std::string GetDrCode() const override { return {}; }
  std::string GetBarCode() const override { return {}; }
  std::string GetFontName() const override { return fontName; }
  float GetDrawValue(float aValue, int32_t) const override { return aValue; }
  // The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2; the value has to fit an
  // int32_t.
  int32_t GetPrintValue(float aValue, int32_t) const override { return static_cast<int32_t>(aValue); }
};

}  // namespace pnd::test
