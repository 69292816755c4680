#include "items/text/rich_text_markup.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"

namespace pnd {

const std::shared_ptr<const std::string>& TSharedName::Empty() {
  static const std::shared_ptr<const std::string> empty = std::make_shared<const std::string>();
  return empty;
}

namespace {

using H = TQZLHorzAlign;

// One tag as written: the position is on "<" when reading starts.
struct TTag {
  bool closing = false;
  std::string name;   // upper-cased, without "/"
  std::string value;  // as written
  bool hasValue = false;
  size_t end = 0;     // the position after the tag
};

TTag ReadTag(std::string_view s, size_t pos) {
  TTag t;
  size_t i = pos + 1;
  if (i < s.size() && s[i] == '/') {
    t.closing = true;
    ++i;
  }
  const size_t nameStart = i;
  while (i < s.size() && s[i] != ':' && s[i] != '=' && s[i] != '>') ++i;
  t.name = UpperCaseAscii(s.substr(nameStart, i - nameStart));
  if (i < s.size() && (s[i] == ':' || s[i] == '=')) {
    ++i;
    t.hasValue = true;
    const size_t valueStart = i;
    while (i < s.size() && s[i] != '>') ++i;
    t.value = std::string(s.substr(valueStart, i - valueStart));
  }
  if (i < s.size() && s[i] == '>') ++i;
  t.end = i;
  return t;
}

// The eight names that push and pop a format; index into a table of counts.
int FormatTagIndex(std::string_view aName) {
  static constexpr std::array<std::string_view, 8> kNames = {"B", "I", "U", "S", "FN", "FS", "FC", "BC"};
  for (size_t k = 0; k < kNames.size(); ++k)
    if (kNames[k] == aName) return static_cast<int>(k);
  return -1;
}

bool HasValueKey(int aIndex) { return aIndex >= 4; }

// A decimal Int32 with an optional sign, nothing else; false when it does not fit.
bool DecimalInt32(std::string_view v, int32_t& aOut) {
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  if (i == v.size()) return false;
  int64_t n = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    n = n * 10 + (v[i] - '0');
    if (n > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) n = -n;
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
  aOut = static_cast<int32_t>(n);
  return true;
}

// A colour value: six hexadecimal digits are an opaque RRGGBB, other lengths an AARRGGBB value.
// False for an empty value, a non-hexadecimal one or one beyond 32 bits.
bool HexColor(std::string_view v, TAlphaColor& aOut) {
  if (v.empty()) return false;
  uint64_t n = v.size() == 6 ? 0xFF : 0;
  for (const char c : v) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    n = n * 16 + static_cast<uint64_t>(d);
    if (n > 0xFFFFFFFFull) return false;
  }
  aOut = static_cast<TAlphaColor>(n);
  return true;
}

// The lookup key of a format whose font name is interned: equal names share one object.
struct TFormatKey {
  const std::string* name;
  int32_t size;
  TAlphaColor fc, bc;
  uint8_t flags;
  bool operator==(const TFormatKey&) const = default;
};

struct TFormatKeyHash {
  size_t operator()(const TFormatKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.name);
    const auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<uint32_t>(k.size));
    mix(k.fc);
    mix(k.bc);
    mix(k.flags);
    return static_cast<size_t>(h);
  }
};

class TMarkupParser {
 public:
  TMarkupParser(TRichTextFormats& aFormats, TRichTextParsed& aParsed) : fFormats(aFormats), fParsed(aParsed) {}

