// The changes a document reports to its observers. They travel as a byte; observers that are
// compiled against another version of this list still see the same numbers.
#pragma once

#include <cstdint>

#include "foundation/enum_set.h"

namespace pnd {

enum class TQZChangeKind : uint8_t {
  ckInfo,              // 0: label size, to editors
  ckBackColor,         // 1
  ckAlignMarks,        // 2
  ckMeasure,           // 3: collapsed to one delivery per update bracket
  ckSelectionMoved,    // 4
  ckUnits,             // 5
  ckRepaint,           // 6
  ckEditStep,          // 7
  ckSelection,         // 8
  ckItemPicked,        // 9
  ckSelectionCleared,  // 10
  ckAction,            // 11
  ckActionReset,       // 12
  ckItemProps,         // 13
  ckOpenDialog,        // 14
  ckUnused15,          // 15: never sent
  ckPointInfo,         // 16
  ckTextEdit,          // 17
  ckTextSelected,      // 18
  ckMoveStart,         // 19
  ckNeedSymbol         // 20
};
PND_ENUM_COUNT(TQZChangeKind, 21);

// The byte a change kind travels as.
constexpr uint8_t ChangeCode(TQZChangeKind k) { return static_cast<uint8_t>(k); }

// Observer kinds as they answer IQZObserver::ObserverKind.
constexpr uint8_t kObserverEditor = 0;
constexpr uint8_t kObserverProperties = 1;
constexpr uint8_t kObserverView = 2;

}  // namespace pnd
