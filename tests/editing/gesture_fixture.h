// A real document (every kind's creation row) driven through the editor's press, move and release,
// with an editor observer that records the changes and helpers that compare the items' binary
// records before and after an edit and across its undo and redo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "act_fixture.h"
#include "component/pondari_vcl.h"
#include "document/change_kinds.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "support/document_fixture.h"
#include "support/item_records.h"

namespace pnd::test {

constexpr uint8_t Ck(TQZChangeKind k) { return ChangeCode(k); }

class TGestureFixture : public TActFixture {
 protected:
  void SetUp() override {
    TActFixture::SetUp();
    TearDown();
    doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->Measure().SetPaperSizeMM(200, 150);
    doc->Measure().SetLabelSizeMM(200, 150);
    doc->Attach(&editor);
    doc->Attach(&inspector);
    TAct::Reset();
  }
  // Safe to call twice: a table test starts each row afresh with SetUp and TearDown.
  void TearDown() override {
    if (doc) {
      doc->Detach(&editor);
      doc->Detach(&inspector);
      doc.reset();
    }
    ClearChanges();
    TActFixture::TearDown();
  }

  // Every item's binary record, in stacking order.
  std::vector<std::string> Records() const { return ItemRecords(*doc); }
  // One undo restores `before`, a redo `after`, and the document is left as after.
  void ExpectOneUndoStep(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    ASSERT_FALSE(doc->GestureOpen());
    doc->Undo();
    EXPECT_EQ(Records(), before) << "undo";
    doc->Redo();
    EXPECT_EQ(Records(), after) << "redo";
  }
  void Press(int64_t x, int64_t y, TShiftState shift = {}) { doc->PickEditor(x, y, 500, shift, true); }
  // The pointer moved from (x0, y0) to (x1, y1): the editor takes the step backwards.
  void DragStep(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    doc->MoveEditor(x0 - x1, y0 - y1, 0, 0, true, false);
  }
  std::vector<uint8_t> Kinds() const { return editor.Kinds(); }
  bool Saw(TQZChangeKind k) const { return editor.Count(Ck(k)) > 0 || inspector.Count(Ck(k)) > 0; }
  void ClearChanges() {
    editor.got.clear();
    inspector.got.clear();
  }

  std::unique_ptr<TPondariVCL> doc;
  TRecordingObserver editor{kObserverEditor};
  TRecordingObserver inspector{kObserverProperties};
};

}  // namespace pnd::test
