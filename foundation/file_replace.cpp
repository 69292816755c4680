#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

std::atomic<TFileFlush> fileFlush{nullptr};

// Flushes the descriptor; a file system that has nothing to flush (EINVAL) counts as flushed.
bool Flushed(int aFd) {
  const TFileFlush flush = fileFlush.load();
  errno = 0;
  if ((flush != nullptr ? flush(aFd) : ::fsync(aFd)) == 0) return true;
  return errno == EINVAL;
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
    ThrowCreateError(aFileName, error != 0 ? error : EIO);
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists) ::fchmod(::fileno(fFile), existing.st_mode & 07777);
}

TFileReplacement::~TFileReplacement() {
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
