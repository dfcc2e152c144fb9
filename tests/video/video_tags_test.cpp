// DefineVideoStream and VideoFrame in the extended mode: the document lines, and
// the FLV side file each stream's frames are appended to as they come.
#include "video/video_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "sidefiles/payload.h"
#include "support/movie_records.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"
#include "video/flv_file.h"

namespace corvanta::test {
namespace {

// A tag stream in the extended mode at 12 frames a second, side files in dir.
struct VideoRun {
  VideoRun(const TempDir& dir, const SwfBytes& tags) : run(tags) {
    run.cx.baseName = dir.File("movie");
    run.cx.extended = true;
    run.cx.frameRate = 0x0C00;
  }
  std::string Walk() {
    InterpretTagStream(run.cx);
    CloseVideoFiles(run.cx);
    return run.Xml();
  }
  TestRun run;
};

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(value >> (8 * i) & 0xFF);
  return s;
}

const std::string kFlvHeader = std::string("FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00", 13);

// The file header and the onMetaData tag (its bytes are FlvFile's test) of a
// stream in a movie of 12 frames a second.
std::string FlvStart(std::uint16_t numFrames, std::uint16_t width, std::uint16_t height, std::uint8_t codec) {
  const auto tag = FlvMetaDataTag({numFrames, width, height, 0x0C00, codec});
  return kFlvHeader + std::string(tag.begin(), tag.end());
}

// One FLV video tag: header, the byte of frame type and codec, any adjustment
// byte, the frame's data, then the tag's size.
std::string FlvVideoTag(std::uint32_t timestamp, std::uint8_t lead, const std::string& body) {
  const auto dataSize = static_cast<std::uint32_t>(1 + body.size());
  return std::string(1, '\x09') + BigEndian(dataSize, 3) + BigEndian(timestamp & 0xFFFFFF, 3) +
         static_cast<char>(timestamp >> 24) + std::string(3, '\0') + static_cast<char>(lead) + body +
         BigEndian(11 + dataSize, 4);
}

TEST(VideoTags, StreamAndFramesToOneFlvFile) {
  TempDir dir;
  const SwfBytes key = H263PictureHeader(0, 0).Append(Pattern(20, 1));
  const SwfBytes inter = H263PictureHeader(1, 1).Append(Pattern(7, 2));
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(5, 2, 320, 240, 2, true, 2))
      .Tag(61, VideoFrameBody(5, 0, key))
      .Tag(61, VideoFrameBody(5, 3, inter))
      .Tag(0, SwfBytes());
  VideoRun walk(dir, tags);
  EXPECT_TRUE(SameText(walk.Walk(), Lines({
                                        R"(<DefineVideoStream pos="0" size="10")",
                                        R"(    characterId="5")",
                                        R"(    numFrames="2")",
                                        R"(    width="320")",
                                        R"(    height="240")",
                                        R"(    deblocking="2")",
                                        R"(    smoothing="true")",
                                        R"(    codecId="H263")",
                                        "    flvFileName=\"" + dir.File("movie_v5.flv") + "\" />",
                                        R"(<VideoFrame pos="12" size="29")",
                                        R"(    streamId="5")",
                                        R"(    frameNum="0" />)",
                                        R"(<VideoFrame pos="43" size="16")",
                                        R"(    streamId="5")",
                                        R"(    frameNum="3" />)",
                                        R"(<End pos="61" size="0" />)",
                                    })));
  EXPECT_EQ(ReadFile(dir.File("movie_v5.flv")),
            FlvStart(2, 320, 240, 2) + FlvVideoTag(0, 0x12, Text(key)) + FlvVideoTag(250, 0x22, Text(inter)));
}

// VP6 frames get FLV's size adjustment byte; a codec no version defines is
// written as its number and its frames are copied as they are.
TEST(VideoTags, Vp6AdjustmentByteAndAnUnknownCodec) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(1, 1, 16, 16, 0, false, 4))
      .Tag(60, VideoStreamBody(2, 1, 16, 16, 0, false, 12))
      .Tag(61, VideoFrameBody(1, 0, SwfBytes().Raw({0x80, 1, 2})))
      .Tag(61, VideoFrameBody(2, 0, SwfBytes().Raw({7, 8})))
      .Tag(0, SwfBytes());
  VideoRun walk(dir, tags);
  const std::string xml = walk.Walk();
  EXPECT_NE(xml.find("    codecId=\"VP6\"\r\n"), std::string::npos);
  EXPECT_NE(xml.find("    codecId=\"12\"\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("movie_v1.flv")),
            FlvStart(1, 16, 16, 4) + FlvVideoTag(0, 0x24, std::string("\0\x80\x01\x02", 4)));
  EXPECT_EQ(ReadFile(dir.File("movie_v2.flv")), FlvStart(1, 16, 16, 12) + FlvVideoTag(0, 0x1C, "\x07\x08"));
}

