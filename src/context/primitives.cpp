#include "context/primitives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/movie_text.h"
#include "io/run_error.h"
#include "io/field_readers.h"
#include "xml/xml_fields.h"

namespace corvanta {

void PutMovieByte(RunContext& cx, std::uint8_t byte) {
  if (!cx.wellFormed) {
    PutChar(cx.xml, static_cast<char>(byte));
    return;
  }
  PutEscapedMovieByte(cx.xml, cx.text, byte, cx.swfVersion >= 6);
}

void PutFileName(RunContext& cx, std::string_view name) {
  // A name another movie of the run writes stops this movie before its document
  // names a file it would not write.
  if (cx.runNames != nullptr && !cx.runNames->Claim(std::string(name), cx.movieNumber)) {
    throw RunError{kOtherMoviesName, "the side file \"" + std::string(name) + "\" " + RefusedNameText(kOtherMoviesName)};
  }
  name.remove_prefix(std::min(cx.sideNameStart, name.size()));
  if (!cx.wellFormed) {
    Put(cx.xml, name);
    return;
  }
  for (char c : name) PutEscapedMovieByte(cx.xml, cx.text, static_cast<std::uint8_t>(c), true);
  EndMovieText(cx);
}

void EndMovieText(RunContext& cx) { EndMovieText(cx.xml, cx.text); }

std::int16_t EchoString(RunContext& cx) { return EchoString(cx, nullptr); }

std::int16_t EchoString(RunContext& cx, std::string* kept) {
  // What is kept is bounded, whatever the string's length.
  const auto keep = [kept](const std::uint8_t* bytes, std::size_t size) {
    if (kept == nullptr || kept->size() >= kMaxKeptString) return;
    kept->append(reinterpret_cast<const char*>(bytes), std::min(size, kMaxKeptString - kept->size()));
  };
  std::uint16_t count = 0;
  if (!cx.wellFormed) {
    // Bytes are copied as they are: copy each block's run up to the terminator at
    // once. Past the physical end the block holds zeros, and at the bound the
    // terminator reads as 0, so a string ends there.
    SwfInput& in = cx.in;
    for (;;) {
      if (in.bufferIndex >= in.bufferEnd && !PrepareBlock(in)) {
        Advance(in, 1);
        EndMovieText(cx);
        return static_cast<std::int16_t>(count + 1);
      }
      const std::uint8_t* start = in.blockBuffer.get() + in.bufferIndex;
      const std::size_t available = static_cast<std::size_t>(in.bufferEnd - in.bufferIndex);
      const void* zero = std::memchr(start, 0, available);
      const std::size_t run = zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start)
                                              : available;
      Put(cx.xml, std::string_view(reinterpret_cast<const char*>(start), run));
      keep(start, run);
      const std::size_t consumed = zero != nullptr ? run + 1 : run;
      in.bufferIndex += static_cast<std::int32_t>(consumed);
      Advance(in, static_cast<std::uint32_t>(consumed));
      count = static_cast<std::uint16_t>(count + consumed);
      if (zero != nullptr) {
        EndMovieText(cx);
        return static_cast<std::int16_t>(count);
      }
    }
  }
  // Well-formed: runs of printable ASCII bytes other than the markup characters
  // pass unchanged, a block's run at a time; every other byte goes through
  // PutMovieByte. Such a byte also ends an unfinished UTF-8 sequence.
  SwfInput& in = cx.in;
  for (;;) {
    if (in.bufferIndex < in.bufferEnd) {
      const std::uint8_t* start = in.blockBuffer.get() + in.bufferIndex;
      const std::size_t available = static_cast<std::size_t>(in.bufferEnd - in.bufferIndex);
      std::size_t run = 0;
      while (run < available && kPlainMovieByte.plain[start[run]]) ++run;
      if (run > 0) {
        if (cx.text.count > 0) EndMovieText(cx);
        Put(cx.xml, std::string_view(reinterpret_cast<const char*>(start), run));
        keep(start, run);
        in.bufferIndex += static_cast<std::int32_t>(run);
        Advance(in, static_cast<std::uint32_t>(run));
        count = static_cast<std::uint16_t>(count + run);
        continue;
      }
    }
    const std::uint8_t byte = ReadUI8(in);
    ++count;
    if (byte == 0) {
      if (cx.text.count > 0) EndMovieText(cx);
      return static_cast<std::int16_t>(count);
    }
    PutMovieByte(cx, byte);
    keep(&byte, 1);
  }
}

std::uint32_t ReadEncodedU32(SwfInput& in) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = ReadUI8(in);
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

void WriteRGB(RunContext& cx) { WriteRGBBytes(cx); }

RgbaBytes WriteRGBBytes(RunContext& cx) {
  RgbaBytes c;
  c.r = ReadUI8(cx.in);
  c.g = ReadUI8(cx.in);
  c.b = ReadUI8(cx.in);
  PutU8(cx.xml, c.r);
  PutChar(cx.xml, ' ');
  PutU8(cx.xml, c.g);
  PutChar(cx.xml, ' ');
  PutU8(cx.xml, c.b);
  return c;
}

RgbaBytes WriteRGBA(RunContext& cx) {
  RgbaBytes c = WriteRGBBytes(cx);
  c.a = ReadUI8(cx.in);
  PutChar(cx.xml, ' ');
  PutU8(cx.xml, c.a);
  return c;
}

RectBounds WriteRect(RunContext& cx) {
  SwfInput& in = cx.in;
  ResetBits(in);
  const std::uint8_t nBits = static_cast<std::uint8_t>(ReadBits(in, 5));
  RectBounds r;
  r.xMin = ReadSB(in, nBits);
  r.xMax = ReadSB(in, nBits);
  r.yMin = ReadSB(in, nBits);
  r.yMax = ReadSB(in, nBits);
  // The document has each field's bits as stored, the low 16 of a wider one.
  const std::uint32_t mask = nBits >= 16 ? 0xFFFFu : (1u << nBits) - 1u;
  const auto pattern = [mask](std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & mask); };
  XmlOut& xml = cx.xml;
  PutUnsignedFieldLine(xml, "    nRectBits=\"", nBits, "\"");
  PutS16Field(xml, "    rect=\"", pattern(r.xMin), "");
  PutChar(xml, ' ');
  PutS16(xml, pattern(r.xMax));
  PutChar(xml, ' ');
  PutS16(xml, pattern(r.yMin));
  PutChar(xml, ' ');
  PutS16(xml, pattern(r.yMax));
  Put(xml, "\"");
  return r;
}

}  // namespace corvanta
