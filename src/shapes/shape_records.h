#pragma once
// SHAPE records: the index-width header byte and the bit-packed stream of style
// changes and edges that ends with an end record.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads one SHAPE and writes one Shape element, a child per record as it is read.
// `code` decides the colour form of new styles declared inside the shape (RGBA only
// for 32). Starts at a fresh byte; leaves the end record's leftover bits in the bit
// buffer, so the caller's next byte read is the byte after the end record.
void WriteShape(RunContext& cx, std::uint16_t code);

}  // namespace corvanta
