#pragma once
// The attribute lines of the extended-mode text and font elements: each starts a
// line of its own, four blanks in, so an element's last attribute is whichever
// the body happens to end with and the caller closes the element after it.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/movie_text.h"
#include "context/primitives.h"
#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "run_context.h"
#include "shapes/extended_records.h"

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

// A string of `length` bytes with no terminator (font names); `kept`, when
// given, takes a copy of the bytes.
inline void PutCharsLine(RunContext& cx, std::string_view prefix, std::uint8_t length, std::string* kept = nullptr) {
  PutEol(cx.xml);
  Put(cx.xml, prefix);
  for (std::uint8_t i = 0; i < length; ++i) {
    const std::uint8_t byte = ReadUI8(cx.in);
    PutMovieByte(cx, byte);
    if (kept != nullptr) *kept += static_cast<char>(byte);
  }
  EndMovieText(cx);
  PutChar(cx.xml, '"');
}

// A NUL-terminated string; `kept`, when given, takes its bytes (EchoString).
inline void PutStringLine(RunContext& cx, std::string_view prefix, std::string* kept = nullptr) {
  PutEol(cx.xml);
  Put(cx.xml, prefix);
  EchoString(cx, kept);
  PutChar(cx.xml, '"');
}

// True while the next byte lies inside the tag's body and the file. A list whose
// count claims more entries than the body holds stops at the body's end instead
// of writing entries of zeros; a tag whose length is negative has no end of its
// own, and its lists stop at the end of the file.
inline bool InsideTag(RunContext& cx, const TagHeader& tag) {
  return (tag.tagLength < 0 || cx.in.filePos < tag.tagEnd) && !AtPhysicalEnd(cx.in);
}

// As InsideTag, for the next entry of a list whose length is a count read from
// the movie: where the entry's first byte would lie at or past the body's end (or
// the file's), the list stops there, in every mode, and the tag counts as read
// past its end.
inline bool EntryInsideTag(RunContext& cx, const TagHeader& tag) {
  if (InsideTag(cx, tag)) return true;
  cx.listCutShort = true;
  return false;
}

// Bytes of the body from the next byte on; 0 past its end or once the file has
// no more bytes (a length that claims more than the file holds must not drive a
// loop through gigabytes of zeros).
inline std::uint32_t BytesLeftInTag(RunContext& cx, const TagHeader& tag) {
  if (tag.tagLength < 0 || AtPhysicalEnd(cx.in)) return 0;
  return BytesToTagEnd(tag, cx.in.filePos);
}

// The language code of DefineFont2, DefineFont3 and DefineFontInfo2.
inline constexpr std::string_view kLanguageNames[] = {"none", "latin", "japanese", "korean", "simplifiedChinese",
                                                     "traditionalChinese"};

}  // namespace corvanta
