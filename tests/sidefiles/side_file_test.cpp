#include "sidefiles/side_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "io/run_error.h"
#include "sidefiles/payload.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

FileId IdOfName(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return FileId{};
  return FileId{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

TEST(SideFileNames, CountersAreWideAndNeverCut) {
  EXPECT_EQ(BitmapFileName("movie", 0), "movie_0.jpx");
  EXPECT_EQ(BitmapFileName("dir/movie", 256), "dir/movie_256.jpx");
  EXPECT_EQ(BitmapFileName("m", 4294967295u), "m_4294967295.jpx");
  EXPECT_EQ(TablesFileName("movie", 0), "movie.tbl");
  EXPECT_EQ(TablesFileName("movie", 1), "movie_1.tbl");
  EXPECT_EQ(SoundFileName("movie", 10000, ".wav"), "movie_10000.wav");
  EXPECT_EQ(SoundFileName("clip.wav", 3, ".snd"), "clip.wav_3.snd");
  const std::string longBase(200, 'b');
  EXPECT_EQ(BitmapFileName(longBase, 12), longBase + "_12.jpx");
  EXPECT_EQ(BinaryFileName("movie", 0), "movie_0.bin");
  EXPECT_EQ(BinaryFileName("m", 4294967295u), "m_4294967295.bin");
  EXPECT_EQ(VideoFileName("dir/movie", 7), "dir/movie_v7.flv");
  EXPECT_EQ(VideoFileName("m", 65535), "m_v65535.flv");
}

TEST(SideFileNames, OnlyANameEndingInWavGetsTheHeader) {
  EXPECT_TRUE(IsWavName("movie_0.wav"));
  EXPECT_TRUE(IsWavName(".wav"));
  for (const char* name : {"clip.wav_0.jpx", "clip.wav.tbl", "clip.wav_0.snd", "movie_0.WAV", "wav", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsWavName(name));
  }
}

// Mono, 8 bits, 5512 Hz, 1000 payload bytes: a file of 1044 bytes.
TEST(SaveSideFile, MonoEightBitWavOfAThousandBytes) {
  TempDir dir;
  const SwfBytes payload = Pattern(1000);
  TestRun run(SwfBytes().Append(payload).Raw({0xAA, 0xBB}));
  run.cx.soundChannels = 1;
  run.cx.soundBits = 8;
  run.cx.soundRate = 5512;
  SaveSideFile(run.cx, dir.File("m_0.wav"), 1000);
  const std::string file = ReadFile(dir.File("m_0.wav"));
  ASSERT_EQ(file.size(), 1044u);
  EXPECT_TRUE(HasWavTags(file));
  EXPECT_EQ(ReadWavFields(file), (WavFields{1036, 16, 1, 1, 5512, 5512, 1, 8, 1000}));
  EXPECT_EQ(file.substr(44), Text(payload));
  EXPECT_EQ(run.cx.in.filePos, 1000);
  EXPECT_EQ(run.cx.in.bytesLeft, 2);
  EXPECT_EQ(ReadUI8(run.cx.in), 0xAA);  // the copy stopped exactly after its count
  EXPECT_EQ(run.ConsoleOut(), "");
}

TEST(SaveSideFile, StereoSixteenBitHeader) {
  TempDir dir;
  TestRun run(Pattern(8));
  run.cx.soundChannels = 2;
  run.cx.soundBits = 16;
  run.cx.soundRate = 44100;
  SaveSideFile(run.cx, dir.File("s.wav"), 8);
  EXPECT_EQ(ReadWavFields(ReadFile(dir.File("s.wav"))), (WavFields{44, 16, 1, 2, 44100, 176400, 4, 16, 8}));
}

// A count of zero or less consumes nothing and leaves a header-only or empty file.
TEST(SaveSideFile, CountOfZeroOrLess) {
  for (std::int32_t count : {0, -2, -2147483647 - 1}) {
    for (const char* name : {"e_0.wav", "e_0.snd", "e_0.jpx", "e.tbl"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
      TempDir dir;
      TestRun run(Pattern(4));
      run.cx.soundChannels = 1;
      run.cx.soundBits = 16;
      run.cx.soundRate = 11025;
      SaveSideFile(run.cx, dir.File(name), count);
      ASSERT_TRUE(FileExists(dir.File(name)));
      const std::string file = ReadFile(dir.File(name));
      if (IsWavName(name)) {
        ASSERT_EQ(file.size(), 44u);
        EXPECT_EQ(LE32(file, 4), 36u);
        EXPECT_EQ(LE32(file, 40), 0u);
      } else {
        EXPECT_EQ(file, "");
      }
      EXPECT_EQ(run.cx.in.filePos, 0);
      EXPECT_EQ(run.cx.in.bytesLeft, 4);
    }
  }
}

TEST(SaveSideFile, AnExistingFileIsReplaced) {
  TempDir dir;
  WriteFile(dir.File("r_0.jpx"), std::vector<std::uint8_t>(500, 0x55));
  TestRun run(Pattern(3));
  SaveSideFile(run.cx, dir.File("r_0.jpx"), 3);
  EXPECT_EQ(ReadFile(dir.File("r_0.jpx")), Text(Pattern(3)));
}

// The movie ends inside the payload: the counters move by the full count, the file
// holds only the bytes the movie holds, and the WAV header says how many. A 2 GB
// claim on a short movie costs no time.
TEST(SaveSideFile, PayloadRunningPastTheEndOfTheMovie) {
  struct Case {
    const char* name;
    std::size_t held;      // payload bytes the movie holds
    std::int32_t claimed;  // count handed to SaveSideFile
  };
  const Case cases[] = {
      {"within the first record", 30, 2147483647},
      {"across records", 300, 1007},
      {"one byte short", 256, 257},
      {"nothing held", 0, 100},
  };
  for (const Case& c : cases) {
    for (const char* name : {"t_0.wav", "t_0.snd"}) {
      SCOPED_TRACE(std::string(c.name) + " " + name);
      TempDir dir;
      const SwfBytes payload = Pattern(c.held, 9);
      TestRun run(payload);
      run.cx.soundChannels = 2;
      run.cx.soundBits = 8;
      run.cx.soundRate = 22050;
      const auto start = std::chrono::steady_clock::now();
      SaveSideFile(run.cx, dir.File(name), c.claimed);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      EXPECT_EQ(run.cx.in.filePos, c.claimed);
      EXPECT_EQ(run.cx.in.bytesLeft,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(c.held) - static_cast<std::uint32_t>(c.claimed)));
      const std::string file = ReadFile(dir.File(name));
      if (IsWavName(name)) {
        ASSERT_EQ(file.size(), 44 + c.held);
        EXPECT_EQ(ReadWavFields(file),
                  (WavFields{static_cast<std::uint32_t>(c.held + 36), 16, 1, 2, 22050, 44100, 2, 8,
                             static_cast<std::uint32_t>(c.held)}));
        EXPECT_EQ(file.substr(44), Text(payload));
      } else {
        EXPECT_EQ(file, Text(payload));
      }
    }
  }
}

// A directory where the file should go makes the create fail, even as root.
TEST(SaveSideFile, CreateFailureIsReportedAndConsumesNothing) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("d_0.wav").c_str(), 0755), 0);
  TestRun run(Pattern(10));
  run.cx.soundChannels = 1;
  run.cx.soundBits = 8;
  run.cx.soundRate = 5512;
  SaveSideFile(run.cx, dir.File("d_0.wav"), 10);
  EXPECT_EQ(run.ConsoleOut(), "IOResult = 21, Unable to save binary data \"" + dir.File("d_0.wav") + "\"\r\n");
  EXPECT_EQ(run.cx.in.filePos, 0);
  EXPECT_EQ(run.cx.in.bytesLeft, 10);

  SaveSideFile(run.cx, dir.File("no/such/dir_0.jpx"), 10);
  EXPECT_NE(run.ConsoleOut().find("IOResult = 2, Unable to save binary data \"" + dir.File("no/such/dir_0.jpx") +
                                  "\"\r\n"),
            std::string::npos);
  EXPECT_EQ(run.cx.in.filePos, 0);
}

