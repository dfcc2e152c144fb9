#include "support/swf_bytes.h"

namespace corvanta::test {

SwfBytes& SwfBytes::Align() {
  usedBits = 0;
  return *this;
}

SwfBytes& SwfBytes::U8(std::uint8_t v) {
  Align();
  bytes.push_back(v);
  return *this;
}

SwfBytes& SwfBytes::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v & 0xFF));
  return U8(static_cast<std::uint8_t>(v >> 8));
}

SwfBytes& SwfBytes::U32(std::uint32_t v) {
  U16(static_cast<std::uint16_t>(v & 0xFFFF));
  return U16(static_cast<std::uint16_t>(v >> 16));
}

SwfBytes& SwfBytes::Raw(std::initializer_list<std::uint8_t> v) {
  Align();
  bytes.insert(bytes.end(), v.begin(), v.end());
  return *this;
}

SwfBytes& SwfBytes::Append(const SwfBytes& other) {
  Align();
  bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
  return *this;
}

SwfBytes& SwfBytes::Chars(std::string_view s) {
  Align();
  for (char c : s) bytes.push_back(static_cast<std::uint8_t>(c));
  return *this;
}

SwfBytes& SwfBytes::Str(std::string_view s) {
  Chars(s);
  return U8(0);
}

SwfBytes& SwfBytes::Fill(std::size_t count, std::uint8_t v) {
  Align();
  bytes.insert(bytes.end(), count, v);
  return *this;
}

SwfBytes& SwfBytes::Bits(std::uint32_t v, int width) {
  for (int i = width - 1; i >= 0; --i) {
    if (usedBits == 0) bytes.push_back(0);
    if ((v >> i) & 1u) bytes.back() |= static_cast<std::uint8_t>(0x80u >> usedBits);
    usedBits = (usedBits + 1) % 8;
  }
  return *this;
}

SwfBytes& SwfBytes::Rect(int nBits, int xMin, int xMax, int yMin, int yMax) {
  Align();
  const std::uint32_t mask = nBits >= 32 ? 0xFFFFFFFFu : (1u << nBits) - 1u;
  Bits(static_cast<std::uint32_t>(nBits), 5);
  for (int v : {xMin, xMax, yMin, yMax}) Bits(static_cast<std::uint32_t>(v) & mask, nBits);
  return Align();
}

SwfBytes& SwfBytes::TagHeader(std::uint16_t code, std::uint32_t length, bool longForm) {
  if (longForm || length >= 63) {
    U16(static_cast<std::uint16_t>(code << 6 | 63));
    return U32(length);
  }
  return U16(static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) << 6 | length));
}

SwfBytes& SwfBytes::Tag(std::uint16_t code, const SwfBytes& body, bool longForm) {
  TagHeader(code, static_cast<std::uint32_t>(body.size()), longForm);
  return Append(body);
}

std::vector<std::uint8_t> Movie(const SwfBytes& tags, std::uint8_t version, std::int64_t fileLength) {
  SwfBytes movie;
  movie.Chars("FWS").U8(version);
  const std::size_t total = kMovieHeaderSize + tags.size();
  movie.U32(static_cast<std::uint32_t>(fileLength >= 0 ? fileLength : static_cast<std::int64_t>(total)));
  movie.Rect(11, 0, 550, 0, 400).U8(0).U8(12).U16(1);
  movie.Append(tags);
  return movie.bytes;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace corvanta::test
