#pragma once
// What a fuzz input stands for. A first byte 'F', 'C' or 'Z' means the input is the
// whole movie file as it stands (the corpus movies, compressed movies, headers
// whose length lies, bad signatures). Any other first byte is the version byte of
// a valid uncompressed header that is put in front of the remaining bytes, so that
// mutations land in the tag stream, not the header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/swf_bytes.h"

namespace corvanta::fuzz {

// True when an input that begins with `first` is a whole movie file.
inline bool IsWholeFile(std::uint8_t first) { return first == 'F' || first == 'C' || first == 'Z'; }

// The movie file that a fuzz input stands for.
inline std::vector<std::uint8_t> MovieFromInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if (IsWholeFile(data[0])) return std::vector<std::uint8_t>(data, data + size);
  test::SwfBytes tags;
  tags.bytes.assign(data + 1, data + size);
  return test::Movie(tags, data[0]);
}

// The fuzz input that stands for a movie of the given version with a valid header
// in front of `tags` (a version that IsWholeFile takes for a file is not one).
inline std::vector<std::uint8_t> InputForTags(std::uint8_t version, const test::SwfBytes& tags) {
  std::vector<std::uint8_t> input{version};
  input.insert(input.end(), tags.bytes.begin(), tags.bytes.end());
  return input;
}

}  // namespace corvanta::fuzz
