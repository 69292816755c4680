// XPS pages: the writer under plain QPainter drawing and the export of documents, each checked as
// a package (unzip, xmllint, relationships and content types), as text (libgxps's xpstopdf, then
// pdftotext), as pixels (xpstopng beside the same drawing on pixels or the PDF export through
// pdftoppm) and as codes (ZXingReader on the XPS render).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "component/sfnt_subset.h"
#include "component/xps_writer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "render/image_component.h"
#include "render/paint_fonts.h"
#include "render/text/text_shape.h"
#include "render/text_components.h"
#include "support/barcode_reader.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/face_pages.h"
#include "tests/component/print_sheet.h"
#include "tests/component/shapes_pictures_document.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/xps-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "-" + aName;
}

bool HaveXpsTools() {
  return test::HaveTool("unzip") && test::HaveTool("xmllint") && test::HaveTool("xpstopng") &&
         test::HaveTool("xpstopdf") && test::HaveTool("pdftotext") && test::HaveTool("pdftoppm") &&
         test::HaveTool("ZXingReader");
}

std::string Quoted(const std::string& aPart) { return "'" + std::regex_replace(aPart, std::regex(R"(\[)"), "\\[") + "'"; }

std::string PartOf(const std::string& aXps, const std::string& aPart) {
  return test::RunCommand("unzip -p '" + aXps + "' " + Quoted(aPart));
}

std::vector<std::string> PartsOf(const std::string& aXps) {
  std::vector<std::string> parts;
  std::istringstream list(test::RunCommand("unzip -Z1 '" + aXps + "'"));
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) parts.push_back(line);
  return parts;
}

