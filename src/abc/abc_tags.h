#pragma once
// The tags that carry an ABC file: DoABC with its flags and name, and its early
// form without them. The payload goes to a side file as it is read.

#include "core/tag_header.h"
#include "run_context.h"

namespace corvanta {

// DoABC, by the variant's version: 2 reads the flags and the name before the
// ABC file, 1 (the early form) has the file alone.
void WriteDoAbc(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
