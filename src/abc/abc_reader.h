#pragma once
// The byte source of an ABC file inside its tag: reads end at the end of the
// payload (or of the file), every byte read is copied on to the side file as it
// goes by, and the variable-length integers of the format are read here.
//
// The payload ends where the tag ends. A read past that end, or past the physical
// end of the movie, consumes nothing, gives 0 and sets `overrun`: the decoders
// stop at the next list boundary instead of walking over zeros.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/output_budget.h"
#include "io/swf_input.h"

namespace corvanta {

struct AbcInput {
  SwfInput* in = nullptr;
  std::uint32_t left = 0;   // payload bytes not yet read
  bool overrun = false;     // a read found the payload (or the file) at its end
  bool fileEnded = false;   // the movie file ended inside the payload
  bool stopped = false;     // a layout the format does not define: decoding ends
  // The side file the payload is copied to (null: none), and where the bytes of
  // the current block not yet copied begin.
  std::FILE* tee = nullptr;
  const std::string* teeName = nullptr;
  OutputBudget* teeBudget = nullptr;  // where the copied bytes are counted
  std::int32_t teeFrom = 0;
};

// Starts reading `length` payload bytes from the movie's current position.
AbcInput StartAbcInput(SwfInput& in, std::uint32_t length);

// Starts copying the bytes read from here on to `file` (named `name` in errors),
// counting them in `budget`.
void StartAbcTee(AbcInput& a, std::FILE* file, const std::string& name, OutputBudget& budget);

// Copies the bytes read but not yet copied to the side file; then reads the rest
// of the payload (the bytes the decoders left), copying it on as far as the file
// holds it.
void FinishAbcInput(AbcInput& a);

// The slow half of ReadAbcU8: a new block, the end of the payload or of the file.
std::uint8_t ReadAbcU8Slow(AbcInput& a);

// True when nothing more can be read: the payload or the file has ended.
inline bool AbcAtEnd(const AbcInput& a) { return a.left == 0; }

// True when the decoders stop at the next list boundary: a read ran past the end,
// or a record of a kind whose layout is unknown was met.
inline bool AbcHalted(const AbcInput& a) { return a.overrun || a.stopped; }

inline std::uint8_t ReadAbcU8(AbcInput& a) {
  SwfInput& in = *a.in;
  if (a.left == 0 || in.bufferIndex >= in.bufferEnd || in.bufferIndex >= in.validBytes) return ReadAbcU8Slow(a);
  --a.left;
  Advance(in, 1);
  return in.blockBuffer[static_cast<std::size_t>(in.bufferIndex++)];
}

// Hands the next `count` payload bytes to sink(data, size) a block run at a time;
// returns how many it handed (fewer when the payload ends, which sets overrun).
template <class Sink>
std::uint32_t ReadAbcBytes(AbcInput& a, std::uint32_t count, Sink&& sink) {
  SwfInput& in = *a.in;
  std::uint32_t done = 0;
  while (done < count) {
    if (a.left == 0 || in.bufferIndex >= in.bufferEnd || in.bufferIndex >= in.validBytes) {
      // One byte through the slow path: it loads the next block or finds the end.
      const std::uint8_t byte = ReadAbcU8Slow(a);
      if (a.overrun) break;
      sink(&byte, 1);
      ++done;
      continue;
    }
    const std::int32_t limit = in.bufferEnd < in.validBytes ? in.bufferEnd : in.validBytes;
    std::uint32_t take = static_cast<std::uint32_t>(limit - in.bufferIndex);
    if (take > count - done) take = count - done;
    if (take > a.left) take = a.left;
    sink(in.blockBuffer.get() + in.bufferIndex, static_cast<std::size_t>(take));
    in.bufferIndex += static_cast<std::int32_t>(take);
    Advance(in, take);
    a.left -= take;
    done += take;
  }
  return done;
}

// A variable-length unsigned integer: 7 bits a byte, low bits first, while the
// high bit is set; at most five bytes, of the fifth only the low four bits count.
inline std::uint32_t ReadAbcU32(AbcInput& a) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = ReadAbcU8(a);
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// A u30: encoded as a u32 (the value is kept whole, even when it needs more bits).
inline std::uint32_t ReadAbcU30(AbcInput& a) { return ReadAbcU32(a); }

// A variable-length signed integer: the bits of ReadAbcU32 taken as two's
// complement. Only the five-byte form reaches the sign bit; a shorter form is the
// value as read, zero-extended, as the virtual machine reads it.
inline std::int32_t ReadAbcS32(AbcInput& a) { return static_cast<std::int32_t>(ReadAbcU32(a)); }

// An IEEE 754 double, eight bytes little-endian.
inline double ReadAbcDouble(AbcInput& a) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t byte = ReadAbcU8(a);
    bits |= byte << (8 * i);
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace corvanta
