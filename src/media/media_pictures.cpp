// Pictures as standard files: JPEG data made one clean stream (.jpg), JPEG with an
// alpha plane and every lossless bitmap as PNG, PNG and GIF data as they are.
#include <algorithm>
#include <cstring>
#include <span>

#include "media/jpeg_stream.h"
#include "media/media_files.h"
#include "media/media_output.h"
#include "media/picture_codec.h"

namespace corvanta {

namespace {

constexpr std::string_view kPictureElements[] = {
    "DefineBits", "DefineBitsJpeg2", "DefineBitsJpeg3", "DefineBitsJPEG4", "DefineBitsLossless",
    "DefineBitsLossless2",
};

// The bitmap formats of the lossless tags.
constexpr std::uint8_t kColourMapped = 3;
constexpr std::uint8_t kRgb15 = 4;
constexpr std::uint8_t kRgb32 = 5;

std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool TooLarge(std::uint32_t width, std::uint32_t height, std::string& why) {
  if (static_cast<std::uint64_t>(width) * height <= kMaxPicturePixels) return false;
  why = std::to_string(width) + " x " + std::to_string(height) + " pixels is over the limit of " +
        std::to_string(kMaxPicturePixels) + " pixels";
  return true;
}

// A colour component premultiplied by alpha, restored.
std::uint8_t Unmultiply(std::uint8_t component, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const std::uint32_t value = (static_cast<std::uint32_t>(component) * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255u));
}

// A file written row by row: removed again unless Keep() is reached.
class PendingFile {
 public:
  PendingFile(const RunContext& cx, std::string name, std::string& why)
      : name_(std::move(name)), file_(CreateMediaFile(cx, name_, why)) {}
  ~PendingFile() {
    if (file_ != nullptr) {
      std::fclose(file_);
      std::remove(name_.c_str());
    }
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  std::FILE* get() const { return file_; }
  bool Keep(std::string& why) {
    std::FILE* file = file_;
    file_ = nullptr;
    if (CloseMediaFile(file, why)) return true;
    std::remove(name_.c_str());
    return false;
  }

 private:
  std::string name_;
  std::FILE* file_;
};

bool WriteWhole(const RunContext& cx, const std::string& name, std::span<const std::uint8_t> bytes,
                std::string& why) {
  PendingFile out(cx, name, why);
  if (out.get() == nullptr) return false;
  if (!WriteMediaBytes(out.get(), bytes.data(), bytes.size(), why)) return false;
  return out.Keep(why);
}

// Decodes every row of a JPEG to know that standard decoders open it, then
// writes it to `name`.
bool WriteCheckedJpeg(const RunContext& cx, const std::vector<std::uint8_t>& jpeg, const std::string& name,
                      std::string& why) {
  JpegRows rows;
  if (!rows.Start(jpeg.data(), jpeg.size())) {
    why = "the JPEG data does not decode (" + rows.error() + ")";
    return false;
  }
  if (TooLarge(rows.width(), rows.height(), why)) return false;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width()) * 3);
  // Damage the decoder goes past (data that ends early, a bad marker) is a
  // warning; the first one ends the check.
  for (std::uint32_t y = 0; y < rows.height() && rows.warnings() == 0; ++y) {
    if (!rows.ReadRow(row.data())) {
      why = "the JPEG data does not decode (" + rows.error() + ")";
      return false;
    }
  }
  if (rows.warnings() == 0 && !rows.Finish()) {
    why = "the JPEG data does not decode (" + rows.error() + ")";
    return false;
  }
  if (rows.warnings() > 0) {
    why = "the JPEG data is damaged (the decoder reports corrupt data)";
    return false;
  }
  return WriteWhole(cx, name, jpeg, why);
}

// The JPEG decoded with the zlib alpha plane (one byte per pixel, rows top down)
// applied, as an RGBA PNG.
bool WriteJpegWithAlpha(const RunContext& cx, const std::vector<std::uint8_t>& jpeg,
                        std::span<const std::uint8_t> alpha, const std::string& name, std::string& why) {
  JpegRows rows;
  if (!rows.Start(jpeg.data(), jpeg.size())) {
    why = "the JPEG data does not decode (" + rows.error() + ")";
    return false;
  }
  const std::uint32_t width = rows.width();
  const std::uint32_t height = rows.height();
  if (TooLarge(width, height, why)) return false;
  PendingFile out(cx, name, why);
  if (out.get() == nullptr) return false;
  PngRows png;
  if (!png.Start(out.get(), width, height, true)) {
    why = "PNG: " + png.error();
    return false;
  }
  Inflater plane(alpha.data(), alpha.size());
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
  std::vector<std::uint8_t> opacity(width);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (rows.warnings() > 0) break;
    if (!rows.ReadRow(rgb.data())) {
      why = "the JPEG data does not decode (" + rows.error() + ")";
      return false;
    }
    if (!plane.Read(opacity.data(), opacity.size())) {
      why = "alpha plane: " + plane.error() + " at row " + std::to_string(y) + " of " + std::to_string(height);
      return false;
    }
    for (std::size_t x = 0; x < width; ++x) {
      std::memcpy(&rgba[x * 4], &rgb[x * 3], 3);
      rgba[x * 4 + 3] = opacity[x];
    }
    if (!png.WriteRow(rgba.data())) {
      why = "PNG: " + png.error();
      return false;
    }
  }
  if (rows.warnings() > 0 || !rows.Finish() || rows.warnings() > 0) {
    why = "the JPEG data is damaged (the decoder reports corrupt data)";
    return false;
  }
  if (!png.Finish()) {
    why = "PNG: " + png.error();
    return false;
  }
  return out.Keep(why);
}

