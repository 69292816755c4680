// Loading whole documents through the component: both forms come back byte for byte for every
// item kind the creation table knows, a load that fails for any reason leaves the open document
// exactly as it was, and what a load keeps of the open document (print information outside the
// file, value lists) is kept once, not doubled.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/item_creation.h"
#include "component/pondari_vcl.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/print_info.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "render/draw_context.h"
#include "render/text_components.h"
#include "support/document_fixture.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using test::TRecordingObserver;

constexpr TQZLEditorMode kModes[] = {TQZLEditorMode::emLabelling, TQZLEditorMode::emFlowChart,
                                     TQZLEditorMode::emDrawing, TQZLEditorMode::emInteractive};

// A folder of its own per test: the cases of this program run side by side.
fs::path TestDir() {
  const fs::path dir = fs::temp_directory_path() /
                       ("i22-load-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Empty when both byte strings are equal, else where they part and what follows there, so that a
// failure names the field instead of printing two whole documents.
std::string Diff(const std::string& aGot, const std::string& aWant) {
  if (aGot == aWant) return "";
  size_t at = 0;
  while (at < aGot.size() && at < aWant.size() && aGot[at] == aWant[at]) ++at;
  auto window = [at](const std::string& s) {
    std::string out;
    for (size_t i = at; i < s.size() && i < at + 24; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(s[i]));
      out += hex;
    }
    return out;
  };
  return "sizes " + std::to_string(aGot.size()) + "/" + std::to_string(aWant.size()) + ", first difference at " +
         std::to_string(at) + ": got " + window(aGot) + "| want " + window(aWant) + "| before: " +
         aWant.substr(at > 60 ? at - 60 : 0, at > 60 ? 60 : at);
}

// One item of every kind the creation table can create, each from its table row; the codes of
// kinds still to come are returned.
std::vector<int> AddEveryKind(TPondariVCL& aDoc) {
  std::vector<int> pending;
  for (int code = 1; code <= 29; ++code) {
    try {
      TPNDBaseItem* item = CreateItemFromJson(aDoc, TPNDBaseLabel::kFileVersion, json{{"Type", code}});
      EXPECT_NE(item, nullptr) << "code " << code;
    } catch (const ENotSupportedException&) {
      pending.push_back(code);
    }
  }
  // Fields away from the defaults, non-ASCII text among them.
  auto* text = dynamic_cast<TPNDText*>(aDoc.NewText(4000, 5000));
  text->SetText("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5");
  aDoc.NewBarcode(1000, 2000, "CA7893P", TQZLBarType::btCODE39);
  aDoc.NewLine(1000, 2000, 30000, -4000)->SetPenWidth(0.7f);
  return pending;
}

// A document in aMode with every kind, two layers, a counter, and in the modes that keep them a
// second dimension style; in labelling a value list and a question.
std::unique_ptr<TPondariVCL> FullDocument(TQZLEditorMode aMode) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetEditorMode(aMode);
  doc->AddLayer().SetName("Marks");
  TPNDCounter::Create(*doc).SetNumTo(500);
  TPNDDimStyle::Create(*doc, "Fine", 0xFF102030, 0xFF405060, true, false).SetExtGap(2.5f);
  if (aMode == TQZLEditorMode::emLabelling) {
    doc->Data().AddListVal("Size");
    doc->Data().GetListVal(1)->AddValue("XL");
    doc->Data().AddAskVal("Batch");
  }
  doc->PrintInfo().SetRepetition(3);
  doc->PrintInfo().SetCopies(2);
  AddEveryKind(*doc);
  // What the setters queued is measured now, so that the saved bounds are the final ones.
  doc->RecalcQueued();
  return doc;
}

