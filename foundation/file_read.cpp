#include "foundation/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/exceptions.h"
#include "foundation/file_links.h"
#include "foundation/text_file.h"

namespace pnd {

std::ifstream OpenFileForReading(const std::string& aFileName) {
  const auto refuse = [&](const std::string& aReason) {
    throw EFileNotFoundException("Cannot open file \"" + aFileName + "\". " + aReason);
  };
  // The reason is the system's, as a save names it: a folder, links in a loop or a missing file.
  struct stat entry {};
  if (aFileName.find('\0') != std::string::npos) refuse(TFileNameError{ENOENT, false}.Text());
  if (::stat(aFileName.c_str(), &entry) != 0) {
    TFileNameError error{errno, false};
    if (error.code == ELOOP) error = FollowLinks(aFileName).error;
    refuse((error.code != 0 ? error : TFileNameError{ELOOP, false}).Text());
  }
  if (S_ISDIR(entry.st_mode)) refuse(TFileNameError{EISDIR, false}.Text());
  if (!S_ISREG(entry.st_mode)) refuse("It is not a regular file");
  errno = 0;
  std::ifstream in(aFileName, std::ios::binary);
  if (!in) refuse(TFileNameError{errno != 0 ? errno : EIO, false}.Text());
  return in;
}

bool NoSuchFile(const std::string& aFileName) {
  struct stat entry {};
  if (aFileName.empty()) return true;
  if (aFileName.find('\0') != std::string::npos || ::stat(aFileName.c_str(), &entry) == 0) return false;
  return errno == ENOENT;
}

std::string ReadUserTextFile(const std::string& aFileName) {
  const std::string bytes = ReadWholeFile(aFileName);
  try {
    return UserTextFileAsUtf8(bytes);
  } catch (const EConvertError& e) {
    throw EConvertError(aFileName + ": " + e.what());
  }
}

std::string ReadWholeFile(const std::string& aFileName) {
  std::ifstream in = OpenFileForReading(aFileName);
  std::error_code ec;
  // Read in blocks into a string sized from the file: a document file runs to hundreds of
  // megabytes, which a character-by-character read copied one byte at a time. The size is only
  // a hint (the file may change meanwhile): reading goes on to the end whatever it says.
  std::string bytes;
  const std::uintmax_t hint = std::filesystem::file_size(aFileName, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(hint));
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  if (in.bad()) throw EReadError("Cannot read file \"" + aFileName + "\"");
  return bytes;
}

}  // namespace pnd
