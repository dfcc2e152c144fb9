#include "driver/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <mutex>
#include <thread>

#include "driver/file_names.h"

namespace corvanta {

namespace {

using Clock = std::chrono::steady_clock;

// One input of the run, with its names fixed before any movie is converted.
struct BatchInput {
  std::string given;       // as named on the command line or in the list
  std::string inputName;   // the file opened
  std::string baseName;    // output folder + file part of the base name
  std::string outputName;  // baseName + ".xml"
  std::string refusal;     // why it is not converted; empty when it is
  std::string outputFolder;  // a folder under the output folder to make first (a walked folder's)
  bool movie = true;       // false: a folder that holds no movie, only its line to print
  std::uint64_t size = 0;  // bytes of the file, for the progress line
};

// The run-wide tallies, the report and the progress line; one movie at a time
// under the mutex.
struct BatchState {
  std::mutex mutex;
  std::FILE* report = nullptr;
  FileId reportId;            // the report's file, that no output replaces
  RunNames names;             // the names the movies write, each a movie's own
  bool progress = false;      // a progress line is kept on standard error
  bool progressShown = false;
  std::size_t total = 0;
  std::size_t done = 0;
  std::size_t converted = 0, refused = 0, failed = 0;
  std::size_t emptyFolders = 0;  // folders named that hold no movie: inputs of which nothing converted
  std::uint64_t totalBytes = 0, doneBytes = 0;
  unsigned workers = 1;
  ProgressEstimate estimate;
  Clock::time_point start = Clock::now();
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string ReadWholeStream(std::FILE* file) {
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// The lines of a text, without their line ends (LF, or CR LF).
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

void ClearProgress(BatchState& state) {
  if (!state.progressShown) return;
  std::fputs("\r\033[K", stderr);
  state.progressShown = false;
}

void DrawProgress(BatchState& state) {
  if (!state.progress) return;
  const double elapsed = Seconds(Clock::now() - state.start);
  const double rate = elapsed > 0 ? static_cast<double>(state.doneBytes) / elapsed : 0;
  char left[32] = "--:--";
  if (const double estimate = SecondsLeft(state.estimate, elapsed); estimate >= 0) {
    const auto seconds = static_cast<unsigned long>(estimate + 0.5);
    std::snprintf(left, sizeof left, "%lu:%02lu", seconds / 60, seconds % 60);
  }
  std::fprintf(stderr, "\r\033[Kcorvanta: %zu of %zu movies, %.1f MB/s, %s left", state.done, state.total,
               rate / 1e6, left);
  std::fflush(stderr);
  state.progressShown = true;
}

void WriteReportLine(std::FILE* report, const BatchInput& input, const MovieOutcome& outcome, double seconds,
                     const std::vector<std::string>& warnings) {
  std::string line = "{\"input\":" + JsonString(input.given);
  line += ",\"output\":" + (outcome.outputWritten ? JsonString(outcome.outputName) : std::string("null"));
  line += ",\"status\":" + std::to_string(outcome.status);
  line += ",\"tagElements\":" + std::to_string(outcome.tagElements);
  line += ",\"sideFiles\":" + std::to_string(outcome.sideFiles);
  line += ",\"sideFileNames\":[";
  for (std::size_t i = 0; i < outcome.sideFileNames.size(); ++i) {
    if (i > 0) line += ',';
    line += JsonString(outcome.sideFileNames[i]);
  }
  line += ']';
  line += ",\"bytesRead\":" + std::to_string(outcome.bytesRead);
  char number[32];
  std::snprintf(number, sizeof number, "%.6f", seconds);
  line += ",\"seconds\":";
  line += number;
  line += ",\"warnings\":[";
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (i > 0) line += ',';
    line += JsonString(warnings[i]);
  }
  line += "]}\n";
  std::fwrite(line.data(), 1, line.size(), report);
}

// Prints one movie's console lines and error lines together, and counts it.
void Finish(BatchState& state, const BatchInput& input, const MovieOutcome& outcome, const std::string& out,
            const std::string& err, double seconds, const std::string& hints = std::string()) {
  std::vector<std::string> warnings;
  std::string errLines;
  for (std::string line : LinesOf(err)) {
    if (line.rfind("corvanta: ", 0) == 0) line.erase(0, 10);
    errLines += "corvanta: " + input.given + ": " + line + "\n";
    warnings.push_back(line);
  }
  // The hints on what -x decodes follow the movie's lines; they warn of nothing.
  for (std::string line : LinesOf(hints)) {
    if (line.rfind("corvanta: ", 0) == 0) line.erase(0, 10);
    errLines += "corvanta: " + input.given + ": " + line + "\n";
  }
  for (const std::string& line : LinesOf(out)) {
    if (line.rfind("IOResult = ", 0) == 0) warnings.push_back(line);
  }
  std::lock_guard<std::mutex> lock(state.mutex);
  ClearProgress(state);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(errLines.data(), 1, errLines.size(), stderr);
  if (!input.movie) {
    // A folder without movies: nothing of it converted, and no movie to count.
    ++state.emptyFolders;
    return;
  }
  if (state.report != nullptr) WriteReportLine(state.report, input, outcome, seconds, warnings);
  ++state.done;
  state.doneBytes += input.size;
  const std::size_t moviesLeft = state.total - state.done;
  MovieDone(state.estimate, input.size, seconds, state.totalBytes - state.doneBytes,
            static_cast<unsigned>(std::min<std::size_t>(state.workers, moviesLeft)),
            Seconds(Clock::now() - state.start));
  if (outcome.status == kExitConverted) ++state.converted;
  else if (outcome.status == kExitNotConverted) ++state.refused;
  else ++state.failed;
}

// Creates the folder and the folders above it that are missing.
int MakeFolder(const std::string& dir) {
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void ConvertInput(const RunOptions& options, BatchState& state, const BatchInput& input, std::size_t number) {
  const Clock::time_point start = Clock::now();
  if (!input.refusal.empty()) {
    MovieOutcome outcome;
    outcome.status = kExitNotConverted;
    Finish(state, input, outcome, "", input.refusal + "\n", 0);
    return;
  }
  if (!input.outputFolder.empty()) {
    if (const int code = MakeFolder(input.outputFolder); code != 0) {
      MovieOutcome outcome;
      outcome.status = kExitRunTimeError;
      Finish(state, input, outcome, "",
             "cannot create the output folder \"" + input.outputFolder + "\": " + std::strerror(code) + "\n", 0);
      return;
    }
  }
  char* outText = nullptr;
  char* errText = nullptr;
  char* hintText = nullptr;
  std::size_t outSize = 0, errSize = 0, hintSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  std::FILE* hints = open_memstream(&hintText, &hintSize);
  MovieOutcome outcome;
  if (out == nullptr || err == nullptr || hints == nullptr) {
    outcome.status = kExitRunTimeError;
  } else {
    const MovieOfRun run{&state.names, static_cast<std::uint32_t>(number), state.reportId};
    outcome = ConvertMovie(options, Console{out, nullptr, err, hints}, input.inputName, input.baseName,
                           input.outputName, run);
  }
  if (out != nullptr) std::fclose(out);
  if (err != nullptr) std::fclose(err);
  if (hints != nullptr) std::fclose(hints);
  const std::string outLines = outText != nullptr ? std::string(outText, outSize) : std::string();
  std::string errLines = errText != nullptr ? std::string(errText, errSize) : std::string();
  const std::string hintLines = hintText != nullptr ? std::string(hintText, hintSize) : std::string();
  if (out == nullptr || err == nullptr || hints == nullptr) {
    errLines = std::string("cannot collect the console lines: ") + std::strerror(errno) + "\n";
  }
  std::free(outText);
  std::free(errText);
  std::free(hintText);
  Finish(state, input, outcome, outLines, errLines, Seconds(Clock::now() - start), hintLines);
}

// A name a folder walk converts: one that ends in ".swf", in any case.
bool HasMovieSuffix(const std::string& name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  const std::string tail = name.substr(name.size() - 3);
  return (tail[0] == 's' || tail[0] == 'S') && (tail[1] == 'w' || tail[1] == 'W') && (tail[2] == 'f' || tail[2] == 'F');
}

// A movie found below a folder given as input, or a folder of it that cannot be read.
struct FoundFile {
  std::string relative;  // path below the walked folder
  int error = 0;         // a folder that cannot be read: its error code
};

// Every movie below `root` ("" the folder itself, else its relative path): regular
// files, and links to them, whose names end in ".swf" in any case. Links to
// folders are not followed, so a walk ends and never meets a folder twice.
void WalkFolder(const std::filesystem::path& root, const std::string& relative, std::vector<FoundFile>& found) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(relative.empty() ? root : root / relative, ec);
  if (ec) {
    found.push_back(FoundFile{relative, ec.value()});
    return;
  }
  std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    const fs::file_status own = it->symlink_status(ec);
    if (ec) continue;
    if (fs::is_directory(own)) {
      entries.emplace_back(name, true);
    } else if (HasMovieSuffix(name) && fs::is_regular_file(it->status(ec)) && !ec) {
      entries.emplace_back(name, false);
    }
  }
  if (ec) found.push_back(FoundFile{relative, ec.value()});
  for (const auto& [name, folder] : entries) {
    const std::string path = relative.empty() ? name : relative + "/" + name;
    if (folder) {
      WalkFolder(root, path, found);
    } else {
      found.push_back(FoundFile{path, 0});
    }
  }
}

// A movie of a walked folder: opened by its path as found, its base name that of
// a single run of that path, its outputs in the same folders under the output folder.
BatchInput WalkedInput(const RunOptions& options, const std::string& folder, const std::string& relative) {
  BatchInput input;
  input.given = folder + (folder.back() == '/' ? "" : "/") + relative;
  input.inputName = input.given;
  const InputNames names = MakeInputNames(input.given);
  const std::string baseName = names.inputName == input.given ? names.baseName : GivenNameInputNames(input.given).baseName;
  const std::size_t slash = relative.rfind('/');
  std::string dir = options.outputDir;
  if (slash != std::string::npos) {
    if (dir.back() != '/') dir += '/';
    dir += relative.substr(0, slash);
    input.outputFolder = dir;
  }
  input.baseName = OutputFolderBaseName(dir, baseName);
  return input;
}

// The inputs a folder given by name stands for: its movies, sorted by path, and a
// refusal for every folder below it that cannot be read. A folder without movies
// gets a line on standard error.
void AddFolderInputs(const RunOptions& options, const std::string& folder, std::vector<BatchInput>& inputs) {
  std::vector<FoundFile> found;
  WalkFolder(folder, "", found);
  // The byte order of the whole paths ("a.swf" before "a/b.swf"), whatever the walk's.
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.relative < b.relative; });
  std::size_t movies = 0;
  for (const FoundFile& file : found) {
    if (file.error != 0) {
      BatchInput input;
      input.given = file.relative.empty() ? folder : folder + (folder.back() == '/' ? "" : "/") + file.relative;
      input.refusal = std::string("cannot read the folder: ") + std::strerror(file.error);
      inputs.push_back(std::move(input));
    } else {
      inputs.push_back(WalkedInput(options, folder, file.relative));
      ++movies;
    }
  }
  if (movies == 0) {
    BatchInput notice;
    notice.given = folder;
    notice.refusal = "no movie in the folder (no file whose name ends in .swf)";
    notice.movie = false;
    inputs.push_back(std::move(notice));
  }
}

