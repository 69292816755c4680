// Long lines wrapped: one line of 1,000, 10,000 and 100,000 characters of Latin with a euro sign
// (which the face does not measure with plain advances alone), Chinese and Arabic, in a box wide
// enough for the whole line (the case that measured every candidate line from its start) and in a
// 100 mm box, beside the whole line measured once. BM_BoxWrapOneTextPerLine is the same walk
// measuring every candidate line as one text, as the wraps did before they measured prefixes from
// one shaping: the figures side by side in one run. BM_ControlsWrap wraps long lines with
// direction controls and paragraph separators inside them (Noto Sans, one line in a box wider than
// the text) beside a plain Arabic line. BM_IsolatedChineseWrap wraps a line of words with a
// first-strong isolate opened before a long run of Chinese and closed after it, repeated 1, 2, 4 and
// 8 times: the time per character (ns_per_char) stays flat. BM_UnclosedIsolateChineseWrap does the
// same with a right-to-left isolate opened before the Chinese (with its commas and full stops) and
// never closed, where a prefix ending after a mark resolves that mark alone at another level than
// the whole line gives it; BM_UnclosedEmbeddingChineseWrap with a right-to-left embedding instead.
// BM_BadInputWrap wraps bad input (up to 100,000 emoji in a right-to-left paragraph, ZWJ sequences
// of 50 members, lone regional indicators, 10,000 isolates never closed) at 1/8, 1/4, 1/2 and all
// of its size, in a box and on one line: the time per character stays flat.
// BM_LongLineWrap wraps one line of many short stretches with brackets, numbers and right-to-left
// words between them, 1, 2, 4 and 8 times as long, on one line (a box wider than the whole text)
// and in an 80 mm box: price lines of tabs and a bracketed Hebrew word (10.8 kB once), words with
// closed isolates around Hebrew and a vertical tab, and paragraphs split by record separators that
// hold brackets and open with a number (a tenth as long), and words in embeddings and overrides
// beside isolates, brackets and tabs (a fortieth as long): the time per character stays flat. The
// same paragraphs in turn left to right and right to left (a tenth as long) still measure a few
// prefixes of each right-to-left paragraph on their own (those that end after its opening number
// or inside a pair of brackets that holds left-to-right words), few enough that their time per
// character stays about flat too. BM_FuzzInputWrap wraps inputs of the text_wrap fuzz target that once timed out
// (one line of Arial in a box of 2 km), their text 1, 2, 4 and 8 times over: isolates holding
// numbers and brackets; words with isolates around Hebrew, one of which holds control bytes and
// Chinese; such words inside embeddings that reach past the 125 levels (whose isolates then
// isolate nothing); words, isolates and font paths; words and isolates after 67 braces left open
// and closed far on; isolates among long runs of combining marks; isolates in nested embeddings;
// and thousands of nested right-to-left embeddings around isolates with numbers and brackets. The
// time per byte of the first four stays flat, that of the last four grows a little. It wraps two
// more once and twice over, whose time per byte still grows with the length: isolates that hold
// numbers and brackets among control bytes, and isolates whose terminators are lost, left open
// around long stretches of the others; and, once and twice over, the latest find: isolates after
// long runs of tabs (segment separators among the neutrals before an isolate closed further on),
// whose prefixes there are each measured on their own, which makes each copy of it slow. The inputs from the lost terminators on are kept in data/
// beside this file instead of in the fuzz corpus: they took seconds under the fuzzer's
// sanitizers. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/render/bench_app.h"
#include "render/canvas_wrap.h"
#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "render/text/text_measure_detail.h"
#include "render/text/wrap_walk.h"

