#pragma once
// Sound tags: event sounds, their starts and stops, button sounds and streams.

#include "run_context.h"

namespace corvanta {

void WriteDefineSound(RunContext& cx, const TagHeader& tag);
// DefineSound in the extended mode: with its position and size.
void WriteDefineSoundWithSize(RunContext& cx, const TagHeader& tag);
void WriteStartSound(RunContext& cx, const TagHeader& tag);
void WriteStopSound(RunContext& cx, const TagHeader& tag);
void WriteDefineButtonSound(RunContext& cx, const TagHeader& tag);
void WriteSoundStreamHead(RunContext& cx, const TagHeader& tag);
void WriteSoundStreamBlock(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
