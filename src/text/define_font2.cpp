#include "text/define_font2.h"

namespace corvanta {

void WriteDefineFont2(RunContext&, const TagHeader&) {}

}  // namespace corvanta