namespace {

using namespace pnd;
using namespace pnd::measure_detail;

constexpr int32_t kFontHeight = 4000;  // 4 mm
constexpr int32_t kWide = 2000000000;  // 2 km: one line
constexpr int32_t kNarrow = 100000;    // 100 mm

struct TScript {
  const char* font;
  const char* words;  // repeated to the length asked for
};

const TScript kScripts[] = {
    {"Arial", "Hello World\u20ac "},
    {"Noto Sans CJK SC", "\u4e2d\u6587\u4ea7\u54c1\u540d\u79f0\u5728\u6807\u7b7e\u4e0a\u5fc5\u987b\u5b8c\u6574"
                         "\u5730\u663e\u793a\uff0c\u6bcf\u4e00\u884c\u90fd\u4e0d\u80fd\u8d85\u51fa\u6bb5\u843d"
                         "\u7684\u5bbd\u5ea6\u3002"},
    {"Noto Sans Arabic", "\u0645\u0646\u062a\u062c \u0639\u0631\u0628\u064a \u064a\u062c\u0628 \u0623\u0646 "
                         "\u064a\u0638\u0647\u0631 \u0627\u0633\u0645 \u0627\u0644\u0645\u0646\u062a\u062c "
                         "\u0643\u0627\u0645\u0644\u0627\u064b \u0639\u0644\u0649 \u0627\u0644\u0645\u0644\u0635\u0642 "},
};

// aChars characters of the script's words.
std::string Line(const TScript& aScript, int64_t aChars) {
  std::u32string words;
  for (size_t pos = 0; pos < std::string_view(aScript.words).size();) {
    char32_t cp = 0;
    NextCodePoint(aScript.words, pos, cp);
    words.push_back(cp);
  }
  std::string out;
  for (int64_t i = 0; i < aChars; ++i) AppendUtf8(out, words[static_cast<size_t>(i) % words.size()]);
  return out;
}

void Select(const TScript& aScript) {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aScript.font, kFontHeight, false, false, asc, des, und, lh, ratio);
}

// One wrap of the line of the script and length that the benchmark's arguments name, per
// iteration, each from an empty cache of shaped texts: aWrap(script, text, lines).
template <class F>
void Wraps(benchmark::State& state, F&& aWrap) {
  const TScript& script = kScripts[state.range(0)];
  const std::string text = Line(script, state.range(1));
  Select(script);
  TxtLines lines;
  for (auto _ : state) {
    ClearShapeCache();
    lines.clear();
    benchmark::DoNotOptimize(aWrap(script, text, lines));
  }
  state.SetLabel(script.font);
  state.counters["chars"] = static_cast<double>(state.range(1));
  state.counters["lines"] = static_cast<double>(lines.size());
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

// Args: script, characters, box width (base units; pixels for the printer's wrap).
void BM_MeasureLine(benchmark::State& state) {
  Wraps(state, [](const TScript&, const std::string& text, TxtLines&) { return TPNDCalc::CalcTxtSize(text); });
}

void BM_BoxWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(2));
  Wraps(state, [&](const TScript&, const std::string& text, TxtLines& lines) {
    return TPNDCalc::CalcTxtPts(text, lines, width, 0, 0, 0, TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 1);
  });
}

// Every candidate line measured as one text, with nothing kept between the measurements.
struct TOneTextMeter {
  const TMeter& meter;
  int64_t Units(char32_t c) const { return meter.Units(c); }
  int64_t UnitsOf(const char32_t* first, const char32_t* last) const { return meter.UnitsOf(first, last); }
  int32_t Width(int64_t units) const { return meter.Width(units); }
};

void BM_BoxWrapOneTextPerLine(benchmark::State& state) {
  const int64_t width = state.range(2);
  Wraps(state, [&](const TScript&, const std::string& text, TxtLines& lines) {
    const TOneTextMeter meter{ThreadState().selected};
    TWrapText wrap(text, meter, lines);
    int64_t Y = 0;
    auto any = [](int64_t) { return true; };
    return WalkBox(wrap, width, Y, int64_t{kFontHeight}, any, any, any,
                   [&](size_t end) { wrap.AddLine(end, wrap.LineWidth(), Y); })
        .tooWide;
  });
}

void BM_FlowWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(2));
  Wraps(state, [&](const TScript&, const std::string& text, TxtLines& lines) {
    return TPNDCalc::CalcFlowTxtPoints(text, lines, width, 0, 0, 0, TQZLFlowType::ftProcess, 1);
  });
}

// The printer's wrap at 300 dpi (4 mm is 47 pixels).
void BM_PrintedWrap(benchmark::State& state) {
  pnd::bench::App();
  const auto pixels = static_cast<int32_t>(state.range(2));
  Wraps(state, [&](const TScript& script, const std::string& text, TxtLines& lines) {
    return CalcCanvasTxtPts(text, PaintFace(script.font, false, false), 47, lines, 1 << 30, pixels, 56,
                            TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, false, false);
  });
}

