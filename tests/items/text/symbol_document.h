// A document of symbol items for the SVG golden files, the file round trips and the painter
// comparison: one definition with every step kind (paths of lines, polylines, arcs and Bezier
// curves; texts in every alignment; sectors; shapes filled and not), placed twice, turned and
// scaled; two definitions that share a name, one without a name and one in inches, on two layers.
// Definitions and placements are in paper millimetres, so the drawing is the same on paper at
// every drawing scale: the millimetre definitions keep their paper size, the inch definition (which
// always follows the scale) grows with it. Symbol texts are placed by their own rule, divided by
// the drawing scale.
#pragma once

#include <memory>
#include <string>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "items/text/symbol_library.h"
#include "render/symbol_component.h"
#include "support/document_fixture.h"

namespace pnd::test {

class TSymbolLabel : public TTestLabel {
 public:
  std::unique_ptr<TPNDBaseLibSymbol> NewLibSymbol() const override { return std::make_unique<TPNDLibSymbol>(); }
  bool LoadLibSymbol(const std::string& aFile, const std::string& aKey, bool aByGuid) override {
    return LoadLibSymbolInto(*this, aFile, aKey, aByGuid);
  }
  // Re-creates a deleted symbol item from its record, as the component does.
  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override {
    const std::string bytes(aStream.begin(), aStream.end());
    TBinaryReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    reader.ReadInt32();
    TPNDSymbol::CreateFromStream(*this, version, TQZLReadType::rdNormal, reader);
  }

  // Adds a definition to the table (it becomes current) and returns it.
  TPNDLibSymbol& Define(std::unique_ptr<TPNDLibSymbol> aDef) {
    TPNDLibSymbol& ref = *aDef;
    std::unique_ptr<TPNDBaseLibSymbol> base = std::move(aDef);
    AddSymbol(base, true);
    return ref;
  }

