// Language files as a user or a damaged disk leaves them: any bytes load (malformed UTF-8 becomes
// U+FFFD), and whatever texts they give survive saving and loading unchanged: the file saved after
// loading it back is the same file, in valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "foundation/message_catalogue.h"
#include "foundation/startup.h"
#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_require.h"

using namespace pnd;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("pondari_fuzz_language_" + std::to_string(getpid()) + "_" + name))
      .string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupFoundation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Scratch("input.ini"), first = Scratch("first.ini"), second = Scratch("second.ini");
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  TPNDMsg::LoadResources(input);
  TPNDMsg::SaveToIniFile(first);
  const std::string saved = Bytes(first);
  PND_FUZZ_REQUIRE(ValidUtf8(saved) == saved);
  TPNDMsg::LoadResources(first);
  TPNDMsg::SaveToIniFile(second);
  PND_FUZZ_REQUIRE(Bytes(second) == saved);

  for (const std::string& path : {input, first, second}) std::filesystem::remove(path);
  return 0;
}