// Lines of words with direction controls or paragraph separators inside them, built to the
// length asked for.
enum TControlText : int64_t { ctEmbeddings, ctIsolates, ctSeparators, ctArabic };
const char* const kControlTextNames[] = {"embeddings RLE..PDF", "isolates RLI..PDI", "separators U+001E",
                                         "Arabic words"};

std::string ControlLine(int64_t aKind, int64_t aChars) {
  static const char* const kLatin[] = {"label", "printer", "barcode", "ribbon", "stock", "order", "batch"};
  static const char* const kHebrew[] = {"\u05e9\u05dc\u05d5\u05dd", "\u05de\u05d5\u05e6\u05e8",
                                        "\u05de\u05d7\u05d9\u05e8"};
  static const char* const kArabic[] = {"\u0645\u0646\u062a\u062c", "\u0639\u0631\u0628\u064a",
                                        "\u0627\u0644\u0645\u0644\u0635\u0642", "\u0643\u0627\u0645\u0644\u0627\u064b"};
  std::u32string line;
  auto add = [&](std::string_view aUtf8) {
    for (size_t pos = 0; pos < aUtf8.size();) {
      char32_t cp = 0;
      NextCodePoint(aUtf8, pos, cp);
      line.push_back(cp);
    }
  };
  for (size_t word = 0; line.size() < static_cast<size_t>(aChars); ++word) {
    if (word > 0) add(" ");
    switch (aKind) {
      case ctEmbeddings:
      case ctIsolates:
        if (word % 5 == 4) {
          add(aKind == ctEmbeddings ? "\u202b" : "\u2067");
          add(kHebrew[word / 5 % 3]);
          add(aKind == ctEmbeddings ? "\u202c" : "\u2069");
        } else {
          add(kLatin[word % 7]);
        }
        break;
      case ctSeparators:
        add(word % 2 == 0 ? kLatin[word / 2 % 7] : kArabic[word / 2 % 4]);
        if (word % 4 == 3) add("\x1e");
        break;
      default: add(kArabic[word % 4]); break;
    }
  }
  line.resize(static_cast<size_t>(aChars));
  std::string out;
  for (char32_t c : line) AppendUtf8(out, c);
  return out;
}

// One wrap of aText in Noto Sans in a box aWidth wide per iteration, each from an empty cache of
// shaped texts, with the text's length, its lines and the time per character as counters.
void NotoSansWraps(benchmark::State& state, const std::string& aText, int32_t aWidth, const char* aLabel) {
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Noto Sans", kFontHeight, false, false, asc, des, und, lh, ratio);
  const auto chars = static_cast<int64_t>(Utf16Length(aText));
  TxtLines lines;
  for (auto _ : state) {
    ClearShapeCache();
    lines.clear();
    benchmark::DoNotOptimize(
        TPNDCalc::CalcTxtPts(aText, lines, aWidth, 0, 0, 0, TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 1));
  }
  state.SetLabel(aLabel);
  state.counters["chars"] = static_cast<double>(chars);
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["ns_per_char"] = benchmark::Counter(
      static_cast<double>(chars) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * chars);
}

// Args: the kind of text, characters.
void BM_ControlsWrap(benchmark::State& state) {
  NotoSansWraps(state, ControlLine(state.range(0), state.range(1)), kWide, kControlTextNames[state.range(0)]);
}

// About 190 words with an isolate opened by aOpen before 2,400 Chinese characters in their middle
// and closed by aClose (nothing: never closed) after them, repeated aTimes times with a blank
// between the repetitions.
std::string IsolatedChineseLine(int64_t aTimes, const char* aOpen, const char* aClose) {
  static const char* const kLatin[] = {"label", "printer", "barcode", "ribbon", "stock", "order", "batch"};
  std::string words;
  for (int word = 0; word < 95; ++word) words += std::string(kLatin[word % 7]) + " ";
  const std::string once = words + aOpen + Line(kScripts[1], 2400) + aClose + " " + words;
  std::string out;
  for (int64_t i = 0; i < aTimes; ++i) out += (i > 0 ? " " : "") + once;
  return out;
}

// Args: repetitions, box width. A first-strong isolate, closed.
void BM_IsolatedChineseWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(1));
  NotoSansWraps(state, IsolatedChineseLine(state.range(0), "\u2068", "\u2069"), width,
                width == kWide ? "one line" : "100 mm box");
}

