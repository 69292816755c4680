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
// Whether no file of that name is there at all (an empty name, or the system's "No such file or
// directory"): a loader with a message of its own for that case gives it, and leaves every other
// refusal (a folder, links in a loop, no permission) to ReadWholeFile, which names the reason.
bool NoSuchFile(const std::string& aFileName);
// A text file a user brings, read by UserTextFileAsUtf8 after ReadWholeFile: bytes that are no
// text raise EConvertError naming the file ("<name>: The file holds NUL bytes ...").
std::string ReadUserTextFile(const std::string& aFileName);

}  // namespace pnd
