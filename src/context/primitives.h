#pragma once
// Primitive readers that write what they read: strings, colours and the RECT
// record; the movie strings written in the run's mode. Above run_context.h: they
// take the run context.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/movie_text.h"
#include "xml/xml_out.h"
#include "run_context.h"

namespace corvanta {

// Writes one byte of a movie string: as it is, or in well-formed mode escaped
// (core/movie_text.h).
void PutMovieByte(RunContext& cx, std::uint8_t byte);

// Writes a side-file name into the document, less its first cx.sideNameStart
// bytes: as it is, or in well-formed mode escaped like a movie string whose bytes
// from 0x80 up may be UTF-8. The name is claimed for the movie among the names
// of its run: one another movie has taken throws RunError, nothing written.
void PutFileName(RunContext& cx, std::string_view name);

// Ends a movie string: bytes of an unfinished UTF-8 sequence are written as
// Windows-1252. Every run of PutMovieByte calls ends with it.
void EndMovieText(RunContext& cx);

// Consumes a NUL-terminated string and copies its bytes to the document. Returns
// the bytes consumed, the terminating 0 included (an empty string gives 1).
std::int16_t EchoString(RunContext& cx);

// The most bytes of a string EchoString keeps for a caller (1 MiB).
inline constexpr std::size_t kMaxKeptString = std::size_t{1} << 20;

// As EchoString, and `kept` (when given) takes the string's bytes as stored, up
// to kMaxKeptString of them.
std::int16_t EchoString(RunContext& cx, std::string* kept);

// The longest string FindBlockString hands out.
inline constexpr std::size_t kBlockStringLimit = 4096;

// Finds the NUL-terminated string at the reader's position when the block holds
// all of it (terminator included, before the bound) and the document takes its
// bytes as they are: in well-formed mode only a string of plain bytes with no
// unfinished sequence before it. `text` is then the string without the
// terminator, as EchoString would write it; nothing is consumed.
[[gnu::always_inline]] inline bool FindBlockString(const RunContext& cx, std::string_view& text) {
  const SwfInput& in = cx.in;
  if (in.bufferIndex >= in.bufferEnd) return false;
  const std::uint8_t* start = in.blockBuffer.get() + in.bufferIndex;
  std::size_t available = static_cast<std::size_t>(in.bufferEnd - in.bufferIndex);
  if (available > kBlockStringLimit + 1) available = kBlockStringLimit + 1;
  const void* zero = std::memchr(start, 0, available);
  if (zero == nullptr) return false;
  const std::size_t size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
  if (cx.wellFormed) {
    if (cx.text.count > 0) return false;
    for (std::size_t i = 0; i < size; ++i) {
      if (!kPlainMovieByte.plain[start[i]]) return false;
    }
  }
  text = std::string_view(reinterpret_cast<const char*>(start), size);
  return true;
}

// Room a cursor needs for CopyBlockString: the longest string and the scratch
// of the last 16-byte store.
inline constexpr std::size_t kBlockStringRoom = kBlockStringLimit + 1 + 16;

// Copies the NUL-terminated string at the reader's position to the cursor
// (kBlockStringRoom bytes of room) where FindBlockString would find it with its
// terminator among the next `most` bytes (at most kBlockStringLimit + 1), in one
// pass that looks for the terminator and copies 16 bytes at a time. Returns true
// with the cursor past the string and its size, or false, having consumed
// nothing and leaving only scratch at the cursor, where FindBlockString would
// refuse it.
[[gnu::always_inline]] inline bool CopyBlockStringAt(const RunContext& cx, Cursor& c, std::size_t& size,
                                                     std::size_t most = kBlockStringLimit + 1) {
  char* const out = Claim(c, kBlockStringRoom);
#if defined(__SSE2__)
  const SwfInput& in = cx.in;
  if (in.bufferIndex >= in.bufferEnd || (cx.wellFormed && cx.text.count > 0)) return false;
  // Loads may pass the block's end into its slack; a terminator found past the
  // bytes the string may use is no terminator of it. In well-formed mode every
  // byte before the terminator must be plain: printable ASCII (0x20 to 0x7E)
  // other than the four markup characters.
  const std::uint8_t* start = in.blockBuffer.get() + in.bufferIndex;
  std::size_t available = static_cast<std::size_t>(in.bufferEnd - in.bufferIndex);
  if (available > most) available = most;
  const bool plainOnly = cx.wellFormed;
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t i = 0; i < available; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chunk);
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
    if (plainOnly) {
      // Bytes from 0x80 up are negative as signed bytes, so one signed compare
      // takes the range.
      const __m128i inRange = _mm_andnot_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(0x7F)),
                                               _mm_cmpgt_epi8(chunk, _mm_set1_epi8(0x1F)));
      const __m128i markup = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('<'))),
          _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('>')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'))));
      const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(markup, inRange)));
      const unsigned before = ends != 0 ? (1u << std::countr_zero(ends)) - 1u : 0xFFFFu;
      if ((~plain & before) != 0) return false;
    }
    if (ends != 0) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(ends));
      if (at >= available) return false;
      size = at;
      c = MovedTo(c, out + at);
      return true;
    }
  }
  return false;
#else
  (void)out;
  std::string_view text;
  if (!FindBlockString(cx, text) || text.size() >= most) return false;
  size = text.size();
  c = TextAt(c, text);
  return true;
#endif
}

// Consumes a string of `size` bytes that CopyBlockString copied, its terminator
// included; returns the bytes consumed, as EchoString does.
[[gnu::always_inline]] inline std::int16_t TakeBlockString(SwfInput& in, std::size_t size) {
  const std::size_t consumed = size + 1;
  in.bufferIndex += static_cast<std::int32_t>(consumed);
  Advance(in, static_cast<std::uint32_t>(consumed));
  return static_cast<std::int16_t>(consumed);
}

// prefix + a NUL-terminated string as EchoString writes it + suffix, in one
// reservation where the block holds the string. Returns the bytes consumed.
[[gnu::always_inline]] inline std::int16_t PutStringField(RunContext& cx, std::string_view prefix,
                                                          std::string_view suffix) {
  Cursor p = TextAt(BeginRecord(cx.xml, prefix.size() + kBlockStringRoom + suffix.size()), prefix);
  std::size_t size = 0;
  if (CopyBlockStringAt(cx, p, size)) {
    EndRecord(cx.xml, TextAt(p, suffix));
    return TakeBlockString(cx.in, size);
  }
  Put(cx.xml, prefix);
  const std::int16_t consumed = EchoString(cx);
  Put(cx.xml, suffix);
  return consumed;
}

// Reads an EncodedU32: one to five bytes, seven bits each, least significant
// first; a byte below 0x80 ends it. Bits past the 32nd are dropped.
std::uint32_t ReadEncodedU32(SwfInput& in);

// A colour's bytes as read.
struct RgbaBytes {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Reads red, green, blue and writes them as unsigned bytes separated by blanks.
void WriteRGB(RunContext& cx);
RgbaBytes WriteRGBBytes(RunContext& cx);

// As WriteRGB, then alpha; returns the four bytes.
RgbaBytes WriteRGBA(RunContext& cx);

// A RECT's fields as signed twips.
struct RectBounds {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Reads a RECT and writes the "nRectBits" line and the "rect" attribute (each
// field's low 16 bits as stored, as a signed 16-bit number); the caller ends the
// second line. Leaves its leftover bits in the bit buffer. Returns the fields.
RectBounds WriteRect(RunContext& cx);

}  // namespace corvanta
