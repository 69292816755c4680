// Following a file name's symbolic links, and the reasons that steps on file names fail, as
// saving and loading both name them.
#pragma once

#include <string>

namespace pnd {

// Why a step on a file name failed: the system's error (errno) and whether links came back to
// one already followed.
struct TFileNameError {
  int code = 0;
  bool loop = false;
  // The system's text for the error ("No such file or directory"), with " (the links form a
  // loop)" for links in a loop.
  std::string Text() const;
};

struct TLinkEnd {
  std::string name;      // the name that is no link (there or not), or where the walk failed
  TFileNameError error;  // code 0 when the walk came to its end
};

// The name that aFileName stands for: each symbolic link is followed in turn, whether or not the
// name it gives exists, until a name that is no link; the folders on the way are the system's to
// resolve. A link is known by its folder's real path and its own name, so that links leading back
// to one already followed are told however they name it (ELOOP, loop set).
TLinkEnd FollowLinks(const std::string& aFileName);

}  // namespace pnd
