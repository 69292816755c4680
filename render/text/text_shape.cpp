#include "render/text/text_shape.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "foundation/text_encoding.h"
#include "render/text/font_match.h"

namespace pnd {

long double TShapedRun::Ems() const {
  if (!face || face->unitsPerEm <= 0) return 0;
  return static_cast<long double>(advance) / static_cast<long double>(face->unitsPerEm);
}

long double TShapedText::Ems() const {
  long double sum = 0;
  for (const TShapedRun& run : runs) sum += run.Ems();
  return sum;
}

bool TShapedText::UsesFallback(const TShapeFace* aPrimary) const {
  for (const TShapedRun& run : runs)
    if (run.face != aPrimary) return true;
  return false;
}

namespace {

// A loaded face with its HarfBuzz font (scaled to font units) and the nominal glyphs and advances
// of the characters before the combining marks, read on first use.
struct TLoadedFace {
  TShapeFace face;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* font = nullptr;
  // Glyph and advance of U+0000..U+02FF; glyph -1: not read yet.
  struct TPlain {
    int32_t glyph = -1;
    int32_t advance = 0;
  };
  mutable std::vector<TPlain> plain = std::vector<TPlain>(0x300);

  TLoadedFace() = default;
  TLoadedFace(const TLoadedFace&) = delete;
  TLoadedFace& operator=(const TLoadedFace&) = delete;
  ~TLoadedFace() {
    if (font) hb_font_destroy(font);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
  }

  // The nominal glyph of c (0 when the face lacks it).
  uint32_t Glyph(char32_t c) const {
    if (c < plain.size()) {
      TPlain& p = plain[c];
      if (p.glyph < 0) Read(c, p);
      return static_cast<uint32_t>(p.glyph);
    }
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(font, c, &g) ? g : 0;
  }
  int32_t Advance(char32_t c) const {
    if (c < plain.size()) {
      TPlain& p = plain[c];
      if (p.glyph < 0) Read(c, p);
      return p.advance;
    }
    return hb_font_get_glyph_h_advance(font, Glyph(c));
  }
  bool Covers(char32_t c) const { return Glyph(c) != 0; }
  // Glyph and advance of a character before U+0300.
  const TPlain& Plain(char32_t c) const {
    TPlain& p = plain[c];
    if (p.glyph < 0) Read(c, p);
    return p;
  }

 private:
  void Read(char32_t c, TPlain& p) const {
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(font, DrawnAsBlank(c) ? U' ' : c, &g)) g = 0;
    p.glyph = static_cast<int32_t>(g);
    p.advance = DrawnAsBlank(c) && !AdvancesAsBlank(c) ? 0 : hb_font_get_glyph_h_advance(font, g);
  }
};

uint16_t BigEndian16(const char* aData, unsigned aLength, unsigned aAt) {
  if (aAt + 2 > aLength) return 0;
  return static_cast<uint16_t>((static_cast<uint8_t>(aData[aAt]) << 8) | static_cast<uint8_t>(aData[aAt + 1]));
}

// HarfBuzz keeps one process-wide list of languages, which it extends without a lock when a face's
// names are read or the default language is first asked for, and publishes with atomic operations
// that ThreadSanitizer cannot see inside the uninstrumented library. Faces load once per thread,
// so loading them (and asking for the default language) one thread at a time costs nothing and
// keeps every change of that list ordered before its readers.
std::mutex& HarfBuzzLanguagesMutex() {
  static std::mutex m;
  return m;
}

hb_language_t DefaultLanguage() {
  static const hb_language_t language = [] {
    const std::lock_guard<std::mutex> lock(HarfBuzzLanguagesMutex());
    return hb_language_get_default();
  }();
  return language;
}

std::unique_ptr<TLoadedFace> LoadFace(const std::string& aFile, int aIndex) {
  const std::lock_guard<std::mutex> lock(HarfBuzzLanguagesMutex());
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(aFile.c_str());
  if (!blob) return nullptr;
  auto face = std::make_unique<TLoadedFace>();
  face->blob = blob;
  face->hbFace = hb_face_create(blob, static_cast<unsigned>(aIndex));
  const unsigned upem = hb_face_get_upem(face->hbFace);
  if (hb_face_get_glyph_count(face->hbFace) == 0 || upem == 0) return nullptr;
  face->font = hb_font_create(face->hbFace);
  // Positions in font units, unhinted: the advances exactly as the face file stores them.
  hb_font_set_scale(face->font, static_cast<int>(upem), static_cast<int>(upem));
  hb_font_make_immutable(face->font);

  TShapeFace& f = face->face;
  f.file = aFile;
  f.index = aIndex;
  f.unitsPerEm = upem;
  unsigned length = 0;
  hb_blob_t* os2 = hb_face_reference_table(face->hbFace, HB_TAG('O', 'S', '/', '2'));
  const char* data = hb_blob_get_data(os2, &length);
  if (length >= 78) {
    f.winAscent = BigEndian16(data, length, 74);
    f.winDescent = BigEndian16(data, length, 76);
    const uint16_t selection = BigEndian16(data, length, 62);
    f.italic = (selection & 0x1) != 0;
    f.bold = (selection & 0x20) != 0 || BigEndian16(data, length, 4) >= 600;
  } else {
    hb_font_extents_t extents{};
    hb_font_get_h_extents(face->font, &extents);
    f.winAscent = extents.ascender;
    f.winDescent = -static_cast<int64_t>(extents.descender);
  }
  hb_blob_destroy(os2);
  char name[256];
  unsigned size = sizeof name;
  // The typographic family first (what fontconfig and viewers list), else the legacy one.
  if (hb_ot_name_get_utf8(face->hbFace, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, hb_language_from_string("en", -1), &size,
                          name) == 0) {
    size = sizeof name;
    hb_ot_name_get_utf8(face->hbFace, HB_OT_NAME_ID_FONT_FAMILY, hb_language_from_string("en", -1), &size, name);
  }
  f.family = std::string(name, strnlen(name, sizeof name));
  f.color = hb_ot_color_has_png(face->hbFace) || hb_ot_color_has_layers(face->hbFace) ||
            hb_ot_color_has_svg(face->hbFace);
  return face;
}

// Cache of shaped texts, by primary face and text.
struct TShapeKey {
  const TShapeFace* face;
  TParaDirection direction;
  std::string text;
  bool operator==(const TShapeKey& o) const { return face == o.face && direction == o.direction && text == o.text; }
};
struct TShapeKeyHash {
  size_t operator()(const TShapeKey& k) const {
    return std::hash<std::string>()(k.text) ^ (std::hash<const void*>()(k.face) * 31) ^
           (static_cast<size_t>(k.direction) * 0x9E3779B9u);
  }
};

struct TThreadShaper {
  std::map<std::pair<std::string, int>, std::unique_ptr<TLoadedFace>> byFile;
  std::map<std::tuple<std::string, bool, bool>, const TShapeFace*> byRequest;
  std::unordered_map<const TShapeFace*, const TLoadedFace*> loaded;
  std::unordered_map<TShapeKey, std::shared_ptr<const TShapedText>, TShapeKeyHash> cache;
  size_t cachedBytes = 0;
  hb_buffer_t* buffer = nullptr;
  UBreakIterator* graphemes = nullptr;
  UBiDi* bidi = nullptr;
  ~TThreadShaper() {
    cache.clear();
    if (buffer) hb_buffer_destroy(buffer);
    if (graphemes) ubrk_close(graphemes);
    if (bidi) ubidi_close(bidi);
  }
};

// What one cache entry holds in memory: the table's node and bucket, the key's text, the shaped
// text with its shared count, its runs and their glyphs, each block with the allocator's own
// bookkeeping (16 bytes a block with glibc).
size_t CacheEntryBytes(const TShapeKey& aKey, const TShapedText& aShaped) {
  constexpr size_t kBlock = 16;
  size_t bytes = sizeof(void*) + 2 * sizeof(void*) + sizeof(std::pair<const TShapeKey, std::shared_ptr<const TShapedText>>) +
                 kBlock;
  if (aKey.text.capacity() > 15) bytes += aKey.text.capacity() + 1 + kBlock;
  bytes += sizeof(TShapedText) + 2 * sizeof(int) + sizeof(void*) + kBlock;
  if (aShaped.runs.capacity() > 0) bytes += aShaped.runs.capacity() * sizeof(TShapedRun) + kBlock;
  for (const TShapedRun& run : aShaped.runs)
    if (run.glyphs.capacity() > 0) bytes += run.glyphs.capacity() * sizeof(TShapedGlyph) + kBlock;
  return bytes;
}

TThreadShaper& Shaper() {
  thread_local TThreadShaper shaper;
  return shaper;
}

const TLoadedFace* Loaded(const TShapeFace* aFace) {
  if (!aFace) return nullptr;
  TThreadShaper& s = Shaper();
  auto it = s.loaded.find(aFace);
  return it == s.loaded.end() ? nullptr : it->second;
}

// The text in UTF-16 for ICU, with the byte offset of every code unit (and of the end).
struct TUtf16 {
  std::u16string units;
  std::vector<uint32_t> bytes;
  std::vector<char32_t> chars;       // code points
  std::vector<uint32_t> charBytes;   // byte offset of each code point, and of the end
};

// Into aOut, whose capacity is kept (see TShapeScratch).
void ToUtf16(std::string_view aText, TUtf16& t) {
  t.units.clear();
  t.bytes.clear();
  t.chars.clear();
  t.charBytes.clear();
  // At most one code point and two units per byte.
  t.units.reserve(aText.size());
  t.bytes.reserve(aText.size() + 1);
  t.chars.reserve(aText.size());
  t.charBytes.reserve(aText.size() + 1);
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < aText.size()) {
    const size_t at = pos;
    NextCodePoint(aText, pos, cp);
    t.chars.push_back(cp);
    t.charBytes.push_back(static_cast<uint32_t>(at));
    if (cp > 0xFFFF) {
      t.units.push_back(static_cast<char16_t>(0xD7C0 + (cp >> 10)));
      t.units.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
      t.bytes.push_back(static_cast<uint32_t>(at));
      t.bytes.push_back(static_cast<uint32_t>(at));
    } else {
      t.units.push_back(static_cast<char16_t>(cp));
      t.bytes.push_back(static_cast<uint32_t>(at));
    }
  }
  t.bytes.push_back(static_cast<uint32_t>(aText.size()));
  t.charBytes.push_back(static_cast<uint32_t>(aText.size()));
}

TUtf16 ToUtf16(std::string_view aText) {
  TUtf16 t;
  ToUtf16(aText, t);
  return t;
}

// Grapheme cluster starts as UTF-16 indexes, and the end, into aStarts (its capacity kept).
void ClusterStarts(const std::u16string& aUnits, std::vector<int32_t>& starts) {
  starts.clear();
  TThreadShaper& s = Shaper();
  UErrorCode status = U_ZERO_ERROR;
  if (!s.graphemes) s.graphemes = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  status = U_ZERO_ERROR;
  if (s.graphemes) ubrk_setText(s.graphemes, reinterpret_cast<const UChar*>(aUnits.data()),
                                static_cast<int32_t>(aUnits.size()), &status);
  if (!s.graphemes || U_FAILURE(status)) {
    // Without ICU's break data every code point is its own cluster.
    for (size_t i = 0; i < aUnits.size(); ++i)
      if (!U16_IS_TRAIL(aUnits[i])) starts.push_back(static_cast<int32_t>(i));
    starts.push_back(static_cast<int32_t>(aUnits.size()));
    return;
  }
  for (int32_t b = ubrk_first(s.graphemes); b != UBRK_DONE; b = ubrk_next(s.graphemes)) starts.push_back(b);
  if (starts.empty() || starts.back() != static_cast<int32_t>(aUnits.size()))
    starts.push_back(static_cast<int32_t>(aUnits.size()));
}

std::vector<int32_t> ClusterStarts(const std::u16string& aUnits) {
  std::vector<int32_t> starts;
  ClusterStarts(aUnits, starts);
  return starts;
}

// The face of one grapheme cluster: the primary face when it covers the cluster, else the first
// fallback that covers it whole, else the first that covers its base character, else the primary.
// A cluster that asks for emoji presentation (U+FE0F) takes a colour emoji face first, even where
// the primary face has its base character, as viewers and browsers draw it; one that asks for text
// presentation (U+FE0E) takes a face without colour glyphs, even for a character shown as an
// emoji by default.
const TShapeFace* ClusterFace(const TShapeFace* aPrimary, const TLoadedFace& aPrimaryLoaded, const char32_t* aFirst,
                              const char32_t* aLast) {
  // A control cluster draws with the blank's glyph (DrawnAsBlank): a face with a blank draws it.
  static constexpr char32_t kBlank[1] = {U' '};
  if (DrawnAsBlank(*aFirst)) aFirst = kBlank, aLast = kBlank + 1;
  const bool asText = std::find(aFirst, aLast, U'\uFE0E') != aLast;
  const bool asEmoji = !asText && std::find(aFirst, aLast, U'\uFE0F') != aLast;
  auto faceOf = [aPrimary](const TFontFile& aFile) {
    const TShapeFace* face = aFile.path.empty() ? nullptr : ShapeFaceOfFile(aFile.path, aFile.index);
    return face ? face : aPrimary;
  };
  if (asEmoji) {
    const TFontFile file = FallbackFontFile("emoji", false, false, aFirst, aLast);
    if (!file.path.empty()) return faceOf(file);
  }
  bool covered = true;
  for (const char32_t* c = aFirst; c != aLast && covered; ++c)
    covered = IgnorableForCover(*c) || aPrimaryLoaded.Covers(*c);
  if (covered && !(asText && aPrimary->color)) return aPrimary;
  // Most clusters the primary face lacks are one character (a Hebrew or Chinese letter): the face
  // of each is kept per thread, so that a long line of them asks the fallback order once per
  // character, not once per cluster.
  const bool one = aLast - aFirst == 1;
  std::unordered_map<char32_t, const TShapeFace*>* known = nullptr;
  if (one) {
    thread_local std::unordered_map<const TShapeFace*, std::unordered_map<char32_t, const TShapeFace*>> faces;
    known = &faces[aPrimary];
    const auto at = known->find(*aFirst);
    if (at != known->end()) return at->second;
  }
  // A character shown as an emoji by default takes a colour emoji face when one covers it, before
  // the faces of the primary face's order.
  TFontFile file;
  const bool emoji = !asText && u_hasBinaryProperty(static_cast<UChar32>(*aFirst), UCHAR_EMOJI_PRESENTATION);
  if (emoji) file = FallbackFontFile("emoji", false, false, aFirst, aLast);
  if (file.path.empty())
    file = FallbackFontFile(aPrimary->family, aPrimary->bold, aPrimary->italic, aFirst, aLast, asText);
  if (file.path.empty() && !one)
    file = FallbackFontFile(aPrimary->family, aPrimary->bold, aPrimary->italic, aFirst, aFirst + 1, asText);
  const TShapeFace* face = faceOf(file);
  if (known) known->emplace(*aFirst, face);
  return face;
}

