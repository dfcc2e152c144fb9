#pragma once
// Runs a built binary in a directory with given arguments and standard input, and
// collects its exit status, standard output and standard error.

#include <string>
#include <vector>

namespace corvanta::test {

struct BinaryResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `binary` with `args` in `directory`; standard input reads `input` (or
// /dev/null when noInput is set).
BinaryResult RunBinary(const std::string& binary, const std::string& directory,
                       const std::vector<std::string>& args, const std::string& input = "",
                       bool noInput = false);

// The console output from its third line on: the two banner lines are left out.
std::string AfterBanner(const std::string& out);

}  // namespace corvanta::test
