#include "media/picture_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#if CORVANTA_HAVE_MEDIA
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <zlib.h>
#endif
#if CORVANTA_HAVE_MEDIA && CORVANTA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace corvanta {

bool HavePictureLibraries() { return CORVANTA_HAVE_MEDIA != 0; }

#if CORVANTA_HAVE_MEDIA

// The libraries report errors by a long jump back to the method that called them;
// the methods hold no object with a destructor across that call.

namespace {

// What every decoder of a JPEG picture shares: the library's structures, the
// jump back from its errors, and the limits of one picture.
struct JpegDecoder {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool created = false;
  int warnings = 0;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegDecoder* JpegStateOf(j_common_ptr info) { return static_cast<JpegDecoder*>(info->client_data); }

[[noreturn]] void JpegFail(j_common_ptr info) {
  JpegDecoder* state = JpegStateOf(info);
  if (info->err->msg_code == JERR_NO_BACKING_STORE || info->err->msg_code == JERR_OUT_OF_MEMORY) {
    // Past the memory limit the library asks for a backing store, which none is.
    std::snprintf(state->message, sizeof state->message,
                  "decoding it needs more than %ld MiB, the limit for one picture", kMaxJpegMemory >> 20);
  } else {
    (*info->err->format_message)(info, state->message);
  }
  std::longjmp(state->jump, 1);
}

void JpegNote(j_common_ptr info, int level) {
  if (level < 0) ++JpegStateOf(info)->warnings;  // corrupt data the decoder went past
}

// Called as the decoder goes, at least once a scan: stops a picture of too many
// scans before it takes their time.
void JpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const int scan = reinterpret_cast<j_decompress_ptr>(info)->input_scan_number;
  if (scan <= kMaxJpegScans) return;
  JpegDecoder* state = JpegStateOf(info);
  std::snprintf(state->message, sizeof state->message, "it has more than %d scans, the limit for one picture",
                kMaxJpegScans);
  std::longjmp(state->jump, 1);
}

// Sets up the library's structures with the limits; call under setjmp.
void CreateJpegDecoder(JpegDecoder& d) {
  d.info.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = JpegFail;
  d.errors.emit_message = JpegNote;
  d.info.client_data = &d;  // kept by the library's set-up
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.info.mem->max_memory_to_use = kMaxJpegMemory;
  d.progress.progress_monitor = JpegProgress;
  d.info.progress = &d.progress;
}

}  // namespace

struct JpegRows::State : JpegDecoder {
  bool started = false;
  std::string error;
};

JpegRows::JpegRows() : state_(std::make_unique<State>()) {}

JpegRows::~JpegRows() {
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

bool JpegRows::Start(const std::uint8_t* data, std::size_t size, bool rgba) {
  State* s = state_.get();
  if (setjmp(s->jump) != 0) {
    s->error = s->message;
    return false;
  }
  CreateJpegDecoder(*s);
  jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->info, TRUE);
  s->info.out_color_space = rgba ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_start_decompress(&s->info);
  s->started = true;
  return true;
}

std::uint32_t JpegRows::width() const { return state_->started ? state_->info.output_width : 0; }
std::uint32_t JpegRows::height() const { return state_->started ? state_->info.output_height : 0; }
int JpegRows::warnings() const { return state_->warnings; }
const std::string& JpegRows::error() const { return state_->error; }

bool JpegRows::ReadRow(std::uint8_t* row) {
  State* s = state_.get();
  if (setjmp(s->jump) != 0) {
    s->error = s->message;
    return false;
  }
  JSAMPROW rows[1] = {row};
  if (jpeg_read_scanlines(&s->info, rows, 1) != 1) {
    s->error = "no more rows";
    return false;
  }
  return true;
}

bool JpegRows::Finish() {
  State* s = state_.get();
  if (setjmp(s->jump) != 0) {
    s->error = s->message;
    return false;
  }
  jpeg_finish_decompress(&s->info);
  return true;
}

