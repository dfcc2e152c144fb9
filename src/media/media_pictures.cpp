// Pictures as standard files: JPEG data made one clean stream (.jpg), JPEG with an
// alpha plane and every lossless bitmap as PNG, PNG and GIF data as they are.
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <unordered_map>

#include "io/inflater.h"
#include "media/jpeg_stream.h"
#include "media/media_files.h"
#include "media/media_output.h"
#include "media/picture_codec.h"
#include "media/work_queue.h"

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

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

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

// zlib data that fills rooms of fixed sizes, one after another, from input given
// a piece at a time.
class ZlibRows {
 public:
  ZlibRows() : inflater_(Inflater::Format::kZlib) {}

  void Give(const std::uint8_t* data, std::size_t size) { inflater_.Give(data, size); }

  // Fills `room` whole, across as many pieces of input as it takes: true when it
  // is full (the next call fills it anew); false when the input given is used
  // up first, or the data ended or is damaged (then Error() says which).
  bool Fill(std::vector<std::uint8_t>& room) {
    if (!inflater_.started()) {
      failed_ = true;
      error_ = "cannot start the zlib decompressor";
      return false;
    }
    while (filled_ < room.size()) {
      if (ended_ || failed_) return false;
      std::size_t produced = 0;
      const Inflater::Status status = inflater_.Inflate(room.data() + filled_, room.size() - filled_, produced);
      filled_ += produced;
      if (status == Inflater::Status::kEnd) {
        ended_ = true;
      } else if (status == Inflater::Status::kDamaged) {
        failed_ = true;
        error_ = std::string("damaged zlib data (") + inflater_.message() + ")";
      } else if (produced == 0 && inflater_.InputLeft() == 0) {
        return false;
      }
    }
    filled_ = 0;
    return true;
  }

  // Why a room was left unfilled.
  std::string Error() const { return failed_ ? error_ : "the zlib data ends early"; }

 private:
  Inflater inflater_;
  std::size_t filled_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  std::string error_;
};

// A payload held for a decoder that needs it whole (a PNG check, a JPEG decoded
// row by row beside the alpha plane after it), up to the limit of one picture.
struct HeldBytes {
  std::vector<std::uint8_t> bytes;
  bool over = false;  // the payload passed the limit: nothing more is held

  void Take(const std::uint8_t* data, std::size_t size) {
    if (over) return;
    if (bytes.size() + size > static_cast<std::size_t>(kMaxJpegMemory)) {
      over = true;
      std::vector<std::uint8_t>().swap(bytes);
      return;
    }
    bytes.insert(bytes.end(), data, data + size);
  }
};

std::string OverTheHeldLimit() {
  return "its data is over " + std::to_string(kMaxJpegMemory >> 20) + " MiB, the limit held for one picture";
}

// Where a picture's media file goes. The file is created under the run's guard
// by the thread that converts the picture, written and closed there, and put in
// place by the pass, in the order of the movie.
struct PictureTarget {
  OutputGuard guard;
  WrittenFiles* written = nullptr;
  bool refused = false;  // the name is a link or another movie's: the run fails
  MediaFile file;

  bool Create(const std::string& name, std::string& why) { return file.Create(guard, written, name, why, refused); }
};

// A colour component premultiplied by alpha, restored.
std::uint8_t Unmultiply(std::uint8_t component, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const std::uint32_t value = (static_cast<std::uint32_t>(component) * 255u + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255u));
}

bool WriteWhole(PictureTarget& target, const std::string& name, std::span<const std::uint8_t> bytes,
                std::string& why) {
  if (!target.Create(name, why)) return false;
  if (!WriteMediaBytes(target.file.get(), bytes.data(), bytes.size(), why)) return false;
  return target.file.Close(why);
}

// Decodes every row of a JPEG to know that standard decoders open it, then
// writes it to `name`.
bool WriteCheckedJpeg(PictureTarget& target, const std::vector<std::uint8_t>& jpeg, const std::string& name,
                      std::string& why, MediaPictureFile& written) {
  JpegCheck check(kMaxPicturePixels);
  check.Feed(jpeg.data(), jpeg.size());
  check.End();
  if (!check.Done()) {
    why = check.Why();
    return false;
  }
  written = MediaPictureFile{name, check.Width(), check.Height()};
  return WriteWhole(target, name, jpeg, why);
}

