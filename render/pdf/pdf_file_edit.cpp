#include "render/pdf/pdf_file_edit.h"

#include "render/pdf/deflate_edit.h"
#include "render/pdf/pdf_content_lexer.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <libdeflate.h>
#include <zlib.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace pnd::pdfedit {

namespace {

// A page's content that cannot be read, in words that say what is wrong with which object.
struct EDamagedContent : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What is wrong with a zlib stream that does not inflate to its end, as the end of a sentence
// whose subject is the stream ("ends before its data does"); empty where it inflates (whatever
// follows its end).
std::string InflateFault(std::string_view aData) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
  z.avail_in = static_cast<uInt>(aData.size());
  unsigned char sink[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = sink;
    z.avail_out = sizeof sink;
    status = inflate(&z, Z_NO_FLUSH);
  }
  const bool header = z.total_in <= 2 && z.total_out == 0;
  const bool check = z.msg && std::strcmp(z.msg, "incorrect data check") == 0;
  const unsigned long read = z.total_in;
  inflateEnd(&z);
  switch (status) {
    case Z_STREAM_END: return "";
    case Z_NEED_DICT: return "is deflated with a preset dictionary, which a PDF file cannot give";
    case Z_BUF_ERROR: return "ends before its data does";
    case Z_DATA_ERROR:
      if (header) return "does not begin as deflated data";
      if (check) return "does not match its checksum";
      return "holds deflated data that are damaged at byte " + std::to_string(read);
    default: return "";
  }
}

// The largest magnitude the editor writes: a coordinate, width or scale far past any page, yet
// well inside what every reader takes as a real.
constexpr double kLargest = 1e9;

