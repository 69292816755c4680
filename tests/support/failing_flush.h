// A flush that fails, put in place of the file replacement's fsync while the object lives: the
// disk that loses what was written (an input/output error at the flush) without a real one.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "foundation/file_replace.h"

namespace pnd::test {

class TFailingFlush {
 public:
  enum TWhat { Files, Folders };
  explicit TFailingFlush(TWhat aWhat) {
    What() = aWhat;
    SetFileFlush(&Flush);
  }
  ~TFailingFlush() { SetFileFlush(nullptr); }
  TFailingFlush(const TFailingFlush&) = delete;
  TFailingFlush& operator=(const TFailingFlush&) = delete;

 private:
  static std::atomic<TWhat>& What() {
    static std::atomic<TWhat> what{Files};
    return what;
  }
  static int Flush(int aFd) {
    struct stat entry {};
    if (::fstat(aFd, &entry) != 0) return -1;
    if (S_ISDIR(entry.st_mode) != (What() == Folders)) return 0;
    errno = EIO;
    return -1;
  }
};

}  // namespace pnd::test