  void Run(std::string_view s, const TRichTextFormat& aBase, H aAlign, bool aIgnoreLineBreaks) {
    fCurrent = aBase;
    fCurrent.FontName = Intern(aBase.FontName.str());
    fBaseAlign = aAlign;
    fAlign = aAlign;
    size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '\r' || c == '\n') {
        if (!aIgnoreLineBreaks) Add(true);
        const char other = c == '\r' ? '\n' : '\r';
        i += (i + 1 < s.size() && s[i + 1] == other) ? 2 : 1;
      } else if (c == '<') {
        if (!fPending.empty()) Add(false);
        const TTag t = ReadTag(s, i);
        Apply(t);
        i = t.end;
      } else {
        // Runs of plain bytes at once; every delimiter is ASCII, so UTF-8 sequences never split.
        size_t j = i + 1;
        while (j < s.size() && s[j] != '<' && s[j] != '\r' && s[j] != '\n') ++j;
        fPending.append(s.substr(i, j - i));
        i = j;
      }
    }
    if (!fPending.empty()) Add(false);
  }

 private:
  const TSharedName& Intern(const std::string& aName) {
    auto it = fNames.find(aName);
    if (it == fNames.end()) it = fNames.emplace(aName, TSharedName(aName)).first;
    return it->second;
  }

  int32_t FormatIndex() {
    const uint8_t flags = static_cast<uint8_t>(fCurrent.Bold | fCurrent.Italic << 1 | fCurrent.Underline << 2 |
                                               fCurrent.Strikeout << 3);
    const TFormatKey key{&fCurrent.FontName.str(), fCurrent.FontSize, fCurrent.FontColor, fCurrent.BackColor, flags};
    const auto [it, added] = fIndex.emplace(key, static_cast<int32_t>(fFormats.size()));
    if (added) fFormats.push_back(fCurrent);
    return it->second;
  }

  void Add(bool aBreak) {
    TRichTextParsedSegment seg;
    seg.Text = std::move(fPending);
    seg.FormatIdx = FormatIndex();
    seg.IsLineBreak = aBreak;
    seg.HorzAlign = fAlign;
    fParsed.push_back(std::move(seg));
    fPending.clear();
  }

  void Apply(const TTag& t) {
    if (t.closing) {
      if (t.name == "L" || t.name == "C" || t.name == "R") {
        fAlign = fBaseAlign;
      } else if (FormatTagIndex(t.name) >= 0 && !fStack.empty()) {
        fCurrent = std::move(fStack.back());
        fStack.pop_back();
      }
      return;
    }
    if (t.name == "BR") {
      Add(true);
      return;
    }
    if (t.name == "L") { fAlign = H::haLeft; return; }
    if (t.name == "C") { fAlign = H::haCenter; return; }
    if (t.name == "R") { fAlign = H::haRight; return; }
    const int k = FormatTagIndex(t.name);
    if (k < 0) return;
    fStack.push_back(fCurrent);
    switch (k) {
      case 0: fCurrent.Bold = true; break;
      case 1: fCurrent.Italic = true; break;
      case 2: fCurrent.Underline = true; break;
      case 3: fCurrent.Strikeout = true; break;
      case 4: fCurrent.FontName = Intern(t.value); break;
      case 5: {
        // Small numbers are millimetres, others base units. A size of 0 or below cannot be drawn
        // or laid out, so it counts as not convertible, like a number that does not fit.
        int32_t n = 0;
        if (DecimalInt32(t.value, n) && n > 0) fCurrent.FontSize = n <= 100 ? n * 1000 : n;
        break;
      }
      case 6: HexColor(t.value, fCurrent.FontColor); break;
      case 7: HexColor(t.value, fCurrent.BackColor); break;
      default: break;
    }
  }

  TRichTextFormats& fFormats;
  TRichTextParsed& fParsed;
  TRichTextFormat fCurrent;
  std::vector<TRichTextFormat> fStack;
  std::unordered_map<std::string, TSharedName> fNames;
  std::unordered_map<TFormatKey, int32_t, TFormatKeyHash> fIndex;
  std::string fPending;
  H fAlign = H::haLeft, fBaseAlign = H::haLeft;
};

bool IsMarkupBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A carriage return and a line feed next to each other, in either order, read as one break.
bool FormOneBreak(char a, char b) { return a != b && (a == '\r' || a == '\n') && (b == '\r' || b == '\n'); }

// The words of a text split at every blank; empty words stay.
std::vector<std::string> SplitWords(const std::string& aText) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t blank = aText.find(' ', start);
    if (blank == std::string::npos) {
      words.push_back(aText.substr(start));
      return words;
    }
    words.push_back(aText.substr(start, blank - start));
    start = blank + 1;
  }
}

