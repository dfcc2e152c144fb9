// The placements as values: each form's fields read in file order into one
// record, each step told to the consumer as it is passed, the strings and the
// filter list left to the consumer, and the reading stopped after a filter list
// whose length is unknown.
#include "display/place_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/filter_values.h"
#include "support/display_shape_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Writes each step as a letter (strings and filters with what they read), so
// that a test sees what was told and in which order.
struct StepLog {
  std::string steps;
  bool listWhole = true;

  void Field(const PlaceRecord&, PlaceField field) {
    constexpr const char* kLetters = "cdmxrpbkvg";
    steps += kLetters[static_cast<int>(field)];
  }
  void String(SwfInput& in, PlaceField field) {
    steps += field == PlaceField::kClassName ? "C(" : "N(";
    for (std::uint8_t c = ReadUI8(in); c != 0; c = ReadUI8(in)) steps += static_cast<char>(c);
    steps += ")";
  }
  void Attributes(const PlaceRecord&) { steps += "|"; }
  bool FilterList(SwfInput& in) {
    corvanta::FilterList list = BeginFilterList(in);
    Filter f;
    while (NextFilter(in, list, f)) steps += "F";
    return list.Whole();
  }
};

TEST(PlaceValues, PlaceObject3EveryField) {
  SwfBytes b = SwfBytes().U8(0xFF).U8(0xFF).U16(7);  // every flag (and the reserved top bit)
  b.Str("Cls").U16(42);
  MATRIX(b, {.translateBits = 8, .translateX = 20, .translateY = -20});
  CXFORMWITHALPHA(b, 9, {256, 128, 0, 64}, {});
  b.U16(3).Str("inst").U16(9).U8(2);
  BlurFilter(b, 0x10000, 0x10000, 1);
  GlowFilter(b, {1, 2, 3, 4}, 0x10000, 0x10000, 0x100, false, false, false, 1);
  b.U8(5).U8(1).U8(0);
  RGBA(b, {10, 20, 30, 40});
  b.U8(0xEE);  // the clip actions: not the reader's
  TestRun run(b);
  PlaceRecord r;
  StepLog log;
  ReadPlaceHead(run.cx.in, true, r);
  EXPECT_EQ(r.flags, 0x7FFF);
  EXPECT_EQ(r.depth, 7);
  EXPECT_TRUE(ReadPlaceFields(run.cx.in, true, r, log));
  EXPECT_EQ(log.steps, "C(Cls)cmxrN(inst)p|FFbkvg");
  EXPECT_EQ(r.characterId, 42);
  EXPECT_EQ(r.matrix.translateX, 20);
  EXPECT_EQ(r.matrix.translateY, -20);
  EXPECT_TRUE(r.cxform.withAlpha);
  EXPECT_EQ(r.cxform.mult[1], 128);
  EXPECT_EQ(r.cxform.mult[3], 64);
  EXPECT_EQ(r.ratio, 3);
  EXPECT_EQ(r.clipDepth, 9);
  EXPECT_EQ(r.blendMode, 5);
  EXPECT_EQ(r.bitmapCache, 1);
  EXPECT_EQ(r.visible, 0);
  EXPECT_EQ((std::vector<int>{r.background.rgba[0], r.background.rgba[1], r.background.rgba[2], r.background.rgba[3]}),
            (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(b.size()) - 1);
}

// Forms and flags that read less: PlaceObject2 has no second flag byte and no
// fields past the clip depth; the class name only with its own flag (the image
// flag announces none); an unknown filter kind ends the reading.
TEST(PlaceValues, WhatEachFormReads) {
  struct Case {
    const char* what;
    bool three;
    SwfBytes body;
    const char* steps;
    bool whole;
    std::int32_t unread;  // bytes left at the end
  };
  const Case cases[] = {
      {"PlaceObject2, character and name", false, SwfBytes().U8(0x22).U16(1).U16(5).Str("n").U8(0xEE), "cN(n)|", true, 1},
      {"PlaceObject2 reads no filter list", false, SwfBytes().U8(0x01).U16(1).U8(0x01), "|", true, 1},
      {"image flag without class name", true, SwfBytes().U8(0x02).U8(0x10).U16(1).U16(8), "c|", true, 0},
      {"unknown filter kind", true, SwfBytes().U8(0x00).U8(0x03).U16(1).U8(2).U8(8).U8(5), "|F", false, 1},
      {"moved, nothing else", true, SwfBytes().U8(0x01).U8(0x00).U16(1), "|", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun run(c.body);
    PlaceRecord r;
    StepLog log;
    ReadPlaceHead(run.cx.in, c.three, r);
    EXPECT_EQ(ReadPlaceFields(run.cx.in, c.three, r, log), c.whole);
    EXPECT_EQ(log.steps, c.steps);
    EXPECT_EQ(static_cast<std::int32_t>(c.body.size()) - run.cx.in.filePos, c.unread);
  }
}

// PlaceObject: its CXFORM (without alpha terms) only where the body goes on
// after the matrix.
TEST(PlaceValues, PlaceObjectCxformWhereTheBodyGoesOn) {
  for (const bool withCxform : {false, true}) {
    SwfBytes b = SwfBytes().U16(3).U16(4);
    MATRIX(b, {.translateBits = 6, .translateX = 5, .translateY = 6});
    if (withCxform) CXFORM(b, 10, {}, {-1, 2, 3});
    TestRun run(b);
    PlaceRecord r;
    StepLog log;
    ReadPlaceObject(run.cx.in, static_cast<std::int32_t>(b.size()), r, log);
    EXPECT_EQ(log.steps, withCxform ? "cdmx" : "cdm");
    EXPECT_EQ(r.Has(kPlaceHasColorTransform), withCxform);
    EXPECT_EQ(r.characterId, 3);
    EXPECT_EQ(r.depth, 4);
    EXPECT_EQ(r.matrix.translateY, 6);
    if (withCxform) {
      EXPECT_FALSE(r.cxform.withAlpha);
      EXPECT_EQ(r.cxform.add[0], -1);
    }
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(b.size()));
  }
}

}  // namespace
}  // namespace corvanta::test
