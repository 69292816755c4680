// Host datasets over a SQLite file that the test writes: kinds and display names in the
// catalogue, the repetition field, detail aggregates, blob pictures and bad files.
#include "document/sqlite/sqlite_dataset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "document/data.h"
#include "document/print_info.h"
#include "support/document_fixture.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::TTestLabel;

// The eight bytes every PNG file starts with, and a little more.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};

// Each test makes its own file: ctest runs the tests of this program side by side.
std::string MakeDatabase() {
  const std::string path = std::string(PONDARI_TEST_TMP) + "/products_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const char* sql = R"(
    CREATE TABLE products (id INTEGER, name VARCHAR(40), price REAL, made DATE, sold DATETIME,
                           active BOOLEAN, photo BLOB, big BIGINT, copies SMALLINT, note);
    INSERT INTO products VALUES (1, 'Tea', 2.5, '2026-12-01', '2026-12-12 10:30:00', 1, NULL, 5000000000, 2, 'x');
    INSERT INTO products VALUES (2, 'Coffee', 4.25, '2026-11-30', '2026-12-12T08:05', 0, NULL, 1, 3, NULL);
    CREATE TABLE lines (product_id INTEGER, q INTEGER);
    INSERT INTO lines VALUES (1, 2), (1, 4), (1, 4), (1, 4), (1, 5), (1, 5), (1, 7), (1, 9), (2, 1);
  )";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "UPDATE products SET photo = ? WHERE id = 1", -1, &stmt, nullptr);
  sqlite3_bind_blob(stmt, 1, kPng.data(), static_cast<int>(kPng.size()), SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return path;
}

class SQLiteData : public ::testing::Test {
 protected:
  std::string file = MakeDatabase();
  TSQLiteDataset products{file, "SELECT * FROM products ORDER BY id", "Products"};
  TSQLiteDataset lines{file, "SELECT q FROM lines WHERE product_id = :id ORDER BY rowid", "Lines", products};
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  TPNDData& data = doc->Data();

  void Bind() {
    TPNDDatasetItem& source = data.Datasets().Add();
    source.SetDataset(&products);
    TPNDDetailItem& detail = source.DataDetails().Add();
    detail.SetCaption("Lines");
    detail.SetDataset(&lines);
    data.SetDataSel("Products");
    data.SetLinkData(true);
  }
};

TEST(SQLiteTypes, DeclaredTypesMapToFieldKinds) {
  using K = THostFieldKind;
  const std::pair<const char*, K> rows[] = {
      {"INTEGER", K::Integer},  {"int", K::Integer},       {"BIGINT", K::LargeInt},   {"SMALLINT", K::SmallInt},
      {"TINYINT", K::Byte},     {"REAL", K::Float},        {"DOUBLE PRECISION", K::Float}, {"NUMERIC(10,2)", K::Float},
      {"MONEY", K::Currency},   {"BOOLEAN", K::Boolean},   {"DATE", K::Date},         {"TIME", K::Time},
      {"DATETIME", K::DateTime}, {"TIMESTAMP", K::DateTime}, {"BLOB", K::Blob},        {"IMAGE", K::Graphic},
      {"TEXT", K::String},      {"VARCHAR(40)", K::String}, {"CLOB", K::Memo},        {"", K::String},
      {"GEOMETRY", K::String}};
  for (const auto& [declared, kind] : rows) EXPECT_EQ(KindOfDeclaredType(declared), kind) << declared;
}

TEST_F(SQLiteData, SourceTakesKindsAndDisplayNamesOfTheDataset) {
  Bind();
  const TPNDDatasetItem& source = data.Datasets().Items(0);
  EXPECT_EQ(source.Caption(), "Products");
  EXPECT_EQ(source.DataType(), TQZLDataType::dtyDataset);
  using FT = TQZLFieldType;
  const std::pair<const char*, FT> expected[] = {
      {"id", FT::ftInt},        {"name", FT::ftString},   {"price", FT::ftFloat},
      {"made", FT::ftDateTimeFloat}, {"sold", FT::ftDateTimeFloat}, {"active", FT::ftBool},
      {"photo", FT::ftBlobImg}, {"big", FT::ftInt64},     {"copies", FT::ftInt},
      {"note", FT::ftString}};
  ASSERT_EQ(source.Fields().Count(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(source.Fields().Items(i).Caption(), expected[i].first);
    EXPECT_EQ(source.Fields().Items(i).FieldType(), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(data.DataType(), TQZLDataType::dtyDataset);
  // Naming a field the dataset lacks raises the dataset's error.
  TPNDFieldItem& extra = data.Datasets().Items(0).Fields().Add();
  EXPECT_THROW(extra.SetName("nothing"), EDatabaseError);
}

TEST_F(SQLiteData, RecordsValuesAndTheRepetitionField) {
  test::TUserDecimal comma(",");
  Bind();
  data.SetFieldRepeat("copies");
  data.PrepareData();
  EXPECT_EQ(data.Numlabels(), 5);
  EXPECT_TRUE(data.HasData());
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back(data.DataValue("name", ""));
    data.NextRecord();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Tea", "Tea", "Coffee", "Coffee", "Coffee", "Coffee"}));
  data.RestartData();
  EXPECT_EQ(data.DataValue("price", ""), "2,5");
  EXPECT_EQ(data.DataValue("price", "0.00"), "2,50");
  EXPECT_EQ(data.DataValue("id", "000"), "001");
  EXPECT_EQ(data.DataValue("made", "dd.mm.yyyy"), "01.12.2026");
  EXPECT_EQ(data.DataValue("sold", "hh:nn"), "10:30");
  EXPECT_EQ(data.DataValue("made", ""), "2026-12-01");
  EXPECT_THROW(data.DataValue("nothing", ""), EDatabaseError);
  data.SetPos(2);
  EXPECT_EQ(data.DataValue("sold", "hh:nn"), "08:05");

  data.SetFieldRepeat("absent");  // cleared: every record fills Repetition labels
  doc->PrintInfo().SetRepetition(3);
  data.PrepareData();
  EXPECT_EQ(data.FieldRepeat(), "");
  EXPECT_EQ(data.Numlabels(), 6);
}

TEST_F(SQLiteData, DetailFollowsItsMasterAndAggregates) {
  test::TUserDecimal comma(",");
  Bind();
  data.PrepareData();
  EXPECT_EQ(data.FirstDetail("lines"), 8);
  EXPECT_EQ(data.DataDetailValue("Lines", "q", "00"), "02");
  data.NextDetail("Lines");
  EXPECT_EQ(data.DataDetailValue("Lines", "q", ""), "4");
  const std::pair<TQZLFooter, const char*> cases[] = {
      {TQZLFooter::foCount, "8"}, {TQZLFooter::foSum, "40"}, {TQZLFooter::foMean, "5"},
      {TQZLFooter::foMedian, "4,5"}, {TQZLFooter::foVariance, "4,57142857142857"}, {TQZLFooter::foMin, "2"}};
  for (const auto& [foot, text] : cases) EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", foot), text);
  data.NextRecord();  // the master moves: the detail runs again
  EXPECT_EQ(data.FirstDetail("Lines"), 1);
  EXPECT_EQ(data.GetDetailCalc("Lines", "q", "", TQZLFooter::foSum), "1");
}

TEST_F(SQLiteData, BlobFieldGivesThePictureBytes) {
  Bind();
  data.PrepareData();
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_TRUE(doc->DataGraphic("photo", bytes));
  EXPECT_EQ(bytes, kPng);
  std::vector<uint8_t> keep = {7};
  EXPECT_FALSE(doc->DataGraphic("name", keep));  // no blob field
  EXPECT_FALSE(doc->DataGraphic("nothing", keep));
  EXPECT_EQ(keep, std::vector<uint8_t>{7});
  // What a field gives a picture: a blob its bytes, a field of text none, NULL or unknown nothing.
  using P = TPNDData::TFieldPicture;
  EXPECT_EQ(data.FieldPicture("photo", keep), P::Bytes);
  EXPECT_EQ(data.FieldPicture("name", keep), P::Text);
  EXPECT_EQ(data.FieldPicture("note", keep), P::Text);
  EXPECT_EQ(data.FieldPicture("nothing", keep), P::None);
  data.NextRecord();
  EXPECT_FALSE(doc->DataGraphic("photo", keep));  // an empty blob: empty bytes
  EXPECT_TRUE(keep.empty());
  EXPECT_EQ(data.FieldPicture("photo", keep), P::None);
  EXPECT_EQ(data.FieldPicture("note", keep), P::None);  // NULL
}

TEST(SQLiteFiles, BadFilesAndQueriesRaiseDatabaseErrors) {
  const std::string text = std::string(PONDARI_TEST_TMP) + "/not_a_database.db";
  std::ofstream(text) << "This is plain text, not a database file, long enough to have a header.\n";
  EXPECT_THROW(TSQLiteDataset(text, "SELECT 1", "x"), EDatabaseError);
  EXPECT_THROW(TSQLiteDataset(std::string(PONDARI_TEST_TMP) + "/missing.db", "SELECT 1", "x"), EDatabaseError);
  const std::string file = MakeDatabase();
  EXPECT_THROW(TSQLiteDataset(file, "SELECT * FROM nowhere", "x"), EDatabaseError);
  TSQLiteDataset expr(file, "SELECT count(*) AS n, 1.5 AS f FROM products", "x");
  EXPECT_EQ(expr.FieldKind(0), THostFieldKind::LargeInt);
  EXPECT_EQ(expr.FieldKind(1), THostFieldKind::Float);
  EXPECT_EQ(expr.AsInteger(0), 2);
}

}  // namespace
}  // namespace pnd