// More streams take turns than files stay open: each file is closed and opened
// again for appending, and every stream's file holds all its frames in order.
TEST(VideoTags, InterleavedStreamsBeyondTheOpenFiles) {
  TempDir dir;
  constexpr int kStreams = static_cast<int>(kOpenVideoFiles) + 3;
  SwfBytes tags;
  for (int s = 1; s <= kStreams; ++s) tags.Tag(60, VideoStreamBody(static_cast<std::uint16_t>(s), 3, 8, 8, 0, false, 3));
  for (int f = 0; f < 3; ++f) {
    for (int s = 1; s <= kStreams; ++s) {
      tags.Tag(61, VideoFrameBody(static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(f),
                                  Pattern(5, static_cast<std::uint8_t>(s * 10 + f))));
    }
  }
  tags.Tag(0, SwfBytes());
  VideoRun walk(dir, tags);
  walk.Walk();
  for (int s = 1; s <= kStreams; ++s) {
    SCOPED_TRACE(s);
    std::string expected = FlvStart(3, 8, 8, 3);
    for (int f = 0; f < 3; ++f) {
      expected += FlvVideoTag(static_cast<std::uint32_t>(f) * 1000u / 12u, f == 0 ? 0x13 : 0x23,
                              Text(Pattern(5, static_cast<std::uint8_t>(s * 10 + f))));
    }
    EXPECT_EQ(ReadFile(dir.File("movie_v" + std::to_string(s) + ".flv")), expected);
  }
}

// Every stream declared has the file its element names: one that gets no frame
// (or only an empty one) holds the FLV header and onMetaData only; a frame of a
// stream never declared writes nothing.
TEST(VideoTags, AStreamWithoutFramesHasItsFileAFrameWithoutAStreamNone) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(1, 0, 8, 8, 0, false, 2))
      .Tag(61, VideoFrameBody(9, 0, Pattern(4)))
      .Tag(60, VideoStreamBody(3, 1, 8, 8, 0, false, 2))
      .Tag(61, VideoFrameBody(3, 0, SwfBytes()))
      .Tag(0, SwfBytes());
  VideoRun walk(dir, tags);
  const std::string xml = walk.Walk();
  EXPECT_NE(xml.find(R"(<VideoFrame pos="12" size="8")"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("movie_v1.flv")), FlvStart(0, 8, 8, 2));
  EXPECT_FALSE(FileExists(dir.File("movie_v9.flv")));
  EXPECT_EQ(ReadFile(dir.File("movie_v3.flv")), FlvStart(1, 8, 8, 2));
}

// A frame cut short by the end of the file: zeros fill it to the size its tag
// states, so that the FLV file stays well-formed.
TEST(VideoTags, FrameCutShortByTheEndOfTheFile) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(4, 1, 8, 8, 0, false, 3)).TagHeader(61, 304).U16(4).U16(0).Append(Pattern(100, 3));
  VideoRun walk(dir, tags);
  walk.Walk();
  EXPECT_EQ(ReadFile(dir.File("movie_v4.flv")),
            FlvStart(1, 8, 8, 3) + FlvVideoTag(0, 0x13, Text(Pattern(100, 3)) + std::string(200, '\0')));
}

// A stream whose file cannot be created is reported once; its frames are passed
// over and the walk goes on at each tag's end.
TEST(VideoTags, AFileThatCannotBeCreatedIsReportedOnce) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(2, 2, 8, 8, 0, false, 3))
      .Tag(61, VideoFrameBody(2, 0, Pattern(6)))
      .Tag(61, VideoFrameBody(2, 1, Pattern(6)))
      .Tag(9, SwfBytes().Raw({1, 2, 3}))
      .Tag(0, SwfBytes());
  VideoRun walk(dir, tags);
  walk.run.cx.baseName = dir.File("no/such/movie");
  const std::string xml = walk.Walk();
  EXPECT_EQ(walk.run.ConsoleOut(),
            Lines({"IOResult = 2, Unable to save binary data \"" + dir.File("no/such/movie_v2.flv") + "\""}));
  EXPECT_NE(xml.find(R"(<SetBackgroundColor pos="36" size="3")"), std::string::npos) << xml;
}

// The classic document passes over both tags and writes no side file.
TEST(VideoTags, ClassicDocumentUnchanged) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(60, VideoStreamBody(5, 1, 8, 8, 0, false, 2)).Tag(61, VideoFrameBody(5, 0, Pattern(9))).Tag(0, SwfBytes());
  TestRun run(tags);
  run.cx.baseName = dir.File("movie");
  InterpretTagStream(run.cx);
  CloseVideoFiles(run.cx);
  EXPECT_EQ(run.Xml(), "");
  EXPECT_FALSE(FileExists(dir.File("movie_v5.flv")));
}

}  // namespace
}  // namespace corvanta::test
