#include "foundation/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

// The message names the system's reason (errno), such as "No space left on device".
[[noreturn]] void ThrowCreateError(const std::string& aFileName, int aError) {
  throw EPondari("Cannot create file \"" + aFileName + "\": " + std::generic_category().message(aError));
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& aFileName) : fFileName(aFileName), fTarget(aFileName) {
  if (aFileName.empty()) ThrowCreateError(aFileName, ENOENT);
  if (aFileName.find('\0') != std::string::npos) ThrowCreateError(aFileName, EINVAL);
  // A link to a file is followed: the file it names is replaced (beside itself, on its own file
  // system) and the link stays a link.
  std::error_code linkError;
  if (std::filesystem::is_symlink(aFileName, linkError)) {
    const std::filesystem::path real = std::filesystem::canonical(aFileName, linkError);
    if (!linkError) fTarget = real.string();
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
  struct stat existing {};
  if (::stat(fTarget.c_str(), &existing) == 0) ::fchmod(::fileno(fFile), existing.st_mode & 07777);
}

TFileReplacement::~TFileReplacement() {
  if (fTempName.empty()) return;  // committed, or already cleaned up after a failure
  if (fFile != nullptr) std::fclose(fFile);
  std::error_code ignored;
  std::filesystem::remove(fTempName, ignored);
}

void TFileReplacement::Fail(int aError) {
  if (fFile != nullptr) std::fclose(fFile);
  fFile = nullptr;
  std::error_code ignored;
  if (!fTempName.empty()) std::filesystem::remove(fTempName, ignored);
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
  // Closing writes what stdio still holds: a full disk often shows only here.
  errno = 0;
  const bool closed = std::fclose(fFile) == 0;
  fFile = nullptr;
  if (!closed) Fail(errno);
  std::error_code error;
  std::filesystem::rename(fTempName, fTarget, error);
  if (error) Fail(error.value());
  fTempName.clear();
}

void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes) {
  TFileReplacement file(aFileName);
  file.Write(aBytes);
  file.Commit();
}

}  // namespace pnd
