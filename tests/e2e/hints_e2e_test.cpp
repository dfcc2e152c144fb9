// The hints of a classic run on standard error: the tags and action records that
// only -x decodes, and whether -x reads the tags that this run read past their
// end in full. The document and the console are those of a run without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tag_header.h"
#include "support/action_bytes.h"
#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

std::uint16_t Code(TagCode code) { return static_cast<std::uint16_t>(code); }

SwfBytes FileAttributes() { return SwfBytes().U32(0x08); }
SwfBytes Metadata() { return SwfBytes().Str("<rdf/>"); }

// A string push as the classic tables read it, a typed one, a later version's
// code and a code no version defines: two records only -x decodes.
SwfBytes MixedActions() {
  return SwfBytes()
      .Append(ActionPush(PushValues().String("a")))
      .Append(ActionPush(PushValues().Integer(5)))
      .Append(ActionCode(0x3C))  // DefineLocal
      .Append(ActionCode(0x02))  // no version defines it
      .Append(ActionEnd());
}

// A typed push at the end of a list without its end code: the classic tables read
// its value as a string, and the string runs past the tag's end; -x stops at the
// record's length and the list at the tag's end.
SwfBytes ActionsPastTheEnd() { return ActionPush(PushValues().Integer(0x41414141)); }

// A bitmap tag too short for its identifier: both modes read past its end.
SwfBytes ShortBitmap() { return SwfBytes().U8(1); }

struct Frame {
  SwfBytes tags;
  Frame& Tag(TagCode code, const SwfBytes& body) {
    tags.Tag(Code(code), body);
    return *this;
  }
};

std::vector<std::uint8_t> MovieOf(Frame frame) {
  return Movie(frame.tags.Tag(Code(TagCode::kShowFrame), SwfBytes()).Tag(Code(TagCode::kEnd), SwfBytes()), 8);
}

TEST(HintsE2E, ClassicRunsSayWhatTheExtendedModeDecodes) {
  const std::string first = std::to_string(kMovieHeaderSize);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> movie;
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {"classic tags and actions only",
       MovieOf(Frame().Tag(TagCode::kSetBackgroundColor, SwfBytes().Raw({1, 2, 3}))
                   .Tag(TagCode::kDoAction, SwfBytes().Append(ActionPush(PushValues().String("a"))).Append(ActionEnd()))),
       {}, ""},
      {"one later tag", MovieOf(Frame().Tag(TagCode::kFileAttributes, FileAttributes())), {},
       "corvanta: 1 tag of a later format version left out; -x decodes it\n"},
      {"later tags, and in well-formed mode",
       MovieOf(Frame().Tag(TagCode::kFileAttributes, FileAttributes()).Tag(TagCode::kMetadata, Metadata())), {"-w"},
       "corvanta: 2 tags of later format versions left out; -x decodes them\n"},
      {"action records of later versions", MovieOf(Frame().Tag(TagCode::kDoAction, MixedActions())), {},
       "corvanta: 2 ActionScript records not decoded; -x decodes them\n"},
      {"both",
       MovieOf(Frame().Tag(TagCode::kMetadata, Metadata()).Tag(TagCode::kDoAction, MixedActions())), {"-z"},
       "corvanta: 1 tag of a later format version left out and 2 ActionScript records not decoded; -x decodes them\n"},
      {"a tag read past its end that -x reads in full",
       MovieOf(Frame().Tag(TagCode::kDoAction, ActionsPastTheEnd())), {},
       "corvanta: 1 tag read past its end; the first at offset " + first + "\n"
       "corvanta: -x reads this tag in full\n"
       "corvanta: 1 ActionScript record not decoded; -x decodes it\n"},
      {"two of them",
       MovieOf(Frame().Tag(TagCode::kDoAction, ActionsPastTheEnd()).Tag(TagCode::kDoAction, ActionsPastTheEnd())), {},
       "corvanta: 2 tags read past their end; the first at offset " + first + "\n"
       "corvanta: -x reads these tags in full\n"
       "corvanta: 2 ActionScript records not decoded; -x decodes them\n"},
      {"one that -x reads past its end too: nothing said of the others",
       MovieOf(Frame().Tag(TagCode::kDoAction, ActionsPastTheEnd()).Tag(TagCode::kDefineBitsLossless, ShortBitmap())),
       {}, "corvanta: 2 tags read past their end; the first at offset " + first + "\n"
           "corvanta: 1 ActionScript record not decoded; -x decodes it\n"},
      {"a bitmap read past its end alone", MovieOf(Frame().Tag(TagCode::kDefineBitsJpeg2, ShortBitmap())), {},
       "corvanta: 1 tag read past its end; the first at offset " + first + "\n"},
      {"the extended mode gives none of them",
       MovieOf(Frame().Tag(TagCode::kMetadata, Metadata()).Tag(TagCode::kDoAction, MixedActions())
                   .Tag(TagCode::kDoAction, ActionsPastTheEnd())), {"-x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("m.swf"), c.movie);
    std::vector<std::string> args = c.options;
    args.push_back("m.swf");
    const BinaryResult r = RunBinary(kBinary, dir.path(), args, "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file m.swf", "SwfID=[FWS], version=8",
                                         "Creating output XML file m.xml"}));
  }
}

// In a batch the hints come after the movie's own lines, with its name, and are
// not among the report's warnings: they warn of nothing.
TEST(HintsE2E, InABatchAfterTheMoviesLinesAndNotWarnings) {
  TempDir dir;
  WriteFile(dir.File("m.swf"), MovieOf(Frame().Tag(TagCode::kMetadata, Metadata()).Tag(TagCode::kDoAction, ActionsPastTheEnd())));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-o", "out", "--report", "r.json", "m.swf"}, "", true);
  EXPECT_EQ(r.exitCode, 0);
  const std::string first = std::to_string(kMovieHeaderSize + 2 + 7);  // after the Metadata tag
  EXPECT_EQ(r.err, "corvanta: m.swf: 1 tag read past its end; the first at offset " + first + "\n"
                   "corvanta: m.swf: -x reads this tag in full\n"
                   "corvanta: m.swf: 1 tag of a later format version left out and 1 ActionScript record not "
                   "decoded; -x decodes them\n");
  const std::string report = ReadFile(dir.File("r.json"));
  EXPECT_NE(report.find(R"("warnings":["1 tag read past its end; the first at offset )" + first + "\"]}"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace corvanta::test
