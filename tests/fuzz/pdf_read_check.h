// What a reader reads of a PDF file, through qpdf: the fuzz targets that write PDF files check
// their output with it. (Standard types only: qpdf's headers compile apart, see its source.)
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace pnd::fuzz {

struct TPdfRead {
  // The first warning or error qpdf gives reading the file, every object (streams decoded) and
  // every page's content; empty when it reads them all without one.
  std::string problem;
  size_t pages = 0;
  // The content operators of the pages that PDF does not define.
  std::set<std::string> strangeOperators;
  // The texts a reader is given: each marked content's /ActualText (its own or that of the
  // properties it names), and each destination of the pages' fonts' to-Unicode maps (UTF-16); but
  // the blanks of lineBounds.
  std::vector<std::u16string> texts;
  // The blanks the text layer shows at the start and end of a line that holds an emoji's text
  // (for readers that build lines from one-glyph text objects): a font of the pictures' kind (a
  // Type 3 font whose one glyph draws nothing) whose map gives U+0020, shown on its page only in
  // the two text objects that follow a picture's text, one blank each. The same font shown in any
  // other way gives its blank to texts.
  size_t lineBounds = 0;
  // Every number of the pages' content is one a reader takes (finite, of PDF's syntax).
  bool numbersSound = true;
  // Each page's content, decoded.
  std::vector<std::string> contents;
};

TPdfRead ReadPdf(const std::string& aPdf);

// Whether aTexts holds aText.
bool HoldsText(const TPdfRead& aRead, const std::u16string& aText);

}  // namespace pnd::fuzz
