// A file written whole or in pieces replaces its target only once it is complete.
#include "foundation/file_replace.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "support/test_scratch.h"
#include "support/test_support.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::MessageOf;
using test::ReadFileBytes;
using test::WriteFileBytes;

// A folder of the test's own holding only "target" with aOld in it.
fs::path FolderWithTarget(const std::string& aOld) {
  const fs::path dir = test::Tmp("dir");
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteFileBytes((dir / "target").string(), aOld);
  return dir;
}

int EntriesIn(const fs::path& aDir) {
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(aDir)) ++entries;
  return entries;
}

TEST(FileReplacement, PiecesReplaceTheTargetOnlyWhenCommitted) {
  const fs::path dir = FolderWithTarget("old content");
  const std::string target = (dir / "target").string();
  {
    TFileReplacement file(target);
    file.Write("first, ");
    file.Write("");
    file.Write(std::string(100000, 'x'));
    EXPECT_EQ(ReadFileBytes(target), "old content") << "the target changes only at the commit";
    file.Commit();
  }
  EXPECT_EQ(ReadFileBytes(target), "first, " + std::string(100000, 'x'));
  EXPECT_EQ(EntriesIn(dir), 1);

  WriteFileReplacing(target, "whole");
  EXPECT_EQ(ReadFileBytes(target), "whole");
  EXPECT_EQ(EntriesIn(dir), 1);
}

TEST(FileReplacement, AWriterThatRaisesHalfWayLeavesTheTargetAsItWas) {
  const fs::path dir = FolderWithTarget("old content");
  const std::string target = (dir / "target").string();
  EXPECT_THROW(
      {
        TFileReplacement file(target);
        file.Write("half of it");
        throw std::runtime_error("the writer failed");
      },
      std::runtime_error);
  EXPECT_EQ(ReadFileBytes(target), "old content");
  EXPECT_EQ(EntriesIn(dir), 1) << "no temporary file is left";
}

TEST(FileReplacement, TargetsThatCannotBeWrittenRaiseCannotCreateFile) {
  const fs::path dir = FolderWithTarget("old content");
  fs::create_directory(dir / "folder");
  const struct {
    std::string name;
    bool opens;  // the temporary file opens; the rename over the target fails
  } cases[] = {
      {(dir / "no such folder" / "x.json").string(), false},
      {"", false},
      {(dir / "folder").string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = "Cannot create file \"" + c.name + "\"";
    EXPECT_EQ(MessageOf([&] { WriteFileReplacing(c.name, "bytes"); }), expected);
    if (c.opens) {
      TFileReplacement file(c.name);
      file.Write("bytes");
      EXPECT_EQ(MessageOf([&] { file.Commit(); }), expected);
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(EntriesIn(dir), 2) << "the target and the folder only";
}

}  // namespace
}  // namespace pnd
