// The image operation's map choice asks the map dialog for a picture of the box's size at 96 dpi;
// a box whose size in pixels lies beyond the Integer range asks for the nearest representable one.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <QDialog>

#include "component/dialogs/sel_map_dialog.h"
#include "component/pondari_vcl.h"

namespace pnd {
namespace {

TEST(ImageMapSize, ThePictureSizeInPixelsSaturates) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
  struct Row {
    int64_t width, height;
    int32_t px, py;
  };
  const Row rows[] = {
      {25400, 50800, 96, 192},
      {kMax, 1000000000000, kIntMax, kIntMax},
      {kMin, -25400, kIntMin, -96},
  };
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    int32_t px = -1, py = -1;
    SetSelMapRunner([&](TfSelMap& dialog) {
      px = dialog.ImgWidth();
      py = dialog.ImgHeight();
      return int(QDialog::Rejected);
    });
    EXPECT_EQ(doc->NewImage(0, 0, r.width, r.height, "", true), nullptr);
    SetSelMapRunner(nullptr);
    EXPECT_EQ(px, r.px);
    EXPECT_EQ(py, r.py);
  }
  EXPECT_EQ(doc->ItemsCount(), 0);
}

}  // namespace
}  // namespace pnd
