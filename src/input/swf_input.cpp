#include "input/swf_input.h"

#include <cerrno>
#include <cstring>

#include "input/run_error.h"

namespace corvanta {

namespace {

// Reads until the record is full or the source has nothing more.
std::size_t ReadRecord(SwfInput& in, std::uint8_t* dest, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = 0;
    if (in.source.read != nullptr) {
      n = in.source.read(in.source.self, dest + got, size - got);
    } else {
      if (in.file == nullptr) break;
#ifdef __GLIBC__
      n = fread_unlocked(dest + got, 1, size - got, in.file);  // one thread: no stream lock per record
#else
      n = std::fread(dest + got, 1, size - got, in.file);
#endif
      if (n == 0 && std::ferror(in.file)) {
        const int code = errno;
        throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
      }
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

void RefillBlock(SwfInput& in) {
  std::size_t got = 0;
  if (!in.atEnd) got = ReadRecord(in, in.blockBuffer.data(), kBlockSize);
  if (got < static_cast<std::size_t>(kBlockSize)) {
    in.atEnd = true;
    std::memset(in.blockBuffer.data() + got, 0, kBlockSize - got);
  }
  in.validBytes = static_cast<std::int32_t>(got);
  in.bufferIndex = 0;
  in.bufferEnd = kBlockSize;
}

namespace {

// The index at which the fast readers must stop: the block's end, or the bound's
// place in the block when it falls inside it.
void SetBufferEnd(SwfInput& in) {
  in.bufferEnd = kBlockSize;
  if (!in.bounded) return;
  const std::int32_t toBound = BytesToBound(in);
  if (toBound < kBlockSize - in.bufferIndex) in.bufferEnd = in.bufferIndex + (toBound > 0 ? toBound : 0);
}

}  // namespace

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

void SetBound(SwfInput& in, std::int32_t end) {
  in.bounded = true;
  in.boundPos = end;
  if (in.bufferIndex < kBlockSize) SetBufferEnd(in);
}

bool ClearBound(SwfInput& in) {
  const std::int32_t past = -BytesToBound(in);
  in.bounded = false;
  in.bufferEnd = kBlockSize;
  if (past <= 0) return false;
  in.filePos = in.boundPos;
  in.bytesLeft = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.bytesLeft) + static_cast<std::uint32_t>(past));
  return true;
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
