// The spilled records of a large picture come back whole, in drawing order
// within each style, however many runs they were written in.
#include "pictures/picture_spill.h"

#include <gtest/gtest.h>

#include <tuple>

namespace corvanta {
namespace {

TEST(PictureSpill, RecordsComeBackSortedAndInOrderWithinAStyle) {
  // Few enough to stay in memory; one run and a few records; more runs than
  // one merge takes, merged in two rounds.
  for (const std::uint64_t count : std::initializer_list<std::uint64_t>{
           100, PictureSpill::kRunRecords + 3, PictureSpill::kRunRecords * (PictureSpill::kMergeWays + 1) + 5}) {
    PictureSpill spill;
    ASSERT_TRUE(spill.Open());
    for (std::uint64_t i = 0; i < count; ++i) {
      SpillRecord r;
      r.layer = static_cast<std::uint32_t>(i * 7919 % 5);
      r.kind = static_cast<std::uint8_t>(i * 31 % 2);
      r.style = static_cast<std::uint16_t>(i * 13 % 3 + 1);
      r.x0 = static_cast<std::int32_t>(i);
      spill.Add(r);
    }
    std::uint64_t seen = 0;
    bool ordered = true;
    SpillRecord last;
    spill.ForEach([&](const SpillRecord& r) {
      if (seen > 0) {
        const auto key = [](const SpillRecord& x) { return std::make_tuple(x.layer, x.kind, x.style); };
        if (key(r) < key(last) || (key(r) == key(last) && r.x0 <= last.x0)) ordered = false;
      }
      last = r;
      ++seen;
    });
    EXPECT_TRUE(spill.ok());
    EXPECT_EQ(seen, count);
    EXPECT_TRUE(ordered) << count;
  }
}

}  // namespace
}  // namespace corvanta
