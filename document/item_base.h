// The base of every drawable item of a document: the part the document relies on (internal id,
// kind, options, layer, selection state, the recalculation hook and the change reports).
//
// The document owns its items. An item is created through TPNDBaseItem::Create, which constructs
// it, hands it to the document's item list (or preview list) and then runs AfterCreate, the step
// that may dispatch to the most-derived class.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/enums.h"
#include "foundation/interfaces.h"

namespace pnd {

class TPNDBaseLabel;
class TPNDLayer;

class TPNDBaseItem : public TObject {
 public:
  // Constructs a T with (aOwner, aPreview, args...), registers it with aOwner and finishes it.
  template <class T, class... Args>
  static T& Create(TPNDBaseLabel& aOwner, bool aPreview, Args&&... args) {
    std::unique_ptr<T> item(new T(aOwner, aPreview, std::forward<Args>(args)...));
    T& result = *item;
    Register(aOwner, std::move(item));
    result.AfterCreate();
    return result;
  }

  ~TPNDBaseItem() override = default;
  TPNDBaseItem(const TPNDBaseItem&) = delete;
  TPNDBaseItem& operator=(const TPNDBaseItem&) = delete;

  TPNDBaseLabel& QZLab() const { return *fOwner; }
  int32_t InID() const { return fInID; }
  TQZLItemType ItemType() const { return fItemType; }
  TQZLItemState State() const { return fState; }
  bool FromPreview() const { return fFromPreview; }

  TQZLayerOpts Options() const { return fOptions; }
  void SetOptions(TQZLayerOpts aValue) { fOptions = aValue; }
  // The layer the item is drawn on; nullptr only while the document has no layer at all.
  TPNDLayer* Layer() const { return fLayer; }
  // Stores the layer and lets the document re-sort its items by layer order.
  void SetLayer(TPNDLayer* aValue);

  // Whether both the item's own options and its layer's options hold aOption; an item without a
  // layer holds none.
  bool HasOption(TQZLayerOp aOption) const;

  // Recomputes what the item derives from its properties. Reason 2: edits and the recalculation
  // queue; 1: a change of units; 0: dimension styles changed.
  virtual void Recalc(uint16_t aReason) {}

  // Change reports to the document.
  void NotifyModified();  // needs no repaint
  void NotifyChanged();   // appearance only
  void NotifyRecalc();    // geometry or layout
  void NotifyOwner(uint8_t aKind);

 protected:
  // aPreview: a copy for one label cell of the preview, kept in the document's preview list.
  TPNDBaseItem(TPNDBaseLabel& aOwner, bool aPreview, TQZLItemType aType);

  // Runs once the item is in the document's list; derived classes extend it (and call it).
  virtual void AfterCreate() {}

 private:
  friend class TPNDBaseLabel;
  static void Register(TPNDBaseLabel& aOwner, std::unique_ptr<TPNDBaseItem> aItem);

  TPNDBaseLabel* fOwner;
  TQZLItemType fItemType;
  TQZLayerOpts fOptions;
  TPNDLayer* fLayer;
  int32_t fInID = 0;
  TQZLItemState fState = TQZLItemState::isNormal;
  bool fFromPreview;
};

}  // namespace pnd
