// Runs the built converter with -x over the movies of the shared corpus that
// carry ABC files, and checks the disassembly against the side files: every
// string of each file's string pool appears in the document, and in every method
// body the instructions cover the code exactly, each starting where the one
// before it ended (lengths taken from the operands the element shows) and the
// last ending at the code length; and the -wx document is valid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;
const std::string kCorpusDir = std::string(CORVANTA_SHARED_DIR) + "/corpus";
const std::string kDtd = std::string(CORVANTA_SOURCE_DIR) + "/swffile.dtd";

// Reads the leading parts of an ABC file on its own: the version and the pools
// up to the strings.
struct AbcScan {
  const std::string& bytes;
  std::size_t pos = 0;
  bool ended = false;

  std::uint8_t U8() {
    if (pos >= bytes.size()) {
      ended = true;
      return 0;
    }
    return static_cast<std::uint8_t>(bytes[pos++]);
  }
  std::uint32_t U30() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const std::uint8_t b = U8();
      value |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    return value;
  }
};

// The integer pool as the virtual machine reads it: the 32 bits of the variable-length
// form as two's complement (only a five-byte form is negative).
std::vector<std::int32_t> IntegerPool(const std::string& abc) {
  AbcScan s{abc};
  s.pos = 4;
  std::vector<std::int32_t> integers;
  for (std::uint32_t n = s.U30(), i = 1; i < n && !s.ended; ++i) integers.push_back(static_cast<std::int32_t>(s.U30()));
  if (s.ended && !integers.empty()) integers.pop_back();
  return integers;
}

std::vector<std::string> StringPool(const std::string& abc) {
  AbcScan s{abc};
  s.pos = 4;
  for (std::uint32_t n = s.U30(), i = 1; i < n && !s.ended; ++i) s.U30();  // integers
  for (std::uint32_t n = s.U30(), i = 1; i < n && !s.ended; ++i) s.U30();  // unsigned integers
  const std::uint32_t doubles = s.U30();
  if (doubles > 1) s.pos += 8 * static_cast<std::size_t>(doubles - 1);
  std::vector<std::string> strings;
  const std::uint32_t count = s.U30();
  for (std::uint32_t i = 1; i < count && !s.ended; ++i) {
    const std::uint32_t size = s.U30();
    if (s.ended || s.pos + size > abc.size()) break;
    strings.push_back(abc.substr(s.pos, size));
    s.pos += size;
  }
  return strings;
}

// The attributes of one element line, by name.
std::map<std::string, std::string> Attributes(const std::string& line) {
  std::map<std::string, std::string> attributes;
  std::size_t at = line.find(' ');
  while (at != std::string::npos) {
    const std::size_t eq = line.find("=\"", at);
    if (eq == std::string::npos) break;
    const std::size_t close = line.find('"', eq + 2);
    if (close == std::string::npos) break;
    attributes[line.substr(at + 1, eq - at - 1)] = line.substr(eq + 2, close - eq - 2);
    at = line.find(' ', close);
    if (at != std::string::npos && line.compare(at, 2, " >") == 0) break;
    if (at != std::string::npos && line.compare(at, 3, " />") == 0) break;
  }
  return attributes;
}

std::uint64_t Number(const std::map<std::string, std::string>& a, const std::string& name) {
  return std::stoull(a.at(name));
}

// Bytes of the shortest variable-length form of a value, as the compilers write it.
std::uint64_t U30Size(std::uint64_t value) {
  std::uint64_t size = 1;
  for (value &= 0xFFFFFFFFu; value >= 0x80; value >>= 7) ++size;
  return size;
}

// The length of an instruction from its element: the opcode byte and the bytes
// of the operands it shows.
std::uint64_t InstructionLength(const std::map<std::string, std::string>& a) {
  const std::string& opcode = a.at("opcode");
  std::uint64_t length = 1;
  if (a.count("undecodedBytes") != 0) return length + Number(a, "undecodedBytes");
  if (opcode == "debug") return length + 2 + U30Size(Number(a, "nameIndex")) + U30Size(Number(a, "extra"));
  if (opcode == "lookupswitch") {
    const std::uint64_t cases = Number(a, "caseCount");
    return length + 3 + U30Size(cases) + 3 * (cases + 1);
  }
  if (opcode == "pushbyte") return 2;
  if (opcode == "getscopeobject") return 2;
  if (opcode == "pushshort") {
    const long long value = std::stoll(a.at("value"));
    return length + (value < 0 ? 5 : U30Size(static_cast<std::uint64_t>(value)));
  }
  static const char* const kU30Operands[] = {"valueIndex", "stringIndex", "namespaceIndex", "multinameIndex",
                                             "argCount",   "method",      "dispId",         "class",
                                             "exception",  "register",    "objectRegister", "indexRegister",
                                             "slot",       "line",        "index"};
  for (const char* name : kU30Operands) {
    if (a.count(name) != 0) length += U30Size(Number(a, name));
  }
  if (a.count("target") != 0) length += 3;
  return length;
}

