#pragma once
// The attribute lines of the extended-mode text and font elements: each starts a
// line of its own, four blanks in, so an element's last attribute is whichever
// the body happens to end with and the caller closes the element after it.

#include <cstdint>
#include <span>
#include <string_view>

#include "context/movie_text.h"
#include "context/primitives.h"
#include "input/xml_fields.h"
#include "run_context.h"

namespace corvanta {

// A one-bit field and its attribute line, written only when the bit is set.
struct FlagAttribute {
  std::uint8_t bit;
  std::string_view line;  // "    name=\"true\""
};

inline void PutFlagLines(XmlOut& xml, std::uint8_t flags, std::span<const FlagAttribute> attributes) {
  for (const FlagAttribute& a : attributes) {
    if ((flags & a.bit) == 0) continue;
    PutEol(xml);
    Put(xml, a.line);
  }
}

inline void PutUnsignedLine(XmlOut& xml, std::string_view prefix, std::uint32_t value) {
  PutEol(xml);
  PutUnsignedField(xml, prefix, value, "\"");
}

inline void PutS16Line(XmlOut& xml, std::string_view prefix, std::uint16_t value) {
  PutEol(xml);
  PutS16Field(xml, prefix, value, "\"");
}

// An enumeration: the value's name, or its number where the format names none.
inline void PutNamedLine(XmlOut& xml, std::string_view prefix, std::span<const std::string_view> names,
                         std::uint32_t value) {
  PutEol(xml);
  PutNameOrNumberField(xml, prefix, names, value, "\"");
}

// A string of `length` bytes with no terminator (font names).
inline void PutCharsLine(RunContext& cx, std::string_view prefix, std::uint8_t length) {
  PutEol(cx.xml);
  Put(cx.xml, prefix);
  for (std::uint8_t i = 0; i < length; ++i) PutMovieByte(cx, ReadUI8(cx.in));
  EndMovieText(cx);
  PutChar(cx.xml, '"');
}

// A NUL-terminated string.
inline void PutStringLine(RunContext& cx, std::string_view prefix) {
  PutEol(cx.xml);
  Put(cx.xml, prefix);
  EchoString(cx);
  PutChar(cx.xml, '"');
}

// An unsigned bit field of any width, most significant bit first: its low 32
// bits. ReadBits keeps 16, so wider fields are read in pieces.
inline std::uint32_t ReadFieldBits(SwfInput& in, std::uint32_t width) {
  while (width > 32) {
    const std::uint32_t excess = width - 32 > 16 ? 16 : width - 32;
    ReadBits(in, static_cast<std::uint8_t>(excess));
    width -= excess;
  }
  if (width <= 16) return ReadBits(in, static_cast<std::uint8_t>(width));
  const std::uint32_t high = ReadBits(in, static_cast<std::uint8_t>(width - 16));
  return high << 16 | ReadBits(in, 16);
}

// A signed bit field: the top bit of its width is the sign. Fields wider than 32
// bits keep their low 32.
inline std::int32_t ReadSignedFieldBits(SwfInput& in, std::uint32_t width) {
  const std::uint32_t raw = ReadFieldBits(in, width);
  if (width == 0 || width >= 32) return static_cast<std::int32_t>(raw);
  const std::uint32_t sign = 1u << (width - 1);
  return static_cast<std::int32_t>((raw ^ sign) - sign);
}

// A RECT read whole, its coordinates signed, so that a tag may write the
// attributes it reads after the record before the record's element.
struct RectValues {
  std::uint8_t nBits = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Starts at a fresh byte; leaves the record's leftover bits behind.
inline RectValues ReadRectValues(SwfInput& in) {
  ResetBits(in);
  RectValues r;
  r.nBits = static_cast<std::uint8_t>(ReadBits(in, 5));
  r.xMin = ReadSignedFieldBits(in, r.nBits);
  r.xMax = ReadSignedFieldBits(in, r.nBits);
  r.yMin = ReadSignedFieldBits(in, r.nBits);
  r.yMax = ReadSignedFieldBits(in, r.nBits);
  return r;
}

// "<" + name + " nBits=... xMin=... xMax=... yMin=... yMax=... />" + EOL.
inline void PutRectElement(XmlOut& xml, std::string_view name, const RectValues& r) {
  Put(xml, "<");
  Put(xml, name);
  PutU8Field(xml, " nBits=\"", r.nBits, "\"");
  PutS32Field(xml, " xMin=\"", static_cast<std::uint32_t>(r.xMin), "\"");
  PutS32Field(xml, " xMax=\"", static_cast<std::uint32_t>(r.xMax), "\"");
  PutS32Field(xml, " yMin=\"", static_cast<std::uint32_t>(r.yMin), "\"");
  PutS32FieldLine(xml, " yMax=\"", static_cast<std::uint32_t>(r.yMax), "\" />");
}

// Reads a MATRIX and writes it as one Matrix element: the scale and rotation
// terms (16.16) as decimals, the translation signed, each group with its width.
// Starts at a fresh byte; leaves the record's leftover bits behind.
inline void PutMatrixElement(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  ResetBits(in);
  Put(xml, "<Matrix");
  if (ReadBits(in, 1) != 0) {
    const std::uint8_t bits = static_cast<std::uint8_t>(ReadBits(in, 5));
    PutU8Field(xml, " nScaleBits=\"", bits, "\"");
    PutFixedField(xml, " scaleX=\"", ReadSignedFieldBits(in, bits), 16, "\"");
    PutFixedField(xml, " scaleY=\"", ReadSignedFieldBits(in, bits), 16, "\"");
  }
  if (ReadBits(in, 1) != 0) {
    const std::uint8_t bits = static_cast<std::uint8_t>(ReadBits(in, 5));
    PutU8Field(xml, " nRotateBits=\"", bits, "\"");
    PutFixedField(xml, " rotateSkew0=\"", ReadSignedFieldBits(in, bits), 16, "\"");
    PutFixedField(xml, " rotateSkew1=\"", ReadSignedFieldBits(in, bits), 16, "\"");
  }
  const std::uint8_t bits = static_cast<std::uint8_t>(ReadBits(in, 5));
  PutU8Field(xml, " nTranslateBits=\"", bits, "\"");
  PutS32Field(xml, " translateX=\"", static_cast<std::uint32_t>(ReadSignedFieldBits(in, bits)), "\"");
  PutS32FieldLine(xml, " translateY=\"", static_cast<std::uint32_t>(ReadSignedFieldBits(in, bits)), "\" />");
}

// True while the next byte lies inside the tag's body and the file. A list whose
// count claims more entries than the body holds stops at the body's end instead
// of writing entries of zeros; a tag whose length is negative has no end of its
// own, and its lists stop at the end of the file.
inline bool InsideTag(RunContext& cx, const TagHeader& tag) {
  return (tag.tagLength < 0 || cx.in.filePos < tag.tagEnd) && !AtPhysicalEnd(cx.in);
}

// Bytes of the body from the next byte on; 0 past its end.
inline std::uint32_t BytesLeftInTag(const RunContext& cx, const TagHeader& tag) {
  if (tag.tagLength < 0 || cx.in.filePos >= tag.tagEnd) return 0;
  return static_cast<std::uint32_t>(tag.tagEnd - cx.in.filePos);
}

// The language code of DefineFont2, DefineFont3 and DefineFontInfo2.
inline constexpr std::string_view kLanguageNames[] = {"none", "latin", "japanese", "korean", "simplifiedChinese",
                                                     "traditionalChinese"};

}  // namespace corvanta
