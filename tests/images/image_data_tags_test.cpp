// DefineBitsJPEG4 and DefineBinaryData in the extended mode: their fields, and
// their payloads in side files numbered as the classic side files are.
#include "images/image_data_tags.h"

#include <gtest/gtest.h>

#include "sidefiles/payload.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

std::string WalkExtended(TestRun& run, const TempDir& dir) {
  run.cx.baseName = dir.File("movie");
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  return run.Xml();
}

// The JPEG4 payload (the body after the identifier, as for DefineBitsJpeg3) takes
// the next bitmap number after a
// DefineBitsJpeg3; binary data count on their own from 0.
TEST(ImageDataTags, Jpeg4AndBinaryDataSideFiles) {
  TempDir dir;
  const SwfBytes image = Pattern(40, 1);
  const SwfBytes data = Pattern(70, 2);
  SwfBytes tags;
  tags.Tag(35, SwfBytes().U16(1).U32(2).Raw({0xFF, 0xD8}))
      .Tag(90, SwfBytes().U16(2).U32(36).U16(0x0140).Append(image))
      .Tag(87, SwfBytes().U16(3).U32(0).Append(data))
      .Tag(87, SwfBytes().U16(4).U32(0))
      .Tag(0, SwfBytes());
  TestRun run(tags);
  EXPECT_TRUE(SameText(WalkExtended(run, dir), Lines({
                                                   R"(<DefineBitsJpeg3 pos="0" size="8")",
                                                   R"(    bitmapId="1")",
                                                   R"(    alphaDataOffset="2")",
                                                   "    JpegFileName=\"" + dir.File("movie_0.jpx") + "\" />",
                                                   R"(<DefineBitsJPEG4 pos="10" size="48")",
                                                   R"(    characterId="2")",
                                                   R"(    alphaDataOffset="36")",
                                                   R"(    deblockParam="1.25")",
                                                   "    jpegFileName=\"" + dir.File("movie_1.jpx") + "\" />",
                                                   R"(<DefineBinaryData pos="60" size="76")",
                                                   R"(    tag="3")",
                                                   "    binaryFileName=\"" + dir.File("movie_0.bin") + "\" />",
                                                   R"(<DefineBinaryData pos="142" size="6")",
                                                   R"(    tag="4")",
                                                   "    binaryFileName=\"" + dir.File("movie_1.bin") + "\" />",
                                                   R"(<End pos="150" size="0" />)",
                                               })));
  EXPECT_EQ(ReadFile(dir.File("movie_1.jpx")), Text(SwfBytes().U32(36).U16(0x0140).Append(image)));
  EXPECT_EQ(ReadFile(dir.File("movie_0.bin")), Text(data));
  EXPECT_TRUE(FileExists(dir.File("movie_1.bin")));
  EXPECT_EQ(ReadFile(dir.File("movie_1.bin")), "");
  EXPECT_EQ(run.cx.bitmapCount, 2u);
  EXPECT_EQ(run.cx.binaryCount, 2u);
}

// A body shorter than its fields: the missing fields read as zeros and the side
// file is empty; the next tag is intact.
TEST(ImageDataTags, ShortBodies) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(90, SwfBytes().U16(7)).Tag(87, SwfBytes().U8(9)).Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(0, SwfBytes());
  TestRun run(tags);
  const std::string xml = WalkExtended(run, dir);
  EXPECT_NE(xml.find(Lines({R"(<DefineBitsJPEG4 pos="0" size="2")", R"(    characterId="7")",
                            R"(    alphaDataOffset="0")", R"(    deblockParam="0")"})),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(Lines({R"(<DefineBinaryData pos="4" size="1")", R"(    tag="9")"})), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<SetBackgroundColor pos="7" size="3")"), std::string::npos) << xml;
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), "");
  EXPECT_EQ(ReadFile(dir.File("movie_0.bin")), "");
}

// The picture's size as its frame header gives it, read as the image bytes pass
// (not from the alpha data after them); the side file is the payload as stored.
TEST(ImageDataTags, Jpeg4SizeFromItsFrameHeader) {
  TempDir dir;
  const SwfBytes jpeg = SwfBytes().Raw({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC2, 0x00, 0x0B,
                                        0x08, 0x01, 0x2C, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9});
  const SwfBytes alphaLike = SwfBytes().Raw({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x09, 0x00, 0x09});
  SwfBytes tags;
  tags.Tag(90, SwfBytes().U16(2).U32(static_cast<std::uint32_t>(jpeg.size())).U16(0).Append(jpeg))
      .Tag(90, SwfBytes().U16(3).U32(2).U16(0).Raw({0xFF, 0xD8}).Append(alphaLike))
      .Tag(0, SwfBytes());
  TestRun run(tags);
  const std::string xml = WalkExtended(run, dir);
  EXPECT_NE(xml.find(Lines({R"(    deblockParam="0")", R"(    bitmapWidth="640")", R"(    bitmapHeight="300")",
                            "    jpegFileName=\"" + dir.File("movie_0.jpx") + "\" />"})),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(Lines({R"(    characterId="3")", R"(    alphaDataOffset="2")", R"(    deblockParam="0")",
                            "    jpegFileName=\"" + dir.File("movie_1.jpx") + "\" />"})),
            std::string::npos)
      << xml;
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), Text(SwfBytes().U32(static_cast<std::uint32_t>(jpeg.size())).U16(0).Append(jpeg)));
}

}  // namespace
}  // namespace corvanta::test
