#include "actions/button_tags.h"

namespace corvanta {

void WriteDefineButton(RunContext&, const TagHeader&) {}
void WriteDefineButton2(RunContext&, const TagHeader&) {}
void WriteDefineButtonCxform(RunContext&, const TagHeader&) {}

}  // namespace corvanta
