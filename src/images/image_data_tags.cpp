#include "images/image_data_tags.h"

#include <string>

#include "context/movie_text.h"
#include "context/tag_prologue.h"
#include "input/xml_fields.h"
#include "sidefiles/side_file.h"

namespace corvanta {

namespace {

// Bytes of the body from filePos to the tag's end, 0 when none are left.
std::int32_t BodyBytesLeft(const RunContext& cx, const TagHeader& tag) {
  const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagEnd) -
                                              static_cast<std::uint32_t>(cx.in.filePos));
  return left > 0 ? left : 0;
}

}  // namespace

void WriteDefineBitsJpeg4(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, "<DefineBitsJPEG4");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    characterId=\"", cx.lastId, "\"");
  PutUnsignedFieldLine(xml, "    alphaDataOffset=\"", ReadUI32(in), "\"");
  PutFixedField(xml, "    deblockParam=\"", ReadUI16(in), 8, "\"");
  PutEol(xml);
  const std::string sideFileName = BitmapFileName(cx.baseName, cx.bitmapCount);
  Put(xml, "    jpegFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.bitmapCount;
  SaveSideFile(cx, sideFileName, BodyBytesLeft(cx, tag));
}

void WriteDefineBinaryData(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, "<DefineBinaryData");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    tag=\"", cx.lastId, "\"");
  ReadUI32(in);  // reserved
  const std::string sideFileName = BinaryFileName(cx.baseName, cx.binaryCount);
  Put(xml, "    binaryFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.binaryCount;
  SaveSideFile(cx, sideFileName, BodyBytesLeft(cx, tag));
}

}  // namespace corvanta
