// The reading of a text for the word wraps (hard breaks, runs of blanks and words, the line under
// construction and how a line is recorded) and the walk of the rectangular wrap, over any meter:
// the measurement's FreeType meter in base units, or a painter's font metrics in device pixels.
// Not for use outside render/.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/records.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/text/line_breaks.h"
#include "render/text/text_measure_detail.h"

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

// A meter that measures the prefixes of a line without measuring each from the line's start: it
// gives the plain units of one character (false for one that is shaped), and its TPrefixes give the
// units of the prefixes of a stretch of text from one shaping of it (false for a prefix that must
// be measured on its own). Each answer equals what UnitsOf gives for the same characters.
template <class M>
concept CPrefixMeter = requires(const M& m, char32_t c, int64_t& units, const typename M::TPrefixes& p) {
  { m.PlainUnits(c, units) } -> std::same_as<bool>;
  { p.Units(size_t{0}, units) } -> std::same_as<bool>;
};

template <class M>
struct TPrefixesOf {
  struct type {};
};
template <CPrefixMeter M>
struct TPrefixesOf<M> {
  using type = typename M::TPrefixes;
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

  // Whether a line may end at j, where a piece ends: after a word's character, before a blank, a
  // hard break, a break inside a word or the end. Only such lines are measured.
  bool PieceEnd(size_t j) const {
    return j > 0 && InWord(j - 1) && (j == Size() || !InWord(j) || (!inWordBreak_.empty() && inWordBreak_[j]));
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
  int64_t LineWidth() const { return meter_.Width(LineUnits(line_.begin, line_.end)); }
  // The width of the whole text without its hard breaks (which a text drawn on one line draws as
  // blanks, but a wrapped one as line ends).
  int64_t WidthWithoutBreaks() const {
    std::vector<char32_t> kept;
    kept.reserve(chars_.size());
    for (char32_t c : chars_)
      if (!IsBreak(c)) kept.push_back(c);
    return meter_.Width(meter_.UnitsOf(kept.data(), kept.data() + kept.size()));
  }
  // The width the fit tests give the line once the piece follows it: with a joined piece the line
  // is measured as one text; otherwise one blank is counted between them (however many there
  // are), rounded with the piece (the box wraps) or with the line (the flow-chart and pixel wraps).
  int64_t WidthWithPiece(TRun piece, bool aBlankWithPiece) const {
    if (piece.joined) return meter_.Width(LineUnits(line_.begin, piece.end));
    if (aBlankWithPiece) return LineWidth() + meter_.Width(meter_.Units(kBlank) + Units(piece));
    return meter_.Width(LineUnits(line_.begin, line_.end) + meter_.Units(kBlank)) + Width(piece);
  }

  // The units of [begin, end) measured as one text, as meter_.UnitsOf gives them, for a line that
  // starts at begin. A wrap asks for ever longer prefixes of the same line, so measuring each from
  // the line's start would make a long line quadratic: plain characters add up as they come, and
  // past the first character that is shaped the prefixes come from one shaping of a stretch of
  // the line (twice as long as the longest prefix asked for, grown when a longer one is asked).
  // Only a prefix that the stretch cannot tell is measured on its own.
  int64_t LineUnits(size_t begin, size_t end) const {
    if (end <= begin) return 0;
    if constexpr (!CPrefixMeter<TMeterT>) {
      return meter_.UnitsOf(chars_.data() + begin, chars_.data() + end);
    } else {
      if (begin != prefixBegin_) {
        prefixBegin_ = begin;
        plainSums_.assign(1, 0);
        plainStop_ = false;
        prefixes_.reset();
        shorter_.reset();
        shorterFailures_ = 0;
        shorterWait_ = 0;
        oneWayTried_ = 0;
      }
      while (!plainStop_ && begin + plainSums_.size() <= end) {
        int64_t units = 0;
        if (meter_.PlainUnits(chars_[begin + plainSums_.size() - 1], units))
          plainSums_.push_back(SatAdd(plainSums_.back(), units));
        else
          plainStop_ = true;
      }
      if (end - begin < plainSums_.size()) return plainSums_[end - begin];
      if (!prefixes_ || prefixEnd_ < end) {
        constexpr size_t kFirstStretch = 64;
        const size_t want = std::max(2 * (end - begin), kFirstStretch);
        size_t stop = end;
        while (stop < Size() && stop - begin < want && !IsBreak(chars_[stop])) ++stop;
        prefixes_ = std::make_unique<TPrefixes>(meter_, chars_.data() + begin, chars_.data() + stop, Asked(begin, stop));
        prefixEnd_ = stop;
      }
      int64_t units = 0;
      if (prefixes_->Units(end - begin, units)) return units;
      if (ShorterUnits(begin, end, units)) return units;
      return meter_.UnitsOf(chars_.data() + begin, chars_.data() + end);
    }
  }

  // A prefix that the stretch cannot tell because of what follows it there (a bracket closed or an
  // isolate opened far after the cut, say) may still be told by a shorter stretch of the same line:
  // every stretch tells its prefixes as they measure alone, wherever it ends. Such a stretch runs as
  // far past the prefix as the prefix is long, and is halved towards the prefix when it cannot tell
  // one inside it, so that a long stretch of such prefixes is told from a few shapings. A stretch
  // that tells nothing makes the next ones wait: after k failures, 2^k prefixes are measured on
  // their own before another is shaped, so where no stretch helps the work stays close to
  // measuring each prefix on its own.
  // Where the long stretch runs both ways but its prefixes run one way only up to some point (Latin
  // and Chinese before the line's first right-to-left character, in isolates that resolve apart
  // from it in the whole line, say), the stretch that ends there has every level its paragraph's
  // and tells the prefixes inside it: it is shaped once, whatever failed before.
  template <class M = TMeterT>
  bool ShorterUnits(size_t begin, size_t end, int64_t& units) const {
    if constexpr (CPrefixMeter<M>) {
      if (shorter_ && shorterBegin_ == begin && shorterEnd_ >= end && shorter_->Units(end - begin, units)) return true;
      if constexpr (requires(const typename M::TPrefixes& p) { p.OneWayPrefix(); }) {
        const size_t oneWay = begin + prefixes_->OneWayPrefix();
        if (end <= oneWay && oneWay < prefixEnd_ && oneWay != oneWayTried_) {
          oneWayTried_ = oneWay;
          shorter_ = std::make_unique<typename M::TPrefixes>(meter_, chars_.data() + begin, chars_.data() + oneWay,
                                                             Asked(begin, oneWay));
          shorterBegin_ = begin;
          shorterEnd_ = oneWay;
          if (shorter_->Units(end - begin, units)) return true;
        }
      }
      if (shorterWait_ > 0) {
        --shorterWait_;
        return false;
      }
      // Within the long stretch, which holds no hard break.
      size_t stop = std::min(prefixEnd_, end + std::max(end - begin, size_t{64}));
      if (shorter_ && shorterBegin_ == begin && shorterEnd_ >= end) stop = end + (shorterEnd_ - end) / 2;
      if (stop <= end) return false;
      shorter_ = std::make_unique<typename M::TPrefixes>(meter_, chars_.data() + begin, chars_.data() + stop,
                                                         Asked(begin, stop));
      shorterBegin_ = begin;
      shorterEnd_ = stop;
      if (shorter_->Units(end - begin, units)) {
        shorterFailures_ = 0;
        return true;
      }
      shorterFailures_ = std::min(shorterFailures_ + 1, 20);
      shorterWait_ = (size_t{1} << shorterFailures_) - 1;
      return false;
    } else {
      return false;
    }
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

  // The cuts of the stretch [begin, stop) that may be asked for (lines from begin that end where a
  // piece ends), by cut from begin; kept in asked_ for the call.
  const uint8_t* Asked(size_t begin, size_t stop) const {
    asked_.assign(stop - begin + 1, 0);
    for (size_t j = begin + 1; j <= stop; ++j) asked_[j - begin] = PieceEnd(j) ? 1 : 0;
    return asked_.data();
  }

  bool InWord(size_t j) const { return chars_[j] != kBlank && !IsBreak(chars_[j]); }

  const TMeterT& meter_;
  TxtLines& out_;
  std::vector<char32_t> chars_;
  std::vector<bool> inWordBreak_;  // per position: a line may break there; empty when nowhere
  std::vector<size_t> utf16_;  // UTF-16 index of each character, and of the end
  TRun line_;
  size_t lineStart_ = 0;
  bool paraStart_ = true;

  // What LineUnits keeps of the line it measured last.
  using TPrefixes = typename TPrefixesOf<TMeterT>::type;
  mutable size_t prefixBegin_ = static_cast<size_t>(-1);
  mutable std::vector<int64_t> plainSums_;  // units of the plain prefixes, by length
  mutable bool plainStop_ = false;          // a shaped character follows them
  mutable std::unique_ptr<TPrefixes> prefixes_;
  mutable size_t prefixEnd_ = 0;            // where the shaped stretch ends
  // The shorter stretch of ShorterUnits, where it starts and ends, and how its last tries went.
  mutable std::unique_ptr<TPrefixes> shorter_;
  mutable size_t shorterBegin_ = 0;
  mutable size_t shorterEnd_ = 0;
  mutable int shorterFailures_ = 0;
  mutable size_t shorterWait_ = 0;
  mutable size_t oneWayTried_ = 0;  // the end of the one-way stretch shaped last (see ShorterUnits)
  mutable std::vector<uint8_t> asked_;  // see Asked
};

// The walk of the rectangular wrap: the text's hard breaks and pieces placed on lines of at most
// aUsable width, down the box while a line still fits. aFits(Y) tells whether a line at Y still
// fits (tested when going to the next line and for the last line), aTop(Y) whether the walk goes on
// before each piece, aRoom(Y) whether a line may be added at Y; aAdd(end) records the current line
// ending before end. A piece wider than the box on an empty line ends the walk at once (tooWide),
// whether it starts the paragraph or moves to a new line because the line before cannot take it.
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
      if (text.Width(piece) > aUsable) {
        r.tooWide = true;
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
