/*
 * Tests the background surface and the settings block that a document hands out through BackSurf()
 * and Settings(): what their setters store, which changes reach an observer, and how both survive
 * a binary record and a JSON object. The writers put their block under a key of its own,
 * "BackSurface" or "Settings", while the readers expect the inner object. Setters correct a value
 * that doesn't fit, whereas the surface's readers store a style as it comes or throw when it is
 * out of range.
 */
#include "document/back_surface.h"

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

using json = nlohmann::ordered_json;
using test::TRecordingObserver;
using test::TTestLabel;
using B = TQZLBackStyle;

// Four bytes are enough, because the tests need a file that exists and not a picture that can be
// decoded. Each call rewrites the same path.
std::string ExistingImage() {
  const std::string path = std::string(PONDARI_TEST_TMP) + "/back.png";
  test::WriteFileBytes(path, "\x89PNG");
  return path;
}

TEST(BackSurface, StyleFollowsImageAndShape) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDBackSurf& b = doc->BackSurf();
  struct Case {
    TPondariType shape;
    bool withFile;
    B style;
    B stored;
  };
  // A style that doesn't suit the document is stored as biNone: biImage needs an existing file,
  // biHalf1 is turned down on a rectangle and biGradVer on a circle.
  const Case cases[] = {
      {TPondariType::ltRect, false, B::biImage, B::biNone},    {TPondariType::ltRect, true, B::biImage, B::biImage},
      {TPondariType::ltRect, false, B::biHalf1, B::biNone},    {TPondariType::ltCircle, false, B::biHalf1, B::biHalf1},
      {TPondariType::ltCircle, false, B::biGradVer, B::biNone}, {TPondariType::ltRect, false, B::biGradVer, B::biGradVer},
      {TPondariType::ltCircle, false, B::biGraCircle, B::biGraCircle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // Shape and file must be in place before the style, which is judged against them when it is
    // set. The reset to biNone keeps the previous row's style from passing for this row's result.
    doc->Measure().SetLabelType(c.shape);
    b.SetFileImage(c.withFile ? ExistingImage() : "");
    b.SetStyle(B::biNone);
    doc->SetModified(false);
    b.SetStyle(c.style);
    EXPECT_EQ(b.Style(), c.stored);
    // The document counts as modified even when the style falls back to the biNone it already had.
    EXPECT_TRUE(doc->Modified());
  }
}

TEST(BackSurface, AlignmentMarksAreClampedToTheLabel) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();
  TPNDBackSurf& b = doc->BackSurf();
  b.SetAlignX(100);  // mm, label 60 mm wide
  // 100 mm would be 100000 base units; the mark stops at the label's edge, 60000.
  EXPECT_EQ(b.BaseAlignX(), 60000);
  b.SetAlignY(-2);
  EXPECT_EQ(b.BaseAlignY(), 0);
  EXPECT_TRUE(editor.got.empty());  // marks hidden: nothing to repaint
  b.SetShowAlign(true);
  b.SetAlignY(10);
  EXPECT_EQ(b.BaseAlignY(), 10000);
  // One notice comes from showing the marks and one from moving a mark while they are visible.
  EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckAlignMarks)), 2);
  b.SetColor(0xFF00FF00);
  EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckBackColor)), 1);
}

