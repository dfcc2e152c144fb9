// Payload copies from the movie to a side file's descriptor, and the document's
// writes: from the block, file to file in the kernel, or through memory where the
// kernel refuses; short writes go on, failed ones end the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "io/cache_lines.h"
#include "io/file_calls.h"
#include "io/run_error.h"
#include "io/swf_input.h"
#include "xml/xml_fields.h"
#include "xml/xml_out.h"
#include "support/pipe_feed.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// What the stand-in calls were asked to do.
struct CallLog {
  int copyRange = 0;
  int sendFile = 0;
  int writes = 0;
};
CallLog gLog;

ssize_t CountedWrite(int fd, const void* data, std::size_t size) {
  ++gLog.writes;
  return ::write(fd, data, size);
}
// A write that takes at most 1000 bytes a call, as a signal or a full pipe may.
ssize_t ShortWrite(int fd, const void* data, std::size_t size) {
  ++gLog.writes;
  return ::write(fd, data, std::min<std::size_t>(size, 1000));
}
// The disk is full from the second write on.
ssize_t FullAfterOneWrite(int fd, const void* data, std::size_t size) {
  if (gLog.writes++ == 0) return ::write(fd, data, size);
  errno = ENOSPC;
  return -1;
}
ssize_t FailsOnceAfterOneWrite(int fd, const void* data, std::size_t size) {
  if (gLog.writes++ != 1) return ::write(fd, data, size);
  // Slow to fail, so that the next block is handed over while this one is written.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  errno = ENOSPC;
  return -1;
}
ssize_t CountedCopyRange(int in, int out, std::size_t size) {
  ++gLog.copyRange;
  return kSystemFileCalls.copyRange(in, out, size);
}
ssize_t CountedSendFile(int in, int out, std::size_t size) {
  ++gLog.sendFile;
  return kSystemFileCalls.sendFile(in, out, size);
}
// Kernel copies that move few bytes a call.
ssize_t ShortCopyRange(int in, int out, std::size_t size) {
  ++gLog.copyRange;
  return kSystemFileCalls.copyRange(in, out, std::min<std::size_t>(size, 5000));
}
ssize_t RefusedCopyRange(int, int, std::size_t) {
  ++gLog.copyRange;
  errno = EXDEV;  // the files lie on different file systems
  return -1;
}
ssize_t RefusedSendFile(int, int, std::size_t) {
  ++gLog.sendFile;
  errno = EINVAL;
  return -1;
}
ssize_t FailedCopyRange(int, int, std::size_t) {
  ++gLog.copyRange;
  errno = ENOSPC;
  return -1;
}

const FileCalls kCounted{::read, CountedWrite, CountedCopyRange, CountedSendFile};
const FileCalls kCopyRangeRefused{::read, CountedWrite, RefusedCopyRange, CountedSendFile};
const FileCalls kBothRefused{::read, CountedWrite, RefusedCopyRange, RefusedSendFile};
const FileCalls kShortCalls{::read, ShortWrite, ShortCopyRange, CountedSendFile};
const FileCalls kFullDisk{::read, CountedWrite, FailedCopyRange, CountedSendFile};

// Hands out a byte vector as a decompressor does.
struct VectorSource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t next = 0;
  static std::size_t Read(void* self, std::uint8_t* dest, std::size_t size) {
    auto& source = *static_cast<VectorSource*>(self);
    const std::size_t n = std::min(size, source.bytes->size() - source.next);
    std::copy_n(source.bytes->data() + source.next, n, dest);
    source.next += n;
    return n;
  }
};

std::vector<std::uint8_t> Numbered(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 509);
  return bytes;
}

