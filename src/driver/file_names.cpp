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
