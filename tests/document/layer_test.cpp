/*
 * Checks a drawing layer through its setters, its binary record, its JSON object and the values it
 * hands to items. The tests build a document in memory, change a layer and read it back, or push
 * its values and inspect the items that lie on it. Whole-layer comparisons go through the binary
 * record: two layers count as equal when their records have the same bytes. One helper builds a
 * layer with its font, picture and map fields filled in, and its options decide which blocks reach
 * the stream or the JSON. The picture file tests work in scratch folders on disk, because setting
 * a file name there copies the file.
 */
#include "document/layer.h"

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "support/document_fixture.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using test::TTestLabel;
using Op = TQZLayerOp;

// Comparing two of these byte strings compares the stored fields in one step. A record holds the
// picture and map blocks only when the options call for them, so on a plain layer a difference in
// picture bytes does not show here.
std::string Record(const TPNDLayer& aLayer) {
  TBinaryWriter w;
  aLayer.WriteData(w);
  return w.TakeBytes();
}

// A scratch folder of its own for each test, emptied first.
std::string Scratch(const std::string& aName) {
  const fs::path dir = fs::path(PONDARI_TEST_TMP) / aName;
  // Leftovers of an earlier run would change results, as a file already in the image folder wins
  // over a new one of the same name. Removing a folder that does not exist is no error, so the
  // first run passes too.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

TEST(Layer, DefaultsAndNamedLayers) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  const TPNDLayer& first = doc->LayerAt(0);
  EXPECT_EQ(first.Name(), "Default");
  EXPECT_EQ(first.Color(), 0xFF000000u);
  EXPECT_EQ(first.BackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(first.Options(), (TQZLayerOpts{Op::lopVisible, Op::lopPrint, Op::lopSelectable, Op::lopExport}));
  // Base values are whole thousandths of a millimetre: 100 is a pen of 0.1 mm and 10000 a font
  // height of 10 mm. The float setters further down convert to them, 0.35 giving 350.
  EXPECT_EQ(first.BasePenWidth(), 100);
  EXPECT_EQ(first.FontName(), "Arial");
  EXPECT_EQ(first.BaseFontHeight(), 10000);
  EXPECT_TRUE(first.Fill());
  EXPECT_TRUE(first.Embeded());
  EXPECT_EQ(first.ImageType(), TQZLImgType::itNone);

  TPNDLayer& named = TPNDLayer::Create(*doc, "Red", 0xFF0000FF, 0xFF00FF00);
  EXPECT_EQ(named.Color(), 0xFF0000FFu);
  EXPECT_EQ(named.BackColor(), 0xFF00FF00u);
  // An empty name is refused before anything is stored, so the old name is still there after the
  // exception.
  EXPECT_THROW(named.SetName(""), EPondari);
  EXPECT_EQ(named.Name(), "Red");
  named.SetPenWidth(0.35f);
  EXPECT_EQ(named.BasePenWidth(), 350);
  named.SetFontHeight(4.2f);
  EXPECT_EQ(named.BaseFontHeight(), 4200);
}

TEST(Layer, PictureMarginsClampToTheLabel) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();  // 60 x 35 mm, millimetres
  TPNDLayer& layer = doc->LayerAt(0);
  struct Case {
    float value;
    int32_t left;  // against the width
    int32_t top;   // against the height
  };
  // A margin is kept from 0 up to and including the full side it is measured against. Beyond that
  // it becomes half the side, not the whole, and a negative one becomes 0. So 60 fits the width
  // exactly and stays 60000, but exceeds the height of 35 and gives 35000 / 2 = 17500.
  const Case cases[] = {{5, 5000, 5000}, {500, 30000, 17500}, {-3, 0, 0}, {60, 60000, 17500}, {35, 35000, 35000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    layer.SetImgMarLeft(c.value);
    layer.SetImgMarRight(c.value);
    layer.SetImgMarTop(c.value);
    layer.SetImgMarBottom(c.value);
    EXPECT_EQ(layer.BaseImgMarLeft(), c.left);
    EXPECT_EQ(layer.BaseImgMarRight(), c.left);
    EXPECT_EQ(layer.BaseImgMarTop(), c.top);
    EXPECT_EQ(layer.BaseImgMarBottom(), c.top);
  }
  layer.SetImgMarLeft(5);
  // The call before brings the margin from the loop's last value, 35, to 5. With the flag cleared
  // here, the next call can set it again only if storing an equal value counts as a change.
  doc->SetModified(false);
  layer.SetImgMarLeft(5);
  EXPECT_FALSE(doc->Modified());

  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->SetUnits(TQZLUnits::unM);  // margins read metres as millimetres
  // Taken as real metres, 4 would be 4,000,000 base units. The result of 4000 shows the millimetre
  // factor, and the getter divides by the same factor to give 4 back.
  layer.SetImgMarTop(4);
  EXPECT_EQ(layer.BaseImgMarTop(), 4000);
  EXPECT_FLOAT_EQ(layer.ImgMarTop(), 4.0f);
}

TEST(Layer, OptionsRefuseBothBackgroundsAndFindTheBackgroundLayer) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer& first = doc->LayerAt(0);
  TPNDLayer& second = TPNDLayer::Create(*doc);
  const TQZLayerOpts before = second.Options();
  // The message text is part of what is checked, so the exception is caught by hand. The failure
  // line after the call reports the case where nothing is thrown.
  try {
    second.SetOptions({Op::lopVisible, Op::lopImage, Op::lopMap});
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOpException& e) {
    EXPECT_STREQ(e.what(), "You cannot select lopImage and lopMap simultaneously");
  }
  // The refusal leaves the earlier options in force. Neither layer has a picture or map option at
  // this point, hence the index of -1 for no background.
  EXPECT_EQ(second.Options(), before);
  EXPECT_EQ(doc->IdxLayerBack(), -1);

  first.SetOptions({Op::lopVisible, Op::lopImage});
  // This index counts from 1, unlike LayerAt: the layer at position 0 answers 1, and the second
  // layer answers 2 below.
  EXPECT_EQ(doc->IdxLayerBack(), 1);
  EXPECT_TRUE(doc->NeedReadImage());
  second.SetOptions({Op::lopVisible, Op::lopMap});
  EXPECT_EQ(doc->IdxLayerBack(), 2);  // the last one that qualifies
  second.SetOptions({Op::lopMap});    // hidden layers do not count
  // The second layer still has its map option but is no longer visible, so the search falls back
  // to the first layer.
  EXPECT_EQ(doc->IdxLayerBack(), 1);
}