std::string FileText(int fd) {
  std::string text;
  char chunk[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

constexpr std::size_t kBlock = static_cast<std::size_t>(kBlockSize);

// Wherever a payload starts and ends against the blocks, however the bytes get
// there, the side file holds exactly the movie's bytes of the payload that the
// file holds and that lie before the bound; the counters move by the full count
// and reading goes on with the byte after it.
TEST(CopyBytesToFile, EveryPathCopiesTheFilesBytesAndKeepsTheCounters) {
  struct Case {
    const char* name;
    std::size_t fileSize;
    std::size_t before;      // bytes read one by one before the payload
    std::uint32_t count;     // the payload's claimed length
    std::int64_t bound = -1;  // the tag's end, where one is set
  };
  const Case cases[] = {
      {"inside one block", 10000, 5, 4095},
      {"across one block boundary", 600000, 77, 300000},
      {"over two boundaries, a long rest past the block", 900000, 1000, 700000},
      {"ending exactly at the block's end", 600000, 100, static_cast<std::uint32_t>(kBlock - 100)},
      {"starting exactly at a block's start", 900000, kBlock, 300000},
      {"claiming more than the file holds", 300000, 3, 500000},
      {"claiming more, past a block boundary", 700000, 3, 0x7FFFFF00u},
      {"the file ends on the payload's last byte", 400003, 3, 400000},
      {"the bound inside the payload", 900000, 10, 500000, 400010},
      {"the bound at the payload's start", 900000, 10, 500000, 10},
  };
  struct Mode {
    const char* name;
    const FileCalls* calls;
    bool filtered = false;
    bool piped = false;
    bool inPlace = false;  // a regular file's blocks read in place, none ahead
  };
  const Mode modes[] = {
      {"plain file", &kCounted},
      {"plain file, read in place", &kCounted, false, false, true},
      {"copy_file_range refused", &kCopyRangeRefused},
      {"both kernel copies refused", &kBothRefused},
      {"short writes and short kernel copies", &kShortCalls},
      {"through a filter", &kCounted, true},
      {"through a pipe", &kCounted, false, true},
  };
  for (const Mode& mode : modes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + mode.name);
      const std::vector<std::uint8_t> bytes = Numbered(c.fileSize);
      TestRun run(bytes);
      SwfInput& in = run.cx.in;
      in.calls = mode.calls;
      in.noReadAhead = mode.inPlace;
      VectorSource source{&bytes};
      if (mode.filtered) in.source = ByteSource{VectorSource::Read, &source};
      std::unique_ptr<PipeFeed> feed;
      if (mode.piped) {
        feed = std::make_unique<PipeFeed>(bytes);
        in.file = feed->file;
      }
      for (std::size_t i = 0; i < c.before; ++i) ASSERT_EQ(ReadUI8(in), bytes[i]);
      const bool readAhead = !mode.filtered && !mode.piped && !mode.inPlace;
      if (c.before > 0) {
        EXPECT_EQ(in.ahead != nullptr, readAhead);
      }
      if (c.bound >= 0) SetBound(in, static_cast<std::int32_t>(c.bound));
      std::FILE* out = std::tmpfile();
      ASSERT_NE(out, nullptr);
      gLog = {};
      const CopyResult result = CopyBytesToFile(in, c.count, fileno(out));
      const std::size_t end = c.before + c.count;
      std::size_t realEnd = std::min(end, c.fileSize);
      if (c.bound >= 0) realEnd = std::min(realEnd, static_cast<std::size_t>(c.bound));
      EXPECT_EQ(result.error, 0);
      EXPECT_EQ(result.copied, realEnd - c.before);
      EXPECT_TRUE(FileText(fileno(out)) == std::string(bytes.begin() + static_cast<std::ptrdiff_t>(c.before),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(realEnd)));
      std::fclose(out);
      EXPECT_EQ(in.filePos, static_cast<std::int32_t>(end));
      EXPECT_EQ(in.bytesLeft, static_cast<std::int32_t>(c.fileSize) - static_cast<std::int32_t>(end));
      if (c.bound >= 0) {
        ClearBound(in);
        ASSERT_EQ(in.filePos, c.bound);
        EXPECT_EQ(ReadUI8(in), bytes[static_cast<std::size_t>(c.bound)]);
        continue;
      }
      EXPECT_EQ(AtPhysicalEnd(in), end >= c.fileSize);
      EXPECT_EQ(ReadUI8(in), end < c.fileSize ? bytes[end] : 0);
      if (end + 1 < c.fileSize) {
        EXPECT_EQ(ReadUI8(in), bytes[end + 1]);
      }
      // A long rest past the block (and the block read ahead) went file to file
      // where the kernel could.
      const std::size_t inMemory = readAhead ? 2 * kBlock : kBlock;
      const bool longRest =
          c.before + c.count > inMemory + kKernelCopyMinimum && c.fileSize > inMemory + kKernelCopyMinimum;
      if (mode.calls == &kCounted && !mode.filtered && !mode.piped && longRest) {
        EXPECT_GT(gLog.copyRange, 0);
      }
      if (mode.filtered || mode.piped) {
        EXPECT_EQ(gLog.copyRange + gLog.sendFile, 0);
      }
      if (mode.calls == &kCopyRangeRefused && longRest) {
        EXPECT_EQ(gLog.copyRange, 1);  // refused once, never asked again
        EXPECT_GT(gLog.sendFile, 0);
      }
    }
  }
}

