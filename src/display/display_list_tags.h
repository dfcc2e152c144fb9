#pragma once
// Display-list and control tags: placements, removals, background, labels.

#include "run_context.h"

namespace corvanta {

void WritePlaceObject(RunContext& cx, const TagHeader& tag);
void WriteRemoveObject(RunContext& cx, const TagHeader& tag);
void WriteSetBackgroundColor(RunContext& cx, const TagHeader& tag);
void WriteProtect(RunContext& cx, const TagHeader& tag);
void WritePlaceObject2(RunContext& cx, const TagHeader& tag);
void WriteRemoveObject2(RunContext& cx, const TagHeader& tag);
void WriteDefineMouseTarget(RunContext& cx, const TagHeader& tag);
void WriteNameCharacter(RunContext& cx, const TagHeader& tag);
void WriteFrameLabel(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
