// A read bracket that cannot be left open. Loading and pasting construct one, read, and call
// Commit; when the read throws instead, the destructor closes the bracket with
// TPNDBaseLabel::AbortRead, so the document leaves the reading state, gets its undo option back
// and does not resolve or recalculate what was only half read.
#pragma once

#include <optional>

#include "document/base_label.h"
#include "document/item_memory.h"

namespace pnd {

class TPNDReadBracket {
 public:
  // The items a load reads are placed side by side (item_memory::TBulkItems); a paste's join a
  // document that lives on, among its own.
  TPNDReadBracket(TPNDBaseLabel& aDoc, bool aPaste) : fDoc(aDoc) {
    if (!aPaste) fBulk.emplace();
    fDoc.BeginRead(aPaste);
  }
  ~TPNDReadBracket() {
    if (!fClosed) fDoc.AbortRead();
  }
  TPNDReadBracket(const TPNDReadBracket&) = delete;
  TPNDReadBracket& operator=(const TPNDReadBracket&) = delete;

  // Ends the read: references resolved, queued items recalculated, observers told. When the end
  // itself fails the bracket is still closed.
  void Commit(bool aNotify) {
    // Only the records' items share blocks: what observers build when they are told is theirs.
    fBulk.reset();
    fDoc.EndRead(aNotify);
    fClosed = true;
  }

 private:
  TPNDBaseLabel& fDoc;
  std::optional<item_memory::TBulkItems> fBulk;
  bool fClosed = false;
};

}  // namespace pnd
