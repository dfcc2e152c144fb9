/*
 * Turns numbers, colours, code points and strings into SVG text and moves that text on to a file.
 * Apart from AppendUtf8, the formatters hand their pieces to SvgPut, which gathers them in the
 * shared SvgText and calls FlushSvg once kSvgFlushSize is reached. SvgPut appends a piece whole
 * before it looks at the size, so one piece never straddles two flushes. What remains below that
 * size goes out only when a caller runs FlushSvg itself.
 */
#include "pictures/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace corvanta {

bool FlushSvg(SvgText& svg) {
  if (svg.file == nullptr) return true;
  SvgCopy& copy = svg.copy;
  if (copy.on) {
    // The copy is all or nothing: with a limit of 100000, a first piece of 65536 bytes is kept,
    // and a second one drops both.
    if (copy.text.size() + svg.text.size() <= copy.limit) {
      copy.text.append(svg.text);
    } else {
      std::string().swap(copy.text);
      copy.on = false;
      copy.cut = true;
    }
  }
  if (copy.on || copy.cut) {
    // The root's end tag is put whole, so it lies in one piece.
    const std::size_t end = svg.text.rfind("</svg>");
    if (end != std::string::npos) {
      copy.rootEnded = true;
      // `flushed` is still the offset of this piece's first byte here, so this must come before it
      // is advanced. A later find replaces an earlier one.
      copy.rootEnd = svg.flushed + end;
    }
  }
  if (!svg.failed && !svg.text.empty() &&
      std::fwrite(svg.text.data(), 1, svg.text.size(), svg.file) != svg.text.size()) {
    svg.failed = true;
  }
  // Counted and cleared after a failed write too, so the buffer does not grow and SvgOffset keeps
  // advancing.
  svg.flushed += svg.text.size();
  svg.text.clear();
  return !svg.failed;
}

void SvgInt(SvgText& svg, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  SvgPut(svg, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Text put straight into the SvgText while points wait here would land ahead of them, so flush or
// destroy the path data before putting what follows it.
void SvgPathData::Flush() {
  if (size_ == 0) return;
  SvgPut(svg_, std::string_view(buffer_, size_));
  size_ = 0;
}

// Does not check for room: Point has made sure of kLongestPoint bytes before it calls this.
void SvgPathData::PutInt(std::int32_t value) {
  // Two digits at a time from the right, into the room the longest number takes.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint32_t left = static_cast<std::uint32_t>(value);
  if (value < 0) {
    buffer_[size_++] = '-';
    // Negated as unsigned because the lowest value has no positive int32 twin: -2147483648 gives
    // 2147483648, whose ten digits just fill `digits`.
    left = 0u - left;
  }
  char digits[10];
  char* at = digits + sizeof digits;
  while (left >= 100) {
    // For 1234 the pair index is 34 * 2 = 68, which puts "34", and the 12 left over is put after
    // the loop.
    const std::uint32_t pair = left % 100 * 2;
    left /= 100;
    *--at = kPairs[pair + 1];
    *--at = kPairs[pair];
  }
  if (left >= 10) {
    *--at = kPairs[left * 2 + 1];
    *--at = kPairs[left * 2];
  } else {
    *--at = static_cast<char>('0' + left);
  }
  const auto count = static_cast<std::size_t>(digits + sizeof digits - at);
  std::memcpy(buffer_ + size_, at, count);
  size_ += count;
}

void SvgNumber(SvgText& svg, double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 1e6) / 1e6;
  // Whole values go through SvgInt, which also turns a rounded -0.0 into "0". Below 9e15 a double
  // holds each whole number exactly and the cast cannot overflow.
  if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9e15) {
    SvgInt(svg, static_cast<std::int64_t>(rounded));
    return;
  }
  char digits[48];
  const auto result = std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 6);
  std::size_t size = static_cast<std::size_t>(result.ptr - digits);
  while (size > 0 && digits[size - 1] == '0') --size;
  // The zeros stop at the point, so those of the whole part stay: 0.5 is "0.500000", then "0.5".
  if (size > 0 && digits[size - 1] == '.') --size;
  SvgPut(svg, std::string_view(digits, size));
}