  // A placement at paper millimetres (x, y).
  TPNDSymbol& Place(TPNDBaseLibSymbol* aDef, double x, double y, float aAngle = 0, float aScale = 1,
                    TPNDLayer* aLayer = nullptr) {
    TPNDSymbol& item = aLayer ? TPNDBaseItem::Create<TPNDSymbol>(*this, false, aLayer)
                              : TPNDBaseItem::Create<TPNDSymbol>(*this, false);
    const int64_t s = Measure().DrawScale();
    item.SetBase(1, static_cast<int64_t>(x * 1000) * s, static_cast<int64_t>(y * 1000) * s);
    item.SetSymbol(aDef);
    item.SetAngle(aAngle);
    item.SetScale(aScale);
    item.CalcBounds();
    return item;
  }
};

// Every step kind, about the origin, within 40 x 30 mm.
inline std::unique_ptr<TPNDLibSymbol> EveryStepDefinition(const std::string& aName) {
  auto d = TPNDLibSymbol::AddSymbol(aName, "Test", "", TQZLUnits::unMM, 0, 0);
  d->LineWidth(0.4f).ForeColor(0xFF202080).BackColor(0xFFFFE080).Filled(true);
  d->Rectangle(0, 0, 40, 30, 2);
  d->Filled(false).Rectangle(2, 2, 8, 6).Circle(15, 5, 3).Ellipse(25, 5, 4, 2);
  d->Filled(true).BackColor(0xFF80C080).Circle(35, 5, 3).Sector(8, 16, 5, 30, 240);
  d->Filled(false).Sector(20, 16, 5, 300, 90).LineType(TQZLineType::ii21).Line(27, 12, 38, 12);
  d->LineType(TQZLineType::iiSolid).RoundCap(true).Polyline({27, 14, 30, 18, 33, 14, 36, 18});
  d->Filled(true).BackColor(0xFF8080FF).Polygon({2, 22, 6, 19, 10, 22, 6, 25});
  d->Arc(12, 22, 15, 19, 18, 22).Bezier({20, 22, 22, 18, 26, 26, 28, 22}, false);
  d->Bezier({30, 26, 32, 20, 36, 20, 38, 26}, true);
  // A path joining a line, a polyline, an arc and a curve into one filled figure.
  d->BackColor(0xFFFFB0B0).Path(true).Line(2, 27, 6, 27).Polyline({6, 27, 8, 29}).Arc(8, 29, 10, 28.5f, 12, 29)
      .Bezier({12, 29, 13, 27, 14, 27, 15, 29}, false).Path(false);
  d->Path(false);  // a closing step without an open path is ignored
  d->FontName("Arial").FontHeight(2).FontColor(0xFF000000).FontBold(false).FontItalic(false)
      .FontUnderline(false);
  d->Text(20, 34, "T&<", TQZLHorzAlign::haCenter, TQZLVertAlign::vaBottom, 0);
  d->FontScale(1.5f).FontBold(true).Text(42, 2, "Bold", TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 0);
  d->FontScale(1).FontBold(false).Text(42, 12, "Mid", TQZLHorzAlign::haCenter, TQZLVertAlign::vaCenter, 0);
  d->Text(42, 24, "End", TQZLHorzAlign::haRight, TQZLVertAlign::vaBottom, 30);
  d->Text(42, 30, "Just", TQZLHorzAlign::haJustify, TQZLVertAlign::vaBottom, 0);
  d->LinkPoint(0, 15).LinkPoint(40, 15).SetNotDrawScaleB(true);
  return d;
}

inline std::unique_ptr<TPNDLibSymbol> SimpleDefinition(const std::string& aName, TQZLUnits aUnit, float aSize,
                                                       TAlphaColor aColor) {
  auto d = TPNDLibSymbol::AddSymbol(aName, "", "", aUnit, 0, 0);
  d->LineWidth(0.3f).ForeColor(aColor).BackColor(0xFFE0E0E0).Filled(true);
  d->Rectangle(0, 0, aSize, aSize).Line(0, 0, aSize, aSize).SetNotDrawScaleB(true);
  return d;
}

// The drawing on a 160 x 120 mm label at drawing scale aScale.
inline void BuildSymbols(TSymbolLabel& doc, int64_t aScale) {
  if (aScale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(aScale);
  }
  doc.Measure().SetPaperSizeMM(160, 120);
  doc.Measure().SetLabelSizeMM(160, 120);
  doc.BeginUpdate(true);
  TPNDLayer& second = TPNDLayer::Create(doc, "Second", 0xFF800000, 0xFFFFFFFF);
  // Fixed GUIDs keep the golden files stable.
  auto fixed = [](std::unique_ptr<TPNDLibSymbol> d, int n) {
    d->SetGuid("{00000000-0000-4000-8000-00000000000" + std::to_string(n) + "}");
    return d;
  };
  TPNDLibSymbol& every = doc.Define(fixed(EveryStepDefinition("Every \"step\" & kind"), 1));
  TPNDLibSymbol& twinA = doc.Define(fixed(SimpleDefinition("Twin", TQZLUnits::unMM, 8, 0xFF008000), 2));
  auto twin = SimpleDefinition("Twin", TQZLUnits::unMM, 8, 0xFF000080);
  twin->Circle(4, 4, 3);
  TPNDLibSymbol& twinB = doc.Define(fixed(std::move(twin), 3));
  TPNDLibSymbol& unnamed = doc.Define(fixed(SimpleDefinition("", TQZLUnits::unMM, 6, 0xFF804000), 4));
  // Inches follow the drawing scale: a quarter inch at scale 1, placed where it fits at 10 too.
  TPNDLibSymbol& inch = doc.Define(
      fixed(SimpleDefinition("Inch", TQZLUnits::unINCH, 0.25f * static_cast<float>(aScale), 0xFF404040), 5));
  doc.Place(&every, 10, 10);
  doc.Place(&every, 110, 15, 30, 0.8f, &second);
  doc.Place(&twinA, 10, 60);
  doc.Place(&twinB, 30, 60);
  doc.Place(&unnamed, 50, 60, 90);
  doc.Place(&inch, 70, 60, 0, 2);
  doc.Place(&every, 60, 75, 0, 1.2f, &second);
  doc.EndUpdate();
}

}  // namespace pnd::test
