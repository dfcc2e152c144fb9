// make_sample: writes the sample movie that the README converts. It holds an
// element of every kind the converter writes.
#include <cstdio>
#include <string>

#include "sample_parts.h"

using corvanta::test::SwfBytes;

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "sample.swf";
  SwfBytes tags;
  corvanta::sample::AddAllTags(tags);
  const auto movie = corvanta::test::Movie(tags, 6);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(movie.data(), 1, movie.size(), file) != movie.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", name.c_str());
    return 1;
  }
  return 0;
}
