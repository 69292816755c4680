#include "import/geodata_text.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <iterator>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF), ASCII runs taken eight bytes at a time.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t chunk;
      std::memcpy(&chunk, p + i, 8);
      if ((chunk & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

std::string_view CheckedUtf8(std::string_view aText, std::string& aCopy) {
  if (IsValidUtf8(aText)) return aText;
  aCopy = ValidUtf8(aText);
  return aCopy;
}

std::string ReadGeodataText(const std::string& aFileName, const std::string& aMissingMessage) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFileName, ec)) throw EFileNotFoundException(aMissingMessage + aFileName);
  std::ifstream in(aFileName, std::ios::binary);
  if (!in) throw EReadError("Cannot read " + aFileName);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EReadError("Cannot read " + aFileName);
  try {
    std::string text = TextFileAsUtf8(raw);
    if (IsValidUtf8(text)) return text;
  } catch (const EConvertError&) {
  }
  return Win1252ToUtf8(raw);
}

const TRegex& NamedPattern(std::string_view aTemplate, std::string_view aName) {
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
  std::lock_guard<std::mutex> guard(lock);
  auto it = patterns.find(pattern);
  if (it == patterns.end()) {
    auto re = std::make_unique<TRegex>(pattern, TRegex::kCaseless | TRegex::kDotAll | TRegex::kWholeText);
    it = patterns.emplace(pattern, std::move(re)).first;
  }
  return *it->second;
}

}  // namespace pnd
