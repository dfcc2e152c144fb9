// The pictures (-s) of fonts and texts, run through the real binary: every
// picture well-formed (xmllint, where installed), the document the same as
// without -s, and what each picture shows.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/binary_run.h"
#include "support/glyph_movies.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// The shell's own "command -v" exits with 0 only when it finds the name, so xmllint itself isn't
// run here. Each call starts a shell, and the caller asks again for each picture.
bool HasXmllint() { return RunBinary("/bin/sh", "/", {"-c", "command -v xmllint"}, "", true).exitCode == 0; }

// Converts m.swf in `dir` with and without -s and checks that the documents
// are the same and that each of `pictures` is written and well-formed.
void ConvertWithPictures(const TempDir& dir, std::vector<std::string> options, const std::vector<std::string>& pictures) {
  // The options are a copy, so they can grow here: the input goes last, and -s is later put in
  // front of everything for the second run.
  options.push_back("m.swf");
  const BinaryResult plain = RunBinary(CORVANTA_BINARY, dir.path(), options, "", true);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // Read before the second run, which writes the same m.xml; read later, the comparison would hold
  // the second document against itself.
  const std::string document = ReadFile(dir.File("m.xml"));
  options.insert(options.begin(), "-s");
  const BinaryResult drawn = RunBinary(CORVANTA_BINARY, dir.path(), options, "", true);
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(ReadFile(dir.File("m.xml")), document);
  for (const std::string& picture : pictures) {
    const std::string svg = ReadFile(dir.File(picture));
    // An ASSERT leaves only this function, not the test that called it. The remaining pictures are
    // then skipped, but the caller goes on to its own checks.
    ASSERT_FALSE(svg.empty()) << picture;
    if (HasXmllint()) {
      const BinaryResult lint = RunBinary("xmllint", dir.path(), {"--noout", picture}, "", true);
      EXPECT_EQ(lint.exitCode, 0) << picture << ": " << lint.err;
    }
  }
}

// The match is exact, down to spaces, attribute order and number format, so a change in how the
// SVG is written breaks the callers even when the drawing stays the same.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds one font for each kind of font tag. Font 1 carries no codes of its own and gets them from
// the info tag after it; font 2 has its code table inside, with one code beyond Latin. The stream
// closes with ShowFrame (1) and End (0).
SwfBytes Fonts(bool third) {
  SwfBytes tags;
  tags.Append(DefineFontTag(1, {GlyphShape(0), GlyphShape(1)}));
  tags.Append(DefineFontInfoTag(1, "Info", {'I', 'O'}));
  tags.Append(DefineFont2Tag(48, 2, "Two", {GlyphShape(0), GlyphShape(1), GlyphShape(2)}, {'a', 'b', 0x263A},
                             FontLayoutFields{900, 200, 40, {450, 700, 600}}));
  if (third) {
    // DefineFont3 metrics are twenty times finer: 18000 is 20 × 900 and 14000 is 20 × 700, in step
    // with the em of 20480 = 20 × 1024 that the sheet must show.
    tags.Append(DefineFont2Tag(75, 3, "Three", {GlyphShape(2, 20)}, {'c'}, FontLayoutFields{18000, 4000, 0, {14000}}));
  }
  return tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
}

