#pragma once
// Helpers of the end-to-end tests over broken and real movies: a run of the built
// converter bounded in time and in the size of each file it writes, and the names
// in a directory.

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/binary_run.h"

namespace corvanta::test {

// Runs the converter in `dir` on `movie` with no standard input, killed by SIGXFSZ
// once a file it writes grows past `fileLimitMb` megabytes and by timeout after 60
// seconds, so that a runaway conversion fails its test instead of filling the
// disk or hanging it.
inline BinaryResult RunBounded(const std::string& binary, const std::string& dir, const std::string& movie,
                               int fileLimitMb) {
  const std::string blocks = std::to_string(fileLimitMb * 2048);  // ulimit -f counts 512-byte blocks
  return RunBinary("/bin/sh", dir, {"-c", "ulimit -f " + blocks + " && exec timeout 60 \"$0\" \"$@\"", binary, movie},
                   "", true);
}

// The names in a directory, "." and ".." left out, sorted.
inline std::vector<std::string> DirNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace corvanta::test
