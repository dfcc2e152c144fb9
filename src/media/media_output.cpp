/*
 * Carries a media file from creation through writing and closing to its final place, and prints
 * the line for a payload that failed. Create stores the list of written files, and Place adds the
 * name there only after the file is in place. The steps that can fail return false with the reason
 * in `why`.
 */
#include "media/media_output.h"

#include <cerrno>
#include <cstring>

namespace corvanta {

// The line is built whole and handed over in one fwrite, so its parts are not written separately.
void MediaNote(std::FILE* err, std::string_view element, std::int32_t pos, const std::string& text) {
  std::string line = "corvanta: -m: ";
  line += element;
  line += " at pos ";
  line += std::to_string(pos);
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), err);
}

MediaFile::~MediaFile() {
  if (file_.open()) file_.Discard();
}

bool MediaFile::Create(RunContext& cx, const std::string& name, std::string& why) {
  bool refused = false;
  // A refusal only raises the run's flag; a later success does not clear it.
  const bool created = Create(OutputGuardOf(cx), cx.writtenFiles, name, why, refused);
  if (refused) cx.outputRefused = true;
  return created;
}

bool MediaFile::Create(const OutputGuard& guard, WrittenFiles* written, const std::string& name, std::string& why,
                       bool& refused) {
  written_ = written;
  const int code = file_.Create(guard, name, OutputMode::kOwnName);
  if (code == kProtectedName) {
    why = "\"" + name + "\" is the movie or the document; not replaced";
  } else if (code == kLinkName || code == kOtherMoviesName) {
    why = "\"" + name + "\" " + RefusedNameText(code);
    refused = true;
  } else if (code != 0) {
    why = "cannot create \"" + name + "\": " + std::strerror(code);
  } else if (file_.Stream() == nullptr) {
    // errno is read before Discard, which could change it. `code` is still 0 here, so the final
    // return would report success.
    why = "cannot create \"" + name + "\": " + std::strerror(errno);
    file_.Discard();
    return false;
  }
  return code == 0;
}

// A failed Close has already discarded the file, so Place is then skipped.
bool MediaFile::Keep(std::string& why) { return Close(why) && Place(why); }

bool MediaFile::Close(std::string& why) {
  const int code = file_.Close();
  if (code != 0) {
    why = std::string("cannot close the file: ") + std::strerror(code);
    file_.Discard();
    return false;
  }
  return true;
}

bool MediaFile::Place(std::string& why) {
  const std::string name = file_.name();
  const int placed = file_.Place();
  if (placed == 0) {
    if (written_ != nullptr) written_->names.push_back(name);
    return true;
  }
  why = "cannot put \"" + name + "\" in place: " + std::strerror(placed);
  return false;
}

bool WriteMediaBytes(std::FILE* file, const void* data, std::size_t size, std::string& why) {
  // With size 0 fwrite is not called, so `data` may be null, as for an empty vector.
  if (size == 0 || std::fwrite(data, 1, size, file) == size) return true;
  why = std::string("write error: ") + std::strerror(errno);
  return false;
}

}  // namespace corvanta
