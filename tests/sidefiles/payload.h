#pragma once
// Payload helpers for the side-file tests: recognisable byte runs and the fields
// of a WAV header read back from a file.

#include <cstdint>
#include <ostream>
#include <string>

#include "support/swf_bytes.h"

namespace corvanta::test {

// `count` bytes that differ from their neighbours and from a run with another seed.
inline SwfBytes Pattern(std::size_t count, std::uint8_t seed = 0) {
  SwfBytes bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.U8(static_cast<std::uint8_t>(seed + i * 7 + i / 256));
  return bytes;
}

inline std::string Text(const SwfBytes& bytes) { return std::string(bytes.bytes.begin(), bytes.bytes.end()); }

inline std::uint32_t LE32(const std::string& file, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(file.at(at + static_cast<std::size_t>(i)));
  return value;
}

inline std::uint16_t LE16(const std::string& file, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(file.at(at)) |
                                    static_cast<std::uint8_t>(file.at(at + 1)) << 8);
}

// The numbers of a 44-byte WAV header, in file order.
struct WavFields {
  std::uint32_t riffSize, fmtSize;
  std::uint16_t pcm, channels;
  std::uint32_t rate, bytesPerSecond;
  std::uint16_t frameBytes, bits;
  std::uint32_t dataSize;
  bool operator==(const WavFields&) const = default;
};

inline WavFields ReadWavFields(const std::string& file) {
  return WavFields{LE32(file, 4),  LE32(file, 16), LE16(file, 20), LE16(file, 22), LE32(file, 24),
                   LE32(file, 28), LE16(file, 32), LE16(file, 34), LE32(file, 40)};
}

// The four literal parts of a WAV header.
inline bool HasWavTags(const std::string& file) {
  return file.size() >= 44 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 8, "WAVEfmt ") == 0 &&
         file.compare(36, 4, "data") == 0;
}

inline std::ostream& operator<<(std::ostream& os, const WavFields& w) {
  return os << w.riffSize << ' ' << w.fmtSize << ' ' << w.pcm << ' ' << w.channels << ' ' << w.rate << ' '
            << w.bytesPerSecond << ' ' << w.frameBytes << ' ' << w.bits << ' ' << w.dataSize;
}

}  // namespace corvanta::test
