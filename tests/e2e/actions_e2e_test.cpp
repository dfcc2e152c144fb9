// Runs the built converter on a movie holding frame actions and a button with a
// condition block, and compares the whole document byte for byte.
#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

TEST(ActionsE2E, DoActionAndDefineButton2) {
  SwfBytes actions = SwfBytes().U8(0x81).U16(2).U16(5).U8(0x06).U8(0);  // GoToFrame 5, Play
  SwfBytes button;
  button.U16(7).U8(0).U16(10);                    // identifier, track-as-menu, action offset
  button.U8(0x01).U16(6).U16(1);                  // record: up state, character 6, layer 1
  button.Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(10, 8).Bits(20, 8).Align();  // matrix
  button.Bits(1, 1).Bits(0, 1).Bits(4, 4).Bits(1, 4).Bits(2, 4).Bits(3, 4).Align();  // cxform
  button.U8(0);                                   // end of the records
  button.U16(0).U16(8).U8(0x06).U8(0);            // last condition block: Play
  const SwfBytes tags = SwfBytes().Tag(12, actions).Tag(34, button).Tag(1, SwfBytes()).Tag(0, SwfBytes());

  TempDir dir;
  WriteFile(dir.File("buttons.swf"), Movie(tags));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"buttons.swf"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(SameText(ReadFile(dir.File("buttons.xml")), Lines({
                                                              R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                                                              R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
                                                              R"(<swffile version="4">)",
                                                              "<header",
                                                              R"(    size="57")",
                                                              R"(    nRectBits="11")",
                                                              R"(    rect="0 550 0 400")",
                                                              R"(    frameRate="12.000")",
                                                              R"(    frameCount="1" />)",
                                                              R"(<frame         pos="19" >)",
                                                              R"(<DoAction  pos="19" size="7">)",
                                                              R"(<GoToFrame size="2" frame="5" />)",
                                                              "<Play />",
                                                              "</DoAction >",
                                                              R"(<DefineButton2 pos="28" size="23")",
                                                              R"(    buttonId="7")",
                                                              R"(    trackAsMenuFlag="0")",
                                                              R"(    bacOffset="10" >)",
                                                              "<ButtonRecord",
                                                              R"(    buttonStateFlags="1")",
                                                              R"(    buttonUp="true")",
                                                              R"(    buttonCharacter="6")",
                                                              R"(    buttonLayer="1" >)",
                                                              "<Matrix",
                                                              R"(    nTransBits="8" transX="10" transY="20" />)",
                                                              R"(<Cxform nCxformBits="4")",
                                                              R"(    addColor="1 2 3" />)",
                                                              "</ButtonRecord >",
                                                              R"(<Condition  bacOffset="0")",
                                                              R"(    condition="8" >)",
                                                              "<Play />",
                                                              "</Condition>",
                                                              "</DefineButton2 >",
                                                              "</frame >",
                                                              R"(<ShowFrame pos="53" />)",
                                                              "</swffile>",
                                                          })));
}

}  // namespace
}  // namespace corvanta::test
