// Checks of written SVG that several fuzz targets share.
#pragma once

#include <cstdio>
#include <string_view>

#include <pugixml.hpp>

#include "foundation/text_encoding.h"

#include "tests/fuzz/fuzz_require.h"

namespace pnd::fuzz {

// Whether a text is an XML name as far as ASCII goes (bytes beyond ASCII are let through).
inline bool XmlNameAscii(const char* aText) {
  if (*aText == '\0') return false;
  for (const char* p = aText; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    if (start || (p != aText && ((c >= '0' && c <= '9') || c == '-' || c == '.'))) continue;
    return false;
  }
  return true;
}

// Every id attribute below aNode is a valid name, whatever names the items and symbols carried.
inline void RequireValidIds(const pugi::xml_node& aNode) {
  for (const pugi::xpath_node& x : aNode.select_nodes("//*[@id]")) {
    const char* id = x.node().attribute("id").value();
    if (!XmlNameAscii(id)) std::fprintf(stderr, "id \"%s\" is no XML name\n", id);
    PND_FUZZ_REQUIRE(XmlNameAscii(id));
  }
}

// Every character of aXml is one that XML 1.0 allows: well-formed UTF-8, no C0 control but tab,
// line feed and carriage return, no U+FFFE or U+FFFF.
inline void RequireXmlCharacters(std::string_view aXml) {
  PND_FUZZ_REQUIRE(ValidUtf8(aXml) == aXml);
  size_t pos = 0;
  char32_t c = 0;
  while (NextCodePoint(aXml, pos, c)) {
    const bool allowed = c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == '\t' || c == '\n' || c == '\r';
    if (!allowed) std::fprintf(stderr, "no XML character U+%04X before byte %zu\n", static_cast<unsigned>(c), pos);
    PND_FUZZ_REQUIRE(allowed);
  }
}

}  // namespace pnd::fuzz