// A number as content streams write it, appended to aOut: never in the locale's form; one past
// kLargest is written as kLargest (of its sign), and one that is not a number as 0.
void AppendNum(std::string& aOut, double aValue) {
  if (!std::isfinite(aValue)) aValue = 0;
  aValue = std::clamp(aValue, -kLargest, kLargest);
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 5);
  if (r.ec != std::errc()) throw std::runtime_error("a number could not be written");
  // (Trimmed where it was written: a run shows this for every glyph it places.)
  char* end = r.ptr;
  if (std::find(buf, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') --end, buf[0] = '0';
  aOut.append(buf, end);
}

std::string Num(double aValue) {
  std::string out;
  AppendNum(out, aValue);
  return out;
}

// Code ranges of a table in which a later entry overrides an earlier one (a to-Unicode map's
// entries, a font's widths), kept as ranges: each code's entry is found by search. The ranges are
// taken last to first, each keeping the parts that no later one covers, so that time and memory
// stay linear in the entries however many codes they span.
class TCodeRanges {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // The entries in the table's order; aEntry is what Find gives back for the codes it keeps.
  void Add(uint32_t aFirst, uint32_t aLast, size_t aEntry) {
    if (aFirst <= aLast) fEntries.push_back({aFirst, aLast, aEntry});
  }
  void Close() {
    std::map<uint32_t, uint32_t> covered;  // first: last, disjoint
    for (auto e = fEntries.rbegin(); e != fEntries.rend(); ++e) {
      uint32_t lo = e->first, hi = e->last;
      auto it = covered.upper_bound(e->first);
      if (it != covered.begin() && std::prev(it)->second >= e->first) --it;
      uint64_t at = e->first;
      for (; it != covered.end() && it->first <= e->last; it = covered.erase(it)) {
        if (it->first > at) fPieces.push_back({static_cast<uint32_t>(at), it->first - 1, e->entry});
        at = std::max<uint64_t>(at, uint64_t{it->second} + 1);
        lo = std::min(lo, it->first);
        hi = std::max(hi, it->second);
      }
      if (at <= e->last) fPieces.push_back({static_cast<uint32_t>(at), e->last, e->entry});
      covered[lo] = hi;
    }
    std::vector<TRange>().swap(fEntries);
    std::sort(fPieces.begin(), fPieces.end(), [](const TRange& a, const TRange& b) { return a.first < b.first; });
  }
  // The entry that gives aCode (kNone where none does).
  size_t Find(uint32_t aCode) const {
    auto it = std::upper_bound(fPieces.begin(), fPieces.end(), aCode,
                               [](uint32_t c, const TRange& r) { return c < r.first; });
    if (it == fPieces.begin() || std::prev(it)->last < aCode) return kNone;
    return std::prev(it)->entry;
  }

 private:
  struct TRange {
    uint32_t first, last;
    size_t entry;
  };
  std::vector<TRange> fEntries, fPieces;
};

const char* const kHex = "0123456789ABCDEF";

void Hex16(std::string& aOut, uint32_t aValue) {
  for (int shift = 12; shift >= 0; shift -= 4) aOut += kHex[(aValue >> shift) & 0xF];
}

// A PDF text string in UTF-16BE with its byte-order mark, in hexadecimal.
void AppendTextString(std::string& aOut, const std::u16string& aText) {
  aOut += '<';
  if (!aText.empty()) aOut += "FEFF";
  for (char16_t c : aText) Hex16(aOut, c);
  aOut += '>';
}
std::string TextString(const std::u16string& aText) {
  std::string out;
  AppendTextString(out, aText);
  return out;
}

// A to-Unicode CMap of two-byte codes: each code and the UTF-16 text it stands for.
// (Codes of aBytes bytes: two for a composite font, one for a simple one.)
std::string ToUnicodeCMap(const std::vector<std::pair<uint32_t, std::u16string>>& aCodes, int aBytes = 2) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  out += aBytes == 1 ? "<00> <FF>\n" : "<0000> <FFFF>\n";
  out += "endcodespacerange\n";
  for (size_t i = 0; i < aCodes.size(); i += 100) {
    const size_t n = std::min<size_t>(100, aCodes.size() - i);
    out += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      out += '<';
      if (aBytes == 1)
        out.append({kHex[(aCodes[k].first >> 4) & 0xF], kHex[aCodes[k].first & 0xF]});
      else
        Hex16(out, aCodes[k].first);
      out += "> <";
      // A destination holds at most 256 UTF-16 units.
      const std::u16string& text = aCodes[k].second;
      size_t units = std::min<size_t>(text.size(), 256);
      if (units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;  // a pair kept whole
      for (size_t u = 0; u < units; ++u) Hex16(out, text[u]);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

// The first UTF-16 unit each code of a to-Unicode CMap gives (bfchar and bfrange entries), kept
// as the map's ranges.
class TToUnicode {
 public:
  explicit TToUnicode(const std::string& aCMap);
  // The first unit aCode gives; false where the map gives it none.
  bool Of(uint32_t aCode, char16_t& aUnit) const {
    const size_t e = fRanges.Find(aCode);
    if (e == TCodeRanges::kNone) return false;
    const TEntry& entry = fEntries[e];
    aUnit = entry.list == kStep ? static_cast<char16_t>(entry.unit + (aCode - entry.first))
                                : fLists[entry.list + (aCode - entry.first)];
    return true;
  }

 private:
  static constexpr size_t kStep = static_cast<size_t>(-1);
  struct TEntry {
    uint32_t first;
    char16_t unit;  // the first code's, the next codes' counting on from it (kStep)
    size_t list;    // else where the codes' units stand in fLists
  };
  std::vector<TEntry> fEntries;
  std::vector<char16_t> fLists;
  TCodeRanges fRanges;
};

TToUnicode::TToUnicode(const std::string& aCMap) {
  // Tokens: hex strings as numbers with their digit count, brackets and words.
  struct TToken {
    char kind;  // 'h' hex, '[' , ']', 'w' word
    uint64_t value = 0;
    size_t digits = 0;
    std::string word;
  };
  std::vector<TToken> tokens;
  for (size_t i = 0; i < aCMap.size();) {
    const char c = aCMap[i];
    if (c == '<') {
      TToken t{'h', 0, 0, {}};
      size_t j = i + 1;
      for (; j < aCMap.size() && aCMap[j] != '>'; ++j) {
        const char h = aCMap[j];
        const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
        if (v < 0) continue;
        if (t.digits < 16) t.value = (t.value << 4) | static_cast<uint64_t>(v);
        ++t.digits;
      }
      tokens.push_back(t);
      i = j + 1;
    } else if (c == '[' || c == ']') {
      tokens.push_back({c, 0, 0, {}});
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < aCMap.size() && std::isalpha(static_cast<unsigned char>(aCMap[j]))) ++j;
      tokens.push_back({'w', 0, 0, aCMap.substr(i, j - i)});
      i = j;
    } else {
      ++i;
    }
  }
  // The first unit of a destination of aDigits hex digits.
  const auto first = [](const TToken& t) {
    return t.digits >= 4 ? static_cast<char16_t>(t.value >> (4 * (std::min<size_t>(t.digits, 16) - 4))) : char16_t(t.value);
  };
  const auto add = [&](uint32_t aFirst, uint32_t aLast, char16_t aUnit, size_t aList) {
    fRanges.Add(aFirst, aLast, fEntries.size());
    fEntries.push_back({aFirst, aUnit, aList});
  };
  std::string section;
  for (size_t i = 0; i < tokens.size();) {
    const TToken& t = tokens[i];
    if (t.kind == 'w') {
      section = t.word;
      ++i;
    } else if (section == "beginbfchar" && t.kind == 'h' && i + 1 < tokens.size() && tokens[i + 1].kind == 'h') {
      add(static_cast<uint32_t>(t.value), static_cast<uint32_t>(t.value), first(tokens[i + 1]), kStep);
      i += 2;
    } else if (section == "beginbfrange" && t.kind == 'h' && i + 2 < tokens.size() && tokens[i + 1].kind == 'h') {
      const auto lo = static_cast<uint32_t>(t.value), hi = static_cast<uint32_t>(tokens[i + 1].value);
      if (tokens[i + 2].kind == 'h') {
        // (A range of more than 65,536 codes is taken as its first 65,536.)
        if (lo <= hi) add(lo, static_cast<uint32_t>(std::min<uint64_t>(hi, uint64_t{lo} + 65535)), first(tokens[i + 2]), kStep);
        i += 3;
      } else {
        size_t k = i + 3;
        const size_t list = fLists.size();
        for (; k < tokens.size() && tokens[k].kind == 'h' && fLists.size() - list <= 0xFFFFFFFFu - lo; ++k)
          fLists.push_back(first(tokens[k]));
        if (fLists.size() > list) add(lo, static_cast<uint32_t>(lo + (fLists.size() - list - 1)), 0, list);
        i = k + 1;
      }
    } else {
      ++i;
    }
  }
  fRanges.Close();
}

// Whether a font's own map agrees with the characters the writer gives the recorded glyphs.
bool SameGlyphs(QPDFObjectHandle aFont, const std::vector<char16_t>& aWriterChars) {
  QPDFObjectHandle map = aFont.getKey("/ToUnicode");
  if (!map.isStream()) return false;
  const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
  const TToUnicode read(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
  for (size_t code = 1; code < aWriterChars.size(); ++code) {
    if (aWriterChars[code] == 0) continue;
    char16_t unit = 0;
    if (!read.Of(static_cast<uint32_t>(code), unit) || unit != aWriterChars[code]) return false;
  }
  return true;
}

// The glyph count a CID font's widths give: Qt's writer lists every glyph of its subset.
uint32_t WidthCount(QPDFObjectHandle aFont) {
  QPDFObjectHandle descendants = aFont.getKey("/DescendantFonts");
  if (!descendants.isArray() || descendants.getArrayNItems() != 1) return 0;
  QPDFObjectHandle w = descendants.getArrayItem(0).getKey("/W");
  if (!w.isArray()) return 0;
  uint32_t count = 0;
  const int n = w.getArrayNItems();
  for (int i = 0; i < n;) {
    QPDFObjectHandle first = w.getArrayItem(i);
    if (!first.isInteger() || i + 1 >= n) return 0;
    QPDFObjectHandle next = w.getArrayItem(i + 1);
    if (next.isArray()) {
      const auto end = static_cast<uint32_t>(first.getIntValue()) + static_cast<uint32_t>(next.getArrayNItems());
      count = std::max(count, end);
      i += 2;
    } else {
      if (i + 2 >= n || !next.isInteger()) return 0;
      count = std::max(count, static_cast<uint32_t>(next.getIntValue()) + 1);
      i += 3;
    }
  }
  return count;
}

std::string BaseName(QPDFObjectHandle aFont) {
  QPDFObjectHandle base = aFont.getKey("/BaseFont");
  if (!base.isName()) return {};
  std::string name = base.getName().substr(1);
  // A subset tag, where a writer adds one.
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  return name;
}

using TKey = std::pair<std::string, uint32_t>;

// A text object as Qt writes one glyph run: one font, then each glyph moved to and shown alone.
struct TTextObject {
  size_t begin = 0, end = 0;
  bool plain = true;
  std::string font;
  std::string fontToken;  // the font's name as the content writes it
  double size = 0;
  double tm[6] = {1, 0, 0, 1, 0, 0};
  std::vector<uint32_t> codes;
  std::vector<double> x, y;                 // each glyph's place in text space
  std::vector<size_t> glyphBegin, glyphEnd;  // each glyph's move and show
  // The graphics state saved round it, as Qt writes it (q ... BT ... ET Q): where that q begins
  // and that Q ends (npos: none), and how many states are saved outside it.
  size_t saveBegin = std::string::npos, restoreEnd = std::string::npos, savedOutside = 0;
  // The graphics state set last before it (its name as the content writes it; empty: none).
  std::string stateToken;
  // As new, its lists' memory kept.
  void Clear() {
    begin = end = 0;
    plain = true;
    font.clear();
    fontToken.clear();
    size = 0;
    tm[0] = tm[3] = 1, tm[1] = tm[2] = tm[4] = tm[5] = 0;
    codes.clear(), x.clear(), y.clear(), glyphBegin.clear(), glyphEnd.clear();
    saveBegin = restoreEnd = std::string::npos;
    savedOutside = 0;
    stateToken.clear();
  }
};

struct TDraw {
  size_t end = 0;  // after the operator
  std::string name;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the unit square under the current matrix
};

struct TMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This matrix applied after aFirst (PDF's row-vector order: aFirst x this).
  TMatrix After(const TMatrix& m) const {
    return {m.a * a + m.b * c, m.a * b + m.b * d, m.c * a + m.d * c, m.c * b + m.d * d, m.e * a + m.f * c + e,
            m.e * b + m.f * d + f};
  }
};

// Whether an operand of a content stream's operator is a number. Operands are kept as their
// bytes in the stream and read where an operator needs them: most numbers of a page (paths,
// colours, line widths) are never needed, so none is read before its operator asks for it.
bool IsNumber(const TContentToken& aOperand) {
  return aOperand.kind == TContentTokenKind::kInteger || aOperand.kind == TContentTokenKind::kReal;
}

// Operand aIndex of the operator read last as a number, within what the editor writes: a number
// it cannot read exactly (beyond a double's range) or one past kLargest is no number to it, so
// that a run placed by others is left as drawn and the numbers written again are those read.
bool Number(const TContentOperators& aOperator, size_t aIndex, double& aOut) {
  const TContentToken& operand = aOperator.Operand(aIndex);
  return IsNumber(operand) && ContentNumber(aOperator.Bytes(operand), aOut) && std::abs(aOut) <= kLargest;
}

// aCount numbers as the operands.
bool Numbers(const TContentOperators& aOperator, size_t aCount, double* aOut) {
  if (aOperator.Count() != aCount) return false;
  for (size_t i = 0; i < aCount; ++i)
    if (!Number(aOperator, i, aOut[i])) return false;
  return true;
}

// The text objects and the drawn objects of a content stream, as it is read. One walk reads page
// after page: what it read last is given up, but the memory that held it is kept for the next.
class TWalk {
 public:
  // Reads aData, a page's content stream, token by token: the operands kept as the walk needs
  // them, an array or dictionary as one operand. False where the stream does not read as content
  // (its walk is then incomplete).
  bool Read(std::string_view aData) {
    for (TTextObject& t : texts) fSpare.push_back(std::move(t));
    texts.clear();
    draws.clear();
    fStack.clear();
    fStates.clear();
    fState.clear();
    fText = nullptr;
    fMatrix = {};
    fMove = 0;
    fMoved = false;
    fX = fY = 0;
    fSave = std::string::npos, fSavedOutside = 0, fSaveShared = false;
    TContentOperators operators(aData);
    while (operators.Next()) Operator(operators);
    if (!operators.Complete()) return false;
    if (fText) fText->plain = false;  // not ended
    return true;
  }
  std::vector<TTextObject> texts;
  std::vector<TDraw> draws;
  // A page's content as read and as edited, their memory kept for the next page.
  std::string content, edited;

 private:
  // The operator read last, with its operands: where it begins (its first operand) and ends.
  void Operator(const TContentOperators& o) {
    using L = TContentLexer;
    TTextObject* text = fText;
    const size_t start = o.Start(), end = o.Word().end;
    switch (o.Op()) {
      case L::Op("q"):
        fSave = start, fSavedOutside = fStack.size(), fSaveShared = false;
        fStack.push_back(fMatrix);
        fStates.push_back(fState);
        return;
      case L::Op("Q"):
        if (!fStack.empty()) fMatrix = fStack.back(), fStack.pop_back();
        if (!fStates.empty()) fState = std::move(fStates.back()), fStates.pop_back();
        if (!texts.empty() && !text && texts.back().end != 0 && texts.back().restoreEnd == std::string::npos &&
            texts.back().saveBegin != std::string::npos && fStack.size() == texts.back().savedOutside)
          texts.back().restoreEnd = end;
        fSave = std::string::npos;
        return;
      case L::Op("gs"):
        if (!text && o.Count() == 1 && o.Operand(0).kind == TContentTokenKind::kName) fState = o.Bytes(o.Operand(0));
        return;
      case L::Op("cm"): {
        double m[6];
        if (Numbers(o, 6, m)) fMatrix = fMatrix.After({m[0], m[1], m[2], m[3], m[4], m[5]});
        return;
      }
      case L::Op("BT"):
        if (text) text->plain = false;  // not ended
        if (fSpare.empty()) {
          texts.emplace_back();
        } else {
          texts.push_back(std::move(fSpare.back()));
          fSpare.pop_back();
          texts.back().Clear();
        }
        fText = &texts.back();
        fText->begin = start;
        // (Only a q that saves round this text object alone.)
        fText->saveBegin = fSaveShared ? std::string::npos : fSave;
        fText->savedOutside = fSavedOutside;
        fText->stateToken = fState;
        fSaveShared = true;
        fX = fY = 0;
        fMoved = false;
        return;
      case L::Op("ET"):
        if (text) text->end = end;
        fText = nullptr;
        return;
      case L::Op("Do"):
        if (o.Count() == 1 && o.Operand(0).kind == TContentTokenKind::kName) {
          const TMatrix& m = fMatrix;
          const double xs[4] = {m.e, m.a + m.e, m.c + m.e, m.a + m.c + m.e};
          const double ys[4] = {m.f, m.b + m.f, m.d + m.f, m.b + m.d + m.f};
          draws.push_back({end, ContentName(o.Bytes(o.Operand(0))), *std::min_element(xs, xs + 4),
                           *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)});
        }
        return;
      default: break;
    }
    if (!text) return;
    switch (o.Op()) {
      case L::Op("Tf"):
        if (double size = 0; o.Count() == 2 && o.Operand(0).kind == TContentTokenKind::kName && Number(o, 1, size)) {
          text->font = ContentName(o.Bytes(o.Operand(0)));
          text->fontToken = o.Bytes(o.Operand(0));
          text->size = size;
        } else {
          text->plain = false;
        }
        return;
      case L::Op("Tm"):
        text->plain = text->plain && text->codes.empty() && Numbers(o, 6, text->tm);
        fX = fY = 0;
        return;
      case L::Op("Td"): {
        double d[2];
        if (Numbers(o, 2, d)) {
          fX += d[0];
          fY += d[1];
          fMove = start;
          fMoved = true;
        } else {
          text->plain = false;
        }
        return;
      }
      case L::Op("Tj"): {
        char bytes[2];
        const size_t count = o.Count() == 1 && o.Operand(0).kind == TContentTokenKind::kString
                                 ? ContentStringBytes(o.Bytes(o.Operand(0)), bytes, sizeof bytes)
                                 : 0;
        // (Each glyph moved to on its own, as Qt writes them: a glyph is shown again from its move.)
        if (count != 2 || text->font.empty() || !fMoved) {
          text->plain = false;
          return;
        }
        text->codes.push_back((static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) << 8) |
                              static_cast<unsigned char>(bytes[1]));
        text->x.push_back(fX);
        text->y.push_back(fY);
        text->glyphBegin.push_back(fMove);
        text->glyphEnd.push_back(end);
        fMoved = false;
        return;
      }
      case L::Op("TJ"): case L::Op("'"): case L::Op("\""): case L::Op("T*"): case L::Op("TD"):
      case L::Op("Tz"): case L::Op("Tc"): case L::Op("Tw"): case L::Op("Ts"): case L::Op("Tr"):
      case L::Op("BDC"): case L::Op("BMC"): case L::Op("EMC"):
        // Shown or placed in a way that is not one glyph run as recorded.
        text->plain = false;
        return;
      default: return;
    }
  }

  size_t fSave = std::string::npos, fSavedOutside = 0;  // the last q not yet restored, and the states saved before it
  bool fSaveShared = false;                             // a text object began since that q
  size_t fMove = 0;   // where the last move began
  bool fMoved = false;  // a move since the last glyph shown
  TTextObject* fText = nullptr;
  double fX = 0, fY = 0;  // the line's start in text space
  TMatrix fMatrix;
  std::vector<TMatrix> fStack;
  std::string fState;               // the graphics state set last (its name), and as each q saved it
  std::vector<std::string> fStates;
  std::vector<TTextObject> fSpare;  // text objects of pages read before, kept for their memory
};

// Whether text object aText shows run aRun in font aFont.
bool Shows(const TTextObject& aText, const TRunEdit& aRun, const std::string& aFont) {
  if (!aText.plain || aText.end == 0 || aText.font != aFont || aText.codes != aRun.codes ||
      aRun.x.size() != aRun.codes.size() || aRun.y.size() != aRun.codes.size())
    return false;
  if (!(std::abs(aText.size - aRun.size) <= 1e-3 * std::max(1.0, aRun.size))) return false;
  const double tolerance = 0.01 * std::max(1.0, aRun.size);
  for (size_t i = 0; i < aRun.codes.size(); ++i) {
    // Qt's text space turns the glyph run's y axis up.
    if (!(std::abs(aText.x[i] - aRun.x[i]) <= tolerance) || !(std::abs(aText.y[i] + aRun.y[i]) <= tolerance))
      return false;
  }
  return true;
}

bool Near(double a, double b, double aTolerance) { return std::abs(a - b) <= aTolerance; }

// Whether the drawn image covers the picture's place.
bool Covers(const TDraw& aDraw, const TPictureEdit& aPicture, QPDFObjectHandle aXObjects) {
  if (!aXObjects.isDictionary() || !aXObjects.hasKey(aDraw.name)) return false;
  QPDFObjectHandle image = aXObjects.getKey(aDraw.name);
  if (!image.isStream() || !image.getDict().getKey("/Subtype").isNameAndEquals("/Image")) return false;
  const double t = 0.5 + 0.02 * std::max(aPicture.x1 - aPicture.x0, aPicture.y1 - aPicture.y0);
  return Near(aDraw.x0, aPicture.x0, t) && Near(aDraw.x1, aPicture.x1, t) && Near(aDraw.y0, aPicture.y0, t) &&
         Near(aDraw.y1, aPicture.y1, t);
}

bool Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Where the file's last cross-reference section begins, as its `startxref` says: the file must end
// with `startxref`, the offset and `%%EOF` (blanks after it only), and the offset must point at a
// cross-reference table (`xref`) or stream (`N G obj`). An update that follows anything else (a
// file a reader had to repair, an offset into the middle of an object) would point back at
// nothing a reader can use, so such a file is refused.
size_t CrossReference(const std::string& aPdf) {
  const auto refuse = [] { return std::runtime_error("the file's cross-reference cannot be followed as written"); };
  size_t end = aPdf.size();
  while (end > 0 && Space(aPdf[end - 1])) --end;
  if (end < 5 || aPdf.compare(end - 5, 5, "%%EOF") != 0) throw refuse();
  size_t at = end - 5;
  while (at > 0 && Space(aPdf[at - 1])) --at;
  const size_t digitsEnd = at;
  while (at > 0 && Digit(aPdf[at - 1])) --at;
  const size_t digits = digitsEnd - at;
  if (digits == 0 || digits > 15 || at == 0 || !Space(aPdf[at - 1])) throw refuse();
  while (at > 0 && Space(aPdf[at - 1])) --at;
  if (at < 9 || aPdf.compare(at - 9, 9, "startxref") != 0) throw refuse();
  size_t offset = 0;
  std::from_chars(aPdf.data() + digitsEnd - digits, aPdf.data() + digitsEnd, offset);
  if (offset >= at - 9) throw refuse();
  const auto word = [&](size_t i, const char* aWord) {
    const size_t n = std::strlen(aWord);
    return aPdf.compare(i, n, aWord) == 0 && i + n < aPdf.size() && (Space(aPdf[i + n]) || aPdf[i + n] == '<');
  };
  if (word(offset, "xref")) return offset;
  // A stream: object number, generation, `obj`.
  size_t i = offset;
  for (int number = 0; number < 2; ++number) {
    const size_t from = i;
    while (i < aPdf.size() && Digit(aPdf[i])) ++i;
    if (i == from || i >= aPdf.size() || !Space(aPdf[i])) throw refuse();
    while (i < aPdf.size() && Space(aPdf[i])) ++i;
  }
  if (!word(i, "obj")) throw refuse();
  return offset;
}

// The changes, written as the file written again: each object of the file as it stands there (its
// bytes from its offset to the next object's), but those that changed, which are written anew in
// their places; then the new objects, and one cross-reference table and trailer for them all.
// Objects are copied out as soon as no later edit can change them (the pages are edited in their
// order), and changed streams are deflated as they are made, so that what is held is the output
// itself. A file whose objects cannot be told apart so (objects in streams, a cross-reference
// stream, earlier revisions, offsets that do not each begin their object) is refused.
class TRewrite {
 public:
  TRewrite(QPDF& aPdf, const std::string& aFile) : fPdf(aPdf), fFile(aFile) {
    const auto refuse = [](const char* aWhy) {
      return std::runtime_error(std::string("the file's objects cannot be told apart: ") + aWhy);
    };
    fXref = CrossReference(aFile);
    if (aFile.compare(fXref, 4, "xref") != 0) throw refuse("its cross-reference is a stream");
    QPDFObjectHandle trailer = aPdf.getTrailer();
    if (trailer.hasKey("/Prev") || trailer.hasKey("/XRefStm")) throw refuse("it has earlier revisions");
    for (const auto& [og, entry] : aPdf.getXRefTable()) {
      if (entry.getType() == 0) continue;
      if (entry.getType() != 1) throw refuse("objects in streams");
      const auto offset = static_cast<size_t>(entry.getOffset());
      if (entry.getOffset() <= 0 || offset >= fXref) throw refuse("an offset that begins no object");
      if (og.getObj() < 1 || og.getGen() < 0 || og.getGen() > 65535) throw refuse("an object number out of range");
      fObjects.push_back({offset, og});
      fOffsetOf.emplace(og, offset);
      fLastNumber = std::max<int64_t>(fLastNumber, og.getObj());
    }
    std::sort(fObjects.begin(), fObjects.end(), [](const TObject& a, const TObject& b) { return a.offset < b.offset; });
    if (fObjects.empty()) throw refuse("no objects");
    // Each object must end before the next begins (no offset inside another object, its stream
    // data included): what is copied of one is all of it and nothing of another. The numbers of
    // the objects referred to are noted as they are passed.
    for (size_t i = 0; i < fObjects.size(); ++i)
      if (End(fObjects[i]) > (i + 1 < fObjects.size() ? fObjects[i + 1].offset : fXref))
        throw refuse("objects that overlap");
    Referred(aPdf.getTrailer(), 0);
    fOut.reserve(aFile.size() + aFile.size() / 4);
    // The header, up to the first object.
    fOut.append(aFile, 0, fObjects.front().offset);
  }
  // How many references to aMap the file's objects make as a /ToUnicode entry: the fonts that
  // share it as their map.
  int MapUsers(QPDFObjGen aMap) const {
    auto it = fMapUsers.find(aMap);
    return it == fMapUsers.end() ? 0 : it->second;
  }
  // How many references to aObject the file's objects and trailer make.
  int References(QPDFObjGen aObject) const {
    if (aObject.getObj() < 1 || aObject.getGen() < 0 || aObject.getGen() > 65535) return 0;
    auto it = fReferences.find(static_cast<uint64_t>(aObject.getObj()) << 16 | static_cast<uint64_t>(aObject.getGen()));
    return it == fReferences.end() ? 0 : it->second;
  }
  // Whether aObject is to be written as qpdf now holds it (changed, not written yet).
  bool Pending(QPDFObjGen aObject) const { return fChanged.count(aObject) > 0; }
  // aObject as it will be written (changed objects only).
  std::string Text(QPDFObjectHandle aObject) const { return Resolved(aObject.unparseResolved()); }
  // aObject (changed, and referred to by nothing written from now on) is left out of the file.
  void Drop(QPDFObjGen aObject) {
    Open(aObject);
    fChanged.erase(aObject);
    fWritten.erase(aObject);
    fDropped.insert(aObject);
  }
  // Where the object begins in the file (the cross-reference's end for one the file does not hold).
  size_t Offset(QPDFObjGen aObject) const {
    auto it = fOffsetOf.find(aObject);
    return it == fOffsetOf.end() ? fXref : it->second;
  }
  // aObject (or, when it is direct, aOwner, the indirect object holding it) has changed.
  void Changed(QPDFObjectHandle aObject, QPDFObjectHandle aOwner = QPDFObjectHandle()) {
    QPDFObjectHandle h = aObject.isIndirect() ? aObject : aOwner;
    if (!h.isInitialized() || !h.isIndirect()) throw std::runtime_error("a changed object has no place in the file");
    Open(h.getObjGen());
    fChanged.emplace(h.getObjGen(), h);
  }
  // New objects take numbers past the file's own (see NextId), without qpdf looking the file's
  // objects over for a free number: a reference to the number; the object is written at once.
  // (aDict: further entries of the stream's dictionary.)
  QPDFObjectHandle NewStream(const std::string& aData, const std::string& aDict = "") {
    const int id = NextId();
    const std::string_view packed = Deflate(aData);
    fNewOffsets.emplace(id, fNew.size());
    fNew += std::to_string(id) + " 0 obj\n<< " + aDict + (aDict.empty() ? "" : " ") + "/Filter /FlateDecode /Length " +
            std::to_string(packed.size()) + " >>\nstream\n";
    fNew += packed;
    fNew += "\nendstream\nendobj\n";
    return Reference(id);
  }
  // The edits that made a stream's data from the data Inflated read (old): its stream is written
  // from the file's own by keeping the matches found there, in about two fifths of the time
  // that deflating it anew takes (where that gives up, it is deflated anew).
  struct TFromOld {
    std::string_view old;
    const std::vector<TStreamEdit>& edits;
    std::string_view text;
  };
  void SetStream(QPDFObjectHandle aStream, std::string_view aData, const TFromOld* aFrom = nullptr) {
    const QPDFObjGen og = aStream.getObjGen();
    Open(og);
    std::string_view packed;
    if (aFrom)
      if (auto at = fStreamData.find(og); at != fStreamData.end())
        packed = fEditDeflate.Deflate(std::string_view(fFile).substr(at->second.first, at->second.second), aFrom->old,
                                      aFrom->edits, aFrom->text, aData);
    if (packed.empty()) packed = Deflate(aData);
    QPDFObjectHandle dict = aStream.getDict().shallowCopy();
    dict.removeKey("/DecodeParms");
    dict.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    dict.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(packed.size())));
    std::string& written = fWritten[og];
    written = Head(og) + Resolved(dict.unparseResolved()) + "\nstream\n";
    written.reserve(written.size() + packed.size() + 20);
    written += packed;
    written += "\nendstream\nendobj\n";
    fChanged.erase(og);
  }
  // The decoded data of aStream, where the file holds it deflated alone (no other filter, no
  // parameters): read from the file with one decompressor kept for every stream, into aOut
  // (whose memory is kept from page to page). False where it is held otherwise, or where its data
  // do not inflate to their end cleanly: qpdf then reads it, and says what it finds; where the
  // data are damaged, aFault says how (see InflateFault).
  bool Inflated(QPDFObjectHandle aStream, std::string& aOut, std::string& aFault) {
    aFault.clear();
    const auto at = fStreamData.find(aStream.getObjGen());
    if (at == fStreamData.end()) return false;
    QPDFObjectHandle dict = aStream.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1) filter = filter.getArrayItem(0);
    if (!filter.isNameAndEquals("/FlateDecode")) return false;
    for (const char* key : {"/DecodeParms", "/F", "/FFilter", "/FDecodeParms", "/DL"})
      if (dict.hasKey(key) && !dict.getKey(key).isNull()) return false;
    const auto [offset, length] = at->second;
    if (length > 0xFFFFFFFFu) return false;
    if (length == 0) {
      aFault = InflateFault(std::string_view());
      return false;
    }
    if (!fInflate) {
      fInflate.reset(libdeflate_alloc_decompressor());
      if (!fInflate) return false;
    }
    const char* in = fFile.data() + offset;
    aOut.resize(std::max<size_t>(aOut.capacity(), std::min<size_t>(length * 8, size_t{1} << 30)));
    for (;;) {
      size_t read = 0, written = 0;
      const libdeflate_result status =
          libdeflate_zlib_decompress_ex(fInflate.get(), in, length, aOut.data(), aOut.size(), &read, &written);
      if (status == LIBDEFLATE_SUCCESS) {
        // (Data after the deflated stream's end: qpdf decides what it reads.)
        if (read != length) return false;
        aOut.resize(written);
        return true;
      }
      if (status == LIBDEFLATE_BAD_DATA) aFault = InflateFault(std::string_view(in, length));
      // (qpdf reads what no content stream needs.)
      if (status != LIBDEFLATE_INSUFFICIENT_SPACE || aOut.size() >= (size_t{1} << 30)) return false;
      aOut.resize(aOut.size() * 2);
    }
  }
  // aObject (direct) as a new object; it may change until Finish.
  QPDFObjectHandle NewObject(QPDFObjectHandle aObject) {
    const int id = NextId();
    fNewObjects.emplace(id, aObject);
    return Reference(id);
  }
  bool Empty() const { return fChanged.empty() && fWritten.empty() && fNewOffsets.empty() && fNewObjects.empty() && !fAny; }

  // Writes out the file's objects that begin before aOffset (no later edit changes them).
  void CopyBefore(size_t aOffset) {
    for (; fNext < fObjects.size() && fObjects[fNext].offset < aOffset; ++fNext) {
      const TObject& o = fObjects[fNext];
      const size_t end = fNext + 1 < fObjects.size() ? fObjects[fNext + 1].offset : fXref;
      if (!fDropped.empty() && fDropped.erase(o.og) > 0) continue;
      fOffsets.emplace(o.og.getObj(), std::make_pair(fOut.size(), o.og.getGen()));
      if (auto w = fWritten.find(o.og); w != fWritten.end()) {
        fOut += w->second;
        fWritten.erase(w);
        fAny = true;
      } else if (auto c = fChanged.find(o.og); c != fChanged.end()) {
        fOut += Head(o.og) + Resolved(c->second.unparseResolved()) + "\nendobj\n";
        fChanged.erase(c);
        fAny = true;
      } else {
        fOut.append(fFile, o.offset, end - o.offset);
        if (fOut.back() != '\n' && fOut.back() != '\r') fOut += '\n';
      }
    }
  }

  // The file written again.
  std::string Finish() {
    CopyBefore(fXref);
    for (auto& [id, object] : fNewObjects) {
      fNewOffsets.emplace(id, fNew.size());
      fNew += std::to_string(id) + " 0 obj\n" + Resolved(object.unparseResolved()) + "\nendobj\n";
    }
    const size_t base = fOut.size();
    fOut += fNew;
    std::string().swap(fNew);
    // (One past the last number written, as readers check: a number the file refers to but does
    // not hold, past it, is read as null as it was.)
    int size = 1;
    for (const auto& [id, at] : fOffsets) size = std::max(size, id + 1);
    for (const auto& [id, at] : fNewOffsets) {
      fOffsets.emplace(id, std::make_pair(base + at, 0));
      size = std::max(size, id + 1);
    }
    QPDFObjectHandle trailer = fPdf.getTrailer().shallowCopy();
    const size_t xref = fOut.size();
    // A section of each run of numbers that objects have (the first with the free list's head):
    // the numbers between are free, and the table grows with the objects alone.
    fOut += "xref\n";
    fOffsets.emplace(0, std::make_pair(0, 65535));
    char entry[32];
    for (auto run = fOffsets.begin(); run != fOffsets.end();) {
      auto end = std::next(run);
      while (end != fOffsets.end() && end->first == std::prev(end)->first + 1) ++end;
      fOut += std::to_string(run->first) + " " + std::to_string(std::distance(run, end)) + "\n";
      for (; run != end; ++run) {
        const auto [offset, generation] = run->second;
        const int n = run->first == 0 ? std::snprintf(entry, sizeof entry, "0000000000 65535 f \n")
                                      : std::snprintf(entry, sizeof entry, "%010zu %05d n \n", offset, generation);
        if (n != 20) throw std::runtime_error("the file is too large for its cross-reference table");
        fOut += entry;
      }
    }
    trailer.removeKey("/Prev");
    trailer.removeKey("/XRefStm");
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(size));
    fOut += "trailer\n" + trailer.unparseResolved() + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(fOut);
  }

 private:
  struct TObject {
    size_t offset;
    QPDFObjGen og;
  };

  // Where the object at aObject's offset ends (after its `endobj`): the file must hold
  // `number generation obj` there, the object, and for a stream its keyword, its data of the
  // length its dictionary gives and `endstream`.
  // Where the object ends (after its `endobj`), read with the content lexer, whose tokens are
  // qpdf's: references to /ToUnicode maps counted and the numbers referred to noted; a stream's
  // data placed by its length.
  size_t End(const TObject& aObject) {
    const auto refuse = [](const char* aWhy) {
      return std::runtime_error(std::string("the file's objects cannot be told apart: ") + aWhy);
    };
    const std::string_view file(fFile);
    TContentLexer lexer(file.substr(aObject.offset));
    const TContentToken number = lexer.Next(), generation = lexer.Next(), keyword = lexer.Next();
    if (number.kind != TContentTokenKind::kInteger || Integer(lexer.Bytes(number)) != aObject.og.getObj() ||
        generation.kind != TContentTokenKind::kInteger || Integer(lexer.Bytes(generation)) != aObject.og.getGen() ||
        keyword.kind != TContentTokenKind::kWord || lexer.Bytes(keyword) != "obj")
      throw refuse("an offset that begins no object");
    int depth = 0;
    int64_t before[2] = {-1, -1};  // the two integers just read, else -1
    bool map[3] = {};              // whether the token before each of them, and the last, is the key /ToUnicode
    for (;;) {
      const TContentToken t = lexer.Next();
      const TContentTokenKind kind = t.kind;
      if (kind == TContentTokenKind::kEnd || kind == TContentTokenKind::kBad) throw refuse("an object that does not end");
      if (kind == TContentTokenKind::kArrayOpen || kind == TContentTokenKind::kDictOpen) ++depth;
      if ((kind == TContentTokenKind::kArrayClose || kind == TContentTokenKind::kDictClose) && --depth < 0)
        throw refuse("an object that does not end");
      if (kind == TContentTokenKind::kWord) {
        const std::string_view word = lexer.Bytes(t);
        if (word == "R" && before[0] >= 0 && before[1] >= 0) {
          fLastNumber = std::max(fLastNumber, before[0]);
          Refer(before[0], before[1]);
          if (map[0] && before[0] <= INT_MAX && before[1] <= INT_MAX)
            ++fMapUsers[QPDFObjGen(static_cast<int>(before[0]), static_cast<int>(before[1]))];
        }
        if (depth == 0 && word == "endobj") return aObject.offset + lexer.Offset();
        if (depth == 0 && word == "stream") break;
      }
      before[0] = before[1];
      before[1] = kind == TContentTokenKind::kInteger ? Integer(lexer.Bytes(t)) : -1;
      map[0] = map[1];
      map[1] = map[2];
      if (kind == TContentTokenKind::kName) {
        const std::string_view name = lexer.Bytes(t);
        map[2] = name == "/ToUnicode" || (name.find('#') != std::string_view::npos && ContentName(name) == "/ToUnicode");
      } else {
        map[2] = false;
      }
    }
    // A stream: its data from the line after its keyword.
    size_t data = aObject.offset + lexer.Offset();
    if (fFile.compare(data, 2, "\r\n") == 0) data += 2;
    else if (fFile.compare(data, 1, "\n") == 0) data += 1;
    else throw refuse("a stream whose data does not begin a line");
    QPDFObjectHandle length;
    try {
      QPDFObjectHandle stream = fPdf.getObjectByObjGen(aObject.og);
      if (stream.isStream()) length = stream.getDict().getKey("/Length");
    } catch (const std::exception&) {
      // (qpdf finds no `endstream` where the length says.)
    }
    if (!length.isInteger() || length.getIntValue() < 0 || static_cast<uint64_t>(length.getIntValue()) > fFile.size() - data)
      throw refuse("a stream whose length does not fit the file");
    const size_t after = data + static_cast<size_t>(length.getIntValue());
    TContentLexer tail(file.substr(after));
    const TContentToken endstream = tail.Next(), endobj = tail.Next();
    if (endstream.kind != TContentTokenKind::kWord || tail.Bytes(endstream) != "endstream" ||
        endobj.kind != TContentTokenKind::kWord || tail.Bytes(endobj) != "endobj")
      throw refuse("a stream that does not end where its length says");
    fStreamData.emplace(aObject.og, std::make_pair(data, static_cast<size_t>(length.getIntValue())));
    return after + tail.Offset();
  }
  // An integer token's value (the largest 64-bit value for one past it).
  static int64_t Integer(std::string_view aBytes) {
    int64_t out = 0;
    const char* from = aBytes.data() + (!aBytes.empty() && aBytes[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(from, aBytes.data() + aBytes.size(), out);
    return r.ec == std::errc::result_out_of_range ? (aBytes[0] == '-' ? -1 : INT64_MAX) : r.ec != std::errc() ? -1 : out;
  }
  // Notes the numbers of the objects that aObject (direct) refers to.
  void Referred(QPDFObjectHandle aObject, int aDepth) {
    if (aObject.isIndirect()) {
      fLastNumber = std::max<int64_t>(fLastNumber, aObject.getObjectID());
      Refer(aObject.getObjectID(), aObject.getGeneration());
    } else if (aDepth < 64 && aObject.isArray()) {
      for (const QPDFObjectHandle& item : aObject.aitems()) Referred(item, aDepth + 1);
    } else if (aDepth < 64 && aObject.isDictionary()) {
      for (const auto& item : aObject.ditems()) Referred(item.second, aDepth + 1);
    }
  }
  // One more reference to object aNumber, generation aGeneration (one the file cannot hold is
  // not counted).
  void Refer(int64_t aNumber, int64_t aGeneration) {
    if (aNumber < 1 || aNumber > kMostObjects || aGeneration < 0 || aGeneration > 65535) return;
    ++fReferences[static_cast<uint64_t>(aNumber) << 16 | static_cast<uint64_t>(aGeneration)];
  }
  // A change must come before the object is written out.
  void Open(QPDFObjGen aObject) const {
    if (fNext > 0 && Offset(aObject) <= fObjects[fNext - 1].offset)
      throw std::runtime_error("an object changed after it was written");
  }
  static std::string Head(QPDFObjGen aObject) {
    return std::to_string(aObject.getObj()) + " " + std::to_string(aObject.getGen()) + " obj\n";
  }
  // Streams are deflated by libdeflate at level 7: on Qt's pages it takes three fifths of the time
  // of level 8 and writes them 3 % larger (about as large as Qt's own zlib did), which the pages'
  // shared resources more than make up for; the levels above take twice as long again or more. One
  // compressor serves every stream (set up anew for each, it would take and clear its tables a
  // page).
  // (The result stands in a buffer kept for the next stream.)
  std::string_view Deflate(std::string_view aData) {
    if (!fDeflate) {
      fDeflate.reset(libdeflate_alloc_compressor(kStreamLevel));
      if (!fDeflate) throw std::runtime_error("a stream could not be compressed");
    }
    const size_t bound = libdeflate_zlib_compress_bound(fDeflate.get(), aData.size());
    if (fPacked.size() < bound) fPacked.resize(bound);
    const size_t packed = libdeflate_zlib_compress(fDeflate.get(), aData.data(), aData.size(), fPacked.data(), fPacked.size());
    if (packed == 0) throw std::runtime_error("a stream could not be compressed");
    return std::string_view(fPacked.data(), packed);
  }
  struct TCompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  struct TDecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };

  // New objects are numbered past every object the file holds or refers to: no reference of the
  // file, even to an object it does not hold, comes to name one of them.
  int NextId() {
    if (fNextId < 0) {
      if (fLastNumber >= kMostObjects) throw std::runtime_error("the file numbers its objects past what a file may hold");
      fNextId = static_cast<int>(fLastNumber + 1);
    }
    if (fNextId > kMostObjects) throw std::runtime_error("the file numbers its objects past what a file may hold");
    return fNextId++;
  }
  // The most objects a file may number (the PDF's own limit).
  static constexpr int kMostObjects = 8388607;
  // A reference to an object qpdf does not know is written as a placeholder that the writing turns
  // into the reference. The placeholder is a bare token between two control bytes, which qpdf
  // writes as they are: no object of the file can write the same (qpdf writes a name's control
  // bytes as #xx and a string's escaped or in hexadecimal), so a file whose names or strings read
  // like a placeholder keeps them.
  static QPDFObjectHandle Reference(int aId) {
    return QPDFObjectHandle::newOperator(std::string(kPlaceholder) + std::to_string(aId) + kPlaceholderEnd);
  }
  static std::string Resolved(std::string aText) {
    const size_t length = std::strlen(kPlaceholder);
    for (size_t at = aText.find(kPlaceholder); at != std::string::npos; at = aText.find(kPlaceholder, at)) {
      size_t end = at + length;
      while (end < aText.size() && aText[end] >= '0' && aText[end] <= '9') ++end;
      if (end == at + length || end >= aText.size() || aText[end] != kPlaceholderEnd) {
        at = end;
        continue;
      }
      const std::string id = aText.substr(at + length, end - at - length);
      aText.replace(at, end + 1 - at, id + " 0 R");
      at += id.size() + 4;
    }
    return aText;
  }
  static constexpr const char* kPlaceholder = "\x01PndNewObject";
  static constexpr char kPlaceholderEnd = '\x01';

  QPDF& fPdf;
  const std::string& fFile;
  size_t fXref = 0;
  std::vector<TObject> fObjects;  // the file's objects in the order they stand
  std::map<QPDFObjGen, size_t> fOffsetOf;
  size_t fNext = 0;               // the first not yet written out
  std::string fOut;
  std::map<int, std::pair<size_t, int>> fOffsets;  // number: offset in fOut, generation
  std::map<QPDFObjGen, QPDFObjectHandle> fChanged;  // written from qpdf's object when their turn comes
  std::map<QPDFObjGen, std::string> fWritten;      // changed streams, written already
  bool fAny = false;                               // a changed object has been written out
  int fNextId = -1;
  int64_t fLastNumber = 0;                // the last object number the file holds or refers to
  std::string fNew;                       // the new objects written so far
  std::map<int, size_t> fNewOffsets;      // number: offset in fNew
  std::map<int, QPDFObjectHandle> fNewObjects;
  std::unique_ptr<libdeflate_compressor, TCompressorFree> fDeflate;      // made at the first stream
  std::string fPacked;                                                   // its output
  std::unique_ptr<libdeflate_decompressor, TDecompressorFree> fInflate;  // made at the first stream read
  TEditDeflater fEditDeflate;
  std::map<QPDFObjGen, std::pair<size_t, size_t>> fStreamData;  // each stream's data in the file: offset, length
  std::map<QPDFObjGen, int> fMapUsers;  // the /ToUnicode references to each object
  std::unordered_map<uint64_t, int> fReferences;  // the references to each object (number << 16 | generation)
  std::set<QPDFObjGen> fDropped;                  // left out, not yet passed
};

