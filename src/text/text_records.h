#pragma once
// DefineText and its text records.

#include "run_context.h"

namespace corvanta {

void WriteDefineText(RunContext& cx, const TagHeader& tag);

// Reads the two bit counts and the text records up to and including the end
// byte, and writes the TextRecords element.
void WriteTextRecords(RunContext& cx);

}  // namespace corvanta
