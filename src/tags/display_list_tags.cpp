#include "tags/display_list_tags.h"

namespace corvanta {

void WritePlaceObject(RunContext&, const TagHeader&) {}
void WriteRemoveObject(RunContext&, const TagHeader&) {}
void WriteSetBackgroundColor(RunContext&, const TagHeader&) {}
void WriteProtect(RunContext&, const TagHeader&) {}
void WritePlaceObject2(RunContext&, const TagHeader&) {}
void WriteRemoveObject2(RunContext&, const TagHeader&) {}
void WriteDefineMouseTarget(RunContext&, const TagHeader&) {}
void WriteNameCharacter(RunContext&, const TagHeader&) {}
void WriteFrameLabel(RunContext&, const TagHeader&) {}

}  // namespace corvanta
