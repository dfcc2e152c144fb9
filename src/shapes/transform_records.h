#pragma once
// MATRIX and CXFORM records: each writes one element, each group of fields on its
// own continuation line as soon as the group is read.

#include "run_context.h"

namespace corvanta {

// Reads one MATRIX record and writes one Matrix element. Starts at a fresh byte;
// leaves its leftover bits in the bit buffer.
void WriteMatrix(RunContext& cx);

// Reads one CXFORM record (no alpha terms) and writes one Cxform element.
void WriteCxform(RunContext& cx);

}  // namespace corvanta
