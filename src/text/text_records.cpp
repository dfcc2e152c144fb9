#include "text/text_records.h"

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/transform_records.h"
#include "core/tag_prologue.h"
#include "text/text_pictures.h"
#include "text/text_values.h"

namespace corvanta {

namespace {

// The longest Glyph element: two 16-bit fields.
constexpr std::size_t kGlyphRoom = RecordRoom({"<Glyph  index=\"", "\" advance=\"", "\" />\r\n"}, 2 * kS16Room);
// The GlyphRecord element's opening and closing lines.
constexpr std::size_t kGlyphRecordRoom = RecordRoom({"<GlyphRecord >\r\n", "</GlyphRecord >\r\n"});

// Glyph record: each entry's index and advance written as their raw fields in
// 16 bits, like every bit-field value (the advance is signed in the movie).
void PutGlyphRecord(XmlOut& xml, const TextRecord& r, std::uint8_t advanceBits) {
  Cursor p = TextAt(BeginRecord(xml, kGlyphRecordRoom + kGlyphRoom * r.entryCount), "<GlyphRecord >\r\n");
  for (int i = 0; i < r.entryCount; ++i) {
    p = TextAt(S16At(TextAt(p, "<Glyph  index=\""), static_cast<std::uint16_t>(r.entries[i].glyphIndex)), "\" advance=\"");
    p = TextAt(S16At(p, FieldPattern16(r.entries[i].glyphAdvance, advanceBits)), "\" />\r\n");
  }
  EndRecord(xml, TextAt(p, "</GlyphRecord >\r\n"));
}

// Text change record: the optional fields in file order; the height, read last,
// continues whatever line is current, without a line end before it.
void PutTextChangeRecord(XmlOut& xml, const TextRecord& r) {
  PutU8Field(xml, "<TextChangeRecord flags=\"", static_cast<std::uint8_t>(r.first & 0x7F), "\"");
  if (r.hasFont) PutS16Field(xml, " fontId=\"", r.fontId, "\"");
  if (r.hasColour) {
    PutEol(xml);
    Put(xml, "    color=\"");
    PutU8Field(xml, "", r.colour.rgba[0], " ");
    PutU8Field(xml, "", r.colour.rgba[1], " ");
    PutU8Field(xml, "", r.colour.rgba[2], "\"");
  }
  if (r.hasXOffset) {
    PutEol(xml);
    PutS16Field(xml, "    xOffset=\"", static_cast<std::uint16_t>(r.xOffset), "\"");
  }
  if (r.hasYOffset) {
    PutEol(xml);
    PutS16Field(xml, "    yOffset=\"", static_cast<std::uint16_t>(r.yOffset), "\"");
  }
  if (r.hasFont) PutS16Field(xml, "    height=\"", r.textHeight, "\"");
  PutLine(xml, " />");
}

}  // namespace

// The record list ends only at a record byte of 0, not at tagEnd; past the end of
// the file the input hands out zeros, so a truncated list still ends there.
void WriteTextRecords(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const TextForm form = ReadTextForm(in, ColourForm::kRgb, TextReading::kClassic, EntryStop::kTagOrFileEnd);
  PutU8Field(xml, "<TextRecords  glyphBits=\"", form.glyphBits, "\"");
  PutU8FieldLine(xml, " advanceBits=\"", form.advanceBits, "\" >");
  TextRecord record;
  while (ReadTextRecord(in, form, record)) {
    DrawTextRecord(cx, record);
    if (record.styleRecord) {
      PutTextChangeRecord(xml, record);
    } else {
      PutGlyphRecord(xml, record, form.advanceBits);
    }
  }
  PutLine(xml, "</TextRecords >");
}

// DefineText: text id (into lastId), bounds and transform, then the records.
void WriteDefineText(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineText  ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    textId=\"", cx.lastId, "\"");
  const RectBounds bounds = WriteRect(cx);
  PutLine(xml, " >");
  const MatrixRecord matrix = ReadMatrixRecord(cx.in);
  PutMatrix(xml, matrix);
  if (cx.pictures != nullptr) {
    BeginTextPicture(cx, cx.lastId, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax, PictureMatrixOf(matrix));
  }
  WriteTextRecords(cx);
  EndTextPicture(cx);
  PutLine(xml, "</DefineText >");
}

}  // namespace corvanta
