// Intersection runs requested over and over while the main thread moves points, deletes, clears,
// loads, pastes, undoes and destroys the document (also built and run under ThreadSanitizer by
// scripts/tsan.sh): no sanitizer report, and after a last run every point names two live items
// and the list is the direct computation's.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "component/pondari_vcl.h"
#include "editing/intersection_oracle.h"
#include "support/label_document.h"

namespace pnd {
namespace {

TPNDBaseItem* AnyItem(TPNDBaseLabel& doc, std::mt19937& rng) {
  if (doc.ItemsCount() == 0) return nullptr;
  return &doc.ItemAt(std::uniform_int_distribution<int>(0, doc.ItemsCount() - 1)(rng));
}

TEST(IntersectionThreads, RunsWhileTheMainThreadEditsAndDestroys) {
  auto source = test::NewLabelDocument();
  test::FillRandomDocument(*source, 99, 80);
  const std::string stream = source->SaveToStream();
  for (uint32_t round = 0; round < 8; ++round) {
    std::mt19937 rng(round);
    auto doc = test::NewLabelDocument();
    test::FillRandomDocument(*doc, round + 10, 120);
    for (int step = 0; step < 360; ++step) {
      doc->CheckIntersetions();
      TPNDBaseItem* item = AnyItem(*doc, rng);
      switch (step % 9) {
        case 0:
          if (item) item->SetPointX(1, item->GetPointX(1) + 3.5f);
          break;
        case 1:
          if (item) doc->DeleteItem(item, true);
          break;
        case 2: doc->Undo(); break;
        case 3:
          if (item) {
            doc->ClearSelection(false);
            doc->AddToSelection(item, false);
            doc->CopySelection();
            doc->PasteSelection();
          }
          break;
        case 4: (void)doc->IntersectionPoints(); break;
        case 5:
          if (step % 45 == 5) {
            doc->Clear({TQZLClear::cleItems}, false);
            test::FillRandomDocument(*doc, uint32_t(step), 40);
          }
          break;
        case 6:
          if (step % 54 == 6) doc->LoadFromStream(stream);
          break;
        case 7: doc->Redo(); break;
        default:
          if (item) item->SetPointY(1, item->GetPointY(1) - 2.0f);
          break;
      }
    }
    doc->WaitIntersections();
    doc->CheckIntersetions();
    doc->WaitIntersections();
    std::set<int32_t> live;
    for (int i = 0; i < doc->ItemsCount(); ++i) live.insert(doc->ItemAt(i).InID());
    const std::vector<TIntSecPoint> points = doc->IntersectionPoints();
    for (const TIntSecPoint& p : points) {
      EXPECT_TRUE(live.count(p.fID1) && live.count(p.fID2)) << p.fID1 << " " << p.fID2;
      EXPECT_NE(p.fID1, p.fID2);
    }
    EXPECT_EQ(points, test::DirectCrossings(*doc)) << "round " << round;
    // Destroyed with a run under way: the destructor waits for it.
    doc->CheckIntersetions();
    doc.reset();
  }
}

}  // namespace
}  // namespace pnd
