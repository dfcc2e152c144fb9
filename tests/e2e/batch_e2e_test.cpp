// Scripts and archives: names as given, exit statuses, runs with an output folder
// (-o) over many inputs, lists of names, pipes and concurrent runs. Every test runs
// the built converter in a temporary directory; documents and side files are
// compared byte for byte with those of a plain single-movie run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/tag_header.h"
#include "support/media_records.h"
#include "support/binary_run.h"
#include "support/test_run.h"

#if CORVANTA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;
const std::string kSampleBinary = CORVANTA_SAMPLE_BINARY;
const std::string kCorpusDir = std::string(CORVANTA_SHARED_DIR) + "/corpus";

std::uint16_t Code(TagCode code) { return static_cast<std::uint16_t>(code); }

// SetBackgroundColor, ShowFrame, End: movies that differ by their colour.
std::vector<std::uint8_t> ColourMovie(std::uint8_t red) {
  return Movie(SwfBytes()
                   .Tag(Code(TagCode::kSetBackgroundColor), SwfBytes().Raw({red, 255, 255}))
                   .Tag(Code(TagCode::kShowFrame), SwfBytes())
                   .Tag(Code(TagCode::kEnd), SwfBytes()));
}

// A JPEG bitmap and JPEG tables: two side files.
std::vector<std::uint8_t> BitmapMovie() {
  return Movie(SwfBytes()
                   .Tag(Code(TagCode::kDefineBitsJpeg2), SwfBytes().U16(1).Chars("jpeg bytes"))
                   .Tag(Code(TagCode::kJpegTables), SwfBytes().Chars("tables"))
                   .Tag(Code(TagCode::kShowFrame), SwfBytes())
                   .Tag(Code(TagCode::kEnd), SwfBytes()));
}

// 40000 frames: a document of about a megabyte, written over many writes.
std::vector<std::uint8_t> LongMovie(std::uint8_t red) {
  SwfBytes tags;
  tags.Tag(Code(TagCode::kSetBackgroundColor), SwfBytes().Raw({red, 0, 0}));
  for (int i = 0; i < 40000; ++i) tags.Tag(Code(TagCode::kShowFrame), SwfBytes());
  return Movie(tags.Tag(Code(TagCode::kEnd), SwfBytes()));
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every file below `dir` (relative names) with its contents; names in `skip` and
// the helper files of RunBinary left out.
std::map<std::string, std::string> FilesBelow(const std::string& dir, const std::set<std::string>& skip = {}) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() && !entry.is_symlink()) continue;
    const std::string name = std::filesystem::relative(entry.path(), dir).string();
    if (skip.count(name) > 0 || name.rfind(".run", 0) == 0) continue;
    files[name] = ReadFile(entry.path().string());
  }
  return files;
}

void MakeDirs(const std::string& path) { std::filesystem::create_directories(path); }

// The files a plain run writes for `movie` saved as folder/leaf.swf, run in that
// folder: the document and side files that a run with -o folder must give for an
// input of base `leaf`, whose document names its side files relative to its own
// folder. An empty folder: the movie and its files in the run's own directory.
std::map<std::string, std::string> SingleRunFiles(const std::vector<std::uint8_t>& movie, const std::string& folder,
                                                  const std::string& leaf, const std::vector<std::string>& options) {
  TempDir dir;
  MakeDirs(dir.File(folder));
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  WriteFile(dir.File(prefix + leaf + ".swf"), movie);
  std::vector<std::string> args = options;
  args.push_back(leaf + ".swf");
  const BinaryResult r = RunBinary(kBinary, dir.File(folder), args, "", true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : FilesBelow(dir.File(folder), {leaf + ".swf"})) files[prefix + name] = text;
  return files;
}

// Standard error without the summary line of a run with several inputs; the
// summary's counts go to `summary` (the time left out).
std::string WithoutSummary(const std::string& err, std::string& summary) {
  summary.clear();
  std::size_t start = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
  start = start == std::string::npos ? 0 : start + 1;
  const std::string last = err.substr(start);
  if (last.rfind("corvanta: ", 0) != 0 || last.find(" movies: ") == std::string::npos) return err;
  const std::size_t cut = last.rfind(", ");
  summary = last.substr(10, cut - 10);
  return err.substr(0, start);
}

std::string ErrLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

enum class Kind { kColour1, kColour2, kBitmap, kJunk, kFolder, kReadError };

