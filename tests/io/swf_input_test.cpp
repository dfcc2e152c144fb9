#include "io/swf_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "context/primitives.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

TEST(SwfInput, IntegersAreLittleEndian) {
  TestRun run(SwfBytes().Raw({0x02, 0x01, 0x01, 0x02, 0x00, 0x00}));
  EXPECT_EQ(ReadUI16(run.cx.in), 258);
  EXPECT_EQ(ReadUI32(run.cx.in), 513u);
  EXPECT_EQ(run.cx.in.filePos, 6);
  EXPECT_EQ(run.cx.in.bytesLeft, 0);
}

// The bit reader: one table of byte runs, widths and what each read leaves behind.
TEST(SwfInput, ReadBitsCases) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint8_t width;
    std::uint16_t value;
    std::int32_t filePos;
    std::uint8_t bitsLeft;
    std::uint8_t bitBuffer;
  };
  const Case cases[] = {
      {"five bits of 78", {0x78}, 5, 15, 1, 3, 0},
      {"twenty bits keep the low sixteen", {0xAB, 0xCD, 0xEF}, 20, 0xBCDE, 3, 4, 15},
      {"zero bits on an empty buffer read nothing", {0xA5}, 0, 0, 0, 0, 0},
      {"sixteen bits", {0xFF, 0xFF}, 16, 0xFFFF, 2, 0, 0},
      {"nine bits", {0xCE, 0x80}, 9, 0x19D, 2, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(c.bytes);
    ResetBits(run.cx.in);
    EXPECT_EQ(ReadBits(run.cx.in, c.width), c.value);
    EXPECT_EQ(run.cx.in.filePos, c.filePos);
    EXPECT_EQ(run.cx.in.bitsLeft, c.bitsLeft);
    EXPECT_EQ(run.cx.in.bitBuffer, c.bitBuffer);
  }
}

// Fields of every width from 1 to 31 bits, one after the other over three blocks:
// each is the same pattern as a plain MSB-first reading of the bytes gives, where
// the block holds the field's bytes and where the field crosses into the next block.
TEST(SwfInput, BitFieldsOverBlockBoundariesReadAsTheBytesSay) {
  const std::size_t size = 2 * static_cast<std::size_t>(kBlockSize) + 1000;
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + i / 7);
  TestRun run(bytes);
  SwfInput& in = run.cx.in;
  ResetBits(in);
  std::uint64_t bit = 0;  // the next bit of the movie
  for (std::uint8_t width = 1; bit + 31 < 8 * static_cast<std::uint64_t>(size); width = static_cast<std::uint8_t>(width % 31 + 1)) {
    std::uint32_t expected = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      expected = expected << 1 | ((bytes[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1u);
    }
    ASSERT_EQ(ReadBits(in, width), static_cast<std::uint16_t>(expected)) << "width " << int(width) << " at bit " << bit;
    ASSERT_EQ(in.filePos, static_cast<std::int32_t>((bit + 7) / 8));
  }
}

