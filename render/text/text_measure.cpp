#include "render/text/text_measure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/text/font_match.h"
#include "render/text/text_measure_detail.h"
#include "render/text/text_shape.h"

namespace pnd {
namespace measure_detail {

struct TFace {
  FT_Face ft = nullptr;
  std::string path;
  int64_t unitsPerEm = 0;
  int64_t winAscent = 0;
  int64_t winDescent = 0;
  // What SVG writers name and place the text by.
  TSVGFace svg;
  // The same face file as the shaper holds it; null when HarfBuzz cannot read it.
  const TShapeFace* shape = nullptr;
  // Advances of the ASCII characters, read on first use (kUnread: not read yet; kUncovered: the
  // face lacks the character, which then goes through the shaper to a fallback face).
  static constexpr int64_t kUnread = -1;
  static constexpr int64_t kUncovered = -2;
  mutable std::array<int64_t, 128> ascii;
};

namespace {

// The advances and kerning pairs of one face file, read whole from FreeType so that they need no
// FreeType object afterwards; layouts come from the shaper of the asking thread.
class TFaceGlyphs final : public TSVGGlyphs {
 public:
  TFaceGlyphs(FT_Face ft, std::string aFile, int aIndex)
      : unitsPerEm_(ft->units_per_EM), file_(std::move(aFile)), index_(aIndex) {
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(ft, &glyph); glyph != 0; c = FT_Get_Next_Char(ft, c, &glyph))
      glyphOf_.emplace(static_cast<char32_t>(c), glyph);
    if (ft->num_glyphs > 0) {
      std::vector<FT_Fixed> advances(static_cast<size_t>(ft->num_glyphs), 0);
      if (FT_Get_Advances(ft, 0, static_cast<FT_UInt>(ft->num_glyphs), FT_LOAD_NO_SCALE, advances.data()) == 0)
        advances_ = std::move(advances);
    }
    const bool readable = ReadKernTable(ft);
    // A face that kerns through its positioning table alone may kern any pair.
    everyPair_ = !readable && HasPositioningKerning(ft);
  }

  long double Advance(char32_t aChar) const override {
    if (DrawnAsBlank(aChar) && !AdvancesAsBlank(aChar)) return 0;
    const FT_UInt glyph = GlyphOf(DrawnAsBlank(aChar) ? U' ' : aChar);
    if (glyph >= advances_.size() || unitsPerEm_ <= 0) return 0;
    return static_cast<long double>(advances_[glyph]) / static_cast<long double>(unitsPerEm_);
  }

  bool Kerns(char32_t aFirst, char32_t aSecond) const override {
    if (everyPair_) return true;
    return pairs_.count((static_cast<uint32_t>(GlyphOf(aFirst)) << 16) | (GlyphOf(aSecond) & 0xFFFF)) != 0;
  }

  TSVGLayout Layout(std::string_view aText, TParaDirection aDirection) const override;
  TParagraphDirections Paragraphs(std::string_view aText) const override { return ParagraphDirectionsOf(aText); }
  std::vector<size_t> VisualOrder(const std::vector<std::string_view>& aPieces, TParaDirection aDirection) const override {
    return pnd::VisualOrder(aPieces, aDirection);
  }

 private:
  FT_UInt GlyphOf(char32_t c) const {
    auto it = glyphOf_.find(c);
    return it == glyphOf_.end() ? 0 : it->second;
  }

  static std::vector<FT_Byte> Table(FT_Face ft, FT_ULong tag) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(ft, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    std::vector<FT_Byte> bytes(length);
    if (FT_Load_Sfnt_Table(ft, tag, 0, bytes.data(), &length) != 0) return {};
    return bytes;
  }

  static uint32_t U16(const std::vector<FT_Byte>& b, size_t at) {
    return at + 2 <= b.size() ? (uint32_t{b[at]} << 8) | b[at + 1] : 0;
  }

