// The document's side of the background intersection search.
#include "document/base_label.h"

namespace pnd {

// No worker runs until the intersection search is built, so there is nothing to stop.
void TPNDBaseLabel::StopIntersections() {}

// Starting the search waits for the intersection worker.
void TPNDBaseLabel::CheckIntersetions() {}

}  // namespace pnd
