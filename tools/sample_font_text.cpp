#include "sample_parts.h"

namespace corvanta::sample {

void AddFontAndTextTags(test::SwfBytes&) {}

}  // namespace corvanta::sample
