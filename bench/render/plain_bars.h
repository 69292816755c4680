// The bars of a linear code as the plain baselines of the painting benchmarks draw them: one
// rectangle per dark element, encoded beforehand with the engine's own tables.
#pragma once

#include <string>

#include <QPainterPath>
#include <QRectF>

#include "barcodes/linear_barcode.h"

namespace pnd::bench {

// Adds the bars of aCode (encoded as aType) to aPath from (aX, aY), aModule wide per module and
// aHeight high; gives the code as shown under the bars.
inline std::string AddLinearBars(QPainterPath& aPath, const std::string& aCode, TQZLBarType aType, double aX,
                                 double aY, double aModule, double aHeight) {
  std::string check;
  TQZL128AutoType subsets = TQZL128AutoType::at128None;
  const std::string prepared = TBarcode::PrepareBarcode(aCode, aType, false, false, false, check, subsets);
  const std::string pattern = TBarcode::FillBarPattern(prepared, aType, subsets, false, false);
  double x = aX;
  for (const char element : pattern) {
    TQZLDrawWidth width = TQZLDrawWidth::dw1;
    TQZLDrawBar kind = TQZLDrawBar::dbW;
    TBarcode::FillBarData(element, width, kind);
    const double w = aModule * (width == TQZLDrawWidth::dw2   ? 2
                                : width == TQZLDrawWidth::dw3 ? 3
                                : width == TQZLDrawWidth::dw4 ? 4
                                                              : 1);
    if (kind == TQZLDrawBar::dbB || kind == TQZLDrawBar::dbB2 || kind == TQZLDrawBar::dbEB)
      aPath.addRect(QRectF(x, aY, w, aHeight));
    x += w;
  }
  return prepared;
}

}  // namespace pnd::bench
