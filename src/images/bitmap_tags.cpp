#include "images/bitmap_tags.h"

#include <string_view>

#include "context/primitives.h"
#include "media/media_files.h"
#include "pictures/picture_files.h"
#include "xml/xml_fields.h"
#include "sidefiles/side_file.h"
#include "core/tag_prologue.h"

namespace corvanta {

namespace {

// The literals of one identified bitmap tag.
struct BitmapTagText {
  std::string_view element;        // element name, trailing blanks included
  std::string_view idAttribute;    // the character identifier's attribute
  std::string_view fileAttribute;  // the side file's attribute
  PictureForm media;               // what the payload is, for the media files (-m)
};

// DefineBits keeps three trailing blanks and DefineBitsLossless2 spells its
// identifier "bitMapId"; every one of them names a ".jpx" file, lossless or not.
// The JPEG tags by version 1 to 3, then the lossless ones by version 1 and 2.
constexpr BitmapTagText kJpegTags[] = {
    {"<DefineBits   ", "    bitmapId=\"", "    JpegBitsFileName=\"", PictureForm::kJpegWithTables},
    {"<DefineBitsJpeg2", "    bitmapId=\"", "    JpegFileName=\"", PictureForm::kJpeg},
    {"<DefineBitsJpeg3", "    bitmapId=\"", "    JpegFileName=\"", PictureForm::kJpegAlpha},
};
constexpr BitmapTagText kLosslessTags[] = {
    {"<DefineBitsLossless", "    bitmapId=\"", "    bitmapFileName=\"", PictureForm::kLossless},
    {"<DefineBitsLossless2", "    bitMapId=\"", "    bitmapFileName=\"", PictureForm::kLosslessAlpha},
};

// Identifier, then the rest of the body to the next ".jpx" file.
void WriteBitmapTag(RunContext& cx, const TagHeader& tag, const BitmapTagText& text) {
  XmlOut& xml = cx.xml;
  Put(xml, text.element);
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, text.idAttribute, cx.lastId, "\"");
  const std::string sideFileName = BitmapFileName(cx.baseName, cx.bitmapCount);
  Put(xml, text.fileAttribute);
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.bitmapCount;
  // The payload goes on to the picture's media file (-m) as it is copied.
  PictureMedia media(cx, tag, text.media, sideFileName);
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagLength) - 2u);
  if (SaveSideFile(cx, sideFileName, count, media.Sink())) {
    // The pictures (-s) fill shapes with the picture files that -m writes.
    const MediaPictureFile written = media.Finish();
    KeepPictureBitmap(cx, cx.lastId, written.name, written.width, written.height);
  }
}

}  // namespace

// DefineBits, DefineBitsJpeg2 and DefineBitsJpeg3, by the variant's version.
void WriteDefineBitsJpeg(RunContext& cx, const TagHeader& tag) {
  WriteBitmapTag(cx, tag, kJpegTags[(tag.variant.version - 1) % 3]);
}

// DefineBitsLossless and DefineBitsLossless2, by the variant's version.
void WriteDefineBitsLossless(RunContext& cx, const TagHeader& tag) {
  WriteBitmapTag(cx, tag, kLosslessTags[(tag.variant.version - 1) % 2]);
}

// JpegTables: the whole body to a ".tbl" file; no identifier.
void WriteJpegTables(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<JpegTables  ");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  const std::string sideFileName = TablesFileName(cx.baseName, cx.tablesCount);
  Put(xml, "    JpegTablesFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.tablesCount;
  JpegTablesMedia media(cx);  // the DefineBits pictures after it take these tables (-m)
  if (SaveSideFile(cx, sideFileName, tag.tagLength, media.Sink())) media.Finish();
}

}  // namespace corvanta
