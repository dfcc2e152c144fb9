#include "input/swf_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/run_error.h"

namespace corvanta {

namespace {

// Reads until the record is full or the source has nothing more.
std::size_t ReadRecord(SwfInput& in, std::uint8_t* dest, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = 0;
    if (in.source.read != nullptr) {
      n = in.source.read(in.source.self, dest + got, size - got);
    } else {
      if (in.file == nullptr) break;
      n = std::fread(dest + got, 1, size - got, in.file);
      if (n == 0 && std::ferror(in.file)) {
        const int code = errno;
        throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
      }
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

void RefillBlock(SwfInput& in) {
  std::size_t got = 0;
  if (!in.atEnd) got = ReadRecord(in, in.blockBuffer.data(), kBlockSize);
  if (got < static_cast<std::size_t>(kBlockSize)) {
    in.atEnd = true;
    std::memset(in.blockBuffer.data() + got, 0, kBlockSize - got);
  }
  in.validBytes = static_cast<std::int16_t>(got);
  in.bufferIndex = 0;
}

std::uint32_t ConsumeDirect(SwfInput& in, std::uint32_t count, ByteSink sink) {
  constexpr std::size_t kChunk = 1 << 16;
  std::uint8_t chunk[kChunk];
  std::uint32_t done = 0;
  while (count - done >= kDirectMinimum && !in.atEnd) {
    const std::size_t want = count - done < kChunk ? count - done : kChunk;
    const std::size_t got = ReadRecord(in, chunk, want);
    if (got < want) {
      in.atEnd = true;
      in.validBytes = 0;
      in.bufferIndex = kBlockSize;
    }
    if (got > 0) sink.take(sink.self, chunk, got);
    Advance(in, static_cast<std::uint32_t>(got));
    done += static_cast<std::uint32_t>(got);
  }
  return done;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

KernelCopyResult KernelCopy(SwfInput& in, std::uint32_t count, int fd) {
  KernelCopyResult result;
#ifdef __linux__
  if (in.source.read != nullptr || in.file == nullptr || in.noKernelCopy) return result;
  // With the block used up, the stream's position is the offset of the next byte.
  off_t offset = ftello(in.file);
  if (offset < 0) {
    in.noKernelCopy = true;
    return result;
  }
  while (result.copied < count) {
    const ssize_t n = copy_file_range(fileno(in.file), &offset, fd, nullptr, count - result.copied, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF ||
          errno == ESPIPE || errno == ETXTBSY || errno == EOVERFLOW || errno == EPERM) {
        in.noKernelCopy = true;  // not for these files: the bytes go through memory
      } else {
        result.error = errno;
      }
      break;
    }
    if (n == 0) {
      // As a short refill does: the block is empty and the file has ended.
      in.atEnd = true;
      in.validBytes = 0;
      in.bufferIndex = kBlockSize;
      break;
    }
    result.copied += static_cast<std::uint32_t>(n);
  }
  Advance(in, result.copied);
  if (result.copied > 0 && !in.atEnd && fseeko(in.file, offset, SEEK_SET) != 0) {
    const int code = errno;
    throw RunError{code, std::string("cannot move on in the input: ") + std::strerror(code)};
  }
#else
  (void)in;
  (void)count;
  (void)fd;
#endif
  return result;
}

bool AtPhysicalEnd(SwfInput& in) {
  if (in.bufferIndex >= kBlockSize) {
    if (in.atEnd) return true;
    RefillBlock(in);
  }
  return in.bufferIndex >= in.validBytes;
}

}  // namespace corvanta
