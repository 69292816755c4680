#include "render/text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "foundation/text_encoding.h"

namespace pnd {

namespace {

struct TFamilyAlias {
  std::string_view from;
  std::string_view to;
};

constexpr std::array<TFamilyAlias, 7> kFamilyAliases{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
}};

// Serialises every use of fontconfig's process-wide configuration (see LockFontconfig), so that
// measuring and painting threads never depend on how thread-safe the installed library is.
std::mutex& FontconfigMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::unique_lock<std::mutex> LockFontconfig() { return std::unique_lock<std::mutex>(FontconfigMutex()); }

std::string MapFontFamily(std::string_view family) {
  for (const TFamilyAlias& alias : kFamilyAliases)
    if (SameTextAscii(alias.from, family)) return std::string(alias.to);
  return std::string(family);
}

namespace {

// The generic families fontconfig's configuration expands (into the faces it prefers for each)
// and appends to a name that belongs to none.
constexpr std::array<const char*, 9> kGenericFamilies{
    {"sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math", "fangsong"}};

// Whether two family names are the same as fontconfig compares them: without regard to blanks or
// ASCII case.
bool SameFamilyName(const FcChar8* a, const FcChar8* b) {
  const auto lower = [](FcChar8 c) { return c >= 'A' && c <= 'Z' ? static_cast<FcChar8>(c - 'A' + 'a') : c; };
  for (;; ++a, ++b) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (lower(*a) != lower(*b)) return false;
    if (*a == 0) return true;
  }
}

// The families a pattern names after substitution, in order. Called with the fontconfig lock held.
std::vector<const FcChar8*> FamiliesOf(FcPattern* aPattern) {
  std::vector<const FcChar8*> names;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(aPattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) names.push_back(name);
  return names;
}

FcPattern* SubstitutedFamily(const char* aFamily) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(aFamily));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Where the part of a substituted family list that stands for generic families starts: the
// generic names themselves, and the first face each of them expands into. Read once from the
// configuration. Called with the fontconfig lock held.
const std::vector<std::string>& GenericMarks() {
  static const std::vector<std::string> marks = [] {
    std::vector<std::string> out;
    for (const char* generic : kGenericFamilies) {
      out.emplace_back(generic);
      if (FcPattern* pattern = SubstitutedFamily(generic)) {
        const std::vector<const FcChar8*> names = FamiliesOf(pattern);
        if (!names.empty() && !SameFamilyName(names.front(), reinterpret_cast<const FcChar8*>(generic)))
          out.emplace_back(reinterpret_cast<const char*>(names.front()));
        FcPatternDestroy(pattern);
      }
    }
    return out;
  }();
  return marks;
}

// The installed family that fontconfig's own aliases give a family name that is not installed
// (Bookman to URW Bookman, Zapf Chancery to Z003, ...), else the name itself: a name that
// fontconfig only serves through the generic family it appends to every unknown name keeps the
// engine's own fallback. Called with the fontconfig lock held.
std::string AliasedFamily(const std::string& aFamily) {
  if (aFamily.empty() || aFamily.find('\0') != std::string::npos) return aFamily;
  for (const char* generic : kGenericFamilies)
    if (SameTextAscii(aFamily, generic)) return aFamily;
  FcPattern* pattern = SubstitutedFamily(aFamily.c_str());
  if (!pattern) return aFamily;
  std::string resolved = aFamily;
  const std::vector<const FcChar8*> names = FamiliesOf(pattern);
  // The aliases come before the generic part of the list (the name itself, first, is never a mark;
  // a name that the configuration replaces by a generic one has none).
  size_t aliases = names.size();
  const bool named = !names.empty() && SameFamilyName(names.front(), reinterpret_cast<const FcChar8*>(aFamily.c_str()));
  for (size_t i = named ? 1 : 0; i < names.size() && aliases == names.size(); ++i)
    for (const std::string& mark : GenericMarks())
      if (SameFamilyName(names[i], reinterpret_cast<const FcChar8*>(mark.c_str()))) {
        aliases = i;
        break;
      }
  FcResult status = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &status)) {
    FcChar8* family = nullptr;
    bool found = false;
    for (int f = 0; !found && FcPatternGetString(match, FC_FAMILY, f, &family) == FcResultMatch; ++f)
      for (size_t i = 0; i < aliases && !found; ++i)
        if (SameFamilyName(family, names[i])) {
          found = true;
          // The name itself installed: kept as written.
          if (i > 0 || !named) resolved = reinterpret_cast<const char*>(family);
        }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return resolved;
}