// What a failed load must not change.
struct Snapshot {
  std::string bytes;
  std::string text;
  bool undoEmpty, redoEmpty, modified;
  int32_t undoGroup;
  int selected;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(TPondariVCL& aDoc) {
  return {aDoc.SaveToStream(), aDoc.GetJsonString(true), aDoc.IsUndoEmpty(), aDoc.IsRedoEmpty(),
          aDoc.Modified(),     aDoc.UndoGroupID(),       aDoc.SelectionCount()};
}

TEST(DocumentLoad, EveryKindRoundTripsInEveryMode) {
  {
    auto probe = TPNDBaseLabel::Create<TPondariVCL>();
    const std::vector<int> pending = AddEveryKind(*probe);
    std::string names;
    for (int code : pending) names += std::string(" ") + ItemKindName(static_cast<TQZLItemType>(code));
    RecordProperty("pending_kinds", names);
  }
  for (TQZLEditorMode mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto doc = FullDocument(mode);
    const std::string bytes = doc->SaveToStream();
    const std::string text = doc->GetJsonString(false);

    auto fromBinary = TPNDBaseLabel::Create<TPondariVCL>();
    fromBinary->LoadFromStream(bytes);
    EXPECT_EQ(Diff(fromBinary->SaveToStream(), bytes), "");
    EXPECT_EQ(fromBinary->ItemsCount(), doc->ItemsCount());
    EXPECT_EQ(fromBinary->PrintInfo().Repetition(), 3);

    // "PrintInfo" is written into JSON but never read: a document loading the text keeps its own
    // print information, so only that member may differ.
    auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
    fromJson->LoadFromJson(text);
    json expected = json::parse(text);
    json got = fromJson->GetJson();
    EXPECT_EQ(got["PrintInfo"]["Repetition"], 1);
    expected.erase("PrintInfo");
    got.erase("PrintInfo");
    EXPECT_EQ(Diff(got.dump(1), expected.dump(1)), "");

    // Loading into the document itself: both forms identical, and the value lists not doubled.
    const int lists = doc->Data().NumListVal();
    const int questions = doc->Data().NumQuestions();
    doc->LoadFromStream(bytes);
    doc->LoadFromStream(bytes);
    EXPECT_EQ(Diff(doc->SaveToStream(), bytes), "");
    doc->LoadFromJson(text);
    doc->LoadFromJson(text);
    EXPECT_EQ(Diff(doc->GetJsonString(false), text), "");
    EXPECT_EQ(doc->Data().NumListVal(), lists);
    EXPECT_EQ(doc->Data().NumQuestions(), questions);
    EXPECT_EQ(Diff(doc->SaveToStream(), bytes), "") << "binary after the JSON load";
  }
}

TEST(DocumentLoad, LoadedPartsBelongToTheDocument) {
  // The parts read into the fresh document answer to the document that took them over.
  auto source = FullDocument(TQZLEditorMode::emDrawing);
  const std::string bytes = source->SaveToStream();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  {
    auto scratch = TPNDBaseLabel::Create<TPondariVCL>();
    scratch->LoadFromStream(bytes);
    doc->LoadFromStream(bytes);
  }
  for (int i = 0; i < doc->ItemsCount(); ++i) EXPECT_EQ(&doc->ItemAt(i).QZLab(), doc.get());
  for (int i = 0; i < doc->LayersCount(); ++i) EXPECT_EQ(&doc->LayerAt(i).Owner(), doc.get());
  for (int i = 0; i < doc->DimStylesCount(); ++i) EXPECT_EQ(&doc->DimStyleAt(i).Owner(), doc.get());
  EXPECT_EQ(&doc->GetCounter(1)->Owner(), doc.get());
  EXPECT_EQ(&doc->Data().Owner(), doc.get());
  EXPECT_EQ(&doc->PrintInfo().Owner(), doc.get());
  // Editing after the load works on the loaded items, with undo.
  doc->ItemAt(0).SetPenWidth(1.5f);
  EXPECT_FALSE(doc->IsUndoEmpty());
  doc->Undo();
  EXPECT_EQ(Diff(doc->SaveToStream(), bytes), "");
}

// A document long enough for the save to size its text from the first items, with items of other
// lengths after them: both forms of the text are the library's text of the document's DOM.
TEST(DocumentLoad, LongDocumentTextIsTheLibrarysText) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->SetOptions(TPondariOptions{});
  for (int i = 0; i < 400; ++i) {
    if (i < 200) doc->NewLine(i * 1000, 0, i * 1000 + 500, 700);
    else if (i % 2 == 0) doc->NewPolygon({0, 0, 8000, 0, 6000, 5000, i, i});
    else dynamic_cast<TPNDText&>(*doc->NewText(i * 1000, 0)).SetText(std::string(static_cast<size_t>(i), 'x'));
  }
  doc->RecalcQueued();
  const nlohmann::ordered_json dom = doc->GetJson();
  EXPECT_EQ(Diff(doc->GetJsonString(false), dom.dump(1, '\t')), "");
  EXPECT_EQ(Diff(doc->GetJsonString(true), dom.dump()), "");
}

// A mixed document of the kinds that take a fixed ID when created ("Point") beside others, in a
// document that demands unique IDs: loading either form into such a document gives back every
// stored ID, also where another item holds the kind's fixed ID, and saving the loaded document
// writes the same bytes; the JSON text is the library's own text of the same DOM.
TEST(DocumentLoad, MixedDocumentKeepsItsIDsAndBytes) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  ASSERT_TRUE(doc->Options().Contains(TPondariOption::loUniqueID));
  doc->NewLine(0, 0, 8000, 5000);
  TPNDBaseItem* fixed = doc->NewPoint(1000, 1000);
  ASSERT_EQ(fixed->GetID(), "Point");
  doc->NewPoint(2000, 1000);                                       // the fixed ID is taken: a default one
  doc->NewPolygon({0, 0, 8000, 0, 6000, 5000})->SetID("Polygon");  // the polygon's fixed ID, set by hand
  doc->NewPolygon({0, 0, 9000, 0, 6000, 7000});
  doc->NewRectangle(10000, 0, 8000, 6000)->SetID("Frame");
  dynamic_cast<TPNDText&>(*doc->NewText(0, 20000)).SetText("Item 7");
  doc->NewBarcode(0, 30000, "P100005", TQZLBarType::btCODE128B);
  fixed->SetID("Marker");  // "Point" is free again: a loaded point must still keep its own ID
  doc->NewPoint(3000, 1000)->SetID("Point");
  doc->RecalcQueued();
  std::vector<std::string> ids;
  for (int i = 0; i < doc->ItemsCount(); ++i) ids.push_back(doc->ItemAt(i).GetID());
  const std::string bytes = doc->SaveToStream();
  const std::string text = doc->GetJsonString(false);
  EXPECT_EQ(Diff(text, doc->GetJson().dump(1, '\t')), "");

  auto loadedIDs = [](TPondariVCL& aDoc) {
    std::vector<std::string> out;
    for (int i = 0; i < aDoc.ItemsCount(); ++i) out.push_back(aDoc.ItemAt(i).GetID());
    return out;
  };
  auto fromBinary = TPNDBaseLabel::Create<TPondariVCL>();
  fromBinary->LoadFromStream(bytes);
  EXPECT_EQ(loadedIDs(*fromBinary), ids);
  EXPECT_EQ(Diff(fromBinary->SaveToStream(), bytes), "");
  auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
  fromJson->LoadFromJson(text);
  EXPECT_EQ(loadedIDs(*fromJson), ids);
  EXPECT_EQ(Diff(fromJson->GetJsonString(false), text), "");
  EXPECT_EQ(Diff(fromJson->SaveToStream(), bytes), "");
  // Loading records nothing to undo.
  EXPECT_TRUE(fromBinary->IsUndoEmpty());
  EXPECT_TRUE(fromJson->IsUndoEmpty());

  // A point created afterwards still takes the fixed ID only while no item holds it.
  EXPECT_NE(fromBinary->NewPoint(0, 0)->GetID(), "Point");
  auto fresh = TPNDBaseLabel::Create<TPondariVCL>();
  EXPECT_EQ(fresh->NewPoint(0, 0)->GetID(), "Point");
}