// The pieces of a word between the places where a line may break inside it.
std::vector<std::string> WordPieces(const std::string& aWord, const TRichTextBreaks& aBreaks) {
  if (!aBreaks) return {aWord};
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t b : aBreaks(aWord)) {
    if (b <= from || b >= aWord.size()) continue;
    pieces.push_back(aWord.substr(from, b - from));
    from = b;
  }
  pieces.push_back(aWord.substr(from));
  return pieces;
}

// Whether a line may break between two texts written one after the other without a blank (a
// change of format inside a word).
bool BreaksBetween(const std::string& aBefore, const std::string& aAfter, const TRichTextBreaks& aBreaks) {
  if (!aBreaks || aBefore.empty() || aAfter.empty()) return false;
  const std::vector<size_t> breaks = aBreaks(aBefore + aAfter);
  return std::binary_search(breaks.begin(), breaks.end(), aBefore.size());
}

// The widths that the last word of each segment carries on into the segments after it: the text
// written on without a blank or a place to break, where tags change the format inside a word. A
// word is wrapped as a whole, so whether its start still fits a line is decided with these pieces
// counted too. Each segment's tail is found once, when first asked for, so that a word cut by a
// tag at every letter costs no more than one without tags.
class TWordTails {
 public:
  TWordTails(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, const TRichTextMeasure& aMeasure,
             const TRichTextBreaks& aBreaks)
      : fParsed(aParsed), fFormats(aFormats), fMeasure(aMeasure), fBreaks(aBreaks), fAfter(aParsed.size(), -1) {}

  // The width written on after the end of segment aSeg up to the next place to break.
  int64_t After(size_t aSeg) {
    // Segments whose tail is the width of the next one's text and that one's tail.
    std::vector<std::pair<size_t, int32_t>> chain;
    size_t seg = aSeg;
    while (fAfter[seg] < 0) {
      const TRichTextParsedSegment& s = fParsed[seg];
      size_t next = seg + 1;
      while (next < fParsed.size() && fParsed[next].Text.empty() && !fParsed[next].IsLineBreak) ++next;
      if (s.IsLineBreak || s.Text.empty() || s.Text.back() == ' ' || next == fParsed.size()) {
        fAfter[seg] = 0;
        break;
      }
      const TRichTextParsedSegment& n = fParsed[next];
      const size_t blank = n.Text.find(' ');
      const std::vector<std::string> pieces = WordPieces(n.Text.substr(0, blank), fBreaks);
      if (pieces.front().empty() || BreaksBetween(LastPiece(s.Text), pieces.front(), fBreaks)) {
        fAfter[seg] = 0;
        break;
      }
      const int32_t width = fMeasure(pieces.front(), fFormats[static_cast<size_t>(n.FormatIdx)]);
      if (pieces.size() > 1 || blank != std::string::npos || n.IsLineBreak) {
        fAfter[seg] = width;  // the word ends in the next segment
        break;
      }
      chain.emplace_back(seg, width);
      seg = next;
    }
    int64_t tail = fAfter[seg];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      tail = fAfter[it->first] = SatAdd(tail, int64_t{it->second});
    return fAfter[aSeg];
  }

 private:
  // The last piece of a text's last word: what the next segment's text is written on to.
  std::string LastPiece(const std::string& aText) const {
    const size_t blank = aText.rfind(' ');
    std::string word = blank == std::string::npos ? aText : aText.substr(blank + 1);
    return fBreaks ? WordPieces(word, fBreaks).back() : word;
  }

  const TRichTextParsed& fParsed;
  const TRichTextFormats& fFormats;
  const TRichTextMeasure& fMeasure;
  const TRichTextBreaks& fBreaks;
  std::vector<int64_t> fAfter;  // -1: not yet known
};

