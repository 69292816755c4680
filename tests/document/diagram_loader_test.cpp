// The document's diagram entry: what reaches the registered loader from a file or a text, and the
// answers without a loader or without a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/diagram_loader.h"
#include "foundation/exceptions.h"
#include "foundation/text_file.h"
#include "foundation/text_encoding.h"
#include "support/document_fixture.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

struct TCall {
  TPNDBaseLabel* owner;
  std::string text;
  TQZLDiagramFormat format;
};
std::vector<TCall> calls;

bool RecordingLoader(TPNDBaseLabel& aOwner, const std::string& aText, TQZLDiagramFormat aFormat) {
  calls.push_back({&aOwner, aText, aFormat});
  return aText == "yes";
}

// Installs the recording loader for one test and puts back what was registered before.
class DiagramEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = DiagramLoader;
    calls.clear();
    RegisterDiagramLoader(&RecordingLoader);
    fs::create_directories(folder);
  }
  void TearDown() override { RegisterDiagramLoader(saved); }
  std::string File(const std::string& aName, const std::string& aBytes) {
    const std::string path = folder + "/" + aName;
    test::WriteFileBytes(path, aBytes);
    return path;
  }
  TQZLDiagramLoader saved = nullptr;
  const std::string folder = std::string(PONDARI_TEST_TMP) + "/diagram_entry";
  std::unique_ptr<test::TTestLabel> owned = TPNDBaseLabel::Create<test::TTestLabel>();
  test::TTestLabel& doc = *owned;
};

TEST_F(DiagramEntry, TextGoesToTheLoaderAsItIs) {
  EXPECT_TRUE(doc.LoadFromDiagramText("yes", TQZLDiagramFormat::dgPlantUML));
  EXPECT_FALSE(doc.LoadFromDiagramText("no", TQZLDiagramFormat::dgAuto));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &doc);
  EXPECT_EQ(calls[0].format, TQZLDiagramFormat::dgPlantUML);
  EXPECT_EQ(calls[1].text, "no");

  RegisterDiagramLoader(nullptr);
  EXPECT_FALSE(doc.LoadFromDiagramText("yes", TQZLDiagramFormat::dgMermaid));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DiagramEntry, FormatFromTheFileName) {
  const std::string text = "graph TD\nA --> B";
  const struct {
    std::string name;
    TQZLDiagramFormat given, expected;
  } cases[] = {
      {"a.puml", TQZLDiagramFormat::dgAuto, TQZLDiagramFormat::dgPlantUML},
      {"b.PlantUML", TQZLDiagramFormat::dgAuto, TQZLDiagramFormat::dgPlantUML},
      {"c.mmd", TQZLDiagramFormat::dgAuto, TQZLDiagramFormat::dgMermaid},
      {"d.txt", TQZLDiagramFormat::dgAuto, TQZLDiagramFormat::dgAuto},
      {"e.puml", TQZLDiagramFormat::dgMermaid, TQZLDiagramFormat::dgMermaid},
      {"f.txt", TQZLDiagramFormat::dgPlantUML, TQZLDiagramFormat::dgPlantUML},
  };
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_FALSE(doc.LoadFromDiagram(File(c.name, text), c.given)) << c.name;
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].format, c.expected) << c.name;
    EXPECT_EQ(calls[0].text, text) << c.name;
  }
}

TEST_F(DiagramEntry, EncodingsArriveAsTheSameUtf8) {
  // "Größe → Ä" in each form a file may take; the arrow has no Windows-1252 byte, so that file
  // holds the text without it.
  const std::string utf8 = "graph TD\r\nA[Gr\xC3\xB6\xC3\x9F" "e \xE2\x86\x92 \xC3\x84]";
  const std::string ansiText = "graph TD\r\nA[Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xC3\x84]";
  const std::string ansiBytes = "graph TD\r\nA[Gr\xF6\xDF" "e \x80 \xC4]";
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
  for (const char16_t u : Utf8ToUtf16(utf8)) {
    utf16le += static_cast<char>(u & 0xFF);
    utf16le += static_cast<char>(u >> 8);
    utf16be += static_cast<char>(u >> 8);
    utf16be += static_cast<char>(u & 0xFF);
  }
  const struct {
    std::string name, bytes, expected;
  } cases[] = {
      {"plain.mmd", utf8, utf8},
      {"bom.mmd", "\xEF\xBB\xBF" + utf8, utf8},
      {"le.mmd", utf16le, utf8},
      {"be.mmd", utf16be, utf8},
      {"le_unmarked.mmd", utf16le.substr(2), utf8},
      {"be_unmarked.mmd", utf16be.substr(2), utf8},
      {"ansi.mmd", ansiBytes, ansiText},
      // The UTF-8 mark means UTF-8, as in every text file a user brings: each byte that is no
      // UTF-8 after it becomes U+FFFD.
      {"ansi_bom.mmd", "\xEF\xBB\xBF" + ansiBytes,
       "graph TD\r\nA[Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e \xEF\xBF\xBD \xEF\xBF\xBD]"},
      {"empty.mmd", "", ""},
  };
  for (const auto& c : cases) {
    calls.clear();
    doc.LoadFromDiagram(File(c.name, c.bytes), TQZLDiagramFormat::dgAuto);
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].text, c.expected) << c.name;
  }
}

TEST_F(DiagramEntry, NoFileNoCall) {
  EXPECT_FALSE(doc.LoadFromDiagram(folder + "/missing.mmd", TQZLDiagramFormat::dgAuto));
  EXPECT_FALSE(doc.LoadFromDiagram("", TQZLDiagramFormat::dgMermaid));
  // A folder is no file that is missing: it is refused with the reason.
  EXPECT_EQ(test::MessageOf([&] { doc.LoadFromDiagram(folder, TQZLDiagramFormat::dgMermaid); }),
            "Cannot open file \"" + folder + "\". Is a directory");
  EXPECT_TRUE(calls.empty());
  // A UTF-16 file cut inside a character cannot be read: the error passes to the caller.
  EXPECT_THROW(doc.LoadFromDiagram(File("cut.mmd", "\xFF\xFE" "A\x00" "B"), TQZLDiagramFormat::dgAuto),
               EConvertError);
  // Nor can bytes whose NUL bytes are not UTF-16's: the message names the file.
  const std::string binary = File("binary.mmd", std::string("graph TD\r\n\0\0\x01", 13));
  EXPECT_THROW(doc.LoadFromDiagram(binary, TQZLDiagramFormat::dgAuto), EConvertError);
  EXPECT_EQ(test::MessageOf([&] { doc.LoadFromDiagram(binary, TQZLDiagramFormat::dgAuto); }),
            binary + ": " + kNulBytesRefused);
  // Nor a text that ends in a stray NUL, of even length as well as odd: it never loads nothing
  // without a word.
  for (const std::string& text : {std::string("graph TD\n  A --> B\n"), std::string("graph TD\n  A --> BC\n")}) {
    const std::string stray = File("stray.mmd", text + '\0');
    EXPECT_EQ(test::MessageOf([&] { doc.LoadFromDiagram(stray, TQZLDiagramFormat::dgAuto); }),
              stray + ": " + kNulBytesRefused);
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace pnd
