#include "images/bitmap_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sidefiles/payload.h"
#include "support/media_records.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// Interprets a tag stream with side files named after dir/base.
struct BitmapRun {
  BitmapRun(const TempDir& dir, const SwfBytes& tags, const std::string& base = "movie") : run(tags) {
    run.cx.baseName = dir.File(base);
  }
  std::string Walk() {
    InterpretTagStream(run.cx);
    return run.Xml();
  }
  TestRun run;
};

// A DefineBitsJpeg2 tag at offset 120 with a body of 300 bytes and identifier 3.
TEST(BitmapTags, DefineBitsJpeg2Example) {
  TempDir dir;
  const SwfBytes jpeg = Pattern(298, 1);
  TestRun run(SwfBytes().Fill(120, 0xEE).Tag(21, SwfBytes().U16(3).Append(jpeg)).Tag(1, SwfBytes()).Fill(3, 0));
  run.cx.baseName = dir.File("movie");
  SkipBytes(run.cx.in, 120);
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineBitsJpeg2 pos="120" size="300")",
                                      R"(    bitmapId="3")",
                                      "    JpegFileName=\"" + dir.File("movie_0.jpx") + "\" />",
                                  })));
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), Text(jpeg));
  EXPECT_EQ(run.cx.lastId, 3);
  EXPECT_EQ(run.cx.bitmapCount, 1u);
  EXPECT_EQ(run.cx.in.filePos, 426);  // 120 + 6 header bytes + 300: nothing left to skip
  run.InterpretNextTag();
  EXPECT_NE(run.Xml().find(R"(<ShowFrame pos="426" />)"), std::string::npos);
}

// Every bitmap tag type with its own literals, sharing one counter; JPEG tables
// take no part in it, and an identifier-only body gives an empty file.
TEST(BitmapTags, EveryTypeSharesOneCounter) {
  TempDir dir;
  SwfBytes tags;
  tags.Tag(6, SwfBytes().U16(1).Append(Pattern(10, 1)))
      .Tag(8, Pattern(5, 2))
      .Tag(20, SwfBytes().U16(2).Append(Pattern(70, 3)))
      .Tag(35, SwfBytes().U16(0xFFFF).Append(Pattern(4, 4)))
      .Tag(36, SwfBytes().U16(4).Append(Pattern(3, 5)))
      .Tag(6, SwfBytes().U16(5))
      .Tag(21, SwfBytes().U16(6).Append(Pattern(1, 6)))
      .Tag(0, SwfBytes());
  BitmapRun walk(dir, tags);
  const auto jpx = [&dir](int n) { return dir.File("movie_" + std::to_string(n) + ".jpx"); };
  EXPECT_TRUE(SameText(walk.Walk(), Lines({
                                        R"(<DefineBits    pos="0" size="12")",
                                        R"(    bitmapId="1")",
                                        "    JpegBitsFileName=\"" + jpx(0) + "\" />",
                                        R"(<JpegTables   pos="14" size="5")",
                                        "    JpegTablesFileName=\"" + dir.File("movie.tbl") + "\" />",
                                        R"(<DefineBitsLossless pos="21" size="72")",
                                        R"(    bitmapId="2")",
                                        "    bitmapFileName=\"" + jpx(1) + "\" />",
                                        R"(<DefineBitsJpeg3 pos="99" size="6")",
                                        R"(    bitmapId="-1")",
                                        "    JpegFileName=\"" + jpx(2) + "\" />",
                                        R"(<DefineBitsLossless2 pos="107" size="5")",
                                        R"(    bitMapId="4")",
                                        "    bitmapFileName=\"" + jpx(3) + "\" />",
                                        R"(<DefineBits    pos="114" size="2")",
                                        R"(    bitmapId="5")",
                                        "    JpegBitsFileName=\"" + jpx(4) + "\" />",
                                        R"(<DefineBitsJpeg2 pos="118" size="3")",
                                        R"(    bitmapId="6")",
                                        "    JpegFileName=\"" + jpx(5) + "\" />",
                                    })));
  EXPECT_EQ(ReadFile(jpx(0)), Text(Pattern(10, 1)));
  EXPECT_EQ(ReadFile(dir.File("movie.tbl")), Text(Pattern(5, 2)));
  EXPECT_EQ(ReadFile(jpx(1)), Text(Pattern(70, 3)));
  EXPECT_EQ(ReadFile(jpx(2)), Text(Pattern(4, 4)));
  EXPECT_EQ(ReadFile(jpx(3)), Text(Pattern(3, 5)));
  EXPECT_TRUE(FileExists(jpx(4)));
  EXPECT_EQ(ReadFile(jpx(4)), "");
  EXPECT_EQ(ReadFile(jpx(5)), Text(Pattern(1, 6)));
  EXPECT_EQ(walk.run.cx.bitmapCount, 6u);
  EXPECT_EQ(walk.run.cx.lastId, 6);
}

