#include "images/image_data_tags.h"

#include <algorithm>
#include <string>

#include "context/primitives.h"
#include "core/tag_prologue.h"
#include "xml/xml_fields.h"
#include "images/bitmap_tags.h"
#include "media/media_files.h"
#include "pictures/picture_files.h"
#include "sidefiles/side_file.h"

namespace corvanta {

// DefineBitsJPEG4: the side file holds the body after the identifier, as for
// DefineBitsJpeg3 (alpha offset, deblocking parameter, image, alpha), so the
// fields are read, written, and copied on before the rest of the payload.
void WriteDefineBitsJpeg4(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  Put(xml, "<DefineBitsJPEG4");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(in);
  const std::uint32_t fieldBytes = std::min(BytesToTagEnd(tag, in.filePos), 6u);
  const std::uint32_t alphaDataOffset = ReadUI32(in);
  const std::uint16_t deblockParam = ReadUI16(in);
  PutUnsignedFieldLine(xml, "    characterId=\"", cx.lastId, "\"");
  PutUnsignedFieldLine(xml, "    alphaDataOffset=\"", alphaDataOffset, "\"");
  PutFixedField(xml, "    deblockParam=\"", deblockParam, 8, "\"");
  PutEol(xml);
  const std::string sideFileName = BitmapFileName(cx.baseName, cx.bitmapCount);
  ++cx.bitmapCount;
  OutputFile file;
  if (!OpenSideFile(cx, sideFileName, file)) {
    Put(xml, "    jpegFileName=\"");
    PutFileName(cx, sideFileName);
    PutLine(xml, "\" />");
    return;
  }
  const std::uint8_t fields[6] = {
      static_cast<std::uint8_t>(alphaDataOffset),       static_cast<std::uint8_t>(alphaDataOffset >> 8),
      static_cast<std::uint8_t>(alphaDataOffset >> 16), static_cast<std::uint8_t>(alphaDataOffset >> 24),
      static_cast<std::uint8_t>(deblockParam),          static_cast<std::uint8_t>(deblockParam >> 8)};
  // The side file's bytes go on to the picture's media file (-m) as they are copied;
  // the picture's size is read from its header bytes as they pass.
  PictureMedia media(cx, tag, PictureForm::kJpegAlphaDeblock, sideFileName);
  WriteSideFile(cx.outputBudget, file.Stream(), sideFileName, fields, static_cast<std::size_t>(fieldBytes));
  const PayloadSink sink = media.Sink();
  if (sink) sink(fields, static_cast<std::size_t>(fieldBytes));
  const PictureSize size = CopyPictureFindingSize(cx, file, BytesToTagEnd(tag, in.filePos), alphaDataOffset, sink);
  if (size.known) {
    PutUnsignedFieldLine(xml, "    bitmapWidth=\"", size.width, "\"");
    PutUnsignedFieldLine(xml, "    bitmapHeight=\"", size.height, "\"");
  }
  Put(xml, "    jpegFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  CloseSideFile(file);
  const MediaPictureFile written = media.Finish();
  KeepPictureBitmap(cx, cx.lastId, written.name, written.width, written.height);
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
  SaveSideFile(cx, sideFileName, static_cast<std::int32_t>(BytesToTagEnd(tag, in.filePos)));
}

}  // namespace corvanta
