#include <cstdint>

#include "sample_parts.h"

namespace corvanta::sample {

namespace {

using test::SwfBytes;

// Adler-32 of the bytes, for the zlib stream of the lossless bitmap.
std::uint32_t Adler32(const SwfBytes& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data.bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// A zlib stream holding the bytes in one stored block.
SwfBytes StoredZlib(const SwfBytes& data) {
  const std::uint16_t size = static_cast<std::uint16_t>(data.size());
  const std::uint32_t check = Adler32(data);
  SwfBytes z;
  z.Raw({0x78, 0x01, 0x01}).U16(size).U16(static_cast<std::uint16_t>(~size)).Append(data);
  return z.Raw({static_cast<std::uint8_t>(check >> 24), static_cast<std::uint8_t>(check >> 16),
                static_cast<std::uint8_t>(check >> 8), static_cast<std::uint8_t>(check)});
}

// A short rising and falling 16-bit mono wave, little-endian.
SwfBytes PcmWave(int samples) {
  SwfBytes pcm;
  for (int i = 0; i < samples; ++i) {
    const int phase = i % 16;
    const int level = (phase < 8 ? phase : 16 - phase) * 4000 - 16000;
    pcm.U16(static_cast<std::uint16_t>(level));
  }
  return pcm;
}

}  // namespace

void AddBitmapAndSoundTags(SwfBytes& tags) {
  // JpegTables: the start and end markers around a stand-in for the tables.
  tags.Tag(8, SwfBytes().Raw({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x00, 0x01, 0xFF, 0xD9}));
  // DefineBitsJpeg2, bitmap 60: a few JPEG-like bytes.
  tags.Tag(21, SwfBytes().U16(60).Raw({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9}));
  // DefineBitsLossless, bitmap 61: 2 x 2 pixels of a colour table of two
  // colours (format 3), each row of indices padded to 4 bytes.
  SwfBytes mapped;
  mapped.Raw({0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}).Raw({0, 1, 0, 0, 1, 0, 0, 0});
  tags.Tag(20, SwfBytes().U16(61).U8(3).U16(2).U16(2).U8(1).Append(StoredZlib(mapped)));
  // DefineBits, DefineBitsJpeg3 and DefineBitsLossless2, bitmaps 62 to 64; the
  // first with a frame header giving its size, 3 x 2.
  SwfBytes pixels;
  pixels.Raw({0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  tags.Tag(6, SwfBytes().U16(62).Raw({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02, 0x00, 0x03, 0x01, 0x01,
                                      0x11, 0x00, 0xFF, 0xD9}));
  tags.Tag(35, SwfBytes().U16(63).U32(6).Raw({0xFF, 0xD8, 0x00, 0x01, 0xFF, 0xD9}).Raw({0x78, 0x01, 0x03, 0x00}));
  tags.Tag(36, SwfBytes().U16(64).U8(5).U16(2).U16(2).Append(StoredZlib(pixels)));
  // DefineSound 70: uncompressed, mono, 16 bits, 44 kHz, 64 samples.
  tags.Tag(14, SwfBytes().U16(70).U8(0x0E).U32(64).Append(PcmWave(64)));
  // DefineSound 71: ADPCM, mono, 16 bits, 5 kHz.
  tags.Tag(14, SwfBytes().U16(71).U8(0x12).U32(32).Raw({0x40, 0x12, 0x34, 0x05, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  // DefineSound 72: MP3, mono, 16 bits, 22 kHz; the seek-sample count, then one frame header.
  tags.Tag(14, SwfBytes().U16(72).U8(0x2A).U32(1152).U16(0).Raw({0xFF, 0xF3, 0x40, 0xC4}));
  // StartSound 70 without repeats, then with a fade-in envelope of two points.
  tags.Tag(15, SwfBytes().U16(70).U8(0x10));
  tags.Tag(15, SwfBytes().U16(70).U8(0x08).U8(2).U32(0).U16(0).U16(0).U32(44100).U16(32768).U16(32768));
  tags.Tag(16, SwfBytes());  // StopSound
  // DefineButtonSound for button 80: sounds on roll-over and press.
  tags.Tag(17, SwfBytes().U16(80).U16(0).U16(71).U8(0x04).U16(2).U16(70).U8(0x20).U16(0));
  // Streaming sound: heads of both kinds, then one block.
  tags.Tag(18, SwfBytes().U8(0x0E).U8(0x22).U16(576));
  tags.Tag(45, SwfBytes().U8(0x0E).U8(0x22).U16(576).U16(static_cast<std::uint16_t>(-10)));  // latency seek -10
  tags.Tag(19, SwfBytes().U16(0).Raw({0xFF, 0xFB, 0x90, 0x64, 0x00, 0x0F, 0xF0, 0x00, 0x00, 0x69, 0x00, 0x00,
                                      0x00, 0x08, 0x00, 0x00, 0x0D, 0x20, 0x00, 0x00}));
}

}  // namespace corvanta::sample
