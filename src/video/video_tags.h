#pragma once
// Video in the extended mode (-x): DefineVideoStream declares a stream and starts
// its FLV side file, each VideoFrame appends one frame to it as it comes.

#include "run_context.h"

namespace corvanta {

void WriteDefineVideoStream(RunContext& cx, const TagHeader& tag);
void WriteVideoFrame(RunContext& cx, const TagHeader& tag);

// Closes the video side files still open at the end of the run; a close that
// fails throws RunError.
void CloseVideoFiles(RunContext& cx);

}  // namespace corvanta
