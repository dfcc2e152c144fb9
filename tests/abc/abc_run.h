#pragma once
// Runs one DoABC tag through the extended mode and hands back the document and
// the side file it wrote.

#include <string>

#include "support/abc_bytes.h"
#include "support/test_run.h"

namespace corvanta::test {

struct AbcRun {
  std::string xml;
  std::string sideFile;  // the bytes of base_0.abc; empty when none was written
  bool sideFileWritten = false;
  std::uint32_t overrunTags = 0;  // tags the walk counted as read past their end
};

// Interprets a tag of `code` holding `body` in the extended mode (or the classic
// one), with side files named after a temporary base name.
inline AbcRun RunAbcTag(std::uint16_t code, const SwfBytes& body, bool extended = true, bool wellFormed = false) {
  TempDir dir;
  TestRun run(SwfBytes().Tag(code, body, true));
  run.cx.extended = extended;
  run.cx.wellFormed = wellFormed;
  run.cx.swfVersion = 9;
  run.cx.baseName = dir.File("movie");
  run.InterpretNextTag();
  AbcRun result;
  result.xml = run.Xml();
  result.overrunTags = run.cx.overrunTags;
  // Side-file names are written without the temporary folder.
  const std::string folder = dir.path() + "/";
  for (std::size_t at; (at = result.xml.find(folder)) != std::string::npos;) result.xml.erase(at, folder.size());
  result.sideFileWritten = FileExists(dir.File("movie_0.abc"));
  result.sideFile = ReadFile(dir.File("movie_0.abc"));
  return result;
}

// The lines of `xml` from the first line that begins with `first` up to the
// first line after it that begins with `last`, both included.
inline std::string LinesBetween(const std::string& xml, const std::string& first, const std::string& last) {
  std::size_t begin = xml.find("\r\n" + first);
  begin = begin == std::string::npos ? (xml.rfind(first, 0) == 0 ? 0 : std::string::npos) : begin + 2;
  if (begin == std::string::npos) return {};
  std::size_t end = xml.find("\r\n" + last, begin);
  if (end == std::string::npos) return xml.substr(begin);
  end = xml.find("\r\n", end + 2);
  return xml.substr(begin, end == std::string::npos ? std::string::npos : end + 2 - begin);
}

}  // namespace corvanta::test
