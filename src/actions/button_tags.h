#pragma once
// Button tags: DefineButton, DefineButton2 and DefineButtonCxform.

#include "run_context.h"

namespace corvanta {

void WriteDefineButton(RunContext& cx, const TagHeader& tag);
void WriteDefineButton2(RunContext& cx, const TagHeader& tag);
void WriteDefineButtonCxform(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