// A record read from the block's window gives the fields, position and unread
// bits a run of ReadBits gives, from every bit of a byte, up to the block's end;
// a record that runs past the block's end or the bound is refused untouched.
TEST(SwfInput, BlockBitsReadWhatReadBitsReads) {
  const std::size_t size = static_cast<std::size_t>(kBlockSize) + 100;
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + i / 7);
  const std::uint8_t widths[] = {1, 5, 17, 0, 3, 31, 16, 8};  // 81 bits
  const std::int32_t block = kBlockSize;
  for (const std::int32_t bound : {0, 30, block - 5}) {
    for (std::int32_t start : {0, 13, block - 16, block - 12, block - 11}) {
      for (std::uint8_t before = 0; before < 8; ++before) {
        SCOPED_TRACE("start " + std::to_string(start) + ", " + std::to_string(before) + " bits before, bound " +
                     std::to_string(bound));
        const auto setUp = [&](TestRun& r) {
          SkipBytes(r.cx.in, static_cast<std::uint32_t>(start));
          if (bound != 0) SetBound(r.cx.in, bound);
          ResetBits(r.cx.in);
          ReadBits(r.cx.in, before);
        };
        TestRun reference(bytes);
        setUp(reference);
        std::vector<std::uint32_t> expected;
        for (const std::uint8_t w : widths) expected.push_back(ReadBitsWide(reference.cx.in, w));
        TestRun window(bytes);
        setUp(window);
        SwfInput& in = window.cx.in;
        const std::int32_t filePos = in.filePos;
        BlockBits bits;
        if (!BeginBlockBits(in, 11, bits)) continue;  // the block does not hold it: ReadBits's turn
        std::vector<std::uint32_t> got;
        for (const std::uint8_t w : widths) got.push_back(TakeBits(bits, w));
        if (!EndBlockBits(in, bits)) {
          EXPECT_EQ(in.filePos, filePos);  // refused: nothing consumed
          EXPECT_GT(reference.cx.in.filePos, bound != 0 ? bound - 1 : block - 1);
          continue;
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(in.filePos, reference.cx.in.filePos);
        EXPECT_EQ(ReadBits(in, 7), ReadBits(reference.cx.in, 7));
        EXPECT_EQ(ReadUI8(in), ReadUI8(reference.cx.in));
      }
    }
  }
}

// Wide fields of every width from 0 to 32 bits over block boundaries: the whole
// pattern, and the reader where the fields end.
TEST(SwfInput, WideBitFieldsOverBlockBoundariesReadAsTheBytesSay) {
  const std::size_t size = 2 * static_cast<std::size_t>(kBlockSize) + 1000;
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + i / 7);
  TestRun run(bytes);
  SwfInput& in = run.cx.in;
  ResetBits(in);
  std::uint64_t bit = 0;
  for (std::uint8_t width = 0; bit + 32 < 8 * static_cast<std::uint64_t>(size); width = static_cast<std::uint8_t>((width + 1) % 33)) {
    std::uint32_t expected = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      expected = expected << 1 | ((bytes[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1u);
    }
    ASSERT_EQ(ReadBitsWide(in, width), expected) << "width " << int(width) << " at bit " << bit;
    ASSERT_EQ(in.filePos, static_cast<std::int32_t>((bit + 7) / 8));
    ASSERT_EQ(in.bitsLeft, static_cast<std::uint8_t>((8 - bit % 8) % 8));
  }
}

// A reset drops the bits left of the last byte: a field read after it starts on
// the next byte and holds none of them.
TEST(SwfInput, AFieldAfterAResetHoldsNoneOfTheOldBits) {
  TestRun run(SwfBytes().Raw({0xFF, 0x00, 0x80, 0x00, 0x01}));
  SwfInput& in = run.cx.in;
  ResetBits(in);
  EXPECT_EQ(ReadBits(in, 3), 7);
  ResetBits(in);
  EXPECT_EQ(ReadBits(in, 9), 1);
  ResetBits(in);
  EXPECT_EQ(ReadBits(in, 16), 1);
}

TEST(SwfInput, ZeroBitsWithBitsLeftChangeNothingAndByteReadsSkipTheBitBuffer) {
  TestRun run(SwfBytes().Raw({0xF0, 0x42}));
  SwfInput& in = run.cx.in;
  ResetBits(in);
  EXPECT_EQ(ReadBits(in, 2), 3);
  EXPECT_EQ(ReadBits(in, 0), 0);
  EXPECT_EQ(in.filePos, 1);
  EXPECT_EQ(in.bitsLeft, 6);
  EXPECT_EQ(ReadUI8(in), 0x42);  // the byte after the one held in the bit buffer
  EXPECT_EQ(ReadBits(in, 2), 3);  // the buffer's bits are still there without ResetBits
}

TEST(SwfInput, RefillsAcrossRecordsAndHandsOutZerosPastTheEnd) {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  TestRun run(bytes);
  SwfInput& in = run.cx.in;
  for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(ReadUI8(in), bytes[i]) << i;
  for (int i = 0; i < 500; ++i) ASSERT_EQ(ReadUI8(in), 0) << i;
  EXPECT_EQ(in.filePos, 800);
  EXPECT_EQ(in.bytesLeft, -500);
}

