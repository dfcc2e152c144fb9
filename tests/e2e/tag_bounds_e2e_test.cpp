// Tags whose decoder would read past their end: the decoder gets zeros from the
// tag's end on, the walk goes on with the next tag header at that end, and the
// run says on standard error how many tags did and where the first was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

SwfBytes TextBounds() { return SwfBytes().U16(7).Rect(11, 0, 550, 0, 400); }

TEST(TagBoundsE2E, ATagThatReadsPastItsEndLeavesTheNextTagIntact) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes body;
    bool fullUnderX = false;  // the extended decoder stays inside the tag: the run says so
  };
  const Case cases[] = {
      {"action list without its end code", 12, SwfBytes().U8(0x06), true},
      // A focal gradient fill, a type the classic tables do not know: its first
      // gradient byte is taken for a count of 32 line styles.
      {"DefineShape3 fill type 0x13", 32, SwfBytes().U16(1).Rect(11, 0, 550, 0, 400).U8(1).U8(0x13).U8(0x20)},
      {"FrameLabel without its zero byte", 43, SwfBytes().Chars("intro")},
      {"DefineFontInfo name longer than the tag", 13, SwfBytes().U16(3).U8(40).Chars("Na")},
      {"glyph record claiming 100 glyphs", 11,
       TextBounds().Bits(0, 1).Bits(0, 1).Bits(0, 5).Align().U8(8).U8(8).U8(100).U16(0x0101)},
      {"button record claiming fields the tag lacks", 7, SwfBytes().U16(1).U8(0x0F).U16(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBytes tags;
    tags.Tag(c.code, c.body).Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(1, SwfBytes()).Tag(0, SwfBytes());
    TempDir dir;
    WriteFile(dir.File("m.swf"), Movie(tags));
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, std::string("corvanta: 1 tag read past its end; the first at offset 19\n") +
                         (c.fullUnderX ? "corvanta: -x reads this tag in full\n" : ""));
    const int next = kMovieHeaderSize + 2 + static_cast<int>(c.body.size());
    const std::string xml = ReadFile(dir.File("m.xml"));
    const std::string background =
        Lines({"<SetBackgroundColor pos=\"" + std::to_string(next) + "\" size=\"3\"", R"(    color="1 2 3" />)"});
    EXPECT_NE(xml.find(background), std::string::npos) << xml;
    const std::string end = Lines({"<ShowFrame pos=\"" + std::to_string(next + 5) + "\" />", "</swffile>"});
    EXPECT_EQ(xml.substr(xml.size() - std::min(xml.size(), end.size())), end);
  }
}

// Font tables whose count claims far more entries than the tag holds stop before
// the first entry that would start at or past the tag's end, in every mode: a few
// bytes make a document of a few hundred bytes, not megabytes of zero entries.
TEST(TagBoundsE2E, FontCountsStopAtTheTagsEnd) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes body;
  };
  const Case cases[] = {
      {"DefineFont2 claiming 65535 glyphs, with layout", 48,
       SwfBytes().U16(1).U8(0x80).U8(0).U8(0).U16(0xFFFF).Raw({4, 0, 6, 0})},
      {"DefineFont2 claiming 65535 glyphs, wide offsets and codes", 48,
       SwfBytes().U16(1).U8(0x8C).U8(0).U8(0).U16(0xFFFF).Raw({8, 0, 0, 0})},
      {"DefineFont whose first offset claims 32767 glyphs", 10, SwfBytes().U16(1).U16(0xFFFE).Raw({2, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBytes tags;
    tags.Tag(c.code, c.body).Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(1, SwfBytes()).Tag(0, SwfBytes());
    const std::vector<std::uint8_t> movie = Movie(tags, 6);
    TempDir dir;
    WriteFile(dir.File("m.swf"), movie);
    for (const char* mode : {"", "-w", "-x", "-wx"}) {
      SCOPED_TRACE(mode);
      std::vector<std::string> args;
      if (*mode != '\0') args.push_back(mode);
      args.insert(args.end(), {"m.swf", "m.xml"});
      const BinaryResult r = RunBinary(kBinary, dir.path(), args);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "corvanta: 1 tag read past its end; the first at offset 19\n");
      const std::string xml = ReadFile(dir.File("m.xml"));
      EXPECT_LT(xml.size(), 1500u) << "from a movie of " << movie.size() << " bytes";
      EXPECT_NE(xml.find("<SetBackgroundColor pos=\"" + std::to_string(kMovieHeaderSize + 2 + c.body.size()) + "\""),
                std::string::npos)
          << xml;
    }
  }
}

TEST(TagBoundsE2E, TheNoteCountsEveryTagAndNamesTheFirst) {
  SwfBytes tags;
  tags.Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(43, SwfBytes().Chars("a")).Tag(12, SwfBytes().U8(0x07));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(tags));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"m.swf"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "corvanta: 2 tags read past their end; the first at offset 24\n");
}

// The signature line holds the three bytes as read, zero bytes included, also
// when the file holds none of them.
TEST(TagBoundsE2E, SignatureLineOfAFileOfZerosAndOfAnEmptyFile) {
  for (std::size_t size : {std::size_t{0}, std::size_t{16}}) {
    SCOPED_TRACE(size);
    TempDir dir;
    WriteFile(dir.File("z.swf"), std::vector<std::uint8_t>(size, 0));
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"z.swf"});
    EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file z.swf",
                                         std::string("SwfID=[\0\0\0], version=0", 22),
                                         "This is not a valid Shockwave Flash file."}));
    EXPECT_FALSE(FileExists(dir.File("z.xml")));
  }
}

}  // namespace
}  // namespace corvanta::test

