// The movie-level tags of the extended mode: one row per tag body, built with the
// record builders, and the document lines it gives.
#include "movie/movie_tags.h"

#include <gtest/gtest.h>

#include "movie/extended_run.h"
#include "support/movie_records.h"

namespace corvanta::test {
namespace {

struct TagCase {
  const char* name;
  std::uint16_t code;
  SwfBytes body;
  std::string expected;
};

void ExpectCases(const std::vector<TagCase>& cases) {
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameText(ConvertExtendedTag(c.code, c.body), c.expected));
  }
}

TEST(MovieTags, AttributesLimitsAndProductInformation) {
  ExpectCases({
      {"FileAttributes, every flag", 69, SwfBytes().U8(0xFF).Raw({0xFF, 0xFF, 0xFF}),
       Lines({R"(<FileAttributes pos="0" size="4")", R"(    useDirectBlit="true")", R"(    useGPU="true")",
              R"(    hasMetadata="true")", R"(    actionScript3="true")", R"(    noCrossDomainCache="true")",
              R"(    useRelativeUrls="true")", R"(    useNetwork="true" />)"})},
      {"FileAttributes, no flag (the reserved bits are not written)", 69, SwfBytes().U8(0x80).Raw({0, 0, 0}),
       Lines({R"(<FileAttributes pos="0" size="4" />)"})},
      {"FileAttributes, network and metadata", 69, SwfBytes().U8(0x11).Raw({0, 0, 0}),
       Lines({R"(<FileAttributes pos="0" size="4")", R"(    hasMetadata="true")", R"(    useNetwork="true" />)"})},
      {"Metadata", 77, SwfBytes().Str("<x/>"), Lines({R"(<Metadata pos="0" size="5")", R"(    metadata="<x/>" />)"})},
      {"ScriptLimits, unsigned", 65, SwfBytes().U16(65535).U16(60),
       Lines({R"(<ScriptLimits pos="0" size="4")", R"(    maxRecursionDepth="65535")",
              R"(    scriptTimeoutSeconds="60" />)"})},
      {"SetTabIndex", 66, SwfBytes().U16(7).U16(40000),
       Lines({R"(<SetTabIndex pos="0" size="4")", R"(    depth="7")", R"(    tabIndex="40000" />)"})},
      {"ProductInfo, 64-bit build and date", 41,
       ProductInfoBody(3, 1, 10, 2, 0x8000000000000001u, 1234567890123),
       Lines({R"(<ProductInfo pos="0" size="26")", R"(    productId="3")", R"(    edition="fullCommercial")",
              R"(    majorVersion="10")", R"(    minorVersion="2")", R"(    buildNumber="9223372036854775809")",
              R"(    compileDate="1234567890123")", R"(    compileDateIso="2009-02-13T23:31:30.123Z" />)"})},
      {"ProductInfo, an edition no version defines", 41, ProductInfoBody(0, 99, 0, 0, 0, 0),
       Lines({R"(<ProductInfo pos="0" size="26")", R"(    productId="0")", R"(    edition="99")",
              R"(    majorVersion="0")", R"(    minorVersion="0")", R"(    buildNumber="0")", R"(    compileDate="0")",
              R"(    compileDateIso="1970-01-01T00:00:00.000Z" />)"})},
  });
}