hb_script_t ScriptOf(char32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

bool RealScript(hb_script_t s) {
  return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

// Shapes the bytes [aBegin, aEnd) of aText (the whole text as context) in one face and direction.
void ShapeSegment(std::string_view aText, uint32_t aBegin, uint32_t aEnd, const TShapeFace* aFace,
                  hb_script_t aScript, uint8_t aLevel, TShapedRun& aRun) {
  static const hb_feature_t kFeatures[] = {
      {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  TThreadShaper& s = Shaper();
  if (!s.buffer) s.buffer = hb_buffer_create();
  hb_buffer_t* buffer = s.buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, aText.data(), static_cast<int>(aText.size()), aBegin, static_cast<int>(aEnd - aBegin));
  hb_buffer_set_direction(buffer, (aLevel & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, aScript);
  hb_buffer_set_language(buffer, DefaultLanguage());
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  // The shaper would give a control the face lacks the missing glyph: a tab or a line end shapes as
  // a blank, any other control (and the LF of a CR LF) as an invisible character (the blank's
  // glyph, no advance), as the plain path draws them.
  unsigned added = 0;
  hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(buffer, &added);
  char32_t before = aBegin > 0 ? static_cast<unsigned char>(aText[aBegin - 1]) : 0;
  for (unsigned i = 0; i < added; ++i) {
    const char32_t c = chars[i].codepoint;
    if (DrawnAsBlank(c)) chars[i].codepoint = AdvancesAsBlank(c, before) ? U' ' : 0x200B;
    before = c;
  }
  const TLoadedFace* loaded = Loaded(aFace);
  hb_shape(loaded->font, buffer, kFeatures, 2);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  aRun.face = aFace;
  aRun.begin = aBegin;
  aRun.end = aEnd;
  aRun.level = aLevel;
  aRun.glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const bool unsafe = (hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
    aRun.glyphs.push_back(
        {info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset, info[i].cluster, unsafe});
    aRun.advance += pos[i].x_advance;
  }
}

std::shared_ptr<TShapedText> ShapePlain(std::string_view aText, const TShapeFace* aPrimary,
                                        const TLoadedFace& aLoaded) {
  auto shaped = std::make_shared<TShapedText>();
  shaped->simple = true;
  TShapedRun run;
  run.face = aPrimary;
  run.end = static_cast<uint32_t>(aText.size());
  size_t pos = 0;
  char32_t cp = 0, before = 0;
  while (pos < aText.size()) {
    const size_t at = pos;
    before = cp;
    NextCodePoint(aText, pos, cp);
    const int32_t advance = EndsLineEndPair(cp, before) ? 0 : aLoaded.Advance(cp);
    run.glyphs.push_back({aLoaded.Glyph(cp), advance, 0, 0, static_cast<uint32_t>(at)});
    run.advance += advance;
  }
  shaped->runs.push_back(std::move(run));
  return shaped;
}

// The bidirectional levels one shaping gave: per UTF-16 unit (after rule L1), and the level of each
// paragraph with the unit it starts at.
struct TShapeLevels {
  std::vector<uint8_t> units;
  std::vector<std::pair<int32_t, uint8_t>> paragraphs;
  // ICU found the text to run one way only and gave every unit the first paragraph's level.
  bool oneWay = false;
  // Where a prefix cut would give blanks another face than the whole text gives them (see
  // BorrowWordFaces): the cuts after the first and up to the second byte of each pair.
  std::vector<std::pair<uint32_t, uint32_t>> untold;
};

// A cluster of the line being itemised: its code units, face, own script (common or inherited
// for blanks, punctuation and digits) and bidirectional level.
struct TCluster {
  int32_t from, to;
  const TShapeFace* face;
  hb_script_t script;
  uint8_t level;
};

// Blanks and punctuation after a word of a right-to-left script drawn in a fallback face (an Arabic
// line in a Latin family), up to the next word of that script in that face or the end of the line,
// go into that face when it has them, as other shaping engines itemise them: the line is then one
// run, which every PDF reader puts back in reading order, where a run per word makes some of them
// read the words from left to right. Only the blank's width changes on the page.
// Where such a stretch keeps its faces because of what follows it (a word of another face, or a
// character further on that the face lacks), a prefix that ends inside it would give its first
// characters the word's face: the bytes of those cuts go to aUntold, as (after, up to).
void BorrowWordFaces(std::vector<TCluster>& aClusters, const TUtf16& aText, const std::vector<int32_t>& aCharAt,
                     std::vector<std::pair<uint32_t, uint32_t>>* aUntold) {
  const size_t n = aClusters.size();
  for (size_t i = 0; i < n; ++i) {
    const TCluster& word = aClusters[i];
    if (!RealScript(word.script) || !(word.level & 1) ||
        hb_script_get_horizontal_direction(word.script) != HB_DIRECTION_RTL)
      continue;
    size_t end = i + 1;
    while (end < n && !RealScript(aClusters[end].script)) ++end;
    // The stretch [i + 1, end); its clusters [i + 1, fits) lie at the word's level in its face.
    const TLoadedFace* face = Loaded(word.face);
    size_t fits = i + 1;
    bool changes = false;
    for (; fits < end && face && aClusters[fits].level == word.level; ++fits) {
      const TCluster& c = aClusters[fits];
      bool covered = true;
      for (int32_t ch = aCharAt[static_cast<size_t>(c.from)]; covered && ch < aCharAt[static_cast<size_t>(c.to)]; ++ch) {
        const char32_t cp = aText.chars[static_cast<size_t>(ch)];
        covered = IgnorableForCover(cp) || face->Covers(cp);
      }
      if (!covered) break;
      changes = changes || c.face != word.face;
    }
    const bool next = end == n || (aClusters[end].face == word.face && aClusters[end].script == word.script &&
                                   aClusters[end].level == word.level);
    if (fits == end && next) {
      for (size_t k = i + 1; k < end; ++k) aClusters[k].face = word.face;
    } else if (changes && aUntold) {
      aUntold->emplace_back(aText.bytes[static_cast<size_t>(aClusters[i + 1].from)],
                            aText.bytes[static_cast<size_t>(aClusters[fits - 1].to)]);
    }
    i = end - 1;
  }
}

// What shaping a text fills and drops at once, kept per thread with its capacity: a wrap shapes
// ever longer stretches of one line, and fresh memory for each from the system (a page fault for
// every few thousand characters) would cost more than the shaping as the line grows. Like the
// shaper's buffer, it holds what the longest text shaped on the thread needed, up to texts of
// kScratchChars characters (some 10 MB with the prefixes' scratch); a longer one gives it back.
constexpr size_t kScratchChars = size_t{1} << 16;

struct TShapeScratch {
  TUtf16 utf16;
  std::vector<uint8_t> levels;
  std::vector<int32_t> starts;
  std::vector<int32_t> charAt;
  std::vector<TCluster> clusters;
};

TShapeScratch& ShapeScratch() {
  thread_local TShapeScratch scratch;
  return scratch;
}

std::shared_ptr<TShapedText> ShapeFull(std::string_view aText, const TShapeFace* aPrimary,
                                       const TLoadedFace& aLoaded, TParaDirection aDirection,
                                       TShapeLevels* aLevels = nullptr) {
  auto shaped = std::make_shared<TShapedText>();
  TShapeScratch& scratch = ShapeScratch();
  TUtf16& t = scratch.utf16;
  ToUtf16(aText, t);
  const int32_t n = static_cast<int32_t>(t.units.size());

  // Directions: levels of every code unit (after rule L1), at the paragraph's level: the one
  // given, else the line's first strong character's.
  TThreadShaper& s = Shaper();
  UErrorCode status = U_ZERO_ERROR;
  if (!s.bidi) s.bidi = ubidi_open();
  const UBiDiLevel paraLevel = aDirection == TParaDirection::pdRtl   ? 1
                               : aDirection == TParaDirection::pdLtr ? 0
                                                                     : UBIDI_DEFAULT_LTR;
  std::vector<uint8_t>& levels = scratch.levels;
  levels.assign(static_cast<size_t>(n), paraLevel == 1 ? 1 : 0);
  shaped->rtl = paraLevel == 1;
  // At the automatic direction, a text of many paragraphs that all take one level is given it.
  UBiDiLevel resolveAt = paraLevel;
  if (paraLevel == UBIDI_DEFAULT_LTR) {
    // The characters of class B.
    auto separator = [](char16_t u) { return u == 0x0A || u == 0x0D || (u >= 0x1C && u <= 0x1E) || u == 0x85 || u == 0x2029; };
    size_t separators = 0;
    for (char16_t u : t.units) separators += separator(u) ? 1 : 0;
    constexpr size_t kManyParagraphs = 16;
    if (separators >= kManyParagraphs) {
      const int uniform = UniformParagraphLevel(std::u16string_view(t.units.data(), t.units.size()));
      if (uniform >= 0) resolveAt = static_cast<UBiDiLevel>(uniform);
    }
  }
  if (s.bidi) {
    ubidi_setPara(s.bidi, reinterpret_cast<const UChar*>(t.units.data()), n, resolveAt, nullptr, &status);
    if (U_SUCCESS(status)) {
      shaped->rtl = (ubidi_getParaLevel(s.bidi) & 1) != 0;
      const UBiDiLevel* l = ubidi_getLevels(s.bidi, &status);
      if (U_SUCCESS(status) && l) std::copy(l, l + n, levels.begin());
      if (aLevels) {
        aLevels->oneWay = ubidi_getDirection(s.bidi) != UBIDI_MIXED;
        const int32_t count = ubidi_countParagraphs(s.bidi);
        for (int32_t i = 0; i < count && U_SUCCESS(status); ++i) {
          int32_t start = 0, limit = 0;
          UBiDiLevel level = 0;
          ubidi_getParagraphByIndex(s.bidi, i, &start, &limit, &level, &status);
          if (U_SUCCESS(status)) aLevels->paragraphs.emplace_back(start, level);
        }
      }
    }
  }
  if (aLevels) aLevels->units = levels;

  // Clusters, each with its face and script; a cluster takes the level of its first unit.
  std::vector<int32_t>& starts = scratch.starts;
  ClusterStarts(t.units, starts);
  std::vector<TCluster>& clusters = scratch.clusters;
  clusters.clear();
  clusters.reserve(starts.size());
  // Code point index of each code unit, for the face's characters.
  std::vector<int32_t>& charAt = scratch.charAt;
  charAt.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t u = 0, c = 0; u < n; ++u) {
    charAt[static_cast<size_t>(u)] = c;
    if (!U16_IS_LEAD(t.units[static_cast<size_t>(u)]) || u + 1 >= n) ++c;
  }
  charAt[static_cast<size_t>(n)] = static_cast<int32_t>(t.chars.size());
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const int32_t from = starts[i], to = starts[i + 1];
    if (from >= to) continue;
    const char32_t* first = t.chars.data() + charAt[static_cast<size_t>(from)];
    const char32_t* last = t.chars.data() + charAt[static_cast<size_t>(to)];
    hb_script_t script = HB_SCRIPT_COMMON;
    for (const char32_t* c = first; c != last; ++c)
      if (RealScript(ScriptOf(*c))) {
        script = ScriptOf(*c);
        break;
      }
    clusters.push_back({from, to, ClusterFace(aPrimary, aLoaded, first, last), script,
                        levels[static_cast<size_t>(from)]});
  }
  BorrowWordFaces(clusters, t, charAt, aLevels ? &aLevels->untold : nullptr);
  // Common and inherited clusters take the script before them, leading ones the first after.
  hb_script_t last = HB_SCRIPT_COMMON;
  for (TCluster& c : clusters) {
    if (RealScript(c.script))
      last = c.script;
    else
      c.script = last;
  }
  hb_script_t next = HB_SCRIPT_COMMON;
  for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
    if (RealScript(it->script))
      next = it->script;
    else
      it->script = next;
  }

  // Segments of equal face, script and level, in logical order, then in visual order: by level
  // runs, reversing the order of any sequence at or above each odd level (rule L2).
  std::vector<TShapedRun> segments;
  for (size_t i = 0; i < clusters.size();) {
    size_t j = i + 1;
    while (j < clusters.size() && clusters[j].face == clusters[i].face && clusters[j].script == clusters[i].script &&
           clusters[j].level == clusters[i].level)
      ++j;
    TShapedRun run;
    ShapeSegment(aText, t.bytes[static_cast<size_t>(clusters[i].from)], t.bytes[static_cast<size_t>(clusters[j - 1].to)],
                 clusters[i].face, clusters[i].script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : clusters[i].script,
                 clusters[i].level, run);
    segments.push_back(std::move(run));
    i = j;
  }
  uint8_t highest = 0, lowestOdd = 255;
  for (const TShapedRun& r : segments) {
    highest = std::max(highest, r.level);
    if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < segments.size();) {
      if (segments[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < segments.size() && segments[j].level >= level) ++j;
      std::reverse(segments.begin() + static_cast<std::ptrdiff_t>(i), segments.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  shaped->runs = std::move(segments);
  if (t.chars.size() > kScratchChars) scratch = TShapeScratch{};
  return shaped;
}

}  // namespace

namespace {

// What a character tells about its paragraph's direction (rule P2), given how many isolates are
// open before it (updated): a strong character outside isolates, the end of the paragraph, or
// nothing.
enum class TStrong { sNone, sLtr, sRtl, sSeparator };
TStrong StrongOf(char32_t aChar, int& aIsolates) {
  switch (u_charDirection(static_cast<UChar32>(aChar))) {
    case U_BLOCK_SEPARATOR: aIsolates = 0; return TStrong::sSeparator;
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE: ++aIsolates; return TStrong::sNone;
    case U_POP_DIRECTIONAL_ISOLATE:
      if (aIsolates > 0) --aIsolates;
      return TStrong::sNone;
    case U_LEFT_TO_RIGHT: return aIsolates == 0 ? TStrong::sLtr : TStrong::sNone;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC: return aIsolates == 0 ? TStrong::sRtl : TStrong::sNone;
    default: return TStrong::sNone;
  }
}

// The direction a line takes by itself (its first strong character's, left to right without one).
TParaDirection OwnDirection(std::string_view aText) {
  int isolates = 0;
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < aText.size()) {
    NextCodePoint(aText, pos, cp);
    const TStrong strong = StrongOf(cp, isolates);
    if (strong == TStrong::sRtl) return TParaDirection::pdRtl;
    if (strong == TStrong::sLtr || strong == TStrong::sSeparator) break;
  }
  return TParaDirection::pdLtr;
}

}  // namespace

TParagraphDirections ParagraphDirectionsOf(std::string_view aText) {
  TParagraphDirections out;
  size_t start = 0, startByte = 0;
  bool decided = false, rtl = false;
  int isolates = 0;
  size_t pos = 0, unit = 0;
  char32_t cp = 0, previous = 0;
  while (pos < aText.size()) {
    NextCodePoint(aText, pos, cp);
    unit += cp > 0xFFFF ? 2 : 1;
    switch (StrongOf(cp, isolates)) {
      case TStrong::sSeparator:
        // A CR LF pair ends one paragraph.
        if (!(cp == 0x0A && previous == 0x0D)) out.Add(start, startByte, rtl);
        start = unit, startByte = pos;
        decided = rtl = false;
        break;
      case TStrong::sLtr: decided = true; break;
      case TStrong::sRtl:
        if (!decided) decided = rtl = true;
        break;
      case TStrong::sNone: break;
    }
    previous = cp;
  }
  out.Add(start, startByte, rtl);
  return out;
}

std::vector<size_t> VisualOrder(const std::vector<std::string_view>& aPieces, TParaDirection aDirection) {
  std::vector<size_t> order(aPieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::string line;
  std::vector<size_t> starts;  // UTF-16 index of each piece's first character
  for (std::string_view piece : aPieces) {
    starts.push_back(line.size());
    line.append(piece);
  }
  if (order.size() < 2 || line.empty()) return order;
  // Without a character from U+0590 on, nothing runs right to left in a left-to-right paragraph.
  if (aDirection != TParaDirection::pdRtl &&
      std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; }))
    return order;
  const TUtf16 t = ToUtf16(line);
  // Byte offsets to UTF-16 indexes.
  for (size_t& start : starts)
    start = static_cast<size_t>(std::lower_bound(t.bytes.begin(), t.bytes.end(), static_cast<uint32_t>(start)) -
                                t.bytes.begin());
  TThreadShaper& s = Shaper();
  if (!s.bidi) s.bidi = ubidi_open();
  if (!s.bidi) return order;
  const UBiDiLevel paraLevel = aDirection == TParaDirection::pdRtl   ? 1
                               : aDirection == TParaDirection::pdLtr ? 0
                                                                     : UBIDI_DEFAULT_LTR;
  UErrorCode status = U_ZERO_ERROR;
  const auto n = static_cast<int32_t>(t.units.size());
  ubidi_setPara(s.bidi, reinterpret_cast<const UChar*>(t.units.data()), n, paraLevel, nullptr, &status);
  const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(s.bidi, &status) : nullptr;
  if (U_FAILURE(status) || !levels) return order;
  const UBiDiLevel para = ubidi_getParaLevel(s.bidi);
  std::vector<UBiDiLevel> pieceLevels;
  for (size_t start : starts) pieceLevels.push_back(start < t.units.size() ? levels[start] : para);
  std::vector<int32_t> visual(order.size());
  ubidi_reorderVisual(pieceLevels.data(), static_cast<int32_t>(pieceLevels.size()), visual.data());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<size_t>(visual[i]);
  return order;
}

TWrappedLines::TWrappedLines(std::string_view aText) : text_(aText), paragraphs_(ParagraphDirectionsOf(aText)) {}

TWrappedLine TWrappedLines::Line(const TQZLTxtInf& aLine) const {
  if (aLine.txF < 1 || aLine.txT <= 0) return {};
  const size_t first = static_cast<size_t>(aLine.txF) - 1;
  const TUtf16Bytes bytes = Utf16Bytes(text_, first, first + static_cast<size_t>(aLine.txT), cursor_);
  if (cursor_.byte >= text_.size()) return {};  // no character holds the line's first unit
  return {DrawnLineText(text_.substr(bytes.from, bytes.to - bytes.from)), paragraphs_.AtUnit(first)};
}

const TShapeFace* ShapeFaceOfFile(const std::string& aFile, int aIndex) {
  TThreadShaper& s = Shaper();
  auto key = std::make_pair(aFile, aIndex);
  auto it = s.byFile.find(key);
  if (it == s.byFile.end()) {
    std::unique_ptr<TLoadedFace> face = aFile.empty() ? nullptr : LoadFace(aFile, aIndex);
    if (face) s.loaded.emplace(&face->face, face.get());
    it = s.byFile.emplace(std::move(key), std::move(face)).first;
  }
  return it->second ? &it->second->face : nullptr;
}

const TShapeFace* ShapeFaceFor(std::string_view aFamily, bool aBold, bool aItalic) {
  TThreadShaper& s = Shaper();
  auto key = std::make_tuple(std::string(aFamily), aBold, aItalic);
  auto it = s.byRequest.find(key);
  if (it != s.byRequest.end()) return it->second;
  // The face fontconfig picks, or where HarfBuzz cannot read it (a Type 1 or bitmap face, a broken
  // file), the next one in fontconfig's order that it can.
  const TShapeFace* face = nullptr;
  MatchFontFile(aFamily, aBold, aItalic, [&face](const TFontFile& aFile) {
    face = ShapeFaceOfFile(aFile.path, aFile.index);
    return face != nullptr;
  });
  // The requests are bounded, the faces (by file) are kept: a face handed out stays valid.
  if (s.byRequest.size() >= kFaceRequestsKept) s.byRequest.clear();
  s.byRequest.emplace(std::move(key), face);
  return face;
}

bool ShapesPlain(std::string_view aText, const TShapeFace* aPrimary) {
  const TLoadedFace* loaded = Loaded(aPrimary);
  if (!loaded) return false;
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < aText.size()) {
    NextCodePoint(aText, pos, cp);
    if (cp >= 0x300 || !loaded->Covers(cp)) return false;
  }
  return true;
}

bool ShapesPlain(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary) {
  const TLoadedFace* loaded = Loaded(aPrimary);
  if (!loaded) return false;
  for (; aFirst != aLast; ++aFirst)
    if (*aFirst >= 0x300 || !loaded->Covers(*aFirst)) return false;
  return true;
}

bool PlainAdvances(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary, int64_t& aSum) {
  const TLoadedFace* loaded = Loaded(aPrimary);
  if (!loaded) return false;
  int64_t sum = 0;
  for (const char32_t* c = aFirst; c != aLast; ++c) {
    if (*c >= 0x300) return false;
    const TLoadedFace::TPlain& p = loaded->Plain(*c);
    if (p.glyph <= 0) return false;
    if (c == aFirst || !EndsLineEndPair(*c, c[-1])) sum += p.advance;
  }
  aSum = sum;
  return true;
}

int64_t PlainAdvance(const TShapeFace* aFace, char32_t aChar) {
  const TLoadedFace* loaded = Loaded(aFace);
  return loaded ? loaded->Advance(aChar) : 0;
}

std::shared_ptr<const TShapedText> ShapeText(std::string_view aText, const TShapeFace* aPrimary,
                                             TParaDirection aDirection) {
  const TLoadedFace* loaded = Loaded(aPrimary);
  if (!loaded || aText.empty()) {
    auto empty = std::make_shared<TShapedText>();
    empty->rtl = aDirection == TParaDirection::pdRtl;
    return empty;
  }
  // Plain text has no right-to-left character: at an automatic or left-to-right level it is the
  // same one left-to-right run (kept once), at a right-to-left level its neutrals may move.
  const bool plain = aDirection != TParaDirection::pdRtl && ShapesPlain(aText, aPrimary);
  // A line whose own direction is its paragraph's shapes as the text alone does (as measured):
  // one cache entry for both.
  if (plain || (aDirection != TParaDirection::pdAuto && OwnDirection(aText) == aDirection))
    aDirection = TParaDirection::pdAuto;
  TThreadShaper& s = Shaper();
  TShapeKey key{aPrimary, aDirection, std::string(aText)};
  auto it = s.cache.find(key);
  if (it != s.cache.end()) return it->second;
  std::shared_ptr<const TShapedText> shaped =
      plain ? ShapePlain(aText, aPrimary, *loaded) : ShapeFull(aText, aPrimary, *loaded, aDirection);
  // Bounded by the memory the entries hold, 8 MiB per thread: a long document's many texts start
  // the cache afresh, and a text that alone would take a quarter of it is not kept.
  constexpr size_t kCacheBytes = 8u << 20;
  const size_t bytes = CacheEntryBytes(key, *shaped);
  if (bytes > kCacheBytes / 4) return shaped;
  if (s.cachedBytes + bytes > kCacheBytes) {
    s.cache.clear();
    s.cachedBytes = 0;
  }
  s.cachedBytes += bytes;
  s.cache.emplace(std::move(key), shaped);
  return shaped;
}

namespace {

bool Removed(UCharDirection d) {  // what rule X9 takes out of the resolution
  switch (d) {
    case U_BOUNDARY_NEUTRAL:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT: return true;
    default: return false;
  }
}

bool Initiator(UCharDirection d) {
  return d == U_LEFT_TO_RIGHT_ISOLATE || d == U_RIGHT_TO_LEFT_ISOLATE || d == U_FIRST_STRONG_ISOLATE;
}

// What rule L1 sets to the paragraph's level at the end of a line; ICU gives the characters X9
// takes out the level of the character after them, or the paragraph's at the end.
bool Trailing(UCharDirection d) {
  return d == U_WHITE_SPACE_NEUTRAL || d == U_SEGMENT_SEPARATOR || d == U_BLOCK_SEPARATOR || Removed(d) ||
         Initiator(d) || d == U_POP_DIRECTIONAL_ISOLATE;
}

bool Strong(UCharDirection d) { return d == U_LEFT_TO_RIGHT || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC; }

bool StrongOrNumber(UCharDirection d) { return Strong(d) || d == U_EUROPEAN_NUMBER || d == U_ARABIC_NUMBER; }

// Whether a letter of a left-to-right script that joins nothing (Latin, Chinese), which keeps its
// glyph in either order: an override may turn it right to left without changing how it shapes.
bool KeepsGlyphsTurned(char32_t c) {
  const hb_script_t script = ScriptOf(c);
  return RealScript(script) && hb_script_get_horizontal_direction(script) == HB_DIRECTION_LTR &&
         u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE) == U_JT_NON_JOINING;
}

// Whether ICU finds a text whose classes (a bit per UCharDirection, and the directions of its
// paragraphs as L or R) are aFlags to run in both directions: it holds a right-to-left class, or
// an Arabic number with a neutral that may take its direction, and a left-to-right one.
bool MixedClasses(uint32_t aFlags) {
  auto bit = [](UCharDirection d) { return uint32_t{1} << d; };
  const uint32_t ltr = bit(U_LEFT_TO_RIGHT) | bit(U_EUROPEAN_NUMBER) | bit(U_ARABIC_NUMBER) |
                       bit(U_LEFT_TO_RIGHT_EMBEDDING) | bit(U_LEFT_TO_RIGHT_OVERRIDE) | bit(U_LEFT_TO_RIGHT_ISOLATE);
  const uint32_t rtl = bit(U_RIGHT_TO_LEFT) | bit(U_RIGHT_TO_LEFT_ARABIC) | bit(U_RIGHT_TO_LEFT_EMBEDDING) |
                       bit(U_RIGHT_TO_LEFT_OVERRIDE) | bit(U_RIGHT_TO_LEFT_ISOLATE);
  const uint32_t neutral = bit(U_OTHER_NEUTRAL) | bit(U_COMMON_NUMBER_SEPARATOR) | bit(U_EUROPEAN_NUMBER_SEPARATOR) |
                           bit(U_EUROPEAN_NUMBER_TERMINATOR) | bit(U_BLOCK_SEPARATOR) | bit(U_SEGMENT_SEPARATOR) |
                           bit(U_WHITE_SPACE_NEUTRAL) | bit(U_BOUNDARY_NEUTRAL) | bit(U_LEFT_TO_RIGHT_EMBEDDING) |
                           bit(U_LEFT_TO_RIGHT_OVERRIDE) | bit(U_RIGHT_TO_LEFT_EMBEDDING) |
                           bit(U_RIGHT_TO_LEFT_OVERRIDE) | bit(U_POP_DIRECTIONAL_FORMAT) |
                           bit(U_LEFT_TO_RIGHT_ISOLATE) | bit(U_RIGHT_TO_LEFT_ISOLATE) |
                           bit(U_FIRST_STRONG_ISOLATE) | bit(U_POP_DIRECTIONAL_ISOLATE);
  const bool rightToLeft = (aFlags & rtl) != 0 || ((aFlags & bit(U_ARABIC_NUMBER)) && (aFlags & neutral));
  return rightToLeft && (aFlags & ltr) != 0;
}

