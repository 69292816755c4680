// The wraps measure a line's prefixes from running sums and one shaping of the line instead of
// measuring each candidate line from its start. They must break exactly where measuring every
// candidate line as one text breaks: checked here against that reference measurement for texts in
// many scripts, on every font path (the primary face alone, fallback faces of other units per em,
// right-to-left and mixed directions, marks, joining controls, hard breaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "render/canvas_wrap.h"
#include "render/text/line_breaks.h"
#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "render/text/text_measure_detail.h"
#include "render/text/text_shape.h"
#include "render/text/wrap_walk.h"

namespace pnd {

std::ostream& operator<<(std::ostream& os, const TQZLTxtInf& l);

namespace {

using namespace measure_detail;
using HA = TQZLHorzAlign;
using VA = TQZLVertAlign;

struct TSample {
  const char* name;
  const char* text;
};

const TSample kSamples[] = {
    {"Latin", "The quick brown fox jumps over the lazy dog, again and again until the line wraps."},
    {"Latin with the euro sign", "Price 12,50 \u20ac per kg \u2013 M\u00fcller & S\u00f6hne GmbH, K\u00f6ln. Only 9,99 \u20ac today!"},
    {"combining accents", "Cafe\u0301 re\u0301sume\u0301 nai\u0308ve fac\u0327ade e\u0301te\u0301 a\u0300 la carte"},
    {"Chinese and Japanese",
     "\u4e2d\u6587\u4ea7\u54c1\u540d\u79f0\u5728\u6807\u7b7e\u4e0a\u5fc5\u987b\u5b8c\u6574\u5730\u663e\u793a\uff0c"
     "\u6bcf\u4e00\u884c\u90fd\u4e0d\u80fd\u8d85\u51fa\u6bb5\u843d\u7684\u5bbd\u5ea6\u3002\u65e5\u672c\u8a9e\u306e"
     "\u88fd\u54c1\u540d\u306f\u30e9\u30d9\u30eb\u306e\u4e0a\u3067\u6298\u308a\u8fd4\u3055\u308c\u307e\u3059\u3002"},
    {"Arabic with both kinds of digits",
     "\u0645\u0646\u062a\u062c \u0639\u0631\u0628\u064a \u0661\u0662\u0663 \u0645\u0646\u062a\u062c \u0639\u0631\u0628\u064a "
     "456 \u064a\u062c\u0628 \u0623\u0646 \u064a\u0638\u0647\u0631 \u0627\u0633\u0645 \u0627\u0644\u0645\u0646\u062a\u062c "
     "\u0643\u0627\u0645\u0644\u0627\u064b \u0639\u0644\u0649 \u0627\u0644\u0645\u0644\u0635\u0642\u060c "
     "\u0648\u0623\u0644\u0627 \u064a\u062a\u062c\u0627\u0648\u0632 \u0623\u064a \u0633\u0637\u0631."},
    {"Arabic with vowel marks",
     "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 "
     "\u0627\u0644\u0631\u0651\u064e\u062d\u0652\u0645\u064e\u0670\u0646\u0650 \u0627\u0644\u0631\u0651\u064e\u062d\u0650\u064a\u0645\u0650 "
     "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650"},
    {"Persian with joining controls",
     "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u06a9\u062a\u0627\u0628\u200c\u0647\u0627 \u0631\u0627 "
     "\u0628\u062e\u0648\u0627\u0646\u0645 \u0648 \u0645\u06cc\u200c\u0631\u0648\u0645"},
    {"Hebrew with a price",
     "\u05e9\u05dd \u05d4\u05de\u05d5\u05e6\u05e8 \u05d7\u05d9\u05d9\u05d1 \u05dc\u05d4\u05d5\u05e4\u05d9\u05e2 "
     "\u05d1\u05de\u05dc\u05d5\u05d0\u05d5 \u05e2\u05dc \u05d4\u05ea\u05d5\u05d5\u05d9\u05ea, \u05de\u05d7\u05d9\u05e8 "
     "12.50 \u20aa (\u05db\u05d5\u05dc\u05dc \u05de\u05e2\u05f4\u05de)."},
    {"Thai", "\u0e2a\u0e34\u0e19\u0e04\u0e49\u0e32\u0e44\u0e17\u0e22\u0e04\u0e38\u0e13\u0e20\u0e32\u0e1e\u0e14\u0e35"
             "\u0e23\u0e32\u0e04\u0e32\u0e16\u0e39\u0e01\u0e2a\u0e48\u0e07\u0e1f\u0e23\u0e35\u0e17\u0e31\u0e48\u0e27"
             "\u0e1b\u0e23\u0e30\u0e40\u0e17\u0e28 \u0e2a\u0e34\u0e19\u0e04\u0e49\u0e32\u0e44\u0e17\u0e22"},
    {"Devanagari",
     "\u0909\u0924\u094d\u092a\u093e\u0926 \u0915\u093e \u0928\u093e\u092e \u0932\u0947\u092c\u0932 \u092a\u0930 "
     "\u092a\u0942\u0930\u093e \u0926\u093f\u0916\u0928\u093e \u091a\u093e\u0939\u093f\u090f \u0914\u0930 "
     "\u0915\u094b\u0908 \u092d\u0940 \u092a\u0902\u0915\u094d\u0924\u093f \u0905\u0927\u093f\u0915 "
     "\u0928\u0939\u0940\u0902 \u0939\u094b\u0928\u0940 \u091a\u093e\u0939\u093f\u090f\u0964"},
    {"mixed, left to right first",
     "Taldor \u6807\u7b7e prints \u0645\u0646\u062a\u062c \u0639\u0631\u0628\u064a 123 and \u05e2\u05d1\u05e8\u05d9 "
     "text, \u4e2d\u6587\u4ea7\u54c1 (\u0627\u0644\u0645\u0646\u062a\u062c) \u2713 \U0001F4E6 more words"},
    {"mixed, right to left first",
     "\u0645\u0646\u062a\u062c Taldor \u0639\u0631\u0628\u064a (123) prints \u4e2d\u6587 and more, "
     "\u05e2\u05d1\u05e8\u05d9 \u0661\u0662 \u0645\u0646\u062a\u062c!"},
    {"explicit direction controls",
     "a \u202b\u0645\u0646\u062a\u062c b\u202c c \u2067\u05e2\u05d1\u05e8\u05d9 1\u2069 d \u0645\u0646\u062a\u062c"},
    {"embedded words",
     "label printer \u202b\u05e9\u05dc\u05d5\u05dd\u202c stock order \u202b\u05de\u05d5\u05e6\u05e8 12\u202c batch "
     "\u202a\u0645\u0646\u062a\u062c abc\u202c ribbon \u202e\u05de\u05d7\u05d9\u05e8!\u202c end"},
    {"isolated words",
     "label printer \u2067\u05e9\u05dc\u05d5\u05dd\u2069 stock order \u2068\u05de\u05d5\u05e6\u05e8\u2069 batch "
     "\u2066\u0645\u0646\u062a\u062c\u2069 ribbon, \u2067x \u2066\u05de\u05d7\u05d9\u05e8\u2069\u2069 end"},
    {"paragraph separators",
     "label \u0645\u0646\u062a\u062c barcode \u0639\u0631\u0628\u064a\x1e printer \u0627\u0644\u0645\u0644\u0635\u0642 "
     "stock\x1d \u0643\u0627\u0645\u0644\u0627\u064b \u05e9\u05dc\u05d5\u05dd\u2029 order\u0085 \u05de\u05d5\u05e6\u05e8 "
     "batch\x1c \u0645\u0646\u062a\u062c 42 end"},
    {"right-to-left paragraph with controls and brackets",
     "\u05e9\u05dc\u05d5\u05dd (label \u202aprinter 12\u202c) \u05de\u05d5\u05e6\u05e8 [\u2066stock\u2069] "
     "\u202dabc \u05e9\u05dc\u05d5\u05dd\u202c {\u0645\u0646\u062a\u062c} batch \u05de\u05d7\u05d9\u05e8"},
    {"controls at the ends of words", "\u202b\u2067 \u2069word\u202c \u202e\u202c \u2068\u2069 x\u200e \u2067"},
    {"hard breaks between scripts",
     "first line here\r\n\u0645\u0646\u062a\u062c \u0639\u0631\u0628\u064a \u0661\u0662\n\u4e2d\u6587\u4ea7\u54c1"
     "\u540d\u79f0\r\r  second \u20ac paragraph"},
    {"emoji sequences", "Box \U0001F468\u200d\U0001F469\u200d\U0001F467 family \u2713 done \U0001F1E9\U0001F1EA ok"},
};

const char* const kFonts[] = {"Arial", "Noto Sans CJK SC", "Noto Sans Arabic"};

std::vector<char32_t> Chars(const std::string& aText) {
  std::vector<char32_t> out;
  size_t pos = 0;
  char32_t cp = 0;
  while (NextCodePoint(aText, pos, cp)) out.push_back(cp);
  return out;
}

// Where the wraps may start and end a line: after blanks and at the breaks inside words, and
// before blanks, hard breaks and those breaks.
void Boundaries(const std::vector<char32_t>& aChars, std::vector<size_t>& aStarts, std::vector<size_t>& aEnds) {
  const std::vector<size_t> inWord = InWordBreaks(aChars.data(), aChars.data() + aChars.size());
  auto word = [&](size_t j) { return aChars[j] != U' ' && aChars[j] != U'\r' && aChars[j] != U'\n'; };
  for (size_t j = 0; j <= aChars.size(); ++j) {
    const bool inside = std::binary_search(inWord.begin(), inWord.end(), j);
    if (j < aChars.size() && word(j) && (j == 0 || !word(j - 1) || inside)) aStarts.push_back(j);
    if (j > 0 && word(j - 1) && (j == aChars.size() || !word(j) || inside)) aEnds.push_back(j);
  }
}

void Select(const char* aFont) {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aFont, 4000, false, false, asc, des, und, lh, ratio);
  TPNDCalc::BitmapFontSettings(aFont, 200, false, false, asc, des, und);
}

// Every prefix of every line a wrap may lay out, asked in the order the wraps ask (longer and
// longer, then back to shorter ones), measures as the prefix measured as one text.
TEST(WrapPrefixes, EveryCandidateLineMeasuresAsOneText) {
  for (const char* font : kFonts) {
    Select(font);
    for (const TMeter* meter : {&ThreadState().selected, &ThreadState().bitmap}) {
      for (const TSample& sample : kSamples) {
        SCOPED_TRACE(std::string(font) + ", " + sample.name + (meter == &ThreadState().bitmap ? ", pixels" : ""));
        const std::string text = sample.text;
        const std::vector<char32_t> chars = Chars(text);
        std::vector<size_t> starts, ends;
        Boundaries(chars, starts, ends);
        TxtLines lines;
        TWrapText<TMeter> wrap(text, *meter, lines);
        ASSERT_EQ(wrap.Size(), chars.size());
        for (size_t begin : starts) {
          std::vector<size_t> line;
          for (size_t end : ends) {
            if (end <= begin) continue;
            bool broken = false;
            for (size_t k = begin; k < end; ++k) broken = broken || chars[k] == U'\r' || chars[k] == U'\n';
            if (broken) break;
            line.push_back(end);
          }
          for (size_t pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < line.size(); ++i) {
              const size_t end = pass == 0 ? line[i] : line[line.size() - 1 - i];
              EXPECT_EQ(wrap.LineUnits(begin, end), meter->UnitsOf(chars.data() + begin, chars.data() + end))
                  << "characters " << begin << " to " << end;
            }
          }
        }
      }
    }
  }
}

// Today's measurement, with nothing kept between calls: every candidate line measured as one text.
struct TOneTextMeter {
  const TMeter& meter;
  int64_t Units(char32_t c) const { return meter.Units(c); }
  int64_t UnitsOf(const char32_t* first, const char32_t* last) const { return meter.UnitsOf(first, last); }
  int32_t Width(int64_t units) const { return meter.Width(units); }
};

// The printer's measurement as its wrap makes it, with every candidate line measured as one text.
struct TOneTextCanvasMeter {
  const TPaintFace& face;
  double em;
  static constexpr int64_t kUnit = 64;
  static int64_t Pixels(double a) { return std::isfinite(a) ? static_cast<int64_t>(std::nearbyint(a)) : 0; }
  int64_t Units(char32_t c) const { return Pixels(PaintCharAdvance(face, c, em) * kUnit); }
  int64_t UnitsOf(const char32_t* first, const char32_t* last) const {
    if (ShapesPlain(first, last, FaceShape(face))) {
      int64_t sum = 0;
      for (; first != last; ++first) sum = SatAdd(sum, Units(*first));
      return sum;
    }
    std::string text;
    for (; first != last; ++first) AppendUtf8(text, *first);
    return Pixels(PaintTextWidth(face, text, em) * kUnit);
  }
  int32_t Width(int64_t units) const { return ClampToInt32(units); }
};

// The printer's wrap of aText at 24 pixels to the em in a box aPixels wide, right-aligned, gives the
// lines of the same walk measuring every candidate line as one text.
void ExpectPrintedLinesAsEachAlone(const std::string& aText, const TPaintFace& aFace, int32_t aPixels) {
  TxtLines printed, printedWant;
  CalcCanvasTxtPts(aText, aFace, 24, printed, 100000, aPixels, 30, HA::haRight, VA::vaTop, false, false);
  const TOneTextCanvasMeter canvas{aFace, 24};
  TWrapText canvasReference(aText, canvas, printedWant);
  float y = 0;
  auto fits = [](float) { return true; };
  WalkBox(canvasReference, int64_t{aPixels} * 64, y, 30.0f, fits, fits, fits, [&](size_t end) {
    const int64_t w = RoundToInt32(static_cast<long double>(canvasReference.LineWidth()) / 64);
    canvasReference.AddLine(end, aPixels - w, RoundToInt32(y));
  });
  EXPECT_EQ(printed, printedWant);
}

