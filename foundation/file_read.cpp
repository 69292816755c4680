#include "foundation/file_read.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/exceptions.h"

namespace pnd {

std::ifstream OpenFileForReading(const std::string& aFileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFileName, ec))
    throw EFileNotFoundException("Cannot open file \"" + aFileName + "\". No such file or directory");
  std::ifstream in(aFileName, std::ios::binary);
  if (!in) throw EFileNotFoundException("Cannot open file \"" + aFileName + "\"");
  return in;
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
