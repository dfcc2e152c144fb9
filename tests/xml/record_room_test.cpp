// Records written at a cursor, placed so that they end exactly at the output
// buffer's last byte and one byte across it: the document is the same as
// anywhere else. In checked builds a record that writes past its room stops the
// run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shapes/extended_records.h"
#include "shapes/extended_shape_records.h"
#include "shapes/shape_records.h"
#include "shapes/transform_records.h"
#include "support/swf_records.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"
#include "text/text_records.h"
#include "xml/record_room.h"
#include "xml/xml_fields.h"
#include "xml/xml_out.h"

namespace corvanta::test {
namespace {

struct RecordKind {
  const char* name;
  SwfBytes input;
  std::function<void(RunContext&)> write;
  bool classic = true;  // the classic document writes it too
};

// Writes the record after `filler` bytes of the document and returns what it
// wrote.
std::string WriteAfter(const RecordKind& kind, std::size_t filler, bool extended) {
  TestRun run(kind.input);
  run.cx.extended = extended;
  Put(run.cx.xml, std::string(filler, '.'));
  kind.write(run.cx);
  const std::string xml = run.Xml();
  EXPECT_EQ(xml.substr(0, filler), std::string(filler, '.'));
  return xml.substr(filler);
}

TEST(RecordRoom, RecordsEndingAtTheBuffersLastByteAndAcrossIt) {
  SwfBytes shape = SwfBytes().U8(0x11);
  StyleChangeRecord(shape, 1 | 2 | 8).Bits(31, 5).Bits(0x40000000, 31).Bits(0x7FFFFFFF, 31).Bits(1, 1).Bits(1, 1);
  CurvedEdgeRecord(shape, 17, 0x10000, 0x1FFFF, 0x0FFFF, 0x10001);
  GeneralEdgeRecord(shape, 17, 0x10000, 0x1FFFF);
  EndShapeRecord(shape).Align();
  const SwfBytes matrix = MatrixBits().Scale(31, 0x40000000, 0x7FFFFFFF).Rotate(31, 0x40000001, 1).Translate(31, 0x40000000, 5).Aligned();
  const SwfBytes cxform = CxformBits(15, true).Mult(0x4000, 0x4001, 0x7FFF, 1).Add(0x4000, 2, 3, 0x7FFF).Aligned();
  const SwfBytes text = SwfBytes().U8(16).U8(16).U8(3).U16(0x8000).U16(0xFFFF).U16(0x7FFF).U16(1).U16(2).U16(3).U8(0);
  const SwfBytes frames = SwfBytes().Tag(1, SwfBytes()).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  // Records with texts copied at their full width (the flag lines of the
  // placement, the fixed action lines): all of it must lie inside the room.
  const SwfBytes place = SwfBytes().Tag(70, SwfBytes().U8(0xFF).U8(0x7F).U16(0x7FFF));
  const SwfBytes actions = SwfBytes().Tag(12, SwfBytes().U8(0x04).U8(0x06).U8(0x07).U8(0));
  const auto tag = [](RunContext& cx) {
    const std::uint8_t b0 = ReadUI8(cx.in);
    const std::uint8_t b1 = ReadUI8(cx.in);
    InterpretTag(cx, static_cast<std::uint16_t>(b1 * 4 + b0 / 64), 0, b0);
  };
  const RecordKind kinds[] = {
      {"shape records", shape, [](RunContext& cx) { WriteShape(cx, ColourForm::kRgb); }},
      {"extended shape records", shape, [](RunContext& cx) { WriteShapeRecords(cx, "ShapeRecords", ShapeForm{}); }},
      {"MATRIX", matrix, [](RunContext& cx) { WriteMatrix(cx); }},
      {"extended MATRIX", matrix, [](RunContext& cx) { WriteMatrixRecord(cx, "Matrix"); }},
      {"CXFORM", cxform, [](RunContext& cx) { WriteCxform(cx); }},
      {"CXFORMWITHALPHA", cxform, [](RunContext& cx) { PutCxformRecord(cx.xml, ReadCxformRecord(cx.in, true)); }},
      {"glyph record", text, [](RunContext& cx) { WriteTextRecords(cx); }},
      {"ShowFrame", frames, [](RunContext& cx) {
         cx.frameOpen = true;
         const std::uint8_t b0 = ReadUI8(cx.in);
         const std::uint8_t b1 = ReadUI8(cx.in);
         InterpretTag(cx, static_cast<std::uint16_t>(b1 * 4 + b0 / 64), 0, b0);
       }},
      {"PlaceObject3 with every flag", place, tag, false},
      {"fixed actions", actions, tag},
  };
  for (const RecordKind& kind : kinds) {
    for (const bool extended : {false, true}) {
      if (!extended && !kind.classic) continue;
      SCOPED_TRACE(std::string(kind.name) + (extended ? " -x" : ""));
      const std::string alone = WriteAfter(kind, 0, extended);
      ASSERT_FALSE(alone.empty());
      // The record's last line: the one whose room is reserved last.
      const std::size_t lastLine = alone.rfind("\r\n", alone.size() - 3);
      const std::size_t tail = lastLine == std::string::npos ? alone.size() : alone.size() - lastLine - 2;
      for (const std::size_t across : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(across == 0 ? "ending at the last byte" : "one byte across");
        EXPECT_EQ(WriteAfter(kind, kXmlBufferSize - alone.size() + across, extended), alone);
        EXPECT_EQ(WriteAfter(kind, kXmlBufferSize - tail + across, extended), alone);
      }
    }
  }
}

#if CORVANTA_CHECKED_WRITES
// Each piece is checked before it is written: a text by its length, a fixed
// text by the width it is copied at, a number by its longest form whatever its
// value, so that a room counted short stops the run on any input.
TEST(RecordRoomDeathTest, APiecePastItsRoomStopsTheRun) {
  constexpr FixedText<16> kWide = MakeFixedText<16>({"<A />"});
  const struct {
    const char* name;
    std::size_t room;
    std::function<Cursor(Cursor)> write;
  } cases[] = {
      {"a text", 4, [](Cursor c) { return TextAt(c, "<Element />"); }},
      {"a fixed text", 15, [&kWide](Cursor c) { return FixedTextAt(c, kWide); }},
      {"an unsigned number", kUnsignedRoom - 1, [](Cursor c) { return UnsignedAt(c, 7); }},
      {"a signed 16-bit number", kS16Room - 1, [](Cursor c) { return S16At(c, 1); }},
      {"a fixed-point number", kFixedRoom - 1, [](Cursor c) { return FixedDecimalAt(c, 0x8000, 16); }},
      {"a line end after a text", 5, [](Cursor c) { return EolAt(TextAt(c, "<A />")); }},
  };
  for (const auto& piece : cases) {
    SCOPED_TRACE(piece.name);
    XmlOut fits;
    EndRecord(fits, piece.write(BeginRecord(fits, piece.room + 16)));
    XmlOut xml;
    EXPECT_DEATH(EndRecord(xml, piece.write(BeginRecord(xml, piece.room))), "written past its room");
  }
}
#endif

}  // namespace
}  // namespace corvanta::test