// The JPEG decoded with the zlib alpha plane (one byte per pixel, rows top down)
// applied, as an RGBA PNG: each row decoded in place as RGBA, its alpha bytes
// then taken from the plane.
bool WriteJpegWithAlpha(PictureTarget& target, PngWhole* whole, const std::vector<std::uint8_t>& jpeg,
                        std::span<const std::uint8_t> alpha, const std::string& name, std::string& why,
                        MediaPictureFile& written) {
  JpegRows rows;
  if (!rows.Start(jpeg.data(), jpeg.size(), true)) {
    why = "the JPEG data does not decode (" + rows.error() + ")";
    return false;
  }
  const std::uint32_t width = rows.width();
  const std::uint32_t height = rows.height();
  if (TooLarge(width, height, why)) return false;
  written = MediaPictureFile{name, width, height};
  if (!target.Create(name, why)) return false;
  PngWriter png(whole);
  if (!png.Start(target.file.get(), width, height, true)) {
    why = "PNG: " + png.error();
    return false;
  }
  // A plane of a picture held whole is inflated at once where it is whole and
  // sound; else, and for a larger one, a row at a time, as each row is needed.
  std::unique_ptr<std::uint8_t[]> wholePlane;
  const std::size_t planeBytes = std::size_t{width} * height;
  if (PngWhole::Fits(width, height, true)) {
    wholePlane = std::make_unique_for_overwrite<std::uint8_t[]>(planeBytes);
    if (!InflateExactly(alpha.data(), alpha.size(), wholePlane.get(), planeBytes)) wholePlane.reset();
  }
  ZlibRows plane;
  if (wholePlane == nullptr) plane.Give(alpha.data(), alpha.size());
  std::vector<std::uint8_t> rowOpacity(wholePlane == nullptr ? width : 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (rows.warnings() > 0) break;
    std::uint8_t* rgba = png.NextRow();
    if (!rows.ReadRow(rgba)) {
      why = "the JPEG data does not decode (" + rows.error() + ")";
      return false;
    }
    const std::uint8_t* opacity = nullptr;
    if (wholePlane != nullptr) {
      opacity = wholePlane.get() + std::size_t{y} * width;
    } else if (plane.Fill(rowOpacity)) {
      opacity = rowOpacity.data();
    } else {
      why = "alpha plane: " + plane.Error() + " at row " + std::to_string(y) + " of " + std::to_string(height);
      return false;
    }
    for (std::size_t x = 0; x < width; ++x) rgba[x * 4 + 3] = opacity[x];
    if (!png.Put()) {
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
  return target.file.Close(why);
}

bool ConvertJpegPicture(PictureTarget& target, PngWhole* whole, PictureForm form,
                        const std::vector<std::uint8_t>& body, const std::string& sideFileName, std::string& why,
                        MediaPictureFile& written) {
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
      // The size from the IHDR chunk, which the check above found whole.
      written = MediaPictureFile{MediaFileName(sideFileName, ".png"), BigEndian32(image.data() + 16),
                                 BigEndian32(image.data() + 20)};
      return WriteWhole(target, written.name, image, why);
    case ImageKind::kGif:
      // The logical screen's size, where the header holds it.
      written = MediaPictureFile{MediaFileName(sideFileName, ".gif"), 0, 0};
      if (image.size() >= 10) {
        written.width = static_cast<std::uint32_t>(image[6] | image[7] << 8);
        written.height = static_cast<std::uint32_t>(image[8] | image[9] << 8);
      }
      return WriteWhole(target, written.name, image, why);
    case ImageKind::kJpeg:
      break;
  }
  // (DefineBits, the one form with tables of its own, is converted as it comes.)
  std::vector<std::uint8_t> jpeg;
  if (!JoinJpegSegments({}, image, jpeg)) {
    why = "the JPEG data is cut short or has no scan";
    return false;
  }
  if (alpha.empty()) return WriteCheckedJpeg(target, jpeg, MediaFileName(sideFileName, ".jpg"), why, written);
  return WriteJpegWithAlpha(target, whole, jpeg, alpha, MediaFileName(sideFileName, ".png"), why, written);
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

// A lossless bitmap converted as its payload comes: the header, then the zlib
// data inflated a row at a time, each row written to the PNG file at once.
class LosslessPicture {
 public:
  LosslessPicture(bool alpha, PngWhole* whole) : png_(whole) { layout_.alpha = alpha; }

  void Take(PictureTarget& target, const std::string& sideFileName, const std::uint8_t* data, std::size_t size) {
    if (stopped_) return;
    while (size > 0 && !headerDone_) {
      header_[headerSize_++] = *data++;
      --size;
      if (headerSize_ == HeaderBytes()) StartBitmap(target, sideFileName);
      if (stopped_) return;
    }
    if (size == 0) return;
    pixels_.Give(data, size);
    while (!stopped_) {
      std::vector<std::uint8_t>& room = tableDone_ ? stored_ : table_;
      if (!pixels_.Fill(room)) return;  // more input to come, or the data ended
      if (!tableDone_) {
        StartRows(target, sideFileName);
        continue;
      }
      ExpandRow(layout_, stored_.data(), png_.NextRow());
      if (!png_.Put()) return Stop("PNG: " + png_.error());
      if (++rowsDone_ == layout_.height) stopped_ = done_ = true;  // what follows the last row is not read
    }
  }

  std::uint32_t width() const { return layout_.width; }
  std::uint32_t height() const { return layout_.height; }

  // After the payload: keeps the file, or gives why not.
  bool Finish(PictureTarget& target, std::string& why) {
    if (done_) {
      if (!png_.Finish()) {
        why = "PNG: " + png_.error();
        return false;
      }
      return target.file.Close(why);
    }
    if (stopped_) {
      why = why_;
    } else if (!headerDone_) {
      why = "the body ends inside its bitmap header";
    } else if (!tableDone_) {
      why = "colour table: " + pixels_.Error();
    } else {
      why = "pixels: " + pixels_.Error() + " at row " + std::to_string(rowsDone_) + " of " +
            std::to_string(layout_.height);
    }
    return false;
  }

 private:
  std::size_t HeaderBytes() const { return headerSize_ >= 1 && header_[0] == kColourMapped ? 6 : 5; }

  void Stop(std::string why) {
    why_ = std::move(why);
    stopped_ = true;
  }

  void StartBitmap(PictureTarget& target, const std::string& sideFileName) {
    headerDone_ = true;
    layout_.format = header_[0];
    layout_.width = static_cast<std::uint32_t>(header_[1] | header_[2] << 8);
    layout_.height = static_cast<std::uint32_t>(header_[3] | header_[4] << 8);
    if (layout_.format != kColourMapped && layout_.format != kRgb15 && layout_.format != kRgb32) {
      return Stop("bitmap format " + std::to_string(layout_.format) + " is none the format defines");
    }
    if (layout_.width == 0 || layout_.height == 0) return Stop("the bitmap has no pixels");
    std::string why;
    if (TooLarge(layout_.width, layout_.height, why)) return Stop(why);
    if (layout_.format == kColourMapped) {
      const std::size_t entries = static_cast<std::size_t>(header_[5]) + 1;
      table_.resize(entries * (layout_.alpha ? 4 : 3));
    } else {
      StartRows(target, sideFileName);
    }
  }

  // The colour table read (or none needed): the PNG file is started.
  void StartRows(PictureTarget& target, const std::string& sideFileName) {
    tableDone_ = true;
    if (layout_.format == kColourMapped) {
      const std::size_t entryBytes = layout_.alpha ? 4 : 3;
      const std::size_t entries = table_.size() / entryBytes;
      layout_.colours.resize(entries * 4);
      for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = &table_[i * entryBytes];
        const std::uint8_t a = layout_.alpha ? e[3] : 255;
        layout_.colours[i * 4] = layout_.alpha ? Unmultiply(e[0], a) : e[0];
        layout_.colours[i * 4 + 1] = layout_.alpha ? Unmultiply(e[1], a) : e[1];
        layout_.colours[i * 4 + 2] = layout_.alpha ? Unmultiply(e[2], a) : e[2];
        layout_.colours[i * 4 + 3] = a;
      }
      layout_.rowBytes = (layout_.width + 3u) & ~std::size_t{3};
    } else if (layout_.format == kRgb15) {
      layout_.rowBytes = (layout_.width * 2u + 3u) & ~std::size_t{3};
    } else {
      layout_.rowBytes = layout_.width * std::size_t{4};
    }
    std::string why;
    if (!target.Create(MediaFileName(sideFileName, ".png"), why)) return Stop(why);
    if (!png_.Start(target.file.get(), layout_.width, layout_.height, layout_.alpha)) return Stop("PNG: " + png_.error());
    stored_.resize(layout_.rowBytes);
  }

  LosslessLayout layout_;
  std::uint8_t header_[6] = {};
  std::size_t headerSize_ = 0;
  bool headerDone_ = false;
  bool tableDone_ = false;
  bool stopped_ = false;  // nothing more is taken: done_, or why_ says why
  bool done_ = false;     // every row written
  std::string why_;
  std::vector<std::uint8_t> table_;
  ZlibRows pixels_;
  std::vector<std::uint8_t> stored_;
  std::uint32_t rowsDone_ = 0;
  PngWriter png_;
};

// The payload of DefineBits or DefineBitsJpeg2 converted as it comes: JPEG data
// made one clean stream and written to the .jpg file as it is joined, decoded
// on the way to know that it opens; GIF data written as it comes; PNG data held
// (up to the limit) for its check. Nothing of a JPEG is held but the decoder's
// own state.
class StreamedPicture {
 public:
  StreamedPicture(std::span<const std::uint8_t> tables, bool withTables)
      : tables_(tables.begin(), tables.end()), withTables_(withTables), check_(kMaxPicturePixels) {}

  void Take(PictureTarget& target, const std::string& sideFileName, const std::uint8_t* data, std::size_t size) {
    if (kind_ == Kind::kUndecided) {
      const std::size_t take = std::min(size, kSignatureBytes - head_.size());
      head_.insert(head_.end(), data, data + take);
      data += take;
      size -= take;
      if (head_.size() < kSignatureBytes) return;
      Decide(target, sideFileName);
    }
    Pass(target, data, size);
  }

  bool Finish(PictureTarget& target, const std::string& sideFileName, std::string& why) {
    if (kind_ == Kind::kUndecided) Decide(target, sideFileName);
    if (kind_ == Kind::kPng) {
      if (held_.over) {
        why = OverTheHeldLimit();
        return false;
      }
      if (!PngDecodes(held_.bytes.data(), held_.bytes.size(), kMaxPicturePixels, why)) return false;
      // The size from the IHDR chunk, which the check found whole.
      written_ = MediaPictureFile{MediaFileName(sideFileName, ".png"), BigEndian32(held_.bytes.data() + 16),
                                  BigEndian32(held_.bytes.data() + 20)};
      return WriteWhole(target, written_.name, held_.bytes, why);
    }
    if (kind_ == Kind::kJpeg) {
      joined_.clear();
      if (!joiner_.Finish(joined_) || joinFailed_) {
        why = "the JPEG data is cut short or has no scan";
        if (withTables_ && tables_.empty()) why += " (no JpegTables before it)";
        return false;
      }
      Emit(target);
      check_.End();
      if (!check_.Done()) {
        why = check_.Why();
        return false;
      }
      written_ = MediaPictureFile{MediaFileName(sideFileName, ".jpg"), check_.Width(), check_.Height()};
    }
    if (!createWhy_.empty()) {
      why = createWhy_;
      return false;
    }
    if (!writeWhy_.empty()) {
      why = writeWhy_;
      return false;
    }
    return target.file.Close(why);
  }

  // The picture file and its size, once Finish kept it (a GIF's size is not
  // known here: 0).
  const MediaPictureFile& Written() const { return written_; }

 private:
  enum class Kind : std::uint8_t { kUndecided, kJpeg, kPng, kGif };
  static constexpr std::size_t kSignatureBytes = 8;  // PNG's, the longest

  void Decide(PictureTarget& target, const std::string& sideFileName) {
    switch (KindOfImage(head_)) {
      case ImageKind::kPng: kind_ = Kind::kPng; break;
      case ImageKind::kGif: kind_ = Kind::kGif; break;
      case ImageKind::kJpeg: kind_ = Kind::kJpeg; break;
    }
    if (kind_ != Kind::kPng) {
      const char* extension = kind_ == Kind::kGif ? ".gif" : ".jpg";
      target.Create(MediaFileName(sideFileName, extension), createWhy_);  // a failure is reported after the check
    }
    if (kind_ == Kind::kJpeg && !joiner_.Start(tables_, joined_)) joinFailed_ = true;
    std::vector<std::uint8_t> head;
    head.swap(head_);
    if (kind_ == Kind::kJpeg) Emit(target);
    Pass(target, head.data(), head.size());
  }

  void Pass(PictureTarget& target, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    switch (kind_) {
      case Kind::kPng: held_.Take(data, size); break;
      case Kind::kGif: Write(target, data, size); break;
      case Kind::kJpeg:
        joined_.clear();
        joiner_.Feed(data, size, joined_);
        Emit(target);
        break;
      case Kind::kUndecided: break;
    }
  }

  // The joined bytes so far go to the file and the decoder.
  void Emit(PictureTarget& target) {
    if (joined_.empty()) return;
    if (check_.Ok()) check_.Feed(joined_.data(), joined_.size());
    Write(target, joined_.data(), joined_.size());
    joined_.clear();
  }

  void Write(PictureTarget& target, const std::uint8_t* data, std::size_t size) {
    if (!target.file.open() || !writeWhy_.empty()) return;
    WriteMediaBytes(target.file.get(), data, size, writeWhy_);
  }

  std::vector<std::uint8_t> tables_;
  bool withTables_;
  Kind kind_ = Kind::kUndecided;
  std::vector<std::uint8_t> head_;
  JpegJoiner joiner_;
  bool joinFailed_ = false;
  std::vector<std::uint8_t> joined_;
  JpegCheck check_;
  HeldBytes held_;
  std::string createWhy_;
  std::string writeWhy_;
  MediaPictureFile written_;
};

}  // namespace