  // The pairs of the horizontal format-0 subtables of a version-0 'kern' table, whose values are
  // not zero. False when the face has no such table that could be read whole.
  bool ReadKernTable(FT_Face ft) {
    const std::vector<FT_Byte> kern = Table(ft, FT_MAKE_TAG('k', 'e', 'r', 'n'));
    if (kern.size() < 4 || U16(kern, 0) != 0) return false;
    const uint32_t tables = U16(kern, 2);
    size_t at = 4;
    for (uint32_t t = 0; t < tables; ++t) {
      if (at + 6 > kern.size()) return false;
      const uint32_t length = U16(kern, at + 2), coverage = U16(kern, at + 4);
      if ((coverage >> 8) == 0 && (coverage & 0x1) != 0 && (coverage & 0x4) == 0) {
        const uint32_t count = U16(kern, at + 6);
        const size_t first = at + 14;
        if (first + size_t{count} * 6 > kern.size()) return false;
        for (uint32_t i = 0; i < count; ++i) {
          const size_t p = first + size_t{i} * 6;
          if (U16(kern, p + 4) != 0) pairs_.insert((U16(kern, p) << 16) | U16(kern, p + 2));
        }
      }
      if (length < 6) return false;
      at += length;
    }
    return true;
  }

  // Whether the glyph positioning table has a 'kern' feature.
  static bool HasPositioningKerning(FT_Face ft) {
    const std::vector<FT_Byte> gpos = Table(ft, FT_MAKE_TAG('G', 'P', 'O', 'S'));
    const size_t list = U16(gpos, 6);
    if (gpos.size() < 10 || list == 0) return false;
    const uint32_t count = U16(gpos, list);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t r = list + 2 + size_t{i} * 6;
      if (r + 4 <= gpos.size() && gpos[r] == 'k' && gpos[r + 1] == 'e' && gpos[r + 2] == 'r' && gpos[r + 3] == 'n')
        return true;
    }
    return false;
  }

