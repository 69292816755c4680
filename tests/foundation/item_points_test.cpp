#include "foundation/item_points.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <utility>
#include <vector>

namespace pnd {
namespace {

void ExpectSame(const TItemPoints& a, const std::vector<TQZLPto>& b, int step) {
  ASSERT_EQ(a.size(), b.size()) << "step " << step;
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(a[i], b[i]) << "step " << step << ", point " << i;
  }
  const std::span<const TQZLPto> view = a;
  EXPECT_EQ(view.size(), b.size());
  EXPECT_EQ(a.ToVector(), b);
}

// The points behave as a vector of points does, whether they sit in the item or have spilled to
// the heap, through every change the items make: random edits checked against a vector model.
TEST(ItemPoints, BehaveAsAVectorInsideTheItemAndSpilledToTheHeap) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> op(0, 10);
  TItemPoints points;
  std::vector<TQZLPto> model;
  int64_t next = 1;
  auto fresh = [&] {
    ++next;
    return TQZLPto{next, -next};
  };
  for (int step = 0; step < 4000; ++step) {
    const size_t n = model.size();
    auto at = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(random); };
    switch (op(random)) {
      case 0: {
        const TQZLPto p = fresh();
        points.push_back(p);
        model.push_back(p);
        break;
      }
      case 1:
        if (n > 0) {  // a point of the chain itself, also when the push makes the chain move
          const size_t k = at(n - 1);
          points.push_back(points[k]);
          model.push_back(model[k]);
        }
        break;
      case 2: {
        const size_t k = at(n);
        if (n > 0) {  // a point of the chain itself, which the insertion shifts or moves
          const size_t j = at(n - 1);
          const TQZLPto p = model[j];
          points.insert(points.begin() + k, points[j]);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(k), p);
        } else {
          const TQZLPto p = fresh();
          points.insert(points.begin() + k, p);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(k), p);
        }
        break;
      }
      case 3:
        if (n > 0) {
          const size_t k = at(n - 1);
          points.erase(points.begin() + k);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
        }
        break;
      case 4: {
        const size_t a = at(n), b = at(n);
        const size_t lo = std::min(a, b), hi = std::max(a, b);
        points.erase(points.begin() + lo, points.begin() + hi);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(lo), model.begin() + static_cast<std::ptrdiff_t>(hi));
        break;
      }
      case 5: {
        const size_t count = at(12);
        points.resize(count);
        model.resize(count);
        break;
      }
      case 6: {
        const size_t count = at(9);
        const TQZLPto p = fresh();
        points.assign(count, p);
        model.assign(count, p);
        break;
      }
      case 7: {  // a copy, and a copy assigned over points of another length
        TItemPoints copy(points);
        ExpectSame(copy, model, step);
        TItemPoints other{fresh(), fresh(), fresh(), fresh(), fresh(), fresh()};
        other = points;
        ExpectSame(other, model, step);
        points = other;
        break;
      }
      case 8: {  // moved away and back: the source is left empty
        TItemPoints moved(std::move(points));
        ExpectSame(moved, model, step);
        EXPECT_TRUE(points.empty());  // NOLINT(bugprone-use-after-move): a moved-from chain is empty
        TItemPoints other{fresh()};
        other = std::move(moved);
        points = std::move(other);
        break;
      }
      case 9:
        if (n > 1) {  // assigned from a part of itself
          const size_t from = at(n - 1);
          points.assign(points.begin() + from, points.end());
          model.assign(model.begin() + static_cast<std::ptrdiff_t>(from), model.end());
        }
        break;
      default: {
        const std::vector<TQZLPto> source(at(7), fresh());
        points.assign(source.begin(), source.end());
        model = source;
        break;
      }
    }
    ExpectSame(points, model, step);
    if (HasFailure()) return;
  }
}

TEST(ItemPoints, HoldUpToFourInsideAndCompareByValue) {
  TItemPoints points;
  EXPECT_TRUE(points.empty());
  points.resize(4);
  const TQZLPto* inside = points.data();
  EXPECT_EQ(points[3], (TQZLPto{0, 0}));  // new points are (0, 0)
  points[2] = TQZLPto{5, 6};
  TItemPoints copy = points;
  EXPECT_EQ(copy, points);
  EXPECT_NE(copy.data(), points.data());
  points.push_back(TQZLPto{7, 8});  // the fifth point moves the chain to the heap
  EXPECT_NE(points.data(), inside);
  EXPECT_FALSE(copy == points);
  points.resize(4);
  EXPECT_EQ(copy, points);
  points.clear();
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(points.begin(), points.end());
}

}  // namespace
}  // namespace pnd
