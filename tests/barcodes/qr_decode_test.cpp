// Symbols read back by an independent decoder (ZXingReader): the bytes it reports must be the bytes
// the chosen option encodes, for every version of interest, mode, level and byte value, and for
// thousands of random texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "barcodes/qr_encoder.h"
#include "foundation/text_encoding.h"
#include "support/barcode_reader.h"
#include "support/test_support.h"
#include "tests/barcodes/qr_test_support.h"

namespace pnd {
namespace {

using E = TQRCodeEncoding;

struct Sample {
  std::u16string text;
  E option = E::Automatic;
  TErrorCorrectionLevel level;
  int expectVersion = 0;  // 0: any
};

std::string Describe(const Sample& s) {
  std::string t = Utf16ToUtf8(s.text);
  if (t.size() > 40) t = t.substr(0, 40) + "...";
  return "option " + std::to_string(Ord(s.option)) + ", level bits " + std::to_string(s.level.Bits()) +
         ", " + std::to_string(s.text.size()) + " units: " + test::HexDump(t);
}

// Encodes every sample, decodes them all in batches of one reader run each, and checks the bytes.
void EncodeAndDecode(const std::vector<Sample>& samples, const std::string& prefix, size_t batch = 200) {
  if (!test::HaveTool("ZXingReader")) GTEST_SKIP() << "ZXingReader is not installed";
  TEncoder encoder;
  for (size_t start = 0; start < samples.size(); start += batch) {
    std::vector<std::string> files;
    std::map<std::string, size_t> index;
    for (size_t i = start; i < std::min(samples.size(), start + batch); ++i) {
      const Sample& s = samples[i];
      TQRCode code;
      encoder.Encode(s.text, Ord(s.option), s.level, code);
      if (s.expectVersion) {
        ASSERT_EQ(code.GetVersion(), s.expectVersion) << Describe(s);
      }
      const std::string file = std::string(PONDARI_TEST_TMP) + "/" + prefix + "_" + std::to_string(i) + ".pgm";
      test::WriteModulesPgm(file, test::ToModuleRows(code.GetMatrix()), code.GetVersion() < 20 ? 4 : 3, 4);
      index[file] = i;
      files.push_back(file);
    }
    const auto results = test::DecodeFiles(files);
    std::map<std::string, test::DecodeResult> byFile;
    for (const auto& r : results) byFile.emplace(r.file, r);
    for (const std::string& file : files) {
      const Sample& s = samples[index[file]];
      const auto it = byFile.find(file);
      ASSERT_TRUE(it != byFile.end() && it->second.found) << "not decoded: " << file << ", " << Describe(s);
      EXPECT_EQ(it->second.format, "QRCode");
      EXPECT_EQ(test::HexDump(it->second.bytes), test::HexDump(test::ExpectedBytes(s.text, s.option)))
          << file << ", " << Describe(s);
    }
  }
}

const TErrorCorrectionLevel kLevels[] = {TErrorCorrectionLevel::L(), TErrorCorrectionLevel::M(),
                                         TErrorCorrectionLevel::Q(), TErrorCorrectionLevel::H()};

// Characters that encode to 1, 2, 3 and 4 UTF-8 bytes (the last as a surrogate pair).
const std::u16string kWide[] = {u"a", u"\u00e9", u"\u4e2d", u"\U0001F600"};

// A text of the mode that fills the version's data capacity at the level as far as whole
// characters go, so that the encoder must pick exactly that version.
std::u16string FillVersion(int version, const TErrorCorrectionLevel& level, E option, std::mt19937& rng) {
  const int dataBits = 8 * TVersion::GetVersionForNumber(version)->GetECBlocksForLevel(level).GetTotalDataCodewords();
  const TMode mode = option == E::Numeric ? TMode::qmNumeric : option == E::Alphanumeric ? TMode::qmAlphanumeric : TMode::qmByte;
  int budget = dataBits - 4 - CharacterCountBits(mode, version);
  std::u16string text;
  switch (mode) {
    case TMode::qmNumeric:
      for (int n = 0; budget - (n % 3 == 0 ? 4 : 3) >= 0; ++n) {
        budget -= n % 3 == 0 ? 4 : 3;  // 10 bits per three digits: 4, 3, 3
        text += static_cast<char16_t>(u'0' + rng() % 10);
      }
      break;
    case TMode::qmAlphanumeric:
      for (int n = 0; budget - (n % 2 == 0 ? 6 : 5) >= 0; ++n) {
        budget -= n % 2 == 0 ? 6 : 5;  // 11 bits per pair: 6, 5
        text += static_cast<char16_t>(test::kAlphanumericSet[rng() % 45]);
      }
      break;
    default:
      if (option == E::UTF8NoBOM) budget -= 24;
      while (budget >= 8) {
        if (option == E::ISO88591) {
          text += static_cast<char16_t>(1 + rng() % 255);
          budget -= 8;
          continue;
        }
        const int width = 1 + static_cast<int>(rng() % 4);
        if (8 * width > budget) {
          text += u'x';
          budget -= 8;
          continue;
        }
        text += kWide[width - 1];
        budget -= 8 * width;
      }
      break;
  }
  return text;
}

TEST(QRDecode, VersionsModesAndLevels) {
  std::mt19937 rng(18004);
  std::vector<Sample> samples;
  for (int version : {1, 2, 7, 10, 27, 40})
    for (E option : {E::Numeric, E::Alphanumeric, E::ISO88591, E::UTF8NoBOM, E::UTF8BOM})
      for (const TErrorCorrectionLevel& level : kLevels)
        samples.push_back({FillVersion(version, level, option, rng), option, level, version});
  EncodeAndDecode(samples, "modes");
}

// Every entry of the version table at every level, each filled to its capacity.
TEST(QRDecode, EveryVersionAtEveryLevel) {
  std::mt19937 rng(40);
  std::vector<Sample> samples;
  for (int version = 1; version <= 40; ++version)
    for (const TErrorCorrectionLevel& level : kLevels)
      samples.push_back({FillVersion(version, level, E::ISO88591, rng), E::ISO88591, level, version});
  EncodeAndDecode(samples, "versions");
}

TEST(QRDecode, EveryByteValueAndTheWorkedTexts) {
  std::u16string all, printable;
  for (int c = 0; c < 256; ++c) all += static_cast<char16_t>(c);
  for (int c = 1; c < 256; ++c) printable += static_cast<char16_t>(c);
  const TErrorCorrectionLevel L = TErrorCorrectionLevel::L();
  const std::vector<Sample> samples = {
      {all, E::ISO88591, L, 0},
      {printable, E::Automatic, L, 0},  // all below 256: ISO 8859-1
      {all, E::UTF8NoBOM, L, 0},
      {all, E::UTF8BOM, L, 0},
      {u"", E::Automatic, L, 1},  // EF BB BF alone
      {u"", E::UTF8NoBOM, L, 0},
      {u"QR", E::Automatic, L, 1},
      {test::U16("Cancion 2024 \u00f1"), E::Automatic, L, 0},
      {test::U16("5 \u20ac, \u4e2d\u6587, \U0001F600"), E::Automatic, L, 0},
      {test::U16("5 \u20ac"), E::UTF8BOM, L, 0},
      {u"x\xD800y\xDC00", E::UTF8BOM, L, 0},  // unpaired surrogates become U+FFFD
      {u"Ab-c1 :/", E::Alphanumeric, L, 0},
      {u"tel. 0800 123 45", E::Numeric, L, 0},
  };
  EncodeAndDecode(samples, "bytes");
}

// Random texts of every kind of character, every option and level, at lengths from empty to
// large symbols.
TEST(QRDecode, RandomTextsReadBack) {
  std::mt19937 rng(0x51C0DE);
  const auto randomChar = [&](int kind) -> std::u16string {
    switch (kind) {
      case 0: return {static_cast<char16_t>(u'0' + rng() % 10)};
      case 1: return {static_cast<char16_t>(test::kAlphanumericSet[rng() % 45])};
      case 2: return {static_cast<char16_t>(32 + rng() % 95)};
      case 3: return {static_cast<char16_t>(1 + rng() % 255)};
      case 4: return {static_cast<char16_t>(0x100 + rng() % 0xD700)};
      default: return kWide[rng() % 4];
    }
  };
  std::vector<Sample> samples;
  TEncoder probe;
  while (samples.size() < 2500) {
    const unsigned r = rng() % 100;
    const int length = static_cast<int>(r < 80 ? rng() % 40 : r < 97 ? rng() % 300 : rng() % 1500);
    // A text mostly of one kind of character, with the occasional other kind.
    const int kind = static_cast<int>(rng() % 6);
    std::u16string text;
    for (int i = 0; i < length; ++i) text += randomChar(rng() % 10 == 0 ? static_cast<int>(rng() % 6) : kind);
    Sample s{text, static_cast<E>(rng() % 6), TErrorCorrectionLevel(static_cast<int>(rng() % 4))};
    // Empty numeric and alphanumeric segments carry nothing a reader reports; long texts at a
    // high level may fit no version, which the refusal tests cover.
    if (test::ExpectedBytes(s.text, s.option).empty()) continue;
    try {
      TQRCode code;
      probe.Encode(s.text, Ord(s.option), s.level, code);
    } catch (const EArgumentOutOfRangeException&) {
      continue;
    }
    samples.push_back(std::move(s));
  }
  EncodeAndDecode(samples, "random", 250);
}

}  // namespace
}  // namespace pnd
