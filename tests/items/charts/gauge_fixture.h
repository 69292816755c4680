// The sheet of level gauges, ratings and Nutri-Score labels that the golden SVG and the painter
// tests share, built in paper millimetres at any drawing scale and unit.
#pragma once

#include <cstdint>
#include <string>

#include "items/charts/chart_fixture.h"
#include "render/gauge_components.h"

namespace pnd::test {

// Appends three groups of items to the caller's document from literal tables, one loop per group:
// gauges in a row at the top, ratings below and to the right, labels in two rows underneath. Each
// loop creates an item through the factory and then applies its table row with setters, using the
// returned pointer unchecked, so creation has to succeed. The tables fix position, order and look,
// so editing a row changes the output for every test that draws the sheet.
inline void BuildGaugeSheet(TPondariVCL& aDoc) {
  const int64_t s = aDoc.Measure().DrawScale();
  // Cuts to whole thousandths of a millimetre before multiplying by the scale, so paper positions
  // stay the same at any scale: 11 mm gives 11000 at scale 1 and 110000 at scale 10.
  const auto mm = [s](double v) { return static_cast<int64_t>(v * 1000) * s; };
  // Lives until the function returns, so all items are created and set inside one bracket.
  TPNDUpdateGuard bracket(aDoc, true);
  using LT = TQZLLevelType;
  struct Gauge { LT type; float value, gap; bool filled; float pen; TQZLAngle angle; const char* font; const char* text; };
  // Each level type appears twice and all four angles occur. The ampersands in a font name and a
  // text must be escaped in SVG.
  const Gauge gauges[] = {
      {LT::ltFluidHorz, 50, 0, true, 0.5f, TQZLAngle::ag0, "Arial", ""},
      {LT::ltFluidVert, 25, 0, true, 0.3f, TQZLAngle::ag0, "Arial", ""},
      {LT::ltRadialHorz, 50, 90, true, 1.0f, TQZLAngle::ag0, "Times New Roman", ""},
      {LT::ltRadialVert, 70, 0, true, 1.0f, TQZLAngle::ag90, "Arial", ""},
      {LT::ltFluidHorz, 100, 0, true, 0.5f, TQZLAngle::ag180, "Arial", ""},
      {LT::ltFluidVert, 60, 0, false, 0.5f, TQZLAngle::ag270, "Arial", ""},
      {LT::ltRadialHorz, 30, 40, true, 1.5f, TQZLAngle::ag0, "Salt & Pepper", "A&B"},
      {LT::ltRadialVert, 100, 0, false, 1.0f, TQZLAngle::ag0, "Courier New", "full"},
  };
  // The bound repeats the table's length, so change both together. The 24 mm step puts x at 15, 39
  // and so on up to 183 mm.
  for (int k = 0; k < 8; ++k) {
    const Gauge& c = gauges[k];
    TPNDLevel& g = *TPNDFactory::AddBaseLevel(aDoc, mm(15 + 24.0 * k), mm(17), mm(11));
    g.SetLevelType(c.type);
    g.SetValue(c.value);
    g.SetAngleGap(c.gap);
    g.SetFilled(c.filled);
    g.SetPenWidth(c.pen);
    g.SetColor(0xFF203080);
    g.SetBackColor(0xFFE8F0FF);
    // Odd rows take the first colour, even rows the second.
    g.SetValueColor(k % 2 ? 0xFF40C060 : 0xFFFFB000);
    g.SetAngle(c.angle);
    g.SetFontName(c.font);
    g.SetFontHeight(4);
    g.SetFontColor(0xFF600000);
    g.SetText(c.text);
  }
  struct Rank { double x, y, w, h; TQZLRankType type; TQZLRankPos pos; bool filled; float pen; };
  // Horizontal ratings are 50 by 11 mm, vertical ones 12 by 50. The last row covers a pen width of
  // zero.
  const Rank ranks[] = {
      {5, 33, 50, 11, TQZLRankType::rtSquare, TQZLRankPos::rpHorzLeft, true, 0.3f},
      {60, 33, 50, 11, TQZLRankType::rtCircle, TQZLRankPos::rpHorzRight, true, 0.3f},
      {155, 50, 12, 50, TQZLRankType::rtStar, TQZLRankPos::rpVertLeft, true, 0.3f},
      {172, 50, 12, 50, TQZLRankType::rtRhombus, TQZLRankPos::rpVertRight, false, 0.4f},
      {145, 33, 50, 11, TQZLRankType::rtStar, TQZLRankPos::rpHorzLeft, true, 0},
  };
  for (const Rank& c : ranks) {
    TPNDRank& r = *TPNDFactory::AddBaseRank(aDoc, mm(c.x), mm(c.y), mm(c.w), mm(c.h));
    r.SetRankType(c.type);
    r.SetRankPos(c.pos);
    r.SetFilled(c.filled);
    r.SetPenWidth(c.pen);
    r.SetColor(0xFF804000);
    r.SetBackColor(0xFFFFC020);
    r.SetEmptyColor(0xFFF0F0F0);
  }
  struct Panel {
    double x, y, w, h;
    TQZLNutriType style;
    TQZLAngle angle;
    char32_t letter;
    TQZLHorzAlign align;
    bool bw;
    const char* title;
  };
  using A = TQZLAngle;
  using N = TQZLNutriType;
  using H = TQZLHorzAlign;
  // Width and height swap with each quarter turn: the first style is 44 by 22 mm at ag0 and 22 by
  // 44 at ag90, the second the reverse. Neighbours stay 3 mm apart: 5 + 44 + 3 = 52.
  const Panel panels[] = {
      {5, 50, 44, 22, N::ntStyle1, A::ag0, U'A', H::haLeft, false, "NUTRI-SCORE"},
      {52, 50, 22, 44, N::ntStyle1, A::ag90, U'B', H::haCenter, false, "NUTRI-SCORE"},
      {77, 50, 44, 22, N::ntStyle1, A::ag180, U'C', H::haRight, false, "NUTRI-SCORE"},
      {124, 50, 22, 44, N::ntStyle1, A::ag270, U'D', H::haLeft, true, "NUTRI-SCORE"},
      {5, 98, 22, 44, N::ntStyle2, A::ag0, U'E', H::haLeft, false, "NUTRI-SCORE"},
      {30, 98, 44, 22, N::ntStyle2, A::ag90, U'A', H::haCenter, true, "Fat & <Salt>"},
      {77, 98, 22, 44, N::ntStyle2, A::ag180, U'B', H::haRight, false, "NUTRI-SCORE"},
      {102, 98, 44, 22, N::ntStyle2, A::ag270, U'C', H::haCenter, false, "NUTRI-SCORE"},
  };
  for (const Panel& c : panels) {
    TPNDNutriScore& n = *TPNDFactory::AddBaseNutriScore(aDoc, mm(c.x), mm(c.y), mm(c.w), mm(c.h));
    n.SetNutriType(c.style);
    n.SetAngle(c.angle);
    n.SetValue(c.letter);
    n.SetTitleAlign(c.align);
    n.SetBlackWhite(c.bw);
    n.SetTitle(c.title);
    n.SetPenWidth(0.4f);
    n.SetColor(0xFF404040);
    n.SetBackColor(0xFFFFFFFF);
    n.SetTitleColor(0xFF506070);
    n.SetBaseRadio(static_cast<int32_t>(mm(3)));
    // Unlike the radius above, passed as a scaled integer, this one goes through the document's
    // GetVal first.
    n.SetInnerRadio(aDoc.GetVal(static_cast<int32_t>(mm(1)), false));
  }
}

}  // namespace pnd::test
