// make_fuzz_seeds: writes the seed inputs of fuzz_movie into the directory given
// as its argument: the sample movie and each of its families of tags, every tag
// code over a short body, nested sprites, and a few movies broken on purpose.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "sample_parts.h"

using corvanta::fuzz::InputForTags;
using corvanta::test::Movie;
using corvanta::test::SwfBytes;

namespace {

bool Save(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& input) {
  const std::string path = dir + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(input.data(), 1, input.size(), file) != input.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

SwfBytes FrameEnd() { return SwfBytes().Tag(1, SwfBytes()).Tag(0, SwfBytes()); }

SwfBytes Family(void (*add)(SwfBytes&)) {
  SwfBytes tags;
  add(tags);
  return tags.Append(FrameEnd());
}

// The tag stream of the sample movie, as the sample generator composes it.
SwfBytes SampleTags() {
  SwfBytes tags;
  corvanta::sample::AddAllTags(tags);
  return tags;
}

// Every tag code below 64 (End and DefineSprite aside) over the same short body.
SwfBytes EveryTag() {
  SwfBytes body;
  for (int i = 1; i <= 24; ++i) body.U8(static_cast<std::uint8_t>(i * 37));
  SwfBytes tags;
  for (std::uint16_t code = 1; code < 64; ++code) {
    if (code != 39) tags.Tag(code, body);
  }
  return tags.Tag(0, SwfBytes());
}

SwfBytes NestedSprites(int depth) {
  SwfBytes inner = SwfBytes().Tag(4, SwfBytes().U16(1).U16(1).U8(0)).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  for (int level = 0; level < depth; ++level) {
    inner = SwfBytes().Tag(39, SwfBytes().U16(static_cast<std::uint16_t>(10 + level)).U16(1).Append(inner));
  }
  return inner.Append(FrameEnd());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  const SwfBytes sample = SampleTags();
  std::vector<std::uint8_t> truncated = Movie(sample, 6);
  truncated.resize(truncated.size() * 2 / 3);
  const bool saved =
      Save(dir, "sample", InputForTags(6, sample)) &&
      Save(dir, "display-shapes", InputForTags(6, Family(corvanta::sample::AddDisplayAndShapeTags))) &&
      Save(dir, "actions-buttons", InputForTags(6, Family(corvanta::sample::AddActionAndButtonTags))) &&
      Save(dir, "bitmaps-sounds", InputForTags(6, Family(corvanta::sample::AddBitmapAndSoundTags))) &&
      Save(dir, "fonts-text", InputForTags(6, Family(corvanta::sample::AddFontAndTextTags))) &&
      Save(dir, "every-tag", InputForTags(5, EveryTag())) &&
      Save(dir, "nested-sprites", InputForTags(5, NestedSprites(3))) &&
      // A sprite without its End tag absorbs the tags after it.
      Save(dir, "sprite-without-end",
           InputForTags(5, SwfBytes().Tag(39, SwfBytes().U16(7).U16(1).Tag(1, SwfBytes()))
                               .Tag(9, SwfBytes().Raw({1, 2, 3}))
                               .Append(FrameEnd()))) &&
      // Long lengths: one far past the end, one negative as a signed number.
      Save(dir, "long-lengths",
           InputForTags(5, SwfBytes().Tag(1, SwfBytes(), true).TagHeader(9, 0x80000000u).Raw({1, 2, 3})
                               .TagHeader(43, 0x7FFFFFFFu).Str("label"))) &&
      // Whole files: a header that claims far more than the file holds, a movie cut
      // in the middle, and a string that runs into the end of the file.
      Save(dir, "whole-lying-header", Movie(SwfBytes().Tag(9, SwfBytes().Raw({1, 2, 3})).Tag(1, SwfBytes()), 4, 0x7FFFFFF0)) &&
      Save(dir, "whole-truncated", truncated) &&
      Save(dir, "whole-open-string", Movie(SwfBytes().TagHeader(43, 40).Chars("no end"), 5, 4000));
  return saved ? 0 : 1;
}