// The 257th bitmap of a run gets a name of its own instead of replacing the first.
TEST(BitmapTags, CounterDoesNotWrapAfter255) {
  TempDir dir;
  SwfBytes tags;
  for (int i = 0; i < 257; ++i) tags.Tag(6, SwfBytes().U16(1).U16(static_cast<std::uint16_t>(i)));
  BitmapRun walk(dir, tags);
  const std::string xml = walk.Walk();
  EXPECT_NE(xml.find("    JpegBitsFileName=\"" + dir.File("movie_256.jpx") + "\" />\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), Text(SwfBytes().U16(0)));
  EXPECT_EQ(ReadFile(dir.File("movie_255.jpx")), Text(SwfBytes().U16(255)));
  EXPECT_EQ(ReadFile(dir.File("movie_256.jpx")), Text(SwfBytes().U16(256)));
  EXPECT_EQ(walk.run.cx.bitmapCount, 257u);
}

// The second and later JPEG tables of a run are numbered from 1.
TEST(BitmapTags, LaterJpegTablesGetNumberedNames) {
  TempDir dir;
  BitmapRun walk(dir, SwfBytes().Tag(8, Pattern(4, 1)).Tag(8, Pattern(6, 2)).Tag(8, SwfBytes()));
  EXPECT_TRUE(SameText(walk.Walk(), Lines({
                                        R"(<JpegTables   pos="0" size="4")",
                                        "    JpegTablesFileName=\"" + dir.File("movie.tbl") + "\" />",
                                        R"(<JpegTables   pos="6" size="6")",
                                        "    JpegTablesFileName=\"" + dir.File("movie_1.tbl") + "\" />",
                                        R"(<JpegTables   pos="14" size="0")",
                                        "    JpegTablesFileName=\"" + dir.File("movie_2.tbl") + "\" />",
                                    })));
  EXPECT_EQ(ReadFile(dir.File("movie.tbl")), Text(Pattern(4, 1)));
  EXPECT_EQ(ReadFile(dir.File("movie_1.tbl")), Text(Pattern(6, 2)));
  EXPECT_TRUE(FileExists(dir.File("movie_2.tbl")));
  EXPECT_EQ(ReadFile(dir.File("movie_2.tbl")), "");
  EXPECT_EQ(walk.run.cx.bitmapCount, 0u);
}

// An input named clip.wav.swf: ".wav" in the base name gives no header.
TEST(BitmapTags, WavInTheBaseNameGivesNoHeader) {
  TempDir dir;
  BitmapRun walk(dir, SwfBytes().Tag(20, SwfBytes().U16(1).Append(Pattern(9))).Tag(8, Pattern(3)), "clip.wav");
  walk.Walk();
  EXPECT_EQ(ReadFile(dir.File("clip.wav_0.jpx")), Text(Pattern(9)));
  EXPECT_EQ(ReadFile(dir.File("clip.wav.tbl")), Text(Pattern(3)));
}

// The counter advances and the element stays the same when the file cannot be
// created; the unread body is skipped and the next tag decodes as usual.
TEST(BitmapTags, SideFileThatCannotBeCreated) {
  SwfBytes tags;
  tags.Tag(21, SwfBytes().U16(7).Append(Pattern(80))).Tag(6, SwfBytes().U16(8).Append(Pattern(2))).Tag(1, SwfBytes());
  tags.Fill(3, 0);
  TempDir freeDir;
  BitmapRun free(freeDir, tags);
  const std::string expected = free.Walk();
  TempDir blockedDir;
  ASSERT_EQ(mkdir(blockedDir.File("movie_0.jpx").c_str(), 0755), 0);
  BitmapRun blocked(blockedDir, tags);
  std::string xml = blocked.Walk();
  // The document differs only in the directory part of the names.
  for (std::size_t at; (at = xml.find(blockedDir.path())) != std::string::npos;) {
    xml.replace(at, blockedDir.path().size(), freeDir.path());
  }
  EXPECT_TRUE(SameText(xml, expected));
  EXPECT_EQ(blocked.run.ConsoleOut(),
            "IOResult = 21, Unable to save binary data \"" + blockedDir.File("movie_0.jpx") + "\"\r\n");
  EXPECT_EQ(ReadFile(blockedDir.File("movie_1.jpx")), Text(Pattern(2)));
  EXPECT_EQ(blocked.run.cx.bitmapCount, 2u);
  EXPECT_EQ(blocked.run.cx.in.filePos, free.run.cx.in.filePos);
}


// Under -x the bitmap elements add what the payload gives of itself: a lossless
// bitmap's format, size and colour-table size, a DefineBitsJpeg3's alpha-data
// offset, and the size a JPEG (its frame marker, after any other segments), PNG
// or GIF gives in its header. The side files keep the whole payload.
TEST(BitmapTags, ExtendedFieldsFromThePayload) {
  const SwfBytes jpeg = SolidJpeg(33, 17, 200, 10, 10);
  // An application segment of 300 bytes and a fill byte before the rest of the JPEG.
  SwfBytes withApp = SwfBytes().Raw({0xFF, 0xD8, 0xFF, 0xE1, 0x01, 0x2E}).Fill(300, 0xAB).U8(0xFF);
  for (std::size_t i = 2; i < jpeg.size(); ++i) withApp.U8(jpeg.bytes[i]);
  const SwfBytes gif = SwfBytes().Chars("GIF89a").U16(640).U16(480).Raw({0, 0, 0});
  const SwfBytes lossless = BitmapData(3, 7, 5, SwfBytes().Fill(3 * 2 + 8 * 5, 1), 2);
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes payload;  // after the identifier
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"lossless, colour-mapped", 20, lossless,
       {R"(    bitmapFormat="3")", R"(    bitmapWidth="7")", R"(    bitmapHeight="5")", R"(    bitmapColorTableSize="1")"}},
      {"JPEG after an application segment and a fill byte", 21, withApp,
       {R"(    bitmapWidth="33")", R"(    bitmapHeight="17")"}},
      {"erroneous header before the JPEG", 21, SwfBytes().Raw({0xFF, 0xD9}).Append(jpeg),
       {R"(    bitmapWidth="33")", R"(    bitmapHeight="17")"}},
      {"PNG", 21, TinyPng(1, 2, 3, 4), {R"(    bitmapWidth="1")", R"(    bitmapHeight="1")"}},
      {"GIF", 21, gif, {R"(    bitmapWidth="640")", R"(    bitmapHeight="480")"}},
      {"DefineBitsJpeg3", 35, SwfBytes().U32(static_cast<std::uint32_t>(jpeg.size())).Append(jpeg).Raw({0x78, 0x9C}),
       {"    alphaDataOffset=\"" + std::to_string(jpeg.size()) + "\"", R"(    bitmapWidth="33")", R"(    bitmapHeight="17")"}},
      {"data that is no picture", 21, Pattern(20, 5), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestRun run(SwfBytes().Tag(c.code, SwfBytes().U16(9).Append(c.payload)).Tag(0, SwfBytes()));
    run.cx.baseName = dir.File("movie");
    run.cx.extended = true;
    InterpretTagStream(run.cx);
    const std::string xml = run.Xml();
    std::string expected;
    for (const std::string& line : c.fields) expected += line + "\r\n";
    const std::size_t at = xml.find("\r\n", xml.find("\r\n") + 2) + 2;  // after the identifier's line
    EXPECT_EQ(xml.substr(at, expected.size()), expected) << xml;
    EXPECT_EQ(xml.substr(at + expected.size(), 4 + 2), c.code == 20 ? "    bi" : "    Jp");
    EXPECT_EQ(ReadFile(dir.File("movie_0.jpx")), Text(c.payload));
  }
}

}  // namespace
}  // namespace corvanta::test