std::vector<std::uint8_t> MovieOf(Kind kind) {
  switch (kind) {
    case Kind::kColour1: return ColourMovie(1);
    case Kind::kColour2: return ColourMovie(2);
    case Kind::kBitmap: return BitmapMovie();
    default: return {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'};
  }
}

void Lay(const TempDir& dir, const std::string& path, Kind kind) {
  const std::string full = dir.File(path);
  MakeDirs(std::filesystem::path(full).parent_path().string());
  if (kind == Kind::kFolder) {
    MakeDirs(full);
  } else if (kind == Kind::kReadError) {
    ASSERT_EQ(symlink("/proc/self/mem", full.c_str()), 0);  // reading it fails with an I/O error
  } else {
    WriteFile(full, MovieOf(kind));
  }
}

TEST(BatchE2E, OutputFolderRuns) {
  struct Output {
    std::string leaf;  // the base name's file part
    Kind movie;        // the movie whose single run it must equal
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Kind>> layout;
    std::vector<std::string> args;
    std::string input;        // standard input
    std::string listFile;     // written to list.txt when not empty
    std::string folder;       // the output folder
    std::vector<std::string> singleOptions;
    std::vector<Output> outputs;
    std::vector<std::string> errLines;
    std::string summary;      // empty: one input, no summary line
    int status;
  };
  const std::string allGood = "4 movies: 4 converted, 0 refused, 0 failed";
  const Case cases[] = {
      {"names with and without .swf, upper case, dots in folder names",
       {{"a.swf", Kind::kColour1}, {"b.swf", Kind::kColour2}, {"GS.SWF", Kind::kBitmap}, {"dir.swf.d/c.swf", Kind::kColour1}},
       {"-o", "out", "-j", "1", "a.swf", "b", "GS.SWF", "dir.swf.d/c"}, "", "", "out", {},
       {{"a", Kind::kColour1}, {"b", Kind::kColour2}, {"GS", Kind::kBitmap}, {"c", Kind::kColour1}},
       {}, allGood, 0},
      {"two inputs with one output name: the later is refused",
       {{"a.swf", Kind::kColour1}, {"sub/a.swf", Kind::kColour2}},
       {"-j1", "-oout", "a.swf", "sub/a.swf", "a"}, "", "", "out", {},
       {{"a", Kind::kColour1}},
       {"corvanta: sub/a.swf: its output \"out/a.xml\" is that of a.swf; not converted",
        "corvanta: a: its output \"out/a.xml\" is that of a.swf; not converted"},
       "3 movies: 1 converted, 2 refused, 0 failed", 1},
      {"missing, a folder, not a movie and a read error among good ones",
       {{"a.swf", Kind::kColour1}, {"folder.swf", Kind::kFolder}, {"junk.swf", Kind::kJunk},
        {"mem.swf", Kind::kReadError}, {"c.swf", Kind::kColour2}},
       {"--output-dir=out", "--jobs=1", "a", "missing", "folder.swf", "junk.swf", "mem.swf", "c.swf"}, "", "", "out", {},
       {{"a", Kind::kColour1}, {"c", Kind::kColour2}},
       {"corvanta: missing: cannot open \"missing.swf\": No such file or directory",
        "corvanta: folder.swf: no movie in the folder (no file whose name ends in .swf)",
        "corvanta: junk.swf: not an SWF movie; nothing converted",
        "corvanta: mem.swf: Run-time error 5: read error on the input: Input/output error"},
       "5 movies: 2 converted, 2 refused, 1 failed", 1},
      {"none converted: a movie that is not one and a missing name",
       {{"junk.swf", Kind::kJunk}},
       {"-o", "out", "-j", "1", "junk.swf", "missing"}, "", "", "out", {},
       {},
       {"corvanta: junk.swf: not an SWF movie; nothing converted",
        "corvanta: missing: cannot open \"missing.swf\": No such file or directory"},
       "2 movies: 0 converted, 2 refused, 0 failed", 3},
      {"a list of names with blanks", {{"a b.swf", Kind::kColour1}, {"c d.swf", Kind::kColour2}},
       {"-o", "out", "-j", "1", "--files-from", "list.txt"}, "", "a b.swf\nc d\n", "out", {},
       {{"a b", Kind::kColour1}, {"c d", Kind::kColour2}}, {}, "2 movies: 2 converted, 0 refused, 0 failed", 0},
      {"a NUL-separated list on standard input, with a line feed in a name",
       {{"x\ny.swf", Kind::kColour1}, {" lead.swf", Kind::kBitmap}},
       {"-0", "-o", "out", "-j", "1", "--files-from", "-"}, std::string("x\ny.swf\0 lead.swf\0", 18), "", "out", {},
       {{"x\ny", Kind::kColour1}, {" lead", Kind::kBitmap}}, {}, "2 movies: 2 converted, 0 refused, 0 failed", 0},
      {"- reads the movie from standard input", {}, {"-o", "out", "-"}, Text(BitmapMovie()), "", "out", {},
       {{"stdin", Kind::kBitmap}}, {}, "", 0},
      {"combined options, a folder made on the way", {{"a.swf", Kind::kBitmap}},
       {"-wqj1", "-oout/deep/er", "a.swf"}, "", "", "out/deep/er", {"-w"}, {{"a", Kind::kBitmap}}, {}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [path, kind] : c.layout) Lay(dir, path, kind);
    if (!c.listFile.empty()) WriteFile(dir.File("list.txt"), std::vector<std::uint8_t>(c.listFile.begin(), c.listFile.end()));
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, c.input);
    EXPECT_EQ(r.exitCode, c.status);
    std::string summary;
    EXPECT_EQ(WithoutSummary(r.err, summary), ErrLines(c.errLines));
    EXPECT_EQ(summary, c.summary);
    std::map<std::string, std::string> expected;
    for (const Output& o : c.outputs) expected.merge(SingleRunFiles(MovieOf(o.movie), c.folder, o.leaf, c.singleOptions));
    std::map<std::string, std::string> written;
    for (const auto& [name, text] : FilesBelow(dir.File(c.folder))) written[c.folder + "/" + name] = text;
    EXPECT_EQ(written, expected);
  }
}

