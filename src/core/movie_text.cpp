/*
 * Turns the bytes of a movie string into escaped UTF-8 text, one byte per call. A byte below 0x80
 * is escaped at once; a possible UTF-8 lead byte is held in MovieText with the continuation bytes
 * after it, until the sequence is full and is either copied or reread byte by byte as
 * Windows-1252. Held bytes outlive the call, so output can lag behind input until EndMovieText
 * flushes them.
 */
#include "core/movie_text.h"

#include <cstring>
#include <string_view>

#include "xml/xml_out.h"

namespace corvanta {

namespace {

// Code points of the Windows-1252 bytes 0x80 to 0x9F; the five undefined bytes
// stand for the C1 control of the same value.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One character at the buffer, as EscapedCharacterAt writes it.
void PutCharacter(XmlOut& xml, std::uint32_t cp) {
  EndRecord(xml, EscapedCharacterAt(BeginRecord(xml, kEscapedCharacterRoom), cp));
}

void PutWindows1252(XmlOut& xml, std::uint8_t byte) { PutCharacter(xml, Windows1252CodePoint(byte)); }

// The pending sequence is complete: it passes when it encodes an XML character
// in its shortest form.
void FinishSequence(XmlOut& xml, MovieText& text) {
  // The mask keeps the lead byte's payload bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  std::uint32_t cp = text.pending[0] & (text.need == 2 ? 0x1Fu : text.need == 3 ? 0x0Fu : 0x07u);
  for (int i = 1; i < text.need; ++i) cp = cp << 6 | (text.pending[i] & 0x3Fu);
  // E0 80 80 gives 0, below 0x800, and is refused; so are surrogates, U+FFFE and U+FFFF, which XML
  // does not allow.
  const bool valid = text.need == 2   ? cp >= 0x80
                     : text.need == 3 ? cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) && cp < 0xFFFE
                                      : cp >= 0x10000 && cp <= 0x10FFFF;
  for (int i = 0; i < text.need; ++i) {
    if (valid) {
      PutChar(xml, static_cast<char>(text.pending[i]));
    } else {
      PutWindows1252(xml, text.pending[i]);
    }
  }
  text.count = 0;
}

}  // namespace

void PutEscapedMovieByte(XmlOut& xml, MovieText& text, std::uint8_t byte, bool utf8) {
  if (text.count > 0) {
    if ((byte & 0xC0) == 0x80) {
      // count is below need here and need is at most 4, so the index stays inside pending.
      text.pending[text.count++] = byte;
      if (text.count == text.need) FinishSequence(xml, text);
      return;
    }
    // The held bytes precede this one, so they go out first; the byte itself is then judged afresh
    // and may start a new sequence.
    EndMovieText(xml, text);
  }
  if (byte < 0x80) {
    PutCharacter(xml, byte);
  } else if (utf8 && byte >= 0xC2 && byte <= 0xF4) {
    // C0 and C1 could only begin overlong forms, and F5 up would pass U+10FFFF, so they are not
    // held.
    text.pending[0] = byte;
    text.count = 1;
    text.need = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  } else {
    PutWindows1252(xml, byte);
  }
}

void EndMovieText(XmlOut& xml, MovieText& text) {
  for (int i = 0; i < text.count; ++i) PutWindows1252(xml, text.pending[i]);
  text.count = 0;
}

std::uint32_t Windows1252CodePoint(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

char* EscapedOtherCharacterBytes(char* p, std::uint32_t cp) {
  const auto reference = [p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  };
  // Tab, line feed and carriage return must be caught before the test for codes below 0x20, which
  // would turn them into control pictures.
  switch (cp) {
    case '&': return reference("&amp;");
    case '<': return reference("&lt;");
    case '>': return reference("&gt;");
    case '"': return reference("&quot;");
    case '\t': return reference("&#9;");
    case '\n': return reference("&#10;");
    case '\r': return reference("&#13;");
    default: break;
  }
  if (cp < 0x20) {
    cp += 0x2400;  // control pictures: 0x01 becomes U+2401
  } else if (cp == 0x7F) {
    cp = 0x2421;
  }
  if (cp < 0x80) {
    *p = static_cast<char>(cp);
    return p + 1;
  }
  if (cp < 0x800) {
    p[0] = static_cast<char>(0xC0 | cp >> 6);
    p[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return p + 2;
  }
  if (cp < 0x10000) {
    p[0] = static_cast<char>(0xE0 | cp >> 12);
    p[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    p[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return p + 3;
  }
  p[0] = static_cast<char>(0xF0 | cp >> 18);
  p[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
  p[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  p[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return p + 4;
}

}  // namespace corvanta
