#include "io/compressed_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "io/block_pipe.h"
#include "io/file_calls.h"
#include "io/run_error.h"

#if CORVANTA_HAVE_ZLIB
#include <zlib.h>
#endif
#if CORVANTA_HAVE_LZMA
#include <lzma.h>
#endif

namespace corvanta {

namespace {

constexpr std::size_t kInBufferSize = 16 * 1024;

// A run in the decoding thread's pipe, with the buffer that holds its bytes.
struct AheadRun {
  std::vector<std::uint8_t> buffer;
  DecodedRun run;
};

}  // namespace

// A block read takes kBlockSize bytes, several runs at once; with one buffer
// more than those, the thread decodes a whole block ahead while the reader holds
// the last run it took. With fewer, the reader would wait for the thread in
// every block.
struct DecodeAhead {
  static constexpr std::size_t kRuns = kBlockSize / kDecodedRunSize + 1;
  BlockPipe<AheadRun> pipe{kRuns};
  std::thread worker;
};

namespace {

// The file is read on its descriptor, never through the stream's buffer, so that
// a payload may be copied from the descriptor where the movie is not compressed.
std::size_t ReadFile(std::FILE* file, int fd, std::uint8_t* dest, std::size_t size) {
  if (fd < 0) return ReadSome(kSystemFileCalls, file, dest, size);
  for (;;) {  // the decoding thread: its own descriptor, whatever becomes of the stream
    const ssize_t n = ::read(fd, dest, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    const int code = errno;
    throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
  }
}

// Makes compressed input available; false at the end of the file.
bool FillInput(StreamDecoder& s) {
  if (s.inUsed < s.inSize) return true;
  if (s.inEof) return false;
  s.inSize = ReadFile(s.file, s.fd, s.inBuffer.data(), s.inBuffer.size());
  s.inUsed = 0;
  if (s.inSize == 0) s.inEof = true;
  return s.inSize > 0;
}

// The one line about compressed data that failed or ended early: the movie ends
// at `offset`.
void ReportEnd(std::FILE* err, std::uint64_t offset) {
  std::fprintf(err, "corvanta: the compressed data ended in error at uncompressed offset %llu\n",
               static_cast<unsigned long long>(offset));
  std::fflush(err);
}

// The compressed data failed before any byte was decoded: the movie ends here.
void EndInError(CompressedSource& s) {
  ReportEnd(s.err, 8 + s.decoder.produced);
  s.decoder.ended = true;
  s.handedOut = true;
}

// Counts the bytes a decoding call produced; a failure ends the movie at the
// offset after them. The reader reports it when it takes those bytes.
std::size_t Produced(StreamDecoder& s, std::size_t got, bool failed) {
  s.produced += got;
  if (failed) {
    s.failed = true;
    s.ended = true;
  }
  return got;
}

#if CORVANTA_HAVE_ZLIB
// Takes `n` bytes of compressed input that may span reads; false where the file
// ends first.
bool TakeInput(StreamDecoder& s, std::uint8_t* dest, int n) {
  for (int i = 0; i < n; ++i) {
    if (!FillInput(s)) return false;
    dest[i] = s.inBuffer[s.inUsed++];
  }
  return true;
}

// The zlib wrapper's two header bytes, as zlib itself judges them: deflate with a
// window of at most 32 KiB and no preset dictionary. The deflate data after them
// is inflated raw, so that the decoder does not also compute the check value: the
// reader does that as it takes the runs, on the other processor.
bool ZlibHeaderIsGood(const std::uint8_t header[2]) {
  return (header[0] << 8 | header[1]) % 31 == 0 && (header[0] & 0x0f) == Z_DEFLATED && (header[0] >> 4) <= 7 &&
         (header[1] & 0x20) == 0;
}

std::size_t Inflate(StreamDecoder& s, std::uint8_t* dest, std::size_t size) {
  Inflater& inflater = *s.inflater;
  if (!s.zlibHeaderRead) {
    std::uint8_t header[2];
    s.zlibHeaderRead = true;
    if (!TakeInput(s, header, 2) || !ZlibHeaderIsGood(header)) return Produced(s, 0, true);
  }
  std::size_t done = 0;
  bool failed = false;
  while (done < size) {
    if (!FillInput(s)) {
      failed = true;  // the file ended before the stream did
      break;
    }
    inflater.Give(s.inBuffer.data() + s.inUsed, s.inSize - s.inUsed);
    std::size_t produced = 0;
    const Inflater::Status status = inflater.Inflate(dest + done, size - done, produced);
    done += produced;
    s.inUsed = s.inSize - inflater.InputLeft();
    if (status == Inflater::Status::kEnd) {
      // The check value follows the deflate data: four bytes, high byte first.
      std::uint8_t trailer[4];
      if (!TakeInput(s, trailer, 4)) {
        failed = true;
        break;
      }
      s.check = static_cast<std::uint32_t>(trailer[0]) << 24 | static_cast<std::uint32_t>(trailer[1]) << 16 |
                static_cast<std::uint32_t>(trailer[2]) << 8 | trailer[3];
      s.checkDue = true;
      s.ended = true;
      break;
    }
    if (status == Inflater::Status::kDamaged) {
      failed = true;
      break;
    }
  }
  return Produced(s, done, failed);
}
#endif

#if CORVANTA_HAVE_LZMA
std::size_t DecodeLzma(StreamDecoder& s, std::uint8_t* dest, std::size_t size) {
  lzma_stream& z = *static_cast<lzma_stream*>(s.stream);
  const std::uint64_t room = s.limit - s.produced;
  if (room == 0) {
    s.ended = true;
    return 0;
  }
  if (size > room) size = static_cast<std::size_t>(room);
  z.next_out = dest;
  z.avail_out = size;
  bool failed = false;
  while (z.avail_out > 0) {
    const bool more = FillInput(s);
    z.next_in = s.inBuffer.data() + s.inUsed;
    z.avail_in = s.inSize - s.inUsed;
    const lzma_ret status = lzma_code(&z, more ? LZMA_RUN : LZMA_FINISH);
    s.inUsed = s.inSize - z.avail_in;
    if (status == LZMA_STREAM_END) {
      s.ended = true;
      break;
    }
    if (status != LZMA_OK || (!more && z.avail_out > 0)) {
      failed = true;
      break;
    }
  }
  return Produced(s, size - z.avail_out, failed);
}
#endif

// Decodes the next run of at most `room` bytes into `out`. Runs on the decoding
// thread, or in the reader where there is none.
DecodedRun DecodeRun(StreamDecoder& s, std::uint8_t* out, std::size_t room) {
  DecodedRun run;
  try {
    switch (s.kind) {
#if CORVANTA_HAVE_ZLIB
      case MovieCompression::kZlib:
        run.size = Inflate(s, out, room);
        break;
#endif
#if CORVANTA_HAVE_LZMA
      case MovieCompression::kLzma:
        run.size = DecodeLzma(s, out, room);
        break;
#endif
      default:
        s.ended = true;
        break;
    }
  } catch (...) {
    run.error = std::current_exception();  // a read error: thrown where the reader takes the run
    run.last = true;
    return run;
  }
  run.failed = s.failed;
  run.checkDue = s.checkDue;
  run.check = s.check;
  run.endOffset = 8 + s.produced;
  run.last = s.ended || run.size == 0;
  return run;
}

// The decoding thread: decodes runs ahead of the reader into the buffers the
// reader does not hold, until the data ends or the reader stops it.
void DecodeAheadLoop(StreamDecoder& decoder, BlockPipe<AheadRun>& pipe) {
  while (AheadRun* slot = pipe.WaitFree()) {
    slot->run = DecodeRun(decoder, slot->buffer.data(), kDecodedRunSize);
    const bool last = slot->run.last;
    pipe.Publish();
    if (last) break;
  }
  pipe.Finish();
}

// Starts the decoding thread, where the movie is a regular file and a thread
// can be started; the reader decodes itself otherwise.
void StartDecodeAhead(CompressedSource& s) {
  // Only a regular file is read ahead: a read there never waits on a writer,
  // so the reader can always stop the thread at once. The thread reads a
  // descriptor of its own, which closing the movie's stream leaves open.
  s.inline_ = true;
  struct stat st {};
  const int fd = s.file == stdin ? -1 : fileno(s.file);  // standard input stays with its stream
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  s.decoder.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (s.decoder.fd < 0) return;
  std::unique_ptr<DecodeAhead, DecodeAheadStop> ahead(new DecodeAhead);
  for (AheadRun& slot : ahead->pipe.slots()) slot.buffer.resize(kDecodedRunSize);
  try {
    DecodeAhead* a = ahead.get();
    StreamDecoder* decoder = &s.decoder;
    a->worker = std::thread([decoder, a] { DecodeAheadLoop(*decoder, a->pipe); });
  } catch (const std::system_error&) {
    close(s.decoder.fd);
    s.decoder.fd = -1;
    return;
  }
  s.ahead = std::move(ahead);
  s.inline_ = false;
}

// The next decoded run for the reader, and where its bytes are. The thread is
// started with the first run; where it cannot be, the reader decodes itself.
DecodedRun TakeRun(CompressedSource& s, const std::uint8_t*& bytes) {
  if (s.ahead == nullptr && !s.inline_) StartDecodeAhead(s);
  if (s.ahead == nullptr) {
    // The reader decodes itself: its buffer is made on first use, so that a run
    // with the thread never holds it.
    if (s.outBuffer.empty()) s.outBuffer.resize(kDecodedRunSize);
    bytes = s.outBuffer.data();
    return DecodeRun(s.decoder, s.outBuffer.data(), s.outBuffer.size());
  }
  BlockPipe<AheadRun>& pipe = s.ahead->pipe;
  if (s.holdsRun) pipe.Release();  // the run taken before this one is free for the thread again
  AheadRun* slot = pipe.WaitFilled();
  s.holdsRun = slot != nullptr;
  if (slot == nullptr) {  // not asked after the last run; ends the movie where it is
    DecodedRun none;
    none.last = true;
    return none;
  }
  bytes = slot->buffer.data();
  return std::move(slot->run);
}

std::size_t ReadThrough(void* self, std::uint8_t* dest, std::size_t size) {
  CompressedSource& s = *static_cast<CompressedSource*>(self);
  if (s.headerUsed < s.headerSize) {
    std::size_t n = static_cast<std::size_t>(s.headerSize - s.headerUsed);
    if (n > size) n = size;
    std::memcpy(dest, s.header + s.headerUsed, n);
    s.headerUsed += static_cast<int>(n);
    return n;
  }
  if (s.kind == MovieCompression::kPlain && s.outUsed == s.outSize) {
    // Nothing to decompress: the file's bytes go straight to the reader's block.
    return s.handedOut ? 0 : ReadFile(s.file, -1, dest, size);
  }
  if (s.outUsed == s.outSize) {
    // The runs say where the data ends: once the thread runs, the decoder's
    // state is its own.
    if (s.handedOut) return 0;
    // Runs are decoded ahead on a thread of their own; the reader's
    // blocks take slices of them.
    const DecodedRun run = TakeRun(s, s.outBytes);
    if (run.error) std::rethrow_exception(run.error);
#if CORVANTA_HAVE_ZLIB
    if (s.kind == MovieCompression::kZlib) {
      s.adler = static_cast<std::uint32_t>(adler32_z(s.adler, s.outBytes, run.size));
      if (run.checkDue && s.adler != run.check) ReportEnd(s.err, run.endOffset);  // the data is damaged
    }
#endif
    if (run.failed) ReportEnd(s.err, run.endOffset);
    s.handedOut = run.last;
    s.outUsed = 0;
    s.outSize = run.size;
    if (s.outSize == 0) return 0;
  }
  const std::size_t n = size < s.outSize - s.outUsed ? size : s.outSize - s.outUsed;
  std::memcpy(dest, s.outBytes + s.outUsed, n);
  s.outUsed += n;
  return n;
}

// The descriptor of a movie read as it is, once the header is handed out.
int DirectFd(void* self) {
  const CompressedSource& s = *static_cast<const CompressedSource*>(self);
  if (s.kind != MovieCompression::kPlain || s.handedOut || s.headerUsed < s.headerSize || s.outUsed < s.outSize ||
      s.file == stdin) {
    return -1;
  }
  return fileno(s.file);
}

}  // namespace

bool CanReadCompressedMovies() { return CORVANTA_HAVE_ZLIB && CORVANTA_HAVE_LZMA; }

void DecodeAheadStop::operator()(DecodeAhead* ahead) const {
  ahead->pipe.Close();
  ahead->worker.join();
  delete ahead;
}

StreamDecoder::~StreamDecoder() {
  if (fd >= 0) close(fd);
#if CORVANTA_HAVE_LZMA
  if (kind == MovieCompression::kLzma && stream != nullptr) {
    lzma_end(static_cast<lzma_stream*>(stream));
    delete static_cast<lzma_stream*>(stream);
  }
#endif
}

std::unique_ptr<CompressedSource> OpenCompressedSource(std::FILE* file, std::FILE* err) {
  auto s = std::make_unique<CompressedSource>();
  s->file = file;
  s->err = err;
  StreamDecoder& decoder = s->decoder;
  decoder.file = file;
  s->headerSize = static_cast<int>(ReadFile(file, -1, s->header, sizeof s->header));
  while (s->headerSize < 8) {  // a short read before the end of the file
    const std::size_t n = ReadFile(file, -1, s->header + s->headerSize, static_cast<std::size_t>(8 - s->headerSize));
    if (n == 0) break;
    s->headerSize += static_cast<int>(n);
  }
  if (s->headerSize < 8) {
    decoder.ended = true;
    s->handedOut = true;
    return s;
  }
  const std::string signature(reinterpret_cast<const char*>(s->header), 3);
  const std::uint32_t length = static_cast<std::uint32_t>(s->header[4]) | static_cast<std::uint32_t>(s->header[5]) << 8 |
                               static_cast<std::uint32_t>(s->header[6]) << 16 | static_cast<std::uint32_t>(s->header[7]) << 24;
  if (signature == "CWS" || signature == "ZWS") {  // a movie read as it is needs no input buffer
    decoder.inBuffer.resize(kInBufferSize);
  }
#if CORVANTA_HAVE_ZLIB
  if (signature == "CWS") {
    // Raw deflate: the wrapper is read here.
    decoder.inflater = std::make_unique<Inflater>(Inflater::Format::kRawDeflate);
    if (!decoder.inflater->started()) throw RunError{0, "cannot start the zlib decompressor"};
    s->kind = decoder.kind = MovieCompression::kZlib;
    return s;
  }
#endif
#if CORVANTA_HAVE_LZMA
  if (signature == "ZWS") {
    s->kind = decoder.kind = MovieCompression::kLzma;
    decoder.limit = length > 8 ? length - 8u : 0u;
    std::uint8_t props[9];  // the 32-bit compressed length, then 5 bytes of properties
    std::size_t got = 0;
    while (got < sizeof props) {
      const std::size_t n = ReadFile(file, -1, props + got, sizeof props - got);
      if (n == 0) break;
      got += n;
    }
    const std::uint32_t dictionary = static_cast<std::uint32_t>(props[5]) | static_cast<std::uint32_t>(props[6]) << 8 |
                                     static_cast<std::uint32_t>(props[7]) << 16 | static_cast<std::uint32_t>(props[8]) << 24;
    if (got < sizeof props || dictionary > kMaxLzmaDictionary) {
      EndInError(*s);
      return s;
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, props + 4, 5) != LZMA_OK) {
      EndInError(*s);
      return s;
    }
    auto* z = new lzma_stream;
    *z = LZMA_STREAM_INIT;
    const lzma_ret status = lzma_raw_decoder(z, filters);
    free(filters[0].options);
    decoder.stream = z;
    if (status != LZMA_OK) EndInError(*s);
    return s;
  }
#endif
  (void)length;
  return s;
}

ByteSource SourceOf(CompressedSource& reader) { return ByteSource{ReadThrough, &reader, DirectFd}; }

}  // namespace corvanta
