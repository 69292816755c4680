// Checks of written SVG that several fuzz targets share.
#pragma once

#include <cstdio>

#include <pugixml.hpp>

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

}  // namespace pnd::fuzz
