#include "foundation/file_replace.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

[[noreturn]] void ThrowCreateError(const std::string& aFileName) {
  throw EPondari("Cannot create file \"" + aFileName + "\"");
}

}  // namespace

TFileReplacement::TFileReplacement(const std::string& aFileName) : fFileName(aFileName) {
  if (aFileName.empty() || aFileName.find('\0') != std::string::npos) ThrowCreateError(aFileName);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fFile == nullptr; ++attempt) {
    fTempName = aFileName + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fFile = std::fopen(fTempName.c_str(), "wbx");  // exclusive: never reuse a file that exists
    if (fFile == nullptr && errno != EEXIST) break;
  }
  if (fFile == nullptr) ThrowCreateError(aFileName);
}

TFileReplacement::~TFileReplacement() {
  if (fTempName.empty()) return;  // committed, or already cleaned up after a failure
  if (fFile != nullptr) std::fclose(fFile);
  std::error_code ignored;
  std::filesystem::remove(fTempName, ignored);
}

void TFileReplacement::Fail() {
  if (fFile != nullptr) std::fclose(fFile);
  fFile = nullptr;
  std::error_code ignored;
  std::filesystem::remove(fTempName, ignored);
  fTempName.clear();
  ThrowCreateError(fFileName);
}

void TFileReplacement::Write(std::string_view aBytes) {
  if (fFile == nullptr) Fail();
  if (std::fwrite(aBytes.data(), 1, aBytes.size(), fFile) != aBytes.size()) Fail();
}

void TFileReplacement::Commit() {
  if (fFile == nullptr) Fail();
  const bool closed = std::fclose(fFile) == 0;
  fFile = nullptr;
  std::error_code error;
  if (closed) std::filesystem::rename(fTempName, fFileName, error);
  if (!closed || error) Fail();
  fTempName.clear();
}

void WriteFileReplacing(const std::string& aFileName, std::string_view aBytes) {
  TFileReplacement file(aFileName);
  file.Write(aBytes);
  file.Commit();
}

}  // namespace pnd
