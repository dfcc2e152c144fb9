#include "io/block_writer.h"

#include <thread>
#include <utility>

#include "io/block_pipe.h"
#include "io/cache_lines.h"

namespace corvanta {

// A block of the document on its way to the file.
struct WrittenBlock {
  std::unique_ptr<char[]> block;
  std::size_t size = 0;
  int fd = -1;
  const FileCalls* calls = nullptr;
};

struct BlockWriter {
  // Two: with one, the decoders and this thread, often about as fast as each
  // other, keep waiting for each other.
  static constexpr int kBlocks = 2;
  BlockPipe<WrittenBlock> pipe{kBlocks};
  bool evict = false;  // a written block leaves this processor's caches
  std::thread worker;

  explicit BlockWriter(std::size_t blockSize) {
    for (WrittenBlock& slot : pipe.slots()) slot.block.reset(new char[blockSize]);
  }
};

namespace {

// The writing thread: the blocks in the order they were queued, until the
// decoders finish. After a failed write the blocks are passed over unwritten.
void WriteLoop(BlockWriter& a) {
  bool failed = false;
  while (WrittenBlock* queued = a.pipe.WaitFilled()) {
    const int code = failed ? 0 : WriteAll(*queued->calls, queued->fd, queued->block.get(), queued->size);
    if (code != 0) {
      failed = true;
      a.pipe.Fail(code);
    }
    // The block goes back to the decoders, which fill it next: out of this
    // processor's caches it is filled from memory (io/cache_lines.h). Where the
    // decoders already wait for it, this thread is the slower side and hands it
    // back at once.
    if (a.evict) {
      a.pipe.Release([](WrittenBlock& written) { EvictFromCaches(written.block.get(), written.size); });
    } else {
      a.pipe.Release();
    }
  }
}

}  // namespace

void BlockWriterStop::operator()(BlockWriter* writer) const {
  writer->pipe.Finish();
  if (writer->worker.joinable()) writer->worker.join();  // the blocks still queued are written first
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
  WrittenBlock* slot = a.pipe.WaitFree();
  if (slot == nullptr) return a.pipe.TakeError();
  std::swap(block, slot->block);
  slot->size = size;
  slot->fd = fd;
  slot->calls = &calls;
  a.pipe.Publish();
  return 0;
}

int WaitUntilWritten(BlockWriter& a) {
  a.pipe.WaitUntilEmpty();
  return a.pipe.TakeError();
}

}  // namespace corvanta
