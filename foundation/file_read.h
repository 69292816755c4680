// Reading a whole file into memory, for the loaders that parse a file from its bytes.
#pragma once

#include <fstream>
#include <string>

namespace pnd {

// The file's bytes. A name that is no regular file (missing, or a folder) raises
// EFileNotFoundException; a file that cannot be opened raises EFileNotFoundException too, and one
// whose read fails half-way EReadError.
std::string ReadWholeFile(const std::string& aFileName);
// The file opened for reading in binary mode, refused as ReadWholeFile refuses it.
std::ifstream OpenFileForReading(const std::string& aFileName);

}  // namespace pnd
