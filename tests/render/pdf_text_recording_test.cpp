// The PDF text layer's recording read back: a print run draws more runs than the recording and its
// readings hold at once, so a reading reads a new run into the memory of one it let go; what was
// worked out for that one must not carry over to the new one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "render/paint_fonts.h"
#include "render/pdf/pdf_text_layer.h"
#include "support/paint_support.h"

namespace pnd {
// A run's content as the recording writes it, and the run read back from it (pdf_text_layer.cpp).
std::string PdfTextRunContent(const TPdfTextRecord::TRun& aRun, TPdfTextRecord::TRun& aReadBack);

namespace {

constexpr int kWords = 300;  // more runs than the recording holds
constexpr int kWordsToAPage = 20;

// A file whose first page holds aFirst (right to left), the pages after it kWords Latin words, and
// the last one a right-to-left line, as Qt wrote it (aQt); with its text layer.
std::string Layered(const std::string& aFirst, std::string& aQt) {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  TPdfTextWriter writer(&bytes);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QSizeF(100, 40), QPageSize::Millimeter));
  {
    QPainter p(&writer);
    const TPaintFace& hebrew = PaintFace("Noto Sans Hebrew", false, false);
    const auto line = [&](const TPaintFace& aFace, const std::string& aText, int aAt) {
      p.save();
      p.translate(50, aAt);
      PaintText(p, aFace, aText, 24, 0xFF000000, 0, false);
      p.restore();
    };
    line(hebrew, aFirst, 100);
    for (int k = 0; k < kWords; ++k) {
      if (k % kWordsToAPage == 0) writer.newPage();
      line(PaintFace("DejaVu Sans", false, false), "word" + std::to_string(k), 40 + 20 * (k % kWordsToAPage));
    }
    writer.newPage();
    line(hebrew, "שלום עולם", 100);
  }
  aQt = bytes.data().toStdString();
  return writer.AddTextLayer(aQt);
}

// Each page's content, decoded.
std::vector<std::string> Contents(const std::string& aPdf) {
  QPDF pdf;
  pdf.processMemoryFile("layered", aPdf.data(), aPdf.size());
  std::vector<std::string> out;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    const std::shared_ptr<Buffer> data = page.getObjectHandle().getKey("/Contents").getStreamData();
    out.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return out;
}

using TRun = TPdfTextRecord::TRun;

bool SameBits(double aA, double aB) { return std::bit_cast<uint64_t>(aA) == std::bit_cast<uint64_t>(aB); }

// Whether two runs are the same bit for bit (0 and -0 apart, a NaN the same as itself).
bool SameRun(const TRun& aA, const TRun& aB) {
  // (The glyph lists compared item by item: Qt compares two empty lists' memory, one of them none.)
  bool same = aA.face == aB.face && SameBits(aA.pixelSize, aB.pixelSize) &&
              std::equal(aA.glyphs.begin(), aA.glyphs.end(), aB.glyphs.begin(), aB.glyphs.end()) &&
              aA.clusters == aB.clusters && aA.text == aB.text && aA.rtl == aB.rtl && aA.turned == aB.turned &&
              aA.inRtl == aB.inRtl && aA.positions.size() == aB.positions.size() && aA.advances.size() == aB.advances.size();
  for (qsizetype i = 0; same && i < aA.positions.size(); ++i)
    same = SameBits(aA.positions[i].x(), aB.positions[i].x()) && SameBits(aA.positions[i].y(), aB.positions[i].y());
  for (size_t i = 0; same && i < aA.advances.size(); ++i) same = SameBits(aA.advances[i], aB.advances[i]);
  return same;
}

