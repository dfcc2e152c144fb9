#pragma once
// The one sequential byte source every decoder reads the movie from: a 128 KiB
// block buffer, the position counters the whole converter uses, and the MSB-first
// bit reader. Nothing is read twice: there is no seek, look-ahead or rewind (a
// regular file's next block is read on a thread of its own while the decoders
// take the current one). The block size is no part of the output: no document,
// console line or side file depends on it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/file_calls.h"

namespace corvanta {

inline constexpr int kBlockSize = 1 << 17;
// Bytes past the block's end that a window load of the bit reader (8 bytes) or
// a string scan (16 bytes) may touch.
inline constexpr int kBlockSlack = 16;

// Where the movie's bytes come from. The default is a plain file read with
// read(2) on its descriptor; a filter (a decompressor) can stand in its place and
// hand out the bytes of the uncompressed movie instead.
struct ByteSource {
  // Fills up to `size` bytes; returns how many it gave, 0 at the end. Throws
  // RunError on a read error.
  std::size_t (*read)(void* self, std::uint8_t* dest, std::size_t size) = nullptr;
  void* self = nullptr;
  // When set: the descriptor whose next byte is the filter's next byte (the
  // filter holds none back and changes none), or -1. Payloads are then copied
  // from it file to file by the kernel.
  int (*directFd)(void* self) = nullptr;
};

// The reading of a regular file's next block on a thread of its own (in
// swf_input.cpp); the deleter stops the thread.
struct ReadAhead;
struct ReadAheadStop {
  void operator()(ReadAhead* ahead) const;
};

// A block buffer whose slack bytes are zero.
inline std::uint8_t* NewBlock() {
  auto* block = new std::uint8_t[kBlockSize + kBlockSlack];
  std::memset(block + kBlockSize, 0, kBlockSlack);
  return block;
}

struct SwfInput {
  std::FILE* file = nullptr;         // the movie, opened for reading only
  ByteSource source{};               // when set, read in place of `file`
  std::unique_ptr<std::uint8_t[]> blockBuffer{NewBlock()};
  std::int32_t bufferIndex = kBlockSize;  // next byte to hand out; kBlockSize: used up
  std::int32_t bufferEnd = kBlockSize;    // ReadUI8 takes the slow path from this index on
  // filePos and bytesLeft are kept apart: side by side, the compiler moves the two
  // counters as one 8-byte word in some places and as two words in others, and a
  // word read right after the other form was written waits for the stores.
  std::int32_t filePos = 0;          // bytes consumed since the start: offset of the next byte
  std::uint8_t bitBuffer = 0;        // unconsumed low bits of the last bit-reader byte
  std::uint8_t bitsLeft = 0;         // how many bits of bitBuffer are unconsumed (0 to 8)
  std::int32_t bytesLeft = 0;        // counts down from the header's length; may go negative
  std::int32_t validBytes = kBlockSize;  // bytes of blockBuffer that the file really holds
  bool atEnd = false;                // the file has given its last byte
  std::uint32_t fileBytes = 0;       // bytes the file has given so far: its length once atEnd is set
  bool bounded = false;              // bytes from boundPos on read as 0 (the tag's end)
  std::int32_t boundPos = 0;         // filePos of the first byte past the bound
  const FileCalls* calls = &kSystemFileCalls;  // the reads, writes and kernel copies
  bool noCopyRange = false;          // copy_file_range refused these files: not tried again
  bool noSendFile = false;           // sendfile refused them too: payloads go through memory
  // The next block, read ahead: made at the first block of a regular file read
  // with read(2); noReadAhead once that was tried (set beforehand, the blocks
  // are read in place).
  std::unique_ptr<ReadAhead, ReadAheadStop> ahead;
  bool noReadAhead = false;
};

// Stops reading ahead (before the movie's file is closed or another is read).
inline void StopReadAhead(SwfInput& in) {
  in.ahead.reset();
  in.noReadAhead = false;
}

// Reads the next block into blockBuffer; a short block (the end of the file) is
// zero-filled, so bytes past the physical end read as 0. A pipe is read until the
// block is full or the writer has closed it. Throws RunError on a read error.
void RefillBlock(SwfInput& in);

// Counter arithmetic wraps as 32-bit words: a lying length is never undefined.
inline void Advance(SwfInput& in, std::uint32_t n) {
  in.filePos = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) + n);
  in.bytesLeft = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.bytesLeft) - n);
}

// Bytes from filePos up to the bound; 0 or less when the bound is reached.
inline std::int32_t BytesToBound(const SwfInput& in) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(in.boundPos) - static_cast<std::uint32_t>(in.filePos));
}

// True when a bound is set and filePos has reached it: what follows reads as 0.
inline bool AtBound(const SwfInput& in) { return in.bounded && BytesToBound(in) <= 0; }

