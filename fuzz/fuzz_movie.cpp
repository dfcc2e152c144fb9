// fuzz_movie: one whole conversion per input, through the run driver, so that the
// tag loop, every decoder and the side-file writer run as they do for a user. The
// movie, the document and the side files live in a private temporary directory
// that is removed after each run; the console goes to memory.
//
// Besides what the sanitizers report, a run fails (abort) when
// - a document or side file grows past 256 MB (a write past a little more than
//   that raises SIGXFSZ, so a runaway decoder cannot fill the disk first),
// - the run ends with a run-time error other than the sprite nesting limit,
// - the run ends with exit code 0 but leaves its document unclosed.
// libFuzzer's -timeout catches a run that takes too long.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "fuzz_input.h"

namespace {

constexpr std::uint64_t kOutputLimit = std::uint64_t{256} << 20;
constexpr const char kDocumentEnd[] = "</swffile>\r\n";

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

void RemoveDir(const std::string& dir) {
  for (const DirEntry& entry : ListDir(dir)) {
    if (unlink(entry.path.c_str()) != 0) Fail("cannot remove " + entry.path);
  }
  if (rmdir(dir.c_str()) != 0) Fail("cannot remove " + dir);
}

void WriteMovie(const std::string& path, const std::vector<std::uint8_t>& movie) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(movie.data(), 1, movie.size(), file) != movie.size() ||
      std::fclose(file) != 0) {
    Fail("cannot write " + path);
  }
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
  const std::vector<std::uint8_t> movie = corvanta::fuzz::MovieFromInput(data, size);
  const std::string dir = MakePrivateDir();
  const std::string movieName = dir + "/m.swf";
  const std::string xmlName = dir + "/m.xml";
  WriteMovie(movieName, movie);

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
  const int status = corvanta::RunDriver(options, console);
  std::fclose(console.in);
  std::fclose(console.out);
  std::fclose(console.err);
  const std::string errors(errText, errSize);
  std::free(outText);
  std::free(errText);

  for (const DirEntry& entry : ListDir(dir)) {
    if (entry.size > kOutputLimit) {
      Fail(entry.path + " grew to " + std::to_string(entry.size) + " bytes, past the 256 MB bound");
    }
  }
  struct stat st {};
  if (status == 0) {
    // No document at all is right for a movie whose signature is not "FWS".
    if (stat(xmlName.c_str(), &st) == 0 && Tail(xmlName, sizeof kDocumentEnd - 1) != kDocumentEnd) {
      Fail("exit code 0 but the document is not closed");
    }
  } else if (errors.rfind("Run-time error 0: sprites nested deeper than", 0) != 0) {
    Fail("unexpected run-time error: " + errors);
  }
  RemoveDir(dir);
  return 0;
}
