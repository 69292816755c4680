// The PDF text layer from end to end: any texts (any bytes) in faces of several scripts and in the
// colour face (whose glyphs become pictures), at any size and place, with images, over one or more
// pages, painted into a recording PDF writer; the layer laid over Qt's file. The recording goes
// through its temporary file from the first bytes on (TMPDIR honoured), or stays in memory where
// the folder is gone or the file's writes fail part way: the layer is the same as with the
// recording held in memory throughout. What the layer writes reads in qpdf as a reader would:
// every object and every page's content without a warning, no operator or number a reader would
// not take, every marked text made of the characters painted, and no larger than Qt's file and
// what the layer adds.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <unicode/uchar.h>

#include "foundation/exceptions.h"
#include "render/paint_fonts.h"
#include "render/pdf/pdf_text_layer.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/pdf_read_check.h"

namespace pnd {
// The recording held in memory before it goes to its file (pdf_text_layer.cpp).
void SetPdfTextRecordingHeld(size_t aBytes);
}  // namespace pnd

using namespace pnd;

namespace {

const char* const kFaces[] = {"DejaVu Sans", "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Color Emoji",
                              "Noto Sans CJK SC", "Liberation Serif", "no such font"};

// One thing painted: a text, an image, or the next page.
struct TStep {
  enum TKind : uint8_t { kText, kImage, kPage } kind = kText;
  std::string text;
  int face = 0;
  double size = 0, x = 0, y = 0, w = 0, h = 0;
  uint32_t colour = 0;
};

std::vector<TStep> Steps(fuzz::TFuzzInput& aInput) {
  std::vector<TStep> steps;
  for (int n = 0; n < 24; ++n) {
    TStep s;
    const auto kind = aInput.Take<uint8_t>();
    s.kind = kind % 8 == 7 ? TStep::kPage : kind % 8 == 6 ? TStep::kImage : TStep::kText;
    s.face = aInput.Take<uint8_t>() % static_cast<int>(std::size(kFaces));
    const auto size = aInput.Take<uint8_t>();
    s.size = size == 255 ? 1e6 : size == 254 ? 0 : 2 + size / 2.0;
    s.x = aInput.Take<int16_t>() / 16.0;
    s.y = aInput.Take<int16_t>() / 16.0;
    s.w = aInput.Take<uint8_t>();
    s.h = aInput.Take<uint8_t>();
    s.colour = aInput.Take<uint32_t>();
    const size_t length = aInput.Take<uint8_t>() % 40;
    const std::string rest = aInput.Rest();
    s.text = rest.substr(0, length);
    for (size_t k = 0; k < s.text.size(); ++k) aInput.Take<char>();
    steps.push_back(s);
    if (rest.size() <= length) break;
  }
  return steps;
}

void Paint(TPdfTextWriter& aWriter, const std::vector<TStep>& aSteps) {
  aWriter.setResolution(300);
  aWriter.setPageSize(QPageSize(QSizeF(60, 40), QPageSize::Millimeter));
  QPainter p(&aWriter);
  for (const TStep& s : aSteps) {
    if (s.kind == TStep::kPage) {
      aWriter.newPage();
    } else if (s.kind == TStep::kImage) {
      QImage image(2, 2, QImage::Format_ARGB32);
      image.fill(QColor::fromRgba(s.colour));
      p.drawImage(QRectF(s.x * 4, s.y * 4, s.w + 1, s.h + 1), image);
    } else {
      p.save();
      p.translate(s.x * 4, s.y * 4);
      PaintText(p, PaintFace(kFaces[s.face], false, false), s.text, s.size, 0xFF000000 | s.colour, 0, false);
      p.restore();
    }
  }
}

// The layer of aSteps over aQt, recorded with aHeld bytes held in memory; aQt is Qt's file of the
// same steps (made here when empty). Empty when the layer is refused.
std::string Layer(const std::vector<TStep>& aSteps, size_t aHeld, std::string& aQt) {
  SetPdfTextRecordingHeld(aHeld);
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  std::string out;
  {
    TPdfTextWriter writer(&bytes);
    SetPdfTextRecordingHeld(size_t{1} << 20);
    Paint(writer, aSteps);
    if (aQt.empty()) aQt = bytes.data().toStdString();
    try {
      out = writer.AddTextLayer(aQt);
    } catch (const EInvalidOpException&) {
      out.clear();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartPainting();
  fuzz::TFuzzInput input(data, size);
  const auto mode = input.Take<uint8_t>();
  const size_t held = input.Take<uint16_t>() % 4096;
  const size_t fileLimit = 64 + input.Take<uint16_t>() % 8192;
  const std::vector<TStep> steps = Steps(input);

  std::string qt;
  const std::string inMemory = Layer(steps, std::numeric_limits<size_t>::max(), qt);
  // The same steps recorded through the temporary file: where TMPDIR says, in a folder that is
  // gone, or with the file's writes failing part way (a file size limit).
  const char* tmp = std::getenv("TMPDIR");
  const std::string tmpBefore = tmp ? tmp : "";
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit before = limit;
  if (mode % 3 == 1) setenv("TMPDIR", "/nonexistent/pondari-fuzz", 1);
  if (mode % 3 == 2) {
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = fileLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::string qtAgain = qt;
  const std::string spilled = Layer(steps, held, qtAgain);
  setrlimit(RLIMIT_FSIZE, &before);
  if (tmp)
    setenv("TMPDIR", tmpBefore.c_str(), 1);
  else
    unsetenv("TMPDIR");
  PND_FUZZ_REQUIRE(spilled == inMemory);

  // Qt's own file is always taken.
  PND_FUZZ_REQUIRE(!inMemory.empty());
  if (inMemory == qt) return 0;
  const fuzz::TPdfRead read = fuzz::ReadPdf(inMemory), own = fuzz::ReadPdf(qt);
  if (!own.problem.empty() || !read.problem.empty())
    std::fprintf(stderr, "qpdf reads: %s / %s\n", own.problem.c_str(), read.problem.c_str());
  PND_FUZZ_REQUIRE(own.problem.empty());
  PND_FUZZ_REQUIRE(read.problem.empty());
  PND_FUZZ_REQUIRE(read.numbersSound);
  PND_FUZZ_REQUIRE(read.pages == own.pages);
  for (const std::string& op : read.strangeOperators) PND_FUZZ_REQUIRE(own.strangeOperators.count(op) > 0);
  // Every text the layer gives is of the characters painted (a control or noncharacter, which
  // draws nothing or a missing-glyph box, reads as U+FFFD), or of their mirror images: a
  // right-to-left run draws a bracket by the glyph of its image, which the map gives and the text
  // for the readers that mirror what they turn round holds. The blanks that bound a line holding
  // an emoji's text are not among the texts (the reading takes them apart where they stand just
  // after a picture's text, and nowhere else).
  std::set<char16_t> painted = {0xFFFD};
  size_t textBytes = 0;
  for (const TStep& s : steps) {
    if (s.kind != TStep::kText) continue;
    textBytes += s.text.size();
    for (QChar c : QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size()))) {
      painted.insert(c.unicode());
      if (const UChar32 image = u_charMirror(c.unicode()); image <= 0xFFFF) painted.insert(static_cast<char16_t>(image));
    }
  }
  for (const std::u16string& text : read.texts)
    if (!fuzz::HoldsText(own, text))
      for (char16_t c : text) {
        if (!painted.count(c)) std::fprintf(stderr, "a text of U+%04X, not painted\n", static_cast<unsigned>(c));
        PND_FUZZ_REQUIRE(painted.count(c) > 0);
      }
  // What the layer adds: maps and widths, outlines, the pictures' fonts, the runs shown again with
  // their marks, per character painted; and the objects written again.
  PND_FUZZ_REQUIRE(inMemory.size() <= qt.size() + qt.size() / 16 + 16384 + 512 * textBytes);
  return 0;
}
