#pragma once
// One case of the extended-mode text and font tables: a tag body and the lines
// its element must have. The body is decoded through the tag's extended row,
// bounded to its tag as the walk bounds it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/test_run.h"
#include "tags/tag_registry.h"

namespace corvanta::test {

struct ExtendedTagCase {
  const char* name;
  std::uint16_t code;
  SwfBytes body;
  std::string expected;  // every line after the element's first
  std::int32_t unread = 0;  // bytes at the body's end that no field takes
};

// The element's first line for a body of `size` bytes after a 2-byte header.
inline std::string FirstLine(std::string_view element, std::size_t size) {
  std::string line = "<";
  line.append(element).append(" pos=\"0\" size=\"").append(std::to_string(size)).append("\"\r\n");
  return line;
}

// Runs the extended row's decoder over the body at offset 2, bounded to it, and
// checks the document and that the decoder read the body to its last byte and
// no further. Side files are named after baseName.
inline void ExpectExtendedTag(const ExtendedTagCase& c, const std::string& baseName = "movie") {
  SCOPED_TRACE(c.name);
  const TagRow* row = FindTagRow(c.code, true);
  ASSERT_NE(row, nullptr);
  TestRun run(SwfBytes().Tag(c.code, c.body));
  run.cx.extended = true;
  run.cx.baseName = baseName;
  const auto size = static_cast<std::int32_t>(c.body.size());
  ASSERT_LT(size, 63);  // short header
  SkipBytes(run.cx.in, 2);
  const TagHeader tag{c.code, 0, size, 2 + size, row->variant};
  SetBound(run.cx.in, tag.tagEnd);
  row->decoder(run.cx, tag);
  EXPECT_EQ(run.cx.in.filePos, tag.tagEnd - c.unread) << "the decoder did not stop at the tag's end";
  EXPECT_FALSE(ClearBound(run.cx.in));
  EXPECT_TRUE(SameText(run.Xml(), FirstLine(row->name, c.body.size()) + c.expected));
}

}  // namespace corvanta::test
