#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <system_error>

#include "foundation/exceptions.h"
#include "foundation/file_links.h"

namespace pnd {

namespace {

namespace fs = std::filesystem;

// The message names the system's reason (errno), such as "No space left on device".
[[noreturn]] void ThrowCreateError(const std::string& aFileName, TFileNameError aError) {
  throw EPondari("Cannot create file \"" + aFileName + "\": " + aError.Text());
}
[[noreturn]] void ThrowCreateError(const std::string& aFileName, int aError) {
  ThrowCreateError(aFileName, TFileNameError{aError, false});
}

// The folder that refuses a new file, named with the system's reason.
[[noreturn]] void ThrowFolderError(const std::string& aFileName, const std::string& aTarget, int aError) {
  const fs::path target(aTarget);
  std::error_code ignored;
  const fs::path folder = fs::weakly_canonical(target.has_parent_path() ? target.parent_path() : fs::path("."), ignored);
  throw EPondari("Cannot create file \"" + aFileName + "\" in the folder \"" + folder.string() +
                 "\": " + TFileNameError{aError, false}.Text());
}

// Whether a failure to make or rename a file in a folder is the folder's refusal: the user may
// not add to it or, in a folder with the sticky bit, not replace another user's file.
bool FolderRefuses(int aError) { return aError == EACCES || aError == EPERM; }

std::atomic<TFileFlush> fileFlush{nullptr};

// Flushes the descriptor; a file system that has nothing to flush (EINVAL) counts as flushed.
bool Flushed(int aFd) {
  const TFileFlush flush = fileFlush.load();
  errno = 0;
  if ((flush != nullptr ? flush(aFd) : ::fsync(aFd)) == 0) return true;
  return errno == EINVAL;
}

// Writes all of aCount bytes at aAt, going on after short writes; false with errno set on failure.
bool WriteAllAt(int aFd, const char* aBytes, size_t aCount, off_t aAt) {
  while (aCount > 0) {
    const ssize_t n = ::pwrite(aFd, aBytes, aCount, aAt);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    aBytes += n;
    aCount -= static_cast<size_t>(n);
    aAt += n;
  }
  return true;
}

// Copies aCount bytes of aFrom from aAt on to the same place in aTo; false with errno set.
bool CopyRange(int aFrom, int aTo, off_t aAt, off_t aCount) {
  std::vector<char> chunk(size_t{1} << 16);
  while (aCount > 0) {
    const ssize_t n = ::pread(aFrom, chunk.data(), static_cast<size_t>(std::min<off_t>(aCount, static_cast<off_t>(chunk.size()))), aAt);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the finished output is shorter than it was
      return false;
    }
    if (!WriteAllAt(aTo, chunk.data(), static_cast<size_t>(n), aAt)) return false;
    aAt += n;
    aCount -= n;
  }
  return true;
}

// A file for the finished output while it is made, outside the target's folder: an unnamed file
// in the platform's temporary folder (TMPDIR, else /tmp), else one in memory; -1 with errno set
// when neither can be had.
int OpenScratch() {
  const char* env = std::getenv("TMPDIR");
  const std::string folder = env != nullptr && *env != '\0' ? env : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = folder + "/pondari-save-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) fd = ::memfd_create("pondari-save", MFD_CLOEXEC);
  return fd;
}

// Writes the finished output (aSize bytes of aSource) over the existing file aTarget in place, so
// that its folder need not take a new file. The earlier file stays whole wherever the disk lets
// it: room for the longer file is taken first (and the bytes past its old end written first), so
// a full disk fails before a byte of the old file is overwritten. Returns 0 or the errno.
int WriteOverInPlace(const std::string& aTarget, int aSource, off_t aSize) {
  const int fd = ::open(aTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat old {};
  int error = 0;
  if (::fstat(fd, &old) != 0) {
    error = errno;
  } else {
    const off_t kept = std::min(old.st_size, aSize);
    if (aSize > old.st_size) {
      // (File systems without fallocate still meet a full disk in the tail's writes, first.)
      const int room = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, old.st_size, aSize - old.st_size);
      if ((room != 0 && errno == ENOSPC) || !CopyRange(aSource, fd, old.st_size, aSize - old.st_size)) {
        error = errno != 0 ? errno : EIO;
        [[maybe_unused]] const int back = ::ftruncate(fd, old.st_size);  // the old length, and its blocks back
      }
    }
    if (error == 0 && !CopyRange(aSource, fd, 0, kept)) error = errno != 0 ? errno : EIO;
    if (error == 0 && aSize < old.st_size && ::ftruncate(fd, aSize) != 0) error = errno;
    if (error == 0 && !Flushed(fd)) error = errno != 0 ? errno : EIO;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

void SetFileFlush(TFileFlush aFlush) { fileFlush.store(aFlush); }

TFileReplacement::TFileReplacement(const std::string& aFileName) : fFileName(aFileName), fTarget(aFileName) {
  if (aFileName.empty()) ThrowCreateError(aFileName, ENOENT);
  if (aFileName.find('\0') != std::string::npos) ThrowCreateError(aFileName, EINVAL);
  // A link is followed: the file it names is replaced or created (beside itself, on its own file
  // system) and the link stays a link.
  const TLinkEnd end = FollowLinks(aFileName);
  if (end.error.code != 0) ThrowCreateError(aFileName, end.error);
  fTarget = end.name;
  // The rename needs only the folder's permission: a file the user may not write would be
  // replaced all the same. So the system is asked as a program opening the file for writing asks
  // it (mode bits, ownership, access lists, a read-only or immutable file), without changing it.
  struct stat existing {};
  const bool exists = ::stat(fTarget.c_str(), &existing) == 0;
  if (exists && S_ISREG(existing.st_mode)) {
    const int fd = ::open(fTarget.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) ThrowCreateError(aFileName, errno);
    ::close(fd);
  }
  static std::atomic<unsigned> counter{0};
  int error = 0;
  for (int attempt = 0; attempt < 100 && fFile == nullptr; ++attempt) {
    fTempName = fTarget + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    errno = 0;
    fFile = std::fopen(fTempName.c_str(), "wbx");  // exclusive: never reuse a file that exists
    error = errno;
    if (fFile == nullptr && error != EEXIST) break;
  }
  if (fFile == nullptr) {
    fTempName.clear();
    // A folder that takes no new file (a shared or template folder) still lets the user's own
    // file in it be written: the output is made beside, outside the folder, and written over the
    // target in place at the commit.
    if (!FolderRefuses(error)) ThrowCreateError(aFileName, error != 0 ? error : EIO);
    if (!exists || !S_ISREG(existing.st_mode)) ThrowFolderError(aFileName, fTarget, error);
    const int scratch = OpenScratch();
    if (scratch >= 0) fFile = ::fdopen(scratch, "w+b");
    if (fFile == nullptr) {
      const int scratchError = errno;
      if (scratch >= 0) ::close(scratch);
      ThrowCreateError(aFileName, scratchError != 0 ? scratchError : EIO);
    }
    fInPlace = true;
    return;
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists) ::fchmod(::fileno(fFile), existing.st_mode & 07777);
}

TFileReplacement::~TFileReplacement() {
  if (fInPlace && fFile != nullptr) std::fclose(fFile);
  if (fTempName.empty()) return;  // committed, or already cleaned up after a failure
  if (fFile != nullptr) std::fclose(fFile);
  std::error_code ignored;
  fs::remove(fTempName, ignored);
}

void TFileReplacement::Fail(int aError) {
  if (fFile != nullptr) std::fclose(fFile);
  fFile = nullptr;
  std::error_code ignored;
  if (!fTempName.empty()) fs::remove(fTempName, ignored);
  fTempName.clear();
  // A failing call that left errno unset still fails: the reason is then an input/output error.
  ThrowCreateError(fFileName, aError != 0 ? aError : EIO);
}

void TFileReplacement::Write(std::string_view aBytes) {
  // Committed or failed before: the file is gone.
  if (fFile == nullptr) Fail(EBADF);
  errno = 0;
  if (std::fwrite(aBytes.data(), 1, aBytes.size(), fFile) != aBytes.size()) Fail(errno);
}

void TFileReplacement::Commit() {
  if (fFile == nullptr) Fail(EBADF);
  if (fInPlace) {
    errno = 0;
    if (std::fflush(fFile) != 0) Fail(errno);
    const int scratch = ::fileno(fFile);
    const off_t size = ::lseek(scratch, 0, SEEK_END);
    if (size < 0) Fail(errno);
    const int error = WriteOverInPlace(fTarget, scratch, size);
    if (error != 0) Fail(error);
    std::fclose(fFile);
    fFile = nullptr;
    return;
  }
  // What stdio still holds goes to the file (a full disk often shows only here), and the file to
  // the disk, before it takes the target's name: a power cut never leaves the name on a file
  // whose bytes are not there yet.
  errno = 0;
  if (std::fflush(fFile) != 0) Fail(errno);
  if (!Flushed(::fileno(fFile))) Fail(errno);
  errno = 0;
  const bool closed = std::fclose(fFile) == 0;
  fFile = nullptr;
  if (!closed) Fail(errno);
  std::error_code error;
  fs::rename(fTempName, fTarget, error);
  if (error && FolderRefuses(error.value())) {
    // A folder that lets a file be made but not renamed over another user's (the sticky bit):
    // the finished file is written over the target in place, then goes.
    struct stat existing {};
    if (::stat(fTarget.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) ThrowFolderError(fFileName, fTarget, error.value());
    const int source = ::open(fTempName.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) Fail(errno);
    struct stat made {};
    const int inPlace = ::fstat(source, &made) != 0 ? errno : WriteOverInPlace(fTarget, source, made.st_size);
    ::close(source);
    if (inPlace != 0) Fail(inPlace);
    fs::remove(fTempName, error);
    fTempName.clear();
    return;
  }
  if (error) Fail(error.value());
  fTempName.clear();
  // The rename lives in the folder, which is flushed too before the replacement counts as done
  // (unless the folder may be written but not read: there is then no way to flush it).
  const fs::path folder = fs::path(fTarget).has_parent_path() ? fs::path(fTarget).parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) return;
  if (fd < 0) ThrowCreateError(fFileName, errno);
  const bool flushed = Flushed(fd);
  const int flushError = errno;
  ::close(fd);
  if (!flushed) ThrowCreateError(fFileName, flushError != 0 ? flushError : EIO);
}

void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes) {
  TFileReplacement file(aFileName);
  file.Write(aBytes);
  file.Commit();
}

}  // namespace pnd
