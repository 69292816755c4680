// Data Matrix symbols pinned module for module: a broad, fixed-seed set of inputs (random bytes,
// runs of character classes that make the look-ahead switch back and forth, long texts, every
// explicit size and both shapes) is encoded and each symbol's size and module hash compared with
// the committed list in data/datamatrix_modules.txt. A change to the encoder that moves a single
// module of any of them fails here. PONDARI_UPDATE_GOLDEN=1 writes the list instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "barcodes/datamatrix.h"
#include "foundation/exceptions.h"
#include "support/test_support.h"

namespace pnd {
namespace {

// A generator of our own, so that the inputs are the same with every standard library.
class TSplitMix {
 public:
  explicit TSplitMix(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// Byte classes the look-ahead weighs differently.
const std::string kClasses[] = {
    "0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    " ",
    "!\"#$%&'()+,-./:;<=?@[\\]^_",  // EDIFACT-cheap punctuation
    "`{|}~",
    "\r*>",  // X12 terminators
    std::string("\0\x01\x09\x0A\x1B\x1F\x7F", 7),
    "\x80\x81\x99\xA0\xC4\xD6\xDC\xE9\xF0\xFF",
};
constexpr int kClassCount = static_cast<int>(std::size(kClasses));

char FromClass(TSplitMix& rng, int cls) {
  const std::string& s = kClasses[cls];
  return s[rng.Below(static_cast<int>(s.size()))];
}

struct TCase {
  std::string data;
  TECC200Size size = TECC200Size::ecc200_Autosize;
  TECC200Shape shape = TECC200Shape::ecc200_Square;
};

// Runs of a few classes picked for the input, each run 1 to maxRun bytes long.
std::string ClassRuns(TSplitMix& rng, int length, int maxRun) {
  int pick[3];
  for (int& p : pick) p = rng.Below(kClassCount);
  std::string s;
  while (static_cast<int>(s.size()) < length) {
    const int cls = pick[rng.Below(3)];
    const int run = 1 + rng.Below(maxRun);
    for (int i = 0; i < run && static_cast<int>(s.size()) < length; ++i) s += FromClass(rng, cls);
  }
  return s;
}

std::vector<TCase> Cases() {
  TSplitMix rng(20261212);
  std::vector<TCase> cases;
  // Random bytes, short to medium.
  for (int i = 0; i < 300; ++i) {
    std::string s(rng.Below(200), '\0');
    for (char& c : s) c = static_cast<char>(rng.Below(256));
    cases.push_back({s});
  }
  // Class runs: short runs make the look-ahead decide near its ties, long ones latch and unlatch.
  for (int i = 0; i < 900; ++i) {
    const int maxRun = (i % 3 == 0) ? 3 : (i % 3 == 1) ? 12 : 40;
    cases.push_back({ClassRuns(rng, 1 + rng.Below(240), maxRun)});
  }
  // Short mixes of letters, digits and high bytes: where the look-ahead's rounded thirds decide
  // between ASCII and Base256 (see LookAheadRoundsCountsToSingle).
  const int mixClasses[] = {0, 1, 2, 3, 8, 8};
  for (int i = 0; i < 6000; ++i) {
    std::string s(4 + rng.Below(16), '\0');
    for (char& c : s) c = FromClass(rng, mixClasses[rng.Below(6)]);
    cases.push_back({s});
  }
  // Text with a sprinkle of high bytes, as product texts in Windows-1252 are.
  for (int i = 0; i < 200; ++i) {
    std::string s;
    const int length = 1 + rng.Below(160);
    while (static_cast<int>(s.size()) < length) {
      const int r = rng.Below(40);
      s += FromClass(rng, r == 0 ? 8 : r < 4 ? 0 : r < 8 ? 1 : r < 30 ? 2 : r < 35 ? 3 : 4);
    }
    cases.push_back({s});
  }
  // Long inputs up to the largest symbols and past them.
  // The draws are named one by one: as two arguments of one call their order would be the
  // compiler's choice, and the pinned symbols would move with it.
  for (int i = 0; i < 40; ++i) {
    const int runs = 1 + rng.Below(60);
    const int length = 500 + rng.Below(2800);
    cases.push_back({ClassRuns(rng, length, runs)});
  }
  // Rectangles, and every explicit size with data that fits it about half full.
  for (int i = 0; i < 120; ++i) cases.push_back({ClassRuns(rng, 1 + rng.Below(60), 8), TECC200Size::ecc200_Autosize,
                                                 TECC200Shape::ecc200_Rectangle});
  for (int s = 1; s <= kECC200SizeCount; ++s) {
    const auto size = static_cast<TECC200Size>(s);
    const int capacity = ECC200SizeInfo(size).DataCodewords;
    for (int i = 0; i < 4; ++i) {
      const int runs = 1 + rng.Below(20);
      const int length = 1 + rng.Below(capacity);
      cases.push_back({ClassRuns(rng, length, runs), size,
                       i % 2 ? TECC200Shape::ecc200_Rectangle : TECC200Shape::ecc200_Square});
    }
  }
  return cases;
}

// FNV-1a over the symbol's size and its modules.
uint64_t ModuleHash(const std::vector<uint8_t>& modules, int cols, int rows) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&](uint8_t b) { h = (h ^ b) * 0x100000001B3ull; };
  mix(static_cast<uint8_t>(cols)), mix(static_cast<uint8_t>(rows));
  for (uint8_t m : modules) mix(m);
  return h;
}

// "rows x cols hash", or the error the encoder raised.
std::string Outcome(const TCase& c) {
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  try {
    ECC200_Encode({reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()}, c.size, c.shape, modules,
                  cols, rows);
  } catch (const EPondari& e) {
    return std::string("error ") + e.what();
  }
  char line[64];
  std::snprintf(line, sizeof line, "%dx%d %016llx", rows, cols,
                static_cast<unsigned long long>(ModuleHash(modules, cols, rows)));
  return line;
}

TEST(DataMatrixModules, FixedSeedSymbolsKeepEveryModule) {
  const std::vector<TCase> cases = Cases();
  std::ostringstream actual;
  for (size_t i = 0; i < cases.size(); ++i) actual << i << ' ' << Outcome(cases[i]) << '\n';
  const std::string path = std::string(PONDARI_TEST_DATA) + "/datamatrix_modules.txt";
  if (const char* update = std::getenv("PONDARI_UPDATE_GOLDEN"); update && std::string(update) == "1")
    test::WriteFileBytes(path, actual.str());

  // Line by line, so that a failure names the inputs whose symbols moved.
  std::istringstream want(test::ReadFileBytes(path)), got(actual.str());
  std::string w, g;
  int lines = 0, differing = 0, symbols = 0;
  while (std::getline(want, w)) {
    ++lines;
    if (!std::getline(got, g)) break;
    if (w.find("error") == std::string::npos) ++symbols;
    if (w != g && ++differing <= 10) {
      const size_t i = std::stoul(w);
      ADD_FAILURE() << "was " << w << ", now " << g << "; input "
                    << test::HexDump(cases[i].data.substr(0, 80));
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(static_cast<size_t>(lines), cases.size()) << "the list and the cases differ in length";
  // The set must mostly make symbols, not refusals, to pin anything.
  EXPECT_GT(symbols, lines * 9 / 10);
}

// The placement maps are made on first use: threads that meet a size at the same time all get
// its finished map. Each thread encodes every size, in its own order, in a process that has
// encoded nothing before.
TEST(DataMatrixModules, SymbolsAreTheSameOnSeveralThreads) {
  std::vector<TCase> cases;
  for (int s = 1; s <= kECC200SizeCount; ++s)
    cases.push_back({std::to_string(s), static_cast<TECC200Size>(s)});  // fits the smallest
  // Steps prime to 30, so that each thread meets every size once.
  const size_t steps[] = {1, 7, 11, 13, 17, 29};
  std::vector<std::vector<std::string>> outcomes(std::size(steps), std::vector<std::string>(cases.size()));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < outcomes.size(); ++t)
    threads.emplace_back([&, t] {
      for (size_t k = 0; k < cases.size(); ++k) {
        const size_t i = (k * steps[t] + t) % cases.size();
        outcomes[t][i] = Outcome(cases[i]);
      }
    });
  for (auto& th : threads) th.join();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string alone = Outcome(cases[i]);
    EXPECT_EQ(alone.find("error"), std::string::npos) << alone;
    for (const auto& o : outcomes) EXPECT_EQ(o[i], alone);
  }
}

}  // namespace
}  // namespace pnd