bool ConvertJpegPicture(const RunContext& cx, const MediaFiles& media, PictureForm form,
                        const std::string& sideFileName, std::string& why) {
  std::vector<std::uint8_t> body;
  if (!ReadSideFile(sideFileName, body)) {
    why = "the side file \"" + sideFileName + "\" cannot be read";
    return false;
  }
  std::span<const std::uint8_t> image(body);
  std::span<const std::uint8_t> alpha;
  if (form == PictureForm::kJpegAlpha || form == PictureForm::kJpegAlphaDeblock) {
    const std::size_t header = form == PictureForm::kJpegAlpha ? 4 : 6;
    if (body.size() < header) {
      why = "the body ends inside its alpha offset";
      return false;
    }
    const std::size_t offset = std::min<std::size_t>(LittleEndian32(body.data()), body.size() - header);
    image = image.subspan(header, offset);
    alpha = std::span<const std::uint8_t>(body).subspan(header + offset);
  }
  switch (KindOfImage(image)) {
    case ImageKind::kPng:
      if (!PngDecodes(image.data(), image.size(), kMaxPicturePixels, why)) return false;
      return WriteWhole(cx, MediaFileName(sideFileName, ".png"), image, why);
    case ImageKind::kGif:
      return WriteWhole(cx, MediaFileName(sideFileName, ".gif"), image, why);
    case ImageKind::kJpeg:
      break;
  }
  std::span<const std::uint8_t> tables;
  if (form == PictureForm::kJpegWithTables) tables = media.jpegTables;
  std::vector<std::uint8_t> jpeg;
  if (!JoinJpegSegments(tables, image, jpeg)) {
    why = "the JPEG data is cut short or has no scan";
    if (form == PictureForm::kJpegWithTables && media.jpegTables.empty()) why += " (no JpegTables before it)";
    return false;
  }
  if (alpha.empty()) return WriteCheckedJpeg(cx, jpeg, MediaFileName(sideFileName, ".jpg"), why);
  return WriteJpegWithAlpha(cx, jpeg, alpha, MediaFileName(sideFileName, ".png"), why);
}

// One row of a lossless bitmap as RGB or RGBA.
struct LosslessLayout {
  std::uint8_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;
  std::vector<std::uint8_t> colours;  // the colour table, 4 bytes an entry (RGBA, alpha undone)
  std::size_t rowBytes = 0;           // stored row, padded to 32 bits
};

void ExpandRow(const LosslessLayout& layout, const std::uint8_t* in, std::uint8_t* out) {
  const std::size_t pixelBytes = layout.alpha ? 4 : 3;
  const std::size_t entries = layout.colours.size() / 4;
  for (std::size_t x = 0; x < layout.width; ++x, out += pixelBytes) {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    switch (layout.format) {
      case kColourMapped: {
        const std::size_t i = in[x];
        if (i < entries) {
          r = layout.colours[i * 4];
          g = layout.colours[i * 4 + 1];
          b = layout.colours[i * 4 + 2];
          a = layout.colours[i * 4 + 3];
        } else {
          a = layout.alpha ? 0 : 255;  // an index past the table: transparent black
        }
        break;
      }
      case kRgb15: {
        // 1 reserved bit, then 5 bits each of red, green and blue, first byte high.
        const unsigned pixel = static_cast<unsigned>(in[x * 2]) << 8 | in[x * 2 + 1];
        const auto widen = [](unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); };
        r = widen(pixel >> 10 & 31);
        g = widen(pixel >> 5 & 31);
        b = widen(pixel & 31);
        break;
      }
      default: {  // 32 bits: alpha (or a reserved byte), red, green, blue
        const std::uint8_t* p = in + x * 4;
        if (layout.alpha) {
          a = p[0];
          r = Unmultiply(p[1], a);
          g = Unmultiply(p[2], a);
          b = Unmultiply(p[3], a);
        } else {
          r = p[1];
          g = p[2];
          b = p[3];
        }
        break;
      }
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
    if (layout.alpha) out[3] = a;
  }
}