// Where a prefix of a text, its directions resolved on its own (the bidirectional algorithm at the
// automatic paragraph level), gives each of its characters the level the whole text gives it,
// told from the whole text's levels without resolving the prefix. The algorithm looks ahead in a
// few places only, and each is checked at the cut:
// - a paragraph's level comes from its first strong character outside isolates: a right-to-left
//   paragraph must have it before the cut;
// - an isolate that the whole text closes after the cut ends its outer run sequence at its
//   initiator in the prefix, where the neutrals before it (and the initiator) meet the sequence's
//   end instead of what follows the isolate: they must resolve alike, checked once per isolate as
//   at a cut (see TailAlike); and an FSI takes its direction from what the prefix holds of it: no
//   FSI whose first strong character (right to left) comes after the cut may be open there;
// - a bracket pair across the cut is resolved as a pair in the whole text and as a lone neutral
//   (its opening bracket) in the prefix: where an opening bracket before the cut may have a
//   closing one of its kind after it in the paragraph, every opening bracket of the paragraph
//   before the cut must resolve alike as either (see LoneAlike);
// - the neutrals that end the run sequence of the last character resolve against the sequence's
//   end in the prefix, against what follows in the whole text: they must resolve alike (see
//   Holds), and the characters at the end that rule L1 sets to the paragraph's level must have that
//   level in the whole text too.
// Everything else resolves from what comes before a character, or from the last strong character,
// number or isolate of its sequence before the cut. A text without right-to-left characters, Arabic
// numbers and direction controls is at level 0 throughout, as each of its prefixes is. Where ICU
// itself gives other levels than the algorithm (see Holds), those cuts are left to shaping too.
class TPrefixDirections {
 public:
  // Resolves for the text aChars; called again for another text, it keeps the capacity of its
  // tables (see TShapeScratch).
  void Resolve(const char32_t* aChars, size_t aCount, const std::vector<uint32_t>& aUnitOf,
               const TShapeLevels& aLevels);
  // Where a prefix's last neutrals resolve alone at another level than the whole text gives them,
  // and nothing else differs: from where they start (they reach to the cut), the level they take
  // alone before the characters that rule L1 sets (from trail on, at the paragraph's level).
  // Where they start a run sequence, what X9 takes out before them (an embedding's end) takes
  // their level and is shaped with them: the neutrals proper start at plain.
  struct TTailFix {
    size_t strong = kNone;  // the strong character or number before them, or the last character
                            // of another embedding level before the sequence they start
    size_t from = kNone;
    size_t plain = kNone;
    size_t trail = kNone;
    uint8_t level = 0;
    uint8_t paragraphLevel = 0;
    bool isolates = false;  // closed isolates lie among them (their insides keep their levels, and
                            // so does what a segment separator inside one sets, see Separated)
  };
  // Whether the first aCut characters (0 < aCut < the count) resolve alone as in the whole text;
  // where they do not only because of their last neutrals (see TTailFix), aFix says how.
  bool Holds(size_t aCut, TTailFix* aFix = nullptr) const;
  // The longest prefix whose classes (and the directions of its paragraphs) ICU finds to run one
  // way only, and so resolves with every level its paragraph's (the whole text where it runs one
  // way, or could not be resolved).
  size_t OneWayPrefix() const { return flat_ || unknown_ ? class_.size() : oneWayPrefix_; }
  // The class the resolution gives character i of the text resolved last: its own, but blanks for
  // the controls of isolates past the 125 levels, which isolate nothing.
  UCharDirection Class(size_t i) const { return class_[i]; }
  // Whether character i is a segment separator, or one after it sets it to the paragraph's level
  // (rule L1), in every prefix that holds the separator or ends among such characters as in the
  // whole text.
  bool Separated(size_t i) const { return separated_[i + 1] != separated_[i]; }
  // An isolate that the whole text closes after a cut is open there, and the neutrals that end its
  // outer sequence at its initiator resolve alone at another level (the sequence's end meets them
  // in the prefix, what follows the isolate in the whole text): the prefix is told with them, from
  // after the strong character before them (strong) to after the initiator (to), shaped apart at
  // that level. Holds tells such cuts as if they were shaped so; Segment says which (false for a
  // cut inside no such isolate).
  // So too a cut after an opening bracket that the whole text pairs after it, where the bracket
  // and the neutrals around it (from after the strong character before them to the one after
  // them, to) take another level as a lone neutral's sequence (bracket): the rest of the prefix
  // resolves as the whole text does (see LoneSegment).
  struct TSegment {
    size_t strong = 0;
    size_t from = 0;
    size_t to = 0;
    uint8_t level = 0;
    bool isolates = false;  // closed isolates lie among the neutrals (their insides keep their levels)
    bool bracket = false;
  };
  // Also which of the SegmentCount() segments it is (aIndex).
  bool Segment(size_t aCut, TSegment& aSegment, size_t& aIndex) const {
    if (segmentAt_.empty() || segmentAt_[aCut] == 0) return false;
    aIndex = segmentAt_[aCut] - 1;
    aSegment = segments_[aIndex];
    return true;
  }
  size_t SegmentCount() const { return segments_.size(); }
  // A cut a few characters into a paragraph whose first strong character comes after it (a
  // number after a record separator, say): alone, that part of the paragraph takes level 0, or what
  // the paragraph before lends its numbers and brackets, where the whole text gives it the level
  // of what follows. Such a prefix resolves the part and the paragraph before it as a text that
  // starts with that paragraph does (or with the one before it, see ResolvesAsFirst), where the
  // levels of the paragraphs it starts with are their own (they hold a strong character) and the
  // text holds no direction control before it (ICU lends a paragraph the direction of the one
  // before only in a text without them). aStart is where the part starts, aBefore where that text
  // does.
  bool PartialParagraph(size_t aCut, size_t& aStart, size_t& aBefore) const {
    if (flat_ || unknown_ || aCut == 0 || aCut >= class_.size()) return false;
    const uint32_t p = paragraph_[aCut - 1];
    if (p == 0 || paragraph_[aCut] != p) return false;
    const TParagraph& para = paragraphs_[p];
    const TParagraph& before = paragraphs_[p - 1];
    if ((para.decider != kNone && para.decider < aCut) || aCut - para.start > static_cast<size_t>(kTailSteps) ||
        before.decider == kNone || before.decider >= para.start)
      return false;
    aStart = para.start;
    aBefore = before.start;
    // Where the paragraph before takes its brackets or numbers from the one before it, the text
    // starts with that one.
    if (!ResolvesAsFirst(p)) {
      const TParagraph& first = paragraphs_[p - 2];
      if (first.decider == kNone || first.decider >= before.start) return false;
      aBefore = first.start;
    }
    return controlFrom_ == kNone || controlFrom_ >= aBefore;
  }
  const TSegment& SegmentOf(size_t aIndex) const { return segments_[aIndex]; }
  // One past the segment of the isolate that segment aIndex lies in (its isolate nests in that
  // one, and a cut inside it is told with both), 0 for none.
  uint32_t SegmentParent(size_t aIndex) const { return segmentParent_[aIndex]; }
  // How many isolates nested so a cut may be told inside.
  static constexpr size_t kNestedSegments = 4;

 private:

  static constexpr size_t kNone = static_cast<size_t>(-1);
  static constexpr uint32_t kUnmatched = UINT32_MAX;
  static constexpr uint32_t kUnknown = UINT32_MAX - 1;
  // How far back TailAlike follows the characters at a cut that rule L1 sets (told one by one),
  // and how many neutrals before a cut Holds shapes apart.
  static constexpr int kTailSteps = 64;
  struct TParagraph {
    size_t start = 0;
    uint8_t level = 0;            // as the whole text resolved it
    size_t decider = kNone;       // its first strong character outside isolates
    bool deciderRtl = false;
    size_t firstNumber = kNone;   // its first European or Arabic number
    bool brackets = false;        // it holds a paired bracket
  };
  // Whether the neutrals that end a run sequence resolve alike where the sequence ends there (in a
  // prefix) and where it goes on (in the whole text). The sequence's last character before the end
  // is aLast: the last one X9 keeps before a cut (characters from aTrail on are set by rule L1), or
  // an isolate's initiator (aInitiator), which is then one of these neutrals itself.
  // When they do not because the prefix gives them the sequence's embedding level, and they are
  // plain neutrals of that sequence (no isolate, no character X9 takes out), aFix->from and
  // aFix->level say so.
  bool TailAlike(size_t aLast, size_t aTrail, const TParagraph& aPara, bool aInitiator, TTailFix* aFix = nullptr) const;
  // Whether paragraph p - 1 resolves as at a text's start: it is the first, or follows one of its
  // own direction, or holds no brackets and no numbers before its first strong character (which
  // the paragraph before it would start).
  bool ResolvesAsFirst(uint32_t p) const {
    if (p < 2 || paragraphs_[p - 2].level == paragraphs_[p - 1].level) return true;
    const TParagraph& before = paragraphs_[p - 1];
    return !before.brackets && !(before.firstNumber < before.decider);
  }
  // Where PlainAroundIsolates has walked from, what it reached (see there).
  mutable std::unordered_map<size_t, std::vector<uint32_t>> walksFrom_;
  mutable size_t walkSteps_ = 0;  // the places they hold together
  // Fills explicit_ and overridden_ from the paragraphs' levels and the directions of their FSIs.
  void ExplicitLevels(const std::vector<bool>& aRtlFsi);
  // Fills closedBy_ and strongClose_ from the isolating run sequences that explicit_ gives.
  void PairBrackets();
  // Whether the bracket at i is a neutral like any other in every prefix that holds it and in the
  // whole text: a closing one that pairs with nothing or with a pair that rule N0 leaves alone
  // (its pairing looks only at what comes before it), or an opening one whose closing bracket, if
  // any, is such (in a prefix that ends before that one, it is a lone neutral).
  bool NeutralBracket(size_t i) const {
    if (!bracket_[i] || overridden_[i]) return false;
    if (!opening_[i]) return !strongClose_[i];
    return closedBy_[i] == kUnmatched || (closedBy_[i] != kUnknown && !strongClose_[closedBy_[i]]);
  }
  // Whether the bracket at i is a lone neutral in every prefix whose last neutrals a walk back from
  // the cut passes it in: an opening one, whose closing bracket (resolved strong where it is not
  // NeutralBracket) the walk would have stopped at, so that it lies after the cut.
  bool LoneInWalks(size_t i) const { return bracket_[i] && opening_[i] && !overridden_[i]; }
  // A character that an override makes strong at its level in every prefix that holds it (see Walks).
  bool OverriddenStrong(size_t i) const {
    const UCharDirection d = class_[i];
    return overridden_[i] && !Removed(d) && !Initiator(d) && d != U_POP_DIRECTIONAL_ISOLATE && !Separated(i);
  }
  // Whether [aFrom, aTo) holds plain neutrals (see Holds) but for isolates that open there and
  // close before aEnd.
  bool PlainAroundIsolates(size_t aFrom, size_t aTo, size_t aEnd) const;
  // The sequence of neutrals a lone opening bracket at aOpen ends up in: they lie between the
  // strong character or number s (or the last character before the bracket's sequence, start)
  // and q, and take level alone. False where not told.
  struct TLone {
    size_t s = 0, q = 0;
    uint8_t level = 0;
    bool start = false;
  };
  bool LoneLevel(size_t aOpen, TLone& aLone) const;
  // Whether the opening bracket at aOpen, paired in the whole text, takes the same level as a lone
  // neutral in a prefix that ends after it (aLone, from LoneLevel), and so do the neutrals before
  // it (nothing else sees it: a strong character, aLone.q, follows it after a few plain neutrals).
  bool LoneAlike(size_t aOpen, const TLone& aLone) const;
  // Where a lone opening bracket and the neutrals around it (aLone, from LoneLevel) take another
  // level than the whole text gives them, whether nothing else in a prefix that holds the strong
  // character after them differs: they are blanks and other neutrals that no rule turns into
  // numbers or sets at the paragraph's level, between two characters of the bracket's embedding,
  // and no other bracket lies among them (the brackets paired after them look back no further than
  // that strong character).
  bool LoneSegment(const TLone& aLone) const;
  // Whether rule W7 turns the European number at aAt left to right: the first strong character
  // before it in its isolating run sequence, or the sequence's start, runs left to right (aLtr).
  // Over closed isolates in one step; false where not told within a few steps.
  bool EuropeanLtr(size_t aAt, bool& aLtr) const;
  // The class of the first strong character before aAt in its isolating run sequence (its start
  // counts as one of the direction of its level), over closed isolates in one step; false where
  // not told within a few steps.
  bool StrongBefore(size_t aAt, UCharDirection& aClass) const;
  // Whether the European number terminator at aAt follows a European number that rule W2 leaves
  // one (past other terminators and what X9 takes out): rule W5 then makes it a number in every
  // prefix that holds it, as in the whole text. False where not told within a few steps.
  bool TerminatesNumber(size_t aAt) const;
  // The walk TailAlike makes back from a character before those that rule L1 sets, over the
  // neutrals that end a run sequence to where it stops, told once per character (from the walk
  // of the character it goes on to), so that a cut after thousands of neutrals (emoji, a long ZWJ
  // sequence) costs no more than one after a few.
  struct TWalk {
    enum TEnd : uint8_t { kFail, kStrong, kIsolate, kStart, kRunStart };
    TEnd end = kFail;     // a character it cannot tell, a strong character or number, an isolate's
                          // initiator, or the paragraph's start
    bool noted = false;   // it passed neutrals, all at one level:
    uint8_t level = 0;    // the level of the first neutral it passed (the nearest the cut)
    uint32_t lowest = 0;  // the last neutral it passed
    uint32_t strong = 0;  // the strong character or number where it stopped
  };
  void Walks();
  bool flat_ = true;
  bool unknown_ = false;  // the whole text's levels are missing (ICU failed)
  const char32_t* chars_ = nullptr;  // the text resolved last (while it is being measured)
  std::vector<UCharDirection> class_;
  std::vector<uint8_t> level_;
  std::vector<uint8_t> explicit_;     // per character: its embedding level by rules X1 to X8
  std::vector<bool> overridden_;      // per character: an override turns it strong (rule X6)
  // The isolate initiators that overflow the 125 levels, and the PDIs that close them. ICU takes
  // them for blanks within their run sequence (their insides stay at the level around them), and so
  // do the walks here once Resolve has given them that class; given_ keeps the classes the text
  // gives (where any overflow), for what ICU reads before rules X1 to X8.
  std::vector<size_t> overflowed_;
  std::vector<UCharDirection> given_;
  std::vector<char32_t> kind_;        // per bracket: the opening bracket of its kind
  std::vector<uint32_t> paragraph_;   // per character
  std::vector<TParagraph> paragraphs_;
  std::vector<uint32_t> match_;       // per isolate terminator: its initiator
  std::vector<uint32_t> closerOf_;    // per isolate initiator: its terminator, kUnmatched for none
  std::vector<bool> isolateAcross_;   // per cut: an isolate the whole text closes after it is open
                                      // there whose outer neutrals resolve otherwise without it, or an
                                      // FSI that a later character turns right to left
  std::vector<bool> bracketAcross_;   // per cut: a bracket pair of one kind may span it
  std::vector<bool> unlikeAcross_;    // per cut: an opening bracket that LoneAlike refuses may be
                                      // paired across it
  std::vector<bool> bracket_;         // per character
  std::vector<bool> opening_;         // per character: an opening bracket
  std::vector<bool> strongClose_;     // per character: a closing bracket that rule N0 makes strong
  std::vector<uint32_t> closedBy_;    // per opening bracket: its closing one where surely paired,
                                      // kUnmatched where surely never, kUnknown where not told
  std::vector<uint32_t> trailStart_;  // per cut: where the characters that L1 sets before it start
  std::vector<uint32_t> offLevel_;    // per cut: characters before it off their paragraph's level
  std::vector<uint32_t> offFirst_;    // per cut: characters before it off the first paragraph's level
  std::vector<bool> beforeSeparator_; // per character: a segment separator follows it past blanks,
                                      // isolates' controls and what X9 takes out (rule L1 then
                                      // sets it to the paragraph's level where it is one of those)
  // Per cut, the segment separators before it and the characters that one after them sets to the
  // paragraph's level (rule L1).
  std::vector<uint32_t> separated_;
  bool Unseparated(size_t aFrom, size_t aTo) const { return aFrom >= aTo || separated_[aTo] == separated_[aFrom]; }
                                      // for a segment separator after it (only blanks, isolate
                                      // controls and what X9 takes out lie between)
  std::vector<uint32_t> lastKept_;    // per cut: one past the last character before it X9 keeps
  std::vector<bool> numberNext_;      // per character: the next one X9 keeps is a number
  std::vector<uint32_t> lastStrong_;  // per cut: one past the last strong character before it
  std::vector<TWalk> walk_;           // per character
  std::vector<bool> runStart_;        // per character: the last character X9 keeps before it in its
                                      // paragraph has another embedding level, and is no isolate's
                                      // initiator (its isolating run sequence starts there)
  std::vector<bool> lonelyTerminator_;  // per character: a European number terminator that stays
                                        // a neutral (see Resolve)
  std::vector<uint32_t> unplain_;     // per cut: characters before it that are not plain neutrals
                                      // (see Holds)
  std::vector<uint32_t> afterMarks_;  // per cut: the first cut from it on not before a mark or a
                                      // boundary neutral
  size_t mixedFrom_ = kNone;          // the shortest prefix that ICU surely resolves as mixed
  size_t oneWayPrefix_ = 0;           // see OneWayPrefix
  bool oneWay_ = false;               // ICU resolved the whole text as running one way only
  std::vector<uint32_t> flags_;       // per cut: the classes ICU first finds before it (see Resolve)
  size_t controlFrom_ = kNone;        // the first embedding, override or isolate control or PDF
  size_t seededFrom_ = kNone;         // the first character whose resolution takes its paragraph's
                                      // level from the paragraph before where no control precedes
                                      // it (see Resolve)
  // What Resolve works with and drops.
  std::vector<int> across_, isolates_, unlikeMarks_;
  std::vector<bool> rtlFsi_;
  std::vector<std::pair<size_t, size_t>> closed_, rtlFsiMarks_;
  std::vector<TSegment> segments_;    // see Segment
  std::vector<uint32_t> segmentParent_;  // per segment: one past the segment of the isolate it lies
                                         // in, 0 for none
  // The lone brackets' segments and the cuts [first, last] each may tell, until Resolve adds them to
  // segments_.
  struct TLoneCuts {
    size_t first = 0, last = 0;
    TSegment segment;
  };
  std::vector<TLoneCuts> loneCuts_;
  std::vector<long long> loneEvents_;
  std::vector<uint32_t> segmentAt_;   // per cut: one past the segment told there, 0 for none (empty
                                      // where the text has none)
};