// Small embedded Type 3 fonts of one glyph that draws nothing, whose maps give a text: over an
// emoji picture, the picture's text; after a glyph shown for its base alone, the marks drawn with
// it. The glyph is shown as ordinary (not invisible) text, so that tools which rewrite a file's
// text keep it; its code is a blank's and its name none a reader knows, so that a tool which drops
// the map leaves a blank rather than another character; one font per text, as each font has that
// one code.
class TEmptyGlyphFonts {
 public:
  explicit TEmptyGlyphFonts(TRewrite& aRewrite) : fRewrite(aRewrite) {}
  // The resource name and font of aText's glyph over a picture, kWidth wide.
  std::pair<std::string, QPDFObjectHandle> Font(const std::u16string& aText) { return Of(fPictures, aText); }
  // The resource name and font of aText's glyph after a glyph shown for its base alone: without
  // a width, so that nothing moves on for it, and a box that reaches half an em on from where it
  // stands, over the next glyph (a box that stood back over the base would leave a gap that
  // PDFium reads as a blank where Qt's text units are small).
  std::pair<std::string, QPDFObjectHandle> Following(const std::u16string& aText) { return Of(fFollowing, aText); }
  static constexpr uint32_t kCode = 0x20;
  // The glyph's width in text space: half the size, as readers that guess a Type 3 font's size
  // from its widths take a generic letter to be.
  static constexpr double kWidth = 0.5;

