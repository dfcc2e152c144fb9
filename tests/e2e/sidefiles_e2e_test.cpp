// Runs the built converter on movies with bitmaps and sounds and compares the
// console, the XML and every side file byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "sidefiles/payload.h"
#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Each test makes a fresh temporary directory, writes or generates a movie there, runs the
// converter in it and then reads back what it left. PayloadMovie, kPayloadXml, kConsole and
// PayloadSideFiles describe one movie from four sides: its bytes, its document, its console lines
// and its side files. They have to change together, because tag offsets, sizes and file numbers
// from the first appear as literals in the others. The later tests vary the surroundings: a
// blocked file name, a cut movie, a clash with the output, another directory and a generated
// sample.
const std::string kBinary = CORVANTA_BINARY;
const std::string kSampleBinary = CORVANTA_SAMPLE_BINARY;

// The payloads of the movie, one run of bytes each.
const SwfBytes kTables = Pattern(20, 1);
// With the 2-byte bitmap id in front, the tag body is 300 bytes, the size the document gives.
const SwfBytes kJpeg = Pattern(298, 2);
const SwfBytes kMoreTables = Pattern(4, 3);
const SwfBytes kLossless = Pattern(13, 4);
// 1000 mono samples of 2 bytes, matching the sample count written in the DefineSound tag.
const SwfBytes kPcm = Pattern(2000, 5);
const SwfBytes kAdpcm = Pattern(50, 6);
const SwfBytes kMp3Frames = Pattern(30, 7);
// Bytes that go up by 7 from 0 to 112. Seventeen of them are one more than a row of the document's
// data holds, so the last falls on a second row.
const SwfBytes kStream = Pattern(17);

// Every payload tag, with the DefineBitsJpeg2 tag at offset 120 (a skipped tag
// fills the gap before it).
std::vector<std::uint8_t> PayloadMovie() {
  SwfBytes tags;
  // The number after each tag is its offset in the file. A tag header takes 2 bytes, or 6 in the
  // long form used from 63 body bytes up: 19 + 2 + 20 = 41, then 41 + 6 + 73 = 120. Changing a
  // payload's length moves all later offsets, and with them the pos values of the document and the
  // cut in the truncation test.
  tags.Tag(8, kTables)                                                       // 19
      .Tag(3, SwfBytes().Fill(73, 0xEE), true)                               // 41, skipped
      .Tag(21, SwfBytes().U16(3).Append(kJpeg))                              // 120
      .Tag(8, kMoreTables)                                                   // 426
      .Tag(20, SwfBytes().U16(4).Append(kLossless))                          // 432
      .Tag(14, SwfBytes().U16(1).U8(0x0E).U32(1000).Append(kPcm))            // 449
      .Tag(14, SwfBytes().U16(2).U8(0x16).U32(100).Append(kAdpcm))           // 2462
      .Tag(14, SwfBytes().U16(3).U8(0x2E).U32(1152).U16(0).Append(kMp3Frames))  // 2521
      .Tag(15, SwfBytes().U16(3).U8(0))                                      // 2562
      .Tag(45, SwfBytes().U8(0x0E).U8(0x2E).U16(1152))                       // 2567
      .Tag(19, kStream)                                                      // 2573
      .Tag(1, SwfBytes())                                                    // 2592
      .Tag(0, SwfBytes());
  // The header before the first tag takes 19 bytes. The End tag starts at 2594 and has 2 bytes,
  // which gives the size of 2596 in the document.
  return Movie(tags);
}

