// Where the PDF text layer's recording goes once it leaves memory: an unnamed file in the
// platform's temporary folder (TMPDIR), and memory again where that folder is gone, full, or its
// writes fail part way; the layer is the same in every case.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "render/paint_fonts.h"
#include "render/pdf/pdf_text_layer.h"
#include "support/paint_support.h"
#include "support/small_disk.h"
#include "support/test_scratch.h"

namespace pnd {
// The recording held in memory before it goes to its file (pdf_text_layer.cpp).
void SetPdfTextRecordingHeld(size_t aBytes);

namespace {

// TMPDIR set to aFolder while the object lives.
class TTmpDir {
 public:
  explicit TTmpDir(const std::string& aFolder) {
    if (const char* before = std::getenv("TMPDIR")) fBefore = before, fHad = true;
    setenv("TMPDIR", aFolder.c_str(), 1);
  }
  ~TTmpDir() {
    if (fHad)
      setenv("TMPDIR", fBefore.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  std::string fBefore;
  bool fHad = false;
};

// Files of several pages, each with texts that need a layer, recorded by writers that hold aHeld
// bytes in memory. aBeforeLayer is called once every page is recorded, before the layer is made.
class TSpilled {
 public:
  // Qt's file and its layer, recorded with aHeld bytes held in memory.
  template <class F>
  std::string Layer(size_t aHeld, F&& aBeforeLayer) {
    SetPdfTextRecordingHeld(aHeld);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    TPdfTextWriter writer(&bytes);
    SetPdfTextRecordingHeld(size_t{1} << 20);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(100, 40), QPageSize::Millimeter));
    {
      QPainter p(&writer);
      for (int page = 0; page < 12; ++page) {
        if (page > 0) writer.newPage();
        for (int line = 0; line < 3; ++line) {
          p.save();
          p.translate(50, 100 + 120 * line);
          PaintText(p, PaintFace("Noto Sans Devanagari", false, false),
                    "उत्पाद " + std::to_string(page * 3 + line) + " हिन्दी", 50, 0xFF000000, 0, false);
          p.restore();
        }
      }
    }
    if (qt.empty()) qt = bytes.data().toStdString();
    aBeforeLayer();
    return writer.AddTextLayer(qt);
  }
  std::string qt;  // Qt's file of the first recording, which every layer is laid over
};

// Where file descriptor links of this process point.
std::vector<std::string> OpenFiles() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error) out.push_back(target.string());
  }
  return out;
}

// The recording goes to an unnamed file in TMPDIR (no name is ever seen in the folder) and the
// layer is the one a recording held in memory gives.
TEST(PdfTextSpillTest, SpillsIntoTmpDirUnnamed) {
  test::EnsureGuiApp();
  TSpilled spilled;
  const std::string inMemory = spilled.Layer(std::numeric_limits<size_t>::max(), [] {});
  ASSERT_NE(inMemory, spilled.qt) << "the pages need a text layer";
  const std::string folder = test::Tmp("tmpdir");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  TTmpDir tmp(folder);
  bool there = false;
  const std::string out = spilled.Layer(0, [&] {
    for (const std::string& file : OpenFiles()) there = there || file.rfind(folder + "/", 0) == 0;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  });
  EXPECT_TRUE(there) << "no file open in " << folder;
  EXPECT_EQ(out, inMemory);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  for (const std::string& file : OpenFiles()) EXPECT_NE(file.rfind(folder + "/", 0), 0u) << file << " left open";
}

// Where no file can be made or written, the recording stays in memory and the job completes: a
// folder that is gone, a folder that is full, a file whose writes fail part way (the file size
// limit a shell may set), and a folder that goes while the file is in use.
TEST(PdfTextSpillTest, StaysInMemoryWhereTheFileCannotBeWritten) {
  test::EnsureGuiApp();
  TSpilled spilled;
  const std::string inMemory = spilled.Layer(std::numeric_limits<size_t>::max(), [] {});
  {
    SCOPED_TRACE("a folder that is gone");
    TTmpDir tmp(test::Tmp("no-such-folder") + "/below");
    EXPECT_EQ(spilled.Layer(0, [] {}), inMemory);
  }
  {
    SCOPED_TRACE("a folder that goes while its file is in use");
    const std::string folder = test::Tmp("going");
    std::filesystem::create_directories(folder);
    TTmpDir tmp(folder);
    EXPECT_EQ(spilled.Layer(0, [&] { std::filesystem::remove_all(folder); }), inMemory);
  }
  {
    SCOPED_TRACE("writes that fail part way");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = 3000;
    std::string out;
    {
      TTmpDir tmp(PONDARI_TEST_TMP);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
      out = spilled.Layer(0, [] {});
      setrlimit(RLIMIT_FSIZE, &before);
    }
    EXPECT_EQ(out, inMemory);
  }
  test::TSmallDisk disk(test::Tmp("disk"), 64 << 10);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  {
    SCOPED_TRACE("a folder that is full");
    disk.Fill("filler");
    TTmpDir tmp((disk / "").string());
    EXPECT_EQ(spilled.Layer(0, [] {}), inMemory);
    EXPECT_EQ(disk.Names(), std::vector<std::string>{"filler"});
  }
}

}  // namespace
}  // namespace pnd
