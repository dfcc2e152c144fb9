#include "shapes/shape_tags.h"

namespace corvanta {

void WriteDefineShape(RunContext&, const TagHeader&) {}
void WriteDefineMorphShape(RunContext&, const TagHeader&) {}

}  // namespace corvanta
