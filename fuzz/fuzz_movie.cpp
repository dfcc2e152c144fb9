// fuzz_movie: whole conversions through the run driver, so that the tag loop, every
// decoder, the side-file writer and the decompressor run as they do for a user.
// Each input is converted three times, in the default mode, the well-formed mode
// and the well-formed extended mode (these two with the pictures, -s), with
// compressed movies accepted. The movie, the document and the side files live in a
// private temporary directory that is removed after each input; the console goes
// to memory.
//
// Besides what the sanitizers report, an input fails (abort) when
// - a document or side file grows past 256 MB (a write past a little more than
//   that raises SIGXFSZ, so a runaway decoder cannot fill the disk first),
// - a run's outputs together (document, side, media and picture files) pass
//   1,000 times the movie's size plus 1 MB, the size of a compressed movie being
//   that of its uncompressed twin: counts that claim more than the movie holds
//   must not turn into output,
// - a run ends with a run-time error other than the sprite nesting limit,
// - a run ends with exit code 0 but leaves its document unclosed,
// - a well-formed document holds invalid UTF-8, a control byte other than its
//   CR LF line ends, or an "&" that starts no escape.
// libFuzzer's -timeout catches an input that takes too long (with
// -ignore_timeouts=0 in fork mode).
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "fuzz_input.h"
#include "io/compressed_source.h"
#include "io/run_error.h"
#include "media/media_files.h"

namespace {

constexpr std::uint64_t kOutputLimit = std::uint64_t{256} << 20;
constexpr const char kDocumentEnd[] = "</swffile>\r\n";

// What a run may write for a movie of `size` bytes.
constexpr std::uint64_t OutputAllowance(std::uint64_t size) { return 1000 * size + (std::uint64_t{1} << 20); }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_movie: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string MakePrivateDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/corvanta-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot create a temporary directory");
  return pattern;
}

struct DirEntry {
  std::string path;
  std::uint64_t size = 0;
};

std::vector<DirEntry> ListDir(const std::string& dir) {
  std::vector<DirEntry> entries;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) Fail("cannot list " + dir);
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry{dir + "/" + name};
    struct stat st {};
    if (lstat(entry.path.c_str(), &st) == 0) entry.size = static_cast<std::uint64_t>(st.st_size);
    entries.push_back(entry);
  }
  closedir(d);
  return entries;
}

// Removes every file in `dir` but the movie.
void RemoveOutputs(const std::string& dir) {
  for (const DirEntry& entry : ListDir(dir)) {
    if (entry.path != dir + "/m.swf" && unlink(entry.path.c_str()) != 0) Fail("cannot remove " + entry.path);
  }
}

void WriteMovie(const std::string& path, const std::vector<std::uint8_t>& movie) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(movie.data(), 1, movie.size(), file) != movie.size() ||
      std::fclose(file) != 0) {
    Fail("cannot write " + path);
  }
}

// The movie's size as the converter walks it: a compressed movie's bytes once
// decompressed (up to the output bound), and never less than the file itself.
std::uint64_t WalkedSize(std::vector<std::uint8_t>& movie) {
  if (movie.size() < 8 || (movie[0] != 'C' && movie[0] != 'Z')) return movie.size();
  std::FILE* file = fmemopen(movie.data(), movie.size(), "rb");
  std::FILE* err = std::fopen("/dev/null", "w");
  if (file == nullptr || err == nullptr) Fail("cannot open the movie in memory");
  std::uint64_t size = 0;
  {
    const std::unique_ptr<corvanta::CompressedSource> reader = corvanta::OpenCompressedSource(file, err);
    const corvanta::ByteSource source = corvanta::SourceOf(*reader);
    std::vector<std::uint8_t> chunk(1 << 16);
    try {
      for (std::size_t n; size < kOutputLimit && (n = source.read(source.self, chunk.data(), chunk.size())) > 0;) size += n;
    } catch (const corvanta::RunError&) {
    }
  }
  std::fclose(file);
  std::fclose(err);
  return size > movie.size() ? size : movie.size();
}

// Everything from the file's current position on.
std::string ReadRest(std::FILE* file) {
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  return text;
}

// The last bytes of a file, at most `count` of them.
std::string Tail(const std::string& path, long count) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Fail("cannot read " + path);
  if (std::fseek(file, -count, SEEK_END) != 0) std::rewind(file);
  std::string tail = ReadRest(file);
  std::fclose(file);
  return tail;
}

// The checks on the document are the harness's own: they take no part in the
// coverage that guides the fuzzer, and comparisons traced per byte of a document
// of many megabytes would cost more than the conversion.
#define CORVANTA_NOT_COVERED __attribute__((no_sanitize("coverage")))

// Length of the UTF-8 sequence at `at` (0 when it is not valid UTF-8 there).
CORVANTA_NOT_COVERED std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  const std::uint8_t second = length > 1 ? byte(at + 1) : 0;
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;  // overlong, surrogate or beyond U+10FFFF
  }
  return length;
}