TEST(SvgTextE2E, FontSheetsOfEveryFontTagInBothModes) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "-x" : "classic");
    // A fresh directory for each mode, so a picture left by the classic run can't satisfy the
    // checks of the -x run.
    TempDir dir;
    WriteFile(dir.File("m.swf"), Movie(Fonts(extended), 8));
    std::vector<std::string> sheets = {"m_font1.svg", "m_font2.svg"};
    // The movie holds font 3 only in the -x pass, so only that pass may expect its sheet.
    if (extended) sheets.push_back("m_font3.svg");
    ConvertWithPictures(dir, extended ? std::vector<std::string>{"-x"} : std::vector<std::string>{}, sheets);
    // DefineFont's sheet is written again once its font info gives the codes.
    const std::string first = ReadFile(dir.File("m_font1.svg"));
    EXPECT_TRUE(Has(first, "font 1 \"Info\" (DefineFont): 2 glyphs, em 1024")) << first;
    EXPECT_TRUE(Has(first, ">O U+004F</text>"));
    // Both contours of the glyph are in one path, the outer box and the hole. The y values are
    // negative because SVG counts downward and the baseline is at 0.
    EXPECT_TRUE(Has(first, "d=\"M60 -700L660 -700L660 0L60 0L60 -700ZM220 -540L500 -540L500 -160L220 -160L220 -540Z\""))
        << first;
    const std::string second = ReadFile(dir.File("m_font2.svg"));
    // The three bytes are U+263A in UTF-8: the label shows the character itself, then its code.
    EXPECT_TRUE(Has(second, ">\xe2\x98\xba U+263A</text>")) << second;
    EXPECT_TRUE(Has(second, ">#1 advance 700</text>"));
    EXPECT_TRUE(Has(second, ">ascent 900, descent 200, leading 40; codes from the code table</text>"));
    // In ems of 1024 this is x = 0.25 and y = 1.05. That is too small for a third cell's place in
    // the sheet, so the offset counts from the glyph's own cell, where 0.25 em on each side
    // centres an em in a width of 1.5.
    EXPECT_TRUE(Has(second, "<use href=\"#glyph2\" x=\"256\" y=\"1075.2\"/>"));
    if (extended) {
      const std::string third = ReadFile(dir.File("m_font3.svg"));
      EXPECT_TRUE(Has(third, "(DefineFont3): 1 glyph, em 20480")) << third;
      EXPECT_TRUE(Has(third, "viewBox=\"0 0 30720 49152\""));  // one cell of 1.5 em by 1.8, a title of 0.6
    }
  }
}

// No info tag follows the font in this movie, so the sheet has to fall back on glyph indexes for
// its labels.
TEST(SvgTextE2E, DefineFontBeforeItsInfoShowsGlyphIndexes) {
  TempDir dir;
  SwfBytes tags;
  tags.Append(DefineFontTag(5, {GlyphShape(0)})).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  WriteFile(dir.File("m.swf"), Movie(tags, 8));
  ConvertWithPictures(dir, {}, {"m_font5.svg"});
  const std::string sheet = ReadFile(dir.File("m_font5.svg"));
  EXPECT_TRUE(Has(sheet, ">glyph 0</text>")) << sheet;
  EXPECT_TRUE(Has(sheet, "no codes known: glyphs by index"));
}

// A text of two records on the font of id 2, one glyph of font 9 (never
// defined) between them.
SwfBytes TextMovieTags() {
  SwfBytes tags = DefineFont2Tag(48, 2, "Two", {GlyphShape(0), GlyphShape(1)}, {'a', 'b'},
                                 FontLayoutFields{900, 200, 0, {450, 700}});
  // An empty field of a style keeps what the record before it left: the third record is drawn in
  // the first one's colour and starts where the second one's pen stopped. The arguments 2 and 12
  // are the bit widths of glyph index and advance; they must equal those given to DefineTextTag
  // below, which states them once for all records.
  const std::vector<SwfBytes> records = {
      TextRecord(TextStyle{.fontId = 2, .textColor = {10, 20, 30}, .xOffset = 40, .yOffset = 800, .textHeight = 512},
                 2, 12, {{0, 300}, {1, 400}}),
      TextRecord(TextStyle{.fontId = 9, .textColor = {}, .xOffset = {}, .yOffset = {}, .textHeight = 512}, 2, 12, {{0, 300}}),
      TextRecord(TextStyle{.fontId = 2, .textColor = {}, .xOffset = {}, .yOffset = 1600, .textHeight = 1024}, 2, 12, {{1, 400}}),
  };
  // Twelve signed bits hold -2048 to 2047, enough for both offsets. The matrix must come out as
  // the transform of the group around the glyphs.
  MatrixFields moved;
  moved.translateBits = 12;
  moved.translateX = 20;
  moved.translateY = -10;
  tags.Append(DefineTextTag(11, 7, 0, 2000, 0, 1800, moved, 2, 12, records));
  return tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
}

