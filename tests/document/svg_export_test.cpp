// The document's SVG frame: root element, stacking order and option gates, definitions, the
// background picture, the file's encoding and its replacement, and the extents of exported items.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/base64.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::TTestLabel;
using test::HaveTool;
using test::ReadFileBytes;
using test::RunCommand;
using test::WriteFileBytes;

// An item that writes one marker element (and, when asked, a definition), or fails.
class TSvgItem : public TPNDBaseItem {
 public:
  TSvgItem(TPNDBaseLabel& aOwner, bool aPreview, std::string aName, std::string aDef = {}, bool aFail = false)
      : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itPoint),
        name(std::move(aName)),
        def(std::move(aDef)),
        fail(aFail) {}
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG, float,
                bool) const override {
    if (fail) throw std::runtime_error("item failed");
    svg.push_back("<g id=\"" + name + "\"/>");
    if (!def.empty()) defs.push_back(def);
  }
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const override {
    TPNDBaseItem::CheckFit(aMinX, aMaxX, aMinY, aMaxY);
  }
  std::string name, def;
  bool fail;
};

constexpr char kRoot[] =
    "<svg width=\"120mm\" height=\"90mm\" viewBox=\"0 0 120 90\" xmlns=\"http://www.w3.org/2000/svg\">";
// A file with links declares the prefix of their SVG 1.1 spelling.
constexpr char kRootWithLinks[] =
    "<svg width=\"120mm\" height=\"90mm\" viewBox=\"0 0 120 90\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\">";

class SvgExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = TPNDBaseLabel::Create<TTestLabel>();
    doc->Measure().SetPaperSizeMM(120, 90);
    doc->Measure().SetLabelSizeMM(120, 90);
    dir = fs::path(PONDARI_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  TSvgItem& Add(const std::string& name, const std::string& def = {}) {
    return TPNDBaseItem::Create<TSvgItem>(*doc, false, name, def);
  }

  // A small red PNG made by ImageMagick.
  std::string PngBytes() {
    const std::string file = (dir / "made.png").string();
    int rc = -1;
    RunCommand("convert -size 8x6 xc:red png:" + file, &rc);
    EXPECT_EQ(rc, 0);
    return ReadFileBytes(file);
  }

  // A background layer with the given options (lopImage added).
  TPNDLayer& BackLayer(TQZLayerOpts aOptions) {
    TPNDLayer& layer = doc->AddLayer();
    aOptions.Include(TQZLayerOp::lopImage);
    layer.SetOptions(aOptions);
    return layer;
  }

  std::unique_ptr<TTestLabel> doc;
  fs::path dir;
};

TEST_F(SvgExportTest, EmptyDocumentIsTheRootAndTheClosingTag) {
  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false), std::string(kRoot) + "\r\n</svg>\r\n");
}

TEST_F(SvgExportTest, RootFollowsTheExportTypeAndFactor) {
  struct Case {
    TQZLExportSVG type;
    float factor;
    const char* root;
  };
  const Case cases[] = {
      {TQZLExportSVG::svCurrentUnit, 1, kRoot},
      {TQZLExportSVG::svCurUnitNoMed, 1,
       "<svg width=\"120\" height=\"90\" viewBox=\"0 0 120 90\" xmlns=\"http://www.w3.org/2000/svg\">"},
      {TQZLExportSVG::svFactor, 2,
       "<svg width=\"240mm\" height=\"180mm\" viewBox=\"0 0 240 180\" xmlns=\"http://www.w3.org/2000/svg\">"},
      {TQZLExportSVG::svFactorPx, 2,
       "<svg width=\"240\" height=\"180\" viewBox=\"0 0 240 180\" xmlns=\"http://www.w3.org/2000/svg\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(doc->SVGRoot(c.type, c.factor), c.root) << Ord(c.type);
  // The paper, not the label, sizes the root.
  doc->Measure().SetContinousPaper(false);
  doc->Measure().SetLabelSizeMM(50, 30);
  EXPECT_EQ(doc->SVGRoot(TQZLExportSVG::svCurrentUnit, 1), kRoot);
}

TEST_F(SvgExportTest, OnlyVisibleExportedItemsOnVisibleExportedLayersAreWrittenInStackingOrder) {
  Add("first");
  TSvgItem& noExport = Add("noExport");
  noExport.SetOptions(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint});
  TSvgItem& hidden = Add("hidden");
  hidden.SetOptions(TQZLayerOpts{TQZLayerOp::lopExport, TQZLayerOp::lopPrint});

  TPNDLayer& hiddenLayer = doc->AddLayer();
  hiddenLayer.SetOptions(TQZLayerOpts{TQZLayerOp::lopExport, TQZLayerOp::lopPrint});
  Add("onHiddenLayer").SetLayer(&hiddenLayer);
  TPNDLayer& noExportLayer = doc->AddLayer();
  noExportLayer.SetOptions(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopPrint});
  Add("onNoExportLayer").SetLayer(&noExportLayer);
  Add("last");

  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false),
            std::string(kRoot) + "\r\n<g id=\"first\"/>\r\n<g id=\"last\"/>\r\n</svg>\r\n");
}