// The box wrap right-aligned (so that each line's measured width shows) and the printer's wrap, in
// boxes from a few characters to one line, lay the lines out as the same walk over the reference.
TEST(WrapPrefixes, WrapsBreakAsWhenEachLineIsMeasuredAsOneText) {
  for (const char* font : {"Arial", "Noto Sans CJK SC"}) {
    Select(font);
    const TPaintFace& face = PaintFace(font, false, false);
    ASSERT_TRUE(FaceValid(face));
    for (const TSample& sample : kSamples) {
      const std::string text = sample.text;
      for (int32_t width : {9000, 17000, 31000, 64000, 1000000}) {
        SCOPED_TRACE(std::string(font) + ", " + sample.name + ", " + std::to_string(width));
        TxtLines got, want;
        const int32_t result = TPNDCalc::CalcTxtPts(text, got, width, 0, 0, 0, HA::haRight, VA::vaTop, 1);
        const TOneTextMeter meter{ThreadState().selected};
        TWrapText reference(text, meter, want);
        int64_t Y = 0;
        const int64_t step = 4000;
        auto any = [](int64_t) { return true; };
        const TBoxWalk walk = WalkBox(reference, width, Y, step, any, any, any, [&](size_t end) {
          reference.AddLine(end, width - reference.LineWidth(), Y);
        });
        EXPECT_EQ(result, walk.tooWide ? 0 : Y + step);
        EXPECT_EQ(got, want);

        // The printer's wrap at 24 pixels to the em, in a box of width / 400 pixels.
        ExpectPrintedLinesAsEachAlone(text, face, width / 400);
      }
    }
  }
}

// The runs a prefix of aChars gives when it is shaped on its own, in logical order.
std::vector<TShapedPrefixes::TPart> RunsAlone(const std::vector<char32_t>& aChars, size_t aCount,
                                              const TShapeFace* aFace) {
  std::string text;
  for (size_t i = 0; i < aCount; ++i) AppendUtf8(text, aChars[i]);
  std::vector<const TShapedRun*> runs;
  const auto shaped = ShapeText(text, aFace);
  for (const TShapedRun& run : shaped->runs) runs.push_back(&run);
  std::sort(runs.begin(), runs.end(), [](const TShapedRun* a, const TShapedRun* b) { return a->begin < b->begin; });
  std::vector<TShapedPrefixes::TPart> out;
  for (const TShapedRun* run : runs) out.push_back({run->face, run->level, run->advance});
  return out;
}

// Checks every cut of aChars that one shaping tells against the prefix shaped on its own (faces,
// levels and advances of its runs), those whose last neutrals are shaped apart too; returns how
// many cuts it told, and in aTailed how many of them with such neutrals.
size_t CheckCuts(const std::vector<char32_t>& aChars, const TShapeFace* aFace, const std::string& aTrace,
                 size_t* aTailed = nullptr) {
  const TShapedPrefixes prefixes(aChars.data(), aChars.data() + aChars.size(), aFace);
  size_t told = 0;
  for (size_t c = 1; c < aChars.size(); ++c) {
    size_t whole = 0;
    TShapedPrefixes::TPart last;
    TShapedPrefixes::TTail tail;
    if (!prefixes.Cut(c, whole, last, tail)) continue;
    ++told;
    if (aTailed && tail.last.face) ++*aTailed;
    // The runs before each isolate whose outer neutrals are shaped apart, outermost first.
    std::vector<TShapedPrefixes::TPart> fast;
    const auto middles = prefixes.Middles(c);
    size_t from = 0;
    for (const TShapedPrefixes::TMiddle& middle : middles) {
      fast.insert(fast.end(), prefixes.Runs().begin() + from, prefixes.Runs().begin() + middle.whole);
      if (middle.last.face) fast.push_back(middle.last);
      const auto runs = prefixes.TailRuns().begin() + middle.first;
      fast.insert(fast.end(), runs, runs + middle.count);
      from = middle.resume;
    }
    fast.insert(fast.end(), prefixes.Runs().begin() + from, prefixes.Runs().begin() + static_cast<std::ptrdiff_t>(whole));
    fast.push_back(last);
    if (tail.last.face) {
      const auto runs = prefixes.TailRuns().begin() + tail.first;
      fast.insert(fast.end(), runs, runs + tail.count);
      fast.push_back(tail.last);
      const auto trail = prefixes.TailRuns().begin() + tail.trailFirst;
      fast.insert(fast.end(), trail, trail + tail.trailCount);
    }
    std::vector<TShapedPrefixes::TPart> alone = RunsAlone(aChars, c, aFace);
    // A lone bracket's neutrals shaped apart may take the level of the run before or after them,
    // which the prefix alone runs on with them (in a face whose units are the primary face's).
    if (!middles.empty()) {
      for (std::vector<TShapedPrefixes::TPart>* list : {&fast, &alone}) {
        std::vector<TShapedPrefixes::TPart> joined;
        for (const TShapedPrefixes::TPart& run : *list) {
          if (!joined.empty() && joined.back().face == run.face && joined.back().level == run.level &&
              run.face->unitsPerEm == aFace->unitsPerEm)
            joined.back().advance += run.advance;
          else
            joined.push_back(run);
        }
        *list = joined;
      }
    }
    bool same = fast.size() == alone.size();
    for (size_t k = 0; same && k < fast.size(); ++k)
      same = fast[k].face == alone[k].face && fast[k].level == alone[k].level && fast[k].advance == alone[k].advance;
    if (!same) {
      std::string runs;
      for (const std::vector<TShapedPrefixes::TPart>* list : {&std::as_const(fast), &std::as_const(alone)}) {
        runs += list == &fast ? " told:" : " alone:";
        for (const auto& r : *list) runs += " " + std::to_string(r.level) + "/" + std::to_string(r.advance);
      }
      std::string codes;
      for (char32_t ch : aChars) codes += " " + std::to_string(static_cast<uint32_t>(ch));
      ADD_FAILURE() << aTrace << ": the first " << c << " characters" << runs << "; text:" << codes;
      return told;
    }
  }
  return told;
}

// aLines random lines that aLine makes in Arial and as many in Noto Sans: checks every cut one
// shaping tells (see CheckCuts); returns how many it told, and adds to aTailed how many of them with
// neutrals shaped apart.
size_t CheckRandomLines(uint32_t aSeed, int aLines, const std::function<std::string(std::mt19937&)>& aLine,
                        size_t& aTailed) {
  std::mt19937 gen(aSeed);
  size_t told = 0;
  for (const char* font : {"Arial", "Noto Sans"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    EXPECT_NE(face, nullptr) << font;
    if (!face) return told;
    for (int n = 0; n < aLines; ++n)
      told += CheckCuts(Chars(aLine(gen)), face, std::string(font) + " #" + std::to_string(n), &aTailed);
  }
  return told;
}

// A line of aMin to aMin + aSpread - 1 random pieces after a random start.
std::function<std::string(std::mt19937&)> PiecesAfter(std::span<const char* const> aStarts,
                                                      std::span<const char* const> aPieces, uint32_t aMin,
                                                      uint32_t aSpread) {
  return [=](std::mt19937& gen) {
    std::string text = aStarts[gen() % aStarts.size()];
    for (uint32_t k = aMin + gen() % aSpread; k > 0; --k) text += aPieces[gen() % aPieces.size()];
    return text;
  };
}

// The lines a wrap asks for (each ends before a blank) after the first aFrom characters of aLine
// that one shaping of the line cannot tell.
size_t UntoldLines(const std::string& aLine, size_t aFrom, const TShapeFace* aFace) {
  const std::vector<char32_t> chars = Chars(aLine);
  const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), aFace);
  size_t untold = 0;
  for (size_t end = aFrom; end < chars.size(); ++end) {
    if (chars[end] != U' ' || chars[end - 1] == U' ') continue;
    size_t whole = 0;
    TShapedPrefixes::TPart last;
    TShapedPrefixes::TTail tail;
    if (!prefixes.Cut(end, whole, last, tail)) ++untold;
  }
  return untold;
}

// Random lines of words in three scripts with every kind of direction control, paragraph
// separators, brackets, numbers, marks and neutrals between and inside them: wherever one shaping
// of the line tells a prefix, the prefix shaped on its own gives the same runs (faces, levels and
// advances).
TEST(WrapPrefixes, PrefixesWithDirectionControlsShapeAsOnTheirOwn) {
  const char* const pieces[] = {
      "label", "stock", "\u05e9\u05dc\u05d5\u05dd", "\u05de\u05d5\u05e6\u05e8", "\u0645\u0646\u062a\u062c",
      "\u0639\u0631\u0628\u064a", "12", "\u0661\u0662", " ", " ", " ", " ", "\u202a", "\u202b", "\u202d", "\u202e",
      "\u202c", "\u202c", "\u2066", "\u2067", "\u2068", "\u2069", "\u2069", "\x1c", "\x1d", "\x1e", "\u0085",
      "\u2029", "(", ")", "[", "]", ".", ",", "!", "%", "-", "\t", "\u0301", "\u064e", "\u200d", "\u200e",
      "\u200f", "\u00a0", "\u3000", "\u2212", "\ufeff", "\u200c", "\u0670", "\u05b4", "{", "}", "\u2329", "\u3009", "+", "#", "\u0660", "3.5", "\u061c", "\u2067\u05e9\u2069", "\u202b\u0645\u202c", " \u2069 ", "\x1f", "\x0b", "\u4e2d\u6587", "\uff0c", "\u3002"};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  // Found by random texts: an embedding that its paragraph's end leaves empty, one that the end of
  // an isolate does.
  const char* const found[] = {"stock\u202b\u0085\u2029\u202alabel label12\x1e\u05e9\u05dc\u05d5\u05dd",
                               "\u540d \u4e2d\u3002.\uff0c\u2066,\u2066\u202b\u2069\t!12\uff0c \u4e2d"};
  std::mt19937 gen(20261215);
  size_t told = 0, cuts = 0;
  for (const char* font : {"Noto Sans", "Noto Sans Arabic", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (const char* text : found) CheckCuts(Chars(text), face, std::string(font) + ", " + text);
    for (int n = 0; n < 300; ++n) {
      std::string text;
      const uint32_t parts = 4 + gen() % 40;
      for (uint32_t k = 0; k < parts; ++k) {
        // Words most of the time, so that the controls sit between and inside them.
        const uint32_t pick = gen() % 3 == 0 ? gen() % kPieces : gen() % 8;
        text += pieces[pick];
      }
      const std::vector<char32_t> chars = Chars(text);
      told += CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      cuts += chars.size() - 1;
    }
  }
  // One shaping tells a good share of them: the fast walk is in use, not only the fallback.
  EXPECT_GT(told * 4, cuts) << told << " of " << cuts;
}

// Long lines of words with embedded or isolated right-to-left words,
// or paragraph separators between words of two directions. One shaping tells every line the wrap
// asks for (each ends before a blank), so a long line wraps in time linear in its length.
TEST(WrapPrefixes, OneShapingTellsEveryLineOfTextsWithControls) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd", arabic = "\u0645\u0646\u062a\u062c";
  struct TCase {
    const char* name;
    std::string open, close, separator;
  };
  const TCase cases[] = {
      {"embeddings", "\u202b", "\u202c", ""},
      {"overrides", "\u202e", "\u202c", ""},
      {"isolates", "\u2067", "\u2069", ""},
      {"first-strong isolates", "\u2068", "\u2069", ""},
      {"separators", "", "", "\x1e"},
      {"group separators", "", "", "\x1d"},
      {"next lines", "", "", "\u0085"},
      {"paragraph separators", "", "", "\u2029"},
      {"an isolate never closed", "\u2067", "", ""},
  };
  for (const char* font : {"Noto Sans", "Arial"}) {
  const TShapeFace* face = ShapeFaceFor(font, false, false);
  ASSERT_NE(face, nullptr);
  for (const TCase& c : cases) {
    std::string text;
    for (int word = 0; word < 200; ++word) {
      if (word > 0) text += ' ';
      if (c.separator.empty())
        text += word % 5 == 4 ? c.open + hebrew + c.close : std::string("label");
      else
        text += (word % 2 ? arabic : std::string("label")) + (word % 4 == 3 ? c.separator : "");
    }
    const std::vector<char32_t> chars = Chars(text);
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    for (size_t end = 1; end < chars.size(); ++end) {
      if (chars[end] != U' ') continue;
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      EXPECT_TRUE(prefixes.Cut(end, whole, last)) << c.name << ": the first " << end << " characters";
    }
    // And what it tells is what shaping each alone gives (a shorter line of the same kind).
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 300), face, c.name);
  }

  // Latin and Chinese that a right-to-left override turns, whose glyphs do not change with their
  // order: every line of them is told. Arabic that an override turns left to right is shaped alone.
  std::string turned = "order \u202e";
  for (int word = 0; word < 200; ++word) turned += word % 3 == 2 ? "\u4e2d\u6587 " : "label stock ";
  turned += "\u202c \u202d" + arabic + " " + arabic + " label\u202c " + hebrew;
  EXPECT_LE(UntoldLines(turned, 6, face), 4u) << font;
  const std::vector<char32_t> chars = Chars(turned);
  CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 120), face, "turned");
  CheckCuts(std::vector<char32_t>(chars.end() - 40, chars.end()), face, "turned Arabic");
  }
}

// The box wrap of aText in a box aWidth wide, right-aligned so that each line's width shows, gives
// the lines of the same walk measuring every candidate line as one text.
void ExpectLinesAsEachAlone(const std::string& aText, int32_t aWidth) {
  SCOPED_TRACE(std::to_string(aText.size()) + " bytes, width " + std::to_string(aWidth));
  TxtLines got, want;
  const int32_t result = TPNDCalc::CalcTxtPts(aText, got, aWidth, 0, 0, 0, HA::haRight, VA::vaTop, 1);
  const TOneTextMeter meter{ThreadState().selected};
  TWrapText reference(aText, meter, want);
  int64_t Y = 0;
  auto any = [](int64_t) { return true; };
  const TBoxWalk walk = WalkBox(reference, aWidth, Y, int64_t{4000}, any, any, any, [&](size_t end) {
    reference.AddLine(end, aWidth - reference.LineWidth(), Y);
  });
  EXPECT_EQ(result, walk.tooWide ? 0 : Y + 4000);
  EXPECT_EQ(got, want);
}

