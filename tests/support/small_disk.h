// A small file system of the test's own (tmpfs), to see what writers do when a disk is full.
// Mounting needs root: without it, or where the mount fails, Reason() says why and tests skip.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace pnd::test {

class TSmallDisk {
 public:
  // Mounts a tmpfs of aBytes on aFolder (made empty first).
  TSmallDisk(const std::filesystem::path& aFolder, size_t aBytes) : fFolder(aFolder) {
    if (::geteuid() != 0) {
      fReason = "mounting a small file system needs root";
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
    std::filesystem::create_directories(fFolder, ignored);
    const std::string options = "size=" + std::to_string(aBytes) + ",mode=0755";
    if (::mount("tmpfs", fFolder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      fReason = "mounting a tmpfs failed: " + std::generic_category().message(errno);
      return;
    }
    fMounted = true;
  }
  ~TSmallDisk() {
    if (fMounted) ::umount2(fFolder.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return fMounted; }
  const std::string& Reason() const { return fReason; }
  std::filesystem::path operator/(const std::string& aName) const { return fFolder / aName; }

  // Fills what is left of the disk with the file aName: any further write finds no space.
  void Fill(const std::string& aName) const {
    const int fd = ::open((fFolder / aName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(65536, 'f');
    // Short writes fill the last pages; the loop ends at the write that finds no space at all.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fFolder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path fFolder;
  bool fMounted = false;
  std::string fReason;
};

}  // namespace pnd::test