// Folders given with -o: every movie below them, in the byte order of the paths,
// its outputs in the same folders under the output folder, each file as a single
// run in that folder writes it.
TEST(BatchE2E, FolderInputs) {
  struct Output {
    std::string folder;  // below the output folder ("" itself)
    std::string leaf;    // the base name's file part
    Kind movie;          // the movie whose single run it must equal
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Kind>> layout;
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    std::vector<std::string> args;
    std::string listFile;  // written to list.txt when not empty
    std::vector<std::string> singleOptions;
    std::vector<Output> outputs;
    std::vector<std::string> errLines;
    std::string summary;  // empty: at most one input, no summary line
    int status;
  };
  const Case cases[] = {
      {"nested folders, any case of .swf, links to a folder and to a movie, an empty folder",
       {{"movies/a.swf", Kind::kColour1}, {"movies/sub/B.SWF", Kind::kBitmap}, {"movies/sub/deeper/c.Swf", Kind::kColour2},
        {"movies/empty", Kind::kFolder}, {"movies/notes.txt", Kind::kJunk}, {"movies/sub/d.swf.bak", Kind::kJunk},
        {"elsewhere/x.swf", Kind::kColour1}, {"movies/a.swf.d", Kind::kFolder}},
       {{"movies/link", "../elsewhere"}, {"movies/sub/ln.swf", "../../elsewhere/x.swf"}},
       {"-o", "out", "-j", "1", "movies"}, "", {},
       {{"", "a", Kind::kColour1}, {"sub", "B", Kind::kBitmap}, {"sub/deeper", "c", Kind::kColour2},
        {"sub", "ln", Kind::kColour1}},
       {}, "4 movies: 4 converted, 0 refused, 0 failed", 0},
      {"a folder among files, and in a list of names; a trailing slash",
       {{"one.swf", Kind::kColour1}, {"movies/a/b.swf", Kind::kBitmap}, {"more/c.swf", Kind::kColour2}},
       {}, {"-w", "-o", "out", "-j", "1", "one", "movies/", "--files-from", "list.txt"}, "more\n", {"-w"},
       {{"", "one", Kind::kColour1}, {"a", "b", Kind::kBitmap}, {"", "c", Kind::kColour2}},
       {}, "3 movies: 3 converted, 0 refused, 0 failed", 0},
      {"mirrored names that meet: the later input is refused",
       {{"movies/x.swf", Kind::kColour1}, {"movies/x.SWF", Kind::kColour2}, {"movies/x.swf.swf", Kind::kBitmap},
        {"x.swf", Kind::kBitmap}},
       {}, {"-o", "out", "-j", "1", "movies", "x"}, "", {},
       {{"", "x", Kind::kColour2}},
       {"corvanta: movies/x.swf: its output \"out/x.xml\" is that of movies/x.SWF; not converted",
        "corvanta: movies/x.swf.swf: its output \"out/x.xml\" is that of movies/x.SWF; not converted",
        "corvanta: x: its output \"out/x.xml\" is that of movies/x.SWF; not converted"},
       "4 movies: 1 converted, 3 refused, 0 failed", 1},
      {"an empty folder: one line, nothing written",
       {{"films/empty", Kind::kFolder}, {"films/notes.txt", Kind::kJunk}}, {{"films/link", ".."}},
       {"-o", "out", "films"}, "", {}, {},
       {"corvanta: films: no movie in the folder (no file whose name ends in .swf)"}, "", 3},
      {"a movie that fails below a folder: its line names its path",
       {{"movies/a.swf", Kind::kColour1}, {"movies/b/junk.swf", Kind::kJunk}}, {},
       {"-o", "out", "-j", "1", "movies"}, "", {}, {{"", "a", Kind::kColour1}},
       {"corvanta: movies/b/junk.swf: not an SWF movie; nothing converted"},
       "2 movies: 1 converted, 1 refused, 0 failed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [path, kind] : c.layout) Lay(dir, path, kind);
    for (const auto& [link, target] : c.links) ASSERT_EQ(symlink(target.c_str(), dir.File(link).c_str()), 0) << link;
    if (!c.listFile.empty()) WriteFile(dir.File("list.txt"), std::vector<std::uint8_t>(c.listFile.begin(), c.listFile.end()));
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, "", true);
    EXPECT_EQ(r.exitCode, c.status);
    std::string summary;
    EXPECT_EQ(WithoutSummary(r.err, summary), ErrLines(c.errLines));
    EXPECT_EQ(summary, c.summary);
    std::map<std::string, std::string> expected;
    for (const Output& o : c.outputs) {
      const std::string folder = o.folder.empty() ? "out" : "out/" + o.folder;
      expected.merge(SingleRunFiles(MovieOf(o.movie), folder, o.leaf, c.singleOptions));
    }
    std::map<std::string, std::string> written;
    for (const auto& [name, text] : FilesBelow(dir.File("out"))) written["out/" + name] = text;
    EXPECT_EQ(written, expected);
  }
}

