#include "input/swf_input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "input/run_error.h"

namespace corvanta {

namespace {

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

void RefillBlock(SwfInput& in) {
  std::size_t got = 0;
  if (!in.atEnd) got = ReadRecord(in, in.blockBuffer.get(), kBlockSize);
  if (got < static_cast<std::size_t>(kBlockSize)) {
    in.atEnd = true;
    std::memset(in.blockBuffer.get() + got, 0, kBlockSize - got);
  }
  in.validBytes = static_cast<std::int32_t>(got);
  in.bufferIndex = 0;
  in.bufferEnd = kBlockSize;
}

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

bool AtPhysicalEnd(SwfInput& in) {
  if (AtBound(in)) return true;
  if (in.bufferIndex >= kBlockSize) {
    if (in.atEnd) return true;
    RefillBlock(in);
  }
  return in.bufferIndex >= in.validBytes;
}

}  // namespace corvanta
