/*
 * Runs whole sound tags through the tag interpreter and checks the XML, the side files and the
 * counters left in the run's context. A test builds a movie from tags, sets the base name when a
 * side file is expected, and then interprets one tag or walks the stream. Positions are checked
 * throughout, since a tag that reads too little or too much would misplace the tags after it. A
 * tag header takes 2 bytes for a body of up to 62 bytes and 6 bytes for a longer one, which
 * explains the expected offsets.
 */
#include "sound/sound_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "sidefiles/payload.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// A DefineSound body: identifier, format byte, sample count, sound data.
SwfBytes SoundBody(std::uint16_t id, std::uint8_t format, std::uint32_t samples, const SwfBytes& data) {
  // These fields put 2 + 1 + 4 = 7 bytes in front of the sound data, so a body is 7 bytes longer
  // than its data.
  return SwfBytes().U16(id).U8(format).U32(samples).Append(data);
}

// The lines of a DefineSound element from its soundType line on.
std::string SoundLines(const char* type, const char* size, const char* rate, const char* compression,
                       const char* samples, const std::string& fileName) {
  // The last line also closes the element, so a test only has to put the soundId line in front to
  // have the complete expected text.
  return Lines({std::string("    soundType=\"") + type + "\"", std::string("    sampleSize=\"") + size + "\"",
                std::string("    rate=\"") + rate + "\"", std::string("    compression=\"") + compression + "\"",
                std::string("    sampleCount=\"") + samples + "\"", "    soundFileName=\"" + fileName + "\" />"});
}

// Interprets the stream to its end, unlike InterpretNextTag, which the single-tag tests call so
// that they can look at the state right after one tag.
std::string Walk(TestRun& run) {
  InterpretTagStream(run.cx);
  return run.Xml();
}

// Identifier 1, format byte 0x0E, 1000 samples, 2007 body bytes.
TEST(SoundTags, DefineSoundExample) {
  TempDir dir;
  const SwfBytes data = Pattern(2000);
  // 0x0E is 0000 1110 in binary: format 0 (uncompressed), rate code 3 (44k), 16 bits, mono.
  TestRun run(SwfBytes().Tag(14, SoundBody(1, 0x0E, 1000, data)).Tag(1, SwfBytes()).Fill(3, 0));
  run.cx.baseName = dir.File("movie");
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineSound  soundId="1")"}) +
                                      SoundLines("mono", "16bit", "44k", "none", "1000", dir.File("movie_0.wav"))));
  const std::string file = ReadFile(dir.File("movie_0.wav"));
  ASSERT_EQ(file.size(), 2044u);
  EXPECT_TRUE(HasWavTags(file));
  // The sizes follow from the bytes saved, not from the sample count: 2000 + 36 = 2036 for the
  // RIFF size, and 44100 * 1 channel * 2 bytes = 88200 bytes per second.
  EXPECT_EQ(ReadWavFields(file), (WavFields{2036, 16, 1, 1, 44100, 88200, 2, 16, 2000}));
  EXPECT_EQ(file.substr(44), Text(data));
  EXPECT_EQ(run.cx.soundCount, 1u);
  EXPECT_EQ(run.cx.lastId, 1);
  // The 2007-byte body is too long for the short tag header, hence the 6.
  EXPECT_EQ(run.cx.in.filePos, 6 + 2007);
}

