// Whole large pages are taken in spans and kept for the next taker when given back: a kept span
// serves a smaller take too, its rest staying kept; spans beyond what is kept go back to the
// system; and big lists grow through them with their contents whole. Each test runs in a process
// of its own, so nothing is kept at its start.
#include "foundation/large_pages.h"

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace pnd {
namespace {

using large_pages::Give;
using large_pages::KeptPages;
using large_pages::kPageBytes;
using large_pages::Take;

char* TakePages(size_t aBytes) { return static_cast<char*>(Take(aBytes)); }

TEST(LargePages, AGivenSpanIsTakenAgainWholeOrInParts) {
  ASSERT_EQ(KeptPages(), 0u);
  char* span = TakePages(3 * kPageBytes - 1);  // three pages
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(span) % kPageBytes, 0u);
  std::memset(span, 1, 3 * kPageBytes);
  Give(span, 3 * kPageBytes - 1);
  EXPECT_EQ(KeptPages(), 3u);

  // The kept span serves smaller takes, from its start on.
  char* one = TakePages(100);
  EXPECT_EQ(one, span);
  EXPECT_EQ(KeptPages(), 2u);
  char* two = TakePages(2 * kPageBytes);
  EXPECT_EQ(two, span + kPageBytes);
  EXPECT_EQ(KeptPages(), 0u);
  std::memset(one, 2, kPageBytes);
  std::memset(two, 3, 2 * kPageBytes);
  EXPECT_EQ(one[kPageBytes - 1], 2);
  EXPECT_EQ(two[0], 3);

  // A take larger than every kept span is mapped anew; the smallest span that holds a take
  // serves it.
  Give(one, kPageBytes);
  Give(two, 2 * kPageBytes);
  char* four = TakePages(4 * kPageBytes);
  EXPECT_NE(four, one);
  EXPECT_NE(four, two);
  four[4 * kPageBytes - 1] = 4;
  EXPECT_EQ(KeptPages(), 3u);
  EXPECT_EQ(TakePages(kPageBytes), one);
  Give(one, kPageBytes);
  Give(four, 4 * kPageBytes);
  EXPECT_EQ(KeptPages(), 7u);
}

TEST(LargePages, ManyKeptPagesAreLentAndWritableWhenTakenAgain) {
  // More single pages than are kept without lending them to the system; taken again, each is
  // written whole and read back.
  std::vector<char*> pages;
  for (int i = 0; i < 40; ++i) {
    pages.push_back(TakePages(kPageBytes));
    std::memset(pages.back(), 0x5A, kPageBytes);
  }
  for (char* page : pages) Give(page, kPageBytes);
  EXPECT_EQ(KeptPages(), 40u);
  std::vector<char*> again;
  for (int i = 0; i < 40; ++i) {
    again.push_back(TakePages(kPageBytes));
    std::memset(again.back(), i, kPageBytes);
  }
  EXPECT_EQ(KeptPages(), 0u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(again[static_cast<size_t>(i)][0], static_cast<char>(i));
    EXPECT_EQ(again[static_cast<size_t>(i)][kPageBytes - 1], static_cast<char>(i));
    Give(again[static_cast<size_t>(i)], kPageBytes);
  }
}

TEST(LargePages, WhatExceedsTheKeptMostGoesBackToTheSystem) {
  // More than 1 GB of address space in one span: mapped, never written, and not kept.
  constexpr size_t kHuge = size_t{513} * (size_t{2} << 20);
  char* huge = TakePages(kHuge);
  huge[0] = 1;
  huge[kHuge - 1] = 1;
  Give(huge, kHuge);
  EXPECT_EQ(KeptPages(), 0u);
  // What fits is kept as before.
  char* page = TakePages(kPageBytes);
  Give(page, kPageBytes);
  EXPECT_EQ(KeptPages(), 1u);
}

TEST(LargePages, ThreadsTakeAndGiveSpansApart) {
  // Each thread marks every page of each span it holds and checks the marks before giving it back:
  // a span handed to two holders at once would show the other's mark.
  constexpr int kThreads = 4, kRounds = 300;
  std::vector<std::thread> threads;
  std::vector<int> faults(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      std::vector<std::pair<char*, size_t>> held;
      for (int r = 0; r < kRounds; ++r) {
        const size_t pages = static_cast<size_t>((r + t) % 3) + 1;
        char* span = TakePages(pages * kPageBytes);
        const int mark = t * kRounds + r;
        for (size_t p = 0; p < pages; ++p) std::memcpy(span + p * kPageBytes, &mark, sizeof mark);
        held.emplace_back(span, pages);
        if (held.size() > 3 || r == kRounds - 1) {
          for (auto [at, n] : held) {
            int seen = 0;
            std::memcpy(&seen, at, sizeof seen);
            for (size_t p = 0; p < n; ++p) {
              int here = 0;
              std::memcpy(&here, at + p * kPageBytes, sizeof here);
              if (here != seen) ++faults[static_cast<size_t>(t)];
            }
            Give(at, n * kPageBytes);
          }
          held.clear();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<size_t>(t)], 0) << "thread " << t;
  EXPECT_LE(KeptPages(), 512u);
}

TEST(LargePages, AListGrowsThroughLargePagesWithItsContentsWhole) {
  std::vector<uint64_t, TLargeListAllocator<uint64_t>> list;
  for (uint64_t i = 0; i < 1'000'000; ++i) list.push_back(i * 7);  // 8 MB, grown by doubling
  for (uint64_t i = 0; i < list.size(); i += 4999) ASSERT_EQ(list[i], i * 7);
  EXPECT_EQ(list.back(), 999'999u * 7);
  // The spans it grew through were given back and kept; so is its own once it goes.
  const size_t kept = KeptPages();
  EXPECT_GE(kept, 1u);
  decltype(list)().swap(list);
  EXPECT_GT(KeptPages(), kept);
  // A short list stays on the heap: it takes no kept page.
  const size_t before = KeptPages();
  std::vector<int, TLargeListAllocator<int>> small(100, 5);
  EXPECT_EQ(small[99], 5);
  EXPECT_EQ(KeptPages(), before);
}

TEST(LargePages, AnOutputsRoomIsEstimatedOnceFromItsFirstItems) {
  // {items, bytes before the items, bytes of each item}: the room is asked for once, after the
  // sample, and covers the whole output with at most a little to spare; a short output asks none.
  struct TCase {
    size_t count, head, item;
  };
  for (const TCase c : {TCase{10000, 500, 73}, TCase{129, 0, 10}, TCase{1'000'000, 40, 106}, TCase{128, 10, 10}}) {
    SCOPED_TRACE(c.count);
    TOutputRoom room(c.count);
    size_t size = c.head, asked = 0, answers = 0;
    for (size_t i = 1; i <= c.count; ++i) {
      size += c.item;
      if (const size_t answer = room.AfterItem(i, size); answer != 0) {
        asked = answer;
        ++answers;
      }
    }
    if (c.count <= 128) {
      EXPECT_EQ(answers, 0u);
      continue;
    }
    EXPECT_EQ(answers, 1u);
    EXPECT_GE(asked, size);
    EXPECT_LE(asked, size + size / 10 + 16);
  }
}

}  // namespace
}  // namespace pnd
