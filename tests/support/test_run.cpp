#include "support/test_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tags/interpret_tag.h"

namespace corvanta::test {

namespace {

std::string ReadAll(std::FILE* file) {
  std::string text;
  if (file == nullptr) return text;
  std::fflush(file);
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fseek(file, 0, SEEK_END);
  return text;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TestRun::TestRun(const std::vector<std::uint8_t>& bytes) {
  inputFile_ = std::tmpfile();
  xmlFile_ = std::tmpfile();
  consoleFile_ = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), inputFile_);
  std::rewind(inputFile_);
  cx.in.file = inputFile_;
  cx.in.bytesLeft = static_cast<std::int32_t>(bytes.size());
  cx.xml.file = xmlFile_;
  cx.console.out = consoleFile_;
  cx.console.err = consoleFile_;
  cx.console.in = nullptr;
}

TestRun::~TestRun() {
  std::fclose(inputFile_);
  std::fclose(xmlFile_);
  std::fclose(consoleFile_);
}

std::string TestRun::Xml() {
  Flush(cx.xml);
  return ReadAll(xmlFile_);
}

std::string TestRun::ConsoleOut() { return ReadAll(consoleFile_); }

void TestRun::InterpretNextTag() {
  const std::uint8_t b0 = ReadUI8(cx.in);
  const std::uint8_t b1 = ReadUI8(cx.in);
  InterpretTag(cx, static_cast<std::uint16_t>(b1 * 4 + b0 / 64),
               static_cast<std::int32_t>(static_cast<std::uint32_t>(cx.in.filePos) - 2), b0);
}

std::string ConvertTag(std::uint16_t code, const SwfBytes& body, bool longForm) {
  TestRun run(SwfBytes().Tag(code, body, longForm));
  run.InterpretNextTag();
  return run.Xml();
}

std::string ConvertTags(const SwfBytes& tags) {
  TestRun run(tags);
  InterpretTagStream(run.cx);
  return run.Xml();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

::testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t line = 1, start = 0, i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
    if (actual[i] == '\n') {
      ++line;
      start = i + 1;
    }
    ++i;
  }
  auto lineAt = [start](const std::string& text) {
    std::size_t end = text.find('\n', start);
    std::string shown = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    std::string escaped;
    for (char c : shown) {
      if (c == '\r') escaped += "\\r";
      else if (c == '\n') escaped += "\\n";
      else escaped += c;
    }
    return escaped;
  };
  return ::testing::AssertionFailure()
         << "texts differ at line " << line << ", column " << (i - start + 1) << "\n  actual:   "
         << lineAt(actual) << "\n  expected: " << lineAt(expected) << "\n(actual " << actual.size()
         << " bytes, expected " << expected.size() << " bytes)";
}

}  // namespace corvanta::test
