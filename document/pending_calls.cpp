// Calls of the document whose subsystems are not built yet. Each does nothing (or answers the
// neutral value) until its subsystem supplies the body.
#include "document/base_label.h"

namespace pnd {

// Connector ends, symbol items and dimension styles are bound again after a read.
void TPNDBaseLabel::ResolveReferences() {
  // Each binding returns at once when its kind was never added (MayHoldKind).
  BindDimStyles();
  BindLinks();
  BindSymbolItems();
}

}  // namespace pnd