// Brackets whose pair the whole line closes after a cut (an opening bracket the prefix holds alone)
// and pairs the prefix closes itself: where one shaping tells such a prefix, shaping it alone gives
// the same runs (random lines of words of both directions, numbers, tabs, vertical tabs, brackets
// of every kind with and without strong characters inside); and one shaping tells every line a
// wrap asks for of a long line of prices between tabs, so that it wraps in time linear in its
// length, with the lines of the walk that measures every candidate line on its own.
TEST(WrapPrefixes, PrefixesAcrossBracketPairsShapeAsOnTheirOwn) {
  const char* const pieces[] = {
      "label", "stock", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12", "3.5", "\u0661\u0662", "(",
      ")", "[", "]", "{", "}", " ", " ", " ", "\t", "\x0b", "%", "-", ",", "!", "\u0301", "\u00a0", "\x1e", "\u2067",
      "\u2069", "\u202b", "\u202c", "\u200f", "+", "\u2329", "\u3009", "\u4e2d\u6587", "\U0001F4E6", "(label",
      "(\u05e9\u05dc\u05d5\u05dd", "\t(\u05de\u05d7", "label)", "\u05e9\u05dc)", "[12", "(\u0645\u0646", ") ", " (",
      "\u05e9 (x", "a [\u05e9"};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  std::mt19937 gen(20261218);
  size_t told = 0, cuts = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 250; ++n) {
      std::string text;
      // Mostly the pieces with brackets beside words, so that many cuts fall inside a pair.
      for (uint32_t k = 3 + gen() % 40; k > 0; --k)
        text += pieces[gen() % 3 == 0 ? gen() % 19 : gen() % 3 == 0 ? gen() % kPieces : kPieces - 11 + gen() % 11];
      const std::vector<char32_t> chars = Chars(text);
      told += CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      cuts += chars.size() - 1;
    }
  }
  EXPECT_GT(told * 8, cuts) << told << " of " << cuts;

  Select("Noto Sans");
  const TShapeFace* face = ShapeFaceFor("Noto Sans", false, false);
  for (const char* price : {"Preis\t(\u05de\u05d7\u05d9\u05e8 15%) 24.90\t", "\u05de\u05d7\u05d9\u05e8\t(Preis 15%) 24.90\t",
                            "Preis [\u05de\u05d7\u05d9\u05e8] (\u05e9\u05dc\u05d5\u05dd 3) 24.90 "}) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += price;
    const std::vector<char32_t> chars = Chars(text);
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    size_t unknown = 0;
    for (size_t end = 1; end < chars.size(); ++end) {
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      if (chars[end] == U' ' && !prefixes.Cut(end, whole, last)) ++unknown;
    }
    if (std::string_view(price).substr(0, 5) == "Preis") {
      EXPECT_EQ(unknown, 0u) << price;
    }
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 200), face, price);
    for (int32_t width : {30000, 80000, 1000000000}) ExpectLinesAsEachAlone(text, width);
  }

  // A bracket between an Arabic number and a European one in a right-to-left embedding, closed
  // far after: whether the European number runs left to right (a Latin word before it) or not, the
  // lone bracket takes the embedding's level, as the pair does.
  for (const char* start : {"\u202b\u05e9 \u0661\u0662 [1 ", "\u202blabel \u0661\u0662 [1 ", "\u202b\u0661 [1\uff0c",
                            "\u202b\u05e9\u0661 (3 label "}) {
    std::string text = start;
    for (int i = 0; i < 150; ++i) text += i % 3 ? "label stock " : "\u4e2d\u6587 12 \u05e9\u05dc\u05d5\u05dd ";
    text += "]) \u05e9 ";
    const std::vector<char32_t> chars = Chars(text);
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 120), face, start);
    CheckCuts(chars, face, start);
    EXPECT_LE(UntoldLines(text, 8, face), 4u) << start;
  }

  // A bracket that the pair makes run one way (Hebrew inside it) and that alone, between two
  // numbers that rule W7 turns left to right, runs the other: the prefixes after the number that
  // follows it are told with the bracket and the blank before it shaped apart at their lone level,
  // whether that level runs on with the numbers' runs or not. Two such brackets in a row are left
  // to shaping.
  struct TLoneCase {
    const char* start;
    bool told;
  };
  size_t middles = 0;
  for (const TLoneCase& lone : {TLoneCase{"label 12 (3 \u05e9\u05dc\u05d5\u05dd ", true},
                                TLoneCase{"\u202blabel 12 (3 \u05e9\u05dc\u05d5\u05dd ", true},
                                TLoneCase{"\u202blabel 12 !([3 \u05e9 ", false}, TLoneCase{"x 7 (\u0661 \u05e9 ", true},
                                TLoneCase{"\u05e9 label 4 (5 \u05e9 ", true}}) {
    std::string text = lone.start;
    for (int i = 0; i < 150; ++i) text += i % 4 ? "label stock 12 " : "\u4e2d\u6587 (\u05e9\u05dc\u05d5\u05dd 12) ";
    text += ") \u05e9] label";
    const std::vector<char32_t> chars = Chars(text);
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 150), face, lone.start);
    CheckCuts(chars, face, lone.start);
    if (lone.told) {
      EXPECT_LE(UntoldLines(text, 16, face), 4u) << lone.start;
    }
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    for (size_t c = 1; c < chars.size(); ++c) middles += prefixes.Middles(c).empty() ? 0 : 1;
  }
  EXPECT_GT(middles, 0u);
}

// Bad input: thousands of nested embeddings and isolates (far past the deepest level), controls
// alone, at the start and at the end of a line, unmatched terminators: the box wrap gives the
// lines of the walk that measures every candidate line on its own, and returns.
TEST(WrapPrefixes, ControlsAtTheEdgesAndDeepNestingWrapAsEachLineAlone) {
  std::string deep, deepIsolates;
  for (int i = 0; i < 10000; ++i) deep += "\u202b";
  deep += "label \u05e9\u05dc\u05d5\u05dd stock";
  for (int i = 0; i < 10000; ++i) deep += "\u202c";
  deep += " end word";
  for (int i = 0; i < 10000; ++i) deepIsolates += i % 2 ? "\u2067" : "\u2068";
  deepIsolates += "label \u05e9\u05dc\u05d5\u05dd stock end";
  const std::string texts[] = {
      deep,
      deepIsolates,
      "\u202b",
      "\u2069",
      "\x1e",
      "\u202blabel stock\u202c",
      "\u2067\u05e9\u05dc\u05d5\u05dd label\u2069 \u2069\u2069 \u202c\u202c word",
      "label\u202e \u202dstock \u2068\u2068 \u0645\u0646\u062a\u062c\x1e\x1e \u2029",
      "\u202a \u202b \u202c \u202d \u202e \u2066 \u2067 \u2068 \u2069 \x1c \x1d \x1e \u0085 \u2029",
  };
  Select("Noto Sans");
  for (const std::string& text : texts)
    for (int32_t width : {9000, 40000, 1000000000}) ExpectLinesAsEachAlone(text, width);
}

// Deep and overflowing embeddings (up to past the 125 levels) before words with no right-to-left
// letter: a prefix that enters an odd embedding level holds both directions as ICU counts them
// even where no right-to-left character follows. Random lines of such runs of controls, words,
// numbers and neutrals: every cut one shaping tells shapes as the prefix alone; and one shaping of
// a long line inside thousands of right-to-left embeddings tells every line the wrap asks for, as
// it does for words with isolates around Hebrew inside embeddings past the levels (whose isolates
// then isolate nothing).
TEST(WrapPrefixes, PrefixesInsideDeepEmbeddingsShapeAsOnTheirOwn) {
  const char* const pieces[] = {"\u202b", "\u202a", "\u202e", "\u202d", "\u202c", "\u202c", "\u2067", "\u2066",
                                "\u2068", "\u2069", "label", "x", "\u4e2d\u6587", "\uff0c", " ", " ", "12",
                                "\ufffd", "\t", "\x1e", "(", ")", "\u0661", "\u05e9"};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  const int depths[] = {0, 1, 2, 59, 61, 62, 63, 64, 124, 126, 130};
  // Found by the fuzzer (shortened): thousands of RLEs before Latin, Chinese and U+FFFD.
  std::string found;
  for (int i = 0; i < 140; ++i) found += "\u202b";
  found += "\ufffd\ufffda \x00,q\x00\ufffd \u4e2d\u6587\uff0c x\u202c\u202c \u2067 12 (3)\u2069 y";
  // Found by random lines: an isolate initiator past the 125 levels, which ICU takes for a blank
  // within its run sequence (a comma after it resolves with the number that follows).
  std::string overflowing = "\u202bx";
  for (int i = 0; i < 130; ++i) overflowing += "\u202b";
  overflowing += "\u4e2d12\u2067\uff0c12\u2067xlabel \u2067\uff0c 3";
  // Found by the fuzzer (shortened): words with isolates around Hebrew, inside embeddings that
  // reach past the levels and close again.
  std::string isolatesPast;
  for (int i = 0; i < 70; ++i) isolatesPast += "\u202b";
  isolatesPast += "label \u2067\u05e9\u05dc\u05d5\u05dd\u2069 stock, \u2068(x)\u2069 order \u2067\u05e9\u05dc\u05d5\u05dd\u2069 12";
  isolatesPast += "\u202c\u202c\u202c label \u2067\u05e9\u05dc\u05d5\u05dd\u2069 \ufffd{";
  std::mt19937 gen(20261218);
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    CheckCuts(Chars(found), face, std::string(font) + ", found");
    CheckCuts(Chars(overflowing), face, std::string(font) + ", an isolate past the levels");
    CheckCuts(Chars(isolatesPast), face, std::string(font) + ", isolates around Hebrew past the levels");
    for (int n = 0; n < 120; ++n) {
      std::string text;
      const char* const opener = gen() % 2 ? "\u202b" : (gen() % 2 ? "\u202e" : "\u202a");
      for (int k = depths[gen() % std::size(depths)]; k > 0; --k) text += k % 7 == 3 && gen() % 2 ? "\u202a" : opener;
      for (uint32_t k = 3 + gen() % 25; k > 0; --k) text += pieces[gen() % kPieces];
      CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n));
    }
  }

  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  std::string line;
  for (int i = 0; i < 3000; ++i) line += "\u202b";
  for (int i = 0; i < 200; ++i) line += i % 3 ? "label stock \u4e2d\u6587\uff0c " : "\ufffda \u202cx ";
  EXPECT_LE(UntoldLines(line, 3001, face), 4u);
  line.clear();
  for (int i = 0; i < 70; ++i) line += "\u202b";
  for (int i = 0; i < 200; ++i) line += i % 5 ? "label stock \u2067\u05e9\u05dc\u05d5\u05dd\u2069 order " : "\u202c{x \u202b";
  EXPECT_LE(UntoldLines(line, 71, face), 4u);
}

// More opening brackets left open than the algorithm's stack of 63 holds: ICU pairs the brackets
// after them as before, and so does the prefix check. Random lines of 55 to 75 opening brackets
// and then words of both directions, numbers, isolates and brackets: every cut one shaping tells
// shapes as the prefix alone; and a long line of words with isolates after 70 open braces (as
// the fuzzer made it) has every line the wrap asks for told.
TEST(WrapPrefixes, PrefixesAfterManyOpenBracketsShapeAsOnTheirOwn) {
  const char* const pieces[] = {"(", ")", "[", "]", "{", "label", "\u05e9\u05dc\u05d5\u05dd", "\u0633\u0639\u0631",
                                "12", " ", ", ", "\u2067", "\u2069"};
  std::mt19937 gen(20261217);
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 200; ++n) {
      std::string text = gen() % 2 ? "\u05d0 " : "a ";
      for (int k = 55 + static_cast<int>(gen() % 21); k > 0; --k) text += gen() % 3 ? "{" : (gen() % 2 ? "(" : "[");
      for (uint32_t k = 5 + gen() % 25; k > 0; --k) text += pieces[gen() % std::size(pieces)];
      CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n));
    }
  }

  std::string line(70, '{');
  for (int i = 0; i < 150; ++i)
    line += i % 2 ? "label stock \u2067\u05e9\u05dc\u05d5\u05dd\u2069 order " : "(x) \u2066\u0667\u0668 [10]\u2069 ";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 71, face), 4u);
}

