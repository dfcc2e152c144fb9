#pragma once
// Action records: the bytecode of frame and button actions, one element per record.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads action records up to and including the zero code that ends the list.
void WriteActions(RunContext& cx);

// One action list of a tag whose body ends at listEnd: the classic records as
// WriteActions reads them (listEnd plays no part), or in extended mode the
// extended list (WriteActionList), which ends at listEnd at the latest.
void WriteActions(RunContext& cx, std::int32_t listEnd);

}  // namespace corvanta
