// Data Matrix symbols read back by an independent decoder (ZXingReader): what it decodes must be
// exactly the bytes that were encoded.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "barcodes/datamatrix.h"
#include "foundation/text_encoding.h"
#include "support/barcode_reader.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using test::DecodeFiles;
using test::HexDump;
using test::ModuleRows;

struct TCase {
  std::string name;
  std::string data;
  TECC200Size size = TECC200Size::ecc200_Autosize;
  TECC200Shape shape = TECC200Shape::ecc200_Square;
  TCodeCharset charset = TCodeCharset::win1252;
};

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

ModuleRows ToRows(const std::vector<uint8_t>& modules, int cols, int rows) {
  ModuleRows out(rows, std::string(cols, '0'));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      if (modules[y * cols + x]) out[y][x] = '1';
  return out;
}

std::string TmpPath(const std::string& name) { return std::string(PONDARI_TEST_TMP) + "/" + name; }

// Encodes every case, writes one image each and decodes them in batches (one reader process per
// batch). Reports each case whose decoded bytes differ from its data.
void ExpectRoundTrip(const std::vector<TCase>& cases, const std::string& prefix, size_t batch = 400) {
  ASSERT_TRUE(test::HaveTool("ZXingReader"));
  for (size_t first = 0; first < cases.size(); first += batch) {
    const size_t last = std::min(cases.size(), first + batch);
    std::vector<std::string> files;
    for (size_t i = first; i < last; ++i) {
      std::vector<uint8_t> modules;
      int16_t cols = 0, rows = 0;
      ECC200_Encode(Bytes(cases[i].data), cases[i].size, cases[i].shape, modules, cols, rows, false,
                    cases[i].charset);
      const std::string file = TmpPath(prefix + "_" + std::to_string(i) + ".pgm");
      // A small scale keeps the largest symbols quick to read; 3 pixels per module is ample.
      test::WriteModulesPgm(file, ToRows(modules, cols, rows), 3, 3);
      files.push_back(file);
    }
    const auto results = DecodeFiles(files);
    ASSERT_EQ(results.size(), files.size());
    for (size_t i = first; i < last; ++i) {
      const auto& r = results[i - first];
      SCOPED_TRACE(cases[i].name + " (" + std::to_string(cases[i].data.size()) + " bytes)");
      EXPECT_EQ(r.file, files[i - first]);
      ASSERT_TRUE(r.found) << "not decoded: " << HexDump(cases[i].data.substr(0, 64));
      EXPECT_EQ(r.format, "DataMatrix");
      EXPECT_EQ(HexDump(r.bytes), HexDump(cases[i].data));
    }
    for (const auto& f : files) std::filesystem::remove(f);
  }
}

std::string Repeat(const std::string& unit, size_t length) {
  std::string s;
  while (s.size() < length) s += unit;
  s.resize(length);
  return s;
}

std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
  return s;
}