std::vector<std::string> Matches(const std::string& aText, const std::string& aPattern) {
  std::vector<std::string> out;
  const std::regex re(aPattern);
  for (auto it = std::sregex_iterator(aText.begin(), aText.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

// The package as readers need it: a sound ZIP whose XML parts are well-formed, every part's type
// declared, every relationship's target present, and every font and picture a page uses named
// by the page's relationships.
void ExpectSoundPackage(const std::string& aXps) {
  EXPECT_NE(test::RunCommand("unzip -tq '" + aXps + "' 2>&1").find("No errors detected"), std::string::npos);
  const std::vector<std::string> parts = PartsOf(aXps);
  const std::set<std::string> names(parts.begin(), parts.end());
  for (const char* required : {"[Content_Types].xml", "_rels/.rels", "FixedDocumentSequence.fdseq",
                               "Documents/1/FixedDocument.fdoc", "Documents/1/Pages/1.fpage"})
    EXPECT_TRUE(names.count(required)) << required;
  const std::vector<std::string> types = Matches(PartOf(aXps, "[Content_Types].xml"), R"(Extension="([^"]+)\")");
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    const std::string ext = part.substr(part.rfind('.') + 1);
    if (part != "[Content_Types].xml") {
      EXPECT_NE(std::find(types.begin(), types.end(), ext), types.end()) << "no content type for " << ext;
    }
    if (ext == "xml" || ext == "rels" || ext == "fdseq" || ext == "fdoc" || ext == "fpage") {
      int status = -1;
      test::RunCommand("unzip -p '" + aXps + "' " + Quoted(part) + " | xmllint --noout - 2>&1", &status);
      EXPECT_EQ(status, 0);
    }
    if (ext == "rels") {
      for (const std::string& target : Matches(PartOf(aXps, part), R"(Target="/([^"]+)\")")) {
        EXPECT_TRUE(names.count(target)) << "missing target " << target;
      }
    }
  }
  for (const std::string& page : Matches(PartOf(aXps, "Documents/1/FixedDocument.fdoc"), R"(Source="/([^"]+)\")")) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(names.count(page));
    const std::string body = PartOf(aXps, page);
    const std::string slash = page.substr(0, page.rfind('/') + 1);
    const std::string rels = PartOf(aXps, slash + "_rels/" + page.substr(slash.size()) + ".rels");
    const std::vector<std::string> targets = Matches(rels, R"(Target="([^"]+)\")");
    for (const char* use : {R"(FontUri="([^"]+)\")", R"(ImageSource="([^"]+)\")"})
      for (const std::string& resource : Matches(body, use))
        EXPECT_NE(std::find(targets.begin(), targets.end(), resource), targets.end()) << resource;
  }
}

// The first page as libgxps draws it at aDpi, on white.
QImage RenderXps(const std::string& aXps, int aDpi) {
  const std::string stem = aXps + "-render";
  test::RunCommand("xpstopng -r " + std::to_string(aDpi) + " '" + aXps + "' '" + stem + "' 2>&1");
  QImage shown(QString::fromStdString(stem + "-1.png"));
  if (shown.isNull()) return shown;
  QImage page(shown.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(0, 0, shown);
  return page;
}

// The text an XPS reader finds: libgxps's PDF of the package, read by pdftotext.
std::string XpsText(const std::string& aXps) {
  test::RunCommand("xpstopdf '" + aXps + "' '" + aXps + ".pdf' 2>&1");
  return test::RunCommand("pdftotext -layout '" + aXps + ".pdf' - 2>/dev/null");
}

// The share of aRegion's pixels that carry ink.
double InkedShare(const QImage& aImage, const QRect& aRegion) {
  const QRect r = aRegion.intersected(aImage.rect());
  int64_t inked = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) inked += test::Inked(aImage.pixel(x, y));
  return r.isEmpty() ? 0.0 : static_cast<double>(inked) / (static_cast<double>(r.width()) * r.height());
}

std::string Export(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile, int32_t aPage = 1) {
  aDoc.ExportDoc(aType, aFile, aPage, 1, 80, false, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

// ---- The writer under plain drawing ----

// One drawing on a 60 x 40 mm page at 300 dpi.
struct TDrawing {
  const char* name;
  std::function<void(QPainter&)> draw;
};

QImage CheckerPicture() {
  QImage picture(12, 8, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, (x + y) % 2 ? qRgba(200, 30, 30, 255) : qRgba(20, 20, 160, 128));
  return picture;
}

QFont PixelFont(const char* aFamily, int aPixels) {
  QFont font{QString::fromLatin1(aFamily)};
  font.setPixelSize(aPixels);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

const std::vector<TDrawing>& Drawings() {
  static const std::vector<TDrawing> drawings = {
      {"strokes",
       [](QPainter& p) {
         // Dashes, caps and joins, a cosmetic hairline, a pen under a non-uniform scale.
         QPen pen(QColor(20, 90, 200), 14, Qt::DashDotLine, Qt::RoundCap, Qt::MiterJoin);
         p.setPen(pen);
         p.drawPolyline(QPolygonF({QPointF(40, 60), QPointF(300, 140), QPointF(60, 260)}));
         pen = QPen(QColor(200, 60, 20, 160), 20, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
         p.setPen(pen);
         p.drawPolyline(QPolygonF({QPointF(380, 60), QPointF(620, 120), QPointF(400, 300)}));
         QPen dashed(Qt::black, 6);
         dashed.setDashPattern({4, 2, 1, 2});
         dashed.setDashOffset(3);
         dashed.setCapStyle(Qt::FlatCap);
         p.setPen(dashed);
         p.drawLine(QPointF(40, 380), QPointF(660, 380));
         p.setPen(QPen(Qt::darkGreen, 0));
         p.drawEllipse(QRectF(450, 180, 200, 120));
         p.save();
         p.translate(200, 420);
         p.scale(3, 1);
         p.setPen(QPen(Qt::magenta, 4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
         p.setBrush(QColor(255, 220, 0, 200));
         p.drawRect(QRectF(0, 0, 60, 40));
         p.restore();
       }},
      {"fills and clips",
       [](QPainter& p) {
         // Even-odd and winding fills, a clip by a rectangle then a path, opacity, a gradient.
         QPainterPath star;
         star.moveTo(120, 20);
         for (int i = 1; i < 5; ++i) {
           const double a = i * 4 * M_PI / 5 - M_PI / 2;
           star.lineTo(120 + 100 * std::cos(a), 120 + 100 * std::sin(a));
         }
         star.closeSubpath();
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(30, 140, 60));
         p.drawPath(star);
         star.setFillRule(Qt::WindingFill);
         p.drawPath(star.translated(220, 0));
         p.save();
         p.setClipRect(QRectF(480, 20, 160, 200));
         QPainterPath round;
         round.addEllipse(QRectF(440, 40, 200, 200));
         p.setClipPath(round, Qt::IntersectClip);
         p.fillRect(QRectF(400, 0, 300, 300), QColor(200, 0, 0));
         p.restore();
         p.setOpacity(0.5);
         p.fillRect(QRectF(40, 280, 200, 150), QColor(0, 0, 200));
         p.setOpacity(1);
         QLinearGradient ramp(QPointF(300, 0), QPointF(660, 0));
         ramp.setColorAt(0, Qt::yellow);
         ramp.setColorAt(1, Qt::darkBlue);
         p.setBrush(ramp);
         p.drawRoundedRect(QRectF(300, 300, 360, 140), 30, 30);
       }},
      {"pictures and text",
       [](QPainter& p) {
         const QImage picture = CheckerPicture();
         p.drawImage(QRectF(30, 30, 240, 160), picture);
         p.drawImage(QRectF(300, 30, 120, 160), picture, QRectF(6, 0, 6, 8));
         p.save();
         p.translate(560, 110);
         p.rotate(30);
         p.drawImage(QRectF(-60, -40, 120, 80), picture);
         p.restore();
         p.setPen(QColor(10, 10, 10));
         p.setFont(PixelFont("Liberation Sans", 48));
         p.drawText(QPointF(30, 280), QStringLiteral("Vector text 0123"));
         p.setFont(PixelFont("DejaVu Serif", 40));
         p.drawText(QPointF(30, 350), QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                                          "\xCE\xB1\xCE\xB2\xCE\xB3"));
         p.save();
         p.translate(600, 440);
         p.rotate(-90);
         p.scale(0.02, 0.02);
         p.setPen(QColor(160, 0, 0));
         p.setFont(PixelFont("DejaVu Sans", 2048));
         p.drawText(QPointF(0, 0), QStringLiteral("{Turned}"));
         p.restore();
       }},
  };
  return drawings;
}

constexpr double kPageW = 60 / 25.4 * 300, kPageH = 40 / 25.4 * 300;

// Every drawing on the XPS page looks as on pixels, and its text is found as text.
TEST(XpsWriter, DrawingsShowAsOnPixels) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  for (const TDrawing& d : Drawings()) {
    SCOPED_TRACE(d.name);
    const std::string xps = Tmp(std::string(d.name).substr(0, 5) + ".xps");
    {
      TXpsWriter writer(kPageW, kPageH, 300);
      QPainter p(&writer);
      p.setRenderHint(QPainter::Antialiasing);
      d.draw(p);
      p.end();
      test::WriteFileBytes(xps, writer.Package());
    }
    QImage pixels(static_cast<int>(std::nearbyint(kPageW)), static_cast<int>(std::nearbyint(kPageH)),
                  QImage::Format_RGB32);
    pixels.fill(Qt::white);
    pixels.setDotsPerMeterX(11811);
    pixels.setDotsPerMeterY(11811);
    {
      QPainter p(&pixels);
      p.setRenderHint(QPainter::Antialiasing);
      d.draw(p);
    }
    ExpectSoundPackage(xps);
    const QImage shown = RenderXps(xps, 300);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(test::DifferentShare(shown, pixels, shown.rect() & pixels.rect(), Tmp("diff")), 0.01);
  }
  // Text stays text: found by a reader, not drawn as outlines or pictures.
  const std::string text = XpsText(Tmp("pictu.xps"));
  for (const char* word : {"Vector text 0123", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                           "\xCE\xB1\xCE\xB2\xCE\xB3", "{Turned}"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
  const std::string page = PartOf(Tmp("pictu.xps"), "Documents/1/Pages/1.fpage");
  EXPECT_NE(page.find("UnicodeString=\"{}{Turned}\""), std::string::npos);
  // The picture drawn three times is stored once; each face once, obfuscated.
  std::vector<std::string> pictures, fonts;
  for (const std::string& part : PartsOf(Tmp("pictu.xps"))) {
    if (part.rfind("Resources/Images/", 0) == 0) pictures.push_back(part);
    if (part.rfind("Resources/Fonts/", 0) == 0) fonts.push_back(part);
  }
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_EQ(fonts.size(), 3u);
  for (const std::string& font : fonts) {
    const std::string bytes = PartOf(Tmp("pictu.xps"), font);
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_NE(bytes.substr(0, 4), std::string("\0\1\0\0", 4)) << font << " is not obfuscated";
    EXPECT_LT(bytes.size(), 60000u) << font << " is not cut to its glyphs";
  }
}

// The package is built only once the page is complete: a writer without pages, or a painter's
// glyphs of a face it could not read, is an error and writes nothing.
TEST(XpsWriter, NothingPaintedIsAnError) {
  test::EnsureGuiApp();
  TXpsWriter writer(kPageW, kPageH, 300);
  EXPECT_THROW(writer.Package(), EInvalidOpException);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(writer.Write(buffer), EInvalidOpException);
  EXPECT_EQ(buffer.size(), 0);
}

// ---- Embedded faces ----

std::string Bytes(const QByteArray& a) { return std::string(a.constData(), static_cast<size_t>(a.size())); }

// Faces cut to the glyphs of a few characters draw them as the whole faces do, at the same glyph
// numbers, and no other, whatever their outlines (TrueType, and CFF in a face of a collection);
// the cut is a small part of the face. Damaged tables give no face rather than a broken one.
TEST(FontSubset, KeepsTheUsedGlyphsAtTheirNumbers) {
  test::EnsureGuiApp();
  struct TFace {
    const char* family;
    const char* used;    // the characters drawn
    const char* unused;  // a character whose glyph lies below the last used one
    const char* outlines;
  };
  const TFace faces[] = {
      {"DejaVu Sans", "A\xC3\xA9\xE2\x82\xAC\xD0\x96", "Z", "glyf"},  // A, e acute, euro, Cyrillic Zhe
      {"Noto Sans CJK SC", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xBA\xA7\xE5\x93\x81", "A", "CFF "},  // four Chinese characters
  };
  for (const TFace& f : faces) {
    SCOPED_TRACE(f.family);
    QFont font{QString::fromLatin1(f.family)};
    font.setPixelSize(64);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont face = QRawFont::fromFont(font);
    ASSERT_TRUE(face.isValid());
    ASSERT_EQ(face.familyName(), QString::fromLatin1(f.family));
    ASSERT_FALSE(face.fontTable(f.outlines).isEmpty());
    const QString used = QString::fromUtf8(f.used);
    const QList<quint32> glyphs = face.glyphIndexesForString(used);
    ASSERT_FALSE(glyphs.contains(0u));
    const std::set<uint32_t> kept(glyphs.begin(), glyphs.end());
    const std::u32string codes = used.toStdU32String();
    const std::set<char32_t> chars(codes.begin(), codes.end());
    const TFontTableReader whole = [&](const char* aTag) { return Bytes(face.fontTable(aTag)); };
    const std::string subset = SubsetFont(whole, kept, chars);
    ASSERT_FALSE(subset.empty());
    EXPECT_LT(subset.size() * 10, static_cast<size_t>(face.fontTable(f.outlines).size()));

    const QRawFont cut(QByteArray(subset.data(), static_cast<qsizetype>(subset.size())), 64);
    ASSERT_TRUE(cut.isValid());
    EXPECT_FALSE(cut.fontTable(f.outlines).isEmpty());
    EXPECT_EQ(cut.glyphIndexesForString(used), glyphs);
    EXPECT_EQ(cut.advancesForGlyphIndexes(glyphs), face.advancesForGlyphIndexes(glyphs));
    for (quint32 g : glyphs) {
      SCOPED_TRACE(g);
      EXPECT_EQ(cut.pathForGlyph(g), face.pathForGlyph(g));
      EXPECT_FALSE(cut.pathForGlyph(g).isEmpty());
    }
    // A glyph before the last kept one that was not used is empty, and its character unmapped.
    const quint32 unused = face.glyphIndexesForString(QString::fromLatin1(f.unused)).value(0);
    ASSERT_NE(unused, 0u);
    ASSERT_LT(unused, *kept.rbegin());
    EXPECT_TRUE(cut.pathForGlyph(unused).isEmpty());
    EXPECT_EQ(cut.glyphIndexesForString(QString::fromLatin1(f.unused)).value(0), 0u);
  }

  const QRawFont face(QString::fromStdString(FaceFile(PaintFace("DejaVu Sans", false, false))), 64);
  ASSERT_TRUE(face.isValid());
  const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("AZ"));
  const std::set<uint32_t> kept(glyphs.begin(), glyphs.end());
  const std::set<char32_t> chars{U'A', U'Z'};
  const TFontTableReader whole = [&](const char* aTag) { return Bytes(face.fontTable(aTag)); };
  struct TDamage {
    const char* name;
    const char* tag;
    std::function<std::string(std::string)> change;
  };
  const TDamage damages[] = {
      {"no head", "head", [](std::string) { return std::string(); }},
      {"short head", "head", [](std::string t) { return t.substr(0, 20); }},
      {"no outlines", "glyf", [](std::string) { return std::string(); }},
      {"no horizontal metrics", "hmtx", [](std::string) { return std::string(); }},
      {"no glyph count", "maxp", [](std::string) { return std::string(); }},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.name);
    const TFontTableReader damaged = [&](const char* aTag) {
      std::string t = whole(aTag);
      return std::string(aTag) == d.tag ? d.change(t) : t;
    };
    EXPECT_EQ(SubsetFont(damaged, kept, chars), "");
  }
  // Tables that are cut short or point beyond each other are read as far as they hold: the
  // subset is a sound face, not a crash.
  for (const char* tag : {"loca", "glyf", "cmap", "hhea", "name", "OS/2"}) {
    SCOPED_TRACE(tag);
    const TFontTableReader cut = [&](const char* aTag) {
      std::string t = whole(aTag);
      return std::string(aTag) == tag ? t.substr(0, t.size() / 3) : t;
    };
    const std::string subset = SubsetFont(cut, kept, chars);
    if (!subset.empty()) {
      EXPECT_TRUE(QRawFont(QByteArray(subset.data(), static_cast<qsizetype>(subset.size())), 64).isValid());
    }
  }
}

// ---- Export of documents ----

int64_t MM(double v) { return static_cast<int64_t>(v * 1000 + 0.5); }

// A code and the part of the page (millimetres) that holds it alone.
struct TCode {
  const char* text;
  const char* format;
  QRectF area;
};

// Texts in three scripts, a turned text, four codes and one picture placed twice.
std::unique_ptr<TPondariVCL> KindsDocument(const std::string& aPicture, std::vector<TCode>& aCodes) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(160, 150);
  doc->Measure().SetLabelSizeMM(160, 150);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  auto text = [&](double x, double y, const char* aText) {
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(x), MM(y)));
    t->SetText(aText);
    return t;
  };
  text(5, 5, "Label XPS 42");
  text(5, 14, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80");
  text(5, 23, "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1");
  text(140, 60, "Turned")->SetAngle(TQZLAngle::ag90);
  doc->NewRectangle(MM(100), MM(5), MM(30), MM(20));
  doc->NewBarcode(MM(5), MM(40), "XPS-39", TQZLBarType::btCODE39);
  doc->NewQRCode(MM(100), MM(40), "https://example.org/xps");
  doc->NewDataMatrix(MM(5), MM(85), "DM XPS 58");
  doc->NewPDF417(MM(60), MM(85), "PDF417 in XPS");
  aCodes = {{"XPS-39", "Code39", QRectF(2, 37, 50, 40)},
            {"https://example.org/xps", "QRCode", QRectF(97, 37, 50, 40)},
            {"DM XPS 58", "DataMatrix", QRectF(2, 82, 50, 40)},
            {"PDF417 in XPS", "PDF417", QRectF(57, 82, 100, 40)}};
  QImage picture = CheckerPicture().scaled(48, 32);
  picture.save(QString::fromStdString(aPicture));
  doc->ImageFolder = aPicture + "-folder";
  fs::create_directories(doc->ImageFolder);
  for (double x : {5.0, 50.0}) TPNDFactory::AddBaseImage(*doc, MM(x), MM(125), MM(30), MM(20), aPicture)->SetEmbeded(true);
  doc->RecalcQueued();
  return doc;
}

// Exports page 1 as XPS and PDF; the package is sound, a reader finds aTexts in it, and its
// render at aDpi agrees with the PDF's.
void ExpectLikeThePdf(TPondariVCL& aDoc, const std::string& aStem, const std::vector<std::string>& aTexts, int aDpi,
                      QImage* aShown = nullptr) {
  const std::string xps = aStem + ".xps", pdf = aStem + ".pdf";
  aDoc.CheckPrintData();
  ASSERT_EQ(Export(aDoc, TQZLExport::exXPS, xps), "");
  ASSERT_EQ(Export(aDoc, TQZLExport::exPDF, pdf), "");
  ExpectSoundPackage(xps);
  if (!aTexts.empty()) {
    EXPECT_NE(PartOf(xps, "Documents/1/Pages/1.fpage").find("<Glyphs "), std::string::npos);
  }
  const std::string text = XpsText(xps);
  for (const std::string& t : aTexts) EXPECT_NE(text.find(t), std::string::npos) << t << " in\n" << text;
  const QImage shown = RenderXps(xps, aDpi);
  const QImage exported = test::RasterPdf(pdf, aDpi);
  ASSERT_FALSE(shown.isNull());
  // The XPS page has the page's exact size; the PDF writer rounds it to whole points.
  EXPECT_LE(std::abs(shown.width() - exported.width()), 3);
  EXPECT_LE(std::abs(shown.height() - exported.height()), 3);
  EXPECT_LE(test::DifferentShare(shown, exported, shown.rect() & exported.rect(), aStem + "-diff"), 0.01);
  if (aShown) *aShown = shown;
}

TEST(XpsExport, KindsShowAsInThePdfAndTheirCodesRead) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  std::vector<TCode> codes;
  auto doc = KindsDocument(Tmp("checker.png"), codes);
  QImage shown;
  ExpectLikeThePdf(*doc, Tmp("kinds"),
                   {"Label XPS 42", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
                    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", "XPS-39"},
                   300, &shown);
  ASSERT_FALSE(shown.isNull());
  std::vector<std::string> crops;
  for (const TCode& c : codes) {
    const QRect area = QTransform::fromScale(300 / 25.4, 300 / 25.4).mapRect(c.area).toRect();
    crops.push_back(Tmp(std::string(c.format) + ".png"));
    shown.copy(area).save(QString::fromStdString(crops.back()));
  }
  std::vector<test::DecodeResult> read = test::DecodeFiles(crops);
  ASSERT_EQ(read.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    // The small Data Matrix is found in the pure mode (it reads so from the PDF's render too).
    if (!read[i].found) read[i] = test::DecodeFile(crops[i], "-ispure");
    EXPECT_EQ(read[i].format, codes[i].format) << crops[i];
    EXPECT_EQ(read[i].text, codes[i].text) << crops[i];
  }
  // The picture placed twice is stored once.
  int pictures = 0;
  for (const std::string& part : PartsOf(Tmp("kinds.xps"))) pictures += part.rfind("Resources/Images/", 0) == 0;
  EXPECT_EQ(pictures, 1);
}

TEST(XpsExport, ShapesPicturesAndSheetsShowAsInThePdf) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  {
    SCOPED_TRACE("shapes and pictures");
    const fs::path folder = Tmp("pictures");
    fs::remove_all(folder);
    fs::create_directories(folder / "source");
    fs::create_directories(folder / "images");
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    test::BuildShapesAndPictures(*doc, folder / "source", folder / "images");
    doc->RecalcQueued();
    ExpectLikeThePdf(*doc, Tmp("shapes"), {}, 300);
  }
  {
    SCOPED_TRACE("sheet of 3 x 7 labels with a CSV");
    auto doc = test::NewSheet(Tmp("rows.csv"), 30);
    doc->CheckPrintData();
    std::vector<std::string> texts;
    for (int row = 1; row <= 21; ++row) texts.push_back(test::RowName(row)), texts.push_back(test::RowCode(row));
    QImage shown;
    ExpectLikeThePdf(*doc, Tmp("sheet"), texts, 150, &shown);
    ASSERT_FALSE(shown.isNull());
    // Every label's Code 128 reads from the XPS render (2 to 42 mm across, 19 to 33 mm down).
    std::vector<std::string> crops;
    const QImage fine = RenderXps(Tmp("sheet.xps"), 400);
    for (int label = 1; label <= 21; ++label) {
      const test::TSheetCell c = test::CellOfLabel(label);
      const double px = 400 / 25.4;
      const QRect area(static_cast<int>((test::kLabelW * (c.column - 1) + 2) * px),
                       static_cast<int>((test::kTopMargin + test::kLabelH * (c.row - 1) + 19) * px),
                       static_cast<int>(40 * px), static_cast<int>(14 * px));
      crops.push_back(Tmp("cell" + std::to_string(label) + ".png"));
      fine.copy(area).convertToFormat(QImage::Format_Grayscale8).save(QString::fromStdString(crops.back()));
    }
    const std::vector<test::DecodeResult> read = test::DecodeFiles(crops, "-noscale -format Code128");
    ASSERT_EQ(read.size(), crops.size());
    for (int label = 1; label <= 21; ++label)
      EXPECT_EQ(read[static_cast<size_t>(label - 1)].text, test::RowCode(label)) << "label " << label;
  }
}

// Texts in every script, each on its own text item: the XPS page draws them as the PDF does, as
// shaped glyphs (right-to-left runs with their reading direction, clusters mapped where a glyph
// stands for several characters), each face used embedded once; colour glyphs are pictures.
TEST(XpsExport, ScriptsShowAsInThePdf) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  const char* samples[] = {"منتج عربي ١٢٣", "מוצר עברי", "उत्पाद हिन्दी", "สินค้าไทย", "中文产品名称",
                           "日本語の製品", "한국어 제품", "Box 📦 ✓", "e\u0301te\u0301"};
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(120, 110);
  doc->Measure().SetLabelSizeMM(120, 110);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  std::set<std::pair<std::string, int>> faces;
  const TShapeFace* primary = FaceShape(PaintFace("Verdana", false, false));
  ASSERT_NE(primary, nullptr);
  double y = 5;
  for (const char* sample : samples) {
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(5), MM(y)));
    t->SetFontName("Verdana");
    t->SetText(sample);
    y += 11;
    for (const TShapedRun& run : ShapeText(sample, primary)->runs)
      if (!run.face->color) faces.emplace(run.face->file, run.face->index);
  }
  // The parcel in the colour emoji face (the sans face's fallback may be a face of outlines).
  int colour = 0;
  {
    auto* t = dynamic_cast<TPNDText*>(doc->NewText(MM(60), MM(82)));
    t->SetFontName("Noto Color Emoji");
    t->SetText("📦");
    for (const TShapedRun& run : ShapeText("📦", FaceShape(PaintFace("Noto Color Emoji", false, false)))->runs) {
      if (run.face->color)
        ++colour;
      else
        faces.emplace(run.face->file, run.face->index);
    }
  }
  doc->RecalcQueued();
  QImage shown;
  ExpectLikeThePdf(*doc, Tmp("scripts"), {"Box"}, 300, &shown);
  ASSERT_FALSE(shown.isNull());
  // Each sample on its own: a glyph missing from an embedded face shows in its line's ink.
  const QImage exported = test::RasterPdf(Tmp("scripts.pdf"), 300);
  const double px = 300 / 25.4;
  for (size_t i = 0; i < std::size(samples); ++i) {
    SCOPED_TRACE(samples[i]);
    const QRect line(0, static_cast<int>((4 + 11 * i) * px), shown.width(), static_cast<int>(11 * px));
    const double ink = InkedShare(exported, line);
    ASSERT_GT(ink, 0.0);
    EXPECT_NEAR(InkedShare(shown, line) / ink, 1.0, 0.05);
    EXPECT_LE(test::DifferentShare(shown, exported, line, Tmp("line-diff")), 0.01);
  }
  const std::string page = PartOf(Tmp("scripts.xps"), "Documents/1/Pages/1.fpage");
  // Arabic and Hebrew read right to left, in logical order.
  EXPECT_GE(Matches(page, R"(BidiLevel="1"[^>]*UnicodeString="([^"]*)\")").size(), 2u) << page;
  for (const char* word : {"منتج", "מוצר"}) EXPECT_NE(page.find(word), std::string::npos) << word;
  // The Hindi conjuncts and the accents on their bases are clusters of several characters.
  EXPECT_NE(page.find("(2:1)"), std::string::npos);
  EXPECT_NE(Matches(page, R"(Indices="([^"]*\([0-9]+:[0-9]+\)[^"]*)\" UnicodeString="उत्पाद)").size(), 0u) << page;
  int fonts = 0, pictures = 0;
  for (const std::string& part : PartsOf(Tmp("scripts.xps"))) {
    fonts += part.rfind("Resources/Fonts/", 0) == 0;
    pictures += part.rfind("Resources/Images/", 0) == 0;
  }
  EXPECT_EQ(fonts, static_cast<int>(faces.size()));
  EXPECT_EQ(pictures, colour) << "the parcel in colour";
}

// Tabs and line ends inside a run have an XML form (a reference in the glyphs' text): the run stays
// glyphs and a reader finds its text, a tab at either end of a run too. Other C0 controls (GS1's
// separators in bound data) have no XML form at all: the glyphs' text leaves them out, their
// glyphs join a neighbouring cluster, and a reader finds the rest; a run of nothing else is drawn
// as outlines. Every text draws as in the PDF, a tab as a blank and the other controls as nothing:
// no glyph is the missing-glyph box.
TEST(XpsExport, TabsStayText) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(100, 75);
  doc->Measure().SetLabelSizeMM(100, 75);
  doc->Measure().SetMarginLeft(0);
  doc->Measure().SetMarginTop(0);
  const char* texts[] = {"Name:\tValue", "\tEdges\t", "\x1DGroup\x1D" "01\x1D", "\x1D\x1D"};
  double y = 5;
  for (const char* text : texts) {
    TPNDFactory::AddBaseText(*doc, MM(5), MM(y))->SetText(text);
    y += 10;
  }
  TPNDFactory::AddBaseParagraph(*doc, MM(5), MM(y), MM(90), MM(20))->SetText("Line one\tTabbed\nLine two");
  doc->RecalcQueued();
  ExpectLikeThePdf(*doc, Tmp("tabs"), {"Name:", "Value", "Edges", "Group01", "Line one", "Tabbed", "Line two"}, 300);
  const std::string page = PartOf(Tmp("tabs.xps"), "Documents/1/Pages/1.fpage");
  for (const char* kept : {R"(UnicodeString="Name:&#9;Value")", R"(UnicodeString="&#9;Edges&#9;")",
                           R"(UnicodeString="Line one&#9;Tabbed")", R"(UnicodeString="Group01")"})
    EXPECT_NE(page.find(kept), std::string::npos) << kept << " in\n" << page;
  // Each control's glyph is in the cluster of the letter beside it: seven characters, ten glyphs.
  const std::vector<std::string> group = Matches(page, R"(Indices="([^"]*)\" UnicodeString="Group01")");
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(Matches(group[0], R"((\(1:2\)))").size(), 3u) << group[0];
  EXPECT_EQ(std::count(group[0].begin(), group[0].end(), ';'), 9) << group[0];
  for (const std::string& indices : Matches(page, R"(Indices="([^"]*)\")"))
    EXPECT_TRUE(Matches(";" + indices, R"([;)](0),)").empty()) << indices;
  const std::string text = XpsText(Tmp("tabs.xps"));
  EXPECT_LT(text.find("Line one"), text.find("Line two")) << text;
}

// Pages in faces of tens of megabytes (CFF outlines in collections) embed each face once as a
// subset of the glyphs drawn: the package stays small, and draws as the PDF does.
TEST(XpsExport, LargeFacesAreEmbeddedAsSubsets) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  int page = 0;
  for (const test::TFacePage& p : test::FacePages()) {
    SCOPED_TRACE(p.name);
    ++page;
    std::set<std::pair<std::string, int>> faces;
    auto doc = test::FacePageDocument(p, faces);
    ASSERT_EQ(faces.size(), p.texts.size());
    for (const test::TFaceText& t : p.texts) ASSERT_EQ(FaceShape(PaintFace(t.family, false, false))->family, t.family);
    std::vector<std::string> texts;
    for (const test::TFaceText& t : p.texts) texts.emplace_back(t.text);
    const std::string stem = Tmp("page" + std::to_string(page));
    ExpectLikeThePdf(*doc, stem, texts, 300);
    const uintmax_t size = fs::file_size(stem + ".xps");
    RecordProperty("page" + std::to_string(page) + "_xps_bytes", std::to_string(size));
    // One character under 300 kB, three faces under 1.5 MB.
    EXPECT_LT(size, p.texts.size() == 1 ? 300000u : 1500000u);
    int fonts = 0;
    for (const std::string& part : PartsOf(stem + ".xps")) fonts += part.rfind("Resources/Fonts/", 0) == 0;
    EXPECT_EQ(fonts, static_cast<int>(faces.size()));
  }
}

// A page of texts: glyphs with one embedded subset of the face, at most twice the PDF's size.
TEST(XpsExport, TextPageIsAtMostTwiceThePdf) {
  test::EnsureGuiApp();
  if (!HaveXpsTools()) GTEST_SKIP() << "unzip, xmllint, libgxps or poppler tools missing";
  auto doc = test::NewSheet(Tmp("rows.csv"), 30, false);
  doc->CheckPrintData();
  const std::string xps = Tmp("texts.xps"), pdf = Tmp("texts.pdf");
  ASSERT_EQ(Export(*doc, TQZLExport::exXPS, xps), "");
  ASSERT_EQ(Export(*doc, TQZLExport::exPDF, pdf), "");
  const auto xpsSize = fs::file_size(xps), pdfSize = fs::file_size(pdf);
  RecordProperty("xps_bytes", std::to_string(xpsSize));
  RecordProperty("pdf_bytes", std::to_string(pdfSize));
  EXPECT_LE(xpsSize, 2 * pdfSize) << xpsSize << " bytes beside the PDF's " << pdfSize;
  for (const std::string& part : PartsOf(xps)) EXPECT_EQ(part.rfind("Resources/Images/", 0), std::string::npos) << part;
  const std::string text = XpsText(xps);
  for (int row = 1; row <= 21; ++row) EXPECT_NE(text.find("Note-" + std::to_string(row)), std::string::npos) << row;
}

}  // namespace
}  // namespace pnd