// A run's content is written as narrowly as its values allow (glyph ids, clusters, advances and
// characters in fewer bits, places that follow the pen left out): every bit of the run comes back
// from it, whichever way each list was written, and two runs have the same content exactly where
// they are the same bit for bit (a run drawn again is known by its content).
TEST(PdfTextRecordingTest, ARunComesBackBitForBitFromItsContent) {
  TRun plain;
  plain.face = 1;
  plain.pixelSize = 42.5;
  plain.glyphs = {3, 4, 5};
  plain.advances = {6.5, 7.25, 8};
  plain.positions = {QPointF(10, 2), QPointF(16.5, 2), QPointF(23.75, 2)};
  plain.clusters = {0, 1, 2};
  plain.text = QStringLiteral("abc");
  const std::vector<std::pair<const char*, std::function<void(TRun&)>>> cases = {
      {"as it is", [](TRun&) {}},
      {"a glyph id beyond 16 bits", [](TRun& r) { r.glyphs[1] = 70000; }},
      {"a glyph off the pen", [](TRun& r) { r.positions[2].rx() += 0.25; }},
      {"a glyph off the line", [](TRun& r) { r.positions[1].ry() = 1.5; }},
      {"a line at 0", [](TRun& r) { r.positions = {QPointF(10, 0), QPointF(16.5, 0), QPointF(23.75, 0)}; }},
      {"a line at -0", [](TRun& r) { r.positions = {QPointF(10, -0.0), QPointF(16.5, -0.0), QPointF(23.75, -0.0)}; }},
      {"one glyph at -0 on a line at 0", [](TRun& r) { r.positions = {QPointF(10, 0), QPointF(16.5, -0.0), QPointF(23.75, 0)}; }},
      {"right to left", [](TRun& r) {
         r.rtl = true;
         r.clusters = {2, 1, 0};
       }},
      {"right to left, clusters as left to right", [](TRun& r) { r.rtl = true; }},
      {"a cluster of two glyphs", [](TRun& r) { r.clusters = {0, 0, 2}; }},
      {"clusters beyond 16 bits", [](TRun& r) { r.clusters = {0, 70000, -1}; }},
      {"an advance beyond 32 bits", [](TRun& r) { r.advances[0] = 0.1; }},
      {"an advance of NaN", [](TRun& r) { r.advances[2] = std::numeric_limits<double>::quiet_NaN(); }},
      {"an advance beyond a float's range", [](TRun& r) { r.advances[1] = 1e300; }},
      {"a character beyond 8 bits", [](TRun& r) { r.text = QStringLiteral("a\u0915c"); }},
      {"lists of other lengths", [](TRun& r) {
         r.advances.pop_back();
         r.clusters.push_back(2);
         r.positions.removeLast();
       }},
      {"more places than advances follow", [](TRun& r) { r.advances.resize(1); }},
      {"turned, inside right-to-left text", [](TRun& r) { r.turned = r.inRtl = true; }},
      {"another face and size", [](TRun& r) {
         r.face = 300;
         r.pixelSize = 0.1;
       }},
      {"nothing", [](TRun& r) { r = TRun(); }},
  };
  std::vector<TRun> runs;
  std::vector<std::string> contents;
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    TRun run = plain;
    change(run);
    TRun back;
    back.glyphs = {9, 9, 9, 9};  // (read into a run that held another)
    back.text = QStringLiteral("held before");
    contents.push_back(PdfTextRunContent(run, back));
    EXPECT_TRUE(SameRun(back, run));
    runs.push_back(run);
  }
  for (size_t a = 0; a < runs.size(); ++a)
    for (size_t b = a + 1; b < runs.size(); ++b)
      EXPECT_EQ(contents[a] == contents[b], SameRun(runs[a], runs[b])) << cases[a].first << " / " << cases[b].first;
}

// A right-to-left line whose brackets the maps give as drawn (mirrored) is marked whole on its own
// page; the words after it need nothing and stay as Qt wrote them, though they are read into the
// memory of that line's runs.
TEST(PdfTextRecordingTest, ARunReadIntoALetGoRunsMemoryStartsAfresh) {
  test::EnsureGuiApp();
  std::string qt;
  const std::vector<std::string> layered = Contents(Layered("שלום (עולם)", qt));
  const std::vector<std::string> drawn = Contents(qt);
  ASSERT_EQ(layered.size(), drawn.size());
  ASSERT_EQ(layered.size(), static_cast<size_t>(2 + (kWords + kWordsToAPage - 1) / kWordsToAPage));
  EXPECT_NE(layered[0], drawn[0]) << "the bracketed line is marked";
  for (size_t page = 1; page + 1 < drawn.size(); ++page) EXPECT_EQ(layered[page], drawn[page]) << "page " << page;
}

}  // namespace
}  // namespace pnd
