#include "text/text_field.h"

namespace corvanta {

void WriteDefineTextField(RunContext&, const TagHeader&) {}

}  // namespace corvanta
