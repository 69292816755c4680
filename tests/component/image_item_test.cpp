// The picture item through the factory and the component: the copy into the image folder and its
// failures, types from extensions and from content, the decode that a new item gets before any
// paint, data binding, anchors, records, JSON, damaged input and the SVG elements of frames,
// filters and alignments.
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "render/image_component.h"
#include "support/paint_support.h"
#include "support/test_support.h"
#include "tests/component/shapes_pictures_document.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

// A picture of one colour, encoded.
std::vector<uint8_t> Encoded(int w, int h, QRgb aColour, const char* aFormat) {
  return test::EncodedPicture(w, h, aColour, aFormat);
}

void WriteBytes(const fs::path& aPath, const std::vector<uint8_t>& aBytes) {
  test::WriteFileBytes(aPath.string(), std::string(aBytes.begin(), aBytes.end()));
}

// The CRC of a PNG chunk (type and data), so that a patched header still reads as valid.
uint32_t PngCrc(const uint8_t* aData, size_t aSize) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < aSize; ++i) {
    c ^= aData[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  aItem.WriteData(writer);
  return writer.TakeBytes();
}

class ImageItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::path(PONDARI_TEST_TMP) / ("image-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "source");
    fs::create_directories(root / "folder");
    doc->ImageFolder = (root / "folder").string();
    doc->Measure().SetPaperSizeMM(120, 90);
    doc->Measure().SetLabelSizeMM(120, 90);
  }
  void TearDown() override { fs::remove_all(root); }

  // A picture file of the given size and format in the source folder.
  std::string Source(const std::string& aName, int w, int h, const char* aFormat = "PNG", QRgb c = qRgb(200, 0, 0)) {
    const fs::path p = root / "source" / aName;
    WriteBytes(p, Encoded(w, h, c, aFormat));
    return p.string();
  }
  TPNDImage& Image(const std::string& aFile, double x = 0, double y = 0, double w = 40, double h = 20) {
    return *TPNDFactory::AddBaseImage(*doc, static_cast<int64_t>(x * 1000), static_cast<int64_t>(y * 1000),
                                      static_cast<int64_t>(w * 1000), static_cast<int64_t>(h * 1000), aFile);
  }
  std::vector<std::string> Svg(const TPNDBaseItem& aItem, std::vector<std::string>* aDefs = nullptr) {
    std::vector<std::string> svg, defs;
    aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    if (aDefs != nullptr) *aDefs = defs;
    return svg;
  }

  fs::path root;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

// The file is copied into the image folder, its type comes from the extension (case-sensitively),
// and the new item is decoded at once: its size, and PNG bytes when embedded.
TEST_F(ImageItemTest, FactoryCopiesTypesAndDecodes) {
  struct Case {
    const char* name;
    const char* format;
    TQZLImgType type;
    const char* uriType;
  };
  const Case cases[] = {
      {"logo.png", "PNG", TQZLImgType::itPng, "png"},
      {"LOGO.PNG", "PNG", TQZLImgType::itJpeg, "png"},
      {"photo.jpg", "JPEG", TQZLImgType::itJpeg, "png"},
      {"really-png.jpg", "PNG", TQZLImgType::itJpeg, "png"},
      {"odd.bmp", "BMP", TQZLImgType::itJpeg, "png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPNDImage& image = Image(Source(c.name, 40, 20, c.format));
    EXPECT_TRUE(fs::exists(root / "folder" / c.name));
    EXPECT_EQ(image.GetFileName(), c.name);
    EXPECT_EQ(image.ImageType(), c.type);
    EXPECT_EQ(image.ImgWidth(), 40);
    EXPECT_EQ(image.ImgHeight(), 20);
    EXPECT_FALSE(image.NeedRead());
    // Embedded: the decoded picture is kept as PNG bytes, and the data URI names what they hold.
    ASSERT_GE(image.Bytes().size(), 8u);
    EXPECT_EQ(image.Bytes()[1], 'P');
    const std::vector<std::string> svg = Svg(image);
    ASSERT_EQ(svg.size(), 1u);
    EXPECT_EQ(svg[0].rfind(std::string("<image href=\"data:image/") + c.uriType + ";base64,", 0), 0u) << svg[0];
  }
  // Not embedded: the reference names the copy in the image folder, percent-encoded and escaped.
  fs::create_directories(root / "a#b&c");
  doc->ImageFolder = (root / "a#b&c").string();
  TPNDImage& image = Image(Source("ref.png", 10, 10));
  image.SetEmbeded(false);
  const std::vector<std::string> svg = Svg(image);
  ASSERT_EQ(svg.size(), 1u);
  EXPECT_NE(svg[0].find("href=\"" + root.string() + "/a%23b&amp;c/ref.png\""), std::string::npos) << svg[0];
}

// A recorded JPEG or GIF type with PNG bytes (after a first decode) or bytes of another format:
// the data URI names the format of the bytes; bytes of no known format keep the recorded type.
TEST_F(ImageItemTest, DataUriTypeFollowsTheBytes) {
  TPNDImage& image = Image(Source("p.png", 4, 4));
  struct Case {
    std::vector<uint8_t> bytes;
    const char* uri;
  };
  const Case cases[] = {
      {Encoded(4, 4, qRgb(1, 2, 3), "JPEG"), "data:image/jpeg;"},
      {Encoded(4, 4, qRgb(1, 2, 3), "PNG"), "data:image/png;"},
      {{'x', 'y', 'z'}, "data:image/png;"},
  };
  for (const Case& c : cases) {
    image.LoadStream(c.bytes);
    const std::vector<std::string> svg = Svg(image);
    ASSERT_EQ(svg.size(), 1u);
    EXPECT_NE(svg[0].find(c.uri), std::string::npos) << svg[0];
  }
}

TEST_F(ImageItemTest, GifFromImageMagickLoadsWithItsSize) {
  if (!test::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  const fs::path gif = root / "source" / "anim.gif";
  int rc = 0;
  test::RunCommand("convert -size 30x12 xc:blue " + gif.string(), &rc);
  ASSERT_EQ(rc, 0);
  TPNDImage& image = Image(gif.string());
  EXPECT_EQ(image.ImageType(), TQZLImgType::itGif);
  EXPECT_EQ(image.ImgWidth(), 30);
  EXPECT_EQ(image.ImgHeight(), 12);
  // Not embedded, the GIF's own bytes are read on the next decode and the URI says gif.
  image.SetEmbeded(true);
  const std::string raw = test::ReadFileBytes(gif.string());
  image.LoadStream(std::vector<uint8_t>(raw.begin(), raw.end()));
  EXPECT_NE(Svg(image)[0].find("data:image/gif;base64,"), std::string::npos);
}

// A failing copy raises, the item stays in the document and an item's picture is not lost.
TEST_F(ImageItemTest, FailedCopiesChangeNothing) {
  TPNDImage& first = Image(Source("keep.png", 8, 8));
  const std::vector<uint8_t> bytes = first.Bytes();
  ASSERT_FALSE(bytes.empty());
  // The image folder is a regular file: no copy can go below it (also as root).
  test::WriteFileBytes((root / "plain").string(), "x");
  doc->ImageFolder = (root / "plain").string();
  EXPECT_THROW(first.SetFileName(Source("other.png", 8, 8)), EPondari);
  EXPECT_EQ(first.GetFileName(), "keep.png");
  EXPECT_EQ(first.Bytes(), bytes);
  EXPECT_EQ(first.ImageType(), TQZLImgType::itPng);
  const int before = doc->ItemsCount();
  EXPECT_THROW(Image(Source("third.png", 8, 8)), EPondari);
  EXPECT_EQ(doc->ItemsCount(), before + 1);
  // A missing source raises the file-not-found error.
  doc->ImageFolder = (root / "folder").string();
  EXPECT_THROW(first.SetFileName((root / "nowhere.png").string()), EFileNotFoundException);
  EXPECT_EQ(first.Bytes(), bytes);
  // The same name again does nothing; after the copy was removed a new name copies again.
  const std::string again = Source("again.png", 8, 8);
  first.SetFileName(again);
  fs::remove(root / "folder" / "again.png");
  first.SetFileName(again);
  EXPECT_TRUE(fs::exists(root / "folder" / "again.png"));
}

TEST_F(ImageItemTest, DataBinding) {
  TPNDImage& image = Image(Source("b.png", 8, 8));
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  struct Case {
    TQZLFillType type;
    std::string name;
    TQZLFillType bound;
    std::string field;
  };
  const std::vector<Case> cases = {
      {TQZLFillType::ftField, "6Photo", TQZLFillType::ftImg64, "Photo"},
      {TQZLFillType::ftJson, "[Photo", TQZLFillType::ftField, "Photo"},
      {TQZLFillType::ftJson, "Photo", TQZLFillType::ftJson, "Photo"},
      {TQZLFillType::ftJson, "@Count", TQZLFillType::ftJson, "@Count"},  // not the text's markers
      {TQZLFillType::ftField, "x " + unassign, TQZLFillType::ftNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.SetData(c.type, c.name, "");
    doc->Data().SetLinkData(true);
    EXPECT_EQ(image.FillType(), c.bound);
    EXPECT_EQ(image.FillName(), c.field);
    doc->Data().SetLinkData(false);
    EXPECT_EQ(image.FillType(), TQZLFillType::ftNone);
  }
  // Without data the item keeps its own picture, and is asked to read it again.
  image.SetData(TQZLFillType::ftField, "[Photo", "");
  const std::vector<uint8_t> own = image.Bytes();
  ASSERT_FALSE(own.empty());
  doc->Data().PrepareData();
  image.FillData(false);
  EXPECT_EQ(image.Bytes(), own);
  EXPECT_EQ(image.RecordPicture().source, TPNDBaseImage::TRecordPicture::TSource::Own);
  EXPECT_TRUE(image.NeedRead());
}

TEST_F(ImageItemTest, PaddingRadiusFrameAndFilterSetters) {
  TPNDImage& image = Image(Source("s.png", 8, 8), 0, 0, 40, 20);
  image.SetPadding(10);
  EXPECT_EQ(image.BasePadding(), 5000);
  image.SetRadio(30);
  EXPECT_EQ(image.BaseRadio(), 20000);
  image.SetPadding(-1);
  EXPECT_EQ(image.BasePadding(), -1000);
  image.SetFrame(TQZLFrame::pfCircle);
  image.SetFilter(TQZLImgFilter::ifBlackWhite);
  doc->Undo();
  EXPECT_EQ(image.GetFilter(), TQZLImgFilter::ifNone);
  EXPECT_EQ(image.GetFrame(), TQZLFrame::pfCircle);
  doc->Undo();
  EXPECT_EQ(image.GetFrame(), TQZLFrame::pfNone);
  doc->Redo();
  doc->Redo();
  EXPECT_EQ(image.GetFilter(), TQZLImgFilter::ifBlackWhite);
  EXPECT_EQ(image.GetFrame(), TQZLFrame::pfCircle);
}

TEST_F(ImageItemTest, Anchors) {
  TPNDImage& image = Image(Source("a.png", 8, 8), 10, 10, 40, 20);
  struct Case {
    const char* name;
    int64_t x, y;
    bool hit;
    int16_t pos;
    int32_t ax, ay;
  };
  const Case cases[] = {
      {"beside the top-left corner", 9500, 10000, true, 1, 10000, 10000},
      {"three quarters along the top", 40000, 10900, true, 4, 40000, 10000},
      {"window edge included", 51000, 31000, true, 9, 50000, 30000},
      {"middle of the left side", 10000, 20000, true, 15, 10000, 20000},
      {"1.5 mm from every anchor", 25000 + 1500, 10000 + 1500, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQZLink link;
    EXPECT_EQ(image.CheckLink(c.x, c.y, link), c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(link.ID, image.InID());
    EXPECT_EQ(link.PosFrom, c.pos);
    EXPECT_EQ(link.bX, c.ax);
    EXPECT_EQ(link.bY, c.ay);
  }
  EXPECT_EQ(image.LinkPoint(12), TQZLBase::Create(20000, 30000));
  EXPECT_EQ(image.LinkPoint(0), TQZLBase::Create(0, 0));
  EXPECT_EQ(image.LinkPoint(17), TQZLBase::Create(0, 0));
}

TEST_F(ImageItemTest, RecordsAndJson) {
  TPNDImage& image = Image(Source("r.png", 12, 6), 5, 5, 40, 20);
  image.SetFrame(TQZLFrame::pfRectangle);
  image.SetFilter(TQZLImgFilter::ifGrayScale);
  image.SetImageAlign(TQZLImgAlign::iaRightBottom);
  image.SetData(TQZLFillType::ftField, "[Photo", "");
  image.SetPadding(2);
  // 100 bytes: "Img" holds one line break after the 76th character.
  std::vector<uint8_t> hundred(100);
  for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<uint8_t>(i * 7);
  image.LoadStream(hundred);
  const nlohmann::ordered_json j = image.WriteJson();
  const std::string img = j["Img"].get<std::string>();
  EXPECT_EQ(img.find("\r\n"), 76u);
  EXPECT_EQ(img.find("\r\n", 77), std::string::npos);
  TPNDImage& fromJson = TPNDImage::CreateFromJson(*doc, 3200, j);
  EXPECT_EQ(fromJson.Bytes(), hundred);
  EXPECT_EQ(fromJson.GetFileName(), "r.png");
  EXPECT_EQ(fromJson.BasePadding(), 2000);
  EXPECT_EQ(Record(fromJson).substr(8), Record(image).substr(8));

  const std::string record = Record(image);
  TBinaryReader reader(record);
  reader.ReadInt32();
  TPNDImage& back = TPNDImage::CreateFromStream(*doc, 3200, TQZLReadType::rdNormal, reader);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(back.Bytes(), hundred);
  EXPECT_EQ(Record(back).substr(8), record.substr(8));
  // A preview copy keeps no bytes of its own.
  TBinaryReader preview(record);
  preview.ReadInt32();
  TPNDImage& copy = TPNDImage::CreateFromStream(*doc, 3200, TQZLReadType::rdPreview, preview);
  EXPECT_TRUE(copy.Bytes().empty());
  EXPECT_TRUE(preview.AtEnd());
  // Not embedded: no bytes in the record, no "Img" in JSON.
  image.SetEmbeded(false);
  EXPECT_FALSE(image.WriteJson().contains("Img"));
  EXPECT_EQ(Record(image).size(), record.size() - 100);
}

TEST_F(ImageItemTest, DamagedInputRaises) {
  TPNDImage& image = Image(Source("d.png", 4, 4));
  image.LoadStream({1, 2, 3});
  const std::string record = Record(image);
  auto read = [&](const std::string& aRecord) {
    TBinaryReader reader(aRecord);
    reader.ReadInt32();
    TPNDImage::CreateFromStream(*doc, 3200, TQZLReadType::rdNormal, reader);
  };
  const int before = doc->ItemsCount();
  // The count sits before the three bytes.
  std::string negative = record;
  const int32_t minus = -1, past = 4;
  std::memcpy(negative.data() + negative.size() - 7, &minus, 4);
  EXPECT_THROW(read(negative), EReadError);
  std::string beyond = record;
  std::memcpy(beyond.data() + beyond.size() - 7, &past, 4);
  EXPECT_THROW(read(beyond), EReadError);
  EXPECT_EQ(doc->ItemsCount(), before);
  nlohmann::ordered_json j = image.WriteJson();
  j["Img"] = "not*base64";
  EXPECT_THROW(TPNDImage::CreateFromJson(*doc, 3200, j), EConvertError);
  j = image.WriteJson();
  j["Frame"] = 9;
  EXPECT_THROW(TPNDImage::CreateFromJson(*doc, 3200, j), ERangeError);
  EXPECT_EQ(doc->ItemsCount(), before);
}

// A stored name that no file can have (a NUL character) refers to no file and decodes to nothing.
TEST_F(ImageItemTest, NamesNoFileCanHaveReferToNothing) {
  TPNDImage& image = Image(Source("n.png", 4, 4));
  nlohmann::ordered_json j = image.WriteJson();
  j["File"] = std::string("a\0b.png", 7);
  j["Embeded"] = false;
  TPNDImage& back = TPNDImage::CreateFromJson(*doc, 3200, j);
  EXPECT_EQ(back.ImagePath(), "");
  const std::vector<std::string> svg = Svg(back);
  ASSERT_EQ(svg.size(), 1u);
  EXPECT_EQ(svg[0].rfind("<image href=\"\" xlink:href=\"\" x=", 0), 0u) << svg[0];
  back.ReadPicture(false);
  EXPECT_EQ(back.ImgWidth(), 0);
}

// Pictures that do not decode have size 0: no element, only the filter's definition.
TEST_F(ImageItemTest, UnreadablePicturesHaveNoSize) {
  TPNDImage& image = Image(Source("u.png", 4, 4));
  // A PNG header claiming 60000 x 60000 pixels: past the reader's allocation limit.
  std::vector<uint8_t> huge = Encoded(1, 1, qRgb(0, 0, 0), "PNG");
  const uint8_t dims[] = {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60};
  std::memcpy(huge.data() + 16, dims, sizeof dims);
  const uint32_t crc = PngCrc(huge.data() + 12, 17);
  const uint8_t crcBytes[] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                              static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
  std::memcpy(huge.data() + 29, crcBytes, sizeof crcBytes);
  for (const std::vector<uint8_t>& bytes : {huge, std::vector<uint8_t>{0x89, 'P', 'N', 'G'}}) {
    image.LoadStream(bytes);
    image.ReadPicture(false);
    EXPECT_EQ(image.ImgWidth(), 0);
    image.SetFilter(TQZLImgFilter::ifGrayScale);
    std::vector<std::string> defs;
    EXPECT_TRUE(Svg(image, &defs).empty());
    EXPECT_EQ(defs.size(), 3u);
  }
}

TEST_F(ImageItemTest, FiltersAreDefinedOncePerDocument) {
  TPNDImage& a = Image(Source("g1.png", 4, 4));
  TPNDImage& b = Image(Source("g2.png", 4, 4), 50, 0);
  a.SetFilter(TQZLImgFilter::ifGrayScale);
  b.SetFilter(TQZLImgFilter::ifGrayScale);
  std::vector<std::string> svg, defs;
  a.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  b.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  const std::vector<std::string> expected = {
      " <filter id=\"grayFilter\">",
      "  <feColorMatrix type=\"matrix\" values=\"0.3333 0.3333 0.3333 0 0 0.3333 0.3333 0.3333 0 0 0.3333 0.3333 "
      "0.3333 0 0 0 0 0 1 0\" />",
      " </filter>"};
  EXPECT_EQ(defs, expected);
  ASSERT_EQ(svg.size(), 2u);
  for (const std::string& s : svg) EXPECT_NE(s.find(" filter=\"url(#grayFilter)\" /"), std::string::npos) << s;
}

// Frames, padding, alignment: the geometry of the elements in millimetres.
TEST_F(ImageItemTest, FrameGeometry) {
  struct Case {
    const char* name;
    TQZLFrame frame;
    TQZLImgAlign align;
    float pen, padding;
    int picW, picH;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"crop circle, square picture", TQZLFrame::pfCropCircle, TQZLImgAlign::iaCenter, 0, 0, 50, 50,
       {"x=\"10\" y=\"0\" width=\"20\" height=\"20\" clip-path=\"url(#circle"}},
      {"no frame, wide picture, centred", TQZLFrame::pfNone, TQZLImgAlign::iaCenter, 0, 0, 80, 10,
       {"x=\"0\" y=\"7.50\" width=\"40\" height=\"5\""}},
      {"no frame, tall picture, right", TQZLFrame::pfNone, TQZLImgAlign::iaRightBottom, 0, 0, 10, 40,
       {"x=\"35\" y=\"0\" width=\"5\" height=\"20\""}},
      {"rectangle with padding and pen", TQZLFrame::pfRectangle, TQZLImgAlign::iaLeftTop, 1, 2, 10, 10,
       {"<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" ", "x=\"2.50\" y=\"2.50\" width=\"15\" height=\"15\""}},
      {"circle frame", TQZLFrame::pfCircle, TQZLImgAlign::iaCenter, 0, 0, 10, 10,
       {"<circle cx=\"20\" cy=\"10\" r=\"10\" ", "width=\"14.14\" height=\"14.14\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPNDImage& image = Image(Source(std::string("f") + std::to_string(&c - cases.data()) + ".png", c.picW, c.picH));
    image.SetFrame(c.frame);
    image.SetImageAlign(c.align);
    image.SetPenWidth(c.pen);
    image.SetPadding(c.padding);
    std::vector<std::string> defs;
    std::string all;
    for (const std::string& s : Svg(image, &defs)) all += s + "\n";
    for (const std::string& part : c.parts) EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    if (c.frame == TQZLFrame::pfCropCircle) {
      ASSERT_EQ(defs.size(), 3u);
      EXPECT_EQ(defs[1], " <circle cx=\"20\" cy=\"10\" r=\"10\" />");
    }
  }
}

// A picture read with a padding and a corner radius beyond its box (a file's values are kept as
// they are): a padding that leaves no room inside the frame draws the frame alone, in the SVG
// (well-formed, no negative length) and in the painted and printed pages; a negative radius
// rounds no corner.
TEST_F(ImageItemTest, APaddingThatLeavesNoRoomDrawsNoPicture) {
  test::EnsureGuiApp();
  struct Case {
    const char* name;
    TQZLFrame frame;
    double padding, radius;
    bool picture;
  };
  const Case cases[] = {
      {"rectangle", TQZLFrame::pfRectangle, 90, 95, false},
      {"circle", TQZLFrame::pfCircle, 90, 95, false},
      {"crop circle", TQZLFrame::pfCropCircle, 90, 95, false},
      {"padding of half the height", TQZLFrame::pfRectangle, 10, 0, false},
      {"negative radius", TQZLFrame::pfRectangle, 1, -5, true},
  };
  const std::string file = Source("green.png", 16, 16, "PNG", qRgb(30, 160, 60));
  const std::regex negative(R"re(\b(width|height|r|rx|ry)="-)re");
  auto greens = [](const QImage& aPage) {
    int n = 0;
    for (int y = 0; y < aPage.height(); ++y)
      for (int x = 0; x < aPage.width(); ++x) {
        const QRgb p = aPage.pixel(x, y);
        if (qGreen(p) > 120 && qRed(p) < 90 && qBlue(p) < 110) ++n;
      }
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = TPNDBaseLabel::Create<TPondariVCL>();
    page->ImageFolder = (root / "folder").string();
    page->Measure().SetPaperSizeMM(60, 40);
    page->Measure().SetLabelSizeMM(60, 40);
    TPNDImage& image = *TPNDFactory::AddBaseImage(*page, 10000, 10000, 40000, 20000, file);
    image.SetEmbeded(true);
    image.SetFrame(c.frame);
    image.SetPenWidth(0.5f);
    image.SetFilled(false);
    nlohmann::ordered_json j = image.WriteJson();
    j["Padding"] = c.padding;
    j["Radio"] = c.radius;
    image.ReadJson(TPNDBaseLabel::kFileVersion, j);
    image.ReadPicture(true);
    ASSERT_EQ(image.BasePadding(), static_cast<int32_t>(c.padding * 1000));

    const std::string stem = (root / ("pad" + std::to_string(&c - cases)) ).string();
    page->SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
    const std::string svg = test::ReadFileBytes(stem + ".svg");
    EXPECT_FALSE(std::regex_search(svg, negative)) << svg.substr(0, 2000);
    EXPECT_EQ(svg.find("<image") != std::string::npos, c.picture);
    EXPECT_NE(svg.find(c.frame == TQZLFrame::pfRectangle ? "<rect x=\"10\"" : "<circle cx=\"30\""), std::string::npos);
    if (test::HaveTool("xmllint")) {
      int rc = -1;
      const std::string out = test::RunCommand("xmllint --noout '" + stem + ".svg' 2>&1", &rc);
      EXPECT_EQ(rc, 0) << out;
    }

    const QImage painted = test::PaintDocument(*page, TQZLDrawState::dsExport, 100);
    EXPECT_FALSE(test::InkBounds(painted).isNull()) << "the frame is painted";
    EXPECT_EQ(greens(painted) > 0, c.picture);
    if (test::HaveTool("pdftoppm")) {
      const QImage printed = test::RasterPdf(test::PrintDocumentPdf(*page, stem + ".pdf", 100), 100);
      EXPECT_EQ(greens(printed) > 0, c.picture);
    }
  }
}

// A quarter-turned picture is exported turned about the centre of its rectangle, as the painter
// turns it: at every turn the rsvg-convert render of the SVG and the painted export agree. The
// picture has four coloured quarters and the proportions of neither the box nor its turn, so a
// missing turn, a turn the wrong way or a fit of the unturned picture all show. With its
// proportions not kept, the painter stretches it over the whole box, and so must the viewer
// (which otherwise keeps them and centres it).
TEST_F(ImageItemTest, TurnedPictureIsExportedAsPainted) {
  if (!test::HaveTool("rsvg-convert") || !test::HaveTool("compare")) GTEST_SKIP() << "tools missing";
  test::EnsureGuiApp();
  QImage quarters(64, 32, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 220), qRgb(240, 200, 0)};
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 32; ++y) quarters.setPixel(x, y, colours[(x / 32) + 2 * (y / 16)]);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  quarters.save(&buffer, "PNG");
  const fs::path file = root / "source" / "quarters.png";
  test::WriteFileBytes(file.string(), data.toStdString());
  constexpr int kDpi = 200;
  for (const bool keep : {true, false}) {
    for (const TQZLAngle angle : {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(angle)) + (keep ? " kept" : " stretched"));
      auto page = TPNDBaseLabel::Create<TPondariVCL>();
      page->ImageFolder = (root / "folder").string();
      page->Measure().SetPaperSizeMM(70, 50);
      page->Measure().SetLabelSizeMM(70, 50);
      TPNDImage& image = *TPNDFactory::AddBaseImage(*page, 10000, 8000, 50000, 34000, file.string());
      image.SetEmbeded(true);
      image.SetAspectRatio(keep);
      image.SetImageAlign(TQZLImgAlign::iaLeftTop);
      image.SetPenWidth(0);
      image.SetFilled(false);
      image.SetAngle(angle);
      image.ReadPicture(true);
      const std::string stem =
          (root / ("turn" + std::to_string(static_cast<int>(angle)) + (keep ? "kept" : "stretched"))).string();
      page->SaveSVG(stem + ".svg", TQZLExportSVG::svCurrentUnit, 1, false);
      const QImage svg = test::RenderSvg(stem + ".svg", kDpi);
      const QImage painted = test::PaintDocument(*page, TQZLDrawState::dsExport, kDpi);
      const QRect ink = test::InkBounds(painted);
      ASSERT_FALSE(ink.isNull());
      EXPECT_LE((ink.topLeft() - test::InkBounds(svg).topLeft()).manhattanLength(), 2);
      EXPECT_LE((ink.bottomRight() - test::InkBounds(svg).bottomRight()).manhattanLength(), 2);
      EXPECT_LE(test::DifferentShare(painted, svg, ink, stem), 0.02);
    }
  }
}

}  // namespace
}  // namespace pnd
