#pragma once
// The output document: one large buffer in front of the XML file. Every number
// form of the document is written here, so decoders only sequence literals, reads
// and Put calls. Numbers are formatted with std::to_chars: no iostreams, no locale.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace corvanta {

inline constexpr std::size_t kXmlBufferSize = 1 << 17;

struct XmlOut {
  std::FILE* file = nullptr;  // the XML file; nothing is written while it is null
  std::unique_ptr<char[]> buffer{new char[kXmlBufferSize]};
  std::size_t used = 0;
  std::uint64_t written = 0;  // bytes handed to the file so far
};

// Writes the buffer to the file. Throws RunError on a write error.
void Flush(XmlOut& xml);

// Makes room for n more bytes (n at most kXmlBufferSize).
inline char* Reserve(XmlOut& xml, std::size_t n) {
  if (xml.used + n > kXmlBufferSize) Flush(xml);
  return xml.buffer.get() + xml.used;
}

inline void Put(XmlOut& xml, std::string_view text) {
  if (text.size() > kXmlBufferSize) {
    Flush(xml);
    for (std::size_t i = 0; i < text.size(); i += kXmlBufferSize) {
      Put(xml, text.substr(i, kXmlBufferSize));
    }
    return;
  }
  char* p = Reserve(xml, text.size());
  std::memcpy(p, text.data(), text.size());
  xml.used += text.size();
}

inline void PutChar(XmlOut& xml, char c) {
  char* p = Reserve(xml, 1);
  *p = c;
  ++xml.used;
}

// The line end of the document: carriage return, line feed.
inline void PutEol(XmlOut& xml) {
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

inline char* PutTwoDigits(char* p, std::uint32_t value) {
  std::memcpy(p, kDigitPairs.digits + 2 * value, 2);
  return p + 2;
}

// Writes value in decimal at p (room for 10 characters) and returns the end.
// Values below 100000 take a path of their own: they are nearly all of them.
inline char* PutDecimal(char* p, std::uint32_t value) {
  if (value < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  if (value < 100) return PutTwoDigits(p, value);
  if (value < 1000) {
    *p = static_cast<char>('0' + value / 100);
    return PutTwoDigits(p + 1, value % 100);
  }
  if (value < 10000) return PutTwoDigits(PutTwoDigits(p, value / 100), value % 100);
  if (value < 100000) {
    *p = static_cast<char>('0' + value / 10000);
    const std::uint32_t rest = value % 10000;
    return PutTwoDigits(PutTwoDigits(p + 1, rest / 100), rest % 100);
  }
  return std::to_chars(p, p + 10, value).ptr;
}

// An unsigned number.
inline void PutUnsignedDecimal(XmlOut& xml, std::uint32_t value) {
  char* p = Reserve(xml, 10);
  xml.used += static_cast<std::size_t>(PutDecimal(p, value) - p);
}

// A signed number: a minus sign, then the magnitude.
inline void PutSignedDecimal(XmlOut& xml, std::int32_t value) {
  char* p = Reserve(xml, 11);
  char* q = p;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *q++ = '-';
    magnitude = 0u - magnitude;
  }
  xml.used += static_cast<std::size_t>(PutDecimal(q, magnitude) - p);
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