  int64_t unitsPerEm_;
  std::string file_;
  int index_;
  std::unordered_map<char32_t, FT_UInt> glyphOf_;
  std::vector<FT_Fixed> advances_;
  std::unordered_set<uint32_t> pairs_;
  bool everyPair_ = false;
};

// The generic family of a face: fixed pitch is monospace; otherwise the PANOSE serif style of a
// Latin text face tells serif from sans serif, and without one the family name does.
TSVGGenericFamily GenericFamily(FT_Face ft, const TT_OS2* os2) {
  // A colour emoji face has glyphs of one width, but is no monospace text face.
  if (FT_HAS_COLOR(ft)) return TSVGGenericFamily::gfSansSerif;
  if (FT_IS_FIXED_WIDTH(ft)) return TSVGGenericFamily::gfMonospace;
  if (os2 && os2->version != 0xFFFF && os2->panose[0] == 2) {
    const FT_Byte proportion = os2->panose[3], serif = os2->panose[1];
    if (proportion == 9) return TSVGGenericFamily::gfMonospace;
    if (serif >= 2 && serif <= 10) return TSVGGenericFamily::gfSerif;
    if (serif >= 11 && serif <= 13) return TSVGGenericFamily::gfSansSerif;
  }
  const std::string name = ft->family_name ? ft->family_name : "";
  auto has = [&name](std::string_view word) {
    return std::search(name.begin(), name.end(), word.begin(), word.end(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != name.end();
  };
  if (has("mono")) return TSVGGenericFamily::gfMonospace;
  if (has("serif") && !has("sans")) return TSVGGenericFamily::gfSerif;
  return TSVGGenericFamily::gfSansSerif;
}

// The FreeType library and the faces of one thread, and which face answers which request.
class TFaceCache {
 public:
  TFaceCache() = default;
  TFaceCache(const TFaceCache&) = delete;
  TFaceCache& operator=(const TFaceCache&) = delete;
  ~TFaceCache() {
    for (auto& [file, face] : byFile_)
      if (face && face->ft) FT_Done_Face(face->ft);
    if (library_) FT_Done_FreeType(library_);
  }

  // The face for a family, weight and slant, or null when no usable font file exists.
  const TFace* Face(std::string_view family, bool bold, bool italic) {
    auto request = std::make_tuple(std::string(family), bold, italic);
    auto known = byRequest_.find(request);
    if (known != byRequest_.end()) return known->second;
    // The face the shaper draws the request with, so that what is measured is what is painted.
    const TShapeFace* shape = ShapeFaceFor(family, bold, italic);
    const TFace* face = shape ? Load(TFontFile{shape->file, shape->index}) : nullptr;
    // The requests are bounded, the faces (by file) are kept: a face handed out stays valid.
    if (byRequest_.size() >= kFaceRequestsKept) byRequest_.clear();
    byRequest_.emplace(std::move(request), face);
    return face;
  }

  // The face of a face file, or null when it cannot be measured.
  const TFace* FaceOfFile(const std::string& path, int index) { return Load(TFontFile{path, index}); }

 private:
  const TFace* Load(const TFontFile& file) {
    if (file.path.empty()) return nullptr;
    auto key = std::make_pair(file.path, file.index);
    auto loaded = byFile_.find(key);
    if (loaded != byFile_.end()) return loaded->second.get();

    std::unique_ptr<TFace> face;
    if (Library()) {
      FT_Face ft = nullptr;
      if (FT_New_Face(library_, file.path.c_str(), file.index, &ft) == 0) {
        face = std::make_unique<TFace>();
        face->ft = ft;
        face->path = file.path;
        face->shape = ShapeFaceOfFile(file.path, file.index);
        face->ascii.fill(-1);
        // FreeType gives a face of bitmap glyphs only (colour emoji) no units per em; the shaper
        // reads them from its header as for any face.
        face->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : (face->shape ? face->shape->unitsPerEm : 0);
        auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
          face->winAscent = os2->usWinAscent;
          face->winDescent = os2->usWinDescent;
        } else {
          // Faces without an OS/2 table: the horizontal header's extent is the closest match.
          face->winAscent = ft->ascender;
          face->winDescent = -static_cast<int64_t>(ft->descender);
        }
        // A face without units per em, or one the shaper cannot read, cannot be measured.
        if (face->unitsPerEm > 0 && face->shape) {
          face->svg.family = ft->family_name ? ft->family_name : "";
          face->svg.generic = GenericFamily(ft, os2);
          face->svg.ascent = static_cast<double>(face->winAscent) / static_cast<double>(face->unitsPerEm);
          face->svg.descent = static_cast<double>(face->winDescent) / static_cast<double>(face->unitsPerEm);
          face->svg.glyphs = std::make_shared<const TFaceGlyphs>(ft, file.path, file.index);
        } else {
          FT_Done_Face(ft);
          face.reset();
        }
      }
    }
    const TFace* result = face.get();
    byFile_.emplace(std::move(key), std::move(face));
    return result;
  }

  bool Library() {
    if (!library_ && !libraryFailed_) libraryFailed_ = FT_Init_FreeType(&library_) != 0;
    return library_ != nullptr;
  }

  FT_Library library_ = nullptr;
  bool libraryFailed_ = false;
  std::map<std::pair<std::string, int>, std::unique_ptr<TFace>> byFile_;
  std::map<std::tuple<std::string, bool, bool>, const TFace*> byRequest_;
};

// Everything measurement keeps for one thread. The faces outlive the state that points at them
// because they are declared first.
struct TThreadMeasure {
  TFaceCache faces;
  TMeasureState state;
  // The last fonts selected and what they gave: a document's items take turns among a few fonts,
  // and each change of key would otherwise look the face up and scale its metrics again.
  struct TRecent {
    std::string face;
    int32_t height = 0;
    bool bold = false, italic = false;
    int32_t ascent = 0, descent = 0;
    double ratio = 1.0;
    TMeter meter;
  };
  std::array<TRecent, 8> recent;
  size_t recentCount = 0, recentNext = 0;
};

TThreadMeasure& ThreadMeasure() {
  thread_local TThreadMeasure measure;
  return measure;
}

int64_t RoundMul(int64_t value, int64_t num, int64_t den) {
  if (den <= 0) return 0;
  // Every glyph run is measured through here. Where the product fits 64 bits and the result fits
  // 32 bits, the exact integer quotient rounded half to even is what the extended-precision
  // division gives (its error, under 2^-33, is below the quotient's least distance to a half,
  // 1 / (2 den)), without a library call for the rounding.
  int64_t p = 0;
  constexpr int64_t kLimit = int64_t{1} << 31;
  if (den < kLimit && !__builtin_mul_overflow(value, num, &p)) {
    int64_t q = p / den, r = p % den;  // r takes the sign of p
    if (q > -kLimit && q < kLimit) {
      const int64_t twice = 2 * (r < 0 ? -r : r);
      if (twice > den || (twice == den && (q & 1) != 0)) q += p < 0 ? -1 : 1;
      return q;
    }
  }
  return Round(static_cast<long double>(value) * static_cast<long double>(num) /
               static_cast<long double>(den));
}

}  // namespace

// The measured layout: the shaped runs of the asking thread. Text that the face covers with plain
// advances keeps the character-by-character answer, which the shaped one equals there.
TSVGLayout TFaceGlyphs::Layout(std::string_view aText, TParaDirection aDirection) const {
  const TShapeFace* primary = ShapeFaceOfFile(file_, index_);
  if (!primary || aText.empty() || (aDirection != TParaDirection::pdRtl && ShapesPlain(aText, primary)))
    return TSVGGlyphs::Layout(aText, aDirection);
  const std::shared_ptr<const TShapedText> shaped = ShapeText(aText, primary, aDirection);
  TSVGLayout layout;
  layout.rtl = shaped->rtl;
  layout.advance = shaped->Ems();

  // The runs' clusters in logical order: where each starts, its advance in ems, its run and
  // whether the text may be shaped apart before it.
  struct TCluster {
    long double ems = 0;
    const TShapedRun* run = nullptr;
    bool unsafe = false;
  };
  std::map<uint32_t, TCluster> clusters;
  std::vector<const TShapedRun*> logical;
  for (const TShapedRun& run : shaped->runs) {
    logical.push_back(&run);
    if (!run.face || run.face->unitsPerEm <= 0) continue;
    for (const TShapedGlyph& g : run.glyphs) {
      TCluster& c = clusters[g.cluster];
      // A left-to-right cluster's first glyph is its leftmost.
      if (!c.run) c.unsafe = g.unsafeToBreak;
      c.run = &run;
      c.ems += static_cast<long double>(g.advance) / static_cast<long double>(run.face->unitsPerEm);
    }
  }
  std::sort(logical.begin(), logical.end(), [](const TShapedRun* a, const TShapedRun* b) { return a->begin < b->begin; });
  for (const TShapedRun* run : logical) {
    if (!run->face || run->face == primary) continue;
    if (std::find(layout.fallbacks.begin(), layout.fallbacks.end(), run->face->family) == layout.fallbacks.end())
      layout.fallbacks.push_back(run->face->family);
  }
  if (layout.rtl) return layout;

  // Cuts between clusters of one face that both lie at the paragraph's level (so that the
  // viewer's order cannot change across them), at grapheme boundaries the shaper may cut at, where
  // that face kerns the pair.
  const std::vector<uint32_t> graphemes = GraphemeBoundaries(aText);
  long double start = 0;
  const TShapedRun* before = nullptr;
  for (const auto& [at, c] : clusters) {
    const TShapedRun* run = c.run;
    if (at > 0 && before && run->level == 0 && before->level == 0 && run->face == before->face && !c.unsafe &&
        std::binary_search(graphemes.begin(), graphemes.end(), at)) {
      size_t back = at - 1;
      while (back > 0 && (static_cast<unsigned char>(aText[back]) & 0xC0) == 0x80) --back;
      char32_t first = 0, second = 0;
      size_t pos = back;
      NextCodePoint(aText, pos, first);
      pos = at;
      NextCodePoint(aText, pos, second);
      const TSVGGlyphs* kerning = this;
      if (run->face != primary) {
        const TFace* face = ThreadMeasure().faces.FaceOfFile(run->face->file, run->face->index);
        kerning = face ? face->svg.glyphs.get() : nullptr;
      }
      if (kerning && kerning->Kerns(first, second)) layout.cuts.push_back({at, start});
    }
    start += c.ems;
    before = run;
  }
  return layout;
}

TMeasureState& ThreadState() { return ThreadMeasure().state; }

int32_t ToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

namespace {

// The advance of an ASCII character in the primary face, or TFace::kUncovered.
int64_t AsciiAdvance(const TFace& face, char32_t cp) {
  int64_t& a = face.ascii[cp];
  if (a == TFace::kUnread) {
    const char32_t one[1] = {cp};
    a = ShapesPlain(one, one + 1, face.shape) ? PlainAdvance(face.shape, cp) : TFace::kUncovered;
  }
  return a;
}

// The advance of one run in aFace's units, in the primary face's units times kFine.
int64_t FineUnits(const TShapeFace* face, int64_t advance, const TShapeFace* primary) {
  if (!face) return 0;
  if (face == primary || face->unitsPerEm == primary->unitsPerEm) return advance * TMeter::kFine;
  return RoundMul(advance, primary->unitsPerEm * TMeter::kFine, face->unitsPerEm);
}

// The advance of a shaped text in the primary face's units times kFine.
int64_t FineUnits(const TShapedText& shaped, const TShapeFace* primary) {
  int64_t sum = 0;
  for (const TShapedRun& run : shaped.runs) sum += FineUnits(run.face, run.advance, primary);
  return sum;
}

}  // namespace

int64_t TMeter::Units(char32_t cp) const {
  if (!face) return 0;
  if (cp < face->ascii.size()) {
    const int64_t a = AsciiAdvance(*face, cp);
    if (a >= 0) return a * kFine;
  }
  const char32_t one[1] = {cp};
  return UnitsOf(one, one + 1);
}

int64_t TMeter::UnitsOf(const char32_t* first, const char32_t* last) const {
  if (!face) return 0;
  // ASCII through the face's own table, other plain text through the shaper's, the rest shaped.
  int64_t sum = 0;
  const char32_t* c = first;
  for (; c != last && *c < face->ascii.size(); ++c) {
    const int64_t a = AsciiAdvance(*face, *c);
    if (a < 0) break;
    if (c == first || !EndsLineEndPair(*c, c[-1])) sum += a;
  }
  if (c == last) return sum * kFine;
  if (PlainAdvances(first, last, face->shape, sum)) return sum * kFine;
  std::string text;
  for (; first != last; ++first) AppendUtf8(text, *first);
  return UnitsOfText(text);
}

int64_t TMeter::UnitsOfText(std::string_view text) const {
  if (!face || text.empty()) return 0;
  return FineUnits(*ShapeText(text, face->shape), face->shape);
}

bool TMeter::PlainUnits(char32_t cp, int64_t& units) const {
  units = 0;
  if (!face) return true;
  int64_t a = TFace::kUncovered;
  if (cp < face->ascii.size()) a = AsciiAdvance(*face, cp);
  else if (!PlainAdvances(&cp, &cp + 1, face->shape, a)) a = TFace::kUncovered;
  if (a < 0) return false;
  units = a * kFine;
  return true;
}

TMeter::TPrefixes::TPrefixes(const TMeter& aMeter, const char32_t* aFirst, const char32_t* aLast,
                             const uint8_t* aAsked)
    : primary_(aMeter.face ? aMeter.face->shape : nullptr), shaped_(aFirst, aLast, primary_, aAsked) {
  whole_.push_back(0);
  for (const TShapedPrefixes::TPart& run : shaped_.Runs())
    whole_.push_back(whole_.back() + FineUnits(run.face, run.advance, primary_));
  tails_.push_back(0);
  for (const TShapedPrefixes::TPart& run : shaped_.TailRuns())
    tails_.push_back(tails_.back() + FineUnits(run.face, run.advance, primary_));
}

bool TMeter::TPrefixes::Units(size_t aChars, int64_t& aUnits) const {
  size_t whole = 0;
  TShapedPrefixes::TPart last;
  TShapedPrefixes::TTail tail;
  if (!primary_ || !shaped_.Cut(aChars, whole, last, tail)) return false;
  aUnits = whole_[whole] + FineUnits(last.face, last.advance, primary_);
  if (tail.last.face)
    aUnits += tails_[tail.first + tail.count] - tails_[tail.first] + FineUnits(tail.last.face, tail.last.advance, primary_) +
              tails_[tail.trailFirst + tail.trailCount] - tails_[tail.trailFirst];
  for (const TShapedPrefixes::TMiddle& middle : shaped_.Middles(aChars))
    aUnits += whole_[middle.whole] + FineUnits(middle.last.face, middle.last.advance, primary_) +
              tails_[middle.first + middle.count] - tails_[middle.first] - whole_[middle.resume];
  return true;
}

int32_t TMeter::Width(int64_t units) const {
  if (!face) return 0;
  return ToInt32(static_cast<int64_t>(ToInt32(RoundMul(units, num, den * kFine))) * factor);
}

namespace {

// Selects the font of the key and fills the cache, unless the key is the cached one.
void SelectFont(std::string_view aFont, int32_t fHeight, bool fB, bool fI) {
  TThreadMeasure& m = ThreadMeasure();
  TMeasureState& s = m.state;
  if (s.keyFace == aFont && s.keyHeight == fHeight && s.keyBold == fB && s.keyItalic == fI)
    return;
  auto take = [&](const TThreadMeasure::TRecent& r) {
    s.keyFace = r.face;
    s.keyHeight = r.height;
    s.keyBold = r.bold;
    s.keyItalic = r.italic;
    s.ascent = r.ascent;
    s.descent = r.descent;
    s.underline = 0;
    s.ratio = r.ratio;
    s.selected = r.meter;
  };
  for (size_t i = 0; i < m.recentCount; ++i) {
    const TThreadMeasure::TRecent& r = m.recent[i];
    if (r.height == fHeight && r.bold == fB && r.italic == fI && r.face == aFont) {
      take(r);
      return;
    }
  }

  const TFace* face = m.faces.Face(aFont, fB, fI);
  // A height of zero or less has no sensible font; it measures as an empty one.
  const int64_t h = fHeight > 0 ? fHeight : 0;
  int64_t a1 = 0, d1 = 0, a2 = 0, d2 = 0, cell = 0;
  if (face) {
    cell = face->winAscent + face->winDescent;
    // The em-height font gives the character-to-cell ratio; the cell-height font is the one that
    // measures.
    a1 = RoundMul(face->winAscent, h, face->unitsPerEm);
    d1 = RoundMul(face->winDescent, h, face->unitsPerEm);
    a2 = RoundMul(face->winAscent, h, cell);
    d2 = RoundMul(face->winDescent, h, cell);
  }
  s.keyFace = std::string(aFont);
  s.keyHeight = fHeight;
  s.keyBold = fB;
  s.keyItalic = fI;
  s.ascent = ToInt32(a2);
  s.descent = ToInt32(d2);
  s.underline = 0;
  s.ratio = a1 + d1 > 0 ? static_cast<double>(a2 + d2) / static_cast<double>(a1 + d1) : 1.0;
  s.selected = TMeter{face, h, cell > 0 ? cell : 1, 1};
  m.recent[m.recentNext] = {s.keyFace, fHeight, fB, fI, s.ascent, s.descent, s.ratio, s.selected};
  m.recentNext = (m.recentNext + 1) % m.recent.size();
  m.recentCount = std::max(m.recentCount, m.recentNext == 0 ? m.recent.size() : m.recentNext);
}

// Plain ASCII in a face that covers it adds up its cached advances; anything else is shaped.
// aAscii tells whether the text was such ASCII.
int32_t MeasureText(const TMeter& meter, std::string_view txt, bool* aAscii = nullptr) {
  if (aAscii) *aAscii = false;
  if (!meter.face) return 0;
  int64_t units = 0;
  char32_t before = 0;
  for (char c : txt) {
    const auto cp = static_cast<unsigned char>(c);
    const int64_t a = cp < 0x80 ? AsciiAdvance(*meter.face, cp) : TFace::kUncovered;
    if (a < 0) return meter.Width(meter.UnitsOfText(txt));
    if (!EndsLineEndPair(cp, before)) units += a;
    before = cp;
  }
  if (aAscii) *aAscii = true;
  return meter.Width(units * TMeter::kFine);
}

// Ascent and descent of a line take the largest of the faces used on it: a fallback face drawn at
// the primary face's em size may reach higher or lower than the primary face.
void FallbackExtent(const TMeter& meter, std::string_view txt, int32_t& oAsc, int32_t& oDes) {
  if (!meter.face || txt.empty() || ShapesPlain(txt, meter.face->shape)) return;
  const TShapeFace* primary = meter.face->shape;
  const auto shaped = ShapeText(txt, primary);
  for (const TShapedRun& run : shaped->runs) {
    if (!run.face || run.face == primary || run.face->unitsPerEm <= 0) continue;
    const int64_t den = run.face->unitsPerEm * meter.den;
    oAsc = std::max(oAsc, ToInt32(RoundMul(run.face->winAscent * primary->unitsPerEm, meter.num, den)));
    oDes = std::max(oDes, ToInt32(RoundMul(run.face->winDescent * primary->unitsPerEm, meter.num, den)));
  }
}

}  // namespace
}  // namespace measure_detail