// The values of the attributes that name a side file (...FileName="...").
std::vector<std::string> NamedFiles(const std::string& xml) {
  std::vector<std::string> names;
  static const std::regex attribute("FileName=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), attribute); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1].str());
  }
  return names;
}

// An output folder moved elsewhere: every file a document names is found beside
// that document, and every side file there is named.
TEST(BatchE2E, MovedOutputFolderKeepsItsNames) {
  TempDir dir;
  MakeDirs(dir.File("movies/a/b"));
  ASSERT_EQ(RunBinary(kSampleBinary, dir.path(), {"movies/a/b/sample.swf"}).exitCode, 0);
  ASSERT_EQ(RunBinary(kSampleBinary, dir.path(), {"movies/top.swf"}).exitCode, 0);
  const std::vector<std::string> args = {"-q", "-wxz", "-o", "out", "-j", "1", "movies", "movies/a/b/sample.swf"};
  ASSERT_EQ(RunBinary(kBinary, dir.path(), args, "", true).exitCode, 0);
  MakeDirs(dir.File("elsewhere"));
  std::filesystem::rename(dir.File("out"), dir.File("elsewhere/moved"));
  std::size_t documents = 0;
  std::set<std::string> named;
  for (const auto& [name, text] : FilesBelow(dir.File("elsewhere/moved"))) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".xml") continue;
    ++documents;
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    for (const std::string& file : NamedFiles(text)) {
      SCOPED_TRACE(name + " names " + file);
      EXPECT_EQ(file.find('/'), std::string::npos);
      EXPECT_TRUE(FileExists(dir.File("elsewhere/moved/" + (folder / file).string())));
      named.insert((folder / file).string());
    }
  }
  EXPECT_EQ(documents, 3u);  // top.xml, a/b/sample.xml, and sample.xml of the name given as a file
  std::set<std::string> sideFiles;
  for (const auto& [name, text] : FilesBelow(dir.File("elsewhere/moved"))) {
    if (name.substr(name.size() - 4) != ".xml") sideFiles.insert(name);
  }
  EXPECT_EQ(named, sideFiles);
  EXPECT_EQ(named.size(), 3 * 15u);  // the sample's side files under -x
}

// A folder given to a single run: the classic refusal and prompt, and one line on
// standard error with the command that converts its movies.
TEST(BatchE2E, FolderWithoutOutputFolder) {
  struct Case {
    std::vector<std::string> args;
    const char* folder;  // laid out as a folder
    const char* console;
    const char* err;
  };
  const Case cases[] = {
      {{"-wx", "movies"}, "movies", "IOResult = 2, Unable to open file \"movies.swf\"\r\nEnter name of swf file:",
       "corvanta: movies is a folder; to convert every movie in it: corvanta -wx -o DIR movies\n"},
      {{"dir"}, "dir.swf", "IOResult = 21, Unable to open file \"dir.swf\"\r\nEnter name of swf file:",
       "corvanta: dir.swf is a folder; to convert every movie in it: corvanta -o DIR dir.swf\n"},
      {{"-q", "--", "-it's here.swf"}, "-it's here.swf",
       "IOResult = 21, Unable to open file \"-it's here.swf\"\r\nEnter name of swf file:",
       "corvanta: -it's here.swf is a folder; to convert every movie in it: corvanta -q -o DIR -- '-it'\\''s here.swf'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TempDir dir;
    Lay(dir, c.folder, Kind::kFolder);
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, "", true);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(c.args[0] == "-q" ? r.out : AfterBanner(r.out), c.console);
    EXPECT_EQ(r.err, c.err);
  }
}

