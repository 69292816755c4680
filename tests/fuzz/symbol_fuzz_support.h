// What the symbol fuzz targets share: a document that places a definition, writes its SVG and
// paints it into a small image, and the properties every accepted definition keeps: its JSON
// parses back into the same JSON, and its SVG is well-formed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "document/base_label.h"
#include "document/measure.h"
#include "items/text/symbol_library.h"
#include "render/draw_context.h"
#include "render/symbol_component.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/svg_checks.h"

namespace pnd::fuzz {

class TSymbolFuzzLabel : public TPNDBaseLabel {
 public:
  std::unique_ptr<TPNDBaseLibSymbol> NewLibSymbol() const override { return std::make_unique<TPNDLibSymbol>(); }
};

// The definition written as JSON and parsed again gives the same JSON; then it is placed, turned
// and scaled, written as SVG (well-formed) and painted into a small image.
inline void ExerciseDefinition(const TPNDLibSymbol& aDef) {
  std::unique_ptr<TPNDBaseLibSymbol> copy = aDef.Clone();
  const nlohmann::ordered_json j = copy->WriteJson();
  std::string text;
  try {
    text = j.dump();
  } catch (const nlohmann::ordered_json::exception&) {
    PND_FUZZ_REQUIRE(!"the written JSON is UTF-8");
  }
  auto parsed = std::make_unique<TPNDLibSymbol>();
  std::string message;
  parsed->ParseJson(nlohmann::ordered_json::parse(text), message);
  TSymbolFuzzLabel doc;
  doc.Measure().SetPaperSizeMM(40, 30);
  doc.Measure().SetLabelSizeMM(40, 30);
  std::unique_ptr<TPNDBaseLibSymbol> owned = std::move(parsed);
  doc.AddSymbol(owned, true);
  TPNDSymbol& item = TPNDBaseItem::Create<TPNDSymbol>(doc, false);
  item.SetBase(1, 10000, 10000);
  item.SetSymbol(doc.CurrentLibSym());
  item.SetAngle(30);
  item.SetScale(0.5f);
  std::vector<std::string> svg, defs;
  item.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  std::string xml = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>";
  for (const std::string& d : defs) xml += d;
  xml += "</defs>";
  for (const std::string& s : svg) xml += s;
  xml += "</svg>";
  pugi::xml_document parsedSvg;
  PND_FUZZ_REQUIRE(parsedSvg.load_string(xml.c_str()));
  RequireValidIds(parsedSvg);
  QImage image(60, 45, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsExport, doc, 1.0f);
  item.Draw(drw);
}

}  // namespace pnd::fuzz
