// Sounds as standard files: ADPCM decoded to known samples, event sounds kept or
// decoded by format, and the stream sound of each timeline joined block by block.
#include <gtest/gtest.h>

#include "media/adpcm.h"
#include "media/media_test_run.h"
#include "sidefiles/payload.h"

namespace corvanta::test {
namespace {

constexpr std::uint16_t kDefineSound = 14;
constexpr std::uint16_t kSoundStreamBlock = 19;
constexpr std::uint16_t kDefineSprite = 39;
constexpr std::uint16_t kSoundStreamHead2 = 45;

// ADPCM data: the code size, then per packet each channel's first sample and step
// index, then the codes.
struct AdpcmCase {
  std::string name;
  int channels;
  SwfBytes data;
  std::vector<std::int16_t> samples;
};

void PrintTo(const AdpcmCase& c, std::ostream* os) { *os << c.name; }

// 4-bit mono from 1000 at step index 0 (step 7):
//   0111: +(7 + 3 + 1 + 0) = 1011, index 8 (step 16)
//   1100: -(16 + 2)        =  993, index 10 (step 19)
//   0000: +2               =  995, index 9 (step 17)
//   1000: -2               =  993
// 2-bit stereo from 100 and -100 at index 0: left 01 gives +(7 + 3) = 110, right 10
// gives -3 = -103; the six padding bits hold one more frame of zero codes (left
// +4 at index 2, right +3) and two bits that complete no frame.
std::vector<AdpcmCase> AdpcmCases() {
  return {
      {"FourBitMono", 1,
       SwfBytes().Bits(2, 2).Bits(1000, 16).Bits(0, 6).Bits(0x7, 4).Bits(0xC, 4).Bits(0x0, 4).Bits(0x8, 4).Align(),
       {1000, 1011, 993, 995, 993}},
      {"TwoBitStereo", 2,
       SwfBytes().Bits(0, 2).Bits(100, 16).Bits(0, 6).Bits(0xFF9C, 16).Bits(0, 6).Bits(1, 2).Bits(2, 2).Align(),
       {100, -100, 110, -103, 114, -100}},
      {"FiveBitClampsAtTheTop", 1,
       SwfBytes().Bits(3, 2).Bits(32760, 16).Bits(88, 6).Bits(0xF, 5).Bits(0, 3).Align(),
       {32760, 32767}},
      {"CodeSizeOnly", 1, SwfBytes().U8(0x40), {}},
  };
}

class Adpcm : public ::testing::TestWithParam<AdpcmCase> {};

TEST_P(Adpcm, DecodesKnownSamples) {
  const AdpcmCase& c = GetParam();
  AdpcmDecoder decoder;
  decoder.Start(c.channels);
  std::vector<std::int16_t> whole;
  decoder.Feed(c.data.bytes.data(), c.data.size(), whole);
  EXPECT_EQ(whole, c.samples);
  // The same data a byte at a time gives the same samples.
  decoder.Start(c.channels);
  std::vector<std::int16_t> piecewise;
  for (const std::uint8_t b : c.data.bytes) decoder.Feed(&b, 1, piecewise);
  EXPECT_EQ(piecewise, c.samples);
}

INSTANTIATE_TEST_SUITE_P(EachCodeSize, Adpcm, ::testing::ValuesIn(AdpcmCases()),
                         [](const ::testing::TestParamInfo<AdpcmCase>& row) { return row.param.name; });

// A packet holds 4096 samples per channel; the next starts with its own first
// sample and step index.
TEST(Adpcm, SecondPacketRestarts) {
  SwfBytes data;
  data.Bits(0, 2).Bits(0, 16).Bits(0, 6);
  for (int i = 0; i < 4095; ++i) data.Bits(1, 2);  // +10 first, then rising steps
  data.Bits(0x1234, 16).Bits(0, 6).Align();
  AdpcmDecoder decoder;
  decoder.Start(1);
  std::vector<std::int16_t> samples;
  decoder.Feed(data.bytes.data(), data.size(), samples);
  ASSERT_GE(samples.size(), 4097u);  // the padding bits of the last byte hold codes too
  EXPECT_EQ(samples[0], 0);
  EXPECT_EQ(samples[1], 10);
  EXPECT_EQ(samples[4095], 32767);
  EXPECT_EQ(samples[4096], 0x1234);
}

std::vector<std::int16_t> WavSamples(const std::string& wav) {
  std::vector<std::int16_t> samples;
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) samples.push_back(static_cast<std::int16_t>(LE16(wav, at)));
  return samples;
}

// DefineSound: ADPCM gives a 16-bit WAV beside its .snd; PCM and MP3 side files
// already are the standard files; Nellymoser and Speex are kept with a line.
TEST(MediaSounds, DefineSoundByFormat) {
  TempDir dir;
  const SwfBytes adpcm = AdpcmCases()[0].data;
  MediaRun media(dir, SwfBytes()
                          .Tag(kDefineSound, SwfBytes().U16(1).U8(0x1A).U32(5).Append(adpcm))    // ADPCM 22k 16-bit mono
                          .Tag(kDefineSound, SwfBytes().U16(2).U8(0x3E).U32(2).Fill(4, 9))      // PCM
                          .Tag(kDefineSound, SwfBytes().U16(3).U8(0x2E).U32(1).U16(0).Fill(8, 1))  // MP3
                          .Tag(kDefineSound, SwfBytes().U16(4).U8(0x62).U32(1).Fill(8, 2))      // Nellymoser
                          .Tag(kDefineSound, SwfBytes().U16(5).U8(0xB2).U32(1).Fill(8, 3)));    // Speex
  const std::string console = media.Walk();
  const std::string wav = ReadFile(dir.File("movie_0.wav"));
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(ReadWavFields(wav), (WavFields{46, 16, 1, 1, 22050, 44100, 2, 16, 10}));
  EXPECT_EQ(WavSamples(wav), (std::vector<std::int16_t>{1000, 1011, 993, 995, 993}));
  EXPECT_EQ(ReadFile(dir.File("movie_0.snd")), Text(adpcm));
  for (const char* none : {"movie_1.snd", "movie_2.wav", "movie_3.wav", "movie_4.wav"}) {
    EXPECT_FALSE(FileExists(dir.File(none))) << none;
  }
  EXPECT_EQ(console, std::string("corvanta: -m: DefineSound at pos 46: Nellymoser sound: no decoder is built in; kept as .snd\n") +
                         "corvanta: -m: DefineSound at pos 63: Speex sound: no decoder is built in; kept as .snd\n");
}

// The decoded sound ends at the DefineSound's sample count: the last frame of
// the 2-bit stereo data comes from padding bits.
TEST(MediaSounds, DecodedSoundEndsAtItsSampleCount) {
  TempDir dir;
  MediaRun media(dir, SwfBytes().Tag(kDefineSound, SwfBytes().U16(1).U8(0x13).U32(2).Append(AdpcmCases()[1].data)));
  EXPECT_EQ(media.Walk(), "");
  const std::string wav = ReadFile(dir.File("movie_0.wav"));
  EXPECT_EQ(ReadWavFields(wav), (WavFields{44, 16, 1, 2, 5512, 22048, 4, 16, 8}));
  EXPECT_EQ(WavSamples(wav), (std::vector<std::int16_t>{100, -100, 110, -103}));
}

TEST(MediaSounds, AdpcmWithoutASampleIsReported) {
  TempDir dir;
  MediaRun media(dir, SwfBytes().Tag(kDefineSound, SwfBytes().U16(1).U8(0x16).U32(5).U8(0x80)));
  EXPECT_EQ(media.Walk(),
            "corvanta: -m: DefineSound at pos 0: not converted: the ADPCM data ends before its first sample\n");
  EXPECT_FALSE(FileExists(dir.File("movie_0.wav")));
}

SwfBytes StreamHead(std::uint8_t streamByte) {
  return SwfBytes().U8(streamByte).U8(streamByte).U16(1152).U16(0);
}

// Three MP3 blocks: each one's sample and seek counts are left out, the frames
// joined in the order of the movie.
TEST(MediaSounds, ThreeMp3BlocksJoined) {
  TempDir dir;
  const SwfBytes frames[3] = {Pattern(30, 1), Pattern(17, 2), Pattern(1, 3)};
  SwfBytes tags;
  tags.Tag(kSoundStreamHead2, StreamHead(0x2E));
  for (const SwfBytes& f : frames) tags.Tag(kSoundStreamBlock, SwfBytes().U16(1152).U16(0xFFF0).Append(f));
  MediaRun media(dir, tags);
  EXPECT_EQ(media.Walk(), "");
  EXPECT_EQ(ReadFile(dir.File("movie_stream.mp3")), Text(frames[0]) + Text(frames[1]) + Text(frames[2]));
}

// A sprite's stream goes to its own file; ADPCM blocks each start their own data
// and are decoded; PCM blocks are copied behind a WAV header.
TEST(MediaSounds, SpriteAndMovieStreams) {
  TempDir dir;
  const SwfBytes adpcm = AdpcmCases()[0].data;
  const SwfBytes sprite = SwfBytes()
                              .U16(7)
                              .U16(1)
                              .Tag(kSoundStreamHead2, StreamHead(0x1A))  // ADPCM 22k 16-bit mono
                              .Tag(kSoundStreamBlock, adpcm)
                              .Tag(kSoundStreamBlock, adpcm)
                              .Tag(0, SwfBytes());
  MediaRun media(dir, SwfBytes()
                          .Tag(kSoundStreamHead2, StreamHead(0x01))  // PCM 5k 8-bit stereo
                          .Tag(kDefineSprite, sprite)
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({1, 2, 3, 4}))
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({5, 6})));
  EXPECT_EQ(media.Walk(), "");
  const std::string spriteWav = ReadFile(dir.File("movie_sprite7_stream.wav"));
  ASSERT_GE(spriteWav.size(), 44u);
  EXPECT_EQ(ReadWavFields(spriteWav), (WavFields{56, 16, 1, 1, 22050, 44100, 2, 16, 20}));
  EXPECT_EQ(WavSamples(spriteWav), (std::vector<std::int16_t>{1000, 1011, 993, 995, 993, 1000, 1011, 993, 995, 993}));
  const std::string movieWav = ReadFile(dir.File("movie_stream.wav"));
  ASSERT_EQ(movieWav.size(), 50u);
  EXPECT_EQ(ReadWavFields(movieWav), (WavFields{42, 16, 1, 2, 5512, 11024, 2, 8, 6}));
  EXPECT_EQ(movieWav.substr(44), std::string("\1\2\3\4\5\6"));
}

// Blocks before any head, and a second head of another format, are reported once
// and not written; the blocks before that head stay in the file.
TEST(MediaSounds, StreamWithoutOrChangingHead) {
  TempDir dir;
  MediaRun media(dir, SwfBytes()
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({9, 9}))
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({9, 9}))
                          .Tag(kSoundStreamHead2, StreamHead(0x02))
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({1, 2}))
                          .Tag(kSoundStreamHead2, StreamHead(0x02))
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({3, 4}))
                          .Tag(kSoundStreamHead2, StreamHead(0x2E))
                          .Tag(kSoundStreamBlock, SwfBytes().Raw({5, 6})));
  EXPECT_EQ(media.Walk(), std::string("corvanta: -m: SoundStreamBlock at pos 0: no SoundStreamHead before it on its "
                                      "timeline; not written\n") +
                              "corvanta: -m: SoundStreamHead at pos 32: a second stream format on the timeline; "
                              "its blocks are not written\n");
  EXPECT_EQ(ReadFile(dir.File("movie_stream.wav")).substr(44), std::string("\1\2\3\4"));
}

}  // namespace
}  // namespace corvanta::test
