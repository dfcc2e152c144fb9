#pragma once
// An ABC file, decoded in file order: the version, the constant pools, methods,
// metadata, instances, classes, scripts and method bodies with their code.

#include "abc/abc_reader.h"
#include "run_context.h"

namespace corvanta {

// Reads the ABC file from `a` and writes the version as the last two attribute
// lines of the element the caller has opened (the second ends it with " >"), then
// every part as a child element. The caller closes the element. Reading stops at
// the end of the payload, at a read past it or at a record whose layout the
// format does not define.
void WriteAbcFile(RunContext& cx, AbcInput& a);

}  // namespace corvanta