TEST_F(SvgExportTest, DefinitionsCloseWithAnEmptyLine) {
  Add("a", "<marker id=\"m1\"/>");
  Add("b", "<marker id=\"m2\"/>");
  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false),
            std::string(kRoot) +
                "\r\n<g id=\"a\"/>\r\n<g id=\"b\"/>\r\n<defs>\r\n<marker id=\"m1\"/>\r\n<marker "
                "id=\"m2\"/>\r\n\r\n</defs>\r\n</svg>\r\n");
}

TEST_F(SvgExportTest, SavedFileHasByteOrderMarkAndReplacesTheTarget) {
  Add("a");
  const std::string file = (dir / "out.svg").string();
  WriteFileBytes(file, "old content");
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF" + doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false));
  // Nothing but the target is left in the folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SvgExportTest, FailuresLeaveTheTargetAsItWas) {
  const std::string file = (dir / "out.svg").string();
  WriteFileBytes(file, "old content");
  TPNDBaseItem::Create<TSvgItem>(*doc, false, "bad", "", true);
  EXPECT_THROW(doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(file), "old content");

  TTestLabel empty;
  try {
    empty.SaveSVG((dir / "no such folder" / "x.svg").string(), TQZLExportSVG::svCurrentUnit, 1, false);
    FAIL() << "no error for a folder that does not exist";
  } catch (const EPondari& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos) << e.what();
  }
}

TEST_F(SvgExportTest, EmbeddedBackgroundIsWrittenOnlyBySaveSVGAndOnlyWithExportBack) {
  const std::string png = PngBytes();
  TPNDLayer& layer = BackLayer(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopExportBack});
  layer.SetImageBytes(std::vector<uint8_t>(png.begin(), png.end()));
  layer.SetImgMarLeft(10);
  layer.SetImgMarTop(5);
  layer.SetImgMarRight(20);
  layer.SetImgMarBottom(15.5f);
  doc->ImageFolder.clear();  // embedded bytes need no folder
  Add("a");
  ASSERT_EQ(doc->IdxLayerBack(), 2);

  const std::string uri = "data:image/png;base64," + Base64Encode(png);
  const std::string image = "<image href=\"" + uri + "\" xlink:href=\"" + uri +
                            "\" x=\"10\" y=\"5\" width=\"90\" height=\"69.50\" preserveAspectRatio=\"none\"/>";
  const std::string file = (dir / "back.svg").string();
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(ReadFileBytes(file),
            "\xEF\xBB\xBF" + std::string(kRootWithLinks) + "\r\n" + image + "\r\n<g id=\"a\"/>\r\n</svg>\r\n");
  EXPECT_EQ(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, false).find("<image"), std::string::npos);

  if (HaveTool("xmllint")) {
    int rc = -1;
    RunCommand("xmllint --noout '" + file + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);
  }
  if (HaveTool("rsvg-convert") && HaveTool("convert")) {
    // The data URI, line breaks included, is decoded: the middle of the picture's area is red.
    const std::string png = (dir / "back.png").string();
    int rc = -1;
    RunCommand("rsvg-convert -o '" + png + "' '" + file + "' 2>&1", &rc);
    ASSERT_EQ(rc, 0);
    const std::string pixel = RunCommand("convert '" + png + "' -format '%[pixel:p{208,142}]' info:");
    EXPECT_TRUE(pixel == "red" || pixel == "srgb(255,0,0)" || pixel == "srgba(255,0,0,1)") << pixel;
  }

  // Without lopExportBack, or on a hidden layer, the picture stays out.
  layer.SetOptions(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopImage});
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(ReadFileBytes(file).find("<image"), std::string::npos);
}

