#include "sound/sound_tags.h"

namespace corvanta {

void WriteDefineSound(RunContext&, const TagHeader&) {}
void WriteStartSound(RunContext&, const TagHeader&) {}
void WriteStopSound(RunContext&, const TagHeader&) {}
void WriteDefineButtonSound(RunContext&, const TagHeader&) {}
void WriteSoundStreamHead(RunContext&, const TagHeader&) {}
void WriteSoundStreamBlock(RunContext&, const TagHeader&) {}

}  // namespace corvanta