// Args: repetitions, box width. A right-to-left isolate never closed (each repetition opens one
// more).
void BM_UnclosedIsolateChineseWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(1));
  NotoSansWraps(state, IsolatedChineseLine(state.range(0), "\u2067", ""), width,
                width == kWide ? "one line" : "100 mm box");
}

// Args: repetitions, box width. A right-to-left embedding never closed.
void BM_UnclosedEmbeddingChineseWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(1));
  NotoSansWraps(state, IsolatedChineseLine(state.range(0), "\u202b", ""), width,
                width == kWide ? "one line" : "100 mm box");
}

// Bad input, aSixtyFourths / 64 of its full size: 100,000 emoji of every kind in one right-to-left
// paragraph, 2,000 ZWJ sequences of 50 members between Hebrew words, 20,000 regional indicators
// without their pair among Hebrew words, and an isolate opened before each of 10,000 words and
// never closed.
enum TBadInput : int64_t { biEmoji, biZwj50, biLoneIndicators, biOpenIsolates };
const char* const kBadInputNames[] = {"emoji, right to left", "ZWJ sequences of 50", "lone regional indicators",
                                      "isolates never closed"};

std::string BadInputLine(int64_t aKind, int64_t aSixtyFourths) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
  static const char* const kEmoji[] = {"\U0001F44D\U0001F3FD", "\U0001F1EF\U0001F1F5",
                                       "\U0001F468\u200d\U0001F469\u200d\U0001F467", "\U0001F4E6",
                                       "1\ufe0f\u20e3", "\U0001F600"};
  std::string zwj50 = "\U0001F468";
  for (int i = 1; i < 50; ++i) zwj50 += std::string("\u200d") + (i % 2 ? "\U0001F469" : "\U0001F467");
  const int64_t full[] = {100000, 2000, 20000, 10000};
  const int64_t count = full[aKind] * aSixtyFourths / 64;
  std::string out = aKind == biEmoji ? hebrew + " " : "";
  for (int64_t k = 0; k < count; ++k) {
    switch (aKind) {
      case biEmoji: out += std::string(kEmoji[k % 6]) + (k % 3 == 2 ? " " : ""); break;
      case biZwj50: out += hebrew + " " + zwj50 + " "; break;
      case biLoneIndicators:
        out += std::string(k % 2 ? "\U0001F1EF" : "x\U0001F1FF") + (k % 4 == 3 ? " " + hebrew + " " : "");
        break;
      default: out += "\u2067" + (k % 2 ? std::string("label ") : hebrew + " "); break;
    }
  }
  return out;
}

// Args: the kind of bad input, sixty-fourths of its full size, box width.
void BM_BadInputWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(2));
  NotoSansWraps(state, BadInputLine(state.range(0), state.range(1)), width, kBadInputNames[state.range(0)]);
}

// Lines of many short stretches, aTimes times as long.
enum TLongLine : int64_t {
  llTabbedPrices,
  llIsolatesAndTab,
  llParagraphs,
  llBothDirections,
  llEmbeddedBesideIsolates,
  llShortRightToLeftParagraphs,
  llShortParagraphsInTurn
};
const char* const kLongLineNames[] = {"prices between tabs", "isolates and a vertical tab", "paragraphs with brackets",
                                      "paragraphs of both directions", "embeddings beside isolates",
                                      "short right-to-left paragraphs", "short paragraphs in turn"};

