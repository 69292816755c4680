// A document shown in an editor canvas under QTest (offscreen), with pixel helpers and a drag.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>

#include "component/editor_canvas.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"

namespace pnd::test {

class TEditorCanvasFixture : public ::testing::Test {
 protected:
  // Safe to call again: a table test starts each row afresh.
  void SetUp() override {
    TearDown();
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->Measure().SetPaperSizeMM(100, 60);
    doc->Measure().SetLabelSizeMM(100, 60);
    canvas = std::make_unique<TPNDEditorCanvas>(*doc);
    canvas->show();
    TAct::Reset();
  }
  void TearDown() override {
    canvas.reset();
    doc.reset();
    TAct::Clear();
  }
  QPoint Px(int64_t bx, int64_t by) const {
    return QPoint(static_cast<int>(std::lround(canvas->ToPixelX(bx))), static_cast<int>(std::lround(canvas->ToPixelY(by))));
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas.get(), (from + to) / 2);
    QTest::mouseMove(canvas.get(), to);
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, to);
  }

  std::unique_ptr<TPondariVCL> doc;
  std::unique_ptr<TPNDEditorCanvas> canvas;
};

}  // namespace pnd::test