  // The marks that give poppler aPoppler for a picture's glyph of aText and the other readers the
  // glyph's own text (its map): poppler reads the marked text of a /Span alone; PDFium takes the
  // innermost marked text given as a string, and reads the map where that is empty (the text of
  // a mark that names its properties in the page's resources, given there as an object of its
  // own, it does not take); MuPDF takes the innermost marked text, that one included. (PDFium
  // drops every character beyond the BMP from marked text, and MuPDF reads nothing where the
  // innermost is empty, so neither of them may be given the emoji, or nothing, in a mark.)
  // Before and after the glyph's text object; the resource the inner mark names.
  struct TMarks {
    std::string before, after, name;
    QPDFObjectHandle properties;
  };
  TMarks Marks(const std::u16string& aText, const std::u16string& aPoppler) {
    auto [it, added] = fMarks.try_emplace(aText);
    if (added) {
      QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
      properties.replaceKey("/ActualText", fRewrite.NewObject(QPDFObjectHandle::parse(TextString(aText))));
      it->second = {"/PndPictureText" + std::to_string(fMarks.size()), fRewrite.NewObject(properties)};
    }
    return {"/Span <</ActualText " + TextString(aPoppler) + ">> BDC /PndText <</ActualText ()>> BDC /PndText " +
                it->second.first + " BDC",
            " EMC EMC EMC", it->second.first, it->second.second};
  }

