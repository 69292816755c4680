// Records of the document's own kinds (the point, the two-dimensional kind, polylines and polygons
// of the item base) at the ends of the Int64 range: read as written, then measured, hit, snapped,
// fitted and written again without any overflow. A paste moves them one step on and the other moves
// and quarter turns saturate.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/point_item.h"
#include "foundation/binary_stream.h"
#include "tests/support/document_fixture.h"
#include "tests/support/extreme_points.h"

namespace pnd::test {
namespace {

using K = TQZLItemType;

// One common record (no fields of a kind) with the given points, a thick pen so that the half
// pen counts in the extents, and an Int32 count of records in front, as a copy buffer holds it.
std::string Buffer(K aType, const TQZLPtoA& aPoints, int32_t aPenWidth) {
  TBinaryWriter w;
  w.WriteInt32(1);
  w.WriteInt32(Ord(aType));
  w.WriteInt32(1);
  w.WriteString("Extreme");
  w.WriteInt16(0);
  w.WriteUInt32(0xFF000000);
  w.WriteInt32(aPenWidth);
  w.WriteInt32(0);
  w.WriteInt32(0x0F);
  w.WriteInt16(static_cast<int16_t>(aPoints.size()));
  for (const TQZLPto& p : aPoints) {
    w.WriteInt64(p.bX);
    w.WriteInt64(p.bY);
  }
  // The 2D kind's fill fields; the other kinds stop before them.
  if (aType == K::itRectangle) {
    w.WriteBoolean(true);
    w.WriteUInt32(0xFFFFFFFF);
  }
  return w.TakeBytes();
}

TEST(ExtremePoints, DocumentKindsReadMeasureHitAndWriteWithoutOverflow) {
  struct Kind {
    K type;
    int points;  // how many the record holds
  };
  const Kind kinds[] = {{K::itPoint, 1}, {K::itRectangle, 2}, {K::itPolyLine, 3}, {K::itPolygon, 4}};
  for (const Kind& kind : kinds) {
    for (const TExtremePair& pair : ExtremePairs()) {
      const std::string name = std::string(ItemTypeName(kind.type)) + ", " + pair.name;
      TQZLPtoA points;
      for (int i = 0; i < kind.points; ++i) points.push_back(i % 2 == 0 ? pair.a : pair.b);
      for (int32_t pen : {100, std::numeric_limits<int32_t>::max()}) {
        auto doc = TPNDBaseLabel::Create<TItemLabel>();
        const std::string buffer = Buffer(kind.type, points, pen);

        TPNDBaseItem& read = *doc->Paste(buffer, TQZLReadType::rdNormal).at(0);
        ExpectPoints(read, points, name.c_str());
        ExerciseAtExtremes(read, name.c_str());
        read.GetSegmentIndex(kInt64Max, kInt64Min, 500);
        for (int i = 1; i <= read.NumRefPoints(); ++i) {
          TQZLPto ref;
          read.GetRefPoint(i, ref);
        }
        for (int axis = 0; axis < 2; ++axis) {
          int64_t lo = 0, hi = 0;
          read.SpaceExtent(axis, lo, hi);
        }

        // A paste lies one step further on: points at the upper end stay there.
        TPNDBaseItem& pasted = *doc->Paste(buffer).at(0);
        for (size_t i = 0; i < points.size(); ++i) {
          const TQZLPto& p = pasted.Points()[i];
          EXPECT_GE(p.bX, points[i].bX) << name;
          EXPECT_GE(p.bY, points[i].bY) << name;
          if (points[i].bX == kInt64Max) {
            EXPECT_EQ(p.bX, kInt64Max) << name;
          }
        }
        ExerciseAtExtremes(pasted, name.c_str());
      }
    }
  }
}

TEST(ExtremePoints, MovesAndQuarterTurnsSaturate) {
  const TQZLPtoA points{{kInt64Min, kInt64Max}, {kInt64Max, kInt64Min}};
  const std::string buffer = Buffer(K::itRectangle, points, 100);
  auto doc = TPNDBaseLabel::Create<TItemLabel>();
  const auto fresh = [&]() -> TPNDBaseItem& { return *doc->Paste(buffer, TQZLReadType::rdNormal).at(0); };

  // A whole move: each coordinate moves by the step or stops at the end of the range.
  TPNDBaseItem& moved = fresh();
  moved.MoveBase(TQZLMoveOpt::moAll, true, 1000, 1000, 0, 0);
  EXPECT_EQ(moved.GetPoint(1), (TQZLPto{kInt64Min + 1000, kInt64Max}));
  EXPECT_EQ(moved.GetPoint(2), (TQZLPto{kInt64Max, kInt64Min + 1000}));
  moved.MoveBase(TQZLMoveOpt::moAll, true, kInt64Min, kInt64Min, 0, 0);
  EXPECT_EQ(moved.GetPoint(1), (TQZLPto{kInt64Min, -1}));
  EXPECT_EQ(moved.GetPoint(2), (TQZLPto{-1, kInt64Min}));

  // Onto the grid: the line after the largest one would lie beyond the range.
  TPNDBaseItem& gridded = fresh();
  gridded.MoveBase(TQZLMoveOpt::moAll, true, 1000, 1000, 1000, 1000);
  EXPECT_EQ(gridded.GetPoint(1).bY, kInt64Max);
  EXPECT_EQ(gridded.GetPoint(2).bX, kInt64Max);

  // A handle drag without target moves the corner by the step, saturating.
  TPNDBaseItem& dragged = fresh();
  dragged.MoveBase(TQZLMoveOpt::moBotRight, true, kInt64Max, kInt64Max, -1, -1);
  EXPECT_EQ(dragged.GetPoint(2), (TQZLPto{kInt64Max, -1}));

  // Pending moves, moves in document units and quarter turns only have to stay defined.
  TPNDBaseItem& other = fresh();
  other.CalcGridMove(1000, 1000, true, true);
  other.CalcGridMove(1000, 1000, false, false);
  other.CalcMoveTo(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  other.Move(1e30f, -1e30f, TQZLMoveOpt::moAll);
  other.Move(-1e30f, 1e30f, TQZLMoveOpt::moRight);
  TPNDBaseItem& turned = fresh();
  turned.RotateLeft();
  turned.RotateRight();
  turned.RotateRight();
  ExerciseAtExtremes(turned, "turned");
}

}  // namespace
}  // namespace pnd::test