// The skipped tag at 41 leaves no trace here. The sound flags show up decoded: 0x16 in the second
// sound gives ADPCM, 11k, 16bit and mono, while the stream head prints its first byte undecoded,
// 0x0E as 14.
const std::string kPayloadXml = Lines({
    R"(<?xml version="1.0" encoding="UTF-8" ?>)",
    R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
    R"(<swffile version="4">)",
    "<header",
    R"(    size="2596")",
    R"(    nRectBits="11")",
    R"(    rect="0 550 0 400")",
    R"(    frameRate="12.000")",
    R"(    frameCount="1" />)",
    R"(<frame         pos="19" >)",
    R"(<JpegTables   pos="19" size="20")",
    R"(    JpegTablesFileName="movie.tbl" />)",
    R"(<DefineBitsJpeg2 pos="120" size="300")",
    R"(    bitmapId="3")",
    R"(    JpegFileName="movie_0.jpx" />)",
    R"(<JpegTables   pos="426" size="4")",
    R"(    JpegTablesFileName="movie_1.tbl" />)",
    R"(<DefineBitsLossless pos="432" size="15")",
    R"(    bitmapId="4")",
    R"(    bitmapFileName="movie_1.jpx" />)",
    R"(<DefineSound  soundId="1")",
    R"(    soundType="mono")",
    R"(    sampleSize="16bit")",
    R"(    rate="44k")",
    R"(    compression="none")",
    R"(    sampleCount="1000")",
    R"(    soundFileName="movie_0.wav" />)",
    R"(<DefineSound  soundId="2")",
    R"(    soundType="mono")",
    R"(    sampleSize="16bit")",
    R"(    rate="11k")",
    R"(    compression="ADPCM")",
    R"(    sampleCount="100")",
    R"(    soundFileName="movie_1.snd" />)",
    R"(<DefineSound  soundId="3")",
    R"(    soundType="mono")",
    R"(    sampleSize="16bit")",
    R"(    rate="44k")",
    R"(    compression="MP3")",
    R"(    sampleCount="1152")",
    R"(    soundFileName="movie_2.mp3" />)",
    R"(<StartSound   soundId="3")",
    "<SoundInfo  />",
    R"(<SoundStreamHead2 pos="2567" size="4")",
    R"(    mixFormat="14")",
    R"(    compression="2")",
    R"(    soundSize="16")",
    R"(    type="mono")",
    R"(    sampleCount="1152" />)",
    R"(<SoundStreamBlock pos="2573" size="17")",
    R"( data="   0   7  14  21  28  35  42  49  56  63  70  77  84  91  98 105)",
    R"(        112" />)",
    "</frame >",
    R"(<ShowFrame pos="2592" />)",
    "</swffile>",
});

// Ends with the line about the XML file, since failures to save side files are reported after it;
// tests of such failures append their line to this text.
const std::string kConsole = Lines({"Interpreting Shockwave Flash file movie.swf", "SwfID=[FWS], version=4",
                                    "Creating output XML file movie.xml"});

std::string Wav(std::uint8_t channels, std::uint8_t bits, std::uint32_t rate, const SwfBytes& data) {
  // Length of the samples alone. The RIFF size adds 36, the 44-byte header less the 8 bytes of the
  // RIFF tag and the size field itself.
  const std::uint32_t size = static_cast<std::uint32_t>(data.size());
  // Bytes of one sample across all channels: mono 16 bit gives 1 * 2 = 2, so 44100 Hz makes a byte
  // rate of 88200.
  const std::uint32_t frame = channels * (bits / 8u);
  return Text(SwfBytes()
                  .Chars("RIFF").U32(size + 36).Chars("WAVEfmt ").U32(16).U16(1).U16(channels).U32(rate)
                  .U32(rate * frame).U16(static_cast<std::uint16_t>(frame)).U16(bits).Chars("data").U32(size)
                  .Append(data));
}

// Names and contents of the side files the payload movie writes.
std::map<std::string, std::string> PayloadSideFiles() {
  // Tables, bitmaps and sounds are numbered separately, and the first tables file has no number.
  // The files hold the payload without the tag's leading fields: no bitmap id, no sound header,
  // and for MP3 not the 16-bit value before the frames either. Only the PCM sound gets a header
  // put in front.
  return {
      {"movie.tbl", Text(kTables)},      {"movie_0.jpx", Text(kJpeg)},
      {"movie_1.tbl", Text(kMoreTables)}, {"movie_1.jpx", Text(kLossless)},
      {"movie_0.wav", Wav(1, 16, 44100, kPcm)}, {"movie_1.snd", Text(kAdpcm)},
      {"movie_2.mp3", Text(kMp3Frames)},
  };
}

