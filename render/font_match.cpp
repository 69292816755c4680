#include "render/font_match.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <mutex>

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

// fontconfig keeps one process-wide configuration; its matching is serialised here so that
// measuring threads never depend on how thread-safe the installed library version is.
std::mutex& FontconfigMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::string MapFontFamily(std::string_view family) {
  for (const TFamilyAlias& alias : kFamilyAliases)
    if (SameTextAscii(alias.from, family)) return std::string(alias.to);
  return std::string(family);
}

void InitFontMatching() {
  std::lock_guard<std::mutex> lock(FontconfigMutex());
  FcInit();
}

TFontFile MatchFontFile(std::string_view family, bool bold, bool italic) {
  const std::string mapped = MapFontFamily(family);
  TFontFile result;

  std::lock_guard<std::mutex> lock(FontconfigMutex());
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  if (!mapped.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(mapped.c_str()));
  // A second family value makes the default sans face the answer for a family that is missing,
  // instead of whatever the configuration ranks first.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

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

}  // namespace pnd
