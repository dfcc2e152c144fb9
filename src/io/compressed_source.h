#pragma once
// Compressed movies: a streaming decompressor between the movie file and the
// block reads. The block reads then see the movie as its uncompressed
// twin would be: the 8 header bytes, then the decompressed data, so positions,
// counters and side files are those of the uncompressed movie.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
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

// Runs decoded ahead of the reader by a thread of their own: the reader holds
// one buffer while it hands out its bytes, the thread fills the others. A block
// read takes kBlockSize bytes, several runs at once; with one buffer more than
// those, the thread decodes a whole block ahead while the reader holds the last
// run it took. With fewer, the reader would wait for the thread in every block.
struct DecodeAhead {
  static constexpr int kRuns = static_cast<int>(kBlockSize / kDecodedRunSize) + 1;
  std::array<std::vector<std::uint8_t>, kRuns> buffers;
  std::array<DecodedRun, kRuns> runs;
  std::mutex lock;
  std::condition_variable changed;
  std::uint64_t decoded = 0;     // runs the thread has finished
  std::uint64_t taken = 0;       // runs the reader has taken
  bool stop = false;             // the reader is done: the thread ends
  std::thread worker;
};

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
  bool ended = false;               // the decoder has nothing more to give
  bool failed = false;              // the decoder met damaged or missing data
  std::vector<std::uint8_t> inBuffer;  // compressed bytes read from the file
  std::vector<std::uint8_t> outBuffer;  // decompressed bytes not yet handed out
  std::size_t outUsed = 0, outSize = 0;  // of the run the reader hands out
  const std::uint8_t* outBytes = nullptr;  // where that run's bytes are
  bool handedOut = false;           // the reader has taken the last run
  bool inline_ = false;             // no thread could be started: the reader decodes
  std::unique_ptr<DecodeAhead> ahead;  // the decoding thread, from the first run on
  int aheadFd = -1;                 // the thread's own descriptor of the movie
  std::size_t inUsed = 0, inSize = 0;
  bool inEof = false;
  std::unique_ptr<Inflater> inflater;  // the zlib data's decompressor
  void* stream = nullptr;           // the LZMA stream
  bool zlibHeaderRead = false;      // the decoder: the stream's 2 header bytes are taken
  bool checkDue = false;            // the decoder: the stream's check value is read
  std::uint32_t check = 0;
  std::uint32_t adler = 1;          // the reader: the check value of the bytes taken so far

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
