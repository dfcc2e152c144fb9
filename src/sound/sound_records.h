#pragma once
// Records the sound tags share: sound-info with its envelope, button sound entries
// and the format of a streaming sound.

#include "run_context.h"

namespace corvanta {

// Reads one envelope point and writes one SoundEnvelope element, without a line end.
void WriteSoundEnvelope(RunContext& cx);

// Reads a sound-info record and writes a SoundInfo element. With an envelope the
// element is complete and its last line ended; without one its start tag is left
// unclosed on an unended line. Returns true when it left the element open.
bool WriteSoundInfo(RunContext& cx);

// Reads one button sound entry (identifier, then a sound-info record unless the
// identifier is 0) and writes a complete ButtonSound element.
void WriteButtonSound(RunContext& cx);

// Reads the format of a streaming sound and writes five attribute lines, each
// begun with a line end; the last is not ended. Returns the stream format byte.
std::uint8_t WriteStreamFormat(RunContext& cx);

}  // namespace corvanta
