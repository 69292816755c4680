// Reading a whole file into memory, for the loaders that parse a file from its bytes.
#pragma once

#include <fstream>
#include <string>

namespace pnd {

// The file's bytes. A name that is no regular file (missing, a folder, links in a loop) or a file
// that cannot be opened raises EFileNotFoundException naming the system's reason ("Cannot open
// file "x". Is a directory"); one whose read fails half-way raises EReadError.
std::string ReadWholeFile(const std::string& aFileName);
// The file opened for reading in binary mode, refused as ReadWholeFile refuses it.
std::ifstream OpenFileForReading(const std::string& aFileName);

}  // namespace pnd
