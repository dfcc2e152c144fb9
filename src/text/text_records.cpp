#include "text/text_records.h"

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "shapes/transform_records.h"
#include "core/tag_prologue.h"

namespace corvanta {

namespace {

// Glyph record: n entries of a glyph index and an advance, packed as bit fields
// from the byte after the record byte. The advance is signed in the movie but is
// written as its raw field, like every bit-field value.
void WriteGlyphRecord(RunContext& cx, std::uint8_t glyphCount, std::uint8_t glyphBits,
                      std::uint8_t advanceBits) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  ResetBits(in);
  if (glyphBits <= 32 && advanceBits <= 32) {
    // Where the block holds the whole record, its entries are read from the
    // window first and the record is written in one reservation.
    const std::uint32_t bitsInAll = static_cast<std::uint32_t>(glyphCount) * (glyphBits + advanceBits);
    BlockBits bits;
    if (BeginBlockBits(in, static_cast<std::int32_t>(bitsInAll / 8 + 1), bits)) {
      std::uint16_t indexes[128], advances[128];
      for (std::uint8_t i = 0; i < glyphCount; ++i) {
        indexes[i] = TakeBits16(bits, glyphBits);
        advances[i] = TakeBits16(bits, advanceBits);
      }
      if (EndBlockBits(in, bits)) {
        char* p = Text(BeginRecord(xml, 40 + 44 * static_cast<std::size_t>(glyphCount)), "<GlyphRecord >\r\n");
        for (std::uint8_t i = 0; i < glyphCount; ++i) {
          p = Text(S16(Text(p, "<Glyph  index=\""), indexes[i]), "\" advance=\"");
          p = Text(S16(p, advances[i]), "\" />\r\n");
        }
        EndRecord(xml, Text(p, "</GlyphRecord >\r\n"));
        return;
      }
    }
  }
  PutLine(xml, "<GlyphRecord >");
  // An entry of at most 32 bits in all is read as one field and split; each part
  // keeps its low 16 bits, as ReadBits does.
  const bool oneField = glyphBits + advanceBits <= 32;
  const std::uint64_t advanceMask = (std::uint64_t{1} << (advanceBits & 63)) - 1u;
  for (std::uint8_t i = 0; i < glyphCount; ++i) {
    std::uint16_t index, advance;
    if (oneField) {
      const std::uint64_t entry = ReadBitsWide(in, static_cast<std::uint8_t>(glyphBits + advanceBits));
      index = static_cast<std::uint16_t>(entry >> advanceBits);
      advance = static_cast<std::uint16_t>(entry & advanceMask);
    } else {
      index = ReadBits(in, glyphBits);
      advance = ReadBits(in, advanceBits);
    }
    PutS16PairLine(xml, "<Glyph  index=\"", index, "\" advance=\"", advance, "\" />");
  }
  PutLine(xml, "</GlyphRecord >");
}

// Text change record: the optional fields in file order; the height, read last,
// continues whatever line is current, without a line end before it.
void WriteTextChangeRecord(RunContext& cx, std::uint8_t flags) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutU8Field(xml, "<TextChangeRecord flags=\"", flags, "\"");
  if (flags & 0x08) {
    const std::uint16_t fontId = ReadUI16(in);
    PutS16Field(xml, " fontId=\"", fontId, "\"");
  }
  if (flags & 0x04) {
    PutEol(xml);
    Put(xml, "    color=\"");
    WriteRGB(cx);
    Put(xml, "\"");
  }
  if (flags & 0x01) {
    const std::uint16_t xOffset = ReadUI16(in);
    PutEol(xml);
    PutS16Field(xml, "    xOffset=\"", xOffset, "\"");
  }
  if (flags & 0x02) {
    const std::uint16_t yOffset = ReadUI16(in);
    PutEol(xml);
    PutS16Field(xml, "    yOffset=\"", yOffset, "\"");
  }
  if (flags & 0x08) {
    const std::uint16_t height = ReadUI16(in);
    PutS16Field(xml, "    height=\"", height, "\"");
  }
  PutLine(xml, " />");
}

}  // namespace

// The record list ends only at a record byte of 0, not at tagEnd; past the end of
// the file the input hands out zeros, so a truncated list still ends there.
void WriteTextRecords(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<TextRecords ");
  const std::uint8_t glyphBits = ReadUI8(in);
  PutU8Field(xml, " glyphBits=\"", glyphBits, "\"");
  const std::uint8_t advanceBits = ReadUI8(in);
  PutU8FieldLine(xml, " advanceBits=\"", advanceBits, "\" >");
  for (;;) {
    const std::uint8_t recordByte = ReadUI8(in);
    if (recordByte == 0) break;
    if (recordByte & 0x80) {
      WriteTextChangeRecord(cx, static_cast<std::uint8_t>(recordByte & 0x7F));
    } else {
      WriteGlyphRecord(cx, recordByte, glyphBits, advanceBits);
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
  WriteRect(cx);
  PutLine(xml, " >");
  WriteMatrix(cx);
  WriteTextRecords(cx);
  PutLine(xml, "</DefineText >");
}

}  // namespace corvanta
