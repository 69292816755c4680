// Calls of the document whose subsystems are not built yet. Each does nothing (or answers the
// neutral value) until its subsystem supplies the body.
#include "document/base_label.h"

namespace pnd {

// Connector ends, symbol items and dimension styles are bound again after a read.
void TPNDBaseLabel::ResolveReferences() {
  // Each binding walks every item for its one kind; after the read of a large drawing those
  // walks are most of the binding. One walk finds which kinds are there, and a binding whose
  // kind is absent has nothing to do.
  bool dims = false, links = false, symbols = false;
  for (const auto* list : {&fItems, &fPreview})
    for (const auto& item : *list) {
      switch (item->ItemType()) {
        case TQZLItemType::itDim: dims = dims || list == &fItems; break;
        case TQZLItemType::itLink: links = true; break;
        case TQZLItemType::itSymbol: symbols = symbols || list == &fItems; break;
        default: break;
      }
    }
  if (dims) BindDimStyles();
  if (links) BindLinks();
  if (symbols) BindSymbolItems();
}

}  // namespace pnd
