// Texts in every script as the painters draw them: the shaped glyphs of each run from its own face,
// at the measured width, with no missing-glyph box where an installed face covers a character,
// Arabic joined, colour emoji as pictures; the PDF export looks like the image and gives the text
// back exactly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>

#include <unistd.h>

#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "render/text/font_match.h"
#include "render/pdf/glyph_run_device.h"
#include "render/paint_fonts.h"
#include "render/pdf/pdf_text_layer.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/document_fixture.h"
#include "support/glyph_run_recorder.h"
#include "support/paint_support.h"
#include "support/script_samples.h"
#include "support/test_scratch.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using TSample = test::TScriptSample;
using test::TRecordingDevice;
using test::TRecordingEngine;

const std::vector<TSample> kSamples = test::ScriptSamples();

// The item's default face, the program's face, and the script's own.
std::vector<std::string> FamiliesOf(const TSample& aSample) { return {"Arial", "Verdana", aSample.coveringFace}; }

class TParagraphLabel : public test::TTestLabel {
 public:
  TPNDBaseItem* NewParagraph(int64_t x1, int64_t y1, int64_t w, int64_t h) override {
    TPNDParagraph& p = TPNDBaseItem::Create<TPNDParagraph>(*this, false);
    p.SetBase(1, x1, y1);
    p.SetBase(2, x1 + w, y1 + h);
    p.CalcBounds();
    return &p;
  }
};

// Whether an installed face covers every character (a machine without the script's faces draws
// the missing-glyph box, as it should, and these checks do not apply).
bool Covered(const TShapeFace& aPrimary, const std::string& aText) {
  for (char32_t c : Utf8ToUtf32(aText))
    if (c != U' ' && FallbackFontFile(aPrimary.family, aPrimary.bold, aPrimary.italic, &c, &c + 1).path.empty())
      return false;
  return true;
}

// The text's measured width in pixels at aDpi and the em size the painters draw it at, for a
// character height of aMM.
struct TMeasured {
  double width = 0, em = 0;
};
TMeasured Measure(const std::string& aFamily, const std::string& aText, double aMM, int aDpi) {
  int32_t a = 0, d = 0, u = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aFamily, static_cast<int32_t>(aMM * 1000), false, false, a, d, u, lh, ratio);
  return {TPNDCalc::CalcTxtSize(aText) * aDpi / 25400.0, aMM * aDpi / 25.4 * ratio};
}

// Where the recorded runs' glyphs are inked, in device pixels: their outlines' boxes and the
// pictures.
QRectF PredictedInk(const TRecordingEngine& aEngine) {
  QRectF ink;
  auto add = [&](const QRectF& r) {
    if (!r.isEmpty()) ink = ink.isEmpty() ? r : ink.united(r);
  };
  for (const TRecordingEngine::TRun& r : aEngine.runs) {
    const QRawFont font = r.run.glyphs.rawFont();
    const QList<quint32> ids = r.run.glyphs.glyphIndexes();
    const QList<QPointF> at = r.run.glyphs.positions();
    for (qsizetype i = 0; i < ids.size(); ++i)
      add(r.matrix.map(font.pathForGlyph(ids[i]).translated(at[i])).boundingRect());
  }
  for (const QRectF& p : aEngine.pictures) add(p);
  return ink;
}

