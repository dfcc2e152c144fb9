#pragma once
// The naming rules: input name, base name and output name.

#include <string>

namespace corvanta {

struct InputNames {
  std::string inputName;  // the name to open: ".swf" appended when its file part holds none
  std::string baseName;   // the name less everything of its file part from the first ".swf"
};

// The file part of a name: what follows its last "/" or "\".
std::string FilePart(const std::string& name);

// From the name as given: the first ".swf" (case-sensitive) of the file part cuts
// the base name, directory parts are never cut; a file part without it opens
// name + ".swf" and keeps the name as base name.
InputNames MakeInputNames(const std::string& given);

// The names of a file opened as given because name + ".swf" could not be opened
// (GS.SWF, movie.bin): the base name is the name less the last extension of its
// file part.
InputNames GivenNameInputNames(const std::string& given);

// The second argument when it holds ".xml" anywhere (case-sensitive), otherwise
// baseName + ".xml": a second argument without ".xml" is dropped, not extended.
std::string MakeOutputName(const std::string& given, const std::string& baseName);

// The base name of a movie whose outputs go into the folder `dir`: the folder,
// then the file part of the base name.
std::string OutputFolderBaseName(const std::string& dir, const std::string& baseName);

}  // namespace corvanta