TEST(Layer, PictureFileIsCopiedIntoTheImageFolderOnce) {
  const std::string src = Scratch("layer_src");
  const std::string images = Scratch("layer_images");
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->ImageFolder = images;
  TPNDLayer& layer = doc->LayerAt(0);

  struct Case {
    const char* name;
    TQZLImgType type;
  };
  // The type follows from the extension alone, in upper or lower case. PNG and GIF are told apart,
  // and the other names here, even one without an extension, count as JPEG. The files hold plain
  // text, so their content plays no part.
  const Case cases[] = {{"a.png", TQZLImgType::itPng}, {"b.PNG", TQZLImgType::itPng}, {"c.Gif", TQZLImgType::itGif},
                        {"d.jpg", TQZLImgType::itJpeg}, {"e.bmp", TQZLImgType::itJpeg}, {"f", TQZLImgType::itJpeg}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = src + "/" + c.name;
    test::WriteFileBytes(path, std::string("picture ") + c.name);
    layer.SetFileImgSize(3);
    layer.SetFileImg(path);
    EXPECT_EQ(layer.FileImg(), c.name);
    EXPECT_EQ(layer.ImageType(), c.type);
    EXPECT_TRUE(layer.ImageBytes().empty());  // the folder holds the picture now
    EXPECT_EQ(test::ReadFileBytes(images + "/" + c.name), std::string("picture ") + c.name);
  }

  // A file of the same name already in the folder is kept, from whichever folder the new one comes.
  test::WriteFileBytes(images + "/keep.png", "old");
  test::WriteFileBytes(src + "/keep.png", "new");
  layer.SetFileImg(src + "/keep.png");
  // The layer takes the name although the copy was skipped, so it now refers to the older picture
  // in the folder.
  EXPECT_EQ(test::ReadFileBytes(images + "/keep.png"), "old");
  EXPECT_EQ(layer.FileImg(), "keep.png");
  // This file was put there by the first case of the loop above.
  layer.SetFileImg(images + "/a.png");  // the folder's own file: nothing to copy
  EXPECT_EQ(layer.FileImg(), "a.png");
}

