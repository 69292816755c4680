#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/text_encoding.h"
#include "render/text/font_match.h"
#include "render/text/text_measure.h"
#include "support/test_support.h"

namespace pnd {
namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the numbers measurement depends on straight from a TrueType file, without FreeType, so
// that the measured widths and metrics are checked against the font file itself.
class TSfntFile {
 public:
  explicit TSfntFile(const std::string& path) : data_(test::ReadFileBytes(path)) {
    if (data_.size() < 12) throw std::runtime_error("not a font file: " + path);
    const uint16_t tables = U16(4);
    for (uint16_t i = 0; i < tables; ++i) {
      const size_t entry = 12 + 16 * size_t(i);
      tables_[data_.substr(entry, 4)] = U32(entry + 8);
    }
    unitsPerEm = U16(Table("head") + 18);
    winAscent = U16(Table("OS/2") + 74);
    winDescent = U16(Table("OS/2") + 76);
    numberOfHMetrics = U16(Table("hhea") + 34);
    FindUnicodeCmap();
  }

  // Advance in font units of a character of the Basic Multilingual Plane.
  int64_t Advance(char16_t ch) const {
    uint16_t glyph = Glyph(ch);
    if (glyph >= numberOfHMetrics) glyph = numberOfHMetrics - 1;  // the last advance repeats
    return U16(Table("hmtx") + 4 * size_t(glyph));
  }

  int64_t AdvanceSum(const std::u16string& text) const {
    int64_t sum = 0;
    for (char16_t ch : text) sum += Advance(ch);
    return sum;
  }

  int64_t unitsPerEm = 0, winAscent = 0, winDescent = 0, numberOfHMetrics = 0;

 private:
  uint16_t U16(size_t at) const {
    return uint16_t((uint8_t(data_.at(at)) << 8) | uint8_t(data_.at(at + 1)));
  }
  uint32_t U32(size_t at) const { return (uint32_t(U16(at)) << 16) | U16(at + 2); }
  size_t Table(const std::string& tag) const { return tables_.at(tag); }

  // The Windows Unicode BMP subtable (platform 3, encoding 1, format 4).
  void FindUnicodeCmap() {
    const size_t cmap = Table("cmap");
    for (uint16_t i = 0, n = U16(cmap + 2); i < n; ++i) {
      const size_t rec = cmap + 4 + 8 * size_t(i);
      if (U16(rec) == 3 && U16(rec + 2) == 1) format4_ = cmap + U32(rec + 4);
    }
    if (!format4_ || U16(format4_) != 4) throw std::runtime_error("no format 4 cmap");
  }

  uint16_t Glyph(char16_t ch) const {
    const size_t segs = U16(format4_ + 6) / 2;
    const size_t ends = format4_ + 14, starts = ends + 2 * segs + 2;
    const size_t deltas = starts + 2 * segs, offsets = deltas + 2 * segs;
    for (size_t s = 0; s < segs; ++s) {
      if (ch > U16(ends + 2 * s)) continue;
      if (ch < U16(starts + 2 * s)) return 0;
      const uint16_t offset = U16(offsets + 2 * s);
      if (offset == 0) return uint16_t(ch + U16(deltas + 2 * s));
      const size_t at = offsets + 2 * s + offset + 2 * size_t(ch - U16(starts + 2 * s));
      const uint16_t glyph = U16(at);
      return glyph ? uint16_t(glyph + U16(deltas + 2 * s)) : 0;
    }
    return 0;
  }

