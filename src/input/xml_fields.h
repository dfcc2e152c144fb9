#pragma once
// Attribute pieces built from a literal, a number and a literal: the commonest
// sequence of the document, written in one call. The number forms are those of
// xml_out.h.

#include <cstdint>
#include <string_view>

#include "input/xml_out.h"

namespace corvanta {

// prefix + value (signed 16-bit, the bit-field value form too) + suffix.
inline void PutS16Field(XmlOut& xml, std::string_view prefix, std::uint16_t value, std::string_view suffix) {
  Put(xml, prefix);
  PutS16(xml, value);
  Put(xml, suffix);
}

// prefix + value (unsigned byte) + suffix.
inline void PutU8Field(XmlOut& xml, std::string_view prefix, std::uint8_t value, std::string_view suffix) {
  Put(xml, prefix);
  PutU8(xml, value);
  Put(xml, suffix);
}

// prefix + value (32-bit) + suffix.
inline void PutS32Field(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  Put(xml, prefix);
  PutS32(xml, value);
  Put(xml, suffix);
}

// prefix + value (unsigned: widths, counts) + suffix.
inline void PutUnsignedField(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  Put(xml, prefix);
  PutUnsigned(xml, value);
  Put(xml, suffix);
}

// text + EOL.
inline void PutLine(XmlOut& xml, std::string_view text) {
  Put(xml, text);
  PutEol(xml);
}

}  // namespace corvanta
