// A read bracket that cannot be left open. Loading and pasting construct one, read, and call
// Commit; when the read throws instead, the destructor closes the bracket with
// TPNDBaseLabel::AbortRead, so the document leaves the reading state, gets its undo option back
// and does not resolve or recalculate what was only half read.
#pragma once

#include "document/base_label.h"

namespace pnd {

class TPNDReadBracket {
 public:
  TPNDReadBracket(TPNDBaseLabel& aDoc, bool aPaste) : fDoc(aDoc) { fDoc.BeginRead(aPaste); }
  ~TPNDReadBracket() {
    if (!fClosed) fDoc.AbortRead();
  }
  TPNDReadBracket(const TPNDReadBracket&) = delete;
  TPNDReadBracket& operator=(const TPNDReadBracket&) = delete;

  // Ends the read: references resolved, queued items recalculated, observers told. When the end
  // itself fails the bracket is still closed.
  void Commit(bool aNotify) {
    fDoc.EndRead(aNotify);
    fClosed = true;
  }

 private:
  TPNDBaseLabel& fDoc;
  bool fClosed = false;
};

}  // namespace pnd