// A prefix that ends inside an isolate the line closes further on: the neutrals before the
// isolate's initiator meet the end of their run sequence in the prefix, what follows the isolate
// in the whole line, and may take another level (a blank between two left-to-right words in a
// right-to-left paragraph, say). Random lines of a word, neutrals, an isolate of words of both
// directions and a word after it: every cut one shaping tells shapes as the prefix alone (those
// inside the isolate with the neutrals before it shaped apart, and inside isolates nested in it
// with the neutrals before each); and in long lines of that kind every line the wrap asks for is
// told.
TEST(WrapPrefixes, PrefixesInsideAnIsolateClosedLaterShapeAsOnTheirOwn) {
  const char* const starts[] = {"\u05d0 ", "a ", "\u0633 ", ""};
  const char* const words[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0633\u0639\u0631", "12", "\u0661\u0662", "\u4e2d\u6587"};
  const char* const neutrals[] = {" ", " - ", ", ", "\ufffd", "  ", ""};
  const char* const isolates[] = {"\u2067", "\u2066", "\u2068"};
  std::mt19937 gen(20261217);
  size_t told = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 150; ++n) {
      std::string text = starts[gen() % std::size(starts)];
      for (uint32_t k = 1 + gen() % 3; k > 0; --k) {
        // (Without a word, the isolate before stands among the neutrals before this one.)
        if (gen() % 3) text += words[gen() % std::size(words)];
        text += neutrals[gen() % std::size(neutrals)];
        text += isolates[gen() % std::size(isolates)];
        for (uint32_t w = 1 + gen() % 3; w > 0; --w) {
          text += std::string(words[gen() % std::size(words)]) + " ";
          // An isolate nested in it, its neutrals after a word of the outer one.
          if (gen() % 3 == 0) {
            text += std::string(words[gen() % std::size(words)]) + neutrals[gen() % std::size(neutrals)] +
                    isolates[gen() % std::size(isolates)] + words[gen() % std::size(words)] + " " +
                    words[gen() % std::size(words)] + "\u2069 ";
          }
        }
        text += "\u2069";
        text += neutrals[gen() % std::size(neutrals)];
      }
      text += words[gen() % std::size(words)];
      told += CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n));
    }
  }
  EXPECT_GT(told, 0u);

  std::string line = "\u05d0 ribbon \u2067";
  for (int i = 0; i < 300; ++i) line += i % 2 ? "stock \u05e9\u05dc\u05d5\u05dd " : "order (12) ";
  line += "\u2069 label";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 11, face), 4u);

  // Isolates in it whose own neutrals (a dash between Latin words, in the right-to-left isolate)
  // take another level in a prefix that ends inside them.
  auto nested = [](int aCopies) {
    std::string text = "\u05d0 ribbon \u2067";
    for (int i = 0; i < aCopies; ++i) text += i % 2 ? "stock - \u2066order 12 label\u2069 x " : "\u05e9\u05dc\u05d5\u05dd x ";
    return text + "\u2069 label";
  };
  for (const char* font : {"Arial", "Noto Sans"}) CheckCuts(Chars(nested(6)), ShapeFaceFor(font, false, false), font);
  EXPECT_LE(UntoldLines(nested(400), 11, face), 4u);

  // Such a line, then a longer one that runs one way only, on one thread (which keeps the tables
  // of the last line resolved): nothing of the first is read for the second.
  std::string plain;
  for (int i = 0; i < 100; ++i) plain += "label stock ";
  for (const std::string& text : {nested(2), plain}) EXPECT_GT(CheckCuts(Chars(text), face, "one after the other"), 0u);
}

// Isolates whose insides start with blanks and tabs: a tab sets the initiator and the blanks before
// it to the paragraph's level (rule L1), in the whole text and in every prefix that ends inside the
// isolate or after it, whatever level the neutrals around take. Random lines of words of both
// directions in and out of embeddings, with such isolates among neutrals: every cut one shaping
// tells shapes as the prefix alone; and a long line of them, found by the fuzzer, has every line
// the wrap asks for told.
TEST(WrapPrefixes, PrefixesAroundIsolatesOpeningWithTabsShapeAsOnTheirOwn) {
  const char* const openers[] = {"", "", "\u202b", "\u202a", "\u2067"};
  const char* const words[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0633\u0639\u0631", "12", "\u0661\u0662", "(ok)"};
  const char* const neutrals[] = {" ", " - ", ", ", "  ", "", "\u2066x\u2069 "};
  const char* const isolates[] = {"\u2067", "\u2066", "\u2068"};
  const char* const insides[] = {"\t", "\t\t", " \t", "\t ", "\u2066\t\u2069", "\t\u202b\t"};
  std::mt19937 gen(20261218);
  size_t told = 0, tailed = 0;
  for (const char* font : {"Arial", "Noto Sans"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 200; ++n) {
      std::string text = openers[gen() % std::size(openers)];
      for (uint32_t k = 1 + gen() % 4; k > 0; --k) {
        if (gen() % 4) text += words[gen() % std::size(words)];
        text += neutrals[gen() % std::size(neutrals)];
        text += isolates[gen() % std::size(isolates)];
        text += insides[gen() % std::size(insides)];
        for (uint32_t w = gen() % 3; w > 0; --w) text += std::string(words[gen() % std::size(words)]) + " ";
        // Closed here, or further on (the cuts before its terminator lie inside it).
        if (gen() % 4) text += "\u2069";
        text += neutrals[gen() % std::size(neutrals)];
      }
      text += words[gen() % std::size(words)];
      told += CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n), &tailed);
    }
  }
  EXPECT_GT(told, 0u);
  EXPECT_GT(tailed, 0u);

  // The fuzzer's line: isolates with numbers and brackets between two Latin words in a
  // right-to-left embedding (the prefix alone gives their neutrals the embedding's level, the
  // whole text the words'), with an isolate that opens with a run of tabs among them.
  std::string line = "\u202border ";
  for (int i = 0; i < 200; ++i) {
    line += "\u2067" "123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 ";
    if (i % 50 == 20) line += "\u2067" + std::string(65, '\t') + "\u05e9\u05dc\u05d5\u05e9 [10]\u2069 ";
  }
  line += "label";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 8, face), 4u);
  CheckCuts(Chars(line.substr(0, 3000)), face, "the fuzzer's line");
}

// Neutrals after a closing bracket that follows right-to-left words (their script the one the
// neutrals take), with isolates among them, terminators that close nothing, and X9's controls at
// the end of an isolate's inside; separators of numbers at a prefix's end with no number after
// them; embeddings opened at the line's start, before an isolate closed far on; opening brackets
// paired after the cut, lone neutrals among the prefix's last ones; marks after a closing bracket
// that pairs with strong text inside; segment separators among the neutrals; currency and percent
// signs after numbers (numbers themselves, but after an Arabic letter). Random lines of
// such pieces in paragraphs of both directions, in a face that has the right-to-left scripts and
// in one that borrows them: every cut one shaping tells shapes as the prefix alone. And two of the
// fuzzer's lines (isolates with numbers among control bytes; an isolate after an embedding's
// start, closed at the end) have every line the wrap asks for told but a few, however long.
TEST(WrapPrefixes, NeutralsAfterBracketsClosingRightToLeftWordsShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u05e9\u05dc\u05d5\u05dd ", "\u0645\u0646\u062a\u062c ", "\u202b\u2067 \x02 ",
                                "\u202a\u202b\u2066 ", "\u202e ("};
  const char* const pieces[] = {"\u0645\u0646\u062a\u062c", "\u05e9\u05dc\u05d5\u05dd", "\u0668\u0669", "[10]", "[", "]", " (", "[10]\u0301\u0301", "(x)\u0301", "\t", "\x0b", "12\uffff\u20ac", "5%%", "\u20ac",
                                "(x)", "\u2069", " ", " ", "\u2068x\u2069", "\u2067" "123 (456)\u2069",
                                "\u2066\u0667\u0668 [10]\u2069", "\u2067" "12\u202c\u2069", "\u2066\u05d0\x01\u2069",
                                "1\uff0c", "12, ", "3.", "\ufffd", "\x01", "\u4e2d\u6587", "label"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261220, 200, PiecesAfter(starts, pieces, 4, 24), tailed), 0u);
  EXPECT_GT(tailed, 0u);

  std::string line = "\u2067" "123 (456)\u2069 ";
  for (int i = 0; i < 60; ++i) {
    line += "\x1e label \u0645\u0646\u062a\u062c\ufffd\u0668\u0669 [10]\u2069 ";
    for (int k = 0; k < 8; ++k) line += "\u2068x\u2069 \u2067" "123 (456)\u2069 \u2066\u0667\u0668\u0669 [1\uff0c\u4e2d]\u2069 ";
  }
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 20, face), 4u);
  CheckCuts(Chars(line.substr(0, 1500)), face, "the fuzzer's line");

  std::string embedded = "\u202b\u2067 \x02 ";
  for (int i = 0; i < 300; ++i) embedded += i % 2 ? "\u2068x\u2069 \u2067" "123 (456)\u2069 " : "order \u2067\u05e9\u05dc\u05d5\u05dd\u2069 label ";
  embedded += "\u2069 stock";
  EXPECT_LE(UntoldLines(embedded, 8, face), 4u);
  CheckCuts(Chars(embedded.substr(0, 1500)), face, "an isolate after an embedding's start");

  // Opening brackets paired after the next word, a prefix ending right after each: a lone neutral
  // there, where the whole line pairs it.
  std::string brackets;
  for (int i = 0; i < 300; ++i)
    brackets += i % 2 ? "\u05e9\u05dc\u05d5\u05dd 12 [ label stock ] " : "order \u2066\u0667\u0668\u0669 [ x \u05d0 ]\u2069 ";
  EXPECT_LE(UntoldLines(brackets, 8, face), 4u);
  CheckCuts(Chars(brackets.substr(0, 1500)), face, "brackets paired after the next word");

  std::string marked = "\u2066\u0667\u0668\u0669 [10]";
  for (int i = 0; i < 200; ++i) marked += "\u0301";
  for (int i = 0; i < 300; ++i) marked += " \u2068x\u2069 \u2067" "123 (456)\u2069";
  EXPECT_LE(UntoldLines(marked, 8, face), 4u);
  CheckCuts(Chars(marked.substr(0, 1500)), face, "marks after a closing bracket");

  std::string tabbed = "\u2066\u0667\u0668\u0669 [10]\ufffd\t\ufffd";
  for (int i = 0; i < 300; ++i) tabbed += " \u2068x\u2069 \u2067" "123 (456)\u2069";
  EXPECT_LE(UntoldLines(tabbed, 8, face), 4u);
  CheckCuts(Chars(tabbed.substr(0, 1500)), face, "a tab among the neutrals");

  std::string prices = "\u202b";
  for (int i = 0; i < 300; ++i) prices += i % 2 ? "Preis 12\uffff\u20ac \u2067\u05e9\u05dc\u05d5\u05dd\u2069 " : "\u05de\u05d7\u05d9\u05e8 5%% ";
  EXPECT_LE(UntoldLines(prices, 8, face), 4u);
  CheckCuts(Chars(prices.substr(0, 1500)), face, "terminators after numbers");
}

// Neutrals right after an embedding's or override's end, at a prefix's end: they start a run
// sequence at the outer level e, which the prefix alone gives them, where the whole text may give
// them e + 1 (a left-to-right word follows in a right-to-left embedding, say). Random lines of
// words of both directions, numbers, neutrals, marks and emoji in nested embeddings and overrides
// that close before neutrals: every cut one shaping tells shapes as the prefix alone, some of them
// with those neutrals shaped apart; and a long line of such closings, found by the fuzzer, has
// every line the wrap asks for told.
TEST(WrapPrefixes, NeutralsAfterAnEmbeddingsEndShapeAsOnTheirOwn) {
  const char* const openers[] = {"\u202b", "\u202a", "\u202e", "\u202d"};
  const char* const words[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0633\u0639\u0631", "12", "\u0661\u0662",
                               "\u4e2d\u6587", "x\u0301", "\u2067\u05d0\u2069", "(ok)"};
  const char* const neutrals[] = {" ", "\ufffd", ",", "!", "\ufffd\ufffd", "\U0001F600", "\u0301", " - ",
                                  "\u00a0", "("};
  std::mt19937 gen(20261217);
  size_t tailed = 0;
  for (const char* font : {"Noto Sans", "Arial", "DejaVu Sans"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 150; ++n) {
      std::string text = gen() % 3 ? "" : words[gen() % std::size(words)];
      for (uint32_t k = 2 + gen() % 5; k > 0; --k) {
        const uint32_t depth = 1 + gen() % 3;
        for (uint32_t d = 0; d < depth; ++d) text += openers[gen() % std::size(openers)];
        for (uint32_t w = 1 + gen() % 2; w > 0; --w) text += std::string(words[gen() % std::size(words)]) + (gen() % 2 ? " " : "");
        for (uint32_t d = 0; d < depth; ++d) text += "\u202c";
        for (uint32_t m = 1 + gen() % 2; m > 0; --m) text += neutrals[gen() % std::size(neutrals)];
        text += words[gen() % std::size(words)];
        text += " ";
      }
      CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n), &tailed);
    }
  }
  EXPECT_GT(tailed, 0u);

  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  std::string line;
  for (int i = 0; i < 70; ++i) line += "\u202b";
  for (int i = 0; i < 150; ++i) {
    line += i % 2 ? "label stock \u2067\u05e9\u05dc\u05d5\u05dd\u202c\u2069 order "
                  : "label stock \u2067\u05e9\u05dc\u05d5\u05dd\ufffd\u202c\u2069 order ";
    if (i % 10 == 9) line += "lab\ufffd\ufffd\u202c\u202c\u202c\ufffd\ufffd label \u202b\u202b\u202b";
  }
  EXPECT_LE(UntoldLines(line, 71, face), 4u);
}

// Text inside overrides: every character an override holds is strong at its level in the prefix as
// in the whole text (its isolates' initiators and terminators too, and its marks), but a segment
// separator and the blanks before it, which rule L1 sets to the paragraph's level. Random lines of
// words, numbers, brackets, marks, blanks and tabs in overrides of both directions, holding isolates
// that close before a cut, after it or never, in paragraphs of both directions: every cut one
// shaping tells shapes as the prefix alone. And the fuzzer's line (closed isolates among long runs
// of marks inside a right-to-left override) has every line the wrap asks for told but a few.
TEST(WrapPrefixes, PrefixesInsideOverridesShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u05e9\u05dc\u05d5\u05dd ", "\u202b", "\u2067"};
  const char* const overrides[] = {"\u202e", "\u202d", "\u202e\u202a", "\u202d\u202b"};
  const char* const pieces[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12", "\u0667\u0668",
                                " ", "  ", "\t", " \t", "(", ")", "[10]", "\u0301\u0301", "\ufffd", "\u2069",
                                "\u2067" "123 (456)\u2069", "\u2066\u0667\u0668 [10]\u2069", "\u2068x\u2069",
                                "\u2066\u0301\u0301", "\u2067\t", "\u202c", "\x01", "5%", "\u202b\u05d0\u202c",
                                "\u202a" "ab\u202c", "\u2066x\u2069"};
  size_t tailed = 0;
  const size_t told = CheckRandomLines(20261221, 200, [&](std::mt19937& gen) {
    std::string text = starts[gen() % std::size(starts)];
    for (uint32_t k = 1 + gen() % 3; k > 0; --k) {
      if (gen() % 3) text += overrides[gen() % std::size(overrides)];
      for (uint32_t m = 3 + gen() % 10; m > 0; --m) text += pieces[gen() % std::size(pieces)];
    }
    return text;
  }, tailed);
  EXPECT_GT(told, 0u);

  std::string line = "word\u202c \u202e\u202c \u2068\u2069 x\u200e \u2067 label \u202e\u2000\ufffd (\u202a" "12\u202c) ";
  for (int i = 0; i < 40; ++i) {
    line += "\u2066" + std::string(i % 3 ? "" : "\ufffd");
    for (int k = 0; k < 60; ++k) line += "\u0301";
    line += "\ufffd [10]\u2069 \u2068x\u2069 \u2067" "123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 ";
  }
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 40, face), 4u);
  CheckCuts(Chars(line.substr(0, 1500)), face, "the fuzzer's line");
}