namespace corvanta::test {
namespace {

// Lists whose length is a count read from the movie stop before an entry that
// would start at or past the tag's end, in every mode: a few bytes claiming tens
// of thousands of styles give a document of a few hundred bytes, and the tag is
// noted as read past its end.
TEST(TagBoundsE2E, CountsLargerThanTheTagStopAtItsEnd) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes body;
  };
  const SwfBytes bounds = SwfBytes().U16(1).Rect(1, 0, 0, 0, 0);
  const Case cases[] = {
      {"DefineShape with a line-style count of 0x7FFF", 2, SwfBytes(bounds).U8(0).U8(255).U16(0x7FFF)},
      // The classic document holds counts signed: 0x7FFF is its largest.
      {"DefineShape3 with a fill count of 0x7FFF", 32, SwfBytes(bounds).U8(255).U16(0x7FFF)},
      {"DefineShape3 with a fill count of 65535", 32, SwfBytes(bounds).U8(255).U16(0xFFFF)},
      {"DefineMorphShape with a fill count of 0x7FFF", 46,
       SwfBytes(bounds).Rect(1, 0, 0, 0, 0).U32(0).U8(255).U16(0x7FFF)},
      {"DefineMorphShape with a fill count of 65535", 46,
       SwfBytes(bounds).Rect(1, 0, 0, 0, 0).U32(0).U8(255).U16(0xFFFF)},
      {"DefineShape3 gradient claiming 255 records", 32, SwfBytes(bounds).U8(1).U8(0x10).U8(0).U8(0xFF)},
      {"glyph record claiming 100 glyphs", 11,
       SwfBytes().U16(7).Rect(1, 0, 0, 0, 0).Bits(0, 1).Bits(0, 1).Bits(0, 5).Align().U8(8).U8(8).U8(100)},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"", "-x"}) {
      SCOPED_TRACE(std::string(c.name) + " " + mode);
      SwfBytes tags;
      tags.Tag(c.code, c.body).Tag(1, SwfBytes()).Tag(0, SwfBytes());
      TempDir dir;
      const std::vector<std::uint8_t> movie = Movie(tags);
      WriteFile(dir.File("m.swf"), movie);
      std::vector<std::string> args = {"m.swf"};
      if (*mode != '\0') args.insert(args.begin(), mode);
      const BinaryResult r = RunBinary(kBinary, dir.path(), args);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "corvanta: 1 tag read past its end; the first at offset " +
                           std::to_string(kMovieHeaderSize) + "\n");
      const std::string xml = ReadFile(dir.File("m.xml"));
      EXPECT_LT(xml.size(), 2000u) << xml;
      EXPECT_NE(xml.find("<ShowFrame pos=\"" + std::to_string(kMovieHeaderSize + 2 + c.body.size())), std::string::npos)
          << xml;
      EXPECT_LT(movie.size(), 40u);
    }
  }
}

// A tag whose length runs past the end of a cut file: its counted lists stop
// where the file's bytes end, in every mode, instead of writing an entry of zeros
// per claimed entry up to the tag's end.
TEST(TagBoundsE2E, CountsStopWhereACutFileEnds) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes body;
  };
  const SwfBytes bounds = SwfBytes().U16(1).Rect(1, 0, 0, 0, 0);
  const Case cases[] = {
      {"DefineShape with a line-style count of 0x7FFF", 2, SwfBytes(bounds).U8(0).U8(255).U16(0x7FFF)},
      {"DefineShape3 with a fill count of 65535", 32, SwfBytes(bounds).U8(255).U16(0xFFFF)},
      {"DefineMorphShape with a fill count of 0x7FFF", 46,
       SwfBytes(bounds).Rect(1, 0, 0, 0, 0).U32(0).U8(255).U16(0x7FFF)},
      {"DefineShape3 gradient claiming 15 records", 32, SwfBytes(bounds).U8(1).U8(0x10).U8(0).U8(0x0F)},
      {"glyph record claiming 100 glyphs", 11,
       SwfBytes().U16(7).Rect(1, 0, 0, 0, 0).Bits(0, 1).Bits(0, 1).Bits(0, 5).Align().U8(8).U8(8).U8(100)},
      {"StartSound envelope of 255 points", 15, SwfBytes().U16(1).U8(0x08).U8(255)},
      {"DefineFontInfo codes up to the tag's end", 13, SwfBytes().U16(1).U8(1).Chars("f").U8(0x01)},
      {"constant pool of 65535 strings", 12, SwfBytes().U8(0x88).U16(0xFFFF).U16(0xFFFF)},
      {"DefineFontAlignZones record of 255 zones", 73, SwfBytes().U16(1).U8(0).U8(255)},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"", "-x", "-w"}) {
      SCOPED_TRACE(std::string(c.name) + " " + mode);
      SwfBytes tags;
      tags.TagHeader(c.code, 1000000, true).Append(c.body);
      TempDir dir;
      WriteFile(dir.File("m.swf"), Movie(tags));
      std::vector<std::string> args = {"m.swf"};
      if (*mode != '\0') args.insert(args.begin(), mode);
      const BinaryResult r = RunBinary(kBinary, dir.path(), args);
      EXPECT_EQ(r.exitCode, 0);
      const std::string xml = ReadFile(dir.File("m.xml"));
      EXPECT_LT(xml.size(), 3000u) << xml.substr(0, 3000);
    }
  }
}

}  // namespace
}  // namespace corvanta::test
