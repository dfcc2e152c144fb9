#pragma once
// The naming rules: input name, base name and output name.

#include <string>

namespace corvanta {

struct InputNames {
  std::string inputName;  // the name to open: ".swf" appended when it holds none
  std::string baseName;   // the name less everything from its first ".swf"
};

// From the name as given: the first ".swf" anywhere (case-sensitive) cuts the
// base name; a name without it opens name + ".swf" and keeps itself as base name.
InputNames MakeInputNames(const std::string& given);

// The second argument when it holds ".xml" anywhere (case-sensitive), otherwise
// baseName + ".xml": a second argument without ".xml" is dropped, not extended.
std::string MakeOutputName(const std::string& given, const std::string& baseName);

}  // namespace corvanta
