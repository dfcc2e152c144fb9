#include "driver/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// A run of movies of mixed sizes on several workers, each taking the next movie
// when it is free; a movie costs a fixed time plus a time per byte. The estimate,
// read every tenth of a second, stays near the time really left from the first
// twentieth of the run on (within a third of it and the time of the longest
// movie, which may still be running when the others are done), and never rises
// by much from one reading to the next.
TEST(BatchRun, ProgressEstimateFollowsTheRunWithoutSwinging) {
  struct Case {
    const char* what;
    unsigned workers;
    std::vector<std::uint64_t> sizes;  // repeated in turn
  };
  const Case cases[] = {
      {"small movies first, eight workers", 8, {10'000, 20'000, 2'000'000, 50'000, 500'000, 8'000'000}},
      {"one worker, even sizes", 1, {300'000}},
      {"large movies first, three workers", 3, {20'000'000, 100'000, 1'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint64_t> movies;
    for (int i = 0; i < 240; ++i) movies.push_back(c.sizes[static_cast<std::size_t>(i) % c.sizes.size()]);
    auto cost = [](std::uint64_t bytes) { return 0.004 + static_cast<double>(bytes) / 5e6; };
    const double longest = cost(*std::max_element(c.sizes.begin(), c.sizes.end()));
    // Each movie's finish time, taken in turn by the first free worker.
    std::vector<double> freeAt(c.workers, 0.0);
    struct Done {
      double at;
      std::uint64_t bytes;
      double seconds;
    };
    std::vector<Done> finishes;
    for (std::uint64_t bytes : movies) {
      auto worker = std::min_element(freeAt.begin(), freeAt.end());
      *worker += cost(bytes);
      finishes.push_back({*worker, bytes, cost(bytes)});
    }
    std::sort(finishes.begin(), finishes.end(), [](const Done& a, const Done& b) { return a.at < b.at; });
    const double end = finishes.back().at;
    std::uint64_t bytesLeft = 0;
    for (std::uint64_t bytes : movies) bytesLeft += bytes;
    ProgressEstimate estimate;
    std::size_t next = 0;
    double previous = -1;
    for (double t = 0; t < end; t += 0.1) {
      for (; next < finishes.size() && finishes[next].at <= t; ++next) {
        bytesLeft -= finishes[next].bytes;
        const std::size_t moviesLeft = finishes.size() - next - 1;
        MovieDone(estimate, finishes[next].bytes, finishes[next].seconds, bytesLeft,
                  static_cast<unsigned>(std::min<std::size_t>(c.workers, moviesLeft)), finishes[next].at);
      }
      const double shown = SecondsLeft(estimate, t);
      const double truth = end - t;
      if (t >= end / 20) {
        EXPECT_GE(shown, 0) << "at " << t;
        EXPECT_NEAR(shown, truth, 0.35 * truth + longest) << "at " << t << " of " << end;
      }
      if (previous >= 0) {
        EXPECT_LE(shown, previous + 0.1 * truth + 0.2) << "at " << t << " of " << end;
      }
      previous = shown;
    }
  }
}

}  // namespace
}  // namespace corvanta::test
