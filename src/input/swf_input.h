#pragma once
// The one sequential byte source every decoder reads the movie from: a 128-byte
// block buffer, the position counters the whole converter uses, and the MSB-first
// bit reader. Nothing is read twice: there is no seek, look-ahead or rewind.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace corvanta {

inline constexpr int kBlockSize = 128;

// Where the movie's bytes come from. The default is a plain file read with fread;
// a filter (a decompressor) can stand in its place and hand out the bytes of the
// uncompressed movie instead.
struct ByteSource {
  // Fills up to `size` bytes; returns how many it gave, 0 at the end. Throws
  // RunError on a read error.
  std::size_t (*read)(void* self, std::uint8_t* dest, std::size_t size) = nullptr;
  void* self = nullptr;
};

struct SwfInput {
  std::FILE* file = nullptr;         // the movie, opened for reading only
  ByteSource source{};               // when set, read in place of `file`
  std::array<std::uint8_t, kBlockSize> blockBuffer{};
  std::int32_t bufferIndex = kBlockSize;  // next byte to hand out; kBlockSize: used up
  std::int32_t bufferEnd = kBlockSize;    // ReadUI8 takes the slow path from this index on
  std::int32_t filePos = 0;          // bytes consumed since the start: offset of the next byte
  std::int32_t bytesLeft = 0;        // counts down from the header's length; may go negative
  std::uint8_t bitBuffer = 0;        // unconsumed low bits of the last bit-reader byte
  std::uint8_t bitsLeft = 0;         // how many bits of bitBuffer are unconsumed (0 to 8)
  std::int32_t validBytes = kBlockSize;  // bytes of blockBuffer that the file really holds
  bool atEnd = false;                // the file has given its last byte
  bool bounded = false;              // bytes from boundPos on read as 0 (the tag's end)
  std::int32_t boundPos = 0;         // filePos of the first byte past the bound
};

// Reads the next 128-byte record into blockBuffer; a short record (the end of the
// file) is zero-filled, so bytes past the physical end read as 0. Throws RunError
// on a read error.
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

// Makes every byte from `end` on read as 0 until ClearBound; the bytes are counted
// but not taken from the file. `end` is the first offset past the tag's body.
void SetBound(SwfInput& in, std::int32_t end);

// Lifts the bound. A reader that went past it is set back to it: filePos to the
// bound, bytesLeft up by as much. Returns true when that happened.
bool ClearBound(SwfInput& in);

inline std::uint16_t ReadUI16(SwfInput& in) {
  const std::uint16_t low = ReadUI8(in);
  const std::uint16_t high = ReadUI8(in);
  return static_cast<std::uint16_t>(high << 8 | low);
}

inline std::uint32_t ReadUI32(SwfInput& in) {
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
  if (in.bitsLeft == 0) {
    in.bitBuffer = ReadUI8(in);
    in.bitsLeft = 8;
  }
  if (n <= in.bitsLeft) {
    in.bitsLeft = static_cast<std::uint8_t>(in.bitsLeft - n);
    const std::uint8_t value = static_cast<std::uint8_t>(in.bitBuffer >> in.bitsLeft);
    in.bitBuffer = static_cast<std::uint8_t>(in.bitBuffer - (value << in.bitsLeft));
    return value;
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

// True when the next byte handed out lies past the physical end of the input or
// at or past the bound: no byte of the file is handed out at filePos. May read the
// next record to find out.
bool AtPhysicalEnd(SwfInput& in);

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
    sink(in.blockBuffer.data() + index, static_cast<std::size_t>(take));
    in.bufferIndex = index + static_cast<std::int32_t>(take);
    Advance(in, take);
    count -= take;
    real += take;
    if (in.bufferIndex >= in.validBytes && in.validBytes < kBlockSize) {
      // The rest of a short record is zero fill past the end of the file.
      in.bufferIndex = kBlockSize;
      in.bufferEnd = kBlockSize;
    }
  }
  return real;
}

// Consumes `count` bytes and discards them.
inline void SkipBytes(SwfInput& in, std::uint32_t count) {
  ConsumeBytes(in, count, [](const std::uint8_t*, std::size_t) {});
}

}  // namespace corvanta