void TPrefixDirections::Resolve(const char32_t* aChars, size_t aCount, const std::vector<uint32_t>& aUnitOf,
                                const TShapeLevels& aLevels) {
  const size_t n = aCount;
  chars_ = aChars;
  flat_ = true;
  unknown_ = false;
  mixedFrom_ = kNone;
  paragraphs_.clear();
  // A text that runs one way only (or that ICU could not resolve) has no segments: none of the
  // text resolved before may be left.
  segments_.clear();
  segmentAt_.clear();
  segmentParent_.clear();
  walksFrom_.clear();
  walkSteps_ = 0;
  class_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(aChars[i]));
    class_[i] = d;
    switch (d) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_ARABIC_NUMBER:
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_LEFT_TO_RIGHT_OVERRIDE:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_POP_DIRECTIONAL_FORMAT:
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
      case U_POP_DIRECTIONAL_ISOLATE: flat_ = false; break;
      default: break;
    }
  }
  if (flat_) return;
  if (aLevels.units.empty()) {
    unknown_ = true;
    return;
  }
  level_.resize(n);
  for (size_t i = 0; i < n; ++i) level_[i] = aUnitOf[i] < aLevels.units.size() ? aLevels.units[aUnitOf[i]] : 0;
  // The paragraphs as the whole text's resolution found them, by character.
  for (const auto& [unit, level] : aLevels.paragraphs) {
    const size_t at = static_cast<size_t>(
        std::lower_bound(aUnitOf.begin(), aUnitOf.begin() + static_cast<std::ptrdiff_t>(n), static_cast<uint32_t>(unit)) -
        aUnitOf.begin());
    if (at < n && (paragraphs_.empty() || at > paragraphs_.back().start)) paragraphs_.push_back({at, level});
  }
  if (paragraphs_.empty() || paragraphs_.front().start != 0) paragraphs_.insert(paragraphs_.begin(), TParagraph{});
  paragraph_.resize(n);
  for (size_t p = 0; p < paragraphs_.size(); ++p) {
    const size_t to = p + 1 < paragraphs_.size() ? paragraphs_[p + 1].start : n;
    for (size_t i = paragraphs_[p].start; i < to; ++i) paragraph_[i] = static_cast<uint32_t>(p);
  }

  // One pass per paragraph: isolates matched as rule BD9 matches them, the paragraph's first strong
  // character outside them, and the first opening and last closing bracket of each kind.
  match_.assign(n, kUnmatched);
  closerOf_.assign(n, kUnmatched);
  kind_.assign(n, 0);
  bracket_.assign(n, false);
  opening_.assign(n, false);
  strongClose_.assign(n, false);
  closedBy_.assign(n, kUnknown);
  std::vector<int>& across = across_;
  std::vector<int>& isolates = isolates_;
  across.assign(n + 2, 0);
  isolates.assign(n + 2, 0);
  auto mark = [](std::vector<int>& aCuts, size_t aFirst, size_t aLast) {  // cuts [aFirst, aLast]
    ++aCuts[aFirst];
    --aCuts[aLast + 1];
  };
  struct TOpen {
    size_t at;
    bool fsi, decided;
  };
  std::vector<TOpen> open;
  struct TKind {
    char32_t kind;
    size_t firstOpen, lastClose;
  };
  std::vector<TKind> kinds;
  std::vector<std::pair<size_t, size_t>>& closed = closed_;  // isolates the whole text closes: initiator, terminator
  closed.clear();
  std::vector<bool>& rtlFsi = rtlFsi_;  // an FSI the whole text turns right to left
  rtlFsi.assign(n, false);
  rtlFsiMarks_.clear();  // such an FSI, and the strong character that turns it
  auto kindOf = [](char32_t c) -> char32_t {
    if (c == 0x2329) return 0x3008;  // canonically equivalent to U+3008 and U+3009
    if (c == 0x232A) return 0x3009;
    return c;
  };
  auto endParagraph = [&] {
    for (const TKind& k : kinds)
      if (k.firstOpen != kNone && k.lastClose != kNone && k.firstOpen < k.lastClose)
        mark(across, k.firstOpen + 1, k.lastClose);
    kinds.clear();
    open.clear();
  };
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && paragraph_[i] != paragraph_[i - 1]) {
      endParagraph();
    }
    TParagraph& para = paragraphs_[paragraph_[i]];
    const UCharDirection d = class_[i];
    // An isolate that the whole text closes ends its outer run sequence early in a prefix that
    // cuts it; one it never closes ends it at its initiator in both. An FSI takes its direction
    // from its first strong character: a prefix without it is left to right.
    if (Initiator(d)) {
      open.push_back({i, d == U_FIRST_STRONG_ISOLATE, false});
    } else if (d == U_POP_DIRECTIONAL_ISOLATE) {
      if (!open.empty()) {
        match_[i] = static_cast<uint32_t>(open.back().at);
        closerOf_[open.back().at] = static_cast<uint32_t>(i);
        closed.emplace_back(open.back().at, i);
        open.pop_back();
      }
    } else if (Strong(d)) {
      if (open.empty() && para.decider == kNone) {
        para.decider = i;
        para.deciderRtl = d != U_LEFT_TO_RIGHT;
      } else if (!open.empty() && open.back().fsi && !open.back().decided) {
        open.back().decided = true;
        if (d != U_LEFT_TO_RIGHT) {
          mark(isolates, open.back().at + 1, i);
          rtlFsi[open.back().at] = true;
          rtlFsiMarks_.emplace_back(open.back().at, i);
        }
      }
    }
    if ((d == U_EUROPEAN_NUMBER || d == U_ARABIC_NUMBER) && para.firstNumber == kNone) para.firstNumber = i;
    // Paired brackets are all other neutrals.
    const auto type = d != U_OTHER_NEUTRAL
                          ? U_BPT_NONE
                          : u_getIntPropertyValue(static_cast<UChar32>(aChars[i]), UCHAR_BIDI_PAIRED_BRACKET_TYPE);
    if (type == U_BPT_OPEN || type == U_BPT_CLOSE) {
      bracket_[i] = true;
      para.brackets = true;
      const char32_t kind = kindOf(type == U_BPT_OPEN ? aChars[i] : static_cast<char32_t>(u_getBidiPairedBracket(static_cast<UChar32>(aChars[i]))));
      auto it = std::find_if(kinds.begin(), kinds.end(), [&](const TKind& k) { return k.kind == kind; });
      if (it == kinds.end()) it = kinds.insert(kinds.end(), TKind{kind, kNone, kNone});
      if (type == U_BPT_OPEN) opening_[i] = true;
      kind_[i] = kind;
      if (type == U_BPT_OPEN && it->firstOpen == kNone) it->firstOpen = i;
      if (type == U_BPT_CLOSE) it->lastClose = i;
    }
  }
  endParagraph();
  ExplicitLevels(rtlFsi);
  // Isolates past the 125 levels isolate nothing: their controls are blanks of the sequence around
  // them, matched with nothing, and an FSI among them turns nothing right to left.
  if (!overflowed_.empty()) {
    given_ = class_;
    for (size_t i : overflowed_) {
      if (Initiator(class_[i]) && closerOf_[i] != kUnmatched) {
        match_[closerOf_[i]] = kUnmatched;
        closerOf_[i] = kUnmatched;
      }
      class_[i] = U_WHITE_SPACE_NEUTRAL;
    }
    closed.erase(std::remove_if(closed.begin(), closed.end(),
                                [&](const std::pair<size_t, size_t>& aIsolate) { return class_[aIsolate.first] == U_WHITE_SPACE_NEUTRAL; }),
                 closed.end());
    for (const auto& [fsi, strong] : rtlFsiMarks_)
      if (class_[fsi] == U_WHITE_SPACE_NEUTRAL) {
        --isolates[fsi + 1];
        ++isolates[strong + 1];
      }
  }
  const std::vector<UCharDirection>& given = overflowed_.empty() ? class_ : given_;
  PairBrackets();
  bracketAcross_.assign(n + 1, false);
  isolateAcross_.assign(n + 1, false);
  // The cuts that an opening bracket LoneAlike refuses may be paired across: up to its closing
  // bracket, or to its paragraph's end where its pair is not told.
  std::vector<int>& unlike = unlikeMarks_;
  unlike.assign(n + 2, 0);
  loneCuts_.clear();
  for (size_t o = 0; o < n; ++o) {
    if (!opening_[o] || closedBy_[o] == kUnmatched) continue;
    // The prefixes that end before the strong character after it, where it is a lone neutral
    // among their last neutrals, are told by the walks back from their cuts (see LoneInWalks).
    TLone lone;
    const bool resolved = LoneLevel(o, lone);
    if (resolved && LoneAlike(o, lone)) continue;
    size_t last = closedBy_[o];
    if (closedBy_[o] == kUnknown) {
      const size_t p = paragraph_[o];
      last = p + 1 < paragraphs_.size() ? paragraphs_[p + 1].start : n;
    }
    // The cuts after the strong character after it are told with its neutrals shaped apart, where
    // no other bracket of this kind or isolate segment is open there (see Segment).
    if (resolved && closedBy_[o] != kUnknown && LoneSegment(lone) && lone.q < last) {
      loneCuts_.push_back({lone.q + 1, last, {lone.s, lone.s + 1, lone.q, lone.level, false, true}});
      continue;
    }
    mark(unlike, resolved ? lone.q + 1 : o + 1, last);
  }
  unlikeAcross_.assign(n + 1, false);
  for (size_t c = 0, brackets = 0, unlikes = 0; c <= n; ++c) {
    brackets = static_cast<size_t>(static_cast<long long>(brackets) + across[c]);
    unlikes = static_cast<size_t>(static_cast<long long>(unlikes) + unlike[c]);
    bracketAcross_[c] = brackets > 0;
    unlikeAcross_[c] = unlikes > 0;
  }

  // ICU gives every character of a text that it finds to run one way only the first paragraph's
  // level (a run of Arabic digits in a left-to-right line, a right-to-left override in a
  // right-to-left one: levels 2 or 3 where the algorithm says so). A prefix is surely mixed once
  // it holds a left-to-right character that no override turned (at an even level) and a
  // right-to-left one (at an odd level) or an RLI, RLE or RLO that opens an isolate or embedding (any
  // with fewer than 60 embeddings and isolates opened before it, so that its level cannot overflow;
  // an embedding with a character after it); before that, the whole text's levels must be the first
  // paragraph's. ICU also counts a text as right to left once a character that X9 keeps enters an
  // odd embedding level other than the one of the character it kept last (or of the paragraph's
  // start), and once an LRI or RLI stands at an odd level: deep or overflowing embeddings
  // (thousands of RLEs in a row) are right to left from the first character inside. An Arabic
  // number counts as right to left once a neutral has come too, neither turned by an override.
  size_t firstLtr = kNone, firstRtl = kNone;
  size_t firstArabicNumber = kNone, firstNeutral = kNone;
  size_t opened = 0;
  uint8_t keptLevel = 0;  // the explicit level of the character X9 kept last, in ICU's order
  for (size_t i = 0; i < n && (firstLtr == kNone || firstRtl == kNone); ++i) {
    if (i == 0 || paragraph_[i] != paragraph_[i - 1]) keptLevel = paragraphs_[paragraph_[i]].level;
    if (!overridden_[i]) {
      const UCharDirection d = given[i];
      if (d == U_ARABIC_NUMBER && firstArabicNumber == kNone) firstArabicNumber = i;
      if (firstNeutral == kNone &&
          (d == U_OTHER_NEUTRAL || d == U_WHITE_SPACE_NEUTRAL || d == U_COMMON_NUMBER_SEPARATOR ||
           d == U_EUROPEAN_NUMBER_SEPARATOR || d == U_EUROPEAN_NUMBER_TERMINATOR || d == U_SEGMENT_SEPARATOR ||
           d == U_BLOCK_SEPARATOR))
        firstNeutral = i;
      if (firstRtl == kNone && firstArabicNumber != kNone && firstNeutral != kNone)
        firstRtl = std::max(firstArabicNumber, firstNeutral);
    }
    if (!Removed(given[i])) {
      const bool odd = (explicit_[i] & 1) != 0;
      if (firstRtl == kNone && odd && (given[i] == U_LEFT_TO_RIGHT_ISOLATE || given[i] == U_RIGHT_TO_LEFT_ISOLATE))
        firstRtl = i;
      if (firstRtl == kNone && odd && explicit_[i] != keptLevel && !Initiator(given[i]) &&
          given[i] != U_POP_DIRECTIONAL_ISOLATE && given[i] != U_BLOCK_SEPARATOR && given[i] != U_SEGMENT_SEPARATOR)
        firstRtl = i;
      keptLevel = explicit_[i];
    }
    // Numbers count as left to right too (the classes ICU tells a text that runs one way by).
    if (firstLtr == kNone && (given[i] == U_LEFT_TO_RIGHT || given[i] == U_EUROPEAN_NUMBER || given[i] == U_ARABIC_NUMBER) &&
        (level_[i] & 1) == 0)
      firstLtr = i;
    if (firstRtl == kNone && (given[i] == U_RIGHT_TO_LEFT || given[i] == U_RIGHT_TO_LEFT_ARABIC) && (level_[i] & 1))
      firstRtl = i;
    if (firstRtl == kNone && given[i] == U_RIGHT_TO_LEFT_ISOLATE && opened < 60) firstRtl = i;
    // An RLE or RLO that opens an embedding, once a character that X9 keeps follows it inside the
    // embedding (not a PDI, which may close it with an isolate, nor the end of a paragraph or segment).
    if (firstRtl == kNone && (given[i] == U_RIGHT_TO_LEFT_EMBEDDING || given[i] == U_RIGHT_TO_LEFT_OVERRIDE) &&
        opened < 60 && i + 1 < n && !Removed(given[i + 1]) && given[i + 1] != U_BLOCK_SEPARATOR &&
        given[i + 1] != U_SEGMENT_SEPARATOR && given[i + 1] != U_POP_DIRECTIONAL_ISOLATE)
      firstRtl = i + 1;
    switch (given[i]) {
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_LEFT_TO_RIGHT_OVERRIDE:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE: ++opened; break;
      default: break;
    }
  }
  if (firstLtr != kNone && firstRtl != kNone) mixedFrom_ = std::max(firstLtr, firstRtl) + 1;
  // ICU decides whether a text runs one way only from the classes it holds and the directions of
  // its paragraphs, and where the text has direction controls, once more after rules X1 to X8 from
  // the classes those leave (without the directions of the paragraphs after the first): a text of
  // several paragraphs whose one direction only a paragraph without strong characters contradicts
  // resolves one way only with a control anywhere, and mixed without. Where the whole text resolved
  // one way only, a prefix must be one that ICU finds one way only at once, from the classes it
  // holds: per cut, those of the characters before it (an FSI as the isolate its first strong
  // character makes it, in the prefix as in the whole text where that comes before the cut, see
  // isolateAcross_) and the directions of their paragraphs.
  oneWay_ = aLevels.oneWay;
  flags_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    uint32_t flags = uint32_t{1} << given[i];
    flags |= uint32_t{1} << ((paragraphs_[paragraph_[i]].level & 1) ? U_RIGHT_TO_LEFT : U_LEFT_TO_RIGHT);
    if (given[i] == U_FIRST_STRONG_ISOLATE)
      flags |= uint32_t{1} << (rtlFsi_[i] ? U_RIGHT_TO_LEFT_ISOLATE : U_LEFT_TO_RIGHT_ISOLATE);
    if (aChars[i] > 0xFFFF) flags |= uint32_t{1} << U_BOUNDARY_NEUTRAL;
    flags_[i + 1] = flags_[i] | flags;
  }
  oneWayPrefix_ = n;
  if (!oneWay_)
    for (size_t c = 1; c <= n; ++c)
      if (MixedClasses(flags_[c])) {
        oneWayPrefix_ = c - 1;
        break;
      }

  // ICU resolves a text of several paragraphs in one pass, and what starts the bracket pairs and
  // numbers of a paragraph after the first depends on the whole text: where it holds no embedding,
  // override or isolate control at all, the direction of the paragraph before (which rule N0 then
  // takes as the embedding direction, and a number before the paragraph's first strong character as
  // the strong character before it); where it holds one anywhere, the paragraph's own direction.
  // The two differ only after a paragraph of the other direction, and only for its brackets and for
  // numbers before its first strong character; a prefix that holds no control of a text that does,
  // and holds such a character, resolves it otherwise than the text (see Holds). Everything else of
  // a paragraph resolves as in a text that it starts.
  controlFrom_ = kNone;
  for (size_t i = 0; i < n && controlFrom_ == kNone; ++i)
    if (Removed(given[i]) && given[i] != U_BOUNDARY_NEUTRAL) controlFrom_ = i;
    else if (Initiator(given[i]) || given[i] == U_POP_DIRECTIONAL_ISOLATE) controlFrom_ = i;
  seededFrom_ = kNone;
  for (size_t p = 1; p < paragraphs_.size() && seededFrom_ == kNone; ++p) {
    if (paragraphs_[p].level == paragraphs_[p - 1].level) continue;
    const size_t to = p + 1 < paragraphs_.size() ? paragraphs_[p + 1].start : n;
    for (size_t i = paragraphs_[p].start; i < to && seededFrom_ == kNone; ++i)
      if (bracket_[i]) seededFrom_ = i;
    if (paragraphs_[p].firstNumber < std::min(seededFrom_, paragraphs_[p].decider)) seededFrom_ = paragraphs_[p].firstNumber;
  }

  trailStart_.assign(n + 1, 0);
  offLevel_.assign(n + 1, 0);
  offFirst_.assign(n + 1, 0);
  beforeSeparator_.assign(n, false);
  for (size_t i = n, nextSeparator = 0; i-- > 0;) {
    beforeSeparator_[i] = nextSeparator != 0;
    const UCharDirection d = class_[i];
    if (d == U_SEGMENT_SEPARATOR) nextSeparator = 1;
    else if (d != U_WHITE_SPACE_NEUTRAL && !Removed(d) && !Initiator(d) && d != U_POP_DIRECTIONAL_ISOLATE) nextSeparator = 0;
  }
  separated_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i)
    separated_[i + 1] = separated_[i] + ((beforeSeparator_[i] && Trailing(class_[i])) || class_[i] == U_SEGMENT_SEPARATOR ? 1 : 0);
  lastKept_.assign(n + 1, 0);
  lastStrong_.assign(n + 1, 0);
  unplain_.assign(n + 1, 0);
  // A European number terminator with no European number next to it (past other terminators and
  // what X9 takes out) stays a neutral in every prefix (rule W6): where a number follows it after
  // a cut, the prefix ends it as a neutral and the whole text does not, so such a number counts.
  lonelyTerminator_.assign(n, false);
  for (size_t i = 0, before = kNone; i < n; ++i) {
    if (i == paragraphs_[paragraph_[i]].start) before = kNone;
    if (class_[i] == U_EUROPEAN_NUMBER_TERMINATOR) lonelyTerminator_[i] = before == kNone || class_[before] != U_EUROPEAN_NUMBER;
    else if (!Removed(class_[i])) before = i;
  }
  for (size_t i = n, after = kNone; i-- > 0;) {
    if (class_[i] == U_EUROPEAN_NUMBER_TERMINATOR) {
      if (after != kNone && class_[after] == U_EUROPEAN_NUMBER) lonelyTerminator_[i] = false;
    } else if (!Removed(class_[i])) {
      after = i;
    }
    if (i == paragraphs_[paragraph_[i]].start) after = kNone;
  }
  afterMarks_.assign(n + 1, static_cast<uint32_t>(n));
  for (size_t c = n; c-- > 0;)
    afterMarks_[c] = class_[c] == U_DIR_NON_SPACING_MARK || class_[c] == U_BOUNDARY_NEUTRAL ? afterMarks_[c + 1]
                                                                                             : static_cast<uint32_t>(c);
  for (size_t c = 1; c <= n; ++c) {
    const size_t i = c - 1;
    const TParagraph& para = paragraphs_[paragraph_[i]];
    trailStart_[c] = !Trailing(class_[i]) ? c : (i == para.start ? i : trailStart_[i]);
    offLevel_[c] = offLevel_[i] + (level_[i] != para.level ? 1 : 0);
    offFirst_[c] = offFirst_[i] + (level_[i] != paragraphs_.front().level ? 1 : 0);
    lastKept_[c] = Removed(class_[i]) ? lastKept_[i] : c;
    lastStrong_[c] = Strong(class_[i]) ? c : lastStrong_[i];
    const UCharDirection d = class_[i];
    // The end of an embedding counts too: a walk over neutrals passes one only where it changes no
    // level (past the 125 levels, or with nothing to end), and it takes the level of what follows.
    const bool plain = (!bracket_[i] || NeutralBracket(i) || LoneInWalks(i)) && (lonelyTerminator_[i] || d == U_WHITE_SPACE_NEUTRAL || d == U_SEGMENT_SEPARATOR || d == U_OTHER_NEUTRAL || d == U_COMMON_NUMBER_SEPARATOR ||
                                        d == U_EUROPEAN_NUMBER_SEPARATOR || d == U_BOUNDARY_NEUTRAL ||
                                        d == U_POP_DIRECTIONAL_FORMAT || d == U_DIR_NON_SPACING_MARK);
    unplain_[c] = unplain_[i] + (plain ? 0 : 1);
  }

  Walks();

  // A closed isolate open at a cut ends its outer sequence at its initiator in the prefix: the
  // cuts inside it hold where the neutrals before it resolve alike there. Where they do not, its
  // cuts are marked as across.
  // Where the neutrals before the isolate (few and plain) take the sequence's level e in the prefix
  // and e + 1 in the whole text, its cuts are told with them shaped apart (see Segment), where no
  // other such isolate is open.
  struct TOpenSegment {
    size_t first, last;  // its cuts
    uint32_t index;
  };
  std::vector<TOpenSegment> segmentCuts;
  for (const auto& [initiator, terminator] : closed) {
    const TParagraph& para = paragraphs_[paragraph_[initiator]];
    TTailFix fix;
    if (TailAlike(initiator, terminator + 1, para, /*aInitiator=*/true, &fix)) continue;
    // Closed isolates among them (stepped over) keep their insides' levels; the neutrals of the
    // isolates after one strong character are shaped apart once for all of them (see
    // TShapedPrefixes), so they may be many.
    // What a segment separator in the isolate sets (the initiator and the blanks before it) keeps
    // the paragraph's level there, as in the isolates among them.
    const bool apart = fix.from != kNone && fix.from <= initiator;
    const bool plain = apart && initiator - fix.from < static_cast<size_t>(kTailSteps) &&
                       unplain_[initiator] == unplain_[fix.from];
    const bool aroundIsolates = apart && !plain && PlainAroundIsolates(fix.from, initiator, initiator);
    // After a right-to-left word too: TShapedPrefixes shapes them apart only where the faces the
    // word lends agree (see tailAllowed).
    if (plain || aroundIsolates) {
      segments_.push_back({fix.strong, fix.from, initiator + 1, fix.level, aroundIsolates || !Unseparated(fix.from, initiator + 1)});
      segmentCuts.push_back({initiator + 1, terminator, static_cast<uint32_t>(segments_.size())});
    } else {
      mark(isolates, initiator + 1, terminator);
    }
  }
  if (!segments_.empty()) {
    // Isolates nest: the open ones at a cut form a stack.
    std::sort(segmentCuts.begin(), segmentCuts.end(),
              [](const TOpenSegment& a, const TOpenSegment& b) { return a.first < b.first; });
    segmentAt_.assign(n + 1, 0);
    std::vector<TOpenSegment> open;
    segmentParent_.assign(segments_.size(), 0);
    for (size_t c = 0, next = 0; c <= n; ++c) {
      while (!open.empty() && open.back().last < c) open.pop_back();
      for (; next < segmentCuts.size() && segmentCuts[next].first == c; ++next) {
        segmentParent_[segmentCuts[next].index - 1] = open.empty() ? 0 : open.back().index;
        open.push_back(segmentCuts[next]);
      }
      // Isolates nested so are told one part per isolate, a few deep.
      if (!open.empty() && open.size() <= kNestedSegments && c >= mixedFrom_) segmentAt_[c] = open.back().index;
      else if (!open.empty()) mark(isolates, c, c);
    }
  }
  // The cuts of the lone brackets' segments: where exactly one is open (the index of the one open
  // is the sum of those open) and no isolate's segment is, it tells the cut; elsewhere the cut is
  // left to shaping.
  if (!loneCuts_.empty()) {
    std::vector<long long>& events = loneEvents_;
    events.assign(2 * (n + 2), 0);  // per cut: segments opening and closing there, and their indexes
    for (const TLoneCuts& cuts : loneCuts_) {
      segments_.push_back(cuts.segment);
      segmentParent_.push_back(0);
      const long long index = static_cast<long long>(segments_.size());
      events[2 * cuts.first] += 1;
      events[2 * cuts.first + 1] += index;
      events[2 * (cuts.last + 1)] -= 1;
      events[2 * (cuts.last + 1) + 1] -= index;
    }
    if (segmentAt_.empty()) segmentAt_.assign(n + 1, 0);
    for (size_t c = 0, open = 0, sum = 0; c <= n; ++c) {
      open = static_cast<size_t>(static_cast<long long>(open) + events[2 * c]);
      sum = static_cast<size_t>(static_cast<long long>(sum) + events[2 * c + 1]);
      if (open == 0) continue;
      if (open == 1 && segmentAt_[c] == 0 && c >= mixedFrom_) segmentAt_[c] = static_cast<uint32_t>(sum);
      else unlikeAcross_[c] = true;
    }
  }
  for (size_t c = 0, isolated = 0; c <= n; ++c) {
    isolated = static_cast<size_t>(static_cast<long long>(isolated) + isolates[c]);
    isolateAcross_[c] = isolated > 0;
  }
}