TEST(SvgTextE2E, StaticTextGlyphsPlacedFromTheFontStoreInBothModes) {
  // The size is in pixels of 20 twips: 2000 / 20 = 100 by 1800 / 20 = 90. Height 512 on an em of
  // 1024 gives the scale 0.5. The pen runs 40, 40 + 300 = 340, 340 + 400 = 740, then 740 + 300 =
  // 1040: the glyph of font 9 isn't drawn, but its advance still counts. Glyph 1 is defined once
  // and used twice.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"90\" viewBox=\"0 0 2000 1800\">\n"
      "<g transform=\"matrix(1 0 0 1 20 -10)\">\n"
      "<defs><path id=\"c7_f2g0\" fill-rule=\"evenodd\" d=\"M100 -700L400 -700L400 0L100 0L100 -700Z\"/></defs>\n"
      "<use href=\"#c7_f2g0\" fill=\"#0a141e\" transform=\"matrix(0.5 0 0 0.5 40 800)\"/>\n"
      "<defs><path id=\"c7_f2g1\" fill-rule=\"evenodd\" "
      "d=\"M60 -700L660 -700L660 0L60 0L60 -700ZM220 -540L500 -540L500 -160L220 -160L220 -540Z\"/></defs>\n"
      "<use href=\"#c7_f2g1\" fill=\"#0a141e\" transform=\"matrix(0.5 0 0 0.5 340 800)\"/>\n"
      "<use href=\"#c7_f2g1\" fill=\"#0a141e\" transform=\"matrix(1 0 0 1 1040 1600)\"/>\n"
      "</g>\n"
      "<!-- 1 glyph is not drawn: the font or its outline is not kept -->\n"
      "</svg>\n";
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "-x" : "classic");
    TempDir dir;
    WriteFile(dir.File("m.swf"), Movie(TextMovieTags(), 8));
    ConvertWithPictures(dir, extended ? std::vector<std::string>{"-x"} : std::vector<std::string>{}, {"m_text7.svg"});
    EXPECT_EQ(ReadFile(dir.File("m_text7.svg")), expected);
  }
}

TEST(SvgTextE2E, EditTextInADeviceFontIsSvgTextOfTheFontsName) {
  // A font of no glyphs names the device font; the field does not use outlines.
  SwfBytes tags = DefineFont2Tag(48, 3, "Arial", {}, {}, FontLayoutFields{});
  // The flag 0x20 makes the field multiline; 0x08 gives it a border and 0x02 makes its text HTML.
  // The outline flag 0x01 stays off, which leads to SVG text rather than glyph paths.
  tags.Append(DefineEditTextTag(4, 0, 3000, 0, 1000, 0x20, 0x08 | 0x02, 3, 240, Rgba{0, 0, 200, 255},
                                EditTextLayout(0, 0, 0, 0, 0),
                                "<p align=\"right\"><b>a &amp; b</b></p><p><font color=\"#ff0000\" face=\"Serif\">x<i>y</i></font></p>"));
  // The flag 0x10 marks a password field. Its text is plain, not HTML.
  tags.Append(DefineEditTextTag(5, 0, 1000, 0, 400, 0x10, 0, 3, 200, Rgba{0, 0, 0, 255}, EditTextLayout(0, 0, 0, 0, 0),
                                "pass"));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  std::string classic;
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "-x" : "classic");
    TempDir dir;
    WriteFile(dir.File("m.swf"), Movie(tags, 8));
    ConvertWithPictures(dir, extended ? std::vector<std::string>{"-x"} : std::vector<std::string>{},
                        {"m_edittext4.svg", "m_edittext5.svg"});
    const std::string field = ReadFile(dir.File("m_edittext4.svg"));
    // The border is 20 twips wide and centred on the rectangle's edge, so starting at 10 puts its
    // outer side at 0.
    EXPECT_TRUE(Has(field, "<rect fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"20\" x=\"10\" y=\"10\" "
                           "width=\"3000\" height=\"1000\"/>"))
        << field;
    // The first paragraph right-aligned at the gutter, 2 pixels in; the line's
    // baseline its ascent below the gutter.
    EXPECT_TRUE(Has(field, "<text xml:space=\"preserve\" x=\"2960\" y=\"257.2\" text-anchor=\"end\"><tspan "
                           "font-family=\"'Arial', sans-serif\" font-size=\"240\" font-weight=\"bold\" fill=\"#0000c8\">a &amp; "
                           "b</tspan></text>"));
    // The font tag replaces colour and face but not the size, so 240 carries over from the field.
    // Bold ended with the first paragraph, and italic covers the y alone.
    EXPECT_TRUE(Has(field, "<tspan font-family=\"'Serif', sans-serif\" font-size=\"240\" fill=\"#ff0000\">x</tspan>"
                           "<tspan font-family=\"'Serif', sans-serif\" font-size=\"240\" font-style=\"italic\" "
                           "fill=\"#ff0000\">y</tspan>"));
    EXPECT_TRUE(Has(ReadFile(dir.File("m_edittext5.svg")), ">****</tspan>"));  // a password shows stars
    // The classic pass comes first in the loop and stores its picture; the -x pass must then match
    // it byte for byte.
    if (extended) {
      EXPECT_EQ(field, classic);
    } else {
      classic = field;
    }
  }
}