// A side-file name that is the movie or the document, under whatever spelling, is
// refused before anything is opened, so neither is truncated.
TEST(SaveSideFile, NeverReplacesTheMovieOrTheDocument) {
  TempDir dir;
  const std::vector<std::uint8_t> movie(40, 0x11);
  const std::vector<std::uint8_t> document(20, 0x22);
  WriteFile(dir.File("b.xml.swf"), movie);
  WriteFile(dir.File("b.xml_0.jpx"), document);
  ASSERT_EQ(symlink("b.xml.swf", dir.File("b.xml_1.jpx").c_str()), 0);
  ASSERT_EQ(link(dir.File("b.xml_0.jpx").c_str(), dir.File("b.xml.tbl").c_str()), 0);
  TestRun run(Pattern(5));
  run.cx.inputId = IdOfName(dir.File("b.xml.swf"));
  run.cx.outputId = IdOfName(dir.File("b.xml_0.jpx"));
  for (const char* name : {"b.xml.swf", "b.xml_0.jpx", "b.xml_1.jpx", "b.xml.tbl"}) {
    SaveSideFile(run.cx, dir.File(name), 5);
  }
  EXPECT_EQ(run.ConsoleOut(),
            Lines({"IOResult = 17, Unable to save binary data \"" + dir.File("b.xml.swf") + "\"",
                   "IOResult = 17, Unable to save binary data \"" + dir.File("b.xml_0.jpx") + "\"",
                   "IOResult = 17, Unable to save binary data \"" + dir.File("b.xml_1.jpx") + "\"",
                   "IOResult = 17, Unable to save binary data \"" + dir.File("b.xml.tbl") + "\""}));
  EXPECT_EQ(ReadFile(dir.File("b.xml.swf")), std::string(movie.begin(), movie.end()));
  EXPECT_EQ(ReadFile(dir.File("b.xml_0.jpx")), std::string(document.begin(), document.end()));
  EXPECT_EQ(run.cx.in.filePos, 0);
}

