// Pictures as standard files: each JPEG form and quirk, and every lossless format
// and depth, with the pixels of the written file checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "media/jpeg_stream.h"
#include "media/media_test_run.h"
#include "sidefiles/payload.h"
#include "support/media_records.h"

namespace corvanta::test {
namespace {

constexpr std::uint16_t kDefineBits = 6;
constexpr std::uint16_t kJpegTables = 8;
constexpr std::uint16_t kDefineBitsLossless = 20;
constexpr std::uint16_t kDefineBitsJpeg2 = 21;
constexpr std::uint16_t kDefineBitsJpeg3 = 35;
constexpr std::uint16_t kDefineBitsLossless2 = 36;

using Rgba = std::vector<std::uint8_t>;

struct PictureCase {
  std::string name;
  SwfBytes tags;
  std::string file;        // the media file written; empty when none must be
  bool alphaChannel = false;
  std::uint32_t x = 0, y = 0;
  Rgba pixel;              // expected at (x, y)
  int tolerance = 0;       // per component (JPEG is lossy)
  std::string message;     // a piece of the console text; empty: nothing on it
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const SwfBytes kJpeg = SolidJpeg(8, 8, 200, 40, 90);
const JpegParts kParts = SplitJpeg(kJpeg);
const Rgba kJpegPixel = {200, 40, 90, 255};

SwfBytes Jpeg3(const SwfBytes& image, const SwfBytes& alpha) {
  return SwfBytes().U16(1).U32(static_cast<std::uint32_t>(image.size())).Append(image).Append(alpha);
}

SwfBytes WithLastByte(SwfBytes data, std::uint8_t last) {
  data.bytes.back() = last;
  return data;
}

std::vector<PictureCase> Cases() {
  const SwfBytes gif = SwfBytes().Chars("GIF89a").Raw({1, 0, 1, 0, 0, 0, 0, 0x3B});
  return {
      {"Jpeg2Whole", SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(kJpeg)), "movie_0.jpg", false, 3, 3,
       kJpegPixel, 4, ""},
      {"Jpeg2LeadingEndStartPair",
       SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Raw({0xFF, 0xD9, 0xFF, 0xD8}).Append(kJpeg)),
       "movie_0.jpg", false, 3, 3, kJpegPixel, 4, ""},
      {"Jpeg2TablesThenSecondStartOfImage",
       SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(kParts.tables).Append(kParts.image)),
       "movie_0.jpg", false, 7, 7, kJpegPixel, 4, ""},
      {"DefineBitsWithJpegTables",
       SwfBytes().Tag(kJpegTables, kParts.tables).Tag(kDefineBits, SwfBytes().U16(1).Append(kParts.image)),
       "movie_0.jpg", false, 0, 0, kJpegPixel, 4, ""},
      {"DefineBitsWithoutJpegTables", SwfBytes().Tag(kDefineBits, SwfBytes().U16(1).Append(kParts.image), true),
       "", false, 0, 0, {}, 0, "corvanta: -m: DefineBits at pos 0: not converted: the JPEG data does not decode"},
      {"Jpeg3AlphaPlane", SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, Zlib(SwfBytes().Fill(64, 0x80)))),
       "movie_0.png", true, 5, 2, {200, 40, 90, 128}, 4, ""},
      {"Jpeg3WithoutAlphaStaysJpeg", SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, SwfBytes())), "movie_0.jpg",
       false, 1, 1, kJpegPixel, 4, ""},
      {"Jpeg3AlphaPlaneShort", SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, Zlib(SwfBytes().Fill(20, 0x80)))), "",
       false, 0, 0, {}, 0, "DefineBitsJpeg3 at pos 0: not converted: alpha plane: the zlib data ends early at row 2 of 8"},
      // Rows past the picture and a wrong check value after the last row are not read.
      {"Jpeg3AlphaPlaneLonger", SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, Zlib(SwfBytes().Fill(100, 0x40)))),
       "movie_0.png", true, 7, 7, {200, 40, 90, 64}, 4, ""},
      {"Jpeg3AlphaPlaneWrongCheckValue",
       SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, WithLastByte(Zlib(SwfBytes().Fill(64, 0x30)), 0x55))),
       "movie_0.png", true, 0, 7, {200, 40, 90, 48}, 4, ""},
      {"Jpeg3AlphaPlaneDamaged",
       SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(kJpeg, SwfBytes().Raw({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}))), "",
       false, 0, 0, {}, 0, "DefineBitsJpeg3 at pos 0: not converted: alpha plane: damaged zlib data ("},
      {"PngInJpeg2", SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(TinyPng(9, 8, 7, 6))),
       "movie_0.png", true, 0, 0, {9, 8, 7, 6}, 0, ""},
      {"PngInJpeg3", SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(TinyPng(1, 2, 3, 4), Zlib(SwfBytes().U8(0)))),
       "movie_0.png", true, 0, 0, {1, 2, 3, 4}, 0, ""},
      {"GifInJpeg2", SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(gif)), "movie_0.gif", false, 0, 0,
       {}, 0, ""},
      // Colour-mapped, 5 x 2: each row of indices padded to 8 bytes.
      {"Lossless8BitColourMapped",
       SwfBytes().Tag(kDefineBitsLossless,
                      SwfBytes().U16(1).Append(BitmapData(3, 5, 2,
                                                          SwfBytes()
                                                              .Raw({10, 20, 30, 200, 100, 50})
                                                              .Raw({0, 1, 0, 1, 1, 0, 0, 0})
                                                              .Raw({1, 0, 0, 0, 0, 0, 0, 0}),
                                                          2))),
       "movie_0.png", false, 0, 1, {200, 100, 50, 255}, 0, ""},
      // 15-bit: 0 11111 00000 10000, then two bytes of row padding.
      {"Lossless15Bit",
       SwfBytes().Tag(kDefineBitsLossless,
                      SwfBytes().U16(1).Append(BitmapData(4, 1, 1, SwfBytes().Raw({0x7C, 0x10, 0, 0})))),
       "movie_0.png", false, 0, 0, {255, 0, 132, 255}, 0, ""},
      {"Lossless24Bit",
       SwfBytes().Tag(kDefineBitsLossless, SwfBytes().U16(1).Append(BitmapData(
                                               5, 2, 1, SwfBytes().Raw({0xFF, 1, 2, 3, 0, 250, 251, 252})))),
       "movie_0.png", false, 1, 0, {250, 251, 252, 255}, 0, ""},
      // Premultiplied colours: 50 and 25 at alpha 128 are 100 and 50.
      {"Lossless2ColourMappedAlpha",
       SwfBytes().Tag(kDefineBitsLossless2,
                      SwfBytes().U16(1).Append(BitmapData(
                          3, 2, 1, SwfBytes().Raw({50, 25, 0, 128, 0, 0, 0, 0}).Raw({0, 1, 0, 0}), 2))),
       "movie_0.png", true, 0, 0, {100, 50, 0, 128}, 0, ""},
      {"Lossless2ArgbAlpha",
       SwfBytes().Tag(kDefineBitsLossless2, SwfBytes().U16(1).Append(BitmapData(
                                                5, 2, 1, SwfBytes().Raw({128, 64, 32, 0, 255, 10, 20, 30})))),
       "movie_0.png", true, 0, 0, {128, 64, 0, 128}, 0, ""},
      {"Lossless2ArgbOpaquePixel",
       SwfBytes().Tag(kDefineBitsLossless2, SwfBytes().U16(1).Append(BitmapData(
                                                5, 2, 1, SwfBytes().Raw({128, 64, 32, 0, 255, 10, 20, 30})))),
       "movie_0.png", true, 1, 0, {10, 20, 30, 255}, 0, ""},
      {"LosslessPixelsCutShort",
       SwfBytes().Tag(kDefineBitsLossless,
                      SwfBytes().U16(1).Append(BitmapData(5, 4, 4, SwfBytes().Fill(40, 7)))),
       "", false, 0, 0, {}, 0,
       "DefineBitsLossless at pos 0: not converted: pixels: the zlib data ends early at row 2 of 4"},
      {"LosslessUnknownFormat",
       SwfBytes().Tag(kDefineBitsLossless2, SwfBytes().U16(1).Append(BitmapData(6, 1, 1, SwfBytes().Fill(4, 0)))),
       "", false, 0, 0, {}, 0, "DefineBitsLossless2 at pos 0: not converted: bitmap format 6 is none the format defines"},
      {"LosslessOverThePixelLimit",
       SwfBytes().Tag(kDefineBitsLossless, SwfBytes().U16(1).Append(BitmapData(5, 0xFFFF, 0xFFFF, SwfBytes()))),
       "", false, 0, 0, {}, 0, "65535 x 65535 pixels is over the limit of 67108864 pixels"},
  };
}

class MediaPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MediaPictures, WritesTheDecodedPicture) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  const PictureCase& c = GetParam();
  TempDir dir;
  MediaRun media(dir, c.tags);
  const std::string console = media.Walk();
  if (c.message.empty()) {
    EXPECT_EQ(console, "");
  } else {
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
  }
  for (const char* ext : {".jpg", ".png", ".gif"}) {
    const std::string name = std::string("movie_0") + ext;
    EXPECT_EQ(FileExists(dir.File(name)), name == c.file) << name;
  }
  if (c.file.empty() || c.pixel.empty()) return;
  const bool png = c.file.ends_with(".png");
  const Picture picture = png ? ReadPng(dir.File(c.file)) : ReadJpeg(dir.File(c.file));
  ASSERT_GT(picture.width, c.x);
  ASSERT_GT(picture.height, c.y);
  if (png) {
    EXPECT_EQ(picture.alphaChannel, c.alphaChannel);
  }
  const Rgba got = picture.Pixel(c.x, c.y);
  ASSERT_EQ(got.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_LE(std::abs(int(got[i]) - int(c.pixel[i])), c.tolerance) << "component " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, MediaPictures, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& row) { return row.param.name; });

// The cleaned JPEG has one start-of-image and one end-of-image marker, at its ends.
TEST(MediaPictures, JpegMarkersOnlyAtTheEnds) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  TempDir dir;
  MediaRun media(dir, SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes()
                                                           .U16(1)
                                                           .Raw({0xFF, 0xD9, 0xFF, 0xD8})
                                                           .Append(kParts.tables)
                                                           .Append(kParts.image)));
  EXPECT_EQ(media.Walk(), "");
  const std::string jpg = ReadFile(dir.File("movie_0.jpg"));
  ASSERT_GE(jpg.size(), 4u);
  EXPECT_EQ(jpg.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(jpg.substr(jpg.size() - 2), "\xFF\xD9");
  EXPECT_EQ(jpg.find("\xFF\xD8", 2), std::string::npos);
  EXPECT_EQ(jpg.find("\xFF\xD9"), jpg.size() - 2);
}

