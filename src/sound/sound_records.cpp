#include "sound/sound_records.h"

#include "io/field_readers.h"
#include "xml/xml_fields.h"

namespace corvanta {

// SoundEnvelope: consecutive points and the closing tag after them share one line.
void WriteSoundEnvelope(RunContext& cx) {
  XmlOut& xml = cx.xml;
  Put(xml, "<SoundEnvelope");
  const std::uint32_t position = ReadUI32(cx.in);
  PutS32Field(xml, " Mark44=\"", position, "\"");
  const std::uint16_t level0 = ReadUI16(cx.in);
  PutS16Field(xml, " Level0=\"", level0, "\"");
  const std::uint16_t level1 = ReadUI16(cx.in);
  PutS16Field(xml, " Level1=\"", level1, "\" />");
}

// SoundInfo: each attribute line starts with the line end of the one before; the
// attributes follow a fixed order whatever the order of the flag bits, and bits
// 0x40 and 0x80 are ignored.
bool WriteSoundInfo(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<SoundInfo ");
  const std::uint8_t flags = ReadUI8(in);
  if (flags & 0x10) {
    PutEol(xml);
    Put(xml, "    noMultiple=\"true\"");
  }
  if (flags & 0x20) {
    PutEol(xml);
    Put(xml, "    syncStop=\"true\"");
  }
  if (flags & 0x01) {
    const std::uint32_t inPoint = ReadUI32(in);
    PutEol(xml);
    PutS32Field(xml, "    inPoint=\"", inPoint, "\"");
  }
  if (flags & 0x02) {
    const std::uint32_t outPoint = ReadUI32(in);
    PutEol(xml);
    PutS32Field(xml, "    outPoint=\"", outPoint, "\"");
  }
  if (flags & 0x04) {
    const std::uint16_t loopCount = ReadUI16(in);
    PutEol(xml);
    PutS16Field(xml, "    loopCount=\"", loopCount, "\"");
  }
  if ((flags & 0x08) == 0) return true;
  const std::uint8_t points = ReadUI8(in);
  if (points == 0) {
    PutLine(xml, " />");
    return false;
  }
  PutLine(xml, " >");
  // The points stop where the tag or the file ends, as every counted list does.
  for (int i = 0; i < points && !StopsAtBound(in); ++i) WriteSoundEnvelope(cx);
  PutLine(xml, "</SoundInfo >");
  return false;
}

// ButtonSound: identifier 0 means no sound and no sound-info record follows.
void WriteButtonSound(RunContext& cx) {
  XmlOut& xml = cx.xml;
  Put(xml, "<ButtonSound ");
  const std::uint16_t soundId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "soundChar=\"", soundId, "\" >");
  if (soundId != 0 && WriteSoundInfo(cx)) {
    PutLine(xml, " />");
  }
  PutLine(xml, "</ButtonSound >");
}

// Stream format: the mix byte whole, then the stream byte's compression, sample
// size and channel bits; bits 2 and 3 of the stream byte are not written.
std::uint8_t WriteStreamFormat(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t mixFormat = ReadUI8(in);
  PutEol(xml);
  PutU8Field(xml, "    mixFormat=\"", mixFormat, "\"");
  const std::uint8_t streamByte = ReadUI8(in);
  PutEol(xml);
  PutU8Field(xml, "    compression=\"", static_cast<std::uint8_t>(streamByte >> 4), "\"");
  PutEol(xml);
  Put(xml, (streamByte & 0x02) ? "    soundSize=\"16\"" : "    soundSize=\"8\"");
  PutEol(xml);
  Put(xml, (streamByte & 0x01) ? "    type=\"stereo\"" : "    type=\"mono\"");
  const std::uint16_t sampleCount = ReadUI16(in);
  PutEol(xml);
  PutS16Field(xml, "    sampleCount=\"", sampleCount, "\"");
  return streamByte;
}

}  // namespace corvanta
