#pragma once
// DefineText and its text records.

#include "run_context.h"

namespace corvanta {

void WriteDefineText(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