using namespace measure_detail;

void TPNDCalc::FontSettings(std::string_view aFont, int32_t fHeight, bool fB, bool fI,
                            int32_t& oAsc, int32_t& oDes, int32_t& oUnd, int32_t& oLh,
                            double& oRatio) {
  SelectFont(aFont, fHeight, fB, fI);
  const TMeasureState& s = ThreadState();
  oAsc = s.ascent;
  oDes = s.descent;
  oUnd = s.underline;
  oLh = s.keyHeight;
  oRatio = s.ratio;
}

void TPNDCalc::FontSettings(std::string_view aTxt, std::string_view aFont, int32_t fHeight,
                            bool fB, bool fI, int32_t& oAsc, int32_t& oDes, int32_t& oWid,
                            double& oRatio) {
  SelectFont(aFont, fHeight, fB, fI);
  const TMeasureState& s = ThreadState();
  oAsc = s.ascent;
  oDes = s.descent;
  oRatio = s.ratio;
  bool ascii = false;
  oWid = MeasureText(s.selected, aTxt, &ascii);
  if (!ascii) FallbackExtent(s.selected, aTxt, oAsc, oDes);
}

int32_t TPNDCalc::CalcTxtSize(std::string_view txt) {
  return MeasureText(ThreadState().selected, txt);
}

