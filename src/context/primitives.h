#pragma once
// Primitive readers that write what they read: strings, colours and the RECT record.

#include <cstdint>

#include "context/movie_text.h"
#include "run_context.h"

namespace corvanta {

// Consumes a NUL-terminated string and copies its bytes to the document. Returns
// the bytes consumed, the terminating 0 included (an empty string gives 1).
std::int16_t EchoString(RunContext& cx);

// Reads an EncodedU32: one to five bytes, seven bits each, least significant
// first; a byte below 0x80 ends it. Bits past the 32nd are dropped.
std::uint32_t ReadEncodedU32(SwfInput& in);

// Reads red, green, blue and writes them as unsigned bytes separated by blanks.
void WriteRGB(RunContext& cx);

// As WriteRGB, then alpha.
void WriteRGBA(RunContext& cx);

// Reads a RECT and writes the "nRectBits" line and the "rect" attribute; the caller
// ends the second line. Leaves its leftover bits in the bit buffer.
void WriteRect(RunContext& cx);

}  // namespace corvanta