// Bits 2 and 3 of the format byte hold the rate code, so 0x08 is code 2. The XML shows a rounded
// name such as 22k, while the context and the WAV header must carry the exact 22050.
TEST(SoundTags, RateCodes) {
  struct Case {
    std::uint8_t format;
    const char* line;
    std::int32_t rate;
  };
  const Case cases[] = {{0x00, "5k", 5512}, {0x04, "11k", 11025}, {0x08, "22k", 22050}, {0x0C, "44k", 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    TestRun run(SwfBytes().Tag(14, SoundBody(2, c.format, 0, Pattern(2))));
    run.cx.baseName = dir.File("r");
    run.InterpretNextTag();
    EXPECT_NE(run.Xml().find(std::string("\r\n    rate=\"") + c.line + "\"\r\n"), std::string::npos);
    EXPECT_EQ(run.cx.soundRate, c.rate);
    // Offset 24 of a WAV header is the sample rate. Reading it back shows that the rate was set in
    // the context before the side file was written.
    EXPECT_EQ(LE32(ReadFile(dir.File("r_0.wav")), 24), static_cast<std::uint32_t>(c.rate));
  }
}

// The high four bits of the format byte name the format: the compression line, the
// side file's extension and what it holds.
TEST(SoundTags, FormatFamilies) {
  struct Case {
    const char* name;
    std::uint8_t format;
    std::size_t dataBytes;
    std::string expected;  // the lines after the soundId line, with NAME for the file name
    const char* extension;
    std::string contents;  // what the side file holds after any header
    bool header;
    std::uint8_t channels, bits;
  };
  const SwfBytes data = Pattern(40, 3);
  const std::string raw = Text(data);
  // The low four bits still give rate, size and type whatever the format: 0x1A is format 1 with
  // rate code 2, 16 bits, mono. Formats 0 and 3 both print "none" and get a WAV header; MP3 gets
  // .mp3 and the others .snd. The MP3 cases pin the boundary of the two-byte seek count: 40 data
  // bytes leave 38 in the file, two leave an empty file, and a single byte is too short to be a
  // count and is kept.
  const Case cases[] = {
      {"uncompressed", 0x03, 40, SoundLines("stereo", "16bit", "5k", "none", "77", "NAME"), ".wav", raw, true, 2, 16},
      {"ADPCM", 0x1A, 40, SoundLines("mono", "16bit", "22k", "ADPCM", "77", "NAME"), ".snd", raw, false, 1, 16},
      {"MP3 without its seek-sample count", 0x2F, 40, SoundLines("stereo", "16bit", "44k", "MP3", "77", "NAME"),
       ".mp3", raw.substr(2), false, 2, 16},
      {"MP3 of one byte", 0x2F, 1, SoundLines("stereo", "16bit", "44k", "MP3", "77", "NAME"), ".mp3",
       raw.substr(0, 1), false, 2, 16},
      {"MP3 of two bytes", 0x22, 2, SoundLines("mono", "16bit", "5k", "MP3", "77", "NAME"), ".mp3", "", false, 1, 16},
      {"little-endian uncompressed", 0x3E, 40, SoundLines("mono", "16bit", "44k", "none", "77", "NAME"), ".wav",
       raw, true, 1, 16},
      {"Nellymoser", 0x68, 40, SoundLines("mono", "8bit", "22k", "Nellymoser", "77", "NAME"), ".snd", raw, false,
       1, 8},
      {"Nellymoser 8 kHz", 0x52, 40, SoundLines("mono", "16bit", "5k", "Nellymoser", "77", "NAME"), ".snd", raw,
       false, 1, 16},
      {"Speex", 0xB2, 40, SoundLines("mono", "16bit", "5k", "Speex", "77", "NAME"), ".snd", raw, false, 1, 16},
      {"unknown", 0xF1, 40, SoundLines("stereo", "8bit", "5k", "unknown", "77", "NAME"), ".snd", raw, false, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SwfBytes body = SoundBody(5, c.format, 77, Pattern(c.dataBytes, 3));
    // A second tag follows the sound so that the end of the test can show where interpreting
    // resumes.
    TestRun run(SwfBytes().Tag(14, body).Tag(16, SwfBytes()).Fill(3, 0));
    run.cx.baseName = dir.File("s");
    run.InterpretNextTag();
    const std::string fileName = dir.File(std::string("s_0") + c.extension);
    std::string expected = Lines({R"(<DefineSound  soundId="5")"}) + c.expected;
    // The table is built before the temporary directory of each case exists, so the real path can
    // only be filled in here. The search is case-sensitive and therefore passes over the "Name" in
    // soundFileName.
    expected.replace(expected.find("NAME"), 4, fileName);
    EXPECT_TRUE(SameText(run.Xml(), expected));
    // Channels and bits are set for the headerless formats too, so they are checked in every case.
    EXPECT_EQ(run.cx.soundChannels, c.channels);
    EXPECT_EQ(run.cx.soundBits, c.bits);
    const std::string file = ReadFile(fileName);
    if (c.header) {
      ASSERT_EQ(file.size(), 44 + c.contents.size());
      EXPECT_EQ(LE32(file, 40), c.contents.size());
      EXPECT_EQ(file.substr(44), c.contents);
    } else {
      // The two-byte MP3 expects empty contents, so the file's existence is checked separately
      // from what it holds.
      EXPECT_TRUE(FileExists(fileName));
      EXPECT_EQ(file, c.contents);
    }
    // With 40 data bytes the body is 47 bytes and the position 2 + 47 = 49. The bytes left out of
    // an MP3 file still count as read.
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(2 + body.size()));
    run.InterpretNextTag();
    // The pos of the next element is the offset of its tag header, so it equals the end of the
    // sound tag.
    EXPECT_NE(run.Xml().find("<StopSound   pos=\"" + std::to_string(2 + body.size()) + "\""), std::string::npos);
  }
}

// Sounds count on their own: bitmaps in between do not move the sound counter.
TEST(SoundTags, SoundsHaveTheirOwnCounter) {
  TempDir dir;
  // Two bitmap tags (6 and 20) alternate with two sounds. The second sound is ADPCM, which shows
  // that one counter serves the sounds across extensions: movie_0.wav is followed by movie_1.snd,
  // not movie_0.snd.
  TestRun run(SwfBytes()
                  .Tag(6, SwfBytes().U16(1).U8(0xD8))
                  .Tag(14, SoundBody(1, 0x00, 1, Pattern(1)))
                  .Tag(20, SwfBytes().U16(2).U8(0x01))
                  .Tag(14, SoundBody(2, 0x10, 1, Pattern(3)))
                  .Tag(0, SwfBytes()));
  run.cx.baseName = dir.File("movie");
  const std::string xml = Walk(run);
  EXPECT_NE(xml.find("soundFileName=\"" + dir.File("movie_0.wav") + "\""), std::string::npos);
  EXPECT_NE(xml.find("bitmapFileName=\"" + dir.File("movie_1.jpx") + "\""), std::string::npos);
  EXPECT_NE(xml.find("soundFileName=\"" + dir.File("movie_1.snd") + "\""), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("movie_1.snd")), Text(Pattern(3)));
  EXPECT_EQ(run.cx.soundCount, 2u);
  EXPECT_EQ(run.cx.bitmapCount, 2u);
}