TEST_F(SvgExportTest, PictureThatIsNotPngIsRefusedByTheDocument) {
  TPNDLayer& layer = BackLayer(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopExportBack});
  layer.SetImageBytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'});
  const std::string file = (dir / "jpeg.svg").string();
  EXPECT_THROW(doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false), ENotSupportedException);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SvgExportTest, PictureFileIsReferencedByItsResolvedAbsolutePathEscaped) {
  const fs::path folder = dir / "pics & <more> #1";
  fs::create_directories(folder);
  WriteFileBytes((folder / "back.png").string(), PngBytes());
  doc->ImageFolder = folder.string();
  TPNDLayer& layer = BackLayer(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopExportBack});
  layer.SetFileImg((folder / "back.png").string());
  ASSERT_TRUE(layer.ImageBytes().empty());

  const std::string file = (dir / "ref.svg").string();
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  std::string href = folder.string();
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {" ", "%20"}, {"#", "%23"}}) {
    for (size_t p = href.find(from); p != std::string::npos; p = href.find(from, p + to.size()))
      href.replace(p, from.size(), to);
  }
  EXPECT_NE(ReadFileBytes(file).find("<image href=\"" + href + "/back.png\" xlink:href=\"" + href +
                                     "/back.png\" x=\"0\" y=\"0\" width=\"120\" height=\"90\" "
                                     "preserveAspectRatio=\"none\"/>\r\n"),
            std::string::npos)
      << ReadFileBytes(file);
  if (HaveTool("xmllint")) {
    int rc = -1;
    RunCommand("xmllint --noout '" + file + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);
  }

  // A missing file is skipped without a message.
  fs::remove(folder / "back.png");
  doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_EQ(ReadFileBytes(file).find("<image"), std::string::npos);
}

TEST_F(SvgExportTest, RelativeImageFolderIsResolvedAndNeverTheRoot) {
  TPNDLayer& layer = BackLayer(TQZLayerOpts{TQZLayerOp::lopVisible, TQZLayerOp::lopExportBack});
  // An empty folder is the program's folder: a picture there is found and referenced absolutely.
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path pic = exeDir / "svg_export_test_back.png";
  WriteFileBytes(pic.string(), PngBytes());
  doc->ImageFolder.clear();
  layer.SetFileImg(pic.string());
  const std::string text = ([&] {
    const std::string file = (dir / "rel.svg").string();
    doc->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1, false);
    return ReadFileBytes(file);
  })();
  fs::remove(pic);
  EXPECT_NE(text.find("<image href=\"" + pic.string() + "\""), std::string::npos) << text;
  EXPECT_EQ(text.find("href=\"/svg_export_test_back.png"), std::string::npos);
}

TEST_F(SvgExportTest, ExtentsCoverExportedItemsOnlyAndNeverGoBelowZero) {
  TSvgItem& a = Add("a");
  a.SetBase(1, 1000, 2000);
  a.StoreBasePenWidth(4000);
  TSvgItem& b = Add("b");
  b.SetBase(1, 50000, 30000);
  b.StoreBasePenWidth(0);
  TSvgItem& hidden = Add("hidden");
  hidden.SetBase(1, 900000, 900000);
  hidden.SetOptions(TQZLayerOpts{TQZLayerOp::lopExport});
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  doc->CheckFit(minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 0);  // 1000 - 2000 is clamped
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxX, 50000);
  EXPECT_EQ(maxY, 30000);
}

}  // namespace
}  // namespace pnd
