// The packaging drawings the golden SVG and the painter tests share: the six styles with and
// without height, filled and unfilled, rounded and dashed frames, three number formats, names that
// need escaping, drill points and slots (one slot with coincident ends) and the f flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "items/charts/chart_fixture.h"
#include "render/package_component.h"

namespace pnd::test {

// Millimetre corners of cell k of a 3-column grid of 60 x 34 mm cells.
inline void PackageCell(int k, double& x, double& y) {
  x = 5 + (k % 3) * 64.0;
  y = 5 + (k / 3) * 36.0;
}

inline std::vector<TPNDPackage*> BuildPackages(TPondariVCL& aDoc) {
  using PS = TQZLPackageStyle;
  const int64_t s = aDoc.Measure().DrawScale();
  const auto mm = [s](double v) { return static_cast<int64_t>(v * 1000) * s; };
  std::vector<TPNDPackage*> items;
  TPNDUpdateGuard bracket(aDoc, true);
  const auto add = [&](PS aStyle) -> TPNDPackage& {
    double x = 0, y = 0;
    PackageCell(static_cast<int>(items.size()), x, y);
    TPNDPackage& p = *TPNDFactory::AddBasePackage(aDoc, mm(x), mm(y), mm(60), mm(34));
    p.SetStyle(aStyle);
    items.push_back(&p);
    return p;
  };
  add(PS::poSolidDim);  // the default item
  {
    TPNDPackage& p = add(PS::psWireFrameNoDim);
    p.SetSizeHeight(30);
    p.SetFilled(false);
    p.SetLineType(TQZLineType::ii41);
    p.SetPenWidth(0.3f);
  }
  {
    TPNDPackage& p = add(PS::psWireFrameDim);
    p.SetSizeHeight(30);
    p.SetRadio(3.0f * static_cast<float>(s));
    p.SetFormat("0.00");
    p.SetBoxColor(0xFF204080);
  }
  {
    TPNDPackage& p = add(PS::poSolidNoDim);
    p.SetSizeHeight(30);
    p.SetFormat("");
    p.SetColor(0xFF600000);
  }
  {
    TPNDPackage& p = add(PS::poSolidDim);
    p.SetDataValue("w: 120\nl: 80\nh: 40,5");
    p.SetNameWidth("W & Co");
    p.SetNameLength("<len>");
    p.SetNameHeight("h\"t");
    p.SetFontColor(0xFF003060);
  }
  {
    TPNDPackage& p = add(PS::poPartDrill);
    p.SetDataValue("w: 100\nl: 50\nf: 1\nd: \"A\",10,5,8,12\nd: \"corner\",100,50,4,1\n"
                   "s: \"S\",20,10,60,10,6,3\ns: \"dot\",80,40,80,40,5,2");
    p.SetFilled(false);
  }
  {
    TPNDPackage& p = add(PS::poPartDrillDim);
    p.SetDataValue("w: 80\nl: 120\nd: \"A\",40,60,20,5\ns: \"S\",10,10,10,110,8,3");
    p.SetFormat("0.00");
    p.SetRadio(2.0f * static_cast<float>(s));
    p.SetLineType(TQZLineType::ii22);
  }
  {
    TPNDPackage& p = add(PS::psWireFrameNoDim);
    p.SetFilled(false);
  }
  {
    TPNDPackage& p = add(PS::poSolidNoDim);
    p.SetBoxColor(0xFF80A040);
    p.SetBackColor(0xFFFFF0C0);
    p.SetFormat("");
  }
  {
    TPNDPackage& p = add(PS::psWireFrameDim);
    p.SetDataValue("w: 30\nl: 90");
  }
  {
    // No width: frame and legend only.
    TPNDPackage& p = add(PS::psWireFrameDim);
    p.SetSizeWidth(0);
  }
  {
    TPNDPackage& p = add(PS::poSolidDim);
    p.SetSizeHeight(25);
    p.SetFormat("0.00");
    p.SetFilled(false);
  }
  for (TPNDPackage* p : items) p->Recalc(2);
  bracket.Commit();
  return items;
}

}  // namespace pnd::test