// The element stays as it is, the counter advances, the data is skipped and the
// next sound gets the next name.
TEST(SoundTags, SideFileThatCannotBeCreated) {
  TempDir dir;
  // A directory under the first sound's name makes creating that file fail with error 21 (EISDIR
  // on Linux), whatever the user's rights.
  ASSERT_EQ(mkdir(dir.File("movie_0.wav").c_str(), 0755), 0);
  TestRun run(SwfBytes()
                  .Tag(14, SoundBody(1, 0x0E, 9, Pattern(100)))
                  .Tag(14, SoundBody(2, 0x0E, 3, Pattern(6, 1)))
                  .Tag(0, SwfBytes()));
  run.cx.baseName = dir.File("movie");
  // The first element still names the file that could not be created. The second can only come out
  // right if the 100 unsaved bytes were skipped, because otherwise they would be taken for tags.
  EXPECT_TRUE(SameText(Walk(run), Lines({R"(<DefineSound  soundId="1")"}) +
                                      SoundLines("mono", "16bit", "44k", "none", "9", dir.File("movie_0.wav")) +
                                      Lines({R"(<DefineSound  soundId="2")"}) +
                                      SoundLines("mono", "16bit", "44k", "none", "3", dir.File("movie_1.wav"))));
  EXPECT_EQ(run.ConsoleOut(),
            "IOResult = 21, Unable to save binary data \"" + dir.File("movie_0.wav") + "\"\r\n");
  EXPECT_EQ(ReadFile(dir.File("movie_1.wav")).substr(44), Text(Pattern(6, 1)));
  EXPECT_EQ(run.cx.soundCount, 2u);
}

