// The ARGB colour picker: red, green and blue from the host's colour dialog, alpha from its spin
// edit, and a swatch through which a transparent colour shows the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include "component/dialogs/color_picker.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

TEST(ColorPicker, ColourDialogGivesRgbAndTheSpinEditTheAlpha) {
  test::TRecordingHostUI host;
  TfSelColor picker(host);
  picker.Ini(0x80112233);
  EXPECT_EQ(picker.seAlpha->value(), 0x80);
  EXPECT_EQ(picker.Color(), 0x80112233u);
  // The dialog starts from the colour without its alpha; its own alpha is dropped.
  host.colorAnswers.push_back(0x11AABBCC);
  picker.PickColor();
  ASSERT_EQ(host.colorRequests.size(), 1u);
  EXPECT_EQ(host.colorRequests[0].initial, 0xFF112233u);
  EXPECT_EQ(picker.Color(), 0x80AABBCCu);
  // A cancelled dialog keeps the colour; a press on the swatch asks again.
  QTest::mouseClick(picker.paintColor, Qt::LeftButton);
  EXPECT_EQ(host.colorRequests.size(), 2u);
  EXPECT_EQ(picker.Color(), 0x80AABBCCu);
  picker.seAlpha->setValue(0);
  EXPECT_EQ(picker.Color(), 0x00AABBCCu);
  picker.seAlpha->setValue(255);
  EXPECT_EQ(picker.Color(), 0xFFAABBCCu);
  // The extremes pass unchanged.
  for (TAlphaColor c : {0x00000000u, 0xFFFFFFFFu}) {
    picker.Ini(c);
    EXPECT_EQ(picker.Color(), c);
    EXPECT_EQ(picker.seAlpha->value(), static_cast<int>(c >> 24));
  }
}

TEST(ColorPicker, ShownItAsksOnceAndATransparentSwatchShowsTheWindow) {
  test::TRecordingHostUI host;
  host.colorAnswers.push_back(0xFFFF0000);
  TfSelColor picker(host);
  picker.Ini(0xFF00FF00);
  picker.show();
  QApplication::processEvents();
  EXPECT_EQ(host.colorRequests.size(), 1u);
  EXPECT_EQ(picker.Color(), 0xFFFF0000u);
  const QPoint centre = picker.paintColor->geometry().center();
  EXPECT_EQ(picker.grab().toImage().pixel(centre), 0xFFFF0000u);
  picker.seAlpha->setValue(0);
  const QRgb window = picker.palette().window().color().rgb();
  EXPECT_EQ(picker.grab().toImage().pixel(centre), window);
  picker.hide();
  picker.show();
  QApplication::processEvents();
  EXPECT_EQ(host.colorRequests.size(), 1u);
}

}  // namespace
}  // namespace pnd
