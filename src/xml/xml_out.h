#pragma once
// The output document: one large buffer in front of the XML file. Every number
// form of the document is written here, so decoders only sequence literals, reads
// and Put calls. Numbers are written two digits at a time: no iostreams, no locale.
// The hot writers are inlined into every decoder whatever the compiler's size
// limits say: a call per piece would cost more than the piece.

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "io/block_writer.h"
#include "io/file_calls.h"
#include "io/output_budget.h"
#include "xml/record_room.h"

namespace corvanta {

// The document goes to its file in blocks of this size, one write per block.
// From the second block on a thread writes the full blocks while the next one
// is made, so the run does not wait for the kernel's copy: three blocks then,
// large enough that the writes cost little, small enough that the converter
// stays under 4 MiB with the reader's block and a decompressor beside it.
inline constexpr std::size_t kXmlBufferSize = 96 * 1024;
// Bytes past the buffer's end that a number writer may use as scratch.
inline constexpr std::size_t kXmlSlack = 16;

struct XmlOut {
  std::FILE* file = nullptr;  // the XML file; nothing is written while it is null
  std::unique_ptr<char[]> buffer{new char[kXmlBufferSize + kXmlSlack]};
  std::size_t used = 0;
  std::uint64_t written = 0;  // bytes handed to the file so far
  const FileCalls* calls = &kSystemFileCalls;  // the writes to the file's descriptor
  // The writing thread, started at the first full block of a file with a
  // descriptor; null before, and where no thread could be started.
  BlockWriterPtr ahead;
  bool writeAtOnce = false;  // set where no writing thread could be started
  bool evictBlocks = true;   // written blocks leave the writing thread's caches (io/block_writer.h)
  OutputBudget* budget = nullptr;  // where the blocks written are counted; null: nowhere
};

// Hands the buffer to the file and starts a fresh one: to the writing thread
// when there is one (waiting for the block before it first), else written at
// once. Throws RunError on a write error, also one of the block before, and
// where the block would pass the output budget (nothing is written then).
void HandOff(XmlOut& xml);

// Writes everything made so far and waits until the file has it: one write(2)
// per block on its descriptor, with more only after a short one. Throws
// RunError on a write error. The file may be closed after it.
void Flush(XmlOut& xml);

// Writes a text longer than the buffer, a buffer's worth at a time.
void PutLong(XmlOut& xml, std::string_view text);

// Makes room for n more bytes (n at most kXmlBufferSize).
[[gnu::always_inline]] inline char* Reserve(XmlOut& xml, std::size_t n) {
  if (xml.used + n > kXmlBufferSize) HandOff(xml);
  return xml.buffer.get() + xml.used;
}

[[gnu::always_inline]] inline void Put(XmlOut& xml, std::string_view text) {
  if (text.size() > kXmlBufferSize) {
    PutLong(xml, text);
    return;
  }
  char* p = Reserve(xml, text.size());
  std::memcpy(p, text.data(), text.size());
  xml.used += text.size();
}

[[gnu::always_inline]] inline void PutChar(XmlOut& xml, char c) {
  char* p = Reserve(xml, 1);
  *p = c;
  ++xml.used;
}

// A short text of a table (a tag's or an action's fixed line, an attribute),
// kept in a fixed width so that it is copied as a constant: all N bytes go to
// the cursor, which then moves by the text's size.
template <std::size_t N>
struct FixedText {
  char text[N] = {};
  std::uint8_t size = 0;
};

// The pieces one after another, as a FixedText of width N.
template <std::size_t N>
constexpr FixedText<N> MakeFixedText(std::initializer_list<std::string_view> pieces) {
  FixedText<N> t;
  for (const std::string_view piece : pieces) {
    for (const char c : piece) t.text[t.size++] = c;
  }
  return t;
}

// The line end of the document: carriage return, line feed.
[[gnu::always_inline]] inline void PutEol(XmlOut& xml) {
  char* p = Reserve(xml, 2);
  p[0] = '\r';
  p[1] = '\n';
  xml.used += 2;
}

// "00" to "99": two decimal digits per entry, so numbers are written two digits
// at a time.
struct DigitPairs {
  char digits[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.digits[2 * i] = static_cast<char>('0' + i / 10);
    pairs.digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
inline constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// The digit makers below write at a bare pointer whose room their caller
// counted (a cursor form, or PutField's reservation), and return the end.
[[gnu::always_inline]] inline char* TwoDigits(char* p, std::uint32_t value) {
  std::memcpy(p, kDigitPairs.digits + 2 * value, 2);
  return p + 2;
}

// A number below 100 (a bit width) at p, in one or two digits without a branch:
// a one-digit number is the second digit of its pair, and the byte after it is
// scratch for what follows.
[[gnu::always_inline]] inline char* SmallUnsignedDigits(char* p, std::uint32_t value) {
  const std::uint32_t one = value < 10 ? 1 : 0;
  std::memcpy(p, kDigitPairs.digits + 2 * value + one, 2);
  return p + 2 - one;
}

// The leading zero digits of a number made as ASCII digits in a little-endian
// word, most significant digit in the lowest byte: `digits` of them, of which at
// most digits - 1 count, so that 0 keeps one digit.
[[gnu::always_inline]] inline int LeadingZeroDigits(std::uint64_t word, int digits) {
  const std::uint64_t values = word ^ 0x3030303030303030u;  // each byte's digit value
  const std::uint64_t last = std::uint64_t{1} << (8 * (digits - 1));
  return std::countr_zero(values | last) >> 3;
}

// The eight digits of a value below 10^8, leading zeros included, as ASCII in a
// word whose lowest byte is the most significant digit (on a little-endian
// machine).
[[gnu::always_inline]] inline std::uint64_t EightDigitWord(std::uint32_t value) {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::uint16_t pairs[4];
  std::memcpy(&pairs[0], kDigitPairs.digits + 2 * (high / 100), 2);
  std::memcpy(&pairs[1], kDigitPairs.digits + 2 * (high % 100), 2);
  std::memcpy(&pairs[2], kDigitPairs.digits + 2 * (low / 100), 2);
  std::memcpy(&pairs[3], kDigitPairs.digits + 2 * (low % 100), 2);
  std::uint64_t word;
  std::memcpy(&word, pairs, 8);
  return word;
}

// Writes value in decimal at p (room for 10 characters) and returns the end.
// Values below 100000 are nearly all of them: their five digits are made at
// once, the leading zeros shifted out, and stored as one 8-byte word, without a
// branch on the number of digits. Values below 10^8 (the tags' positions in most
// movies) are made the same way, eight digits in one word. The bytes after the
// last digit are scratch for what follows (the buffer has kXmlSlack bytes past
// its end for them).
[[gnu::always_inline]] inline char* DecimalDigits(char* p, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (value < 100000) {
      const std::uint32_t rest = value % 10000;
      std::uint16_t high, low;
      std::memcpy(&high, kDigitPairs.digits + 2 * (rest / 100), 2);
      std::memcpy(&low, kDigitPairs.digits + 2 * (rest % 100), 2);
      std::uint64_t word = static_cast<std::uint64_t>('0' + value / 10000) | static_cast<std::uint64_t>(high) << 8 |
                           static_cast<std::uint64_t>(low) << 24;
      const int zeros = LeadingZeroDigits(word, 5);
      word >>= 8 * zeros;
      std::memcpy(p, &word, 8);
      return p + 5 - zeros;
    }
    if (value < 100000000) {
      std::uint64_t word = EightDigitWord(value);
      const int zeros = LeadingZeroDigits(word, 8);
      word >>= 8 * zeros;
      std::memcpy(p, &word, 8);
      return p + 8 - zeros;
    }
  }
  return std::to_chars(p, p + 10, value).ptr;
}

// Writes value in decimal at p (room for 11 characters), a minus sign first when
// it is negative, and returns the end.
[[gnu::always_inline]] inline char* SignedDecimalDigits(char* p, std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0u - magnitude;
  }
  return DecimalDigits(p, magnitude);
}

// An unsigned number.
[[gnu::always_inline]] inline void PutUnsignedDecimal(XmlOut& xml, std::uint32_t value) {
  char* p = Reserve(xml, 10);
  xml.used += static_cast<std::size_t>(DecimalDigits(p, value) - p);
}

// A signed number: a minus sign, then the magnitude.
[[gnu::always_inline]] inline void PutSignedDecimal(XmlOut& xml, std::int32_t value) {
  char* p = Reserve(xml, 11);
  xml.used += static_cast<std::size_t>(SignedDecimalDigits(p, value) - p);
}

// prefix + the number that `digits` writes (at most `width` characters) + suffix,
// and the line end when `line` is set, in one reservation: the commonest sequence
// of the document.
template <bool line = false, class Digits>
[[gnu::always_inline]] inline void PutField(XmlOut& xml, std::string_view prefix, std::size_t width, Digits digits,
                     std::string_view suffix) {
  const std::size_t room = prefix.size() + width + suffix.size() + 2;
  if (room > kXmlBufferSize) {
    Put(xml, prefix);
    char* p = Reserve(xml, width);
    xml.used += static_cast<std::size_t>(digits(p) - p);
    Put(xml, suffix);
    if (line) PutEol(xml);
    return;
  }
  char* const start = Reserve(xml, room);
  char* p = start;
  std::memcpy(p, prefix.data(), prefix.size());
  p = digits(p + prefix.size());
  std::memcpy(p, suffix.data(), suffix.size());
  p += suffix.size();
  if (line) {
    p[0] = '\r';
    p[1] = '\n';
    p += 2;
  }
  xml.used += static_cast<std::size_t>(p - start);
}

// A record written at a cursor: room for its longest form is reserved once
// (BeginRecord, with a room computed by xml/record_room.h), its pieces are
// written with the cursor forms below, each taking the cursor and returning it
// past what it wrote, and EndRecord counts them in. Cursor forms are named for
// what they write with "At" (TextAt, S16At, a decoder's own MatrixGroupAt);
// "Put" names only what writes to the document itself. A decoder reads the
// record's fields before it starts writing: a byte stored through the cursor
// may alias anything as far as the compiler knows, so fields read between the
// pieces would be reloaded from memory after every piece.
//
// In checked builds (debug, sanitizer and fuzz builds: CORVANTA_CHECKED_WRITES)
// the cursor knows the end of its room: each piece is checked before it is
// written, a number by its longest form whatever its value, so that a room
// counted short shows on any input; a piece past the room stops the run loudly.
// In release builds the cursor is the bare pointer and nothing is checked.
struct Cursor {
  char* at;  // where the next piece goes
#if CORVANTA_CHECKED_WRITES
  char* end;  // the end of the record's room
#endif
};

#if CORVANTA_CHECKED_WRITES
// Reports a piece of `size` bytes that would pass the cursor's room, and aborts.
[[noreturn]] void PieceOutsideItsRoom(const Cursor& c, std::size_t size);
#endif

// The place for a piece of `size` bytes at the cursor (checked builds: inside
// its room). The piece's writer then moves the cursor by what it wrote, at most
// `size` bytes; a number writer's scratch past its digits may pass the room,
// into the buffer's slack.
[[gnu::always_inline]] inline char* Claim(const Cursor& c, std::size_t size) {
#if CORVANTA_CHECKED_WRITES
  if (c.at > c.end || size > static_cast<std::size_t>(c.end - c.at)) PieceOutsideItsRoom(c, size);
#else
  (void)size;
#endif
  return c.at;
}

// The cursor moved to `to`, the end of a piece written at Claim's place.
[[gnu::always_inline]] inline Cursor MovedTo(Cursor c, char* to) {
  c.at = to;
  return c;
}

[[gnu::always_inline]] inline Cursor BeginRecord(XmlOut& xml, std::size_t room) {
  char* start = Reserve(xml, room);
#if CORVANTA_CHECKED_WRITES
  return Cursor{start, start + room};
#else
  return Cursor{start};
#endif
}

[[gnu::always_inline]] inline void EndRecord(XmlOut& xml, Cursor c) {
#if CORVANTA_CHECKED_WRITES
  if (c.at > c.end || c.at < xml.buffer.get() + xml.used) PieceOutsideItsRoom(c, 0);
#endif
  xml.used = static_cast<std::size_t>(c.at - xml.buffer.get());
}

[[gnu::always_inline]] inline Cursor TextAt(Cursor c, std::string_view text) {
  std::memcpy(Claim(c, text.size()), text.data(), text.size());
  c.at += text.size();
  return c;
}

[[gnu::always_inline]] inline Cursor EolAt(Cursor c) {
  char* p = Claim(c, kEolRoom);
  p[0] = '\r';
  p[1] = '\n';
  return MovedTo(c, p + 2);
}

// t: all N bytes are copied, the cursor moves by the text's size.
template <std::size_t N>
[[gnu::always_inline]] inline Cursor FixedTextAt(Cursor c, const FixedText<N>& t) {
  std::memcpy(Claim(c, N), t.text, N);
  return MovedTo(c, c.at + t.size);
}

// The number forms at a cursor, as PutS16, PutS32, PutU8 and PutUnsigned write
// them, and a number below 100 (SmallUnsignedDigits).
[[gnu::always_inline]] inline Cursor S16At(Cursor c, std::uint16_t value) {
  return MovedTo(c, SignedDecimalDigits(Claim(c, kS16Room), static_cast<std::int16_t>(value)));
}
[[gnu::always_inline]] inline Cursor S32At(Cursor c, std::uint32_t value) {
  return MovedTo(c, SignedDecimalDigits(Claim(c, kS32Room), static_cast<std::int32_t>(value)));
}
[[gnu::always_inline]] inline Cursor U8At(Cursor c, std::uint8_t value) {
  return MovedTo(c, DecimalDigits(Claim(c, kU8Room), value));
}
[[gnu::always_inline]] inline Cursor UnsignedAt(Cursor c, std::uint32_t value) {
  return MovedTo(c, DecimalDigits(Claim(c, kUnsignedRoom), value));
}
[[gnu::always_inline]] inline Cursor S64At(Cursor c, std::int64_t value) {
  char* p = Claim(c, kS64Room);
  return MovedTo(c, std::to_chars(p, p + kS64Room, value).ptr);
}
[[gnu::always_inline]] inline Cursor SmallUnsignedAt(Cursor c, std::uint32_t value) {
  return MovedTo(c, SmallUnsignedDigits(Claim(c, kSmallUnsignedRoom), value));
}

// An unsigned byte: 0 to 255.
inline void PutU8(XmlOut& xml, std::uint8_t value) { PutUnsignedDecimal(xml, value); }

// A signed 16-bit integer: 16-bit values from 32768 up are written negative. This
// is also the form of a bit-field value (the raw 16-bit pattern of ReadBits).
inline void PutS16(XmlOut& xml, std::uint16_t value) {
  PutSignedDecimal(xml, static_cast<std::int16_t>(value));
}

// A 32-bit integer, written signed.
inline void PutS32(XmlOut& xml, std::uint32_t value) {
  PutSignedDecimal(xml, static_cast<std::int32_t>(value));
}

// An unsigned number (widths, counts).
inline void PutUnsigned(XmlOut& xml, std::uint32_t value) { PutUnsignedDecimal(xml, value); }

// An unsigned byte right-aligned in four columns, filled with blanks.
inline void PutRight4(XmlOut& xml, std::uint8_t value) {
  char* p = Reserve(xml, 4);
  p[0] = ' ';
  p[1] = value >= 100 ? static_cast<char>('0' + value / 100) : ' ';
  p[2] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : ' ';
  p[3] = static_cast<char>('0' + value % 10);
  xml.used += 4;
}

}  // namespace corvanta