 private:
  // The glyphs of one kind: their glyph procedure (all share one), width and names.
  struct TKind {
    const char* glyph;   // the glyph's name
    const char* prefix;  // of the fonts' resource names
    int width;           // in the glyph's units, a thousandth of the size
    QPDFObjectHandle procedure;
    std::map<std::u16string, std::pair<std::string, QPDFObjectHandle>> fonts;  // by text
  };
  std::pair<std::string, QPDFObjectHandle> Of(TKind& aKind, const std::u16string& aText) {
    auto [it, added] = aKind.fonts.try_emplace(aText);
    if (added) {
      const std::string width = std::to_string(aKind.width);
      if (!aKind.procedure.isInitialized()) aKind.procedure = fRewrite.NewStream(width + " 0 0 0 500 1000 d1");
      QPDFObjectHandle font = QPDFObjectHandle::parse(
          "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
          "/Encoding << /Type /Encoding /Differences [32 " + std::string(aKind.glyph) +
          "] >> /FirstChar 32 /LastChar 32 /Widths [" + width + "] /Resources << >> >>");
      QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
      procs.replaceKey(aKind.glyph, aKind.procedure);
      font.replaceKey("/CharProcs", procs);
      font.replaceKey("/ToUnicode", fRewrite.NewStream(ToUnicodeCMap({{kCode, aText}}, 1)));
      it->second = {aKind.prefix + std::to_string(aKind.fonts.size()), fRewrite.NewObject(font)};
    }
    return it->second;
  }

  TRewrite& fRewrite;
  TKind fPictures{"/PndPicture", "/PndPictureText", static_cast<int>(kWidth * 1000), {}, {}};
  TKind fFollowing{"/PndMarks", "/PndMarksText", 0, {}, {}};
  std::map<std::u16string, std::pair<std::string, QPDFObjectHandle>> fMarks;  // by the glyph's text
};

// The widths of a composite font's codes (thousandths of its size), kept as the font's ranges.
class TWidths {
 public:
  explicit TWidths(QPDFObjectHandle aFont) {
    QPDFObjectHandle descendants = aFont.isDictionary() ? aFont.getKey("/DescendantFonts") : QPDFObjectHandle();
    if (!descendants.isArray() || descendants.getArrayNItems() != 1) return;
    QPDFObjectHandle cid = descendants.getArrayItem(0);
    if (!cid.isDictionary()) return;
    if (cid.getKey("/DW").isNumber()) fDefault = cid.getKey("/DW").getNumericValue();
    QPDFObjectHandle w = cid.getKey("/W");
    if (!w.isArray()) return;
    const int n = w.getArrayNItems();
    const auto add = [&](int64_t aFirst, int64_t aLast, double aWidth, size_t aList) {
      // (Codes are of 32 bits: a range past them keeps the part that is.)
      if (aFirst > aLast || aLast < 0 || aFirst > 0xFFFFFFFF) return;
      const auto first = static_cast<uint32_t>(std::max<int64_t>(aFirst, 0));
      fRanges.Add(first, static_cast<uint32_t>(std::min<int64_t>(aLast, 0xFFFFFFFF)), fEntries.size());
      fEntries.push_back({static_cast<uint32_t>(aFirst < 0 ? 0 : aFirst), aWidth, aList, aFirst < 0 ? -aFirst : 0});
    };
    for (int i = 0; i + 1 < n;) {
      QPDFObjectHandle first = w.getArrayItem(i), next = w.getArrayItem(i + 1);
      if (!first.isInteger()) break;
      const long long c = first.getIntValue();
      // (Codes are of 32 bits: an entry from past them gives none.)
      if (c > 0xFFFFFFFFLL || c < -0xFFFFFFFFLL) {
        i += next.isArray() ? 2 : 3;
        continue;
      }
      if (next.isArray()) {
        // (An item that is not a number leaves its code at the default width.)
        const size_t list = fLists.size();
        for (int k = 0; k < next.getArrayNItems(); ++k) {
          QPDFObjectHandle item = next.getArrayItem(k);
          fLists.push_back(item.isNumber() ? item.getNumericValue() : fDefault);
        }
        add(c, c + static_cast<int64_t>(fLists.size() - list) - 1, 0, list);
        i += 2;
      } else {
        if (i + 2 >= n || !next.isInteger() || !w.getArrayItem(i + 2).isNumber()) break;
        // (A range of more than 65,536 codes is taken as its first 65,536.)
        add(c, std::min<int64_t>(next.getIntValue(), c + 65535), w.getArrayItem(i + 2).getNumericValue(), kOne);
        i += 3;
      }
    }
    fRanges.Close();
  }
  double Of(uint32_t aCode) const {
    const size_t e = fRanges.Find(aCode);
    if (e == TCodeRanges::kNone) return fDefault;
    const TEntry& entry = fEntries[e];
    return entry.list == kOne ? entry.width : fLists[entry.list + entry.skip + (aCode - entry.first)];
  }

 private:
  static constexpr size_t kOne = static_cast<size_t>(-1);
  struct TEntry {
    uint32_t first;
    double width;     // every code's (kOne)
    size_t list;      // else where the codes' widths stand in fLists
    int64_t skip;     // the list's widths of codes below 0
  };
  double fDefault = 1000;
  std::vector<TEntry> fEntries;
  std::vector<double> fLists;
  TCodeRanges fRanges;
};

// One change of a content stream: [begin, end) replaced by [from, to) of the edits' text (an
// insert where begin and end meet).
using TEdit = TStreamEdit;

// A page's edits, their texts in one string; with the lists that working them out uses, all kept
// from page to page.
struct TEdits {
  std::vector<TEdit> edits;
  std::string text;
  std::string paths;
  std::vector<const TSpan*> spans;
  std::vector<std::pair<size_t, const TSpan*>> order;
  void Clear() {
    edits.clear();
    text.clear();
  }
  void Insert(size_t aAt, std::string_view aText) {
    edits.push_back({aAt, aAt, text.size(), text.size() + aText.size()});
    text += aText;
  }
};

// Pages whose resources come out the same share one dictionary. Qt writes a dictionary of its own
// for every page, the same for each, so each edited page's would otherwise be written again in
// full: at a fifth of a kilobyte a page, as much as the page's content grows when it is deflated
// at the cheaper level that this leaves room for. A page's dictionary is given up for an earlier
// one only where nothing else refers to it, and the page itself then names the earlier one.
class TSharedResources {
 public:
  // After page aPage's resources aResources have changed.
  void Share(QPDFObjectHandle aPage, QPDFObjectHandle aResources, TRewrite& aRewrite) {
    if (!aResources.isIndirect() || !aPage.isIndirect()) return;
    const QPDFObjGen og = aResources.getObjGen();
    if (!aRewrite.Pending(og) || aRewrite.References(og) != 1) return;
    std::string text = aRewrite.Text(aResources);
    if (auto it = fByText.find(text); it != fByText.end()) {
      aPage.replaceKey("/Resources", it->second);
      aRewrite.Changed(aPage);
      aRewrite.Drop(og);
    } else if (fByText.size() < kKept) {
      fByText.emplace(std::move(text), aResources);
    }
  }

 private:
  // (A file whose pages' resources all differ keeps no more than these.)
  static constexpr size_t kKept = 64;
  std::unordered_map<std::string, QPDFObjectHandle> fByText;
};

// What editing one page after another keeps: the edits' lists, each font's widths, read once (no
// page changes a font's widths), and the resources that pages share.
struct TPageScratch {
  TEdits edits;
  TSharedResources resources;
  std::map<QPDFObjGen, TWidths> widths;  // of the fonts that are objects of their own
  std::deque<TWidths> direct;             // of the fonts written into the current page, each its own
  // Starts a page: the edits and the widths of the last page's own fonts let go.
  void NextPage() {
    edits.Clear();
    direct.clear();
  }
  const TWidths& Widths(QPDFObjectHandle aFont) {
    if (aFont.isInitialized() && aFont.isIndirect()) {
      auto it = widths.find(aFont.getObjGen());
      if (it == widths.end()) it = widths.emplace(aFont.getObjGen(), TWidths(aFont)).first;
      return it->second;
    }
    return direct.emplace_back(aFont);
  }
};

// A glyph's outline as a filled path in the face's units; a move begins every subpath, and a
// subpath is closed only where one is open (a blank glyph gives no path at all).
std::string OutlinePath(const std::vector<TPathStep>& aSteps) {
  std::string out;
  double cx = 0, cy = 0;  // the current point
  bool open = false;      // a subpath is open
  // (To a tenth of a unit: a thousandth of an em at most, far less than a device pixel at any
  // size a label draws, where the thirds that a quadratic curve's control points take as a cubic
  // would write five decimals.)
  const auto at = [&](double x, double y) {
    return Num(std::nearbyint(x * 10) / 10) + " " + Num(std::nearbyint(y * 10) / 10) + " ";
  };
  for (const TPathStep& s : aSteps) {
    if (s.kind != 'm' && s.kind != 'h' && !open) {
      out += at(cx, cy) + "m\n";
      open = true;
    }
    switch (s.kind) {
      case 'm': out += at(s.x[0], s.y[0]) + "m\n"; cx = s.x[0], cy = s.y[0], open = true; break;
      case 'l': out += at(s.x[0], s.y[0]) + "l\n"; cx = s.x[0], cy = s.y[0]; break;
      case 'q': {
        // A quadratic curve as the cubic of the same shape.
        const double x1 = cx + 2.0 / 3 * (s.x[0] - cx), y1 = cy + 2.0 / 3 * (s.y[0] - cy);
        const double x2 = s.x[1] + 2.0 / 3 * (s.x[0] - s.x[1]), y2 = s.y[1] + 2.0 / 3 * (s.y[0] - s.y[1]);
        out += at(x1, y1) + at(x2, y2) + at(s.x[1], s.y[1]) + "c\n";
        cx = s.x[1], cy = s.y[1];
        break;
      }
      case 'c':
        out += at(s.x[0], s.y[0]) + at(s.x[1], s.y[1]) + at(s.x[2], s.y[2]) + "c\n";
        cx = s.x[2], cy = s.y[2];
        break;
      default:
        if (open) out += "h\n";
        open = false;
        break;
    }
  }
  return out.empty() ? out : out + "f\n";
}

