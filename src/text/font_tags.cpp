#include "text/font_tags.h"

namespace corvanta {

void WriteDefineFont(RunContext&, const TagHeader&) {}
void WriteDefineFontInfo(RunContext&, const TagHeader&) {}

}  // namespace corvanta
