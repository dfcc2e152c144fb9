#pragma once
// Writes bytes the way the movie format lays them out, so that a fixture reads like
// the record it encodes: little-endian integers, MSB-first bit fields, tag headers
// and whole movies.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::test {

struct SwfBytes {
  std::vector<std::uint8_t> bytes;
  int usedBits = 0;  // bits used in the last byte by Bits(); 0 means byte-aligned

  SwfBytes& U8(std::uint8_t v);
  SwfBytes& U16(std::uint16_t v);
  SwfBytes& U32(std::uint32_t v);
  SwfBytes& Raw(std::initializer_list<std::uint8_t> v);
  SwfBytes& Append(const SwfBytes& other);          // byte-aligned copy of other's bytes
  SwfBytes& Str(std::string_view s);                // the bytes, then the terminating 0
  SwfBytes& Chars(std::string_view s);              // the bytes only
  SwfBytes& Fill(std::size_t count, std::uint8_t v);
  SwfBytes& Bits(std::uint32_t v, int width);       // MSB first; byte writers start a fresh byte
  SwfBytes& Align();                                // ends the bit field run
  SwfBytes& Rect(int nBits, int xMin, int xMax, int yMin, int yMax);  // negatives masked to nBits
  // A tag header (short form when the body is below 63 bytes, unless longForm) and body.
  SwfBytes& Tag(std::uint16_t code, const SwfBytes& body, bool longForm = false);
  // A tag header claiming `length` body bytes, without the body.
  SwfBytes& TagHeader(std::uint16_t code, std::uint32_t length, bool longForm = false);

  std::size_t size() const { return bytes.size(); }
};

// A whole movie: "FWS", version, file length (the real size unless given),
// a frame-size RECT of 11-bit fields 0 550 0 400, frame rate 12, frame count 1,
// then the tags.
std::vector<std::uint8_t> Movie(const SwfBytes& tags, std::uint8_t version = 4,
                                std::int64_t fileLength = -1);

// Offset of the first tag in a Movie(): 8 header bytes + 7 RECT bytes + 4.
inline constexpr int kMovieHeaderSize = 19;

// Joins lines with CR LF, each line ended by one.
std::string Lines(std::initializer_list<std::string_view> lines);

}  // namespace corvanta::test
