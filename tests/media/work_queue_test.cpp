// The queue of work beside the pass: every job gets its whole input in order,
// however small the queue's room and however its work ends, and the pass never
// waits for a job that stopped reading.
#include "media/work_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace corvanta {
namespace {

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// Many jobs, inputs given in pieces of odd sizes through a room smaller than
// one piece: each work reads exactly its input, and is waited for in order.
TEST(WorkQueue, EveryJobReadsItsWholeInput) {
  for (const unsigned threads : {1u, 3u}) {
    constexpr std::size_t kJobs = 24;
    std::vector<std::vector<std::uint8_t>> read(kJobs);
    std::vector<WorkQueue::Id> ids;
    {
      WorkQueue queue(threads, 1000);
      for (std::size_t j = 0; j < kJobs; ++j) {
        ids.push_back(queue.Add([&read, j](JobInput& input) {
          std::vector<std::uint8_t> piece;
          while (input.Next(piece)) {
            ASSERT_LE(piece.size(), WorkQueue::kPieceSize);
            read[j].insert(read[j].end(), piece.begin(), piece.end());
          }
        }));
        const std::vector<std::uint8_t> input = Bytes(j * 9001, static_cast<std::uint8_t>(j));
        for (std::size_t at = 0; at < input.size();) {
          const std::size_t n = std::min<std::size_t>(input.size() - at, 1 + (at * 13) % 70000);
          queue.Give(ids.back(), input.data() + at, n);
          at += n;
        }
        queue.End(ids.back());
        if (j >= 4) queue.Wait(ids[j - 4]);
      }
      for (std::size_t j = kJobs - 4; j < kJobs; ++j) queue.Wait(ids[j]);
    }
    for (std::size_t j = 0; j < kJobs; ++j) {
      EXPECT_EQ(read[j], Bytes(j * 9001, static_cast<std::uint8_t>(j)))
          << "job " << j << " of " << threads << " threads";
    }
  }
}

// A work that stops reading (it returns, or throws) leaves its input to the
// queue: giving it more than the room holds does not wait for ever, and the
// jobs after it run.
TEST(WorkQueue, AJobThatStopsReadingDoesNotHoldThePass) {
  WorkQueue queue(1, 4096);
  std::atomic<int> ran{0};
  const WorkQueue::Id returns = queue.Add([&ran](JobInput&) { ++ran; });
  const WorkQueue::Id throws = queue.Add([&ran](JobInput& input) {
    std::vector<std::uint8_t> piece;
    input.Next(piece);
    ++ran;
    throw std::runtime_error("stops");
  });
  std::size_t after = 0;
  const WorkQueue::Id last = queue.Add([&after](JobInput& input) {
    std::vector<std::uint8_t> piece;
    while (input.Next(piece)) after += piece.size();
  });
  const std::vector<std::uint8_t> big = Bytes(1 << 20, 1);
  queue.Give(returns, big.data(), big.size());
  queue.End(returns);
  queue.Give(throws, big.data(), big.size());
  queue.End(throws);
  queue.Give(last, big.data(), 12345);
  queue.End(last);
  queue.Wait(returns);
  queue.Wait(throws);
  queue.Wait(last);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(after, 12345u);
}

// A queue destroyed with jobs whose input never ended ends them: their work
// returns with what it was given.
TEST(WorkQueue, StoppingEndsTheInputOfEveryJob) {
  std::atomic<std::size_t> got{0};
  {
    WorkQueue queue(2, 1 << 16);
    for (int j = 0; j < 5; ++j) {
      const WorkQueue::Id id = queue.Add([&got](JobInput& input) {
        std::vector<std::uint8_t> piece;
        while (input.Next(piece)) got += piece.size();
      });
      const std::vector<std::uint8_t> bytes = Bytes(100, 0);
      queue.Give(id, bytes.data(), bytes.size());
    }
  }
  EXPECT_EQ(got, 500u);
}

// A job's shared parts run each exactly once, and Share returns after the
// last; idle workers take parts beside the job's own thread (two parts meet
// while both run); with no workers, or no parts, the caller runs what there is.
TEST(WorkQueue, SharedPartsRunOnceEachOnIdleWorkers) {
  constexpr std::size_t kParts = 40;
  std::vector<std::atomic<int>> runs(kParts);
  std::mutex lock;
  std::condition_variable met;
  int meeting = 0;
  bool bothRan = false;
  {
    WorkQueue queue(3, 1 << 16);
    const WorkQueue::Id job = queue.Add([&](JobInput&) {
      queue.Share(kParts, [&](std::size_t k) {
        if (k < 2) {
          // The first two parts wait (a while at most) for each other: the
          // first to come finds the other only when both run at once.
          std::unique_lock<std::mutex> hold(lock);
          const bool first = ++meeting == 1;
          met.notify_all();
          const bool found = met.wait_for(hold, std::chrono::seconds(20), [&] { return meeting == 2; });
          if (first) bothRan = found;
        }
        ++runs[k];
      });
      for (std::size_t k = 0; k < kParts; ++k) EXPECT_EQ(runs[k], 1) << "part " << k << " when Share returned";
    });
    queue.End(job);
    queue.Wait(job);
  }
  EXPECT_TRUE(bothRan) << "no idle worker took a part";

  WorkQueue unstarted(2, 1 << 16);  // no job yet: no worker
  std::vector<std::size_t> order;
  unstarted.Share(3, [&order](std::size_t k) { order.push_back(k); });
  unstarted.Share(0, [&order](std::size_t) { order.push_back(99); });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace corvanta
