/*
 * Moves bytes between descriptors through a table of calls, filled here with the real ones. The
 * two kernel copies work on Linux; elsewhere they fail with ENOSYS, which IsCopyRefusal counts as
 * a refusal, so a caller can fall back to ReadSome and WriteAll. WriteAll reports a failure by its
 * return value, ReadSome by throwing.
 */
#include "io/file_calls.h"

#include <unistd.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

#include "io/run_error.h"

namespace corvanta {

namespace {

ssize_t CopyRange(int in, int out, std::size_t size) {
#ifdef __linux__
  return ::copy_file_range(in, nullptr, out, nullptr, size, 0);
#else
  (void)in;
  (void)out;
  (void)size;
  errno = ENOSYS;
  return -1;
#endif
}

ssize_t SendFile(int in, int out, std::size_t size) {
#ifdef __linux__
  // Sendfile takes the output first; the null offset makes it read from, and move, the input's own
  // offset.
  return ::sendfile(out, in, nullptr, size);
#else
  (void)in;
  (void)out;
  (void)size;
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

const FileCalls kSystemFileCalls{::read, ::write, CopyRange, SendFile};

int WriteAll(const FileCalls& calls, int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = calls.write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (n == 0) return ENOSPC;  // a write that takes nothing would never end
    // With 10 bytes asked and 4 taken, the next round writes 6 from p + 4.
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

bool IsCopyRefusal(int code) {
  switch (code) {
    case EXDEV:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case EBADF:
    case ESPIPE:
    case ETXTBSY:
    case EOVERFLOW:
    case EPERM:
      return true;
    // Codes such as ENOSPC or EIO count as real failures, not as a reason to go through memory.
    default:
      return false;
  }
}

std::size_t ReadSome(const FileCalls& calls, std::FILE* file, std::uint8_t* dest, std::size_t size) {
  // Standard input may have been read through its stream already (the prompt's
  // answer): it stays with the stream, whose buffer may hold the movie's first bytes.
  const int fd = file == stdin ? -1 : fileno(file);
  if (fd < 0) {
    const std::size_t n = std::fread(dest, 1, size, file);
    // A short count is returned as it is; an empty read needs ferror to tell an error from the
    // end.
    if (n == 0 && std::ferror(file)) {
      const int code = errno;
      throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
    }
    return n;
  }
  for (;;) {
    const ssize_t n = calls.read(fd, dest, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    const int code = errno;
    throw RunError{code, std::string("read error on the input: ") + std::strerror(code)};
  }
}

}  // namespace corvanta