// The family a request asks fontconfig for: the engine's own map first, else fontconfig's aliases.
// Process-wide answers kept per name. Called with the fontconfig lock held.
std::string RequestFamily(std::string_view aFamily) {
  std::string mapped = MapFontFamily(aFamily);
  if (!SameTextAscii(mapped, aFamily)) return mapped;
  static std::map<std::string, std::string> known;
  auto it = known.find(mapped);
  if (it != known.end()) return it->second;
  // Bounded: a document names few families, but hostile input may name any number.
  if (known.size() >= 1024) known.clear();
  std::string resolved = AliasedFamily(mapped);
  known.emplace(std::move(mapped), resolved);
  return resolved;
}

}  // namespace

void InitFontMatching() {
  std::lock_guard<std::mutex> lock(FontconfigMutex());
  FcInit();
}

namespace {

// The pattern of a request, substituted as fontconfig matches it; null when none can be made.
// Called with the fontconfig lock held.
FcPattern* RequestPattern(const std::string& mapped, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (!mapped.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(mapped.c_str()));
  // Further family values make DejaVu Sans, else the default sans face, the answer for a family
  // that is missing, instead of whatever the configuration ranks first: which faces for other
  // scripts are installed then changes nothing for Latin text.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// One face of a request's fallback order and the characters it covers.
struct TSortedFace {
  TFontFile file;
  FcCharSet* chars = nullptr;  // owned
  bool colour = false;         // the face has colour glyphs
};

struct TFallbackOrder {
  std::vector<TSortedFace> faces;
  // Answers already given, by character sequence (the ones without colour faces apart): most
  // texts repeat their few scripts.
  std::map<std::u32string, TFontFile> answers[2];
  ~TFallbackOrder() {
    for (TSortedFace& f : faces)
      if (f.chars) FcCharSetDestroy(f.chars);
  }
};

}  // namespace

bool IgnorableForCover(char32_t c) {
  return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
         c == 0x200B || c == 0x2060 || c == 0xFEFF;
}

namespace {

// The fallback order of a request, made on first use and kept for the process (its faces never
// change; its answers are added under the lock). Called with the fontconfig lock held.
TFallbackOrder& OrderOf(const std::string& aMapped, bool aBold, bool aItalic) {
  static std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<TFallbackOrder>> orders;
  auto key = std::make_tuple(aMapped, aBold, aItalic);
  auto it = orders.find(key);
  if (it != orders.end()) return *it->second;
  auto order = std::make_unique<TFallbackOrder>();
  if (FcPattern* pattern = RequestPattern(aMapped, aBold, aItalic)) {
    FcResult status = FcResultNoMatch;
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &status)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file ||
            FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
          continue;
        TSortedFace face;
        face.file.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch) face.file.index = index;
        // A face the shaper cannot read would only stand in for the primary face.
        if (!OpenTypeFontFile(face.file)) continue;
        FcBool colour = FcFalse;
        face.colour = FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &colour) == FcResultMatch && colour;
        face.chars = FcCharSetCopy(chars);
        order->faces.push_back(std::move(face));
      }
      FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
  }
  return *orders.emplace(std::move(key), std::move(order)).first->second;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