// Fixes every input's names and refuses the ones that cannot be converted: a name
// that cannot be opened, or an output name an earlier input of the run has. A
// folder stands for the movies below it.
std::vector<BatchInput> ResolveInputs(const RunOptions& options, const std::vector<std::string>& names) {
  std::vector<BatchInput> inputs;
  for (const std::string& given : names) {
    if (given != "-" && IsFolder(given)) {
      AddFolderInputs(options, given, inputs);
      continue;
    }
    BatchInput input;
    input.given = given;
    InputNames resolved;
    int code = 0;
    if (given == "-") {
      resolved = InputNames{"-", "stdin"};
      if (options.filesFrom == "-") input.refusal = "standard input holds the list of names, not a movie";
    } else {
      resolved = ResolveInputNames(given, code);
      if (code != 0) input.refusal = "cannot open \"" + resolved.inputName + "\": " + std::strerror(code);
    }
    input.inputName = resolved.inputName;
    input.baseName = OutputFolderBaseName(options.outputDir, resolved.baseName);
    inputs.push_back(std::move(input));
  }
  std::map<std::string, std::string> outputsTaken;  // output name -> input that has it
  for (BatchInput& input : inputs) {
    if (!input.baseName.empty()) input.outputName = input.baseName + ".xml";
    if (!input.refusal.empty()) continue;
    const auto [taken, fresh] = outputsTaken.emplace(input.outputName, input.given);
    if (!fresh) {
      input.refusal = "its output \"" + input.outputName + "\" is that of " + taken->second + "; not converted";
      continue;
    }
    struct stat st {};
    if (input.given != "-" && stat(input.inputName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      input.size = static_cast<std::uint64_t>(st.st_size);
    }
  }
  return inputs;
}

// The folder of a name and its file part, as the file system knows them: two
// names are one path when their folders are one folder and their file parts are
// equal (a file that does not exist yet has no identity of its own).
bool SamePath(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return SameFile(FileIdOf(sa), FileIdOf(sb));
  const auto split = [](const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return std::pair<std::string, std::string>(".", name);
    return std::pair<std::string, std::string>(slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1));
  };
  const auto [folderA, leafA] = split(a);
  const auto [folderB, leafB] = split(b);
  if (leafA != leafB) return false;
  if (stat(folderA.c_str(), &sa) == 0 && stat(folderB.c_str(), &sb) == 0) {
    return SameFile(FileIdOf(sa), FileIdOf(sb));
  }
  return folderA == folderB;
}

