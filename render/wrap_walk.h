// The reading of a text for the word wraps (hard breaks, runs of blanks and words, the line under
// construction and how a line is recorded) and the walk of the rectangular wrap, over any meter:
// the measurement's FreeType meter in base units, or a painter's font metrics in device pixels.
// Not for use outside render/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/records.h"
#include "foundation/text_encoding.h"
#include "render/line_breaks.h"
#include "render/text_measure_detail.h"

namespace pnd::measure_detail {

inline constexpr char32_t kCR = 13;
inline constexpr char32_t kLF = 10;
inline constexpr char32_t kBlank = 32;

inline bool IsBreak(char32_t c) { return c == kCR || c == kLF; }

// A run of characters [begin, end) of the text. A joined piece continues the word of the piece
// before it, cut from it where a line may break inside a word (see line_breaks.h): placed after
// that piece it adds no blank.
struct TRun {
  size_t begin = 0;
  size_t end = 0;
  bool joined = false;
  bool Empty() const { return begin == end; }
};

// The text being wrapped, read as characters, with the line under construction and the lines
// recorded so far.
template <class TMeterT>
class TWrapText {
 public:
  TWrapText(std::string_view txt, const TMeterT& meter, TxtLines& out) : meter_(meter), out_(out) {
    size_t pos = 0;
    char32_t cp = 0;
    size_t units = 0;
    utf16_.push_back(0);
    while (NextCodePoint(txt, pos, cp)) {
      chars_.push_back(cp);
      // Characters beyond the Basic Multilingual Plane take a surrogate pair.
      units += cp > 0xFFFF ? 2 : 1;
      utf16_.push_back(units);
    }
    const std::vector<size_t> breaks = InWordBreaks(chars_.data(), chars_.data() + chars_.size());
    if (!breaks.empty()) {
      inWordBreak_.assign(chars_.size() + 1, false);
      for (size_t b : breaks) inWordBreak_[b] = true;
    }
  }

  size_t Size() const { return chars_.size(); }
  char32_t At(size_t j) const { return chars_[j]; }

  // Index after the hard break at j. A CR LF or LF CR pair is one break; two equal break
  // characters are one break too unless equalPairIsTwo.
  size_t BreakEnd(size_t j, bool equalPairIsTwo) const {
    const char32_t first = chars_[j++];
    if (j < Size() && IsBreak(chars_[j]) && (!equalPairIsTwo || chars_[j] != first)) ++j;
    return j;
  }

  // Reads the blanks and the word that follow j and advances j past them; a word stops early
  // where a line may break inside it, and the rest follows as joined pieces. Returns what is to be
  // placed: leading blanks stay only at the start of a paragraph.
  TRun NextPiece(size_t& j) const {
    const bool joined = j > 0 && j < Size() && InWord(j - 1) && InWord(j);
    const size_t blanks = j;
    while (j < Size() && chars_[j] == kBlank) ++j;
    const size_t word = j;
    while (j < Size() && InWord(j) && (j == word || inWordBreak_.empty() || !inWordBreak_[j])) ++j;
    const bool keepBlanks = paraStart_ && word > blanks;
    if (j > word) return TRun{keepBlanks ? blanks : word, j, joined};
    return keepBlanks ? TRun{blanks, word} : TRun{j, j};
  }

  // Widths in base units; every call rounds once.
  int64_t Width(TRun r) const { return meter_.Width(Units(r)); }
  int64_t Width(size_t begin, size_t end) const { return Width(TRun{begin, end}); }
  int64_t LineWidth() const { return Width(line_); }
  // The width the fit tests give the line once the piece follows it: with a joined piece the line
  // is measured as one text; otherwise one blank is counted between them (however many there
  // are), rounded with the piece (the box wraps) or with the line (the flow-chart and pixel wraps).
  int64_t WidthWithPiece(TRun piece, bool aBlankWithPiece) const {
    if (piece.joined) return Width(line_.begin, piece.end);
    if (aBlankWithPiece) return LineWidth() + meter_.Width(meter_.Units(kBlank) + Units(piece));
    return meter_.Width(Units(line_) + meter_.Units(kBlank)) + Width(piece);
  }

