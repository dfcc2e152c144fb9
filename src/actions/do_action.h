#pragma once
// The DoAction tag: one frame action list.

#include "run_context.h"

namespace corvanta {

void WriteDoAction(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
