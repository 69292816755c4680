// The interactive editor's action state: the active tool, the pick it waits for, the points picked
// so far, what a drag moves and the captions that describe it. There is one editor state per
// process, shared by every document, so every member is static.
//
// Thread safety: the editor runs on the main thread. Painters on export and print threads may read
// the active tool, so CurAction is atomic; everything else is main-thread only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/enums.h"
#include "foundation/points.h"
#include "foundation/records.h"

namespace pnd {

class TAct {
 public:
  TAct() = delete;

  static inline std::atomic<TQZLEdAction> CurAction{TQZLEdAction::eaNone};
  static inline TQZLEdAction LastAction = TQZLEdAction::eaNone;
  static inline TQZLEdState State = TQZLEdState::edPickPoint;
  static inline TQZLStEditor StateEditor = TQZLStEditor::seDraw;
  static inline uint8_t Feedback = 0;  // outline code of the step in progress, 0..27
  static inline TQZLMoveType MoveType = TQZLMoveType::mtNone;
  // Handle index of a move; while a connector is drawn, its source anchor index.
  static inline int16_t FromPos = 0;
  static inline int32_t FromID = 0;  // InID of a drawn connector's source item
  static inline int32_t ToID = 0;    // InID of its target item
  static inline int16_t ToPos = 0;   // its target anchor index
  static inline TQZLFlowType FlowType{};
  static inline TQZLinkType LinkType{};
  static inline std::vector<TQZLBPoint> Points;     // picks of the current tool, base points
  static inline std::array<TQZLPickPoint, 3> Picks;  // references 1..3 (stored at 0..2)

  // Returns every member to its process-start value (no tool, zero points); for tests and for a
  // host that starts over.
  static void Clear();

  static TQZLSInfo Reset();
  static TQZLSInfo ResetPoly();
  static TQZLSInfo ResetPos();
  static TQZLSInfo SetCurAction(TQZLEdAction aValue);
  static TQZLSInfo SetActionState(TQZLEdAction aAction, TQZLEdState aState);
  static TQZLSInfo SetState(TQZLEdState aState);
  static void SetStateEditor(TQZLStEditor aState);
  static TQZLSInfo SetMove(TQZLMoveType aType, int16_t aPos);
  static TQZLSInfo SetLastAction();
  static TQZLSInfo AddPoint(int64_t aX, int64_t aY);
  static TQZLSInfo AddLink(int32_t ID, int16_t aPos);
  static TQZLSInfo NextStep(bool Right);
  static TQZLSInfo AddPointInt(int64_t bX, int64_t bY, int32_t iX, int32_t iY);
  static TQZLSInfo AddPointSin(int64_t bX, int64_t bY, float sX, float sY);

  static int32_t NumPoints() { return static_cast<int32_t>(Points.size()); }
  // Distance between two picked points, rounded half to even; both indexes below NumPoints.
  static int64_t Distance(int32_t Index1, int32_t Index2);
  // Sorts the first three points by ascending X (stable for equal X); needs three points.
  static void OrderPointsArc();

  // These write reference record 1 whatever the index (its one use passes 1).
  static void DataBase(int16_t aIndex, int64_t bX, int64_t bY);
  static void DataInt(int16_t aIndex, int32_t iX, int32_t iY);
  static void DataSingle(int16_t aIndex, float sX, float sY);
  static void DataPto(int16_t aIndex, int64_t bX, int64_t bY, int32_t iX, int32_t iY, float sx, float sy);

  // The picked point with that 0-based index, which must be below NumPoints.
  static int64_t PointX(int32_t aIndex) { return Points.at(static_cast<size_t>(aIndex)).X; }
  static int64_t PointY(int32_t aIndex) { return Points.at(static_cast<size_t>(aIndex)).Y; }
  // Parts of reference record 1..3; 0 for any other index.
  static int64_t BaseX(int32_t aIndex);
  static int64_t BaseY(int32_t aIndex);
  static int32_t IntX(int32_t aIndex);
  static int32_t IntY(int32_t aIndex);
  static float SinX(int32_t aIndex);
  static float SinY(int32_t aIndex);

  // The captions of the current action and state.
  static TQZLSInfo StatusTexts();
  // Top-left corner to point 0, bottom-right to point 1.
  static void SortCorners();
  // Applies the tool's initial picking state.
  static void InitState();
};

}  // namespace pnd