namespace {

// Whether the OpenType font whose table directory starts at aAt in the file holds the tables its
// directory lists: a file cut short (a face file changed since fontconfig listed it) does not.
bool WholeTables(FILE* aFile, long aAt, long aSize) {
  unsigned char head[12];
  if (std::fseek(aFile, aAt, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, aFile) != sizeof head) return false;
  const uint32_t tables = (uint32_t{head[4]} << 8) | head[5];
  if (tables == 0) return false;
  std::vector<unsigned char> records(static_cast<size_t>(tables) * 16);
  if (std::fread(records.data(), 1, records.size(), aFile) != records.size()) return false;
  for (uint32_t t = 0; t < tables; ++t) {
    const unsigned char* r = records.data() + static_cast<size_t>(t) * 16;
    if (uint64_t{BigEndian32(r + 8)} + BigEndian32(r + 12) > static_cast<uint64_t>(aSize)) return false;
  }
  return true;
}

// Whether face aFace of a file is in an OpenType container the file holds whole.
bool ReadOpenTypeFace(const std::string& aPath, uint32_t aFace) {
  FILE* f = std::fopen(aPath.c_str(), "rb");
  if (!f) return false;
  bool ok = false;
  unsigned char head[16] = {};
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, 1, sizeof head, f) == sizeof head) {
    const uint32_t tag = BigEndian32(head);
    if (tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */) {
      ok = aFace == 0 && WholeTables(f, 0, size);
    } else if (tag == 0x74746366u /* ttcf: a collection, with the offset of each face's directory */) {
      unsigned char at[4];
      ok = aFace < BigEndian32(head + 8) && std::fseek(f, 12 + 4 * static_cast<long>(aFace), SEEK_SET) == 0 &&
           std::fread(at, 1, 4, f) == 4 && BigEndian32(at) < static_cast<uint64_t>(size) &&
           WholeTables(f, static_cast<long>(BigEndian32(at)), size);
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace

bool OpenTypeFontFile(const TFontFile& aFile) {
  if (aFile.index < 0) return false;
  // The low 16 bits number the face; the high ones a named instance of a variable face.
  const auto face = static_cast<uint32_t>(aFile.index) & 0xFFFFu;
  static std::mutex m;
  static std::map<std::pair<std::string, uint32_t>, bool> known;
  const std::lock_guard<std::mutex> lock(m);
  auto key = std::make_pair(aFile.path, face);
  auto it = known.find(key);
  if (it == known.end()) it = known.emplace(std::move(key), ReadOpenTypeFace(aFile.path, face)).first;
  return it->second;
}

TFontFile MatchFontFile(std::string_view family, bool bold, bool italic,
                        const std::function<bool(const TFontFile&)>& aUsable) {
  std::string mapped;
  TFontFile first;
  {
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    mapped = RequestFamily(family);
    FcPattern* pattern = RequestPattern(mapped, bold, italic);
    if (!pattern) return first;
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    if (match) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        first.path = reinterpret_cast<const char*>(file);
      int index = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) first.index = index;
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  if (!first.path.empty() && OpenTypeFontFile(first) && (!aUsable || aUsable(first))) return first;
  // The faces fontconfig sorts for the request (the same family's other files first), copied so
  // that aUsable runs without the lock.
  std::vector<TFontFile> sorted;
  {
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    for (const TSortedFace& face : OrderOf(mapped, bold, italic).faces) sorted.push_back(face.file);
  }
  for (const TFontFile& file : sorted)
    if (!(file == first) && (!aUsable || aUsable(file))) return file;
  return TFontFile{};
}

TFontFile FallbackFontFile(std::string_view family, bool bold, bool italic, const char32_t* aFirst,
                           const char32_t* aLast, bool aNoColour) {
  std::lock_guard<std::mutex> lock(FontconfigMutex());
  const std::string mapped = RequestFamily(family);
  TFallbackOrder& order = OrderOf(mapped, bold, italic);
  std::map<std::u32string, TFontFile>& answers = order.answers[aNoColour ? 1 : 0];
  std::u32string wanted(aFirst, aLast);
  auto known = answers.find(wanted);
  if (known != answers.end()) return known->second;
  TFontFile result;
  for (const TSortedFace& face : order.faces) {
    if (aNoColour && face.colour) continue;
    bool covers = true;
    for (char32_t c : wanted)
      if (!IgnorableForCover(c) && !FcCharSetHasChar(face.chars, c)) {
        covers = false;
        break;
      }
    if (covers) {
      result = face.file;
      break;
    }
  }
  // Bounded: a document's texts bring few distinct clusters, but a hostile one may bring many.
  if (answers.size() >= 65536) answers.clear();
  answers.emplace(std::move(wanted), result);
  return result;
}

}  // namespace pnd
