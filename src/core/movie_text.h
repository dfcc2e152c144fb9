#pragma once
// Bytes copied from the movie into the document (labels, names, URLs, PushData
// values). By default they are written as they are. In well-formed mode they are
// escaped so that every XML parser accepts the document: markup characters as
// entity references, control bytes as control pictures, and bytes from 0x80 up
// either as the valid UTF-8 they form (movies of version 6 and later) or read as
// Windows-1252 and written in UTF-8.

#include <cstdint>
#include <string_view>

namespace corvanta {

struct RunContext;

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

// Writes one byte of a movie string.
void PutMovieByte(RunContext& cx, std::uint8_t byte);

// Writes a side-file name into the document: as it is, or in well-formed mode
// escaped like a movie string whose bytes from 0x80 up may be UTF-8.
void PutFileName(RunContext& cx, std::string_view name);

// Ends a movie string: bytes of an unfinished UTF-8 sequence are written as
// Windows-1252. Every run of PutMovieByte calls ends with it.
void EndMovieText(RunContext& cx);

}  // namespace corvanta
