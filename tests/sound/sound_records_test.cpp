/*
 * Feeds hand-built bytes straight to the writers of sound-info records, button sounds and stream
 * formats, without a surrounding tag. Each test builds a TestRun over its bytes, calls the writer,
 * then compares the XML text and the read position. The position matters as much as the text,
 * because these records carry no length and a caller can only continue from where the writer
 * stopped.
 */
#include "sound/sound_records.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

// One sound-info record per case: what it writes, whether it is left open, and
// how many bytes it reads.
TEST(SoundRecords, SoundInfoCases) {
  struct Case {
    const char* name;
    SwfBytes bytes;
    std::string xml;
    bool leftOpen;
    std::int32_t consumed;
  };
  // The flag bits select the fields: 0x01 in point, 0x02 out point, 0x04 loop count, 0x08
  // envelope, 0x10 noMultiple, 0x20 syncStop. So 0x37 reads 1 + 4 + 4 + 2 = 11 bytes, and 0x0C
  // with two points reads 1 + 2 + 1 + 2 * 8 = 20. Numbers print as signed, 0xFFFF as -1.
  const Case cases[] = {
      {"flags 0", SwfBytes().U8(0x00), "<SoundInfo ", true, 1},
      {"in and out point, in that order", SwfBytes().U8(0x03).U32(10).U32(0x80000000u),
       "<SoundInfo \r\n    inPoint=\"10\"\r\n    outPoint=\"-2147483648\"", true, 9},
      {"envelope of no point", SwfBytes().U8(0x08).U8(0), Lines({"<SoundInfo  />"}), false, 2},
      {"ignored bits", SwfBytes().U8(0xC0), "<SoundInfo ", true, 1},
      {"every attribute in fixed order", SwfBytes().U8(0x37).U32(1).U32(2).U16(0xFFFF),
       "<SoundInfo \r\n    noMultiple=\"true\"\r\n    syncStop=\"true\"\r\n    inPoint=\"1\"\r\n"
       "    outPoint=\"2\"\r\n    loopCount=\"-1\"",
       true, 11},
      {"loop count then two envelope points",
       SwfBytes().U8(0x0C).U16(3).U8(2).U32(44).U16(32768).U16(100).U32(0xFFFFFFFFu).U16(0).U16(65535),
       Lines({"<SoundInfo ", R"(    loopCount="3" >)",
              R"(<SoundEnvelope Mark44="44" Level0="-32768" Level1="100" />)"
              R"(<SoundEnvelope Mark44="-1" Level0="0" Level1="-1" /></SoundInfo >)"}),
       false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(SwfBytes().Append(c.bytes).U8(0x99));
    // True means the start tag still lacks its end, which the caller must write; an envelope makes
    // the record close itself.
    EXPECT_EQ(WriteSoundInfo(run.cx), c.leftOpen);
    EXPECT_TRUE(SameText(run.Xml(), c.xml));
    EXPECT_EQ(run.cx.in.filePos, c.consumed);
  }
}

// Identifier 9, flags 0x14 and a loop count of 3; then the same with two envelope
// points; then identifier 0, which reads nothing more.
TEST(SoundRecords, ButtonSoundExamples) {
  TestRun run(SwfBytes()
                  .U16(9).U8(0x14).U16(3)
                  .U16(9).U8(0x08).U8(2).U32(0).U16(1).U16(2).U32(500).U16(3).U16(4)
                  .U16(0)
                  .U8(0x77));
  WriteButtonSound(run.cx);
  WriteButtonSound(run.cx);
  WriteButtonSound(run.cx);
  // A record left open gets its " />" from the button sound, while one with an envelope has
  // already ended in "</SoundInfo >" and gets nothing more.
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<ButtonSound soundChar="9" >)",
                                      "<SoundInfo ",
                                      R"(    noMultiple="true")",
                                      R"(    loopCount="3" />)",
                                      "</ButtonSound >",
                                      R"(<ButtonSound soundChar="9" >)",
                                      "<SoundInfo  >",
                                      R"(<SoundEnvelope Mark44="0" Level0="1" Level1="2" />)"
                                      R"(<SoundEnvelope Mark44="500" Level0="3" Level1="4" /></SoundInfo >)",
                                      "</ButtonSound >",
                                      R"(<ButtonSound soundChar="0" >)",
                                      "</ButtonSound >",
                                  })));
  EXPECT_EQ(run.cx.in.filePos, 5 + 20 + 2);
  EXPECT_EQ(run.cx.lastId, 0);  // button sound identifiers stay local
}

// The stream byte splits into compression (high four bits), size (bit 1) and type (bit 0): 0xF1
// gives 15, 8 bits, stereo. The rate bits set in 0x0C leave no trace in the text.
TEST(SoundRecords, StreamFormat) {
  struct Case {
    std::uint8_t mix, stream;
    std::uint16_t samples;
    const char* compression;
    const char* size;
    const char* type;
    const char* sampleCount;
  };
  const Case cases[] = {
      {255, 0x22, 1152, "2", "16", "mono", "1152"},
      {0, 0xF1, 0xFFFF, "15", "8", "stereo", "-1"},
      {14, 0x0C, 0, "0", "8", "mono", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compression);
    TestRun run(SwfBytes().U8(c.mix).U8(c.stream).U16(c.samples).U8(0x55));
    WriteStreamFormat(run.cx);
    EXPECT_EQ(run.Xml(), "\r\n    mixFormat=\"" + std::to_string(c.mix) + "\"\r\n    compression=\"" +
                             c.compression + "\"\r\n    soundSize=\"" + c.size + "\"\r\n    type=\"" + c.type +
                             "\"\r\n    sampleCount=\"" + c.sampleCount + "\"");
    EXPECT_EQ(run.cx.in.filePos, 4);
  }
}

}  // namespace
}  // namespace corvanta::test
