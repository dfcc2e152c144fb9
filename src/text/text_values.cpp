#include "text/text_values.h"

#include "io/field_readers.h"

namespace corvanta {

namespace {

// The text record's style flags.
constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColour = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;

// True when the next entry starts at or past where `stop` ends the list: its
// first bit is not in the bit buffer, and the next byte is not the tag's or the
// file's.
bool EntryStops(SwfInput& in, EntryStop stop) {
  if (stop == EntryStop::kCount || in.bitsLeft > 0) return false;
  return StopsAtBound(in);
}

}  // namespace

int ReadGlyphEntries(SwfInput& in, int count, std::uint8_t glyphBits, std::uint8_t advanceBits, EntryStop stop,
                     GlyphEntry* entries) {
  ResetBits(in);
  if (glyphBits <= 32 && advanceBits <= 32 && (stop == EntryStop::kCount || glyphBits + advanceBits > 0)) {
    const std::uint32_t bitsInAll = static_cast<std::uint32_t>(count) * (glyphBits + advanceBits);
    BlockBits bits;
    if (BeginBlockBits(in, static_cast<std::int32_t>(bitsInAll / 8 + 1), bits)) {
      for (int i = 0; i < count; ++i) {
        entries[i].glyphIndex = TakeBits(bits, glyphBits);
        entries[i].glyphAdvance = TakeSignedBits(bits, advanceBits);
      }
      if ((stop == EntryStop::kCount || BlockBitsInFile(in, bits)) && EndBlockBits(in, bits)) return count;
    }
  }
  int read = 0;
  for (; read < count && !EntryStops(in, stop); ++read) {
    entries[read].glyphIndex = ReadUB(in, glyphBits);
    entries[read].glyphAdvance = ReadSB(in, advanceBits);
  }
  return read;
}

TextForm ReadTextForm(SwfInput& in, ColourForm colours, TextReading reading, EntryStop stop) {
  TextForm form;
  form.glyphBits = ReadUI8(in);
  form.advanceBits = ReadUI8(in);
  form.colours = colours;
  form.reading = reading;
  form.stop = stop;
  return form;
}

bool ReadTextRecord(SwfInput& in, const TextForm& form, TextRecord& r) {
  r.first = ReadUI8(in);
  if (r.first == 0) return false;
  r.styleRecord = (r.first & 0x80) != 0;
  const bool classic = form.reading == TextReading::kClassic;
  if (classic && !r.styleRecord) {
    r.hasFont = r.hasColour = r.hasXOffset = r.hasYOffset = false;
    r.glyphCount = r.first;
    r.entryCount = static_cast<std::uint8_t>(
        ReadGlyphEntries(in, r.glyphCount, form.glyphBits, form.advanceBits, form.stop, r.entries));
    return true;
  }
  r.hasFont = (r.first & kHasFont) != 0;
  r.hasColour = (r.first & kHasColour) != 0;
  r.hasXOffset = (r.first & kHasXOffset) != 0;
  r.hasYOffset = (r.first & kHasYOffset) != 0;
  if (r.hasFont) r.fontId = ReadUI16(in);
  if (r.hasColour) r.colour = ReadColourRecord(in, classic ? ColourForm::kRgb : form.colours);
  if (r.hasXOffset) r.xOffset = static_cast<std::int16_t>(ReadUI16(in));
  if (r.hasYOffset) r.yOffset = static_cast<std::int16_t>(ReadUI16(in));
  if (r.hasFont) r.textHeight = ReadUI16(in);
  if (classic) {
    r.glyphCount = 0;
    r.entryCount = 0;
    return true;
  }
  r.glyphCount = ReadUI8(in);
  r.entryCount = r.glyphCount == 0 ? 0
                                   : static_cast<std::uint8_t>(ReadGlyphEntries(in, r.glyphCount, form.glyphBits,
                                                                                form.advanceBits, form.stop, r.entries));
  return true;
}

}  // namespace corvanta
