#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "tests/support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

using Getter = std::string (*)(std::string_view);

// The catalogue is shared by the whole process: every test starts and ends with the built-in
// texts, whatever it loaded in between.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TPNDMsg::LoadResources("");
    fs::create_directories(dir_);
  }
  void TearDown() override { TPNDMsg::LoadResources(""); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteLanguageFile(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  // A folder per test: the cases run side by side as separate processes, and several save a file
  // of the same name or look for what a save may leave behind.
  fs::path dir_ = fs::path(PONDARI_TEST_TMP) / "message_catalogue" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

struct SavedEntry {
  std::string section;
  std::string key;
  std::string value;
};

// Reads back what SaveToIniFile wrote, keeping the order of sections and lines.
std::vector<SavedEntry> ReadSaved(const std::string& path) {
  std::vector<SavedEntry> entries;
  std::string section;
  std::string bytes = ReadFileBytes(path);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    entries.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
  }
  return entries;
}

// Every entry of the catalogue, as written by SaveToIniFile (key -> text as written).
std::map<std::string, std::string> SaveAll(const std::string& path) {
  TPNDMsg::SaveToIniFile(path);
  std::map<std::string, std::string> all;
  for (const auto& e : ReadSaved(path)) {
    if (e.section != "language") all.emplace(e.key, e.value);
  }
  return all;
}

Getter GetterOf(const std::string& key) {
  const std::pair<const char*, Getter> getters[] = {
      {"err", &TPNDMsg::GetErrorValue},   {"inf", &TPNDMsg::GetInfoValue},
      {"lis", &TPNDMsg::GetListValue},    {"pro", &TPNDMsg::GetPropValue},
      {"act", &TPNDMsg::GetActionsValue}, {"cmd", &TPNDMsg::GetCommandValue},
      {"dia", &TPNDMsg::GetDialogsValue}, {"edi", &TPNDMsg::GetEditorValue},
  };
  for (const auto& [prefix, getter] : getters) {
    if (key.starts_with(prefix)) return getter;
  }
  return nullptr;
}

TEST_F(CatalogueTest, BuiltInCatalogueHasExactlyTheListedTextsPerPrefix) {
  const std::string path = Path("builtin.ini");
  TPNDMsg::SaveToIniFile(path);
  const auto entries = ReadSaved(path);

  std::vector<std::string> sectionOrder;
  std::map<std::string, int> perSection;
  for (const auto& e : entries) {
    if (sectionOrder.empty() || sectionOrder.back() != e.section) sectionOrder.push_back(e.section);
    ++perSection[e.section];
  }
  EXPECT_EQ(sectionOrder, (std::vector<std::string>{"language", "Actions", "Dialogs", "Editor",
                                                    "Error", "Info", "List", "Properties"}));
  // The listed texts (err 15, inf 4, lis 57, pro 166, act 66, dia 76, edi 34; no cmd) plus the
  // ids the engine asks for that had no text: two errors and five editor captions.
  const std::map<std::string, int> expected = {
      {"language", 1}, {"Error", 15 + 2}, {"Info", 4 + 1},       {"List", 57},
      {"Properties", 166}, {"Actions", 66 + 5}, {"Dialogs", 76}, {"Editor", 34},
  };
  EXPECT_EQ(perSection, expected);
  EXPECT_EQ(entries.size(), 1u + 418u + 8u);
  EXPECT_EQ(entries.front().key, "name");
  EXPECT_EQ(entries.front().value, "english");

  for (const auto& e : entries) {
    if (e.section == "language") continue;
    // Each entry stands in its prefix's section and is what that prefix's lookup returns.
    const Getter getter = GetterOf(e.key);
    ASSERT_NE(getter, nullptr) << e.key;
    EXPECT_EQ(getter(std::string_view(e.key).substr(3)), e.value) << e.key;
    EXPECT_NE(e.value, "not found") << e.key;
  }
}

TEST_F(CatalogueTest, SavedEntriesAreSortedWithoutRegardToCase) {
  const std::string path = Path("sorted.ini");
  TPNDMsg::SaveToIniFile(path);
  const auto entries = ReadSaved(path);
  // Within a section the Name=Value lines follow ASCII case-insensitive order, so "actDrawDimRad1"
  // ("1" < "=") comes before "actDrawDimRad".
  std::vector<std::string> actions;
  for (const auto& e : entries) {
    if (e.section == "Actions") actions.push_back(e.key);
  }
  const auto at = [&](const std::string& key) {
    return std::find(actions.begin(), actions.end(), key) - actions.begin();
  };
  EXPECT_LT(at("actDrawArc"), at("actDrawArrowLine"));
  EXPECT_LT(at("actDrawDimRad1"), at("actDrawDimRad"));
  EXPECT_LT(at("actDrawDim"), at("actDrawDimAng"));
  EXPECT_LT(at("actSelCenter"), at("actSelectRect"));
  EXPECT_EQ(actions.front(), "actDeleteList");
}

TEST_F(CatalogueTest, BuiltInTexts) {
  struct Case {
    Getter get;
    const char* id;
    const char* text;
  };
  const Case cases[] = {
      // Every error and default name.
      {&TPNDMsg::GetErrorValue, "EmptyText", "The text cannot be empty"},
      {&TPNDMsg::GetErrorValue, "EmptyID", "The ID cannot be empty"},
      {&TPNDMsg::GetErrorValue, "RepeatID", "The ID must be unique"},
      {&TPNDMsg::GetErrorValue, "RepeatName", "The name must be unique"},
      {&TPNDMsg::GetErrorValue, "SameName", "The name is already assigned"},
      {&TPNDMsg::GetErrorValue, "OddNumber", "Need odd number of values"},
      {&TPNDMsg::GetErrorValue, "EvenNumber", "Need even number of values"},
      {&TPNDMsg::GetErrorValue, "Polygon", "Polygon needs at leat three points"},
      {&TPNDMsg::GetErrorValue, "LimitCounters", "The maximum number of counters is five"},
      {&TPNDMsg::GetErrorValue, "NoJson", "Not a valid JSON"},
      {&TPNDMsg::GetErrorValue, "NoFile", "File does not exist"},
      {&TPNDMsg::GetErrorValue, "NoSep", "Need to assign the csv separator"},
      {&TPNDMsg::GetErrorValue, "DelDefStyle", "Default style cannot be removed"},
      {&TPNDMsg::GetErrorValue, "LocNotFound", "Location not found"},
      {&TPNDMsg::GetErrorValue, "Geocoding", "Geocoding error"},
      {&TPNDMsg::GetInfoValue, "LabelName", "My label"},
      {&TPNDMsg::GetInfoValue, "DrawingName", "My drawing"},
      {&TPNDMsg::GetInfoValue, "NewLayer", "New Layer"},
      {&TPNDMsg::GetInfoValue, "BoxLayer", "Box Layer"},
      // Texts other parts of the engine build names from.
      {&TPNDMsg::GetPropValue, "Default", "Default"},
      {&TPNDMsg::GetPropValue, "Field", "Field"},
      {&TPNDMsg::GetDialogsValue, "CsvFile", "CsvFile"},
      {&TPNDMsg::GetPropValue, "Above", "Above"},
      {&TPNDMsg::GetPropValue, "MiddleRemove", "Middle Remove"},
      {&TPNDMsg::GetPropValue, "NumLabs", "N\xC2\xBA labels"},
      {&TPNDMsg::GetPropValue, "Transparent", "Transparent"},
      {&TPNDMsg::GetDialogsValue, "Transparent", "Transparent white color Png images"},
      {&TPNDMsg::GetDialogsValue, "FilterJson", "JSON file|*.json"},
      {&TPNDMsg::GetDialogsValue, "SaveCounter",
       "There are changes in the counter, do you want to save the changes?"},
      {&TPNDMsg::GetListValue, "Unassign", "Unassign"},
      {&TPNDMsg::GetListValue, "Int64", "Integer 64"},
      {&TPNDMsg::GetListValue, "HorzLeft", "H-Left"},
      {&TPNDMsg::GetListValue, "PartDrillDim", "Parts and drills with sizes"},
      {&TPNDMsg::GetActionsValue, "TrimLines", "Trime Lines"},
      {&TPNDMsg::GetActionsValue, "DeleteQuest", "Delete selected question?"},
      {&TPNDMsg::GetActionsValue, "Objects", "Objects"},
      {&TPNDMsg::GetEditorValue, "Zoom", "Zoom"},
      // Ids the engine asks for that the listed texts lacked.
      {&TPNDMsg::GetErrorValue, "DelDefLayer", "Default layer cannot be removed"},
      {&TPNDMsg::GetErrorValue, "NoFileNoSep", "Need to assign the csv separator"},
      {&TPNDMsg::GetActionsValue, "DrawFlow", "Draw Flow Box"},
      {&TPNDMsg::GetActionsValue, "DrawDimRad", "Draw Radial Dimension"},
      {&TPNDMsg::GetActionsValue, "DrawDimRad1", "Draw Radial Dimension"},
      {&TPNDMsg::GetActionsValue, "DrawDimRad2", "Draw Radial Dimension"},
      {&TPNDMsg::GetActionsValue, "DrawDimDia", "Draw Diameter Dimension"},
      {&TPNDMsg::GetActionsValue, "DrawDimDia1", "Draw Diameter Dimension"},
      {&TPNDMsg::GetActionsValue, "DrawDimDia2", "Draw Diameter Dimension"},
      // Missing keys: case matters, the prefix is the getter's own, no "cmd" texts are built in.
      {&TPNDMsg::GetErrorValue, "emptytext", "not found"},
      {&TPNDMsg::GetErrorValue, "NewLayer", "not found"},
      {&TPNDMsg::GetErrorValue, "", "not found"},
      {&TPNDMsg::GetCommandValue, "Open", "not found"},
      {&TPNDMsg::GetErrorValue, "EventNumber", "not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.get(c.id), c.text) << c.id;
}

TEST_F(CatalogueTest, LanguageFileReplacesAndAddsTextsWhateverSectionTheyStandIn) {
  const std::string before = Path("before.ini");
  const auto builtIn = SaveAll(before);

  // A BOM, CR LF line ends, blanks around "=", a comment, a section name in another case, a key
  // in a section that is not read, and a key in the wrong section for its prefix.
  const std::string path = WriteLanguageFile(
      "es.ini",
      "\xEF\xBB\xBF[info]\r\n  infNewLayer  =  Nueva capa\r\n"
      "; Spanish\r\n"
      "[language]\r\nname=spanish\r\ninfBoxLayer=ignored\r\n"
      "[Properties]\r\nerrEmptyText=El texto no puede estar vac\xC3\xAD" "o\r\n"
      "[Other]\r\nerrNoFile=ignored too\r\n"
      "[List]\r\nxyzFoo=bar\r\n");
  TPNDMsg::LoadResources(path);

  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "Nueva capa");
  EXPECT_EQ(TPNDMsg::GetErrorValue("EmptyText"), "El texto no puede estar vac\xC3\xAD" "o");
  EXPECT_EQ(TPNDMsg::GetInfoValue("BoxLayer"), "Box Layer");
  EXPECT_EQ(TPNDMsg::GetErrorValue("NoFile"), "File does not exist");
  EXPECT_EQ(TPNDMsg::GetListValue("xyzFoo"), "not found");
  EXPECT_EQ(TPNDMsg::GetListValue("Foo"), "not found");

  // Exactly the two texts changed; the added key has no known prefix, so it is not saved.
  auto changed = SaveAll(Path("after.ini"));
  EXPECT_EQ(changed.size(), builtIn.size());
  std::vector<std::string> differing;
  for (const auto& [key, text] : changed) {
    const auto old = builtIn.find(key);
    if (old == builtIn.end() || old->second != text) differing.push_back(key);
  }
  EXPECT_EQ(differing, (std::vector<std::string>{"errEmptyText", "infNewLayer"}));

  // An empty name brings back the built-in texts.
  TPNDMsg::LoadResources("");
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "New Layer");
  EXPECT_EQ(SaveAll(Path("restored.ini")), builtIn);
}

TEST_F(CatalogueTest, AddedKeysAreFoundAndSavedUnderTheirPrefix) {
  const std::string path = WriteLanguageFile(
      "added.ini", "[Commands]\ncmdOpen=Open file\n[Editor]\nactDrawLine=Linie zeichnen\n");
  TPNDMsg::LoadResources(path);
  EXPECT_EQ(TPNDMsg::GetCommandValue("Open"), "Open file");
  EXPECT_EQ(TPNDMsg::GetActionsValue("DrawLine"), "Linie zeichnen");

  TPNDMsg::SaveToIniFile(Path("added_saved.ini"));
  int commands = 0;
  for (const auto& e : ReadSaved(Path("added_saved.ini"))) {
    if (e.section == "Commands") {
      ++commands;
      EXPECT_EQ(e.key, "cmdOpen");
    }
    if (e.key == "actDrawLine") {
      EXPECT_EQ(e.section, "Actions");
    }
  }
  EXPECT_EQ(commands, 1);
}

TEST_F(CatalogueTest, RepeatedKeysKeepTheLastTextInSectionReadingOrder) {
  // Sections are applied in the order Error, Info, Commands, Properties, Dialogs, Editor,
  // Actions, List, whatever their order in the file; within one section the last line wins.
  const std::string path = WriteLanguageFile(
      "repeat.ini",
      "[List]\ninfNewLayer=from List\n"
      "[Error]\ninfNewLayer=from Error\nerrNoJson=first\nerrNoJson=second\n"
      "[Dialogs]\ninfNewLayer=from Dialogs\n"
      "[Error]\nerrNoJson=third\n");
  TPNDMsg::LoadResources(path);
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "from List");
  EXPECT_EQ(TPNDMsg::GetErrorValue("NoJson"), "third");
}

