// Two threads painting arrow lines with texts at once, as the print and the export thread may:
// each thread has its own drawing context and image, and the fonts the painters use are per thread
// and registered with the font database once. Built and run under ThreadSanitizer too
// (bash scripts/tsan.sh).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/measure.h"
#include "support/paint_support.h"
#include "support/gui_environment.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

TEST(PaintThreadsTest, TwoThreadsPaintTextsAtOnce) {
  // Each thread paints its own document: the items are not shared.
  std::vector<std::unique_ptr<test::TLinesLabel>> docs;
  const char* fonts[] = {"Arial", "Times New Roman"};
  for (const char* font : fonts) {
    auto doc = std::make_unique<test::TLinesLabel>();
    doc->Measure().SetPaperSizeMM(60, 40);
    doc->BeginUpdate(true);
    for (int i = 0; i < 6; ++i) {
      auto& a = static_cast<TPNDArrowLine&>(*doc->NewArrowLine(doc->MM(5), doc->MM(5 + 6 * i), doc->MM(55), doc->MM(8 + 6 * i)));
      a.SetFontName(font);
      a.SetBold(i % 2 == 1);
      a.SetTextPos(static_cast<TQZLTextPos>(i));
      a.SetText("Text " + std::to_string(i));
    }
    doc->EndUpdate();
    docs.push_back(std::move(doc));
  }
  QImage first[2], second[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      first[t] = test::PaintDocument(*docs[t], TQZLDrawState::dsExport, 150);
      second[t] = test::PaintDocument(*docs[t], TQZLDrawState::dsExport, 150);
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 2; ++t) {
    EXPECT_FALSE(test::InkBounds(first[t]).isNull());
    EXPECT_EQ(first[t], second[t]);
    // The same picture as one painted alone on the main thread.
    EXPECT_EQ(first[t], test::PaintDocument(*docs[t], TQZLDrawState::dsExport, 150));
  }
}

}  // namespace
}  // namespace pnd