TEST(MovieTags, DebuggingAndProtection) {
  ExpectCases({
      {"EnableDebugger", 58, SwfBytes().Str("$1$ab$xyz"),
       Lines({R"(<EnableDebugger pos="0" size="10")", R"(    password="$1$ab$xyz" />)"})},
      {"EnableDebugger2, its reserved word skipped", 64, SwfBytes().U16(0x4141).Str("h"),
       Lines({R"(<EnableDebugger2 pos="0" size="4")", R"(    password="h" />)"})},
      {"Protect without a body", 24, SwfBytes(), Lines({R"(<Protect pos="0" size="0" />)"})},
      {"Protect with its password hash", 24, SwfBytes().Str("$1$q$hash"),
       Lines({R"(<Protect pos="0" size="10")", R"(    password="$1$q$hash" />)"})},
      {"DebugID as hex", 63, SwfBytes().Raw({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xFF}),
       Lines({R"(<DebugID pos="0" size="16")", R"(    uuid="000102030405060708090a0b0c0d0eff" />)"})},
      {"EnableTelemetry without a password", 93, SwfBytes().U16(0), Lines({R"(<EnableTelemetry pos="0" size="2" />)"})},
      {"EnableTelemetry with its password hash", 93, SwfBytes().U16(0).Fill(31, 0x12).U8(0xAB),
       Lines({R"(<EnableTelemetry pos="0" size="34")",
              R"(    passwordHash="12121212121212121212121212121212121212121212121212121212121212ab" />)"})},
  });
}

TEST(MovieTags, NamedCharacterLists) {
  ExpectCases({
      {"ExportAssets", 56, NamedCharacterList({{1, "Square"}, {65535, "Big"}}),
       Lines({R"(<ExportAssets pos="0" size="17")", R"(    count="2" >)", R"(<ExportedAsset tag="1" name="Square" />)",
              R"(<ExportedAsset tag="65535" name="Big" />)", "</ExportAssets >"})},
      {"ExportAssets, empty", 56, NamedCharacterList({}),
       Lines({R"(<ExportAssets pos="0" size="2")", R"(    count="0" />)"})},
      {"ExportAssets claiming more entries than the tag holds", 56, SwfBytes().U16(500).U16(4).Str("a"),
       Lines({R"(<ExportAssets pos="0" size="6")", R"(    count="500" >)", R"(<ExportedAsset tag="4" name="a" />)",
              "</ExportAssets >"})},
      {"ImportAssets", 57, SwfBytes().Str("lib.swf").Append(NamedCharacterList({{9, "Btn"}})),
       Lines({R"(<ImportAssets pos="0" size="16")", R"(    url="lib.swf")", R"(    count="1" >)",
              R"(<ImportedAsset tag="9" name="Btn" />)", "</ImportAssets >"})},
      {"ImportAssets2, its two reserved bytes skipped", 71,
       SwfBytes().Str("lib.swf").U8(1).U8(0).Append(NamedCharacterList({{9, "Btn"}})),
       Lines({R"(<ImportAssets2 pos="0" size="18")", R"(    url="lib.swf")", R"(    count="1" >)",
              R"(<ImportedAsset tag="9" name="Btn" />)", "</ImportAssets2 >"})},
      {"SymbolClass, one child per entry", 76, NamedCharacterList({{0, "Main"}, {3, "a.b.C"}}),
       Lines({R"(<SymbolClass pos="0" size="17")", R"(    numSymbols="2" >)", R"(<Symbol tag="0" name="Main" />)",
              R"(<Symbol tag="3" name="a.b.C" />)", "</SymbolClass >"})},
  });
}

TEST(MovieTags, ScenesAndFrameLabels) {
  ExpectCases({
      {"two scenes, a frame label at an EncodedU32 of two bytes", 86,
       SceneAndFrameLabelData({{0, "One"}, {300, "Two"}}, {{200000, "end"}}),
       Lines({R"(<DefineSceneAndFrameLabelData pos="0" size="20")", R"(    sceneCount="2" >)",
              R"(<Scene frameOffset="0" name="One" />)", R"(<Scene frameOffset="300" name="Two" />)",
              R"(<FrameLabels frameLabelCount="1" >)", R"(<FrameLabelEntry frameNum="200000" frameLabel="end" />)",
              "</FrameLabels >", "</DefineSceneAndFrameLabelData >"})},
      {"no labels", 86, SceneAndFrameLabelData({{0, "S"}}, {}),
       Lines({R"(<DefineSceneAndFrameLabelData pos="0" size="5")", R"(    sceneCount="1" >)",
              R"(<Scene frameOffset="0" name="S" />)", R"(<FrameLabels frameLabelCount="0" />)",
              "</DefineSceneAndFrameLabelData >"})},
      {"a count of five bytes that the tag cannot hold", 86, EncodedU32(0xFFFFFFFFu),
       Lines({R"(<DefineSceneAndFrameLabelData pos="0" size="5")", R"(    sceneCount="4294967295" >)",
              R"(<FrameLabels frameLabelCount="0" />)", "</DefineSceneAndFrameLabelData >"})},
  });
}

