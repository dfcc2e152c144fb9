// Compressed movies of the shared corpus, read with -z, against their uncompressed
// twins: the same document, console lines (but for the signature) and side files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = CORVANTA_BINARY;

// Every file of a directory but the movie itself, by name.
std::map<std::string, std::string> Outputs(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "movie.swf") files[name] = ReadFile(entry.path().string());
  }
  return files;
}

std::string WithoutSignatureLine(const std::string& console) {
  const std::size_t at = console.find("SwfID=[");
  if (at == std::string::npos) return console;
  return console.substr(0, at + 7) + console.substr(at + 10);
}

TEST(CompressedE2E, CorpusMoviesMatchTheirUncompressedTwins) {
  const fs::path corpus = fs::path(CORVANTA_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << "; skipped";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 8 || name.substr(name.size() - 8) == ".fws.swf" || name.substr(name.size() - 4) != ".swf") continue;
    const fs::path twin = corpus / (name.substr(0, name.size() - 4) + ".fws.swf");
    if (!fs::exists(twin)) continue;
    const std::string head = ReadFile(entry.path().string()).substr(0, 3);
    if (head != "CWS" && head != "ZWS") continue;
    SCOPED_TRACE(name);
    TempDir packedDir, twinDir;
    fs::create_symlink(entry.path(), packedDir.File("movie.swf"));
    fs::create_symlink(twin, twinDir.File("movie.swf"));
    const BinaryResult packed = RunBinary(kBinary, packedDir.path(), {"-z", "movie.swf"});
    const BinaryResult plain = RunBinary(kBinary, twinDir.path(), {"movie.swf"});
    EXPECT_EQ(packed.exitCode, 0);
    EXPECT_EQ(packed.err, plain.err);
    EXPECT_EQ(WithoutSignatureLine(packed.out), WithoutSignatureLine(plain.out));
    const auto packedFiles = Outputs(packedDir.path());
    const auto twinFiles = Outputs(twinDir.path());
    ASSERT_EQ(packedFiles.size(), twinFiles.size());
    for (const auto& [file, bytes] : twinFiles) {
      ASSERT_EQ(packedFiles.count(file), 1u) << file;
      EXPECT_TRUE(SameText(packedFiles.at(file), bytes)) << file;
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace corvanta::test
