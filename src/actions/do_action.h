#pragma once
// The DoAction tag: one frame action list; and, in extended mode, DoInitAction.

#include "run_context.h"

namespace corvanta {

void WriteDoAction(RunContext& cx, const TagHeader& tag);

// DoInitAction (extended mode): the sprite it initialises, then its action list
// as DoAction writes it.
void WriteDoInitAction(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