// The embedded PNG and GIF data are written as the movie holds them, and the
// side file stays the exact payload.
TEST(MediaPictures, PngAndGifDataAsTheyAre) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  TempDir dir;
  const SwfBytes png = TinyPng(1, 2, 3, 4);
  const SwfBytes gif = SwfBytes().Chars("GIF87a").Fill(10, 0);
  MediaRun media(dir, SwfBytes()
                          .Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(png))
                          .Tag(kDefineBitsJpeg3, Jpeg3(gif, SwfBytes())));
  EXPECT_EQ(media.Walk(), "");
  EXPECT_EQ(ReadFile(dir.File("movie_0.png")), Text(png));
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), Text(png));
  EXPECT_EQ(ReadFile(dir.File("movie_1.gif")), Text(gif));
}

// Hands a payload to a picture's converter as the copy to its side file does,
// in pieces of three bytes, and takes up its outcome (the file, or the line).
void ConvertPicture(RunContext& cx, const TagHeader& tag, PictureForm form, const std::string& sideFileName,
                    const std::vector<std::uint8_t>& payload) {
  PictureMedia picture(cx, tag, form, sideFileName);
  const PayloadSink sink = picture.Sink();
  for (std::size_t at = 0; at < payload.size(); at += 3) sink(payload.data() + at, std::min<std::size_t>(3, payload.size() - at));
  picture.Finish();
  SettleMediaPictures(*cx.mediaFiles);
}

