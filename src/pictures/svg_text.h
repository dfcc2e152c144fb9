#pragma once
// The text of one SVG file: every number and attribute form of the pictures is
// written here. The text goes to a file in pieces of kSvgFlushSize, so that a
// picture of any size takes a fixed buffer; without a file (tests) it is kept.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr std::size_t kSvgFlushSize = 64 * 1024;

struct SvgText {
  std::FILE* file = nullptr;  // null: the text stays in `text`
  std::string text;           // what is not yet written to the file
  bool failed = false;        // a write to the file failed; nothing more is written
};

// Writes out the buffered text (with a file); true when every write succeeded.
bool FlushSvg(SvgText& svg);

inline void SvgPut(SvgText& svg, std::string_view s) {
  svg.text.append(s);
  if (svg.file != nullptr && svg.text.size() >= kSvgFlushSize) FlushSvg(svg);
}

// A whole number in decimal.
void SvgInt(SvgText& svg, std::int64_t value);

// A number with at most six decimals, trailing zeros dropped ("0.5", "-3", "1e-06" never).
void SvgNumber(SvgText& svg, double value);

// "#rrggbb".
void SvgHexColour(SvgText& svg, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// "U+" and the code in upper-case hex, at least four digits ("U+0041").
void SvgCodePoint(SvgText& svg, std::uint32_t code);

// Text content or an attribute value with &, <, >, " escaped; bytes that are not
// characters XML allows (control bytes, broken UTF-8) are written as U+FFFD.
void SvgEscaped(SvgText& svg, std::string_view text);

}  // namespace corvanta
