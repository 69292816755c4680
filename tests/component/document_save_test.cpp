// Saving the whole document: the binary stream is the document's header and lists, the symbol
// count and the items' records; a file is replaced only by a complete new one, and a JSON save
// that fails raises the engine's own exception kinds.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "component/pondari_vcl.h"
#include "render/text_components.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An item that writes a member the library has no JSON form for, as a text would that reached an
// item past every setter.
class TRawTextItem : public TPNDText {
 public:
  using TPNDText::TPNDText;
  nlohmann::ordered_json WriteJson() const override {
    nlohmann::ordered_json j = TPNDText::WriteJson();
    j["Raw"] = std::string("a\xFF");
    return j;
  }
};

std::unique_ptr<TPondariVCL> NewDoc() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->NewLine(1000, 2000, 30000, -4000);
  doc->NewRectangle(1000, 2000, 30000, 9000);
  return doc;
}

TEST(DocumentSave, StreamIsHeaderListsSymbolsAndItems) {
  auto doc = NewDoc();
  const std::string bytes = doc->SaveToStream();
  TBinaryWriter expected;
  doc->WriteHeader(expected);
  doc->WriteLists(expected);
  expected.WriteInt32(0);
  expected.WriteInt32(2);
  for (int i = 0; i < doc->ItemsCount(); ++i) doc->ItemAt(i).Write(expected);
  EXPECT_EQ(bytes, expected.TakeBytes());
}

TEST(DocumentSave, FileByExtensionReplacedWholeOrKept) {
  const fs::path dir = fs::temp_directory_path() / ("i22-save-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto doc = NewDoc();

  doc->SetModified(true);
  doc->SaveToFile((dir / "a.eti").string());
  EXPECT_EQ(Slurp(dir / "a.eti"), doc->SaveToStream());
  EXPECT_FALSE(doc->Modified());

  doc->SetModified(true);
  doc->SaveToFile((dir / "a.json").string());
  EXPECT_EQ(nlohmann::ordered_json::parse(Slurp(dir / "a.json")), doc->GetJson());
  EXPECT_FALSE(doc->Modified());

  // Extensions are compared without regard to case.
  for (const char* name : {"Labels.JSON", "Labels.Json"}) {
    doc->SetModified(true);
    doc->SaveToFile((dir / name).string());
    EXPECT_EQ(nlohmann::ordered_json::parse(Slurp(dir / name)), doc->GetJson()) << name;
    EXPECT_FALSE(doc->Modified());
    fs::remove(dir / name);
  }
  doc->SetModified(true);
  doc->SaveToFile((dir / "A.ETI").string());
  EXPECT_EQ(Slurp(dir / "A.ETI"), doc->SaveToStream());
  EXPECT_FALSE(doc->Modified());
  fs::remove(dir / "A.ETI");

  // Any other extension is refused by name, writes nothing and leaves the document modified.
  doc->SetModified(true);
  const struct {
    std::string name, message;
  } refused[] = {{"x.txt", "unknown document file type: .txt"},
                 {"x", "unknown document file type: \"" + (dir / "x").string() + "\" has no extension"},
                 {".json", "unknown document file type: \"" + (dir / ".json").string() + "\" has no extension"}};
  for (const auto& r : refused) {
    try {
      doc->SaveToFile((dir / r.name).string());
      ADD_FAILURE() << r.name << " saved";
    } catch (const ENotSupportedException& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
    EXPECT_FALSE(fs::exists(dir / r.name)) << r.name;
  }
  EXPECT_TRUE(doc->Modified());

  // A save that cannot write keeps the old file, leaves no temporary file and stays modified.
  fs::create_directory(dir / "b.eti");
  EXPECT_THROW(doc->SaveToFile((dir / "b.eti").string()), EPondari);
  EXPECT_TRUE(doc->Modified());
  EXPECT_TRUE(fs::is_directory(dir / "b.eti"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 3) << "a.eti, a.json and b.eti only";
  fs::remove_all(dir);
}

// A JSON file is written in pieces as the items are: a document of many pieces saves, in both forms,
// the very text GetJsonString gives, and a save that fails half-way keeps the old file.
TEST(DocumentSave, JsonFileOfManyPiecesIsTheWholeText) {
  const fs::path dir = fs::temp_directory_path() / ("i22-json-save-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto doc = NewDoc();
  for (int i = 0; i < 1000; ++i) {
    doc->NewLine(i, 2 * i, 3 * i, 4 * i);
    doc->NewRectangle(i, i, 5000, 6000);
  }
  const std::string file = (dir / "many.json").string();
  for (bool compact : {false, true}) {
    const std::string text = doc->GetJsonString(compact);
    ASSERT_GT(text.size(), size_t{1} << 19) << "several pieces";
    doc->SaveJsonFile(file, compact);
    EXPECT_EQ(Slurp(file), text);
  }
  doc->SaveToFile(file);
  EXPECT_EQ(Slurp(file), doc->GetJsonString(false));

  // An item that writes text which is no UTF-8 fails the save after the first pieces were written.
  const std::string saved = Slurp(file);
  TPNDBaseItem::Create<TRawTextItem>(*doc, false);
  EXPECT_THROW(doc->SaveToFile(file), EConvertError);
  EXPECT_EQ(Slurp(file), saved);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left";
  fs::remove_all(dir);
}

// The library's exceptions stay inside: each JSON save raises the engine's own kind, naming the
// cause, and leaves no file.
TEST(DocumentSave, JsonSaveOfTextThatIsNoUtf8RaisesTheEngineKind) {
  auto doc = NewDoc();
  TPNDBaseItem::Create<TRawTextItem>(*doc, false);
  const auto expectConvertError = [](const std::function<void()>& aSave) {
    try {
      aSave();
      ADD_FAILURE() << "the save succeeded";
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be written as JSON"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "a foreign exception: " << e.what();
    }
  };
  expectConvertError([&] { doc->GetJsonString(true); });
  expectConvertError([&] { doc->GetJsonString(false); });
  const fs::path file = fs::temp_directory_path() / ("i22-json-bad-" + std::to_string(::getpid()) + ".json");
  expectConvertError([&] { doc->SaveJsonFile(file.string(), false); });
  EXPECT_FALSE(fs::exists(file)) << "no file is left of a failed save";
}

}  // namespace
}  // namespace pnd
