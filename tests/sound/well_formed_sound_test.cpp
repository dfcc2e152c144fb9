// Well-formed mode encloses StartSound's SoundInfo, drops SoundStreamBlock's
// stray quote and escapes side-file names; the default layout stays as it is.
#include <gtest/gtest.h>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

std::string Convert(std::uint16_t code, const SwfBytes& body, bool wellFormed, const std::string& baseName = "m") {
  TestRun run(SwfBytes().Tag(code, body));
  run.cx.wellFormed = wellFormed;
  run.cx.swfVersion = 6;
  run.cx.baseName = baseName;
  run.InterpretNextTag();
  return run.Xml();
}

TEST(WellFormedSound, StructuralCases) {
  struct Case {
    const char* name;
    std::uint16_t code;
    SwfBytes body;
    std::string byDefault;
    std::string wellFormed;
  };
  const Case cases[] = {
      {"StartSound without envelope", 15, SwfBytes().U16(3).U8(0x10),
       Lines({"<StartSound   soundId=\"3\"", "<SoundInfo ", "    noMultiple=\"true\" />"}),
       Lines({"<StartSound   soundId=\"3\" >", "<SoundInfo ", "    noMultiple=\"true\" />", "</StartSound >"})},
      {"StartSound with an empty envelope", 15, SwfBytes().U16(3).U8(0x08).U8(0),
       Lines({"<StartSound   soundId=\"3\"", "<SoundInfo  />", " />"}),
       Lines({"<StartSound   soundId=\"3\" >", "<SoundInfo  />", "</StartSound >"})},
      {"empty SoundStreamBlock", 19, SwfBytes(), Lines({"<SoundStreamBlock pos=\"0\" size=\"0\"\" />"}),
       Lines({"<SoundStreamBlock pos=\"0\" size=\"0\" />"})},
      {"SoundStreamBlock with data", 19, SwfBytes().U8(7),
       Lines({"<SoundStreamBlock pos=\"0\" size=\"1\"", " data=\"   7\" />"}),
       Lines({"<SoundStreamBlock pos=\"0\" size=\"1\"", " data=\"   7\" />"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameText(Convert(c.code, c.body, false), c.byDefault));
    EXPECT_TRUE(SameText(Convert(c.code, c.body, true), c.wellFormed));
  }
}

TEST(WellFormedSound, SideFileNamesAreEscaped) {
  TempDir dir;
  const std::string base = dir.File("a&b");
  const std::string xml = Convert(21, SwfBytes().U16(1).U8(0xFF), true, base);
  EXPECT_NE(xml.find("    JpegFileName=\"" + dir.File("a&amp;b_0.jpx") + "\" />"), std::string::npos) << xml;
  EXPECT_TRUE(FileExists(dir.File("a&b_0.jpx")));
}

}  // namespace
}  // namespace corvanta::test
