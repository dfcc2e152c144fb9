#pragma once
// Action lists in extended mode (-x): every action code of every format version
// as a named element that carries its offset in the list, with its operands
// decoded: typed push values, the constant pool and the constants that refer to
// it, branch targets, and the blocks of functions, With and Try nested inside
// their elements.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Reads one action list from the current position and writes an element per
// record: records up to and including a zero code, or up to listEnd (the movie
// offset of the first byte after the tag or record that holds the list),
// whichever comes first. No byte at or past listEnd is read; an operand that
// would lie there reads as 0 and its element says it is truncated. Offsets count
// from the list's first byte, also inside nested blocks. The list starts with an
// empty constant pool. Leaves the position after the zero code, or at listEnd.
void WriteActionList(RunContext& cx, std::int32_t listEnd);

// True when some format version defines the action code, so that the extended
// list writes it as a named element.
bool IsNamedAction(std::uint8_t code);

}  // namespace corvanta
