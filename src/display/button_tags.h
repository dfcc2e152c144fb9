#pragma once
// Button tags: DefineButton, DefineButton2 and DefineButtonCxform, and the button
// record they share.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads the rest of one button record whose state flags (never 0) the caller has
// read, and writes its element: state lines, character, layer, matrix and one
// colour transform per state bit set.
void WriteButtonRecord(RunContext& cx, std::uint8_t flags);

void WriteDefineButton(RunContext& cx, const TagHeader& tag);
void WriteDefineButton2(RunContext& cx, const TagHeader& tag);
void WriteDefineButtonCxform(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
