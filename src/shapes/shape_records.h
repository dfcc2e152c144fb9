#pragma once
// SHAPE records: the index-width header byte and the bit-packed stream of style
// changes and edges that ends with an end record.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads one SHAPE and writes one Shape element, a child per record as it is read.
// `colours` is the colour form of new styles declared inside the shape. Starts at a fresh byte; leaves the end record's leftover bits in the bit
// buffer, so the caller's next byte read is the byte after the end record.
void WriteShape(RunContext& cx, ColourForm colours);

}  // namespace corvanta