// A kernel copy that fails for another reason than a refusal (a full disk) is a
// write error, not a reason to go through memory.
TEST(CopyBytesToFile, AFailedKernelCopyIsAWriteError) {
  const std::vector<std::uint8_t> bytes = Numbered(800000);
  TestRun run(bytes);
  run.cx.in.calls = &kFullDisk;
  std::FILE* out = std::tmpfile();
  gLog = {};
  const CopyResult result = CopyBytesToFile(run.cx.in, 700000, fileno(out));
  std::fclose(out);
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(gLog.copyRange, 1);
  EXPECT_EQ(gLog.sendFile, 0);
}

// Written blocks leave the writing thread's caches (where the processor has the
// flush): the document is byte for byte the one written without it, and an
// evicted range keeps its contents.
TEST(XmlOut, EvictedBlocksWriteTheSameDocument) {
  std::string expected;
  for (std::uint32_t i = 0; expected.size() < 5 * kXmlBufferSize; ++i) {
    expected += "<ShowFrame pos=\"" + std::to_string(i * 7919u) + "\" />\r\n";
  }
  for (const bool evict : {true, false}) {
    SCOPED_TRACE(evict ? "evicted" : "kept");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    XmlOut xml;
    xml.file = file;
    xml.evictBlocks = evict;
    for (std::uint32_t i = 0; xml.written + xml.used < expected.size(); ++i) {
      PutUnsignedFieldLine(xml, "<ShowFrame pos=\"", i * 7919u, "\" />");
    }
    Flush(xml);
    EXPECT_EQ(FileText(fileno(file)), expected);
    std::fclose(file);
  }
  if (!CanEvictFromCaches()) std::puts("this processor has no CLFLUSHOPT: both runs kept their blocks");
  std::vector<char> bytes(3 * kCacheLineSize + 5);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  const std::vector<char> copy = bytes;
  EvictFromCaches(bytes.data() + 3, bytes.size() - 3);  // neither end on a line boundary
  EXPECT_EQ(bytes, copy);
}

// The document leaves in blocks of the buffer's size, one write each; a short
// write goes on with the rest, a failed one is the run-time error of the run.
TEST(XmlOut, DocumentWritesAreWholeBlocksAndShortOnesGoOn) {
  const std::string line = "<ShowFrame pos=\"123456\" size=\"0\" />\r\n";
  const std::size_t lines = 3 * kXmlBufferSize / line.size();
  const std::size_t perBlock = kXmlBufferSize / line.size() * line.size();  // a block holds whole lines
  const int blocks = static_cast<int>((lines * line.size() + perBlock - 1) / perBlock);
  struct Case {
    const char* name;
    const FileCalls* calls;
    int writes;  // expected number of write calls, 0 for more than one per block
  };
  const FileCalls whole{::read, CountedWrite, CountedCopyRange, CountedSendFile};
  const FileCalls shortOnes{::read, ShortWrite, CountedCopyRange, CountedSendFile};
  const Case cases[] = {
      {"one write per block", &whole, blocks},
      {"short writes", &shortOnes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = std::tmpfile();
    XmlOut xml;
    xml.file = file;
    xml.calls = c.calls;
    gLog = {};
    for (std::size_t i = 0; i < lines; ++i) Put(xml, line);
    Flush(xml);
    if (c.writes > 0) {
      EXPECT_EQ(gLog.writes, c.writes);
    } else {
      EXPECT_GT(gLog.writes, blocks);
    }
    const std::string text = FileText(fileno(file));
    EXPECT_EQ(text.size(), lines * line.size());
    EXPECT_EQ(xml.written, lines * line.size());
    bool same = true;
    for (std::size_t i = 0; i < lines && same; ++i) same = text.compare(i * line.size(), line.size(), line) == 0;
    EXPECT_TRUE(same);
    std::fclose(file);
  }

  // A failed write ends the document there: no block handed over after it is
  // written, even where a later write would succeed.
  const FileCalls full{::read, FullAfterOneWrite, CountedCopyRange, CountedSendFile};
  const FileCalls failsOnce{::read, FailsOnceAfterOneWrite, CountedCopyRange, CountedSendFile};
  for (const FileCalls* calls : {&full, &failsOnce}) {
    std::FILE* file = std::tmpfile();
    XmlOut xml;
    xml.file = file;
    xml.calls = calls;
    gLog = {};
    try {
      for (std::size_t i = 0; i < lines; ++i) Put(xml, line);
      Flush(xml);
      ADD_FAILURE() << "no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, ENOSPC);
      EXPECT_EQ(error.what, std::string("write error on the XML output: ") + std::strerror(ENOSPC));
    }
    EXPECT_EQ(FileText(fileno(file)).size(), perBlock);  // the first block
    std::fclose(file);
  }
}

}  // namespace
}  // namespace corvanta::test
