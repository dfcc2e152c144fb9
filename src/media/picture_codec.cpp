#include "media/picture_codec.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#if CORVANTA_HAVE_MEDIA
#include <jpeglib.h>
#include <png.h>
#endif

namespace corvanta {

bool HavePictureLibraries() { return CORVANTA_HAVE_MEDIA != 0; }

#if CORVANTA_HAVE_MEDIA

// The libraries report errors by a long jump back to the method that called them;
// the methods hold no object with a destructor across that call.

struct JpegRows::State {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  bool created = false;
  bool started = false;
  int warnings = 0;
  std::string error;
  char message[JMSG_LENGTH_MAX] = {};
};

namespace {

JpegRows::State* JpegStateOf(j_common_ptr info) { return static_cast<JpegRows::State*>(info->client_data); }

[[noreturn]] void JpegFail(j_common_ptr info) {
  JpegRows::State* state = JpegStateOf(info);
  (*info->err->format_message)(info, state->message);
  std::longjmp(state->jump, 1);
}

void JpegNote(j_common_ptr info, int level) {
  if (level < 0) ++JpegStateOf(info)->warnings;  // corrupt data the decoder went past
}

}  // namespace

JpegRows::JpegRows() : state_(std::make_unique<State>()) {}

JpegRows::~JpegRows() {
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

bool JpegRows::Start(const std::uint8_t* data, std::size_t size) {
  State* s = state_.get();
  s->info.err = jpeg_std_error(&s->errors);
  s->errors.error_exit = JpegFail;
  s->errors.emit_message = JpegNote;
  if (setjmp(s->jump) != 0) {
    s->error = s->message;
    return false;
  }
  s->info.client_data = s;  // kept by the library's set-up
  jpeg_create_decompress(&s->info);
  s->created = true;
  jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->info, TRUE);
  s->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&s->info);
  s->started = true;
  return true;
}

std::uint32_t JpegRows::width() const { return state_->started ? state_->info.output_width : 0; }
std::uint32_t JpegRows::height() const { return state_->started ? state_->info.output_height : 0; }
int JpegRows::warnings() const { return state_->warnings; }
const std::string& JpegRows::error() const { return state_->error; }

bool JpegRows::ReadRow(std::uint8_t* rgb) {
  State* s = state_.get();
  if (setjmp(s->jump) != 0) {
    s->error = s->message;
    return false;
  }
  JSAMPROW rows[1] = {rgb};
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
bool JpegRows::Start(const std::uint8_t*, std::size_t) { return false; }
std::uint32_t JpegRows::width() const { return 0; }
std::uint32_t JpegRows::height() const { return 0; }
bool JpegRows::ReadRow(std::uint8_t*) { return false; }
bool JpegRows::Finish() { return false; }
int JpegRows::warnings() const { return 0; }
const std::string& JpegRows::error() const { return state_->error; }

struct PngRows::State {
  std::string error = "built without libpng";
};
PngRows::PngRows() : state_(std::make_unique<State>()) {}
PngRows::~PngRows() = default;
bool PngRows::Start(std::FILE*, std::uint32_t, std::uint32_t, bool) { return false; }
bool PngRows::WriteRow(const std::uint8_t*) { return false; }
bool PngRows::Finish() { return false; }
const std::string& PngRows::error() const { return state_->error; }

#endif

}  // namespace corvanta
