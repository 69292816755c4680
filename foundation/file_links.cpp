/*
 * Walks a chain of symbolic links one at a time, so the final name is found even where nothing
 * exists there yet.
 */
#include "foundation/file_links.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

namespace pnd {

namespace fs = std::filesystem;

std::string TFileNameError::Text() const {
  return std::generic_category().message(code) + (loop ? " (the links form a loop)" : "");
}

TLinkEnd FollowLinks(const std::string& aFileName) {
  fs::path at = aFileName;
  std::set<std::string> followed;
  for (;;) {
    struct stat entry {};
    // A failing lstat, whatever its reason, also ends the walk with code 0.
    if (::lstat(at.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return {at.string(), {}};
    std::error_code error;
    const fs::path folder = fs::canonical(at.has_parent_path() ? at.parent_path() : fs::path("."), error);
    if (error) return {at.string(), {error.value(), false}};
    const fs::path link = fs::read_symlink(at, error);
    if (error) return {at.string(), {error.value(), false}};
    if (!followed.insert((folder / at.filename()).string()).second) return {at.string(), {ELOOP, true}};
    // A relative link counts from the folder holding it: /a/l naming ../b gives /a/../b.
    at = link.is_absolute() ? link : folder / link;
  }
}

}  // namespace pnd
