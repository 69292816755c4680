// Writing a file so that readers never see half of it: the bytes go to a new file beside the
// target, which is flushed to the disk and then renamed over the target, and the folder is flushed
// after the rename. The target is either the old file or the whole new one, also when the disk
// fills up, the process is stopped half-way or the power fails just after a reported success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pnd {

// Raises EPondari "Cannot create file "<name>": <reason>" when the file cannot be written, the
// reason being the system's (errno: "No space left on device", "Permission denied"); the
// temporary file is removed and an existing target is left as it was.
void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes);

// The flush that puts what was written through a descriptor on the disk: fsync, returning 0 or -1
// with errno set. A test puts its own in place to see a failing flush fail the replacement;
// nullptr restores fsync. One per process: set it while no replacement runs.
using TFileFlush = int (*)(int aFd);
void SetFileFlush(TFileFlush aFlush);

// The same for a text written piece by piece, so that a long one never has to stand whole in
// memory: Write appends to the temporary file, Commit puts it in place of the target. A
// replacement that is not committed (a writer that raised half-way) removes its temporary file
// and leaves the target as it was. Write and Commit raise as WriteFileReplacing does. A target
// that is a symbolic link is written through the link, link after link, also when the last names
// no file yet (the file is then created there); links that lead back to one already followed
// raise "... Too many levels of symbolic links (the links form a loop)". An existing file that
// the user may not open for writing is refused with the system's reason ("Permission denied")
// before anything is written, as the rename alone would not refuse it. The new file keeps the
// old one's permissions. Commit returns once the file and the folder's new entry are on the disk;
// a failing flush of the file raises and keeps the old file, one of the folder (after the rename)
// raises with the new file in place.
// A folder that refuses the new file or the rename (one the user may not write, or another
// user's file under the sticky bit) while the target exists and may be written: the output is
// made whole first (in a file in TMPDIR, else in memory), then written over the target in place
// and flushed. A failure before that leaves the target as it was, and so does a disk too full
// for a longer file (its room is taken before the old bytes are overwritten). Where the target
// does not exist either, the message names the folder: "Cannot create file "<name>" in the
// folder "<folder>": Permission denied".
class TFileReplacement {
 public:
  explicit TFileReplacement(const std::string& aFileName);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  void Write(std::string_view aBytes);
  void Commit();

 private:
  // Removes the temporary file and raises with aError's (errno's) text.
  [[noreturn]] void Fail(int aError);

  std::string fFileName;
  std::string fTarget;  // the file replaced: fFileName, or the file that a link of that name names
  std::string fTempName;
  std::FILE* fFile = nullptr;
  bool fInPlace = false;  // fFile is a scratch file whose bytes go over the target at the commit
};

}  // namespace pnd
