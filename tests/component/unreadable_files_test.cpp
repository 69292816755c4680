// Every entry that reads a file the user names (CSV data, diagrams, GML, GPX, symbol libraries,
// pictures) refuses one it cannot read with the file's name and the system's reason: a folder,
// links in a loop, a file the user may not read. No library's own words reach the caller.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "foundation/exceptions.h"
#include "items/text/symbol_library.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/unprivileged_files.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

// Crosses two tables: each reader is called on its own folder, looping link and locked file, and
// the error text it raises is compared whole. The readers share one document and one image,
// captured by reference, so both must outlive the table.
TEST(UnreadableFiles, EveryEntryNamesTheFileAndTheReason) {
  test::EnsureGuiApp();
  const fs::path dir = test::Tmp("files");
  // A link left by an interrupted run would make create_symlink throw.
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDImage* image = TPNDFactory::AddBaseImage(*doc, 0, 0, 10000, 10000, "");
  ASSERT_NE(image, nullptr);
  const struct {
    const char* entry;
    std::function<void(const std::string&)> read;
  } entries[] = {
      {"csv", [&](const std::string& f) { doc->Data().SetCsvData(f, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone); }},
      {"mmd", [&](const std::string& f) { doc->LoadFromDiagram(f, TQZLDiagramFormat::dgAuto); }},
      {"gml",
       [&](const std::string& f) { doc->LoadFromGML(f, 0, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground); }},
      {"gpx",
       [&](const std::string& f) { doc->LoadFromGPX(f, 0, TQZLMapProvider::mpOpenStreetMap, TQZLGMLMapTarget::gmtLayerBackground); }},
      {"lib", [&](const std::string& f) { TPNDLibrary().LoadFromFile(f, ""); }},
      {"png", [&](const std::string& f) { image->SetFileName(f); }},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.entry);
    const std::string ext = std::string(".") + e.entry;
    // The entry's name doubles as the extension: "csv" gives folder.csv, loop.csv and locked.csv.
    const fs::path folder = dir / ("folder" + ext), loop = dir / ("loop" + ext), locked = dir / ("locked" + ext);
    fs::create_directory(folder);
    // The link's target is its own bare name, resolved in its own folder, so following it never
    // ends.
    fs::create_symlink(loop.filename(), loop);
    test::WriteFileBytes(locked.string(), "secret");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    const struct {
      fs::path name;
      const char* reason;
      bool unprivileged;
    } cases[] = {
        {folder, "Is a directory", false},
        {loop, "Too many levels of symbolic links (the links form a loop)", false},
        {locked, "Permission denied", true},
    };
    for (const auto& c : cases) {
      // Without root the test owns the locked file and can read it, so nothing would refuse and
      // the case is skipped. Root goes on, since the guard below drops its rights.
      if (c.unprivileged && ::geteuid() != 0 && ::access(c.name.c_str(), R_OK) == 0) continue;
      std::string message;
      {
        // The optional holds the guard for the locked file alone, and the block ends it before the
        // next case or the cleanup.
        std::optional<test::TUnprivilegedFiles> unprivileged;
        if (c.unprivileged) unprivileged.emplace();
        message = test::MessageOf([&] { e.read(c.name.string()); });
      }
      // A reader that raises nothing fails here too, as MessageOf then gives "(no exception)".
      EXPECT_EQ(message, "Cannot open file \"" + c.name.string() + "\". " + c.reason);
    }
  }
  // Removes the looping links themselves without following them.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pnd