// Hands out a byte vector as a filter does.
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

// Long payload runs stream out of the block buffer a record at a time, from a plain
// file or through a filter. Wherever the run starts and ends, the sink gets exactly
// the file's bytes, the counters move by the count, and the next byte read is the
// one after the run (0 past the end of the file).
TEST(SwfInput, LongRunsKeepEveryByteAndTheCounters) {
  struct Case {
    const char* name;
    std::size_t fileSize;
    std::size_t before;   // bytes read one by one before the run
    std::uint32_t count;  // bytes the run consumes
  };
  const Case cases[] = {
      {"from the start of the file", 10000, 0, 4095},
      {"from the middle of a block", 300000, 77, 200000},
      {"from the end of a block", 300000, 128, 65536 * 2 + 5},
      {"from the start of a later block", 300000, 256, 100000},
      {"a tail shorter than a block", 300000, 1, 4096 + 127},
      {"the file ends inside the run", 70000, 3, 100000},
      {"the file ends on the run's last byte", 70003, 3, 70000},
  };
  for (const bool filtered : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (filtered ? ", filtered" : ", plain file"));
      std::vector<std::uint8_t> bytes(c.fileSize);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 512);
      TestRun run(bytes);
      SwfInput& in = run.cx.in;
      VectorSource source{&bytes};
      if (filtered) in.source = ByteSource{VectorSource::Read, &source};
      for (std::size_t i = 0; i < c.before; ++i) ASSERT_EQ(ReadUI8(in), bytes[i]);
      std::vector<std::uint8_t> copied;
      const std::uint32_t real = ConsumeBytes(in, c.count, [&](const std::uint8_t* p, std::size_t n) {
        copied.insert(copied.end(), p, p + n);
      });
      const std::size_t end = c.before + c.count;
      const std::size_t realEnd = std::min(end, c.fileSize);
      EXPECT_EQ(real, realEnd - c.before);
      EXPECT_EQ(copied, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(c.before),
                                                  bytes.begin() + static_cast<std::ptrdiff_t>(realEnd)));
      EXPECT_EQ(in.filePos, static_cast<std::int32_t>(end));
      EXPECT_EQ(in.bytesLeft, static_cast<std::int32_t>(c.fileSize) - static_cast<std::int32_t>(end));
      EXPECT_EQ(AtPhysicalEnd(in), end >= c.fileSize);
      EXPECT_EQ(ReadUI8(in), end < c.fileSize ? bytes[end] : 0);
      if (end + 1 < c.fileSize) {
        EXPECT_EQ(ReadUI8(in), bytes[end + 1]);
      }
    }
  }
}

TEST(SwfInput, ConsumeBytesCopiesOnlyRealBytesAndJumpsPastTheEnd) {
  std::vector<std::uint8_t> bytes(200);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  TestRun run(bytes);
  SwfInput& in = run.cx.in;
  EXPECT_EQ(ReadUI8(in), 0);
  EXPECT_FALSE(AtPhysicalEnd(in));
  std::vector<std::uint8_t> copied;
  const std::uint32_t real = ConsumeBytes(in, 0x7FFFFF00u, [&](const std::uint8_t* p, std::size_t n) {
    copied.insert(copied.end(), p, p + n);
  });
  EXPECT_EQ(real, 199u);
  ASSERT_EQ(copied.size(), 199u);
  EXPECT_EQ(copied.back(), 199);
  EXPECT_EQ(in.filePos, static_cast<std::int32_t>(0x7FFFFF01));
  EXPECT_TRUE(AtPhysicalEnd(in));
  EXPECT_EQ(ReadUI8(in), 0);
}

TEST(Primitives, EchoStringCopiesBytesAndCountsTheTerminator) {
  TestRun run(SwfBytes().Raw({0x61, 0x62, 0x00, 0x00}));
  EXPECT_EQ(EchoString(run.cx), 3);
  EXPECT_EQ(EchoString(run.cx), 1);
  EXPECT_EQ(run.Xml(), "ab");
}