// The glyph outlines the runs draw as shapes: each a form written once, named in the pages that
// draw it. A form paints with the fill of where it is drawn, as the glyph would.
class TOutlineForms {
 public:
  explicit TOutlineForms(TRewrite& aRewrite) : fRewrite(aRewrite) {}
  void Add(const TKey& aFont, const TFontMap& aMap) { fMaps[aFont] = &aMap; }
  // The resource name and form of the outline of aCode in aFont; an empty name for a glyph that
  // draws nothing or whose outline is not known.
  std::pair<std::string, QPDFObjectHandle> Form(const TKey& aFont, uint32_t aCode) {
    auto [it, added] = fForms.try_emplace({aFont, aCode});
    if (!added) return it->second;
    auto map = fMaps.find(aFont);
    if (map == fMaps.end()) return {};
    const auto& outlines = map->second->outlines;
    auto outline = std::lower_bound(outlines.begin(), outlines.end(), aCode,
                                    [](const auto& a, uint32_t c) { return a.first < c; });
    if (outline == outlines.end() || outline->first != aCode) return {};
    const std::string path = OutlinePath(outline->second);
    if (path.empty()) return {};
    double box[4] = {0, 0, 0, 0};
    bool first = true;
    for (const TPathStep& step : outline->second)
      for (int k = 0; k < (step.kind == 'c' ? 3 : step.kind == 'q' ? 2 : step.kind == 'h' ? 0 : 1); ++k) {
        // (A curve lies within its points.)
        const double x = step.x[k], y = step.y[k];
        box[0] = first ? x : std::min(box[0], x), box[1] = first ? y : std::min(box[1], y);
        box[2] = first ? x : std::max(box[2], x), box[3] = first ? y : std::max(box[3], y);
        first = false;
      }
    const std::string bbox = "[" + Num(std::floor(box[0]) - 1) + " " + Num(std::floor(box[1]) - 1) + " " +
                             Num(std::ceil(box[2]) + 1) + " " + Num(std::ceil(box[3]) + 1) + "]";
    it->second = {"/PndGlyph" + std::to_string(fForms.size()),
                  fRewrite.NewStream(path, "/Subtype /Form /BBox " + bbox)};
    return it->second;
  }
  double UnitsPerEm(const TKey& aFont) const {
    auto map = fMaps.find(aFont);
    return map == fMaps.end() ? 0 : map->second->unitsPerEm;
  }

 private:
  TRewrite& fRewrite;
  std::map<TKey, const TFontMap*> fMaps;
  std::map<std::pair<TKey, uint32_t>, std::pair<std::string, QPDFObjectHandle>> fForms;
};

// Whether ShowAgain can show the run again: it has glyphs, a size and a code and an outline flag
// for each glyph.
bool CanShowAgain(const TTextObject& aText, const TRunEdit& aRun) {
  const size_t n = aText.codes.size();
  return n > 0 && aRun.shown.size() == n && aRun.outlined.size() == n && aText.size > 0;
}

// Whether ShowAgain writes every one of aMarks in a run of aGlyphs glyphs (each at a glyph of the
// run, in glyph order, those that end after a glyph after those that begin before it).
bool StretchesFit(const std::vector<TStretchMark>& aMarks, size_t aGlyphs) {
  size_t s = 0;
  for (size_t g = 0; g < aGlyphs; ++g) {
    while (s < aMarks.size() && aMarks[s].glyph == g && aMarks[s].begins) ++s;
    while (s < aMarks.size() && aMarks[s].glyph == g && !aMarks[s].begins) ++s;
  }
  return s == aMarks.size();
}

// Shows a run again: with the codes it is shown with where the font took further codes (aCodes),
// the glyphs drawn as outlines after the text object (in its fill), the glyphs on one line shown
// together by one operator (readers that order what they read by place then keep a mark with its
// base), a base's marks as a glyph of their own that draws nothing (aGlyphFonts), and the run's
// words (else, where the font took no further codes, its clusters) marked with their text, each
// shown from its first glyph on the baseline (a reader lays a marked text from the first glyph
// shown, on its baseline, to the end of the last); with aStretches, the marks of a line marked
// stretch by stretch that begin or end in the run (where it marks nothing of its own); with
// aTyped, the glyphs of a line whose maps give its brackets as typed shown by their typedCodes,
// and the graphics state set again before its stateAgain; false when there is nothing to change.
bool ShowAgain(const TTextObject& aText, const TRunEdit& aRun, const TWidths& aWidths, bool aCodes,
               TOutlineForms& aForms, std::map<std::string, QPDFObjectHandle>& aUsedForms,
               TEmptyGlyphFonts& aGlyphFonts, std::map<std::string, QPDFObjectHandle>& aUsedFonts, TEdits& aEdits,
               const std::vector<TStretchMark>* aStretches = nullptr, bool aTyped = false) {
  const size_t n = aText.codes.size();
  if (!CanShowAgain(aText, aRun)) return false;
  aTyped = aTyped && aCodes;
  const auto shownCode = [&](size_t g) {
    if (aTyped) {
      const auto it = std::lower_bound(aRun.typedCodes.begin(), aRun.typedCodes.end(), g,
                                       [](const auto& a, size_t b) { return a.first < b; });
      if (it != aRun.typedCodes.end() && it->first == g) return it->second;
    }
    return aRun.shown[g];
  };
  const std::vector<TSpan>* marked = !aRun.words.empty() ? &aRun.words : !aCodes ? &aRun.spans : nullptr;
  if (marked && marked->empty()) marked = nullptr;
  if (marked || (aStretches && aStretches->empty())) aStretches = nullptr;
  bool changed = aRun.together || marked || aStretches || (aTyped && (!aRun.typedCodes.empty() || !aRun.stateAgain.empty()));
  changed = changed || (aCodes && !aRun.after.empty());
  for (size_t g = 0; g < n && !changed && aCodes; ++g)
    changed = aRun.shown[g] != aText.codes[g] || aRun.outlined[g];
  if (!changed) return false;
  // The spans by their first glyphs (in their given order where two begin alike).
  std::vector<const TSpan*>& spans = aEdits.spans;
  spans.clear();
  if (marked)
    for (const TSpan& span : *marked) spans.push_back(&span);
  std::stable_sort(spans.begin(), spans.end(), [](const TSpan* a, const TSpan* b) { return a->first < b->first; });
  // The glyphs in the order shown, with the marks' starts and ends.
  constexpr size_t kBegin = static_cast<size_t>(-1), kEnd = static_cast<size_t>(-2);
  std::vector<std::pair<size_t, const TSpan*>>& order = aEdits.order;
  order.clear();
  size_t s = 0;
  if (aStretches) {
    // (In glyph order, as the line gives them: StretchesFit holds for them.)
    for (size_t g = 0; g < n; ++g) {
      for (; s < aStretches->size() && (*aStretches)[s].glyph == g && (*aStretches)[s].begins; ++s)
        order.emplace_back(kBegin, &(*aStretches)[s].texts);
      order.emplace_back(g, nullptr);
      for (; s < aStretches->size() && (*aStretches)[s].glyph == g && !(*aStretches)[s].begins; ++s)
        order.emplace_back(kEnd, &(*aStretches)[s].texts);
    }
  }
  for (size_t g = aStretches ? n : 0; g < n;) {
    while (s < spans.size() && (spans[s]->end <= g || spans[s]->first >= spans[s]->end || spans[s]->end > n)) ++s;
    if (s < spans.size() && spans[s]->first == g) {
      const TSpan& span = *spans[s];
      size_t lead = span.first;
      for (size_t k = span.first; k < span.end && !span.asDrawn; ++k)
        if (aCodes && aRun.outlined[k]) continue;
        else if (std::abs(aText.y[k]) < std::abs(aText.y[lead]) - 1e-9 || (aCodes && aRun.outlined[lead])) lead = k;
      order.emplace_back(kBegin, &span);
      order.emplace_back(lead, nullptr);
      for (size_t k = span.first; k < span.end; ++k)
        if (k != lead) order.emplace_back(k, nullptr);
      order.emplace_back(kEnd, &span);
      g = span.end;
      ++s;
      continue;
    }
    order.emplace_back(g++, nullptr);
  }
  // The run shown again is written straight into the edits' text; the outlines after it.
  std::string& show = aEdits.text;
  std::string& paths = aEdits.paths;
  paths.clear();
  const size_t showFrom = show.size();
  double px = 0, py = 0;
  const TKey font{aRun.postScriptName, aRun.glyphCount};
  const double unitsPerEm = aCodes ? aForms.UnitsPerEm(font) : 0;
  const double scale = unitsPerEm > 0 ? aText.size / unitsPerEm : 0;
  const double tiny = 1e-6 * std::max(1.0, aText.size);
  // Where the width of the glyph before a marks' glyph ends (NaN: the last glyph shown had none).
  double baseEnd = std::nan("");
  constexpr double kBefore = 0.0001, kPast = 0.001;  // of the size
  uint32_t last = 0;      // the code shown last, while a list is open
  bool open = false;
  double lx = 0, ly = 0;  // where the last glyph of the open list stands
  for (const auto& [g, span] : order) {
    if (g == kBegin || g == kEnd) {
      if (open) show += ">] TJ\n", open = false;
      const bool inner = !span->innerText.empty();
      if (g == kBegin) {
        show += "/Span <</ActualText ";
        AppendTextString(show, span->text);
        show += ">> BDC\n";
        if (inner) {
          show += "/PndText <</ActualText ";
          AppendTextString(show, span->innerText);
          show += ">> BDC\n";
        }
      } else {
        show += inner ? "EMC\nEMC\n" : "EMC\n";
      }
      continue;
    }
    if (aCodes && aRun.outlined[g]) {
      const auto& [name, form] = aForms.Form(font, aText.codes[g]);
      if (scale > 0 && !name.empty()) {
        paths += "q ";
        AppendNum(paths, scale);
        paths += " 0 0 ";
        AppendNum(paths, scale);
        paths += ' ';
        AppendNum(paths, aText.x[g]);
        paths += ' ';
        AppendNum(paths, aText.y[g]);
        paths += " cm ";
        paths += name;
        paths += " Do Q\n";
        aUsedForms.emplace(name, form);
      }
      continue;
    }
    if (aTyped && !aText.stateToken.empty() && std::binary_search(aRun.stateAgain.begin(), aRun.stateAgain.end(), g)) {
      if (open) show += ">] TJ\n", open = false;
      show += aText.stateToken;
      show += " gs\n";
    }
    const uint32_t code = aCodes ? shownCode(g) : aText.codes[g];
    if (open && std::abs(aText.y[g] - ly) <= tiny) {
      // (A glyph that follows its code's width on goes into the same string.)
      const size_t at = show.size();
      show += "> ";
      AppendNum(show, aWidths.Of(last) - (aText.x[g] - lx) * 1000 / aText.size);
      if (show.size() == at + 3 && show.back() == '0')
        show.resize(at);
      else
        show += " <";
      lx = aText.x[g];
    } else {
      if (open) show += ">] TJ\n";
      double x = aText.x[g];
      // After a marks' glyph, pdf.js reads any gap to the glyph's width end as a blank (it
      // measures it against the marks, which it takes to have no width): a glyph that begins
      // within a thousandth of an em past that end, as the widths' rounding leaves it, begins
      // a little before it.
      if (!std::isnan(baseEnd) && std::abs(aText.y[g] - py) <= tiny && x > baseEnd - kBefore * aText.size &&
          x <= baseEnd + kPast * aText.size)
        x = baseEnd - kBefore * aText.size;
      AppendNum(show, x - px);
      show += ' ';
      AppendNum(show, aText.y[g] - py);
      show += " Td [<";
      px = lx = x;
      py = aText.y[g];
      open = true;
    }
    baseEnd = std::nan("");
    Hex16(show, code);
    last = code;
    ly = aText.y[g];
    const std::u16string* marks = nullptr;
    if (aCodes && !aRun.after.empty()) {
      auto it = std::lower_bound(aRun.after.begin(), aRun.after.end(), g, [](const auto& a, size_t b) { return a.first < b; });
      if (it != aRun.after.end() && it->first == g) marks = &it->second;
    }
    if (marks) {
      // The marks' glyph right after the glyph in the content, a thousandth of an em before its
      // width ends (readers that order a line's glyphs by place then keep it before the next
      // glyph, which a width rounded up could pass), at the run's size; then the run's font again.
      const auto& [name, glyphFont] = aGlyphFonts.Following(*marks);
      aUsedFonts.emplace(name, glyphFont);
      // (From where the glyph was written, which may be a little before its place.)
      const double ax = lx + std::max(0.0, aWidths.Of(code) - 1) * aText.size / 1000;
      if (aWidths.Of(code) > 1) baseEnd = lx + aWidths.Of(code) * aText.size / 1000;
      show += ">] TJ\n";
      show += name;
      show += ' ';
      AppendNum(show, aText.size);
      show += " Tf ";
      AppendNum(show, ax - px);
      show += ' ';
      AppendNum(show, aText.y[g] - py);
      show += " Td <20> Tj\n";
      show += aText.fontToken;
      show += ' ';
      AppendNum(show, aText.size);
      show += " Tf\n";
      px = ax;
      py = aText.y[g];
      open = false;
    }
  }
  if (open) show += ">] TJ\n";
  aEdits.edits.push_back({aText.glyphBegin[0], aText.glyphEnd[n - 1], showFrom, show.size()});
  if (!paths.empty()) {
    const double* m = aText.tm;
    const size_t from = show.size();
    show += "\nq ";
    for (int k = 0; k < 6; ++k) {
      AppendNum(show, m[k]);
      show += ' ';
    }
    show += "cm\n";
    show += paths;
    show += "Q\n";
    aEdits.edits.push_back({aText.end, aText.end, from, show.size()});
  }
  return true;
}