// A connector read from a file is bound to its ends and follows them when they move, whatever the
// document held before the load (nothing, other kinds, or connectors of its own): the loaded
// document, moved as the original is, saves the same text and draws the same picture.
TEST(DocumentLoad, LoadedConnectorsFollowTheirEnds) {
  auto original = TPNDBaseLabel::Create<TPondariVCL>();
  original->SetEditorMode(TQZLEditorMode::emFlowChart);
  TPNDBaseItem* from = original->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
  TPNDBaseItem* to = original->NewFlow(80000, 40000, 20000, 10000, TQZLFlowType::ftProcess);
  original->NewLink(from->InID(), to->InID(), 1, 3, TQZLinkType::ltDirLine);
  dynamic_cast<TPNDText&>(*original->NewText(0, 70000)).SetText("Flow");
  original->RecalcQueued();
  const std::string bytes = original->SaveToStream();
  const std::string text = original->GetJsonString(false);
  const auto moveEnd = [](TPondariVCL& aDoc) {
    aDoc.ClearSelection(false);
    aDoc.AddToSelection(&aDoc.ItemAt(1), false);
    ASSERT_TRUE(aDoc.MoveSelection(15, 25, false, false));
  };
  // The connector's route is no part of either file: the pictures show whether it follows.
  const auto picture = [](const TPondariVCL& aDoc) { return aDoc.SVG(TQZLExportSVG::svCurrentUnit, 1, true); };
  const std::string still = picture(*original);
  const TQZLRect route = original->ItemAt(2).BoundsRect();
  moveEnd(*original);
  const std::string moved = original->GetJsonString(false);
  const std::string movedPicture = picture(*original);
  ASSERT_NE(Diff(moved, text), "");
  const TQZLRect movedRoute = original->ItemAt(2).BoundsRect();
  ASSERT_NE(route.Right, movedRoute.Right);  // the connector itself follows the box

  const std::function<void(TPondariVCL&)> before[] = {
      [](TPondariVCL&) {},
      [](TPondariVCL& d) { d.NewRectangle(0, 0, 5000, 5000); },
      [](TPondariVCL& d) {
        TPNDBaseItem* a = d.NewFlow(0, 0, 20000, 10000, TQZLFlowType::ftProcess);
        TPNDBaseItem* b = d.NewFlow(50000, 0, 20000, 10000, TQZLFlowType::ftProcess);
        d.NewLink(a->InID(), b->InID(), 2, 4, TQZLinkType::ltDirLine);
      },
      [](TPondariVCL& d) {
        TPNDBaseItem* a = d.NewFlow(0, 0, 20000, 10000, TQZLFlowType::ftProcess);
        TPNDBaseItem* b = d.NewFlow(50000, 0, 20000, 10000, TQZLFlowType::ftProcess);
        d.NewLink(a->InID(), b->InID(), 2, 4, TQZLinkType::ltDirLine);
        d.Clear({TQZLClear::cleAll}, false);
      },
  };
  for (size_t b = 0; b < std::size(before); ++b) {
    for (bool binary : {true, false}) {
      SCOPED_TRACE(std::to_string(b) + (binary ? " binary" : " JSON"));
      auto doc = TPNDBaseLabel::Create<TPondariVCL>();
      before[b](*doc);
      if (binary)
        doc->LoadFromStream(bytes);
      else
        doc->LoadFromJson(text);
      EXPECT_EQ(Diff(doc->GetJsonString(false), text), "");
      EXPECT_EQ(Diff(picture(*doc), still), "");
      moveEnd(*doc);
      EXPECT_EQ(Diff(doc->GetJsonString(false), moved), "");
      EXPECT_EQ(Diff(picture(*doc), movedPicture), "");
      EXPECT_EQ(doc->ItemAt(2).BoundsRect().Right, movedRoute.Right);
    }
  }
}

TEST(DocumentLoad, KeepsWhatLivesOutsideTheFile) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->ImageFolder = "pictures";
  doc->SetLayerZOrder(true);
  doc->PrintInfo().SetNumLabs(40);
  doc->DimStyleAt(0).SetName("Own");
  auto labelling = TPNDBaseLabel::Create<TPondariVCL>();
  labelling->NewRectangle(0, 0, 10000, 10000);
  doc->LoadFromStream(labelling->SaveToStream());
  EXPECT_EQ(doc->ImageFolder, "pictures");
  EXPECT_TRUE(doc->LayerZOrder());
  EXPECT_EQ(doc->PrintInfo().NumLabs(), 40);
  EXPECT_EQ(doc->DimStyleAt(0).Name(), "Own") << "labelling files carry no styles";
  EXPECT_EQ(doc->ItemsCount(), 1);
}