TEST(SvgTextE2E, EditTextOfNoFontIsDrawnAtTheDefaultTwelvePixels) {
  // Text and a colour, a layout, no font and so no height.
  SwfBytes body;
  // The body is put together by hand because DefineEditTextTag takes a font and a height. The
  // flags 0x80 and 0x04 announce text and colour, 0x20 the layout; the fields after them must
  // follow in just this order.
  body.U16(6).Rect(16, 0, 2000, 0, 2000).U8(0x80 | 0x04).U8(0x20);
  RGBA(body, Rgba{0, 0, 255, 255});
  // The first zero byte is an empty variable name, the last one ends the text.
  body.Append(EditTextLayout(0, 0, 0, 0, 0)).U8(0).Chars("Hello").U8(0);
  SwfBytes tags = SwfBytes().Tag(37, body, true);
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(tags, 8));
  ConvertWithPictures(dir, {}, {"m_edittext6.svg"});
  const std::string field = ReadFile(dir.File("m_edittext6.svg"));
  // Twelve pixels of 20 twips are 240. With no font there is no name to quote, so the generic
  // family stands alone.
  EXPECT_TRUE(Has(field, "<tspan font-family=\"sans-serif\" font-size=\"240\" fill=\"#0000ff\">Hello</tspan>")) << field;
}

