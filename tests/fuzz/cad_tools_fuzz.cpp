// Bytes read as a small drawing of straight and curved items (lines, arrow lines, polylines,
// polygons, rectangles, circles, ellipses, arcs, sectors and dimensions, with coordinates near the
// label or anywhere in the Int64 range, degenerate ones included) and a run of construction tools
// on it: trim, extend, join and offset copy, each with references and a pick from the input.
// After each application no bracket may be open and no arc may hold an angle that is not a
// number; one undo must give back the records of before and one redo those of after; undoing
// everything must give back the records the drawing started with (records compared by internal
// id: an undone deletion brings its item back on top).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/cad_facets.h"
#include "editing/edit_action.h"
#include "foundation/interfaces.h"
#include "foundation/rounding.h"
#include "tests/editing/cad_tool_driver.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/item_records.h"

using namespace pnd;

namespace {

using A = TQZLEdAction;

// Mostly on or near the label (a 16-bit value in 10 micrometre steps), sometimes any 64-bit value.
int64_t Coordinate(fuzz::TFuzzInput& in) {
  const uint8_t form = in.Take<uint8_t>();
  if (form % 8 == 0) return in.Take<int64_t>();
  return static_cast<int64_t>(in.Take<int16_t>()) * 10;
}

TPNDBaseItem* BuildItem(TPNDBaseLabel& doc, fuzz::TFuzzInput& in) {
  const uint8_t kind = in.Take<uint8_t>();
  int64_t c[6];
  for (int64_t& v : c) v = Coordinate(in);
  switch (kind % 10) {
    case 0: return doc.NewLine(c[0], c[1], c[2], c[3]);
    case 1: return doc.NewArrowLine(c[0], c[1], c[2], c[3]);
    case 2: return doc.NewPolyLine({c[0], c[1], c[2], c[3], c[4], c[5]});
    case 3: return doc.NewPolygon({c[0], c[1], c[2], c[3], c[4], c[5]});
    case 4: return doc.NewRectangle(c[0], c[1], c[2], c[3]);
    case 5: return doc.NewCircle(c[0], c[1], c[2]);
    case 6: return doc.NewEllipse(c[0], c[1], c[2], c[3]);
    case 7: return doc.NewArc3P(c[0], c[1], c[2], c[3], c[4], c[5]);
    case 8: return doc.NewSector(c[0], c[1], c[2], static_cast<float>(c[3] % 720), static_cast<float>(c[4] % 720));
    default: return doc.NewDim(c[0], c[1], c[2], c[3], c[4], c[5]);
  }
}

// The pick: mostly beside a point of one of the items, sometimes anywhere.
void Pick(const TPNDBaseLabel& doc, fuzz::TFuzzInput& in, int64_t& px, int64_t& py) {
  const uint8_t form = in.Take<uint8_t>();
  if (form % 4 == 0 || doc.ItemsCount() == 0) {
    px = Coordinate(in);
    py = Coordinate(in);
    return;
  }
  const TPNDBaseItem& item = doc.ItemAt(in.Take<uint8_t>() % doc.ItemsCount());
  const TQZLPto p = item.GetPoint(1 + in.Take<uint8_t>() % std::max<int>(1, item.NumPoints()));
  px = SatAdd(p.bX, in.Take<int16_t>());
  py = SatAdd(p.bY, in.Take<int16_t>());
}

void CheckItems(const TPNDBaseLabel& doc) {
  PND_FUZZ_REQUIRE(!doc.States().Contains(TPondariState::lsUpdating));
  for (int i = 0; i < doc.ItemsCount(); ++i) {
    if (const auto* arc = dynamic_cast<const IQZLCurveShape*>(&doc.ItemAt(i))) {
      PND_FUZZ_REQUIRE(std::isfinite(arc->CurveShape().startAngle) && std::isfinite(arc->CurveShape().endAngle));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  TAct::Clear();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  fuzz::TFuzzInput in(data, size);
  const int count = 1 + in.Take<uint8_t>() % 8;
  for (int i = 0; i < count; ++i) {
    try {
      BuildItem(*doc, in);
    } catch (const std::exception&) {
      // A polygon whose points the factory refuses is not built.
    }
  }
  doc->RecalcQueued();
  const std::vector<std::string> first = test::ItemRecordsByID(*doc);
  const size_t mark = doc->UndoMark();

  for (int step = 0; step < 12 && doc->ItemsCount() > 0; ++step) {
    const uint8_t op = in.Take<uint8_t>();
    if (step > 0 && in.Rest().empty()) break;
    static constexpr A kTools[] = {A::eaTrim, A::eaExtend, A::eaJoin, A::eaEquidist};
    const A tool = kTools[op % 4];
    std::vector<TPNDBaseItem*> refs;
    const int nRefs = 1 + (op / 4) % 3;
    for (int k = 0; k < nRefs; ++k) refs.push_back(&doc->ItemAt(in.Take<uint8_t>() % doc->ItemsCount()));
    int64_t px = 0, py = 0;
    Pick(*doc, in, px, py);
    const int64_t distance = Coordinate(in);
    const std::vector<std::string> before = test::ItemRecordsByID(*doc);
    const size_t stepMark = doc->UndoMark();
    try {
      test::ApplyCadTool(*doc, tool, refs, px, py, distance);
    } catch (const std::exception&) {
      // A refusal of the factory is allowed; what it leaves is checked below.
    }
    CheckItems(*doc);
    const std::vector<std::string> after = test::ItemRecordsByID(*doc);
    if (doc->UndoMark() == stepMark) {
      PND_FUZZ_REQUIRE(after == before);
      continue;
    }
    doc->Undo();
    PND_FUZZ_REQUIRE(test::ItemRecordsByID(*doc) == before);
    doc->Redo();
    PND_FUZZ_REQUIRE(test::ItemRecordsByID(*doc) == after);
  }
  for (int guard = 0; doc->UndoMark() > mark && guard < 100000; ++guard) doc->Undo();
  PND_FUZZ_REQUIRE(test::ItemRecordsByID(*doc) == first);
  TAct::Clear();
  return 0;
}