TEST(DocumentLoad, FailedLoadLeavesTheDocumentAsItWas) {
  auto source = FullDocument(TQZLEditorMode::emLabelling);
  const std::string bytes = source->SaveToStream();
  const std::string text = source->GetJsonString(false);

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->NewRectangle(1000, 1000, 5000, 5000);
  doc->NewText(2000, 2000);
  doc->ItemAt(0).SetPenWidth(0.9f);  // a step of history
  doc->SetSelection(&doc->ItemAt(1), TQZLItemState::isSelected);
  doc->SetModified(true);
  TRecordingObserver editor(kObserverEditor), view(kObserverView);
  doc->Attach(&editor);
  doc->Attach(&view);
  int undoEvents = 0;
  doc->OnUndoRedoEvent = [&](TObject*, bool, bool) { ++undoEvents; };
  editor.got.clear();
  view.got.clear();
  const Snapshot before = Take(*doc);
  ASSERT_FALSE(before.undoEmpty);

  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_THROW(doc->LoadFromStream(std::string_view(bytes).substr(0, n)), EPondari) << "binary cut at " << n;
  }
  // Every cut of the JSON form fails in its parser before the document is touched, so the cuts
  // near both ends and a prime stride between them cover it; every text cut was quadratic in the
  // size of a document that holds every kind.
  for (size_t n = 0; n < text.size(); n += (n < 512 || n + 512 > text.size()) ? 1 : 97) {
    EXPECT_THROW(doc->LoadFromJson(std::string_view(text).substr(0, n)), EPondari) << "JSON cut at " << n;
  }
  EXPECT_TRUE(Take(*doc) == before);
  EXPECT_TRUE(editor.got.empty());
  EXPECT_TRUE(view.got.empty());
  EXPECT_EQ(undoEvents, 0);

  // The whole file then loads, and only now do the observers hear of it.
  doc->LoadFromStream(bytes);
  EXPECT_EQ(doc->SaveToStream(), bytes);
  EXPECT_FALSE(doc->Modified());
  EXPECT_TRUE(doc->IsUndoEmpty());
  EXPECT_EQ(doc->SelectionCount(), 0);
  EXPECT_EQ(undoEvents, 1);
  EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckUnits)), 1);
  EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckMeasure)), 1);
  doc->Detach(&editor);
  doc->Detach(&view);
}

// A stream of the default document with the given item records appended.
std::string StreamWithItems(const std::vector<std::string>& aRecords) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::string bytes = doc->SaveToStream();
  TBinaryWriter items;
  items.WriteInt32(static_cast<int32_t>(aRecords.size()));
  for (const std::string& r : aRecords) items.WriteBytes(r);
  bytes.resize(bytes.size() - 4);  // the empty item count
  return bytes + items.TakeBytes();
}

std::string PointRecord(int32_t aCode) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TBinaryWriter w;
  doc->NewPoint(3000, 4000)->Write(w);
  std::string record = w.TakeBytes();
  TBinaryWriter code;
  code.WriteInt32(aCode);
  return code.TakeBytes() + record.substr(4);
}

TEST(DocumentLoad, ItemCodes) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  // 129 masks to 1, a point.
  doc->LoadFromStream(StreamWithItems({PointRecord(129)}));
  ASSERT_EQ(doc->ItemsCount(), 1);
  EXPECT_EQ(doc->ItemAt(0).ItemType(), TQZLItemType::itPoint);

  // Codes outside the table stop the load: nothing after them can be read reliably.
  const std::string valid = StreamWithItems({PointRecord(1)});
  for (int32_t code : {0, 30, 127, 128, -128}) {
    const std::string bytes = StreamWithItems({PointRecord(1), PointRecord(code)});
    const size_t offset = valid.size();
    try {
      doc->LoadFromStream(bytes);
      ADD_FAILURE() << "code " << code << " loaded";
    } catch (const EReadError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("code " + std::to_string(code)), std::string::npos) << message;
      EXPECT_NE(message.find("offset " + std::to_string(offset)), std::string::npos) << message;
    }
    EXPECT_EQ(doc->ItemsCount(), 1) << "the document as it was";
  }

  // A count larger than the bytes could hold is refused before anything is created.
  std::string huge = StreamWithItems({});
  huge.replace(huge.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  EXPECT_THROW(doc->LoadFromStream(huge), EReadError);
}

TEST(DocumentLoad, JsonTextForms) {
  auto source = TPNDBaseLabel::Create<TPondariVCL>();
  dynamic_cast<TPNDText*>(source->NewText(1000, 1000))->SetText("\xC3\x9C" "ber \xF0\x9F\x93\xA6");
  source->RecalcQueued();
  const std::string text = source->GetJsonString(false);
  const std::u16string units = Utf8ToUtf16(text);
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char16_t u : units) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  for (const std::string& form : {text, "\xEF\xBB\xBF" + text, le, be}) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromJson(form);
    EXPECT_EQ(Diff(doc->GetJsonString(false), text), "");
  }

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  const std::string before = doc->GetJsonString(true);
  struct Bad {
    const char* name;
    std::string text;
  };
  const Bad bad[] = {
      {"no object", "[1, 2]"},
      {"odd UTF-16", le.substr(0, le.size() - 1)},
      {"items no array", R"({"Items": {"Type": 1}})"},
      {"layers no array", R"({"Layers": 5})"},
      {"huge version", R"({"Version": 1e400})"},
      {"huge units", R"({"Units": 123456789012345678901234567890})"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
      {"deep member", R"({"Measures": )" + std::string(50000, '[') + std::string(50000, ']') + "}"},
      {"invalid UTF-8", "{\"Version\": \"\xC3\x28\"}"},
      {"empty", ""},
  };
  for (const Bad& b : bad) {
    EXPECT_THROW(doc->LoadFromJson(b.text), EPondari) << b.name;
    EXPECT_EQ(doc->GetJsonString(true), before) << b.name;
  }
}