TEST(DataMatrixDecode, TableOfInputsReadsBack) {
  std::string allBytes;
  for (int b = 1; b <= 255; ++b) allBytes += static_cast<char>(b);
  std::string highBytes;
  for (int b = 128; b <= 255; ++b) highBytes += static_cast<char>(b);

  std::vector<TCase> cases = {
      {"one letter", "A"},
      {"one digit", "7"},
      {"one high byte", "\xE9"},
      {"one control byte", "\x01"},
      {"hello world", "HELLO WORLD"},
      {"mixed text", "Pondari label 2024-06-01: Box 40x30x20 cm, \"fragile\" & <dry>!"},
      {"text with line ends", "line one\r\nline two\r\n*>*>\tTAB"},
      {"digits then letters", "0123456789ABCDEFabcdef"},
      {"high bytes between text", "Gr\xFC\xDF" "e aus K\xF6ln \x80 5\xB0" "C"},
      {"every byte 1..255", allBytes},
      {"every byte 255..1", std::string(allBytes.rbegin(), allBytes.rend())},
      {"high bytes only", highBytes},
      {"fifteen high bytes", std::string(15, '\xC8')},
      {"base256 run of 250 (two length codewords)", Repeat("\xA0\xB1\xC2\xD3\xE4", 250)},
      {"base256 run of 249", Repeat("\x99\xAA", 249)},
      {"largest symbol, digits", Digits(3116)},
      {"largest symbol, lower case", Repeat("abcdefghijklmnopqrstuvwxyz", 1558)},
      {"largest symbol, one base256 run", Repeat("\xA1\xFE\xB0\xEF", 1555)},
      // Bytes of 0x80..0x9F: ECI 23 and the run fill the largest symbol.
      {"largest symbol, ECI and one base256 run", Repeat("\x81\xFE\x90\xEF", 1553)},
      {"ECI before a base256 run", "ZFdCwze\x82p"},
      // Runs whose length field says "to the end of the symbol".
      {"largest symbol, a base256 run to its end", Repeat("\xA1\xFE\xB0\xEF", 1556)},
      {"largest symbol, ECI and a base256 run to its end", Repeat("\x81\xFE\x90\xEF", 1554)},
      {"64 x 64, a base256 run to its end", Repeat("\xC3\xA9", 278), TECC200Size::ecc200_64x64},
      {"largest symbol, UTF-8 to its end", Repeat("\xE4\xBB\xB7", 1554), TECC200Size::ecc200_Autosize,
       TECC200Shape::ecc200_Square, TCodeCharset::utf8},
      {"largest symbol, mixed", Repeat("Box \xB0 12 \xE4\xF6 label-", 1400)},
  };
  for (size_t n = 1; n <= 60; n += (n < 12 ? 1 : 7)) cases.push_back({"digits " + std::to_string(n), Digits(n)});
  for (size_t n : {100u, 255u, 256u, 511u, 1000u, 2001u, 3115u})
    cases.push_back({"digits " + std::to_string(n), Digits(n)});
  ExpectRoundTrip(cases, "table");
}

TEST(DataMatrixDecode, EverySizeExplicitAndAutomatic) {
  std::vector<TCase> cases;
  for (int s = 1; s <= kECC200SizeCount; ++s) {
    const auto size = static_cast<TECC200Size>(s);
    const auto& info = ECC200SizeInfo(size);
    const std::string label = std::to_string(info.SymbolRows) + "x" + std::to_string(info.SymbolCols);
    // Short data: mostly pad codewords. Full data: digits fill the capacity exactly.
    cases.push_back({label + " short", "Hi", size});
    cases.push_back({label + " full", Digits(2 * info.DataCodewords), size});
    // The same full data with automatic size must land on this row again for its shape.
    const auto shape = s <= kECC200SquareCount ? TECC200Shape::ecc200_Square : TECC200Shape::ecc200_Rectangle;
    cases.push_back({label + " auto", Digits(2 * info.DataCodewords), TECC200Size::ecc200_Autosize, shape});
  }
  ExpectRoundTrip(cases, "sizes");
}

// Inputs drawn from alphabets that steer the encoder through its paths: digit pairs, ASCII,
// upper shifts and Base256 runs of every length, and the look-ahead's boundaries between them.
TEST(DataMatrixDecode, RandomisedInputsReadBack) {
  std::mt19937 rng(20240614u);
  const std::vector<std::string> alphabets = {
      "0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz 0123456789",
      "\r*> ABCXYZ0189",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
  };
  std::uniform_int_distribution<int> pick(0, 7);
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<int> highByte(128, 255);
  std::vector<TCase> cases;
  for (int i = 0; i < 3000; ++i) {
    // Mostly short inputs (small symbols read fast); every 50th one is long.
    const int maxLen = i % 50 == 0 ? 700 : 60;
    const size_t len = std::uniform_int_distribution<int>(1, maxLen)(rng);
    std::string data;
    const int kind = pick(rng);
    for (size_t j = 0; j < len; ++j) {
      if (kind < static_cast<int>(alphabets.size())) {
        const auto& a = alphabets[kind];
        data += a[std::uniform_int_distribution<size_t>(0, a.size() - 1)(rng)];
      } else if (kind == 5) {
        data += static_cast<char>(anyByte(rng));
      } else if (kind == 6) {
        data += static_cast<char>(highByte(rng));
      } else {  // runs of one class switching at random
        const int cls = std::uniform_int_distribution<int>(0, 2)(rng);
        const int run = std::uniform_int_distribution<int>(1, 9)(rng);
        for (int r = 0; r < run && j < len; ++r, ++j)
          data += static_cast<char>(cls == 0 ? '0' + rng() % 10 : cls == 1 ? 'a' + rng() % 26 : highByte(rng));
        --j;
      }
    }
    const auto shape = i % 5 == 0 ? TECC200Shape::ecc200_Rectangle : TECC200Shape::ecc200_Square;
    // Rectangles hold at most 49 codewords; fall back to squares for longer data.
    TECC200Size chosen{};
    std::vector<uint8_t> cw;
    bool fitsShape = true;
    try {
      MakeCodeword(Bytes(data), TECC200Size::ecc200_Autosize, shape, chosen, cw);
    } catch (const EPondari&) {
      fitsShape = false;
    }
    cases.push_back({"random " + std::to_string(i), data, TECC200Size::ecc200_Autosize,
                     fitsShape ? shape : TECC200Shape::ecc200_Square});
  }
  ExpectRoundTrip(cases, "random", 500);
}


