// A table record as a damaged or hostile file carries it: a binary record (first byte even) or a
// JSON object (first byte odd), its length in the next four bytes, then JSON data for the rest of
// the input. The table is created through the component's creation table, laid out, filled from
// the data (its detail named "L" of the source "M" when the record names none), laid out for
// print, painted for export and printed. Its record reads back to the same bytes. Nothing may
// crash, hang or leak, no layout may pass its line positions, and painting leaves the table's
// layout as it was.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/render_startup.h"
#include "render/table_component.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;
using json = nlohmann::ordered_json;

namespace {

QGuiApplication* gApp = nullptr;

std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.Bytes();
}

void CheckBounds(const TPNDTable& t) {
  PND_FUZZ_REQUIRE(t.LineCount() >= 0 && t.LineCount() <= TPNDBaseTable::kMaxLines);
  PND_FUZZ_REQUIRE(t.PrintCount() >= 0 && t.PrintCount() <= TPNDBaseTable::kMaxLines);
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
  fuzz::TFuzzInput in(data, size);
  const uint8_t form = in.Take<uint8_t>();
  const uint32_t length = in.Take<uint32_t>();
  const std::string rest = in.Rest();
  const std::string record = rest.substr(0, std::min<size_t>(length, rest.size()));
  const std::string dataText = rest.substr(record.size());

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(120, 90);
  doc->Measure().SetLabelSizeMM(120, 90);
  TPNDTable* table = nullptr;
  try {
    TPNDBaseItem* item = nullptr;
    if (form % 2 == 0) {
      TBinaryReader r(record);
      item = CreateItemFromStream(*doc, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r);
    } else {
      const json object = json::parse(record, nullptr, false);
      if (!object.is_object()) return 0;
      item = CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, object);
    }
    table = dynamic_cast<TPNDTable*>(item);
  } catch (const EPondari&) {
    return 0;
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  if (table == nullptr) return 0;
  const std::string once = Record(*table);
  {
    auto other = TPNDBaseLabel::Create<TPondariVCL>();
    TBinaryReader r(once);
    TPNDBaseItem* copy = CreateItemFromStream(*other, TPNDBaseLabel::kFileVersion, TQZLReadType::rdNormal, r);
    PND_FUZZ_REQUIRE(copy != nullptr);
    PND_FUZZ_REQUIRE(Record(*copy).substr(8) == once.substr(8));
  }
  table->Recalc(2);
  CheckBounds(*table);

  TPNDData& d = doc->Data();
  try {
    d.SetJson(dataText);
    d.SetDataSel("M");
    d.SetLinkData(true);
    d.PrepareData();
  } catch (const EPondari&) {
  } catch (const nlohmann::json::exception&) {
  }
  if (table->Detail().empty()) table->SetDetail("L");

  QImage image(96, 72, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  try {
    const std::string before = Record(*table);
    for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport, TQZLDrawState::dsPrint}) {
      QPainter painter(&image);
      TPNDDraw drw;
      FillDrawContext(drw, painter, state, *doc);
      const int lines = table->LineCount();
      if (state == TQZLDrawState::dsPrint) table->Print(drw);
      else table->Draw(drw);
      PND_FUZZ_REQUIRE(table->DrawState() == TQZLDrawState::dsLabel);
      PND_FUZZ_REQUIRE(table->LineCount() == lines);
    }
    PND_FUZZ_REQUIRE(Record(*table) == before);
    table->FillData(true);
    CheckBounds(*table);
  } catch (const EPondari&) {
    // a data value the detail cannot give
  }
  return 0;
}