  std::string data_;
  std::map<std::string, size_t> tables_;
  size_t format4_ = 0;
};

struct TMetrics {
  int32_t asc = -1, des = -1, und = -1, lh = -1;
  double ratio = -1;
};

TMetrics Settings(const std::string& face, int32_t height, bool bold, bool italic) {
  TMetrics m;
  TPNDCalc::FontSettings(face, height, bold, italic, m.asc, m.des, m.und, m.lh, m.ratio);
  return m;
}

int64_t RoundHalfEven(long double v) { return static_cast<int64_t>(std::nearbyint(v)); }

TEST(FontMatch, FamiliesMapToTheInstalledFacesByWeightAndSlant) {
  struct Case {
    const char* family;
    bool bold, italic;
    const char* file;
  };
  const Case cases[] = {
      {"Arial", false, false, "LiberationSans-Regular.ttf"},
      {"ARIAL", false, false, "LiberationSans-Regular.ttf"},  // names ignore ASCII case
      {"Arial", true, false, "LiberationSans-Bold.ttf"},
      {"Arial", true, true, "LiberationSans-BoldItalic.ttf"},
      {"Helvetica", false, true, "LiberationSans-Italic.ttf"},
      {"Times New Roman", false, false, "LiberationSerif-Regular.ttf"},
      {"times new roman", true, false, "LiberationSerif-Bold.ttf"},
      {"Courier New", false, false, "LiberationMono-Regular.ttf"},
      {"Verdana", true, false, "DejaVuSans-Bold.ttf"},
      {"Tahoma", false, false, "DejaVuSans.ttf"},
      {"Segoe UI", false, true, "DejaVuSans-Oblique.ttf"},
      {"Liberation Serif", false, true, "LiberationSerif-Italic.ttf"},
      {"DejaVu Serif", false, false, "DejaVuSerif.ttf"},
      // Not installed: fontconfig's default sans face.
      {"Pondari Missing Family", false, false, "DejaVuSans.ttf"},
      {"Pondari Missing Family", true, false, "DejaVuSans-Bold.ttf"},
      {"", false, false, "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(BaseName(MatchFontFile(c.family, c.bold, c.italic).path), c.file);
    // Measurement uses the same file.
    Settings(c.family, 1000, c.bold, c.italic);
    EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), c.file);
  }
  EXPECT_EQ(MapFontFamily("Segoe UI"), "DejaVu Sans");
  EXPECT_EQ(MapFontFamily("Arial Black"), "Arial Black");  // only whole names map
}