TEST(Layer, FailedPictureCopyKeepsTheEmbeddedPicture) {
  const std::string images = Scratch("layer_fail_images");
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->ImageFolder = images;
  TPNDLayer& layer = doc->LayerAt(0);
  layer.SetImageBytes({1, 2, 3});

  // First failure: the source does not exist.
  EXPECT_THROW(layer.SetFileImg(images + "/missing/nothing.png"), EFileNotFoundException);
  const std::string src = Scratch("layer_fail_src") + "/pic.gif";
  // Second failure: the source exists now, but the image folder does not, so it is the writing
  // side that fails.
  test::WriteFileBytes(src, "GIF89a");
  doc->ImageFolder = images + "/no_such_folder";
  EXPECT_THROW(layer.SetFileImg(src), EPondari);

  // Both failures are checked together. Bytes, name and type may change only once the copy has
  // succeeded; a type set too early would show as GIF here.
  EXPECT_EQ(layer.ImageBytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(layer.FileImg(), "");
  EXPECT_EQ(layer.ImageType(), TQZLImgType::itNone);
  layer.SetFileImg("");  // nothing happens for an empty name
  EXPECT_EQ(layer.ImageBytes().size(), 3u);
}

TEST(Layer, AssignSkipsStrikeoutImageTypeAndBytes) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  auto other = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer& source = TPNDLayer::Create(*other, "Source", 0xFF112233, 0xFF445566);
  source.SetStrikeout(true);
  source.SetItalic(true);
  source.SetImageBytes({9, 9});
  source.SetMapLatitude(41.5);
  source.SetOptions({Op::lopVisible, Op::lopImage});
  // A new layer is embedded, so the false found in the target below can only have come from the
  // source.
  source.SetEmbeded(false);
  source.SetImgMarLeft(2);

  TPNDLayer& target = doc->LayerAt(0);
  target.Assign(source);
  EXPECT_EQ(target.Name(), "Source");
  EXPECT_EQ(target.Color(), 0xFF112233u);
  EXPECT_TRUE(target.Italic());
  EXPECT_FALSE(target.Embeded());
  EXPECT_EQ(target.Options(), source.Options());
  EXPECT_EQ(target.BaseImgMarLeft(), 2000);
  EXPECT_DOUBLE_EQ(target.MapLatitude(), 41.5);
  // The source had strikeout set and two picture bytes, so false and empty here mean that they
  // were passed over, not that there was nothing to copy.
  EXPECT_FALSE(target.Strikeout());
  EXPECT_TRUE(target.ImageBytes().empty());
  EXPECT_EQ(&target.Owner(), doc.get());  // stays in its own document
}

// A layer with both background blocks filled in; aOptions picks which ones are written.
TPNDLayer& RichLayer(TPNDBaseLabel& aDoc, TQZLayerOpts aOptions) {
  // Each call adds one more layer to the document, which owns it; the reference stays usable while
  // further layers are added. The name ends in a character of three UTF-8 bytes, so its length in
  // bytes differs from its length in characters.
  TPNDLayer& l = TPNDLayer::Create(aDoc, "Back \xE2\x82\xAC", 0x80FF0000, 0xFF0000FF);
  l.SetBold(true);
  l.SetUnderline(true);
  l.SetStrikeout(true);
  l.SetFontName("DejaVu Sans");
  l.SetFontHeight(3.5f);
  l.SetFontColor(0xFF00FF00);
  l.SetZPos(7);
  l.SetPenWidth(0.25f);
  l.SetLineType(TQZLineType::ii31);
  l.SetFill(false);
  l.SetPrintImg(true);
  // The four margins differ, so that two of them swapped by a reader or writer would be noticed.
  // All lie inside the 60 x 35 mm label and pass the clamp unchanged.
  l.SetImgMarLeft(1);
  l.SetImgMarTop(2);
  l.SetImgMarBottom(3);
  l.SetImgMarRight(4);
  l.SetMapZoom(12);
  l.SetMapProvider(TQZLMapProvider::mpCartoVoyager);
  l.SetMapLatitude(40.4167754);
  l.SetMapLongitude(-3.7037902);
  l.SetShowMapCenter(true);
  std::vector<uint8_t> bytes(100);
  // The values wrap at 256: index 36 gives 252 and index 37 gives 259 - 256 = 3. The picture thus
  // holds zero and bytes above 127, which text handling could spoil.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  l.SetImageBytes(bytes);
  l.SetOptions(aOptions);
  return l;
}

