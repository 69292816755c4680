// The PDF text layer's editing of a file as Qt wrote it, given any bytes as that file: a fixed
// set of changes (a font's new map with further codes, a run shown again with marks and
// outlines, a picture's text glyph) is applied where the file holds what they name. Either
// the file is refused with an exception, or handed back as it came, or written again as one
// revision that the editor itself reads back as written.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "render/pdf/pdf_file_edit.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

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
  pnd::pdfedit::TRunEdit run;
  run.postScriptName = "PndSeed";
  run.glyphCount = 4;
  run.size = 10;
  run.codes = {1, 2, 3};
  run.x = {0, 7, 10};
  run.y = {0, 0, 0};
  run.shown = {1, 4, 3};
  run.outlined = {0, 1, 1};
  run.together = true;
  run.words.push_back({0, 2, u"Hi\u0301", {}, false});
  pnd::pdfedit::TPageEdit page;
  page.runs = {run};
  pnd::pdfedit::TPictureEdit picture;
  picture.x0 = 100, picture.y0 = 100, picture.x1 = 120, picture.y1 = 120;
  picture.text = u"\U0001F4E6";
  picture.way = 1, picture.size = 1;
  page.pictures = {picture};
  page.content = true;
  return {page};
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
  Require(untouched >= 0);
  if (out != pdf) {
    // One revision: no earlier one to follow.
    Require(out.find("/Prev") == std::string::npos || pdf.find("/Prev") != std::string::npos);
    // It reads back as written: editing the result again with nothing to change keeps it.
    int again = -1;
    try {
      Require(pnd::pdfedit::EditPdf(out, {}, {}, again) == out);
    } catch (const std::exception&) {
      Require(false);
    }
  }
  return 0;
}