TEST_F(CatalogueTest, KeysUnderSectionsThatAreNotReadChangeNothing) {
  const std::string path = Path("unread_builtin.ini");
  const auto builtIn = SaveAll(path);
  const std::string file = WriteLanguageFile(
      "unread.ini",
      "infNewLayer=before any section\n"
      "[language]\ninfNewLayer=Nueva capa\n"
      "[Errors]\nerrEmptyText=x\n"
      "[Error\nerrEmptyText=y\n"
      "[Info]\nno equals sign\n=no name\n");
  TPNDMsg::LoadResources(file);
  EXPECT_EQ(SaveAll(Path("unread_saved.ini")), builtIn);
}

TEST_F(CatalogueTest, EachLoadStartsFromTheBuiltInTexts) {
  TPNDMsg::LoadResources(WriteLanguageFile("a.ini", "[Info]\ninfNewLayer=A\ninfExtra=extra\n"));
  EXPECT_EQ(TPNDMsg::GetInfoValue("Extra"), "extra");
  TPNDMsg::LoadResources(WriteLanguageFile("b.ini", "[Info]\ninfBoxLayer=B\n"));
  EXPECT_EQ(TPNDMsg::GetInfoValue("Extra"), "not found");
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "New Layer");
  EXPECT_EQ(TPNDMsg::GetInfoValue("BoxLayer"), "B");

  // A file that does not exist (or a folder of that name) leaves only the built-in texts.
  TPNDMsg::LoadResources(Path("missing.ini"));
  EXPECT_EQ(TPNDMsg::GetInfoValue("BoxLayer"), "Box Layer");
  TPNDMsg::LoadResources(WriteLanguageFile("c.ini", "[Info]\ninfBoxLayer=C\n"));
  TPNDMsg::LoadResources(dir_.string());
  EXPECT_EQ(TPNDMsg::GetInfoValue("BoxLayer"), "Box Layer");
}

