// The pipe that hands blocks between two threads: every block arrives once, in
// order, with at most the pipe's slots in flight; the producer's end reaches
// the consumer after the last block, the consumer's close and an error end a
// producer's wait.
#include "io/block_pipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace corvanta::test {
namespace {

struct Numbered {
  int number = -1;
};

TEST(BlockPipe, EveryBlockOnceInOrderThenTheEnd) {
  for (const std::size_t slots : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    SCOPED_TRACE("slots " + std::to_string(slots));
    BlockPipe<Numbered> pipe(slots);
    constexpr int kBlocks = 2000;
    std::atomic<int> published{0};
    std::atomic<int> released{0};
    std::atomic<bool> tooMany{false};
    std::thread producer([&] {
      for (int i = 0; i < kBlocks; ++i) {
        Numbered* slot = pipe.WaitFree();
        if (slot == nullptr) break;  // never: the consumer does not close
        slot->number = i;
        pipe.Publish();
        if (published.fetch_add(1) + 1 - released.load() > static_cast<int>(slots)) tooMany = true;
      }
      pipe.Finish();
    });
    std::vector<int> seen;
    while (Numbered* slot = pipe.WaitFilled()) {
      seen.push_back(slot->number);
      released.fetch_add(1);
      pipe.Release();
    }
    producer.join();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kBlocks));
    for (int i = 0; i < kBlocks; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(tooMany);
    EXPECT_EQ(pipe.WaitFilled(), nullptr);  // the end stays
  }
}

// The consumer's close ends a producer waiting for a slot; an error raised by
// the consumer ends it too, is reported once, and the pipe goes on.
TEST(BlockPipe, CloseAndErrorEndTheOtherSidesWait) {
  {
    BlockPipe<Numbered> pipe(1);
    ASSERT_NE(pipe.WaitFree(), nullptr);
    pipe.Publish();
    std::thread producer([&] { EXPECT_EQ(pipe.WaitFree(), nullptr); });  // the one slot is filled: waits
    pipe.Close();
    producer.join();
    EXPECT_EQ(pipe.WaitFilled(), nullptr);
  }
  {
    BlockPipe<Numbered> pipe(1);
    ASSERT_NE(pipe.WaitFree(), nullptr);
    pipe.Publish();
    Numbered* taken = pipe.WaitFilled();
    ASSERT_NE(taken, nullptr);
    std::thread producer([&] { EXPECT_EQ(pipe.WaitFree(), nullptr); });  // the slot is held: waits
    pipe.Fail(5);
    producer.join();
    EXPECT_EQ(pipe.TakeError(), 5);
    EXPECT_EQ(pipe.TakeError(), 0);
    pipe.Release();
    EXPECT_NE(pipe.WaitFree(), nullptr);
  }
}

// WaitUntilEmpty returns once every block published is used and released;
// the release hook is given the block where the producer does not wait.
TEST(BlockPipe, WaitUntilEmptyAndTheReleaseHook) {
  {
    BlockPipe<Numbered> pipe(2);
    int used = 0;
    std::thread consumer([&] {
      while (pipe.WaitFilled() != nullptr) {
        ++used;
        pipe.Release();
      }
    });
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(pipe.WaitFree(), nullptr);
      pipe.Publish();
    }
    pipe.WaitUntilEmpty();
    EXPECT_EQ(used, 3);  // written before each release, seen through the pipe's lock
    pipe.Finish();
    consumer.join();
  }
  {
    BlockPipe<Numbered> pipe(2);
    Numbered* slot = pipe.WaitFree();
    slot->number = 7;
    pipe.Publish();
    ASSERT_EQ(pipe.WaitFilled(), slot);
    int hooked = -1;
    pipe.Release([&hooked](Numbered& released) { hooked = released.number; });
    EXPECT_EQ(hooked, 7);
  }
}

}  // namespace
}  // namespace corvanta::test
