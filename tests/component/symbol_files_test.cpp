// Symbol definitions and items in the document files: binary and JSON round trips with items bound
// to their definitions, a repeated GUID kept once, the purge of unused definitions on saving, the
// factory's symbol builders and a deleted symbol re-created by undo.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "items/text/symbol_library.h"
#include "render/symbol_component.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;

std::unique_ptr<TPNDLibSymbol> Definition(const std::string& aName, int aGuid) {
  auto d = TPNDLibSymbol::AddSymbol(aName, "Cat", "", TQZLUnits::unMM, 1, 1);
  d->SetGuid("{00000000-0000-4000-8000-0000000000" + std::to_string(10 + aGuid) + "}");
  d->LineWidth(0.2f).Rectangle(0, 0, 5, 4, 1).Text(1, 1, "A", TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 0)
      .LinkPoint(0, 2);
  return d;
}

// Two definitions, the second placed twice.
std::unique_ptr<TPondariVCL> SymbolDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  for (int i = 1; i <= 2; ++i) {
    std::unique_ptr<TPNDBaseLibSymbol> d = Definition("Def" + std::to_string(i), i);
    doc->AddSymbol(d, true);
  }
  TPNDSymbol* a = TPNDFactory::AddSymbol(*doc, 10, 10);
  TPNDSymbol* b = TPNDFactory::AddSymbol(*doc, 30, 10);
  b->SetAngle(30);
  b->SetScale(2);
  EXPECT_EQ(a->Symbol(), doc->GetSymbol(2));
  return doc;
}

TEST(SymbolFiles, BinaryAndJsonRoundTripsBindItems) {
  auto doc = SymbolDocument();
  const std::string bytes = doc->SaveToStream();
  const std::string text = doc->GetJsonString(false);
  auto fromBytes = TPNDBaseLabel::Create<TPondariVCL>();
  fromBytes->LoadFromStream(bytes);
  auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
  fromJson->LoadFromJson(text);
  for (TPondariVCL* loaded : {fromBytes.get(), fromJson.get()}) {
    ASSERT_EQ(loaded->SymbolCount(), 2);
    ASSERT_EQ(loaded->ItemsCount(), 2);
    for (int i = 0; i < 2; ++i) {
      auto& item = dynamic_cast<TPNDSymbol&>(loaded->ItemAt(i));
      EXPECT_EQ(item.Symbol(), loaded->GetSymbol(2));
      EXPECT_EQ(item.BoundsRect(), doc->ItemAt(i).BoundsRect());
    }
  }
  EXPECT_EQ(fromBytes->SaveToStream(), bytes);
  EXPECT_EQ(fromJson->GetJsonString(false), text);
  EXPECT_EQ(json::parse(text)["Symbols"][1]["Name"], "Def2");
}

TEST(SymbolFiles, RepeatedGuidKeptOnceAndPurgeOnSave) {
  auto doc = SymbolDocument();
  json j = json::parse(doc->GetJsonString(false));
  j["Symbols"].push_back(j["Symbols"][1]);
  j["Symbols"][2]["Name"] = "Copy";
  auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
  loaded->LoadFromJson(j.dump());
  ASSERT_EQ(loaded->SymbolCount(), 2);
  EXPECT_EQ(loaded->GetSymbol(2)->Name(), "Def2");
  // Binary: a repeated record keeps the first.
  std::string bytes = doc->SaveToStream();
  TBinaryWriter def;
  doc->GetSymbol(1)->WriteData(def);
  const size_t at = bytes.find(def.Bytes());
  ASSERT_NE(at, std::string::npos);
  bytes.insert(at, def.Bytes());
  bytes[at - 4] = 3;  // the symbol count
  auto twice = TPNDBaseLabel::Create<TPondariVCL>();
  twice->LoadFromStream(bytes);
  EXPECT_EQ(twice->SymbolCount(), 2);
  // Saving drops the unused definitions after the first: only the second used keeps both, only
  // the first used drops the second.
  auto firstOnly = SymbolDocument();
  for (int i = 0; i < firstOnly->ItemsCount(); ++i)
    dynamic_cast<TPNDSymbol&>(firstOnly->ItemAt(i)).SetSymbol(firstOnly->GetSymbol(1));
  firstOnly->SaveToStream();
  EXPECT_EQ(firstOnly->SymbolCount(), 1);
  doc->SaveToStream();
  EXPECT_EQ(doc->SymbolCount(), 2);
  // A damaged definition count fails before allocating and leaves the document as it was.
  std::string damaged = doc->SaveToStream();
  damaged.replace(at - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  auto kept = SymbolDocument();
  EXPECT_THROW(kept->LoadFromStream(damaged), EReadError);
  EXPECT_EQ(kept->ItemsCount(), 2);
}

TEST(SymbolFiles, FactoryLoadsFromLibraryFiles) {
  const std::string dir = std::string(PONDARI_TEST_TMP) + "/symbol-files-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  TPNDLibrary lib;
  lib.SetCategory("Lib");
  std::unique_ptr<TPNDLibSymbol> d = Definition("Valve", 7);
  lib.AddSymbol("Gate", "", "", TQZLUnits::unMM, 0, 0).Circle(0, 0, 2);
  lib.SaveToFile(dir + "/lib.sym");
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  EXPECT_EQ(TPNDFactory::AddSymbol(*doc, 5, 5, dir + "/lib.sym", "none"), nullptr);
  EXPECT_EQ(TPNDFactory::AddSymbol(*doc, 5, 5, dir + "/missing.sym", "Gate"), nullptr);
  TPNDSymbol* item = TPNDFactory::AddSymbol(*doc, 5, 5, dir + "/lib.sym", "gate");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Symbol()->Name(), "Gate");
  EXPECT_EQ(item->BoundsRect().Left, 3000);
  // An item without a current definition is created unbound.
  doc->SetCurrentLibSym(nullptr);
  TPNDBaseItem* bare = doc->NewSymbol(1000, 1000);
  EXPECT_EQ(bare->ShownLibSymbol(), nullptr);
}

TEST(SymbolFiles, UndoRecreatesABoundItem) {
  auto doc = SymbolDocument();
  doc->SetOptions({TPondariOption::loUndoRedo});
  doc->DeleteItem(&doc->ItemAt(1), true);
  ASSERT_EQ(doc->ItemsCount(), 1);
  doc->Undo();
  ASSERT_EQ(doc->ItemsCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(doc->ItemAt(i).ShownLibSymbol(), doc->GetSymbol(2));
}

}  // namespace
}  // namespace pnd
