#pragma once
// Runs decoders over a byte vector: the bytes go into a temporary file so the real
// block refill runs, and the document into another that the test reads back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "run_context.h"
#include "support/swf_bytes.h"

namespace corvanta::test {

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A context over the given bytes: bytesLeft starts at their size, filePos at 0.
// The console goes to temporary files as well.
class TestRun {
 public:
  explicit TestRun(const std::vector<std::uint8_t>& bytes);
  explicit TestRun(const SwfBytes& bytes) : TestRun(bytes.bytes) {}
  ~TestRun();
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  RunContext cx;
  std::string Xml();         // flushes and returns the whole document so far
  std::string ConsoleOut();  // everything written to the console's standard output

  // Reads the two header bytes at the current position and interprets the tag.
  void InterpretNextTag();

 private:
  std::FILE* inputFile_ = nullptr;
  std::FILE* xmlFile_ = nullptr;
  std::FILE* consoleFile_ = nullptr;
};

// Interprets one tag built from code and body at offset 0 (nothing follows it in
// the input) and returns the document text it wrote.
std::string ConvertTag(std::uint16_t code, const SwfBytes& body, bool longForm = false);

// Interprets a tag stream starting at offset 0 until an End tag or the bytes run out.
std::string ConvertTags(const SwfBytes& tags);

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Compares two long texts and reports the first differing line of both.
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected);

}  // namespace corvanta::test
