/*
 * Checks how picture paths and types are worked out: a configured folder is resolved against the
 * program's own folder, a picture's file name is joined to the result, and the type is read from
 * the extension. The path cases pass the program folder in, so they hold wherever the test binary
 * lies.
 */
#include "foundation/image_folder.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"

namespace pnd {
namespace {

TEST(ImageFolder, ResolvesAgainstTheExecutableFolder) {
  struct Case {
    const char* folder;
    const char* exe;
    const char* folderResult;
    const char* fileResult;  // for "sub/pic.png"
  };
  // An absolute folder stands as it is and a relative one is appended to exe. Trailing slashes go,
  // except for the root itself, and ".." stays unresolved.
  const Case cases[] = {
      {"/srv/images", "/opt/app", "/srv/images", "/srv/images/pic.png"},
      {"/srv/images/", "/opt/app", "/srv/images", "/srv/images/pic.png"},
      {"img", "/opt/app", "/opt/app/img", "/opt/app/img/pic.png"},
      {"img/", "/opt/app/", "/opt/app/img", "/opt/app/img/pic.png"},
      {"../shared", "/opt/app", "/opt/app/../shared", "/opt/app/../shared/pic.png"},
      // An empty folder is the program's own, never the root of the file system.
      {"", "/opt/app", "/opt/app", "/opt/app/pic.png"},
      {"", "/opt/app/", "/opt/app", "/opt/app/pic.png"},
      {"/", "/opt/app", "/", "/pic.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.exe);
    EXPECT_EQ(ResolveImageFolder(c.folder, c.exe), c.folderResult);
    // Only the last part of the name counts: "sub/pic.png" in "img" gives "/opt/app/img/pic.png".
    EXPECT_EQ(ImageFilePath(c.folder, "sub/pic.png", c.exe), c.fileResult);
  }
  // The explicit length 3 keeps the embedded null, where a plain literal would end at "a".
  EXPECT_THROW(ResolveImageFolder(std::string("a\0b", 3), "/opt"), EPondari);
}

TEST(ImageFolder, ExecutableFolderIsAbsolute) {
  const std::string exe = ExecutableFolder();
  // Stops here on failure, as front() and back() are undefined on an empty string.
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  EXPECT_NE(exe.back(), '/');
}

TEST(ImageFolder, PictureTypeByExtensionIgnoringCase) {
  struct Case {
    const char* name;
    TQZLImgType type;
  };
  // JPEG is the fallback: "a.png.bak" ends in another extension, and "png" has no dot.
  const Case cases[] = {{"a.png", TQZLImgType::itPng},    {"a.PNG", TQZLImgType::itPng},
                        {"/x/a.PnG", TQZLImgType::itPng}, {"a.gif", TQZLImgType::itGif},
                        {"a.GIF", TQZLImgType::itGif},    {"a.jpg", TQZLImgType::itJpeg},
                        {"a.jpeg", TQZLImgType::itJpeg},  {"a.png.bak", TQZLImgType::itJpeg},
                        {"png", TQZLImgType::itJpeg},     {"", TQZLImgType::itJpeg}};
  for (const Case& c : cases) EXPECT_EQ(ImageTypeFromExtension(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace pnd
