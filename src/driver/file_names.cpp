#include "driver/file_names.h"

#include <cstdint>

namespace corvanta {

InputNames MakeInputNames(const std::string& given) {
  InputNames names{given, given};
  const std::size_t at = given.find(".swf");
  if (at == std::string::npos) {
    names.inputName += ".swf";
  } else {
    names.baseName.resize(at);
  }
  return names;
}

std::string MakeOutputName(const std::string& given, const std::string& baseName) {
  if (given.empty() || given.find(".xml") == std::string::npos) return baseName + ".xml";
  return given;
}

}  // namespace corvanta
