#pragma once
// Runs one tag in the extended mode (-x), followed by a ShowFrame and an End, and
// compares the document with the expected lines: the ShowFrame's position shows
// where the walk read the next tag header.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {

struct ExtendedCase {
  const char* name;
  std::uint16_t code;
  SwfBytes body;
  std::string expected;         // the element, then the ShowFrame and the End that follow it
  std::uint8_t swfVersion = 6;  // the movie's version
  bool readsPast = false;       // the body ends before what it announces: the decoder reads past it
};

inline void RunExtendedCases(const ExtendedCase* begin, const ExtendedCase* end) {
  for (const ExtendedCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    TestRun run(SwfBytes().Tag(c->code, c->body).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
    run.cx.extended = true;
    run.cx.swfVersion = c->swfVersion;
    InterpretTagStream(run.cx);
    const std::string xml = run.Xml();
    EXPECT_TRUE(SameText(xml, c->expected));
    EXPECT_EQ(run.cx.overrunTags, c->readsPast ? 1u : 0u);
  }
}

}  // namespace corvanta::test
