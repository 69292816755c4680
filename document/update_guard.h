// An update bracket that cannot be left open. A caller that builds or changes several items
// constructs one, works, and calls Commit; when the work throws instead, the destructor closes the
// bracket, so that the undo group ends, the items built so far are recalculated and the document
// leaves its updating state before the exception reaches the caller.
#pragma once

#include "document/base_label.h"

namespace pnd {

class TPNDUpdateGuard {
 public:
  TPNDUpdateGuard(TPNDBaseLabel& aDoc, bool aPaintOnEnd) : fDoc(aDoc) { fDoc.BeginUpdate(aPaintOnEnd); }
  ~TPNDUpdateGuard() {
    if (fClosed) return;
    try {
      fDoc.EndUpdate();
    } catch (...) {
      // The exception already on its way is the one to report; a second failure while closing
      // (an observer or a recalculation) must not end the program.
    }
  }
  TPNDUpdateGuard(const TPNDUpdateGuard&) = delete;
  TPNDUpdateGuard& operator=(const TPNDUpdateGuard&) = delete;

  // Closes the bracket: the queued items are recalculated once and the observers told. When the
  // closing itself throws, the bracket counts as closed.
  void Commit() {
    fClosed = true;
    fDoc.EndUpdate();
  }

 private:
  TPNDBaseLabel& fDoc;
  bool fClosed = false;
};

}  // namespace pnd
