// The data binding's sources: the JSON text and the CSV file build the catalogue; the settings
// travel with the document in both file formats.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "document/data.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::TTestLabel;

// The stream is a temporary that dies at the end of its statement, so the bytes are flushed and
// the file closed before the path is handed to a reader. Binary mode keeps "\r\n" and marks
// exactly as given.
std::string WriteFile(const std::string& aName, const std::string& aBytes) {
  const std::string path = std::string(PONDARI_TEST_TMP) + "/" + aName;
  std::ofstream(path, std::ios::binary) << aBytes;
  return path;
}

// Caption and type together, so that one comparison covers a source's fields, their order and
// their number.
struct FieldRow {
  std::string caption;
  TQZLFieldType type;
};

// Taking the item by its base lets the same helper list the fields of a source and of a detail.
std::vector<FieldRow> Fields(const TPNDDataItem& aItem) {
  std::vector<FieldRow> rows;
  for (const auto& f : aItem.Fields()) rows.push_back({f->Caption(), f->FieldType()});
  return rows;
}

// std::vector's own == needs this for its elements. It sits in the namespace of FieldRow so that
// lookup from inside the standard library finds it.
bool operator==(const FieldRow& a, const FieldRow& b) { return a.caption == b.caption && a.type == b.type; }

// GoogleTest builds a fresh fixture for each test, so no settings carry over. The order of the
// members matters: data is bound through doc and refers into it, so doc has to be declared first.
class DataSources : public ::testing::Test {
 protected:
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDData& data = doc->Data();
};

// The type follows the value: 5000000000 is past the 32-bit limit of 2147483647 and gives ftInt64,
// while 18446744073709551615 (2^64 - 1) is past the signed 64-bit range as well and falls back to
// ftString. Objects and arrays have no type of their own and are listed as ftString.
TEST_F(DataSources, JsonArrayMembersBecomeSourcesWithTypedFieldsAndDetails) {
  data.SetJson("  {\"A\": [{\"n\": 1, \"s\": \"x\", \"d\": [{\"q\": 1.5}], \"big\": 5000000000, \"ok\": true,"
               " \"u\": 18446744073709551615, \"o\": {}}], \"B\": 3}\n");
  EXPECT_EQ(data.Json().front(), '{');  // stored without the surrounding blanks
  ASSERT_EQ(data.Datasets().Count(), 1);  // B is no array: no source
  const TPNDDatasetItem& a = data.Datasets().Items(0);
  EXPECT_EQ(a.Caption(), "A");
  EXPECT_EQ(a.DataType(), TQZLDataType::dtyJson);
  using FT = TQZLFieldType;
  EXPECT_EQ(Fields(a), (std::vector<FieldRow>{{"n", FT::ftInt},
                                              {"s", FT::ftString},
                                              {"d", FT::ftString},
                                              {"big", FT::ftInt64},
                                              {"ok", FT::ftBool},
                                              {"u", FT::ftString},
                                              {"o", FT::ftString}}));
  // The array "d" counts twice: as a string field of its row above, and here as a detail with
  // typed fields of its own.
  ASSERT_EQ(a.DataDetails().Count(), 1);
  const TPNDDetailItem& d = a.DataDetails().Items(0);
  EXPECT_EQ(d.Caption(), "d");
  EXPECT_EQ(d.DataType(), TQZLDataType::dtyJson);
  EXPECT_EQ(Fields(d), (std::vector<FieldRow>{{"q", FT::ftFloat}}));
}

TEST_F(DataSources, EmptyArraysAndNestedArraysWithoutObjectsGiveSourcesWithoutFields) {
  data.SetJson(R"({"E": [], "N": [{"k": [1, 2], "m": []}], "L": [{"v": "x"}]})");
  ASSERT_EQ(data.Datasets().Count(), 3);  // the rest is still built
  EXPECT_EQ(data.Datasets().Items(0).Fields().Count(), 0);
  const TPNDDatasetItem& n = data.Datasets().Items(1);
  // "k" holds plain numbers and "m" nothing, yet both become details; being an array is enough,
  // and fields come from the objects inside.
  ASSERT_EQ(n.DataDetails().Count(), 2);
  EXPECT_EQ(n.DataDetails().Items(0).Fields().Count(), 0);
  EXPECT_EQ(n.DataDetails().Items(1).Fields().Count(), 0);
  EXPECT_EQ(data.Datasets().Items(2).Fields().Count(), 1);
}

