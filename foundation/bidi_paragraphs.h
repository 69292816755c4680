// The paragraphs of a text as the bidirectional algorithm sees them, for the texts that wrap.
//
// A wrapped text is laid out one paragraph at a time: a paragraph ends after a paragraph separator
// (CR, LF, a CR LF pair, U+2029 and the rest of Unicode's bidirectional class B), its direction
// comes from its first strong character (left to right without one), and each of its lines is
// ordered at that direction, so that a line beginning with a word of the other direction keeps its
// paragraph's order. Which characters are strong is the measurement layer's to tell; this is the
// table of what it found, for painters and writers to look lines up in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pnd {

// The direction of the paragraph a line belongs to. Auto: the line's own first strong character
// decides, left to right without one (a text that is its own paragraph).
enum class TParaDirection : uint8_t { pdAuto, pdLtr, pdRtl };

class TParagraphDirections {
 public:
  // A paragraph that starts at UTF-16 index aUnit (0-based), byte aByte; added in ascending order.
  // Without any, every position answers left to right.
  void Add(size_t aUnit, size_t aByte, bool aRtl);
  // The direction of the paragraph holding the character at UTF-16 index aUnit, or at byte aByte.
  TParaDirection AtUnit(size_t aUnit) const;
  TParaDirection AtByte(size_t aByte) const;

 private:
  struct TParagraph {
    size_t unit = 0, byte = 0;
    bool rtl = false;
  };
  std::vector<TParagraph> paragraphs_;
};

// The text of a wrapped line as it is drawn and aligned: the line-break characters and the blanks
// that end it taken out. They stay in the stored line (its count), but are neither drawn nor
// counted: a right-to-left line would otherwise show its trailing blank at its left end.
std::string_view DrawnLineText(std::string_view aLine);

}  // namespace pnd