void TPNDCalc::BitmapFontSettings(std::string_view aFont, int32_t fHeight, bool fB, bool fI,
                                  int32_t& oAsc, int32_t& oDes, int32_t& oUnd) {
  TThreadMeasure& m = ThreadMeasure();
  TMeasureState& s = m.state;
  const TFace* face = m.faces.Face(aFont, fB, fI);
  // Whole pixels of character height; the results count tenths of them in base units.
  const int64_t pixels = fHeight / 10 > 0 ? fHeight / 10 : 0;
  s.bitmap = TMeter{face, pixels, face ? face->unitsPerEm : 1, 10};
  s.bitmapPixels = static_cast<int32_t>(pixels);
  oAsc = face ? ToInt32(RoundMul(face->winAscent, pixels, face->unitsPerEm) * 10) : 0;
  oDes = face ? ToInt32(RoundMul(face->winDescent, pixels, face->unitsPerEm) * 10) : 0;
  oUnd = 0;
}

void TPNDCalc::Reset() {
  TMeasureState& s = ThreadState();
  s.keyFace.clear();
  s.keyHeight = 0;
  s.keyBold = false;
  s.keyItalic = false;
  s.ascent = 0;
  s.descent = 0;
  s.underline = 0;
}

std::string TPNDCalc::CurrentFaceFile() {
  const TFace* face = ThreadState().selected.face;
  return face ? face->path : std::string();
}

TSVGFace TPNDCalc::CurrentSVGFace() {
  const TFace* face = ThreadState().selected.face;
  return face ? face->svg : TSVGFace{};
}

}  // namespace pnd
