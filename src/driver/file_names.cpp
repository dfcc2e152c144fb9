#include "driver/file_names.h"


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

}  // namespace corvanta