// Why the report cannot be `report`, or empty: it must be neither a movie the run
// reads nor a document it writes.
std::string ReportRefusal(const std::string& report, const std::vector<BatchInput>& inputs) {
  if (report == "-") return "";
  for (const BatchInput& input : inputs) {
    if (!input.movie) continue;
    if (input.inputName != "-" && SamePath(report, input.inputName)) return "is the movie \"" + input.given + "\"";
    if (SamePath(report, input.outputName)) return "would be the document of \"" + input.given + "\"";
  }
  return "";
}

// Creates the report (never through a symbolic link); 0 or the error code.
int OpenReport(const std::string& name, BatchState& state) {
  if (name == "-") {
    state.report = stdout;
    return 0;
  }
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) == 0) state.reportId = FileIdOf(st);
  state.report = fdopen(fd, "w");
  if (state.report == nullptr) {
    const int code = errno;
    close(fd);
    return code;
  }
  return 0;
}

bool ReadNameList(const RunOptions& options, std::vector<std::string>& names) {
  if (options.filesFrom.empty()) return true;
  std::FILE* file = options.filesFrom == "-" ? stdin : std::fopen(options.filesFrom.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "corvanta: cannot read the list of names \"%s\": %s\n", options.filesFrom.c_str(),
                 std::strerror(errno));
    return false;
  }
  const std::string text = ReadWholeStream(file);
  const bool failed = std::ferror(file) != 0;
  const int code = errno;
  if (file != stdin) std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "corvanta: cannot read the list of names \"%s\": %s\n", options.filesFrom.c_str(),
                 std::strerror(code));
    return false;
  }
  for (std::string& name : SplitNameList(text, options.nulSeparated)) names.push_back(std::move(name));
  return true;
}

}  // namespace