// Places the pieces of a word after its first, already placed as aLast: a piece that still fits
// the line joins aLast, measured with it as one text; one that does not starts a new line
// (aNewLine gives true when the layout ends there) and becomes the segment that the next pieces
// join. The last piece fits only with aTail, the word's text in later segments, beside it. False
// when the layout ended.
template <class TNewLine, class TAdd>
bool PlaceWordPieces(const std::vector<std::string>& aPieces, const TRichTextFormat& aFormat, int64_t aMaxWidth,
                     const TRichTextMeasure& aMeasure, int64_t aTail, int64_t& x, TRichTextDraw& aLine,
                     TNewLine aNewLine, TAdd aAdd) {
  for (size_t k = 1; k < aPieces.size(); ++k) {
    TRichTextDrawSegment& last = aLine.back();
    std::string joined = last.Text + aPieces[k];
    const int32_t width = aMeasure(joined, aFormat);
    if (SatAdd(SatAdd(last.bX, width), k + 1 == aPieces.size() ? aTail : 0) <= aMaxWidth) {
      last.Text = std::move(joined);
      last.Width = width;
      x = SatAdd(last.bX, width);
      continue;
    }
    if (aNewLine()) return false;
    aAdd(aPieces[k], aMeasure(aPieces[k], aFormat));
  }
  return true;
}

int64_t LineOffset(H aAlign, int64_t aRoom, int64_t aUsed) {
  const int64_t free = SatSub(aRoom, aUsed);
  if (aAlign == H::haCenter) return free / 2;
  if (aAlign == H::haRight) return free;
  return 0;
}

int32_t Utf16Len(const std::string& s) { return static_cast<int32_t>(std::min<size_t>(Utf16Length(s), INT32_MAX)); }

}  // namespace

// ---- Normal form ----

std::string NormalizeMarkup(std::string_view s) {
  if (s.find('<') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  // Every opening format tag has an entry, also one dropped as a repetition of the top: its
  // closing tag must then go too, or it would close the format below it early.
  struct TEntry {
    TRichTextOpenTag Tag;
    bool Written = false;
  };
  std::vector<TEntry> stack;
  std::array<size_t, 8> open{};  // entries of each format name on the stack
  std::string lastTag;            // upper-case text of the last tag written; empty: none
  // The closing tags written since anything but blanks was: an opening of the format the last
  // of them closed takes that one back instead (adjacent runs of one format merge), and the one
  // before it becomes the last.
  struct TLastClose {
    size_t at = 0;  // its position in out
    size_t length = 0;
    TRichTextOpenTag Tag;
    std::string TagBefore;  // lastTag before it was written
  };
  std::vector<TLastClose> closes;
  // Whether taking a closing tag back would leave a carriage return and a line feed together.
  const auto joinsBreaks = [&](const TLastClose& c) {
    return c.at > 0 && c.at + c.length < out.size() && FormOneBreak(out[c.at - 1], out[c.at + c.length]);
  };
  const auto pop = [&] {
    --open[static_cast<size_t>(FormatTagIndex(stack.back().Tag.Name))];
    stack.pop_back();
  };
  const auto writeTag = [&](std::string_view aText, std::string aUpper) {
    out.append(aText);
    lastTag = std::move(aUpper);
    closes.clear();
  };
  const auto writeClose = [&](std::string_view aText) {
    TLastClose c{out.size(), aText.size(), stack.back().Tag, lastTag};
    std::vector<TLastClose> chain = std::move(closes);
    writeTag(aText, UpperCaseAscii(aText));
    closes = std::move(chain);
    closes.push_back(std::move(c));
    pop();
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<' || i + 1 == s.size()) {
      // Tags dropped between a carriage return and a line feed would make their two breaks one:
      // an empty tag, which means nothing, keeps them apart.
      if (!out.empty() && FormOneBreak(out.back(), s[i]) && s[i - 1] != out.back()) writeTag("<>", "<>");
      if (!IsMarkupBlank(s[i])) closes.clear();
      out.push_back(s[i++]);
      lastTag.clear();
      continue;
    }
    const TTag t = ReadTag(s, i);
    const std::string_view raw = s.substr(i, t.end - i);
    i = t.end;
    const int k = FormatTagIndex(t.name);
    if (k < 0) {
      // A repeated tag changes nothing, except a break, which is content: two breaks make an
      // empty line.
      std::string upper = UpperCaseAscii(raw);
      if (!lastTag.empty() && upper == lastTag && t.name != "BR") continue;
      writeTag(raw, std::move(upper));
      continue;
    }
    std::string key = HasValueKey(k) ? UpperCaseAscii(t.value) : std::string();
    if (!t.closing) {
      const bool repeat = !stack.empty() && stack.back().Tag.Name == t.name && stack.back().Tag.ValueKey == key;
      if (!repeat && !closes.empty() && closes.back().Tag.Name == t.name && closes.back().Tag.ValueKey == key &&
          !joinsBreaks(closes.back())) {
        // Only blanks and dropped tags since that closing tag: the format runs on over them.
        TLastClose& c = closes.back();
        const bool blanks = c.at + c.length < out.size();
        out.erase(c.at, c.length);
        lastTag = blanks ? std::string() : std::move(c.TagBefore);
        closes.pop_back();
        stack.push_back({{t.name, std::move(key)}, true});
        ++open[static_cast<size_t>(k)];
        continue;
      }
      if (!repeat) writeTag(raw, UpperCaseAscii(raw));
      stack.push_back({{t.name, std::move(key)}, !repeat});
      ++open[static_cast<size_t>(k)];
      continue;
    }
    if (open[static_cast<size_t>(k)] == 0) continue;  // nothing of that name is open
    // The innermost tag of that name closes, and every tag opened inside it first.
    while (stack.back().Tag.Name != t.name) {
      if (stack.back().Written)
        writeClose("</" + stack.back().Tag.Name + ">");
      else
        pop();
    }
    if (stack.back().Written)
      writeClose(raw);
    else
      pop();
  }
  return out;
}