void TPrefixDirections::ExplicitLevels(const std::vector<bool>& aRtlFsi) {
  // The directional status stack of rules X1 to X8, its overflow counts as the rules keep them.
  constexpr int kMaxDepth = 125;
  struct TEntry {
    uint8_t level;
    bool isolate;
    bool override = false;
  };
  std::vector<TEntry> stack;
  int overflowIsolates = 0, overflowEmbeddings = 0, validIsolates = 0;
  const size_t n = class_.size();
  explicit_.assign(n, 0);
  overridden_.assign(n, false);
  overflowed_.clear();
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 || paragraph_[i] != paragraph_[i - 1]) {
      stack.assign(1, {paragraphs_[paragraph_[i]].level, false});
      overflowIsolates = overflowEmbeddings = validIsolates = 0;
    }
    const UCharDirection d = class_[i];
    const uint8_t level = stack.back().level;
    const uint8_t odd = static_cast<uint8_t>((level + 1) | 1), even = static_cast<uint8_t>((level + 2) & ~1);
    explicit_[i] = level;
    overridden_[i] = stack.back().override;
    switch (d) {
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_LEFT_TO_RIGHT_OVERRIDE: {
        const uint8_t next = d == U_RIGHT_TO_LEFT_EMBEDDING || d == U_RIGHT_TO_LEFT_OVERRIDE ? odd : even;
        if (next <= kMaxDepth && overflowIsolates == 0 && overflowEmbeddings == 0)
          stack.push_back({next, false, d == U_RIGHT_TO_LEFT_OVERRIDE || d == U_LEFT_TO_RIGHT_OVERRIDE});
        else if (overflowIsolates == 0)
          ++overflowEmbeddings;
        break;
      }
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE: {
        const bool rtl = d == U_RIGHT_TO_LEFT_ISOLATE || (d == U_FIRST_STRONG_ISOLATE && aRtlFsi[i]);
        const uint8_t next = rtl ? odd : even;
        if (next <= kMaxDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
          ++validIsolates;
          stack.push_back({next, true});
        } else {
          ++overflowIsolates;
          overflowed_.push_back(i);
        }
        break;
      }
      case U_POP_DIRECTIONAL_ISOLATE:
        if (overflowIsolates > 0) {
          --overflowIsolates;
          overflowed_.push_back(i);
        } else if (validIsolates > 0) {
          overflowEmbeddings = 0;
          while (!stack.back().isolate) stack.pop_back();
          stack.pop_back();
          --validIsolates;
        }
        explicit_[i] = stack.back().level;
        overridden_[i] = stack.back().override;
        break;
      case U_POP_DIRECTIONAL_FORMAT:
        if (overflowIsolates > 0) break;
        if (overflowEmbeddings > 0)
          --overflowEmbeddings;
        else if (!stack.back().isolate && stack.size() >= 2)
          stack.pop_back();
        break;
      default: break;
    }
  }
}

void TPrefixDirections::PairBrackets() {
  // Rule BD16 within each isolating run sequence: the level runs of what X9 keeps, by the levels
  // of rules X1 to X8, a run that starts at an isolate's matching PDI continuing the sequence of its
  // initiator. A bracket that an override turns strong pairs with nothing. The algorithm stops
  // pairing where its stack of 63 entries is full; ICU's stack grows, and pairs on as before (a
  // line of many brackets left open resolves so), and so does this. A closing bracket looks down
  // the stack only where a bracket of its kind is open there, so that closing brackets of another
  // kind cost nothing however deep the stack. A pair with a strong
  // character or a number of its own sequence inside, which rule N0 then resolves, makes its
  // closing bracket strong for what follows it in a prefix as in the whole text (its resolution
  // looks at what the pair holds and what comes before it).
  struct TPairOpen {
    char32_t kind;
    size_t at;
    size_t strongs;  // strong characters and numbers of its sequence before it
  };
  struct TSequence {
    std::vector<TPairOpen> stack;
    std::vector<std::pair<char32_t, uint32_t>> open;  // per kind on the stack: how many
    size_t strongs = 0;
  };
  const size_t n = class_.size();
  std::vector<TSequence> sequences;
  std::vector<uint32_t> sequenceOf(n, 0);
  size_t kept = kNone;  // the last character X9 keeps in the paragraph
  auto endParagraph = [&] {
    // What is still open at the end of a paragraph is never closed.
    for (const TSequence& sequence : sequences)
      for (const TPairOpen& open : sequence.stack) closedBy_[open.at] = kUnmatched;
    sequences.clear();
    kept = kNone;
  };
  auto count = [](TSequence& aSequence, char32_t aKind) -> uint32_t& {
    for (auto& [kind, count] : aSequence.open)
      if (kind == aKind) return count;
    return aSequence.open.emplace_back(aKind, 0).second;
  };
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && paragraph_[i] != paragraph_[i - 1]) endParagraph();
    const UCharDirection d = class_[i];
    if (Removed(d)) continue;
    if (kept != kNone && explicit_[i] == explicit_[kept]) {
      sequenceOf[i] = sequenceOf[kept];
    } else if (d == U_POP_DIRECTIONAL_ISOLATE && match_[i] != kUnmatched && kept != kNone && match_[i] >= paragraphs_[paragraph_[i]].start) {
      sequenceOf[i] = sequenceOf[match_[i]];
    } else {
      sequenceOf[i] = static_cast<uint32_t>(sequences.size());
      sequences.emplace_back();
    }
    kept = i;
    TSequence& sequence = sequences[sequenceOf[i]];
    if (overridden_[i]) {
      if (opening_[i]) closedBy_[i] = kUnmatched;
      ++sequence.strongs;
      continue;
    }
    if (StrongOrNumber(d)) ++sequence.strongs;
    if (!bracket_[i]) continue;
    std::vector<TPairOpen>& stack = sequence.stack;
    if (opening_[i]) {
      stack.push_back({kind_[i], i, sequence.strongs});
      ++count(sequence, kind_[i]);
      continue;
    }
    if (count(sequence, kind_[i]) == 0) continue;
    for (size_t k = stack.size(); k-- > 0;)
      if (stack[k].kind == kind_[i]) {
        strongClose_[i] = sequence.strongs > stack[k].strongs;
        closedBy_[stack[k].at] = static_cast<uint32_t>(i);
        // Those opened after it are never closed.
        for (size_t above = k; above < stack.size(); ++above) {
          if (above > k) closedBy_[stack[above].at] = kUnmatched;
          --count(sequence, stack[above].kind);
        }
        stack.resize(k);
        break;
      }
  }
  endParagraph();
}

bool TPrefixDirections::TerminatesNumber(size_t aAt) const {
  const TParagraph& para = paragraphs_[paragraph_[aAt]];
  size_t number = aAt;
  for (int steps = 0;; ++steps) {
    if (steps > kTailSteps || number == para.start) return false;
    const UCharDirection d = class_[--number];
    if (d == U_EUROPEAN_NUMBER) break;
    if (d != U_EUROPEAN_NUMBER_TERMINATOR && !Removed(d)) return false;
  }
  // Rule W2 turns it into an Arabic number after an Arabic letter.
  UCharDirection before = U_LEFT_TO_RIGHT;
  return StrongBefore(number, before) && before != U_RIGHT_TO_LEFT_ARABIC;
}

bool TPrefixDirections::StrongBefore(size_t aAt, UCharDirection& aClass) const {
  const uint8_t e = explicit_[aAt];
  const TParagraph& para = paragraphs_[paragraph_[aAt]];
  auto start = [&](uint8_t aLevel) { return (aLevel & 1) ? U_RIGHT_TO_LEFT : U_LEFT_TO_RIGHT; };
  for (size_t k = aAt, steps = 0;; ++steps) {
    if (steps > static_cast<size_t>(kTailSteps)) return false;
    if (k == para.start) {
      aClass = start(std::max(para.level, e));
      return true;
    }
    --k;
    const UCharDirection d = class_[k];
    if (Removed(d)) continue;
    // A closed isolate belongs to another sequence: on from its initiator, a neutral of this one.
    if (d == U_POP_DIRECTIONAL_ISOLATE && match_[k] != kUnmatched) {
      k = match_[k];
      continue;
    }
    if (explicit_[k] != e) {
      aClass = start(std::max(explicit_[k], e));
      return true;
    }
    if (overridden_[k]) {
      aClass = start(e);
      return true;
    }
    if (Strong(d)) {
      aClass = d;
      return true;
    }
    if (Initiator(d)) return false;
  }
}

bool TPrefixDirections::EuropeanLtr(size_t aAt, bool& aLtr) const {
  UCharDirection before = U_LEFT_TO_RIGHT;
  if (!StrongBefore(aAt, before)) return false;
  aLtr = before == U_LEFT_TO_RIGHT;
  return true;
}

bool TPrefixDirections::LoneLevel(size_t aOpen, TLone& aLone) const {
  // A lone opening bracket is a neutral, which rule N1 resolves with the neutrals before it (back
  // to a strong character s) by s and the strong character after it; paired, rule N0 makes it
  // strong, and the neutrals before it take their level from s and the bracket. Told here for plain
  // neutrals (blanks, punctuation other than brackets, segment separators before it) between two
  // strong characters of one embedding (or the start of the bracket's sequence), within a few
  // steps.
  const size_t o = aOpen, n = class_.size();
  const TParagraph& para = paragraphs_[paragraph_[o]];
  if (o == para.start) return false;
  const uint8_t e = explicit_[o];
  auto plain = [&](UCharDirection d) {
    return d == U_WHITE_SPACE_NEUTRAL || d == U_SEGMENT_SEPARATOR || d == U_OTHER_NEUTRAL ||
           d == U_COMMON_NUMBER_SEPARATOR || d == U_EUROPEAN_NUMBER_SEPARATOR || d == U_EUROPEAN_NUMBER_TERMINATOR;
  };
  // The strong character or number after it, over a few plain neutrals of its embedding.
  size_t q = o + 1;
  for (int steps = 0;; ++q, ++steps) {
    if (steps > kTailSteps || q >= n || paragraph_[q] != paragraph_[o] || explicit_[q] != e) return false;
    if (StrongOrNumber(class_[q])) break;
    if (class_[q] == U_BOUNDARY_NEUTRAL) continue;  // taken out by X9
    if (!plain(class_[q]) || (bracket_[q] && !NeutralBracket(q)) || class_[q] == U_SEGMENT_SEPARATOR) return false;
  }
  // Back over what X9 takes out; a character of another embedding level before the neutrals ends
  // the bracket's level run, and with it its isolating run sequence (no isolate joins them: the
  // neutrals are no terminator), whose start (sos) then stands for s.
  size_t s = o - 1;
  bool start = false;
  for (int steps = 0;; --s, ++steps) {
    if (steps > kTailSteps) return false;
    const UCharDirection d = class_[s];
    if (Removed(d)) {
      if (s == para.start) return false;
      continue;
    }
    if (explicit_[s] != e) {
      start = true;
      break;
    }
    if (StrongOrNumber(d) || strongClose_[s]) break;
    if (!plain(d) || (bracket_[s] && !NeutralBracket(s)) || s == para.start) return false;
  }
  // Rule N1 between s and the character after the bracket, else the embedding's direction (N2). A
  // closing bracket that N0 made strong runs the way its level says (e or e + 1); a sequence's
  // start, the way the higher of its level and the level before it says. Numbers count as right
  // to left, but a European number that rule W7 made left to right (looking back from it): at an
  // even e, its level says which (e for W7's, e + 2 for a number); at an odd one, the first strong
  // character or sequence start before it does (see EuropeanLtr).
  auto europeanRtl = [&](size_t aAt, bool& aRtl) {
    if (!(e & 1)) {
      aRtl = level_[aAt] != e;
      return true;
    }
    bool ltr = false;
    if (!EuropeanLtr(aAt, ltr)) return false;
    aRtl = !ltr;
    return true;
  };
  bool rtlBefore = true, rtlAfter = true, knownBefore = true, knownAfter = true;
  if (start) rtlBefore = (std::max(explicit_[s], e) & 1) != 0;
  else if (strongClose_[s]) rtlBefore = (level_[s] & 1) != 0;
  else if (class_[s] == U_EUROPEAN_NUMBER) knownBefore = europeanRtl(s, rtlBefore);
  else rtlBefore = class_[s] != U_LEFT_TO_RIGHT;
  if (class_[q] == U_EUROPEAN_NUMBER) knownAfter = europeanRtl(q, rtlAfter);
  else rtlAfter = class_[q] != U_LEFT_TO_RIGHT;
  // Either side running the embedding's way settles it: both agree on that way, or they differ
  // and rule N2 takes it.
  const bool embeddingRtl = (e & 1) != 0;
  bool rtl = embeddingRtl;
  if (!(knownBefore && rtlBefore == embeddingRtl) && !(knownAfter && rtlAfter == embeddingRtl)) {
    if (!knownBefore || !knownAfter) return false;
    rtl = rtlAfter;  // both run against the embedding
  }
  aLone = TLone{s, q, rtl == embeddingRtl ? e : static_cast<uint8_t>(e + 1), start};
  return true;
}

bool TPrefixDirections::LoneSegment(const TLone& aLone) const {
  // After a right-to-left word, the neutrals may take its face (see BorrowWordFaces) at the one
  // level and not at the other.
  if (aLone.start || class_[aLone.s] == U_RIGHT_TO_LEFT || class_[aLone.s] == U_RIGHT_TO_LEFT_ARABIC) return false;
  // LoneLevel passed no bracket between s and q but the one it resolved and brackets that stay
  // neutrals, which the neutrals shaped apart hold as the prefix alone does.
  for (size_t k = aLone.s + 1; k < aLone.q; ++k) {
    const UCharDirection d = class_[k];
    if (d != U_WHITE_SPACE_NEUTRAL && d != U_OTHER_NEUTRAL && d != U_BOUNDARY_NEUTRAL) return false;
  }
  return true;
}

bool TPrefixDirections::LoneAlike(size_t aOpen, const TLone& aLone) const {
  // Where the bracket and the neutrals around it have the level in the whole text that they take
  // as a lone neutral's sequence, the prefix gives them the same. The whole text's levels hold
  // rule L1's: a segment separator and the blanks before it take the paragraph's level in both.
  const TLone& lone = aLone;
  const size_t o = aOpen;
  if (level_[o] != lone.level) return false;
  // The neutrals after it take the same (N1 with the bracket, strong when paired, or with s).
  for (size_t k = o + 1; k < lone.q; ++k)
    if (level_[k] != lone.level) return false;
  // The neutrals before it, but those that rule L1 sets (a segment separator and the blanks before
  // it), which take the paragraph's level in both.
  bool setByL1 = false;
  for (size_t k = o - 1; k > lone.s; --k) {
    const UCharDirection d = class_[k];
    if (Removed(d)) continue;
    if (d == U_SEGMENT_SEPARATOR) {
      setByL1 = true;
      continue;
    }
    if (d != U_WHITE_SPACE_NEUTRAL) setByL1 = false;
    if (!setByL1 && level_[k] != lone.level) return false;
  }
  return true;
}

bool TPrefixDirections::Holds(size_t aCut, TTailFix* aFix) const {
  if (flat_) return true;
  if (unknown_) return false;
  const size_t c = aCut;
  if (c == 0 || c >= class_.size()) return c == 0;
  if (offFirst_[c] != 0 && (mixedFrom_ == kNone || c < mixedFrom_)) return false;
  if (oneWay_ && MixedClasses(flags_[c])) return false;
  const uint32_t p = paragraph_[c - 1];
  if (bracketAcross_[c] && unlikeAcross_[c]) return false;
  // A prefix without the controls of its text whose paragraphs start their brackets or numbers
  // from the direction of the paragraph before (see Resolve).
  if (seededFrom_ < c && controlFrom_ != kNone && controlFrom_ >= c) return false;
  if (paragraph_[c] != p) return true;  // the prefix holds whole paragraphs
  const TParagraph& para = paragraphs_[p];
  if (para.level & 1) {
    if (!para.deciderRtl || para.decider >= c) return false;
  } else if (para.deciderRtl) {
    return false;
  }
  if (isolateAcross_[c]) return false;
  // Text that an override turned (Arabic shaped left to right, say) may take other glyphs before a
  // cut than before the character after it, whatever HarfBuzz marks: the last strong character
  // before the cut must run its own way, or be a letter of a left-to-right script that joins
  // nothing (Latin or Chinese turned right to left, whose glyphs do not change with their order).
  if (lastStrong_[c] != 0 && lastStrong_[c] - 1 >= para.start) {
    const size_t k = lastStrong_[c] - 1;
    if ((class_[k] == U_LEFT_TO_RIGHT) == ((level_[k] & 1) != 0) &&
        !(class_[k] == U_LEFT_TO_RIGHT && KeepsGlyphsTurned(chars_[k])))
      return false;
  }
  // The characters at the end that L1 sets to the paragraph's level: where the whole text gives
  // some of them another level, only a prefix told with them shaped apart holds.
  const size_t t = trailStart_[c];
  const bool offTrail = offLevel_[c] != offLevel_[t];
  if (offTrail && !aFix) return false;
  if (lastKept_[c] == 0 || lastKept_[c] - 1 < para.start) return !offTrail;
  TTailFix fix;
  if (TailAlike(lastKept_[c] - 1, t, para, /*aInitiator=*/false, aFix ? &fix : nullptr)) {
    if (!offTrail) return true;
    // Told from the cut before them, with them shaped apart at the paragraph's level, where the
    // character before them lies at another level (so that they run apart from it in the prefix
    // too, and no borrowing of faces, see TShapedPrefixes, reaches them).
    if (t > para.start && t < c && level_[t - 1] != para.level) *aFix = TTailFix{t - 1, t, t, t, para.level, para.level};
    return false;
  }
  // Neutrals that the prefix alone gives another level: told where they are plain (blanks,
  // punctuation other than brackets, separators, emoji with their joiners and marks), with few of
  // them set by L1 (see TShapedPrefixes); also where isolates that close before the cut lie among
  // them, whose insides keep their levels but for what L1 sets (an isolate that ends the prefix
  // included). However many there are: TShapedPrefixes shapes a long stretch of them once for all
  // the cuts that end it, and what L1 sets once per cut.
  if (aFix && fix.from != kNone && c - t <= static_cast<size_t>(kTailSteps) &&
      (unplain_[c] == unplain_[fix.plain] || PlainAroundIsolates(fix.plain, t, c))) {
    fix.isolates = unplain_[c] != unplain_[fix.plain] || !Unseparated(fix.from, t);
    fix.trail = t;
    fix.paragraphLevel = para.level;
    *aFix = fix;
  }
  return false;
}

