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
      {"caf\xe9", R"("caf\udce9")"},                // a Latin-1 byte: not the UTF-8 name's string
      {"\xc0\xaf", R"("\udcc0\udcaf")"},            // an overlong form
      {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},  // a surrogate
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"\xe2\x82", R"("\udce2\udc82")"},            // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.json;
  }
}

}  // namespace
}  // namespace corvanta::test