// ---- Parse and lines ----

void ParseMarkup(std::string_view aText, const TRichTextFormat& aBase, TQZLHorzAlign aAlign,
                 TRichTextFormats& aFormats, TRichTextParsed& aParsed, bool aIgnoreLineBreaks) {
  aFormats.clear();
  aParsed.clear();
  if (aText.empty()) return;
  TMarkupParser(aFormats, aParsed).Run(aText, aBase, aAlign, aIgnoreLineBreaks);
}

void BuildMarkupLines(const TRichTextFormats& aFormats, const TRichTextParsed& aParsed,
                      std::vector<TRichTextLine>& aLines) {
  aLines.clear();
  if (aParsed.empty()) return;
  aLines.emplace_back();
  aLines.back().HorzAlign = aParsed.front().HorzAlign;
  for (const TRichTextParsedSegment& p : aParsed) {
    if (p.Text.empty() && !p.IsLineBreak) continue;
    const TRichTextFormat& f = aFormats[static_cast<size_t>(p.FormatIdx)];
    aLines.back().Segments.push_back(TRichTextSegment{p.Text, f, 0, f.FontSize});
    if (p.IsLineBreak) {
      aLines.emplace_back();
      aLines.back().HorzAlign = p.HorzAlign;
    }
  }
}

// ---- Layouts ----

