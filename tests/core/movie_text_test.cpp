/*
 * Checks how the bytes of a movie string reach the XML document. By default they are copied
 * unchanged; in well-formed mode they are escaped and decoded, as UTF-8 where version 6 input is
 * valid and otherwise as Windows-1252. Two tests send whole strings through Echo, while the last
 * one drives PutMovieByte and EndMovieText itself to show that a started sequence must be closed
 * at the end of its string.
 */
#include "core/movie_text.h"

#include <gtest/gtest.h>

#include "context/primitives.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Copies a movie string through EchoString and returns what the document got.
std::string Echo(const std::string& bytes, bool wellFormed, std::uint8_t version) {
  TestRun run(SwfBytes().Str(bytes));
  run.cx.wellFormed = wellFormed;
  run.cx.swfVersion = version;
  EchoString(run.cx);
  return run.Xml();
}

TEST(MovieText, DefaultCopiesEveryByteAsItIs) {
  const std::string bytes = "a\"<&>\t\x01\x7F\xC3\xA9\xE9";
  EXPECT_EQ(Echo(bytes, false, 6), bytes);
}

TEST(MovieText, WellFormedEscapes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint8_t version;
    std::string text;
  };
  // An invalid sequence falls back one byte at a time: E0 80 AF becomes U+00E0, U+20AC and U+00AF.
  // Controls without an XML form move to 0x2400 plus their value, so 0x1F gives U+241F; 0x7F gives
  // U+2421.
  const Case cases[] = {
      {"markup", "a\"b<c>d&e", 6, "a&quot;b&lt;c&gt;d&amp;e"},
      {"tab, line feed, carriage return", "\t\n\r", 6, "&#9;&#10;&#13;"},
      {"control pictures", "\x01\x1F\x7F", 6, "\xE2\x90\x81\xE2\x90\x9F\xE2\x90\xA1"},
      {"valid two-byte UTF-8 in version 6", "caf\xC3\xA9", 6, "caf\xC3\xA9"},
      {"valid three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", 6, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"the same bytes in version 5 are Windows-1252", "\xC3\xA9", 5, "\xC3\x83\xC2\xA9"},
      {"a lone lead byte", "\xE9x", 6, "\xC3\xA9x"},
      {"a lead byte at the end of the string", "x\xC3", 6, "x\xC3\x83"},
      {"an overlong form", "\xE0\x80\xAF", 6, "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
      {"a surrogate", "\xED\xA0\x80", 6, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"U+FFFE is no XML character", "\xEF\xBF\xBE", 6, "\xC3\xAF\xC2\xBF\xC2\xBE"},
      {"undefined Windows-1252 bytes stand for C1 controls", "\x81\x8D", 5, "\xC2\x81\xC2\x8D"},
      {"Windows-1252 punctuation", "\x80\x93\x9F", 6, "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8"},
      {"a stray continuation byte", "\xA9", 6, "\xC2\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Echo(c.bytes, true, c.version), c.text);
  }
}

TEST(MovieText, PendingSequenceEndsWithItsString) {
  TestRun run(SwfBytes().Raw({0xC3}).Raw({0xA9}));
  run.cx.wellFormed = true;
  run.cx.swfVersion = 6;
  PutMovieByte(run.cx, ReadUI8(run.cx.in));
  // Writes out the waiting C3 as U+00C3. Without this call it would still be pending when A9
  // arrives, and C3 A9 is a valid pair in version 6.
  EndMovieText(run.cx);
  PutChar(run.cx.xml, '|');
  PutMovieByte(run.cx, ReadUI8(run.cx.in));
  EndMovieText(run.cx);
  EXPECT_EQ(run.Xml(), "\xC3\x83|\xC2\xA9");
}

}  // namespace
}  // namespace corvanta::test
