// An output file put in place when whole: whatever stands at its name when it
// is created, and whatever comes there while it is written (another run's file,
// a symbolic link, a folder), the name ends holding the whole file or nothing of
// it, no link is followed and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/output_files.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

enum class Thing { kNothing, kFile, kLink, kFolder };

// Puts `thing` at `path` (a link names `target`), replacing what is there.
void Put(Thing thing, const std::string& path, const std::string& target) {
  std::filesystem::remove_all(path);
  switch (thing) {
    case Thing::kNothing: break;
    case Thing::kFile: WriteFile(path, {'o', 't', 'h', 'e', 'r'}); break;
    case Thing::kLink: ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); break;
    case Thing::kFolder: std::filesystem::create_directory(path); break;
  }
}

bool IsRegular(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Nothing in the folder but `outside` and `name`.
void ExpectOnly(const std::string& dir, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string leaf = entry.path().filename().string();
    EXPECT_TRUE(leaf == name || leaf == "outside") << leaf;
  }
}

TEST(OutputFile, PutInPlaceWhateverComesToTheName) {
  struct Case {
    Thing before;  // at the name when the file is created
    Thing during;  // put there while it is written
    bool placed;   // the name ends with the file's bytes
  };
  const Case cases[] = {
      {Thing::kNothing, Thing::kNothing, true}, {Thing::kFile, Thing::kFile, true},
      {Thing::kNothing, Thing::kFile, true},    {Thing::kFile, Thing::kNothing, true},
      {Thing::kNothing, Thing::kLink, true},    {Thing::kFile, Thing::kLink, true},
      {Thing::kFile, Thing::kFolder, false},    {Thing::kNothing, Thing::kFolder, false},
  };
  for (const bool held : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.before)) + " then " + std::to_string(static_cast<int>(c.during)) +
                   (held ? ", name held" : ""));
      TempDir dir;
      const std::string name = dir.File("m_0.jpx");
      const std::string outside = dir.File("outside");
      WriteFile(outside, {'k', 'e', 'e', 'p'});
      Put(c.before, name, outside);
      OutputFile file;
      ASSERT_EQ(file.Create(OutputGuard{}, name, OutputMode::kOwnName, held), 0);
      ASSERT_NE(file.Stream(), nullptr);
      ASSERT_EQ(std::fputs("new bytes", file.Stream()), 1);
      Put(c.during, name, outside);
      const int code = file.Finish();
      EXPECT_EQ(code == 0, c.placed) << code;
      if (c.placed) {
        EXPECT_TRUE(IsRegular(name));
        EXPECT_EQ(ReadFile(name), "new bytes");
      } else {
        EXPECT_TRUE(std::filesystem::is_directory(name));
      }
      EXPECT_EQ(ReadFile(outside), "keep");
      ExpectOnly(dir.path(), "m_0.jpx");
    }
  }
}

// Two files of one name written at once (two runs): the name holds one of them
// whole, and the one finished last.
TEST(OutputFile, TwoWritersOfOneName) {
  TempDir dir;
  const std::string name = dir.File("m.tbl");
  WriteFile(name, {'o', 'l', 'd'});
  OutputFile first;
  OutputFile second;
  ASSERT_EQ(first.Create(OutputGuard{}, name, OutputMode::kOwnName), 0);
  ASSERT_EQ(second.Create(OutputGuard{}, name, OutputMode::kOwnName), 0);
  std::fputs("first, longer", first.Stream());
  std::fputs("second", second.Stream());
  ASSERT_EQ(first.Finish(), 0);
  EXPECT_EQ(ReadFile(name), "first, longer");
  ASSERT_EQ(second.Finish(), 0);
  EXPECT_EQ(ReadFile(name), "second");
  ExpectOnly(dir.path(), "m.tbl");
}

}  // namespace
}  // namespace corvanta::test