// A string copied in one piece where the block holds it gives what the byte
// route gives: the same text, count, position and next byte, wherever the string
// lies against the block's end and the tag's bound, in both modes.
TEST(Primitives, StringFieldsWriteWhatEchoStringWrites) {
  const std::size_t block = static_cast<std::size_t>(kBlockSize);
  struct Case {
    const char* name;
    std::size_t start;  // offset of the string's first byte
    std::size_t length;
    std::size_t bound;  // offset of the tag's end, 0 for none
  };
  const Case cases[] = {
      {"inside the block", 100, 10, 0},
      {"terminator on the block's last byte", block - 11, 10, 0},
      {"terminator the next block's first byte", block - 10, 10, 0},
      {"across the block's end", block - 5, 10, 0},
      {"longer than one piece", 0, kBlockStringLimit + 10, 0},
      {"empty", 7, 0, 0},
      {"cut by the bound", 100, 10, 105},
      {"bound just past the terminator", 100, 10, 111},
      {"plain bytes only, inside the block", 100, 11, 0},
      {"plain bytes only, terminator on the block's last byte", block - 12, 11, 0},
      {"plain bytes only, across the block's end", block - 5, 11, 0},
      {"plain bytes only, cut by the bound", 100, 11, 105},
      {"plain bytes only, 33 of them", 64, 33, 0},
  };
  for (const Case& c : cases) {
    for (const bool wellFormed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wellFormed ? ", well-formed" : ""));
      std::vector<std::uint8_t> bytes(c.start, 'x');
      // A markup character in strings of even length: escaped in well-formed mode.
      for (std::size_t i = 0; i < c.length; ++i) {
        bytes.push_back(i == 3 && c.length % 2 == 0 ? '&' : static_cast<std::uint8_t>('a' + i % 26));
      }
      bytes.push_back(0);
      bytes.push_back(0x5A);
      struct Outcome {
        std::string xml;
        std::int16_t consumed;
        std::int32_t filePos;
        std::uint8_t next;
      };
      const auto run = [&](bool onePiece) {
        TestRun r(bytes);
        r.cx.wellFormed = wellFormed;
        SkipBytes(r.cx.in, static_cast<std::uint32_t>(c.start));
        if (c.bound != 0) SetBound(r.cx.in, static_cast<std::int32_t>(c.bound));
        Outcome o{};
        if (onePiece) {
          o.consumed = PutStringField(r.cx, "<a v=\"", "\" />");
        } else {
          Put(r.cx.xml, "<a v=\"");
          o.consumed = EchoString(r.cx);
          Put(r.cx.xml, "\" />");
        }
        o.filePos = r.cx.in.filePos;
        o.next = ReadUI8(r.cx.in);
        o.xml = r.Xml();
        return o;
      };
      const Outcome fast = run(true);
      const Outcome reference = run(false);
      EXPECT_EQ(fast.xml, reference.xml);
      EXPECT_EQ(fast.consumed, reference.consumed);
      EXPECT_EQ(fast.filePos, reference.filePos);
      EXPECT_EQ(fast.next, reference.next);
    }
  }
}

TEST(Primitives, Colours) {
  TestRun run(SwfBytes().Raw({0xFF, 0x00, 0x80, 0x40, 1, 2, 3}));
  WriteRGBA(run.cx);
  PutChar(run.cx.xml, '|');
  WriteRGB(run.cx);
  EXPECT_EQ(run.Xml(), "255 0 128 64|1 2 3");
}

