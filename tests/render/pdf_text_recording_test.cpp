// The PDF text layer's recording read back: a print run draws more runs than the recording and its
// readings hold at once, so a reading reads a new run into the memory of one it let go; what was
// worked out for that one must not carry over to the new one.
#include <memory>
#include <string>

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
