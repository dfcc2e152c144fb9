#pragma once
// Record builders for the movie-level, data and video tags of the extended mode,
// named as the format names the records. Header-only: the tests, the sample movie
// and the benchmarks share them.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "support/swf_bytes.h"

namespace corvanta::test {

// An EncodedU32: seven bits a byte, least significant first, the high bit set on
// every byte but the last.
inline SwfBytes EncodedU32(std::uint32_t value) {
  SwfBytes b;
  do {
    const auto low = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    b.U8(value != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
  } while (value != 0);
  return b;
}

// A UI64, low word first.
inline SwfBytes UI64(std::uint64_t value) {
  return SwfBytes().U32(static_cast<std::uint32_t>(value)).U32(static_cast<std::uint32_t>(value >> 32));
}

// One entry of ExportAssets, ImportAssets and SymbolClass: a character and a name.
struct NamedCharacter {
  std::uint16_t tag;
  std::string_view name;
};

// The count and the entries, as ExportAssets and SymbolClass hold them (and
// ImportAssets after its URL).
inline SwfBytes NamedCharacterList(std::initializer_list<NamedCharacter> entries) {
  SwfBytes b;
  b.U16(static_cast<std::uint16_t>(entries.size()));
  for (const NamedCharacter& e : entries) b.U16(e.tag).Str(e.name);
  return b;
}

// ProductInfo's body.
inline SwfBytes ProductInfoBody(std::uint32_t productId, std::uint32_t edition, std::uint8_t majorVersion,
                                std::uint8_t minorVersion, std::uint64_t buildNumber, std::uint64_t compileDate) {
  return SwfBytes().U32(productId).U32(edition).U8(majorVersion).U8(minorVersion).Append(UI64(buildNumber)).Append(
      UI64(compileDate));
}

// One scene (frame offset, name) or frame label (frame number, label) of
// DefineSceneAndFrameLabelData.
struct FrameName {
  std::uint32_t frame;
  std::string_view name;
};

inline SwfBytes SceneAndFrameLabelData(std::initializer_list<FrameName> scenes,
                                       std::initializer_list<FrameName> labels) {
  SwfBytes b;
  b.Append(EncodedU32(static_cast<std::uint32_t>(scenes.size())));
  for (const FrameName& s : scenes) b.Append(EncodedU32(s.frame)).Str(s.name);
  b.Append(EncodedU32(static_cast<std::uint32_t>(labels.size())));
  for (const FrameName& l : labels) b.Append(EncodedU32(l.frame)).Str(l.name);
  return b;
}

// DefineVideoStream's body; the flags byte holds deblocking (3 bits) and smoothing.
inline SwfBytes VideoStreamBody(std::uint16_t characterId, std::uint16_t numFrames, std::uint16_t width,
                                std::uint16_t height, std::uint8_t deblocking, bool smoothing, std::uint8_t codecId) {
  return SwfBytes()
      .U16(characterId)
      .U16(numFrames)
      .U16(width)
      .U16(height)
      .U8(static_cast<std::uint8_t>((deblocking & 7) << 1 | (smoothing ? 1 : 0)))
      .U8(codecId);
}

// VideoFrame's body: stream, frame number and the video data.
inline SwfBytes VideoFrameBody(std::uint16_t streamId, std::uint16_t frameNum, const SwfBytes& videoData) {
  return SwfBytes().U16(streamId).U16(frameNum).Append(videoData);
}

// The start of an H.263 picture: start code 1 (17 bits), version, temporal
// reference, picture size 6 (160 by 120, no custom size fields) and the picture type
// (0 intra, 1 inter, 2 disposable inter).
inline SwfBytes H263PictureHeader(std::uint8_t temporalReference, std::uint8_t pictureType) {
  SwfBytes b;
  b.Bits(1, 17).Bits(0, 5).Bits(temporalReference, 8).Bits(6, 3).Bits(pictureType, 2).Bits(0, 5);
  return b.Align();
}

}  // namespace corvanta::test
