// The one place where the tests say how the SVG text elements differ from the fragments the item
// kinds were first defined with. Every writer of text differs from them in two pieces, and only
// in these (foundation/svg_text.h says why):
//   - no alignment-baseline attribute: the writer moves y onto the baseline instead, by the face
//     metrics of the measurement times the font size written (a turned text keeps its rotate
//     centre and moves y inside it);
//   - font-family names, after the font name, the family of the measured face when that is
//     another family, then the generic family: "Verdana, 'DejaVu Sans', sans-serif" (a text the
//     face does not cover names its fallback faces before the generic family as well);
//   - the start tag ends with the style that asks viewers not to kern (SVGNoKerning), and a text
//     whose measured face kerns two of its neighbouring characters is broken into positioned
//     tspans there (the tests that write such texts pin the pieces themselves).
// A test that pins a whole text element writes the element as first defined and passes it through
// AsWritten, which makes exactly these changes; every other byte stays pinned as it was. The new y
// values are given by the test as the numbers it expects.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "foundation/svg_text.h"

namespace pnd::test {

// Liberation Sans, the face that measures Arial on Debian: usWinAscent 1854 and usWinDescent 434
// over 2048 units per em.
inline TSVGFace LiberationSansFace() {
  return TSVGFace{"Liberation Sans", TSVGGenericFamily::gfSansSerif, 1854.0 / 2048.0, 434.0 / 2048.0};
}
// DejaVu Sans, the face that measures Verdana: usWinAscent 1901 and usWinDescent 483 over 2048.
inline TSVGFace DejaVuSansFace() {
  return TSVGFace{"DejaVu Sans", TSVGGenericFamily::gfSansSerif, 1901.0 / 2048.0, 483.0 / 2048.0};
}

// aFragment with, in every <text> start tag, the alignment-baseline attribute and the blank after
// it removed, the font-family value followed by the face's family (in single quotes, when it is
// not the font name without regard to ASCII case) and its generic family, and, when aYs is not
// empty, the y values replaced by aYs in the order of the elements; the start tag then ends with
// SVGNoKerning().
inline std::string AsWritten(std::string aFragment, const TSVGFace& aFace, const std::vector<std::string>& aYs = {}) {
  auto sameName = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  static const char* const kGeneric[] = {"sans-serif", "serif", "monospace"};
  size_t element = 0;
  for (size_t start = aFragment.find("<text"); start != std::string::npos;
       start = aFragment.find("<text", start + 1), ++element) {
    size_t end = aFragment.find('>', start);
    std::string tag = aFragment.substr(start, end - start);
    if (const size_t b = tag.find("alignment-baseline=\""); b != std::string::npos)
      tag.erase(b, tag.find('"', b + 20) + 2 - b);
    if (const size_t f = tag.find("font-family=\""); f != std::string::npos) {
      const size_t from = f + 13, to = tag.find('"', from);
      const std::string name = tag.substr(from, to - from);
      std::string list = name;
      if (!aFace.family.empty() && !sameName(aFace.family, name)) list += ", '" + aFace.family + "'";
      list += std::string(", ") + kGeneric[static_cast<int>(aFace.generic)];
      tag.replace(from, to - from, list);
    }
    if (element < aYs.size()) {
      const size_t y = tag.find(" y=\"");
      const size_t from = y + 4, to = tag.find('"', from);
      tag.replace(from, to - from, aYs[element]);
    }
    tag += SVGNoKerning();
    aFragment.replace(start, end - start, tag);
  }
  return aFragment;
}

}  // namespace pnd::test