std::string MediaFileName(const std::string& sideFileName, const char* extension) {
  const std::size_t dot = sideFileName.rfind('.');
  const std::size_t slash = sideFileName.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? sideFileName.substr(0, dot) : sideFileName) + extension;
}

JpegTablesMedia::JpegTablesMedia(RunContext& cx) : media_(cx.mediaFiles) {}

PayloadSink JpegTablesMedia::Sink() {
  if (media_ == nullptr) return {};
  return PayloadSink{[](void* to, const std::uint8_t* data, std::size_t size) {
                       auto& tables = *static_cast<std::vector<std::uint8_t>*>(to);
                       tables.insert(tables.end(), data, data + size);
                     },
                     &tables_};
}

void JpegTablesMedia::Finish() {
  if (media_ != nullptr) media_->jpegTables = std::move(tables_);
}

// One picture tag's conversion: made by the pass, done on a worker thread, and
// taken up (its file put in place, or its line written) by the pass again.
struct PictureMedia::State {
  PictureForm form;
  std::int32_t tagStart;
  std::string sideFileName;
  bool* runRefused;                           // the run's flag of a refused name
  WrittenFiles* files = nullptr;              // the run's list of files, or none
  std::size_t slot = 0;                       // this picture's place in it, kept at Finish
  PictureTarget target;
  HeldBytes body;                             // a JPEG form with an alpha plane: its payload
  std::unique_ptr<StreamedPicture> streamed;  // a JPEG form without alpha plane
  WorkQueue::Id job = 0;
  bool handedOver = false;  // the pass has given all of the payload (or stopped giving it)
  bool finished = false;    // the pass called Finish: the outcome is wanted
  // The outcome, set on the worker thread.
  bool done = false;
  std::string why;
  MediaPictureFile written;
  // A picture whose name no picture before it in flight may take is put in
  // place by its worker (the pass then only takes up its outcome); else by the
  // pass, in order.
  std::string stem;  // the media file's name without its extension
  bool placeHere = false;
  bool placed = false;
};

