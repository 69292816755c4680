// Reading a whole file into memory, for the loaders that parse a file from its bytes.
#pragma once

#include <string>

namespace pnd {

// The file's bytes. A name that is no regular file (missing, or a folder) raises
// EFileNotFoundException; a file that cannot be opened raises EFileNotFoundException too, and one
// whose read fails half-way EReadError.
std::string ReadWholeFile(const std::string& aFileName);

}  // namespace pnd
