// The number forms of the writer that the later format versions' fields use.
#include "xml/xml_fields.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <string>

namespace corvanta {
namespace {

std::string Written(const std::function<void(XmlOut&)>& put) {
  XmlOut xml;
  put(xml);
  return std::string(xml.buffer.get(), xml.used);
}

// The fixed-point form without the general algorithm writes what to_chars
// writes for the same double, over every 16.16 value within 16 of 0, every 8.8
// value, and a spread of the others; it takes the short way for most of them.
TEST(XmlFields, ExactFixedFormIsToCharsShortestForm) {
  std::uint64_t taken = 0, all = 0;
  const auto check = [&](std::int32_t raw, int fractionBits) {
    char fast[48], reference[48];
    ++all;
    char* end = ExactFixedDigits(fast, raw, fractionBits);
    if (end == nullptr) return true;
    ++taken;
    const double value = static_cast<double>(raw) / static_cast<double>(1u << fractionBits);
    char* referenceEnd = std::to_chars(reference, reference + sizeof reference, value).ptr;
    if (std::string(fast, end) == std::string(reference, referenceEnd)) return true;
    ADD_FAILURE() << raw << " with " << fractionBits << " fraction bits: " << std::string(fast, end) << " instead of "
                  << std::string(reference, referenceEnd);
    return false;
  };
  for (std::int32_t raw = -(1 << 20); raw <= (1 << 20); ++raw) {
    if (!check(raw, 16)) return;
  }
  for (std::int32_t raw = -32768; raw <= 32767; ++raw) {
    if (!check(raw, 8)) return;
  }
  std::uint32_t state = 12345;
  for (int i = 0; i < 1000000; ++i) {
    state = state * 1664525u + 1013904223u;
    if (!check(static_cast<std::int32_t>(state), 16) || !check(static_cast<std::int32_t>(state >> 8), 8)) return;
  }
  EXPECT_GT(taken, all - all / 5) << taken << " of " << all;  // 8.8 values of 100000 and more go the general way
}

TEST(XmlFields, NumberFormsOfTheLaterFields) {
  struct Case {
    std::function<void(XmlOut&)> put;
    std::string expected;
  };
  const Case cases[] = {
      {[](XmlOut& x) { PutDoubleField(x, "v=\"", 0.1, "\""); }, "v=\"0.1\""},
      {[](XmlOut& x) { PutDoubleField(x, "v=\"", -1e300, "\""); }, "v=\"-1e+300\""},
      {[](XmlOut& x) { PutDoubleField(x, "v=\"", 3.0, "\""); }, "v=\"3\""},
      {[](XmlOut& x) { PutFloatField(x, "v=\"", 0.1f, "\""); }, "v=\"0.1\""},
      {[](XmlOut& x) { PutFixedField(x, "v=\"", -0x18000, 16, "\""); }, "v=\"-1.5\""},
      {[](XmlOut& x) { PutFixedField(x, "v=\"", 1, 16, "\""); }, "v=\"1.52587890625e-05\""},
      {[](XmlOut& x) { PutFixedField(x, "v=\"", 0x0180, 8, "\""); }, "v=\"1.5\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x3E00, "\""); }, "v=\"1.5\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0xC400, "\""); }, "v=\"-4\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x7BFF, "\""); }, "v=\"65504\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x0001, "\""); }, "v=\"5.9604645e-08\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x2E66, "\""); }, "v=\"0.099975586\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x8000, "\""); }, "v=\"-0\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0xFC00, "\""); }, "v=\"-inf\""},
      {[](XmlOut& x) { PutHalfFloatField(x, "v=\"", 0x7E00, "\""); }, "v=\"nan\""},
      {[](XmlOut& x) {
         static constexpr std::string_view kNames[] = {"thin", "medium"};
         PutNameOrNumberField(x, "v=\"", kNames, 1, "\"");
       },
       "v=\"medium\""},
      {[](XmlOut& x) {
         static constexpr std::string_view kNames[] = {"thin", "medium"};
         PutNameOrNumberField(x, "v=\"", kNames, 2, "\"");
       },
       "v=\"2\""},
      {[](XmlOut& x) { PutS16PairLine(x, "<G i=\"", 0x8000, "\" a=\"", 32767, "\" />"); },
       "<G i=\"-32768\" a=\"32767\" />\r\n"},
      {[](XmlOut& x) { PutS16PairLine(x, "<G i=\"", 0, "\" a=\"", 0xFFFF, "\" />"); }, "<G i=\"0\" a=\"-1\" />\r\n"},
      {[](XmlOut& x) { PutS32Field(x, "v=\"", 100000, "\""); }, "v=\"100000\""},
      {[](XmlOut& x) { PutS32Field(x, "v=\"", 0x80000000u, "\""); }, "v=\"-2147483648\""},
      {[](XmlOut& x) { PutUnsignedField(x, "v=\"", 4294967295u, "\""); }, "v=\"4294967295\""},
      {[](XmlOut& x) { PutUnsignedField(x, "v=\"", 1000000007u, "\""); }, "v=\"1000000007\""},
      {[](XmlOut& x) { PutS64Field(x, "v=\"", -9007199254740993, "\""); }, "v=\"-9007199254740993\""},
      {[](XmlOut& x) { PutU64Field(x, "v=\"", 18446744073709551615u, "\""); }, "v=\"18446744073709551615\""},
      {[](XmlOut& x) { PutIsoDateField(x, "d=\"", 0, "\""); }, "d=\"1970-01-01T00:00:00.000Z\""},
      {[](XmlOut& x) { PutIsoDateField(x, "d=\"", 1234567890123, "\""); }, "d=\"2009-02-13T23:31:30.123Z\""},
      {[](XmlOut& x) { PutIsoDateField(x, "d=\"", 951782400000, "\""); }, "d=\"2000-02-29T00:00:00.000Z\""},
      {[](XmlOut& x) { PutIsoDateField(x, "d=\"", 18446744073709551615u, "\""); },
       "d=\"584556019-04-03T14:25:51.615Z\""},
      {[](XmlOut& x) {
         const std::uint8_t b[] = {0x00, 0xAB, 0x7f};
         PutHexField(x, "id=\"", b, 3, "\"");
       },
       "id=\"00ab7f\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.put), c.expected);
}

TEST(XmlFields, FrameRateIsThousandthsRoundedHalfAwayFromZeroInSixColumns) {
  struct Case {
    std::uint8_t fraction, integer;
    const char* text;
  };
  const Case cases[] = {
      {0x00, 0x0C, "12.000"}, {0x00, 0x01, " 1.000"}, {0x80, 0x0C, "12.500"}, {0x10, 0x0C, "12.063"},
      {0xF6, 0x1D, "29.961"}, {0x00, 0x78, "120.000"}, {0x00, 0xFF, "-1.000"}, {0x01, 0x00, " 0.004"},
      {0x00, 0x80, "-128.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&c](XmlOut& x) {
                PutFrameRateFieldLine(x, "r=\"", static_cast<std::uint16_t>(c.integer << 8 | c.fraction), "\"");
              }),
              std::string("r=\"") + c.text + "\"\r\n");
  }
}

}  // namespace
}  // namespace corvanta
