#include "sample_parts.h"

namespace corvanta::sample {

void AddActionAndButtonTags(test::SwfBytes&) {}

}  // namespace corvanta::sample
