// Test doubles for the document model: a concrete document, a small item kind that counts its
// recalculations, and an observer that records what it is told.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/base_label.h"
#include "document/command_base.h"
#include "document/change_kinds.h"

namespace pnd::test {

class TTestLabel : public TPNDBaseLabel {
 public:
  TTestLabel() = default;
  // Stands in for the undo recording that the command classes do.
  void PushUndo() { UndoStack().push_back(std::make_unique<TPNDCmd>()); }
  void PushRedo() { RedoStack().push_back(std::make_unique<TPNDCmd>()); }
};

class TTestItem : public TPNDBaseItem {
 public:
  TTestItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType = TQZLItemType::itRectangle)
      : TPNDBaseItem(aOwner, aPreview, aType) {}
  void Recalc(uint16_t aReason) override { recalcs.push_back(aReason); }
  std::vector<uint16_t> recalcs;
};

inline TTestItem& AddItem(TPNDBaseLabel& doc, TQZLItemType type = TQZLItemType::itRectangle) {
  return TPNDBaseItem::Create<TTestItem>(doc, false, type);
}

class TRecordingObserver : public IQZObserver {
 public:
  explicit TRecordingObserver(uint8_t aKind) : kind(aKind) {}
  uint8_t ObserverKind() const override { return kind; }
  void DocChanged(uint8_t aKind, const TQZChangeValue& aValue) override { got.emplace_back(aKind, aValue); }

  std::vector<uint8_t> Kinds() const {
    std::vector<uint8_t> k;
    for (const auto& g : got) k.push_back(g.first);
    return k;
  }
  int Count(uint8_t aKind) const {
    int n = 0;
    for (const auto& g : got) n += g.first == aKind;
    return n;
  }

  uint8_t kind;
  std::vector<std::pair<uint8_t, TQZChangeValue>> got;
};

}  // namespace pnd::test
