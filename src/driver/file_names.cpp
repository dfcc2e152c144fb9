#include "driver/file_names.h"

#include <cstdint>

namespace corvanta {

namespace {

// Where the file part of a name starts: after its last "/" or "\".
std::size_t FilePartStart(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string FilePart(const std::string& name) { return name.substr(FilePartStart(name)); }

InputNames MakeInputNames(const std::string& given) {
  InputNames names{given, given};
  const std::size_t at = given.find(".swf", FilePartStart(given));
  if (at == std::string::npos) {
    names.inputName += ".swf";
  } else {
    names.baseName.resize(at);
  }
  return names;
}

InputNames GivenNameInputNames(const std::string& given) {
  InputNames names{given, given};
  const std::size_t start = FilePartStart(given);
  const std::size_t dot = given.rfind('.');
  // A dot that starts the file part (".hidden") begins no extension.
  if (dot != std::string::npos && dot > start) names.baseName.resize(dot);
  return names;
}

std::string MakeOutputName(const std::string& given, const std::string& baseName) {
  if (given.empty() || given.find(".xml") == std::string::npos) return baseName + ".xml";
  return given;
}

std::string OutputFolderBaseName(const std::string& dir, const std::string& baseName) {
  std::string base = dir;
  if (!base.empty() && base.back() != '/') base += '/';
  return base + FilePart(baseName);
}

std::string FrameRateText(std::uint16_t field) {
  const std::int32_t w = static_cast<std::int16_t>(field);
  const std::uint32_t magnitude = static_cast<std::uint32_t>(w < 0 ? -w : w);
  // Thousandths of w / 256, exactly: w * 1000 / 256 = w * 125 / 32.
  std::uint32_t thousandths = magnitude * 125 / 32;
  if (magnitude * 125 % 32 >= 16) ++thousandths;
  std::string text = w < 0 ? "-" : "";
  text += std::to_string(thousandths / 1000);
  text += '.';
  const std::uint32_t fraction = thousandths % 1000;
  text += static_cast<char>('0' + fraction / 100);
  text += static_cast<char>('0' + fraction / 10 % 10);
  text += static_cast<char>('0' + fraction % 10);
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

}  // namespace corvanta