namespace {

// How many threads convert a run's pictures, and how far the pass may go ahead
// of them: the bytes handed over and not yet taken, and the pictures whose
// outcome is not yet taken up. Each of those holds its open file, and a picture
// that takes long holds up those after it: up to 256 of them, and a 64th of the
// files the process may open (the movies of a batch run each have their own).
constexpr unsigned kMaxPictureThreads = 8;
constexpr std::size_t kPictureQueueBytes = 2 << 20;
constexpr std::size_t kMinPicturesInFlight = 16;
constexpr std::size_t kMaxPicturesInFlight = 256;

std::size_t PicturesInFlight() {
  struct rlimit files {};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return kMaxPicturesInFlight;
  return std::clamp<std::size_t>(static_cast<std::size_t>(files.rlim_cur / 64), kMinPicturesInFlight,
                                 kMaxPicturesInFlight);
}

// The whole-picture PNG encoders not in use: one for each worker thread at most,
// kept from picture to picture with their buffers and the compressor's tables.
// Their large pictures' stripes are spread by `runParts` and compressed by the
// streams of one pool.
class PngEncoders {
 public:
  explicit PngEncoders(RunParts runParts) : runParts_(std::move(runParts)) {}

  std::unique_ptr<PngWhole> Take() {
    std::lock_guard<std::mutex> hold(lock_);
    if (free_.empty()) return std::make_unique<PngWhole>(runParts_, &deflaters_);
    std::unique_ptr<PngWhole> encoder = std::move(free_.back());
    free_.pop_back();
    return encoder;
  }
  void Give(std::unique_ptr<PngWhole> encoder) {
    std::lock_guard<std::mutex> hold(lock_);
    free_.push_back(std::move(encoder));
  }