std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  // Looks at this directory alone, not below it; a subdirectory would be listed by its own name.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(SideFilesE2E, EveryPayloadTagAndItsSideFile) {
  TempDir dir;
  WriteFile(dir.File("movie.swf"), PayloadMovie());
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"movie.swf"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(AfterBanner(r.out), kConsole);
  EXPECT_TRUE(SameText(ReadFile(dir.File("movie.xml")), kPayloadXml));
  // Starts with the input and the document; the loop adds each side file as it compares it.
  std::set<std::string> expectedFiles = {"movie.swf", "movie.xml"};
  for (const auto& [name, contents] : PayloadSideFiles()) {
    SCOPED_TRACE(name);
    expectedFiles.insert(name);
    EXPECT_EQ(ReadFile(dir.File(name)), contents);
  }
  // Comparing the whole listing also catches a file that should not have been written, which the
  // loop above cannot see.
  EXPECT_EQ(FilesIn(dir.path()), expectedFiles);
}

// A directory standing where the WAV file would go: one console line, and the
// document and every other side file exactly as before.
TEST(SideFilesE2E, SideFileThatCannotBeCreated) {
  TempDir dir;
  WriteFile(dir.File("movie.swf"), PayloadMovie());
  ASSERT_EQ(mkdir(dir.File("movie_0.wav").c_str(), 0755), 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"movie.swf"});
  EXPECT_EQ(r.exitCode, 0);
  // 21 is EISDIR on Linux, in keeping with the directory made above.
  EXPECT_EQ(AfterBanner(r.out), kConsole + Lines({"IOResult = 21, Unable to save binary data \"movie_0.wav\""}));
  // The document still names movie_0.wav, although no such file was written.
  EXPECT_TRUE(SameText(ReadFile(dir.File("movie.xml")), kPayloadXml));
  for (const auto& [name, contents] : PayloadSideFiles()) {
    // This name is the directory here, so it has no contents to compare.
    if (name == "movie_0.wav") continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(dir.File(name)), contents);
  }
}

// The movie ends 700 bytes into the PCM sound although its header claims more:
// the WAV file holds those bytes and its header says so; the zeros past the end
// then read as an End tag, and the document is closed.
TEST(SideFilesE2E, MovieTruncatedInsideADefineSound) {
  TempDir dir;
  std::vector<std::uint8_t> movie = PayloadMovie();
  // Offset of the first DefineSound, its long tag header, its 7 bytes of sound fields, then 700
  // bytes of samples: 1162 bytes in all.
  movie.resize(449 + 6 + 7 + 700);
  WriteFile(dir.File("movie.swf"), movie);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"movie.swf"});
  EXPECT_EQ(r.exitCode, 0);
  // The sizes in the expected header come from the 700 bytes present, so the RIFF size is 736 and
  // not the 2036 of the full sound.
  EXPECT_EQ(ReadFile(dir.File("movie_0.wav")), Wav(1, 16, 44100, Pattern(700, 5)));
  const std::string xml = ReadFile(dir.File("movie.xml"));
  // The first sound's element stays whole, with its sampleCount of 1000 as the tag states it; the
  // expected document breaks off where the second sound would start.
  const std::size_t cut = kPayloadXml.find("<DefineSound  soundId=\"2\"");
  EXPECT_TRUE(SameText(xml, kPayloadXml.substr(0, cut) + Lines({"</frame >", "</swffile>"})));
}