// Every sample in every face: the painters' width is the measured width, the glyphs drawn are the
// shaped ones (none the missing glyph, Arabic in its joined forms), their advances add up to the
// measured width, and the ink of an image lies where those glyphs put it.
TEST(ScriptPaintTest, DrawsTheShapedGlyphsAtTheMeasuredWidth) {
  test::EnsureGuiApp();
  constexpr int kDpi = 300;
  constexpr double kMM = 6;
  for (const TSample& s : kSamples) {
    for (const std::string& family : FamiliesOf(s)) {
      SCOPED_TRACE(std::string(s.name) + " in " + family);
      const TPaintFace& face = PaintFace(family, false, false);
      ASSERT_TRUE(FaceValid(face));
      const TShapeFace* primary = FaceShape(face);
      ASSERT_NE(primary, nullptr);
      if (!Covered(*primary, s.text)) {
        ADD_FAILURE() << "no installed face covers " << s.name;
        continue;
      }
      const TMeasured m = Measure(family, s.text, kMM, kDpi);
      ASSERT_GT(m.width, 0);
      EXPECT_NEAR(PaintTextWidth(face, s.text, m.em), m.width, m.width * 0.001 + 0.05);

      TRecordingDevice device;
      {
        QPainter p(&device);
        p.translate(100.25, 300);
        PaintText(p, face, s.text, m.em, 0xFF000000, 0, false);
      }
      const TRecordingEngine& e = device.engine;
      EXPECT_EQ(e.unannounced, 0);
      // The glyphs drawn are the shaped glyphs of the runs not in a colour face, in order.
      const auto shaped = ShapeText(s.text, primary);
      std::vector<uint32_t> expected, drawn;
      bool colour = false;
      for (const TShapedRun& run : shaped->runs) {
        colour = colour || run.face->color;
        if (!run.face->color)
          for (const TShapedGlyph& g : run.glyphs) expected.push_back(g.glyph);
      }
      double left = 1e9, right = -1e9;
      for (const TRecordingEngine::TRun& r : e.runs) {
        for (quint32 g : r.run.glyphs.glyphIndexes()) drawn.push_back(g);
        double advance = 0;
        for (double a : r.run.advances) advance += a;
        left = std::min(left, r.matrix.map(QPointF(r.run.originX, 0)).x());
        right = std::max(right, r.matrix.map(QPointF(r.run.originX + advance, 0)).x());
      }
      EXPECT_EQ(drawn, expected);
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0u), 0) << "a missing-glyph box";
      EXPECT_EQ(!e.pictures.empty(), colour);
      for (const QRectF& p : e.pictures) EXPECT_GT(p.width(), m.em * 0.5) << "a colour glyph drawn too small";
      // The runs span the measured width from the pen (a colour glyph lies inside the text).
      EXPECT_NEAR(left, 100.25, 0.01);
      EXPECT_NEAR(right - left, m.width, m.width * 0.01);
      if (std::string(s.name) == "Arabic") {
        // Joined: most letters are drawn in a form that is not the one the character maps to alone.
        int joined = 0;
        for (const TRecordingEngine::TRun& r : e.runs) {
          if (!r.run.rtl) continue;
          const QList<quint32> nominal = r.run.glyphs.rawFont().glyphIndexesForString(r.run.text);
          for (quint32 g : r.run.glyphs.glyphIndexes()) joined += !nominal.contains(g);
        }
        EXPECT_GE(joined, 4);
      }

      // The ink of an image lies where the recorded glyphs put it.
      QImage image(static_cast<int>(m.width) + 300, 500, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      {
        QPainter p(&image);
        p.translate(100.25, 300);
        PaintText(p, face, s.text, m.em, 0xFF000000, 0, false);
      }
      const QRect ink = test::InkBounds(image);
      const QRectF predicted = PredictedInk(e);
      ASSERT_FALSE(ink.isEmpty());
      const double slack = std::max(2.0, m.width * 0.01);
      EXPECT_NEAR(ink.left(), predicted.left(), slack);
      EXPECT_NEAR(ink.right() + 1, predicted.right(), slack);
      EXPECT_NEAR(ink.top(), predicted.top(), slack);
      EXPECT_NEAR(ink.bottom() + 1, predicted.bottom(), slack);
    }
  }
}