 private:
  RunParts runParts_;
  StripeDeflaters deflaters_;
  std::mutex lock_;
  std::vector<std::unique_ptr<PngWhole>> free_;
};

// The work of one picture, on its worker thread.
void ConvertPicture(PictureMedia::State& s, PngEncoders& encoders, JobInput& input) {
  std::unique_ptr<PngWhole> whole;
  std::vector<std::uint8_t> piece;
  try {
    whole = encoders.Take();
    std::unique_ptr<LosslessPicture> lossless;
    if (s.form == PictureForm::kLossless || s.form == PictureForm::kLosslessAlpha) {
      lossless = std::make_unique<LosslessPicture>(s.form == PictureForm::kLosslessAlpha, whole.get());
    }
    while (input.Next(piece)) {
      if (lossless != nullptr) {
        lossless->Take(s.target, s.sideFileName, piece.data(), piece.size());
      } else if (s.streamed != nullptr) {
        s.streamed->Take(s.target, s.sideFileName, piece.data(), piece.size());
      } else {
        s.body.Take(piece.data(), piece.size());
      }
    }
    if (lossless != nullptr) {
      s.done = lossless->Finish(s.target, s.why);
      s.written = MediaPictureFile{MediaFileName(s.sideFileName, ".png"), lossless->width(), lossless->height()};
    } else if (s.streamed != nullptr) {
      s.done = s.streamed->Finish(s.target, s.sideFileName, s.why);
      s.written = s.streamed->Written();
    } else if (s.body.over) {
      s.why = OverTheHeldLimit();
    } else {
      s.done = ConvertJpegPicture(s.target, whole.get(), s.form, s.body.bytes, s.sideFileName, s.why, s.written);
    }
  } catch (const std::bad_alloc&) {
    s.done = false;
    s.why = "out of memory";
  }
  // The converters' memory goes now, not when the outcome is taken up.
  s.streamed.reset();
  std::vector<std::uint8_t>().swap(s.body.bytes);
  if (whole != nullptr) encoders.Give(std::move(whole));
  // The pass finished the tag before the input ended: the outcome is wanted.
  if (s.done && s.finished && s.placeHere) {
    s.placed = s.target.file.Place(s.why);
    s.done = s.placed;
  }
}

}  // namespace