TEST(Primitives, WriteRectCases) {
  struct Case {
    const char* name;
    SwfBytes bytes;
    std::int32_t filePos;
    std::string xml;
  };
  const Case cases[] = {
      {"frame size", SwfBytes().Raw({0x58, 0x00, 0x44, 0xC0, 0x00, 0xC8, 0x00}), 7,
       "    nRectBits=\"11\"\r\n    rect=\"0 550 0 400\""},
      {"negative 8-bit fields print their pattern", SwfBytes().Raw({0x44, 0xE3, 0x26, 0x71, 0x90}), 5,
       "    nRectBits=\"8\"\r\n    rect=\"156 100 206 50\""},
      {"16-bit fields print their value", SwfBytes().Rect(16, -100, 100, -50, 50), 9,
       "    nRectBits=\"16\"\r\n    rect=\"-100 100 -50 50\""},
      {"zero width", SwfBytes().Rect(0, 0, 0, 0, 0), 1, "    nRectBits=\"0\"\r\n    rect=\"0 0 0 0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(c.bytes);
    WriteRect(run.cx);
    EXPECT_EQ(run.cx.in.filePos, c.filePos);
    EXPECT_EQ(run.Xml(), c.xml);
  }
  TestRun frame(SwfBytes().Raw({0x58, 0x00, 0x44, 0xC0, 0x00, 0xC8, 0x00}));
  WriteRect(frame.cx);
  EXPECT_EQ(frame.cx.in.bitsLeft, 7);
}

// Numbers are written two digits at a time, with a path of their own below
// 100000: every digit count and both sides of each boundary, for each form.
TEST(XmlOut, NumbersAtEveryDigitCount) {
  TestRun run(SwfBytes{});
  XmlOut& xml = run.cx.xml;
  for (std::uint32_t v : {0u, 9u, 10u, 99u, 100u, 999u, 1000u, 9999u, 10000u, 32767u, 55536u, 65436u, 65526u, 65535u, 99999u,
                          100000u, 999999u, 1000000u, 9999999u, 10000000u, 10203040u, 99999999u, 100000000u, 2147483647u, 2147483648u, 4294967295u}) {
    PutUnsigned(xml, v);
    PutChar(xml, ' ');
    PutS32(xml, v);
    PutChar(xml, ' ');
    PutS16(xml, static_cast<std::uint16_t>(v));
    PutChar(xml, ' ');
    PutU8(xml, static_cast<std::uint8_t>(v));
    PutEol(xml);
  }
  EXPECT_TRUE(SameText(run.Xml(), Lines({"0 0 0 0",
                                         "9 9 9 9",
                                         "10 10 10 10",
                                         "99 99 99 99",
                                         "100 100 100 100",
                                         "999 999 999 231",
                                         "1000 1000 1000 232",
                                         "9999 9999 9999 15",
                                         "10000 10000 10000 16",
                                         "32767 32767 32767 255",
                                         "55536 55536 -10000 240",
                                         "65436 65436 -100 156",
                                         "65526 65526 -10 246",
                                         "65535 65535 -1 255",
                                         "99999 99999 -31073 159",
                                         "100000 100000 -31072 160",
                                         "999999 999999 16959 63",
                                         "1000000 1000000 16960 64",
                                         "9999999 9999999 -27009 127",
                                         "10000000 10000000 -27008 128",
                                         "10203040 10203040 -20576 160",
                                         "99999999 99999999 -7937 255",
                                         "100000000 100000000 -7936 0",
                                         "2147483647 2147483647 -1 255",
                                         "2147483648 -2147483648 0 0",
                                         "4294967295 -1 -1 255"})));
}

// Bit widths: every number below 100 in its one or two digits.
TEST(XmlOut, SmallNumbers) {
  for (std::uint32_t v = 0; v < 100; ++v) {
    char text[4] = {'x', 'x', 'x', 'x'};
    const char* end = SmallUnsignedDigits(text, v);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), std::to_string(v));
  }
}

TEST(XmlOut, NumberForms) {
  TestRun run(SwfBytes{});
  XmlOut& xml = run.cx.xml;
  PutS16(xml, 0xFFFF);
  PutChar(xml, ' ');
  PutS16(xml, 32768);
  PutChar(xml, ' ');
  PutS32(xml, 0x80000000u);
  PutChar(xml, ' ');
  PutU8(xml, 255);
  PutRight4(xml, 7);
  PutRight4(xml, 255);
  PutRight4(xml, 42);
  PutEol(xml);
  EXPECT_EQ(run.Xml(), "-1 -32768 -2147483648 255   7 255  42\r\n");
}

}  // namespace
}  // namespace corvanta::test
