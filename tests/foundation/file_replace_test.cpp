// A file written whole or in pieces replaces its target only once it is complete.
#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "support/failing_flush.h"
#include "support/small_disk.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "support/unprivileged_files.h"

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

// A writer that raises after part of its output.
void WriteHalfAndRaise(const std::string& aTarget) {
  TFileReplacement file(aTarget);
  file.Write("half of it");
  throw std::runtime_error("the writer failed");
}

TEST(FileReplacement, AWriterThatRaisesHalfWayLeavesTheTargetAsItWas) {
  const fs::path dir = FolderWithTarget("old content");
  const std::string target = (dir / "target").string();
  EXPECT_THROW(WriteHalfAndRaise(target), std::runtime_error);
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

// What the flush saw at each call: whether it flushed a folder, and the target's bytes then.
struct TFlushSeen {
  bool folder;
  std::string target;
};
std::vector<TFlushSeen> flushesSeen;
std::string flushedTarget;

int RecordingFlush(int aFd) {
  struct stat entry {};
  if (::fstat(aFd, &entry) != 0) return -1;
  flushesSeen.push_back({S_ISDIR(entry.st_mode), ReadFileBytes(flushedTarget)});
  return 0;
}

// The new file is on the disk before it takes the target's name, and the folder's entry after:
// a power cut just after a reported success never leaves an empty or a missing file.
TEST(FileReplacement, TheFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  const fs::path dir = FolderWithTarget("old content");
  flushedTarget = (dir / "target").string();
  flushesSeen.clear();
  SetFileFlush(&RecordingFlush);
  WriteFileReplacing(flushedTarget, "new content");
  SetFileFlush(nullptr);
  ASSERT_EQ(flushesSeen.size(), 2u);
  EXPECT_FALSE(flushesSeen[0].folder);
  EXPECT_EQ(flushesSeen[0].target, "old content");
  EXPECT_TRUE(flushesSeen[1].folder);
  EXPECT_EQ(flushesSeen[1].target, "new content");
}

// A flush that fails is a failed replacement: before the rename the old file stays; after it (the
// folder's) the new file is in place, but the caller hears that it may not be on the disk.
TEST(FileReplacement, AFailingFlushFailsTheReplacement) {
  const struct {
    test::TFailingFlush::TWhat what;
    const char* after;
  } cases[] = {{test::TFailingFlush::Files, "old content"}, {test::TFailingFlush::Folders, "new content"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    const fs::path dir = FolderWithTarget("old content");
    const std::string target = (dir / "target").string();
    test::TFailingFlush failing(c.what);
    EXPECT_EQ(MessageOf([&] { WriteFileReplacing(target, "new content"); }),
              "Cannot create file \"" + target + "\": Input/output error");
    EXPECT_EQ(ReadFileBytes(target), c.after);
    EXPECT_EQ(EntriesIn(dir), 1) << "no temporary file is left";
  }
}

// Links are followed one by one to the name that is no link, whether a file is there yet or not:
// the file is replaced or created there and every link stays. Links that come back to one
// already followed are an error that leaves them as they were.
TEST(FileReplacement, LinksAreFollowedToTheirLastNameAndLoopsAreErrors) {
  const fs::path dir = FolderWithTarget("old content");
  fs::create_directory(dir / "sub");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, the name it gives
    const char* written;  // the file that receives the bytes, or nullptr for a loop
  } cases[] = {
      {"to existing", {{"a", "target"}}, "target"},
      {"dangling", {{"a", "new"}}, "new"},
      {"dangling into a folder", {{"a", "sub/new"}}, "sub/new"},
      {"relative to the link's folder", {{"a", "sub/b"}, {"sub/b", "../sub/new"}}, "sub/new"},
      {"absolute", {{"a", (dir / "sub" / "new").string()}}, "sub/new"},
      {"itself", {{"a", "a"}}, nullptr},
      {"two", {{"a", "b"}, {"b", "a"}}, nullptr},
      {"through a folder link", {{"a", "here/a"}, {"here", "."}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir / link);
    const std::string name = (dir / "a").string();
    if (c.written != nullptr) {
      WriteFileReplacing(name, c.name);
      EXPECT_EQ(ReadFileBytes((dir / c.written).string()), c.name);
    } else {
      EXPECT_EQ(MessageOf([&] { WriteFileReplacing(name, "bytes"); }),
                "Cannot create file \"" + name + "\": Too many levels of symbolic links (the links form a loop)");
    }
    for (const auto& [link, to] : c.links) {
      EXPECT_EQ(fs::read_symlink(dir / link), to);
      fs::remove(dir / link);
    }
    fs::remove(dir / "sub" / "new");
    fs::remove(dir / "new");
    EXPECT_EQ(EntriesIn(dir), 2) << "the target and the folder only";
    EXPECT_EQ(EntriesIn(dir / "sub"), 0);
  }
  EXPECT_EQ(ReadFileBytes((dir / "target").string()), "to existing");

  // A chain of 100 links, each naming the next; the last names no file yet.
  for (int i = 0; i < 100; ++i) fs::create_symlink("l" + std::to_string(i + 1), dir / ("l" + std::to_string(i)));
  WriteFileReplacing((dir / "l0").string(), "through 100 links");
  EXPECT_EQ(ReadFileBytes((dir / "l100").string()), "through 100 links");
  EXPECT_TRUE(fs::is_symlink(dir / "l99"));
  // The same chain closed into a loop.
  fs::remove(dir / "l100");
  fs::create_symlink("l0", dir / "l100");
  EXPECT_NE(MessageOf([&] { WriteFileReplacing((dir / "l0").string(), "bytes"); }).find("the links form a loop"),
            std::string::npos);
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

ino_t Inode(const fs::path& aPath) {
  struct stat entry {};
  return ::stat(aPath.c_str(), &entry) == 0 ? entry.st_ino : 0;
}

// A file of the unprivileged user's own, holding aBytes, in a folder that may be another's.
void OwnFile(const fs::path& aPath, const std::string& aBytes) {
  WriteFileBytes(aPath.string(), aBytes);
  if (::chown(aPath.c_str(), test::TUnprivilegedFiles::kNobody, test::TUnprivilegedFiles::kNobody) != 0)
    throw std::runtime_error("cannot give " + aPath.string() + " to nobody");
}

// A folder the user may not write (another user's, 0755) holding files of the user's own: each is
// replaced in place, through links from a folder of the user's too, shorter or longer; a writer
// that raises half-way leaves it as it was. A new file there is refused naming the folder.
TEST(FileReplacement, AFolderThatRefusesNewFilesStillLetsItsFilesBeWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user's folder: run as root";
  const fs::path locked = FolderWithTarget("x");
  fs::remove(locked / "target");
  const fs::path own = test::Tmp("own");
  test::TUnprivilegedFiles::MakeFolder(own);
  OwnFile(locked / "target", "old content");
  fs::create_symlink(locked / "target", own / "link");
  fs::create_symlink("../" + locked.filename().string() + "/new", own / "dangling");
  const ino_t inode = Inode(locked / "target");
  test::TUnprivilegedFiles unprivileged;
  const std::string target = (locked / "target").string();
  const struct {
    std::string name, bytes;
  } writes[] = {
      {target, "a longer content than before"},
      {target, "short"},
      {(own / "link").string(), std::string(200000, 'x')},
      {target, ""},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name + ", " + std::to_string(w.bytes.size()) + " bytes");
    WriteFileReplacing(w.name, w.bytes);
    EXPECT_EQ(ReadFileBytes(target), w.bytes);
    EXPECT_EQ(Inode(target), inode) << "written in place";
  }
  EXPECT_THROW(WriteHalfAndRaise(target), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(target), "");
  for (const fs::path& name : {locked / "new", own / "dangling"})
    EXPECT_EQ(MessageOf([&] { WriteFileReplacing(name.string(), "bytes"); }),
              "Cannot create file \"" + name.string() + "\" in the folder \"" + locked.string() + "\": Permission denied");
  EXPECT_EQ(EntriesIn(locked), 1) << "nothing made in the folder";
  EXPECT_EQ(EntriesIn(own), 2);
}

// A folder with the sticky bit lets a file be made but not renamed over another user's file that
// the user may write: the finished file is written over it in place and goes.
TEST(FileReplacement, AStickyFolderTakesTheOutputInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user's file: run as root";
  const fs::path dir = FolderWithTarget("old content");
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(dir / "target", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  test::TUnprivilegedFiles unprivileged;
  WriteFileReplacing((dir / "target").string(), "new content");
  EXPECT_EQ(ReadFileBytes((dir / "target").string()), "new content");
  EXPECT_EQ(EntriesIn(dir), 1) << "no temporary file is left";
}

// In place too, a full disk is named and refused before a byte of the old file changes: room is
// taken for the whole output, past the old end and in the old file's holes alike, so a file of
// data then a hole keeps its data. An output that needs no new block is written.
TEST(FileReplacement, AFullDiskInPlaceKeepsTheEarlierFile) {
  test::TSmallDisk disk(test::Tmp("disk"), 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string target = (disk / "target").string();
  const struct {
    const char* name;
    size_t data, length;  // the old file: data bytes, then a hole up to length
    size_t written;
    bool saved;
  } cases[] = {
      {"longer", 20000, 20000, 100000, false},
      {"shorter", 20000, 20000, 7, true},
      {"over data and hole", 40000, 300000, 300000, false},
      {"into the hole", 40000, 300000, 60000, false},
      {"past the hole", 40000, 300000, 400000, false},
      {"within the data", 40000, 300000, 30000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(disk / "filler");
    OwnFile(target, std::string(c.data, 'o'));
    fs::resize_file(target, c.length);
    const std::string old = ReadFileBytes(target);
    disk.Fill("filler");
    test::TUnprivilegedFiles unprivileged;
    const std::string written(c.written, 'n');
    if (c.saved) {
      WriteFileReplacing(target, written);
      EXPECT_EQ(ReadFileBytes(target), written);
    } else {
      EXPECT_EQ(MessageOf([&] { WriteFileReplacing(target, written); }),
                "Cannot create file \"" + target + "\": No space left on device");
      EXPECT_TRUE(ReadFileBytes(target) == old) << "the old bytes are kept";
      EXPECT_EQ(fs::file_size(target), c.length);
    }
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "target"}));
  }
}

// A file of the unprivileged user's own holding aOld, in a folder that takes no new file (root's):
// the user's saves of it go in place. Needs root.
std::string InPlaceTarget(const std::string& aOld) {
  const fs::path dir = FolderWithTarget("");
  OwnFile(dir / "target", aOld);
  return (dir / "target").string();
}

// Takes a lock on aFile as a program that writes it would (a record lock of the whole file, or an
// open file description lock), through a new open of its own.
int LockedOpen(const std::string& aFile, int aCommand) {
  const int fd = ::open(aFile.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd < 0 || ::fcntl(fd, aCommand, &lock) != 0) throw std::runtime_error("cannot lock " + aFile);
  return fd;
}

// Another writer that never lets go of its lock: the save waits a few seconds for it, then is
// refused naming the file as in use, the old bytes kept. Whether the holder is another program (a
// record lock) or another save in this process (an open file description of its own).
TEST(FileReplacement, ASaveInPlaceWaitsForAnotherWritersLockThenIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder that takes no new file: run as root";
  const std::string target = InPlaceTarget("old content");
  for (const bool otherProgram : {true, false}) {
    SCOPED_TRACE(otherProgram ? "another program" : "this process");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t holder = -1;
    int held = -1;
    if (otherProgram) {
      holder = ::fork();
      ASSERT_GE(holder, 0);
      if (holder == 0) {
        const int fd = ::open(target.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        const char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(pipeEnds[1], &locked, 1);
        for (;;) ::pause();
      }
      char locked = 0;
      ASSERT_EQ(::read(pipeEnds[0], &locked, 1), 1);
      ASSERT_EQ(locked, 'y');
    } else {
      held = LockedOpen(target, F_OFD_SETLK);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const auto start = std::chrono::steady_clock::now();
    {
      test::TUnprivilegedFiles unprivileged;
      EXPECT_EQ(MessageOf([&] { WriteFileReplacing(target, "new content"); }),
                "Cannot create file \"" + target + "\": The file is in use (another program is writing it)");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 2.5) << "a holder is waited for";
    EXPECT_LT(seconds, 10) << "and not for long";
    EXPECT_EQ(ReadFileBytes(target), "old content");
    if (holder > 0) {
      ::kill(holder, SIGKILL);
      ::waitpid(holder, nullptr, 0);
    }
    if (held >= 0) ::close(held);
  }
  test::TUnprivilegedFiles unprivileged;
  WriteFileReplacing(target, "once the lock is gone");
  EXPECT_EQ(ReadFileBytes(target), "once the lock is gone");
}

std::string lockedTarget;
std::vector<bool> lockedAtFlush;

int LockCheckingFlush(int aFd) {
  struct stat entry {};
  if (::fstat(aFd, &entry) != 0) return -1;
  const int fd = ::open(lockedTarget.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lockedAtFlush.push_back(fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK);
  if (fd >= 0) ::close(fd);
  return 0;
}

// The lock is held while the bytes go in, up to and with the flush; two saves of one file at once
// take turns, so the file holds one whole output, never a mixture or a cut one.
TEST(FileReplacement, SavesInPlaceOfOneFileTakeTurns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder that takes no new file: run as root";
  const std::string old(3 << 20, 'o');
  lockedTarget = InPlaceTarget(old);
  lockedAtFlush.clear();
  {
    test::TUnprivilegedFiles unprivileged;
    SetFileFlush(&LockCheckingFlush);
    WriteFileReplacing(lockedTarget, "new content");
    SetFileFlush(nullptr);
  }
  EXPECT_EQ(lockedAtFlush, std::vector<bool>{true});

  const std::string outputs[] = {std::string(4 << 20, 'a'), std::string(2 << 20, 'b')};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    WriteFileBytes(lockedTarget, old);
    test::TUnprivilegedFiles unprivileged;
    std::string failures[2];
    std::vector<std::thread> saves;
    for (int i = 0; i < 2; ++i) {
      const std::string& output = outputs[(i + round) % 2];
      saves.emplace_back([&, i] {
        const std::string message = MessageOf([&] { WriteFileReplacing(lockedTarget, output); });
        if (message != "(no exception)") failures[i] = message;
      });
    }
    for (auto& t : saves) t.join();
    const std::string now = ReadFileBytes(lockedTarget);
    EXPECT_TRUE(now == outputs[0] || now == outputs[1]) << "a file of " << now.size() << " bytes";
    EXPECT_TRUE(failures[0].empty() || failures[1].empty()) << failures[0];
    for (const std::string& f : failures) {
      if (!f.empty()) {
        EXPECT_NE(f.find("The file is in use"), std::string::npos) << f;
      }
    }
  }
}

// Sets TMPDIR while the object lives.
class TTemporaryFolder {
 public:
  explicit TTemporaryFolder(const std::string& aFolder) {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) fOld = old;
    fHad = old != nullptr;
    ::setenv("TMPDIR", aFolder.c_str(), 1);
  }
  ~TTemporaryFolder() {
    if (fHad)
      ::setenv("TMPDIR", fOld.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

 private:
  std::string fOld;
  bool fHad = false;
};

// The output of a save in place is made in the temporary folder; one that fills (from the start,
// or half-way through the output) or cannot be used costs the save nothing: the output goes on in
// memory. Where memory cannot hold it either, the message names the temporary folder and why.
TEST(FileReplacement, AFullTemporaryFolderFallsBackToMemory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder that takes no new file: run as root";
  const std::string tmpFolder = test::Tmp("tmpdir");
  test::TSmallDisk tmp(tmpFolder, 256 << 10);
  if (!tmp.Mounted()) GTEST_SKIP() << tmp.Reason();
  fs::permissions(tmpFolder, fs::perms::all);
  const std::string target = InPlaceTarget("old content");
  // Ten pieces of 100 kB, each of its own letter: the folder fills in the third.
  std::string output;
  for (char piece = 'a'; piece < 'k'; ++piece) output += std::string(100000, piece);
  const struct {
    const char* name;
    bool full;
    std::string folder;
  } cases[] = {
      {"fills half-way", false, tmpFolder},
      {"full from the start", true, tmpFolder},
      {"no such folder", false, tmpFolder + "/none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(target, "old content");
    if (c.full) tmp.Fill("filler");
    TTemporaryFolder folder(c.folder);
    test::TUnprivilegedFiles unprivileged;
    TFileReplacement file(target);
    for (size_t at = 0; at < output.size(); at += 100000) file.Write(std::string_view(output).substr(at, 100000));
    file.Write("tail");
    file.Commit();
    EXPECT_TRUE(ReadFileBytes(target) == output + "tail");
  }
  EXPECT_EQ(tmp.Names(), std::vector<std::string>{"filler"}) << "no scratch file is left";

  // Files may grow no longer than 128 kB (in memory too).
  fs::remove(tmp / "filler");
  WriteFileBytes(target, "old content");
  TTemporaryFolder folder(tmpFolder);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {128 << 10, limit.rlim_max};
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  {
    test::TUnprivilegedFiles unprivileged;
    message = MessageOf([&] { WriteFileReplacing(target, output); });
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(message, "Cannot create file \"" + target + "\": No room for the output in the temporary folder \"" +
                         tmpFolder + "\" (File too large) nor in memory (File too large)");
  EXPECT_EQ(ReadFileBytes(target), "old content");
}

}  // namespace
}  // namespace pnd
