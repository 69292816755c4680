#include "foundation/file_read.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/exceptions.h"

namespace pnd {

std::string ReadWholeFile(const std::string& aFileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFileName, ec))
    throw EFileNotFoundException("Cannot open file \"" + aFileName + "\". No such file or directory");
  std::ifstream in(aFileName, std::ios::binary);
  if (!in) throw EFileNotFoundException("Cannot open file \"" + aFileName + "\"");
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) throw EReadError("Cannot read file \"" + aFileName + "\"");
  return bytes;
}

}  // namespace pnd
