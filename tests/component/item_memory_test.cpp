// A load places its items side by side in large blocks; every other item comes from the heap. The
// blocks go back once their last item has gone: with the document, after deletions, and when the
// load ran on a thread that has ended since. Each test runs in a process of its own, so the counts
// start from nothing.
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/item_memory.h"
#include "render/text_components.h"
#include "support/label_document.h"

namespace pnd {
namespace {

using item_memory::BlocksInUse;
using item_memory::BlocksKept;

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
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "binary");
    auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
    if (json) loaded->LoadFromJson(text);
    else loaded->LoadFromStream(bytes);
    EXPECT_GE(BlocksInUse(), 3u);
    // The items in the blocks are whole: the document saves what it loaded.
    EXPECT_EQ(loaded->SaveToStream(), bytes);
    EXPECT_EQ(loaded->GetJsonString(false), text);
    loaded.reset();
    if (idle == 0) idle = BlocksInUse();
    EXPECT_EQ(BlocksInUse(), idle);
    EXPECT_LE(idle, 1u);
    EXPECT_LE(BlocksKept(), 4u);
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

}  // namespace
}  // namespace pnd
