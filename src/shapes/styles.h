#pragma once
// Fill-style and line-style arrays and the gradients of gradient fills. All fields
// are whole bytes; only the matrices inside fills use the bit reader.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads one fill-style array and writes one element per style, colours in the
// given form.
void WriteFillStyles(RunContext& cx, ColourForm colours);

// Reads one line-style array and writes one element per style.
void WriteLineStyles(RunContext& cx, ColourForm colours);

// Reads one gradient (record count, then ratio and colour per record) and writes
// one Gradient element per record.
void WriteGradient(RunContext& cx, ColourForm colours);

}  // namespace corvanta