// What well-formed mode promises of the text: valid UTF-8, no control byte but
// the CR LF line ends, and "&" only as the start of an escape.
CORVANTA_NOT_COVERED void CheckWellFormedText(const std::string& xmlName) {
  std::FILE* file = std::fopen(xmlName.c_str(), "rb");
  if (file == nullptr) Fail("cannot read " + xmlName);
  const std::string xml = ReadRest(file);
  std::fclose(file);
  static constexpr const char* kEscapes[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};
  const auto fault = [](const std::string& what, std::size_t at) {
    Fail(what + " at offset " + std::to_string(at) + " of the well-formed document");
  };
  for (std::size_t i = 0; i < xml.size();) {
    const std::uint8_t c = static_cast<std::uint8_t>(xml[i]);
    if (c == '\r' && (i + 1 == xml.size() || xml[i + 1] != '\n')) fault("lone CR", i);
    if (c == '\n' && (i == 0 || xml[i - 1] != '\r')) fault("lone LF", i);
    if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) fault("control byte " + std::to_string(c), i);
    if (c == '&') {
      bool escape = false;
      for (const char* e : kEscapes) escape = escape || xml.compare(i, std::strlen(e), e) == 0;
      if (!escape) fault("bare &", i);
    }
    const std::size_t length = Utf8Length(xml, i);
    if (length == 0) fault("invalid UTF-8", i);
    i += length;
  }
}

// One conversion of the movie in `dir` (`movieSize` bytes walked) in the given
// mode, and the checks on it.
void Convert(const std::string& dir, std::uint64_t movieSize, bool wellFormed, bool extended) {
  const std::string movieName = dir + "/m.swf";
  const std::string xmlName = dir + "/m.xml";

  // The console: no answer to read, messages kept in memory.
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  corvanta::Console console;
  console.in = std::fopen("/dev/null", "rb");
  console.out = open_memstream(&outText, &outSize);
  console.err = open_memstream(&errText, &errSize);
  if (console.in == nullptr || console.out == nullptr || console.err == nullptr) {
    Fail("cannot open the console streams");
  }
  corvanta::RunOptions options;
  options.names = {movieName};
  options.wellFormed = wellFormed;
  options.extended = extended;
  options.media = extended && corvanta::CanWriteMedia();  // the extended run writes the media files too
  options.svg = wellFormed;  // both well-formed runs draw the pictures, in each mode's reading
  options.inflate = true;
  const int status = corvanta::RunDriver(options, console);
  std::fclose(console.in);
  std::fclose(console.out);
  std::fclose(console.err);
  const std::string errors(errText, errSize);
  std::free(outText);
  std::free(errText);

  std::uint64_t written = 0;
  for (const DirEntry& entry : ListDir(dir)) {
    if (entry.size > kOutputLimit) {
      Fail(entry.path + " grew to " + std::to_string(entry.size) + " bytes, past the 256 MB bound");
    }
    if (entry.path != movieName) written += entry.size;
  }
  if (written > OutputAllowance(movieSize)) {
    Fail("the outputs of a " + std::to_string(movieSize) + "-byte movie took " + std::to_string(written) +
         " bytes, past 1,000 times its size plus 1 MB");
  }
  struct stat st {};
  if (status == corvanta::kExitNotConverted) {
    // A signature that is not readable: no document at all.
    if (stat(xmlName.c_str(), &st) == 0) Fail("exit status 3 but a document was written");
  } else if (status == 0) {
    if (stat(xmlName.c_str(), &st) != 0 || Tail(xmlName, sizeof kDocumentEnd - 1) != kDocumentEnd) {
      Fail("exit code 0 but the document is missing or not closed");
    }
  } else if (errors.find("Run-time error 0: sprites nested deeper than") == std::string::npos) {
    Fail("unexpected run-time error: " + errors);
  }
  if (wellFormed && stat(xmlName.c_str(), &st) == 0) CheckWellFormedText(xmlName);
  RemoveOutputs(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A write past a little more than the bound raises SIGXFSZ, which libFuzzer
  // reports ("file size exceeded") with the input, before the disk fills up.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = kOutputLimit + (std::uint64_t{1} << 20);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = MakePrivateDir();
  std::vector<std::uint8_t> movie = corvanta::fuzz::MovieFromInput(data, size);
  WriteMovie(dir + "/m.swf", movie);
  const std::uint64_t movieSize = WalkedSize(movie);
  Convert(dir, movieSize, false, false);
  Convert(dir, movieSize, true, false);
  Convert(dir, movieSize, true, true);
  RemoveOutputs(dir);
  if (unlink((dir + "/m.swf").c_str()) != 0 || rmdir(dir.c_str()) != 0) Fail("cannot remove " + dir);
  return 0;
}