TEST(SvgTextE2E, DeviceFontNamesAreFamiliesAViewerHas) {
  // The player's own device fonts (and their Japanese names) are generic
  // families; another name comes first, quoted, with sans-serif after it. A
  // name ends at its NUL or its trailing blanks; a <font face> is a name too.
  struct Case {
    // A view with an explicit length keeps a NUL inside the name; a plain literal would stop
    // before it. The Japanese case counts 1 + 3 + 3 + 1 = 8 bytes in UTF-8.
    std::string_view name;
    const char* face;  // of a <font> around the text, or null
    // Written as it stands in the SVG attribute: quotes and backslashes escaped for CSS, then &, <
    // and > for XML.
    std::string family;
  };
  const Case cases[] = {
      {std::string_view("_sans\0", 6), nullptr, "sans-serif"},
      {"_serif", nullptr, "serif"},
      {"_typewriter", nullptr, "monospace"},
      {"_\u30b4\u30b7\u30c3\u30af", nullptr, "sans-serif"},
      {"_\u660e\u671d", nullptr, "serif"},
      {std::string_view("_\u7b49\u5e45\0", 8), nullptr, "monospace"},
      {"Arial Black ", nullptr, "'Arial Black', sans-serif"},
      {"Bob's \\font", nullptr, "'Bob\\'s \\\\font', sans-serif"},
      {"Fancy & <Co>", nullptr, "'Fancy &amp; &lt;Co&gt;', sans-serif"},
      {"", nullptr, "sans-serif"},
      {"Arial", "_typewriter", "monospace"},
      {"_sans", "Verdana", "'Verdana', sans-serif"},
  };
  SwfBytes tags;
  for (std::uint16_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Fonts and fields share one space of character ids, so the fonts start at 100, clear of the
    // fields, which count from 1.
    tags.Append(DefineFont2Tag(48, static_cast<std::uint16_t>(100 + i), c.name, {}, {}, FontLayoutFields{}));
    const std::string text = c.face == nullptr ? "ab" : std::string("<font face=\"") + c.face + "\">ab</font>";
    // The HTML flag 0x02 is set only for cases with a face; the others pass plain text.
    tags.Append(DefineEditTextTag(i + 1, 0, 2000, 0, 400, 0, c.face == nullptr ? 0 : 0x02,
                                  static_cast<std::uint16_t>(100 + i), 240, Rgba{0, 0, 0, 255},
                                  EditTextLayout(0, 0, 0, 0, 0), text));
  }
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(tags, 8));
  std::vector<std::string> pictures;
  for (std::size_t i = 0; i < std::size(cases); ++i) pictures.push_back("m_edittext" + std::to_string(i + 1) + ".svg");
  ConvertWithPictures(dir, {}, pictures);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string field = ReadFile(dir.File(pictures[i]));
    // The closing quote right after the family makes the whole attribute count, so an extra
    // fallback family would fail the check.
    EXPECT_TRUE(Has(field, "<tspan font-family=\"" + cases[i].family + "\" font-size=\"240\" fill=\"#000000\">ab<"))
        << pictures[i] << ":\n" << field;
  }
}

TEST(SvgTextE2E, EditTextKerningIsReadInBothModesWithoutChangingTheDocument) {
  // The classic document leaves the kerning records out; the picture reads them.
  SwfBytes tags = DefineFont2Tag(48, 2, "Boxes", {GlyphShape(0), GlyphShape(1)}, {'i', 'o'},
                                 FontLayoutFields{900, 250, 0, {500, 700}}, 0, {{'i', 'o', -200}, {'o', 'i', 100}});
  // The flags 0x02 and 0x01 ask for HTML and for the font's outlines, so the letters are drawn as
  // glyph paths, each with its own position to check.
  tags.Append(DefineEditTextTag(4, 0, 3000, 0, 1000, 0, 0x02 | 0x01, 2, 1024, Rgba{0, 0, 0, 255},
                                EditTextLayout(0, 0, 0, 0, 0), "<font kerning=\"1\">ioi</font>"));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  std::vector<std::string> fields;
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "-x" : "classic");
    TempDir dir;
    WriteFile(dir.File("m.swf"), Movie(tags, 8));
    ConvertWithPictures(dir, extended ? std::vector<std::string>{"-x"} : std::vector<std::string>{}, {"m_edittext4.svg"});
    fields.push_back(ReadFile(dir.File("m_edittext4.svg")));
    // 1024 twips high: a font unit a twip. The pens: 40, 40 + 500 - 200, 340 + 700 + 100.
    EXPECT_TRUE(Has(fields.back(), "<use href=\"#c4_f2g1\" fill=\"#000000\" transform=\"matrix(1 0 0 1 340 940)\"/>"))
        << fields.back();
    EXPECT_TRUE(Has(fields.back(), "<use href=\"#c4_f2g0\" fill=\"#000000\" transform=\"matrix(1 0 0 1 1140 940)\"/>"));
  }
  EXPECT_EQ(fields[0], fields[1]);
}

}  // namespace
}  // namespace corvanta::test
