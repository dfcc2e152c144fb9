#pragma once
// The small records that shapes, texts, buttons and the display list share, as
// values: RECT, MATRIX, CXFORM (with and without alpha) and colours. Each is read
// whole by one reader, from the block's window or the bit reader, and written by
// each mode's writer. Fields are in the format's terms: signed bit fields signed
// (twips), 16.16 scale and rotation terms as read, the bit widths as stored.

#include <cstdint>

#include "core/tag_header.h"
#include "io/field_readers.h"
#include "io/swf_input.h"

namespace corvanta {

struct RectRecord {
  std::uint8_t nBits = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};

// A translation of width 0 has no fields (translateX and translateY are 0).
struct MatrixRecord {
  bool hasScale = false;
  std::uint8_t nScaleBits = 0;
  std::int32_t scaleX = 0, scaleY = 0;  // 16.16
  bool hasRotate = false;
  std::uint8_t nRotateBits = 0;
  std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;  // 16.16
  std::uint8_t nTranslateBits = 0;
  std::int32_t translateX = 0, translateY = 0;  // twips
};

// CXFORM and CXFORMWITHALPHA: multiply terms, then add terms; the alpha terms
// only with alpha.
struct CxformRecord {
  bool withAlpha = false;
  bool hasAddTerms = false;
  bool hasMultTerms = false;
  std::uint8_t nBits = 0;
  std::int32_t mult[4] = {};  // red, green, blue, alpha: 8.8
  std::int32_t add[4] = {};
};

// RGB or RGBA; an RGB colour read has alpha 255. Left unset by default, so
// that a table of them costs nothing until it is read into.
struct ColourRecord {
  std::uint8_t rgba[4];
  bool hasAlpha;
};

// The longest MATRIX record: two groups of a 5-bit width and two 31-bit fields
// with their flags, and the translation group: 26 bytes.
inline constexpr std::int32_t kMatrixLongest = 26;
// The longest CXFORMWITHALPHA: the flags, the width and eight 15-bit terms.
inline constexpr std::int32_t kCxformLongest = 17;

// A MATRIX read into m with `take` (unsigned fields) and `takeSigned`: from the
// block's window or with ReadUB and ReadSB (ReadBitRecord).
template <class Take, class TakeSigned>
[[gnu::always_inline]] inline void ReadMatrixWith(MatrixRecord& m, Take take, TakeSigned takeSigned) {
  m.hasScale = take(1) == 1;
  if (m.hasScale) {
    m.nScaleBits = static_cast<std::uint8_t>(take(5));
    m.scaleX = takeSigned(m.nScaleBits);
    m.scaleY = takeSigned(m.nScaleBits);
  }
  m.hasRotate = take(1) == 1;
  if (m.hasRotate) {
    m.nRotateBits = static_cast<std::uint8_t>(take(5));
    m.rotateSkew0 = takeSigned(m.nRotateBits);
    m.rotateSkew1 = takeSigned(m.nRotateBits);
  }
  m.nTranslateBits = static_cast<std::uint8_t>(take(5));
  m.translateX = takeSigned(m.nTranslateBits);
  m.translateY = takeSigned(m.nTranslateBits);
}

// A CXFORM (with alpha where c.withAlpha is set) read into c, as ReadMatrixWith.
template <class Take, class TakeSigned>
[[gnu::always_inline]] inline void ReadCxformWith(CxformRecord& c, Take take, TakeSigned takeSigned) {
  c.hasAddTerms = take(1) == 1;
  c.hasMultTerms = take(1) == 1;
  c.nBits = static_cast<std::uint8_t>(take(4));
  const int terms = c.withAlpha ? 4 : 3;
  if (c.hasMultTerms) {
    for (int i = 0; i < terms; ++i) c.mult[i] = static_cast<std::int32_t>(takeSigned(c.nBits));
  }
  if (c.hasAddTerms) {
    for (int i = 0; i < terms; ++i) c.add[i] = static_cast<std::int32_t>(takeSigned(c.nBits));
  }
}

// Each reader starts at a fresh byte and leaves its leftover bits behind.
inline RectRecord ReadRectRecord(SwfInput& in) {
  ResetBits(in);
  RectRecord r;
  r.nBits = static_cast<std::uint8_t>(ReadUB(in, 5));
  r.xMin = ReadSB(in, r.nBits);
  r.xMax = ReadSB(in, r.nBits);
  r.yMin = ReadSB(in, r.nBits);
  r.yMax = ReadSB(in, r.nBits);
  return r;
}

[[gnu::always_inline]] inline MatrixRecord ReadMatrixRecord(SwfInput& in) {
  return ReadBitRecord(in, kMatrixLongest, MatrixRecord{},
                       [](MatrixRecord& m, auto take, auto takeSigned) { ReadMatrixWith(m, take, takeSigned); });
}

inline CxformRecord ReadCxformRecord(SwfInput& in, bool withAlpha) {
  CxformRecord blank;
  blank.withAlpha = withAlpha;
  return ReadBitRecord(in, kCxformLongest, blank,
                       [](CxformRecord& c, auto take, auto takeSigned) { ReadCxformWith(c, take, takeSigned); });
}

inline ColourRecord ReadColourRecord(SwfInput& in, ColourForm colours) {
  ColourRecord c;
  c.rgba[0] = ReadUI8(in);
  c.rgba[1] = ReadUI8(in);
  c.rgba[2] = ReadUI8(in);
  c.hasAlpha = colours == ColourForm::kRgba;
  c.rgba[3] = c.hasAlpha ? ReadUI8(in) : 255;
  return c;
}

// The bits of a signed field of `width` bits as stored, in 16 bits: the raw
// pattern the classic document writes (ReadBits' value), with a field wider
// than 16 bits keeping its low 16.
[[gnu::always_inline]] inline std::uint16_t FieldPattern16(std::int32_t value, std::uint32_t width) {
  const std::uint32_t mask = width >= 16 ? 0xFFFFu : (1u << width) - 1u;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & mask);
}

}  // namespace corvanta