  // The current line text. It is always one run of the text: a piece placed on a non-empty line
  // follows it with the blanks between them.
  bool LineEmpty() const { return line_.Empty(); }
  void ClearLine() { line_ = TRun{}; }
  void StartLine(TRun piece) {
    line_ = piece;
    paraStart_ = false;
  }
  void Append(TRun piece) {
    if (line_.Empty())
      line_ = piece;
    else
      line_.end = piece.end;
    paraStart_ = false;
  }

  void SetParaStart() { paraStart_ = true; }

  // Records the line from the line start to the character before end; positions count UTF-16
  // code units from 1.
  void AddLine(size_t end, int64_t bX, int64_t bY) {
    TQZLTxtInf line;
    line.txF = ToInt32(static_cast<int64_t>(utf16_[lineStart_]) + 1);
    line.txT = ToInt32(static_cast<int64_t>(utf16_[end] - utf16_[lineStart_]));
    line.bX = bX;
    line.bY = bY;
    out_.push_back(line);
    lineStart_ = end;
    paraStart_ = false;
  }

 private:
  int64_t Units(TRun r) const { return meter_.UnitsOf(chars_.data() + r.begin, chars_.data() + r.end); }

  bool InWord(size_t j) const { return chars_[j] != kBlank && !IsBreak(chars_[j]); }

  const TMeterT& meter_;
  TxtLines& out_;
  std::vector<char32_t> chars_;
  std::vector<bool> inWordBreak_;  // per position: a line may break there; empty when nowhere
  std::vector<size_t> utf16_;  // UTF-16 index of each character, and of the end
  TRun line_;
  size_t lineStart_ = 0;
  bool paraStart_ = true;
};

// The walk of the rectangular wrap: the text's hard breaks and pieces placed on lines of at most
// aUsable width, down the box while a line still fits. aFits(Y) tells whether a line at Y still
// fits (tested when going to the next line and for the last line), aTop(Y) whether the walk goes on
// before each piece, aRoom(Y) whether a line may be added at Y; aAdd(end) records the current line
// ending before end. A piece wider than the box on
// an empty line ends the walk at once (tooWide).
struct TBoxWalk {
  bool stopped = false;
  bool tooWide = false;
};

template <class TMeterT, class TNum, class TTop, class TFits, class TRoom, class TAdd>
TBoxWalk WalkBox(TWrapText<TMeterT>& text, int64_t aUsable, TNum& Y, TNum aStep, TTop aTop, TFits aFits,
                 TRoom aRoom, TAdd aAdd) {
  TBoxWalk r;
  auto nextLine = [&] {
    Y += aStep;
    return aFits(Y);
  };
  size_t j = 0;
  while (j < text.Size()) {
    if (!aTop(Y)) {
      r.stopped = true;
      return r;
    }
    if (IsBreak(text.At(j))) {
      j = text.BreakEnd(j, /*equalPairIsTwo=*/true);
      if (!aRoom(Y)) {
        r.stopped = true;
        return r;
      }
      aAdd(j);
      text.ClearLine();
      if (!nextLine()) {
        r.stopped = true;
        return r;
      }
      text.SetParaStart();
      continue;
    }
    const TRun piece = text.NextPiece(j);
    if (piece.Empty()) continue;
    if (text.LineEmpty()) {
      if (text.Width(piece) > aUsable) {
        r.tooWide = true;
        return r;
      }
      text.Append(piece);
    } else if (text.WidthWithPiece(piece, /*aBlankWithPiece=*/true) > aUsable) {
      if (!aRoom(Y)) {
        r.stopped = true;
        return r;
      }
      aAdd(piece.begin);
      text.StartLine(piece);
      if (!nextLine()) {
        r.stopped = true;
        return r;
      }
    } else {
      text.Append(piece);
    }
  }
  if (!text.LineEmpty()) {
    if (aFits(Y))
      aAdd(j);
    else
      r.stopped = true;
  }
  return r;
}

}  // namespace pnd::measure_detail
