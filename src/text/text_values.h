#pragma once
// The records of DefineText and DefineText2 as values: text records and their
// glyph entries, each read by one reader for every consumer (the documents of
// both modes, pictures of the text).
//
// A consumer takes the records one by one after the text's bounds and matrix:
//
//   const TextForm form = ReadTextForm(in, colours, reading, stop);  // the two widths
//   TextRecord record;
//   while (ReadTextRecord(in, form, record)) {
//     // style fields (font, colour, offsets, height) where record.has* is set,
//     // then record.entryCount glyph entries: glyph index, advance in twips
//   }

#include <cstdint>

#include "core/tag_header.h"
#include "io/swf_input.h"
#include "shapes/record_values.h"

namespace corvanta {

// GLYPHENTRY: a glyph's index in the font and the advance to the next glyph.
struct GlyphEntry {
  std::uint32_t glyphIndex;
  std::int32_t glyphAdvance;  // twips
};

// The most glyph entries a record can claim (its count is a byte).
inline constexpr int kMaxGlyphEntries = 255;

// Where a list of entries ends besides its count: nowhere (zeros are read past
// the tag's end), or before an entry whose first bit would lie at or past the
// tag's end or the physical end of the file.
enum class EntryStop : std::uint8_t { kCount, kTagOrFileEnd };

// How the records are read. The format's TEXTRECORD (kFormat): the style flags,
// the fields they announce, then a glyph count and the entries. The classic
// document reads the first version's layout (kClassic): a record is either a
// style change (the type bit set; no entries) or a glyph record whose first byte
// is its glyph count; colours are RGB.
enum class TextReading : std::uint8_t { kFormat, kClassic };

struct TextForm {
  std::uint8_t glyphBits = 0;
  std::uint8_t advanceBits = 0;
  ColourForm colours = ColourForm::kRgb;
  TextReading reading = TextReading::kFormat;
  EntryStop stop = EntryStop::kCount;
};

// TEXTRECORD. `first` is the record's first byte as stored (the classic
// reading: its flags are the low 7 bits of a style change; a glyph record has
// none).
struct TextRecord {
  std::uint8_t first = 0;
  bool styleRecord = false;  // the type bit (the classic reading: a style change)
  bool hasFont = false;
  bool hasColour = false;
  bool hasXOffset = false;
  bool hasYOffset = false;
  std::uint16_t fontId = 0;
  ColourRecord colour{};
  std::int16_t xOffset = 0;  // twips
  std::int16_t yOffset = 0;
  std::uint16_t textHeight = 0;  // twips
  std::uint8_t glyphCount = 0;   // as stored
  std::uint8_t entryCount = 0;   // entries read into `entries` (fewer where the list stopped)
  GlyphEntry entries[kMaxGlyphEntries];
};

// Reads the glyph and advance widths that open the record list.
TextForm ReadTextForm(SwfInput& in, ColourForm colours, TextReading reading, EntryStop stop);

// Reads the next record into `record`; false, having read the end byte, at the
// list's end (a first byte of 0: past the tag's end every byte reads as 0, so a
// list without its end byte ends there).
bool ReadTextRecord(SwfInput& in, const TextForm& form, TextRecord& record);

// Reads up to `count` glyph entries from a fresh byte into `entries` and returns
// how many it read: fewer only where `stop` ends the list. From the block's
// window where it holds them all.
int ReadGlyphEntries(SwfInput& in, int count, std::uint8_t glyphBits, std::uint8_t advanceBits, EntryStop stop,
                     GlyphEntry* entries);

}  // namespace corvanta
