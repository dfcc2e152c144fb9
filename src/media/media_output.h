#pragma once
// What the picture and sound halves of the media files share: the report line of
// a payload not converted, and the media file being written.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "io/output_files.h"
#include "run_context.h"

namespace corvanta {

// One line on standard error: the element and its position, then what happened.
void MediaNote(std::FILE* err, std::string_view element, std::int32_t pos, const std::string& text);

// A media file being written: removed again unless Keep() is reached.
class MediaFile {
 public:
  MediaFile() = default;
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;
  MediaFile(MediaFile&&) = default;
  MediaFile& operator=(MediaFile&&) = default;

  // Creates the file; false (and `why` set) when it cannot be created or the
  // name is the movie or the document itself, a symbolic link or a name another
  // movie of the run has taken (those two make the run fail).
  bool Create(RunContext& cx, const std::string& name, std::string& why);
  // The same under `guard`, away from the run's context (on a worker thread):
  // `refused` is set for the names that make the run fail, and Place lists the
  // file in `written`.
  bool Create(const OutputGuard& guard, WrittenFiles* written, const std::string& name, std::string& why,
              bool& refused);
  bool open() const { return file_.open(); }
  const std::string& name() const { return file_.name(); }
  // The open file, buffered.
  std::FILE* get() { return file_.Stream(); }
  // Closes the file and keeps it; false (and `why` set) when that fails, and
  // the file is removed.
  bool Keep(std::string& why);
  // The two steps of Keep: Close ends the writing (on any thread), Place puts
  // the file in place and lists it (where the run's order is kept).
  bool Close(std::string& why);
  bool Place(std::string& why);

 private:
  OutputFile file_;
  WrittenFiles* written_ = nullptr;  // where a kept file is listed
};

bool WriteMediaBytes(std::FILE* file, const void* data, std::size_t size, std::string& why);

}  // namespace corvanta