// The movie ends 500 bytes into the sound data: the WAV file holds those 500 bytes
// and its header says so.
TEST(SoundTags, MovieTruncatedInsideADefineSound) {
  TempDir dir;
  const SwfBytes held = Pattern(500, 4);
  // The tag claims 1007 bytes, 7 of fields and 1000 of data, but only 500 data bytes follow.
  TestRun run(SwfBytes().TagHeader(14, 1007).U16(1).U8(0x00).U32(1000).Append(held));
  run.cx.in.bytesLeft = 2000;  // as the movie's header would claim
  run.cx.baseName = dir.File("cut");
  run.InterpretNextTag();
  const std::string file = ReadFile(dir.File("cut_0.wav"));
  ASSERT_EQ(file.size(), 544u);
  // The data size is the 500 bytes held and the RIFF size 500 + 36 = 536, although the tag speaks
  // of 1000 samples.
  EXPECT_EQ(ReadWavFields(file), (WavFields{536, 16, 1, 1, 5512, 5512, 1, 8, 500}));
  EXPECT_EQ(file.substr(44), Text(held));
  // The position moves by the claimed length, 6 + 1007 = 1013, not by the 513 bytes that the movie
  // really holds.
  EXPECT_EQ(run.cx.in.filePos, 6 + 1007);
}

// Covers a sound-info record left open and one closed by its envelope. Flags 0x28 are syncStop
// (0x20) plus envelope (0x08). The closing " />" is written in both cases: it ends the SoundInfo
// line when the record is open and stands on a line of its own after an envelope.
TEST(SoundTags, StartSound) {
  TestRun run(SwfBytes()
                  .Tag(15, SwfBytes().U16(3).U8(0x00))
                  .Tag(15, SwfBytes().U16(4).U8(0x28).U8(1).U32(0).U16(0x8000).U16(0x7FFF))
                  .Tag(15, SwfBytes().U16(5).U8(0x04).U16(2))
                  .Tag(0, SwfBytes()));
  EXPECT_TRUE(SameText(Walk(run), Lines({
                                      R"(<StartSound   soundId="3")",
                                      "<SoundInfo  />",
                                      R"(<StartSound   soundId="4")",
                                      "<SoundInfo ",
                                      R"(    syncStop="true" >)",
                                      R"(<SoundEnvelope Mark44="0" Level0="-32768" Level1="32767" /></SoundInfo >)",
                                      " />",
                                      R"(<StartSound   soundId="5")",
                                      "<SoundInfo ",
                                      R"(    loopCount="2" />)",
                                  })));
  // Starting a sound records its identifier as the last one, so the third tag's 5 remains.
  EXPECT_EQ(run.cx.lastId, 5);
}

// The five body bytes leave no trace in the text except in size. Offsets add up as 2 for the empty
// tag, then 2 + 5 for the next, which puts ShowFrame at 9.
TEST(SoundTags, StopSoundIsOneLineAndSkipsItsBody) {
  TestRun run(SwfBytes().Tag(16, SwfBytes()).Tag(16, Pattern(5)).Tag(1, SwfBytes()));
  EXPECT_TRUE(SameText(Walk(run), Lines({R"(<StopSound   pos="0" size="0" />)", R"(<StopSound   pos="2" size="5" />)",
                                         R"(<ShowFrame pos="9" />)"})));
}