// A character no installed face covers is drawn as the primary face's missing-glyph box (glyph 0),
// at the width measured for it; nothing vanishes.
TEST(ScriptPaintTest, UncoveredCharacterIsTheMissingGlyphBox) {
  test::EnsureGuiApp();
  const std::string text = "A\xF3\xB0\x80\x80" "B";  // a private-use character of plane 15
  const TPaintFace& face = PaintFace("DejaVu Sans", false, false);
  ASSERT_TRUE(FaceValid(face));
  const TShapeFace* primary = FaceShape(face);
  const char32_t c = 0xF0000;
  if (!FallbackFontFile(primary->family, false, false, &c, &c + 1).path.empty())
    GTEST_SKIP() << "an installed face covers U+F0000";
  const TMeasured m = Measure("DejaVu Sans", text, 6, 300);
  TRecordingDevice device;
  {
    QPainter p(&device);
    PaintText(p, face, text, m.em, 0xFF000000, 0, false);
  }
  ASSERT_EQ(device.engine.runs.size(), 1u);
  const TGlyphRunText& run = device.engine.runs[0].run;
  ASSERT_EQ(run.glyphs.glyphIndexes().size(), 3);
  EXPECT_EQ(run.glyphs.glyphIndexes()[1], 0u);
  EXPECT_GT(run.advances[1], 0);
  EXPECT_FALSE(run.glyphs.rawFont().pathForGlyph(0).isEmpty()) << "the box has an outline";
  double sum = 0;
  for (double a : run.advances) sum += a;
  EXPECT_NEAR(sum * device.engine.runs[0].matrix.m11(), m.width, m.width * 0.01);
}

// A paragraph in the centre alignment puts the middle of its shaped line on the middle of its box,
// within 0.2 mm, in every script.
TEST(ScriptPaintTest, CentredParagraphIsCentred) {
  test::EnsureGuiApp();
  constexpr int kDpi = 300;
  const double px = kDpi / 25.4;
  for (const TSample& s : kSamples) {
    SCOPED_TRACE(s.name);
    TParagraphLabel doc;
    doc.Measure().SetPaperSizeMM(120, 40);
    doc.Measure().SetLabelSizeMM(120, 40);
    doc.BeginUpdate(true);
    auto& para = static_cast<TPNDParagraph&>(*doc.NewParagraph(10000, 5000, 90000, 30000));
    para.SetFontName("Verdana");
    para.SetFontHeight(6);
    para.SetText(s.text);
    para.SetHorzAlign(TQZLHorzAlign::haCenter);
    para.SetPaddingX(0);
    para.SetPaddingY(0);
    para.SetPenWidth(0);
    doc.EndUpdate();
    const QImage page = test::PaintDocument(doc, TQZLDrawState::dsExport, kDpi, &para);
    QImage inner = page.copy(QRect(static_cast<int>(10.5 * px), static_cast<int>(5.5 * px),
                                   static_cast<int>(89 * px), static_cast<int>(29 * px)));
    const QRect ink = test::InkBounds(inner);
    ASSERT_FALSE(ink.isEmpty());
    // The same line alone: where its ink lies beside its advance.
    const TMeasured m = Measure("Verdana", s.text, 6, kDpi);
    QImage alone(static_cast<int>(m.width) + 400, 400, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      p.translate(200, 250);
      PaintText(p, PaintFace("Verdana", false, false), s.text, m.em, 0xFF000000, 0, false);
    }
    const QRect own = test::InkBounds(alone);
    ASSERT_FALSE(own.isEmpty());
    const double penStart = ink.left() + 10.5 * px - (own.left() - 200);
    const double middle = penStart + m.width / 2;
    EXPECT_NEAR(middle / px, 10 + 45, 0.2);
  }
}

