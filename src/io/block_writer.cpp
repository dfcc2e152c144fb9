#include "io/block_writer.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "io/cache_lines.h"

namespace corvanta {

struct BlockWriter {
  // Two: with one, the decoders and this thread, often about as fast as each
  // other, keep waiting for each other.
  static constexpr int kBlocks = 2;
  std::mutex lock;
  std::condition_variable changed;
  std::array<std::unique_ptr<char[]>, kBlocks> blocks;
  std::array<std::size_t, kBlocks> sizes{};
  int head = 0;    // the oldest block queued
  int queued = 0;  // blocks handed over and not yet written
  int fd = -1;
  const FileCalls* calls = nullptr;
  bool stop = false;
  bool failed = false;  // a write failed: nothing more is written
  int code = 0;  // the error of that write, until it is reported
  bool evict = false;  // a written block leaves this processor's caches
  bool waiting = false;  // the decoders wait for a block to be written
  std::thread worker;

  explicit BlockWriter(std::size_t blockSize) {
    for (auto& block : blocks) block.reset(new char[blockSize]);
  }
};

namespace {

void WriteLoop(BlockWriter& a) {
  std::unique_lock<std::mutex> hold(a.lock);
  for (;;) {
    a.changed.wait(hold, [&a] { return a.stop || a.queued > 0; });
    if (a.queued == 0) return;
    const int fd = a.fd;
    const char* block = a.blocks[static_cast<std::size_t>(a.head)].get();
    const std::size_t size = a.sizes[static_cast<std::size_t>(a.head)];
    const FileCalls& calls = *a.calls;
    const bool failed = a.failed;
    hold.unlock();
    const int code = failed ? 0 : WriteAll(calls, fd, block, size);
    hold.lock();
    if (a.evict && !a.waiting) {
      // The block goes back to the decoders, which fill it next: out of this
      // processor's caches it is filled from memory (io/cache_lines.h). Where
      // the decoders already wait for it, this thread is the slower side and
      // hands it back at once.
      hold.unlock();
      EvictFromCaches(block, size);
      hold.lock();
    }
    if (code != 0) {
      a.failed = true;
      a.code = code;
    }
    a.head = (a.head + 1) % BlockWriter::kBlocks;
    --a.queued;
    a.changed.notify_all();
  }
}

// Waits until at most `queued` blocks are left to write, or one has failed;
// returns the error of a failed write not yet reported (0 when there is none)
// and forgets it.
int WaitForBlocks(BlockWriter& a, int queued) {
  std::unique_lock<std::mutex> hold(a.lock);
  a.waiting = true;
  a.changed.wait(hold, [&a, queued] { return a.queued <= queued || a.code != 0; });
  a.waiting = false;
  const int code = a.code;
  a.code = 0;
  return code;
}

}  // namespace

void BlockWriterStop::operator()(BlockWriter* writer) const {
  {
    std::lock_guard<std::mutex> hold(writer->lock);
    writer->stop = true;
  }
  writer->changed.notify_all();
  if (writer->worker.joinable()) writer->worker.join();  // a block in hand is written first
  delete writer;
}

BlockWriterPtr StartBlockWriter(std::size_t blockSize, bool evict) {
  BlockWriterPtr writer(new BlockWriter(blockSize));
  BlockWriter& a = *writer;
  a.evict = evict && CanEvictFromCaches();
  a.worker = std::thread([&a] { WriteLoop(a); });
  return writer;
}

int QueueBlock(BlockWriter& a, std::unique_ptr<char[]>& block, std::size_t size, int fd,
               const FileCalls& calls) {
  const int code = WaitForBlocks(a, BlockWriter::kBlocks - 1);
  if (code != 0) return code;
  {
    std::lock_guard<std::mutex> hold(a.lock);
    const auto slot = static_cast<std::size_t>((a.head + a.queued) % BlockWriter::kBlocks);
    std::swap(block, a.blocks[slot]);
    a.sizes[slot] = size;
    a.fd = fd;
    a.calls = &calls;
    ++a.queued;
  }
  a.changed.notify_all();
  return 0;
}

int WaitUntilWritten(BlockWriter& a) { return WaitForBlocks(a, 0); }

}  // namespace corvanta
