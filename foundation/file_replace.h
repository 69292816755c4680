// Writing a file so that readers never see half of it. Two paths, chosen by the target's folder:
//
// Rename (a folder the user may write): the bytes go to a new file beside the target, which is
// flushed to the disk and then renamed over the target, and the folder is flushed after the
// rename. The target is either the old file or the whole new one, also when the disk fills up,
// the process is killed half-way or the power fails just after a reported success. The name then
// stands for a new file: other hard links to the old one keep the old bytes.
//
// In place (a folder that takes no new file, or refuses the rename over another user's file, while
// the target may be written): the output is made whole outside the folder first, then written over
// the target's own bytes and flushed, so every hard link sees the new bytes. Every failure that
// can be foreseen refuses the save before the first byte of the target changes, leaving the old
// file: the output that cannot be made, a disk or quota without room for the whole of it (room is
// reserved over the old file's extent too, its holes filled, before any byte is written), another
// save of the same file in progress. Nothing protects the target against what cannot be foreseen
// once writing has begun: a kill or a power cut half-way leaves new bytes followed by old ones, and
// on a copy-on-write file system (btrfs, ZFS, XFS with shared extents, a file under a snapshot)
// a reservation cannot promise the room, as each block overwritten takes a new one, so a full disk
// may still stop the write half-way there; nor on one that takes no reservations (no fallocate),
// where only the bytes past the old end, written first, meet a full disk before the old ones change.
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
// made whole first (in an unnamed file in TMPDIR; from the start in memory when that folder has no
// room or cannot be used), then written over the target in place and flushed (see the top of this
// file for what that promises). Where neither the temporary folder nor memory can hold the output,
// the message names the folder: "Cannot create file "<name>": No room for the output in the
// temporary folder "<folder>" (No space left on device) nor in memory (<reason>)". Saves in place
// of one file take turns: each holds a lock on the target (an open file description lock, which
// also meets other programs' record locks) from its first byte to the flush; one that finds the
// lock held waits up to 3 seconds, then is refused with the target as it was: "Cannot create file
// "<name>": The file is in use (another program is writing it)". Where the target does not exist
// either, the message names the folder: "Cannot create file "<name>" in the folder "<folder>":
// Permission denied".
class TFileReplacement {
 public:
  explicit TFileReplacement(const std::string& aFileName);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  void Write(std::string_view aBytes);
  void Commit();

 private:
  // Removes the temporary file (closes the scratch one) and raises with aError's (errno's) text,
  // or with aReason.
  [[noreturn]] void Fail(int aError);
  [[noreturn]] void Fail(const std::string& aReason);
  // Appends to the scratch file; where the temporary folder fails (full), moves what it holds
  // into memory and goes on there.
  void ToScratch(std::string_view aBytes);

  std::string fFileName;
  std::string fTarget;  // the file replaced: fFileName, or the file that a link of that name names
  std::string fTempName;
  std::FILE* fFile = nullptr;  // the temporary file beside the target (the rename path)
  // The in-place path: the output is made whole in fScratch (a file in the temporary folder
  // fScratchFolder, or in memory), fPending bytes at a time, and goes over the target at the commit.
  bool fInPlace = false;
  int fScratch = -1;
  bool fInMemory = false;
  long long fScratchSize = 0;  // the bytes in fScratch
  std::string fPending;
  std::string fScratchFolder;
  int fScratchError = 0;  // why the temporary folder did not serve, once it did not
};

}  // namespace pnd
