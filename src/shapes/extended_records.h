#pragma once
// The records of the extended mode (-x) that several tags share: RECT, MATRIX,
// CXFORM and CXFORMWITHALPHA, and colours. Each is read whole into a small value
// and then written, so that a tag may write its own attributes, read after the
// record, before the record's element. Values are decoded: signed fields signed,
// 16.16 scale and rotation terms as decimals; the bit widths are written as stored.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_context.h"

namespace corvanta {

struct RectRecord {
  std::uint8_t nBits = 0;
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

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
  std::int32_t mult[4] = {};  // red, green, blue, alpha
  std::int32_t add[4] = {};
};

// The longest MATRIX record, in both modes: two groups of a 5-bit width and two
// 31-bit fields with their flags, and the translation group: 26 bytes.
inline constexpr std::int32_t kMatrixLongest = 26;

// A CXFORM (with alpha where c.withAlpha is set) read into c with `take`
// (unsigned fields) and `takeSigned` (the terms): from the block's window or with
// ReadUB and ReadSB, through ReadBitRecord.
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

struct ColourRecord {
  std::uint8_t rgba[4] = {0, 0, 0, 255};
  bool hasAlpha = false;
};

// Each reader starts at a fresh byte and leaves its leftover bits behind.
RectRecord ReadRectRecord(SwfInput& in);
MatrixRecord ReadMatrixRecord(SwfInput& in);
CxformRecord ReadCxformRecord(SwfInput& in, bool withAlpha);
ColourRecord ReadColourRecord(SwfInput& in, ColourForm colours);

// "<" + name + " nBits=... xMin=... xMax=... yMin=... yMax=... />" + EOL.
void PutRectRecord(XmlOut& xml, std::string_view name, const RectRecord& rect);

// "<" + name + the present groups + " />" + EOL.
void PutMatrixRecord(XmlOut& xml, std::string_view name, const MatrixRecord& matrix);

// "<Cxform" or "<CxformWithAlpha", the width and the present terms, " />" + EOL.
void PutCxformRecord(XmlOut& xml, const CxformRecord& cxform);

// prefix + "r g b" or "r g b a" + suffix.
void PutColourRecord(XmlOut& xml, std::string_view prefix, const ColourRecord& colour, std::string_view suffix);

// Reads a MATRIX and writes it at once.
inline void WriteMatrixRecord(RunContext& cx, std::string_view name) {
  PutMatrixRecord(cx.xml, name, ReadMatrixRecord(cx.in));
}

// Reads a colour of the given form and writes it between prefix and suffix.
inline void WriteColourRecord(RunContext& cx, std::string_view prefix, ColourForm colours, std::string_view suffix) {
  PutColourRecord(cx.xml, prefix, ReadColourRecord(cx.in, colours), suffix);
}

}  // namespace corvanta

namespace corvanta {

}  // namespace corvanta
