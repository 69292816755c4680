#include "render/font_match.h"

#include <fontconfig/fontconfig.h>

#include <array>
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

TFontFile MatchFontFile(std::string_view family, bool bold, bool italic) {
  const std::string mapped = MapFontFamily(family);
  TFontFile result;

  std::lock_guard<std::mutex> lock(FontconfigMutex());
  FcPattern* pattern = RequestPattern(mapped, bold, italic);
  if (!pattern) return result;

  FcResult status = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &status);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

TFontFile FallbackFontFile(std::string_view family, bool bold, bool italic, const char32_t* aFirst,
                           const char32_t* aLast, bool aNoColour) {
  static std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<TFallbackOrder>> orders;
  const std::string mapped = MapFontFamily(family);
  std::lock_guard<std::mutex> lock(FontconfigMutex());
  auto key = std::make_tuple(mapped, bold, italic);
  auto it = orders.find(key);
  if (it == orders.end()) {
    auto order = std::make_unique<TFallbackOrder>();
    if (FcPattern* pattern = RequestPattern(mapped, bold, italic)) {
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
          FcBool colour = FcFalse;
          face.colour = FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &colour) == FcResultMatch && colour;
          face.chars = FcCharSetCopy(chars);
          order->faces.push_back(std::move(face));
        }
        FcFontSetDestroy(set);
      }
      FcPatternDestroy(pattern);
    }
    it = orders.emplace(std::move(key), std::move(order)).first;
  }
  TFallbackOrder& order = *it->second;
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