TEST_F(CatalogueTest, RoundTripThroughALanguageFileGivesIdenticalLookups) {
  // Texts that a plain Name=Value line would not carry unchanged: blanks at the ends, a text
  // in quotes, non-ASCII letters, an "=" inside the text, an empty text.
  TPNDMsg::LoadResources(WriteLanguageFile(
      "source.ini",
      "[Info]\ninfNewLayer=\" padded \"\ninfBoxLayer=\"\"quoted\"\"\n"
      "[Dialogs]\ndiaOk=D'accord \xE2\x9C\x93\ndiaSave=a=b\ndiaAdd=\n"
      "[Commands]\ncmdOpen=Open\n"));
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), " padded ");
  EXPECT_EQ(TPNDMsg::GetInfoValue("BoxLayer"), "\"quoted\"");
  EXPECT_EQ(TPNDMsg::GetDialogsValue("Save"), "a=b");
  EXPECT_EQ(TPNDMsg::GetDialogsValue("Add"), "");

  const std::string first = Path("first.ini");
  TPNDMsg::SaveToIniFile(first);
  std::map<std::string, std::string> lookups;
  for (const auto& e : ReadSaved(first)) {
    if (e.section != "language") lookups[e.key] = GetterOf(e.key)(std::string_view(e.key).substr(3));
  }

  TPNDMsg::LoadResources("");
  TPNDMsg::LoadResources(first);
  for (const auto& [key, text] : lookups) {
    EXPECT_EQ(GetterOf(key)(std::string_view(key).substr(3)), text) << key;
  }
  const std::string second = Path("second.ini");
  TPNDMsg::SaveToIniFile(second);
  EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
}

