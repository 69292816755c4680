// The PDF text layer's editing of a file as Qt wrote it, given any bytes as that file: a fixed
// set of changes (a font's new map with further codes, a run shown again with marks and
// outlines, a picture's text glyph) is applied where the file holds what they name. Either
// the file is refused with an exception, or handed back as it came, or written again as one
// revision that the editor itself reads back as written, and that qpdf reads as a reader would:
// every object and every page's content without a warning (where the file given reads so), no
// operator or number a reader would not take, the edit's texts where everything was placed, and
// no larger than the file given and what the edit adds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "render/pdf/pdf_file_edit.h"
#include "tests/fuzz/pdf_edit_seed.h"
#include "tests/fuzz/pdf_read_check.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

// What the seed files hold: a subset "PndSeed" of four glyphs, one page drawing "Hi!" as one
// run of three glyphs, and an image over the unit square at (100, 100), 20 points wide.
std::vector<pnd::pdfedit::TFontMap> Fonts() {
  pnd::pdfedit::TFontMap map;
  map.postScriptName = "PndSeed";
  map.glyphCount = 4;
  map.codes = {{1, u"H"}, {2, u"i"}, {3, u"!"}};
  map.widths = {{1, 700}, {2, 300}, {3, 0}};
  map.writerChars = {0, u'H', u'i', u'!'};
  map.extra.push_back({4, 2, u"i\u0301", 300});
  map.outlines = {{2, {{'m', {0}, {0}}, {'l', {100}, {0}}, {'q', {150, 100}, {50, 200}}, {'c', {0, 10, 20}, {5, 5, 5}}, {'h'}}},
                  {3, {{'h'}}}};
  map.unitsPerEm = 1000;
  return {map};
}

std::vector<pnd::pdfedit::TPageEdit> Pages() {
  // "i" and its accent shown by code 4, which stands for both; their glyphs drawn as outlines;
  // "H" followed by a mark's glyph that draws nothing.
  std::vector<pnd::pdfedit::TPageEdit> pages = {pnd::test::SeedPageEdit({1, 4, 3}, {0, 1, 1}, 2, u"Hi\u0301", true)};
  pages[0].runs[0].after = {{0, u"\u0323"}};
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pdf(reinterpret_cast<const char*>(data), size);
  static const std::vector<pnd::pdfedit::TFontMap> fonts = Fonts();
  static const std::vector<pnd::pdfedit::TPageEdit> pages = Pages();
  std::string out;
  int untouched = -1;
  try {
    out = pnd::pdfedit::EditPdf(pdf, fonts, pages, untouched);
  } catch (const std::exception&) {
    return 0;  // refused
  }
  PND_FUZZ_REQUIRE(untouched >= 0);
  if (out == pdf) return 0;
  // One revision: no earlier one to follow.
  PND_FUZZ_REQUIRE(out.find("/Prev") == std::string::npos || pdf.find("/Prev") != std::string::npos);
  // It reads back as written: editing the result again with nothing to change keeps it.
  int again = -1;
  try {
    PND_FUZZ_REQUIRE(pnd::pdfedit::EditPdf(out, {}, {}, again) == out);
  } catch (const std::exception&) {
    PND_FUZZ_REQUIRE(false);
  }
  const pnd::fuzz::TPdfRead before = pnd::fuzz::ReadPdf(pdf), after = pnd::fuzz::ReadPdf(out);
  if (!after.problem.empty() && before.problem.empty()) std::fprintf(stderr, "qpdf reads: %s / %s\n", before.problem.c_str(), after.problem.c_str());
  PND_FUZZ_REQUIRE(after.problem.empty() || !before.problem.empty());
  PND_FUZZ_REQUIRE(after.numbersSound || !before.numbersSound);
  PND_FUZZ_REQUIRE(after.pages == before.pages);
  for (const std::string& op : after.strangeOperators) PND_FUZZ_REQUIRE(before.strangeOperators.count(op) > 0);
  if (untouched == 0 && before.problem.empty()) {
    PND_FUZZ_REQUIRE(pnd::fuzz::HoldsText(after, u"Hi\u0301"));
    PND_FUZZ_REQUIRE(pnd::fuzz::HoldsText(after, u"\U0001F4E6"));
    PND_FUZZ_REQUIRE(pnd::fuzz::HoldsText(after, u"H"));
    // (Where the font took the further code, the mark's glyph after "H" is there too.)
    PND_FUZZ_REQUIRE(!pnd::fuzz::HoldsText(after, u"i\u0301") || pnd::fuzz::HoldsText(after, u"\u0323"));
  }
  // What the edit adds: a map, widths, two outline forms, a picture's font and glyph, the run shown
  // again, the new objects' table entries; and what writing the changed objects again may add
  // (a stream deflated anew, a dictionary written out).
  PND_FUZZ_REQUIRE(out.size() <= pdf.size() + pdf.size() / 16 + 16384);
  return 0;
}