// Checks the instructions of every method body of a -wx document.
void CheckBodies(const std::string& xml, int& bodies) {
  std::size_t at = 0;
  while ((at = xml.find("\r\n<MethodBody ", at)) != std::string::npos) {
    at += 2;
    const std::size_t end = xml.find("\r\n</MethodBody >", at);
    ASSERT_NE(end, std::string::npos);
    const std::string head = xml.substr(at, xml.find("\r\n", at) - at);
    const std::uint64_t codeLength = Number(Attributes(head), "codeLength");
    std::uint64_t next = 0;
    std::size_t line = xml.find("\r\n", at) + 2;
    while (line < end) {
      const std::size_t lineEnd = xml.find("\r\n", line);
      const std::string text = xml.substr(line, lineEnd - line);
      if (text.rfind("<Op ", 0) == 0) {
        const auto attributes = Attributes(text);
        ASSERT_EQ(Number(attributes, "offset"), next) << head << "\n" << text;
        next += InstructionLength(attributes);
      }
      line = lineEnd + 2;
    }
    EXPECT_EQ(next, codeLength) << head;
    ++bodies;
    at = end;
  }
}

TEST(AbcCorpusE2E, DisassemblyCoversTheCodeShowsEveryStringAndIsValid) {
  const std::vector<std::string> names = DirNames(kCorpusDir);
  if (names.empty()) GTEST_SKIP() << "no shared corpus at " << kCorpusDir << "; skipped";
  const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  if (!xmllint) std::printf("xmllint not installed (Debian package libxml2-utils): documents not validated\n");
  int movies = 0;
  int bodies = 0;
  int integerEntries = 0;
  for (const std::string& name : names) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".swf") continue;
    const std::string path = kCorpusDir + "/" + name;
    const std::string signature = ReadFile(path).substr(0, 3);
    if (signature != "FWS" && signature != "CWS") continue;
    SCOPED_TRACE(name);
    TempDir dir;
    ASSERT_EQ(symlink(path.c_str(), dir.File("m.swf").c_str()), 0);
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-x", "-z", "m.swf", "m.xml"}, "", true).exitCode, 0);
    const std::string xml = ReadFile(dir.File("m.xml"));
    if (xml.find("\r\n<DoABC ") == std::string::npos) continue;
    ++movies;
    // Side file m_N.abc belongs to the document's N-th DoABC element; its strings
    // are looked for in order from that element's string pool on.
    for (const std::string& file : DirNames(dir.path())) {
      if (file.size() < 4 || file.substr(file.size() - 4) != ".abc") continue;
      const int number = std::stoi(file.substr(2, file.size() - 6));
      std::size_t from = 0;
      for (int k = 0; k <= number && from != std::string::npos; ++k) from = xml.find("\r\n<DoABC ", from + 1);
      ASSERT_NE(from, std::string::npos) << file;
      const std::string abc = ReadFile(dir.File(file));
      std::size_t integerFrom = from;
      const std::vector<std::int32_t> integers = IntegerPool(abc);
      for (std::size_t i = 0; i < integers.size(); ++i) {
        const std::string entry =
            "<IntegerConst index=\"" + std::to_string(i + 1) + "\" value=\"" + std::to_string(integers[i]) + "\" />";
        const std::size_t found = xml.find(entry, integerFrom);
        ASSERT_NE(found, std::string::npos) << file << ": integer " << i + 1;
        integerFrom = found + entry.size();
        ++integerEntries;
      }
      const std::vector<std::string> strings = StringPool(abc);
      for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::string entry = "<StringConst index=\"" + std::to_string(i + 1) + "\" value=\"" + strings[i] + "\" />";
        const std::size_t found = xml.find(entry, from);
        ASSERT_NE(found, std::string::npos) << file << ": string " << i + 1;
        from = found + entry.size();
      }
    }
    ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-w", "-x", "-z", "m.swf", "w.xml"}, "", true).exitCode, 0);
    CheckBodies(ReadFile(dir.File("w.xml")), bodies);
    // The well-formed document is valid against the document type.
    if (xmllint) {
      std::filesystem::copy_file(kDtd, dir.File("swffile.dtd"));
      const BinaryResult valid = RunBinary("xmllint", dir.path(), {"--valid", "--noout", "w.xml"}, "", true);
      EXPECT_EQ(valid.exitCode, 0) << valid.err.substr(0, 2000);
    }
  }
  EXPECT_GE(movies, 25);
  EXPECT_GT(bodies, 1000);
  EXPECT_GT(integerEntries, 100);
}

}  // namespace
}  // namespace corvanta::test
