// A load places its items side by side in large blocks; every other item comes from the heap. The
// blocks go back once their last item has gone: with the document, after deletions, and when the
// load ran on a thread that has ended since. Each test runs in a process of its own, so the counts
// start from nothing.
#include <memory>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/item_memory.h"
#include "foundation/large_pages.h"
#include "render/text_components.h"
#include "support/label_document.h"

namespace pnd {
namespace {

using item_memory::BlocksInUse;
using large_pages::KeptPages;

// Enough items of the common kinds to fill several blocks.
std::unique_ptr<TPondariVCL> ManyItems() {
  auto doc = test::NewLabelDocument();
  doc->SetOptions(TPondariOptions{});  // no undo history, no uniqueness scan while building
  for (int i = 0; i < 12000; ++i) {
    const int64_t x = (i % 100) * 1000, y = (i / 100) * 1000;
    switch (i % 4) {
      case 0: doc->NewLine(x, y, x + 800, y + 500); break;
      case 1: doc->NewRectangle(x, y, 800, 600); break;
      case 2: dynamic_cast<TPNDText&>(*doc->NewText(x, y)).SetText("Item " + std::to_string(i)); break;
      default: doc->NewBarcode(x, y, "P" + std::to_string(100000 + i), TQZLBarType::btCODE128B); break;
    }
  }
  doc->StopIntersections();
  return doc;
}

TEST(ItemMemory, ALoadsItemsLiveInBlocksThatGoWithTheirLastItem) {
  auto source = ManyItems();
  EXPECT_EQ(BlocksInUse(), 0u) << "items built outside a load come from the heap";
  const std::string bytes = source->SaveToStream();
  const std::string text = source->GetJsonString(false);
  size_t idle = 0;  // the thread's current block, once it has loaded
  size_t kept = 0;  // the pages the first load left
  for (const bool json : {false, true, false}) {
    SCOPED_TRACE(json ? "JSON" : "binary");
    auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
    if (json) loaded->LoadFromJson(text);
    else loaded->LoadFromStream(bytes);
    EXPECT_GE(BlocksInUse(), 3u);
    // A later load fills the pages an earlier one left rather than new ones.
    if (kept != 0) {
      EXPECT_LT(KeptPages(), kept);
    }
    // The items in the blocks are whole: the document saves what it loaded.
    EXPECT_EQ(loaded->SaveToStream(), bytes);
    EXPECT_EQ(loaded->GetJsonString(false), text);
    loaded.reset();
    if (idle == 0) idle = BlocksInUse();
    EXPECT_EQ(BlocksInUse(), idle);
    EXPECT_LE(idle, 1u);
    // The emptied blocks wait for the next load, which takes them again: the pages kept do not
    // grow from load to load.
    if (kept == 0) kept = KeptPages();
    EXPECT_GE(kept, 2u);
    EXPECT_LE(KeptPages(), kept + 1);
  }

  // One item left of a load keeps its block, and no other; the block goes with it.
  auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
  loaded->LoadFromStream(bytes);
  const size_t full = BlocksInUse();
  for (int i = 1; i < loaded->ItemsCount(); ++i) loaded->AddToSelection(&loaded->ItemAt(i), false);
  loaded->DeleteSelection();
  ASSERT_EQ(loaded->ItemsCount(), 1);
  EXPECT_LE(BlocksInUse(), idle + 1);
  EXPECT_LT(BlocksInUse(), full);
  // Undo brings the deleted items back from their records, outside any load: from the heap.
  loaded->Undo();
  ASSERT_EQ(loaded->ItemsCount(), 12000);
  EXPECT_LE(BlocksInUse(), idle + 1);
  EXPECT_EQ(loaded->SaveToStream(), bytes);
  loaded.reset();
  EXPECT_EQ(BlocksInUse(), idle);
}

TEST(ItemMemory, ItemsLoadedOnAThreadThatHasEndedGoBackWithTheirDocument) {
  auto source = ManyItems();
  const std::string bytes = source->SaveToStream();
  std::unique_ptr<TPondariVCL> loaded;
  std::thread reader([&] {
    loaded = TPNDBaseLabel::Create<TPondariVCL>();
    loaded->LoadFromStream(bytes);
    loaded->StopIntersections();
  });
  reader.join();
  EXPECT_GE(BlocksInUse(), 3u);
  EXPECT_EQ(loaded->SaveToStream(), bytes);
  loaded.reset();
  EXPECT_EQ(BlocksInUse(), 0u) << "the ended thread's current block went with its last item";
}

// The thread filling a block holds it, whatever becomes of the items placed there meanwhile,
// released on that thread or on another; once it has moved on, the block goes with its last item.
TEST(ItemMemory, AThreadsCurrentBlockStaysUntilItMovesOnAndThenGoesWithItsLastItem) {
  std::thread filler([] {
    item_memory::TBulkItems bulk;
    std::vector<void*> items;
    for (int i = 0; i < 10; ++i) items.push_back(item_memory::Allocate(100));
    const size_t held = BlocksInUse();
    ASSERT_GE(held, 1u);
    std::thread([&] { item_memory::Release(items.back()); }).join();
    items.pop_back();
    for (void* item : items) item_memory::Release(item);
    EXPECT_EQ(BlocksInUse(), held) << "every item has gone, but the block is still being filled";
    // The block takes more items and keeps them whole.
    void* first = item_memory::Allocate(100);
    std::memset(first, 0xAB, 100);
    std::vector<void*> more;
    while (BlocksInUse() == held) {
      more.push_back(item_memory::Allocate(4000));
      std::memset(more.back(), 0xCD, 4000);
    }
    EXPECT_EQ(BlocksInUse(), held + 1) << "the thread has moved on to a second block";
    EXPECT_EQ(static_cast<unsigned char*>(first)[99], 0xAB);
    // All but the newest item are in the first block, which goes with the last of them.
    item_memory::Release(first);
    for (size_t i = 0; i + 1 < more.size(); ++i) {
      EXPECT_EQ(BlocksInUse(), held + 1);
      item_memory::Release(more[i]);
    }
    EXPECT_EQ(BlocksInUse(), held);
    item_memory::Release(more.back());
    EXPECT_EQ(BlocksInUse(), held) << "the second block is the current one";
  });
  filler.join();
}

}  // namespace
}  // namespace pnd