TEST(Layer, StreamRecordRoundTripsWithItsConditionalBlocks) {
  const TQZLayerOpts image{Op::lopVisible, Op::lopImage, Op::lopPrintBack};
  const TQZLayerOpts map{Op::lopVisible, Op::lopMap, Op::lopExportBack};
  const TQZLayerOpts plain{Op::lopVisible, Op::lopBox};
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  size_t plainSize = 0;
  for (const TQZLayerOpts& options : {plain, image, map}) {
    SCOPED_TRACE(options.Bits());
    const std::string bytes = Record(RichLayer(*doc, options));
    // The record without picture and map is the base from which the block sizes below are
    // measured.
    if (options == plain) plainSize = bytes.size();
    TPNDLayer& back = TPNDLayer::Create(*doc);
    TBinaryReader r(bytes);
    back.ReadData(3200, r);
    // The reader must take exactly the blocks that the options in the record announce. Anything
    // left over means that it skipped a block the writer had put in.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(Record(back), bytes);
    EXPECT_TRUE(back.Strikeout());
  }
  // The picture block: name, flags, margins, then the 100 bytes with their count.
  const std::string withImage = Record(RichLayer(*doc, image));
  // No file name was set, so the name is a single length byte. The 16 are four Int32 margins and
  // the 4 is the byte count, which makes 125 bytes more than the plain record.
  EXPECT_EQ(withImage.size(), plainSize + 1 + 1 + 2 + 1 + 16 + 4 + 100);
  const std::string withMap = Record(RichLayer(*doc, map));
  // A map layer writes the picture block as well. Its own fields add 23 bytes, placed between the
  // margins and the picture count.
  EXPECT_EQ(withMap.size(), withImage.size() + 2 + 4 + 8 + 8 + 1);

  // Not embedded: the count is 0 and no bytes follow; reading keeps the layer's own bytes.
  TPNDLayer& linked = RichLayer(*doc, image);
  linked.SetEmbeded(false);
  const std::string linkedBytes = Record(linked);
  EXPECT_EQ(linkedBytes.size(), plainSize + 1 + 1 + 2 + 1 + 16 + 4);
  TPNDLayer& reader = TPNDLayer::Create(*doc);
  // The one byte put in beforehand tells the two outcomes apart: a reader that took the zero count
  // as an empty picture would clear it.
  reader.SetImageBytes({5});
  TBinaryReader r(linkedBytes);
  reader.ReadData(3200, r);
  EXPECT_EQ(reader.ImageBytes(), (std::vector<uint8_t>{5}));
}

// The record reader keeps the margins' setter range, so that a record and its JSON object read the
// same (negative margins had stayed negative from a record and read as 0 from JSON).
TEST(Layer, RecordPictureMarginsKeepTheSettersRange) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();  // 60 x 35 mm
  TPNDLayer& source = RichLayer(*doc, {Op::lopVisible, Op::lopImage});
  source.SetEmbeded(false);
  std::string bytes = Record(source);
  // Not embedded, the record ends with the four margins and a zero picture count.
  const int32_t stored[4] = {-1610547250, 90000, 20000, 61000};  // left, top, bottom, right
  // The offset of 20 is 16 bytes of margins plus the 4 of the count. The setters cannot produce
  // these values, so they are patched straight into the record.
  std::memcpy(bytes.data() + bytes.size() - 20, stored, sizeof stored);
  TPNDLayer& back = TPNDLayer::Create(*doc);
  TBinaryReader r(bytes);
  back.ReadData(3200, r);
  EXPECT_EQ(back.BaseImgMarLeft(), 0);
  // 90000 exceeds the height of 35000 and becomes half of it. The bottom margin of 20000 fits and
  // stays, while 61000 is just over the width of 60000 and becomes 30000. The limits come from the
  // document that owns the reading layer.
  EXPECT_EQ(back.BaseImgMarTop(), 17500);
  EXPECT_EQ(back.BaseImgMarBottom(), 20000);
  EXPECT_EQ(back.BaseImgMarRight(), 30000);
  json layers = json::array();
  back.WriteJson(layers);
  TPNDLayer& fromJson = TPNDLayer::Create(*doc);
  fromJson.ReadJson(3200, layers[0]);
  // The margins are in range after the first read, so the JSON reader has nothing left to clamp
  // and both layers must give the same bytes.
  EXPECT_EQ(Record(fromJson), Record(back));
}

