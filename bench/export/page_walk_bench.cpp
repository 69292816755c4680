// The text layer's page walk on the content Qt writes: a few A4 sheets of print_run_bench's
// non-Latin labels (a frame, a Devanagari and an Arabic text, a picture; 3 x 7 a sheet) printed
// by Qt alone, each page's content decoded once before timing (about 48 KB of operators a page).
//  - BM_ContentTokens: every token of every page read by the content lexer, nothing else;
//  - BM_PageWalk: every page walked as the PDF editor walks it before editing: operator by
//    operator with their operands, the matrix kept through q, Q and cm, and what the walk reads
//    of the text objects (Tf's font and size, Tm, each Td's move and Tj's two bytes) and of the
//    drawn objects (Do's name, where the matrix puts them).
// Counters: bytes and pages (items) per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/export/component_bench.h"
#include "bench/export/non_latin_sheet.h"
#include "bench/export/pdf_page_contents.h"
#include "render/pdf/pdf_content_lexer.h"

namespace {

using namespace pnd;
using namespace pnd::pdfedit;

constexpr int kSheets = 5;

std::string Scratch(const std::string& aName) { return bench::Scratch("page_walk_bench", aName); }

const std::vector<std::string>& Pages() {
  static const std::vector<std::string> pages = [] {
    auto doc = bench::NonLatinSheet(21 * kSheets, "page_walk_bench");
    const std::string file = Scratch("plain.pdf");
    bench::PrintPlain(*doc, file);
    return bench::PdfPageContents(file);
  }();
  return pages;
}

void Report(benchmark::State& state, const std::vector<std::string>& aPages) {
  size_t bytes = 0;
  for (const std::string& page : aPages) bytes += page.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * aPages.size()));
  state.counters["pages"] = static_cast<double>(aPages.size());
}

void BM_ContentTokens(benchmark::State& state) {
  const std::vector<std::string>& pages = Pages();
  for (auto _ : state) {
    size_t tokens = 0;
    for (const std::string& page : pages) {
      TContentLexer lexer(page);
      for (TContentToken t = lexer.Next(); t.kind != TContentTokenKind::kEnd && t.kind != TContentTokenKind::kBad;
           t = lexer.Next())
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  Report(state, pages);
}
BENCHMARK(BM_ContentTokens)->Unit(benchmark::kMicrosecond);

// What the walk reads of a page, summed so that none of it is left out.
struct TSums {
  size_t operators = 0, texts = 0, glyphs = 0, draws = 0;
  double values = 0;
};

struct TMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  TMatrix After(const TMatrix& m) const {
    return {m.a * a + m.b * c, m.a * b + m.b * d, m.c * a + m.d * c, m.c * b + m.d * d, m.e * a + m.f * c + e,
            m.e * b + m.f * d + f};
  }
};

// aCount numbers as the operator's operands.
bool Numbers(const TContentOperators& aOperators, size_t aCount, double* aOut) {
  if (aOperators.Count() != aCount) return false;
  for (size_t i = 0; i < aCount; ++i) {
    const TContentToken& t = aOperators.Operand(i);
    if ((t.kind != TContentTokenKind::kInteger && t.kind != TContentTokenKind::kReal) ||
        !ContentNumber(aOperators.Bytes(t), aOut[i]))
      return false;
  }
  return true;
}

class TWalk {
 public:
  bool Read(std::string_view aData, TSums& aSums) {
    fStack.clear();
    fMatrix = {};
    TContentOperators operators(aData);
    while (operators.Next()) Operator(operators, aSums);
    return operators.Complete();
  }

 private:
  void Operator(const TContentOperators& o, TSums& aSums) {
    using L = TContentLexer;
    using K = TContentTokenKind;
    ++aSums.operators;
    double m[6];
    switch (o.Op()) {
      case L::Op("q"): fStack.push_back(fMatrix); return;
      case L::Op("Q"):
        if (!fStack.empty()) fMatrix = fStack.back(), fStack.pop_back();
        return;
      case L::Op("cm"):
        if (Numbers(o, 6, m)) fMatrix = fMatrix.After({m[0], m[1], m[2], m[3], m[4], m[5]});
        return;
      case L::Op("BT"): ++aSums.texts; return;
      case L::Op("Do"):
        if (o.Count() == 1 && o.Operand(0).kind == K::kName) {
          aSums.draws += ContentName(o.Bytes(o.Operand(0))).size();
          aSums.values += fMatrix.e + fMatrix.f;
        }
        return;
      case L::Op("Tf"):
        if (o.Count() == 2 && o.Operand(0).kind == K::kName &&
            (o.Operand(1).kind == K::kInteger || o.Operand(1).kind == K::kReal) && ContentNumber(o.Bytes(o.Operand(1)), m[0]))
          aSums.values += m[0] + static_cast<double>(ContentName(o.Bytes(o.Operand(0))).size());
        return;
      case L::Op("Tm"):
        if (Numbers(o, 6, m)) aSums.values += m[4] + m[5];
        return;
      case L::Op("Td"):
        if (Numbers(o, 2, m)) aSums.values += m[0] + m[1];
        return;
      case L::Op("Tj"):
        if (char bytes[2]; o.Count() == 1 && o.Operand(0).kind == K::kString &&
                           ContentStringBytes(o.Bytes(o.Operand(0)), bytes, sizeof bytes) == 2)
          aSums.glyphs += static_cast<unsigned char>(bytes[1]);
        return;
      default: return;
    }
  }

  TMatrix fMatrix;
  std::vector<TMatrix> fStack;
};

void BM_PageWalk(benchmark::State& state) {
  const std::vector<std::string>& pages = Pages();
  TWalk walk;
  for (auto _ : state) {
    TSums sums;
    for (const std::string& page : pages)
      if (!walk.Read(page, sums)) state.SkipWithError("a page does not read as content");
    benchmark::DoNotOptimize(sums);
  }
  Report(state, pages);
}
BENCHMARK(BM_PageWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
