#pragma once
// Runs tags in the extended mode (-x) and returns the document lines they wrote.

#include <string>

#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {

// One tag built from code and body at offset 0, in the extended mode.
inline std::string ConvertExtendedTag(std::uint16_t code, const SwfBytes& body, bool wellFormed = false) {
  TestRun run(SwfBytes().Tag(code, body));
  run.cx.extended = true;
  run.cx.wellFormed = wellFormed;
  run.InterpretNextTag();
  return run.Xml();
}

// A tag stream from offset 0 until an End tag or the bytes run out.
inline std::string ConvertExtendedTags(const SwfBytes& tags) {
  TestRun run(tags);
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  return run.Xml();
}

}  // namespace corvanta::test