// Prefixes that end with an isolate's initiator, or inside the isolate with nothing but blanks and
// further initiators after it, where the whole text closes the isolate later: rule L1 sets those
// characters to the paragraph's level in the prefix alone, and the neutrals before the initiator
// end their sequence there. Random lines of words of both directions, numbers, punctuation, marks
// and blanks with isolates opened before blanks and closed a few pieces later, in embeddings and
// overrides of both directions: every cut one shaping tells shapes as the prefix alone, and a long
// line of such pieces, found by the fuzzer, has every line the wrap asks for told but a few.
TEST(WrapPrefixes, PrefixesEndingAtAnIsolatesInitiatorShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u05e9\u05dc\u05d5\u05dd ", "\u202b", "\u202a", "\u202e", "\u202d"};
  const char* const pieces[] = {"label", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12", "\u0667\u0668",
                                " ", "  ", "?", "\u2023", "\ufffd", "\u0301", "\x01", "(", ")",
                                "\u2067", "\u2066", "\u2068", "\u2067 ", "\u2066 \u2067", "\u2069", "\u2069", "\u202c"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261222, 250, PiecesAfter(starts, pieces, 6, 24), tailed), 0u);
  EXPECT_GT(tailed, 0u);

  std::string line = "\u202e\u2066";
  for (int i = 0; i < 200; ++i)
    line += i % 2 ? "\u0301\u0301\x01\ufffd\x0b?\u2023\u2067 \u2069wo\ufffd?\u2023\u2067 \u2069word "
                  : "\u2068x\u2069 \u2067" "123 (456)\u2069 \u05e9\u05dc\u05d5\u05dd\ufffd\u2023\u2066 \u2069 label ";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 4, face), 4u);
  CheckCuts(Chars(line.substr(0, 1500)), face, "the fuzzer's line");
}

// An opening bracket paired far on, with brackets that stay neutrals between it and the strong
// characters around it (a closing bracket that closes nothing, or a pair with nothing strong
// inside): the prefixes after the strong character that follows it are told with its neutrals
// shaped apart, as where plain neutrals stand there. Random lines of such brackets among words,
// numbers and isolates in embeddings of both directions: every cut one shaping tells shapes as the
// prefix alone; and the fuzzer's lines (isolates with numbers and brackets inside hundreds of
// right-to-left embeddings, past the deepest level, with `4)(65` among them; control bytes, which
// X9 takes out, between the bracket and the strong character after it) have every line the wrap
// asks for told but a few.
TEST(WrapPrefixes, BracketsBesideNeutralBracketsShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u05e9\u05dc\u05d5\u05dd ", "\u202b", "\u202a", "\u2067"};
  const char* const pieces[] = {"4)(\ufffd65", ")(", "(", ")", "[", "]", "()", "[(]", " ", " ", "\ufffd", "12",
                                "\u0667\u0668", "label", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c",
                                "\u2067" "123 (456)\u2069", "\u2066\u0667\u0668\u0669 [10]\u2069", "\u2068x\u2069",
                                "\u2069", "\u0301"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261223, 250, PiecesAfter(starts, pieces, 6, 24), tailed), 0u);

  std::string line;
  for (int i = 0; i < 760; ++i) line += "\u202b";
  for (int i = 0; i < 200; ++i) {
    line += "\u2067" "123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 ";
    if (i % 40 == 39) line += "\u2067" "123 4)(\ufffd65\ufffd\ufffd \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 ";
  }
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 761, face), 4u);

  // Control bytes, which X9 takes out, between such a bracket and the strong character after it.
  std::string controls = "label ";
  for (int i = 0; i < 300; ++i)
    controls += i == 10 ? "#~X(V(c(\ufffd\x01\x01" "b\ufffd\x01o " : "order \u2067\u05e9\u05dc\u05d5\u05dd\u2069 label ";
  controls += ") ) ) stock";
  EXPECT_LE(UntoldLines(controls, 6, face), 4u);
  CheckCuts(Chars(controls.substr(0, 1500)), face, "control bytes after a bracket");
}

// Neutrals and closed isolates after a right-to-left word, in a paragraph whose direction the
// prefix alone gives them where the whole text gives them the word's (another right-to-left word
// follows): a cut inside one of the isolates is told with them shaped apart, also in a face that
// borrows the word's script (the neutrals then take no face from the word in the prefix alone,
// where they lie at another level than it). Random lines of such words, neutrals and isolates in
// paragraphs of both directions, after record separators among them: every cut one shaping tells
// shapes as the prefix alone; and the fuzzer's line (an Arabic word before hundreds of isolates)
// has every line the wrap asks for told but a few.
TEST(WrapPrefixes, NeutralsAroundIsolatesAfterRightToLeftWordsShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u05e9\u05dc\u05d5\u05dd ", "\x1e label ", "\u202b"};
  const char* const pieces[] = {"\u0645\u0646\u062a\u062c", "\u05e9\u05dc\u05d5\u05dd", "label", "\ufffd", " ", " - ",
                                "\x01", "\u2066\u0667\u0668\u0669 [10]\u2069", "\u2068x\u2069", "\u2067" "123 (456)\u2069",
                                "\u2067\u05d0\u2069", "\x1e", "12", "\u0301"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261224, 250, PiecesAfter(starts, pieces, 6, 24), tailed), 0u);

  for (const char* font : {"Arial", "Noto Sans"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr);
    std::string line = "label \u0645\u0646\u062a\u062c\ufffd";
    for (int i = 0; i < 300; ++i) line += "\u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 \u2067" "123 (456)\u2069 ";
    line += "\u0645\u0646\u062a\u062c label";
    EXPECT_LE(UntoldLines(line, 12, face), 4u) << font;
    CheckCuts(Chars(line.substr(0, 1500)), face, std::string("the fuzzer's line in ") + font);
  }
}

// A meter that counts the characters it shapes: each text it measures on its own, and each stretch
// whose prefixes it tells.
struct TCountingMeter {
  const TMeter& meter;
  mutable size_t shaped = 0;
  int64_t Units(char32_t aChar) const { return meter.Units(aChar); }
  int64_t UnitsOf(const char32_t* aFirst, const char32_t* aLast) const {
    shaped += static_cast<size_t>(aLast - aFirst);
    return meter.UnitsOf(aFirst, aLast);
  }
  int32_t Width(int64_t aUnits) const { return meter.Width(aUnits); }
  bool PlainUnits(char32_t aChar, int64_t& aUnits) const { return meter.PlainUnits(aChar, aUnits); }
  class TPrefixes {
   public:
    TPrefixes(const TCountingMeter& aMeter, const char32_t* aFirst, const char32_t* aLast, const uint8_t* aAsked = nullptr)
        : prefixes_(aMeter.meter, aFirst, aLast, aAsked) {
      aMeter.shaped += static_cast<size_t>(aLast - aFirst);
    }
    bool Units(size_t aChars, int64_t& aUnits) const { return prefixes_.Units(aChars, aUnits); }
    size_t OneWayPrefix() const { return prefixes_.OneWayPrefix(); }

   private:
    TMeter::TPrefixes prefixes_;
  };
};

// Arabic numbers make a text run both ways for ICU once a neutral comes too (where no override
// turns them), with no right-to-left letter: a prefix that holds both resolves as the whole text
// does, and one before them runs one way only, every level its paragraph's, whatever isolates it
// holds. Random lines of Latin, Chinese, numbers of both kinds, neutrals and isolates, in and out
// of overrides: every cut one shaping tells shapes as the prefix alone. And a line of Latin words
// and Chinese in a first-strong isolate with one Arabic number sign far on, as the fuzzer found
// it: every prefix a wrap asks for measures as the line alone, and the wrap shapes a few times the
// line, not once per prefix.
TEST(WrapPrefixes, PrefixesAroundArabicNumbersWithoutRightToLeftLettersShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "label ", "\u2068", "\u202d", "\u202e", "12 "};
  const char* const pieces[] = {"label", "stock", "\u4e2d\u6587\u4ea7\u54c1", "\uff0c", " ", " ", "\u0600", "\u0667\u0668",
                                "12", "3.5", ",", "(", ")", "\u2068", "\u2066", "\u2069", "\u202c", "\x01", "\u0301"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261225, 250, PiecesAfter(starts, pieces, 4, 20), tailed), 0u);

  Select("Verdana");
  std::string text;
  for (int i = 0; i < 40; ++i) text += "label printer barcode ribbon stock order batch ";
  text += "\u2068";
  for (int i = 0; i < 30; ++i) text += "\u4e2d\u6587\u4ea7\u54c1\u540d\u79f0\uff0c";
  for (int i = 0; i < 20; ++i) text += "label printer barcode ribbon stock order batch ";
  text += "\u0600 ";
  for (int i = 0; i < 20; ++i) text += "label printer barcode \u4e2d\u6587\u4ea7\u54c1 ";
  const std::vector<char32_t> chars = Chars(text);
  std::vector<size_t> begins, ends;
  Boundaries(chars, begins, ends);
  const TCountingMeter meter{ThreadState().selected};
  TxtLines lines;
  TWrapText<TCountingMeter> wrap(text, meter, lines);
  std::vector<int64_t> told;
  for (size_t end : ends) told.push_back(wrap.LineUnits(0, end));
  EXPECT_LE(meter.shaped, 8 * chars.size()) << "the wrap shapes " << meter.shaped << " characters for a line of " << chars.size();
  for (size_t i = 0; i < ends.size(); ++i)
    ASSERT_EQ(told[i], meter.meter.UnitsOf(chars.data(), chars.data() + ends[i])) << "characters 0 to " << ends[i];
}

// Numbers make right-to-left text run both ways for ICU, with no left-to-right letter: a prefix
// that holds a right-to-left letter and a number resolves as the whole text does. Random lines of
// Hebrew and Arabic words, European and Arabic numbers, brackets, neutrals and paragraph
// separators in paragraphs of both directions: every cut one shaping tells shapes as the prefix
// alone. And a line of 1,250 short right-to-left paragraphs with a number in brackets each, split
// by record separators: every line the wrap asks for is told but a few.
TEST(WrapPrefixes, PrefixesOfRightToLeftTextWithNumbersShapeAsOnTheirOwn) {
  const char* const starts[] = {"", "\u05e9\u05dc\u05d5\u05dd ", "12 ", "\u202b", "\u2067"};
  const char* const pieces[] = {"\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12", "3.5", "\u0667\u0668", " ",
                                " ", "(", ")", "(1)", "\x1e", "\u2029", ",", "%", "\u2069", "\u0301"};
  size_t tailed = 0;
  EXPECT_GT(CheckRandomLines(20261227, 250, PiecesAfter(starts, pieces, 4, 20), tailed), 0u);

  std::string line;
  for (int i = 0; i < 1250; ++i) line += "\u05e9\u05dc\u05d5\u05dd (" + std::to_string(i % 10) + ") \x1e";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  EXPECT_LE(UntoldLines(line, 5, face), 4u);
}

// Many closed isolates after one strong character, with blanks and punctuation between them,
// inside an isolate or a paragraph of the other direction: a prefix that ends after one of them
// gives the neutrals and isolates back to that character another level than the whole text does
// (where the same direction follows them), and a prefix inside a later isolate gives its initiator
// and the neutrals before it another level. Random lines of such isolates (holding numbers of both
// kinds, brackets, Hebrew, Arabic and Chinese): every cut one shaping tells shapes as the prefix
// alone, some of them from one shaping of a stretch of neutrals longer than any shaped per cut with
// what rule L1 sets at the end shaped apart. Long lines of such isolates, whose first terminators
// are lost so that the isolates after them are nested inside, have every line the wrap asks for
// after the first word told.
TEST(WrapPrefixes, NeutralsAroundManyIsolatesAfterOneStrongCharacterShapeAsOnTheirOwn) {
  const char* const starts[] = {"\u05d0 ", "a ", ""};
  const char* const outers[] = {"\u2067", "\u2066", "\u2068", ""};
  const char* const strong[] = {"label", "stock", "\u05e9\u05dc\u05d5\u05dd", "12"};
  const char* const words[] = {"123", "(456)", "\u0667\u0668\u0669", "[10]", "x", "\u05e9\u05dc\u05d5\u05dd",
                               "\u0633\u0639\u0631", "\u4e2d\u6587", "order", "$12", "12%"};
  // Control bytes are boundary neutrals, which take the level of the character after them.
  // Brackets that pair with nothing, or with no strong character between them, are neutrals too,
  // and so are currency signs with no number next to them.
  const char* const neutrals[] = {" ", " - ", ", ", "  ", "\x01 ", "\x01\x02\ufffd", "] ", " (", ") ", " [-] ", " $",
                                  "% "};
  const char* const isolates[] = {"\u2067", "\u2066", "\u2068"};
  std::mt19937 gen(20261218);
  size_t trailed = 0;
  for (const char* font : {"Arial", "Noto Sans"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 60; ++n) {
      std::string text = std::string(starts[gen() % std::size(starts)]) + outers[gen() % std::size(outers)];
      text += strong[gen() % std::size(strong)];
      for (uint32_t k = 6 + gen() % 6; k > 0; --k) {
        text += neutrals[gen() % std::size(neutrals)];
        text += isolates[gen() % std::size(isolates)];
        for (uint32_t w = 1 + gen() % 2; w > 0; --w) text += std::string(w == 1 ? "" : " ") + words[gen() % std::size(words)];
        text += "\u2069";
      }
      text += neutrals[gen() % std::size(neutrals)];
      text += strong[gen() % std::size(strong)];
      if (gen() % 2) text += std::string("\u2069 ") + strong[gen() % std::size(strong)];
      const std::vector<char32_t> chars = Chars(text);
      CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
      for (size_t c = 1; c < chars.size(); ++c) {
        size_t whole = 0;
        TShapedPrefixes::TPart last;
        TShapedPrefixes::TTail tail;
        if (prefixes.Cut(c, whole, last, tail) && tail.trailCount > 0) ++trailed;
      }
    }
  }
  EXPECT_GT(trailed, 0u);

  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  std::string lost;
  for (int i = 0; i < 300; ++i) lost += "\u2067123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 ";
  lost += "\u2067label ";
  for (int i = 0; i < 300; ++i) lost += "\u2067123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 ";
  lost += "stock order";
  EXPECT_LE(UntoldLines(lost, 10, face), 4u);
  // The same after control bytes, which go with the neutrals after them.
  std::string controls = "\u05d0 \u2067stock\x01\x02";
  for (int i = 0; i < 300; ++i) controls += " \u2067123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069";
  controls += " order";
  EXPECT_LE(UntoldLines(controls, 10, face), 4u);
  // And after a closing bracket that pairs with nothing.
  std::string bracket = "label stock 0]";
  for (int i = 0; i < 300; ++i) bracket += " \u2068x\u2069 \u2067123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069";
  EXPECT_LE(UntoldLines(bracket, 10, face), 4u);
  // And after a currency sign between two isolates.
  std::string currency = "label stock \u2068x\u2069$";
  for (int i = 0; i < 300; ++i) currency += "\u2066\u0667\u0668\u0669 [10]\u2069 \u2067123 (456)\u2069 ";
  EXPECT_LE(UntoldLines(currency, 10, face), 4u);
}