// A side file written a piece at a time: refused as SaveSideFile refuses the movie
// and a name that cannot be created; closed and opened again, it is appended to.
TEST(OpenSideFile, RefusalsAndAppending) {
  TempDir dir;
  const std::vector<std::uint8_t> movie(8, 0x11);
  WriteFile(dir.File("m.swf"), movie);
  TestRun run(Pattern(6));
  run.cx.inputId = IdOfName(dir.File("m.swf"));
  OutputFile refused;
  EXPECT_FALSE(OpenSideFile(run.cx, dir.File("m.swf"), refused));
  EXPECT_FALSE(OpenSideFile(run.cx, dir.File("no/such/m_v1.flv"), refused));
  EXPECT_EQ(run.ConsoleOut(), Lines({"IOResult = 17, Unable to save binary data \"" + dir.File("m.swf") + "\"",
                                     "IOResult = 2, Unable to save binary data \"" + dir.File("no/such/m_v1.flv") +
                                         "\""}));
  EXPECT_EQ(ReadFile(dir.File("m.swf")), std::string(movie.begin(), movie.end()));

  const std::string name = dir.File("m_v1.flv");
  OutputFile file;
  ASSERT_TRUE(OpenSideFile(run.cx, name, file));
  const std::uint8_t head[] = {'F', 'L', 'V'};
  WriteSideFile(run.cx.outputBudget, file.Stream(), name, head, sizeof head);
  EXPECT_EQ(CopyToSideFile(run.cx, file, 2), 2u);
  SuspendSideFile(file);
  ASSERT_TRUE(ResumeSideFile(run.cx, file));
  EXPECT_EQ(CopyToSideFile(run.cx, file, 10), 4u);  // the movie holds 4 more bytes
  CloseSideFile(file);
  EXPECT_EQ(ReadFile(name), "FLV" + Text(Pattern(6)));
  EXPECT_EQ(run.cx.in.filePos, 12);
}

ssize_t FullDiskWrite(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

const FileCalls kFullDisk{::read, FullDiskWrite, kSystemFileCalls.copyRange, kSystemFileCalls.sendFile};

// A full disk ends the run with a run-time error instead of a short file, and
// leaves no file under the side file's name.
TEST(SaveSideFile, WriteFailureIsARunTimeError) {
  TempDir dir;
  for (const char* name : {"f_0.jpx", "f_0.wav"}) {
    SCOPED_TRACE(name);
    TestRun run(Pattern(100));
    run.cx.in.calls = &kFullDisk;
    run.cx.soundChannels = 1;
    run.cx.soundBits = 8;
    run.cx.soundRate = 5512;
    try {
      SaveSideFile(run.cx, dir.File(name), 100);
      ADD_FAILURE() << "no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, ENOSPC);
      EXPECT_NE(error.what.find(dir.File(name)), std::string::npos) << error.what;
    }
    EXPECT_FALSE(FileExists(dir.File(name)));
  }
}

}  // namespace
}  // namespace corvanta::test

namespace corvanta::test {
namespace {

// The next link of a payload's chain takes exactly the bytes its side file
// gets, in order, whatever the blocks cut: a payload inside one block, one across
// several blocks, and one that runs past the end of the movie (only the bytes
// the movie holds). The WAV header is the side file's alone.
TEST(SaveSideFile, TheNextLinkTakesTheSideFilesBytes) {
  struct Case {
    const char* name;
    std::size_t held;
    std::int32_t claimed;
  };
  const Case cases[] = {
      {"p_0.jpx", 100, 100},
      {"p_0.jpx", 3 * static_cast<std::size_t>(kBlockSize) + 17, 3 * kBlockSize + 17},
      {"p_0.wav", 5000, 70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " of " + std::to_string(c.claimed));
    TempDir dir;
    const SwfBytes payload = Pattern(c.held, 3);
    TestRun run(SwfBytes().Append(payload));
    run.cx.soundChannels = 1;
    run.cx.soundBits = 8;
    run.cx.soundRate = 5512;
    std::string taken;
    const PayloadSink sink{[](void* to, const std::uint8_t* data, std::size_t size) {
                             static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), size);
                           },
                           &taken};
    ASSERT_TRUE(SaveSideFile(run.cx, dir.File(c.name), c.claimed, sink));
    std::string file = ReadFile(dir.File(c.name));
    if (IsWavName(c.name)) file.erase(0, kWavHeaderSize);
    EXPECT_EQ(file, Text(payload));
    EXPECT_EQ(taken, file);
    EXPECT_EQ(run.cx.in.filePos, c.claimed);
  }
}

}  // namespace
}  // namespace corvanta::test