// The pictures being converted, oldest first. The queue is declared last, so
// that it stops (and every job's work returns) before the states go. The
// stripes of a large picture are shared out to the queue's idle workers.
struct PictureWork {
  std::deque<std::unique_ptr<PictureMedia::State>> pending;
  std::size_t inFlight = PicturesInFlight();  // pending pictures at most
  std::unordered_map<std::string, std::size_t> stems;  // the pending pictures' names without extension
  PngEncoders encoders{[this](std::size_t count, const std::function<void(std::size_t)>& part) {
    queue.Share(count, part);
  }};
  WorkQueue queue{std::clamp(std::thread::hardware_concurrency(), 2u, kMaxPictureThreads + 1) - 1,
                  kPictureQueueBytes};
};

void PictureWorkDeleter::operator()(PictureWork* work) const { delete work; }

namespace {

// Takes up the oldest picture's outcome: its file is put in place, or its line
// written; gives the file kept. A picture whose tag did not finish leaves nothing.
MediaPictureFile TakeUpOldest(MediaFiles& media) {
  PictureWork& work = *media.pictureWork;
  std::unique_ptr<PictureMedia::State> s = std::move(work.pending.front());
  work.pending.pop_front();
  if (const auto stem = work.stems.find(s->stem); stem != work.stems.end() && --stem->second == 0) {
    work.stems.erase(stem);
  }
  work.queue.Wait(s->job);
  if (s->target.refused) *s->runRefused = true;
  if (!s->finished) return {};  // the file made, if any, is removed
  if (s->done && (s->placed || s->target.file.Place(s->why))) {
    if (s->files != nullptr) s->files->names[s->slot] = s->target.file.name();
    return s->written;
  }
  ++media.failures;
  MediaNote(media.err, kPictureElements[static_cast<std::size_t>(s->form)], s->tagStart, "not converted: " + s->why);
  return {};
}

}  // namespace