// Isolates opened past the 125 levels (inside overflowing right-to-left embeddings), which ICU
// takes with their PDIs for blanks: random lines of such runs of embeddings (some of them
// overrides) around isolates of every kind, closed and left open, holding numbers of both kinds,
// brackets, Chinese, U+FFFD and right-to-left words (Arabic in a fallback face, whose face the
// blanks after it may take), with PDFs that bring the levels back down: every cut one shaping tells
// shapes as the prefix alone. One shaping of a long line of such isolates inside thousands of
// embeddings, or of thousands of isolates opened and never closed, tells every line the wrap asks
// for after the first word.
TEST(WrapPrefixes, PrefixesAroundIsolatesPastTheLevelsShapeAsOnTheirOwn) {
  const char* const pieces[] = {"\u2066", "\u2067", "\u2068", "\u2069", "\u2069", "\u2069", "123", "(456)", "(",
                                ")", "[10]", "\u0667\u0668", "x", "label", "\u4e2d\u6587", "\uff0c", " ", " ",
                                "\ufffd", "\u0645\u0646", "\u05e9", "\u202c", "\u202b", "!", "\t", "\x01",
                                "\u202c\u202c\u202c\u202c\u202c\u202c", "\u202b\u202b\u202b\u202b\u202b\u202b"};
  const int depths[] = {62, 63, 124, 125, 126, 130};
  std::mt19937 gen(20261219);
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 100; ++n) {
      std::string text = gen() % 3 == 0 ? "a " : "";
      const char* const opener = gen() % 4 == 0 ? (gen() % 2 ? "\u202e" : "\u202d") : "\u202b";
      for (int k = depths[gen() % std::size(depths)]; k > 0; --k) text += k == 40 && gen() % 2 ? "\u202a" : opener;
      for (uint32_t k = 4 + gen() % 30; k > 0; --k) text += pieces[gen() % std::size(pieces)];
      CheckCuts(Chars(text), face, std::string(font) + " #" + std::to_string(n));
    }
  }

  // Long lines: closed isolates inside 3,000 embeddings, and 2,000 right-to-left isolates opened
  // one after another (before words of both directions) and never closed.
  std::string embedded = "a ";
  for (int i = 0; i < 3000; ++i) embedded += "\u202b";
  for (int i = 0; i < 200; ++i)
    embedded += "\u2067123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 \u4e2d\u6587\uff0c\u4e2d ";
  std::string open;
  for (int i = 0; i < 2000; ++i) open += i % 2 ? "\u2067label " : "\u2067\u05e9\u05dc\u05d5\u05dd ";
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  for (const std::string* line : {&embedded, &open}) {
    // From the second word on (the first is measured on its own once).
    const std::vector<char32_t> chars = Chars(*line);
    const size_t second = static_cast<size_t>(std::find(chars.begin(), chars.end(), U' ') - chars.begin()) + 1;
    EXPECT_EQ(UntoldLines(*line, second + 1, face), 0u);
  }
}

// Long lines of words with embedded and isolated right-to-left words and with paragraph
// separators, in boxes from a few words to wider than the line: the lines of the walk that
// measures every candidate line on its own.
TEST(WrapPrefixes, LongLinesWithControlsBreakAsEachLineAlone) {
  const char* const hebrew[] = {"\u05e9\u05dc\u05d5\u05dd", "\u05de\u05d5\u05e6\u05e8 12", "\u05de\u05d7\u05d9\u05e8"};
  const char* const arabic[] = {"\u0645\u0646\u062a\u062c", "\u0639\u0631\u0628\u064a", "\u0627\u0644\u0645\u0644\u0635\u0642"};
  const char* const latin[] = {"label", "printer", "stock", "order,", "batch"};
  Select("Noto Sans");
  for (int kind = 0; kind < 4; ++kind) {
    std::string text;
    for (int word = 0; text.size() < 2400; ++word) {
      if (word > 0) text += ' ';
      if (kind < 3 && word % 5 == 4)
        text += std::string(kind == 0 ? "\u202b" : kind == 1 ? "\u2067" : "\u2068") + hebrew[word / 5 % 3] +
                (kind == 0 ? "\u202c" : "\u2069");
      else if (kind == 3)
        text += std::string(word % 2 ? arabic[word / 2 % 3] : latin[word / 2 % 5]) + (word % 4 == 3 ? "\x1e" : "");
      else
        text += latin[word % 5];
    }
    for (int32_t width : {30000, 150000, 1000000000}) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      ExpectLinesAsEachAlone(text, width);
    }
  }
}

// Every line of aText from its start (and from a word a third of the way in, where aFromAThird) to
// every end a wrap may give it, asked longer and longer and then back, measures as the line
// measured as one text.
void ExpectLinesMeasureAsOneText(const std::string& aText, bool aFromAThird) {
  const std::vector<char32_t> chars = Chars(aText);
  std::vector<size_t> starts, ends;
  Boundaries(chars, starts, ends);
  TxtLines lines;
  const TMeter& meter = ThreadState().selected;
  TWrapText<TMeter> wrap(aText, meter, lines);
  std::vector<size_t> begins = {0};
  if (aFromAThird) begins.push_back(starts[starts.size() / 3]);
  for (size_t begin : begins) {
    std::vector<size_t> line;
    for (size_t end : ends)
      if (end > begin) line.push_back(end);
    for (size_t pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < line.size(); ++i) {
        const size_t end = pass == 0 ? line[i] : line[line.size() - 1 - i];
        ASSERT_EQ(wrap.LineUnits(begin, end), meter.UnitsOf(chars.data() + begin, chars.data() + end))
            << "characters " << begin << " to " << end;
      }
    }
  }
}

// Long lines where a bracket pair, an isolate left open or an unmatched terminator ties each
// cut to what follows far after it, so that the line's stretch cannot tell its prefixes and
// shorter stretches must: every prefix measures as one text, asked longer and longer and then
// back, and the box wrap breaks as the walk that measures every candidate line on its own.
TEST(WrapPrefixes, PrefixesTiedToFarTextMeasureAsOneText) {
  const char* const words[] = {"label", "stock", "order", "\u2067\u05e9\u05dc\u05d5\u05dd\u2069"};
  Select("Arial");
  for (const char* tie : {"(", "\u2067", "[\u2069"}) {
    std::string text;
    for (int word = 0; text.size() < 3000; ++word) {
      if (word > 0) text += ' ';
      text += words[word % 4];
      if (word == 40) text += tie;
      if (word == 300) text += ")]";
    }
    SCOPED_TRACE(text.substr(0, 60));
    ExpectLinesMeasureAsOneText(text, /*aFromAThird=*/true);
    for (int32_t width : {150000, 1000000000}) ExpectLinesAsEachAlone(text, width);
  }
}

// Per cut of aChars, whether an isolate is open there.
std::vector<bool> InsideIsolates(const std::vector<char32_t>& aChars) {
  std::vector<bool> inside(aChars.size() + 1, false);
  int open = 0;
  for (size_t c = 1; c <= aChars.size(); ++c) {
    const char32_t ch = aChars[c - 1];
    if (ch >= 0x2066 && ch <= 0x2068) ++open;
    if (ch == 0x2069 && open > 0) --open;
    inside[c] = open > 0;
  }
  return inside;
}

// Random lines where isolates of every kind, closed and left open, hold runs of Chinese (with its
// punctuation) or words of either direction, with neutrals, numbers and strong characters of both
// directions before and after them: wherever one shaping of the line tells a prefix that ends
// inside a closed isolate, the prefix shaped on its own gives the same runs.
TEST(WrapPrefixes, PrefixesInsideClosedIsolatesShapeAsOnTheirOwn) {
  const char* const outside[] = {"label", "stock", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "12",
                                 "\u0661\u0662", " ", " ", "!", ",", "-", "\u00a0", "\u3000", "\u200e", "\u200f",
                                 "(", ")", "\u4e2d\u6587", "\u202b", "\u202c", "\x1f"};
  const char* const inside[] = {"\u4e2d\u6587\u4ea7\u54c1", "\u540d\u79f0", "\uff0c", "\u3002", " ", "label",
                                "\u05de\u05d5\u05e6\u05e8", "12", "!", "\u2069", "\u2067\u4e2d\u6587"};
  const char* const initiators[] = {"\u2066", "\u2067", "\u2068"};
  std::mt19937 gen(20261216);
  auto pick = [&](const auto& aList) { return aList[gen() % (sizeof aList / sizeof aList[0])]; };
  size_t inIsolates = 0, toldInIsolates = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 200; ++n) {
      std::string text;
      const uint32_t isolates = 1 + gen() % 3;
      for (uint32_t k = 0; k < isolates; ++k) {
        for (uint32_t w = gen() % 4; w > 0; --w) text += pick(outside);
        text += pick(initiators);
        for (uint32_t w = 1 + gen() % 6; w > 0; --w) text += pick(inside);
        if (gen() % 5 != 0) text += "\u2069";
      }
      for (uint32_t w = gen() % 4; w > 0; --w) text += pick(outside);
      const std::vector<char32_t> chars = Chars(text);
      CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      // How many cuts inside isolates one shaping tells.
      const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
      const std::vector<bool> isolated = InsideIsolates(chars);
      for (size_t c = 1; c < chars.size(); ++c) {
        if (!isolated[c]) continue;
        ++inIsolates;
        size_t whole = 0;
        TShapedPrefixes::TPart last;
        if (prefixes.Cut(c, whole, last)) ++toldInIsolates;
      }
    }
  }
  EXPECT_GT(toldInIsolates * 4, inIsolates) << toldInIsolates << " of " << inIsolates;
}

// Lines of words with an isolate of each kind around a long run of Chinese with its punctuation,
// closed or left open: one shaping of the whole line tells every cut after a Chinese character or
// a mark inside the isolate (so that such a line wraps in time linear in its length), each prefix
// measures as one text, and the box wrap breaks as the walk that measures every candidate line on
// its own. After a comma or full stop inside a right-to-left isolate the prefix alone resolves the
// mark right to left (its sequence ends there, where the whole line gives it the Chinese before
// and after it): the mark is shaped apart at that level. The same in a right-to-left embedding.
TEST(WrapPrefixes, CutsInsideIsolatesAroundChineseHold) {
  const std::string chinese = "\u4e2d\u6587\u4ea7\u54c1\u540d\u79f0\u5728\u6807\u7b7e\u4e0a";
  struct TCase {
    const char* name;
    std::string open, before, after;
    bool punctuation;
    std::string close = "\u2069";
  };
  const TCase cases[] = {
      {"LRI", "\u2066", " ", " ", true},
      {"FSI", "\u2068", " ", " ", true},
      {"RLI", "\u2067", " ", " ", false},
      {"RLI with punctuation", "\u2067", " ", " ", true},
      {"RLI never closed", "\u2067", " ", " ", true, ""},
      {"RLI after a Hebrew word", "\u2067", " \u05e9\u05dc\u05d5\u05dd ", " stock", true},
      {"FSI in brackets-free neutrals", "\u2068", " - ", "! ", true},
      {"LRI after a Hebrew word and a full stop", "\u2066", " \u05e9\u05dc\u05d5\u05dd. ", " stock", true},
      {"RLE", "\u202b", " ", " ", true, "\u202c"},
      {"RLE never closed", "\u202b", " ", " ", true, ""},
  };
  Select("Noto Sans");
  const TShapeFace* face = ShapeFaceFor("Noto Sans", false, false);
  ASSERT_NE(face, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string run;
    for (int i = 0; i < 10; ++i) run += chinese + (c.punctuation ? (i % 2 ? "\uff0c" : "\u3002") : "");
    std::string text;
    for (int block = 0; block < 2; ++block) {
      text += "label printer barcode ribbon stock order batch";
      text += c.before + c.open + run + c.close + c.after + " ";
    }
    text += "end";
    const std::vector<char32_t> chars = Chars(text);
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    std::vector<bool> inside(chars.size() + 1, false);  // an isolate or embedding is open there
    for (size_t end = 1, open = 0; end <= chars.size(); ++end) {
      const char32_t ch = chars[end - 1];
      if ((ch >= 0x2066 && ch <= 0x2068) || ch == 0x202b) ++open;
      if ((ch == 0x2069 || ch == 0x202c) && open > 0) --open;
      inside[end] = open > 0;
    }
    for (size_t end = 1; end < chars.size(); ++end) {
      const char32_t ch = chars[end - 1];
      if (!inside[end] || !((ch >= 0x4e00 && ch <= 0x9fff) || ch == 0xff0c || ch == 0x3002)) continue;
      // A PDF is transparent to joining, so what precedes it is cut only where shaped on its own.
      if (chars[end] == 0x202c) continue;
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      TShapedPrefixes::TTail tail;
      EXPECT_TRUE(prefixes.Cut(end, whole, last, tail)) << "the first " << end << " characters";
    }
    CheckCuts(chars, face, c.name);

    std::vector<size_t> starts, ends;
    Boundaries(chars, starts, ends);
    TxtLines lines;
    const TMeter& meter = ThreadState().selected;
    TWrapText<TMeter> wrap(text, meter, lines);
    const size_t begin = starts[starts.size() / 3];
    for (size_t end : ends) {
      if (end <= begin) continue;
      ASSERT_EQ(wrap.LineUnits(begin, end), meter.UnitsOf(chars.data() + begin, chars.data() + end))
          << "characters " << begin << " to " << end;
    }
    for (int32_t width : {40000, 150000, 1000000000}) ExpectLinesAsEachAlone(text, width);
  }
}

