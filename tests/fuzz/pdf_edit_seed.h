// The run and picture that the editor's tests and its fuzz target lay over their seed page: a run
// of codes 1-3 in the subset face "PndSeed" at 10 pt placed at x 0, 7 and 10 (of a run of four
// glyphs), its text marked as one word, and a picture's text (a package, U+1F4E6) over the image
// at 100-120 pt. The callers differ in which glyphs are shown or drawn as outlines and in the word.
#pragma once

#include <string>
#include <vector>

#include "render/pdf/pdf_file_edit.h"

namespace pnd::test {

inline pdfedit::TPageEdit SeedPageEdit(std::vector<uint32_t> aShown, std::vector<char> aOutlined,
                                       uint32_t aWordGlyphs, const std::u16string& aWord, bool aTogether) {
  pdfedit::TRunEdit run;
  run.postScriptName = "PndSeed";
  run.glyphCount = 4;
  run.size = 10;
  run.codes = {1, 2, 3};
  run.x = {0, 7, 10};
  run.y = {0, 0, 0};
  run.shown = std::move(aShown);
  run.outlined = std::move(aOutlined);
  run.together = aTogether;
  run.words.push_back({0, aWordGlyphs, aWord, {}, false});
  pdfedit::TPictureEdit picture;
  picture.x0 = 100, picture.y0 = 100, picture.x1 = 120, picture.y1 = 120;
  picture.text = u"\U0001F4E6";
  picture.way = 1, picture.size = 1;
  pdfedit::TPageEdit page;
  page.runs = {run};
  page.pictures = {picture};
  page.content = true;
  return page;
}

}  // namespace pnd::test
