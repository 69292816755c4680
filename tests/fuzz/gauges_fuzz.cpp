// Level gauges, ratings and Nutri-Score labels as a damaged or hostile file carries them: the
// first byte picks the form (even: one binary record, odd: one JSON item object) and the length of
// the record; the rest is the JSON data the item is bound to. The item is created through the
// component's creation table, filled from the first record of the data, written to SVG, painted
// in preview and printed; its record reads back to the same bytes. Nothing may crash, hang or
// leak; refused input raises the engine's own errors.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/gauge_components.h"
#include "render/render_startup.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

QGuiApplication* gApp = nullptr;

// An SVG line without its font-family values and its element texts.
std::string WithoutNamesAndTexts(const std::string& aLine) {
  static const std::string kFont = "font-family=\"";
  std::string out;
  bool inText = false;
  for (size_t i = 0; i < aLine.size(); ++i) {
    if (aLine.compare(i, kFont.size(), kFont) == 0) {
      const size_t end = aLine.find('"', i + kFont.size());
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    if (aLine[i] == '<') inText = false;
    if (!inText) out += aLine[i];
    if (aLine[i] == '>') inText = true;
  }
  return out;
}

void Exercise(TPondariVCL& doc, TPNDBaseItem& item) {
  item.FillData(false);
  std::vector<std::string> svg, defs;
  item.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
  for (const std::string& line : svg) {
    // Bounded output: no not-a-number and no negative size. Font names and texts may say "nan"
    // or "inf"; the numbers are the rest.
    const std::string numbers = WithoutNamesAndTexts(line);
    if (numbers.find("nan") != std::string::npos || numbers.find("inf") != std::string::npos)
      std::fprintf(stderr, "%s\n", line.c_str());
    PND_FUZZ_REQUIRE(numbers.find("nan") == std::string::npos && numbers.find("inf") == std::string::npos);
    for (const char* size : {" r=\"-", " width=\"-", " height=\"-", " font-size=\"-"}) {
      if (line.find(size) != std::string::npos) std::fprintf(stderr, "%s\n", line.c_str());
      PND_FUZZ_REQUIRE(line.find(size) == std::string::npos);
    }
  }
  TBinaryWriter w;
  item.WriteData(w);
  auto other = TPNDBaseLabel::Create<TPondariVCL>();
  TBinaryReader r(w.Bytes());
  TPNDBaseItem* copy = CreateItemFromStream(*other, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r);
  PND_FUZZ_REQUIRE(copy != nullptr);
  TBinaryWriter again;
  copy->WriteData(again);
  PND_FUZZ_REQUIRE(again.Bytes().substr(8) == w.Bytes().substr(8));
  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (TQZLDrawState state : {TQZLDrawState::dsPreview, TQZLDrawState::dsPrint}) {
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, doc);
    if (state == TQZLDrawState::dsPrint)
      item.Print(drw);
    else
      item.Draw(drw);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  gApp = new QGuiApplication(*argc, *argv);
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 100000) return 0;
  const bool binary = data[0] % 2 == 0;
  const size_t length = std::min<size_t>(size - 3, static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8));
  const std::string record(reinterpret_cast<const char*>(data) + 3, length);
  const std::string rest(reinterpret_cast<const char*>(data) + 3 + length, size - 3 - length);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  TPNDBaseItem* item = nullptr;
  try {
    TPNDReadBracket bracket(*doc, true);
    if (binary) {
      TBinaryReader r(record);
      item = CreateItemFromStream(*doc, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r);
    } else {
      const json j = json::parse(record, nullptr, false);
      if (!j.is_object()) return 0;
      item = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j);
    }
  } catch (const EPondari&) {
    return 0;
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  if (item == nullptr) return 0;
  const TQZLItemType kind = item->ItemType();
  if (kind != TQZLItemType::itLevel && kind != TQZLItemType::itRank && kind != TQZLItemType::itNutriScore) return 0;
  try {
    doc->Data().SetJson(rest);
    doc->Data().SetDataSel("rows");
  } catch (const EPondari&) {
  }
  doc->Data().SetLinkData(true);
  try {
    doc->Data().PrepareData();
  } catch (const EPondari&) {
  }
  Exercise(*doc, *item);
  return 0;
}