// The slow half of ReadUI8: a refill, or a zero at or past the bound.
std::uint8_t ReadUI8Slow(SwfInput& in);

inline std::uint8_t ReadUI8(SwfInput& in) {
  if (in.bufferIndex >= in.bufferEnd) return ReadUI8Slow(in);
  Advance(in, 1);
  return in.blockBuffer[static_cast<std::size_t>(in.bufferIndex++)];
}


// Sets the index at which the fast readers must stop: the block's end, or the
// bound's place in the block when it falls inside it.
inline void SetBufferEnd(SwfInput& in) {
  in.bufferEnd = kBlockSize;
  if (!in.bounded) return;
  const std::int32_t toBound = BytesToBound(in);
  if (toBound < kBlockSize - in.bufferIndex) in.bufferEnd = in.bufferIndex + (toBound > 0 ? toBound : 0);
}

// Makes every byte from `end` on read as 0 until ClearBound; the bytes are counted
// but not taken from the file. `end` is the first offset past the tag's body.
inline void SetBound(SwfInput& in, std::int32_t end) {
  in.bounded = true;
  in.boundPos = end;
  if (in.bufferIndex < kBlockSize) SetBufferEnd(in);
}

// Lifts the bound. A reader that went past it is set back to it: filePos to the
// bound, bytesLeft up by as much. Returns true when that happened.
inline bool ClearBound(SwfInput& in) {
  const std::int32_t past = -BytesToBound(in);
  in.bounded = false;
  in.bufferEnd = kBlockSize;
  if (past <= 0) return false;
  in.filePos = in.boundPos;
  in.bytesLeft = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.bytesLeft) + static_cast<std::uint32_t>(past));
  return true;
}

// True when the next n bytes are in the block before its end and the bound: reads
// of them neither refill (so cannot fail) nor meet the bound. A decoder that
// finds its fixed fields held may read them all before it writes.
inline bool BlockHolds(const SwfInput& in, std::int32_t n) { return in.bufferIndex + n <= in.bufferEnd; }

inline std::uint16_t ReadUI16(SwfInput& in) {
  if (in.bufferIndex + 2 <= in.bufferEnd) {  // both bytes in the block: one step
    const std::uint8_t* p = in.blockBuffer.get() + in.bufferIndex;
    in.bufferIndex += 2;
    Advance(in, 2);
    return static_cast<std::uint16_t>(p[1] << 8 | p[0]);
  }
  const std::uint16_t low = ReadUI8(in);
  const std::uint16_t high = ReadUI8(in);
  return static_cast<std::uint16_t>(high << 8 | low);
}