// Random lines of isolates of every kind, closed, nested and left open, holding numbers of both
// kinds and brackets (pairs inside an isolate, pairs around one, brackets whose partner lies
// beyond an isolate's edge), with embeddings, segment separators, control bytes and U+FFFD inside
// and outside them: brackets pair within the isolating run sequence that holds them, and wherever
// one shaping of the line tells a prefix (those whose last neutrals and closed isolates are shaped
// apart included), the prefix shaped on its own gives the same runs.
TEST(WrapPrefixes, PrefixesOfIsolatesWithNumbersAndBracketsShapeAsOnTheirOwn) {
  const char* const pieces[] = {
      "\u2066", "\u2067", "\u2068", "\u2069", "\u2069", "(", ")", "[", "]", "123", "\u0667\u0668", "(456)",
      "[10]", "x", "label", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646", " ", " ", " ", "\t", "\x0b", "\x1f",
      " \u2067\u05e9\u05dc\u05d5\u05dd\u2069", " \u2066label\u2069", " \u2067\u0645\u0646, \u2069", "\u202b", "\u202c",
      "\x00", "\x01", "\ufffd", "?", "\u4e2d\u6587", "\uff0c", "\u2067(12)\u2069", "(\u2066x\u2069)", "12.5", "%"};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  // Found by hand: a vertical tab inside an isolate sets the blanks before it to the paragraph's
  // level, and through them the initiator and the blank before the isolate; closed isolates inside
  // one of the other direction left open (the blank and the initiator before a closed one resolve
  // otherwise in a prefix that ends after it), with Arabic in a fallback face lending it to the
  // comma and blank after a word, and blanks before the terminator. Found by the fuzzer: opening
  // brackets followed by U+FFFD before the next strong character, one of them paired far after;
  // brackets between numbers of both kinds around Chinese.
  const char* const found[] = {"label \u2067\x0b\u05e9\u2069 stock", "label \u2067 \x01\x0b\u05e9\u2069 x",
                               "\u05e9 ( \u2066(x\u2069 ]) 1",
                               "stock \u2067\u05e9\u05dcck order \u2067\u05e9\u05dc\u05d5\u05dd\u2069 label \u2067\u05e9\u2069 x",
                               "\u2067label \u2067\u0645\u0646, \u0645\u0646\u2069 x \u2066\u0645\u0646, \u2069 y",
                               "\u2067label \u2067\u05e9 \u2069 x (\u2066\u05e9\u2069) \u2067a\u2069\u2069 b",
                               "\u05e9 \u2066x \u2067\u05e9\u2069 y \u2068\u4e2d\uff0c\u2069 z",
                               "label X(V(c(\ufffd\u05dd\u2069 order (\ufffd ?x \u202b\u05e9\u202c (! \u05e9) y)",
                               "\u2066\u0667\u0668\u0669 [1\uff0c\u4e2d\u6587 \ufffd0]\u2069 x \u2067\u05e9 (2 \u05e9) 3 [4\u2069 y]",
                               "\u05e9 12 (3 x) \u202b\u0661 [4 \u05e9]\u202c 5 [z 6]"};
  std::mt19937 gen(20261217);
  size_t told = 0, cuts = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (const char* text : found) CheckCuts(Chars(text), face, std::string(font) + ", " + text);
    for (int n = 0; n < 250; ++n) {
      std::string text;
      for (uint32_t k = 3 + gen() % 30; k > 0; --k) {
        const char* piece = pieces[gen() % kPieces];
        // A NUL piece is a one-byte string.
        text += *piece ? std::string(piece) : std::string(1, '\0');
      }
      const std::vector<char32_t> chars = Chars(text);
      told += CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      cuts += chars.size() - 1;
    }
  }
  EXPECT_GT(told * 4, cuts) << told << " of " << cuts;
}

// Long lines of one kind each in a box wider than all of it: isolates of every kind holding
// numbers and brackets; words with closed isolates around Hebrew, every fiftieth of which holds
// control bytes, U+FFFD, a vertical tab and a long run of Chinese with its commas; embedded
// Hebrew words each before a pair of brackets around Latin words and a number; words of three
// scripts and Chinese in turn, in either paragraph direction. One shaping of the line tells every
// line a wrap asks for but a few, whatever the length (so that the line wraps in time linear in
// its length); every prefix of a shorter line of the kind (with shorter runs of Chinese) measures
// as one text, and the box wrap breaks as the walk that measures every candidate line on its own.
TEST(WrapPrefixes, OneShapingTellsLongLinesOfIsolatesNumbersAndScripts) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd", arabic = "\u0645\u0646\u062a\u062c";
  const std::string chinese = "\u4e2d\u6587\u4ea7\u54c1\u540d\u79f0\uff0c";
  const char* const latin[] = {"label", "stock", "order"};
  struct TCase {
    const char* name;
    std::function<std::string(int, int)> unit;  // the i-th stretch of the line, n long runs of Chinese
    size_t untoldPerFifty;  // at most this many untold lines per 50 stretches, and 4 more
  };
  const TCase cases[] = {
      {"isolates with numbers and brackets",
       [&](int, int) { return std::string("\u2067" "123 (456)\u2069 \u2066\u0667\u0668\u0669 [10]\u2069 \u2068x\u2069 "); }, 0},
      {"isolates around Hebrew, Chinese in one with control bytes",
       [&](int i, int n) {
         std::string out = std::string(latin[i % 3]) + " \u2067" + hebrew;
         if (i % 50 == 10) {
           out += std::string("\ufffd\x01") + '\0' + "\x0b?";
           for (int k = 0; k < n; ++k) out += chinese;
           out += "\u05dc\u05d5\u05dd";
         }
         return out + "\u2069 ";
       },
       2},
      {"embedded words before brackets",
       [&](int i, int) { return std::string(latin[i % 3]) + " \u202b" + hebrew + "\u202c (" + latin[(i + 1) % 3] + " 12) "; }, 0},
      {"scripts in turn",
       [&](int i, int) { return std::string(latin[i % 3]) + " " + hebrew + " 12 " + arabic + " " + chinese + " (" + hebrew + ") \u0661\u0662 "; },
       0},
      {"scripts in turn, right to left",
       [&](int i, int) { return hebrew + " " + latin[i % 3] + " 12 " + arabic + " [x] " + chinese + " \u0661\u0662 "; },
       0},
  };
  Select("Arial");
  const TShapeFace* face = ShapeFaceFor("Arial", false, false);
  ASSERT_NE(face, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = [&](int aUnits, int aChinese) {
      std::string out;
      for (int i = 0; i < aUnits; ++i) out += c.unit(i, aChinese);
      return out;
    };
    const std::vector<char32_t> chars = Chars(line(400, 40));
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    std::vector<size_t> starts, ends;
    Boundaries(chars, starts, ends);
    size_t untold = 0;
    for (size_t end : ends) {
      size_t whole = 0;
      TShapedPrefixes::TPart last;
      TShapedPrefixes::TTail tail;
      if (end < chars.size() && !prefixes.Cut(end, whole, last, tail)) ++untold;
    }
    EXPECT_LE(untold, 4 + c.untoldPerFifty * 8) << untold << " of " << ends.size() << " lines untold";

    const std::string shorter = line(24, 2);
    CheckCuts(Chars(shorter), face, c.name);
    ExpectLinesMeasureAsOneText(shorter, /*aFromAThird=*/true);
    for (int32_t width : {30000, 150000, 1000000000}) ExpectLinesAsEachAlone(shorter, width);
  }
}

// Random lines mixing both directions, isolates left open and closed, embeddings, overrides,
// marks, Chinese with its punctuation and words of three scripts with punctuation after them:
// every cut one shaping tells (those with their last neutrals shaped apart included, of which
// there are many) shapes as the prefix alone, and the box wrap and the printer's wrap break as
// the walks that measure every candidate line on its own.
TEST(WrapPrefixes, RandomMixedLinesMeasureAsEachLineAlone) {
  const char* const pieces[] = {
      "label", "stock", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c", "\u4e2d\u6587\u4ea7",
      "\u540d", "\uff0c", "\u3002", ",", ".", "!", "-", " ", " ", " ", "12", "\u0661\u0662", "\u2066",
      "\u2067", "\u2068", "\u2069", "\u202a", "\u202b", "\u202d", "\u202e", "\u202c", "\u200e", "\u200f",
      "\u061c", "\u0301", "\u064e", "(", ")", "\u00a0", "\u3000", "\u2102", "\u06de", "\u200d", "\t", ", ",
      "\u3001 "};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  // Found by random texts: a right-to-left mark after a word of a fallback face, before punctuation.
  const char* const found[] = {"label \u05e9\u05dc\u05d5\u05dd\u200f, \u05e9\u05dc\u05d5\u05dd",
                               "stock \u0645\u0646\u062a\u062c\u200f - \u0645\u0646\u062a\u062c"};
  std::mt19937 gen(20261217);
  size_t tailed = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    Select(font);
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (const char* text : found) CheckCuts(Chars(text), face, std::string(font) + ", " + text);
    const TPaintFace& paint = PaintFace(font, false, false);
    ASSERT_TRUE(FaceValid(paint));
    for (int n = 0; n < 120; ++n) {
      std::string text;
      // Words and their punctuation most of the time, so that neutrals end many prefixes.
      for (uint32_t k = 3 + gen() % 50; k > 0; --k) text += pieces[gen() % 2 ? gen() % 16 : gen() % kPieces];
      const std::vector<char32_t> chars = Chars(text);
      SCOPED_TRACE(std::string(font) + " #" + std::to_string(n));
      CheckCuts(chars, face, "cuts", &tailed);
      for (int32_t width : {12000, 40000, 1000000000}) {
        ExpectLinesAsEachAlone(text, width);
        ExpectPrintedLinesAsEachAlone(text, paint, width / 400);
      }
    }
  }
  EXPECT_GT(tailed, 100u);

  // Punctuation after right-to-left words in a fallback face, at the words' level, before what
  // keeps it in its own face in the whole line (a blank at another level, a Latin word): a prefix
  // that ends after it gives it the word's face. One shaping tells those prefixes too.
  const TShapeFace* noto = ShapeFaceFor("Noto Sans", false, false);
  std::string line;
  for (int i = 0; i < 60; ++i)
    line += "label \u05e9\u05dc\u05d5\u05dd, \u05de\u05d7\u05d9\u05e8: 12 (\u05e9\u05dc\u05d5\u05dd) "
            "\u0645\u0646\u062a\u062c!! stock ";
  const std::vector<char32_t> chars = Chars(line);
  CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 200), noto, "punctuation after words");
  EXPECT_LE(UntoldLines(line, 10, noto), 4u);
  for (int32_t width : {12000, 40000}) ExpectLinesAsEachAlone(line.substr(0, 600), width);
}

