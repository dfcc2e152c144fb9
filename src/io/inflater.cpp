/*
 * Wraps zlib's streaming inflate: Give points the stream at the caller's input without copying it,
 * and each Inflate call goes on from where the last one stopped, filling the room it is given. The
 * zlib stream lives in State, which keeps zlib out of the header. A build without zlib gets stubs
 * that never start and report any data as damaged.
 */
#include "io/inflater.h"

#if CORVANTA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace corvanta {

#if CORVANTA_HAVE_ZLIB

struct Inflater::State {
  z_stream z{};
  bool started = false;
};

Inflater::Inflater(Format format) : state_(std::make_unique<State>()) {
  // Negative window bits tell zlib to expect no header and no check value.
  const int windowBits = format == Format::kRawDeflate ? -MAX_WBITS : MAX_WBITS;
  state_->started = inflateInit2(&state_->z, windowBits) == Z_OK;
}

Inflater::~Inflater() {
  if (state_->started) inflateEnd(&state_->z);
}

bool Inflater::started() const { return state_->started; }

void Inflater::Give(const std::uint8_t* data, std::size_t size) {
  state_->z.next_in = const_cast<Bytef*>(data);
  state_->z.avail_in = static_cast<uInt>(size);
}

std::size_t Inflater::InputLeft() const { return state_->z.avail_in; }

Inflater::Status Inflater::Inflate(std::uint8_t* dest, std::size_t size, std::size_t& produced) {
  z_stream& z = state_->z;
  z.next_out = dest;
  z.avail_out = static_cast<uInt>(size);
  const int status = inflate(&z, Z_NO_FLUSH);
  // With size 100 and avail_out left at 30, 70 bytes were written.
  produced = size - z.avail_out;
  if (status == Z_STREAM_END) return Status::kEnd;
  // No input or no room left is no fault: the caller brings either.
  if (status == Z_OK || status == Z_BUF_ERROR) return Status::kOk;
  // A preset dictionary asked for, or a lack of memory, ends here too.
  return Status::kDamaged;
}

const char* Inflater::message() const { return state_->z.msg != nullptr ? state_->z.msg : "no message"; }

#else

struct Inflater::State {};
Inflater::Inflater(Format) : state_(std::make_unique<State>()) {}
Inflater::~Inflater() = default;
bool Inflater::started() const { return false; }
void Inflater::Give(const std::uint8_t*, std::size_t) {}
std::size_t Inflater::InputLeft() const { return 0; }
Inflater::Status Inflater::Inflate(std::uint8_t*, std::size_t, std::size_t& produced) {
  produced = 0;
  return Status::kDamaged;
}
const char* Inflater::message() const { return "built without zlib"; }

#endif

}  // namespace corvanta
