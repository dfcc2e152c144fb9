#pragma once
// Compressed movies: a streaming decompressor between the movie file and the
// block reads. The block reads then see the movie as its uncompressed
// twin would be: the 8 header bytes, then the decompressed data, so positions,
// counters and side files are those of the uncompressed movie.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "input/swf_input.h"

namespace corvanta {

// True when this build reads compressed movies.
bool CanReadCompressedMovies();

// Largest LZMA dictionary accepted: a hostile header must not make the
// converter allocate gigabytes.
inline constexpr std::uint32_t kMaxLzmaDictionary = 64u << 20;

struct CompressedSource {
  enum class Kind { kPlain, kZlib, kLzma };

  std::FILE* file = nullptr;
  std::FILE* err = nullptr;         // where the one line about damaged data goes
  Kind kind = Kind::kPlain;
  std::uint8_t header[8] = {};
  int headerSize = 0;               // header bytes the file held
  int headerUsed = 0;               // header bytes handed out so far
  std::uint64_t produced = 0;       // decompressed bytes handed out so far
  std::uint64_t limit = 0;          // LZMA: the uncompressed length after the header
  bool ended = false;               // nothing more to hand out
  std::vector<std::uint8_t> inBuffer;  // compressed bytes read from the file
  std::vector<std::uint8_t> outBuffer;  // decompressed bytes not yet handed out
  std::size_t outUsed = 0, outSize = 0;
  std::size_t inUsed = 0, inSize = 0;
  bool inEof = false;
  void* stream = nullptr;           // the zlib or LZMA stream

  ~CompressedSource();
};

// The decompressing reader for an opened movie. It reads the 8 header bytes at
// once and hands them out first; for the signatures "CWS" (zlib) and "ZWS" (LZMA)
// the rest is decompressed, for any other signature it is handed out as it is.
// Where the compressed data fails or ends early the movie ends there, and one line
// on `err` names the uncompressed offset.
std::unique_ptr<CompressedSource> OpenCompressedSource(std::FILE* file, std::FILE* err);

// The byte source that reads through it; valid while the reader lives.
ByteSource SourceOf(CompressedSource& reader);

}  // namespace corvanta