bool TPrefixDirections::PlainAroundIsolates(size_t aFrom, size_t aTo, size_t aEnd) const {
  if (aFrom >= aTo) return true;
  // The walk from aFrom over plain neutrals, stepping over each closed isolate from its initiator
  // to after its terminator, is the same for every cut that asks from there, and the walks of two
  // starts rarely share a step (a strong character of their sequence lies between them): each is
  // kept once, as the places it reaches in turn, up to the first it cannot pass. Should the walks
  // kept grow past a few times the text, the others go a few steps only.
  const size_t n = class_.size();
  // A terminator that closes no isolate is one more neutral of the sequence (it ends nothing).
  auto lostTerminator = [&](size_t i) { return class_[i] == U_POP_DIRECTIONAL_ISOLATE && match_[i] == kUnmatched; };
  if (walksFrom_.find(aFrom) == walksFrom_.end() && walkSteps_ > 8 * n) {
    size_t i = aFrom;
    for (int steps = 0; i < aTo; ++steps) {
      if (steps > kTailSteps) return false;
      if (unplain_[i + 1] == unplain_[i] || lostTerminator(i)) ++i;
      else if (Initiator(class_[i]) && closerOf_[i] != kUnmatched && closerOf_[i] < aEnd) i = closerOf_[i] + 1;
      else return false;
    }
    return true;
  }
  const auto [at, added] = walksFrom_.try_emplace(aFrom);
  std::vector<uint32_t>& reached = at->second;
  if (added) {
    size_t i = aFrom;
    while (true) {
      reached.push_back(static_cast<uint32_t>(i));
      if (i >= n) break;
      if (unplain_[i + 1] == unplain_[i] || lostTerminator(i)) ++i;
      else if (Initiator(class_[i]) && closerOf_[i] != kUnmatched) i = closerOf_[i] + 1;
      else break;
    }
    walkSteps_ += reached.size();
  }
  // The first place reached at aTo or past it; an isolate stepped over to get there must close
  // before aEnd (it ends right before that place), and so then do those before it.
  const auto first = std::lower_bound(reached.begin(), reached.end(), static_cast<uint32_t>(aTo));
  return first != reached.end() && *first <= aEnd;
}

void TPrefixDirections::Walks() {
  const size_t n = class_.size();
  walk_.resize(n);
  runStart_.assign(n, false);
  for (size_t k = 0, before = kNone; k < n; ++k) {
    if (k == paragraphs_[paragraph_[k]].start) before = kNone;
    runStart_[k] = before != kNone && explicit_[before] != explicit_[k] && !Initiator(class_[before]);
    if (!Removed(class_[k])) before = k;
  }
  numberNext_.assign(n, false);
  for (size_t k = n, next = kNone; k-- > 0;) {
    numberNext_[k] = next != kNone && (class_[next] == U_EUROPEAN_NUMBER || class_[next] == U_ARABIC_NUMBER);
    if (!Removed(class_[k])) next = k;
  }
  // Per paragraph, the last character before the one at hand that X9 keeps, and the last that is
  // neither taken out nor a mark (a mark's base).
  size_t kept = kNone, base = kNone;
  for (size_t k = 0; k < n; ++k) {
    const TParagraph& para = paragraphs_[paragraph_[k]];
    if (k == para.start) kept = base = kNone;
    const UCharDirection d = class_[k];
    TWalk& w = walk_[k];
    w = TWalk{};
    // The walk of what comes before i, for a walk that goes on there: where i starts its sequence
    // after a character of another embedding level (what X9 takes out between passed over), it
    // ends at that start.
    auto rest = [&](size_t i) {
      if (runStart_[i] && !Removed(class_[i])) return TWalk{TWalk::kRunStart};
      return i == para.start ? TWalk{TWalk::kStart} : walk_[i - 1];
    };
    // Notes the neutral at i before the walk r that goes on from it: one level for all.
    auto noted = [&](size_t i, const TWalk& r) {
      if (r.end == TWalk::kFail || (r.noted && r.level != level_[i])) return TWalk{};
      TWalk out = r;
      if (!r.noted) out.lowest = static_cast<uint32_t>(i);
      out.noted = true;
      out.level = level_[i];
      return out;
    };
    // A segment separator, and a neutral that one after it sets to the paragraph's level (see
    // Separated), is passed without its level: a walk reaches it only from a cut after that
    // separator.
    auto passed = [&](size_t i, const TWalk& r) { return Separated(i) ? r : noted(i, r); };
    // An override turns what it holds strong at its own level (rule X6), whatever follows, but for
    // isolates' initiators and terminators, which ICU leaves neutrals; rule L1 still sets a segment
    // separator and the blanks before it to the paragraph's level.
    if (OverriddenStrong(k)) {
      w.end = TWalk::kStrong;
      w.strong = static_cast<uint32_t>(k);
    } else if (StrongOrNumber(d) || (d == U_EUROPEAN_NUMBER_TERMINATOR && !lonelyTerminator_[k] && TerminatesNumber(k))) {
      w.end = TWalk::kStrong;
      w.strong = static_cast<uint32_t>(k);
    } else if (d == U_DIR_NON_SPACING_MARK) {
      // Marks take the class of their base (X9's characters between are passed over): a strong
      // character's or a number's, or a neutral's, which they then are. After an isolate's
      // initiator or terminator they are neutrals too; after a closing bracket that rule N0 turns
      // strong, its direction (its pair lies before the cut, see strongClose_). Marks at a
      // paragraph's start or after another bracket are left to shaping, and so are those that
      // start a run sequence after another embedding level (they take the class of its start,
      // whichever their base).
      if (runStart_[k]) {
        w = TWalk{};
      } else if (base != kNone && (StrongOrNumber(class_[base]) || strongClose_[base])) {
        w.end = TWalk::kStrong;
        w.strong = static_cast<uint32_t>(base);
      } else if (base != kNone && !bracket_[base] &&
                 (class_[base] == U_WHITE_SPACE_NEUTRAL || class_[base] == U_OTHER_NEUTRAL ||
                  class_[base] == U_POP_DIRECTIONAL_ISOLATE || Initiator(class_[base]))) {
        w = noted(k, rest(k));
      }
    } else if (strongClose_[k]) {
      // Its pair lies before the cut and resolves alike in both (see Resolve).
      w.end = TWalk::kStrong;
      w.strong = static_cast<uint32_t>(k);
    } else if (Initiator(d)) {
      // Reached from after it, it is open at the cut (the whole text closes it after the cut, or
      // never): the sequence of what follows it starts there, at its embedding level e in both,
      // so its neutrals take e in both.
      w.end = TWalk::kIsolate;
    } else if (Removed(d)) {
      w = rest(k);
    } else {
      // A separator of numbers that does not stand between two (rule W4) is another neutral (W6):
      // where no number follows it, a prefix that ends after it leaves it one too.
      const bool separator = (d == U_COMMON_NUMBER_SEPARATOR || d == U_EUROPEAN_NUMBER_SEPARATOR) &&
                             ((kept != kNone && class_[kept] != U_EUROPEAN_NUMBER && class_[kept] != U_ARABIC_NUMBER &&
                               class_[kept] != U_DIR_NON_SPACING_MARK) ||
                              !numberNext_[k]);
      if (separator || d == U_WHITE_SPACE_NEUTRAL || d == U_SEGMENT_SEPARATOR || lonelyTerminator_[k] ||
          (d == U_OTHER_NEUTRAL && (!bracket_[k] || NeutralBracket(k) || LoneInWalks(k)))) {
        w = passed(k, rest(k));
      } else if (d == U_POP_DIRECTIONAL_ISOLATE) {
        // Its isolate is stepped over, to the initiator that it closes (a neutral of this sequence).
        if (match_[k] == kUnmatched) {
          w = passed(k, rest(k));
        } else {
          const size_t m = match_[k];
          w = passed(k, passed(m, rest(m)));
        }
      }
    }
    if (!Removed(d)) kept = k;
    if (!Removed(d) && d != U_DIR_NON_SPACING_MARK) base = k;
    // Marks that start a sequence take its start's class, and so do the marks after them: their
    // base lies in another level run.
    else if (d == U_DIR_NON_SPACING_MARK && runStart_[k]) base = kNone;
  }
}

bool TPrefixDirections::TailAlike(size_t aLast, size_t aTrail, const TParagraph& para, bool aInitiator,
                                  TTailFix* aFix) const {
  const size_t t = aTrail;
  // The neutrals that end the sequence, back to its last strong character (within one embedding:
  // its explicit controls end the search; isolates are stepped over from their terminator to their
  // initiator). Marks after a strong character take its class. The characters from t on, which
  // rule L1 sets, are followed one by one; from the first before them on, their walk tells the rest.
  size_t k = aLast;
  bool haveLevel = false;
  uint8_t tailLevel = 0;
  size_t firstBeforeTrail = kNone;
  TWalk::TEnd end = TWalk::kStart;
  size_t strong = kNone;
  auto note = [&](size_t i) {
    if (i >= t) return true;  // set by L1 in the prefix, and checked in Holds
    firstBeforeTrail = i;
    if (!haveLevel) {
      haveLevel = true;
      tailLevel = level_[i];
    }
    return level_[i] == tailLevel;
  };
  if (aInitiator) {
    // The initiator is a neutral of its outer sequence, the last one in the prefix. A segment
    // separator inside the isolate sets it to the paragraph's level, in the whole text and in
    // every prefix that ends inside the isolate (there the separator or the prefix's end follows
    // it), as the walks take it.
    if (!Separated(k)) note(k);
    if (k == para.start) k = kNone;
    else --k;
  }
  size_t above = aInitiator ? aLast : kNone;  // the character the walk goes on from
  for (int steps = 0; k != kNone && k >= t; ++steps) {
    if (steps > kTailSteps) return false;
    const UCharDirection d = class_[k];
    if (Initiator(d)) {
      end = TWalk::kIsolate;
      k = kNone;
      break;
    }
    if (OverriddenStrong(k)) break;
    if (!Removed(d)) {
      // Blanks, segment separators and isolates' terminators (and what X9 takes out between).
      if (d != U_WHITE_SPACE_NEUTRAL && d != U_SEGMENT_SEPARATOR && d != U_POP_DIRECTIONAL_ISOLATE) return false;
      if (d == U_POP_DIRECTIONAL_ISOLATE && match_[k] != kUnmatched) {
        k = match_[k];
        if (beforeSeparator_[k] || !note(k)) return false;
      }
      above = k;
      // An embedding's control passed over may end its sequence here.
      if (runStart_[k]) {
        --k;
        break;
      }
    }
    if (k == para.start) k = kNone;
    else --k;
  }
  if (k != kNone && above != kNone && runStart_[above]) {
    end = TWalk::kRunStart;
  } else if (k != kNone) {
    const TWalk& w = walk_[k];
    if (w.end == TWalk::kFail) return false;
    if (w.noted) {
      if (haveLevel && w.level != tailLevel) return false;
      haveLevel = true;
      tailLevel = w.level;
      firstBeforeTrail = w.lowest;
    }
    end = w.end;
    if (end == TWalk::kStrong) strong = w.strong;
  }
  if (!haveLevel) return true;  // nothing but the last strong character and what L1 sets
  // A segment separator sets itself and the white space before it to the paragraph's level, in the
  // prefix (which holds it) as in the whole text: the walk passes those without noting their
  // level, and the prefix holds those from t on as the whole text does.
  if (end == TWalk::kIsolate) return true;
  // At the start of a sequence after another embedding level, the prefix gives them the sequence's
  // level e (its start and its end both run e's way or against each other), as the whole text
  // must.
  if (end == TWalk::kRunStart) {
    if (tailLevel == explicit_[firstBeforeTrail]) return true;
    // Where the whole text gives them e + 1 (what follows runs against e), the prefix is told with
    // them shaped apart at e, from after the last character of the other level: what X9 takes out
    // between takes the level of the neutral after it. Not after a right-to-left letter, whose
    // word may lend its face to them at one level and not at the other.
    const size_t before = lastKept_[firstBeforeTrail];
    if (aFix && !aInitiator && mixedFrom_ != kNone && t >= mixedFrom_ && runStart_[firstBeforeTrail] && before != 0 &&
        class_[before - 1] != U_RIGHT_TO_LEFT && class_[before - 1] != U_RIGHT_TO_LEFT_ARABIC) {
      aFix->strong = before - 1;
      aFix->from = before;
      aFix->plain = firstBeforeTrail;
      aFix->level = explicit_[firstBeforeTrail];
    }
    return false;
  }
  // In the prefix these neutrals meet the sequence's end, whose direction is that of the
  // sequence's embedding level e (never below the paragraph's): they take e, whichever way the
  // strong character s before them runs (rule N1 where it runs e's way, N2 where not; a number
  // counts as right to left, or as left to right after a left-to-right character by rule W7). In
  // the whole text they take what s and the strong character after them give, or a bracket among
  // them that pairs after the cut (see LoneInWalks): they agree where that is e. At the
  // paragraph's start the sequence starts at e too: the paragraph's level, or above it where
  // embeddings open before the neutrals.
  // A text that ICU finds to run one way only has every level the paragraph's, and so has a prefix
  // told from it (see Holds).
  if (oneWay_) return tailLevel == para.level;
  if (strong == kNone) return tailLevel == explicit_[firstBeforeTrail];
  // Where the prefix gives them e and the whole text does not, aFix says so: they start after s
  // and its marks (which take s's level in both), with the boundary neutrals right before them
  // (ICU gives those the level of the character after them). Only in a prefix that ICU surely
  // resolves as mixed: one it finds to run one way only is given the paragraph's level throughout.
  const uint8_t e = explicit_[strong];
  auto fix = [&] {
    if (aFix && (aInitiator || (mixedFrom_ != kNone && t >= mixedFrom_))) {
      size_t from = afterMarks_[strong + 1];
      while (from > strong + 1 && class_[from - 1] == U_BOUNDARY_NEUTRAL) --from;
      aFix->strong = strong;
      aFix->from = from;
      aFix->plain = aFix->from;
      aFix->level = e;
    }
    return false;
  };
  // Where s runs e's way, neutrals shaped apart at e would run on with it in the prefix alone.
  return tailLevel == e || (level_[strong] != e && fix());
}

// What TShapedPrefixes works with and drops, kept per thread (see TShapeScratch).
struct TPrefixScratch {
  std::string text;
  std::vector<uint32_t> bytes, units;
  TShapeLevels levels;
  std::vector<bool> boundary;
  TUtf16 utf16;
  std::vector<int32_t> starts;
  std::vector<uint32_t> clusterBytes;
  std::vector<hb_script_t> scriptBefore;
  std::vector<uint32_t> lastScript, lent;
  TPrefixDirections directions;
};

TPrefixScratch& PrefixScratch() {
  thread_local TPrefixScratch scratch;
  return scratch;
}

}  // namespace

