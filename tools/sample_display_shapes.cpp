#include "sample_parts.h"

namespace corvanta::sample {

void AddDisplayAndShapeTags(test::SwfBytes&) {}

}  // namespace corvanta::sample
