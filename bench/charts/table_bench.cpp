// A six-column table bound to a 1,000-row detail of a SQLite file (built once in the temporary
// folder).
//   FillData: the table filled from the detail and laid out for print.
//   ReadDetailOnly: the same detail read straight, every value of every row through FirstDetail,
//     DataDetailValue and NextDetail, with no table.
//   ReadRowsFilled: the values FillData reads, read straight: FirstDetail, then every value of the
//     rows a table can ever show (at most its line positions) through DataDetailValue and NextDetail.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/data_catalogue.h"
#include "document/measure.h"
#include "document/sqlite/sqlite_dataset.h"
#include "render/render_startup.h"
#include "render/table_component.h"

namespace {

using namespace pnd;

constexpr int kRows = 1000;
const char* const kFields[] = {"a", "b", "c", "d", "e", "f"};

std::string Database() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "pondari_table_bench.db").string();
    std::remove(p.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    std::string sql = "BEGIN; CREATE TABLE m (id INTEGER); INSERT INTO m VALUES (1);"
                      "CREATE TABLE d (m_id INTEGER, a TEXT, b INTEGER, c REAL, d TEXT, e INTEGER, f TEXT);";
    for (int i = 1; i <= kRows; ++i)
      sql += "INSERT INTO d VALUES (1, 'item " + std::to_string(i) + "', " + std::to_string(i) + ", " +
             std::to_string(i) + ".5, 'x', " + std::to_string(i * 7) + ", 'note');";
    sql += "COMMIT;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

struct Bound {
  TSQLiteDataset master{Database(), "SELECT * FROM m", "M"};
  TSQLiteDataset detail{Database(), "SELECT a, b, c, d, e, f FROM d WHERE m_id = :id ORDER BY rowid", "D", master};
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDTable* table = nullptr;
  Bound() {
    StartupRender();
    doc->Measure().SetPaperSizeMM(120, 90);
    doc->Measure().SetLabelSizeMM(120, 90);
    TPNDData& data = doc->Data();
    TPNDDatasetItem& source = data.Datasets().Add();
    source.SetDataset(&master);
    TPNDDetailItem& d = source.DataDetails().Add();
    d.SetCaption("D");
    d.SetDataset(&detail);
    data.SetDataSel("M");
    data.SetLinkData(true);
    data.PrepareData();
    table = TPNDFactory::AddBaseTable(*doc, 5000, 5000, 110000, 80000);
    for (const char* f : kFields) table->AddColumn(f, f).ColumnRow().SetFontHeight(3);
    table->SetDetail("D");
  }
};

void FillData(benchmark::State& state) {
  Bound b;
  for (auto _ : state) {
    b.table->FillData(true);
    benchmark::DoNotOptimize(b.table->PrintCount());
  }
}
BENCHMARK(FillData)->Unit(benchmark::kMicrosecond);

// Every value of the first aRows rows (all for -1) straight through the data cursor.
void ReadDetail(benchmark::State& state, int aRows) {
  Bound b;
  TPNDData& data = b.doc->Data();
  for (auto _ : state) {
    const int count = data.FirstDetail("D");
    const int n = aRows < 0 ? count : std::min(count, aRows);
    size_t bytes = 0;
    for (int i = 0; i < n; ++i) {
      for (const char* f : kFields) bytes += data.DataDetailValue("D", f, "").size();
      data.NextDetail("D");
    }
    benchmark::DoNotOptimize(bytes);
  }
}

void ReadDetailOnly(benchmark::State& state) { ReadDetail(state, -1); }
BENCHMARK(ReadDetailOnly)->Unit(benchmark::kMicrosecond);

void ReadRowsFilled(benchmark::State& state) { ReadDetail(state, TPNDBaseTable::kMaxLines); }
BENCHMARK(ReadRowsFilled)->Unit(benchmark::kMicrosecond);

}  // namespace
