// The shape tags of the extended mode: every fill type in every shape version,
// gradients with spread and interpolation modes and up to 15 records, LINESTYLE2,
// DefineShape4's edge bounds and flags, both morph shapes whole, and a fill type
// no version defines written as its number with the walk going on at the next tag.
#include "shapes/extended_shape_tags.h"

#include <gtest/gtest.h>

#include "support/extended_run.h"
#include "support/display_shape_records.h"

namespace corvanta::test {
namespace {

// Builds tag bodies byte by byte and compares the XML that the extended mode writes for them with
// literal text. Each test fills SwfBytes buffers through helpers that append to a buffer and hand
// the same one back, so in nested calls the innermost writes first. The buffers hold tag bodies
// only; a table then pairs each with its tag code and expected document for RunExtendedCases. The
// ShowFrame and End tags in that document are not part of the buffers, and their positions follow
// from the body's length. A byte added to a buffer therefore moves the size and every later
// position in its case.
const MatrixFields kMoved{.translateBits = 8, .translateX = 40, .translateY = -40};
const Rgba kRed{255, 0, 0, 255};
// The alpha of 128 shows which colour form was read: the DefineShape case expects "0 0 255", the
// DefineShape3 case "0 0 255 128".
const Rgba kBlue{0, 0, 255, 128};

// Identifier and bounds of a DefineShape to DefineShape3.
SwfBytes ShapeHead() { return SwfBytes().U16(1).Rect(8, -10, 100, 0, 50); }

// An empty SHAPE: index widths 0, the end record.
SwfBytes& EmptyShape(SwfBytes& b) { return EndShape(ShapeIndexWidths(b, 0, 0)); }

TEST(ExtendedShapeTags, FillStylesInEveryVersion) {
  // DefineShape (RGB): a focal gradient and a non-smoothed bitmap fill, which
  // the classic decoder does not know.
  SwfBytes v1 = ShapeHead().U8(2);
  // 0x0180 is an 8.8 fixed-point number, 384 / 256 = 1.5. The records take four bytes each, ratio
  // and RGB, as DefineShape has no alpha; with alpha the body would be 32 bytes and not the
  // expected 30.
  GradientFill(v1, 0x13, kMoved, 1, 0, {{0, kRed}, {255, kBlue}}, 0x0180, true);
  BitmapFill(v1, 0x42, 7, MatrixFields{});
  // The zero is the line style count. It has to be there even without line styles, or the index
  // widths of the empty shape would be read as the count.
  EmptyShape(v1.U8(0));
  // DefineShape3: fifteen gradient records, spread and interpolation modes that
  // no version defines as numbers.
  SwfBytes v3 = ShapeHead().U8(1);
  // With no scale, no rotation and 0 translate bits the matrix is 7 bits long and fills one byte.
  MATRIX(v3.U8(0x10), MatrixFields{});
  // The gradient's header byte in binary is 11 10 1111: spread mode 3, interpolation mode 2, 15
  // records. Neither mode has a name, hence the plain numbers in the expected text.
  v3.U8(0xEF);
  // Ratios run from 0 to 14 * 17 = 238, so each record is distinct and a skipped or repeated one
  // shows. At five bytes each, the records make up 75 of the body's 89 bytes.
  for (int i = 0; i < 15; ++i) RGBA(v3.U8(static_cast<std::uint8_t>(i * 17)), kBlue);
  EmptyShape(v3.U8(0));
  // DefineShape2: an unknown fill type, then nothing more is decoded.
  SwfBytes unknown = ShapeHead().U8(2).U8(0x20).Fill(5, 0xFF);
  std::string fifteen;
  for (int i = 0; i < 15; ++i) {
    // These lines are joined to the output of Lines() as they are, so they carry their own line
    // ends.
    fifteen += "<GradRecord ratio=\"" + std::to_string(i * 17) + "\" color=\"0 0 255 128\" />\r\n";
  }
  // ShowFrame's position is the tag header plus the body. A body under 63 bytes has a two-byte
  // header, 2 + 30 = 32; from 63 bytes on the header takes six, 6 + 89 = 95. A body that grows
  // past that limit moves the positions by four more bytes.
  const ExtendedCase cases[] = {
      {"DefineShape: focal gradient with its focal point, non-smoothed bitmap", 2, v1,
       Lines({R"(<DefineShape pos="0" size="30")", R"(    shapeId="1" >)",
              R"(<ShapeBounds nBits="8" xMin="-10" xMax="100" yMin="0" yMax="50" />)",
              R"(<FillStyle fillStyleType="focalRadialGradient" spreadMode="reflect" interpolationMode="normalRGB" numGradients="2" focalPoint="1.5" >)",
              R"(<Matrix nTranslateBits="8" translateX="40" translateY="-40" />)",
              R"(<GradRecord ratio="0" color="255 0 0" />)", R"(<GradRecord ratio="255" color="0 0 255" />)",
              "</FillStyle >", R"(<FillStyle fillStyleType="nonSmoothedRepeatingBitmap" bitmapId="7" >)",
              R"(<Matrix nTranslateBits="0" translateX="0" translateY="0" />)", "</FillStyle >",
              R"(<ShapeRecords numFillBits="0" numLineBits="0" >)", "</ShapeRecords >", "</DefineShape >",
              R"(<ShowFrame pos="32" size="0" />)", R"(<End pos="34" size="0" />)"})},
      {"DefineShape3: fifteen records; modes no version defines as numbers", 32, v3,
       Lines({R"(<DefineShape3 pos="0" size="89")", R"(    shapeId="1" >)",
              R"(<ShapeBounds nBits="8" xMin="-10" xMax="100" yMin="0" yMax="50" />)",
              R"(<FillStyle fillStyleType="linearGradient" spreadMode="3" interpolationMode="2" numGradients="15" >)",
              R"(<Matrix nTranslateBits="0" translateX="0" translateY="0" />)"}) +
           fifteen +
           Lines({"</FillStyle >", R"(<ShapeRecords numFillBits="0" numLineBits="0" >)", "</ShapeRecords >",
                  "</DefineShape3 >", R"(<ShowFrame pos="95" size="0" />)", R"(<End pos="97" size="0" />)"})},
      {"a fill type no version defines: its number, the tag ends there", 22, unknown,
       Lines({R"(<DefineShape2 pos="0" size="14")", R"(    shapeId="1" >)",
              R"(<ShapeBounds nBits="8" xMin="-10" xMax="100" yMin="0" yMax="50" />)",
              R"(<FillStyle fillStyleType="32" />)", "</DefineShape2 >", R"(<ShowFrame pos="16" size="0" />)", R"(<End pos="18" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

TEST(ExtendedShapeTags, DefineShape4) {
  // The flags byte 0x05 sets bit 2, the fill winding rule, and bit 0, scaling strokes. Bit 1,
  // non-scaling strokes, stays clear and must not appear in the output.
  SwfBytes b = SwfBytes().U16(2).Rect(9, -20, 220, -20, 220).Rect(8, 0, 100, 0, 100).U8(0x05);
  SolidFill(b.U8(1), kRed);
  b.U8(2);
  // The miter factor is in the record only because joinStyle is 2; 0x0280 is 640 / 256 = 2.5 in
  // 8.8 fixed point. A colour closes the record, since hasFill is not set.
  RGBA(LINESTYLE2(b, {.width = 40, .startCapStyle = 2, .joinStyle = 2, .noHScale = true, .endCapStyle = 1,
                      .miterLimitFactor = 0x0280}),
       kBlue);
  // With hasFill set, a whole fill style stands where the colour would be, and the output nests it
  // in the LineStyle2 element. Join style 1 leaves out the miter factor. Start cap 3 has no name
  // and comes out as a number.
  SolidFill(LINESTYLE2(b, {.width = 20, .startCapStyle = 3, .joinStyle = 1, .hasFill = true, .noVScale = true,
                           .pixelHinting = true, .noClose = true}),
            kBlue);
  // One bit for fill indexes and two for line indexes, just enough for line style 2. The two
  // widths passed to StyleChangeRecord below must repeat these, or the indexes are written in a
  // size the decoder does not read.
  ShapeIndexWidths(b, 1, 2);
  StyleChangeRecord(b, {.moveBits = 9, .moveDeltaX = -100, .moveDeltaY = 255, .fillStyle1 = 1, .lineStyle = 2}, 1,
                    2);
  // The lowest and highest values of 17 signed bits, the widest an edge can have. The width is
  // stored less 2, and the output shows that stored value: numBits 15 here, 2 for the 4-bit edges
  // below.
  GeneralEdgeRecord(b, 17, -65536, 65535);
  VerticalEdgeRecord(b, 4, -8);
  HorizontalEdgeRecord(b, 4, 7);
  // -16 and 15 are the limits of 5 signed bits, so a delta read without its sign would show at
  // once.
  CurvedEdgeRecord(b, 5, -16, 15, 1, -1);
  StyleChangeRecord(b, {.newStyles = true}, 1, 2);
  // The records so far fill 129 bits after the index widths, so one bit lies in the last byte. The
  // new style lists start on a byte boundary, which Align provides. They hold one fill and no line
  // styles.
  SolidFill(b.Align().U8(1), kBlue).U8(0);
  // New widths follow the new styles and replace the old pair, so the next style change is written
  // with 1 and 0.
  ShapeIndexWidths(b, 1, 0);
  StyleChangeRecord(b, {.fillStyle0 = 1}, 1, 0);
  EndShape(b);
  const ExtendedCase cases[] = {
      {"edge bounds, flags, LINESTYLE2 with miter and fill, records of every kind", 83, b,
       Lines({R"(<DefineShape4 pos="0" size="68")", R"(    shapeId="2")", R"(    usesFillWindingRule="true")",
              R"(    usesScalingStrokes="true" >)",
              R"(<ShapeBounds nBits="9" xMin="-20" xMax="220" yMin="-20" yMax="220" />)",
              R"(<EdgeBounds nBits="8" xMin="0" xMax="100" yMin="0" yMax="100" />)",
              R"(<FillStyle fillStyleType="solid" color="255 0 0 255" />)", "<LineStyle2", R"(    width="40")",
              R"(    startCapStyle="square")", R"(    joinStyle="miter")", R"(    noHScaleFlag="true")",
              R"(    endCapStyle="none")", R"(    miterLimitFactor="2.5")", R"(    color="0 0 255 128" />)",
              "<LineStyle2", R"(    width="20")", R"(    startCapStyle="3")", R"(    joinStyle="bevel")",
              R"(    hasFillFlag="true")", R"(    noVScaleFlag="true")", R"(    pixelHintingFlag="true")",
              R"(    noClose="true")", R"(    endCapStyle="round" >)",
              R"(<FillStyle fillStyleType="solid" color="0 0 255 128" />)", "</LineStyle2 >",
              R"(<ShapeRecords numFillBits="1" numLineBits="2" >)",
              R"(<StyleChangeRecord moveBits="9" moveDeltaX="-100" moveDeltaY="255" fillStyle1="1" lineStyle="2" />)",
              R"(<StraightEdgeRecord numBits="15" generalLineFlag="true" deltaX="-65536" deltaY="65535" />)",
              R"(<StraightEdgeRecord numBits="2" vertLineFlag="true" deltaY="-8" />)",
              R"(<StraightEdgeRecord numBits="2" deltaX="7" />)",
              R"(<CurvedEdgeRecord numBits="3" controlDeltaX="-16" controlDeltaY="15" anchorDeltaX="1" anchorDeltaY="-1" />)",
              "<StyleChangeRecord >", R"(<FillStyle fillStyleType="solid" color="0 0 255 128" />)",
              R"(<NumBits numFillBits="1" numLineBits="0" />)", "</StyleChangeRecord >",
              R"(<StyleChangeRecord fillStyle0="1" />)", "</ShapeRecords >", "</DefineShape4 >",
              R"(<ShowFrame pos="74" size="0" />)", R"(<End pos="76" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

// Start edges, then the end edges at the offset: a byte the start edges leave
// before the offset is passed over.
SwfBytes& MorphEdges(SwfBytes& b, std::size_t offsetAt) {
  ShapeIndexWidths(b, 1, 1);
  // The new position, fill and line index come in that order. Both indexes take one bit, matching
  // the widths above.
  StyleChangeRecord(b, {.moveBits = 8, .moveDeltaX = 10, .moveDeltaY = -10, .fillStyle0 = 1, .lineStyle = 1}, 1, 1);
  GeneralEdgeRecord(b, 8, -100, 0);
  // 0xAA is the byte to be passed over. A decoder that ignored the offset would take it as the end
  // edges' index widths, 10 and 10.
  EndShape(b).U8(0xAA);
  // The offset counts from the end of its own four-byte field to the end edges. In the first morph
  // shape the field is at 13 and the buffer is 66 bytes long here, so 66 - 13 - 4 = 49. It must be
  // taken before the end edges are appended.
  const std::uint32_t offset = static_cast<std::uint32_t>(b.size() - offsetAt - 4);
  // Overwrites the zero placeholder in place, low byte first as in every SWF integer.
  for (int i = 0; i < 4; ++i) b.bytes[offsetAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
  // The end edges have index widths of their own. They are 0, as this list has no style change.
  ShapeIndexWidths(b, 0, 0);
  CurvedEdgeRecord(b, 8, 0, 60, -120, 60);
  return EndShape(b);
}

TEST(ExtendedShapeTags, MorphShapes) {
  SwfBytes m1 = SwfBytes().U16(3).Rect(8, 0, 100, 0, 100).Rect(9, 0, 200, -10, 200);
  std::size_t at = m1.size();
  // The position taken just before is that of this placeholder, which MorphEdges fills in later.
  // The 2 after it is the fill style count.
  m1.U32(0).U8(2);
  // A morph fill holds its start colour and then its end colour, both with alpha.
  RGBA(RGBA(m1.U8(0x00), kRed), kBlue);
  MATRIX(MATRIX(m1.U8(0x12), kMoved), MatrixFields{});
  // 0x41 is the gradient's header byte here and not a fill type: spread mode 1, interpolation mode
  // 0, one record. The record is start ratio 0 with red, then end ratio 10 with blue.
  RGBA(RGBA(m1.U8(0x41).U8(0), kRed).U8(10), kBlue);
  // One line style: both widths come first, 20 and 40, then both colours.
  RGBA(RGBA(m1.U8(1).U16(20).U16(40), kRed), kBlue);
  MorphEdges(m1, at);
  // DefineMorphShape2 puts two edge bounds and a flags byte before the offset, so the field lies
  // at 24 and not at 13. The flag 0x02 stands for non-scaling strokes.
  SwfBytes m2 = SwfBytes().U16(4).Rect(8, 0, 100, 0, 100).Rect(9, 0, 200, -10, 200).Rect(7, 5, 55, 5, 55)
                    .Rect(8, 5, 105, 5, 105).U8(0x02);
  at = m2.size();
  m2.U32(0).U8(1);
  MATRIX(MATRIX(m2.U8(0x13), kMoved), kMoved).U8(0x01);
  RGBA(RGBA(m2.U8(0), kRed).U8(255), kBlue);
  // Start and end focal points follow the last gradient record. They are signed 8.8 numbers:
  // 0x0100 is 1 and 0xFF00 is -1.
  m2.U16(0x0100).U16(0xFF00);
  m2.U8(1);
  // The start width 10 is written by hand, because LINESTYLE2 writes a single width, which serves
  // as the end width 30. Read as signed, the miter factor would come out as -55.5.
  LINESTYLE2(m2.U16(10), {.width = 30, .startCapStyle = 1, .joinStyle = 2, .hasFill = true, .endCapStyle = 2,
                          .miterLimitFactor = 0xC880});  // 200.5: the factor is unsigned
  // The line's fill is a morph fill too, so its bitmap id is followed by a start and an end
  // matrix, made different to show a swap.
  MATRIX(MATRIX(m2.U8(0x43).U16(9), MatrixFields{}), kMoved);
  MorphEdges(m2, at);
  // An offset of 2 GB: the skip to the end edges stops at the tag's end, and the
  // walk goes on at the next tag (it once went 2 GB on and lost the rest).
  SwfBytes far = SwfBytes().U16(5).Rect(1, 0, 0, 0, 0).Rect(1, 0, 0, 0, 0).U32(0x80000000u).U8(0).U8(0);
  // Only the start edges are in the body. The expected EndEdges element comes from reading at the
  // tag's end, where the widths and the end record are zeros.
  EndShape(ShapeIndexWidths(far, 0, 0));
  const ExtendedCase cases[] = {
      {"an offset of 2 GB ends at the tag's end", 46, far,
       Lines({R"(<DefineMorphShape pos="0" size="14")", R"(    characterId="5")", R"(    offset="2147483648" >)",
              R"(<StartBounds nBits="1" xMin="0" xMax="0" yMin="0" yMax="0" />)",
              R"(<EndBounds nBits="1" xMin="0" xMax="0" yMin="0" yMax="0" />)",
              R"(<StartEdges numFillBits="0" numLineBits="0" >)", "</StartEdges >",
              R"(<EndEdges numFillBits="0" numLineBits="0" >)", "</EndEdges >", "</DefineMorphShape >",
              R"(<ShowFrame pos="16" size="0" />)", R"(<End pos="18" size="0" />)"}),
       6, true},
      {"DefineMorphShape: bounds, offset, styles with start and end values, both edge lists", 46, m1,
       Lines({R"(<DefineMorphShape pos="0" size="73")", R"(    characterId="3")", R"(    offset="49" >)",
              R"(<StartBounds nBits="8" xMin="0" xMax="100" yMin="0" yMax="100" />)",
              R"(<EndBounds nBits="9" xMin="0" xMax="200" yMin="-10" yMax="200" />)",
              R"(<MorphFillStyle fillStyleType="solid" startColor="255 0 0 255" endColor="0 0 255 128" />)",
              R"(<MorphFillStyle fillStyleType="radialGradient" spreadMode="reflect" interpolationMode="normalRGB" numGradients="1" >)",
              R"(<StartMatrix nTranslateBits="8" translateX="40" translateY="-40" />)",
              R"(<EndMatrix nTranslateBits="0" translateX="0" translateY="0" />)",
              R"(<MorphGradRecord startRatio="0" startColor="255 0 0 255" endRatio="10" endColor="0 0 255 128" />)",
              "</MorphFillStyle >",
              R"(<MorphLineStyle startWidth="20" endWidth="40" startColor="255 0 0 255" endColor="0 0 255 128" />)",
              R"(<StartEdges numFillBits="1" numLineBits="1" >)",
              R"(<StyleChangeRecord moveBits="8" moveDeltaX="10" moveDeltaY="-10" fillStyle0="1" lineStyle="1" />)",
              R"(<StraightEdgeRecord numBits="6" generalLineFlag="true" deltaX="-100" deltaY="0" />)",
              "</StartEdges >", R"(<EndEdges numFillBits="0" numLineBits="0" >)",
              R"(<CurvedEdgeRecord numBits="6" controlDeltaX="0" controlDeltaY="60" anchorDeltaX="-120" anchorDeltaY="60" />)",
              "</EndEdges >", "</DefineMorphShape >", R"(<ShowFrame pos="79" size="0" />)", R"(<End pos="81" size="0" />)"})},
      {"DefineMorphShape2: edge bounds, flags, focal points, MORPHLINESTYLE2 with a fill", 84, m2,
       Lines({R"(<DefineMorphShape2 pos="0" size="84")", R"(    characterId="4")", R"(    usesNonScalingStrokes="true")",
              R"(    offset="49" >)", R"(<StartBounds nBits="8" xMin="0" xMax="100" yMin="0" yMax="100" />)",
              R"(<EndBounds nBits="9" xMin="0" xMax="200" yMin="-10" yMax="200" />)",
              R"(<StartEdgeBounds nBits="7" xMin="5" xMax="55" yMin="5" yMax="55" />)",
              R"(<EndEdgeBounds nBits="8" xMin="5" xMax="105" yMin="5" yMax="105" />)",
              R"(<MorphFillStyle fillStyleType="focalRadialGradient" spreadMode="pad" interpolationMode="normalRGB" numGradients="1" startFocalPoint="1" endFocalPoint="-1" >)",
              R"(<StartMatrix nTranslateBits="8" translateX="40" translateY="-40" />)",
              R"(<EndMatrix nTranslateBits="8" translateX="40" translateY="-40" />)",
              R"(<MorphGradRecord startRatio="0" startColor="255 0 0 255" endRatio="255" endColor="0 0 255 128" />)",
              "</MorphFillStyle >", "<MorphLineStyle2", R"(    startWidth="10")", R"(    endWidth="30")",
              R"(    startCapStyle="none")", R"(    joinStyle="miter")", R"(    hasFillFlag="true")",
              R"(    endCapStyle="square")", R"(    miterLimitFactor="200.5" >)",
              R"(<MorphFillStyle fillStyleType="nonSmoothedClippedBitmap" bitmapId="9" >)",
              R"(<StartMatrix nTranslateBits="0" translateX="0" translateY="0" />)",
              R"(<EndMatrix nTranslateBits="8" translateX="40" translateY="-40" />)", "</MorphFillStyle >",
              "</MorphLineStyle2 >", R"(<StartEdges numFillBits="1" numLineBits="1" >)",
              R"(<StyleChangeRecord moveBits="8" moveDeltaX="10" moveDeltaY="-10" fillStyle0="1" lineStyle="1" />)",
              R"(<StraightEdgeRecord numBits="6" generalLineFlag="true" deltaX="-100" deltaY="0" />)",
              "</StartEdges >", R"(<EndEdges numFillBits="0" numLineBits="0" >)",
              R"(<CurvedEdgeRecord numBits="6" controlDeltaX="0" controlDeltaY="60" anchorDeltaX="-120" anchorDeltaY="60" />)",
              "</EndEdges >", "</DefineMorphShape2 >", R"(<ShowFrame pos="90" size="0" />)", R"(<End pos="92" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace corvanta::test
