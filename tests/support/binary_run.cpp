#include "support/binary_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace corvanta::test {

namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

BinaryResult RunBinary(const std::string& binary, const std::string& directory,
                       const std::vector<std::string>& args, const std::string& input, bool noInput) {
  const std::string base = directory + "/.run";
  {
    std::ofstream stdinFile(base + ".in", std::ios::binary);
    stdinFile << input;
  }
  std::string command = "cd ";
  command += Quote(directory);
  command += " && ";
  command += Quote(binary);
  for (const std::string& arg : args) {
    command += ' ';
    command += Quote(arg);
  }
  command += " < ";
  command += noInput ? std::string("/dev/null") : Quote(base + ".in");
  command += " > ";
  command += Quote(base + ".out");
  command += " 2> ";
  command += Quote(base + ".err");
  const int status = std::system(command.c_str());
  BinaryResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(base + ".out");
  result.err = Slurp(base + ".err");
  std::remove((base + ".in").c_str());
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return result;
}

std::string AfterBanner(const std::string& out) {
  std::size_t at = 0;
  for (int i = 0; i < 2 && at != std::string::npos; ++i) {
    at = out.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : out.substr(at);
}

}  // namespace corvanta::test
