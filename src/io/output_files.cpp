#include "io/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

// The folder part of a name, for a file made in it without a name.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Gives the file open on `fd`, made without a name, the name `name`; 0 or the
// error code (EEXIST when the name is taken). The descriptor itself is linked
// where the system allows it to this process; else its /proc name is, which
// costs a walk of /proc on every file.
int LinkUnnamed(int fd, const std::string& name) {
#ifdef O_TMPFILE
  static std::atomic<bool> throughProc{false};
  if (!throughProc.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    throughProc.store(true, std::memory_order_relaxed);
    return 0;
  }
  return errno;
#else
  (void)fd;
  (void)name;
  return ENOSYS;
#endif
}

// Puts the whole file written as `temp` at `name`, and removes `temp`; 0 or the
// error code. Where a file holds the name (`taken`), the two names are swapped in
// one step and the file that held it, now at `temp`, is removed: the name always
// shows a whole file, and the swap, unlike a rename over a file, does not make the
// file system write the new file out before it returns (a cost of milliseconds
// per file when a run replaces an earlier run's files). Whatever was put at the
// name meanwhile (a link) is removed, never followed. A rename where the name is
// free, or where the file system cannot swap.
int PutInPlace(const std::string& temp, const std::string& name, bool taken) {
#ifdef RENAME_EXCHANGE
  if (taken && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) == 0) {
    if (unlink(temp.c_str()) == 0) return 0;
    // A folder came to the name: it goes back, and the file is not put in place.
    const int code = errno;
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE);
    unlink(temp.c_str());
    return code;
  }
#else
  (void)taken;
#endif
  if (std::rename(temp.c_str(), name.c_str()) == 0) return 0;
  const int code = errno;
  unlink(temp.c_str());
  return code;
}

// A file without a name in the folder of `name`, that LinkUnnamed names when it
// is whole (nothing shows under any name while it is written); -1 where the
// file system or the system cannot.
int CreateUnnamed(const std::string& name) {
#ifdef O_TMPFILE
  static const bool haveProc = access("/proc/self/fd", X_OK) == 0;
  if (!haveProc) return -1;
  return ::open(FolderOf(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
  (void)name;
  return -1;
#endif
}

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

OutputFile::~OutputFile() { Release(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this == &other) return *this;
  Release();
  name_ = std::move(other.name_);
  tempName_ = std::move(other.tempName_);
  fd_ = std::exchange(other.fd_, -1);
  stream_ = std::exchange(other.stream_, nullptr);
  suspended_ = std::exchange(other.suspended_, false);
  heldName_ = std::exchange(other.heldName_, false);
  created_ = std::exchange(other.created_, false);
  unnamed_ = std::exchange(other.unnamed_, false);
  taken_ = std::exchange(other.taken_, false);
  hold_ = other.hold_;
  other.name_.clear();
  other.tempName_.clear();
  return *this;
}

void OutputFile::Release() {
  unnamed_ = false;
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
  taken_ = false;
  name_ = std::move(name);
  const bool ownName = mode == OutputMode::kOwnName;
  if (ownName && guard.names != nullptr && !guard.names->Claim(name_, guard.movieNumber)) return kOtherMoviesName;
  // One look at the name; a link is followed only to see whether it names a
  // protected file, and then refused where the converter made the name.
  struct stat st {};
  const bool exists = lstat(name_.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    if (NamesProtectedFile(guard, name_)) return kProtectedName;
    if (ownName) return kLinkName;
  } else if (exists) {
    const FileId id = FileIdOf(st);
    if (SameFile(id, guard.movie) || SameFile(id, guard.document) || SameFile(id, guard.report)) return kProtectedName;
  }
  taken_ = exists;
  if (!exists || S_ISREG(st.st_mode)) {
    if (const int fd = CreateUnnamed(name_); fd >= 0) {
      HoldName(exists, holdName);
      fd_ = fd;
      unnamed_ = true;
      created_ = true;
      return 0;
    }
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      const std::string temp = TemporaryName(name_, attempt);
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        break;  // a folder that takes no new file, a name too long: written in place
      }
      HoldName(exists, holdName);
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

void OutputFile::HoldName(bool exists, bool holdName) {
  if (!holdName || exists) return;
  const int hold = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (hold < 0) return;
  struct stat st {};
  heldName_ = fstat(hold, &st) == 0;
  if (heldName_) hold_ = FileIdOf(st);
  ::close(hold);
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
  if (unnamed_) {
    // Its descriptor is all that holds a file without a name: it stays open,
    // flushed, until Place names the file.
    if (stream_ != nullptr && std::fflush(stream_) != 0) code = errno;
    return code;
  }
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
  if (unnamed_) return PlaceUnnamed();
  if (tempName_.empty()) return 0;
  // The empty file that held a new name goes first: it holds nothing to keep,
  // and the file is then renamed to a free name. A file of an earlier run is
  // replaced in one step.
  struct stat st {};
  if (heldName_ && lstat(name_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
      SameFile(FileIdOf(st), hold_)) {
    unlink(name_.c_str());
  }
  heldName_ = false;
  const int code = PutInPlace(tempName_, name_, taken_);
  tempName_.clear();
  return code;
}

int OutputFile::PlaceUnnamed() {
  unnamed_ = false;
  struct stat st {};
  if (heldName_ && lstat(name_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
      SameFile(FileIdOf(st), hold_)) {
    unlink(name_.c_str());
  }
  heldName_ = false;
  // A free name is given to the file; a taken one (a file of an earlier run) is
  // replaced through a temporary name.
  int code = taken_ ? EEXIST : LinkUnnamed(fd_, name_);
  if (code == EEXIST) {
    std::string temp;
    for (unsigned attempt = 0; attempt < kTemporaryAttempts && code == EEXIST; ++attempt) {
      temp = TemporaryName(name_, attempt);
      code = LinkUnnamed(fd_, temp);
    }
    if (code == 0) code = PutInPlace(temp, name_, true);
  }
  const int closed = Close();
  return code != 0 ? code : closed;
}

void OutputFile::Discard() {
  const bool inPlace = tempName_.empty() && created_ && !unnamed_;
  Release();
  created_ = false;
  if (inPlace) unlink(name_.c_str());
}

int OutputFile::Suspend() {
  if (unnamed_) {
    // Closed, a file without a name would be gone: it takes a temporary name.
    int code = EEXIST;
    for (unsigned attempt = 0; attempt < kTemporaryAttempts && code == EEXIST; ++attempt) {
      const std::string temp = TemporaryName(name_, attempt);
      code = LinkUnnamed(fd_, temp);
      if (code == 0) tempName_ = temp;
    }
    if (stream_ != nullptr && std::fflush(stream_) != 0 && code == 0) code = errno;
    if (code != 0) return code;
    unnamed_ = false;
  }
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