// One movie's console lines stay together whatever the number of jobs; the
// banner comes once.
TEST(BatchE2E, EachMoviesConsoleLinesTogether) {
  TempDir dir;
  std::vector<std::string> args = {"-o", "out", "-j", "4"};
  for (int i = 0; i < 12; ++i) {
    std::string name = "m";
    name += std::to_string(i);
    name += ".swf";
    WriteFile(dir.File(name), i % 2 == 0 ? LongMovie(static_cast<std::uint8_t>(i)) : ColourMovie(static_cast<std::uint8_t>(i)));
    args.push_back(name);
  }
  const BinaryResult r = RunBinary(kBinary, dir.path(), args, "", true);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Corvanta,  Version 1.0 (", 0), 0u);
  std::vector<std::string> lines;
  const std::string rest = AfterBanner(r.out);
  for (std::size_t at = 0, end; (end = rest.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(rest.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 36u) << rest;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    const std::string movie = lines[i].substr(std::string("Interpreting Shockwave Flash file ").size());
    const std::string base = movie.substr(0, movie.size() - 4);
    EXPECT_EQ(lines[i], "Interpreting Shockwave Flash file " + movie);
    EXPECT_EQ(lines[i + 1], "SwfID=[FWS], version=4");
    EXPECT_EQ(lines[i + 2], "Creating output XML file out/" + base + ".xml");
    seen.insert(movie);
  }
  EXPECT_EQ(seen.size(), 12u);
}

// An archive that is not to be written to: everything goes into the output folder.
TEST(BatchE2E, NothingWrittenBesideTheInputs) {
  TempDir dir;
  Lay(dir, "archive/a.swf", Kind::kBitmap);
  Lay(dir, "archive/b.swf", Kind::kBitmap);
  const auto before = FilesBelow(dir.File("archive"));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-o", "out", "archive/a.swf", "archive/b.swf"}, "", true);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(FilesBelow(dir.File("archive")), before);
  EXPECT_EQ(FilesBelow(dir.File("out")).size(), 6u);  // two documents, each with two side files
}

TEST(BatchE2E, ReportLinePerMovie) {
  TempDir dir;
  Lay(dir, "a.swf", Kind::kColour1);
  Lay(dir, "b.swf", Kind::kBitmap);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-j", "1", "-o", "out", "--report", "r.json", "a", "b", "c"}, "", true);
  EXPECT_EQ(r.exitCode, 1);  // some converted, one not
  const std::string report = ReadFile(dir.File("r.json"));
  struct Line {
    const char* head;  // up to the seconds
    const char* tail;  // after them
  };
  const Line expected[] = {
      {R"({"input":"a","output":"out/a.xml","status":0,"tagElements":2,"sideFiles":0,"sideFileNames":[],"bytesRead":28,"seconds":)",
       R"(,"warnings":[]})"},
      {R"({"input":"b","output":"out/b.xml","status":0,"tagElements":3,"sideFiles":2,"sideFileNames":["out/b_0.jpx","out/b.tbl"],"bytesRead":45,"seconds":)",
       R"(,"warnings":[]})"},
      {R"({"input":"c","output":null,"status":3,"tagElements":0,"sideFiles":0,"sideFileNames":[],"bytesRead":0,"seconds":)",
       R"(,"warnings":["cannot open \"c.swf\": No such file or directory"]})"},
  };
  std::size_t at = 0;
  for (const Line& line : expected) {
    const std::size_t end = report.find('\n', at);
    ASSERT_NE(end, std::string::npos) << report;
    const std::string text = report.substr(at, end - at);
    EXPECT_EQ(text.rfind(line.head, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.find(",\"warnings\"")), line.tail) << text;
    at = end + 1;
  }
  EXPECT_EQ(at, report.size());
}