std::vector<std::string> SplitNameList(std::string_view text, bool nulSeparated) {
  std::vector<std::string> names;
  const char end = nulSeparated ? '\0' : '\n';
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t stop = text.find(end, at);
    if (stop == std::string_view::npos) stop = text.size();
    if (stop > at) names.emplace_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return names;
}

void MovieDone(ProgressEstimate& e, std::uint64_t bytes, double seconds, std::uint64_t bytesLeft,
               unsigned workersBusy, double now) {
  e.doneBytes += bytes;
  e.workSeconds += seconds;
  if (e.doneBytes == 0 || e.workSeconds <= 0) return;
  const double perByte = e.workSeconds / static_cast<double>(e.doneBytes);
  const double fresh = static_cast<double>(bytesLeft) * perByte / std::max(1u, workersBusy);
  if (e.shown < 0) {
    e.shown = fresh;
  } else {
    // A movie moves the estimate by its share of the bytes done, and by a fifth at
    // least, so that a first estimate that was off does not stay.
    const double share = std::max(0.2, static_cast<double>(bytes) / static_cast<double>(e.doneBytes));
    const double current = SecondsLeft(e, now);
    e.shown = current + (fresh - current) * share;
  }
  if (bytesLeft == 0) e.shown = 0;
  e.at = now;
}

double SecondsLeft(const ProgressEstimate& e, double now) {
  if (e.shown < 0) return -1;
  return std::max(0.0, e.shown - (now - e.at));
}

