#include "sidefiles/bitmap_tags.h"

namespace corvanta {

void WriteDefineBitsTag(RunContext&, const TagHeader&) {}
void WriteJpegTables(RunContext&, const TagHeader&) {}

}  // namespace corvanta