// The source of a JPEG stream whose bytes come a piece at a time: when the bytes
// given are used up the decoder suspends (and is called again with more), and
// after the end it gets an end-of-image marker, as the library's own sources do.
struct JpegCheck::State : JpegDecoder {
  enum class Stage : std::uint8_t { kHeader, kStart, kRows, kFinish, kDone, kFailed };

  jpeg_source_mgr source{};
  std::vector<std::uint8_t> held;  // bytes given and not yet taken
  std::size_t skip = 0;            // bytes the decoder passes over, still to come
  bool ended = false;
  Stage stage = Stage::kHeader;
  std::uint64_t maxPixels = 0;
  std::vector<std::uint8_t> row;
  std::string why;
};

namespace {

JpegCheck::State* CheckOf(j_decompress_ptr info) { return static_cast<JpegCheck::State*>(JpegStateOf(reinterpret_cast<j_common_ptr>(info))); }

void SourceStart(j_decompress_ptr) {}
void SourceEnd(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr info) {
  JpegCheck::State* s = CheckOf(info);
  if (!s->ended) return FALSE;  // suspends until more bytes come
  static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
  WARNMS(info, JWRN_JPEG_EOF);
  s->source.next_input_byte = kEndOfImage;
  s->source.bytes_in_buffer = 2;
  return TRUE;
}

void SourceSkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  JpegCheck::State* s = CheckOf(info);
  const auto n = static_cast<std::size_t>(count);
  if (n <= s->source.bytes_in_buffer) {
    s->source.next_input_byte += n;
    s->source.bytes_in_buffer -= n;
    return;
  }
  s->skip += n - s->source.bytes_in_buffer;
  s->source.next_input_byte += s->source.bytes_in_buffer;
  s->source.bytes_in_buffer = 0;
}

// Runs the decoder as far as the bytes given reach.
void RunCheck(JpegCheck::State& s) {
  using Stage = JpegCheck::State::Stage;
  if (setjmp(s.jump) != 0) {
    s.why = std::string("the JPEG data does not decode (") + s.message + ")";
    s.stage = Stage::kFailed;
    return;
  }
  for (;;) {
    // Damage the decoder goes past (data that ends early, a bad marker) is a
    // warning; the first one ends the check.
    if (s.warnings > 0) {
      s.why = "the JPEG data is damaged (the decoder reports corrupt data)";
      s.stage = Stage::kFailed;
      return;
    }
    switch (s.stage) {
      case Stage::kHeader:
        if (jpeg_read_header(&s.info, TRUE) == JPEG_SUSPENDED) return;
        if (static_cast<std::uint64_t>(s.info.image_width) * s.info.image_height > s.maxPixels) {
          s.why = std::to_string(s.info.image_width) + " x " + std::to_string(s.info.image_height) +
                  " pixels is over the limit of " + std::to_string(s.maxPixels) + " pixels";
          s.stage = Stage::kFailed;
          return;
        }
        // Every coefficient is read and checked, but the rows are only counted:
        // they are made at an eighth of the size, in the picture's own colours,
        // by the cheapest inverse transform.
        s.info.out_color_space = s.info.jpeg_color_space;
        s.info.scale_num = 1;
        s.info.scale_denom = 8;
        s.info.do_fancy_upsampling = FALSE;
        s.info.dct_method = JDCT_IFAST;
        s.stage = Stage::kStart;
        break;
      case Stage::kStart:
        if (!jpeg_start_decompress(&s.info)) return;
        s.row.resize(static_cast<std::size_t>(s.info.output_width) * static_cast<std::size_t>(s.info.output_components));
        s.stage = Stage::kRows;
        break;
      case Stage::kRows: {
        if (s.info.output_scanline >= s.info.output_height) {
          s.stage = Stage::kFinish;
          break;
        }
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.info, rows, 1) != 1) return;
        break;
      }
      case Stage::kFinish:
        if (!jpeg_finish_decompress(&s.info)) return;
        s.stage = Stage::kDone;
        break;
      case Stage::kDone:
      case Stage::kFailed:
        return;
    }
  }
}

}  // namespace