// After the button identifier come four sound slots in fixed order. A slot with identifier 0 takes
// two bytes and still yields an empty element, so a reader can tell the slots apart by position.
// The size is 2 + 2 + 5 + 2 + 4 = 15.
TEST(SoundTags, DefineButtonSound) {
  TestRun run(SwfBytes()
                  .Tag(17, SwfBytes().U16(12).U16(0).U16(9).U8(0x14).U16(3).U16(0).U16(7).U8(0x08).U8(0))
                  .Tag(0, SwfBytes()));
  EXPECT_TRUE(SameText(Walk(run), Lines({
                                      R"(<DefineButtonSound pos="0" size="15" buttonId="12" >)",
                                      R"(<ButtonSound soundChar="0" >)",
                                      "</ButtonSound >",
                                      R"(<ButtonSound soundChar="9" >)",
                                      "<SoundInfo ",
                                      R"(    noMultiple="true")",
                                      R"(    loopCount="3" />)",
                                      "</ButtonSound >",
                                      R"(<ButtonSound soundChar="0" >)",
                                      "</ButtonSound >",
                                      R"(<ButtonSound soundChar="7" >)",
                                      "<SoundInfo  />",
                                      "</ButtonSound >",
                                      "</DefineButtonSound >",
                                  })));
  // The button's own identifier is kept, not the 9 or 7 of the sounds it refers to.
  EXPECT_EQ(run.cx.lastId, 12);
}

// Both head tags share one layout and differ in the element name. The second body has two bytes
// beyond the four that are decoded; they add nothing to the text but must be skipped, so ShowFrame
// starts at 6 + 2 + 6 = 14. Sample counts print as signed 16-bit numbers, 0x8000 as -32768.
TEST(SoundTags, SoundStreamHeads) {
  TestRun run(SwfBytes()
                  .Tag(18, SwfBytes().U8(0x0E).U8(0x2F).U16(1152))
                  .Tag(45, SwfBytes().U8(255).U8(0x22).U16(0x8000).U16(0xBEEF))
                  .Tag(1, SwfBytes()));
  EXPECT_TRUE(SameText(Walk(run), Lines({
                                      R"(<SoundStreamHead pos="0" size="4")",
                                      R"(    mixFormat="14")",
                                      R"(    compression="2")",
                                      R"(    soundSize="16")",
                                      R"(    type="stereo")",
                                      R"(    sampleCount="1152" />)",
                                      R"(<SoundStreamHead2 pos="6" size="6")",
                                      R"(    mixFormat="255")",
                                      R"(    compression="2")",
                                      R"(    soundSize="16")",
                                      R"(    type="mono")",
                                      R"(    sampleCount="-32768" />)",
                                      R"(<ShowFrame pos="14" />)",
                                  })));
}

// The extended document decodes both bytes with the format's names, and gives an
// MP3 stream's latency seek where the tag holds it.
TEST(SoundTags, SoundStreamHeadsDecodedUnderExtended) {
  TestRun run(SwfBytes()
                  .Tag(18, SwfBytes().U8(0x0E).U8(0x2F).U16(1152).U16(0xFFF0))
                  .Tag(45, SwfBytes().U8(0x01).U8(0x16).U16(4096))
                  .Tag(45, SwfBytes().U8(0x00).U8(0xE0).U16(1))
                  .Tag(1, SwfBytes()));
  // The flag has to be set before the walk, because it changes how the tags are written, down to
  // the size that ShowFrame gains.
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  // 0x2F decodes to MP3, 44100, 16 bits, stereo, and its two extra bytes 0xFFF0 become a signed
  // seek of -16. The ADPCM stream gets no latencySeek line. Format 14 has no name here and prints
  // as its number.
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<SoundStreamHead pos="0" size="6")",
                                      R"(    playbackSoundRate="44100")",
                                      R"(    playbackSoundSize="16")",
                                      R"(    playbackSoundType="mono")",
                                      R"(    streamSoundCompression="MP3")",
                                      R"(    streamSoundRate="44100")",
                                      R"(    streamSoundSize="16")",
                                      R"(    streamSoundType="stereo")",
                                      R"(    streamSoundSampleCount="1152")",
                                      R"(    latencySeek="-16" />)",
                                      R"(<SoundStreamHead2 pos="8" size="4")",
                                      R"(    playbackSoundRate="5512")",
                                      R"(    playbackSoundSize="8")",
                                      R"(    playbackSoundType="stereo")",
                                      R"(    streamSoundCompression="ADPCM")",
                                      R"(    streamSoundRate="11025")",
                                      R"(    streamSoundSize="16")",
                                      R"(    streamSoundType="mono")",
                                      R"(    streamSoundSampleCount="4096" />)",
                                      R"(<SoundStreamHead2 pos="14" size="4")",
                                      R"(    playbackSoundRate="5512")",
                                      R"(    playbackSoundSize="8")",
                                      R"(    playbackSoundType="mono")",
                                      R"(    streamSoundCompression="14")",
                                      R"(    streamSoundRate="5512")",
                                      R"(    streamSoundSize="8")",
                                      R"(    streamSoundType="mono")",
                                      R"(    streamSoundSampleCount="1" />)",
                                      R"(<ShowFrame pos="20" size="0" />)",
                                  })));
}

