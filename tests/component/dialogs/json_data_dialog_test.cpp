// The JSON text dialog: its three text functions, hostile texts (deep nesting, large texts,
// invalid UTF-8), and the window offscreen with its buttons and file loading through the host
// seam.
#include "component/dialogs/json_data_dialog.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "component/dialogs/json_text.h"
#include "foundation/exceptions.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

TEST(JsonText, ObjectsAreFormattedAndCompacted) {
  const std::string text = R"(  {"b":1, "a":[1,2,{"x":"é"}], "c":{}} )";
  EXPECT_TRUE(IsJsonObjectText(text));
  EXPECT_EQ(FormatJsonText(text),
            "{\r\n\t\"b\": 1,\r\n\t\"a\": [\r\n\t\t1,\r\n\t\t2,\r\n\t\t{\r\n\t\t\t\"x\": \"é\"\r\n\t\t}\r\n\t],\r\n"
            "\t\"c\": {}\r\n}");
  EXPECT_EQ(CompactJsonText(text), R"({"b":1,"a":[1,2,{"x":"é"}],"c":{}})");
  EXPECT_EQ(CompactJsonText(FormatJsonText(text)), CompactJsonText(text));
}

TEST(JsonText, EverythingButAnObjectIsRefused) {
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& text : {std::string(), std::string("[1,2]"), std::string("{"), std::string("12"),
                                  std::string("\"{}\""), std::string("{} {}"), std::string("{\"k\":\"\xff\"}"),
                                  std::string("null"), deep}) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_FALSE(IsJsonObjectText(text));
    EXPECT_EQ(FormatJsonText(text), "");
    EXPECT_EQ(CompactJsonText(text), "");
  }
  // A large but flat object is kept faithfully.
  std::string large = "{\"v\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
  EXPECT_EQ(CompactJsonText(large), large);
}

TEST(JsonText, FileTextByItsByteOrderMark) {
  const std::string utf8 = "{\"k\":\"\xc3\xa9\"}";
  const std::string utf16le = std::string("\xff\xfe", 2) + std::string("{\0\"\0k\0\"\0:\0\"\0\xe9\0\"\0}\0", 18);
  EXPECT_EQ(JsonFileText(utf8), utf8);
  EXPECT_EQ(JsonFileText(utf16le), utf8);
  EXPECT_EQ(JsonFileText("\xef\xbb\xbf" + utf8), utf8);
  // Without a mark, bytes that are no UTF-8 are Windows-1252; after the UTF-8 mark they are U+FFFD.
  EXPECT_EQ(JsonFileText("{\"k\":\"\xe9 \x80\"}"), "{\"k\":\"\xc3\xa9 \xe2\x82\xac\"}");
  EXPECT_EQ(JsonFileText("\xef\xbb\xbf" "a\xff" "b"), "a\xef\xbf\xbd" "b");
  EXPECT_THROW(JsonFileText(std::string("\xff\xfe{", 3)), EConvertError);
  // UTF-16 without its mark is known by its NUL bytes; other NUL bytes make no text.
  EXPECT_EQ(JsonFileText(utf16le.substr(2)), utf8);
  EXPECT_THROW(JsonFileText(std::string("{\"k\":\0}", 7)), EConvertError);
  EXPECT_THROW(JsonFileText(std::string("{\"Items\":[{\"Code\":\"A\"}]}\n\0", 26)), EConvertError);  // a stray NUL
  // An escaped half of a surrogate pair reads as U+FFFD, as a malformed byte does.
  EXPECT_EQ(CompactJsonText(R"({"Items":[{"Code":"A\ud800B"}]})"), "{\"Items\":[{\"Code\":\"A\xEF\xBF\xBD" "B\"}]}");
}

class JsonDataDialog : public ::testing::Test {
 protected:
  test::TRecordingHostUI host;
  TfJsonData dialog{host};
};