TEST(Layer, MalformedRecordsLeaveTheLayerAsItWas) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  const std::string good = Record(RichLayer(*doc, {Op::lopVisible, Op::lopMap}));
  TPNDLayer& target = TPNDLayer::Create(*doc, "Target", 0xFF000001, 0xFF000002);
  const std::string before = Record(target);

  // Every cut from an empty record to one byte short of the full one must be refused. The full
  // length is left out, as that read would succeed and change the target.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TBinaryReader r(std::string_view(good).substr(0, cut));
    EXPECT_THROW(target.ReadData(3200, r), EReadError) << cut;
  }
  // The byte count says more than follows.
  std::string tooMany = good;
  const size_t countAt = good.size() - 100 - 4;
  // The count is stored low byte first, so this turns 100 into 101, one byte more than the record
  // has left.
  tooMany[countAt] = 101;
  TBinaryReader r1(tooMany);
  EXPECT_THROW(target.ReadData(3200, r1), EReadError);
  std::string negative = good;
  // The highest byte of the count carries the sign, so the count becomes negative.
  negative[countAt + 3] = '\x80';
  TBinaryReader r2(negative);
  EXPECT_THROW(target.ReadData(3200, r2), EReadError);
  // The map provider just before the coordinates, out of range.
  std::string provider = good;
  // Going back from the count come one flag byte, two coordinates of 8 bytes and the 4-byte
  // provider, 21 bytes in all. The helper's provider is 13, the last valid value, so 14 is the
  // first one refused.
  provider[countAt - 1 - 8 - 8 - 4] = 14;
  TBinaryReader r3(provider);
  EXPECT_THROW(target.ReadData(3200, r3), ERangeError);
  // One comparison is enough for all the failed reads, since nothing in between puts the target
  // back: a field stored before an exception would still differ here.
  EXPECT_EQ(Record(target), before);
}

TEST(Layer, JsonWritesImageOrMappingAndReadsBack) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  json layers = json::array();
  // WriteJson appends to the array, so the map layer is element 0, the picture layer element 1 and
  // the default layer element 2.
  RichLayer(*doc, {Op::lopVisible, Op::lopMap}).WriteJson(layers);
  RichLayer(*doc, {Op::lopVisible, Op::lopImage}).WriteJson(layers);
  doc->LayerAt(0).WriteJson(layers);
  ASSERT_EQ(layers.size(), 3u);

  const json& map = layers[0];
  EXPECT_TRUE(map.contains("Mapping"));
  EXPECT_FALSE(map.contains("Image"));
  EXPECT_EQ(map["Mapping"]["Latitude"], 40.4167754);
  EXPECT_EQ(map["Mapping"]["Provider"], 13);
  // The JSON type keeps insertion order, so comparing the text fixes the order of the keys as well
  // as their values.
  EXPECT_EQ(map["Options"].dump(),
            R"({"Visible":true,"Print":false,"Selectable":false,"Export":false,"Box":false,"Image":false,)"
            R"("Map":true,"PrintBack":false,"ExportBack":false})");
  EXPECT_EQ(layers[1]["Image"]["ImgMarRight"], 4.0);
  EXPECT_EQ(layers[1]["Font"]["FontHeight"], 3.5);
  EXPECT_EQ(layers[1]["PenWidth"], 0.25);
  EXPECT_FALSE(layers[2].contains("Image"));
  EXPECT_FALSE(layers[2].contains("Mapping"));

  std::vector<std::string> keys;
  for (const auto& [key, value] : layers[1].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Name", "Color", "BackColor", "Fill", "ZPos", "Options", "Image", "Font",
                                            "LineType", "PenWidth"}));

  // 100 bytes are 136 Base64 characters: one line of 76, CR LF, the rest.
  const std::string img = layers[1]["Image"]["Img"];
  // 100 bytes make 34 groups of three, the last one padded, and 34 x 4 = 136. The total of 138
  // leaves room for one line break, so none follows the last line.
  ASSERT_EQ(img.size(), 138u);
  EXPECT_EQ(img.substr(76, 2), "\r\n");

  for (size_t i = 0; i < 2; ++i) {
    TPNDLayer& back = TPNDLayer::Create(*doc);
    back.ReadJson(3200, layers[i]);
    // The two filled layers sit after the default one, at positions 1 and 2, and the layers made
    // in this loop are added behind them. The record of a map layer includes margins and picture
    // bytes, so its JSON has to bring those back too, although it has no Image key.
    EXPECT_EQ(Record(back), Record(doc->LayerAt(static_cast<int>(i) + 1))) << i;
  }
}

