#pragma once
// What the picture and sound halves of the media files share: the report line of
// a payload not converted, files that must not be the movie or the document, and
// zlib data read a piece at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run_context.h"

namespace corvanta {

// One line on standard error: the element and its position, then what happened.
void MediaNote(std::FILE* err, std::string_view element, std::int32_t pos, const std::string& text);

// Opens a media file for writing; null (and `why` set) when it cannot be created
// or the name is the movie or the document itself.
std::FILE* CreateMediaFile(const RunContext& cx, const std::string& name, std::string& why);

// Closes a media file; false (and `why` set) when the close fails.
bool CloseMediaFile(std::FILE* file, std::string& why);

bool WriteMediaBytes(std::FILE* file, const void* data, std::size_t size, std::string& why);

// The whole of a side file.
bool ReadSideFile(const std::string& name, std::vector<std::uint8_t>& bytes);

// zlib data from an open file or from bytes in memory, inflated on demand.
class Inflater {
 public:
  explicit Inflater(std::FILE* file);
  Inflater(const std::uint8_t* data, std::size_t size);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Exactly `size` bytes, or false (and error() says why) when the data ends or
  // is damaged first.
  bool Read(std::uint8_t* dest, std::size_t size);
  const std::string& error() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

}  // namespace corvanta
