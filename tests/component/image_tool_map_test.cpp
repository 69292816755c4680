// The image tool with Ctrl asks for a map picture of the drawn box's size in pixels at 96 dpi.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <QDialog>

#include "component/dialogs/sel_map_dialog.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"

namespace pnd {
namespace {

// A box past the Integer range of pixels asks for the largest picture (which the planner refuses
// by its size), not a wrapped size; nothing is created when the dialog is cancelled.
TEST(ImageToolMap, AHugeBoxAsksForTheLargestPicture) {
  TAct::Clear();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  std::vector<int32_t> asked;
  SetSelMapRunner([&asked](TfSelMap& aDialog) {
    asked.push_back(aDialog.ImgWidth());
    asked.push_back(aDialog.ImgHeight());
    return static_cast<int>(QDialog::Rejected);
  });
  const size_t mark = doc->UndoMark();
  TAct::Reset();
  doc->SetAction(TQZLEdAction::eaImage);
  doc->PickEditor(0, 0, 500, {}, true);
  doc->PickEditor(std::numeric_limits<int64_t>::max(), 25400, 500, {TShiftKey::ssCtrl}, true);
  SetSelMapRunner(nullptr);
  EXPECT_EQ(asked, (std::vector<int32_t>{std::numeric_limits<int32_t>::max(), 96}));
  EXPECT_EQ(doc->ItemsCount(), 0);
  EXPECT_EQ(doc->UndoMark(), mark);
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  TAct::Clear();
}

}  // namespace
}  // namespace pnd