bool Marked(const TRunEdit& aRun) {
  return !aRun.words.empty() || !aRun.spans.empty();
}

// Edits one page's content; counts what it could not place in aUntouched.
// Blanks at the start and end of a picture's line, in the image's unit square, for readers that
// build lines from one-glyph text objects by comparing the glyphs' font sizes times their widths
// (PDFium): Qt's text states its sizes in units of 1/1200 inch, so its glyphs count some 17 times
// too big, and a line whose last or first glyph counts small is joined to a line 8-10 mm away (and
// turned round with it where that one is right to left). The start blank counts smaller than any
// glyph, so the line before ends at it; the end blank counts bigger than any glyph of up to six
// times its size, on a text matrix scaled so that the next line ends it from a third of an em
// away. To other readers each is a blank a twentieth of an em wide and under an em high.
std::string LineBounds(const TPictureEdit& aPicture, TEmptyGlyphFonts& aFonts, std::map<std::string, QPDFObjectHandle>& aUsed) {
  const double w = aPicture.x1 - aPicture.x0, h = aPicture.y1 - aPicture.y0;
  if (!(w > 0) || !(h > 0) || !(aPicture.size > 0)) return "";
  const auto& [name, font] = aFonts.Font(u" ");
  aUsed.emplace(name, font);
  const double em = aPicture.size * h;  // in points
  const double across = aPicture.size * h / w;  // an em across the square
  // The end blank counts as 100 em (in points), and its text space is 0.004 pt high per unit.
  const double size = 100 * em / TEmptyGlyphFonts::kWidth;
  return "BT " + name + " 1 Tf " + Num(0.1 * across) + " 0 0 " + Num(aPicture.size) + " " +
         Num(aPicture.lineFrom - 0.01 * across) + " " + Num(aPicture.baseline) + " Tm <20> Tj ET\nBT " + name + " " +
         Num(size) + " Tf " + Num(std::max(0.0005 / w, 0.00001)) + " 0 0 " + Num(std::max(0.004 / h, 0.00001)) + " " +
         Num(aPicture.lineTo) + " " + Num(aPicture.baseline) + " Tm <20> Tj ET\n";
}

void EditPage(QPDFPageObjectHelper aPage, size_t aNumber, const TPageEdit& aEdit,
              const std::map<TKey, std::string>& aFontNames, const std::set<TKey>& aExtended,
              TEmptyGlyphFonts& aGlyphFonts, TOutlineForms& aForms, TRewrite& aRewrite, TWalk& aWalk,
              TPageScratch& aScratch, int& aUntouched) {
  const auto untouched = [&] {
    aUntouched += static_cast<int>(std::count_if(aEdit.runs.begin(), aEdit.runs.end(),
                                                 [](const TRunEdit& r) { return Marked(r); }) +
                                   aEdit.pictures.size());
  };
  QPDFObjectHandle page = aPage.getObjectHandle();
  QPDFObjectHandle contents = page.getKey("/Contents");
  if (contents.isArray() && contents.getArrayNItems() == 1) contents = contents.getArrayItem(0);
  QPDFObjectHandle resources = page.getKey("/Resources");
  if (!contents.isStream() || !resources.isDictionary()) return untouched();
  TWalk& walk = aWalk;
  std::shared_ptr<Buffer> buffer;
  std::string_view data;
  std::string fault;
  const bool inflated = aRewrite.Inflated(contents, walk.content, fault);
  // Content that does not inflate is not edited from what qpdf makes of it: the file is refused.
  if (!fault.empty())
    throw EDamagedContent("the content stream of page " + std::to_string(aNumber) + " (object " +
                          std::to_string(contents.getObjectID()) + ") " + fault);
  if (inflated) {
    data = walk.content;
  } else {
    buffer = contents.getStreamData(qpdf_dl_generalized);
    data = std::string_view(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }
  if (!walk.Read(data)) return untouched();

  aScratch.NextPage();
  TEdits& inserts = aScratch.edits;
  QPDFObjectHandle fontDict = resources.getKey("/Font");
  // The widths of the page's fonts by resource name (each font's read once for every page).
  std::map<std::string, const TWidths*> widths;
  std::map<std::string, QPDFObjectHandle> usedForms;  // by resource name
  // The fonts of the glyphs that draw nothing (the pictures' and the marks'), by resource name.
  std::map<std::string, QPDFObjectHandle> glyphFonts;
  // Runs: each the next text object that shows it; one that none shows is passed over.
  size_t t = 0;
  // A marked line open since the run that begins it, and that run's text object.
  const TRunEdit* lineRun = nullptr;
  const TTextObject* lineText = nullptr;
  bool lineMarkedInside = false;  // a run of it marks some of its glyphs
  // A line marked stretch by stretch opens a mark in one run and closes it in another: it is
  // marked only where every run of it, from aFirst on (its text objects searched from aFrom on),
  // is found in order and shown again, and none marks glyphs of its own.
  const auto stretchesShown = [&](size_t aFirst, size_t aFrom) {
    for (size_t r = aFirst, at = aFrom; r < aEdit.runs.size(); ++r) {
      const TRunEdit& run = aEdit.runs[r];
      const auto name = aFontNames.find({run.postScriptName, run.glyphCount});
      if (name == aFontNames.end()) return false;
      size_t i = at;
      while (i < walk.texts.size() && !Shows(walk.texts[i], run, name->second)) ++i;
      const bool extended = aExtended.count({run.postScriptName, run.glyphCount}) > 0;
      if (i == walk.texts.size() || !CanShowAgain(walk.texts[i], run) || !run.words.empty() ||
          (!extended && !run.spans.empty()) || !StretchesFit(run.stretchMarks, walk.texts[i].codes.size()))
        return false;
      if (run.lineEnds) return true;
      at = i + 1;
    }
    return false;
  };
  bool stretching = false;  // in a line marked stretch by stretch
  // A line whose maps may give its brackets as typed (lineTyped) is shown so only where every run
  // of it, from aFirst on (its text objects searched from aFrom on), is found in order and shown
  // again in a font that takes further codes, none marks glyphs of its own, each text object where
  // the state is set again has a state to set, and its mark can go round it as a whole line's.
  const auto typedShown = [&](size_t aFirst, size_t aFrom) {
    const TTextObject* first = nullptr;
    for (size_t r = aFirst, at = aFrom; r < aEdit.runs.size(); ++r) {
      const TRunEdit& run = aEdit.runs[r];
      const TKey key{run.postScriptName, run.glyphCount};
      const auto name = aFontNames.find(key);
      if (name == aFontNames.end() || aExtended.count(key) == 0) return false;
      size_t i = at;
      while (i < walk.texts.size() && !Shows(walk.texts[i], run, name->second)) ++i;
      if (i == walk.texts.size() || !CanShowAgain(walk.texts[i], run) || !run.words.empty() ||
          (!run.stateAgain.empty() && walk.texts[i].stateToken.empty()))
        return false;
      const TTextObject& text = walk.texts[i];
      if (!first) first = &text;
      if (run.lineEnds)
        return first->saveBegin != std::string::npos && text.restoreEnd != std::string::npos &&
               first->savedOutside == text.savedOutside;
      at = i + 1;
    }
    return false;
  };
  bool typing = false;  // in a line shown with its brackets' typed codes
  for (const TRunEdit& run : aEdit.runs) {
    if (run.lineStretched) stretching = stretchesShown(static_cast<size_t>(&run - aEdit.runs.data()), t);
    auto name = aFontNames.find({run.postScriptName, run.glyphCount});
    size_t found = walk.texts.size();
    if (name != aFontNames.end())
      for (size_t i = t; i < walk.texts.size(); ++i)
        if (Shows(walk.texts[i], run, name->second)) {
          found = i;
          break;
        }
    if (found == walk.texts.size()) {
      if (Marked(run)) ++aUntouched;
      lineRun = nullptr;  // (a line is marked only where every run of it is shown)
      typing = false;
      continue;
    }
    t = found + 1;
    const TTextObject& text = walk.texts[found];
    auto [known, added] = widths.try_emplace(text.font, nullptr);
    if (added) known->second = &aScratch.Widths(fontDict.isDictionary() ? fontDict.getKey(text.font) : QPDFObjectHandle());
    const TWidths& width = *known->second;
    const bool extended = aExtended.count({run.postScriptName, run.glyphCount}) > 0;
    if (!run.lineText.empty()) {
      lineRun = &run, lineText = &text, lineMarkedInside = false;
      typing = run.lineTyped && typedShown(static_cast<size_t>(&run - aEdit.runs.data()), found);
    }
    // (Its clusters are marked where its font takes no further codes: marks inside the line's.)
    lineMarkedInside = lineMarkedInside || !run.words.empty() || (!extended && !run.spans.empty());
    ShowAgain(text, run, width, extended, aForms, usedForms, aGlyphFonts, glyphFonts, inserts,
              stretching ? &run.stretchMarks : nullptr, typing);
    // The marks begin before the graphics state saved round the line's first text object, and
    // end inside the one saved round its last, after that text object: poppler places a marked
    // text by the glyphs it covers, in the space and the font of the state where the mark ends
    // (ended after the restore, the line would read as a word without a height at its start).
    if (run.lineEnds && lineRun && !lineMarkedInside && lineText->saveBegin != std::string::npos &&
        text.restoreEnd != std::string::npos && lineText->savedOutside == text.savedOutside) {
      if (typing) {
        // (For the readers that take the innermost marked text alone: poppler reads the maps.)
        inserts.Insert(lineText->saveBegin, "/PndText <</ActualText " + TextString(lineRun->lineInnerText) + ">> BDC\n");
        inserts.Insert(text.end, "\nEMC\n");
      } else {
        const bool inner = !lineRun->lineInnerText.empty();
        inserts.Insert(lineText->saveBegin,
                       "/Span <</ActualText " + TextString(lineRun->lineText) + ">> BDC\n" +
                           (inner ? "/PndText <</ActualText " + TextString(lineRun->lineInnerText) + ">> BDC\n"
                                  : std::string()));
        inserts.Insert(text.end, inner ? "\nEMC\nEMC\n" : "\nEMC\n");
      }
    }
    if (run.lineEnds) lineRun = nullptr, stretching = false, typing = false;
  }
  // Pictures: each the next image drawn over its place.
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  std::map<std::string, QPDFObjectHandle> pictureMarks;  // by resource name
  size_t d = 0;
  for (const TPictureEdit& picture : aEdit.pictures) {
    size_t found = walk.draws.size();
    for (size_t i = d; i < walk.draws.size(); ++i)
      if (Covers(walk.draws[i], picture, xobjects)) {
        found = i;
        break;
      }
    if (found == walk.draws.size() || picture.text.empty()) {
      ++aUntouched;
      continue;
    }
    d = found + 1;
    const auto& [name, font] = aGlyphFonts.Font(picture.text);
    glyphFonts.emplace(name, font);
    // In the image's unit square: the text's glyph over the pen's way, on the text's baseline.
    const size_t at = walk.draws[found].end;
    std::string text = "\nBT " + name + " 1 Tf " + Num(picture.way / TEmptyGlyphFonts::kWidth) + " 0 0 " + Num(picture.size) +
                       " " + Num(picture.from) + " " + Num(picture.baseline) + " Tm <20> Tj ET\n";
    if (picture.popplerOwn) {
      const TEmptyGlyphFonts::TMarks marks = aGlyphFonts.Marks(picture.text, picture.popplerText);
      pictureMarks.emplace(marks.name, marks.properties);
      text = "\n" + marks.before + text + marks.after + "\n";
    }
    if (picture.bounds) text += LineBounds(picture, aGlyphFonts, glyphFonts);
    inserts.Insert(at, text);
  }
  std::vector<TEdit>& edits = inserts.edits;
  if (edits.empty()) return;
  std::stable_sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) { return a.begin < b.begin; });
  std::string& out = walk.edited;
  out.clear();
  out.reserve(data.size() + inserts.text.size());
  size_t from = 0;
  for (const TEdit& e : edits) {
    if (e.end > data.size() || e.begin < from || e.end < e.begin) return untouched();
    out.append(data, from, e.begin - from);
    out.append(inserts.text, e.from, e.to - e.from);
    from = e.end;
  }
  out.append(data, from, std::string::npos);
  // The fonts and forms the page now names, in its resources.
  const auto name = [&](const char* aKind, const std::map<std::string, QPDFObjectHandle>& aNamed) {
    if (aNamed.empty()) return true;
    QPDFObjectHandle dict = resources.getKey(aKind);
    if (!dict.isDictionary()) {
      dict = QPDFObjectHandle::newDictionary();
      resources.replaceKey(aKind, dict);
    }
    for (auto [key, object] : aNamed) {
      if (dict.hasKey(key) && dict.getKey(key).unparse() != object.unparse()) return false;
      dict.replaceKey(key, object);
    }
    aRewrite.Changed(dict, resources.isIndirect() ? resources : page);
    return true;
  };
  if (!name("/Font", glyphFonts) || !name("/XObject", usedForms) || !name("/Properties", pictureMarks)) return untouched();
  const TRewrite::TFromOld fromOld{data, edits, inserts.text};
  aRewrite.SetStream(contents, out, inflated ? &fromOld : nullptr);
  aScratch.resources.Share(page, resources, aRewrite);
}

}  // namespace

