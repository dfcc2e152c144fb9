#include "io/swf_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "io/block_pipe.h"
#include "io/run_error.h"

namespace corvanta {

// The thread reads the next block into a block of its own while the decoders
// take the current one; the two blocks change places when the next is taken.
// The pipe has one slot, and the thread reads only while the decoders have
// given it back (asked for the next block), one block at a time, on a
// descriptor of its own that shares the file's offset: while nothing is asked,
// the descriptor's next byte is the movie's next byte after the blocks taken.
struct ReadBlock {
  std::unique_ptr<std::uint8_t[]> block{NewBlock()};
  std::size_t got = 0;  // the read's bytes
  int error = 0;        // and its error
};

struct ReadAhead {
  int fd = -1;
  BlockPipe<ReadBlock> pipe{1};  // its one slot starts free: the first block is asked at once
  bool asked = true;  // the decoders: the slot is the thread's (a block is asked, or read and not yet taken)
  std::thread worker;
};

namespace {

void ReadAheadLoop(ReadAhead& a) {
  while (ReadBlock* slot = a.pipe.WaitFree()) {
    // As ReadRecord: until the block is full or the file has no more.
    std::size_t got = 0;
    int error = 0;
    while (got < static_cast<std::size_t>(kBlockSize)) {
      const ssize_t n = ::read(a.fd, slot->block.get() + got, static_cast<std::size_t>(kBlockSize) - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    slot->got = got;
    slot->error = error;
    a.pipe.Publish();
  }
}

// The reader of a regular file read with read(2) (the thread reads it so), made
// at its first block, or at the first block a filter that changes nothing hands
// over to the descriptor (once the movie's header is out); null for any other
// input, or where the thread cannot be started (the blocks are then read in place).
ReadAhead* ReadAheadOf(SwfInput& in) {
  if (in.ahead != nullptr) return in.ahead.get();
  if (in.noReadAhead) return nullptr;
  int fd = -1;
  if (in.source.read != nullptr) {
    if (in.source.directFd != nullptr) fd = in.source.directFd(in.source.self);
    if (fd < 0) {
      if (in.source.directFd == nullptr) in.noReadAhead = true;
      return nullptr;  // a filter that decodes, or one that holds bytes yet: asked again at the next block
    }
  } else if (in.file != nullptr && in.file != stdin && in.calls->read == kSystemFileCalls.read) {
    fd = fileno(in.file);
  }
  in.noReadAhead = true;
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::unique_ptr<ReadAhead, ReadAheadStop> ahead(new ReadAhead);
  ahead->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (ahead->fd < 0) return nullptr;
  try {
    ReadAhead* a = ahead.get();
    a->worker = std::thread([a] { ReadAheadLoop(*a); });
  } catch (const std::system_error&) {
    return nullptr;  // the deleter closes the descriptor
  }
  in.ahead = std::move(ahead);
  in.noReadAhead = false;
  return in.ahead.get();
}

// Takes the block the thread read (asking for it first when it was not asked
// for) into blockBuffer, and asks for the one after it when `next` is set and
// the file did not end. Returns its bytes; throws RunError as a read would.
std::size_t TakeAheadBlock(SwfInput& in, ReadAhead& a, bool next) {
  if (!a.asked) {
    a.pipe.Release();
    a.asked = true;
  }
  ReadBlock* taken = a.pipe.WaitFilled();  // the thread never finishes while the decoders read
  a.asked = false;
  std::swap(in.blockBuffer, taken->block);
  const std::size_t got = taken->got;
  const int error = taken->error;
  if (error != 0) throw RunError{error, std::string("read error on the input: ") + std::strerror(error)};
  if (next && got == static_cast<std::size_t>(kBlockSize)) {
    a.pipe.Release();
    a.asked = true;
  }
  return got;
}

// Reads until the block is full or the source has nothing more.
std::size_t ReadRecord(SwfInput& in, std::uint8_t* dest, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = 0;
    if (in.source.read != nullptr) {
      n = in.source.read(in.source.self, dest + got, size - got);
    } else {
      if (in.file == nullptr) break;
      n = ReadSome(*in.calls, in.file, dest + got, size - got);
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

void ReadAheadStop::operator()(ReadAhead* ahead) const {
  if (ahead->worker.joinable()) {
    ahead->pipe.Close();
    ahead->worker.join();  // a read of a regular file never waits on a writer
  }
  if (ahead->fd >= 0) close(ahead->fd);
  delete ahead;
}

namespace {

// Fills blockBuffer with the next block; with `next`, the block after it is read
// ahead where the file is read that way.
void FillBlock(SwfInput& in, bool next) {
  std::size_t got = 0;
  if (!in.atEnd) {
    ReadAhead* ahead = ReadAheadOf(in);
    got = ahead != nullptr ? TakeAheadBlock(in, *ahead, next) : ReadRecord(in, in.blockBuffer.get(), kBlockSize);
  }
  if (got < static_cast<std::size_t>(kBlockSize)) {
    in.atEnd = true;
    std::memset(in.blockBuffer.get() + got, 0, kBlockSize - got);
  }
  in.validBytes = static_cast<std::int32_t>(got);
  in.fileBytes += static_cast<std::uint32_t>(got);
  in.bufferIndex = 0;
  in.bufferEnd = kBlockSize;
}

}  // namespace

void RefillBlock(SwfInput& in) { FillBlock(in, true); }

bool PrepareBlock(SwfInput& in) {
  if (AtBound(in)) return false;
  if (in.bufferIndex >= kBlockSize) RefillBlock(in);
  SetBufferEnd(in);
  return true;
}

std::uint8_t ReadUI8Slow(SwfInput& in) {
  if (!PrepareBlock(in)) {
    Advance(in, 1);
    return 0;
  }
  Advance(in, 1);
  return in.blockBuffer[static_cast<std::size_t>(in.bufferIndex++)];
}

namespace {

// The descriptor the kernel may copy the movie's next bytes from, or -1: a
// regular file read as it is (directly, or through a filter that changes nothing),
// with the block used up, so that the descriptor's next byte is the movie's.
int KernelCopySource(SwfInput& in) {
  if (in.noCopyRange && in.noSendFile) return -1;
  if (in.bufferIndex < kBlockSize || in.atEnd) return -1;
  if (in.ahead != nullptr && in.ahead->asked) {
    // The descriptor is a block ahead of the movie: that block is taken (from
    // memory), and none after it is asked for, so the next round may copy.
    FillBlock(in, false);
    SetBufferEnd(in);
    return -1;
  }
  int fd = -1;
  if (in.source.read != nullptr) {
    if (in.source.directFd != nullptr) fd = in.source.directFd(in.source.self);
  } else if (in.file != nullptr && in.file != stdin) {  // standard input is read through its stream
    fd = fileno(in.file);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    in.noCopyRange = true;  // a pipe, a device: nothing to copy file to file
    in.noSendFile = true;
    return -1;
  }
  return fd;
}

// Copies up to `count` bytes from the movie to fd in the kernel. Returns how many
// it copied; 0 where both ways refuse (they are not tried again) or where the
// file has no more bytes to give, which the next block read then tells for sure.
std::uint32_t KernelCopy(SwfInput& in, int source, int fd, std::uint32_t count, int& error) {
  std::uint32_t copied = 0;
  while (copied < count) {
    const bool viaRange = !in.noCopyRange;
    if (!viaRange && in.noSendFile) break;
    const std::size_t want = count - copied;
    const ssize_t n = viaRange ? in.calls->copyRange(source, fd, want) : in.calls->sendFile(source, fd, want);
    if (n < 0) {
      const int code = errno;
      if (code == EINTR) continue;
      if (!IsCopyRefusal(code)) {
        error = code;
        break;
      }
      (viaRange ? in.noCopyRange : in.noSendFile) = true;
      continue;
    }
    if (n == 0) break;
    copied += static_cast<std::uint32_t>(n);
  }
  in.fileBytes += copied;
  Advance(in, copied);
  return copied;
}

}  // namespace

CopyResult CopyBytesToFile(SwfInput& in, std::uint32_t count, int fd) {
  CopyResult result;
  const auto write = [&in, fd, &result](const std::uint8_t* data, std::size_t size) {
    if (result.error == 0) result.error = WriteAll(*in.calls, fd, data, size);
  };
  bool kernelStopped = false;  // the kernel copied less than asked: the file may have ended
  while (count > 0 && result.error == 0) {
    std::uint32_t direct = count;
    if (in.bounded) {
      const std::int32_t toBound = BytesToBound(in);
      direct = toBound > 0 ? static_cast<std::uint32_t>(toBound) : 0u;
      if (direct > count) direct = count;
    }
    if (direct >= kKernelCopyMinimum && !kernelStopped) {
      const int source = KernelCopySource(in);
      if (source >= 0) {
        const std::uint32_t copied = KernelCopy(in, source, fd, direct, result.error);
        result.copied += copied;
        count -= copied;
        kernelStopped = copied < direct;  // the block read that follows tells where the file ends
        if (copied > 0 || result.error != 0) continue;
      }
    }
    // What this block holds of the payload, or the next block read: one write.
    // A long rest after it may go file to file in the next round.
    std::uint32_t take = count;
    if (in.bufferIndex >= kBlockSize && !in.atEnd) {
      if (take > static_cast<std::uint32_t>(kBlockSize)) take = static_cast<std::uint32_t>(kBlockSize);
    } else if (in.bufferIndex < kBlockSize) {
      const std::uint32_t inBlock = static_cast<std::uint32_t>(kBlockSize - in.bufferIndex);
      if (take > inBlock) take = inBlock;
    }
    const std::uint32_t real = ConsumeBytes(in, take, write);
    result.copied += real;
    count -= take;
    if (real < take && (in.atEnd || AtBound(in))) {
      // Past the file's end or the bound: the rest reads as zeros, counted only.
      Advance(in, count);
      break;
    }
  }
  return result;
}

bool AtPhysicalEndSlow(SwfInput& in) {
  if (AtBound(in)) return true;
  if (in.bufferIndex >= kBlockSize) {
    if (in.atEnd) return true;
    RefillBlock(in);
  }
  return in.bufferIndex >= in.validBytes;
}

}  // namespace corvanta