std::string JsonString(std::string_view bytes) {
  std::string text = "\"";
  auto escaped = [&text](unsigned value) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", value);
    text += code;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      escaped(c);
    } else if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // A valid UTF-8 sequence passes whole (no overlong forms, no surrogates).
      std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
      if (length != 0 && i + length <= bytes.size()) {
        for (std::size_t k = 1; k < length; ++k) {
          if ((static_cast<unsigned char>(bytes[i + k]) & 0xc0) != 0x80) length = 0;
        }
      } else {
        length = 0;
      }
      if (length >= 3) {
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) || (c == 0xf0 && second < 0x90) ||
            (c == 0xf4 && second >= 0x90)) {
          length = 0;
        }
      }
      if (length == 0) {
        escaped(0xdc00 | c);  // a byte that is no UTF-8 kept as itself: U+DC80 to U+DCFF
      } else {
        text.append(bytes.substr(i, length));
        i += length - 1;
      }
    }
  }
  return text + "\"";
}

int RunBatch(const RunOptions& options) {
  std::vector<std::string> names = options.names;
  if (!ReadNameList(options, names)) return kExitRunTimeError;
  if (const int code = MakeFolder(options.outputDir); code != 0) {
    std::fprintf(stderr, "corvanta: cannot create the output folder \"%s\": %s\n", options.outputDir.c_str(),
                 std::strerror(code));
    return kExitRunTimeError;
  }
  BatchState state;
  const std::vector<BatchInput> inputs = ResolveInputs(options, names);
  if (!options.reportFile.empty()) {
    // Made only once the inputs are known: it must not replace one of them, nor
    // take a document's name.
    if (const std::string refusal = ReportRefusal(options.reportFile, inputs); !refusal.empty()) {
      std::fprintf(stderr, "corvanta: the report \"%s\" %s; nothing converted\n", options.reportFile.c_str(),
                   refusal.c_str());
      return kExitUsage;
    }
    const int code = OpenReport(options.reportFile, state);
    if (code == ELOOP) {
      std::fprintf(stderr, "corvanta: the report \"%s\" %s\n", options.reportFile.c_str(),
                   RefusedNameText(kLinkName).c_str());
      return kExitRunTimeError;
    }
    if (code != 0) {
      std::fprintf(stderr, "corvanta: cannot create the report \"%s\": %s\n", options.reportFile.c_str(),
                   std::strerror(code));
      return kExitRunTimeError;
    }
  }
  for (const BatchInput& input : inputs) {
    if (input.movie) ++state.total;
    state.totalBytes += input.size;
  }
  const bool several = state.total > 1;
  state.progress = several && !options.quiet && isatty(fileno(stderr)) != 0;

  if (!options.quiet) {
    std::printf("%s\r\n%s\r\n", kBannerLine1, kBannerLine2);
    std::fflush(stdout);
  }
  unsigned jobs = options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(inputs.size(), 1)));
  state.workers = jobs;

  std::atomic<std::size_t> next{0};
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  unsigned running = jobs;
  auto work = [&] {
    for (std::size_t i; (i = next++) < inputs.size();) ConvertInput(options, state, inputs[i], i);
    std::lock_guard<std::mutex> lock(doneMutex);
    --running;
    doneSignal.notify_all();
  };
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(work);
  {
    // The progress line is redrawn a few times a second while the workers run.
    std::unique_lock<std::mutex> lock(doneMutex);
    while (running > 0) {
      doneSignal.wait_for(lock, std::chrono::milliseconds(200));
      if (state.progress) {
        std::lock_guard<std::mutex> stateLock(state.mutex);
        DrawProgress(state);
      }
    }
  }
  for (std::thread& worker : workers) worker.join();

  ClearProgress(state);
  if (several && !options.quiet) {
    std::fprintf(stderr, "corvanta: %zu movies: %zu converted, %zu refused, %zu failed, %.1f s\n", state.total,
                 state.converted, state.refused, state.failed, Seconds(Clock::now() - state.start));
  }
  // 0 when every movie converted, 3 when none did, 1 when some did not: a script
  // tells "nothing" from "almost everything".
  int status = state.converted == state.total && state.emptyFolders == 0 ? kExitConverted
               : state.converted == 0          ? kExitNotConverted
                                               : kExitPartlyConverted;
  if (state.report != nullptr && state.report != stdout) {
    if (std::fclose(state.report) != 0) {
      std::fprintf(stderr, "corvanta: cannot finish the report \"%s\": %s\n", options.reportFile.c_str(),
                   std::strerror(errno));
      if (status == kExitConverted) status = kExitRunTimeError;
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace corvanta
