#pragma once
// Bytes copied from the movie into the document (labels, names, URLs, PushData
// values). By default they are written as they are. In well-formed mode they are
// escaped so that every XML parser accepts the document: markup characters as
// entity references, control bytes as control pictures, and bytes from 0x80 up
// either as the valid UTF-8 they form (movies of version 6 and later) or read as
// Windows-1252 and written in UTF-8.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xml/xml_out.h"

namespace corvanta {

struct XmlOut;  // xml/xml_out.h

// An unfinished UTF-8 sequence held back until it proves valid or not.
struct MovieText {
  std::uint8_t pending[4] = {};
  std::uint8_t count = 0;  // bytes held
  std::uint8_t need = 0;   // bytes the sequence has in all
};

// The bytes that well-formed mode writes as they are: printable ASCII other than
// the markup characters. A run of them may be copied at once, after EndMovieText.
struct PlainMovieBytes {
  bool plain[256];
};
constexpr PlainMovieBytes MakePlainMovieBytes() {
  PlainMovieBytes table{};
  for (int b = 0x20; b < 0x7F; ++b) table.plain[b] = b != '&' && b != '<' && b != '>' && b != '"';
  return table;
}
inline constexpr PlainMovieBytes kPlainMovieByte = MakePlainMovieBytes();

// Room for one character written by EscapedCharacterAt.
inline constexpr std::size_t kEscapedCharacterRoom = 6;

// A character (a code point up to U+10FFFF, not a surrogate) at a cursor, as
// well-formed mode writes the characters of movie strings: markup characters as
// entity references, tab, line feed and carriage return as character
// references, other control characters as their control pictures, the rest in
// UTF-8. Printable ASCII is copied here, the rest left to
// EscapedOtherCharacterBytes, which writes at p (room for
// kEscapedCharacterRoom) and returns the end.
char* EscapedOtherCharacterBytes(char* p, std::uint32_t codePoint);

[[gnu::always_inline]] inline Cursor EscapedCharacterAt(Cursor c, std::uint32_t codePoint) {
  char* p = Claim(c, kEscapedCharacterRoom);
  if (codePoint < 0x80 && kPlainMovieByte.plain[codePoint]) {
    *p = static_cast<char>(codePoint);
    return MovedTo(c, p + 1);
  }
  return MovedTo(c, EscapedOtherCharacterBytes(p, codePoint));
}

// Writes one byte of a movie string in well-formed mode; utf8 says whether bytes
// from 0x80 up may form UTF-8. (PutMovieByte in context/primitives.h writes a
// byte in the run's mode.)
void PutEscapedMovieByte(XmlOut& xml, MovieText& text, std::uint8_t byte, bool utf8);

// Ends a movie string: bytes of an unfinished UTF-8 sequence are written as
// Windows-1252. Every run of PutEscapedMovieByte calls ends with it.
void EndMovieText(XmlOut& xml, MovieText& text);

// The code point a byte from 0x80 up stands for when read as Windows-1252 (the
// five bytes it leaves undefined: the C1 control of the same value).
std::uint32_t Windows1252CodePoint(std::uint8_t byte);

}  // namespace corvanta
