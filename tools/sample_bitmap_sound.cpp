#include "sample_parts.h"

namespace corvanta::sample {

void AddBitmapAndSoundTags(test::SwfBytes&) {}

}  // namespace corvanta::sample