TEST(BackSurface, MissingImageFileIsDroppedByJsonButKeptByTheStream) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDBackSurf& b = doc->BackSurf();
  const std::string existing = ExistingImage();
  b.SetFileImage(existing);
  EXPECT_EQ(b.FileImage(), existing);
  b.SetFileImage("/no/such/picture.png");
  EXPECT_EQ(b.FileImage(), "");

  // Neither reader checks anything but the JSON one's file: the stream keeps the name.
  auto source = TPNDBaseLabel::Create<TTestLabel>();
  source->BackSurf().SetColor(0x80102030);
  source->BackSurf().SetToColor(0xFF405060);
  source->BackSurf().SetPrint(true);
  source->BackSurf().SetFileImage(existing);
  source->BackSurf().SetStyle(B::biImage);
  json j = json::object();
  source->BackSurf().WriteJson(j);
  // The name is swapped after writing because SetFileImage would have dropped it. This way the
  // reader itself meets a missing file.
  j["BackSurface"]["FileNameImg"] = "/no/such/picture.png";
  b.ReadJson(3200, j["BackSurface"]);
  EXPECT_EQ(b.FileImage(), "");
  EXPECT_EQ(b.Style(), B::biImage);  // stored as it comes
  EXPECT_EQ(b.Color(), 0x80102030u);
  EXPECT_EQ(b.ToColor(), 0xFF405060u);
  EXPECT_TRUE(b.Print());

  // Built by hand in the order the reader expects: file name, two 32-bit values, style, print
  // flag. The order is part of the format, and writing the surface back must reproduce the same
  // bytes.
  TBinaryWriter w;
  w.WriteString("/no/such/picture.png");
  w.WriteUInt32(1);
  w.WriteUInt32(2);
  w.WriteInt32(static_cast<int32_t>(B::biQuarter));
  w.WriteBoolean(true);
  const std::string bytes = w.TakeBytes();
  TBinaryReader r(bytes);
  b.ReadData(3200, r);
  EXPECT_EQ(b.FileImage(), "/no/such/picture.png");
  EXPECT_EQ(b.Style(), B::biQuarter);  // no reset on a rectangular label
  TBinaryWriter again;
  b.WriteData(again);
  EXPECT_EQ(again.Bytes(), bytes);
}

TEST(BackSurface, MalformedBlocksLeaveTheSurfaceAsItWas) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDBackSurf& b = doc->BackSurf();
  TBinaryWriter w;
  w.WriteString("x.png");
  w.WriteUInt32(1);
  w.WriteUInt32(2);
  // The bad style comes after the name and the colours, so the reader has already consumed those
  // when it throws. It may assign nothing until the whole record has been read and checked, or the
  // surface would be left half changed.
  w.WriteInt32(8);  // one past biQuarter
  w.WriteBoolean(true);
  const std::string bytes = w.TakeBytes();
  TBinaryReader r(bytes);
  EXPECT_THROW(b.ReadData(3200, r), ERangeError);
  // Ten bytes end inside the record, well before the style.
  TBinaryReader shortReader(std::string_view(bytes).substr(0, 10));
  EXPECT_THROW(b.ReadData(3200, shortReader), EReadError);
  EXPECT_EQ(b.FileImage(), "");
  EXPECT_EQ(b.Color(), 0xFFFFFFFFu);
  json bad = {{"Color", {{"R", 1}}}, {"Style", -1}};
  EXPECT_THROW(b.ReadJson(3200, bad), ERangeError);
  EXPECT_EQ(b.Color(), 0xFFFFFFFFu);
}

TEST(Settings, SizesHaveMinimaAndReadThroughTheDrawingScale) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDSettings& s = doc->Settings();
  // 0.2 mm would be 200 base units and is raised to the minimum of 500. The link gap may go down
  // to 0.
  s.SetTermSize(0.2f);
  EXPECT_EQ(s.BaseTermSize(), 500);
  s.SetLinkGap(-1);
  EXPECT_EQ(s.BaseLinkGap(), 0);
  s.SetTermSize(3);
  EXPECT_EQ(s.BaseTermSize(), 3000);

  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  doc->Measure().SetDrawScale(10);
  s.SetTermSize(2.5f);
  // The getter divides by the drawing scale but the setter doesn't multiply by it: 2.5 is stored
  // as 2500 and read as 2.5 / 10 = 0.25. Passing a read value back to the setter therefore doesn't
  // restore the stored one.
  EXPECT_FLOAT_EQ(s.TermSize(), 0.25f);
  s.SetTermSize(0.25f);  // 250 base points, raised
  EXPECT_EQ(s.BaseTermSize(), 500);
}