bool ConvertLosslessPicture(const RunContext& cx, PictureForm form, const std::string& sideFileName,
                            std::string& why) {
  std::FILE* in = std::fopen(sideFileName.c_str(), "rb");
  if (in == nullptr) {
    why = "the side file \"" + sideFileName + "\" cannot be read";
    return false;
  }
  struct Closer {
    std::FILE* file;
    ~Closer() { std::fclose(file); }
  } closer{in};
  LosslessLayout layout;
  layout.alpha = form == PictureForm::kLosslessAlpha;
  std::uint8_t header[6] = {};
  if (std::fread(header, 1, 5, in) != 5) {
    why = "the body ends inside its bitmap header";
    return false;
  }
  layout.format = header[0];
  layout.width = static_cast<std::uint32_t>(header[1] | header[2] << 8);
  layout.height = static_cast<std::uint32_t>(header[3] | header[4] << 8);
  if (layout.format == kColourMapped && std::fread(header + 5, 1, 1, in) != 1) {
    why = "the body ends inside its bitmap header";
    return false;
  }
  if (layout.format != kColourMapped && layout.format != kRgb15 && layout.format != kRgb32) {
    why = "bitmap format " + std::to_string(layout.format) + " is none the format defines";
    return false;
  }
  if (layout.width == 0 || layout.height == 0) {
    why = "the bitmap has no pixels";
    return false;
  }
  if (TooLarge(layout.width, layout.height, why)) return false;
  Inflater pixels(in);
  if (layout.format == kColourMapped) {
    const std::size_t entries = static_cast<std::size_t>(header[5]) + 1;
    const std::size_t entryBytes = layout.alpha ? 4 : 3;
    std::vector<std::uint8_t> table(entries * entryBytes);
    if (!pixels.Read(table.data(), table.size())) {
      why = "colour table: " + pixels.error();
      return false;
    }
    layout.colours.resize(entries * 4);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = &table[i * entryBytes];
      const std::uint8_t a = layout.alpha ? e[3] : 255;
      layout.colours[i * 4] = layout.alpha ? Unmultiply(e[0], a) : e[0];
      layout.colours[i * 4 + 1] = layout.alpha ? Unmultiply(e[1], a) : e[1];
      layout.colours[i * 4 + 2] = layout.alpha ? Unmultiply(e[2], a) : e[2];
      layout.colours[i * 4 + 3] = a;
    }
    layout.rowBytes = (layout.width + 3u) & ~std::size_t{3};
  } else if (layout.format == kRgb15) {
    layout.rowBytes = (layout.width * 2u + 3u) & ~std::size_t{3};
  } else {
    layout.rowBytes = layout.width * std::size_t{4};
  }
  PendingFile out(cx, MediaFileName(sideFileName, ".png"), why);
  if (out.get() == nullptr) return false;
  PngRows png;
  if (!png.Start(out.get(), layout.width, layout.height, layout.alpha)) {
    why = "PNG: " + png.error();
    return false;
  }
  std::vector<std::uint8_t> stored(layout.rowBytes);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.width) * (layout.alpha ? 4 : 3));
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    if (!pixels.Read(stored.data(), stored.size())) {
      why = "pixels: " + pixels.error() + " at row " + std::to_string(y) + " of " + std::to_string(layout.height);
      return false;
    }
    ExpandRow(layout, stored.data(), row.data());
    if (!png.WriteRow(row.data())) {
      why = "PNG: " + png.error();
      return false;
    }
  }
  if (!png.Finish()) {
    why = "PNG: " + png.error();
    return false;
  }
  return out.Keep(why);
}

}  // namespace

std::string MediaFileName(const std::string& sideFileName, const char* extension) {
  const std::size_t dot = sideFileName.rfind('.');
  const std::size_t slash = sideFileName.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? sideFileName.substr(0, dot) : sideFileName) + extension;
}

void MediaJpegTables(RunContext& cx, const std::string& tablesFileName) {
  if (cx.mediaFiles == nullptr) return;
  std::vector<std::uint8_t> tables;
  if (ReadSideFile(tablesFileName, tables)) cx.mediaFiles->jpegTables = std::move(tables);
}

void MediaPicture(RunContext& cx, const TagHeader& tag, PictureForm form, const std::string& sideFileName) {
  MediaFiles* media = cx.mediaFiles;
  if (media == nullptr) return;
  std::string why;
  const bool lossless = form == PictureForm::kLossless || form == PictureForm::kLosslessAlpha;
  const bool done = lossless ? ConvertLosslessPicture(cx, form, sideFileName, why)
                             : ConvertJpegPicture(cx, *media, form, sideFileName, why);
  if (done) return;
  ++media->failures;
  MediaNote(media->err, kPictureElements[static_cast<std::size_t>(form)], tag.tagStart, "not converted: " + why);
}

}  // namespace corvanta
