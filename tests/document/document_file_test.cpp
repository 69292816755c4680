#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/counter.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using test::TTestLabel;

std::unique_ptr<TTestLabel> NewDoc(TQZLEditorMode aMode) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  doc->SetEditorMode(aMode);
  return doc;
}

// The document's own part of the binary form: header and lists.
std::string Own(TPNDBaseLabel& doc) {
  TBinaryWriter w;
  doc.WriteHeader(w);
  doc.WriteLists(w);
  return w.TakeBytes();
}

void ReadOwn(TPNDBaseLabel& doc, const std::string& bytes) {
  TBinaryReader r(bytes);
  doc.ReadHeader(r);
  doc.ReadLists(r);
  EXPECT_EQ(r.Remaining(), 0u);
}

// A document with a second layer, a counter and, in the drawing modes, a second style.
void Fill(TPNDBaseLabel& doc) {
  doc.AddLayer();
  TPNDCounter::Create(doc);
  TPNDDimStyle& s = TPNDDimStyle::Create(doc, "Plan", 0xFF112233, 0xFF445566, true, false);
  s.SetHeadSize(3);
}

TEST(DocumentFile, BothFormsRoundTripInEveryMode) {
  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emDrawing,
                              TQZLEditorMode::emFlowChart, TQZLEditorMode::emInteractive}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto doc = NewDoc(mode);
    Fill(*doc);
    const std::string bytes = Own(*doc);
    const std::string text = doc->GetJsonString(true);
    // The text is written piece by piece: it is the library's own text of the whole DOM, with
    // the empty item list on one line.
    EXPECT_EQ(text, doc->GetJson().dump());
    EXPECT_EQ(doc->GetJsonString(false), doc->GetJson().dump(1, '\t'));

    auto back = NewDoc(TQZLEditorMode::emLabelling);
    ReadOwn(*back, bytes);
    EXPECT_EQ(back->EditorMode(), mode);
    EXPECT_EQ(back->LayersCount(), 2);
    EXPECT_EQ(back->CounterCount(), 1);
    EXPECT_EQ(Own(*back), bytes);

    auto fromJson = NewDoc(TQZLEditorMode::emLabelling);
    fromJson->ReadJson(json::parse(text));
    EXPECT_EQ(fromJson->GetJsonString(true), text);
    EXPECT_EQ(Own(*fromJson), bytes);

    const bool styles = mode == TQZLEditorMode::emDrawing || mode == TQZLEditorMode::emInteractive;
    EXPECT_EQ(json::parse(text).contains("DimStyles"), styles);
    // Labelling and flow-chart files carry no styles: the reader keeps its own first style.
    EXPECT_EQ(back->DimStylesCount(), styles ? 2 : 1);
    if (styles) { EXPECT_EQ(back->DimStyleAt(1).BaseHeadSize(), 3000); }
  }
}

TEST(DocumentFile, JsonMembersInTheirOrder) {
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  const json j = doc->GetJson();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Version", "EditorMode", "Units", "Angle", "Measures", "BackSurface",
                                            "Settings", "PrintInfo", "Data", "Symbols", "Layers", "DimStyles",
                                            "Counters", "Items"}));
  EXPECT_EQ(j["Version"], 3200);
  EXPECT_EQ(j["Layers"].size(), 1u);
  EXPECT_TRUE(j["Items"].is_array());
}

TEST(DocumentFile, AbsentMembersGiveTheDefaultParts) {
  auto doc = NewDoc(TQZLEditorMode::emLabelling);
  Fill(*doc);
  doc->ReadJson(json::parse(R"({"Version": 3200, "EditorMode": 2})"));
  EXPECT_EQ(doc->EditorMode(), TQZLEditorMode::emDrawing);
  EXPECT_EQ(doc->LayersCount(), 1) << "a file without layers gets the default first layer";
  EXPECT_EQ(doc->DimStylesCount(), 1) << "a drawing without styles gets the default style";
  EXPECT_EQ(doc->DimStyleAt(0).ID(), 1);
  EXPECT_EQ(doc->CounterCount(), 0);
}

TEST(DocumentFile, BadInputRaisesClearErrors) {
  struct Case {
    const char* text;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"[1]", "convert"},
      {R"({"EditorMode": 9})", "range"},
      {R"({"Units": 70})", "range"},
      {R"({"Version": 3200, "Angle": 5})", "range"},
      {R"({"Layers": {}})", "convert"},
      {R"({"Measures": 3})", "convert"},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc(TQZLEditorMode::emLabelling);
    const json j = json::parse(c.text);
    const std::string kind = c.kind;
    if (kind == "convert")
      EXPECT_THROW(doc->ReadJson(j), EConvertError) << c.text;
    else if (kind == "range")
      EXPECT_THROW(doc->ReadJson(j), ERangeError) << c.text;
    else
      EXPECT_THROW(doc->ReadJson(j), ENotSupportedException) << c.text;
  }

  // Binary: an editor mode out of range, and a layer count beyond the bytes left.
  auto doc = NewDoc(TQZLEditorMode::emDrawing);
  Fill(*doc);
  std::string bytes = Own(*doc);
  std::string mode = bytes;
  mode[4] = '\x07';
  auto target = NewDoc(TQZLEditorMode::emLabelling);
  TBinaryReader rm(mode);
  EXPECT_THROW(target->ReadHeader(rm), ERangeError);

  TBinaryWriter header;
  doc->WriteHeader(header);
  const size_t listsAt = header.Position();
  std::string counted = bytes;
  counted[listsAt + 3] = '\x7F';
  TBinaryReader rc(counted);
  target->ReadHeader(rc);
  EXPECT_THROW(target->ReadLists(rc), EReadError);

  // Cut at every length: a clear error, never a crash.
  for (size_t n = 0; n < bytes.size(); ++n) {
    auto cut = NewDoc(TQZLEditorMode::emLabelling);
    TBinaryReader r(std::string_view(bytes).substr(0, n));
    EXPECT_ANY_THROW({
      cut->ReadHeader(r);
      cut->ReadLists(r);
    }) << n;
  }
}

}  // namespace
}  // namespace pnd