inline std::uint32_t ReadUI32(SwfInput& in) {
  if (in.bufferIndex + 4 <= in.bufferEnd) {
    const std::uint8_t* p = in.blockBuffer.get() + in.bufferIndex;
    in.bufferIndex += 4;
    Advance(in, 4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  const std::uint32_t b0 = ReadUI8(in);
  const std::uint32_t b1 = ReadUI8(in);
  const std::uint32_t b2 = ReadUI8(in);
  const std::uint32_t b3 = ReadUI8(in);
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// Drops the rest of the current bit-buffer byte; the next ReadBits loads a fresh one.
inline void ResetBits(SwfInput& in) { in.bitsLeft = 0; }

// Reads an n-bit field, most significant bit first. The result is the field's raw
// pattern in 16 bits: for n above 16 the higher bits are shifted out. A field of
// no bits is 0 and reads nothing, so a byte read after it is not passed over.
inline std::uint16_t ReadBits(SwfInput& in, std::uint8_t n) {
  if (n == 0) return 0;
  if (n <= in.bitsLeft) {
    in.bitsLeft = static_cast<std::uint8_t>(in.bitsLeft - n);
    const std::uint8_t value = static_cast<std::uint8_t>(in.bitBuffer >> in.bitsLeft);
    in.bitBuffer = static_cast<std::uint8_t>(in.bitBuffer - (value << in.bitsLeft));
    return value;
  }
  // The bytes the field still needs, when the block holds them all: taken at once.
  const int needed = (n - in.bitsLeft + 7) >> 3;
  if (needed <= 7 && in.bufferIndex + needed <= in.bufferEnd) {
    const std::uint8_t* p = in.blockBuffer.get() + in.bufferIndex;
    std::uint64_t bits = in.bitBuffer & ((1u << in.bitsLeft) - 1u);  // a reset leaves old bits behind
    for (int i = 0; i < needed; ++i) bits = bits << 8 | p[i];
    in.bufferIndex += needed;
    Advance(in, static_cast<std::uint32_t>(needed));
    const int rest = in.bitsLeft + 8 * needed - n;  // 0 to 7 bits of the last byte stay
    in.bitsLeft = static_cast<std::uint8_t>(rest);
    in.bitBuffer = static_cast<std::uint8_t>(bits & ((1u << rest) - 1u));
    return static_cast<std::uint16_t>(bits >> rest);
  }
  if (in.bitsLeft == 0) {
    in.bitBuffer = ReadUI8(in);
    in.bitsLeft = 8;
    if (n <= 8) {
      in.bitsLeft = static_cast<std::uint8_t>(8 - n);
      const std::uint8_t value = static_cast<std::uint8_t>(in.bitBuffer >> in.bitsLeft);
      in.bitBuffer = static_cast<std::uint8_t>(in.bitBuffer - (value << in.bitsLeft));
      return value;
    }
  }
  std::uint16_t acc = in.bitBuffer;
  int m = n - in.bitsLeft;
  while (m > 8) {
    acc = static_cast<std::uint16_t>(acc << 8 | ReadUI8(in));
    m -= 8;
  }
  in.bitBuffer = ReadUI8(in);
  in.bitsLeft = static_cast<std::uint8_t>(8 - m);
  const std::uint8_t value = static_cast<std::uint8_t>(in.bitBuffer >> in.bitsLeft);
  in.bitBuffer = static_cast<std::uint8_t>(in.bitBuffer - (value << in.bitsLeft));
  return static_cast<std::uint16_t>(acc << m | value);
}

// Reads an n-bit field (n at most 32) whole: the same bits as ReadBits(n - 16)
// then ReadBits(16) for n above 16, and as ReadBits(n) otherwise, in one step
// where the block holds the bytes the field needs.
inline std::uint32_t ReadBitsWide(SwfInput& in, std::uint8_t n) {
  if (n > in.bitsLeft) {
    const int needed = (n - in.bitsLeft + 7) >> 3;  // at most 5
    if (in.bufferIndex + needed <= in.bufferEnd) {
      const std::uint8_t* p = in.blockBuffer.get() + in.bufferIndex;
      std::uint64_t bits = in.bitBuffer & ((1u << in.bitsLeft) - 1u);  // a reset leaves old bits behind
      for (int k = 0; k < needed; ++k) bits = bits << 8 | p[k];
      in.bufferIndex += needed;
      Advance(in, static_cast<std::uint32_t>(needed));
      const int rest = in.bitsLeft + 8 * needed - n;
      in.bitsLeft = static_cast<std::uint8_t>(rest);
      in.bitBuffer = static_cast<std::uint8_t>(bits & ((1u << rest) - 1u));
      return static_cast<std::uint32_t>(bits >> rest);
    }
  }
  if (n <= 16) return ReadBits(in, n);
  const std::uint32_t high = ReadBits(in, static_cast<std::uint8_t>(n - 16));
  return high << 16 | ReadBits(in, 16);
}

// Bit fields of records that the block holds whole, read without a branch:
// each field is taken from a 64-bit window loaded at its first byte. Begin it
// where the block's buffer holds the record's longest form; it starts where
// ReadBits would go on, in the last byte's unread bits when there are any. End
// hands the reader back with the bytes consumed and the last byte's unread bits,
// as a run of ReadBits calls leaves them, or refuses, consuming nothing, when the
// record ran past the block's end or the bound: the caller then reads it again
// with ReadBits.
struct BlockBits {
  const std::uint8_t* base = nullptr;  // the byte the first bit is in
  std::uint32_t bit = 0;               // bits of base passed so far
};

[[gnu::always_inline]] inline bool BeginBlockBits(const SwfInput& in, std::int32_t longest, BlockBits& bits) {
  if (in.bufferIndex + longest > kBlockSize) return false;
  const std::uint8_t* next = in.blockBuffer.get() + in.bufferIndex;
  if (in.bitsLeft == 0) {
    bits.base = next;
    bits.bit = 0;
    return true;
  }
  // The unread bits are those of the byte before, where the block still holds
  // them unchanged (a byte read as 0 at the bound is not in the block).
  const std::uint32_t mask = (1u << in.bitsLeft) - 1u;
  if (in.bufferIndex == 0 || ((next[-1] ^ in.bitBuffer) & mask) != 0) return false;
  bits.base = next - 1;
  bits.bit = 8u - in.bitsLeft;
  return true;
}

// The next n bits (n at most 32), most significant first, as a number.
[[gnu::always_inline]] inline std::uint32_t TakeBits(BlockBits& bits, std::uint32_t n) {
  std::uint64_t window;
  std::memcpy(&window, bits.base + (bits.bit >> 3), 8);
  if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
  window <<= bits.bit & 7;
  bits.bit += n;
  return n == 0 ? 0u : static_cast<std::uint32_t>(window >> (64 - n));
}

// As ReadBits: the field's raw pattern in 16 bits.
[[gnu::always_inline]] inline std::uint16_t TakeBits16(BlockBits& bits, std::uint32_t n) {
  return static_cast<std::uint16_t>(TakeBits(bits, n));
}

// True when the bits taken so far lie in bytes the file holds (a short block's
// zero fill past the physical end is not).
[[gnu::always_inline]] inline bool BlockBitsInFile(const SwfInput& in, const BlockBits& bits) {
  const std::int32_t end =
      static_cast<std::int32_t>(bits.base - in.blockBuffer.get()) + static_cast<std::int32_t>((bits.bit + 7) >> 3);
  return end <= in.validBytes;
}

[[gnu::always_inline]] inline bool EndBlockBits(SwfInput& in, const BlockBits& bits) {
  const std::uint32_t bytes = (bits.bit + 7) >> 3;  // from base
  if (bytes == 0) return true;
  const std::int32_t end = static_cast<std::int32_t>(bits.base - in.blockBuffer.get()) + static_cast<std::int32_t>(bytes);
  if (end > in.bufferEnd) return false;
  const std::uint32_t rest = bytes * 8 - bits.bit;
  Advance(in, static_cast<std::uint32_t>(end - in.bufferIndex));
  in.bufferIndex = end;
  in.bitsLeft = static_cast<std::uint8_t>(rest);
  in.bitBuffer = static_cast<std::uint8_t>(bits.base[bytes - 1] & ((1u << rest) - 1u));
  return true;
}

// The slow half of AtPhysicalEnd: at the bound or the block's end.
bool AtPhysicalEndSlow(SwfInput& in);

// True when the next byte handed out lies past the physical end of the input or
// at or past the bound: no byte of the file is handed out at filePos. May read the
// next record to find out. Inline for the common case, a byte left in the block.
inline bool AtPhysicalEnd(SwfInput& in) {
  if (in.bufferIndex < in.validBytes && !AtBound(in)) return false;
  return AtPhysicalEndSlow(in);
}

// Makes the next byte available in blockBuffer[bufferIndex]: refills a used-up
// block and sets bufferEnd for the bound. Returns false at or past the bound,
// where nothing is taken from the file.
bool PrepareBlock(SwfInput& in);

// Hands the next `count` bytes to `sink` a block run at a time and returns how many
// the file really held. Past the physical end of the file, and at or past the
// bound, the rest reads as zeros: it is counted, never handed out.
template <class Sink>
std::uint32_t ConsumeBytes(SwfInput& in, std::uint32_t count, Sink&& sink) {
  std::uint32_t real = 0;
  while (count > 0) {
    if (in.bufferIndex >= in.bufferEnd && !PrepareBlock(in)) {
      Advance(in, count);
      break;
    }
    const std::int32_t index = in.bufferIndex;
    if (index >= in.validBytes && in.atEnd) {
      Advance(in, count);  // nothing more in the file: the rest reads as zeros
      in.bufferIndex = kBlockSize;
      in.bufferEnd = kBlockSize;
      break;
    }
    const std::int32_t limit = in.bufferEnd < in.validBytes ? in.bufferEnd : in.validBytes;
    std::uint32_t take = static_cast<std::uint32_t>(limit - index);
    if (take > count) take = count;
    sink(in.blockBuffer.get() + index, static_cast<std::size_t>(take));
    in.bufferIndex = index + static_cast<std::int32_t>(take);
    Advance(in, take);
    count -= take;
    real += take;
    if (in.bufferIndex >= in.validBytes && in.validBytes < kBlockSize) {
      // The rest of a short block is zero fill past the end of the file.
      in.bufferIndex = kBlockSize;
      in.bufferEnd = kBlockSize;
    }
  }
  return real;
}

// Payload bytes at or above this count that the block does not hold go file to
// file in the kernel where the movie is a regular file.
inline constexpr std::uint32_t kKernelCopyMinimum = 1u << 16;

// What CopyBytesToFile did: the bytes the file really held and were written, and
// the error code of a failed write (0 when none).
struct CopyResult {
  std::uint32_t copied = 0;
  int error = 0;
};

// Consumes `count` bytes as ConsumeBytes does and writes the real ones to the
// descriptor fd: what the block holds straight from it, one write per block run,
// and a long rest past the block file to file in the kernel (copy_file_range, then
// sendfile) where the movie is a regular file read as it is; where the kernel
// refuses, the rest goes through the block. The counters move by the full count.
// On a failed write the copy stops and the result names the error.
CopyResult CopyBytesToFile(SwfInput& in, std::uint32_t count, int fd);

// Consumes `count` bytes and discards them.
inline void SkipBytes(SwfInput& in, std::uint32_t count) {
  ConsumeBytes(in, count, [](const std::uint8_t*, std::size_t) {});
}

}  // namespace corvanta
