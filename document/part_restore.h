// Puts an owned part of a document back as it was when a read into it fails half-way, so that a
// truncated or malformed block never leaves a document partly overwritten. The part keeps its
// copy operations private and befriends this guard.
#pragma once

#include "document/base_label.h"

namespace pnd {

template <class T>
class TPartRestore {
 public:
  explicit TPartRestore(T& aPart) : fPart(aPart), fSaved(aPart), fModified(aPart.Owner().Modified()) {}
  ~TPartRestore() {
    if (fKept) return;
    fPart = fSaved;
    fPart.Owner().SetModified(fModified);
  }
  TPartRestore(const TPartRestore&) = delete;
  TPartRestore& operator=(const TPartRestore&) = delete;

  // The read succeeded: keep what it stored.
  void Keep() { fKept = true; }

 private:
  T& fPart;
  T fSaved;
  bool fModified;
  bool fKept = false;
};

}  // namespace pnd
