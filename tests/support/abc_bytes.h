#pragma once
// Writes the bytes of an ABC file the way the format lays them out, so that a
// fixture reads like the record it encodes: variable-length integers (u30, s32),
// string_info records, the version, empty pools. Header-only: the sample movie
// generator uses it as well.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "support/swf_bytes.h"

namespace corvanta::test {

struct AbcBytes {
  std::vector<std::uint8_t> bytes;

  AbcBytes& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  AbcBytes& U16(std::uint16_t v) { return U8(static_cast<std::uint8_t>(v & 0xFF)).U8(static_cast<std::uint8_t>(v >> 8)); }
  // A variable-length unsigned integer (u30 and u32): 7 bits a byte, low first.
  AbcBytes& U30(std::uint32_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    return U8(static_cast<std::uint8_t>(v));
  }
  // A variable-length signed integer, written as its 32-bit pattern.
  AbcBytes& S32(std::int32_t v) { return U30(static_cast<std::uint32_t>(v)); }
  // A three-byte signed offset (branches, lookupswitch).
  AbcBytes& S24(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return U8(static_cast<std::uint8_t>(u)).U8(static_cast<std::uint8_t>(u >> 8)).U8(static_cast<std::uint8_t>(u >> 16));
  }
  AbcBytes& D64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // string_info: the byte count as a u30, then the bytes.
  AbcBytes& StringInfo(std::string_view s) {
    U30(static_cast<std::uint32_t>(s.size()));
    for (const char c : s) U8(static_cast<std::uint8_t>(c));
    return *this;
  }
  AbcBytes& Raw(std::initializer_list<std::uint8_t> v) {
    bytes.insert(bytes.end(), v.begin(), v.end());
    return *this;
  }
  AbcBytes& Append(const AbcBytes& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }
  // minor_version, major_version.
  AbcBytes& Version(std::uint16_t minor = 16, std::uint16_t major = 46) { return U16(minor).U16(major); }
  // The seven constant pools, each with no entry beside the implicit one.
  AbcBytes& EmptyPools() {
    for (int i = 0; i < 7; ++i) U30(0);
    return *this;
  }
  // method_count, metadata_count, class_count, script_count, method_body_count: all 0.
  AbcBytes& NoMethodsToBodies() {
    for (int i = 0; i < 5; ++i) U30(0);
    return *this;
  }

  std::size_t size() const { return bytes.size(); }
};

// The body of a DoABC tag: flags (UI32), name (NUL-terminated), the ABC file.
inline SwfBytes DoAbcBody(const AbcBytes& abc, std::string_view name = "frame1", std::uint32_t flags = 1) {
  SwfBytes body;
  body.U32(flags).Str(name);
  body.bytes.insert(body.bytes.end(), abc.bytes.begin(), abc.bytes.end());
  return body;
}

// The body of the early form of the tag: the ABC file alone.
inline SwfBytes EarlyDoAbcBody(const AbcBytes& abc) {
  SwfBytes body;
  body.bytes = abc.bytes;
  return body;
}

}  // namespace corvanta::test
