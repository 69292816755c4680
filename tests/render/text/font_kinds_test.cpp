// Every family fontconfig offers measures and paints its text, whatever kind of file fontconfig
// picks for it: where that face is one the shaper cannot read (a Type 1 or bitmap face, a file cut
// short), the next readable face of the request's order draws it, and measurement and painting
// take that same face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>

#include "render/text/font_match.h"
#include "render/paint_fonts.h"
#include "render/text/text_measure.h"
#include "render/text/text_shape.h"
#include "support/gui_environment.h"
#include "support/installed_families.h"
#include "support/paint_support.h"
#include "support/test_scratch.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

const std::string kSample = "Hello world 123";

std::string BaseName(const std::string& aPath) { return fs::path(aPath).filename().string(); }

// How many pixels a text leaves painted at 40 pixels in a face.
int64_t PaintedInk(const TPaintFace& aFace, const std::string& aText) {
  QImage image(1000, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.translate(10, 60);
    PaintText(painter, aFace, aText, 40, 0xFF000000, 0, false);
  }
  int64_t ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += test::Inked(image.pixel(x, y));
  return ink;
}

// The face each side takes for a family: the file fontconfig's order gives, which the shaper
// reads, measures and paints the sample, the same face for all three.
void ExpectDrawnInOneReadableFace(const std::string& aFamily, bool aBold, bool aItalic) {
  const TFontFile file = MatchFontFile(aFamily, aBold, aItalic);
  EXPECT_TRUE(OpenTypeFontFile(file)) << file.path;
  const TShapeFace* shape = ShapeFaceFor(aFamily, aBold, aItalic);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->file, file.path);
  const TPaintFace& face = PaintFace(aFamily, aBold, aItalic);
  ASSERT_TRUE(FaceValid(face));
  EXPECT_EQ(FaceFile(face), file.path);
  int32_t asc = 0, des = 0, und = 0, lh = 0;
  double ratio = 0;
  TPNDCalc::FontSettings(aFamily, 4000, aBold, aItalic, asc, des, und, lh, ratio);
  EXPECT_EQ(TPNDCalc::CurrentFaceFile(), file.path);
  EXPECT_GT(TPNDCalc::CalcTxtSize(kSample), 0);
  EXPECT_GT(PaintedInk(face, kSample), 0);
}

TEST(FontKinds, EveryInstalledFamilyMeasuresAndPaintsInOneReadableFace) {
  test::EnsureGuiApp();
  if (!test::HaveTool("fc-list")) GTEST_SKIP() << "fc-list missing";
  const std::vector<std::string> families = test::InstalledFamilies();
  ASSERT_FALSE(families.empty());
  for (const std::string& family : families) {
    SCOPED_TRACE(family);
    ExpectDrawnInOneReadableFace(family, false, false);
    ExpectDrawnInOneReadableFace(family, true, false);
  }
}

// Families fontconfig answers with a Type 1 file although the same family has OpenType files (the
// URW faces: the X11 Type 1 folder sorts first): the OpenType face of the same style draws them.
TEST(FontKinds, TypeOneFacesGiveWayToTheOpenTypeFaceOfTheirFamily) {
  test::EnsureGuiApp();
  struct TCase {
    const char* family;
    bool bold, italic;
    const char* file;
  };
  const TCase cases[] = {
      {"Nimbus Sans Narrow", false, false, "NimbusSansNarrow-Regular.otf"},
      {"Nimbus Sans Narrow", true, false, "NimbusSansNarrow-Bold.otf"},
      {"Nimbus Sans Narrow", false, true, "NimbusSansNarrow-Oblique.otf"},
      {"Helvetica Narrow", false, false, "NimbusSansNarrow-Regular.otf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const std::string picked = test::RunCommand(std::string("fc-match -f '%{file}' '") + c.family +
                                                (c.bold ? ":bold" : "") + (c.italic ? ":italic" : "") + "'");
    const std::string ext = fs::path(picked).extension().string();
    if (ext != ".pfb" && ext != ".t1") {
      std::cout << "fontconfig picks " << picked << " for " << c.family << ": not the Type 1 case\n";
      continue;
    }
    EXPECT_EQ(BaseName(MatchFontFile(c.family, c.bold, c.italic).path), c.file);
    ExpectDrawnInOneReadableFace(c.family, c.bold, c.italic);
  }
}

