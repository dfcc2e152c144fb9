#pragma once
// The document's block writer: a thread that writes full blocks of the document
// to its file, oldest first, while the decoders fill the next one, so that the
// run does not wait for the kernel's copy. A full block changes places with a
// block whose write is done, so the decoders wait only when every block is still
// queued. After a failed write nothing more is written: the error is reported
// at the next hand-over.

#include <cstddef>
#include <memory>

#include "io/file_calls.h"

namespace corvanta {

struct BlockWriter;
struct BlockWriterStop {
  // Writes the blocks still queued, then ends the thread.
  void operator()(BlockWriter* writer) const;
};
using BlockWriterPtr = std::unique_ptr<BlockWriter, BlockWriterStop>;

// Starts the thread and its blocks of blockSize bytes. With `evict`, a written
// block leaves the writing processor's caches where the processor can do that
// (io/cache_lines.h); the bytes written are the same either way. Throws
// std::system_error where no thread can be started.
BlockWriterPtr StartBlockWriter(std::size_t blockSize, bool evict = true);

// Hands `block` (its first `size` bytes, for the descriptor fd, written through
// calls) to the thread and puts in its place a block of the same size whose
// write is done, waiting for one when every block is still queued. Returns the
// error of a failed write not yet reported and forgets it, handing nothing over;
// 0 when there is none.
int QueueBlock(BlockWriter& writer, std::unique_ptr<char[]>& block, std::size_t size, int fd,
               const FileCalls& calls);

// Waits until every block handed over is written, or one has failed; returns the
// error of a failed write not yet reported (0 when there is none) and forgets it.
int WaitUntilWritten(BlockWriter& writer);

}  // namespace corvanta