// The report counts and lists every file a run wrote beside its document: the
// ABC, binary, font and video side files of -x and the media files of -m too;
// every file a document names exists, a video stream that gets no frame included.
TEST(BatchE2E, ReportListsEveryFileTheRunWrote) {
  SwfBytes tags;
  tags.Tag(82, SwfBytes().U32(1).Str("a").Raw({0x10, 0x00, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
      .Tag(87, SwfBytes().U16(2).U32(0).Raw({1, 2, 3}))
      .Tag(91, SwfBytes().U16(3).U8(0x04).Str("F").Raw({9, 9}))
      .Tag(60, SwfBytes().U16(4).U16(0).U16(8).U16(8).U8(0).U8(2))
      .Tag(36, SwfBytes().U16(5).Append(BitmapData(5, 1, 1, SwfBytes().Raw({0xFF, 1, 2, 3}))))
      .Tag(1, SwfBytes())
      .Tag(0, SwfBytes());
  TempDir dir;
  WriteFile(dir.File("m.swf"), Movie(tags, 10));
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "-x", "-m", "-o", "out", "--report", "r.json", "m.swf"}, "", true);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> written;
  for (const auto& [name, text] : FilesBelow(dir.File("out"))) {
    if (name != "m.xml") written.insert("out/" + name);
  }
  EXPECT_EQ(written, (std::set<std::string>{"out/m_0.abc", "out/m_0.bin", "out/m_0.cff", "out/m_v4.flv",
                                            "out/m_0.jpx", "out/m_0.png"}));
  const std::string report = ReadFile(dir.File("r.json"));
  EXPECT_NE(report.find("\"sideFiles\":" + std::to_string(written.size()) + ","), std::string::npos) << report;
  for (const std::string& name : written) EXPECT_NE(report.find("\"" + name + "\""), std::string::npos) << name;
  // Every file name the document gives is on the disk.
  const std::string xml = ReadFile(dir.File("out/m.xml"));
  static const std::regex fileName(R"re(FileName="([^"]+)")re");
  int named = 0;
  for (std::sregex_iterator it(xml.begin(), xml.end(), fileName), end; it != end; ++it, ++named) {
    EXPECT_TRUE(FileExists(dir.File("out/" + (*it)[1].str()))) << (*it)[1].str();
  }
  EXPECT_EQ(named, 5);
}

// The names a single run opens, and what it writes; a run of one movie keeps its
// console lines.
TEST(BatchE2E, SingleRunNames) {
  struct Case {
    std::vector<std::pair<std::string, Kind>> layout;
    std::vector<std::string> args;
    const char* opened;
    const char* written;
    const char* err;
  };
  const Case cases[] = {
      {{{"dir.swf.d/a.swf", Kind::kColour1}}, {"dir.swf.d/a.swf"}, "dir.swf.d/a.swf", "dir.swf.d/a.xml", ""},
      {{{"dir.swf.d/a.swf", Kind::kColour1}}, {"dir.swf.d/a"}, "dir.swf.d/a.swf", "dir.swf.d/a.xml", ""},
      {{{"my.swfs/song.swf", Kind::kColour1}}, {"my.swfs/song.swf"}, "my.swfs/song.swf", "my.swfs/song.xml", ""},
      {{{"GS.SWF", Kind::kColour1}}, {"GS.SWF"}, "GS.SWF", "GS.xml", ""},
      {{{"movie.bin", Kind::kColour1}}, {"movie.bin"}, "movie.bin", "movie.xml", ""},
      {{{"GS.SWF", Kind::kColour1}, {"GS.SWF.swf", Kind::kColour2}}, {"GS.SWF"}, "GS.SWF.swf", "GS.SWF.xml", ""},
      {{{"a.swf", Kind::kColour1}, {"b.swf", Kind::kColour2}}, {"a.swf", "b.swf"}, "a.swf", "a.xml",
       "corvanta: 1 name after the input ignored; with -o DIR every name is an input movie\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TempDir dir;
    for (const auto& [path, kind] : c.layout) Lay(dir, path, kind);
    const BinaryResult r = RunBinary(kBinary, dir.path(), c.args, "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(AfterBanner(r.out), Lines({std::string("Interpreting Shockwave Flash file ") + c.opened,
                                         "SwfID=[FWS], version=4", std::string("Creating output XML file ") + c.written}));
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(FileExists(dir.File(c.written)));
  }
}

TEST(BatchE2E, ExitStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    bool noInput;
    int status;
  };
  const Case cases[] = {
      {"converted", {"a.swf"}, "", true, 0},
      {"no input named, empty answer", {}, "\n", false, 0},
      {"no input named, end of input", {}, "", true, 0},
      {"a missing input, then end of input", {"missing"}, "", true, 3},
      {"a missing input, then an empty answer", {"missing"}, "\n", false, 3},
      {"a missing answer, then an empty one", {}, "missing\n\n", false, 3},
      {"a missing input, then a good answer", {"missing"}, "a\n", false, 0},
      {"not a movie", {"junk.swf"}, "", true, 3},
      {"a read error", {"mem.swf"}, "", true, 1},
      {"an unknown option", {"-wy", "a.swf"}, "", true, 2},
      {"a value missing", {"a.swf", "--output-dir"}, "", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Lay(dir, "a.swf", Kind::kColour1);
    Lay(dir, "junk.swf", Kind::kJunk);
    Lay(dir, "mem.swf", Kind::kReadError);
    EXPECT_EQ(RunBinary(kBinary, dir.path(), c.args, c.input, c.noInput).exitCode, c.status);
  }
}

// --max-output: a movie whose document and side files would pass the limit stops
// with one line and status 1, having written no more than the limit; in a batch
// the other movies go on.
TEST(BatchE2E, MaxOutputStopsAMovie) {
  const std::string line200k =
      "Run-time error 0: the document and side files would pass --max-output (204800 bytes); the conversion stops\n";
  TempDir dir;
  WriteFile(dir.File("long.swf"), LongMovie(1));  // a document of about 1.9 MB
  WriteFile(dir.File("bits.swf"), BitmapMovie());  // side files of 10 and 6 bytes
  WriteFile(dir.File("a.swf"), ColourMovie(1));
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-q", "long.swf"}, "", true).exitCode, 0);
  const std::string whole = ReadFile(dir.File("long.xml"));
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-q", "a.swf"}, "", true).exitCode, 0);
  const std::string small = ReadFile(dir.File("a.xml"));
  std::filesystem::remove(dir.File("a.xml"));

  {
    SCOPED_TRACE("the document past the limit");
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "--max-output", "200K", "long.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, line200k);
    const std::string part = ReadFile(dir.File("long.xml"));
    EXPECT_GT(part.size(), 0u);  // the blocks within the limit are kept
    EXPECT_LE(part.size(), 200u * 1024);
    EXPECT_EQ(whole.compare(0, part.size(), part), 0);
  }
  {
    SCOPED_TRACE("a limit the movie stays under");
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "--max-output=2M", "long.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(dir.File("long.xml")), whole);
  }
  {
    SCOPED_TRACE("a side file past the limit is not made");
    const BinaryResult r = RunBinary(kBinary, dir.path(), {"-q", "--max-output", "12", "bits.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Run-time error 0: the document and side files would pass --max-output (12 bytes); the conversion stops\n");
    EXPECT_EQ(ReadFile(dir.File("bits_0.jpx")), "jpeg bytes");
    EXPECT_FALSE(std::filesystem::exists(dir.File("bits.tbl")));
  }
  {
    SCOPED_TRACE("in a batch, that movie fails and the others go on");
    const BinaryResult r =
        RunBinary(kBinary, dir.path(), {"-j1", "-o", "out", "--max-output", "200K", "long.swf", "a.swf"}, "", true);
    EXPECT_EQ(r.exitCode, 1);
    std::string summary;
    EXPECT_EQ(WithoutSummary(r.err, summary), "corvanta: long.swf: " + line200k);
    EXPECT_EQ(summary, "2 movies: 1 converted, 0 refused, 1 failed");
    EXPECT_EQ(ReadFile(dir.File("out/a.xml")), small);
    EXPECT_LE(ReadFile(dir.File("out/long.xml")).size(), 200u * 1024);
  }
}

TEST(BatchE2E, QuietKeepsOnlyFailureLines) {
  TempDir dir;
  Lay(dir, "a.swf", Kind::kColour1);
  const BinaryResult good = RunBinary(kBinary, dir.path(), {"-q", "a.swf"}, "", true);
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_EQ(good.out, "");
  EXPECT_TRUE(FileExists(dir.File("a.xml")));
  const BinaryResult missing = RunBinary(kBinary, dir.path(), {"--quiet", "missing"}, "", true);
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(missing.out, "IOResult = 2, Unable to open file \"missing.swf\"\r\nEnter name of swf file:");
}

// "-" as output: the document on standard output, the console lines on standard
// error, the side files beside the base name.
TEST(BatchE2E, DocumentToStandardOutput) {
  TempDir dir;
  Lay(dir, "b.swf", Kind::kBitmap);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"b.swf", "-"}, "", true);
  EXPECT_EQ(r.exitCode, 0);
  const auto expected = SingleRunFiles(BitmapMovie(), "", "b", {});
  EXPECT_EQ(r.out, expected.at("b.xml"));
  EXPECT_EQ(AfterBanner(r.err), Lines({"Interpreting Shockwave Flash file b.swf", "SwfID=[FWS], version=4",
                                       "Creating output XML file -"}));
  EXPECT_FALSE(FileExists(dir.File("b.xml")));
  EXPECT_EQ(ReadFile(dir.File("b_0.jpx")), expected.at("b_0.jpx"));
  EXPECT_EQ(ReadFile(dir.File("b.tbl")), expected.at("b.tbl"));
}

TEST(BatchE2E, MovieFromStandardInput) {
  TempDir dir;
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"-"}, Text(BitmapMovie()));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(AfterBanner(r.out), Lines({"Interpreting Shockwave Flash file -", "SwfID=[FWS], version=4",
                                       "Creating output XML file stdin.xml"}));
  EXPECT_EQ(FilesBelow(dir.path()), SingleRunFiles(BitmapMovie(), "", "stdin", {}));
}