// What SVG writers get of the measured face: its family, its generic family and its Windows ascent
// and descent per em, read here from the font file itself.
TEST(TextMeasure, SvgFaceIsTheFaceThatMeasured) {
  using G = TSVGGenericFamily;
  struct Case {
    const char* family;
    bool bold;
    const char* faceFamily;
    G generic;
  };
  const Case cases[] = {
      {"Arial", false, "Liberation Sans", G::gfSansSerif},
      {"Verdana", true, "DejaVu Sans", G::gfSansSerif},
      {"Times New Roman", false, "Liberation Serif", G::gfSerif},
      {"DejaVu Serif", true, "DejaVu Serif", G::gfSerif},
      {"Courier New", false, "Liberation Mono", G::gfMonospace},
      {"DejaVu Sans Mono", false, "DejaVu Sans Mono", G::gfMonospace},
      {"Pondari Missing Family", false, "DejaVu Sans", G::gfSansSerif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    Settings(c.family, 4000, c.bold, false);
    const TSVGFace face = TPNDCalc::CurrentSVGFace();
    const TSfntFile font(TPNDCalc::CurrentFaceFile());
    EXPECT_EQ(face.family, c.faceFamily);
    EXPECT_EQ(face.generic, c.generic);
    EXPECT_DOUBLE_EQ(face.ascent, double(font.winAscent) / double(font.unitsPerEm));
    EXPECT_DOUBLE_EQ(face.descent, double(font.winDescent) / double(font.unitsPerEm));
  }
  // A thread that has measured nothing has no face.
  TSVGFace fresh{"x", G::gfSerif, 1, 1};
  std::thread([&fresh] { fresh = TPNDCalc::CurrentSVGFace(); }).join();
  EXPECT_EQ(fresh, TSVGFace{});
}

// The SVG writers' glyph tables: the advances the measurement adds up, and the pairs the face's
// kerning table kerns. A face that kerns only through its positioning table (none installed) would
// report every pair; the monospaced faces kern nothing.
TEST(TextMeasure, SVGGlyphsGiveTheMeasuredAdvancesAndTheKernedPairs) {
  struct Case {
    const char* family;
    bool kernsAV;
  };
  const Case cases[] = {{"Arial", true}, {"Verdana", true}, {"Times New Roman", true}, {"Courier New", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    Settings(c.family, 10000, false, false);
    const TSVGFace face = TPNDCalc::CurrentSVGFace();
    ASSERT_NE(face.glyphs, nullptr);
    EXPECT_EQ(face.glyphs->Kerns(U'A', U'V'), c.kernsAV);
    EXPECT_EQ(face.glyphs->Kerns(U'T', U'o'), c.kernsAV);
    EXPECT_FALSE(face.glyphs->Kerns(U'1', U'2'));
    EXPECT_FALSE(face.glyphs->Kerns(U'n', U'n'));
    // The advances summed per em, times the font's em height, give the measured width (to the
    // measurement's rounding of the face metrics to whole micrometres: under 0.01 %).
    const std::string text = "AVAWAY To 12 \xC3\xA9";
    long double ems = 0;
    for (char32_t ch : Utf8ToUtf32(text)) ems += face.glyphs->Advance(ch);
    int32_t asc = 0, des = 0, width = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(text, c.family, 10000, false, false, asc, des, width, ratio);
    EXPECT_NEAR(static_cast<double>(ems * 10000 * ratio), width, width * 1e-4);
  }
}

TEST(TextMeasure, MetricsFollowTheWindowsAscentAndDescentOfTheFace) {
  struct Case {
    const char* family;
    bool bold, italic;
    int32_t height;
    int32_t asc, des;  // -1: taken from the font file below
  };
  const Case cases[] = {
      {"Arial", false, false, 3000, 2431, 569},
      {"Verdana", true, false, 8000, 6379, 1621},
      {"Times New Roman", false, true, 4233, -1, -1},
      {"Courier New", true, false, 1, -1, -1},
      {"Arial", false, false, 2147483647, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.height));
    const TMetrics m = Settings(c.family, c.height, c.bold, c.italic);
    const TSfntFile font(TPNDCalc::CurrentFaceFile());
    const long double h = c.height, cell = font.winAscent + font.winDescent;
    const int64_t asc = RoundHalfEven(font.winAscent * h / cell);
    const int64_t des = RoundHalfEven(font.winDescent * h / cell);
    const int64_t emAsc = RoundHalfEven(font.winAscent * h / font.unitsPerEm);
    const int64_t emDes = RoundHalfEven(font.winDescent * h / font.unitsPerEm);
    if (c.asc >= 0) {
      EXPECT_EQ(asc, c.asc);
      EXPECT_EQ(des, c.des);
    }
    EXPECT_EQ(m.asc, asc);
    EXPECT_EQ(m.des, des);
    EXPECT_EQ(m.und, 0);
    EXPECT_EQ(m.lh, c.height);
    EXPECT_DOUBLE_EQ(m.ratio, double(asc + des) / double(emAsc + emDes));
  }
  // The figures as they stand for Arial at 3 mm: the em font has ascent 2716 and descent 636.
  EXPECT_DOUBLE_EQ(Settings("Arial", 3000, false, false).ratio, (2431.0 + 569.0) / (2716.0 + 636.0));
}

TEST(TextMeasure, WidthIsTheSumOfTheFileAdvancesScaledAndRoundedOnce) {
  struct Case {
    const char* family;
    bool bold;
    int32_t height;
    std::u16string text;
  };
  const Case cases[] = {
      {"Arial", false, 2500, u"10 cm"},
      {"Arial", false, 3000, u"Pondari label, width 120 mm"},
      {"Arial", true, 4100, u"Grüße aus Köln: 25 °C"},
      {"Verdana", true, 8000, u"AVAWAY To.Ta"},  // kerning pairs: no kerning is applied
      {"Times New Roman", false, 3527, u"fi fl ffi"},  // ligatures: none are formed
      {"Courier New", false, 999, u"iiii WWWW"},
  };
  for (const Case& c : cases) {
    const std::string utf8 = [&] {
      std::string s;
      for (char16_t ch : c.text) {  // all cases are in the BMP and below U+0800
        if (ch < 0x80) {
          s += char(ch);
        } else {
          s += char(0xC0 | (ch >> 6));
          s += char(0x80 | (ch & 0x3F));
        }
      }
      return s;
    }();
    SCOPED_TRACE(utf8);
    TMetrics m = Settings(c.family, c.height, c.bold, false);
    const TSfntFile font(TPNDCalc::CurrentFaceFile());
    const long double units = font.AdvanceSum(c.text);
    const int64_t expected =
        RoundHalfEven(units * c.height / (font.winAscent + font.winDescent));
    EXPECT_EQ(TPNDCalc::CalcTxtSize(utf8), expected);

    // The overload with a text gives the same width with the same metrics.
    int32_t asc = 0, des = 0, wid = 0;
    double ratio = 0;
    TPNDCalc::FontSettings(utf8, c.family, c.height, c.bold, false, asc, des, wid, ratio);
    EXPECT_EQ(wid, expected);
    EXPECT_EQ(asc, m.asc);
    EXPECT_EQ(des, m.des);
    EXPECT_EQ(ratio, m.ratio);
  }
  // 5577 font units of "10 cm" at 2500 / 2288: 6093.75 rounds once to 6094 (rounding each glyph
  // first would give 6095).
  Settings("Arial", 2500, false, false);
  EXPECT_EQ(TPNDCalc::CalcTxtSize("10 cm"), 6094);
  EXPECT_EQ(TPNDCalc::CalcTxtSize(""), 0);
}

TEST(TextMeasure, CharactersBeyondTheBmpAndMalformedBytesMeasureAsOneGlyphEach) {
  Settings("Courier New", 2320, false, false);  // every glyph of the mono face: 1229 units
  EXPECT_EQ(TPNDCalc::CalcTxtSize("a"), 1229);
  EXPECT_EQ(TPNDCalc::CalcTxtSize("\xC3\xA9"), 1229);          // é
  EXPECT_EQ(TPNDCalc::CalcTxtSize("\xF0\xBF\xBF\xBD"), 1229);  // U+3FFFD: no face has it, the missing glyph
  EXPECT_EQ(TPNDCalc::CalcTxtSize("a\xFF" "b"), TPNDCalc::CalcTxtSize("a\xEF\xBF\xBD" "b"));  // a stray byte is one U+FFFD
}

TEST(TextMeasure, TheCacheKeyDecidesWhenAFontIsMadeAgain) {
  const TMetrics regular = Settings("Arial", 5000, false, false);
  EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), "LiberationSans-Regular.ttf");
  const int32_t width = TPNDCalc::CalcTxtSize("Label");

  // Same key: the same answers; only bold changed: another face.
  const TMetrics again = Settings("Arial", 5000, false, false);
  EXPECT_EQ(again.asc, regular.asc);
  EXPECT_EQ(again.ratio, regular.ratio);
  Settings("Arial", 5000, true, false);
  EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), "LiberationSans-Bold.ttf");
  EXPECT_GT(TPNDCalc::CalcTxtSize("Label"), width);

  // The face name is compared exactly: "arial" is a new key, though it finds the same face.
  Settings("arial", 5000, false, false);
  EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), "LiberationSans-Regular.ttf");
  EXPECT_EQ(TPNDCalc::CalcTxtSize("Label"), width);

  // Reset clears the key and the metrics but keeps the selected font and the ratio: the empty key
  // then answers zeros with the last ratio, and widths still come from the last font.
  TPNDCalc::Reset();
  const TMetrics empty = Settings("", 0, false, false);
  EXPECT_EQ(empty.asc, 0);
  EXPECT_EQ(empty.des, 0);
  EXPECT_EQ(empty.lh, 0);
  EXPECT_EQ(empty.ratio, regular.ratio);
  EXPECT_EQ(TPNDCalc::CalcTxtSize("Label"), width);
  EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), "LiberationSans-Regular.ttf");
}

