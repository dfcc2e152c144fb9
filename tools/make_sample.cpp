// make_sample: writes the sample movie that the README converts. It holds an
// element of every kind the converter writes.
#include <cstdio>
#include <string>

#include "sample_parts.h"

using corvanta::test::SwfBytes;

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "sample.swf";
  SwfBytes tags;
  tags.Tag(9, SwfBytes().Raw({0x20, 0x40, 0x80}));  // SetBackgroundColor
  corvanta::sample::AddDisplayAndShapeTags(tags);
  corvanta::sample::AddActionAndButtonTags(tags);
  corvanta::sample::AddBitmapAndSoundTags(tags);
  corvanta::sample::AddFontAndTextTags(tags);
  corvanta::sample::AddMovieAndVideoTags(tags);
  tags.Tag(1, SwfBytes());  // ShowFrame: the first frame ends
  // A sprite of one frame, then the second frame of the movie.
  tags.Tag(39, SwfBytes().U16(900).U16(1).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
  tags.Tag(1, SwfBytes());
  tags.Tag(0, SwfBytes());
  const auto movie = corvanta::test::Movie(tags, 6);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(movie.data(), 1, movie.size(), file) != movie.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", name.c_str());
    return 1;
  }
  return 0;
}