JpegCheck::JpegCheck(std::uint64_t maxPixels) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.maxPixels = maxPixels;
  if (setjmp(s.jump) != 0) {
    s.why = std::string("the JPEG data does not decode (") + s.message + ")";
    s.stage = State::Stage::kFailed;
    return;
  }
  CreateJpegDecoder(s);
  s.source.init_source = SourceStart;
  s.source.fill_input_buffer = SourceFill;
  s.source.skip_input_data = SourceSkip;
  s.source.resync_to_restart = jpeg_resync_to_restart;
  s.source.term_source = SourceEnd;
  s.info.src = &s.source;
}

JpegCheck::~JpegCheck() {
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

void JpegCheck::Feed(const std::uint8_t* data, std::size_t size) {
  State& s = *state_;
  if (s.stage == State::Stage::kFailed || s.stage == State::Stage::kDone) return;
  const std::size_t skipped = std::min(s.skip, size);
  s.skip -= skipped;
  data += skipped;
  size -= skipped;
  if (size == 0) return;
  // What the decoder has not taken stays; the new bytes go after it.
  s.held.erase(s.held.begin(), s.held.end() - static_cast<std::ptrdiff_t>(s.source.bytes_in_buffer));
  s.held.insert(s.held.end(), data, data + size);
  s.source.next_input_byte = s.held.data();
  s.source.bytes_in_buffer = s.held.size();
  RunCheck(s);
}

void JpegCheck::End() {
  State& s = *state_;
  s.ended = true;
  if (s.stage != State::Stage::kFailed && s.stage != State::Stage::kDone) RunCheck(s);
}

bool JpegCheck::Ok() const { return state_->stage != State::Stage::kFailed; }
bool JpegCheck::Done() const { return state_->stage == State::Stage::kDone; }
const std::string& JpegCheck::Why() const { return state_->why; }
std::uint32_t JpegCheck::Width() const { return state_->stage == State::Stage::kHeader ? 0 : state_->info.image_width; }
std::uint32_t JpegCheck::Height() const { return state_->stage == State::Stage::kHeader ? 0 : state_->info.image_height; }

struct PngRows::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;
  char message[200] = {};
};

namespace {

void PngFail(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngRows::State*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows() : state_(std::make_unique<State>()) {}

PngRows::~PngRows() {
  if (state_->png != nullptr) png_destroy_write_struct(&state_->png, &state_->info);
}

bool PngRows::Start(std::FILE* file, std::uint32_t width, std::uint32_t height, bool alpha) {
  State* s = state_.get();
  s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s, PngFail, PngWarn);
  if (s->png == nullptr) {
    s->error = "cannot start the PNG encoder";
    return false;
  }
  s->info = png_create_info_struct(s->png);
  if (s->info == nullptr) {
    s->error = "cannot start the PNG encoder";
    return false;
  }
  if (setjmp(png_jmpbuf(s->png)) != 0) {
    s->error = s->message;
    return false;
  }
  png_init_io(s->png, file);
  // Fast over small: the fastest deflate (runs of one byte value) behind the
  // filter that predicts each byte from the one above it, one filter for every
  // row. Trying the five filters on every row and searching the window for the
  // longest matches took six times as long for files about 15 % smaller.
  png_set_compression_strategy(s->png, Z_RLE);
  png_set_compression_level(s->png, 1);
  png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(s->png, s->info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s->png, s->info);
  return true;
}

bool PngRows::WriteRow(const std::uint8_t* row) {
  State* s = state_.get();
  if (setjmp(png_jmpbuf(s->png)) != 0) {
    s->error = s->message;
    return false;
  }
  png_write_row(s->png, row);
  return true;
}

bool PngRows::Finish() {
  State* s = state_.get();
  if (setjmp(png_jmpbuf(s->png)) != 0) {
    s->error = s->message;
    return false;
  }
  png_write_end(s->png, s->info);
  return true;
}

const std::string& PngRows::error() const { return state_->error; }

namespace {

// PNG data being read back from memory.
struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  char message[200];
};

void PngReadFail(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void PngReadBytes(png_structp png, png_bytep dest, png_size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->size - source->at < size) png_error(png, "the PNG data ends early");
  std::memcpy(dest, source->data + source->at, size);
  source->at += size;
}

// Reads every row into `row` (sized by the caller after the header); returns 0,
// 1 when the library failed, 2 when the picture is over the limit.
int ReadPngRows(png_structp png, png_infop info, std::uint64_t maxPixels, std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return 1;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (static_cast<std::uint64_t>(width) * height > maxPixels) return 2;
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  }
  png_read_end(png, nullptr);
  return 0;
}

}  // namespace