// Lists whose count claims 65,535 entries where the tag holds one: the list stops
// at the tag's end, the document stays a few lines, and the tag counts as read
// past its end (the run's note).
TEST(MovieTags, CountsPastTheTagEndStopTheList) {
  const TagCase cases[] = {
      {"ExportAssets", 56, SwfBytes().U16(65535).U16(4).Str("a"),
       Lines({R"(<ExportAssets pos="0" size="6")", R"(    count="65535" >)", R"(<ExportedAsset tag="4" name="a" />)",
              "</ExportAssets >"})},
      {"ImportAssets", 57, SwfBytes().Str("u").U16(65535).U16(9).Str("b"),
       Lines({R"(<ImportAssets pos="0" size="8")", R"(    url="u")", R"(    count="65535" >)",
              R"(<ImportedAsset tag="9" name="b" />)", "</ImportAssets >"})},
      {"ImportAssets2", 71, SwfBytes().Str("u").U8(1).U8(0).U16(65535),
       Lines({R"(<ImportAssets2 pos="0" size="6")", R"(    url="u")", R"(    count="65535" >)", "</ImportAssets2 >"})},
      {"SymbolClass", 76, SwfBytes().U16(65535).U16(0).Str("Main"),
       Lines({R"(<SymbolClass pos="0" size="9")", R"(    numSymbols="65535" >)", R"(<Symbol tag="0" name="Main" />)",
              "</SymbolClass >"})},
      {"scenes", 86, EncodedU32(65535).Append(EncodedU32(0)).Str("S"),
       Lines({R"(<DefineSceneAndFrameLabelData pos="0" size="6")", R"(    sceneCount="65535" >)",
              R"(<Scene frameOffset="0" name="S" />)", R"(<FrameLabels frameLabelCount="0" />)",
              "</DefineSceneAndFrameLabelData >"})},
      {"frame labels", 86, EncodedU32(0).Append(EncodedU32(65535)).Append(EncodedU32(2)).Str("L"),
       Lines({R"(<DefineSceneAndFrameLabelData pos="0" size="7")", R"(    sceneCount="0" >)",
              R"(<FrameLabels frameLabelCount="65535" >)", R"(<FrameLabelEntry frameNum="2" frameLabel="L" />)",
              "</FrameLabels >", "</DefineSceneAndFrameLabelData >"})},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(SwfBytes().Tag(c.code, c.body));
    run.cx.extended = true;
    run.InterpretNextTag();
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    EXPECT_EQ(run.cx.overrunTags, 1u);
  }
  // A tag whose length runs past the end of the file: its list stops where the
  // file's bytes end, instead of writing an entry of zeros per claimed entry.
  SwfBytes cut;
  cut.U16(57 << 6 | 63).U32(1000000).Str("u").U16(65535).U16(9).Str("b");
  TestRun pastFile(cut);
  pastFile.cx.extended = true;
  pastFile.InterpretNextTag();
  EXPECT_TRUE(SameText(pastFile.Xml(), Lines({R"(<ImportAssets pos="0" size="1000000")", R"(    url="u")",
                                              R"(    count="65535" >)", R"(<ImportedAsset tag="9" name="b" />)",
                                              "</ImportAssets >"})));
  // A list that ends with its tag is not counted.
  TestRun whole(SwfBytes().Tag(56, NamedCharacterList({{1, "a"}})));
  whole.cx.extended = true;
  whole.InterpretNextTag();
  EXPECT_EQ(whole.cx.overrunTags, 0u);
}