void LayoutSegments(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, TRichTextDraw& aDraw,
                    int64_t aMaxWidth, int64_t aMaxHeight, int32_t aFontHeight, float aInterline,
                    TQZLHorzAlign aAlign, const TRichTextMeasure& aMeasure, const TRichTextBreaks& aBreaks) {
  aDraw.clear();
  if (aParsed.empty()) return;
  int64_t x = 0, y = 0;
  int32_t lineHeight = 0;
  H align = aAlign;
  TRichTextDraw line;
  bool endedWithBlank = false;
  const auto add = [&](const std::string& aText, int32_t aFormat, int32_t aWidth, int32_t aHeight) {
    line.push_back(TRichTextDrawSegment{aText, aFormat, x, y, aWidth, aHeight, align, false});
    x = SatAdd(x, aWidth);
  };
  const auto endLine = [&] {
    int64_t w = 0;
    for (const TRichTextDrawSegment& d : line) w = SatAdd(w, d.Width);
    const int64_t offset = LineOffset(align, aMaxWidth, w);
    for (TRichTextDrawSegment& d : line) {
      d.bX = SatAdd(d.bX, offset);
      aDraw.push_back(std::move(d));
    }
    line.clear();
  };
  const auto step = [&](int32_t aHeight) {
    return Round(static_cast<long double>(aHeight) * static_cast<long double>(aInterline));
  };
  TWordTails tails(aParsed, aFormats, aMeasure, aBreaks);
  for (size_t i = 0; i < aParsed.size(); ++i) {
    const TRichTextParsedSegment& p = aParsed[i];
    const TRichTextFormat& f = aFormats[static_cast<size_t>(p.FormatIdx)];
    align = p.HorzAlign;
    // A line that the segment's text leaves before any of it stays keeps its own height.
    const int32_t heightBefore = lineHeight;
    size_t segmentFrom = line.size();
    lineHeight = std::max(lineHeight, f.FontSize);
    bool blankAdded = false;
    if (endedWithBlank && x > 0) {
      add(" ", p.FormatIdx, aMeasure(" ", f), f.FontSize);
      blankAdded = true;
    }
    const std::vector<std::string> words = SplitWords(p.Text);
    bool leadingAdded = false;
    if (!p.Text.empty() && p.Text.front() == ' ' && x > 0 && !blankAdded) {
      add(" ", p.FormatIdx, aMeasure(" ", f), f.FontSize);
      leadingAdded = true;
    }
    // Ends the line; true when the next one passes the height.
    const auto newLine = [&] {
      const bool holdsSegment = line.size() > segmentFrom || heightBefore <= 0;
      endLine();
      y = SatAdd(y, step(holdsSegment ? lineHeight : heightBefore));
      x = 0;
      segmentFrom = 0;
      lineHeight = f.FontSize;
      return SatAdd(y, lineHeight) > aMaxHeight;
    };
    const auto addPiece = [&](const std::string& aText, int32_t aWidth) {
      add(aText, p.FormatIdx, aWidth, f.FontSize);
    };
    for (size_t w = 0; w < words.size(); ++w) {
      if (words[w].empty()) continue;
      const std::vector<std::string> pieces = WordPieces(words[w], aBreaks);
      // The word's text in later segments goes with its last piece.
      const int64_t tail = w + 1 == words.size() ? tails.After(i) : 0;
      const int32_t firstWidth = aMeasure(pieces[0], f);
      const int64_t firstRun = SatAdd(int64_t{firstWidth}, pieces.size() == 1 ? tail : 0);
      if ((w == 0 && blankAdded) || (w == 1 && leadingAdded && words[0].empty())) {
        // The blank before the segment's first word is placed: the word moves to the next line
        // without it when it does not fit.
        if (SatAdd(x, firstRun) > aMaxWidth) {
          line.pop_back();
          if (newLine()) return;
        }
      } else if (w > 0 && x > 0) {
        const int32_t bw = aMeasure(" ", f);
        if (SatAdd(SatAdd(x, bw), firstRun) > aMaxWidth) {
          if (newLine()) return;
        } else {
          add(" ", p.FormatIdx, bw, f.FontSize);
        }
      } else if (w == 0 && x > 0 && !line.empty() && BreaksBetween(line.back().Text, pieces[0], aBreaks) &&
                 SatAdd(x, firstRun) > aMaxWidth) {
        if (newLine()) return;
      }
      addPiece(pieces[0], firstWidth);
      if (!PlaceWordPieces(pieces, f, aMaxWidth, aMeasure, tail, x, line, newLine, addPiece)) return;
    }
    endedWithBlank = !p.Text.empty() && p.Text.back() == ' ';
    if (p.IsLineBreak) {
      endLine();
      y = SatAdd(y, step(lineHeight));
      x = 0;
      lineHeight = 0;
      endedWithBlank = false;
      if (SatAdd(y, aFontHeight) > aMaxHeight) return;
    }
  }
  if (!line.empty()) endLine();
}

