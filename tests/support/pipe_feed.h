#pragma once
// A movie's bytes through a pipe, written by a thread: nothing can seek or copy
// file to file, and reads come back short.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvanta::test {

class PipeFeed {
 public:
  explicit PipeFeed(const std::vector<std::uint8_t>& bytes) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    file = fdopen(fds[0], "rb");
    writer_ = std::thread([fd = fds[1], &bytes] {
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 7000));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  ~PipeFeed() {
    char rest[4096];
    while (std::fread(rest, 1, sizeof rest, file) > 0) {
    }
    writer_.join();
    std::fclose(file);
  }
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;
  std::FILE* file = nullptr;

 private:
  std::thread writer_;
};

}  // namespace corvanta::test
