#pragma once
// Compressed movies: a streaming decompressor between the movie file and the
// block reads. The block reads then see the movie as its uncompressed
// twin would be: the 8 header bytes, then the decompressed data, so positions,
// counters and side files are those of the uncompressed movie.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "io/swf_input.h"
#include "io/inflater.h"

namespace corvanta {

// True when this build reads compressed movies.
bool CanReadCompressedMovies();

// Largest LZMA dictionary accepted: a hostile header must not make the
// converter allocate gigabytes.
inline constexpr std::uint32_t kMaxLzmaDictionary = 64u << 20;

// One run of decoded bytes, as the decoder left it.
struct DecodedRun {
  std::size_t size = 0;          // bytes decoded
  bool last = false;             // nothing follows it
  bool failed = false;           // the data failed or ended early after it
  std::uint64_t endOffset = 0;   // the uncompressed offset after it
  std::exception_ptr error;      // a read error met while decoding it
  bool checkDue = false;         // zlib: the stream ended after it, with this check value
  std::uint32_t check = 0;
};

// Bytes decoded in one call of the decoder.
inline constexpr std::size_t kDecodedRunSize = 32 * 1024;
static_assert(kBlockSize % kDecodedRunSize == 0, "a block read takes whole runs");

// How the movie's bytes after its header are stored.
enum class MovieCompression { kPlain, kZlib, kLzma };

// The decoder's state: the compressed input and the decompressor. It is the
// decoding thread's once that runs (the reader then only takes its runs), and
// the reader's where no thread could be started.
struct StreamDecoder {
  MovieCompression kind = MovieCompression::kPlain;
  std::FILE* file = nullptr;        // the movie, read through its descriptor
  int fd = -1;                      // the decoding thread's own descriptor of the movie
  std::vector<std::uint8_t> inBuffer;  // compressed bytes read from the file
  std::size_t inUsed = 0, inSize = 0;
  bool inEof = false;
  std::uint64_t produced = 0;       // decompressed bytes decoded so far
  std::uint64_t limit = 0;          // LZMA: the uncompressed length after the header
  bool ended = false;               // the decoder has nothing more to give
  bool failed = false;              // the decoder met damaged or missing data
  std::unique_ptr<Inflater> inflater;  // the zlib data's decompressor
  void* stream = nullptr;           // the LZMA stream
  bool zlibHeaderRead = false;      // the stream's 2 header bytes are taken
  bool checkDue = false;            // the stream's check value is read
  std::uint32_t check = 0;

  StreamDecoder() = default;
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;
  ~StreamDecoder();
};

// Runs decoded ahead of the reader by a thread of their own (in
// compressed_source.cpp): the reader holds one run while it hands out its
// bytes, the thread fills the others.
struct DecodeAhead;
struct DecodeAheadStop {
  // Stops the thread and waits for it.
  void operator()(DecodeAhead* ahead) const;
};

// The reader's state: the header, the run it hands out, the check value of the
// bytes taken. The decoder's state is apart: the thread's once it runs.
struct CompressedSource {
  using Kind = MovieCompression;

  std::FILE* file = nullptr;
  std::FILE* err = nullptr;         // where the one line about damaged data goes
  Kind kind = Kind::kPlain;
  std::uint8_t header[8] = {};
  int headerSize = 0;               // header bytes the file held
  int headerUsed = 0;               // header bytes handed out so far
  std::vector<std::uint8_t> outBuffer;  // the run decoded in place, where no thread runs
  std::size_t outUsed = 0, outSize = 0;  // of the run the reader hands out
  const std::uint8_t* outBytes = nullptr;  // where that run's bytes are
  bool handedOut = false;           // nothing more to hand out (the last run is taken)
  bool inline_ = false;             // no thread could be started: the reader decodes
  bool holdsRun = false;            // the reader holds a run of the thread's
  std::uint32_t adler = 1;          // the check value of the bytes taken so far
  StreamDecoder decoder;
  // The decoding thread, from the first run on; stopped before the decoder's
  // state goes.
  std::unique_ptr<DecodeAhead, DecodeAheadStop> ahead;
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
