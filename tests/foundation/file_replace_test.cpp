// A file written whole or in pieces replaces its target only once it is complete.
#include "foundation/file_replace.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "support/small_disk.h"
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

// A target that is a link is written through it, as editors and Qt's save file do: the link
// stays, and the file it names is replaced keeping its permissions.
TEST(FileReplacement, LinksAreFollowedAndPermissionsKept) {
  const fs::path dir = FolderWithTarget("old content");
  const fs::perms own = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(dir / "target", own);
  fs::create_symlink("target", dir / "link");
  WriteFileReplacing((dir / "link").string(), "through the link");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(ReadFileBytes((dir / "target").string()), "through the link");
  EXPECT_EQ(fs::status(dir / "target").permissions(), own);
  EXPECT_EQ(EntriesIn(dir), 2);
}

// The message names the system's reason.
TEST(FileReplacement, TargetsThatCannotBeWrittenRaiseCannotCreateFile) {
  const fs::path dir = FolderWithTarget("old content");
  fs::create_directory(dir / "folder");
  const struct {
    std::string name;
    bool opens;  // the temporary file opens; the rename over the target fails
    const char* reason;
  } cases[] = {
      {(dir / "no such folder" / "x.json").string(), false, "No such file or directory"},
      {"", false, "No such file or directory"},
      {(dir / "folder").string(), true, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = "Cannot create file \"" + c.name + "\": " + c.reason;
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

// A disk that fills up: whether the bytes fail at a write or at the commit, the message names the
// cause, the earlier file stays whole and no temporary file is left.
TEST(FileReplacement, AFullDiskIsNamedAndKeepsTheTarget) {
  test::TSmallDisk disk(test::Tmp("disk"), 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string target = (disk / "target").string();
  WriteFileReplacing(target, "old content");
  const std::string expected = "Cannot create file \"" + target + "\": No space left on device";
  // More than the disk holds: a write that stores only part of its bytes.
  EXPECT_EQ(MessageOf([&] {
              TFileReplacement file(target);
              file.Write(std::string(3 << 20, 'x'));
              ADD_FAILURE() << "the write did not fail";
            }),
            expected);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"target"});
  // A full disk: a few bytes stay in stdio's buffer until the commit, which fails.
  disk.Fill("filler");
  EXPECT_EQ(MessageOf([&] { WriteFileReplacing(target, "new"); }), expected);
  EXPECT_EQ(ReadFileBytes(target), "old content");
  EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "target"}));
}

}  // namespace
}  // namespace pnd
