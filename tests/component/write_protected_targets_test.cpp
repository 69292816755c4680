// Saves, exports and prints into a file that the user may not write are refused with the
// system's reason and leave it as it was, also through a symbolic link; a file the user may
// write is replaced as before. The new file is written beside the target and renamed over it,
// which the folder's permission alone would allow: the file's own is asked first.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "foundation/exceptions.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/unprivileged_files.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

fs::perms Mode(const fs::path& aPath) { return fs::status(aPath).permissions(); }

// The error aCall raised; empty when it raised none.
std::string Raised(const std::function<void()>& aCall) {
  const std::string message = test::MessageOf(aCall);
  return message == "(no exception)" ? std::string() : message;
}

int EntriesIn(const fs::path& aDir) {
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(aDir)) ++entries;
  return entries;
}

// Each output, writing a file: the error it met, empty when it wrote the file.
struct TOutput {
  const char* ext;
  std::function<std::string(const std::string&)> write;
};
std::vector<TOutput> Outputs(TPondariVCL& aDoc) {
  TPondariVCL* doc = &aDoc;
  const auto exported = [doc](const char* aExt, TQZLExport aKind) {
    return TOutput{aExt, [doc, aKind](const std::string& f) {
                     return test::JobOutcome(*doc, [&] { doc->ExportDoc(aKind, f, 1, 1, 80, false, false, false); });
                   }};
  };
  return {
      {"eti", [=](const std::string& f) { return Raised([&] { doc->SaveToFile(f); }); }},
      {"json", [=](const std::string& f) { return Raised([&] { doc->SaveToFile(f); }); }},
      {"svg", [=](const std::string& f) { return Raised([&] { doc->SaveSVG(f, TQZLExportSVG::svCurrentUnit, 1, false); }); }},
      exported("pdf", TQZLExport::exPDF),
      exported("png", TQZLExport::exPNG),
      exported("bmp", TQZLExport::exBMP),
      exported("gif", TQZLExport::exGIF),
      exported("jpg", TQZLExport::exJPEG),
      exported("xps", TQZLExport::exXPS),
      {"printed.pdf", [=](const std::string& f) { return test::PrintIntoPdf(*doc, f); }},
  };
}

TEST(WriteProtectedTargets, AreRefusedWithTheSystemsReasonAndKept) {
  test::EnsureGuiApp();
  const fs::path dir = test::Tmp("folder");
  test::TUnprivilegedFiles::MakeFolder(dir);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDFactory::AddBaseText(*doc, 2000, 2000)->SetText("Kept");
  doc->CheckPrintData();  // planned as the test's own user

  const std::vector<TOutput> outputs = Outputs(*doc);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms everyone = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  for (const auto& out : outputs) {
    SCOPED_TRACE(out.ext);
    const fs::path kept = dir / (std::string("protected.") + out.ext);
    const fs::path link = dir / (std::string("link.") + out.ext);
    const fs::path open = dir / (std::string("open.") + out.ext);
    WriteFileBytes(kept.string(), "protected bytes");
    fs::permissions(kept, readOnly);
    fs::create_symlink(kept.filename(), link);
    WriteFileBytes(open.string(), "old bytes");
    fs::permissions(open, everyone);
    {
      test::TUnprivilegedFiles unprivileged;
      for (const fs::path& target : {kept, link}) {
        EXPECT_EQ(out.write(target.string()), "Cannot create file \"" + target.string() + "\": Permission denied");
        EXPECT_EQ(ReadFileBytes(kept.string()), "protected bytes");
        EXPECT_EQ(Mode(kept), readOnly);
        EXPECT_TRUE(fs::is_symlink(link));
      }
      // A file the user may write is replaced, keeping its permissions.
      EXPECT_EQ(out.write(open.string()), "");
    }
    EXPECT_NE(ReadFileBytes(open.string()), "old bytes");
    EXPECT_EQ(Mode(open), everyone);
    for (const fs::path& p : {kept, link, open}) fs::remove(p);
    EXPECT_EQ(EntriesIn(dir), 0) << "no temporary file is left";
  }

  // A new file in a folder the user may not write is refused, naming the folder.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string inReadOnly = (dir / "new.eti").string();
  {
    test::TUnprivilegedFiles unprivileged;
    EXPECT_EQ(outputs[0].write(inReadOnly),
              "Cannot create file \"" + inReadOnly + "\" in the folder \"" + dir.string() + "\": Permission denied");
  }
  EXPECT_FALSE(fs::exists(inReadOnly));
  fs::permissions(dir, fs::perms::owner_all);
  fs::remove_all(dir);
}

// A folder the user may not write (another user's, as template and shared folders are) holding
// the user's own files: every output writes over its file in place, also through a link from a
// folder of the user's, and leaves nothing else in the folder.
TEST(WriteProtectedTargets, TheUsersFilesInAFolderOfAnotherUserAreWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user's folder: run as root";
  test::EnsureGuiApp();
  const fs::path locked = test::Tmp("locked"), own = test::Tmp("own");
  fs::remove_all(locked);
  fs::create_directories(locked);
  test::TUnprivilegedFiles::MakeFolder(own);
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDFactory::AddBaseText(*doc, 2000, 2000)->SetText("Written");
  doc->CheckPrintData();
  for (const TOutput& out : Outputs(*doc)) {
    SCOPED_TRACE(out.ext);
    const fs::path target = locked / (std::string("mine.") + out.ext);
    const fs::path link = own / (std::string("link.") + out.ext);
    test::WriteFileBytes(target.string(), "old bytes");
    ASSERT_EQ(::chown(target.c_str(), test::TUnprivilegedFiles::kNobody, test::TUnprivilegedFiles::kNobody), 0);
    fs::create_symlink(target, link);
    for (const fs::path& name : {target, link}) {
      test::WriteFileBytes(target.string(), "old bytes");
      {
        test::TUnprivilegedFiles unprivileged;
        EXPECT_EQ(out.write(name.string()), "") << name;
      }
      const std::string bytes = ReadFileBytes(target.string());
      EXPECT_GT(bytes.size(), 9u);
      EXPECT_EQ(bytes.find("old bytes"), std::string::npos);
    }
    fs::remove(target);
    fs::remove(link);
    EXPECT_EQ(EntriesIn(locked), 0) << "nothing else made in the folder";
  }
  fs::remove_all(locked);
  fs::remove_all(own);
}

}  // namespace
}  // namespace pnd
