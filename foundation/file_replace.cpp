#include "foundation/file_replace.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

[[noreturn]] void ThrowCreateError(const std::string& aFileName) {
  throw EPondari("Cannot create file \"" + aFileName + "\"");
}

}  // namespace

void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes) {
  if (aFileName.empty() || aFileName.find('\0') != std::string::npos) ThrowCreateError(aFileName);
  static std::atomic<unsigned> counter{0};
  std::string tempName;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    tempName = aFileName + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    file = std::fopen(tempName.c_str(), "wbx");  // exclusive: never reuse a file that exists
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr) ThrowCreateError(aFileName);
  const bool written = std::fwrite(aBytes.data(), 1, aBytes.size(), file) == aBytes.size();
  const bool closed = std::fclose(file) == 0;
  std::error_code error;
  if (written && closed) std::filesystem::rename(tempName, aFileName, error);
  if (!written || !closed || error) {
    std::error_code ignored;
    std::filesystem::remove(tempName, ignored);
    ThrowCreateError(aFileName);
  }
}

}  // namespace pnd
