#pragma once
// The system calls that move the movie's bytes: reads, writes and the kernel's
// file-to-file copies. They sit behind a table of function pointers, so that a
// test can make a call write short, fail or refuse a copy.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace corvanta {

struct FileCalls {
  ssize_t (*read)(int fd, void* dest, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  // Copies up to `size` bytes from the input's offset to the output's offset
  // inside the kernel, moving both offsets as a read and a write would (no seek);
  // -1 with errno when it fails or refuses.
  ssize_t (*copyRange)(int in, int out, std::size_t size);
  // The same through sendfile, the second way of copying file to file.
  ssize_t (*sendFile)(int in, int out, std::size_t size);
};

// The real calls.
extern const FileCalls kSystemFileCalls;

// Writes all of data to fd: a short write goes on with the rest, an interrupted
// one is repeated. Returns 0, or the error code of the write that failed.
int WriteAll(const FileCalls& calls, int fd, const void* data, std::size_t size);

// True when a kernel copy failed with a code that means "not between these
// files" rather than a failed write: the bytes then go through memory.
bool IsCopyRefusal(int code);

// Reads up to `size` bytes from the file: with read(2) on its descriptor, or
// with fread where the stream has none (a stream in memory) and on standard
// input, which other readers may share. Returns the count, 0 at the end; throws
// RunError on a read error.
std::size_t ReadSome(const FileCalls& calls, std::FILE* file, std::uint8_t* dest, std::size_t size);

}  // namespace corvanta