TShapedPrefixes::TShapedPrefixes(const char32_t* aFirst, const char32_t* aLast, const TShapeFace* aPrimary,
                                 const uint8_t* aAsked) {
  const size_t n = static_cast<size_t>(aLast - aFirst);
  runOf_.assign(n, 0);
  before_.assign(n + 1, 0);
  cuts_.assign(n + 1, false);
  cuts_[0] = true;
  const TLoadedFace* loaded = Loaded(aPrimary);
  if (!loaded || n == 0) return;

  // The text as the measurement shapes it, with the byte offset of every character and of the end.
  // Also the UTF-16 index of every character, for the levels the shaping resolved.
  TPrefixScratch& scratch = PrefixScratch();
  std::string& text = scratch.text;
  std::vector<uint32_t>& bytes = scratch.bytes;
  std::vector<uint32_t>& units = scratch.units;
  text.clear();
  bytes.clear();
  units.clear();
  text.reserve(4 * n);
  bytes.reserve(n + 1);
  units.reserve(n);
  uint32_t unit = 0;
  for (const char32_t* c = aFirst; c != aLast; ++c) {
    bytes.push_back(static_cast<uint32_t>(text.size()));
    units.push_back(unit);
    unit += *c > 0xFFFF ? 2 : 1;
    AppendUtf8(text, *c);
  }
  bytes.push_back(static_cast<uint32_t>(text.size()));
  TShapeLevels& levels = scratch.levels;
  levels.units.clear();
  levels.paragraphs.clear();
  levels.untold.clear();
  const std::shared_ptr<const TShapedText> shaped =
      ShapesPlain(text, aPrimary) ? ShapePlain(text, aPrimary, *loaded)
                                   : ShapeFull(text, aPrimary, *loaded, TParaDirection::pdAuto, &levels);

  // The runs in logical order; per cut inside a run, the advance before it and whether HarfBuzz
  // lets the run be cut there (a cluster starts there and none of its glyphs is unsafe to break).
  std::vector<const TShapedRun*> logical;
  for (const TShapedRun& run : shaped->runs) logical.push_back(&run);
  std::sort(logical.begin(), logical.end(), [](const TShapedRun* a, const TShapedRun* b) { return a->begin < b->begin; });
  struct TClusterGlyph {
    uint32_t cluster;
    int32_t advance;
    bool unsafe;
  };
  std::vector<TClusterGlyph> glyphs;
  for (size_t k = 0; k < logical.size(); ++k) {
    const TShapedRun& run = *logical[k];
    runs_.push_back({run.face, run.level, run.advance});
    glyphs.clear();
    for (const TShapedGlyph& g : run.glyphs) glyphs.push_back({g.cluster, g.advance, g.unsafeToBreak});
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const TClusterGlyph& a, const TClusterGlyph& b) { return a.cluster < b.cluster; });
    const size_t first = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), run.begin) - bytes.begin());
    const size_t last = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), run.end) - bytes.begin());
    if (first > n || last > n || bytes[first] != run.begin || bytes[last] != run.end) continue;
    size_t g = 0;
    int64_t advance = 0;
    for (size_t c = first; c < last; ++c) runOf_[c] = static_cast<uint32_t>(k);
    for (size_t c = first + 1; c <= last; ++c) {
      const uint32_t at = bytes[c];
      for (; g < glyphs.size() && glyphs[g].cluster < at; ++g) advance += glyphs[g].advance;
      before_[c] = advance;
      if (c == last) {
        cuts_[c] = true;
        continue;
      }
      bool starts = false, unsafe = false;
      for (size_t h = g; h < glyphs.size() && glyphs[h].cluster == at; ++h) {
        starts = true;
        unsafe = unsafe || glyphs[h].unsafe;
      }
      cuts_[c] = starts && !unsafe;
    }
  }

  // What the rest of the text decides for the characters before a cut. Grapheme clusters (and
  // with them the faces) end at the same places in a prefix that ends on a cluster boundary.
  std::vector<bool>& boundary = scratch.boundary;
  boundary.assign(n + 1, false);
  {
    TUtf16& t = scratch.utf16;
    ToUtf16(text, t);
    std::vector<uint32_t>& clusterBytes = scratch.clusterBytes;
    clusterBytes.clear();
    ClusterStarts(t.units, scratch.starts);
    for (int32_t u : scratch.starts) clusterBytes.push_back(t.bytes[static_cast<size_t>(u)]);
    for (size_t c = 0; c <= n; ++c) boundary[c] = std::binary_search(clusterBytes.begin(), clusterBytes.end(), bytes[c]);
  }
  // Per cut: where HarfBuzz lets the one shaping be cut (what a prefix that ends further on may cut
  // it at, whatever the prefix that ends there resolves).
  const std::vector<bool> shapingCuts = cuts_;
  // Faces: blanks after a right-to-left word that the rest of the text keeps in their own faces.
  for (const auto& [after, upTo] : levels.untold)
    for (size_t c = static_cast<size_t>(std::upper_bound(bytes.begin(), bytes.end(), after) - bytes.begin());
         c <= n && bytes[c] <= upTo; ++c)
      cuts_[c] = false;
  // Directions: the prefix must resolve alone as the whole text resolves its characters.
  TPrefixDirections& directions = scratch.directions;
  directions.Resolve(aFirst, n, units, levels);
  oneWayPrefix_ = directions.OneWayPrefix();
  // Scripts: leading characters of no script take the first script after them, which a prefix
  // must then hold unless it is Latin (what they are shaped as alone).
  size_t firstScript = 0;
  for (size_t c = 0; c < n; ++c) {
    const hb_script_t script = ScriptOf(aFirst[c]);
    if (!RealScript(script)) continue;
    if (script != HB_SCRIPT_LATIN) firstScript = c + 1;
    break;
  }
  // HarfBuzz reads up to five characters after a run as its context (Arabic joining), skipping
  // those transparent to joining: the first of them after the cut that is not transparent (an
  // embedding's end is) must join nothing, or all five be transparent, which reads as the end of
  // the text does, so every run before the cut sees the context it sees in the prefix.
  auto joinsNothingAfter = [&](size_t aCut) {
    for (size_t k = aCut; k < n && k < aCut + 5; ++k) {
      const auto type = u_getIntPropertyValue(static_cast<UChar32>(aFirst[k]), UCHAR_JOINING_TYPE);
      if (type != U_JT_TRANSPARENT) return type == U_JT_NON_JOINING;
    }
    return true;
  };
  // A prefix whose last neutrals take another level alone is told from the cut before them and
  // those neutrals shaped apart, as the prefix alone itemises them: each cluster in its face, all
  // of them in the script before them (they have none of their own), at the level they take alone.
  std::vector<hb_script_t>& scriptBefore = scratch.scriptBefore;  // per cluster boundary: the script a common
  scriptBefore.clear();                                            // cluster there takes, once asked
  auto tailScript = [&](size_t aFrom) {
    if (scriptBefore.empty()) {
      scriptBefore.assign(n + 1, HB_SCRIPT_COMMON);
      hb_script_t last = HB_SCRIPT_COMMON, own = HB_SCRIPT_COMMON;
      for (size_t i = 0; i <= n; ++i) {
        if (boundary[i]) {
          if (RealScript(own)) last = own;
          own = HB_SCRIPT_COMMON;
          scriptBefore[i] = last;
        }
        if (i < n && !RealScript(own)) own = ScriptOf(aFirst[i]);
      }
    }
    return scriptBefore[aFrom] == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : scriptBefore[aFrom];
  };
  // Per cut, once asked: one past the last character of a script of its own before it, and how
  // many characters before it the whole text draws in another face than their cluster's own (lent
  // by a right-to-left word, see BorrowWordFaces).
  std::vector<uint32_t>& lastScript = scratch.lastScript;
  std::vector<uint32_t>& lent = scratch.lent;
  lastScript.clear();
  lent.clear();
  auto faceTables = [&] {
    if (!lent.empty()) return;
    lastScript.assign(n + 1, 0);
    lent.assign(n + 1, 0);
    for (size_t k = 0; k < n;) {
      size_t end = k + 1;
      while (end < n && !boundary[end]) ++end;
      const bool other = runs_[runOf_[k]].face != ClusterFace(aPrimary, *loaded, aFirst + k, aFirst + end);
      for (size_t i = k; i < end; ++i) {
        lastScript[i + 1] = RealScript(ScriptOf(aFirst[i])) ? static_cast<uint32_t>(i + 1) : lastScript[i];
        lent[i + 1] = lent[i] + (other ? 1 : 0);
      }
      k = end;
    }
  };
  // The strong character before them must have a script of its own, or be a left-to-right
  // character or a number: blanks after a right-to-left word in a fallback face (see
  // BorrowWordFaces) take its face up to the cut before them, but not where they follow that word
  // at another level, and a mark of no script (an RLM) between them would take the word's face in
  // the one prefix and not in the other. A left-to-right character (a flag's regional indicators)
  // or a number lies at an even level, so it ends any such borrowing at itself.
  // Any other character before them (a neutral before what rule L1 sets, a closing bracket, or
  // the character before an embedding's end) will do where no right-to-left word before it may
  // lend its face up to them: the last script before them runs left to right. After a
  // right-to-left word, where the whole text lends none of the characters after the word its face
  // up to them, they will do where they lie at another level than the word in the prefix alone,
  // which then lends them nothing either (they end the word's stretch): those shaped apart at
  // their level (a right-to-left word among them lends its face as the prefix alone lends it, see
  // shapeApart), or what L1 sets alone where the word lies at another level than the paragraph's.
  auto tailAllowed = [&](const TPrefixDirections::TTailFix& aFix) {
    if (aFix.strong >= n || !cuts_[aFix.from]) return false;
    const char32_t strong = aFirst[aFix.strong];
    const UCharDirection d = u_charDirection(static_cast<UChar32>(strong));
    if (RealScript(ScriptOf(strong)) || d == U_LEFT_TO_RIGHT || d == U_EUROPEAN_NUMBER || d == U_ARABIC_NUMBER) return true;
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return false;
    if (hb_script_get_horizontal_direction(tailScript(aFix.from)) != HB_DIRECTION_RTL) return true;
    faceTables();
    const size_t word = lastScript[aFix.from];
    if (word == 0 || lent[aFix.from] != lent[word] || units[word - 1] >= levels.units.size()) return false;
    const uint8_t wordLevel = levels.units[units[word - 1]];
    if (aFix.from == aFix.trail) return wordLevel != aFix.paragraphLevel;
    return aFix.level != wordLevel;
  };
  // The runs of the neutrals [aFrom, aTo) as the prefix that ends at aTo itemises them (each
  // cluster in its face, at aLevel before aTrail and at the paragraph's level from there), shaped
  // with the text before aContextEnd as context; each run is given to aRun(first character, run).
  TShapedRun segment;
  auto shapeNeutrals = [&](size_t aFrom, size_t aTo, size_t aTrail, const TPrefixDirections::TTailFix& aFix,
                           size_t aContextEnd, auto&& aRun) {
    const hb_script_t script = tailScript(aFrom);
    const std::string_view context = std::string_view(text).substr(0, bytes[aContextEnd]);
    const TShapeFace* runFace = nullptr;
    uint8_t runLevel = 0;
    size_t runFrom = aFrom;
    auto shape = [&](size_t aEnd) {
      segment = TShapedRun{};
      ShapeSegment(context, bytes[runFrom], bytes[aEnd], runFace, script, runLevel, segment);
      aRun(runFrom, segment);
    };
    for (size_t k = aFrom; k < aTo;) {
      size_t end = k + 1;
      while (end < aTo && !boundary[end]) ++end;
      const TShapeFace* face = ClusterFace(aPrimary, *loaded, aFirst + k, aFirst + end);
      const uint8_t level = k < aTrail ? aFix.level : aFix.paragraphLevel;
      if (k > aFrom && (face != runFace || level != runLevel)) {
        shape(k);
        runFrom = k;
      }
      runFace = face;
      runLevel = level;
      k = end;
    }
    shape(aTo);
  };
  // A prefix that ends in blanks that L1 sets: its neutrals shaped apart, for few of them only.
  // The characters [aFrom, aTo) itemised as the prefix that ends at aTo itemises them, at the
  // levels aLevels gives them (per character from aFrom): clusters in their faces, those of a
  // right-to-left word in a fallback face lending it to the neutrals after it, common ones in the
  // script before them; each run shaped with the text before aTo as context and given to aRun.
  std::vector<TCluster> tailClusters;
  TUtf16 tailText;
  std::vector<int32_t> tailCharAt;
  auto shapeApart = [&](size_t aFrom, size_t aTo, const std::vector<uint8_t>& aLevels, auto&& aRun) {
    ToUtf16(std::string_view(text).substr(bytes[aFrom], bytes[aTo] - bytes[aFrom]), tailText);
    // The character of each code unit (both halves of a surrogate pair), and of the end.
    tailCharAt.assign(tailText.units.size() + 1, static_cast<int32_t>(aTo - aFrom));
    for (size_t k = aFrom; k < aTo; ++k) {
      const size_t u = units[k] - units[aFrom];
      tailCharAt[u] = static_cast<int32_t>(k - aFrom);
      if (aFirst[k] > 0xFFFF && u + 1 < tailText.units.size()) tailCharAt[u + 1] = static_cast<int32_t>(k - aFrom);
    }
    tailClusters.clear();
    for (size_t k = aFrom; k < aTo;) {
      size_t end = k + 1;
      while (end < aTo && !boundary[end]) ++end;
      hb_script_t script = HB_SCRIPT_COMMON;
      for (size_t i = k; i < end; ++i)
        if (RealScript(ScriptOf(aFirst[i]))) {
          script = ScriptOf(aFirst[i]);
          break;
        }
      const int32_t to = end == aTo ? static_cast<int32_t>(tailText.units.size()) : static_cast<int32_t>(units[end] - units[aFrom]);
      tailClusters.push_back({static_cast<int32_t>(units[k] - units[aFrom]), to,
                              ClusterFace(aPrimary, *loaded, aFirst + k, aFirst + end), script, aLevels[k - aFrom]});
      k = end;
    }
    BorrowWordFaces(tailClusters, tailText, tailCharAt, nullptr);
    hb_script_t last = tailScript(aFrom);
    for (TCluster& cluster : tailClusters) {
      if (RealScript(cluster.script)) last = cluster.script;
      else cluster.script = last;
    }
    const std::string_view context = std::string_view(text).substr(0, bytes[aTo]);
    for (size_t i = 0; i < tailClusters.size();) {
      size_t j = i + 1;
      const TCluster& first = tailClusters[i];
      while (j < tailClusters.size() && tailClusters[j].face == first.face && tailClusters[j].script == first.script &&
             tailClusters[j].level == first.level)
        ++j;
      segment = TShapedRun{};
      ShapeSegment(context, bytes[aFrom] + tailText.bytes[static_cast<size_t>(first.from)],
                   bytes[aFrom] + tailText.bytes[static_cast<size_t>(tailClusters[j - 1].to)], first.face, first.script,
                   first.level, segment);
      aRun(segment);
      i = j;
    }
  };
  std::vector<uint8_t> tailLevels;
  // Into tailLevels, the levels of [aFrom, aTo) as the prefix alone gives them, where isolates that
  // close among them before aTrail keep the levels the whole text gives their insides (and what a
  // segment separator inside one sets before it) and the rest take aLevel before aTrail,
  // aTrailLevel from there; false where a character of a script of its own lies outside those
  // isolates. aInside tells whether any character kept its level so.
  auto apartLevels = [&](size_t aFrom, size_t aTo, size_t aTrail, uint8_t aLevel, uint8_t aTrailLevel, bool& aInside) {
    aInside = false;
    tailLevels.clear();
    for (size_t i = aFrom, depth = 0; i < aTo; ++i) {
      const UCharDirection d = directions.Class(i);
      const bool closes = d == U_POP_DIRECTIONAL_ISOLATE && depth == 1;
      const bool content = (i < aTrail && depth > 0 && !closes) || directions.Separated(i);
      if (Initiator(d)) ++depth;
      else if (d == U_POP_DIRECTIONAL_ISOLATE && depth > 0) --depth;
      if (!content && RealScript(ScriptOf(aFirst[i]))) return false;
      aInside = aInside || content;
      tailLevels.push_back(content ? levels.units[units[i]] : i < aTrail ? aLevel : aTrailLevel);
    }
    // What X9 takes out takes the level of the character after it (at the end of an isolate's
    // inside, its terminator's).
    for (size_t k = tailLevels.size(); k-- > 1;)
      if (Removed(directions.Class(aFrom + k - 1))) tailLevels[k - 1] = tailLevels[k];
    return true;
  };
  // Common characters before the first of another script take the script before them: shaping
  // such neutrals apart needs one there.
  auto scriptBeforeThem = [&](size_t aFrom) {
    tailScript(aFrom);
    return scriptBefore[aFrom] != HB_SCRIPT_COMMON;
  };
  // A prefix told with its last neutrals shaped apart: its cut, the cut before them, and their runs.
  auto tailedAt = [](size_t aCut, size_t aFrom, uint32_t aFirst, uint32_t aCount, TPart aLast) {
    TTailed t;
    t.cut = static_cast<uint32_t>(aCut);
    t.from = static_cast<uint32_t>(aFrom);
    t.first = aFirst;
    t.count = aCount;
    t.last = aLast;
    return t;
  };
  auto shapeTail = [&](size_t c, const TPrefixDirections::TTailFix& fix) {
    if (!tailAllowed(fix)) return;
    // Real scripts only inside isolates that close among the neutrals: those keep the levels the
    // whole text gives them; the neutrals around them take the level they take alone.
    bool inside = false;
    if (!apartLevels(fix.from, c, fix.trail, fix.level, fix.paragraphLevel, inside)) return;
    TTailed tailed = tailedAt(c, fix.from, static_cast<uint32_t>(tails_.size()), 0, {});
    if (inside) {
      if (!scriptBeforeThem(fix.from)) return;
      shapeApart(fix.from, c, tailLevels, [&](const TShapedRun& run) { tails_.push_back({run.face, run.level, run.advance}); });
    } else {
      shapeNeutrals(fix.from, c, fix.trail, fix, c,
                    [&](size_t, const TShapedRun& run) { tails_.push_back({run.face, run.level, run.advance}); });
    }
    tailed.last = tails_.back();
    tails_.pop_back();
    tailed.count = static_cast<uint32_t>(tails_.size()) - tailed.first;
    tailed_.push_back(tailed);
  };
  // The cuts that end the neutrals after one strong character further and further on, none of them
  // set by L1 (a line's end between two emoji, say): the neutrals are shaped once, up to the last
  // of those cuts, and each cut's neutrals are told from that shaping as the line's are from the
  // line's (the runs before the one it cuts, and that one where HarfBuzz lets it be cut), so that a
  // long run of neutrals costs one shaping however many cuts end in it.
  std::vector<size_t> group;
  TPrefixDirections::TTailFix groupFix;
  struct TCutAt {
    int64_t advance;
    bool safe;
  };
  std::vector<TCutAt> within;  // per character of the group's neutrals after the first
  // Per character inside a run of neutrals shaped apart from aFrom on, into within: the advance
  // before it and whether the run may be cut there, as for the line's runs; its end is a cut.
  auto noteCuts = [&](const TShapedRun& aRun, size_t aFrom) {
    std::vector<TShapedGlyph> glyphs = aRun.glyphs;
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const TShapedGlyph& a, const TShapedGlyph& b) { return a.cluster < b.cluster; });
    const size_t runFrom = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), aRun.begin) - bytes.begin());
    const size_t runTo = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), aRun.end) - bytes.begin());
    size_t g = 0;
    int64_t advance = 0;
    for (size_t c = runFrom + 1; c <= runTo; ++c) {
      for (; g < glyphs.size() && glyphs[g].cluster < bytes[c]; ++g) advance += glyphs[g].advance;
      bool starts = false, unsafe = false;
      for (size_t h = g; h < glyphs.size() && glyphs[h].cluster == bytes[c]; ++h) {
        starts = true;
        unsafe = unsafe || glyphs[h].unsafeToBreak;
      }
      within[c - aFrom] = {c == runTo ? aRun.advance : advance, c == runTo || (starts && !unsafe)};
    }
  };
  auto tellGroup = [&] {
    if (group.empty()) return;
    const size_t from = groupFix.from;
    if (!tailAllowed(groupFix)) {
      group.clear();
      return;
    }
    // The neutrals have no script of their own up to to.
    size_t to = from;
    while (to < group.back() && !RealScript(ScriptOf(aFirst[to]))) ++to;
    within.assign(to - from + 1, TCutAt{0, false});
    const uint32_t first = static_cast<uint32_t>(tails_.size());
    std::vector<uint32_t> runAt;  // per run of the neutrals: its first character
    if (to > from) {
      shapeNeutrals(from, to, to, groupFix, to, [&](size_t aRunFrom, const TShapedRun& run) {
        runAt.push_back(static_cast<uint32_t>(aRunFrom));
        tails_.push_back({run.face, run.level, run.advance});
        noteCuts(run, from);
      });
    }
    size_t run = 0;
    for (size_t c : group) {
      if (c > to) break;
      while (run + 1 < runAt.size() && runAt[run + 1] < c) ++run;
      const TCutAt& at = within[c - from];
      if (!at.safe || !boundary[c] ||
          !joinsNothingAfter(c))
        continue;
      const TPart& cut = tails_[first + run];
      tailed_.push_back(tailedAt(c, from, first, static_cast<uint32_t>(run), TPart{cut.face, cut.level, at.advance}));
    }
    group.clear();
  };
  // The cuts that end the neutrals after one strong character further and further on where those
  // are many and either hold closed isolates or end in what L1 sets (blanks and isolates'
  // terminators at the paragraph's level): the neutrals, with the isolates' insides at their own
  // levels, are shaped once up to the last of those cuts, and each cut is told from that shaping
  // cut where L1 starts (as the line's runs are cut, see tellGroup), then what L1 sets shaped
  // apart: a few characters per cut, so that isolates with a blank between each cost one shaping
  // however many cuts follow them. What L1 sets at the level of the neutrals runs on with them:
  // such a cut is told from the shaping cut at its end.
  struct TLongCut {
    size_t cut;
    TPrefixDirections::TTailFix fix;
  };
  std::vector<TLongCut> longGroup;
  auto tellLongGroup = [&] {
    if (longGroup.empty()) return;
    const TPrefixDirections::TTailFix& fix = longGroup.front().fix;
    const size_t from = fix.from, to = longGroup.back().cut;
    bool inside = false;
    if (!apartLevels(from, to, to, fix.level, fix.level, inside) || (inside && !scriptBeforeThem(from))) {
      longGroup.clear();
      return;
    }
    within.assign(to - from + 1, TCutAt{0, false});
    const uint32_t first = static_cast<uint32_t>(tails_.size());
    std::vector<uint32_t> runAt;  // per run of the neutrals: its first character
    shapeApart(from, to, tailLevels, [&](const TShapedRun& run) {
      const size_t runFrom = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), run.begin) - bytes.begin());
      runAt.push_back(static_cast<uint32_t>(runFrom));
      tails_.push_back({run.face, run.level, run.advance});
      noteCuts(run, from);
    });
    std::vector<uint8_t> trailLevels;
    for (const TLongCut& at : longGroup) {
      const size_t c = at.cut;
      // Where the shaping is cut: where L1 starts, or at the cut where L1 sets nothing or the
      // level the neutrals have (not where it sets characters inside an isolate that closes at the
      // cut, which the shaping gives their isolate's level).
      bool runsOn = at.fix.level == at.fix.paragraphLevel;
      for (size_t k = std::max(at.fix.trail, from); runsOn && k < c; ++k) runsOn = tailLevels[k - from] == at.fix.paragraphLevel;
      const size_t u = runsOn ? c : at.fix.trail;
      if (u <= from || !within[u - from].safe || !boundary[u] || !joinsNothingAfter(u) || !tailAllowed(at.fix)) continue;
      size_t run = 0;
      while (run + 1 < runAt.size() && runAt[run + 1] < u) ++run;
      const TPart& cut = tails_[first + run];
      TTailed tailed = tailedAt(c, from, first, static_cast<uint32_t>(run), TPart{cut.face, cut.level, within[u - from].advance});
      if (u < c) {
        trailLevels.assign(c - u, at.fix.paragraphLevel);
        tailed.trailFirst = static_cast<uint32_t>(tails_.size());
        shapeApart(u, c, trailLevels, [&](const TShapedRun& r) { tails_.push_back({r.face, r.level, r.advance}); });
        tailed.trailCount = static_cast<uint32_t>(tails_.size()) - tailed.trailFirst;
      }
      tailed_.push_back(tailed);
    }
    longGroup.clear();
  };
  for (size_t c = 1; c < n; ++c) {
    const bool safe = cuts_[c];
    cuts_[c] = false;
    if (!boundary[c]) continue;
    TPrefixDirections::TTailFix fix;
    if (directions.Holds(c, &fix)) {
      cuts_[c] = safe && c >= firstScript && joinsNothingAfter(c);
    } else if (fix.from < c && c >= firstScript) {
      // A few neutrals around isolates are shaped apart one cut at a time, as are those that L1
      // sets in part; many, once for all their cuts.
      constexpr size_t kFewNeutrals = 64;
      bool isolates = false;
      for (size_t i = fix.from; fix.trail >= c && c - fix.from <= kFewNeutrals && i < c && !isolates; ++i)
        isolates = Initiator(directions.Class(i));
      if (c - fix.from > kFewNeutrals && (fix.trail < c || fix.isolates)) {
        if (!longGroup.empty() && (longGroup.front().fix.from != fix.from || longGroup.front().fix.level != fix.level))
          tellLongGroup();
        if (!aAsked || aAsked[c]) longGroup.push_back({c, fix});
      } else if (fix.trail < c || isolates || fix.isolates) {
        if (!aAsked || aAsked[c]) shapeTail(c, fix);
      } else {
        if (!group.empty() && (groupFix.from != fix.from || groupFix.level != fix.level)) tellGroup();
        groupFix = fix;
        group.push_back(c);
      }
    }
  }
  tellGroup();
  tellLongGroup();
  // The cuts a few characters into a paragraph whose direction comes after them: the paragraphs
  // before it from the one shaping, and that part of it from a shaping of it with the paragraph
  // before it (see PartialParagraph), where one shaping tells the paragraphs before the part, both
  // run both ways (so that ICU resolves them in full, not as running one way only) and a character
  // of a script of its own in the paragraph before sets the script of what follows. Where the
  // part's first run goes on from the paragraph before (at the level of both), the prefix is told
  // from where that run starts, inside that paragraph.
  struct TDirections {
    bool ltr = false, rtl = false;
    void Add(UCharDirection d) {
      ltr = ltr || d == U_LEFT_TO_RIGHT;
      rtl = rtl || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
    }
  };
  // What the paragraphs before the part hold, kept for the cuts of one part.
  size_t scannedFrom = SIZE_MAX, scannedTo = 0;
  TDirections scannedDirections;
  bool scannedScript = false;
  for (size_t c = 1; c < n; ++c) {
    size_t start = 0, before = 0;
    if (cuts_[c] || !boundary[c] || c < firstScript || (aAsked && !aAsked[c]) ||
        !directions.PartialParagraph(c, start, before) || !cuts_[start])
      continue;
    if (scannedFrom != before || scannedTo != start) {
      scannedFrom = before;
      scannedTo = start;
      scannedDirections = TDirections{};
      scannedScript = false;
      for (size_t i = before; i < start; ++i) {
        scannedDirections.Add(directions.Class(i));
        scannedScript = scannedScript || RealScript(ScriptOf(aFirst[i]));
      }
    }
    TDirections both = scannedDirections;
    for (size_t i = start; i < c; ++i) both.Add(directions.Class(i));
    if (!both.ltr || !both.rtl || !scannedScript) continue;
    const std::shared_ptr<const TShapedText> part =
        ShapeText(std::string_view(text).substr(bytes[before], bytes[c] - bytes[before]), aPrimary);
    std::vector<const TShapedRun*> after;
    const uint32_t at = bytes[start] - bytes[before];
    uint32_t first = UINT32_MAX;  // where the run that holds the part's first character starts
    for (const TShapedRun& run : part->runs)
      if (run.end > at) {
        after.push_back(&run);
        first = std::min(first, run.begin);
      }
    if (after.empty() || first == 0) continue;
    const size_t from = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), bytes[before] + first) - bytes.begin());
    // The runs before it: the whole text's, cut there (the paragraphs before the part resolve alone
    // as the whole text's do: one shaping tells the prefix that ends with them).
    if (from <= before || from > start || bytes[from] != bytes[before] + first || !shapingCuts[from] ||
        !boundary[from])
      continue;
    std::sort(after.begin(), after.end(), [](const TShapedRun* a, const TShapedRun* b) { return a->begin < b->begin; });
    // The separator before the part in a face lent by a right-to-left word (see BorrowWordFaces):
    // what follows it decides, and the part alone may end that word's stretch.
    if (runs_[runOf_[start - 1]].face != ClusterFace(aPrimary, *loaded, aFirst + start - 1, aFirst + start)) continue;
    TTailed tailed = tailedAt(c, from, static_cast<uint32_t>(tails_.size()), 0, {});
    const uint32_t run = runOf_[from - 1];
    tailed.ownCut = true;
    tailed.whole = run;
    tailed.before = TPart{runs_[run].face, runs_[run].level, before_[from]};
    for (const TShapedRun* run : after) tails_.push_back({run->face, run->level, run->advance});
    tailed.last = tails_.back();
    tails_.pop_back();
    tailed.count = static_cast<uint32_t>(tails_.size()) - tailed.first;
    tailed_.push_back(tailed);
  }
  // The cuts among blanks and punctuation after a right-to-left word in a fallback face that the
  // whole text keeps in their own faces (what follows them decides, see BorrowWordFaces), but a
  // prefix that ends among them gives the word's face: they run on with the word there. Told where
  // their levels are the whole text's (and so the word's): the word's run cut after it, and the
  // neutrals up to the cut from one shaping of them in its face, as one part.
  for (const auto& [after, upTo] : levels.untold) {
    const size_t from = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), after) - bytes.begin());
    const size_t to = static_cast<size_t>(std::upper_bound(bytes.begin(), bytes.end(), upTo) - bytes.begin()) - 1;
    if (from == 0 || from >= to || to > n || bytes[from] != after || !cuts_[from] || !boundary[from]) continue;
    const uint32_t word = runOf_[from - 1];
    const TPart& run = runs_[word];
    if (!(run.level & 1) || !run.face) continue;
    segment = TShapedRun{};
    ShapeSegment(std::string_view(text).substr(0, bytes[to]), bytes[from], bytes[to], run.face, tailScript(from), run.level,
                 segment);
    within.assign(to - from + 1, TCutAt{0, false});
    noteCuts(segment, from);
    for (size_t c = from + 1; c <= to && c < n; ++c) {
      size_t index = 0;
      TPrefixDirections::TSegment inside;
      if (cuts_[c] || !boundary[c] || c < firstScript || (aAsked && !aAsked[c]) || !within[c - from].safe ||
          !joinsNothingAfter(c) || directions.Segment(c, inside, index) || !directions.Holds(c))
        continue;
      TTailed tailed = tailedAt(c, from, static_cast<uint32_t>(tails_.size()), 0, {});
      tailed.ownCut = true;
      tailed.whole = word;
      tailed.before = TPart{run.face, run.level, before_[from] + within[c - from].advance};
      tailed_.push_back(tailed);
    }
  }
  // The cuts of the groups and those told one by one, in one order.
  std::sort(tailed_.begin(), tailed_.end(), [](const TTailed& a, const TTailed& b) { return a.cut < b.cut; });
  // Cuts inside an isolate whose outer neutrals resolve alone at another level: those neutrals
  // shaped apart once per isolate (with the initiator, its last), the runs before them as the cut
  // before them gives them, and the isolate's from the one shaping (it starts a run there). Where
  // that cannot be told, neither can the cut.
  TPrefixDirections::TSegment outer;
  struct TShapedSegment {
    bool shaped = false;
    bool ok = false;
    TMiddle middle;
  };
  std::vector<TShapedSegment> shapedSegments(directions.SegmentCount());
  // Isolates whose neutrals start at one place (after one strong character, at one level): each
  // later one's neutrals run on from an earlier one's, over that isolate, closed among them. Their
  // neutrals are shaped once up to the last initiator, with the insides of the isolates among them
  // at their own levels, and each isolate's are the runs of that shaping up to its initiator, which
  // ends a run there (its isolate's inside lies at another level): so that thousands of isolates
  // after one strong character cost one shaping. Where the characters after an initiator could
  // change the glyphs before it (Arabic joining) or the shaping gives no run end there, its
  // neutrals are shaped on their own, if not too many.
  struct TSegmentGroup {
    uint32_t last = 0;              // the segment whose initiator comes last
    bool shaped = false;
    uint32_t first = 0;             // its runs in tails_
    std::vector<size_t> runEnds;    // per run: where it ends
  };
  std::vector<TSegmentGroup> segmentGroups;
  std::vector<uint32_t> groupOf(directions.SegmentCount());
  {
    // A lone bracket's segment forms a group of its own.
    std::map<std::tuple<size_t, uint8_t, size_t>, uint32_t> groupAt;
    for (size_t k = 0; k < directions.SegmentCount(); ++k) {
      const TPrefixDirections::TSegment& segment = directions.SegmentOf(k);
      const auto [at, added] = groupAt.try_emplace({segment.from, segment.level, segment.bracket ? k : SIZE_MAX},
                                                   static_cast<uint32_t>(segmentGroups.size()));
      if (added) {
        segmentGroups.emplace_back();
        segmentGroups.back().last = static_cast<uint32_t>(k);
      }
      groupOf[k] = at->second;
      uint32_t& last = segmentGroups[at->second].last;
      if (directions.SegmentOf(last).to < segment.to) last = static_cast<uint32_t>(k);
    }
  }
  // The runs of the neutrals of segment aIndex from its group's shaping: false where that does not
  // tell them.
  auto groupRuns = [&](size_t aIndex, TMiddle& aMiddle) {
    TSegmentGroup& group = segmentGroups[groupOf[aIndex]];
    const TPrefixDirections::TSegment& last = directions.SegmentOf(group.last);
    if (!group.shaped) {
      group.shaped = true;
      bool inside = false;
      if (apartLevels(last.from, last.to, last.to - 1, last.level, last.level, inside)) {
        group.first = static_cast<uint32_t>(tails_.size());
        shapeApart(last.from, last.to, tailLevels, [&](const TShapedRun& run) {
          tails_.push_back({run.face, run.level, run.advance});
          group.runEnds.push_back(static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), run.end) - bytes.begin()));
        });
      }
    }
    const size_t to = directions.SegmentOf(aIndex).to;
    const auto end = std::lower_bound(group.runEnds.begin(), group.runEnds.end(), to);
    if (end == group.runEnds.end() || *end != to || (to != last.to && !joinsNothingAfter(to))) return false;
    aMiddle.first = group.first;
    aMiddle.count = static_cast<uint32_t>(end - group.runEnds.begin()) + 1;
    return true;
  };
  constexpr size_t kSegmentChars = 4096;  // the most neutrals shaped apart for one isolate alone
  std::vector<uint32_t> untold;
  // The parts of segment aIndex, shaped once.
  auto shapedSegment = [&](size_t aIndex) -> TShapedSegment& {
    const TPrefixDirections::TSegment& outer = directions.SegmentOf(aIndex);
    TShapedSegment& shaped = shapedSegments[aIndex];
    if (!shaped.shaped) {
      shaped.shaped = true;
      TPrefixDirections::TTailFix fix;
      fix.strong = outer.strong;
      fix.from = outer.from;
      fix.level = outer.level;
      size_t beforeWhole = 0;
      if (outer.to < n && runOf_[outer.to - 1] != runOf_[outer.to] && tailAllowed(fix) &&
          Cut(outer.from, beforeWhole, shaped.middle.last)) {
        shaped.middle.whole = static_cast<uint32_t>(beforeWhole);
        shaped.middle.resume = runOf_[outer.to];
        // Common characters among isolates' insides take the script before the neutrals.
        const bool scripted = !outer.isolates || scriptBeforeThem(outer.from);
        if (scripted && groupRuns(aIndex, shaped.middle)) {
          shaped.ok = true;
        } else if (scripted && outer.to - outer.from <= kSegmentChars) {
          shaped.ok = true;
          shaped.middle.first = static_cast<uint32_t>(tails_.size());
          bool inside = false;
          if (!outer.isolates) {
            shapeNeutrals(outer.from, outer.to, outer.to, fix, outer.to,
                          [&](size_t, const TShapedRun& run) { tails_.push_back({run.face, run.level, run.advance}); });
          } else if (apartLevels(outer.from, outer.to, outer.to - 1, outer.level, outer.level, inside)) {
            // The insides of the isolates among the neutrals keep the levels the whole text gives
            // them (the initiator, last, opens none).
            shapeApart(outer.from, outer.to, tailLevels, [&](const TShapedRun& run) { tails_.push_back({run.face, run.level, run.advance}); });
          } else {
            shaped.ok = false;
          }
          shaped.middle.count = static_cast<uint32_t>(tails_.size()) - shaped.middle.first;
        }
      }
      // A lone bracket's neutrals may take the level of the run before or after them, which the
      // prefix alone then runs on with them: their sum is that run's advance only in faces whose
      // units are the primary face's (the measurement scales each run's advance on its own).
      if (shaped.ok && outer.bracket) {
        const TPart& before = runs_[runOf_[outer.from - 1]];
        const TPart& after = runs_[shaped.middle.resume];
        const TPart& first = shaped.middle.count > 0 ? tails_[shaped.middle.first] : before;
        const TPart& end = shaped.middle.count > 0 ? tails_[shaped.middle.first + shaped.middle.count - 1] : after;
        auto scaled = [&](const TPart& a, const TPart& b) {
          return a.face == b.face && a.level == b.level && a.face->unitsPerEm != aPrimary->unitsPerEm;
        };
        shaped.ok = shaped.middle.count > 0 && !scaled(before, first) && !scaled(end, after);
      }
    }
    return shaped;
  };
  std::vector<const TMiddle*> chain;  // the parts of one cut, innermost first
  for (size_t c = 1, index = 0; c < n; ++c) {
    if (!directions.Segment(c, outer, index)) continue;
    size_t whole = 0;
    TPart last;
    TTail tail;
    if (!Cut(c, whole, last, tail)) continue;
    // Each part stands for runs that end before the next one's (or the cut's) own.
    chain.clear();
    bool ok = true;
    size_t end = whole;
    for (size_t k = index + 1; k != 0 && ok; k = directions.SegmentParent(k - 1)) {
      const TShapedSegment& shaped = shapedSegment(k - 1);
      ok = shaped.ok && c > directions.SegmentOf(k - 1).to && end >= shaped.middle.resume;
      end = shaped.middle.whole;
      chain.push_back(&shaped.middle);
    }
    if (ok) {
      for (auto m = chain.rbegin(); m != chain.rend(); ++m) {
        middleCuts_.push_back(static_cast<uint32_t>(c));
        middles_.push_back(**m);
      }
    } else {
      cuts_[c] = false;
      untold.push_back(static_cast<uint32_t>(c));
    }
  }
  if (!untold.empty())
    tailed_.erase(std::remove_if(tailed_.begin(), tailed_.end(),
                                 [&](const TTailed& t) { return std::binary_search(untold.begin(), untold.end(), t.cut); }),
                  tailed_.end());
  if (n > kScratchChars) scratch = TPrefixScratch{};
}