// The samples painted into a PDF page (Qt's writer and the engine's text layer) and into an image:
// pdftoppm draws the page as the image shows it, the text layer leaves the file within a tenth of
// Qt's size, and pdftotext gives back every sample exactly, without normalisation (the directional
// embeddings it puts around right-to-left words taken out): the conjuncts and the colour glyph's
// picture included. (pdftotext orders the runs of a line by the direction most of the page's
// letters take: on this page of mostly left-to-right letters the Arabic line's digits, a
// left-to-right run, come first; on a right-to-left page they come back in place.)
TEST(ScriptPaintTest, PdfLooksLikeTheImageAndGivesTheTextBack) {
  test::EnsureGuiApp();
  if (!test::HaveTool("pdftoppm") || !test::HaveTool("pdftotext")) GTEST_SKIP() << "poppler tools missing";
  constexpr int kDpi = 300;
  const double px = kDpi / 25.4;
  const std::string stem = "/tmp/script-paint-" + std::to_string(getpid());
  const double widthMM = 120, heightMM = 10.0 * std::size(kSamples) + 10;
  auto draw = [&](QPainter& p) {
    double y = 10;
    for (const TSample& s : kSamples) {
      const TMeasured m = Measure("Verdana", s.text, 6, kDpi);
      p.save();
      p.translate(10 * px, y * px);
      PaintText(p, PaintFace("Verdana", false, false), s.text, m.em, 0xFF000000, 0, false);
      p.restore();
      y += 10;
    }
  };
  auto write = [&](QPdfWriter& aWriter) {
    aWriter.setResolution(kDpi);
    aWriter.setPageSize(QPageSize(QSizeF(widthMM, heightMM), QPageSize::Millimeter));
    aWriter.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&aWriter);
    draw(p);
  };
  QBuffer plainBytes, recordedBytes;
  plainBytes.open(QIODevice::WriteOnly);
  recordedBytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter plain(&plainBytes);
    write(plain);
  }
  std::string labelled;
  {
    TPdfTextWriter recorded(&recordedBytes);
    write(recorded);
    int untouched = -1;
    labelled = recorded.AddTextLayer(recordedBytes.data().toStdString(), &untouched);
    EXPECT_EQ(untouched, 0);
  }
  const std::string pdf = stem + ".pdf";
  test::WriteFileBytes(pdf, labelled);
  // The new maps and outlines and the page's content shown again: a small page of a dozen faces,
  // most of them with marks, grows by a quarter at most.
  EXPECT_LE(static_cast<double>(labelled.size()), 1.25 * static_cast<double>(plainBytes.size()));
  QImage image = test::BlankPage(widthMM, heightMM, kDpi);
  {
    QPainter p(&image);
    draw(p);
  }
  const QImage printed = test::RasterPdf(pdf, kDpi);
  ASSERT_FALSE(printed.isNull());
  EXPECT_LE(test::DifferentShare(printed, image, printed.rect() & image.rect(), pdf + "-diff"), 0.01);
  std::string text;
  for (char32_t c : Utf8ToUtf32(test::RunCommand("pdftotext '" + pdf + "' - 2>/dev/null")))
    if (!(c >= 0x202A && c <= 0x202E)) AppendUtf8(text, c);
  for (const TSample& s : kSamples) {
    SCOPED_TRACE(s.name);
    const std::string expected = std::string(s.name) == "Arabic" ? "١٢٣ منتج عربي" : s.text;
    EXPECT_NE(text.find(expected + "\n"), std::string::npos) << text;
  }
}

// A PDF writer's page of aWidth x aHeight mm at 300 dpi, as the text layer tests draw on it.
void SetPage(QPdfWriter& aWriter, double aWidth, double aHeight) {
  aWriter.setResolution(300);
  aWriter.setPageSize(QPageSize(QSizeF(aWidth, aHeight), QPageSize::Millimeter));
}

// The text layer changes only a file that shows what was recorded: a file whose fonts hold the
// same glyphs in another order (another drawing) keeps Qt's own maps, byte for byte, rather than
// being given a wrong text, and what is not a PDF file is refused with a clear error.
TEST(ScriptPaintTest, PdfTextLayerLeavesAFileItDoesNotMatch) {
  test::EnsureGuiApp();
  auto page = [](QPdfWriter& aWriter, const std::vector<std::string>& aTexts) {
    SetPage(aWriter, 100, 40);
    QPainter p(&aWriter);
    double y = 100;
    for (const std::string& t : aTexts) {
      p.save();
      p.translate(50, y);
      PaintText(p, PaintFace("DejaVu Sans", false, false), t, 60, 0xFF000000, 0, false);
      p.restore();
      y += 120;
    }
  };
  QBuffer drawn, other;
  drawn.open(QIODevice::WriteOnly);
  other.open(QIODevice::WriteOnly);
  TPdfTextWriter recorded(&drawn);
  page(recorded, {"ab cd", "Label"});
  {
    QPdfWriter plain(&other);
    page(plain, {"Label", "dc ba"});
  }
  int untouched = -1;
  const std::string otherBytes = other.data().toStdString();
  EXPECT_EQ(recorded.AddTextLayer(otherBytes, &untouched), otherBytes);
  EXPECT_EQ(untouched, 1);
  EXPECT_THROW(recorded.AddTextLayer("%PDF-1.4 not a PDF file"), EInvalidOpException);
}

