// Flow-chart boxes, points and connectors as a damaged or hostile file carries them: a run of
// binary records (first byte even) or a JSON array of item objects (first byte odd), created
// through the component's creation table inside a read bracket, next to boxes and points already
// in the document. Whatever is accepted is recalculated, written to SVG, hit-tested over its
// bounds, painted and printed; every record written reads back to the same bytes. Nothing may
// crash, hang or leak; refused input raises the engine's own errors.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "render/chart_components.h"
#include "render/draw_context.h"
#include "render/render_startup.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

QGuiApplication* gApp = nullptr;

void Exercise(TPondariVCL& doc) {
  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    TPNDBaseItem& item = doc.ItemAt(i);
    std::vector<std::string> svg, defs;
    item.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
    const TQZLRect b = item.BoundsRect();
    for (int k = 0; k <= 4; ++k) {
      // Points across the bounds, formed wide: bounds may span the whole Int64 range.
      const auto across = [k](int64_t lo, int64_t hi) {
        const __int128 v = static_cast<__int128>(lo) + (static_cast<__int128>(hi) - lo) * k / 4;
        return static_cast<int64_t>(v);
      };
      const int64_t x = across(b.Left, b.Right), y = across(b.Top, b.Bottom);
      (void)item.PickTest(x, y, 500, false);
      if (auto* link = dynamic_cast<IQZLLink*>(&item)) {
        TQZLink hit;
        (void)link->CheckLink(x, y, hit);
      }
    }
    TBinaryWriter w;
    try {
      item.WriteData(w);
    } catch (const ERangeError&) {
      continue;  // a route its record cannot count
    }
    // The record reads back into the same bytes (apart from the id, renumbered in a new document).
    auto other = TPNDBaseLabel::Create<TPondariVCL>();
    TBinaryReader r(w.Bytes());
    TPNDBaseItem* copy = CreateItemFromStream(*other, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r);
    PND_FUZZ_REQUIRE(copy != nullptr);
    TBinaryWriter again;
    copy->WriteData(again);
    PND_FUZZ_REQUIRE(again.Bytes().substr(8) == w.Bytes().substr(8));
  }
  for (TQZLDrawState state : {TQZLDrawState::dsExport, TQZLDrawState::dsPrint}) {
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, doc);
    for (int i = 0; i < doc.ItemsCount(); ++i) {
      if (state == TQZLDrawState::dsPrint)
        doc.ItemAt(i).Print(drw);
      else
        doc.ItemAt(i).Draw(drw);
    }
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
  if (size < 1 || size > 200000) return 0;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  doc->SetEditorMode(TQZLEditorMode::emFlowChart);
  // Ends for the connectors of the input: internal ids 1 to 4.
  TPNDFactory::AddBaseFlow(*doc, 10000, 10000, 30000, 20000, TQZLFlowType::ftDecision);
  TPNDFactory::AddBaseFlow(*doc, 100000, 80000, 40000, 20000, TQZLFlowType::ftEllipse);
  TPNDFactory::AddBasePoint(*doc, 150000, 20000);
  TPNDFactory::AddBaseText(*doc, 5000, 140000);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    TPNDReadBracket bracket(*doc, true);
    if (data[0] % 2 == 0) {
      TBinaryReader r(input);
      for (int n = 0; n < 64 && r.Remaining() > 0; ++n)
        if (CreateItemFromStream(*doc, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r) == nullptr) break;
    } else {
      const json items = json::parse(input, nullptr, false);
      if (!items.is_array()) return 0;
      int n = 0;
      for (const json& item : items) {
        if (!item.is_object() || ++n > 64) continue;
        CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, item);
      }
    }
    bracket.Commit(false);
  } catch (const EPondari&) {
    return 0;
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  Exercise(*doc);
  return 0;
}