void SettleMediaPictures(MediaFiles& media) {
  if (media.pictureWork == nullptr) return;
  while (!media.pictureWork->pending.empty() && media.pictureWork->pending.front()->handedOver) TakeUpOldest(media);
}

PictureMedia::PictureMedia(RunContext& cx, const TagHeader& tag, PictureForm form, const std::string& sideFileName) {
  if ((!cx.media && !cx.svg) || cx.mediaFiles == nullptr) return;
  MediaFiles& media = *cx.mediaFiles;
  if (media.pictureWork == nullptr) media.pictureWork.reset(new PictureWork);
  auto state = std::make_unique<State>();
  State& s = *state;
  s.form = form;
  s.tagStart = tag.tagStart;
  s.sideFileName = sideFileName;
  s.runRefused = &cx.outputRefused;
  s.target.guard = OutputGuardOf(cx);
  s.files = cx.writtenFiles;  // the file is listed at its place when it is taken up
  if (form == PictureForm::kJpeg || form == PictureForm::kJpegWithTables) {
    const bool withTables = form == PictureForm::kJpegWithTables;
    s.streamed = std::make_unique<StreamedPicture>(
        withTables ? std::span<const std::uint8_t>(media.jpegTables) : std::span<const std::uint8_t>(), withTables);
  }
  PictureWork& work = *media.pictureWork;
  s.stem = MediaFileName(sideFileName, "");
  s.placeHere = work.stems[s.stem]++ == 0;
  s.job = work.queue.Add([&s, &work](JobInput& input) { ConvertPicture(s, work.encoders, input); });
  state_ = &s;
  media_ = &media;
  want_ = cx.svg;
  work.pending.push_back(std::move(state));
}

PictureMedia::~PictureMedia() {
  if (state_ == nullptr || state_->handedOver) return;
  // The tag stopped before its Finish (a run-time error): the picture's work
  // ends with what it has, and nothing of it is kept.
  state_->handedOver = true;
  media_->pictureWork->queue.End(state_->job);
}

PayloadSink PictureMedia::Sink() {
  if (state_ == nullptr) return {};
  return PayloadSink{[](void* to, const std::uint8_t* data, std::size_t size) {
                       auto& media = *static_cast<PictureMedia*>(to);
                       media.media_->pictureWork->queue.Give(media.state_->job, data, size);
                     },
                     this};
}

MediaPictureFile PictureMedia::Finish() {
  if (state_ == nullptr) return {};
  State& s = *state_;
  PictureWork& work = *media_->pictureWork;
  s.handedOver = true;
  s.finished = true;
  work.queue.End(s.job);
  if (s.files != nullptr) {
    // The file's place in the run's list is where a picture converted at once would be.
    s.slot = s.files->names.size();
    s.files->names.emplace_back();
  }
  state_ = nullptr;
  if (!want_) {
    // The outcome is taken up later, in order; the pass goes on meanwhile.
    while (work.pending.size() > work.inFlight) TakeUpOldest(*media_);
    return {};
  }
  // The caller needs the file now: the pictures up to this one are taken up.
  for (;;) {
    const bool last = work.pending.front().get() == &s;
    MediaPictureFile written = TakeUpOldest(*media_);
    if (last) return written;
  }
}

}  // namespace corvanta
