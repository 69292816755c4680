// Bytes read as straight and curved items of a document (lines, arrow lines, polylines,
// rectangles, polygons, circles, arcs and ellipses), near the label or anywhere in the Int64
// range, some hidden, some points then moved without any limit. The intersection search over them
// must give the same list through the plain all-pairs loop, through the spatial index and through
// the document's worker, and every point must name two searched items in list order; a limit on
// the points keeps the first ones.
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "component/pondari_vcl.h"
#include "editing/intersections.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/label_document.h"

using namespace pnd;

namespace {

std::vector<int64_t> Points(fuzz::TFuzzInput& in, int aCount) {
  std::vector<int64_t> p;
  for (int i = 0; i < 2 * aCount; ++i) p.push_back(in.TakeCoordinate());
  return p;
}

TPNDBaseItem* NewItem(TPNDBaseLabel& doc, uint8_t aKind, fuzz::TFuzzInput& in) {
  const auto c = [&] { return in.TakeCoordinate(); };
  switch (aKind % 9) {
    case 0: { const auto p = Points(in, 2); return doc.NewLine(p[0], p[1], p[2], p[3]); }
    case 1: { const auto p = Points(in, 2); return doc.NewArrowLine(p[0], p[1], p[2], p[3]); }
    case 2: return doc.NewPolyLine(Points(in, 2 + in.Take<uint8_t>() % 5));
    case 3: { const int64_t x = c(), y = c(); return doc.NewRectangle(x, y, c(), c()); }
    case 4: return doc.NewPolygon(Points(in, 3 + in.Take<uint8_t>() % 4));
    case 5: { const int64_t x = c(), y = c(); return doc.NewCircle(x, y, c()); }
    case 6: { const auto p = Points(in, 3); return doc.NewArc3P(p[0], p[1], p[2], p[3], p[4], p[5]); }
    case 7: {
      const int64_t x = c(), y = c(), r = c();
      return doc.NewArc(x, y, r, in.Take<int8_t>() / 16.0f, in.Take<int8_t>() / 16.0f);
    }
    default: { const int64_t x = c(), y = c(), rx = c(); return doc.NewEllipse(x, y, rx, c()); }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  auto doc = test::NewLabelDocument();
  fuzz::TFuzzInput in(data, size);
  for (int n = 0; n < 40 && !in.Rest().empty(); ++n) {
    const uint8_t kind = in.Take<uint8_t>(), flags = in.Take<uint8_t>();
    TPNDBaseItem* item = nullptr;
    try {
      item = NewItem(*doc, kind, in);
    } catch (const std::exception&) {
    }
    if (item == nullptr) continue;
    if (flags & 1) item->SetOptions({TQZLayerOp::lopPrint});
    if (flags & 2) {  // a point anywhere, past what the creation allows
      const int index = 1 + in.Take<uint8_t>() % std::max<int>(1, item->NumPoints());
      const int64_t x = in.Take<int64_t>(), y = in.Take<int64_t>();
      item->SetBase(index, x, y);
      item->CalcBounds();
    }
  }
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  std::vector<TIntSecPoint> plain, indexed;
  PND_FUZZ_REQUIRE(CrossSnapshot(shots, false, nullptr, plain));
  PND_FUZZ_REQUIRE(CrossSnapshot(shots, true, nullptr, indexed));
  PND_FUZZ_REQUIRE(plain == indexed);
  // A limit on the points keeps the first ones and says that it cut the list.
  const size_t cap = plain.size() / 2;
  std::vector<TIntSecPoint> first;
  const TCrossOutcome outcome = CrossSnapshot(shots, true, TCrossLimits{nullptr, cap}, first);
  PND_FUZZ_REQUIRE(first.size() == cap && std::equal(first.begin(), first.end(), plain.begin()));
  PND_FUZZ_REQUIRE((outcome == TCrossOutcome::coCapped) == (cap < plain.size()));
  std::map<int32_t, size_t> order;
  for (size_t i = 0; i < shots.size(); ++i) order[shots[i].InID] = i;
  for (const TIntSecPoint& p : plain)
    PND_FUZZ_REQUIRE(order.count(p.fID1) && order.count(p.fID2) && order[p.fID1] < order[p.fID2]);
  doc->CheckIntersetions();
  doc->WaitIntersections();
  PND_FUZZ_REQUIRE(doc->IntersectionPoints() == plain);
  return 0;
}
