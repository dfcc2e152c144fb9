#pragma once
// The room a record written at a cursor reserves, computed from its pieces: each
// literal by its length, each number by its longest form at a cursor. A record's
// room is a sum of these, never a bare number, so that a piece added to a record
// adds to its room.

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace corvanta {

// The longest forms of the numbers at a cursor (xml_out.h, xml_fields.h).
inline constexpr std::size_t kSmallUnsignedRoom = 2;  // SmallUnsignedAt: below 100
inline constexpr std::size_t kU8Room = 3;             // U8At: a byte
inline constexpr std::size_t kS16Room = 6;            // S16At: a sign and 5 digits
inline constexpr std::size_t kUnsignedRoom = 10;      // UnsignedAt, DecimalDigits
inline constexpr std::size_t kS32Room = 11;           // S32At, SignedDecimalDigits
inline constexpr std::size_t kS64Room = 20;           // S64At: a sign and 19 digits
inline constexpr std::size_t kFixedRoom = 32;         // FixedDecimalAt, FixedDigits
inline constexpr std::size_t kEolRoom = 2;            // EolAt

// The room of the literals and number forms of a record, in any order.
constexpr std::size_t RecordRoom(std::initializer_list<std::string_view> texts, std::size_t numbers = 0) {
  std::size_t room = numbers;
  for (const std::string_view text : texts) room += text.size();
  return room;
}

}  // namespace corvanta