#if CORVANTA_HAVE_ZLIB
// The movie packed with zlib behind a CWS header: signature, version, the
// uncompressed length, then the zlib stream of everything after the first 8 bytes.
std::vector<std::uint8_t> Cws(const std::vector<std::uint8_t>& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size() - 8));
  std::vector<std::uint8_t> packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8), 9), Z_OK);
  SwfBytes movie;
  movie.Chars("CWS").U8(plain[3]).U32(static_cast<std::uint32_t>(plain.size()));
  for (uLongf i = 0; i < size; ++i) movie.U8(packed[i]);
  return movie.bytes;
}

TEST(BatchE2E, PipeOfACompressedMovie) {
  TempDir dir;
  const std::vector<std::uint8_t> plain = LongMovie(7);
  WriteFile(dir.File("c.swf"), Cws(plain));
  const BinaryResult piped = RunBinary("/bin/sh", dir.path(), {"-c", "cat c.swf | \"$0\" -z - -", kBinary}, "", true);
  EXPECT_EQ(piped.exitCode, 0);
  const BinaryResult file = RunBinary(kBinary, dir.path(), {"-z", "c.swf"}, "", true);
  EXPECT_EQ(file.exitCode, 0);
  EXPECT_TRUE(SameText(piped.out, ReadFile(dir.File("c.xml"))));
  EXPECT_EQ(AfterBanner(piped.err), Lines({"Interpreting Shockwave Flash file -", "SwfID=[CWS], version=4",
                                           "Creating output XML file -"}));
}
#endif