struct TPdfEditor::TImpl {
  explicit TImpl(const std::string& aPdf) : file(aPdf) {}
  const std::string& file;
  QPDF pdf;
  std::vector<QPDFObjectHandle> pages;
  std::unique_ptr<TRewrite> rewrite;
  std::unique_ptr<TEmptyGlyphFonts> glyphFonts;
  std::unique_ptr<TOutlineForms> forms;
  std::vector<TFontMap> fonts;
  TWalk walk;  // reads each page's content
  TPageScratch scratch;
  // The embedded fonts by PostScript name, and by glyph count where two share a name.
  std::multimap<std::string, std::pair<QPDFObjectHandle, std::string>> byName;  // font, resource name
  std::map<TKey, std::string> resourceNames;
  // Fonts whose runs are shown with the codes and outlines planned for them: those that need no
  // further codes, and those that took them. (A silent glyph drawn as its outline has a code
  // without a map entry, which must not be shown.)
  std::set<TKey> extended;
  // Per page: where the first object that editing it from then on may change begins.
  std::vector<size_t> firstChanged;
  int untouched = 0;

  QPDFObjectHandle Find(const std::string& aName, uint32_t aCount) {
    auto [first, last] = byName.equal_range(aName);
    QPDFObjectHandle found;
    std::string resource;
    int matches = 0;
    for (auto it = first; it != last; ++it) {
      if (std::distance(first, last) > 1 && WidthCount(it->second.first) != aCount) continue;
      found = it->second.first;
      resource = it->second.second;
      ++matches;
    }
    if (matches != 1) return QPDFObjectHandle();
    resourceNames.emplace(TKey{aName, aCount}, resource);
    return found;
  }
  void FindFonts(std::set<std::string> aWanted);
  void NewMaps();
  void PlaceChanges();
};

// The fonts are looked for page by page until each font asked for has been met (a long run's
// fonts are mostly all on its first page).
void TPdfEditor::TImpl::FindFonts(std::set<std::string> aWanted) {
  std::set<QPDFObjGen> seen;
  for (size_t at = 0; at < pages.size() && !aWanted.empty(); ++at) {
    QPDFObjectHandle p = pages[at];
    QPDFObjectHandle resources = p.getKey("/Resources");
    QPDFObjectHandle dict = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
    if (!dict.isDictionary()) continue;
    for (const auto& item : dict.ditems()) {
      QPDFObjectHandle font = item.second;
      if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0")) continue;
      if (!seen.insert(font.getObjGen()).second) continue;
      const std::string name = BaseName(font);
      byName.emplace(name, std::make_pair(font, item.first));
      aWanted.erase(name);
    }
  }
}

// Each font's new map, and the further codes and widths that it takes.
void TPdfEditor::TImpl::NewMaps() {
  for (const TFontMap& map : fonts) {
    QPDFObjectHandle font = Find(map.postScriptName, map.glyphCount);
    if (!font.isInitialized() || !SameGlyphs(font, map.writerChars)) {
      ++untouched;
      resourceNames.erase({map.postScriptName, map.glyphCount});
      continue;
    }
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    QPDFObjectHandle cid = descendants.isArray() && descendants.getArrayNItems() == 1 ? descendants.getArrayItem(0)
                                                                                         : QPDFObjectHandle();
    // Further codes show glyphs of the embedded program through a map of codes to glyphs, which a
    // TrueType-based font whose codes are its glyphs takes.
    std::vector<std::pair<uint32_t, std::u16string>> codes = map.codes;
    std::vector<std::pair<uint32_t, double>> widths = map.widths;
    if (!map.extra.empty() && cid.isDictionary() && cid.getKey("/Subtype").isNameAndEquals("/CIDFontType2") &&
        (!cid.hasKey("/CIDToGIDMap") || cid.getKey("/CIDToGIDMap").isNameAndEquals("/Identity")) &&
        map.extra.back().code < 0xFFFF) {
      std::string gids;
      const uint32_t count = map.extra.back().code + 1;
      gids.reserve(2 * count);
      std::vector<uint32_t> gid(count);
      for (uint32_t c = 0; c < map.glyphCount && c < count; ++c) gid[c] = c;
      for (const TFontMap::TExtra& e : map.extra) {
        gid[e.code] = e.of;
        codes.emplace_back(e.code, e.text);
        widths.emplace_back(e.code, e.width);
      }
      for (uint32_t g : gid) gids += static_cast<char>(g >> 8), gids += static_cast<char>(g & 0xFF);
      cid.replaceKey("/CIDToGIDMap", rewrite->NewStream(gids));
      extended.insert({map.postScriptName, map.glyphCount});
    } else if (map.extra.empty()) {
      extended.insert({map.postScriptName, map.glyphCount});
    }
    // The font's own map, where no other font shares it, takes the new one's place (else it
    // would stay in the file, unused).
    QPDFObjectHandle own = font.getKey("/ToUnicode");
    if (own.isStream() && own.isIndirect() && rewrite->MapUsers(own.getObjGen()) == 1) {
      rewrite->SetStream(own, ToUnicodeCMap(codes));
    } else {
      font.replaceKey("/ToUnicode", rewrite->NewStream(ToUnicodeCMap(codes)));
      rewrite->Changed(font);
    }
    if (!widths.empty() && descendants.isArray() && descendants.getArrayNItems() == 1 &&
        descendants.getArrayItem(0).isDictionary()) {
      // Runs of consecutive codes share one list.
      std::string w = "[";
      for (size_t i = 0; i < widths.size(); ++i) {
        if (i == 0 || widths[i].first != widths[i - 1].first + 1)
          w += (i == 0 ? "" : "] ") + std::to_string(widths[i].first) + " [";
        w += Num(widths[i].second) + " ";
      }
      if (!widths.empty()) w += "]";
      descendants.getArrayItem(0).replaceKey("/W", QPDFObjectHandle::parse(w + "]"));
      rewrite->Changed(descendants.getArrayItem(0), font);
    }
  }
}

// What editing each page may change: the page, its resources and their font and form lists, its
// content; each page's first such object, and the least of them from each page on.
void TPdfEditor::TImpl::PlaceChanges() {
  firstChanged.assign(pages.size() + 1, std::string::npos);
  for (size_t p = pages.size(); p-- > 0;) {
    size_t first = firstChanged[p + 1];
    const auto at = [&](QPDFObjectHandle h) {
      if (h.isInitialized() && h.isIndirect()) first = std::min(first, rewrite->Offset(h.getObjGen()));
    };
    QPDFObjectHandle page = pages[p];
    at(page);
    QPDFObjectHandle contents = page.getKey("/Contents");
    at(contents);
    if (contents.isArray())
      for (int i = 0; i < contents.getArrayNItems(); ++i) at(contents.getArrayItem(i));
    QPDFObjectHandle resources = page.getKey("/Resources");
    at(resources);
    if (resources.isDictionary()) {
      at(resources.getKey("/Font"));
      at(resources.getKey("/XObject"));
    }
    firstChanged[p] = first;
  }
}

TPdfEditor::TPdfEditor(const std::string& aPdf, const std::vector<TFontMap>& aFonts,
                       const std::vector<std::string>& aRunFonts)
    : fImpl(std::make_unique<TImpl>(aPdf)) {
  TImpl& d = *fImpl;
  // A file is edited only as written: neither qpdf nor the rewrite may read past damage.
  CrossReference(aPdf);
  d.pdf.setSuppressWarnings(true);
  d.pdf.setAttemptRecovery(false);
  d.pdf.processMemoryFile("the PDF file", aPdf.data(), aPdf.size());
  d.pages = d.pdf.getAllPages();
  d.rewrite = std::make_unique<TRewrite>(d.pdf, aPdf);
  d.fonts = aFonts;
  std::set<std::string> wanted(aRunFonts.begin(), aRunFonts.end());
  for (const TFontMap& map : d.fonts) wanted.insert(map.postScriptName);
  d.FindFonts(std::move(wanted));
  d.NewMaps();
  d.glyphFonts = std::make_unique<TEmptyGlyphFonts>(*d.rewrite);
  d.forms = std::make_unique<TOutlineForms>(*d.rewrite);
  for (const TFontMap& map : d.fonts)
    if (d.extended.count({map.postScriptName, map.glyphCount})) d.forms->Add({map.postScriptName, map.glyphCount}, map);
  d.PlaceChanges();
}

TPdfEditor::~TPdfEditor() = default;

size_t TPdfEditor::PageCount() const { return fImpl->pages.size(); }

void TPdfEditor::EditPage(size_t aPage, const TPageEdit& aEdit) {
  TImpl& d = *fImpl;
  if (aPage >= d.pages.size() || !aEdit.content) return;
  for (const TRunEdit& run : aEdit.runs)
    if (!d.resourceNames.count({run.postScriptName, run.glyphCount})) d.Find(run.postScriptName, run.glyphCount);
  try {
    pdfedit::EditPage(QPDFPageObjectHelper(d.pages[aPage]), aPage + 1, aEdit, d.resourceNames, d.extended,
                      *d.glyphFonts, *d.forms, *d.rewrite, d.walk, d.scratch, d.untouched);
  } catch (const EDamagedContent&) {
    throw;
  } catch (const std::exception&) {
    // content that cannot be read as recorded stays as Qt wrote it
    ++d.untouched;
  }
  // What no later page changes is written out.
  d.rewrite->CopyBefore(d.firstChanged[aPage + 1]);
}

int TPdfEditor::Untouched() const { return fImpl->untouched; }

std::string TPdfEditor::Finish() {
  TImpl& d = *fImpl;
  if (d.rewrite->Empty()) return d.file;
  // qpdf passes over what it cannot read in an object with a warning: such an object would be
  // written back as qpdf took it, not as the file holds it.
  if (d.pdf.anyWarnings()) throw std::runtime_error(std::string("the file is damaged: ") + d.pdf.getWarnings().front().what());
  return d.rewrite->Finish();
}

std::string EditPdf(const std::string& aPdf, const std::vector<TFontMap>& aFonts, const std::vector<TPageEdit>& aPages,
                    int& aUntouched) {
  aUntouched = 0;
  std::vector<std::string> runFonts;
  for (const TPageEdit& page : aPages)
    for (const TRunEdit& run : page.runs) runFonts.push_back(run.postScriptName);
  TPdfEditor editor(aPdf, aFonts, runFonts);
  for (size_t p = 0; p < aPages.size(); ++p) editor.EditPage(p, aPages[p]);
  std::string out = editor.Finish();
  aUntouched = editor.Untouched();
  return out;
}

}  // namespace pnd::pdfedit
