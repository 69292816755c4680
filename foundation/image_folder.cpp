/*
 * Works out where a document's pictures lie and copies them there without replacing what exists.
 * ImageFilePath leans on ResolveImageFolder, so a folder text leads to the same directory
 * whichever of the two is asked. Paths are handled as text and not normalised, and nothing is
 * remembered between calls.
 */
#include "foundation/image_folder.h"

#include <filesystem>
#include <system_error>

#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace fs = std::filesystem;

namespace {

// System calls read a path up to its first NUL, so a name holding one would silently reach a
// different file.
void CheckPathText(std::string_view aText) {
  if (aText.find('\0') != std::string_view::npos) throw EPondari("Invalid characters in path");
}

// "dir/" and "dir" name the same folder; the root keeps its one delimiter.
std::string WithoutTrailingDelimiter(std::string aPath) {
  while (aPath.size() > 1 && aPath.back() == '/') aPath.pop_back();
  return aPath;
}

}  // namespace

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path().string();
  // Reuses ec, so the next line judges this call alone and not the failed link lookup.
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string ResolveImageFolder(std::string_view aFolder, std::string_view aExeFolder) {
  CheckPathText(aFolder);
  CheckPathText(aExeFolder);
  const fs::path folder{std::string(aFolder)};
  if (folder.is_absolute()) return WithoutTrailingDelimiter(std::string(aFolder));
  std::string base = WithoutTrailingDelimiter(std::string(aExeFolder));
  if (base.empty()) base = ".";
  if (aFolder.empty()) return base;
  // ".." parts stay as typed: "../img/" below "/opt/app" gives "/opt/app/../img".
  return WithoutTrailingDelimiter((fs::path(base) / folder).string());
}

std::string ImageFilePath(std::string_view aFolder, std::string_view aFileName, std::string_view aExeFolder) {
  CheckPathText(aFileName);
  const std::string folder = ResolveImageFolder(aFolder, aExeFolder);
  // "old/cat.png" yields "cat.png"; a name ending in "/" yields an empty one, and the result is
  // then the folder plus a delimiter.
  const std::string name = fs::path(std::string(aFileName)).filename().string();
  return folder == "/" ? "/" + name : folder + "/" + name;
}

TQZLImgType ImageTypeFromExtension(std::string_view aFileName) {
  // The last dot counts, so "a.gif.png" is a PNG, while a file named just ".png" has no extension
  // and falls to JPEG.
  const std::string ext = fs::path(std::string(aFileName)).extension().string();
  if (SameTextAscii(ext, ".png")) return TQZLImgType::itPng;
  if (SameTextAscii(ext, ".gif")) return TQZLImgType::itGif;
  return TQZLImgType::itJpeg;
}

void CopyUnlessPresent(const std::string& aSource, const std::string& aTarget) {
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as present and is left
  // alone.
  if (fs::exists(fs::symlink_status(aTarget, ec))) return;
  // A source that cannot be read is named with the system's reason (a folder, links in a loop).
  OpenFileForReading(aSource);
  fs::copy_file(aSource, aTarget, fs::copy_options::none, ec);
  // A target that appeared after the check above is treated like one found by it.
  if (!ec || ec == std::errc::file_exists) return;
  throw EPondari("Cannot copy \"" + aSource + "\" to \"" + aTarget + "\": " + ec.message());
}

std::string PathAsUriReference(const std::string& aPath) {
  std::string out;
  for (char c : aPath) {
    // Each input character is translated once, so the "%" of an escape just written is not escaped
    // again.
    switch (c) {
      case '%': out += "%25"; break;
      case '#': out += "%23"; break;
      case '?': out += "%3F"; break;
      case ' ': out += "%20"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace pnd
