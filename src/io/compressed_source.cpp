#include "io/compressed_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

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

// The file is read on its descriptor, never through the stream's buffer, so that
// a payload may be copied from the descriptor where the movie is not compressed.
std::size_t ReadFile(CompressedSource& s, std::uint8_t* dest, std::size_t size) {
  if (s.aheadFd < 0) return ReadSome(kSystemFileCalls, s.file, dest, size);
  for (;;) {  // the decoding thread: its own descriptor, whatever becomes of the stream
    const ssize_t n = ::read(s.aheadFd, dest, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    const int code = errno;
    throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
  }
}

// Makes compressed input available; false at the end of the file.
bool FillInput(CompressedSource& s) {
  if (s.inUsed < s.inSize) return true;
  if (s.inEof) return false;
  s.inSize = ReadFile(s, s.inBuffer.data(), s.inBuffer.size());
  s.inUsed = 0;
  if (s.inSize == 0) s.inEof = true;
  return s.inSize > 0;
}

// The one line about compressed data that failed or ended early: the movie ends
// at `offset`.
void ReportEnd(const CompressedSource& s, std::uint64_t offset) {
  std::fprintf(s.err, "corvanta: the compressed data ended in error at uncompressed offset %llu\n",
               static_cast<unsigned long long>(offset));
  std::fflush(s.err);
}

// The compressed data failed before any byte was decoded: the movie ends here.
void EndInError(CompressedSource& s) {
  ReportEnd(s, 8 + s.produced);
  s.ended = true;
}

// Counts the bytes a decoding call produced; a failure ends the movie at the
// offset after them. The reader reports it when it takes those bytes.
std::size_t Produced(CompressedSource& s, std::size_t got, bool failed) {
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
bool TakeInput(CompressedSource& s, std::uint8_t* dest, int n) {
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

std::size_t Inflate(CompressedSource& s, std::uint8_t* dest, std::size_t size) {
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
std::size_t DecodeLzma(CompressedSource& s, std::uint8_t* dest, std::size_t size) {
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
DecodedRun DecodeRun(CompressedSource& s, std::uint8_t* out, std::size_t room) {
  DecodedRun run;
  try {
    switch (s.kind) {
#if CORVANTA_HAVE_ZLIB
      case CompressedSource::Kind::kZlib:
        run.size = Inflate(s, out, room);
        break;
#endif
#if CORVANTA_HAVE_LZMA
      case CompressedSource::Kind::kLzma:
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
void DecodeAheadLoop(CompressedSource& s, DecodeAhead& a) {
  for (;;) {
    std::uint64_t index = 0;
    {
      std::unique_lock<std::mutex> hold(a.lock);
      a.changed.wait(hold, [&a] { return a.stop || a.decoded < a.taken + DecodeAhead::kRuns - 1; });
      if (a.stop) return;
      index = a.decoded;
    }
    const std::size_t slot = static_cast<std::size_t>(index % DecodeAhead::kRuns);
    DecodedRun run = DecodeRun(s, a.buffers[slot].data(), kDecodedRunSize);
    const bool last = run.last;
    {
      std::lock_guard<std::mutex> hold(a.lock);
      a.runs[slot] = std::move(run);
      ++a.decoded;
    }
    a.changed.notify_all();
    if (last) return;
  }
}

// The next decoded run for the reader, and where its bytes are. The thread is
// started with the first run; where it cannot be, the reader decodes itself.
DecodedRun TakeRun(CompressedSource& s, const std::uint8_t*& bytes) {
  if (s.ahead == nullptr && !s.inline_) {
    // Only a regular file is read ahead: a read there never waits on a writer,
    // so the reader can always stop the thread at once. The thread reads a
    // descriptor of its own, which closing the movie's stream leaves open.
    s.inline_ = true;
    struct stat st {};
    const int fd = s.file == stdin ? -1 : fileno(s.file);  // standard input stays with its stream
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return TakeRun(s, bytes);
    s.aheadFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (s.aheadFd < 0) return TakeRun(s, bytes);
    s.inline_ = false;
    auto ahead = std::make_unique<DecodeAhead>();
    for (auto& buffer : ahead->buffers) buffer.resize(kDecodedRunSize);
    try {
      DecodeAhead* a = ahead.get();
      ahead->worker = std::thread([&s, a] { DecodeAheadLoop(s, *a); });
      s.ahead = std::move(ahead);
    } catch (const std::system_error&) {
      close(s.aheadFd);
      s.aheadFd = -1;
      s.inline_ = true;
    }
  }
  if (s.ahead == nullptr) {
    // The reader decodes itself: its buffer is made on first use, so that a run
    // with the thread never holds it.
    if (s.outBuffer.empty()) s.outBuffer.resize(kDecodedRunSize);
    bytes = s.outBuffer.data();
    return DecodeRun(s, s.outBuffer.data(), s.outBuffer.size());
  }
  DecodeAhead& a = *s.ahead;
  DecodedRun run;
  std::size_t slot = 0;
  {
    std::unique_lock<std::mutex> hold(a.lock);
    a.changed.wait(hold, [&a] { return a.decoded > a.taken; });
    slot = static_cast<std::size_t>(a.taken % DecodeAhead::kRuns);
    run = std::move(a.runs[slot]);
    ++a.taken;  // the run taken before this one is free for the thread again
  }
  a.changed.notify_all();
  bytes = a.buffers[slot].data();
  return run;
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
  if (s.kind == CompressedSource::Kind::kPlain && s.outUsed == s.outSize) {
    // Nothing to decompress: the file's bytes go straight to the reader's block.
    return s.ended ? 0 : ReadFile(s, dest, size);
  }
  if (s.outUsed == s.outSize) {
    // Once the thread runs, the decoder's state is its own: the runs say where the data ends.
    if (s.handedOut || (s.ahead == nullptr && s.ended)) return 0;
    // Runs are decoded ahead on a thread of their own; the reader's
    // blocks take slices of them.
    const DecodedRun run = TakeRun(s, s.outBytes);
    if (run.error) std::rethrow_exception(run.error);
#if CORVANTA_HAVE_ZLIB
    if (s.kind == CompressedSource::Kind::kZlib) {
      s.adler = static_cast<std::uint32_t>(adler32_z(s.adler, s.outBytes, run.size));
      if (run.checkDue && s.adler != run.check) ReportEnd(s, run.endOffset);  // the data is damaged
    }
#endif
    if (run.failed) ReportEnd(s, run.endOffset);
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
  if (s.kind != CompressedSource::Kind::kPlain || s.ended || s.headerUsed < s.headerSize || s.outUsed < s.outSize ||
      s.file == stdin) {
    return -1;
  }
  return fileno(s.file);
}

}  // namespace

bool CanReadCompressedMovies() { return CORVANTA_HAVE_ZLIB && CORVANTA_HAVE_LZMA; }

CompressedSource::~CompressedSource() {
  if (ahead != nullptr) {
    {
      std::lock_guard<std::mutex> hold(ahead->lock);
      ahead->stop = true;
    }
    ahead->changed.notify_all();
    ahead->worker.join();
  }
  if (aheadFd >= 0) close(aheadFd);
#if CORVANTA_HAVE_LZMA
  if (kind == Kind::kLzma && stream != nullptr) {
    lzma_end(static_cast<lzma_stream*>(stream));
    delete static_cast<lzma_stream*>(stream);
  }
#endif
}

std::unique_ptr<CompressedSource> OpenCompressedSource(std::FILE* file, std::FILE* err) {
  auto s = std::make_unique<CompressedSource>();
  s->file = file;
  s->err = err;
  s->headerSize = static_cast<int>(ReadFile(*s, s->header, sizeof s->header));
  while (s->headerSize < 8) {  // a short read before the end of the file
    const std::size_t n = ReadFile(*s, s->header + s->headerSize, static_cast<std::size_t>(8 - s->headerSize));
    if (n == 0) break;
    s->headerSize += static_cast<int>(n);
  }
  if (s->headerSize < 8) {
    s->ended = true;
    return s;
  }
  const std::string signature(reinterpret_cast<const char*>(s->header), 3);
  const std::uint32_t length = static_cast<std::uint32_t>(s->header[4]) | static_cast<std::uint32_t>(s->header[5]) << 8 |
                               static_cast<std::uint32_t>(s->header[6]) << 16 | static_cast<std::uint32_t>(s->header[7]) << 24;
  if (signature == "CWS" || signature == "ZWS") {  // a movie read as it is needs no input buffer
    s->inBuffer.resize(kInBufferSize);
  }
#if CORVANTA_HAVE_ZLIB
  if (signature == "CWS") {
    // Raw deflate: the wrapper is read here.
    s->inflater = std::make_unique<Inflater>(Inflater::Format::kRawDeflate);
    if (!s->inflater->started()) throw RunError{0, "cannot start the zlib decompressor"};
    s->kind = CompressedSource::Kind::kZlib;
    return s;
  }
#endif
#if CORVANTA_HAVE_LZMA
  if (signature == "ZWS") {
    s->kind = CompressedSource::Kind::kLzma;
    s->limit = length > 8 ? length - 8u : 0u;
    std::uint8_t props[9];  // the 32-bit compressed length, then 5 bytes of properties
    std::size_t got = 0;
    while (got < sizeof props) {
      const std::size_t n = ReadFile(*s, props + got, sizeof props - got);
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
    s->stream = z;
    if (status != LZMA_OK) EndInError(*s);
    return s;
  }
#endif
  (void)length;
  return s;
}

ByteSource SourceOf(CompressedSource& reader) { return ByteSource{ReadThrough, &reader, DirectFd}; }

}  // namespace corvanta