TEST(TextMeasure, ANewThreadStartsInTheResetStateWithRatioZero) {
  Settings("Verdana", 8000, true, false);  // this thread's state must not leak into the next
  TMetrics m;
  std::string face = "unset";
  int32_t width = -1;
  std::thread([&] {
    m = Settings("", 0, false, false);
    face = TPNDCalc::CurrentFaceFile();
    width = TPNDCalc::CalcTxtSize("no font yet");
  }).join();
  EXPECT_EQ(m.asc, 0);
  EXPECT_EQ(m.des, 0);
  EXPECT_EQ(m.und, 0);
  EXPECT_EQ(m.lh, 0);
  EXPECT_EQ(m.ratio, 0.0);
  EXPECT_EQ(face, "");
  EXPECT_EQ(width, 0);
}

TEST(TextMeasure, HeightsOfZeroOrLessMeasureAsAnEmptyFont) {
  for (int32_t height : {0, -1, -3000, INT32_MIN}) {
    SCOPED_TRACE(height);
    const TMetrics m = Settings("Arial", height, false, false);
    EXPECT_EQ(m.asc, 0);
    EXPECT_EQ(m.des, 0);
    EXPECT_EQ(m.lh, height);
    EXPECT_EQ(m.ratio, 1.0);
    EXPECT_EQ(TPNDCalc::CalcTxtSize("Arial"), 0);
  }
}

TEST(TextMeasure, BitmapMetricsAreWholePixelsOfTheTenthHeightTimesTen) {
  struct Case {
    const char* family;
    int32_t height;
    int32_t asc, des;
  };
  const Case cases[] = {
      // Liberation Sans at 300 px: 1854 * 300 / 2048 = 271.6, 434 * 300 / 2048 = 63.6.
      {"Arial", 3000, 2720, 640},
      {"Arial", 3009, 2720, 640},  // the tenth is truncated
      {"Courier New", 20480, 17050, 6150},
      {"Arial", 9, 0, 0},
      {"Arial", -50, 0, 0},
  };
  Settings("Verdana", 8000, true, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.height));
    int32_t asc = -1, des = -1, und = -1;
    TPNDCalc::BitmapFontSettings(c.family, c.height, false, false, asc, des, und);
    EXPECT_EQ(asc, c.asc);
    EXPECT_EQ(des, c.des);
    EXPECT_EQ(und, 0);
  }
  // The pixel font leaves the measuring font alone.
  EXPECT_EQ(BaseName(TPNDCalc::CurrentFaceFile()), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(Settings("Verdana", 8000, true, false).asc, 6379);
}

}  // namespace
}  // namespace pnd
