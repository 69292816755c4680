// File operations as a user without privileges. The system lets root write any file, so a test of
// what a user may not write takes, while the tests run as root, the file-system identity of
// "nobody" on its own thread (setfsuid, which also drops root's power over file permissions
// there); threads it starts meanwhile (a job's worker) inherit it. The system itself then says
// what that user may write. Without root the test's own user is such a user already and nothing
// changes.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pnd::test {

class TUnprivilegedFiles {
 public:
  static constexpr unsigned kNobody = 65534;

  TUnprivilegedFiles() {
    if (::geteuid() != 0) return;
    fGroup = ::setfsgid(kNobody);
    fUser = ::setfsuid(kNobody);
    fSwitched = true;
  }
  ~TUnprivilegedFiles() {
    if (!fSwitched) return;
    ::setfsuid(static_cast<uid_t>(fUser));
    ::setfsgid(static_cast<gid_t>(fGroup));
  }
  TUnprivilegedFiles(const TUnprivilegedFiles&) = delete;
  TUnprivilegedFiles& operator=(const TUnprivilegedFiles&) = delete;

  // An empty folder at aPath that the unprivileged user may write (given to nobody under root).
  static void MakeFolder(const std::filesystem::path& aPath) {
    std::filesystem::remove_all(aPath);
    std::filesystem::create_directories(aPath);
    if (::geteuid() == 0 && ::chown(aPath.c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot give " + aPath.string() + " to nobody");
  }

 private:
  bool fSwitched = false;
  int fUser = 0, fGroup = 0;
};

}  // namespace pnd::test
