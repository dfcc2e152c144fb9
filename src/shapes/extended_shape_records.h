#pragma once
// SHAPE records of the extended mode: style changes with their new styles, and
// straight and curved edges, with every delta signed and wide fields whole.

#include <string_view>

#include "run_context.h"
#include "shapes/extended_styles.h"

namespace corvanta {

// Reads the index-width byte and the records up to the end record and writes
// one element named `name` holding one child per record. Starts at a fresh byte.
// Returns false when new styles held a fill type no version defines.
bool WriteShapeRecords(RunContext& cx, std::string_view name, ShapeForm form);

}  // namespace corvanta
