#pragma once
// Action records of the later format versions the way the format lays them out,
// so that a fixture reads like the bytecode it encodes: a code, and from 0x80 up
// a length field and the operands it counts (ActionRecord, swf_records.h), or a
// length field that says something else. Function bodies and With and Try blocks
// follow their record.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "support/swf_bytes.h"
#include "support/swf_records.h"

namespace corvanta::test {

// A record without a length field (codes below 0x80).
inline SwfBytes ActionCode(std::uint8_t code) { return SwfBytes().U8(code); }

// A record whose length field says `length`, whatever the operands take.
inline SwfBytes ActionRecord(std::uint8_t code, std::uint16_t length, const SwfBytes& operands) {
  return SwfBytes().U8(code).U16(length).Append(operands);
}

// The values of a Push record, each a type byte and its data.
struct PushValues {
  SwfBytes bytes;
  PushValues& String(std::string_view s) { bytes.U8(0).Str(s); return *this; }
  PushValues& Float(float v) { bytes.U8(1).U32(std::bit_cast<std::uint32_t>(v)); return *this; }
  PushValues& Null() { bytes.U8(2); return *this; }
  PushValues& Undefined() { bytes.U8(3); return *this; }
  PushValues& Register(std::uint8_t r) { bytes.U8(4).U8(r); return *this; }
  PushValues& Boolean(std::uint8_t v) { bytes.U8(5).U8(v); return *this; }
  // Two little-endian 32-bit halves, the high half first.
  PushValues& Double(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    bytes.U8(6).U32(static_cast<std::uint32_t>(bits >> 32)).U32(static_cast<std::uint32_t>(bits));
    return *this;
  }
  PushValues& Integer(std::int32_t v) { bytes.U8(7).U32(static_cast<std::uint32_t>(v)); return *this; }
  PushValues& Constant8(std::uint8_t i) { bytes.U8(8).U8(i); return *this; }
  PushValues& Constant16(std::uint16_t i) { bytes.U8(9).U16(i); return *this; }
};

inline SwfBytes ActionPush(const PushValues& values) { return ActionRecord(0x96, values.bytes); }

inline SwfBytes ActionConstantPool(std::initializer_list<std::string_view> strings) {
  SwfBytes operands = SwfBytes().U16(static_cast<std::uint16_t>(strings.size()));
  for (std::string_view s : strings) operands.Str(s);
  return ActionRecord(0x88, operands);
}

inline SwfBytes ActionStoreRegister(std::uint8_t r) { return ActionRecord(0x87, SwfBytes().U8(r)); }

// Jump (0x99) and If (0x9D): the branch offset counts from the next record.
inline SwfBytes ActionJump(std::int16_t offset) {
  return ActionRecord(0x99, SwfBytes().U16(static_cast<std::uint16_t>(offset)));
}
inline SwfBytes ActionIf(std::int16_t offset) {
  return ActionRecord(0x9D, SwfBytes().U16(static_cast<std::uint16_t>(offset)));
}

// DefineFunction: name, parameter names, the body's size; the body follows.
inline SwfBytes ActionDefineFunction(std::string_view name, std::initializer_list<std::string_view> params,
                                     const SwfBytes& body) {
  SwfBytes operands = SwfBytes().Str(name).U16(static_cast<std::uint16_t>(params.size()));
  for (std::string_view p : params) operands.Str(p);
  operands.U16(static_cast<std::uint16_t>(body.size()));
  return ActionRecord(0x9B, operands).Append(body);
}

// DefineFunction2: name, parameter count, register count, the two flag bytes
// (preloadParent is 0x8000, preloadGlobal 0x0001), register and name of each
// parameter, the body's size; the body follows.
inline SwfBytes ActionDefineFunction2(std::string_view name, std::uint8_t registerCount, std::uint16_t flags,
                                      std::initializer_list<std::pair<std::uint8_t, std::string_view>> params,
                                      const SwfBytes& body) {
  SwfBytes operands = SwfBytes().Str(name).U16(static_cast<std::uint16_t>(params.size())).U8(registerCount);
  operands.U8(static_cast<std::uint8_t>(flags >> 8)).U8(static_cast<std::uint8_t>(flags));
  for (const auto& p : params) operands.U8(p.first).Str(p.second);
  operands.U16(static_cast<std::uint16_t>(body.size()));
  return ActionRecord(0x8E, operands).Append(body);
}

// With: the block's size; the block follows.
inline SwfBytes ActionWith(const SwfBytes& block) {
  return ActionRecord(0x94, SwfBytes().U16(static_cast<std::uint16_t>(block.size()))).Append(block);
}

// Try with a catch variable name (flags without 0x04); the blocks follow.
inline SwfBytes ActionTry(std::uint8_t flags, std::string_view catchName, const SwfBytes& tryBlock,
                          const SwfBytes& catchBlock, const SwfBytes& finallyBlock) {
  SwfBytes operands = SwfBytes().U8(flags).U16(static_cast<std::uint16_t>(tryBlock.size()));
  operands.U16(static_cast<std::uint16_t>(catchBlock.size())).U16(static_cast<std::uint16_t>(finallyBlock.size()));
  operands.Str(catchName);
  return ActionRecord(0x8F, operands).Append(tryBlock).Append(catchBlock).Append(finallyBlock);
}

// Try catching into a register (flags with 0x04); the blocks follow.
inline SwfBytes ActionTryRegister(std::uint8_t flags, std::uint8_t catchRegister, const SwfBytes& tryBlock,
                                  const SwfBytes& catchBlock, const SwfBytes& finallyBlock) {
  SwfBytes operands = SwfBytes().U8(flags).U16(static_cast<std::uint16_t>(tryBlock.size()));
  operands.U16(static_cast<std::uint16_t>(catchBlock.size())).U16(static_cast<std::uint16_t>(finallyBlock.size()));
  operands.U8(catchRegister);
  return ActionRecord(0x8F, operands).Append(tryBlock).Append(catchBlock).Append(finallyBlock);
}

}  // namespace corvanta::test
