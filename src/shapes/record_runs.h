#pragma once
// The run of SHAPE records both modes take from the block's window: each record
// starts with 6 bits (the type flag, then the five flag bits of a style change or
// the straight flag and width of an edge).

#include <cstdint>

#include "io/swf_input.h"

namespace corvanta {

// The longest record read from the block in one piece: a style change without
// new styles (6 + 5 + 2 x 31 + 3 x 15 bits) or a curved edge (6 + 4 x 17 bits).
inline constexpr std::int32_t kLongestShapeRecord = 16;

// Takes records from the block's window while it holds them, each with
// take(bits, head, lastBit), which returns false, having written nothing, for a
// record it leaves to the reader or one that would end past lastBit (the block's
// end or the bound); the end record (head 0) is left to the reader too. The reader
// is handed back once, after the run. Returns true when the run reached the
// window's end, so that a fresh window may take more; false when the next record
// is the reader's.
template <class Take>
[[gnu::always_inline]] inline bool TakeShapeRecordRun(SwfInput& in, Take take) {
  BlockBits bits;
  if (!BeginBlockBits(in, kLongestShapeRecord, bits)) return false;
  const std::int32_t baseIndex = static_cast<std::int32_t>(bits.base - in.blockBuffer.get());
  const std::uint32_t lastBit = 8u * static_cast<std::uint32_t>(in.bufferEnd - baseIndex);
  const std::uint32_t lastStart = 8u * static_cast<std::uint32_t>(kBlockSize - kLongestShapeRecord - baseIndex);
  bool taken = false;
  while (bits.bit <= lastStart) {
    const BlockBits start = bits;
    const std::uint32_t head = TakeBits(bits, 6);
    if (head == 0 || !take(bits, head, lastBit)) {
      bits = start;
      break;
    }
    taken = true;
  }
  if (!taken) return false;
  EndBlockBits(in, bits);
  return bits.bit > lastStart;
}

}  // namespace corvanta
