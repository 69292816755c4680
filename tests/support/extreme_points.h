// Items at the ends of the Int64 range. A valid drawing at the largest scales reaches those
// coordinates, and a damaged file may hold any of them; reading must keep them, and nothing that
// combines them with sizes, gaps or each other may overflow. Under the sanitizer build an overflow
// aborts the test program, so these helpers only drive the operations and check what must hold
// whatever the values: the points read back as written and the bounds stay ordered.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/item_base.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"
#include "foundation/exceptions.h"
#include "foundation/points.h"
#include "foundation/records.h"

namespace pnd::test {

inline constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
inline constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Two points at the extremes: equal, spanning the whole range either way, and mixed axes.
struct TExtremePair {
  const char* name;
  TQZLPto a, b;
};
inline const std::vector<TExtremePair>& ExtremePairs() {
  static const std::vector<TExtremePair> pairs{
      {"both at max", {kInt64Max, kInt64Max}, {kInt64Max, kInt64Max}},
      {"both at min", {kInt64Min, kInt64Min}, {kInt64Min, kInt64Min}},
      {"min to max", {kInt64Min, kInt64Min}, {kInt64Max, kInt64Max}},
      {"max to min", {kInt64Max, kInt64Max}, {kInt64Min, kInt64Min}},
      {"mixed axes", {kInt64Min, kInt64Max}, {kInt64Max, kInt64Min}},
      {"max beside zero", {kInt64Max, 0}, {0, kInt64Max}},
      {"min beside zero", {0, kInt64Min}, {kInt64Min, 0}},
  };
  return pairs;
}

// Sets every point of aItem: the first to a, all others to b.
inline void PlaceAt(TPNDBaseItem& aItem, const TExtremePair& aPair) {
  for (int i = 1; i <= aItem.NumPoints(); ++i) aItem.SetPoint(i, i == 1 ? aPair.a : aPair.b);
}

// The first points as a read left them must be the ones written (a plain read keeps them exactly);
// aCount 0 checks them all and the point count too.
inline void ExpectPoints(const TPNDBaseItem& aItem, const TQZLPtoA& aWritten, const char* aCase, size_t aCount = 0) {
  if (aCount == 0) {
    ASSERT_EQ(aItem.Points().size(), aWritten.size()) << aCase;
    aCount = aWritten.size();
  }
  ASSERT_GE(aItem.Points().size(), aCount) << aCase;
  for (size_t i = 0; i < aCount; ++i) {
    EXPECT_EQ(aItem.Points()[i].bX, aWritten[i].bX) << aCase << " point " << i + 1;
    EXPECT_EQ(aItem.Points()[i].bY, aWritten[i].bY) << aCase << " point " << i + 1;
  }
}

// Drives the geometry and output operations every kind answers: sizes and bounds, hit and
// rectangle tests, every snap kind, the extents, the centre, and the JSON, stream and SVG
// writers at every export type. aOrdered: the bounds must come out normalised.
inline void ExerciseAtExtremes(TPNDBaseItem& aItem, const char* aCase, bool aOrdered = true) {
  SCOPED_TRACE(aCase);
  aItem.CalcSize();
  aItem.Recalc(2);
  aItem.CalcBounds();
  const TQZLRect b = aItem.BoundsRect();
  if (aOrdered) {
    EXPECT_LE(b.Left, b.Right);
    EXPECT_LE(b.Top, b.Bottom);
  }

  std::vector<TQZLPto> picks{{0, 0},           {kInt64Max, kInt64Max}, {kInt64Min, kInt64Min},
                             {kInt64Min, kInt64Max}, {kInt64Max, kInt64Min}, {b.Left, b.Top},
                             {b.Right, b.Bottom}};
  for (const TQZLPto& p : aItem.Points()) picks.push_back(p);
  const int32_t gaps[] = {0, 500, std::numeric_limits<int32_t>::max()};
  for (const TQZLPto& p : picks) {
    for (int32_t gap : gaps) {
      aItem.PickTest(p.bX, p.bY, gap, false);
      aItem.PickTest(p.bX, p.bY, gap, true);
      for (int s = 0; s < EnumTraits<TQZLSnap>::count; ++s) {
        TQZLRef fresh;
        aItem.SearchPoint(p.bX, p.bY, gap, static_cast<TQZLSnap>(s), fresh);
        TQZLRef last;
        last.lbX = p.bX == kInt64Max ? kInt64Min : kInt64Max;
        last.lbY = p.bY;
        aItem.SearchPoint(p.bX, p.bY, gap, static_cast<TQZLSnap>(s), last);
      }
    }
  }

  const TQZLRect rects[] = {TQZLRect::Create(0, 0, 100000, 100000),
                            TQZLRect::Create(kInt64Min, kInt64Min, kInt64Max, kInt64Max),
                            TQZLRect::Create(kInt64Max, kInt64Max, kInt64Max, kInt64Max), b};
  for (const TQZLRect& r : rects) {
    aItem.InRect(r, false);
    aItem.InRect(r, true);
  }

  // Unset extents (-1), extents at both ends, and extents already holding the item.
  const int64_t starts[] = {-1, 0, kInt64Min, kInt64Max};
  for (int64_t s : starts) {
    int64_t minX = s, maxX = s, minY = s, maxY = s;
    aItem.CheckFit(minX, maxX, minY, maxY);
  }
  // The document's stand-in kinds leave the centre and SVG to a kind of their own.
  try {
    aItem.CenterPoint();
  } catch (const EAbstractError&) {
  }

  const std::string json = aItem.WriteJson().dump();
  EXPECT_FALSE(json.empty());
  TBinaryWriter writer;
  aItem.WriteData(writer);
  EXPECT_FALSE(writer.Bytes().empty());
  for (int e = 0; e < EnumTraits<TQZLExportSVG>::count; ++e) {
    for (float factor : {1.0f, 2.5f}) {
      std::vector<std::string> svg, defs;
      try {
        aItem.WriteSVG(svg, defs, static_cast<TQZLExportSVG>(e), factor, true);
      } catch (const EAbstractError&) {
      }
    }
  }
}

}  // namespace pnd::test
