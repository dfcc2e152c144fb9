#pragma once
// Movie-level tags of the extended mode (-x): the movie's attributes, metadata,
// limits, product and debugging information, protection, and the frame-level
// tags whose later fields the classic document leaves out.

#include "run_context.h"

namespace corvanta {

void WriteFileAttributes(RunContext& cx, const TagHeader& tag);
void WriteMetadata(RunContext& cx, const TagHeader& tag);
void WriteScriptLimits(RunContext& cx, const TagHeader& tag);
void WriteSetTabIndex(RunContext& cx, const TagHeader& tag);
void WriteProductInfo(RunContext& cx, const TagHeader& tag);
// EnableDebugger (version 1) and EnableDebugger2 (version 2, a reserved word first).
void WriteEnableDebugger(RunContext& cx, const TagHeader& tag);
// Protect with its password hash, when the body holds one.
void WriteProtectPassword(RunContext& cx, const TagHeader& tag);
void WriteDebugId(RunContext& cx, const TagHeader& tag);
void WriteEnableTelemetry(RunContext& cx, const TagHeader& tag);
void WriteDefineScalingGrid(RunContext& cx, const TagHeader& tag);
// FrameLabel with its named-anchor flag.
void WriteFrameLabelAnchor(RunContext& cx, const TagHeader& tag);
// StartSound (version 1: a sound identifier) and StartSound2 (version 2: a sound
// class name), each with its sound-info record as a child.
void WriteStartSoundInfo(RunContext& cx, const TagHeader& tag);
// DefineMouseTarget with its size; the body is not read.
void WriteDefineMouseTargetSize(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
