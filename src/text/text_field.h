#pragma once
// DefineTextField.

#include "run_context.h"

namespace corvanta {

void WriteDefineTextField(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
