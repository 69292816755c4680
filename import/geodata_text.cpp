/*
 * Gives the geodata readers their text and their compiled patterns. The pattern cache is shared by
 * the whole process and guarded by a mutex.
 */
#include "import/geodata_text.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <iterator>

#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/text_encoding.h"
#include "foundation/text_file.h"

namespace pnd {

// The view points into either aText or aCopy, so both must outlive it.
std::string_view CheckedUtf8(std::string_view aText, std::string& aCopy) {
  if (IsValidUtf8(aText)) return aText;
  aCopy = ValidUtf8(aText);
  return aCopy;
}

std::string ReadGeodataText(const std::string& aFileName, const std::string& aMissingMessage) {
  if (NoSuchFile(aFileName)) throw EFileNotFoundException(aMissingMessage + aFileName);
  return ReadUserTextFile(aFileName);
}

const TRegex& NamedPattern(std::string_view aTemplate, std::string_view aName) {
  // Entries are never removed and each pattern sits behind its own pointer, so a returned
  // reference stays valid after the lock is released.
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TRegex>, std::less<>> patterns;
  std::string pattern;
  for (size_t i = 0; i < aTemplate.size();) {
    if (aTemplate.substr(i, 3) == "TAG") {
      pattern.append(aName);
      i += 3;
    } else {
      pattern.push_back(aTemplate[i++]);
    }
  }
  // Held through lookup and compilation, so two threads cannot compile the same pattern twice.
  std::lock_guard<std::mutex> guard(lock);
  auto it = patterns.find(pattern);
  if (it == patterns.end()) {
    auto re = std::make_unique<TRegex>(pattern, TRegex::kCaseless | TRegex::kDotAll | TRegex::kWholeText);
    it = patterns.emplace(pattern, std::move(re)).first;
  }
  return *it->second;
}

}  // namespace pnd
