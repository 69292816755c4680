#include "component/sfnt_subset.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <utility>

#include <hb-subset.h>
#include <hb.h>

namespace pnd {

namespace {

struct THbDelete {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_font_t* p) const { hb_font_destroy(p); }
  void operator()(hb_subset_input_t* p) const { hb_subset_input_destroy(p); }
};
template <typename T>
using THbPtr = std::unique_ptr<T, THbDelete>;

// The source face's tables, each read once: the subsetter asks for some of them several times.
struct TTableSource {
  const TFontTableReader* reader;
  std::map<hb_tag_t, hb_blob_t*> read;
  ~TTableSource() {
    for (auto& [tag, blob] : read) hb_blob_destroy(blob);
  }
};

hb_blob_t* ReadTable(hb_face_t*, hb_tag_t aTag, void* aSource) {
  auto* source = static_cast<TTableSource*>(aSource);
  auto it = source->read.find(aTag);
  if (it == source->read.end()) {
    char tag[5] = {static_cast<char>(aTag >> 24), static_cast<char>(aTag >> 16), static_cast<char>(aTag >> 8),
                   static_cast<char>(aTag), 0};
    auto bytes = std::make_unique<std::string>((*source->reader)(tag));
    // A table the face lacks is HarfBuzz's empty blob: the subsetter takes any other, even of no
    // bytes, for a table present, and fails to cut it.
    hb_blob_t* blob = nullptr;
    if (!bytes->empty() && bytes->size() <= UINT_MAX) {
      std::string* owned = bytes.release();
      blob = hb_blob_create_or_fail(owned->data(), static_cast<unsigned>(owned->size()), HB_MEMORY_MODE_READONLY,
                                    owned, [](void* p) { delete static_cast<std::string*>(p); });
    }
    it = source->read.emplace(aTag, blob ? blob : hb_blob_get_empty()).first;
  }
  return hb_blob_reference(it->second);
}

unsigned TableLength(hb_face_t* aFace, const char* aTag) {
  THbPtr<hb_blob_t> blob(hb_face_reference_table(aFace, hb_tag_from_string(aTag, 4)));
  return hb_blob_get_length(blob.get());
}

// Whether a face has what drawing its glyphs needs: header, metrics and outlines of some kind.
bool Drawable(hb_face_t* aFace) {
  if (TableLength(aFace, "head") < 54 || TableLength(aFace, "maxp") < 6 || TableLength(aFace, "hhea") < 36 ||
      TableLength(aFace, "hmtx") == 0)
    return false;
  return (TableLength(aFace, "glyf") > 0 && TableLength(aFace, "loca") > 0) || TableLength(aFace, "CFF ") > 0 ||
         TableLength(aFace, "CFF2") > 0;
}

// Tables that readers do not use when they are given glyph numbers and positions: the layout
// tables (kept, they would also pull every glyph that a substitution can reach into the subset)
// and the vertical metrics (no glyph is set sideways).
constexpr const char* kDropped[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "morx", "mort", "kerx",
                                    "kern", "vhea", "vmtx", "VORG"};

}  // namespace

std::string SubsetFont(const TFontTableReader& aTables, const std::set<uint32_t>& aGlyphs,
                       const std::set<char32_t>& aChars) {
  TTableSource source{&aTables, {}};
  THbPtr<hb_face_t> face(hb_face_create_for_tables(ReadTable, &source, nullptr));
  if (!Drawable(face.get())) return {};
  const unsigned glyphCount = hb_face_get_glyph_count(face.get());
  THbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) return {};
  // Glyph 0 keeps its outline: a character no face has is drawn as it.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  hb_set_add(glyphs, 0);
  uint32_t last = 0;
  for (uint32_t g : aGlyphs) {
    if (g >= glyphCount) continue;
    hb_set_add(glyphs, g);
    last = std::max(last, g);
  }
  // Only the characters whose own glyphs are kept: the character map names no glyph it lacks.
  THbPtr<hb_font_t> font(hb_font_create(face.get()));
  hb_set_t* chars = hb_subset_input_unicode_set(input.get());
  for (char32_t c : aChars) {
    hb_codepoint_t g = 0;
    if (hb_font_get_nominal_glyph(font.get(), c, &g) && g != 0 && aGlyphs.count(g) != 0) hb_set_add(chars, c);
  }
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : kDropped) hb_set_add(dropped, hb_tag_from_string(tag, 4));

  THbPtr<hb_face_t> subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset || !Drawable(subset.get()) || hb_face_get_glyph_count(subset.get()) <= last) return {};
  THbPtr<hb_blob_t> blob(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  if (data == nullptr || length == 0) return {};
  return std::string(data, length);
}

}  // namespace pnd