TEST(DocumentLoad, JsonSkipsUnknownTypesAndReadsAbsentKeysAsDefaults) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromJson(R"({"Version": 3200, "EditorMode": 0,
    "Items": [{"Type": 0}, {"Type": 2, "X1": 1.5}, {"Type": 40}, {"Type": 1}]})");
  ASSERT_EQ(doc->ItemsCount(), 2);
  EXPECT_EQ(doc->ItemAt(0).ItemType(), TQZLItemType::itLine);
  EXPECT_EQ(doc->ItemAt(1).ItemType(), TQZLItemType::itPoint);
  // No layers, no styles: the default first layer and style.
  EXPECT_EQ(doc->LayersCount(), 1);
  EXPECT_EQ(doc->DimStylesCount(), 1);

  // A kind still to come is refused by name, never dropped.
  auto probe = TPNDBaseLabel::Create<TPondariVCL>();
  const std::vector<int> pending = AddEveryKind(*probe);
  if (pending.empty()) return;
  const json refused = {{"Items", json::array({json{{"Type", 1}}, json{{"Type", pending.front()}}})}};
  try {
    doc->LoadFromJson(refused.dump());
    ADD_FAILURE() << "a kind still to come was loaded";
  } catch (const ENotSupportedException& e) {
    EXPECT_NE(std::string(e.what()).find(ItemKindName(static_cast<TQZLItemType>(pending.front()))), std::string::npos);
    EXPECT_EQ(doc->ItemsCount(), 2);
  }
}