// An input b.xml.swf with the output b.xml_0.jpx: the first bitmap's side file
// would be the document itself, so it is reported and the document kept.
TEST(SideFilesE2E, SideFileThatIsTheDocument) {
  TempDir dir;
  WriteFile(dir.File("b.xml.swf"),
            Movie(SwfBytes()
                      .Tag(6, SwfBytes().U16(1).Append(Pattern(9)))
                      .Tag(6, SwfBytes().U16(2).Append(Pattern(5, 1)))
                      .Tag(0, SwfBytes())));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"b.xml.swf", "b.xml_0.jpx"});
  EXPECT_EQ(r.exitCode, 0);
  // 17 is EEXIST on Linux.
  EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file b.xml.swf", "SwfID=[FWS], version=4",
                                       "Creating output XML file b.xml_0.jpx",
                                       "IOResult = 17, Unable to save binary data \"b.xml_0.jpx\""}));
  const std::string xml = ReadFile(dir.File("b.xml_0.jpx"));
  EXPECT_EQ(xml.rfind(R"(<?xml version="1.0")", 0), 0u);
  // The second bitmap is still number 1: the one that could not be saved used up number 0.
  EXPECT_NE(xml.find(R"(    JpegBitsFileName="b.xml_1.jpx" />)"), std::string::npos);
  // The two closing lines are 9 and 10 characters, each ended by CR LF: 23 in all. Finding them at
  // the end shows the document was written to its end after the failed save.
  EXPECT_EQ(xml.substr(xml.size() - 23), Lines({"</frame >", "</swffile>"}));
  EXPECT_EQ(ReadFile(dir.File("b.xml_1.jpx")), Text(Pattern(5, 1)));
}

// Side files go next to the input and the document names them with its directory.
TEST(SideFilesE2E, SideFilesGoNextToTheInput) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("in").c_str(), 0755), 0);
  WriteFile(dir.File("in/clip.wav.swf"),
            Movie(SwfBytes().Tag(21, SwfBytes().U16(1).Append(Pattern(6))).Tag(0, SwfBytes())));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"in/clip.wav.swf", "out.xml"});
  EXPECT_EQ(r.exitCode, 0);
  // Just the .swf is cut from the input's name, so .wav stays in the middle of the side file's
  // name.
  EXPECT_NE(ReadFile(dir.File("out.xml")).find(R"(    JpegFileName="in/clip.wav_0.jpx" />)"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("in/clip.wav_0.jpx")), Text(Pattern(6)));  // no WAV header
  // The document went to out.xml in the working directory, so the input's directory gains the one
  // bitmap file.
  EXPECT_EQ(FilesIn(dir.File("in")), (std::set<std::string>{"clip.wav.swf", "clip.wav_0.jpx"}));
}

// The README's sample movie: the side files it writes, each named in the document.
TEST(SideFilesE2E, SampleMovieSideFiles) {
  TempDir dir;
  // The sample movie is generated by its own program into the same directory, and nothing below
  // can be checked without it.
  ASSERT_EQ(RunBinary(kSampleBinary, dir.path(), {"sample.swf"}).exitCode, 0);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"sample.swf"});
  EXPECT_EQ(r.exitCode, 0);
  const std::set<std::string> sideFiles = {"sample.tbl",   "sample_0.jpx", "sample_1.jpx", "sample_2.jpx",
                                           "sample_3.jpx", "sample_4.jpx", "sample_0.wav", "sample_1.snd",
                                           "sample_2.mp3"};
  std::set<std::string> expectedFiles = sideFiles;
  expectedFiles.insert({"sample.swf", "sample.xml"});
  EXPECT_EQ(FilesIn(dir.path()), expectedFiles);
  const std::string xml = ReadFile(dir.File("sample.xml"));
  for (const std::string& name : sideFiles) {
    SCOPED_TRACE(name);
    // Matches the complete attribute value at the end of an element, so a name that is merely part
    // of a longer one does not count.
    EXPECT_NE(xml.find("=\"" + name + "\" />\r\n"), std::string::npos);
    EXPECT_FALSE(ReadFile(dir.File(name)).empty());
  }
  const std::string wav = ReadFile(dir.File("sample_0.wav"));
  // Must hold before the sizes are read at fixed offsets in the header.
  ASSERT_TRUE(HasWavTags(wav));
  // The sizes are checked against the file's own length, so the sample's sound may change without
  // touching this test: data size at offset 40, RIFF size at 4.
  EXPECT_EQ(LE32(wav, 40), wav.size() - 44);
  EXPECT_EQ(LE32(wav, 4), wav.size() - 8);
}

}  // namespace
}  // namespace corvanta::test
