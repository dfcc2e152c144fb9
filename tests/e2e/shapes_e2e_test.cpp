// Runs the built converter on a movie holding a shape and its placement, and
// compares the whole document byte for byte.
#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// A DefineShape of one solid fill, one line style, a move-to, a straight and a
// curved edge; a PlaceObject2 of it with a translation; ShowFrame; End.
std::vector<std::uint8_t> ShapeMovie() {
  SwfBytes shape = SwfBytes().U16(1).Rect(7, 0, 40, 0, 40);
  shape.U8(1).U8(0x00).Raw({255, 0, 0}).U8(1).U16(20).Raw({0, 0, 0});
  shape.U8(0x11).Bits(0, 1).Bits(13, 5).Bits(6, 5).Bits(10, 6).Bits(10, 6).Bits(1, 1).Bits(1, 1);
  shape.Bits(1, 1).Bits(1, 1).Bits(5, 4).Bits(0, 1).Bits(0, 1).Bits(20, 7);
  shape.Bits(1, 1).Bits(0, 1).Bits(4, 4).Bits(10, 6).Bits(10, 6).Bits(5, 6).Bits(60, 6);
  shape.Bits(0, 1).Bits(0, 5);
  SwfBytes place = SwfBytes().U8(0x06).U16(1).U16(1).Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(100, 8).Bits(50, 8);
  return Movie(SwfBytes().Tag(2, shape).Tag(26, place).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
}

TEST(ShapesE2E, ShapeAndPlacement) {
  TempDir dir;
  WriteFile(dir.File("shape.swf"), ShapeMovie());
  const BinaryResult r = RunBinary(CORVANTA_BINARY, dir.path(), {"shape.swf"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(SameText(ReadFile(dir.File("shape.xml")), Lines({
                                                            R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                                                            R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
                                                            R"(<swffile version="4">)",
                                                            "<header",
                                                            R"(    size="64")",
                                                            R"(    nRectBits="11")",
                                                            R"(    rect="0 550 0 400")",
                                                            R"(    frameRate="12.000")",
                                                            R"(    frameCount="1" />)",
                                                            R"(<frame         pos="19" >)",
                                                            R"(<DefineShape   pos="19" size="29")",
                                                            R"(    shapeId="1")",
                                                            R"(    nRectBits="7")",
                                                            R"(    rect="0 40 0 40" >)",
                                                            R"(<SolidFill color="255 0 0" />)",
                                                            R"(<LineStyle width="20")",
                                                            R"(   color="0 0 0" />)",
                                                            "<Shape  >",
                                                            R"(<NumBits numFillBits="1" numLineBits="1" />)",
                                                            "<ShapeInfo ",
                                                            R"(    numMoveBits="6")",
                                                            R"(    deltaX="10")",
                                                            R"(    deltaY="10")",
                                                            R"(    fillStyle1="1")",
                                                            R"(    lineStyle1="1" />)",
                                                            R"(<StraightEdge  numEdgeBits="7")",
                                                            R"(    deltaX="20" />)",
                                                            R"(<CurvedEdge numEdgeBits="6")",
                                                            R"(    controlDeltaX="10")",
                                                            R"(    controlDeltaY="10")",
                                                            R"(    anchorDeltaX="5")",
                                                            R"(    anchorDeltaY="60" />)",
                                                            "</Shape >",
                                                            "</DefineShape >",
                                                            R"(<PlaceObject2  pos="50" size="8")",
                                                            R"(     depth="1")",
                                                            R"(     characterId="1" >)",
                                                            "<Matrix",
                                                            R"(    nTransBits="8" transX="100" transY="50" />)",
                                                            "</PlaceObject2 >",
                                                            "</frame >",
                                                            R"(<ShowFrame pos="60" />)",
                                                            "</swffile>",
                                                        })));
}

}  // namespace
}  // namespace corvanta::test