// Windows-1252 characters whose bytes ISO 8859-1 holds as C1 controls come back as typed: the
// symbol names its character set (ECI 23).
TEST(DataMatrixDecode, Windows1252TextsReadBackAsTyped) {
  ASSERT_TRUE(test::HaveTool("ZXingReader"));
  const std::vector<std::string> texts = {
      "\xE2\x82\xAC \xE2\x80\x9E \xE2\x80\x9C \xE2\x80\x93 \xE2\x80\xA6",  // € „ “ – …
      "Preis: 5 \xE2\x82\xAC",
      "Gr\xC3\xB6\xC3\x9F" "e 42 \xE2\x80\x94 \xE2\x80\x9Aok\xE2\x80\x98 \xC5\xA0koda \xE2\x84\xA2",
  };
  std::vector<std::string> files;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string bytes = Utf8ToWin1252(texts[i]);
    std::vector<uint8_t> modules;
    int16_t cols = 0, rows = 0;
    ECC200_Encode(Bytes(bytes), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols, rows);
    files.push_back(TmpPath("win1252_" + std::to_string(i) + ".pgm"));
    test::WriteModulesPgm(files.back(), ToRows(modules, cols, rows), 3, 3);
  }
  const auto results = DecodeFiles(files);
  ASSERT_EQ(results.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(results[i].found) << texts[i];
    EXPECT_EQ(results[i].text, texts[i]);
    EXPECT_EQ(HexDump(results[i].bytes), HexDump(Utf8ToWin1252(texts[i])));
  }
}

// The largest values, module for module as the reference encoder places them (zint --dump).
TEST(DataMatrixDecode, RunsToTheSymbolEndMatchTheReference) {
  if (!test::HaveTool("zint")) GTEST_SKIP() << "zint not installed";
  struct {
    const char* name;
    std::string data;
    TCodeCharset charset;
    std::string zintArgs;
  } cases[] = {
      {"518 times U+4EF7 after ECI 26", Repeat("\xE4\xBB\xB7", 1554), TCodeCharset::utf8, "--eci=26"},
      {"1556 bytes of Windows-1252", std::string(1556, '\xE9'), TCodeCharset::win1252, "--binary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> modules;
    int16_t cols = 0, rows = 0;
    ECC200_Encode(Bytes(c.data), TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols, rows, false,
                  c.charset);
    ASSERT_EQ(cols, 144);
    const std::string input = TmpPath("reference_input.bin");
    test::WriteFileBytes(input, c.data);
    const std::string dump = test::RunCommand("zint -b 71 --square " + c.zintArgs + " --dump -i " + test::Quoted(input));
    std::filesystem::remove(input);
    std::string expected;
    for (const std::string& row : ToRows(modules, cols, rows)) {
      // zint writes each row as bytes of eight modules (the last filled with light ones), in
      // hexadecimal, separated by spaces.
      std::string hex;
      for (size_t x = 0; x < row.size(); x += 8) {
        int v = 0;
        for (size_t k = 0; k < 8; ++k) v = v * 2 + (x + k < row.size() && row[x + k] == '1');
        if (!hex.empty()) hex += ' ';
        hex += "0123456789ABCDEF"[v >> 4];
        hex += "0123456789ABCDEF"[v & 15];
      }
      expected += hex + "\n";
    }
    EXPECT_EQ(dump, expected);
  }
}

}  // namespace
}  // namespace pnd
