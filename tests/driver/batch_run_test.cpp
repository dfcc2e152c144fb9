#include "driver/batch_run.h"

#include <gtest/gtest.h>

namespace corvanta::test {
namespace {

TEST(BatchRun, NameLists) {
  using std::string_literals::operator""s;
  struct Case {
    std::string text;
    bool nul;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a.swf\nb c.swf\n", false, {"a.swf", "b c.swf"}},
      {"a.swf\n\nlast", false, {"a.swf", "last"}},
      {"dos.swf\r\n", false, {"dos.swf\r"}},
      {"a\nb.swf\0c.swf\0"s, true, {"a\nb.swf", "c.swf"}},
      {"\0\0x"s, true, {"x"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitNameList(c.text, c.nul), c.names) << c.text;
  }
}

TEST(BatchRun, JsonStrings) {
  struct Case {
    std::string bytes;
    const char* json;
  };
  const Case cases[] = {
      {"dir/a b.swf", R"("dir/a b.swf")"},
      {"q\"\\", R"("q\"\\")"},
      {"tab\tnl\n\x7f", R"("tab\u0009nl\u000a\u007f")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},           // valid UTF-8 passes
      {"caf\xe9", R"("caf\u00e9")"},                // a Latin-1 byte
      {"\xc0\xaf", R"("\u00c0\u00af")"},            // an overlong form
      {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},  // a surrogate
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"\xe2\x82", R"("\u00e2\u0082")"},            // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
  }
}

}  // namespace
}  // namespace corvanta::test