TEST(Layer, MalformedJsonLeavesTheLayerAsItWas) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  json layers = json::array();
  RichLayer(*doc, {Op::lopVisible, Op::lopImage}).WriteJson(layers);
  TPNDLayer& target = doc->LayerAt(0);
  const std::string before = Record(target);
  // Each copy carries a single defect and is otherwise readable, so a reader that stored fields as
  // it went would leave some of them in the target.
  json badImg = layers[0];
  badImg["Image"]["Img"] = "not base64!";
  json badType = layers[0];
  badType["Image"]["ImageType"] = 4;
  json badZ = layers[0];
  badZ["ZPos"] = 70000;
  json badLine = layers[0];
  badLine["LineType"] = 12;
  for (const json& bad : {badImg, badType, badZ, badLine}) {
    // Exceptions derived from EPondari are accepted as well, so the kind of error is left open.
    EXPECT_THROW(target.ReadJson(3200, bad), EPondari);
    EXPECT_EQ(Record(target), before);
  }
}

// An item with a font, to see what SetValues hands over.
class TFontItem : public test::TTestItem, public IQZLFont {
 public:
  // SetValues can reach the font through the IQZLFont interface. The setters below write straight
  // to public fields and record no undo step, so a test sees exactly what was handed over.
  TFontItem(TPNDBaseLabel& aOwner, bool aPreview) : TTestItem(aOwner, aPreview, TQZLItemType::itText) {}
  float GetInterline() const override { return 1; }
  std::string GetFontName() const override { return name; }
  float GetFontHeight() const override { return height; }
  bool GetBold() const override { return bold; }
  bool GetItalic() const override { return italic; }
  bool GetUnderline() const override { return underline; }
  TAlphaColor GetFontColor() const override { return color; }
  void SetFontName(const std::string& v) override { name = v; }
  void SetFontColor(TAlphaColor v) override { color = v; }
  void SetFontHeight(float v) override { height = v; }
  void SetInterline(float) override {}
  void SetBold(bool v) override { bold = v; }
  void SetItalic(bool v) override { italic = v; }
  void SetUnderline(bool v) override { underline = v; }
  void SetStrikeout(bool v) override { strikeout = v; }
  // The fields start empty, zero or false, which marks an item that no push has reached.
  std::string name;
  float height = 0;
  bool bold = false, italic = false, underline = false, strikeout = false;
  TAlphaColor color = 0;
};

TEST(Layer, SetValuesPushesTheFontToItemsOnTheLayerOnly) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDLayer& layer = doc->LayerAt(0);
  TPNDLayer& other = TPNDLayer::Create(*doc);
  TFontItem& mine = TPNDBaseItem::Create<TFontItem>(*doc, false);
  TFontItem& theirs = TPNDBaseItem::Create<TFontItem>(*doc, false);
  // The other item stays on the first layer, where new items start.
  theirs.SetLayer(&other);
  layer.SetFontName("DejaVu Serif");
  layer.SetFontHeight(6);
  layer.SetBold(true);
  layer.SetStrikeout(true);
  layer.SetFontColor(0xFF123456);

  // The group number is read just before the push, so the difference of 1 below belongs to
  // SetValues alone.
  const int32_t group = doc->UndoGroupID();
  layer.SetValues();
  EXPECT_EQ(doc->UndoGroupID(), group + 1);  // one bracket, one undo group
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  EXPECT_EQ(mine.name, "DejaVu Serif");
  EXPECT_FLOAT_EQ(mine.height, 6);
  EXPECT_TRUE(mine.bold);
  EXPECT_FALSE(mine.strikeout);  // not pushed
  EXPECT_EQ(mine.color, 0xFF123456u);
  EXPECT_EQ(theirs.name, "");

  // The second argument pushes this one colour at once, without SetValues.
  layer.SetFontColor(0xFF654321, true);
  EXPECT_EQ(mine.color, 0xFF654321u);
  EXPECT_EQ(theirs.color, 0u);
  layer.SetFontColor(0xFF000000);  // the property setter only stores
  EXPECT_EQ(mine.color, 0xFF654321u);
}

