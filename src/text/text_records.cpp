#include "text/text_records.h"

namespace corvanta {

void WriteDefineText(RunContext&, const TagHeader&) {}

}  // namespace corvanta
