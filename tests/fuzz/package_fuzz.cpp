// Packaging drawings as a damaged or hostile file carries them: a record after its type code
// (first byte even) or a JSON object (first byte odd), read through the component class's
// creators. Whatever is accepted is measured, written to SVG (well formed), painted and printed,
// and its record reads back to the same bytes; refused input raises the engine's own errors.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/package_component.h"
#include "render/render_startup.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

QGuiApplication* gApp = nullptr;

std::string RecordOf(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.TakeBytes();
}

void Exercise(TPondariVCL& doc, TPNDPackage& item) {
  item.Recalc(2);
  std::vector<std::string> svg, defs;
  item.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (const std::string& s : svg) text += s;
  text += "</svg>";
  pugi::xml_document xml;
  PND_FUZZ_REQUIRE(static_cast<bool>(xml.load_buffer(text.data(), text.size())));
  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (TQZLDrawState state : {TQZLDrawState::dsExport, TQZLDrawState::dsPrint}) {
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, doc);
    if (state == TQZLDrawState::dsPrint)
      item.Print(drw);
    else
      item.Draw(drw);
  }
  // The record reads back to the same bytes (apart from the id, renumbered in a new document).
  const std::string record = RecordOf(item);
  auto other = TPNDBaseLabel::Create<TPondariVCL>();
  TBinaryReader reader(record);
  PND_FUZZ_REQUIRE(reader.ReadInt32() == Ord(TQZLItemType::itPackage));
  TPNDPackage& copy = TPNDPackage::CreateFromStream(*other, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, reader);
  PND_FUZZ_REQUIRE(reader.AtEnd());
  PND_FUZZ_REQUIRE(RecordOf(copy).substr(8) == record.substr(8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  gApp = new QGuiApplication(*argc, *argv);
  StartupRender();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(100, 80);
  doc->Measure().SetLabelSizeMM(100, 80);
  TPNDPackage* item = nullptr;
  try {
    TPNDReadBracket bracket(*doc, false);
    if (data[0] % 2 == 0) {
      const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
      TBinaryReader reader(body);
      item = &TPNDPackage::CreateFromStream(*doc, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, reader);
    } else {
      const json object = json::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
      if (!object.is_object()) return 0;
      item = &TPNDPackage::CreateFromJson(*doc, TPNDBaseLabel::kFileVersion, object);
    }
    bracket.Commit(true);
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(doc->ItemsCount() == 0);
    return 0;
  }
  Exercise(*doc, *item);
  return 0;
}
