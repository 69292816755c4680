#include "component/sfnt_subset.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace pnd {

namespace {

uint32_t Get16(const std::string& s, size_t at) {
  if (at + 2 > s.size()) return 0;
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 8) | static_cast<uint8_t>(s[at + 1]);
}

uint32_t Get32(const std::string& s, size_t at) {
  if (at + 4 > s.size()) return 0;
  return (Get16(s, at) << 16) | Get16(s, at + 2);
}

void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v >> 16);
  Put16(s, v & 0xFFFF);
}

void Set16(std::string& s, size_t at, uint32_t v) {
  if (at + 2 > s.size()) return;
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

void Set32(std::string& s, size_t at, uint32_t v) {
  Set16(s, at, v >> 16);
  Set16(s, at + 2, v & 0xFFFF);
}

uint32_t Checksum(const std::string& s) {
  uint32_t sum = 0;
  for (size_t i = 0; i < s.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// The OpenType file of the tables, sorted by tag, with their checksums and the head table's
// whole-file adjustment.
std::string Assemble(uint32_t aVersion, std::vector<std::pair<std::string, std::string>> aTables) {
  std::sort(aTables.begin(), aTables.end());
  const uint32_t n = static_cast<uint32_t>(aTables.size());
  uint32_t power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  std::string out;
  Put32(out, aVersion);
  Put16(out, n);
  Put16(out, power * 16);
  Put16(out, log);
  Put16(out, n * 16 - power * 16);
  size_t offset = 12 + 16 * static_cast<size_t>(n);
  size_t headAt = 0;
  for (auto& [tag, data] : aTables) {
    if (tag == "head" && data.size() >= 12) {
      Set32(data, 8, 0);
      headAt = offset;
    }
    out.append(tag, 0, 4);
    Put32(out, Checksum(data));
    Put32(out, static_cast<uint32_t>(offset));
    Put32(out, static_cast<uint32_t>(data.size()));
    offset += (data.size() + 3) & ~size_t{3};
  }
  for (const auto& [tag, data] : aTables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  if (headAt != 0) Set32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
  return out;
}

// A character map of the used characters: format 4 for the Basic Multilingual Plane, format 12
// beside it when a character lies beyond.
std::string CharacterMap(const std::map<char32_t, uint32_t>& aChars) {
  struct TRun {
    uint32_t first, last, glyph;
  };
  std::vector<TRun> runs;
  for (const auto& [c, g] : aChars) {
    if (g == 0 || c > 0x10FFFF) continue;
    if (!runs.empty() && runs.back().last + 1 == c && runs.back().glyph + (c - runs.back().first) == g)
      runs.back().last = c;
    else
      runs.push_back({c, c, g});
  }
  std::vector<TRun> bmp;
  bool beyond = false;
  for (const TRun& r : runs) {
    if (r.first > 0xFFFF) {
      beyond = true;
      continue;
    }
    if (r.first == 0xFFFF) continue;
    const uint32_t last = std::min<uint32_t>(r.last, 0xFFFE);
    if (last < r.last) beyond = true;
    bmp.push_back({r.first, last, r.glyph});
  }
  // A format 4 table holds at most 65535 bytes.
  if (bmp.size() > 8000) bmp.resize(8000);
  std::string f4;
  const uint32_t segments = static_cast<uint32_t>(bmp.size()) + 1;
  uint32_t power = 1, log = 0;
  while (power * 2 <= segments) power *= 2, ++log;
  Put16(f4, 4);
  Put16(f4, 16 + segments * 8);
  Put16(f4, 0);
  Put16(f4, segments * 2);
  Put16(f4, power * 2);
  Put16(f4, log);
  Put16(f4, segments * 2 - power * 2);
  for (const TRun& r : bmp) Put16(f4, r.last);
  Put16(f4, 0xFFFF);
  Put16(f4, 0);
  for (const TRun& r : bmp) Put16(f4, r.first);
  Put16(f4, 0xFFFF);
  for (const TRun& r : bmp) Put16(f4, (r.glyph - r.first) & 0xFFFF);
  Put16(f4, 1);
  for (size_t i = 0; i < segments; ++i) Put16(f4, 0);

  std::string f12;
  if (beyond) {
    Put16(f12, 12);
    Put16(f12, 0);
    Put32(f12, 16 + static_cast<uint32_t>(runs.size()) * 12);
    Put32(f12, 0);
    Put32(f12, static_cast<uint32_t>(runs.size()));
    for (const TRun& r : runs) {
      Put32(f12, r.first);
      Put32(f12, r.last);
      Put32(f12, r.glyph);
    }
  }
  std::string cmap;
  const uint32_t tables = beyond ? 2 : 1;
  Put16(cmap, 0);
  Put16(cmap, tables);
  Put16(cmap, 3);
  Put16(cmap, 1);
  Put32(cmap, 4 + 8 * tables);
  if (beyond) {
    Put16(cmap, 3);
    Put16(cmap, 10);
    Put32(cmap, 4 + 8 * tables + static_cast<uint32_t>(f4.size()));
  }
  return cmap + f4 + f12;
}

// The byte range of glyph aGlyph in the glyf table; false when loca points outside it.
bool GlyphRange(const std::string& aLoca, bool aLong, const std::string& aGlyf, uint32_t aGlyph, size_t& aStart,
                size_t& aEnd) {
  if (aLong) {
    aStart = Get32(aLoca, aGlyph * size_t{4});
    aEnd = Get32(aLoca, (aGlyph + size_t{1}) * 4);
  } else {
    aStart = Get16(aLoca, aGlyph * size_t{2}) * size_t{2};
    aEnd = Get16(aLoca, (aGlyph + size_t{1}) * 2) * size_t{2};
  }
  return aStart <= aEnd && aEnd <= aGlyf.size();
}

// The glyphs that composite glyph data refers to.
void AddComponents(const std::string& aGlyf, size_t aStart, size_t aEnd, std::vector<uint32_t>& aOut) {
  if (aEnd - aStart < 10 || (Get16(aGlyf, aStart) & 0x8000) == 0) return;
  size_t p = aStart + 10;
  for (;;) {
    if (p + 4 > aEnd) return;
    const uint32_t flags = Get16(aGlyf, p);
    aOut.push_back(Get16(aGlyf, p + 2));
    p += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      p += 2;
    else if (flags & 0x0040)
      p += 4;
    else if (flags & 0x0080)
      p += 8;
    if ((flags & 0x0020) == 0) return;
  }
}

// Tables kept as they are: the metrics, names and hinting programs the outlines need.
constexpr const char* kKeptTrueType[] = {"OS/2", "hhea", "name", "cvt ", "fpgm", "prep", "gasp"};
constexpr const char* kKeptOther[] = {"CFF ", "CFF2", "OS/2", "hhea", "hmtx", "maxp", "name", "post", "cmap",
                                      "head", "VORG", "GSUB", "GPOS", "GDEF"};

}  // namespace

std::string SubsetFont(const TFontTableReader& aTables, const std::set<uint32_t>& aGlyphs,
                       const std::map<char32_t, uint32_t>& aChars) {
  const std::string head = aTables("head"), maxp = aTables("maxp");
  if (head.size() < 54 || maxp.size() < 6) return {};
  const std::string glyf = aTables("glyf"), loca = aTables("loca");
  if (glyf.empty()) {
    // Outlines this cut does not know: the face whole, less what drawing does not need.
    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* tag : kKeptOther) {
      std::string data = aTables(tag);
      if (!data.empty()) tables.emplace_back(tag, std::move(data));
    }
    const bool cff = std::any_of(tables.begin(), tables.end(), [](const auto& t) { return t.first.rfind("CFF", 0) == 0; });
    return cff ? Assemble(0x4F54544Fu, std::move(tables)) : std::string();
  }
  const bool longLoca = Get16(head, 50) == 1;
  const uint32_t glyphs = Get16(maxp, 4);
  if (glyphs == 0 || loca.size() < (glyphs + size_t{1}) * (longLoca ? 4 : 2)) return {};

  // The used glyphs with the parts of composite ones.
  std::vector<bool> used(glyphs, false);
  std::vector<uint32_t> todo(aGlyphs.begin(), aGlyphs.end());
  todo.push_back(0);
  while (!todo.empty()) {
    const uint32_t g = todo.back();
    todo.pop_back();
    if (g >= glyphs || used[g]) continue;
    used[g] = true;
    size_t start = 0, end = 0;
    if (!GlyphRange(loca, longLoca, glyf, g, start, end)) return {};
    AddComponents(glyf, start, end, todo);
  }
  uint32_t count = glyphs;
  while (count > 1 && !used[count - 1]) --count;

  std::string newGlyf, newLoca;
  for (uint32_t g = 0; g < count; ++g) {
    Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
    if (!used[g]) continue;
    size_t start = 0, end = 0;
    GlyphRange(loca, longLoca, glyf, g, start, end);
    newGlyf.append(glyf, start, end - start);
    newGlyf.append((4 - newGlyf.size() % 4) % 4, '\0');
  }
  Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));

  std::vector<std::pair<std::string, std::string>> tables;
  std::string newHead = head;
  Set16(newHead, 50, 1);
  std::string newMaxp = maxp;
  Set16(newMaxp, 4, count);
  tables.emplace_back("head", std::move(newHead));
  tables.emplace_back("maxp", std::move(newMaxp));
  tables.emplace_back("glyf", std::move(newGlyf));
  tables.emplace_back("loca", std::move(newLoca));
  tables.emplace_back("cmap", CharacterMap(aChars));
  for (const char* tag : kKeptTrueType) {
    std::string data = aTables(tag);
    if (!data.empty()) tables.emplace_back(tag, std::move(data));
  }
  // Horizontal metrics of the kept glyphs: the long metrics up to their count, then the
  // left side bearings.
  auto hhea = std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.first == "hhea"; });
  const std::string hmtx = aTables("hmtx");
  if (hhea != tables.end() && hhea->second.size() >= 36) {
    const uint32_t longMetrics = std::max<uint32_t>(Get16(hhea->second, 34), 1);
    const uint32_t kept = std::min(longMetrics, count);
    std::string metrics = hmtx.substr(0, std::min<size_t>(hmtx.size(), kept * size_t{4}));
    if (count > longMetrics && hmtx.size() >= longMetrics * size_t{4})
      metrics.append(hmtx, longMetrics * size_t{4}, (count - longMetrics) * size_t{2});
    if (metrics.size() < kept * size_t{4} + (count - kept) * size_t{2}) return {};
    Set16(hhea->second, 34, kept);
    tables.emplace_back("hmtx", std::move(metrics));
  } else {
    return {};
  }
  // Glyph names are not needed to draw: a format 3 post table.
  const std::string post = aTables("post");
  std::string newPost;
  Put32(newPost, 0x00030000u);
  newPost.append(post.size() >= 16 ? post.substr(4, 12) : std::string(12, '\0'));
  newPost.append(16, '\0');
  tables.emplace_back("post", std::move(newPost));
  return Assemble(0x00010000u, std::move(tables));
}

}  // namespace pnd