// Values are laid out sixteen to a line. A block of exactly 16 must not start another line, and
// the 17th value (16 * 7 = 112) opens one, indented to stand under the first column after the
// opening quote.
TEST(SoundTags, SoundStreamBlockLines) {
  // The first sixteen Pattern bytes, i * 7 for i from 0 to 15, each in a column four characters
  // wide.
  const std::string row = "   0   7  14  21  28  35  42  49  56  63  70  77  84  91  98 105";
  struct Case {
    std::size_t size;
    std::string dataLines;
  };
  const Case cases[] = {
      {0, "\" />"},
      {16, "\r\n data=\"" + row + "\" />"},
      {17, "\r\n data=\"" + row + "\r\n        112\" />"},
      {20, "\r\n data=\"" + row + "\r\n        112 119 126 133\" />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TestRun run(SwfBytes().Tag(19, Pattern(c.size)).Tag(1, SwfBytes()));
    const std::string xml = Walk(run);
    const std::string size = std::to_string(c.size);
    EXPECT_TRUE(SameText(xml, "<SoundStreamBlock pos=\"0\" size=\"" + size + "\"" + c.dataLines + "\r\n" +
                                  "<ShowFrame pos=\"" + std::to_string(2 + c.size) + "\" />\r\n"));
  }
}

// Values are right-aligned to three digits after a separating space, so 7, 10 and 100 all take
// four characters and the columns line up.
TEST(SoundTags, SoundStreamBlockValueColumns) {
  TestRun run(SwfBytes().Tag(19, SwfBytes().Raw({7, 255, 0, 10, 100})));
  run.InterpretNextTag();
  EXPECT_EQ(run.Xml(), Lines({R"(<SoundStreamBlock pos="0" size="5")", R"( data="   7 255   0  10 100" />)"}));
}

// A short movie that claims a 2 GB block: values for the bytes it holds only, the
// counters moved by the whole claim, and no time spent on the rest.
TEST(SoundTags, SoundStreamBlockRunningPastTheEndOfTheMovie) {
  struct Case {
    std::size_t held;
    std::string dataLines;
  };
  const Case cases[] = {
      {0, "\" />"},
      {3, "\r\n data=\"   0   7  14\" />"},
      {18, "\r\n data=\"   0   7  14  21  28  35  42  49  56  63  70  77  84  91  98 105\r\n        112 119\" />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    // The claim is 2147483632 bytes. Adding the 6-byte header gives 2147483638, which still fits
    // the signed 32-bit position.
    TestRun run(SwfBytes().TagHeader(19, 0x7FFFFFF0u).Append(Pattern(c.held)));
    run.cx.in.bytesLeft = 30;
    const auto start = std::chrono::steady_clock::now();
    run.InterpretNextTag();
    // A loop over the claimed count instead of the held bytes would run about two billion times
    // and miss this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The size attribute repeats the claim, while the data lines stop at the last byte held; with
    // 18 bytes the wrap after sixteen values still applies.
    EXPECT_EQ(run.Xml(), "<SoundStreamBlock pos=\"0\" size=\"2147483632\"" + c.dataLines + "\r\n");
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(6u + 0x7FFFFFF0u));
  }
}

}  // namespace
}  // namespace corvanta::test