bool PngDecodes(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels, std::string& why) {
  PngSource source{data, size, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngReadFail, PngWarn);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    if (png != nullptr) png_destroy_read_struct(&png, nullptr, nullptr);
    why = "cannot start the PNG decoder";
    return false;
  }
  png_set_read_fn(png, &source, PngReadBytes);
  // A checksum error in any chunk is damage, not only in the picture's own chunks.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  std::vector<std::uint8_t> row;
  const int result = ReadPngRows(png, info, maxPixels, row);
  png_destroy_read_struct(&png, &info, nullptr);
  if (result == 1) why = std::string("the PNG data does not decode (") + source.message + ")";
  if (result == 2) why = "the PNG picture is over the limit of " + std::to_string(maxPixels) + " pixels";
  return result == 0;
}

bool PngWhole::Fits(std::uint32_t width, std::uint32_t height, bool alpha) {
  const std::uint64_t rowBytes = std::uint64_t{width} * (alpha ? 4 : 3) + 1;
  return Available() && rowBytes * height <= kMaxBytes;
}

namespace {

// The bytes of a PNG file before the first IDAT chunk (signature, IHDR chunk),
// around each chunk's data (its length and type; its check value), and at the
// end (the IEND chunk).
constexpr std::size_t kPngHead = 8 + 25;
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kChunkTail = 4;
constexpr std::uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// The zlib stream's header: deflate with a 32 KiB window, the fastest level.
constexpr std::uint8_t kZlibHead[2] = {0x78, 0x01};
// The zlib stream's check value after the data.
constexpr std::size_t kZlibTail = 4;
// Room past deflateBound for the flush that ends a stripe on a byte boundary.
constexpr std::size_t kFlushRoom = 16;

void PutBigEndian32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
#if CORVANTA_HAVE_LIBDEFLATE
  return libdeflate_crc32(crc, data, size);
#else
  return static_cast<std::uint32_t>(crc32_z(crc, data, size));
#endif
}

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
#if CORVANTA_HAVE_LIBDEFLATE
  return libdeflate_adler32(adler, data, size);
#else
  return static_cast<std::uint32_t>(adler32_z(adler, data, size));
#endif
}

// A buffer of bytes that are written before they are read: it grows without
// clearing, and shrinks back after a picture past the kept size. It is made the
// kept size at once, so that it does not grow (its pages made anew) picture by
// picture; only the pages written are the process's.
struct Buffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;

  void Reserve(std::size_t n) {
    if (n <= size) return;
    size = std::max(n, PngWhole::kKeptBytes);
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  }
  void Trim(std::size_t kept) {
    if (size <= kept) return;
    bytes.reset();
    size = 0;
  }
};

// Rows of one stripe, each predicted from the one above it ("up"), in place:
// bottom up, so that the row above is still the picture's when a row is
// predicted from it. The stripe's top row is predicted from `above` (the
// original row before the stripe), or from zeros at the picture's top, as it is.
void FilterRows(std::uint8_t* rows, std::size_t rowBytes, std::uint32_t count, const std::uint8_t* above) {
  const std::size_t pixelBytes = rowBytes - 1;
  for (std::uint32_t y = count; y-- > 0;) {
    std::uint8_t* row = rows + y * rowBytes;
    row[0] = 2;  // the filter "up"
    const std::uint8_t* from = y > 0 ? row - rowBytes + 1 : above;
    if (from == nullptr) continue;
    std::uint8_t* pixels = row + 1;
    for (std::size_t x = 0; x < pixelBytes; ++x) pixels[x] = static_cast<std::uint8_t>(pixels[x] - from[x]);
  }
}

}  // namespace