TEST_F(DataSources, TextThatIsNoJsonObjectIsClearedAndRaisesNoJson) {
  data.SetJson(R"({"A": [{"n": 1}]})");
  // The prefix {"a": takes 5 columns, so column 261 is the 256th bracket. With the object itself
  // as level 1, that bracket would open level 257. The depth has to be refused with an ordinary
  // error instead of exhausting the stack.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The message names where reading stopped, the column in characters.
  const struct {
    // Columns count characters, not bytes: in the row with the two non-ASCII letters, x is at
    // column 8 although it is the 11th byte. A "\r\n" ends one line, and text that stops too early
    // is reported one column past its last character.
    std::string text, place;
  } bad[] = {
      {"[{\"A\": []}]", "line 1, column 1"},
      {"{\"A\": [}", "line 1, column 8"},
      {"no json", "line 1, column 1"},
      {deep, "line 1, column 261"},  // the bracket one level too deep
      {"{\r\n  \"A\": [\r\n    {\"n\": 1,}\r\n  ]\r\n}", "line 3, column 13"},
      {"{\"\xC3\x84\xE2\x82\xAC\": x}", "line 1, column 8"},
      {"{\n\"A\": [{\"n\": 1e999}]}", "line 2, column 17"},  // a number no double holds, at its end
      {"{\"A\": []", "line 1, column 9"},                      // the end of the text
  };
  for (const auto& b : bad) {
    // A good text goes in before each bad one, so the empty text and catalogue checked below are
    // the work of the failing call and not left over from the previous round.
    data.SetJson(R"({"A": [{"n": 1}]})");
    try {
      data.SetJson(b.text);
      // Reached when no exception came. The cut to 40 characters keeps the 200006 characters of
      // the deep text out of the report.
      FAIL() << b.text.substr(0, 40);
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "Not a valid JSON (" + b.place + ")") << b.text.substr(0, 40);
    }
    EXPECT_EQ(data.Json(), "");
    EXPECT_EQ(data.Datasets().Count(), 0);
  }
  data.SetJson(R"({"A": [{"n": 1}]})");
  data.SetJson("{}");  // an empty object removes the JSON sources without error
  EXPECT_EQ(data.Datasets().Count(), 0);
  // Bytes that are no UTF-8 are no reason to refuse the text: each becomes U+FFFD.
  data.SetJson("{\"A\": [{\"s\": \"\xFF\"}]}");
  // The stored text is the repaired one: the single byte FF has become the three bytes EF BF BD.
  EXPECT_EQ(data.Json(), "{\"A\": [{\"s\": \"\xEF\xBF\xBD\"}]}");
  EXPECT_EQ(data.Datasets().Count(), 1);
}

