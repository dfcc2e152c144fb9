#pragma once
// The files a run writes: the document, the side files and the media files. One
// type creates each of them, refuses a name that is the movie or the document
// itself, and closes it; a file written under a temporary name beside its own is
// renamed into place when whole, so that two runs writing one name never mix
// their bytes in one file.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

// The files that no output of a movie's run may replace.
struct ProtectedFiles {
  FileId movie;     // the movie being read
  FileId document;  // the document being written
};

// True when `name` (its links followed) is one of the protected files.
bool NamesProtectedFile(const ProtectedFiles& files, const std::string& name);

// How an output file is created.
enum class OutputMode : std::uint8_t {
  kInPlace,   // opened under its own name, truncated
  kRenamed,   // a regular file (or a name not yet taken) written under a temporary
              // name and renamed into place by Finish; anything else in place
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

  // Creates `name` for writing. Returns 0, EEXIST when the name is a protected
  // file (nothing is created then), or the error code of the failed create.
  // With holdName (kRenamed only), a name not yet taken is held by an empty file
  // until Finish, so that no other output takes it meanwhile.
  int Create(const ProtectedFiles& files, std::string name, OutputMode mode, bool holdName = false);
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // The file created, under whatever name it is written.
  FileId id() const;
  // The file as a stream with a large buffer, made at the first call; the
  // descriptor is then used only through it.
  std::FILE* Stream();

  // Closes the file and puts it in place; 0, or the error code of the close or
  // the rename (a temporary file is removed then).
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

  std::string name_;      // the file's own name
  std::string tempName_;  // the name written, while it is renamed into place at the end
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool suspended_ = false;
  bool created_ = false;   // created and not yet put in place (Discard removes it)
  bool heldName_ = false;  // an empty file of ours holds name_ until Finish
  FileId hold_;            // that file
};

}  // namespace corvanta
