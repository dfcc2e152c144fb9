#pragma once
// The files a run writes: the document, the side files and the media files. One
// type creates each of them, refuses a name that is the movie or the document
// itself, and closes it. A file is written without a name in its folder (or,
// where the file system cannot, under a temporary name beside its own) and
// named, or renamed, into place when whole, so that two runs writing one name
// never mix their bytes in one file and no one sees a file half written; a file
// of an earlier run is swapped with the new one in one step and then removed.
// Where the converter made the name, a symbolic link there is refused (never
// followed), and the name is claimed for its movie: no file of one movie
// replaces a file of another movie of the run.

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvanta {

// Identity of a file (device and inode), to tell when two names are one file.
struct FileId {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

FileId FileIdOf(const struct stat& st);

// True when both are known and are one file.
bool SameFile(const FileId& a, const FileId& b);

// The names that the movies of one run write, each claimed by its movie; shared
// by the movies converted at a time.
class RunNames {
 public:
  // True when `name` is free or already the movie's own; it is the movie's then.
  bool Claim(const std::string& name, std::uint32_t movie);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::uint32_t> owners_;
};

// What no output of a movie may replace, and whose names it may take.
struct OutputGuard {
  FileId movie;     // the movie being read
  FileId document;  // the document being written
  FileId report;    // the run's report
  RunNames* names = nullptr;  // the run's names; null: no names are claimed
  std::uint32_t movieNumber = 0;
};

// True when `name` (its links followed) is the movie, the document or the report.
bool NamesProtectedFile(const OutputGuard& guard, const std::string& name);

// Codes of a refused name, beside the error code of a failed create.
inline constexpr int kProtectedName = EEXIST;   // the movie, the document or the report
inline constexpr int kLinkName = ELOOP;         // a symbolic link where the converter made the name
inline constexpr int kOtherMoviesName = EBUSY;  // a name another movie of the run has taken

// Why a name was refused, after the name: "is a symbolic link; not followed".
std::string RefusedNameText(int code);

// How an output file is created. Either way a regular file (or a name not yet
// taken) is written under a temporary name and renamed into place by Finish.
enum class OutputMode : std::uint8_t {
  kGivenName,  // a name the user gave: anything but a regular file (a device, a
               // pipe, a link and what it names) is written in place
  kOwnName,    // a name the converter made: a symbolic link is refused, the
               // name is claimed for the movie; a device or a pipe is written in place
};

class OutputFile {
 public:
  OutputFile() = default;
  // A file not finished is closed; a temporary one is removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  // Creates `name` for writing. Returns 0, one of the codes of a refused name
  // above (nothing is created then), or the error code of the failed create.
  // With holdName, a name not yet taken is held by an empty file until Finish,
  // so that no other output takes it meanwhile.
  int Create(const OutputGuard& guard, std::string name, OutputMode mode, bool holdName = false);
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // The file created, under whatever name it is written.
  FileId id() const;
  // The file as a stream with a large buffer, made at the first call; the
  // descriptor is then used only through it.
  std::FILE* Stream();

  // Closes the file and puts it in place; 0, or the error code of the close or
  // the rename (the temporary file is removed then).
  int Finish();
  // The two steps of Finish: Close keeps a temporary file for Place, which
  // renames it into place (and removes it when the rename fails).
  int Close();
  int Place();
  // Closes and removes the file, unless it was put in place.
  void Discard();
  // Closes the file and keeps it, to be opened again for appending by Resume.
  int Suspend();
  int Resume();

 private:
  void Release();
  void HoldName(bool exists, bool holdName);
  int PlaceUnnamed();

  std::string name_;      // the file's own name
  std::string tempName_;  // the name written, while it is renamed into place at the end
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool suspended_ = false;
  bool created_ = false;   // created and not yet put in place (Discard removes it)
  bool unnamed_ = false;   // made without a name: it gets name_ when put in place
  bool taken_ = false;     // a file held name_ when it was looked at: it is replaced
  bool heldName_ = false;  // an empty file of ours holds name_ until Finish
  FileId hold_;            // that file
};

}  // namespace corvanta