// A raw deflate stream for stripes: runs of one byte value (the fastest of
// zlib's searches, which suits rows predicted from the row above), a 32 KiB
// window, so that a block that does not compress is stored.
struct StripeDeflaters::Deflater {
  z_stream stream{};
  bool ready = false;

  Deflater() { ready = deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
};

StripeDeflaters::StripeDeflaters() = default;
StripeDeflaters::~StripeDeflaters() = default;

std::unique_ptr<StripeDeflaters::Deflater> StripeDeflaters::Take() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!free_.empty()) {
      std::unique_ptr<Deflater> deflater = std::move(free_.back());
      free_.pop_back();
      return deflater;
    }
  }
  auto deflater = std::make_unique<Deflater>();
  return deflater->ready ? std::move(deflater) : nullptr;
}

void StripeDeflaters::Give(std::unique_ptr<Deflater> deflater) {
  if (deflater == nullptr) return;
  std::lock_guard<std::mutex> hold(lock_);
  free_.push_back(std::move(deflater));
}

namespace {

// One stripe of a picture's rows: its place in the file buffer (an IDAT chunk
// of its own), and what its compression gave.
struct Stripe {
  std::uint32_t top = 0, rows = 0;
  std::size_t at = 0;    // the chunk's first byte in the file buffer
  std::size_t room = 0;  // bytes for the compressed rows
  std::size_t data = 0;  // the chunk's data bytes, once compressed
  std::uint32_t adler = 1;  // of the filtered rows
  std::uint32_t crc = 0;    // of the chunk's type and data (without the stream's check value)
  bool ok = false;
};

}  // namespace

struct PngWhole::State {
  RunParts runParts;
  StripeDeflaters ownDeflaters;
  StripeDeflaters* deflaters = nullptr;
#if CORVANTA_HAVE_LIBDEFLATE
  libdeflate_compressor* compressor = nullptr;
#endif
  std::uint32_t width = 0, height = 0;
  bool alpha = false;
  std::size_t rowBytes = 0;  // a filtered row: its filter byte and pixels
  Buffer rows;
  Buffer file;
  std::vector<std::uint8_t> edges;  // the original last row before each stripe
  std::vector<Stripe> stripes;
  std::string error;

  bool WriteStripes(std::FILE* out);
  void CompressStripe(std::size_t k);
#if CORVANTA_HAVE_LIBDEFLATE
  bool WriteOnePiece(std::FILE* out);
#endif
  bool WriteFile(std::FILE* out);
};

bool PngWhole::Available() { return true; }

PngWhole::PngWhole(RunParts runParts, StripeDeflaters* deflaters) : state_(std::make_unique<State>()) {
  state_->runParts = std::move(runParts);
  state_->deflaters = deflaters != nullptr ? deflaters : &state_->ownDeflaters;
}

PngWhole::~PngWhole() {
#if CORVANTA_HAVE_LIBDEFLATE
  if (state_->compressor != nullptr) libdeflate_free_compressor(state_->compressor);
#endif
}

bool PngWhole::Start(std::uint32_t width, std::uint32_t height, bool alpha) {
  State& s = *state_;
  s.width = width;
  s.height = height;
  s.alpha = alpha;
  s.rowBytes = std::size_t{width} * (alpha ? 4 : 3) + 1;
  s.rows.Reserve(s.rowBytes * height);
  return true;
}

std::uint8_t* PngWhole::Row(std::uint32_t y) { return state_->rows.bytes.get() + y * state_->rowBytes + 1; }