// A damaged file is never edited into one that readers cannot follow: Qt's page with its last
// cross-reference cut off, its `startxref` pointing elsewhere, its trailer gone or stray bytes
// after its end is either handed back as it came or refused with the engine's error; the sound
// file gets its layer.
TEST(ScriptPaintTest, PdfTextLayerRefusesADamagedFile) {
  test::EnsureGuiApp();
  QBuffer drawn;
  drawn.open(QIODevice::WriteOnly);
  TPdfTextWriter recorded(&drawn);
  SetPage(recorded, 100, 40);
  {
    QPainter p(&recorded);
    p.translate(50, 100);
    PaintText(p, PaintFace("Noto Sans Devanagari", false, false), "उत्पाद हिन्दी", 60, 0xFF000000, 0, false);
  }
  const std::string sound = drawn.data().toStdString();
  const std::string edited = recorded.AddTextLayer(sound);
  ASSERT_NE(edited, sound) << "the page needs a text layer";
  const size_t startxref = sound.rfind("startxref");
  const size_t xref = static_cast<size_t>(std::atoll(sound.c_str() + startxref + 9));
  std::string noTrailer = sound;
  noTrailer.erase(sound.rfind("trailer"), startxref - sound.rfind("trailer"));
  std::string pastTable = sound;
  pastTable.replace(startxref + 10, std::to_string(xref).size(), std::to_string(xref + 5));
  std::string atAnObject = sound;
  const size_t object = sound.find(" 0 obj") - 1;
  atAnObject.replace(startxref + 10, std::to_string(xref).size(), std::to_string(object + 2));
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"cut short", sound.substr(0, sound.size() * 7 / 10)},
      {"cut before its end", sound.substr(0, sound.size() - 8)},
      {"startxref into the table", pastTable},
      {"startxref into an object", atAnObject},
      {"startxref beyond the end", sound.substr(0, startxref) + "startxref\n99999999\n%%EOF\n"},
      {"no startxref", sound.substr(0, startxref)},
      {"no trailer", noTrailer},
      {"bytes after the end", sound + "1 0 obj\n<< >>\nendobj\n"},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    try {
      EXPECT_EQ(recorded.AddTextLayer(bytes), bytes);
    } catch (const EInvalidOpException& e) {
      EXPECT_NE(std::string(e.what()).find("PDF"), std::string::npos) << e.what();
    }
  }
}

// The objects of a PDF file of one classic cross-reference table, by number: each one's bytes from
// where the table says it begins to where the next one begins (the last one's to the table).
std::map<int, std::string> ObjectsOf(const std::string& aPdf) {
  std::map<int, std::string> out;
  const size_t startxref = aPdf.rfind("startxref");
  if (startxref == std::string::npos) return out;
  const size_t xref = static_cast<size_t>(std::atoll(aPdf.c_str() + startxref + 9));
  if (xref >= startxref || aPdf.compare(xref, 4, "xref") != 0) return out;
  std::istringstream table(aPdf.substr(xref + 4, startxref - xref - 4));
  std::vector<std::pair<size_t, int>> at;  // offset, number
  int first = 0, count = 0;
  while (table >> first >> count)
    for (int i = 0; i < count; ++i) {
      std::string offset, generation, kind;
      table >> offset >> generation >> kind;
      if (kind == "n") at.emplace_back(std::stoull(offset), first + i);
    }
  std::sort(at.begin(), at.end());
  for (size_t i = 0; i < at.size(); ++i)
    out[at[i].second] = aPdf.substr(at[i].first, (i + 1 < at.size() ? at[i + 1].first : xref) - at[i].first);
  return out;
}

