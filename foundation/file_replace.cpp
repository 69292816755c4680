#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/file_links.h"

namespace pnd {

namespace {

namespace fs = std::filesystem;

// The message names the reason, such as the system's (errno) "No space left on device".
[[noreturn]] void ThrowCreateError(const std::string& aFileName, const std::string& aReason) {
  throw EPondari("Cannot create file \"" + aFileName + "\": " + aReason);
}
[[noreturn]] void ThrowCreateError(const std::string& aFileName, TFileNameError aError) {
  ThrowCreateError(aFileName, aError.Text());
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

// The platform's temporary folder: TMPDIR, else /tmp.
std::string TemporaryFolder() {
  const char* env = std::getenv("TMPDIR");
  return env != nullptr && *env != '\0' ? env : "/tmp";
}

// An unnamed file in aFolder for the finished output while it is made; -1 with errno set.
int OpenScratch(const std::string& aFolder) {
  int fd = ::open(aFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = aFolder + "/pondari-save-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  return fd;
}

int OpenMemoryScratch() { return ::memfd_create("pondari-save", MFD_CLOEXEC); }

// Why the output could be held neither in the temporary folder nor in memory.
std::string NoRoomForOutput(const std::string& aFolder, int aFolderError, int aMemoryError) {
  return "No room for the output in the temporary folder \"" + aFolder + "\" (" +
         TFileNameError{aFolderError != 0 ? aFolderError : EIO, false}.Text() + ") nor in memory (" +
         TFileNameError{aMemoryError != 0 ? aMemoryError : EIO, false}.Text() + ")";
}

// Failures of a reservation that say the output will not fit; any other (a file system without
// fallocate) leaves the writes to meet a full disk themselves.
bool NoRoom(int aError) { return aError == ENOSPC || aError == EDQUOT || aError == EFBIG; }

// WriteOverInPlace's answer when another save holds the target's lock.
constexpr int kInUse = -1;
constexpr const char* kInUseText = "The file is in use (another program is writing it)";
constexpr auto kLockWait = std::chrono::seconds(3);

// Locks the whole file aFd for writing, for as long as aFd stays open: an open file description
// lock, held against other descriptions of this process too, and met by other programs' record
// locks. A holder is waited for up to kLockWait; 0, kInUse, or 0 unlocked where the file system
// has no locks to give.
int LockForWriting(int aFd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // from the start, l_len 0: to the end, however long the file grows
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (::fcntl(aFd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return 0;
    if (std::chrono::steady_clock::now() >= deadline) return kInUse;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Writes the finished output (aSize bytes of aSource) over the existing file aTarget in place, so
// that its folder need not take a new file. The earlier file stays whole for every failure that
// shows before a byte of it is written: the file is locked against other saves, then room for the
// whole output is reserved, over the old extent (its holes) as past it, and the bytes past the old
// end are written first (on a file system without reservations a full disk is met there). Returns
// 0, kInUse or the errno.
int WriteOverInPlace(const std::string& aTarget, int aSource, off_t aSize) {
  const int fd = ::open(aTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat old {};
  int error = LockForWriting(fd);
  if (error == 0 && ::fstat(fd, &old) != 0) error = errno;
  if (error == 0) {
    // The old length is kept; blocks taken past it by a reservation that fell short go back at the
    // truncation to that length.
    if (aSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, aSize) != 0 && NoRoom(errno)) error = errno;
    if (error == 0 && aSize > old.st_size && !CopyRange(aSource, fd, old.st_size, aSize - old.st_size))
      error = errno != 0 ? errno : EIO;
    if (error != 0) {
      [[maybe_unused]] const int back = ::ftruncate(fd, old.st_size);
    }
    const off_t kept = std::min(old.st_size, aSize);
    if (error == 0 && !CopyRange(aSource, fd, 0, kept)) error = errno != 0 ? errno : EIO;
    if (error == 0 && aSize < old.st_size && ::ftruncate(fd, aSize) != 0) error = errno;
    if (error == 0 && !Flushed(fd)) error = errno != 0 ? errno : EIO;
  }
  // (Closing lets the lock go.)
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
    fScratchFolder = TemporaryFolder();
    fScratch = OpenScratch(fScratchFolder);
    if (fScratch < 0) {
      fScratchError = errno;
      fScratch = OpenMemoryScratch();
      if (fScratch < 0) ThrowCreateError(aFileName, NoRoomForOutput(fScratchFolder, fScratchError, errno));
      fInMemory = true;
    }
    fInPlace = true;
    return;
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists) ::fchmod(::fileno(fFile), existing.st_mode & 07777);
}

TFileReplacement::~TFileReplacement() {
  if (fScratch >= 0) ::close(fScratch);
  if (fTempName.empty()) return;  // committed, or already cleaned up after a failure
  if (fFile != nullptr) std::fclose(fFile);
  std::error_code ignored;
  fs::remove(fTempName, ignored);
}

void TFileReplacement::Fail(int aError) {
  // A failing call that left errno unset still fails: the reason is then an input/output error.
  Fail(TFileNameError{aError != 0 ? aError : EIO, false}.Text());
}

void TFileReplacement::Fail(const std::string& aReason) {
  if (fFile != nullptr) std::fclose(fFile);
  fFile = nullptr;
  if (fScratch >= 0) ::close(fScratch);
  fScratch = -1;
  fPending.clear();
  std::error_code ignored;
  if (!fTempName.empty()) fs::remove(fTempName, ignored);
  fTempName.clear();
  ThrowCreateError(fFileName, aReason);
}

void TFileReplacement::ToScratch(std::string_view aBytes) {
  if (WriteAllAt(fScratch, aBytes.data(), aBytes.size(), static_cast<off_t>(fScratchSize))) {
    fScratchSize += static_cast<long long>(aBytes.size());
    return;
  }
  // A temporary folder that fills (or fails otherwise) costs the save nothing while memory serves:
  // the output made so far moves there and goes on from where it was.
  const int folderError = errno;
  if (fInMemory) Fail(NoRoomForOutput(fScratchFolder, fScratchError, folderError));
  fScratchError = folderError;
  const int memory = OpenMemoryScratch();
  if (memory < 0) Fail(NoRoomForOutput(fScratchFolder, fScratchError, errno));
  const bool moved = CopyRange(fScratch, memory, 0, static_cast<off_t>(fScratchSize));
  const int memoryError = errno;
  ::close(fScratch);
  fScratch = memory;
  fInMemory = true;
  if (!moved) Fail(NoRoomForOutput(fScratchFolder, fScratchError, memoryError));
  ToScratch(aBytes);
}

void TFileReplacement::Write(std::string_view aBytes) {
  if (fInPlace) {
    // Committed or failed before: the output is gone.
    if (fScratch < 0) Fail(EBADF);
    // Small pieces are gathered into writes of kPiece or more.
    constexpr size_t kPiece = size_t{64} << 10;
    if (fPending.size() + aBytes.size() < kPiece) {
      fPending.append(aBytes);
      return;
    }
    if (!fPending.empty()) ToScratch(fPending);
    fPending.clear();
    ToScratch(aBytes);
    return;
  }
  // Committed or failed before: the file is gone.
  if (fFile == nullptr) Fail(EBADF);
  errno = 0;
  if (std::fwrite(aBytes.data(), 1, aBytes.size(), fFile) != aBytes.size()) Fail(errno);
}

void TFileReplacement::Commit() {
  // Committed or failed before: the file or the output is gone.
  if (fInPlace) {
    if (fScratch < 0) Fail(EBADF);
    if (!fPending.empty()) ToScratch(fPending);
    fPending.clear();
    const int error = WriteOverInPlace(fTarget, fScratch, static_cast<off_t>(fScratchSize));
    if (error == kInUse) Fail(kInUseText);
    if (error != 0) Fail(error);
    ::close(fScratch);
    fScratch = -1;
    return;
  }
  if (fFile == nullptr) Fail(EBADF);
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
    if (inPlace == kInUse) Fail(kInUseText);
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