TEST(MovieTags, FrameLevelTags) {
  ExpectCases({
      {"DefineScalingGrid, signed edges", 78, SwfBytes().U16(5).Rect(12, -40, 180, 20, 2047),
       Lines({R"(<DefineScalingGrid pos="0" size="9")", R"(    characterId="5")", R"(    nBits="12")",
              R"(    xMin="-40")", R"(    xMax="180")", R"(    yMin="20")", R"(    yMax="2047" />)"})},
      {"StartSound2", 89, SwfBytes().Str("Beep").U8(0x10),
       Lines({R"(<StartSound2 pos="0" size="6")", R"(    soundClassName="Beep" >)", "<SoundInfo ",
              R"(    noMultiple="true" />)", "</StartSound2 >"})},
      {"StartSound with its position and size", 15, SwfBytes().U16(70).U8(0),
       Lines({R"(<StartSound pos="0" size="3")", R"(    soundId="70" >)", "<SoundInfo  />", "</StartSound >"})},
      {"FrameLabel, a named anchor", 43, SwfBytes().Str("top").U8(1),
       Lines({R"(<FrameLabel pos="0" size="5")", R"(    label="top")", R"(    namedAnchor="true" />)"})},
      {"FrameLabel, no anchor byte", 43, SwfBytes().Str("top"),
       Lines({R"(<FrameLabel pos="0" size="4")", R"(    label="top" />)"})},
      {"FrameLabel, an anchor byte of 0", 43, SwfBytes().Str("top").U8(0),
       Lines({R"(<FrameLabel pos="0" size="5")", R"(    label="top" />)"})},
      {"DefineMouseTarget with its size", 38, SwfBytes().U8(1), Lines({R"(<DefineMouseTarget pos="0" size="1" />)"})},
  });
}

// DefineSound in the extended mode: its position and size first, then the classic
// attributes and the same side file.
TEST(MovieTags, DefineSoundWithItsPositionAndSize) {
  TempDir dir;
  TestRun run(SwfBytes().Tag(14, SwfBytes().U16(3).U8(0x3E).U32(2).Raw({1, 2, 3, 4})));
  run.cx.extended = true;
  run.cx.baseName = dir.File("movie");
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({R"(<DefineSound pos="0" size="11")", R"(    soundId="3")",
                                         R"(    soundType="mono")", R"(    sampleSize="16bit")", R"(    rate="44k")",
                                         R"(    compression="none")", R"(    sampleCount="2")",
                                         "    soundFileName=\"" + dir.File("movie_0.wav") + "\" />"})));
  EXPECT_EQ(ReadFile(dir.File("movie_0.wav")).substr(44), "\x01\x02\x03\x04");
}

// Movie strings are escaped under -w, as the classic elements' strings are.
TEST(MovieTags, StringsEscapedInWellFormedMode) {
  EXPECT_TRUE(SameText(ConvertExtendedTag(77, SwfBytes().Str("<a b=\"1\"/>&"), true),
                       Lines({R"(<Metadata pos="0" size="12")", R"(    metadata="&lt;a b=&quot;1&quot;/&gt;&amp;" />)"})));
  EXPECT_TRUE(SameText(ConvertExtendedTag(76, NamedCharacterList({{1, "a<b"}}), true),
                       Lines({R"(<SymbolClass pos="0" size="8")", R"(    numSymbols="1" >)",
                              R"(<Symbol tag="1" name="a&lt;b" />)", "</SymbolClass >"})));
}

// The classic document keeps to the classic rows: none of these tags writes there.
TEST(MovieTags, ClassicDocumentUnchanged) {
  for (const int code : {69, 77, 65, 66, 41, 58, 64, 63, 93, 56, 57, 71, 76, 86, 78, 89, 1000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ConvertTag(static_cast<std::uint16_t>(code), SwfBytes().U16(1).U16(2)), "");
  }
  EXPECT_EQ(ConvertTag(24, SwfBytes().Str("x")), Lines({R"(<Protect       pos="0" />)"}));
}

}  // namespace
}  // namespace corvanta::test