void LayoutDrawSegments(const TRichTextParsed& aParsed, const TRichTextFormats& aFormats, TRichTextDraw& aDraw,
                        int64_t aUW, int64_t aUH, int32_t aExtra, const TRichTextMeasure& aMeasure,
                        const TRichTextBreaks& aBreaks) {
  aDraw.clear();
  int64_t x = 0, Y = 0;
  int32_t lineHeight = 0;
  size_t lineStart = 0;
  bool endedWithBlank = false;
  H align = H::haLeft;
  const auto alignLine = [&] {
    int64_t sum = 0;
    for (size_t k = lineStart; k < aDraw.size(); ++k) sum = SatAdd(sum, aDraw[k].Width);
    const int64_t offset = LineOffset(align, aUW, sum);
    if (offset > 0)
      for (size_t k = lineStart; k < aDraw.size(); ++k) aDraw[k].bX = SatAdd(aDraw[k].bX, offset);
  };
  // Breaks the line; true when the next line, h high, would pass the usable height.
  const auto breakLine = [&](int32_t h) {
    alignLine();
    lineStart = aDraw.size();
    Y = SatAdd(SatAdd(Y, lineHeight), aExtra);
    lineHeight = 0;
    x = 0;
    return aUH > 0 && aUH < SatAdd(Y, h);
  };
  TWordTails tails(aParsed, aFormats, aMeasure, aBreaks);
  for (size_t i = 0; i < aParsed.size(); ++i) {
    const TRichTextParsedSegment& p = aParsed[i];
    const TRichTextFormat& f = aFormats[static_cast<size_t>(p.FormatIdx)];
    const int32_t h = f.FontSize;
    align = p.HorzAlign;
    const auto add = [&](std::string aText, int32_t aWidth) {
      aDraw.push_back(TRichTextDrawSegment{std::move(aText), p.FormatIdx, x, Y, aWidth, h, p.HorzAlign, false});
      x = SatAdd(x, aWidth);
      lineHeight = std::max(lineHeight, h);
    };
    const std::vector<std::string> words = SplitWords(p.Text);
    // The width from a blank to the end of the word's first piece, and for a word of one piece
    // its text in later segments too: a word is wrapped as a whole.
    const auto firstRun = [&](size_t w, const std::vector<std::string>& aPieces, const std::string& aBefore) {
      const int64_t tail = w + 1 == words.size() && aPieces.size() == 1 ? tails.After(i) : 0;
      return SatAdd(int64_t{aMeasure(aBefore + aPieces.front(), f)}, tail);
    };
    const auto firstWord = std::find_if(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); });
    if (endedWithBlank && x > 0 && firstWord != words.end()) {
      const size_t w = static_cast<size_t>(firstWord - words.begin());
      if (SatAdd(x, firstRun(w, WordPieces(*firstWord, aBreaks), " ")) > aUW) {
        if (breakLine(h)) return;
      } else {
        add(" ", aMeasure(" ", f));
      }
    }
    const auto newLine = [&] { return breakLine(h); };
    for (size_t w = 0; w < words.size(); ++w) {
      if (words[w].empty()) continue;
      const std::vector<std::string> pieces = WordPieces(words[w], aBreaks);
      if (x > 0 && w > 0) {
        if (SatAdd(x, firstRun(w, pieces, " ")) <= aUW) {
          add(" ", aMeasure(" ", f));
        } else if (breakLine(h)) {
          return;
        }
      } else if (x > 0 && !endedWithBlank && aDraw.size() > lineStart &&
                 BreaksBetween(aDraw.back().Text, pieces[0], aBreaks) && SatAdd(x, firstRun(w, pieces, "")) > aUW) {
        if (breakLine(h)) return;
      }
      add(pieces[0], aMeasure(pieces[0], f));
      const int64_t tail = w + 1 == words.size() ? tails.After(i) : 0;
      if (!PlaceWordPieces(pieces, f, aUW, aMeasure, tail, x, aDraw, newLine, add)) return;
    }
    endedWithBlank = !p.Text.empty() && p.Text.back() == ' ';
    if (p.IsLineBreak) {
      // An empty line still takes its height and holds the break.
      if (aDraw.size() == lineStart)
        add(std::string(), 0);
      aDraw.back().IsLineBreak = true;
      endedWithBlank = false;
      if (breakLine(h)) return;
    }
  }
  alignLine();
}

// ---- Positions ----

std::string MarkupPlainText(const TRichTextParsed& aParsed) {
  std::string s;
  for (const TRichTextParsedSegment& p : aParsed) {
    s += p.Text;
    if (p.IsLineBreak) s.push_back('\n');
  }
  return s;
}

