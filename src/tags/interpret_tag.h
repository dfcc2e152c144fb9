#pragma once
// The tag loop: one tag of a tag stream, its decoder, and the skip to its end.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

// Deepest sprite nesting the converter follows; a deeper movie ends the run with
// a run-time error report instead of overflowing the stack.
inline constexpr int kMaxSpriteDepth = 1000;

// Interprets one tag whose two header bytes have just been read; headerByte is
// the first of them (it carries the short length).
void InterpretTag(RunContext& cx, std::uint16_t tagCode, std::int32_t tagStart,
                  std::uint8_t headerByte);

// Reads tag headers and interprets tags until an End tag has been interpreted or
// bytesLeft has run out; at least one tag is read. The top-level walk and a
// sprite's nested stream share it. Under -x the walk also stops where the file
// ends (no element for a tag header the file does not hold) and, in a sprite's
// body, at the body's end. Returns true when it stopped at an End tag.
bool InterpretTagStream(RunContext& cx);

// End, ShowFrame and DefineSprite.
void WriteEnd(RunContext& cx, const TagHeader& tag);
void WriteShowFrame(RunContext& cx, const TagHeader& tag);
void WriteDefineSprite(RunContext& cx, const TagHeader& tag);

// The extended mode's End and ShowFrame: each closes the open frame as the
// classic one does, and writes one element with the tag's position and size.
void WriteEndElement(RunContext& cx, const TagHeader& tag);
void WriteShowFrameElement(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