std::string LongLine(int64_t aKind, int64_t aTimes) {
  static const char* const kLatin[] = {"label", "stock", "order", "printer", "batch"};
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
  std::string out;
  switch (aKind) {
    case llTabbedPrices:
      for (int64_t i = 0; i < 400 * aTimes; ++i) out += "Preis\t(\u05de\u05d7\u05d9\u05e8 15%) 24.90\t";
      break;
    case llIsolatesAndTab:
      for (int64_t i = 0; i < 1500 * aTimes; ++i) {
        out += std::string(kLatin[i % 5]) + " ";
        if (i % 4 == 3) out += "\u2067" + hebrew + "\u2069 ";
        if (i % 700 == 5) out += "\v ";
      }
      break;
    case llBothDirections:
      for (int64_t i = 0; i < 50 * aTimes; ++i) {
        const std::string latin = kLatin[i % 5];
        out += (i / 2 % 2 ? hebrew + " " + latin : latin + " " + hebrew) + " (" + kLatin[(i + 1) % 5] + ") ";
        if (i % 2 == 1) out += "\x1e" + std::to_string(i) + " ";
      }
      break;
    case llEmbeddedBesideIsolates:
      for (int64_t i = 0; i < 25 * aTimes; ++i)
        out += std::string(kLatin[i % 5]) + " \u202b" + hebrew + " 12\u202c \u202e\u0645\u0646\u062a\u062c\u202c \u2067" +
               hebrew + "\u2069 \u2066x (1)\u2069\t\v ";
      break;
    // A word each, 1,250 paragraphs a time, split by record separators (no line ends).
    case llShortRightToLeftParagraphs:
      for (int64_t i = 0; i < 1250 * aTimes; ++i) out += hebrew + " (" + std::to_string(i % 10) + ") \x1e";
      break;
    case llShortParagraphsInTurn:
      for (int64_t i = 0; i < 1250 * aTimes; ++i) out += (i % 2 ? hebrew : std::string(kLatin[i % 5])) + " (1) \x1e";
      break;
    default:
      for (int64_t i = 0; i < 50 * aTimes; ++i) {
        out += std::string(kLatin[i % 5]) + " " + hebrew + " (" + kLatin[(i + 1) % 5] + ") ";
        if (i % 2 == 1) out += "\x1e" + std::to_string(i) + " ";
      }
      break;
  }
  return out;
}

// Args: the kind of line, repetitions, box width.
void BM_LongLineWrap(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(2));
  NotoSansWraps(state, LongLine(state.range(0), state.range(1)), width, kLongLineNames[state.range(0)]);
}

// Inputs of the text_wrap fuzz target that once timed out, their text repeated: the fields (font,
// kind, height, box width and height, paddings, spacing), then the text. Each is one line of
// Arial 4 mm in a box of 2 km. The first two came with the issue: isolates of every kind holding
// numbers and brackets (3.4 kB), and words with closed isolates around Hebrew, one of which holds
// control bytes, U+FFFD and 400 runs of Chinese with its commas (11.7 kB). The rest are the
// fuzzer's later finds; one, words and isolates around Hebrew with font file paths, control
// bytes and a closing bracket that pairs with nothing (11.7 kB), now wraps in linear time.
const char* const kFuzzInputs[] = {"box_isolates_with_numbers_and_brackets_one_line_timeout",
                                   "box_isolates_control_bytes_and_chinese_one_line_timeout",
                                   "box_isolates_numbers_and_control_bytes_one_line_timeout",
                                   "box_words_with_isolates_inside_embeddings_past_the_levels_one_line_timeout",
                                   "box_nested_rtl_embeddings_around_isolates_one_line_timeout",
                                   "isolates_with_lost_terminators", "words_and_isolates_after_open_braces",
                                   "words_isolates_and_font_paths", "isolates_in_nested_embeddings",
                                   "isolates_and_long_runs_of_marks", "isolates_after_runs_of_tabs",
                                   "isolates_among_marks_with_closed_isolates_across",
                                   "embeddings_and_isolates_among_runs_of_marks",
                                   "isolates_around_hebrew_with_control_bytes_and_embeddings"};
constexpr int64_t kFirstSlowInput = 5;  // from here on, inputs kept in PONDARI_TEXT_WRAP_SLOW
const char* const kFuzzInputNames[] = {"isolates with numbers and brackets", "isolates, control bytes and Chinese",
                                       "isolates with numbers among control bytes",
                                       "words with isolates inside embeddings past the levels",
                                       "nested right-to-left embeddings", "isolates with lost terminators",
                                       "words and isolates after open braces", "words, isolates and font paths",
                                       "isolates in nested embeddings", "isolates and long runs of marks",
                                       "isolates after runs of tabs", "isolates among marks, closed isolates across",
                                       "embeddings and isolates among runs of marks",
                                       "isolates around Hebrew with control bytes and embeddings"};