TEST(Layer, SetValuesPushesColourPenAndBackColourAsOneUndoStep) {
  auto doc = TPNDBaseLabel::Create<test::TItemLabel>();
  // The document must record undo steps for the Undo call below to have something to take back.
  doc->SetOptions({TPondariOption::loUndoRedo});
  TPNDLayer& layer = doc->LayerAt(0);
  test::TTest2DItem& rect = TPNDBaseItem::Create<test::TTest2DItem>(*doc, false);
  TFontItem& text = TPNDBaseItem::Create<TFontItem>(*doc, false);
  // The two items start with different colours, so undo has to restore a value for each item
  // rather than one common colour.
  rect.SetColor(0xFF000001);
  text.SetColor(0xFF000002);
  layer.SetColor(0xFF0000FF);
  layer.SetPenWidth(0.7f);
  layer.SetBackColor(0xFFEEDDCC);

  layer.SetValues();
  EXPECT_EQ(rect.GetColor(), 0xFF0000FFu);
  EXPECT_EQ(rect.BasePenWidth(), 700);
  EXPECT_EQ(rect.GetBackColor(), 0xFFEEDDCCu);
  EXPECT_EQ(text.GetColor(), 0xFF0000FFu);
  EXPECT_EQ(text.BasePenWidth(), 700);

  // The colours were recorded in one group; pen width and back colour were stored unrecorded.
  doc->Undo();
  // A single Undo brings back both items. Had the push opened a group for each item, one of them
  // would still have the layer's colour.
  EXPECT_EQ(rect.GetColor(), 0xFF000001u);
  EXPECT_EQ(text.GetColor(), 0xFF000002u);
  EXPECT_EQ(rect.BasePenWidth(), 700);
  EXPECT_EQ(rect.GetBackColor(), 0xFFEEDDCCu);
}

TEST(Layer, ColourPushesReachTheirFacetsOnly) {
  auto doc = TPNDBaseLabel::Create<test::TItemLabel>();
  TPNDLayer& layer = doc->LayerAt(0);
  test::TTest2DItem& rect = TPNDBaseItem::Create<test::TTest2DItem>(*doc, false);
  TFontItem& text = TPNDBaseItem::Create<TFontItem>(*doc, false);
  layer.SetBackColor(0xFF445566, true);
  EXPECT_EQ(rect.GetBackColor(), 0xFF445566u);
  layer.SetColor(0xFF111111, true);
  EXPECT_EQ(rect.GetColor(), 0xFF111111u);
  EXPECT_EQ(text.GetColor(), 0xFF111111u);
  // The item's own colour and its font colour are separate values; this field is written by
  // SetFontColor, which the two pushes above do not call.
  EXPECT_EQ(text.color, 0u);  // the font colour is a push of its own
}

// An editor whose repaint handler fails: the failure of the push's closing change must reach the
// caller, and the document must not stay inside the push's update bracket.
TEST(Layer, FailingObserverAtTheEndOfAPushIsReportedAndTheBracketIsClosed) {
  struct TFailingEditor : IQZObserver {
    uint8_t ObserverKind() const override { return 0; }
    void DocChanged(uint8_t aKind, const TQZChangeValue&) override {
      // Other kinds of change pass quietly, so the push gets as far as its closing notification
      // before it fails.
      if (aKind == 6) throw EPondari("repaint failed");
    }
  } editor;
  // Declared after the editor, the document is destroyed first, so the observer outlives the
  // document it is attached to.
  auto doc = TPNDBaseLabel::Create<test::TItemLabel>();
  TPNDLayer& layer = doc->LayerAt(0);
  test::TTest2DItem& rect = TPNDBaseItem::Create<test::TTest2DItem>(*doc, false);
  doc->Attach(&editor);

  EXPECT_THROW(layer.SetColor(0xFF111111, true), EPondari);
  // The exception does not roll the push back: the item keeps the new colour although the caller
  // sees a failure.
  EXPECT_EQ(rect.GetColor(), 0xFF111111u);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  // Undo group numbering must also be running again, or later edits would fall into the group of
  // the failed push.
  EXPECT_TRUE(doc->UndoGroupAdvancing());
  layer.SetColor(0xFF222222);  // stores only; SetValues pushes it
  // A second failing push, now through SetValues, shows that the document still works after the
  // first and that this path closes its bracket too.
  EXPECT_THROW(layer.SetValues(), EPondari);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  doc->Detach(&editor);
}

}  // namespace
}  // namespace pnd
