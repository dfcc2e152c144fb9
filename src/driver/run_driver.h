#pragma once
// The converter's main program: names, signature, document start, the top-level
// tag walk and shut-down.

#include <cstdint>
#include <string>
#include <vector>

#include "driver/file_names.h"
#include "pictures/frame_picture.h"
#include "run_context.h"

namespace corvanta {

struct RunOptions {
  // The input name and the output name, as given; with an output folder, every
  // name is an input movie. "-" is standard input (and, as output, standard output).
  std::vector<std::string> names;
  bool wellFormed = false;         // escape copied strings, close every element
  bool inflate = false;            // also read compressed movies (CWS, ZWS)
  bool extended = false;           // decode the tags and fields of every format version
  bool media = false;              // also write pictures and sounds as standard files
  bool svg = false;                // also write every drawable character as an SVG file
  bool frames = false;             // also write frames of the main timeline as SVG files (implies svg)
  FrameList frameList;             // which frames; none: every one
  bool quiet = false;              // only the console lines that report a failure
  std::string outputDir;           // -o: the folder of every output; empty: next to the input
  unsigned jobs = 0;               // movies converted at a time with -o; 0: one per processor
  std::string filesFrom;           // a file of input names, one a line ("-": standard input)
  bool nulSeparated = false;       // the names of filesFrom end with a zero byte, not a line end
  std::string reportFile;          // one JSON line per movie goes there
  std::uint64_t maxOutput = 0;     // bytes a movie's document and side files may take; 0: no limit
};

inline constexpr const char* kBannerLine1 = "Corvanta,  Version 1.0 (2026-12-22)";
inline constexpr const char* kBannerLine2 =
    "Converts uncompressed SWF movies to XML; payloads go to side files.";

// Exit statuses of a run.
inline constexpr int kExitConverted = 0;    // converted (or no input named, empty answer)
inline constexpr int kExitRunTimeError = 1;  // a run-time error report on standard error
inline constexpr int kExitUsage = 2;         // the command line cannot be followed
inline constexpr int kExitNotConverted = 3;  // signature refused, or no input could be opened
inline constexpr int kExitPartlyConverted = 1;  // -o: some movies converted, some not

// What one movie's conversion gave, for the run's report.
struct MovieOutcome {
  int status = kExitConverted;
  bool outputWritten = false;   // the document was created (and renamed into place)
  std::string outputName;       // the document's name, when created
  std::uint64_t tagElements = 0;  // tags whose decoder wrote an element
  std::uint32_t sideFiles = 0;  // side and media files the run wrote
  std::vector<std::string> sideFileNames;  // their names, in the order they were made
  std::uint64_t bytesRead = 0;  // bytes of the movie walked (uncompressed)
};

// Runs one conversion with the given console (names, prompt, document); returns
// the exit status.
int RunDriver(const RunOptions& options, const Console& console);

// Where a movie stands among the movies of its run (-o).
struct MovieOfRun {
  RunNames* names = nullptr;  // the names the run's movies write; null: claimed by none
  std::uint32_t number = 0;   // the movie's own number among them
  FileId report;              // the run's report, never replaced by an output
};

// Converts the movie `inputName` ("-": standard input, already resolved, never
// prompted for) with the base name and output name given. Console lines go to
// console.out, reports to console.err. Under -o the converter made every output
// name: a symbolic link at one is refused, never followed.
MovieOutcome ConvertMovie(const RunOptions& options, const Console& console, const std::string& inputName,
                          const std::string& baseName, const std::string& outputName, const MovieOfRun& run = {});

// Tells whether `name` would open as a movie (a readable file that is not a
// folder) without opening it; 0 when it would, the error code otherwise. "-"
// always opens.
int ProbeInput(const std::string& name);

// Tells whether `name` is a folder (or a link to one).
bool IsFolder(const std::string& name);

// The input and base name that a name as given opens: name + ".swf" when its file
// part holds no ".swf", else the name as given when that is a readable file.
// `code` receives 0, or the error code of the name that could not be opened.
InputNames ResolveInputNames(const std::string& given, int& code);

}  // namespace corvanta