TEST(DocumentLoad, FilesByExtensionWithoutRegardToCase) {
  const fs::path dir = TestDir();
  auto source = FullDocument(TQZLEditorMode::emDrawing);
  source->SaveToFile((dir / "a.eti").string());
  source->SaveToFile((dir / "a.json").string());
  fs::permissions(dir / "a.eti", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->LoadFromFile((dir / "a.eti").string());
  EXPECT_EQ(Diff(doc->SaveToStream(), source->SaveToStream()), "") << "a read-only file loads";
  auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
  fromJson->LoadFromFile((dir / "a.json").string());
  EXPECT_EQ(fromJson->ItemsCount(), source->ItemsCount());

  // Extensions in any letter case name the same forms.
  fs::copy_file(dir / "a.eti", dir / "b.ETI");
  fs::copy_file(dir / "a.json", dir / "b.Json");
  for (const auto& [name, same] : {std::pair{"b.ETI", doc.get()}, std::pair{"b.Json", fromJson.get()}}) {
    auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
    loaded->LoadFromFile((dir / name).string());
    EXPECT_EQ(Diff(loaded->SaveToStream(), same->SaveToStream()), "") << name;
  }

  // Another extension is refused by name; a missing file is reported as missing whatever its
  // extension. Neither touches the document.
  fs::copy_file(dir / "a.json", dir / "c.txt");
  fs::copy_file(dir / "a.json", dir / "d");
  auto untouched = TPNDBaseLabel::Create<TPondariVCL>();
  untouched->NewPoint(0, 0);
  const struct {
    const char* name;
    std::string message;
  } refused[] = {{"c.txt", "unknown document file type: .txt"},
                 {"d", "unknown document file type: \"" + (dir / "d").string() + "\" has no extension"}};
  for (const auto& r : refused) {
    try {
      untouched->LoadFromFile((dir / r.name).string());
      ADD_FAILURE() << r.name << " loaded";
    } catch (const ENotSupportedException& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
  for (const char* name : {"missing.eti", "missing.json", "missing.JSON", "missing.txt", "missing"})
    EXPECT_THROW(untouched->LoadFromFile((dir / name).string()), EFileNotFoundException) << name;
  // A folder and links in a loop are named for what they are, as a save names them.
  fs::create_directory(dir / "folder.json");
  fs::create_symlink("loop2.eti", dir / "loop1.eti");
  fs::create_symlink("loop1.eti", dir / "loop2.eti");
  const struct {
    const char* name;
    const char* reason;
  } causes[] = {{"folder.json", "Is a directory"},
                {"loop1.eti", "Too many levels of symbolic links (the links form a loop)"},
                {"missing.json", "No such file or directory"}};
  for (const auto& c : causes) {
    const std::string name = (dir / c.name).string();
    try {
      untouched->LoadFromFile(name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EFileNotFoundException& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + name + "\". " + c.reason);
    }
  }
  try {
    untouched->SaveToFile((dir / "loop1.eti").string());
    ADD_FAILURE() << "saved into a loop";
  } catch (const EPondari& e) {
    EXPECT_NE(std::string(e.what()).find(causes[1].reason), std::string::npos) << e.what();
  }
  EXPECT_EQ(untouched->ItemsCount(), 1);
  fs::permissions(dir / "a.eti", fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(DocumentPaste, CopyAndPasteSelection) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDBaseItem* line = doc->NewLine(1000, 2000, 30000, -4000);
  TPNDBaseItem* text = doc->NewText(5000, 5000);
  doc->NewRectangle(0, 0, 1000, 1000);

  // An empty buffer does nothing, the selection stays.
  doc->SetSelection(line, TQZLItemState::isSelected);
  doc->PasteSelection();
  EXPECT_EQ(doc->ItemsCount(), 3);
  EXPECT_EQ(doc->SelectionCount(), 1);

  // The buffer holds the selection in selection order.
  doc->ClearSelection(false);
  doc->SetSelection(text, TQZLItemState::isSelected);
  doc->AddToSelection(line, false);
  doc->CopySelection();
  TBinaryWriter order;
  order.WriteInt32(2);
  text->Write(order);
  line->Write(order);
  const std::string bytes = order.TakeBytes();
  EXPECT_EQ(std::string(doc->CopyBuffer().begin(), doc->CopyBuffer().end()), bytes);

  doc->SetModified(false);
  doc->PasteSelection();
  ASSERT_EQ(doc->ItemsCount(), 5);
  EXPECT_EQ(doc->SelectionCount(), 2) << "the pasted items are the selection";
  EXPECT_TRUE(doc->IsSelected(&doc->ItemAt(3)));
  EXPECT_TRUE(doc->IsSelected(&doc->ItemAt(4)));
  EXPECT_NE(doc->ItemAt(3).InID(), text->InID());
  EXPECT_TRUE(doc->Modified()) << "pasted items are a change to save";

  // A damaged buffer adds nothing and gives the selection back.
  const std::string saved = doc->SaveToStream();
  doc->ClearSelection(false);
  doc->SetSelection(line, TQZLItemState::isSelected);
  for (size_t n = 1; n < bytes.size(); ++n) {
    doc->SetCopyBuffer(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_THROW(doc->PasteSelection(), EPondari) << "cut at " << n;
    EXPECT_EQ(doc->ItemsCount(), 5);
    ASSERT_EQ(doc->SelectionCount(), 1);
    EXPECT_EQ(&doc->GetSelection(1), line);
  }
  // A buffer of no items is no change: unsaved changes stay marked.
  doc->SetCopyBuffer({0, 0, 0, 0});
  doc->SetModified(true);
  doc->PasteSelection();
  EXPECT_TRUE(doc->Modified());
  EXPECT_EQ(doc->ItemsCount(), 5);

  std::string badCode = bytes;
  badCode[4] = 31;
  doc->SetCopyBuffer(std::vector<uint8_t>(badCode.begin(), badCode.end()));
  EXPECT_THROW(doc->PasteSelection(), EReadError);
  EXPECT_EQ(doc->SaveToStream(), saved);
}


// ---- Hostile documents ----

// The first item of aDoc's "Items" that holds aKey.
size_t FirstItemWith(const json& aDoc, const char* aKey) {
  const json& items = aDoc["Items"];
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].contains(aKey)) return i;
  ADD_FAILURE() << "no item holds " << aKey;
  return 0;
}

// Every point of every item at alternating Int64 ends (in millimetres, the document's unit).
void PointsAtTheEnds(json& aDoc) {
  bool high = true;
  for (json& item : aDoc["Items"])
    for (json& point : item["Points"]) {
      point["X"] = high ? 9.3e15 : -9.3e15;
      point["Y"] = high ? -9.3e15 : 9.3e15;
      high = !high;
    }
}

void FiveMillimetrePaperAtLargestScale(json& aDoc) {
  json& m = aDoc["Measures"];
  m["PaperWidth"] = m["PaperHeight"] = m["LabelWidth"] = m["LabelHeight"] = 5.0;
  m["DrawScale"] = INT64_MAX / 5000;
}

// An accepted document's outputs: both saved forms read back to the same bytes, and its SVG, a
// painted picture and a PDF export finish with finite numbers (or the export refuses with its
// error). Any arithmetic fault on the way is a sanitizer report, which fails the test.
void RequireSaneOutputs(TPondariVCL& aDoc, const fs::path& aDir, const std::string& aName) {
  const std::string bytes = aDoc.SaveToStream();
  const std::string text = aDoc.GetJsonString(false);
  auto fromBytes = TPNDBaseLabel::Create<TPondariVCL>();
  fromBytes->LoadFromStream(bytes);
  EXPECT_EQ(Diff(fromBytes->SaveToStream(), bytes), "") << aName;
  auto fromText = TPNDBaseLabel::Create<TPondariVCL>();
  fromText->LoadFromJson(text);
  EXPECT_EQ(Diff(fromText->SaveToStream(), bytes), "") << aName;
  aDoc.SaveToFile((aDir / (aName + ".json")).string());
  aDoc.SaveToFile((aDir / (aName + ".eti")).string());

  const std::string svgFile = (aDir / (aName + ".svg")).string();
  aDoc.SaveSVG(svgFile, TQZLExportSVG::svCurrentUnit, 1, true);
  const std::string svg = aDoc.SVG(TQZLExportSVG::svCurrentUnit, 1, true);
  static const std::regex kNotFinite(R"(="[^"]*\b(nan|inf)\b)", std::regex::icase);
  EXPECT_FALSE(std::regex_search(svg, kNotFinite)) << aName;
  int rc = -1;
  if (test::HaveTool("xmllint")) {
    const std::string lint = test::RunCommand("xmllint --noout '" + svgFile + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << aName << ": " << lint;
  }

  QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
  for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) {
    image.fill(Qt::white);
    test::PaintInto(image, state, aDoc, [&](TPNDDraw& drw) {
      for (int i = 0; i < aDoc.ItemsCount(); ++i) {
        try {
          aDoc.ItemAt(i).DrawElement(drw);
        } catch (const ECodeNotEncodable&) {
          EXPECT_EQ(state, TQZLDrawState::dsExport) << aName << ": the screen shows every code without a message";
        }
      }
    });
  }

  const std::string pdf = (aDir / (aName + ".pdf")).string();
  aDoc.ExportDoc(TQZLExport::exPDF, pdf, 1, 1, 80, false, false, false);
  aDoc.WaitIdle();
  if (aDoc.LastJobError().empty() && test::HaveTool("pdfinfo")) {
    const std::string info = test::RunCommand("pdfinfo '" + pdf + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << aName << ": " << info;
  }
}

// Documents built to be hostile, each loaded through the component: the extreme scale on a 5 mm
// paper, paper and label at their limits and points at the Int64 ends load and give sane output
// in both forms; a member of the wrong kind at any depth is refused naming its path, and the
// refused load leaves the open document's save as it was. An absent member reads as its default.
TEST(DocumentLoad, HostileDocuments) {
  const json base = FullDocument(TQZLEditorMode::emDrawing)->GetJson();
  const size_t text = FirstItemWith(base, "Text");
  const std::string at = "Items[" + std::to_string(text) + "]";
  // A definition of the document's "Symbols", added after those it holds.
  const json symbol = json::parse(R"({"Version":1,"Name":"Tap","Category":"","ID":"{T}","Units":"mm",
      "InsertX":0,"InsertY":0,"Def":[{"Type":"Line","X1":0,"Y1":0,"X2":1,"Y2":1}],"Links":[]})");
  const std::string lastSymbol = "Symbols[" + std::to_string(base["Symbols"].size()) + "]";
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    std::string refusal;  // empty: accepted
  };
  const Case cases[] = {
      {"largest scale on 5 mm", FiveMillimetrePaperAtLargestScale, ""},
      {"largest scale on 5 mm, points at the ends",
       [](json& d) {
         FiveMillimetrePaperAtLargestScale(d);
         PointsAtTheEnds(d);
       },
       ""},
      {"points at the ends", PointsAtTheEnds, ""},
      {"largest paper and label",
       [](json& d) {
         json& m = d["Measures"];
         m["PaperWidth"] = m["PaperHeight"] = m["LabelWidth"] = m["LabelHeight"] = 2147483.647;
         m["DrawScale"] = INT64_MAX / 2147483647;
       },
       ""},
      {"absent members",
       [](json& d) {
         d["Layers"][0].erase("Options");
         d["Layers"][0].erase("Font");
         for (json& item : d["Items"]) item.erase("Color");
         d.erase("Measures");
       },
       ""},
      {"scale beyond the paper",
       [](json& d) {
         FiveMillimetrePaperAtLargestScale(d);
         d["Measures"]["DrawScale"] = INT64_MAX;
       },
       "1:9223372036854775807"},
      {"scale beyond Int64", [](json& d) { d["Measures"]["DrawScale"] = 1e300; }, "\"Measures.DrawScale\" is out of range"},
      {"options as a list", [](json& d) { d["Layers"][0]["Options"] = json::array(); }, "\"Layers[0].Options\""},
      {"options as a text", [](json& d) { d["Layers"][1]["Options"] = "all"; }, "\"Layers[1].Options\""},
      {"layer font as a number", [](json& d) { d["Layers"][0]["Font"] = 3; }, "\"Layers[0].Font\""},
      {"layer flag as a text", [](json& d) { d["Layers"][0]["Font"]["Bold"] = "yes"; }, "\"Layers[0].Font.Bold\""},
      {"item colour as a text", [&](json& d) { d["Items"][text]["Color"] = "red"; }, "\"" + at + ".Color\""},
      {"item font as a list", [&](json& d) { d["Items"][text]["Font"] = json::array(); }, "\"" + at + ".Font\""},
      {"item data as a number", [&](json& d) { d["Items"][text]["Data"] = 7; }, "\"" + at + ".Data\""},
      {"points as an object", [&](json& d) { d["Items"][text]["Points"] = json::object(); }, "\"" + at + ".Points\""},
      {"a point as a number", [&](json& d) { d["Items"][text]["Points"][0] = 5; }, "\"" + at + ".Points[0]\""},
      {"an item as a number", [](json& d) { d["Items"][1] = 7; }, "\"Items[1]\""},
      {"items as an object", [](json& d) { d["Items"] = json::object(); }, "\"Items\""},
      {"measures as a list", [](json& d) { d["Measures"] = json::array(); }, "\"Measures\""},
      {"back colour as a number", [](json& d) { d["BackSurface"]["Color"] = 7; }, "\"BackSurface.Color\""},
      {"data fields as a text", [](json& d) { d["Data"]["CsvFields"] = "x"; }, "\"Data.CsvFields\""},
      {"style font as a text", [](json& d) { d["DimStyles"][1]["Font"] = "Arial"; }, "\"DimStyles[1].Font\""},
      // A null element of a list of objects is refused like any other kind, not read as a default.
      {"an item as null", [](json& d) { d["Items"][1] = nullptr; }, "\"Items[1]\" is not an object"},
      {"a point as null", [&](json& d) { d["Items"][text]["Points"][0] = nullptr; }, "\"" + at + ".Points[0]\""},
      {"a layer as null", [](json& d) { d["Layers"][1] = nullptr; }, "\"Layers[1]\" is not an object"},
      {"a counter as null", [](json& d) { d["Counters"].push_back(nullptr); }, "\"Counters[1]\" is not an object"},
      {"a further symbol definition", [&](json& d) { d["Symbols"].push_back(symbol); }, ""},
      {"a symbol definition as null", [](json& d) { d["Symbols"].push_back(nullptr); },
       "\"Symbols[" + std::to_string(base["Symbols"].size()) + "]\" is not an object"},
      {"a symbol step flag as a number",
       [&](json& d) {
         d["Symbols"].push_back(symbol);
         d["Symbols"].back()["Def"].push_back(json{{"Type", "Bold"}, {"Bold", 1}});
       },
       "\"" + lastSymbol + ".Def[1].Bold\" is not a Boolean"},
      {"a symbol link as a text",
       [&](json& d) {
         d["Symbols"].push_back(symbol);
         d["Symbols"].back()["Links"] = json::array({"x"});
       },
       "\"" + lastSymbol + ".Links[0]\" is not an object"},
  };
  const fs::path dir = TestDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json edited = base;
    c.edit(edited);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->NewRectangle(1000, 1000, 5000, 5000);
    const std::string before = doc->SaveToStream();
    try {
      doc->LoadFromJson(edited.dump());
    } catch (const EPondari& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
      EXPECT_FALSE(c.refusal.empty()) << e.what();
      EXPECT_EQ(doc->SaveToStream(), before);
      continue;
    }
    EXPECT_TRUE(c.refusal.empty()) << "accepted";
    RequireSaneOutputs(*doc, dir, std::to_string(&c - cases));
  }
}

// Items are read as the parser completes them. A text whose members stand in another order loads
// as the same document, from a file as well; a text broken in several places fails with the message
// a reading of the whole text gives (no JSON before a refused head, a refused head before an element
// that is no object, that before a refused item), and the open document stays as it was.
TEST(DocumentLoad, JsonReadAsParsedInAnyMemberOrder) {
  const fs::path dir = TestDir();
  auto source = FullDocument(TQZLEditorMode::emDrawing);
  const std::string text = source->GetJsonString(false);
  const json base = json::parse(text);
  ASSERT_GE(base["Items"].size(), 3u);
  auto reference = TPNDBaseLabel::Create<TPondariVCL>();
  reference->LoadFromJson(text);
  const std::string expected = reference->GetJsonString(false);

  json itemsFirst = {{"Items", base["Items"]}};
  for (const auto& [key, value] : base.items())
    if (key != "Items") itemsFirst[key] = value;
  // A list given twice: the later one holds, as in a DOM.
  const std::string twice = "{\"Items\":[" + base["Items"][0].dump() + "]," + text.substr(1);
  for (const std::string& form : {itemsFirst.dump(1, '\t'), twice}) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromJson(form);
    EXPECT_EQ(Diff(doc->GetJsonString(false), expected), "");
    const fs::path file = dir / "reordered.json";
    test::WriteFileBytes(file.string(), form);
    auto fromFile = TPNDBaseLabel::Create<TPondariVCL>();
    fromFile->LoadFromFile(file.string());
    EXPECT_EQ(Diff(fromFile->GetJsonString(false), expected), "");
  }

  const size_t textItem = FirstItemWith(base, "Text");
  const std::string refusedItem = "\"Items[" + std::to_string(textItem) + "].Color\"";
  struct Case {
    const char* name;
    std::function<std::string(json&)> edit;  // the text to load from the edited copy of base
    std::string refusal;
  };
  const auto refuseItem = [&](json& d) { d["Items"][textItem]["Color"] = "red"; };
  const Case cases[] = {
      {"a refused item, then no JSON",
       [&](json& d) {
         refuseItem(d);
         const std::string t = d.dump();
         return t.substr(0, t.size() - 1);
       },
       "no valid JSON"},
      {"a refused item, then an element that is no object",
       [&](json& d) {
         refuseItem(d);
         d["Items"].push_back(7);
         return d.dump();
       },
       "\"Items[" + std::to_string(base["Items"].size()) + "]\" is not an object"},
      {"a refused item, then a refused head member",
       [&](json& d) {
         refuseItem(d);
         json moved = {{"Items", d["Items"]}};
         for (const auto& [key, value] : d.items())
           if (key != "Items") moved[key] = value;
         moved["Measures"] = json::array();
         return moved.dump();
       },
       "\"Measures\""},
      {"a refused item", [&](json& d) { refuseItem(d); return d.dump(); }, refusedItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json edited = base;
    const std::string form = c.edit(edited);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->NewRectangle(1000, 1000, 5000, 5000);
    const std::string before = doc->SaveToStream();
    const fs::path file = dir / "refused.json";
    test::WriteFileBytes(file.string(), form);
    for (const bool fromFile : {false, true}) {
      try {
        fromFile ? doc->LoadFromFile(file.string()) : doc->LoadFromJson(form);
        ADD_FAILURE() << "accepted";
      } catch (const EPondari& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
      }
      EXPECT_EQ(doc->SaveToStream(), before);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pnd
