// The component's class of the symbol item: replays its definition on the screen, export and
// printer canvases, and measures the faces of its texts for the SVG writer.
#pragma once

#include "items/text/symbol_item.h"
#include "render/component_creators.h"

namespace pnd {

class TPNDDraw;
class TPNDLibSymbol;

class TPNDSymbol : public TPNDBaseSymbol, public TComponentCreators<TPNDSymbol> {
 public:
  using TPNDBaseSymbol::TPNDBaseSymbol;
  void Draw(TPNDBaseDraw& drw) override;
  void Print(TPNDBaseDraw& drw) override;
  // Replays aSymbol on the screen canvas of dr in its current transform; aScale is the scale the
  // canvas applies already (pens keep their width unless the definition scales them).
  static void DrawSymbol(TPNDDraw& dr, const TPNDLibSymbol* aSymbol, float aScale);

 protected:
  TSVGFace SymbolTextFace(const std::string& aFont, bool aBold, bool aItalic) const override;
};

}  // namespace pnd
