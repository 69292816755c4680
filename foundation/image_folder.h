// Where a document keeps the picture files it refers to. A document names its image folder as the
// user typed it: absolute, relative to the program, or empty. Every place that copies a picture
// into that folder, checks for one or reads one resolves the name here, so that they all agree.
#pragma once

#include <string>
#include <string_view>

#include "foundation/enums.h"

namespace pnd {

// The folder of the running executable, without a trailing delimiter. When it cannot be found
// (no /proc), the current folder.
std::string ExecutableFolder();

// The image folder as an absolute path without a trailing delimiter: an absolute aFolder as it
// stands; a relative one below aExeFolder; an empty one is aExeFolder itself, never the root of
// the file system. aExeFolder is normally ExecutableFolder(); tests pass their own. Raises
// EPondari for a name with a NUL character.
std::string ResolveImageFolder(std::string_view aFolder, std::string_view aExeFolder);

// The file aFileName (its folder part dropped) inside the resolved image folder: folder,
// delimiter, name.
std::string ImageFilePath(std::string_view aFolder, std::string_view aFileName, std::string_view aExeFolder);

// The picture format named by a file's extension, ASCII case ignored: ".png" (or ".PNG") is a PNG,
// ".gif" a GIF, anything else is taken as JPEG.
TQZLImgType ImageTypeFromExtension(std::string_view aFileName);

// Copies aSource to aTarget unless something of that name is already there: a picture in the
// image folder is never overwritten. Raises EFileNotFoundException when the source is missing and
// EPondari with the system's message when the copy fails.
void CopyUnlessPresent(const std::string& aSource, const std::string& aTarget);

// A file path as a URI reference: the characters that would end the path or start an escape are
// percent-encoded, so that a folder named "a#b" or "50%" still names that folder.
std::string PathAsUriReference(const std::string& aPath);

}  // namespace pnd