// DefineBitsJPEG4 (an extended-mode tag) hands its payload over the same way:
// the deblocking parameter after the alpha offset is passed over.
TEST(MediaPictures, Jpeg4AlphaPlaneAfterTheDeblockingParameter) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  TempDir dir;
  TestRun run(SwfBytes{});
  MediaFiles media(run.cx.console.err);
  run.cx.media = true;
  run.cx.mediaFiles = &media;
  const SwfBytes body = SwfBytes()
                            .U32(static_cast<std::uint32_t>(kJpeg.size()))
                            .U16(0x0100)
                            .Append(kJpeg)
                            .Append(Zlib(SwfBytes().Fill(64, 0x40)));
  TagHeader tag;
  tag.tagStart = 77;
  ConvertPicture(run.cx, tag, PictureForm::kJpegAlphaDeblock, dir.File("movie_0.jpx"), body.bytes);
  EXPECT_EQ(run.ConsoleOut(), "");
  const Picture picture = ReadPng(dir.File("movie_0.png"));
  EXPECT_TRUE(picture.alphaChannel);
  const Rgba pixel = picture.Pixel(7, 7);
  ASSERT_EQ(pixel.size(), 4u);
  EXPECT_EQ(pixel[3], 0x40);
  EXPECT_LE(std::abs(int(pixel[1]) - 40), 4);
  // Cut inside its header it is reported by the tag's name and position.
  ConvertPicture(run.cx, tag, PictureForm::kJpegAlphaDeblock, dir.File("movie_1.jpx"), {1, 2, 3, 4, 5});
  EXPECT_EQ(run.ConsoleOut(), "corvanta: -m: DefineBitsJPEG4 at pos 77: not converted: the body ends inside its alpha offset\n");
}

// The limits of one picture, past which it gets one line and no file and the
// run goes on: the scans of a progressive JPEG (the library's progress monitor
// stops the 101st), the memory its decoding takes (8192 x 8192 at 4:4:4 would
// need 400 MB of coefficients), and the data held for a picture decoded beside
// its alpha plane. A progressive JPEG within the limits converts. Each is a
// DefineBitsJpeg2 but the held one (a DefineBitsJpeg3), followed by a lossless
// bitmap that must still convert.
TEST(MediaPictures, LimitsOfOnePicture) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  struct Case {
    const char* name;
    SwfBytes tag;
    const char* message;  // empty: converted
  };
  const SwfBytes manyScans = ProgressiveJpeg(16, 16, 40);  // 121 scans
  const Case cases[] = {
      {"ProgressiveWithinTheLimits", SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(ProgressiveJpeg(16, 16, 20))),
       ""},
      {"TooManyScans", SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(manyScans)),
       "DefineBitsJpeg2 at pos 0: not converted: the JPEG data does not decode (it has more than 100 scans, the "
       "limit for one picture)"},
      {"TooMuchMemory",
       SwfBytes().Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(WithFrameSize(ProgressiveJpeg(16, 16, 2), 8192, 8192))),
       "DefineBitsJpeg2 at pos 0: not converted: the JPEG data does not decode (decoding it needs more than 64 MiB, "
       "the limit for one picture)"},
      {"TooMuchHeld",
       SwfBytes().Tag(kDefineBitsJpeg3, Jpeg3(SwfBytes().Fill((64u << 20) + 1, 0xFF), Zlib(SwfBytes().U8(0))), true),
       "DefineBitsJpeg3 at pos 0: not converted: its data is over 64 MiB, the limit held for one picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MediaRun media(dir, SwfBytes(c.tag).Tag(kDefineBitsLossless, SwfBytes().U16(2).Append(BitmapData(
                                                                      5, 1, 1, SwfBytes().Raw({255, 1, 2, 3})))));
    const std::string console = media.Walk();
    EXPECT_TRUE(FileExists(dir.File("movie_1.png")));
    if (*c.message == '\0') {
      EXPECT_EQ(console, "");
      const Picture picture = ReadJpeg(dir.File("movie_0.jpg"));
      EXPECT_EQ(picture.width, 16u);
      continue;
    }
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    for (const char* ext : {".jpg", ".png"}) EXPECT_FALSE(FileExists(dir.File(std::string("movie_0") + ext))) << ext;
  }
}