// The layer writes Qt's file again as one revision, page by page: one cross-reference table and
// trailer (no earlier revision to follow), which qpdf checks; each object of Qt's file is there
// with its bytes as Qt wrote them, but the pages' content and resources and the fonts and their
// maps, which the layer changes; every page reads its texts back, those recorded after lines that
// take the recording past what it holds in memory too. The same recording gives the same file
// again.
TEST(ScriptPaintTest, PdfTextLayerWritesTheFileAgainAsOneRevision) {
  test::EnsureGuiApp();
  QBuffer drawn;
  drawn.open(QIODevice::WriteOnly);
  TPdfTextWriter recorded(&drawn);
  SetPage(recorded, 400, 400);
  const std::vector<std::vector<std::pair<const char*, std::string>>> pages = {
      {{"Noto Sans Devanagari", "उत्पाद हिन्दी"}, {"DejaVu Sans", "Box 📦"}},
      {{"DejaVu Sans", "Label 42"}},
      {{"Noto Sans Arabic", "منتج عربي"}, {"Noto Sans Devanagari", "उत्पाद हिन्दी"}},
  };
  {
    QPainter p(&recorded);
    for (size_t page = 0; page < pages.size(); ++page) {
      if (page > 0) recorded.newPage();
      double y = 100;
      for (const auto& [face, text] : pages[page]) {
        p.save();
        p.translate(50, y);
        PaintText(p, PaintFace(face, false, false), text, 60, 0xFF000000, 0, false);
        p.restore();
        y += 150;
      }
      // (Small lines enough that the recording goes on in its temporary file.)
      for (int line = 0; page == 1 && line < 800; ++line) {
        p.save();
        p.translate(50, 600 + 5 * line);
        std::string lots;
        for (int k = 0; k < 8; ++k) lots += std::to_string(100000 + 8 * line + k) + " ";
        PaintText(p, PaintFace("DejaVu Sans", false, false), lots, 5, 0xFF000000, 0, false);
        p.restore();
      }
    }
  }
  const std::string qt = drawn.data().toStdString();
  int untouched = -1;
  const std::string edited = recorded.AddTextLayer(qt, &untouched);
  EXPECT_EQ(untouched, 0);
  ASSERT_NE(edited, qt) << "the pages need a text layer";
  EXPECT_EQ(recorded.AddTextLayer(qt), edited);
  size_t ends = 0;
  for (size_t at = edited.find("%%EOF"); at != std::string::npos; at = edited.find("%%EOF", at + 1)) ++ends;
  EXPECT_EQ(ends, 1u);
  EXPECT_EQ(edited.find("/Prev"), std::string::npos);

  const std::map<int, std::string> before = ObjectsOf(qt), after = ObjectsOf(edited);
  ASSERT_FALSE(before.empty());
  std::set<int> changing;
  const auto named = [&](const std::string& aBytes, const char* aKey) {
    if (const size_t at = aBytes.find(aKey); at != std::string::npos)
      changing.insert(std::atoi(aBytes.c_str() + at + std::strlen(aKey)));
  };
  for (const auto& [number, bytes] : before) {
    if (bytes.find("/Type /Font") != std::string::npos) changing.insert(number), named(bytes, "/ToUnicode ");
    if (bytes.find("/Type /Page") == std::string::npos || bytes.find("/Type /Pages") != std::string::npos) continue;
    for (const char* key : {"/Contents ", "/Resources "}) named(bytes, key);
  }
  size_t kept = 0;
  for (const auto& [number, bytes] : before) {
    SCOPED_TRACE("object " + std::to_string(number));
    ASSERT_EQ(after.count(number), 1u);
    if (changing.count(number) == 0) {
      EXPECT_EQ(after.at(number), bytes);
    }
    kept += after.at(number) == bytes;
  }
  // (The images and font programs, most of the file, among them.)
  EXPECT_GT(kept, before.size() / 2);

  const std::string pdf = test::Tmp("one-revision.pdf");
  test::WriteFileBytes(pdf, edited);
  if (test::HaveTool("qpdf")) {
    int rc = -1;
    const std::string check = test::RunCommand("qpdf --check '" + pdf + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << check;
  }
  for (size_t page = 0; page < pages.size(); ++page) {
    const std::string n = std::to_string(page + 1);
    const std::string text = test::RunCommand("pdftotext -f " + n + " -l " + n + " '" + pdf + "' - 2>/dev/null");
    for (const auto& [face, line] : pages[page]) EXPECT_NE(text.find(line), std::string::npos) << face << ": " << text;
  }
}

}  // namespace
}  // namespace pnd
