// Calls of the document whose subsystems are not built yet. Each does nothing (or answers the
// neutral value) until its subsystem supplies the body.
#include "document/base_label.h"

namespace pnd {

// Connector ends, symbol items and dimension styles are bound again after a read.
void TPNDBaseLabel::ResolveReferences() {
  // Each binding walks every item for its one kind; after the read of a large drawing a walk is a
  // cache miss per item. A binding whose kind was never added has nothing to do.
  if (MayHoldKind(TQZLItemType::itDim)) BindDimStyles();
  if (MayHoldKind(TQZLItemType::itLink)) BindLinks();
  if (MayHoldKind(TQZLItemType::itSymbol)) BindSymbolItems();
}

}  // namespace pnd
