#pragma once
// Readers for the fields of the later format versions: bit fields of up to 32
// bits, signed bit fields, fixed-point and floating-point numbers, and a record
// bounded by its own size inside its tag.

#include <bit>
#include <cstdint>
#include <cstring>

#include "io/swf_input.h"

namespace corvanta {

// An unsigned bit field, most significant bit first. Fields wider than 32 bits
// (widths held in a byte reach 255) keep their low 32 bits; ReadBits takes 16 at
// most, so wide fields are read in pieces.
inline std::uint32_t ReadUB(SwfInput& in, std::uint8_t n) {
  while (n > 32) {
    const std::uint8_t excess = n - 32 > 16 ? 16 : static_cast<std::uint8_t>(n - 32);
    ReadBits(in, excess);
    n = static_cast<std::uint8_t>(n - excess);
  }
  if (n <= 16) return ReadBits(in, n);
  const std::uint32_t high = ReadBits(in, static_cast<std::uint8_t>(n - 16));
  const std::uint32_t low = ReadBits(in, 16);
  return high << 16 | low;
}

// A signed bit field: the top bit of its width is the sign; fields wider than 32
// bits keep their low 32.
inline std::int32_t ReadSB(SwfInput& in, std::uint8_t n) {
  const std::uint32_t raw = ReadUB(in, n);
  if (n == 0 || n >= 32) return static_cast<std::int32_t>(raw);
  const std::uint32_t sign = 1u << (n - 1);
  return static_cast<std::int32_t>((raw ^ sign) - sign);
}

// ReadSB's value from a block window (n at most 32): the field shifted down
// with its sign, as cheap as TakeBits.
[[gnu::always_inline]] inline std::int32_t TakeSignedBits(BlockBits& bits, std::uint32_t n) {
  std::uint64_t window;
  std::memcpy(&window, bits.base + (bits.bit >> 3), 8);
  if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
  window <<= bits.bit & 7;
  bits.bit += n;
  return n == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(window) >> (64 - n));
}

// A bit-field record read into a copy of `blank` by read(record, take,
// takeSigned): from the block's window where it holds `longest` bytes and the
// record ends before the block's end and the bound, else (from `blank` again)
// with ReadUB and ReadSB. The record is filled in place: a copy of it made right
// after would wait for those stores to land. Starts at a fresh byte.
template <class Record, class Read>
[[gnu::always_inline]] inline Record ReadBitRecord(SwfInput& in, std::int32_t longest, const Record& blank, Read read) {
  ResetBits(in);
  Record r = blank;
  BlockBits bits;
  if (BeginBlockBits(in, longest, bits)) {
    read(r, [&bits](std::uint32_t n) { return TakeBits(bits, n); },
         [&bits](std::uint32_t n) { return TakeSignedBits(bits, n); });
    if (EndBlockBits(in, bits)) return r;
    r = blank;
  }
  read(r, [&in](std::uint32_t n) { return ReadUB(in, static_cast<std::uint8_t>(n)); },
       [&in](std::uint32_t n) { return ReadSB(in, static_cast<std::uint8_t>(n)); });
  return r;
}

// A 16.16 fixed-point number stored in 32 bits: its raw signed value.
inline std::int32_t ReadFixed(SwfInput& in) { return static_cast<std::int32_t>(ReadUI32(in)); }

// An 8.8 fixed-point number stored in 16 bits: its raw signed value.
inline std::int32_t ReadFixed8(SwfInput& in) { return static_cast<std::int16_t>(ReadUI16(in)); }

// An unsigned 8.8 fixed-point value (a line's miter limit factor), as its raw 16 bits.
inline std::int32_t ReadUFixed8(SwfInput& in) { return ReadUI16(in); }

// A 32-bit IEEE float, little-endian.
inline float ReadFloat(SwfInput& in) { return std::bit_cast<float>(ReadUI32(in)); }

// Bytes from `from` to `to`, as the counters wrap; negative when `to` lies before.
inline std::int32_t Distance(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

// `count`, or fewer: no more than the bytes from filePos up to the bound when one
// is set (0 at or past it). A skip or a record size never reaches past the tag.
inline std::uint32_t ClampToBound(const SwfInput& in, std::uint32_t count) {
  if (!in.bounded) return count;
  const std::int32_t left = BytesToBound(in);
  if (left <= 0) return 0;
  return count < static_cast<std::uint32_t>(left) ? count : static_cast<std::uint32_t>(left);
}

// True where a list whose length is a count read from the movie stops before its
// next entry, in every mode: at or past the bound (the tag's end), where the tag
// then counts as read past its end (a byte is taken at the bound, which reads as
// 0 and is set back when the bound is lifted); and where the file has no byte
// left, so that a tag whose length runs past the end of a cut file does not give
// an entry of zeros per claimed entry (the note on the movie's end tells of it).
inline bool StopsAtBound(SwfInput& in) {
  if (AtBound(in)) {
    ReadUI8(in);
    return true;
  }
  return in.bufferIndex >= in.validBytes && AtPhysicalEnd(in);
}

// Runs `read` with every byte from `size` bytes on reading as 0 (never further
// than the bound already set: the tag's end), then leaves the input right after
// those `size` bytes whether `read` stopped short or went past: a record that
// names its own size is read inside it, and the next record starts where the size
// says.
template <class Read>
void ReadWithin(SwfInput& in, std::uint32_t size, Read&& read) {
  const bool outer = in.bounded;
  const std::int32_t outerEnd = in.boundPos;
  const std::uint32_t inside = ClampToBound(in, size);
  const std::int32_t end = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.filePos) + inside);
  SetBound(in, end);
  read();
  ClearBound(in);
  if (outer) SetBound(in, outerEnd);
  const std::int32_t rest = Distance(in.filePos, end);
  if (rest > 0) SkipBytes(in, static_cast<std::uint32_t>(rest));
}

}  // namespace corvanta
