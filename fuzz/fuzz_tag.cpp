// fuzz_tag: the registry's decoders of one family over raw tag bodies, in memory.
// Built once per family (CORVANTA_FUZZ_FAMILY names it); nothing touches the file
// system: the movie is a memory stream, the document is counted and dropped, the
// console goes to memory and side files are named into a path that cannot be
// created, so every payload takes the refused-file path.
//
// An input is a selector byte (which of the family's tags), a mode byte (bit 0:
// well-formed, bit 1: extended), the movie version byte, then the tag body. The
// tag is framed by its header and followed by an End tag; besides the sanitizers,
// an input fails when the walk does not come out at the End tag, that is when a
// decoder threw the walk off its tag's boundary, and when the document passes
// 1,000 times the movie's size plus 1 MB (a count claiming more entries than the
// body holds must not turn into output).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pictures/picture_files.h"
#include "io/run_error.h"
#include "tags/interpret_tag.h"
#include "tags/tag_registry.h"
#include "tag_families.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_tag: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

const std::vector<corvanta::TagCode>& FamilyCodes() {
  static const std::vector<corvanta::TagCode> codes = corvanta::fuzz::CodesOfFamily(CORVANTA_FUZZ_FAMILY);
  if (codes.empty()) Fail("no tag of the family has a registry row");
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto& codes = FamilyCodes();
  const auto code = static_cast<std::uint16_t>(codes[data[0] % codes.size()]);
  const std::size_t bodySize = size - 3;

  // Long-form header, body, End tag.
  std::vector<std::uint8_t> movie;
  movie.reserve(bodySize + 8);
  movie.push_back(static_cast<std::uint8_t>(code << 6 | 63));
  movie.push_back(static_cast<std::uint8_t>(code >> 2));
  for (int i = 0; i < 4; ++i) movie.push_back(static_cast<std::uint8_t>(bodySize >> (8 * i)));
  movie.insert(movie.end(), data + 3, data + size);
  movie.push_back(0);
  movie.push_back(0);

  char* consoleText = nullptr;
  std::size_t consoleSize = 0;
  corvanta::RunContext cx;
  cx.in.file = fmemopen(movie.data(), movie.size(), "rb");
  cx.console.out = open_memstream(&consoleText, &consoleSize);
  cx.console.err = cx.console.out;
  cx.console.in = nullptr;
  if (cx.in.file == nullptr || cx.console.out == nullptr) Fail("cannot open the memory streams");
  cx.in.bytesLeft = static_cast<std::int32_t>(movie.size());
  cx.baseName = "/dev/null/m";
  cx.wellFormed = (data[1] & 1) != 0;
  cx.extended = (data[1] & 2) != 0;
  cx.swfVersion = data[2];
  // The pictures (-s) take the records too; their files, like the side files,
  // cannot be created under /dev/null, so only the building runs.
  corvanta::PictureFiles pictures(cx.console.out);
  cx.svg = true;
  cx.pictures = &pictures;
  try {
    corvanta::InterpretTagStream(cx);
    corvanta::Flush(cx.xml);
  } catch (const corvanta::RunError&) {
    Fail("run-time error from a tag body read from memory");
  }
  if (cx.xml.written > 1000 * std::uint64_t{movie.size()} + (std::uint64_t{1} << 20)) {
    Fail("the document passed 1,000 times the movie's size plus 1 MB");
  }
  // An End tag ends the walk before the End tag after it.
  const corvanta::TagRow* row = corvanta::FindTagRow(code, cx.extended);
  const std::size_t walkEnd = code == static_cast<std::uint16_t>(corvanta::TagCode::kEnd) ? movie.size() - 2 : movie.size();
  if ((row == nullptr || !row->nestedStream) && cx.in.filePos != static_cast<std::int32_t>(walkEnd)) {
    Fail("the walk did not come out at the End tag after the tag");
  }
  std::fclose(cx.in.file);
  std::fclose(cx.console.out);
  std::free(consoleText);
  return 0;
}
