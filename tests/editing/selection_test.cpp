/*
 * Checks how emptying the selection puts the items back to isNormal, fires the unselect event for
 * each in the order they were selected, and tells an attached observer only when the caller passes
 * true.
 */
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "support/document_fixture.h"

namespace pnd {
namespace {

using test::AddItem;
using test::TRecordingObserver;
using test::TTestItem;
using test::TTestLabel;

TEST(ClearSelection, ResetsEveryItemFiresUnselectAndSends8OnlyWhenAsked) {
  for (bool paint : {false, true}) {
    SCOPED_TRACE(paint);
    auto doc = TPNDBaseLabel::Create<TTestLabel>();
    TRecordingObserver editor(kObserverEditor);
    doc->Attach(&editor);
    TTestItem& a = AddItem(*doc);
    TTestItem& b = AddItem(*doc);
    std::vector<TPNDBaseItem*> selected, unselected;
    doc->OnSelectItem = [&](TObject*, TPNDBaseItem* i) { selected.push_back(i); };
    doc->OnUnSelectItem = [&](TObject* sender, TPNDBaseItem* i) {
      EXPECT_EQ(sender, doc.get());
      unselected.push_back(i);
    };
    // b goes first although a was made first, so the expected order b, a shows that events follow
    // the selection.
    doc->AddToSelection(&b, false);
    doc->AddToSelection(&a, false);
    EXPECT_EQ(selected, (std::vector<TPNDBaseItem*>{&b, &a}));
    EXPECT_EQ(doc->Select(), &b);
    EXPECT_EQ(a.State(), TQZLItemState::isSelected);
    // Forgets what attaching, adding and selecting sent, so the count below covers ClearSelection
    // alone.
    editor.got.clear();

    doc->ClearSelection(paint);
    EXPECT_EQ(unselected, (std::vector<TPNDBaseItem*>{&b, &a}));
    EXPECT_EQ(a.State(), TQZLItemState::isNormal);
    EXPECT_EQ(b.State(), TQZLItemState::isNormal);
    EXPECT_EQ(doc->SelectionCount(), 0);
    EXPECT_EQ(doc->Select(), nullptr);
    EXPECT_FALSE(doc->IsSelected(&a));
    EXPECT_EQ(editor.Count(ChangeCode(TQZChangeKind::ckSelection)), paint ? 1 : 0);
  }
}

TEST(ClearSelection, AnEmptySelectionSendsOnlyWhenAsked) {
  auto doc = TPNDBaseLabel::Create<TTestLabel>();
  TRecordingObserver editor(kObserverEditor);
  doc->Attach(&editor);
  editor.got.clear();
  doc->ClearSelection(false);
  EXPECT_TRUE(editor.got.empty());
  doc->ClearSelection(true);
  // The whole list is compared, so exactly one change may arrive, even though there was nothing to
  // unselect.
  EXPECT_EQ(editor.Kinds(), (std::vector<uint8_t>{ChangeCode(TQZChangeKind::ckSelection)}));
}

}  // namespace
}  // namespace pnd
