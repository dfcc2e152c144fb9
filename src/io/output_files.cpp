#include "io/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvanta {

namespace {

// A name beside `name` for a file while it is written: hidden, with the process
// and the attempt (a file left by a killed run moves on to the next).
std::string TemporaryName(const std::string& name, unsigned attempt) {
  const std::size_t slash = name.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  return dir + "." + leaf + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

constexpr unsigned kTemporaryAttempts = 100;

}  // namespace

FileId FileIdOf(const struct stat& st) {
  return FileId{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool SameFile(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

bool RunNames::Claim(const std::string& name, std::uint32_t movie) {
  std::lock_guard<std::mutex> hold(mutex_);
  const auto [owner, fresh] = owners_.emplace(name, movie);
  return fresh || owner->second == movie;
}

bool NamesProtectedFile(const OutputGuard& guard, const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return false;
  const FileId id = FileIdOf(st);
  return SameFile(id, guard.movie) || SameFile(id, guard.document) || SameFile(id, guard.report);
}

std::string RefusedNameText(int code) {
  switch (code) {
    case kLinkName: return "is a symbolic link; not followed";
    case kOtherMoviesName: return "is a file another movie of this run writes; not replaced";
    default: return "is the movie, the document or the report; not replaced";
  }
}

namespace {

bool IsLink(const std::string& name) {
  struct stat st {};
  return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

OutputFile::~OutputFile() { Release(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this == &other) return *this;
  Release();
  guard_ = other.guard_;
  mode_ = other.mode_;
  name_ = std::move(other.name_);
  tempName_ = std::move(other.tempName_);
  fd_ = std::exchange(other.fd_, -1);
  stream_ = std::exchange(other.stream_, nullptr);
  suspended_ = std::exchange(other.suspended_, false);
  heldName_ = std::exchange(other.heldName_, false);
  created_ = std::exchange(other.created_, false);
  hold_ = other.hold_;
  other.name_.clear();
  other.tempName_.clear();
  return *this;
}

void OutputFile::Release() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  stream_ = nullptr;
  fd_ = -1;
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    tempName_.clear();
  }
  suspended_ = false;
}

int OutputFile::Create(const OutputGuard& guard, std::string name, OutputMode mode, bool holdName) {
  Release();
  created_ = false;
  guard_ = guard;
  mode_ = mode;
  name_ = std::move(name);
  const bool ownName = mode == OutputMode::kOwnName;
  if (ownName && guard.names != nullptr && !guard.names->Claim(name_, guard.movieNumber)) return kOtherMoviesName;
  if (NamesProtectedFile(guard, name_)) return kProtectedName;
  struct stat st {};
  const bool exists = lstat(name_.c_str(), &st) == 0;
  if (ownName && exists && S_ISLNK(st.st_mode)) return kLinkName;
  if (!exists || S_ISREG(st.st_mode)) {
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      const std::string temp = TemporaryName(name_, attempt);
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        break;  // a folder that takes no new file, a name too long: written in place
      }
      if (holdName && !exists) {
        const int hold = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (hold >= 0) {
          heldName_ = fstat(hold, &st) == 0;
          if (heldName_) hold_ = FileIdOf(st);
          ::close(hold);
        }
      }
      fd_ = fd;
      tempName_ = temp;
      created_ = true;
      return 0;
    }
  }
  const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (ownName ? O_NOFOLLOW : 0), 0666);
  if (fd < 0) return ownName && errno == ELOOP ? kLinkName : errno;
  fd_ = fd;
  created_ = true;
  return 0;
}

FileId OutputFile::id() const {
  struct stat st {};
  if (fd_ >= 0 && fstat(fd_, &st) == 0) return FileIdOf(st);
  if (heldName_) return hold_;
  return FileId{};
}

std::FILE* OutputFile::Stream() {
  if (stream_ == nullptr && fd_ >= 0) {
    stream_ = fdopen(fd_, "wb");
    if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
  }
  return stream_;
}

int OutputFile::Finish() {
  const int code = Close();
  if (code == 0) return Place();
  created_ = false;
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    tempName_.clear();
  }
  return code;
}

int OutputFile::Close() {
  int code = 0;
  if (stream_ != nullptr) {
    if (std::fclose(stream_) != 0) code = errno;
  } else if (fd_ >= 0) {
    if (::close(fd_) != 0) code = errno;
  }
  stream_ = nullptr;
  fd_ = -1;
  suspended_ = false;
  return code;
}

int OutputFile::Place() {
  created_ = false;
  if (tempName_.empty()) return 0;
  // The empty file that held a new name goes first: a rename over an existing
  // file makes the file system write the whole file out before it returns (so
  // that a crash cannot leave the replaced file empty), and the placeholder
  // holds nothing to keep. A file of an earlier run is replaced in one step.
  struct stat st {};
  if (heldName_ && lstat(name_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
      SameFile(FileIdOf(st), hold_)) {
    unlink(name_.c_str());
  }
  heldName_ = false;
  // The name is looked at again: a link or a protected file may have come since
  // the file was created. The rename itself replaces a link, never follows it.
  int code = 0;
  if (mode_ == OutputMode::kOwnName && IsLink(name_)) {
    code = kLinkName;
  } else if (NamesProtectedFile(guard_, name_)) {
    code = kProtectedName;
  } else if (std::rename(tempName_.c_str(), name_.c_str()) != 0) {
    code = errno;
  }
  if (code != 0) unlink(tempName_.c_str());
  tempName_.clear();
  return code;
}

void OutputFile::Discard() {
  const bool inPlace = tempName_.empty() && created_;
  Release();
  created_ = false;
  if (inPlace) unlink(name_.c_str());
}

int OutputFile::Suspend() {
  const int code = Close();
  suspended_ = code == 0;
  return code;
}

int OutputFile::Resume() {
  const std::string& written = tempName_.empty() ? name_ : tempName_;
  const int fd = ::open(written.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  fd_ = fd;
  suspended_ = false;
  return 0;
}

}  // namespace corvanta
