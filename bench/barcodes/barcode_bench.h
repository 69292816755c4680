// What the barcode benchmarks share: the one input every library encodes, the check that each
// library's symbol is the expected one before anything is timed, and a main that runs the
// benchmarks as interleaved repetitions and prints the median times with our time over each
// other library's.
//
// Like with like: every benchmark, ours and the comparison libraries', turns the same 100 bytes
// into the full module matrix of a symbol of the same size at the same error-correction level,
// through the library's ordinary interface, and keeps the result in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pnd::bench {

// 100 bytes of printable ASCII (so that no library converts characters): words in both cases,
// punctuation, short numbers and a long digit run. With these bytes every library picks the same
// symbol size in each symbology (QR Code version 5 at level L, Data Matrix 36 x 36, PDF417 13 rows
// of 6 columns at level 2), so each benchmark times the same work.
const std::string& Text100();
std::span<const uint8_t> Bytes(const std::string& s);

// One library's symbol as rows of '1' (dark) and '0' (light), without quiet zone; one row per
// module row (PDF417: one row per codeword row).
struct TSymbol {
  std::string library;
  std::vector<std::string> rows;
};

// A symbol of aRows x aCols modules from any library's result: aDark(x, y) tells a dark module.
template <typename F>
TSymbol MakeSymbol(std::string aLibrary, int aRows, int aCols, F aDark) {
  TSymbol s{std::move(aLibrary), {}};
  for (int y = 0; y < aRows; ++y) {
    std::string row(static_cast<size_t>(aCols), '0');
    for (int x = 0; x < aCols; ++x)
      if (aDark(x, y)) row[x] = '1';
    s.rows.push_back(std::move(row));
  }
  return s;
}

// Before timing: every symbol must have aRows x aCols modules, and every one must decode with
// ZXingReader to aText (with aFormat, e.g. "QRCode"). Prints one line per library, saying also
// whether its modules equal the first symbol's. Answers false when a check fails; without
// ZXingReader only the sizes are checked (and it says so).
bool CheckSymbols(const std::string& aFormat, int aRows, int aCols, const std::vector<TSymbol>& aSymbols,
                  const std::string& aText);

// Runs the registered benchmarks, named "<family>/<library>", as interleaved repetitions
// (defaults: 15 repetitions of at least 0.05 s each in random order, aggregates only; any
// --benchmark_* argument given overrides), then prints each benchmark's median CPU and real time
// and the median CPU time of aOurs over every other library's. Returns the exit code for main.
int RunInterleaved(int argc, char** argv, const std::string& aOurs);

// The arguments of one CheckSymbols.
struct TSymbolCheck {
  std::string format;
  int rows = 0, cols = 0;
  std::vector<TSymbol> symbols;
  std::string text;
};

// A benchmark program's main: every check first, then, when all pass, RunInterleaved with ours
// named "Pondari"; nothing is timed after a failed check.
int CheckAndRun(int argc, char** argv, const std::vector<TSymbolCheck>& aChecks);

}  // namespace pnd::bench