// Args: the input, repetitions of its text.
void BM_FuzzInputWrap(benchmark::State& state) {
  const std::string folder = state.range(0) < kFirstSlowInput ? PONDARI_TEXT_WRAP_CORPUS : PONDARI_TEXT_WRAP_SLOW;
  std::ifstream in(folder + "/" + kFuzzInputs[state.range(0)], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kFields = 26;
  if (bytes.size() <= kFields) {
    state.SkipWithError("fuzz input missing");
    return;
  }
  auto field = [&](size_t aAt) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[aAt + k])) << (8 * k);
    return static_cast<int32_t>(v);
  };
  const int32_t height = field(2), width = field(6), boxHeight = field(10), padH = field(14), padV = field(18);
  std::string text;
  for (int64_t i = 0; i < state.range(1); ++i) text.append(bytes, kFields);
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings("Arial", height, false, false, asc, des, und, lh, ratio);
  TxtLines lines;
  for (auto _ : state) {
    ClearShapeCache();
    lines.clear();
    benchmark::DoNotOptimize(TPNDCalc::CalcTxtPts(text, lines, width, boxHeight, padH, padV, TQZLHorzAlign::haLeft,
                                                  TQZLVertAlign::vaTop, 1));
  }
  state.SetLabel(kFuzzInputNames[state.range(0)]);
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(text.size()) * 1e-9,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void Lengths(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> aLengths,
             std::initializer_list<int64_t> aWidths) {
  for (int64_t width : aWidths)
    for (int64_t script = 0; script < 3; ++script)
      for (int64_t chars : aLengths) b->Args({script, chars, width});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MeasureLine)->Apply([](auto* b) { Lengths(b, {1000, 10000, 100000}, {kWide}); });
BENCHMARK(BM_BoxWrap)->Apply([](auto* b) { Lengths(b, {1000, 10000, 100000}, {kWide, kNarrow}); });
// Quadratic: 100,000 characters would take the better part of an hour.
BENCHMARK(BM_BoxWrapOneTextPerLine)->Apply([](auto* b) { Lengths(b, {1000, 10000}, {kWide}); })->Iterations(1);
BENCHMARK(BM_ControlsWrap)->Apply([](auto* b) {
  for (int64_t kind : {ctEmbeddings, ctIsolates, ctSeparators, ctArabic})
    for (int64_t chars : {1000, 10000, 100000}) b->Args({kind, chars});
  b->Unit(benchmark::kMillisecond);
});
void Repetitions(benchmark::internal::Benchmark* b) {
  for (int64_t width : {int64_t{kWide}, int64_t{kNarrow}})
    for (int64_t times : {1, 2, 4, 8}) b->Args({times, width});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_IsolatedChineseWrap)->Apply(Repetitions);
BENCHMARK(BM_UnclosedIsolateChineseWrap)->Apply(Repetitions);
BENCHMARK(BM_UnclosedEmbeddingChineseWrap)->Apply(Repetitions);
BENCHMARK(BM_BadInputWrap)->Apply([](auto* b) {
  for (int64_t kind : {biEmoji, biZwj50, biLoneIndicators, biOpenIsolates}) {
    for (int64_t width : {int64_t{kNarrow}, int64_t{kWide}})
      for (int64_t part : {8, 16, 32, 64}) b->Args({kind, part, width});
  }
  b->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_LongLineWrap)->Apply([](auto* b) {
  for (int64_t kind : {llTabbedPrices, llIsolatesAndTab, llParagraphs, llBothDirections, llEmbeddedBesideIsolates})
    for (int64_t width : {int64_t{kWide}, int64_t{80000}})
      for (int64_t times : {1, 2, 4, 8}) b->Args({kind, times, width});
  for (int64_t kind : {llShortRightToLeftParagraphs, llShortParagraphsInTurn})
    for (int64_t times : {1, 2, 4, 8}) b->Args({kind, times, int64_t{kWide}});
  b->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_FuzzInputWrap)->Apply([](auto* b) {
  for (int64_t input : {0, 1, 2, 3, 7, 6, 9, 8, 4, 5, 10, 11})
    for (int64_t times : {1, 2, 4, 8}) b->Args({input, times});
  // The fuzzer's latest finds, still far from linear (half a second or more at once).
  b->Args({12, 1});
  b->Args({13, 1});
  b->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_FlowWrap)->Apply([](auto* b) { Lengths(b, {1000, 10000, 100000}, {kWide}); });
BENCHMARK(BM_PrintedWrap)->Apply([](auto* b) { Lengths(b, {1000, 10000, 100000}, {kWide}); });

}  // namespace