TEST_F(JsonDataDialog, IniShowsTheObjectIndentedOrNothing) {
  dialog.IniDialog(R"({"a":1})");
  EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "{\n\t\"a\": 1\n}");
  EXPECT_EQ(dialog.JsonText(), R"({"a":1})");
  EXPECT_EQ(dialog.butLoad->text().toStdString(), "  Load Json");
  EXPECT_EQ(dialog.butFormat->text().toStdString(), "Format");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "JSON Data");
  EXPECT_TRUE(dialog.MemJson->font().fixedPitch() || dialog.MemJson->font().family() == "Liberation Mono");
  dialog.IniDialog("[1,2]");
  EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "");
  EXPECT_EQ(dialog.JsonText(), "");
}

TEST_F(JsonDataDialog, ButtonsRefuseInvalidTextAndOkOnEmptyCancels) {
  dialog.IniDialog("");
  dialog.MemJson->setPlainText(R"({"b":2,"a":1})");
  QTest::mouseClick(dialog.butFormat, Qt::LeftButton);
  EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "{\n\t\"b\": 2,\n\t\"a\": 1\n}");

  for (const char* bad : {"[1,2]", "{"}) {
    dialog.MemJson->setPlainText(bad);
    QTest::mouseClick(dialog.butFormat, Qt::LeftButton);
    EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), bad);
    dialog.setResult(-1);
    QTest::mouseClick(dialog.butOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), -1);  // still open
  }
  ASSERT_EQ(host.messages.size(), 4u);  // naming where reading stopped
  for (int i : {0, 1}) EXPECT_EQ(host.messages[i].text, "JSON is not valid (line 1, column 1)");
  for (int i : {2, 3}) EXPECT_EQ(host.messages[i].text, "JSON is not valid (line 1, column 2)");

  dialog.MemJson->setPlainText(R"( {"ok":true} )");
  QTest::mouseClick(dialog.butOK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.JsonText(), R"({"ok":true})");

  dialog.MemJson->clear();
  QTest::mouseClick(dialog.butOK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(JsonDataDialog, LoadReadsUtf8AndUtf16AlikeAndReportsAMissingFileOrAFolder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pondari_json_dialog";
  std::filesystem::create_directories(dir);
  const std::string plain = (dir / "plain.json").string(), wide = (dir / "wide.json").string();
  std::ofstream(plain, std::ios::binary) << "{\"k\":\"\xc3\xa9\"}";
  std::ofstream(wide, std::ios::binary) << std::string("\xff\xfe{\0\"\0k\0\"\0:\0\"\0\xe9\0\"\0}\0", 20);
  dialog.IniDialog("");
  for (const std::string& file : {plain, wide}) {
    dialog.MemJson->clear();
    host.fileAnswers.push_back(file);
    QTest::mouseClick(dialog.butLoad, Qt::LeftButton);
    EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "{\"k\":\"\xc3\xa9\"}");
  }
  ASSERT_FALSE(host.fileRequests.empty());
  EXPECT_EQ(host.fileRequests[0].filters.at(0).description, "JSON file");
  EXPECT_EQ(host.fileRequests[0].filters.at(0).patterns.at(0), "*.json");

  host.fileAnswers.push_back((dir / "missing.json").string());
  QTest::mouseClick(dialog.butLoad, Qt::LeftButton);
  EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "{\"k\":\"\xc3\xa9\"}");  // kept
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, THostMessageKind::Error);
  // A folder chosen as the file: the message names it and why it is no file.
  host.fileAnswers.push_back(dir.string());
  QTest::mouseClick(dialog.butLoad, Qt::LeftButton);
  EXPECT_EQ(dialog.MemJson->toPlainText().toStdString(), "{\"k\":\"\xc3\xa9\"}");  // kept
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].kind, THostMessageKind::Error);
  EXPECT_EQ(host.messages[1].text, "Cannot open file \"" + dir.string() + "\". Is a directory");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pnd