// A JPEG held whole nowhere: DefineBitsJpeg2 data given a few bytes at a time
// (markers, lengths and stuffed bytes cut anywhere) gives the same .jpg as given
// whole.
TEST(MediaPictures, JpegJoinedAsItComes) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  TempDir dir;
  TestRun run(SwfBytes{});
  MediaFiles media(run.cx.console.err);
  run.cx.media = true;
  run.cx.mediaFiles = &media;
  const SwfBytes image = SwfBytes().Raw({0xFF, 0xD9, 0xFF, 0xD8}).Append(ProgressiveJpeg(24, 8, 3)).Raw({1, 2});
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(JoinJpegSegments({}, image.bytes, whole));
  TagHeader tag;
  ConvertPicture(run.cx, tag, PictureForm::kJpeg, dir.File("movie_0.jpx"), image.bytes);
  EXPECT_EQ(run.ConsoleOut(), "");
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpg")), std::string(whole.begin(), whole.end()));
}

// Pictures are converted beside the pass, more of them at a time than are
// held in flight: their files, their lines and the sounds' lines still come in
// the order of the movie, and the run's list of files is the order a picture
// converted at its tag would give.
TEST(MediaPictures, ConvertedBesideThePassInTheMoviesOrder) {
  if (!CanWriteMedia()) GTEST_SKIP() << "built without libjpeg-turbo and libpng";
  constexpr std::uint16_t kDefineSound = 14;
  TempDir dir;
  SwfBytes tags;
  std::vector<std::string> files;  // expected, in order
  std::vector<std::string> lines;  // expected pieces of the console, in order
  std::uint32_t bitmaps = 0, sounds = 0;
  for (int i = 0; i < 48; ++i) {
    const std::string bitmap = "movie_" + std::to_string(bitmaps);
    switch (i % 4) {
      case 0:  // a JPEG, its file
        tags.Tag(kDefineBitsJpeg2, SwfBytes().U16(1).Append(kJpeg));
        files.insert(files.end(), {bitmap + ".jpx", bitmap + ".jpg"});
        ++bitmaps;
        break;
      case 1:  // a JPEG without its tables: a line, no file
        lines.push_back("DefineBits at pos " + std::to_string(tags.size()) + ": not converted");
        tags.Tag(kDefineBits, SwfBytes().U16(1).Append(kParts.image), true);
        files.push_back(bitmap + ".jpx");
        ++bitmaps;
        break;
      case 2:  // a sound kept as it is, with its line
        lines.push_back("DefineSound at pos " + std::to_string(tags.size()) + ": Nellymoser sound");
        tags.Tag(kDefineSound, SwfBytes().U16(4).U8(0x62).U32(1).Fill(8, 2));
        files.push_back("movie_" + std::to_string(sounds++) + ".snd");
        break;
      default:  // a lossless bitmap, its file
        tags.Tag(kDefineBitsLossless, SwfBytes().U16(1).Append(BitmapData(4, 1, 1, SwfBytes().Raw({0x7C, 0x10, 0, 0}))));
        files.insert(files.end(), {bitmap + ".jpx", bitmap + ".png"});
        ++bitmaps;
        break;
    }
  }
  MediaRun media(dir, tags);
  WrittenFiles written;
  media.run.cx.writtenFiles = &written;
  const std::string console = media.Walk();
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = console.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after byte " << at << " of\n" << console;
    at = found + line.size();
  }
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), static_cast<std::ptrdiff_t>(lines.size())) << console;
  std::vector<std::string> names;
  for (const std::string& name : written.names) {
    if (!name.empty()) names.push_back(name.substr(name.rfind('/') + 1));
  }
  EXPECT_EQ(names, files);
  EXPECT_EQ(ReadFile(dir.File("movie_33.jpg")), ReadFile(dir.File("movie_0.jpg")));
  EXPECT_TRUE(FileExists(dir.File("movie_35.png")));
}

}  // namespace
}  // namespace corvanta::test