// A record and its JSON object give the same settings: the binary reader keeps the setters' lower
// ends, and the JSON reader takes every micrometre a large size names.
TEST(Settings, ReadersAgreeWithTheSetters) {
  struct Case { int32_t termSize, linkGap; double jsonTermSize; int32_t stored, storedGap, fromJson; };
  // The first row has negative sizes, raised to 500 and 0, and a JSON size of 0.1 mm, raised as
  // well. The second needs double precision: near 1633971.823 a float moves in steps of 0.125 mm
  // and would lose the last digits.
  const Case cases[] = {
      {-1549556829, -1549556829, 0.1, 500, 0, 500},
      {1633971823, 4548978, 1633971.823, 1633971823, 4548978, 1633971823},
  };
  for (const Case& c : cases) {
    TBinaryWriter w;
    w.WriteUInt32(0xFF000000);
    w.WriteUInt32(0xFF000000);
    w.WriteInt32(c.termSize);
    w.WriteInt32(c.linkGap);
    auto doc = TPNDBaseLabel::Create<TTestLabel>();
    TBinaryReader r(w.Bytes());
    doc->Settings().ReadData(3200, r);
    EXPECT_EQ(doc->Settings().BaseTermSize(), c.stored);
    EXPECT_EQ(doc->Settings().BaseLinkGap(), c.storedGap);
    json j = json::object();
    doc->Settings().WriteJson(j);
    // Only the term size is replaced, so the link gap checked below has made the trip through JSON
    // unchanged.
    j["Settings"]["TermSize"] = c.jsonTermSize;
    doc->Settings().ReadJson(3200, j["Settings"]);
    EXPECT_EQ(doc->Settings().BaseTermSize(), c.fromJson);
    EXPECT_EQ(doc->Settings().BaseLinkGap(), c.storedGap);
  }
}

TEST(Settings, BlocksRoundTripAndJsonGoesThroughTheSetters) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDSettings& s = doc->Settings();
  s.SetTermColor(0xFF112233);
  s.SetFillTermColor(0x7F445566);
  s.SetTermSize(1.234f);
  s.SetLinkGap(7);
  TBinaryWriter w;
  s.WriteData(w);
  const std::string bytes = w.TakeBytes();
  // Four fields of four bytes each: two colours, term size and link gap.
  EXPECT_EQ(bytes.size(), 16u);

  auto other = TPNDBaseLabel::Create<TTestLabel>();
  TBinaryReader r(bytes);
  other->Settings().ReadData(3200, r);
  TBinaryWriter again;
  other->Settings().WriteData(again);
  EXPECT_EQ(again.Bytes(), bytes);

  json j = json::object();
  s.WriteJson(j);
  // Colours are split from alpha, red, green and blue bytes, so 0x7F445566 gives R 68, G 85, B 102
  // and A 127. The exact text also relies on ordered_json, which keeps insertion order where plain
  // nlohmann::json sorts its keys.
  EXPECT_EQ(j.dump(), R"({"Settings":{"TermColor":{"R":17,"G":34,"B":51,"A":255},)"
                      R"("FillTermColor":{"R":68,"G":85,"B":102,"A":127},"TermSize":1.234,"LinkGap":7.0}})");
  j["Settings"]["TermSize"] = 0.1;
  auto third = TPNDBaseLabel::Create<TTestLabel>();
  third->Settings().ReadJson(3200, j["Settings"]);
  EXPECT_EQ(third->Settings().BaseTermSize(), 500);
  EXPECT_EQ(third->Settings().BaseLinkGap(), 7000);
  EXPECT_EQ(third->Settings().FillTermColor(), 0x7F445566u);

  // Twelve bytes hold everything but the link gap, the last field, so the reader fails at the end
  // and the gap keeps its 7000.
  TBinaryReader shortReader(std::string_view(bytes).substr(0, 12));
  EXPECT_THROW(third->Settings().ReadData(3200, shortReader), EReadError);
  EXPECT_EQ(third->Settings().BaseLinkGap(), 7000);
}

}  // namespace
}  // namespace pnd
