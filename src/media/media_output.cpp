#include "media/media_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#if CORVANTA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace corvanta {

namespace {

bool SameFile(const struct stat& st, const FileId& id) {
  return id.known && static_cast<std::uint64_t>(st.st_dev) == id.device &&
         static_cast<std::uint64_t>(st.st_ino) == id.inode;
}

}  // namespace

void MediaNote(std::FILE* err, std::string_view element, std::int32_t pos, const std::string& text) {
  std::string line = "corvanta: -m: ";
  line += element;
  line += " at pos ";
  line += std::to_string(pos);
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), err);
}

std::FILE* CreateMediaFile(const RunContext& cx, const std::string& name, std::string& why) {
  struct stat st {};
  if (stat(name.c_str(), &st) == 0 && (SameFile(st, cx.inputId) || SameFile(st, cx.outputId))) {
    why = "\"" + name + "\" is the movie or the document; not replaced";
    return nullptr;
  }
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) why = "cannot create \"" + name + "\": " + std::strerror(errno);
  return file;
}

bool CloseMediaFile(std::FILE* file, std::string& why) {
  if (std::fclose(file) == 0) return true;
  why = std::string("cannot close the file: ") + std::strerror(errno);
  return false;
}

bool WriteMediaBytes(std::FILE* file, const void* data, std::size_t size, std::string& why) {
  if (size == 0 || std::fwrite(data, 1, size, file) == size) return true;
  why = std::string("write error: ") + std::strerror(errno);
  return false;
}

bool ReadSideFile(const std::string& name, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

#if CORVANTA_HAVE_ZLIB

struct Inflater::State {
  z_stream z{};
  bool open = false;
  bool ended = false;
  std::FILE* file = nullptr;
  std::uint8_t buffer[1 << 14] = {};
};

Inflater::Inflater(std::FILE* file) : state_(std::make_unique<State>()) {
  state_->file = file;
  state_->open = inflateInit(&state_->z) == Z_OK;
}

Inflater::Inflater(const std::uint8_t* data, std::size_t size) : state_(std::make_unique<State>()) {
  state_->z.next_in = const_cast<Bytef*>(data);
  state_->z.avail_in = static_cast<uInt>(size);
  state_->open = inflateInit(&state_->z) == Z_OK;
}

Inflater::~Inflater() {
  if (state_->open) inflateEnd(&state_->z);
}

bool Inflater::Read(std::uint8_t* dest, std::size_t size) {
  State& s = *state_;
  if (!s.open) {
    error_ = "cannot start the zlib decompressor";
    return false;
  }
  s.z.next_out = dest;
  s.z.avail_out = static_cast<uInt>(size);
  while (s.z.avail_out > 0) {
    if (s.ended) {
      error_ = "the zlib data ends early";
      return false;
    }
    if (s.z.avail_in == 0 && s.file != nullptr) {
      s.z.next_in = s.buffer;
      s.z.avail_in = static_cast<uInt>(std::fread(s.buffer, 1, sizeof s.buffer, s.file));
    }
    if (s.z.avail_in == 0) {
      const int flushed = inflate(&s.z, Z_SYNC_FLUSH);  // output still held back
      if (flushed == Z_OK && s.z.avail_out == 0) break;
      error_ = "the zlib data ends early";
      return false;
    }
    const int result = inflate(&s.z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      s.ended = true;
    } else if (result != Z_OK) {
      error_ = std::string("damaged zlib data (") + (s.z.msg != nullptr ? s.z.msg : "no message") + ")";
      return false;
    }
  }
  return true;
}

#else

struct Inflater::State {};
Inflater::Inflater(std::FILE*) : state_(std::make_unique<State>()) {}
Inflater::Inflater(const std::uint8_t*, std::size_t) : state_(std::make_unique<State>()) {}
Inflater::~Inflater() = default;
bool Inflater::Read(std::uint8_t*, std::size_t) {
  error_ = "built without zlib";
  return false;
}

#endif

}  // namespace corvanta