// Two runs that write one output name at the same time: the file holds one
// whole document, and no temporary file is left.
TEST(BatchE2E, ConcurrentRunsNeverMixOneFile) {
  TempDir dir;
  WriteFile(dir.File("a.swf"), LongMovie(1));
  WriteFile(dir.File("b.swf"), LongMovie(2));
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-q", "a.swf"}, "", true).exitCode, 0);
  ASSERT_EQ(RunBinary(kBinary, dir.path(), {"-q", "b.swf"}, "", true).exitCode, 0);
  const std::string a = ReadFile(dir.File("a.xml"));
  const std::string b = ReadFile(dir.File("b.xml"));
  for (int round = 0; round < 5; ++round) {
    const BinaryResult r = RunBinary(
        "/bin/sh", dir.path(),
        {"-c", "\"$0\" -q a.swf o.xml & \"$0\" -q b.swf o.xml & \"$0\" -q a.swf o.xml & wait", kBinary}, "", true);
    EXPECT_EQ(r.err, "");
    const std::string o = ReadFile(dir.File("o.xml"));
    EXPECT_TRUE(o == a || o == b) << "a document of " << o.size() << " bytes, neither run's";
  }
  std::set<std::string> names;
  for (const auto& [name, text] : FilesBelow(dir.path())) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"a.swf", "a.xml", "b.swf", "b.xml", "o.xml"}));
}

// The corpus converted in one run with -o -j gives the files of the single runs
// made in the output folder.
TEST(BatchE2E, CorpusBatchEqualsSingleRuns) {
  if (!std::filesystem::is_directory(kCorpusDir)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  TempDir single;
  TempDir batch;
  MakeDirs(single.File("out"));
  MakeDirs(batch.File("in"));
  std::vector<std::string> args = {"-q", "-z", "-o", "out", "-j", "4"};
  for (const auto& entry : std::filesystem::directory_iterator(kCorpusDir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".swf") continue;
    ASSERT_EQ(symlink(entry.path().c_str(), single.File("out/" + name).c_str()), 0);
    ASSERT_EQ(symlink(entry.path().c_str(), batch.File("in/" + name).c_str()), 0);
    args.push_back("in/" + name);
    RunBinary(kBinary, single.File("out"), {"-q", "-z", name}, "", true);
  }
  RunBinary(kBinary, batch.path(), args, "", true);
  std::map<std::string, std::string> singles;
  for (const auto& [name, text] : FilesBelow(single.File("out"))) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".swf") singles[name] = text;
  }
  ASSERT_FALSE(singles.empty());
  const auto batched = FilesBelow(batch.File("out"));
  EXPECT_EQ(batched.size(), singles.size());
  for (const auto& [name, text] : singles) {
    const auto found = batched.find(name);
    ASSERT_NE(found, batched.end()) << name;
    EXPECT_TRUE(found->second == text) << name;
  }
}

}  // namespace
}  // namespace corvanta::test