void PngWhole::State::CompressStripe(std::size_t k) {
  Stripe& stripe = stripes[k];
  const std::size_t pixelBytes = rowBytes - 1;
  std::uint8_t* in = rows.bytes.get() + stripe.top * rowBytes;
  FilterRows(in, rowBytes, stripe.rows, k == 0 ? nullptr : edges.data() + (k - 1) * pixelBytes);
  const std::size_t size = stripe.rows * rowBytes;
  stripe.adler = Adler32(1, in, size);
  std::uint8_t* chunk = file.bytes.get() + stripe.at;
  std::uint8_t* data = chunk + kChunkHead;
  std::size_t head = 0;
  if (k == 0) {
    std::memcpy(data, kZlibHead, sizeof kZlibHead);
    head = sizeof kZlibHead;
  }
  std::unique_ptr<StripeDeflaters::Deflater> deflater = deflaters->Take();
  if (deflater == nullptr) return;
  z_stream& z = deflater->stream;
  const bool last = k + 1 == stripes.size();
  if (deflateReset(&z) == Z_OK) {
    z.next_in = in;
    z.avail_in = static_cast<uInt>(size);
    z.next_out = data + head;
    z.avail_out = static_cast<uInt>(stripe.room);
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A flush is whole when it leaves room unused; the end, when it says so.
    stripe.ok = z.avail_in == 0 && (last ? result == Z_STREAM_END : result == Z_OK && z.avail_out > 0);
    stripe.data = head + (stripe.room - z.avail_out);
  }
  deflaters->Give(std::move(deflater));
  std::memcpy(chunk + 4, "IDAT", 4);
  stripe.crc = Crc32(0, chunk + 4, 4 + stripe.data);
}

bool PngWhole::State::WriteStripes(std::FILE* out) {
  // Stripes of whole rows, each about kStripeBytes.
  const std::size_t filtered = rowBytes * height;
  const std::size_t count = std::clamp<std::size_t>((filtered + kStripeBytes - 1) / kStripeBytes, 1, height);
  const auto stripeRows = static_cast<std::uint32_t>((height + count - 1) / count);
  std::unique_ptr<StripeDeflaters::Deflater> sizer = deflaters->Take();
  if (sizer == nullptr) {
    error = "cannot start the zlib compressor";
    return false;
  }
  stripes.clear();
  std::size_t at = kPngHead;
  for (std::uint32_t top = 0; top < height; top += stripeRows) {
    Stripe stripe;
    stripe.top = top;
    stripe.rows = std::min(stripeRows, height - top);
    stripe.at = at;
    stripe.room = deflateBound(&sizer->stream, stripe.rows * rowBytes) + kFlushRoom;
    at += kChunkHead + sizeof kZlibHead + stripe.room + kZlibTail + kChunkTail;
    stripes.push_back(stripe);
  }
  deflaters->Give(std::move(sizer));
  file.Reserve(at);
  // Each stripe's top row is predicted from the row above it, which the stripe
  // above filters meanwhile: that row is kept as it is first.
  const std::size_t pixelBytes = rowBytes - 1;
  edges.resize((stripes.size() - 1) * pixelBytes);
  for (std::size_t k = 1; k < stripes.size(); ++k) {
    std::memcpy(edges.data() + (k - 1) * pixelBytes, rows.bytes.get() + (stripes[k].top - 1) * rowBytes + 1,
                pixelBytes);
  }
  // A part must not throw (it may run on another thread): a stripe that could
  // not be compressed fails the picture.
  const std::function<void(std::size_t)> part = [this](std::size_t k) {
    try {
      CompressStripe(k);
    } catch (const std::bad_alloc&) {
      stripes[k].ok = false;
    }
  };
  if (runParts && stripes.size() > 1) {
    runParts(stripes.size(), part);
  } else {
    for (std::size_t k = 0; k < stripes.size(); ++k) part(k);
  }
  std::uint32_t adler = 1;
  for (const Stripe& stripe : stripes) {
    if (!stripe.ok || stripe.data > 0x7FFFFFFF - kZlibTail) {
      error = "the rows do not compress into a chunk";
      return false;
    }
    adler = static_cast<std::uint32_t>(
        adler32_combine(adler, stripe.adler, static_cast<z_off_t>(std::size_t{stripe.rows} * rowBytes)));
  }
  // The stream's check value ends the last chunk.
  Stripe& last = stripes.back();
  std::uint8_t* tail = file.bytes.get() + last.at + kChunkHead + last.data;
  PutBigEndian32(tail, adler);
  last.crc = Crc32(last.crc, tail, kZlibTail);
  last.data += kZlibTail;
  return WriteFile(out);
}

