#pragma once
// Attribute pieces built from a literal, a number and a literal: the commonest
// sequence of the document, written in one call. The number forms are those of
// xml_out.h.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "xml/xml_out.h"

namespace corvanta {

// prefix + value (signed 16-bit, the bit-field value form too) + suffix.
[[gnu::always_inline]] inline void PutS16Field(XmlOut& xml, std::string_view prefix, std::uint16_t value, std::string_view suffix) {
  PutField(xml, prefix, 6, [value](char* p) { return SignedDecimalDigits(p, static_cast<std::int16_t>(value)); },
           suffix);
}

// prefix + value (signed 16-bit) + suffix + EOL.
[[gnu::always_inline]] inline void PutS16FieldLine(XmlOut& xml, std::string_view prefix, std::uint16_t value, std::string_view suffix) {
  PutField<true>(xml, prefix, 6,
                 [value](char* p) { return SignedDecimalDigits(p, static_cast<std::int16_t>(value)); }, suffix);
}

// prefix + first + middle + second (both signed 16-bit) + suffix + EOL, in one
// reservation: a record of two fields on one line.
[[gnu::always_inline]] inline void PutS16PairLine(XmlOut& xml, std::string_view prefix, std::uint16_t first,
                                                  std::string_view middle, std::uint16_t second,
                                                  std::string_view suffix) {
  PutField<true>(
      xml, prefix, 12 + middle.size(),
      [first, middle, second](char* p) {
        p = SignedDecimalDigits(p, static_cast<std::int16_t>(first));
        std::memcpy(p, middle.data(), middle.size());
        return SignedDecimalDigits(p + middle.size(), static_cast<std::int16_t>(second));
      },
      suffix);
}

// prefix + value (unsigned byte) + suffix.
[[gnu::always_inline]] inline void PutU8Field(XmlOut& xml, std::string_view prefix, std::uint8_t value, std::string_view suffix) {
  PutField(xml, prefix, 3, [value](char* p) { return DecimalDigits(p, value); }, suffix);
}

// prefix + value (unsigned byte) + suffix + EOL.
[[gnu::always_inline]] inline void PutU8FieldLine(XmlOut& xml, std::string_view prefix, std::uint8_t value,
                                                  std::string_view suffix) {
  PutField<true>(xml, prefix, 3, [value](char* p) { return DecimalDigits(p, value); }, suffix);
}

// prefix + value (32-bit) + suffix.
[[gnu::always_inline]] inline void PutS32Field(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  PutField(xml, prefix, 11, [value](char* p) { return SignedDecimalDigits(p, static_cast<std::int32_t>(value)); },
           suffix);
}

// prefix + value (32-bit) + suffix + EOL.
[[gnu::always_inline]] inline void PutS32FieldLine(XmlOut& xml, std::string_view prefix, std::uint32_t value,
                                                   std::string_view suffix) {
  PutField<true>(xml, prefix, 11, [value](char* p) { return SignedDecimalDigits(p, static_cast<std::int32_t>(value)); },
                 suffix);
}

// prefix + value (unsigned: widths, counts) + suffix.
[[gnu::always_inline]] inline void PutUnsignedField(XmlOut& xml, std::string_view prefix, std::uint32_t value, std::string_view suffix) {
  PutField(xml, prefix, 10, [value](char* p) { return DecimalDigits(p, value); }, suffix);
}

// prefix + value (unsigned) + suffix + EOL.
[[gnu::always_inline]] inline void PutUnsignedFieldLine(XmlOut& xml, std::string_view prefix, std::uint32_t value,
                                 std::string_view suffix) {
  PutField<true>(xml, prefix, 10, [value](char* p) { return DecimalDigits(p, value); }, suffix);
}

// The number forms of the later format versions' fields. Floating-point and
// fixed-point values are written as the shortest decimal that reads back to the
// same value ("1.5", "-0.25", "1e+20"; "nan", "inf" and "-inf" as they are).

// prefix + value (64-bit float) + suffix.
inline void PutDoubleField(XmlOut& xml, std::string_view prefix, double value, std::string_view suffix) {
  PutField(xml, prefix, 32, [value](char* p) { return std::to_chars(p, p + 32, value).ptr; }, suffix);
}

// prefix + value (32-bit float) + suffix.
inline void PutFloatField(XmlOut& xml, std::string_view prefix, float value, std::string_view suffix) {
  PutField(xml, prefix, 32, [value](char* p) { return std::to_chars(p, p + 32, value).ptr; }, suffix);
}

// prefix + a 16-bit float (sign bit, 5 exponent bits, 10 fraction bits, as
// the bit pattern stands in the movie) + suffix, in the 32-bit float form: every
// 16-bit value is exactly a 32-bit float. Subnormals, infinities and NaN are kept.
inline void PutHalfFloatField(XmlOut& xml, std::string_view prefix, std::uint16_t bits, std::string_view suffix) {
  const int exponent = (bits >> 10) & 0x1F;
  const int fraction = bits & 0x3FF;
  float magnitude;
  if (exponent == 0x1F) {
    magnitude = fraction != 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  } else if (exponent == 0) {
    magnitude = std::ldexp(static_cast<float>(fraction), -24);
  } else {
    magnitude = std::ldexp(static_cast<float>(fraction | 0x400), exponent - 25);
  }
  PutFloatField(xml, prefix, (bits & 0x8000) != 0 ? -magnitude : magnitude, suffix);
}

// How many decimal digits a value has (1 for 0).
inline int DigitCount(std::uint64_t value) {
  static constexpr std::uint64_t kPow10[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u,
                                             100000000u, 1000000000u, 10000000000u, 100000000000u,
                                             1000000000000u, 10000000000000u, 100000000000000u,
                                             1000000000000000u, 10000000000000000u, 100000000000000000u,
                                             1000000000000000000u, 10000000000000000000u};
  // floor(log10(2) x bits) is the count or one less.
  const int estimate = static_cast<int>((static_cast<unsigned>(std::bit_width(value | 1)) * 1233u) >> 12);
  return estimate + (value >= kPow10[estimate] ? 1 : 0);
}

// Writes raw / 2^fractionBits (fractionBits 1 to 16) at p as std::to_chars
// writes that double, its shortest form, where the digits can be told without
// the general algorithm; returns null otherwise. Such a value is m / 2^f for an
// odd m: its exact decimal has f digits after the point, and no shorter decimal
// reads back to it when 10^-f exceeds half its unit in the last place (always
// below 1, and for the fractions of few bits above); else the shortest is the
// nearest decimal of the first length that lies within that half unit. Below 1
// the scientific form is taken where it is shorter, as to_chars does.
inline char* ExactFixedDigits(char* p, std::int32_t raw, int fractionBits) {
  static constexpr std::uint64_t kPow10[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u,
                                             100000000u, 1000000000u, 10000000000u, 100000000000u,
                                             1000000000000u, 10000000000000u, 100000000000000u,
                                             1000000000000000u, 10000000000000000u};
  const std::uint32_t magnitude = raw < 0 ? 0u - static_cast<std::uint32_t>(raw) : static_cast<std::uint32_t>(raw);
  const std::uint32_t integer = magnitude >> fractionBits;
  std::uint32_t fraction = magnitude & ((1u << fractionBits) - 1u);
  if (integer >= 100000) return nullptr;  // six digits and more may be shorter in the scientific form
  if (raw < 0) *p++ = '-';
  if (fraction == 0) return DecimalDigits(p, integer);
  const int zeros = std::countr_zero(fraction);
  fraction >>= zeros;
  const int digits = fractionBits - zeros;  // after the point
  static constexpr std::uint64_t kPow5[] = {1u, 5u, 25u, 125u, 625u, 3125u, 15625u, 78125u, 390625u, 1953125u,
                                            9765625u, 48828125u, 244140625u, 1220703125u, 6103515625u,
                                            30517578125u, 152587890625u};
  const std::uint64_t scaled = fraction * kPow5[digits];  // the digits: fraction x 5^digits
  // The digits of `value` (below 10^16), `count` of them (at most 16) with
  // leading zeros, at q, which has room for 16: made as two independent words of
  // eight, the wanted ones copied.
  const auto padded = [](char* q, std::uint64_t value, int count) {
    char text[32] = {};
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t high = EightDigitWord(static_cast<std::uint32_t>(value / 100000000u));
      const std::uint64_t low = EightDigitWord(static_cast<std::uint32_t>(value % 100000000u));
      std::memcpy(text, &high, 8);
      std::memcpy(text + 8, &low, 8);
    } else {
      for (int i = 15; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
    }
    std::memcpy(q, text + 16 - count, 16);
    return q + count;
  };
  if (integer == 0) {
    const int significant = DigitCount(scaled);
    const int leading = digits - significant;  // zeros after the point
    const int fixedLength = 2 + digits;
    const int scientificLength = significant + (significant > 1 ? 1 : 0) + 4;  // d.ddde-XX
    if (fixedLength <= scientificLength) {
      *p++ = '0';
      *p++ = '.';
      return padded(p, scaled, digits);
    }
    char mantissa[17] = {};
    padded(mantissa, scaled, significant);
    *p++ = mantissa[0];
    if (significant > 1) {
      *p++ = '.';
      std::memcpy(p, mantissa + 1, static_cast<std::size_t>(significant - 1));
      p += significant - 1;
    }
    *p++ = 'e';
    *p++ = '-';
    return TwoDigits(p, static_cast<std::uint32_t>(leading + 1));
  }
  const int exponent = static_cast<int>(std::bit_width(magnitude)) - 1 - fractionBits;  // of the highest bit
  const int shift = 53 - exponent;  // half a unit in the last place is 2^-shift
  if (kPow10[digits] >= (std::uint64_t{1} << shift)) {
    // A shorter decimal may read back to the same double: the shortest length
    // of fraction whose nearest decimal lies within half a unit in the last
    // place, in units of 10^-digits: distance x 2^shift < 10^digits. A length
    // works when a shorter one does (the shorter decimal is one of its own), so
    // the lengths are tried up from an estimate, then down from it where the
    // estimate works. A decimal on the interval's edge and a carry into the
    // integer part are left to the general algorithm (checked against it over
    // every 16.16 and 8.8 value: neither occurs there).
    enum class Fit { kNo, kYes, kUnsure };
    const auto nearestAt = [&](int length, std::uint64_t& nearest) {
      const std::uint64_t unit = kPow10[digits - length];
      const std::uint64_t rest = scaled % unit;
      const std::uint64_t below = scaled / unit;
      // Halfway between two decimals (only one digit short of the exact ones, as
      // the digits end in 5) the even one is taken, as the general algorithm does.
      const bool up = 2 * rest > unit || (2 * rest == unit && (below & 1) != 0);
      const unsigned __int128 distance = static_cast<unsigned __int128>(up ? unit - rest : rest) << shift;
      if (distance > kPow10[digits]) return Fit::kNo;
      nearest = below + (up ? 1 : 0);
      if (distance == kPow10[digits] || nearest >= kPow10[length]) return Fit::kUnsure;
      return Fit::kYes;
    };
    // Decimals whose half spacing lies inside the interval always have one
    // inside it: those of j digits once 10^-j < 2^(1-shift), that is from the
    // digit count of 2^(shift-1) on. The estimate is one length shorter than that.
    const int spacedLength = std::min(DigitCount(std::uint64_t{1} << (shift - 1)), digits);
    int length = spacedLength - 1 > 1 ? spacedLength - 1 : 1;
    std::uint64_t nearest = 0;
    Fit fit = nearestAt(length, nearest);
    if (fit == Fit::kYes) {
      for (std::uint64_t shorter = 0; length > 1;) {
        const Fit below = nearestAt(length - 1, shorter);
        if (below == Fit::kNo) break;
        if (below == Fit::kUnsure) return nullptr;
        --length;
        nearest = shorter;
      }
    } else {
      while (fit == Fit::kNo && length + 1 < digits) fit = nearestAt(++length, nearest);
    }
    if (fit == Fit::kUnsure) return nullptr;
    if (fit == Fit::kYes) {
      p = DecimalDigits(p, integer);
      *p++ = '.';
      return padded(p, nearest, length);
    }
  }
  p = DecimalDigits(p, integer);
  *p++ = '.';
  return padded(p, scaled, digits);
}

// A signed fixed-point value with fractionBits bits after the point at p (room
// for kFixedRoom characters), in its shortest form. Exact: every such value is a
// double.
inline char* FixedDigits(char* p, std::int32_t raw, int fractionBits) {
  if (char* end = ExactFixedDigits(p, raw, fractionBits)) return end;
  const double value = static_cast<double>(raw) / static_cast<double>(1u << fractionBits);
  return std::to_chars(p, p + kFixedRoom, value).ptr;
}

// FixedDigits at a cursor.
inline Cursor FixedDecimalAt(Cursor c, std::int32_t raw, int fractionBits) {
  return MovedTo(c, FixedDigits(Claim(c, kFixedRoom), raw, fractionBits));
}

// prefix + a signed fixed-point value with fractionBits bits after the point
// (16.16 fields: 16; 8.8 fields: 8) + suffix.
inline void PutFixedField(XmlOut& xml, std::string_view prefix, std::int32_t raw, int fractionBits,
                          std::string_view suffix) {
  PutField(xml, prefix, 32, [raw, fractionBits](char* p) { return FixedDigits(p, raw, fractionBits); }, suffix);
}

// prefix + a signed 32-bit value + "\"" at a cursor.
[[gnu::always_inline]] inline Cursor SignedFieldAt(Cursor c, std::string_view prefix, std::int32_t value) {
  return TextAt(S32At(TextAt(c, prefix), static_cast<std::uint32_t>(value)), "\"");
}

// prefix + value (64-bit, signed) + suffix.
inline void PutS64Field(XmlOut& xml, std::string_view prefix, std::int64_t value, std::string_view suffix) {
  PutField(xml, prefix, 20, [value](char* p) { return std::to_chars(p, p + 20, value).ptr; }, suffix);
}

// prefix + value (64-bit, unsigned) + suffix.
inline void PutU64Field(XmlOut& xml, std::string_view prefix, std::uint64_t value, std::string_view suffix) {
  PutField(xml, prefix, 20, [value](char* p) { return std::to_chars(p, p + 20, value).ptr; }, suffix);
}

// prefix + a time given in milliseconds since 1970-01-01 00:00 UTC, as an ISO 8601
// date and time in UTC ("2009-02-13T23:31:30.123Z") + suffix. Years past 9999 keep
// all their digits.
inline void PutIsoDateField(XmlOut& xml, std::string_view prefix, std::uint64_t milliseconds,
                            std::string_view suffix) {
  const std::uint64_t ms = milliseconds % 1000;
  const std::uint64_t seconds = milliseconds / 1000;
  const std::uint64_t secondOfDay = seconds % 86400;
  // Days to a civil date in the proleptic Gregorian calendar, counted from 0000-03-01
  // so that the leap day ends the year.
  const std::uint64_t days = seconds / 86400 + 719468;
  const std::uint64_t era = days / 146097;
  const std::uint64_t dayOfEra = days - era * 146097;
  const std::uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::uint64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const std::uint64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const std::uint64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::uint64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  PutField(
      xml, prefix, 40,
      [=](char* p) {
        const auto digits = [](char* at, std::uint64_t value, int width) {
          for (int i = width - 1; i >= 0; --i) {
            at[i] = static_cast<char>('0' + value % 10);
            value /= 10;
          }
          return at + width;
        };
        p = year > 9999 ? std::to_chars(p, p + 20, year).ptr : digits(p, year, 4);
        *p++ = '-';
        p = digits(p, month, 2);
        *p++ = '-';
        p = digits(p, day, 2);
        *p++ = 'T';
        p = digits(p, secondOfDay / 3600, 2);
        *p++ = ':';
        p = digits(p, secondOfDay / 60 % 60, 2);
        *p++ = ':';
        p = digits(p, secondOfDay % 60, 2);
        *p++ = '.';
        p = digits(p, ms, 3);
        *p++ = 'Z';
        return p;
      },
      suffix);
}

// prefix + the name of an enumeration's value + suffix; a value past the end of
// `names` or with an empty name there (one the format does not define) is
// written as its number.
inline void PutNameOrNumberField(XmlOut& xml, std::string_view prefix, std::span<const std::string_view> names,
                                 std::uint32_t value, std::string_view suffix) {
  if (value < names.size() && !names[value].empty()) {
    Put(xml, prefix);
    Put(xml, names[value]);
    Put(xml, suffix);
    return;
  }
  PutUnsignedField(xml, prefix, value, suffix);
}

// prefix + bytes as two lowercase hexadecimal digits each + suffix.
inline void PutHexField(XmlOut& xml, std::string_view prefix, const std::uint8_t* bytes, std::size_t count,
                        std::string_view suffix) {
  static constexpr char kHex[] = "0123456789abcdef";
  Put(xml, prefix);
  for (std::size_t i = 0; i < count; ++i) {
    char* p = Reserve(xml, 2);
    p[0] = kHex[bytes[i] >> 4];
    p[1] = kHex[bytes[i] & 15];
    xml.used += 2;
  }
  Put(xml, suffix);
}

// A frame rate field (8.8 fixed point, read signed) as its value in thousandths,
// rounded half up: "12.000", "-0.500"; right-aligned in six columns, so a rate
// below 10 starts with a blank. Writes at most 8 characters at p.
inline char* FrameRateDigits(char* p, std::uint16_t field) {
  const std::int32_t w = static_cast<std::int16_t>(field);
  const std::uint32_t magnitude = static_cast<std::uint32_t>(w < 0 ? -w : w);
  // Thousandths of w / 256, exactly: w * 1000 / 256 = w * 125 / 32.
  std::uint32_t thousandths = magnitude * 125 / 32;
  if (magnitude * 125 % 32 >= 16) ++thousandths;
  char text[12];
  char* t = text;
  if (w < 0) *t++ = '-';
  t = DecimalDigits(t, thousandths / 1000);
  *t++ = '.';
  const std::uint32_t fraction = thousandths % 1000;
  *t++ = static_cast<char>('0' + fraction / 100);
  *t++ = static_cast<char>('0' + fraction / 10 % 10);
  *t++ = static_cast<char>('0' + fraction % 10);
  const auto length = static_cast<std::size_t>(t - text);
  for (std::size_t i = length; i < 6; ++i) *p++ = ' ';
  std::memcpy(p, text, length);
  return p + length;
}

// prefix + frame rate + suffix + EOL.
inline void PutFrameRateFieldLine(XmlOut& xml, std::string_view prefix, std::uint16_t field,
                                  std::string_view suffix) {
  PutField<true>(xml, prefix, 8, [field](char* p) { return FrameRateDigits(p, field); }, suffix);
}

// text + EOL.
[[gnu::always_inline]] inline void PutLine(XmlOut& xml, std::string_view text) {
  if (text.size() + 2 > kXmlBufferSize) {
    Put(xml, text);
    PutEol(xml);
    return;
  }
  char* p = Reserve(xml, text.size() + 2);
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\r';
  p[text.size() + 1] = '\n';
  xml.used += text.size() + 2;
}

}  // namespace corvanta