// Random lines of long runs of neutrals after a strong character or a number, in either direction:
// emoji of every kind (skin tones, flags, keycaps with their marks, ZWJ sequences), blanks,
// punctuation, marks on blanks and on emoji, isolates around them, between words of both
// directions and numbers. Wherever one shaping tells a prefix, the prefix shaped on its own gives
// the same runs; and it tells a good share of the cuts a wrap asks for, however long the run of
// neutrals before the cut (brackets and percent signs among the neutrals, which resolve by what
// follows them, leave theirs to shaping alone).
TEST(WrapPrefixes, PrefixesAfterLongRunsOfNeutralsShapeAsOnTheirOwn) {
  const char* const pieces[] = {
      "\U0001F44D\U0001F3FD", "\U0001F1EF\U0001F1F5", "\U0001F468\u200d\U0001F469\u200d\U0001F467", "\U0001F4E6",
      "1\ufe0f\u20e3", "#\ufe0f\u20e3", "\U0001F600", "\u2764\ufe0f", " ", " ", ".", "!", "-", ",", " \u0301",
      "\U0001F600\u0301", "\u200d", "\u200f", "\u200e", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0646\u062a\u062c",
      "label", "12", "\u0661\u0662", "\u2067", "\u2069", "\u2066", "(", ")", "%", "\U0001F1E9"};
  constexpr uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  const char* const neutrals[] = {"\U0001F44D\U0001F3FD", "\U0001F468\u200d\U0001F469\u200d\U0001F467",
                                  "\U0001F4E6", "\U0001F600", "\u2764\ufe0f", " ", ".", "!", "-"};
  std::mt19937 gen(20261216);
  size_t told = 0, cuts = 0;
  for (const char* font : {"Noto Sans", "Noto Sans Arabic"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (int n = 0; n < 120; ++n) {
      std::string text;
      const uint32_t parts = 3 + gen() % 12;
      for (uint32_t k = 0; k < parts; ++k) {
        text += pieces[gen() % kPieces];
        // Now and then a run of neutrals longer than any short look back would follow.
        if (gen() % 4 == 0)
          for (uint32_t r = 40 + gen() % 60; r > 0; --r) text += neutrals[gen() % std::size(neutrals)];
      }
      const std::vector<char32_t> chars = Chars(text);
      CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      // How many of the cuts a wrap asks for one shaping tells: the ends of words (before a
      // blank) and the breaks between two emoji.
      const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
      const std::vector<size_t> breaks = InWordBreaks(chars.data(), chars.data() + chars.size());
      for (size_t end = 1; end < chars.size(); ++end) {
        if (chars[end - 1] == U' ' || (chars[end] != U' ' && !std::binary_search(breaks.begin(), breaks.end(), end)))
          continue;
        size_t whole = 0;
        TShapedPrefixes::TPart last;
        TShapedPrefixes::TTail tail;
        ++cuts;
        if (prefixes.Cut(end, whole, last, tail)) ++told;
      }
    }
  }
  EXPECT_GT(told * 5, cuts) << told << " of " << cuts;
}

// The bad input's long lines (emoji of every kind in a right-to-left paragraph, ZWJ sequences of
// 50 members between Hebrew words) and thousands of emoji between two flags after a Hebrew word
// (the flags' left-to-right letters give the emoji between them another level than a prefix that
// ends among them does): one shaping tells every cut where a line may end, so that laid out on one
// line they wrap in time linear in their length.
TEST(WrapPrefixes, OneShapingTellsEveryLineOfEmojiInRightToLeftParagraphs) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
  const char* const emoji[] = {"\U0001F44D\U0001F3FD", "\U0001F1EF\U0001F1F5",
                               "\U0001F468\u200d\U0001F469\u200d\U0001F467", "\U0001F4E6", "1\ufe0f\u20e3",
                               "\U0001F600"};
  std::string zwj50 = "\U0001F468";
  for (int i = 1; i < 50; ++i) zwj50 += std::string("\u200d") + (i % 2 ? "\U0001F469" : "\U0001F467");
  std::string emojiWords = hebrew + " ", zwjWords;
  for (int i = 0; i < 600; ++i) emojiWords += std::string(emoji[i % 6]) + (i % 3 == 2 ? " " : "");
  for (int i = 0; i < 8; ++i) zwjWords += hebrew + " " + zwj50 + " ";
  std::string flags = hebrew + " \U0001F1EF\U0001F1F5";
  for (int i = 0; i < 3000; ++i) flags += i % 2 ? "\U0001F600" : "\U0001F44D\U0001F3FD";
  flags += "\U0001F1EF\U0001F1F5";
  const TShapeFace* face = ShapeFaceFor("Noto Sans", false, false);
  ASSERT_NE(face, nullptr);
  for (const auto& [name, text] :
       {std::pair{"emoji", emojiWords}, std::pair{"ZWJ sequences", zwjWords}, std::pair{"flags", flags}}) {
    const std::vector<char32_t> chars = Chars(text);
    const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
    size_t whole = 0;
    TShapedPrefixes::TPart last;
    TShapedPrefixes::TTail tail;
    // The ends of the words (before each blank) and the breaks inside them (between two emoji).
    const std::vector<size_t> breaks = InWordBreaks(chars.data(), chars.data() + chars.size());
    for (size_t end = 1; end < chars.size(); ++end) {
      if (chars[end - 1] == U' ') continue;
      if (chars[end] != U' ' && !std::binary_search(breaks.begin(), breaks.end(), end)) continue;
      EXPECT_TRUE(prefixes.Cut(end, whole, last, tail)) << name << ": the first " << end << " characters";
    }
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 400), face, name);
  }
}

// Bad input, at sizes the reference walks finish quickly (the wrap benchmark has them at full
// size): emoji of every kind in a right-to-left paragraph, with and without blanks between them;
// a ZWJ sequence of 50 members in lines of either direction; regional indicators without their
// pair; an isolate opened before every word and never closed (levels past the deepest one). The
// box wrap and the printer's wrap break as the walks that measure every candidate line on its own.
TEST(WrapPrefixes, BadInputWrapsAsEachLineAlone) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
  const char* const emoji[] = {"\U0001F44D\U0001F3FD", "\U0001F1EF\U0001F1F5",
                               "\U0001F468\u200d\U0001F469\u200d\U0001F467", "\U0001F4E6", "1\ufe0f\u20e3",
                               "\U0001F600"};
  std::string emojiRun, emojiWords;
  for (int i = 0; i < 200; ++i) {
    emojiRun += emoji[i % 6];
    emojiWords += std::string(emoji[i % 6]) + (i % 3 == 2 ? " " : "");
  }
  std::string zwj50 = "\U0001F468";
  for (int i = 1; i < 50; ++i) zwj50 += std::string("\u200d") + (i % 2 ? "\U0001F469" : "\U0001F467");
  std::string lone;
  for (int i = 0; i < 40; ++i)
    lone += std::string(i % 3 == 0 ? "\U0001F1EF" : i % 3 == 1 ? "\U0001F1EF\U0001F1F5\U0001F1E9" : "x\U0001F1FF") +
            (i % 4 == 3 ? " " + hebrew + " " : "");
  std::string isolates;
  for (int i = 0; i < 2000; ++i) isolates += std::string("\u2067") + (i % 2 ? "label " : hebrew + " ");
  // Emoji between flags, whose left-to-right letters give the emoji another level in the whole line
  // than in a prefix that ends among them, with keycaps (numbers with their marks) among them.
  std::string flags = hebrew + " ";
  for (int i = 0; i < 200; ++i)
    flags += i % 40 == 0 ? "\U0001F1EF\U0001F1F5" : i % 40 == 20 ? "7\ufe0f\u20e3" : i % 2 ? "\U0001F600" : "\U0001F44D\U0001F3FD";
  struct TCase {
    const char* name;
    std::string text;
    bool oneLine;  // also in a box wider than the text (each prefix of one long line)
  };
  const TCase cases[] = {
      {"emoji run in a right-to-left paragraph", hebrew + " " + emojiRun, true},
      {"emoji words in a right-to-left paragraph", "\u200f" + emojiWords + hebrew, true},
      {"ZWJ sequence of 50 in a left-to-right line", "label " + zwj50 + " stock " + zwj50, true},
      {"ZWJ sequence of 50 in a right-to-left line", hebrew + " " + zwj50 + zwj50 + " " + hebrew, true},
      {"regional indicators without their pair", lone, true},
      {"emoji between flags and keycaps in a right-to-left paragraph", flags, true},
      {"isolates opened and never closed", isolates, false},
  };
  Select("Noto Sans");
  const TPaintFace& paint = PaintFace("Noto Sans", false, false);
  ASSERT_TRUE(FaceValid(paint));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> widths = {12000, 40000};
    if (c.oneLine) widths.push_back(1000000000);
    for (int32_t width : widths) {
      ExpectLinesAsEachAlone(c.text, width);
      ExpectPrintedLinesAsEachAlone(c.text, paint, width / 400);
    }
  }
}

// Lines of many paragraphs (split by record, group and file separators, next lines and paragraph
// separators), each of either direction, opening with a number or a word, holding brackets with and
// without strong characters inside, numbers, isolates closed and left open, embeddings, tabs and
// vertical tabs: wherever one shaping tells a prefix, the prefix shaped on its own gives the same
// runs. ICU carries the direction of the paragraph before into the bracket pairs and the opening
// numbers of the next in a text without direction controls, and the next paragraph's own direction
// where the text has one: the random lines have controls nowhere, early, or only far after most
// cuts, so that a prefix often lacks the controls its line holds.
TEST(WrapPrefixes, PrefixesOfManyParagraphsShapeAsOnTheirOwn) {
  const char* const words[] = {"label", "stock", "\u05e9\u05dc\u05d5\u05dd", "\u05de\u05d7\u05d9\u05e8",
                               "\u0645\u0646\u062a\u062c", "12", "3.5", "\u0661\u0662", "24.90", "15%"};
  const char* const neutrals[] = {" ", " ", " ", "\t", "\x0b", ", ", ". ", "- ", "! "};
  const char* const brackets[] = {"(label)", "(\u05e9\u05dc\u05d5\u05dd)", "(12)", "[\u05de\u05d7 x]", "()",
                                  "(", ")", "[", "]", "{\u0645\u0646}", "(label \u05e9\u05dc\u05d5\u05dd)"};
  const char* const controls[] = {"\u2067", "\u2066", "\u2068", "\u2069", "\u202b", "\u202a", "\u202e", "\u202c"};
  const char* const separators[] = {"\x1e", "\x1e", "\u2029", "\x1c", "\x1d", "\u0085", " \x1e "};
  // Found by hand: a pair that a paragraph after a left-to-right one resolves by the direction of
  // the paragraph before where the line has no control, and by its own where an isolate follows the
  // cut; numbers opening a right-to-left paragraph after a left-to-right one, the same. Found by
  // random texts: right-to-left paragraphs and one of neutrals only (left to right), with an
  // embedding or override at the end, which ICU then resolves all right to left (and a prefix
  // without it as mixed).
  const char* const found[] = {
      "abc\x1e\u05e9\u05dc\u05d5\u05dd (abc) \u05e9\u05dc\u05d5\u05dd\x1exyz stock \u2067\u05e9\u2069",
      "abc\x1e" "12 \u05e9\u05dc\u05d5\u05dd abc\x1exyz stock \u2067\u05e9\u2069",
      "\u05e9\u05dc\u05d5\u05dd\x1e(abc \u05e9) abc\x1e" "12 abc\x1exyz \u2066x\u2069",
      "\u05de )\u0085\x1e(+\U0001F600 \u05e9\u05dc\u2329 {\u0301]\u202a\u202e",
      "-\u0645\u0646.}\x0b)\u0085\ufffd   \x1c}\x1e\u064e\u061c\u202e",
  };
  std::mt19937 gen(20261216);
  size_t told = 0, cuts = 0;
  for (const char* font : {"Noto Sans", "Arial"}) {
    const TShapeFace* face = ShapeFaceFor(font, false, false);
    ASSERT_NE(face, nullptr) << font;
    for (const char* text : found) CheckCuts(Chars(text), face, std::string(font) + ", " + text);
    for (int n = 0; n < 200; ++n) {
      const uint32_t paragraphs = 2 + gen() % 6;
      // Controls: none, anywhere, or only in the last paragraph.
      const uint32_t controlKind = gen() % 3;
      std::string text;
      for (uint32_t p = 0; p < paragraphs; ++p) {
        if (p > 0) text += separators[gen() % std::size(separators)];
        if (gen() % 2) text += std::string(words[5 + gen() % 5]) + " ";
        for (uint32_t k = 1 + gen() % 8; k > 0; --k) {
          switch (gen() % 4) {
            case 0: text += brackets[gen() % std::size(brackets)]; break;
            case 1: text += neutrals[gen() % std::size(neutrals)]; break;
            default:
              if ((controlKind == 1 || (controlKind == 2 && p + 1 == paragraphs)) && gen() % 3 == 0)
                text += controls[gen() % std::size(controls)];
              text += words[gen() % std::size(words)];
              break;
          }
          text += neutrals[gen() % 3];
        }
      }
      const std::vector<char32_t> chars = Chars(text);
      told += CheckCuts(chars, face, std::string(font) + " #" + std::to_string(n));
      cuts += chars.size() - 1;
    }
  }
  EXPECT_GT(told * 4, cuts) << told << " of " << cuts;
}

// One long line of many paragraphs split by record separators, each opening with a number and
// holding bracketed words of both directions: paragraphs all left to right, all right to left, in
// turn of both directions, and so with an isolate at the end of the line. In paragraphs of one
// direction one shaping tells every line a wrap asks for (each ends before a blank), so the line
// wraps in time linear in its length; in paragraphs in turn it tells those that end after a
// paragraph's opening number (which the prefix alone resolves in the direction of the paragraph
// before). Every prefix from the line's start measures as one text, and the box wrap breaks as the
// walk that measures every candidate line on its own.
TEST(WrapPrefixes, OneLineOfManyParagraphsMeasuresAsEachLineAlone) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
  const char* const latin[] = {"label", "stock", "order", "printer", "batch"};
  struct TCase {
    const char* name;
    int direction;  // 0 left to right, 1 right to left, 2 in turn
    const char* end;
  };
  const TCase cases[] = {{"left to right", 0, ""},
                         {"right to left", 1, ""},
                         {"both directions", 2, ""},
                         {"both directions, an isolate at the end", 2, "\u2067" "x\u2069"}};
  Select("Noto Sans");
  const TShapeFace* face = ShapeFaceFor("Noto Sans", false, false);
  ASSERT_NE(face, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = [&](int aTimes) {
      std::string out;
      for (int i = 0; i < aTimes; ++i) {
        const bool rtl = c.direction == 1 || (c.direction == 2 && i / 2 % 2 == 1);
        const std::string word = rtl ? hebrew : latin[i % 5];
        out += word + " " + (rtl ? latin[i % 5] : hebrew) + " (" + latin[(i + 1) % 5] + ") [" + hebrew + " 7] ";
        if (i % 2 == 1) out += "\x1e" + std::to_string(i) + " ";
      }
      return out + c.end;
    };
    const std::string text = line(200);
    const std::vector<char32_t> chars = Chars(text);
    if (!*c.end) {
      const TShapedPrefixes prefixes(chars.data(), chars.data() + chars.size(), face);
      bool letter = false;  // the paragraph has had its first letter
      for (size_t end = 1; end < chars.size(); ++end) {
        if (chars[end - 1] == U'\x1e') letter = false;
        const char32_t ch = chars[end - 1];
        letter = letter || (ch >= U'a' && ch <= U'z') || (ch >= 0x5d0 && ch <= 0x5ea);
        size_t whole = 0;
        TShapedPrefixes::TPart last;
        TShapedPrefixes::TTail tail;
        if (chars[end] == U' ' && chars[end - 1] != U' ' && (c.direction < 2 || !letter)) {
          EXPECT_TRUE(prefixes.Cut(end, whole, last, tail)) << "the first " << end << " characters";
        }
      }
    }
    CheckCuts(std::vector<char32_t>(chars.begin(), chars.begin() + 400), face, c.name);
    const std::string shorter = line(24);
    ExpectLinesMeasureAsOneText(shorter, /*aFromAThird=*/false);
    for (int32_t width : {30000, 150000, 1000000000}) ExpectLinesAsEachAlone(shorter, width);
  }
}

}  // namespace
}  // namespace pnd
