#pragma once
// Action records: the bytecode of frame and button actions, one element per record.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads the rest of one action record whose code (never 0) the caller has read,
// writes its element and skips whatever its length still counts.
void WriteAction(RunContext& cx, std::uint8_t code);

// Reads action records up to and including the zero code that ends the list.
void WriteActions(RunContext& cx);

}  // namespace corvanta