// Whatever a text holds, saving and loading gives it back; what a line cannot hold is escaped
// inside quotes, and hand-written values without those escapes read as they always did.
TEST_F(CatalogueTest, EveryTextSurvivesSavingAndLoading) {
  struct Case { const char* line; const char* text; };
  const Case cases[] = {
      {"lisQuotes=\r\r", "\r"},  // a lone CR: it used to be saved bare and come back empty
      {"lisQuotes=\"a\\r\\nb\\n\"", "a\r\nb\n"},
      {"lisQuotes=\"  both ends \t\"", "  both ends \t"},
      {"lisQuotes=\"\"quoted\"\"", "\"quoted\""},
      {"lisQuotes=\"", "\""},
      {"lisQuotes==a=b", "=a=b"},
      {"lisQuotes=;not a comment", ";not a comment"},
      {"lisQuotes=# nor this", "# nor this"},
      {"lisQuotes=[List]", "[List]"},
      {"lisQuotes=a\x01\x1F\x7F" "b", "a\x01\x1F\x7F" "b"},
      {"lisQuotes=a\rb", "a\rb"},
      {"lisQuotes=C:\\new\\r", "C:\\new\\r"},           // unquoted: backslashes as written
      {"lisQuotes=\"C:\\x\\\\y\"", "C:\\x\\y"},          // quoted: only \\, \r and \n are escapes
      {"lisQuotes=\"\\\"", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TPNDMsg::LoadResources(WriteLanguageFile("hand.ini", std::string("[List]\n") + c.line + "\n"));
    EXPECT_EQ(TPNDMsg::GetListValue("Quotes"), c.text);
    const std::string saved = Path("saved.ini");
    TPNDMsg::SaveToIniFile(saved);
    TPNDMsg::LoadResources("");
    TPNDMsg::LoadResources(saved);
    EXPECT_EQ(TPNDMsg::GetListValue("Quotes"), c.text);
  }
}

TEST_F(CatalogueTest, MalformedUtf8IsStoredAsReplacementCharacters) {
  TPNDMsg::LoadResources(WriteLanguageFile("bad.ini", "[Info]\ninfNewLayer=a\xFF" "b\xC3\n"));
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST_F(CatalogueTest, SavingReplacesTheTargetThroughATemporaryFile) {
  const std::string target = Path("replace.ini");
  WriteFileBytes(target, "old content that is longer than nothing\n");
  TPNDMsg::SaveToIniFile(target);
  EXPECT_TRUE(ReadFileBytes(target).starts_with("[language]\nname=english\n"));

  // A target in a folder that does not exist cannot be written: a clear error, nothing left
  // behind. The same for an empty name.
  const fs::path missing = dir_ / "no such folder" / "x.ini";
  EXPECT_THROW(TPNDMsg::SaveToIniFile(missing.string()), EPondari);
  EXPECT_THROW(TPNDMsg::SaveToIniFile(""), EPondari);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(CatalogueTest, UnreadableFileRaisesAndKeepsTheCatalogue) {
  TPNDMsg::LoadResources(WriteLanguageFile("kept.ini", "[Info]\ninfNewLayer=kept\n"));
  // A file without read permission; root reads those, so it gets a file whose reading fails.
  std::string unreadable = "/proc/self/mem";
  if (::geteuid() != 0) {
    unreadable = WriteLanguageFile("locked.ini", "[Info]\ninfNewLayer=never\n");
    fs::permissions(unreadable, fs::perms::none);
  }
  EXPECT_THROW(TPNDMsg::LoadResources(unreadable), EReadError);
  if (::geteuid() != 0) fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(TPNDMsg::GetInfoValue("NewLayer"), "kept");
}

TEST_F(CatalogueTest, ReadersOnOtherThreadsSeeWholeCatalogues) {
  const std::string spanish = WriteLanguageFile("threads.ini", "[Info]\ninfNewLayer=Nueva capa\n");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string layer = TPNDMsg::GetInfoValue("NewLayer");
        if (layer != "New Layer" && layer != "Nueva capa") ++bad;
        if (TPNDMsg::GetErrorValue("EmptyText") != "The text cannot be empty") ++bad;
      }
    });
  }
  for (int i = 0; i < 50; ++i) TPNDMsg::LoadResources(i % 2 == 0 ? spanish : std::string());
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace pnd