std::span<const TShapedPrefixes::TMiddle> TShapedPrefixes::Middles(size_t aChars) const {
  const auto range = std::equal_range(middleCuts_.begin(), middleCuts_.end(), static_cast<uint32_t>(std::min<size_t>(aChars, UINT32_MAX)));
  return std::span<const TMiddle>(middles_).subspan(static_cast<size_t>(range.first - middleCuts_.begin()),
                                                   static_cast<size_t>(range.second - range.first));
}

bool TShapedPrefixes::Cut(size_t aChars, size_t& aWhole, TPart& aLast, TTail& aTail) const {
  aTail = TTail{};
  const auto t = std::lower_bound(tailed_.begin(), tailed_.end(), aChars,
                                  [](const TTailed& a, size_t aCut) { return a.cut < aCut; });
  if (t != tailed_.end() && t->cut == aChars) {
    if (t->ownCut) {
      aWhole = t->whole;
      aLast = t->before;
    } else if (!Cut(t->from, aWhole, aLast)) {
      return false;
    }
    aTail = TTail{t->first, t->count, t->last, t->trailFirst, t->trailCount};
    return true;
  }
  return Cut(aChars, aWhole, aLast);
}

bool TShapedPrefixes::Cut(size_t aChars, size_t& aWhole, TPart& aLast) const {
  if (aChars >= cuts_.size() || !cuts_[aChars]) return false;
  if (aChars == 0) {
    aWhole = 0;
    aLast = TPart{};
    return true;
  }
  const uint32_t run = runOf_[aChars - 1];
  if (run >= runs_.size()) return false;
  aWhole = run;
  aLast = {runs_[run].face, runs_[run].level, before_[aChars]};
  return true;
}

uint32_t NominalGlyph(const TShapeFace* aFace, char32_t aChar) {
  const TLoadedFace* loaded = Loaded(aFace);
  return loaded ? loaded->Glyph(aChar) : 0;
}

const std::vector<char16_t>& LowestCharOfGlyphs(const TShapeFace* aFace) {
  thread_local std::map<const TShapeFace*, std::vector<char16_t>> kept;
  auto it = kept.find(aFace);
  if (it != kept.end()) return it->second;
  std::vector<char16_t> lowest;
  if (const TLoadedFace* loaded = Loaded(aFace)) {
    lowest.assign(hb_face_get_glyph_count(loaded->hbFace), 0);
    hb_set_t* chars = hb_set_create();
    hb_face_collect_unicodes(loaded->hbFace, chars);
    // Ascending: the first character met for a glyph is its lowest.
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(chars, &c) && c < 0x10000;) {
      hb_codepoint_t g = 0;
      if (hb_font_get_nominal_glyph(loaded->font, c, &g) && g < lowest.size() && lowest[g] == 0)
        lowest[g] = static_cast<char16_t>(c);
    }
    hb_set_destroy(chars);
    // A tab the face lacks takes the blank's glyph.
    hb_codepoint_t blank = 0, tab = 0;
    if (!hb_font_get_nominal_glyph(loaded->font, 0x09, &tab) && hb_font_get_nominal_glyph(loaded->font, 0x20, &blank) &&
        blank < lowest.size())
      lowest[blank] = 0x09;
  }
  return kept.emplace(aFace, std::move(lowest)).first->second;
}

std::string FaceTable(const TShapeFace* aFace, const char (&aTag)[5]) {
  const TLoadedFace* loaded = Loaded(aFace);
  if (!loaded) return {};
  hb_blob_t* blob = hb_face_reference_table(loaded->hbFace, HB_TAG(aTag[0], aTag[1], aTag[2], aTag[3]));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::string out(data ? data : "", data ? length : 0);
  hb_blob_destroy(blob);
  return out;
}

TColorGlyph ColorGlyphPicture(const TShapeFace* aFace, uint32_t aGlyph) {
  TColorGlyph out;
  const TLoadedFace* loaded = Loaded(aFace);
  if (!loaded) return out;
  hb_blob_t* blob = hb_ot_color_glyph_reference_png(loaded->font, aGlyph);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  hb_glyph_extents_t extents{};
  if (data && length > 0 && hb_font_get_glyph_extents(loaded->font, aGlyph, &extents)) {
    out.png.assign(data, length);
    out.left = extents.x_bearing;
    out.top = extents.y_bearing;
    out.width = extents.width;
    out.height = -extents.height;
  }
  hb_blob_destroy(blob);
  return out;
}

std::vector<TOutlineStep> GlyphOutlineSteps(const TShapeFace* aFace, uint32_t aGlyph) {
  using S = TOutlineStep;
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    static constexpr auto add = [](void* aSteps, S aStep) {
      static_cast<std::vector<S>*>(aSteps)->push_back(aStep);
    };
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          add(d, S{S::kMove, {x}, {y}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          add(d, S{S::kLine, {x}, {y}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
          add(d, S{S::kQuad, {cx, x}, {cy, y}});
        }, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) { add(d, S{S::kCubic, {c1x, c2x, x}, {c1y, c2y, y}}); }, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { add(d, S{S::kClose}); }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  std::vector<S> steps;
  const TLoadedFace* loaded = Loaded(aFace);
  if (loaded) hb_font_get_glyph_shape(loaded->font, aGlyph, funcs, &steps);
  return steps;
}

void ClearShapeCache() {
  TThreadShaper& s = Shaper();
  s.cache.clear();
  s.cachedBytes = 0;
}

int UniformParagraphLevel(std::u16string_view aUnits) {
  int uniform = -1;
  int level = -1;  // the paragraph's, once its first strong character is found
  int isolates = 0;
  constexpr int kDeepest = 120;
  auto endParagraph = [&] {
    const int paragraph = level < 0 ? 0 : level;
    if (uniform >= 0 && paragraph != uniform) return false;
    uniform = paragraph;
    level = -1;
    isolates = 0;
    return true;
  };
  const size_t n = aUnits.size();
  for (size_t i = 0; i < n;) {
    UChar32 c = 0;
    U16_NEXT(aUnits.data(), i, n, c);
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT:
        if (level < 0 && isolates == 0) level = 0;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (level < 0 && isolates == 0) level = 1;
        break;
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
        if (++isolates > kDeepest) return -1;
        break;
      case U_POP_DIRECTIONAL_ISOLATE:
        if (isolates > 0) --isolates;
        break;
      case U_BLOCK_SEPARATOR:
        // A CR LF pair is one separator.
        if (c == 0x0D && i < n && aUnits[i] == 0x0A) break;
        if (!endParagraph()) return -1;
        break;
      default: break;
    }
  }
  // The last paragraph, unless a separator ended it.
  if ((n == 0 || u_charDirection(static_cast<UChar32>(aUnits[n - 1])) != U_BLOCK_SEPARATOR) && !endParagraph())
    return -1;
  return uniform;
}

std::vector<uint32_t> GraphemeBoundaries(std::string_view aText) {
  const TUtf16 t = ToUtf16(aText);
  std::vector<uint32_t> out;
  for (int32_t u : ClusterStarts(t.units)) out.push_back(t.bytes[static_cast<size_t>(u)]);
  if (out.empty()) out.push_back(0);
  return out;
}

}  // namespace pnd
