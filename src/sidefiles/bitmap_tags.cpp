#include "sidefiles/bitmap_tags.h"

#include <string_view>

#include "input/movie_text.h"
#include "input/xml_fields.h"
#include "sidefiles/side_file.h"
#include "tags/interpret_tag.h"

namespace corvanta {

namespace {

// The literals of one identified bitmap tag.
struct BitmapTagText {
  std::uint16_t tagCode;
  std::string_view element;        // element name, trailing blanks included
  std::string_view idAttribute;    // the character identifier's attribute
  std::string_view fileAttribute;  // the side file's attribute
};

// DefineBits keeps three trailing blanks and DefineBitsLossless2 spells its
// identifier "bitMapId"; every one of them names a ".jpx" file, lossless or not.
constexpr BitmapTagText kBitmapTags[] = {
    {6, "<DefineBits   ", "    bitmapId=\"", "    JpegBitsFileName=\""},
    {20, "<DefineBitsLossless", "    bitmapId=\"", "    bitmapFileName=\""},
    {21, "<DefineBitsJpeg2", "    bitmapId=\"", "    JpegFileName=\""},
    {35, "<DefineBitsJpeg3", "    bitmapId=\"", "    JpegFileName=\""},
    {36, "<DefineBitsLossless2", "    bitMapId=\"", "    bitmapFileName=\""},
};

const BitmapTagText* FindBitmapTag(std::uint16_t tagCode) {
  for (const BitmapTagText& text : kBitmapTags) {
    if (text.tagCode == tagCode) return &text;
  }
  return nullptr;
}

}  // namespace

// DefineBits, DefineBitsLossless, DefineBitsJpeg2, DefineBitsJpeg3 and
// DefineBitsLossless2: identifier, then the rest of the body to the next ".jpx" file.
void WriteDefineBitsTag(RunContext& cx, const TagHeader& tag) {
  const BitmapTagText* text = FindBitmapTag(tag.tagCode);
  if (text == nullptr) return;
  XmlOut& xml = cx.xml;
  Put(xml, text->element);
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  Put(xml, text->idAttribute);
  PutS16(xml, cx.lastId);
  PutLine(xml, "\"");
  const std::string sideFileName = BitmapFileName(cx.baseName, cx.bitmapCount);
  Put(xml, text->fileAttribute);
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  ++cx.bitmapCount;
  SaveSideFile(cx, sideFileName,
               static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagLength) - 2u));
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
  SaveSideFile(cx, sideFileName, tag.tagLength);
}

}  // namespace corvanta
