// The background intersection search: the crossing points it publishes, what the curve kinds tell
// it, the copy of the items that a run works on, and the worker that runs it.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/large_pages.h"
#include "foundation/points.h"

namespace pnd {

// A crossing point of two items found by the background intersection search.
struct TIntSecPoint {
  TQZLPto64 fPoint;
  int32_t fID1 = 0;  // internal id of the item earlier in the document's item list
  int32_t fID2 = 0;  // internal id of the later one
  bool operator==(const TIntSecPoint&) const = default;
};

// A circle, arc or ellipse as the search crosses it: the centre, the two radii (equal for circles
// and arcs) and, for an arc, its angles in radians and its direction.
struct TQZLCurveShape {
  int64_t cx = 0, cy = 0;
  int64_t rx = 0, ry = 0;
  double startAngle = 0, endAngle = 0;
  bool clockWise = false;
};

// Answered by the curve kinds, which live above the document.
class IQZLCurveShape {
 public:
  virtual TQZLCurveShape CurveShape() const = 0;

 protected:
  ~IQZLCurveShape() = default;
};

// How a kind takes part in the search.
enum class TIntersectClass : uint8_t { icSegments, icCircle, icArc, icEllipse };

struct TIntersectSegment {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One visible item as a run sees it: its class, its internal id, its straight segments (an
// ellipse's chords) and, for a circle, an arc or an ellipse, its curve. A view into the snapshot
// that holds it, valid while the snapshot is neither changed nor gone.
struct TIntersectShape {
  TIntersectClass kind = TIntersectClass::icSegments;
  int32_t InID = 0;
  std::span<const TIntersectSegment> segments;
  const TQZLCurveShape& curve;  // of a segment kind: all zero
};

// The copy of the visible items that a run works on, made on the main thread when the run is asked
// for: the worker never reads an item, which the main thread may change or free meanwhile.
//
// The segments of all shapes lie in one list and the curves in another, each shape naming its
// ranges: a load takes an entry for each item as it reads it, and a line's entry and segment take
// 52 bytes, where one record able to hold any shape would take 224 for every item.
class TIntersectSnapshot {
 public:
  size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }
  TIntersectShape operator[](size_t aIndex) const;

  // A shape of aCount straight segments, zero: the caller fills them through the pointer, which
  // holds until the next shape is added.
  TIntersectSegment* AddSegments(int32_t aInID, size_t aCount);
  // A circle, an arc or an ellipse; an ellipse carries its chords (EllipseChords) as segments.
  void AddCurve(TIntersectClass aKind, int32_t aInID, const TQZLCurveShape& aCurve);
  // Keeps the first aCount shapes.
  void Truncate(size_t aCount);
  // Room for about aShapes more shapes of the commonest kinds, in large pages when that is large.
  void Reserve(size_t aShapes);

 private:
  struct TEntry {
    TIntersectClass kind;
    int32_t InID;
    uint32_t firstSegment, segmentCount;
    uint32_t curve;  // the index in fCurves; of a segment kind, the count of curves before it
  };
  static uint32_t Index(size_t aAt);

  // A load fills them item by item: big ones lie in large pages that the next load reuses.
  std::vector<TEntry, TLargeListAllocator<TEntry>> fEntries;
  std::vector<TIntersectSegment, TLargeListAllocator<TIntersectSegment>> fSegments;
  std::vector<TQZLCurveShape, TLargeListAllocator<TQZLCurveShape>> fCurves;
};

// The ellipse's chords: chord k from the outline point at angle k pi/36 to the one at (k+1) pi/36.
inline constexpr int kEllipseChords = 72;
std::vector<TIntersectSegment> EllipseChords(const TQZLCurveShape& aEllipse);

// The crossing points of one pair, A earlier in the item list than B, appended to aList.
void IntersectItemPair(const TIntersectShape& A, const TIntersectShape& B, std::vector<TIntSecPoint>& aList);

// What bounds a run. A set stop flag ends it within a few milliseconds, whatever it is doing.
// maxPoints bounds the list; maxCandidates bounds the pairs of a straight item and a curve that
// the index holds at once (4 bytes each). A run that reaches either limit ends early and keeps
// what it has found.
struct TCrossLimits {
  const std::atomic<bool>* stop = nullptr;
  size_t maxPoints = 10'000'000;
  size_t maxCandidates = 20'000'000;
};

enum class TCrossOutcome : uint8_t {
  coComplete,  // every crossing is listed
  coStopped,   // the stop flag ended the run; the list is incomplete
  coCapped,    // a limit ended the run; the list is incomplete
};

// What an indexed run's search along the straight items' lines did: the curves the index offered
// to the lines (a curve once per straight item at most) and the pairs of a straight item and a
// curve whose line meets the curve's box. Tells how many offers were wasted.
struct TCrossWork {
  size_t lineOffers = 0;
  size_t linePairs = 0;
};

// Every pair of the snapshot in list order, appended to aList. With aIndexed a spatial index
// skips pairs that cannot yield a point; the list is the same either way. aWork, when given,
// receives the work of the index.
//
// A capped indexed run lists the crossings of the first K items of the snapshot, K as large as
// the candidate limit allows, in the order of the complete list, and of those the first
// maxPoints: a complete run over a document of its first K items would list the same points.
TCrossOutcome CrossSnapshot(const TIntersectSnapshot& aSnapshot, bool aIndexed, const TCrossLimits& aLimits,
                            std::vector<TIntSecPoint>& aList, TCrossWork* aWork = nullptr);
// The same without limits but the stop flag; false when aStop ended the run.
bool CrossSnapshot(const TIntersectSnapshot& aSnapshot, bool aIndexed, const std::atomic<bool>* aStop,
                   std::vector<TIntSecPoint>& aList);

// The document's worker: one std::thread, started for one run and joined by the document on the
// main thread; it never frees itself. Tests may hold a run at its start.
class TIntersectThread {
 public:
  TIntersectThread() = default;
  ~TIntersectThread();
  TIntersectThread(const TIntersectThread&) = delete;
  TIntersectThread& operator=(const TIntersectThread&) = delete;

  // Starts aBody on a new thread; the previous one must have been joined.
  void Start(std::function<void()> aBody);
  // A worker exists that has not been joined yet.
  bool Exists() const { return fThread.joinable(); }
  // Neither asked to terminate nor finished.
  bool IsRunning() const { return Exists() && !fTerminated.load() && !fFinished.load(); }
  bool Finished() const { return fFinished.load(); }
  void Terminate();
  bool Terminated() const { return fTerminated.load(); }
  const std::atomic<bool>& TerminateFlag() const { return fTerminated; }
  void Join();
  // While held, a started run waits at its start until released or terminated.
  void Hold(bool aHold);
  // The worker's side of the hold.
  void PassHold();

 private:
  std::thread fThread;
  std::atomic<bool> fTerminated{false}, fFinished{false};
  std::mutex fHoldLock;
  std::condition_variable fHoldCond;
  bool fHold = false;
};

}  // namespace pnd