// A bitmap face of one character, in BDF.
std::string BitmapFace(const std::string& aFamily) {
  std::string bdf = "STARTFONT 2.1\nFONT -pondari-" + aFamily +
                    "-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\n"
                    "STARTPROPERTIES 6\nFAMILY_NAME \"" +
                    aFamily +
                    "\"\nWEIGHT_NAME \"Medium\"\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                    "FONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 1\nSTARTCHAR H\nENCODING 72\n"
                    "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
  for (int row = 0; row < 16; ++row) bdf += row == 6 ? "FF\n" : "81\n";
  return bdf + "ENDCHAR\nENDFONT\n";
}

// A face file registered with the font database, which adds it to fontconfig's faces as it is.
void Register(const std::string& aFile) {
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  ASSERT_GE(QFontDatabase::addApplicationFont(QString::fromStdString(aFile)), 0) << aFile;
}

// The file fontconfig itself picks for a family name.
std::string FontconfigPick(const std::string& aFamily) {
  const std::unique_lock<std::mutex> lock = LockFontconfig();
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(aFamily.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult status = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &status)) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Families whose only face the shaper cannot read: a bitmap face, and an OpenType face cut short
// after fontconfig listed it. Their text is drawn in a fallback face, never dropped.
TEST(FontKinds, FamilyOnlyInAnUnreadableFaceDrawsInAFallbackFace) {
  test::EnsureGuiApp();
  const std::string bitmap = test::Tmp("bitmap.bdf");
  std::ofstream(bitmap) << BitmapFace("Pondari Bitmap Only");
  Register(bitmap);

  // A copy of DejaVu Sans under another family name, cut short once registered.
  const std::string dejavu = MatchFontFile("DejaVu Sans", false, false).path;
  ASSERT_EQ(BaseName(dejavu), "DejaVuSans.ttf");
  std::ifstream in(dejavu, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto rename = [&bytes](const std::string& aFrom, const std::string& aTo) {
    for (size_t at = bytes.find(aFrom); at != std::string::npos; at = bytes.find(aFrom, at + 1))
      bytes.replace(at, aTo.size(), aTo);
  };
  rename("DejaVu", "Pndrii");
  rename(std::string("D\0e\0j\0a\0V\0u", 11), std::string("P\0n\0d\0r\0i\0i", 11));
  const std::string cut = test::Tmp("cut.ttf");
  std::ofstream(cut, std::ios::binary) << bytes;
  Register(cut);
  fs::resize_file(cut, bytes.size() / 2);

  const std::pair<const char*, std::string> cases[] = {{"Pondari Bitmap Only", bitmap}, {"Pndrii Sans", cut}};
  for (const auto& [family, only] : cases) {
    SCOPED_TRACE(family);
    ASSERT_EQ(FontconfigPick(family), only);
    const TFontFile file = MatchFontFile(family, false, false);
    EXPECT_NE(file.path, bitmap);
    EXPECT_NE(file.path, cut);
    ExpectDrawnInOneReadableFace(family, false, false);
  }
}

// The face a request's order gives when the one fontconfig picks is refused: the next readable one
// (DejaVu Sans's bold or oblique sorts before any other family), and none when all are refused.
TEST(FontKinds, RefusedFaceGivesWayToTheNextOfItsRequest) {
  const TFontFile first = MatchFontFile("DejaVu Sans", false, false);
  ASSERT_EQ(BaseName(first.path), "DejaVuSans.ttf");
  std::vector<TFontFile> asked;
  const TFontFile next = MatchFontFile("DejaVu Sans", false, false, [&](const TFontFile& aFile) {
    asked.push_back(aFile);
    return !(aFile == first);
  });
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], first);
  EXPECT_EQ(asked[1], next);
  EXPECT_NE(next.path, first.path);
  EXPECT_TRUE(OpenTypeFontFile(next));
  EXPECT_EQ(BaseName(next.path).rfind("DejaVuSans", 0), 0u) << next.path;
  EXPECT_TRUE(MatchFontFile("DejaVu Sans", false, false, [](const TFontFile&) { return false; }).path.empty());
}

}  // namespace
}  // namespace pnd
