#pragma once
// DefineTextField.

#include "run_context.h"

namespace corvanta {

void WriteDefineTextField(RunContext& cx, const TagHeader& tag);

// Reads the text field's body and writes its attribute lines, up to the variable
// attribute and the initial text; the caller closes the element.
void WriteTextField(RunContext& cx);

}  // namespace corvanta