namespace {

// One body for both SvgBox overloads; `put` is the only difference, so the attribute text stays
// the same for whole and fractional boxes.
template <typename Number, typename Put>
void PutBox(SvgText& svg, Number x, Number y, Number width, Number height, Put put) {
  SvgPut(svg, " x=\"");
  put(svg, x);
  SvgPut(svg, "\" y=\"");
  put(svg, y);
  SvgPut(svg, "\" width=\"");
  put(svg, width);
  SvgPut(svg, "\" height=\"");
  put(svg, height);
  SvgPut(svg, "\"");
}

}  // namespace

void SvgBox(SvgText& svg, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  PutBox(svg, x, y, width, height, [](SvgText& s, std::int64_t v) { SvgInt(s, v); });
}

void SvgBox(SvgText& svg, double x, double y, double width, double height) {
  PutBox(svg, x, y, width, height, [](SvgText& s, double v) { SvgNumber(s, v); });
}

void SvgHexColour(SvgText& svg, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Seven characters without a terminator, so the view needs its length given.
  const char text[7] = {'#', kHex[r >> 4], kHex[r & 15], kHex[g >> 4], kHex[g & 15], kHex[b >> 4], kHex[b & 15]};
  SvgPut(svg, std::string_view(text, 7));
}

void SvgCodePoint(SvgText& svg, std::uint32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[10] = {'U', '+'};
  // Widened while higher digits remain: 0x1F600 takes five. Stopping at eight keeps the shift
  // below 32 bits, where it would be undefined, and fits `text`.
  int digits = 4;
  while (digits < 8 && (code >> (4 * digits)) != 0) ++digits;
  for (int i = 0; i < digits; ++i) text[2 + i] = kHex[(code >> (4 * (digits - 1 - i))) & 15];
  SvgPut(svg, std::string_view(text, static_cast<std::size_t>(2 + digits)));
}

// The lead byte takes the top bits and each further byte six more: U+20AC becomes E2 82 AC. The
// range is the caller's to keep.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

// The length of the UTF-8 sequence at s[i] that XML allows, or 0.
std::size_t AllowedSequence(std::string_view s, std::size_t i) {
  const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) return first >= 0x20 || first == '\t' || first == '\n' || first == '\r' ? 1 : 0;
  std::size_t length = first >= 0xf0 && first <= 0xf4 ? 4 : first >= 0xe0 ? 3 : first >= 0xc2 && first < 0xe0 ? 2 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  // Keeps the payload bits of the lead byte: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  std::uint32_t code = first & (0x7fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3fu);
  }
  // Two-byte forms need no test here, since the leads C0 and C1 were given length 0 above.
  const bool shortest = (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
  if (!shortest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff) return 0;
  return length;
}

}  // namespace

void SvgEscaped(SvgText& svg, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '&') {
      SvgPut(svg, "&amp;");
    } else if (c == '<') {
      SvgPut(svg, "&lt;");
    } else if (c == '>') {
      SvgPut(svg, "&gt;");
    } else if (c == '"') {
      SvgPut(svg, "&quot;");
    } else {
      const std::size_t length = AllowedSequence(text, i);
      if (length == 0) {
        SvgPut(svg, "\xef\xbf\xbd");
        // Only one byte is skipped, so the next is tried as a fresh start: E2 82 followed by "A"
        // gives two U+FFFD and keeps the "A".
        ++i;
        continue;
      }
      SvgPut(svg, text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
}

void SvgFontFamily(SvgText& svg, std::string_view name, std::string_view generic) {
  if (!name.empty()) {
    // A string of the style sheet's syntax: its quote and backslash escaped,
    // a control character (which a quoted string may not hold) a blank.
    std::string quoted = "'";
    for (const char c : name) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    quoted += "', ";
    // Escaped twice for two readers: the style sheet's backslashes first, then the XML entities.
    // `generic` is put as it stands, so it must hold no markup.
    SvgEscaped(svg, quoted);
  }
  SvgPut(svg, generic);
}

}  // namespace corvanta