// A \u escape of half a surrogate pair (what JSON writers leave of a string cut inside a pair) reads
// as U+FFFD, as malformed bytes do; whole pairs and escaped backslashes stay what they are.
TEST_F(DataSources, EscapesOfHalfASurrogatePairReadAsReplacementCharacters) {
  const struct {
    std::string escaped, text;
  } cases[] = {
      {R"(A\ud800B)", "A\xEF\xBF\xBD" "B"},
      {R"(A\uDC00)", "A\xEF\xBF\xBD"},
      {R"(\ud800)", "\xEF\xBF\xBD"},
      {R"(\ud83d\ud83d\ude00)", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {R"(\ude00\ud83d)", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"(\ud83d\u0041)", "\xEF\xBF\xBD" "A"},
      {R"(\\ud800)", "\\ud800"},
      {R"(\"\ud800\")", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    // The same escape is used as a value and as a member name, because both have to be repaired in
    // the same way. The ordered type keeps the members as written, so the second one can be
    // reached with back() and next(begin()).
    const std::string json = R"({"Items":[{"Code":")" + c.escaped + R"("}],")" + c.escaped + R"(":1})";
    const nlohmann::ordered_json value = ParseJsonObject(json);
    ASSERT_TRUE(value.is_object()) << json;
    EXPECT_EQ(value["Items"][0]["Code"].get<std::string>(), c.text) << json;
    EXPECT_EQ(value.back().get<int>(), 1) << json;
    EXPECT_EQ(std::next(value.begin()).key(), c.text) << json;
  }
  // The same kind of text has to pass through SetJson too, without the error that malformed JSON
  // raises.
  data.SetJson(R"({"Items":[{"Code":"A\ud800B"}]})");
  ASSERT_EQ(data.Datasets().Count(), 1);
  EXPECT_EQ(Fields(data.Datasets().Items(0)), (std::vector<FieldRow>{{"Code", TQZLFieldType::ftString}}));
}

TEST_F(DataSources, CsvFileBuildsOneSourceNamedByHeaderOrFieldNumbers) {
  const std::string path = WriteFile("header.csv", "\xEF\xBB\xBF" "Name;Price;Qty\r\nTea;2,5;3\r\n");
  // With the semicolon in place before the file is named, the first build already splits
  // correctly: "2,5" stays one value and the header gives three fields. The UTF-8 mark must not
  // end up in the first caption.
  data.SetCsvSep(TQZLCsvSep::scvSemicolon);
  data.SetCsvFileName(path);
  ASSERT_EQ(data.Datasets().Count(), 1);
  const TPNDDatasetItem& csv = data.Datasets().Items(0);
  EXPECT_EQ(csv.Caption(), "CsvFile");
  EXPECT_EQ(csv.DataType(), TQZLDataType::dtyCsv);
  using FT = TQZLFieldType;
  EXPECT_EQ(Fields(csv), (std::vector<FieldRow>{{"Name", FT::ftString}, {"Price", FT::ftString}, {"Qty", FT::ftString}}));

  data.SetCsvHeader(false);  // rebuilds at once
  ASSERT_EQ(data.Datasets().Count(), 1);
  EXPECT_EQ(Fields(data.Datasets().Items(0)),
            (std::vector<FieldRow>{{"Field1", FT::ftString}, {"Field2", FT::ftString}, {"Field3", FT::ftString}}));

  // The index counts from 0, so 1 is the field captioned "Field2". CSV fields start as ftString
  // whatever their values look like; a number type has to be set here.
  EXPECT_TRUE(data.SetCsvField(1, FT::ftFloat));
  EXPECT_EQ(data.Datasets().Items(0).Fields().Items(1).FieldType(), FT::ftFloat);
  EXPECT_TRUE(data.SetCsvField(5, FT::ftInt));  // past the last field: true, nothing changes
  EXPECT_FALSE(data.SetCsvField(-1, FT::ftInt));
}

TEST_F(DataSources, CsvErrorsNoFileAndNoSep) {
  const std::string path = WriteFile("plain.csv", "a,b\n1,2\n");
  // The missing file is refused before its name is stored, so the name is still empty afterwards.
  EXPECT_THROW(data.SetCsvData("/nonexistent/x.csv", true, TQZLCsvSep::scvComma, TQZLCsvQuote::scqNone),
               EFileNotFoundException);
  EXPECT_EQ(data.CsvFileName(), "");
  // A try block instead of EXPECT_THROW, because the text of the message is checked as well as its
  // type.
  try {
    data.SetCsvData(path, false, TQZLCsvSep::scvNone, TQZLCsvQuote::scqQuotes);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Need to assign the csv separator");
  }
  // File, header flag and quote were stored; the separator stayed.
  EXPECT_EQ(data.CsvFileName(), path);
  EXPECT_FALSE(data.CsvHeader());
  EXPECT_EQ(data.CsvQuote(), TQZLCsvQuote::scqQuotes);
  EXPECT_EQ(data.CsvSep(), TQZLCsvSep::scvNone);
  // The settings left by the refused call do not stand in the way of a complete one: with the
  // comma, "a,b" gives two fields.
  EXPECT_TRUE(data.SetCsvData(path, true, TQZLCsvSep::scvComma, TQZLCsvQuote::scqNone));
  EXPECT_EQ(data.Datasets().Items(0).Fields().Count(), 2);
  EXPECT_TRUE(data.SetCsvField(0, TQZLFieldType::ftInt));
  // A setter on a file that went away clears the name and raises.
  data.SetCsvFileName(WriteFile("gone.csv", "x\n"));
  // The header setter reads the file again, so deleting it after the first build makes the next
  // setter fail.
  std::remove((std::string(PONDARI_TEST_TMP) + "/gone.csv").c_str());
  EXPECT_THROW(data.SetCsvHeader(false), EFileNotFoundException);
  EXPECT_EQ(data.CsvFileName(), "");
}

TEST_F(DataSources, SelectingASourceTakesItsKind) {
  data.SetJson(R"({"Orders": [{"n": 1}]})");
  data.SetDataSel("ORDERS");  // captions ignore ASCII case
  EXPECT_EQ(data.DataType(), TQZLDataType::dtyJson);
  // The position counts from 0 within the selected source and ignores case like the captions do;
  // -1 means there is no such field.
  EXPECT_EQ(data.GetCsvPos("N"), 0);
  EXPECT_EQ(data.GetCsvPos("m"), -1);
  data.SetDataSel("Nothing");
  EXPECT_EQ(data.DataType(), TQZLDataType::dtyNone);
  // Unlike SetDataSel, which gave dtyNone for an unknown name just above, this takes a name
  // missing from the catalogue as a dtyDataset source.
  data.MigrateDataSel("Host");
  EXPECT_EQ(data.DataSel(), "Host");
  EXPECT_EQ(data.DataType(), TQZLDataType::dtyDataset);
}

TEST_F(DataSources, DataBlockAndJsonKeepTheSettingsListsAndCsvFields) {
  data.SetLinkData(true);
  data.SetSaveJson(true);
  data.SetJson(R"({"A": [{"n": 1}]})");
  data.SetDataSel("A");
  data.SetFieldRepeat("n");
  // Loading the CSV file adds a source beside the JSON one; the selection "A" and its kind,
  // checked below, must survive it.
  data.SetCsvData(WriteFile("fields.csv", "x;y\n"), true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqQuotes);
  data.SetCsvField(1, TQZLFieldType::ftInt64);
  data.AddListVal("Sizes");
  // Lists and questions are numbered from 1, whereas the CSV fields above count from 0.
  data.GetListVal(1)->AddValue("S");
  data.GetListVal(1)->AddValue("M");
  data.AddAskVal("Batch");
  data.GetAskField(1)->AskType = TQZLAskType::atNumber;
  data.GetAskField(1)->Question = "Which batch?";

  // Both formats are held to the same expectations. An ASSERT that fails in here leaves the lambda
  // and not the test, so the other format is still checked.
  auto check = [](const TPNDData& d) {
    EXPECT_TRUE(d.LinkData());
    EXPECT_TRUE(d.SaveJson());
    EXPECT_EQ(d.Json(), R"({"A": [{"n": 1}]})");
    EXPECT_EQ(d.DataSel(), "A");
    EXPECT_EQ(d.DataType(), TQZLDataType::dtyJson);
    EXPECT_EQ(d.FieldRepeat(), "n");
    EXPECT_EQ(d.CsvSep(), TQZLCsvSep::scvSemicolon);
    EXPECT_EQ(d.CsvQuote(), TQZLCsvQuote::scqQuotes);
    EXPECT_TRUE(d.CsvHeader());
    const TPNDDatasetItem* csv = d.GetDataset("CsvFile");
    ASSERT_NE(csv, nullptr);
    ASSERT_EQ(csv->Fields().Count(), 2);
    EXPECT_EQ(csv->Fields().Items(1).Name(), "y");
    EXPECT_EQ(csv->Fields().Items(1).Caption(), "y");
    EXPECT_EQ(csv->Fields().Items(1).FieldType(), TQZLFieldType::ftInt64);
    ASSERT_EQ(d.NumListVal(), 1);
    EXPECT_EQ(d.GetListVal(1)->Name(), "Sizes");
    EXPECT_EQ(d.GetListVal(1)->Values(), (std::vector<std::string>{"S", "M"}));
    ASSERT_EQ(d.NumQuestions(), 1);
    EXPECT_EQ(d.GetAskField(1)->Name(), "Batch");
    EXPECT_EQ(d.GetAskField(1)->AskType, TQZLAskType::atNumber);
    EXPECT_EQ(d.GetAskField(1)->Question, "Which batch?");
    EXPECT_FALSE(d.GetAskField(1)->Active);
  };

  TBinaryWriter writer;
  data.WriteData(writer);
  const std::string bytes = writer.TakeBytes();
  auto binDoc = TPNDBaseLabel::Create<TTestLabel>();
  TBinaryReader reader(bytes);
  binDoc->Data().ReadData(3200, reader);
  // The reader must end exactly where the writer stopped; bytes left over would mean the two
  // disagree about the layout.
  EXPECT_TRUE(reader.AtEnd());
  check(binDoc->Data());

  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  // WriteJson adds its own "Data" member to the root, while ReadJson is handed the inside of that
  // member.
  data.WriteJson(root);
  // Enumerations are stored as numbers, here 3 for ftInt64, and list values as one text with a
  // line break after the last value too. Changing either breaks stored documents.
  EXPECT_EQ(root["Data"]["CsvFields"][1]["FieldType"], 3);
  EXPECT_EQ(root["Data"]["ValList"][0]["Values"], "S\r\nM\r\n");
  auto jsonDoc = TPNDBaseLabel::Create<TTestLabel>();
  jsonDoc->Data().ReadJson(3200, root["Data"]);
  check(jsonDoc->Data());

  // A truncated block raises and leaves the data as it was.
  auto keep = TPNDBaseLabel::Create<TTestLabel>();
  for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    // Cutting the view, not the string, keeps the reader on bytes itself instead of on a temporary
    // copy.
    TBinaryReader truncated(std::string_view(bytes).substr(0, cut));
    EXPECT_THROW(keep->Data().ReadData(3200, truncated), EPondari) << cut;
    EXPECT_EQ(keep->Data().DataSel(), "");
    EXPECT_EQ(keep->Data().NumListVal(), 0);
  }
}

TEST_F(DataSources, ListsAndQuestionsAreStoredOnlyInLabellingMode) {
  // Added before the mode changes, so the list exists and its absence from the output comes from
  // the mode.
  data.AddListVal("Sizes");
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  data.WriteJson(root);
  EXPECT_FALSE(root["Data"].contains("ValList"));
  EXPECT_FALSE(root["Data"].contains("DataJson"));
  // The CSV fields are written as an array even with no CSV file loaded.
  EXPECT_TRUE(root["Data"]["CsvFields"].is_array());
}

TEST_F(DataSources, ReparseKeepsAStoredTextThatNoLongerParses) {
  nlohmann::ordered_json stored = {{"SaveJson", true}, {"DataJson", "{broken"}};
  data.ReadJson(3200, stored);
  // SetJson would clear this text and raise. ReparseJson stays silent and keeps it, so a stored
  // text it cannot read is not lost; it just yields no sources.
  EXPECT_NO_THROW(data.ReparseJson());
  EXPECT_EQ(data.Json(), "{broken");
  EXPECT_EQ(data.Datasets().Count(), 0);
  stored["DataJson"] = R"({"A": [{"n": 1}]})";
  data.ReadJson(3200, stored);
  data.ReparseJson();
  EXPECT_NE(data.GetDataset("A"), nullptr);
}

TEST_F(DataSources, LoadsBuildTheSourcesOfTheStoredText) {
  const nlohmann::ordered_json stored = {{"SaveJson", true}, {"DataJson", R"({"A": [{"n": 1}]})"}};
  // Two ways of loading, BeginRead with EndRead and BeginLoading with Loaded, must both leave the
  // sources built without a call to ReparseJson by the caller. The second uses a new document
  // because the first already has "A".
  doc->BeginRead(false);
  data.ReadJson(3200, stored);
  doc->EndRead(true);
  EXPECT_NE(data.GetDataset("A"), nullptr);

  auto streamed = TPNDBaseLabel::Create<TTestLabel>();
  streamed->BeginLoading();
  streamed->Data().ReadJson(3200, stored);
  streamed->Loaded();
  EXPECT_NE(streamed->Data().GetDataset("A"), nullptr);
}

TEST_F(DataSources, AssignCopiesCatalogueAndSettingsButNotLists) {
  data.SetJson(R"({"A": [{"n": 1}]})");
  data.SetDataSel("A");
  data.AddListVal("Sizes");
  auto other = TPNDBaseLabel::Create<TTestLabel>();
  // The other document gets a catalogue of its own with the selection and its kind, but keeps its
  // own lists, which are empty here.
  other->SetData(&data);
  EXPECT_EQ(other->Data().Datasets().Count(), 1);
  EXPECT_EQ(other->Data().DataSel(), "A");
  EXPECT_EQ(other->Data().DataType(), TQZLDataType::dtyJson);
  EXPECT_EQ(other->Data().NumListVal(), 0);
}

}  // namespace
}  // namespace pnd
