#include "images/bitmap_tags.h"

#include <algorithm>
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

// The next bytes of the payload, up to `n` of the `left` still to come, taken
// into `bytes` and passed on to the side file (when open) and to `next`.
std::uint32_t TakePayload(RunContext& cx, OutputFile& file, const PayloadSink& next, std::uint8_t* bytes,
                          std::uint32_t n, std::uint32_t& left) {
  if (n > left) n = left;
  for (std::uint32_t i = 0; i < n; ++i) bytes[i] = ReadUI8(cx.in);
  if (file.open()) WriteSideFile(cx.outputBudget, file.Stream(), file.name(), bytes, n);
  if (next && n > 0) next(bytes, n);
  left -= n;
  return n;
}

std::uint32_t BigEndian16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }

// The extended document's bitmap element: the fields the payload opens with
// (the lossless format, width, height and colour-table size; a DefineBitsJpeg3's
// alpha-data offset) and the size its picture data gives, then the side file's
// name. The payload is copied as the classic element's is.
void WriteBitmapTagExtended(RunContext& cx, const TagHeader& tag, const BitmapTagText& text, bool lossless) {
  XmlOut& xml = cx.xml;
  Put(xml, text.element);
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, text.idAttribute, cx.lastId, "\"");
  const std::string sideFileName = BitmapFileName(cx.baseName, cx.bitmapCount);
  ++cx.bitmapCount;
  PictureMedia media(cx, tag, text.media, sideFileName);
  const PayloadSink sink = media.Sink();
  OutputFile file;
  const bool saved = OpenSideFile(cx, sideFileName, file);
  std::uint32_t left = tag.tagLength >= 2 ? BytesToTagEnd(tag, cx.in.filePos) : 0u;
  std::uint8_t head[6] = {};
  if (lossless) {
    if (TakePayload(cx, file, sink, head, 5, left) == 5) {
      PutU8FieldLine(xml, "    bitmapFormat=\"", head[0], "\"");
      PutUnsignedFieldLine(xml, "    bitmapWidth=\"", static_cast<std::uint32_t>(head[1] | head[2] << 8), "\"");
      PutUnsignedFieldLine(xml, "    bitmapHeight=\"", static_cast<std::uint32_t>(head[3] | head[4] << 8), "\"");
      if (head[0] == 3 && TakePayload(cx, file, sink, head + 5, 1, left) == 1) {
        PutU8FieldLine(xml, "    bitmapColorTableSize=\"", head[5], "\"");
      }
    }
    if (saved) CopyToSideFile(cx, file, left, sink);
  } else {
    std::uint32_t scanLimit = left;
    if (tag.variant.version == 3 && TakePayload(cx, file, sink, head, 4, left) == 4) {
      const std::uint32_t alphaDataOffset = head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
      PutUnsignedFieldLine(xml, "    alphaDataOffset=\"", alphaDataOffset, "\"");
      scanLimit = alphaDataOffset;
    }
    const PictureSize size = CopyPictureFindingSize(cx, file, left, scanLimit, sink);
    if (size.known) {
      PutUnsignedFieldLine(xml, "    bitmapWidth=\"", size.width, "\"");
      PutUnsignedFieldLine(xml, "    bitmapHeight=\"", size.height, "\"");
    }
  }
  Put(xml, text.fileAttribute);
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  if (!saved) return;
  CloseSideFile(file);
  // The pictures (-s) fill shapes with the picture files that -m writes.
  const MediaPictureFile written = media.Finish();
  KeepPictureBitmap(cx, cx.lastId, written.name, written.width, written.height);
}

}  // namespace

PictureSize CopyPictureFindingSize(RunContext& cx, OutputFile& file, std::uint32_t count, std::uint32_t scanLimit,
                                   const PayloadSink& next) {
  PictureSize size;
  std::uint32_t left = count;
  std::uint32_t scan = std::min(count, scanLimit);
  std::uint8_t b[8] = {};
  // Takes n bytes of the scanned part; false when it ends first.
  const auto take = [&](std::uint32_t n) {
    if (n > scan) return false;
    const std::uint32_t got = TakePayload(cx, file, next, b, n, left);
    scan -= got;
    return got == n;
  };
  // Passes n bytes on without looking at them.
  const auto pass = [&](std::uint32_t n) {
    n = std::min(n, scan);
    if (file.open()) {
      CopyToSideFile(cx, file, n, next);
    } else {
      ConsumeBytes(cx.in, n, [&next](const std::uint8_t* data, std::size_t bytes) {
        if (next) next(data, bytes);
      });
    }
    left -= n;
    scan -= n;
  };
  if (take(4)) {
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
      pass(12);  // the rest of the signature, the IHDR chunk's length and type
      if (take(8)) size = {true, BigEndian16(b) << 16 | BigEndian16(b + 2), BigEndian16(b + 4) << 16 | BigEndian16(b + 6)};
    } else if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') {
      pass(2);  // "7a" or "9a"
      if (take(4)) size = {true, static_cast<std::uint32_t>(b[0] | b[1] << 8), static_cast<std::uint32_t>(b[2] | b[3] << 8)};
    } else if (b[0] == 0xFF && (b[1] == 0xD8 || b[1] == 0xD9)) {
      // Markers from the one after the start of image (an erroneous end and
      // start of image before it are markers without a length too).
      std::uint8_t prefix = b[2];
      std::uint8_t code = b[3];
      while (prefix == 0xFF) {
        if (code == 0xFF) {  // a fill byte: the marker's code follows
          if (!take(1)) break;
          code = b[0];
          continue;
        }
        if (code == 0xDA) break;  // the scan: no frame marker came before it
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
          if (take(7)) size = {true, BigEndian16(b + 5), BigEndian16(b + 3)};  // length, precision, height, width
          break;
        }
        if (code != 0x01 && (code < 0xD0 || code > 0xD9)) {  // a segment with a length
          if (!take(2) || BigEndian16(b) < 2) break;
          pass(BigEndian16(b) - 2);
        }
        if (!take(2)) break;
        prefix = b[0];
        code = b[1];
      }
    }
  }
  if (file.open()) {
    CopyToSideFile(cx, file, left, next);
  } else {
    SkipBytes(cx.in, left);
  }
  return size;
}

// DefineBits, DefineBitsJpeg2 and DefineBitsJpeg3, by the variant's version.
void WriteDefineBitsJpeg(RunContext& cx, const TagHeader& tag) {
  if (cx.extended) {
    WriteBitmapTagExtended(cx, tag, kJpegTags[(tag.variant.version - 1) % 3], false);
  } else {
    WriteBitmapTag(cx, tag, kJpegTags[(tag.variant.version - 1) % 3]);
  }
}

// DefineBitsLossless and DefineBitsLossless2, by the variant's version.
void WriteDefineBitsLossless(RunContext& cx, const TagHeader& tag) {
  if (cx.extended) {
    WriteBitmapTagExtended(cx, tag, kLosslessTags[(tag.variant.version - 1) % 2], true);
  } else {
    WriteBitmapTag(cx, tag, kLosslessTags[(tag.variant.version - 1) % 2]);
  }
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