std::vector<TParaDirection> SegmentDirections(
    const TRichTextDraw& aDraw, const std::function<TParagraphDirections(std::string_view)>& aParagraphs) {
  std::string text;
  std::vector<size_t> at;
  for (const TRichTextDrawSegment& d : aDraw) {
    at.push_back(text.size());
    text += d.Text;
    if (d.IsLineBreak) text.push_back('\n');
  }
  const TParagraphDirections paragraphs = aParagraphs(text);
  std::vector<TParaDirection> out;
  out.reserve(at.size());
  for (size_t b : at) out.push_back(paragraphs.AtByte(b));
  return out;
}

bool BlankSegment(const TRichTextDrawSegment& aSegment) {
  return !aSegment.Text.empty() && aSegment.Text.find_first_not_of(' ') == std::string::npos;
}

namespace {
bool IsBreakTag(std::u16string_view m, size_t k) {
  return k + 4 <= m.size() && m[k] == u'<' && (m[k + 1] == u'B' || m[k + 1] == u'b') &&
         (m[k + 2] == u'R' || m[k + 2] == u'r') && m[k + 3] == u'>';
}
}  // namespace

int32_t MarkupPlainToRich(std::string_view aMarkup, int32_t aPlainPos) {
  if (aPlainPos < 0 || aMarkup.empty()) return 0;
  const std::u16string m = Utf8ToUtf16(aMarkup);
  const int32_t len = static_cast<int32_t>(std::min<size_t>(m.size(), INT32_MAX));
  int32_t i = 0, after = 0;
  bool inTag = false;
  for (int32_t k = 0; k < len; ++k) {
    const char16_t c = m[static_cast<size_t>(k)];
    if (c == u'<' && IsBreakTag(m, static_cast<size_t>(k))) {
      if (aPlainPos == i) return k;
      if (aPlainPos == i + 1) return k + 4;
      k += 3;
      ++i;
    } else if (c == u'<') {
      inTag = true;
    } else if (c == u'>') {
      inTag = false;
    } else if (!inTag) {
      if (aPlainPos == i) return k;
      ++i;
      after = k + 1;
    }
  }
  return aPlainPos == i ? after : len;
}

int32_t MarkupRichToPlain(std::string_view aMarkup, int32_t aRichPos) {
  if (aRichPos <= 0) return 0;
  const std::u16string m = Utf8ToUtf16(aMarkup);
  const size_t n = std::min(static_cast<size_t>(aRichPos), m.size());
  int32_t count = 0;
  bool inTag = false;
  for (size_t k = 0; k < n; ++k) {
    if (m[k] == u'<' && IsBreakTag(m, k)) {
      if (static_cast<size_t>(aRichPos) >= k + 4) ++count;
      k += 3;
    } else if (m[k] == u'<') {
      inTag = true;
    } else if (m[k] == u'>') {
      inTag = false;
    } else if (!inTag) {
      ++count;
    }
  }
  return count;
}

bool DrawSegmentAtPlainPos(const TRichTextDraw& aDraw, int32_t aPlainPos, int32_t& aSegIdx, int32_t& aPosInSeg) {
  aSegIdx = -1;
  aPosInSeg = 0;
  if (aDraw.empty()) return false;
  if (aPlainPos <= 0) {
    aSegIdx = 0;
    return true;
  }
  int64_t a = 0;
  for (size_t k = 0; k < aDraw.size(); ++k) {
    const int32_t L = Utf16Len(aDraw[k].Text);
    if (aPlainPos < a + L) {
      aSegIdx = static_cast<int32_t>(k);
      aPosInSeg = static_cast<int32_t>(aPlainPos - a);
      return true;
    }
    if (aPlainPos == a + L) {
      aSegIdx = static_cast<int32_t>(k);
      aPosInSeg = L;
      return true;
    }
    a += L;
    if (aDraw[k].IsLineBreak) {
      ++a;
      if (aPlainPos == a && k + 1 < aDraw.size()) {
        aSegIdx = static_cast<int32_t>(k + 1);
        return true;
      }
    }
  }
  aSegIdx = static_cast<int32_t>(aDraw.size() - 1);
  aPosInSeg = Utf16Len(aDraw.back().Text);
  return true;
}

}  // namespace pnd