#if CORVANTA_HAVE_LIBDEFLATE
bool PngWhole::State::WriteOnePiece(std::FILE* out) {
  if (compressor == nullptr) compressor = libdeflate_alloc_compressor(1);
  if (compressor == nullptr) {
    error = "cannot start the deflate compressor";
    return false;
  }
  FilterRows(rows.bytes.get(), rowBytes, height, nullptr);
  const std::size_t filtered = rowBytes * height;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor, filtered);
  file.Reserve(kPngHead + kChunkHead + bound + kChunkTail);
  std::uint8_t* chunk = file.bytes.get() + kPngHead;
  const std::size_t packed = libdeflate_zlib_compress(compressor, rows.bytes.get(), filtered, chunk + kChunkHead, bound);
  if (packed == 0 || packed > 0x7FFFFFFF) {
    error = "the rows do not compress into a chunk";
    return false;
  }
  std::memcpy(chunk + 4, "IDAT", 4);
  stripes.assign(1, Stripe{});
  stripes[0].at = kPngHead;
  stripes[0].data = packed;
  stripes[0].crc = Crc32(0, chunk + 4, 4 + packed);
  return WriteFile(out);
}
#endif

// The signature, IHDR and the stripes' IDAT chunks, then IEND.
bool PngWhole::State::WriteFile(std::FILE* out) {
  std::uint8_t* head = file.bytes.get();
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(head, kSignature, 8);
  std::uint8_t* ihdr = head + 8;
  PutBigEndian32(ihdr, 13);
  std::memcpy(ihdr + 4, "IHDR", 4);
  PutBigEndian32(ihdr + 8, width);
  PutBigEndian32(ihdr + 12, height);
  ihdr[16] = 8;                  // bits per component
  ihdr[17] = alpha ? 6 : 2;      // RGBA or RGB
  ihdr[18] = ihdr[19] = ihdr[20] = 0;  // deflate, the five filters, not interlaced
  PutBigEndian32(ihdr + 21, Crc32(0, ihdr + 4, 17));
  bool written = std::fwrite(head, 1, kPngHead, out) == kPngHead;
  for (const Stripe& stripe : stripes) {
    std::uint8_t* chunk = head + stripe.at;
    PutBigEndian32(chunk, static_cast<std::uint32_t>(stripe.data));
    PutBigEndian32(chunk + kChunkHead + stripe.data, stripe.crc);
    const std::size_t size = kChunkHead + stripe.data + kChunkTail;
    written = written && std::fwrite(chunk, 1, size, out) == size;
  }
  written = written && std::fwrite(kPngEnd, 1, sizeof kPngEnd, out) == sizeof kPngEnd;
  rows.Trim(kKeptBytes);
  file.Trim(kKeptBytes);
  if (!written) {
    error = std::string("write error: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool PngWhole::Write(std::FILE* file) {
  State& s = *state_;
#if CORVANTA_HAVE_LIBDEFLATE
  if (s.rowBytes * s.height <= kOnePieceBytes) return s.WriteOnePiece(file);
#endif
  return s.WriteStripes(file);
}

const std::string& PngWhole::error() const { return state_->error; }

bool InflateExactly(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t outSize) {
#if CORVANTA_HAVE_LIBDEFLATE
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (inflater == nullptr) return false;
  const libdeflate_result result = libdeflate_zlib_decompress(inflater, data, size, out, outSize, nullptr);
  libdeflate_free_decompressor(inflater);
  return result == LIBDEFLATE_SUCCESS;
#else
  uLongf produced = outSize;
  return uncompress(out, &produced, data, size) == Z_OK && produced == outSize;
#endif
}

bool PngWriter::Start(std::FILE* file, std::uint32_t width, std::uint32_t height, bool alpha) {
  file_ = file;
  y_ = 0;
  held_ = whole_ != nullptr && PngWhole::Fits(width, height, alpha);
  if (held_) {
    if (whole_->Start(width, height, alpha)) return true;
    error_ = whole_->error();
    return false;
  }
  row_.resize(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  if (rows_.Start(file, width, height, alpha)) return true;
  error_ = rows_.error();
  return false;
}

std::uint8_t* PngWriter::NextRow() { return held_ ? whole_->Row(y_) : row_.data(); }

bool PngWriter::Put() {
  ++y_;
  if (held_ || rows_.WriteRow(row_.data())) return true;
  error_ = rows_.error();
  return false;
}

bool PngWriter::Finish() {
  if (held_ ? whole_->Write(file_) : rows_.Finish()) return true;
  error_ = held_ ? whole_->error() : rows_.error();
  return false;
}

#else  // built without the picture libraries: every call fails

bool PngDecodes(const std::uint8_t*, std::size_t, std::uint64_t, std::string& why) {
  why = "built without libpng";
  return false;
}

struct JpegRows::State {
  std::string error = "built without libjpeg";
};
JpegRows::JpegRows() : state_(std::make_unique<State>()) {}
JpegRows::~JpegRows() = default;
bool JpegRows::Start(const std::uint8_t*, std::size_t, bool) { return false; }
std::uint32_t JpegRows::width() const { return 0; }
std::uint32_t JpegRows::height() const { return 0; }
bool JpegRows::ReadRow(std::uint8_t*) { return false; }
bool JpegRows::Finish() { return false; }
int JpegRows::warnings() const { return 0; }
const std::string& JpegRows::error() const { return state_->error; }

struct JpegCheck::State {
  std::string why = "built without libjpeg";
};
JpegCheck::JpegCheck(std::uint64_t) : state_(std::make_unique<State>()) {}
JpegCheck::~JpegCheck() = default;
void JpegCheck::Feed(const std::uint8_t*, std::size_t) {}
void JpegCheck::End() {}
bool JpegCheck::Ok() const { return false; }
bool JpegCheck::Done() const { return false; }
const std::string& JpegCheck::Why() const { return state_->why; }
std::uint32_t JpegCheck::Width() const { return 0; }
std::uint32_t JpegCheck::Height() const { return 0; }

struct PngRows::State {
  std::string error = "built without libpng";
};
PngRows::PngRows() : state_(std::make_unique<State>()) {}
PngRows::~PngRows() = default;
bool PngRows::Start(std::FILE*, std::uint32_t, std::uint32_t, bool) { return false; }
bool PngRows::WriteRow(const std::uint8_t*) { return false; }
bool PngRows::Finish() { return false; }
const std::string& PngRows::error() const { return state_->error; }

struct StripeDeflaters::Deflater {};
StripeDeflaters::StripeDeflaters() = default;
StripeDeflaters::~StripeDeflaters() = default;

struct PngWhole::State {
  std::string error = "built without libpng";
};
bool PngWhole::Available() { return false; }
bool PngWhole::Fits(std::uint32_t, std::uint32_t, bool) { return false; }
PngWhole::PngWhole(RunParts, StripeDeflaters*) : state_(std::make_unique<State>()) {}
PngWhole::~PngWhole() = default;
bool PngWhole::Start(std::uint32_t, std::uint32_t, bool) { return false; }
std::uint8_t* PngWhole::Row(std::uint32_t) { return nullptr; }
bool PngWhole::Write(std::FILE*) { return false; }
const std::string& PngWhole::error() const { return state_->error; }

bool InflateExactly(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) { return false; }

bool PngWriter::Start(std::FILE*, std::uint32_t, std::uint32_t, bool) {
  error_ = "built without libpng";
  return false;
}
std::uint8_t* PngWriter::NextRow() { return nullptr; }
bool PngWriter::Put() { return false; }
bool PngWriter::Finish() { return false; }

#endif

}  // namespace corvanta
