// make_tag_seeds: writes the seed inputs of the fuzz_tag targets: every tag of the
// sample movie (the fixture parts the tests and the README's sample share), as a
// raw body with its family selector, once per mode, into DIRECTORY/<family>/.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sample_parts.h"
#include "tag_families.h"

using corvanta::test::SwfBytes;

namespace {

struct RawTag {
  std::uint16_t code;
  std::vector<std::uint8_t> body;
};

// The tags of a tag stream, the tags nested in sprites included.
void SplitTags(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end, std::vector<RawTag>& tags) {
  while (at + 2 <= end) {
    const auto header = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
    std::size_t length = header & 63u;
    if (length == 63) {
      if (at + 4 > end) return;
      length = std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8 | std::size_t{bytes[at + 2]} << 16 |
               std::size_t{bytes[at + 3]} << 24;
      at += 4;
    }
    if (at + length > end) return;
    const auto code = static_cast<std::uint16_t>(header >> 6);
    tags.push_back({code, std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                                    bytes.begin() + static_cast<long>(at + length))});
    if (code == corvanta::CodeValue(corvanta::TagCode::kDefineSprite) && length >= 4) SplitTags(bytes, at + 4, at + length, tags);
    at += length;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_tag_seeds DIRECTORY\n");
    return 2;
  }
  SwfBytes stream;
  corvanta::sample::AddAllTags(stream);
  std::vector<RawTag> tags;
  SplitTags(stream.bytes, 0, stream.bytes.size(), tags);

  std::vector<corvanta::fuzz::TagFamily> families = corvanta::fuzz::TagFamilies();
  families.push_back({"other", {}});
  int written = 0;
  for (const corvanta::fuzz::TagFamily& family : families) {
    const std::string dir = std::string(argv[1]) + "/" + std::string(family.name);
    mkdir(dir.c_str(), 0777);
    const std::vector<corvanta::TagCode> codes = corvanta::fuzz::CodesOfFamily(family.name);
    for (std::size_t selector = 0; selector < codes.size(); ++selector) {
      for (const RawTag& tag : tags) {
        if (tag.code != static_cast<std::uint16_t>(codes[selector])) continue;
        for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{3}}) {
          std::vector<std::uint8_t> input = {static_cast<std::uint8_t>(selector), mode, 8};
          input.insert(input.end(), tag.body.begin(), tag.body.end());
          const std::string path = dir + "/seed-" + std::to_string(written++);
          std::FILE* file = std::fopen(path.c_str(), "wb");
          if (file == nullptr || std::fwrite(input.data(), 1, input.size(), file) != input.size() ||
              std::fclose(file) != 0) {
            std::fprintf(stderr, "make_tag_seeds: cannot write %s\n", path.c_str());
            return 1;
          }
        }
      }
    }
  }
  return 0;
}
