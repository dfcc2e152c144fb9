#pragma once
// Attribute pieces built from a literal, a number and a literal: the commonest
// sequence of the document, written in one call. The number forms are those of
// xml_out.h.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "input/xml_out.h"

namespace corvanta {

// prefix + value (signed 16-bit, the bit-field value form too) + suffix.
[[gnu::always_inline]] inline void PutS16Field(XmlOut& xml, std::string_view prefix, std::uint16_t value, std::string_view suffix) {
  PutField(xml, prefix, 6, [value](char* p) { return PutSignedDecimal(p, static_cast<std::int16_t>(value)); },
           suffix);
}

// prefix + value (signed 16-bit) + suffix + EOL.
[[gnu::always_inline]] inline void PutS16FieldLine(XmlOut& xml, std::string_view prefix, std::uint16_t value, std::string_view suffix) {
  PutField<true>(xml, prefix, 6,
                 [value](char* p) { return PutSignedDecimal(p, static_cast<std::int16_t>(value)); }, suffix);
}

// prefix + value (unsigned byte) + suffix.
[[gnu::always_inline]] inline void PutU8Field(XmlOut& xml, std::string_view prefix, std::uint8_t value, std::string_view suffix) {
  PutField(xml, prefix, 3, [value](char* p) { return PutDecimal(p, value); }, suffix);
}

// prefix + value (unsigned byte) + suffix + EOL.
[[gnu::always_inline]] inline void PutU8FieldLine(XmlOut& xml, std::string_view prefix, std::uint8_t value,
                                                  std::string_view suffix) {
  PutField<true>(xml, prefix, 3, [value](char* p) { return PutDecimal(p, value); }, suffix);
}

// prefix + value (32-bit) + suffix.
[[gnu::always_inline]] inline void PutS32Field(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  PutField(xml, prefix, 11, [value](char* p) { return PutSignedDecimal(p, static_cast<std::int32_t>(value)); },
           suffix);
}

// prefix + value (32-bit) + suffix + EOL.
[[gnu::always_inline]] inline void PutS32FieldLine(XmlOut& xml, std::string_view prefix, std::uint32_t value,
                                                   std::string_view suffix) {
  PutField<true>(xml, prefix, 11, [value](char* p) { return PutSignedDecimal(p, static_cast<std::int32_t>(value)); },
                 suffix);
}

// prefix + value (unsigned: widths, counts) + suffix.
[[gnu::always_inline]] inline void PutUnsignedField(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  PutField(xml, prefix, 10, [value](char* p) { return PutDecimal(p, value); }, suffix);
}

// prefix + value (unsigned) + suffix + EOL.
[[gnu::always_inline]] inline void PutUnsignedFieldLine(XmlOut& xml, std::string_view prefix, std::uint32_t value,
                                 std::string_view suffix) {
  PutField<true>(xml, prefix, 10, [value](char* p) { return PutDecimal(p, value); }, suffix);
}

// text + EOL.
[[gnu::always_inline]] inline void PutLine(XmlOut& xml, std::string_view text) {
  if (text.size() + 2 > kXmlBufferSize) {
    Put(xml, text);
    PutEol(xml);
    return;
  }
  char* p = Reserve(xml, text.size() + 2);
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\r';
  p[text.size() + 1] = '\n';
  xml.used += text.size() + 2;
}

}  // namespace corvanta
