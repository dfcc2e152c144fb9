#pragma once
// Media files (-m): every picture and sound of the movie also as a file that
// standard tools open, beside the exact side files and named after them
// (base_N.jpg or .png beside base_N.jpx; base_N.wav beside an ADPCM base_N.snd;
// base_stream.<ext> and base_sprite<ID>_stream.<ext> for stream sound). The
// decoders of images/ and sound/ call in here after their own work; nothing here
// writes to the document, and a payload that cannot be converted gives one line
// on standard error and no file. A payload reaches its converter as it is copied
// to its side file; no side file is read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "media/adpcm.h"
#include "media/media_output.h"
#include "run_context.h"
#include "sidefiles/side_file.h"

namespace corvanta {

// The most pixels one picture may have (8192 x 8192); a larger one is refused.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;

// What a picture tag's side file holds (everything after the character id).
enum class PictureForm : std::uint8_t {
  kJpegWithTables,     // DefineBits: JPEG image data the movie's JpegTables complete
  kJpeg,               // DefineBitsJpeg2: a whole JPEG, or PNG or GIF data
  kJpegAlpha,          // DefineBitsJpeg3: alpha offset, the image, zlib alpha plane
  kJpegAlphaDeblock,   // DefineBitsJPEG4: alpha offset, deblocking, the image, alpha
  kLossless,           // DefineBitsLossless: colour-mapped, 15- or 24-bit RGB
  kLosslessAlpha,      // DefineBitsLossless2: the same with premultiplied alpha
};

// The stream sound of one timeline, written as its blocks come.
struct MediaStream {
  bool inUse = false;            // the timeline below has had a head or a block
  std::uint16_t spriteId = 0;    // the timeline: 0 the movie's own, else the sprite's
  bool haveHead = false;
  std::uint8_t streamByte = 0;   // the head's format byte
  bool stopped = false;          // reported once; no more of the stream is written
  bool blockWithoutHead = false; // a block before any head was reported
  std::int32_t blockPos = 0;     // the block being written
  MediaFile file;
  std::string name;
  bool wav = false;
  std::uint32_t dataBytes = 0;   // sound data bytes written
  std::uint32_t skipLeft = 0;    // bytes of the current block before its sound data
  AdpcmDecoder adpcm;
  std::vector<std::int16_t> samples;
  std::vector<std::uint8_t> bytes;
};

// The pictures being converted beside the pass (in media_pictures.cpp).
struct PictureWork;
struct PictureWorkDeleter {
  void operator()(PictureWork* work) const;
};

// The state of one run's media files.
struct MediaFiles {
  explicit MediaFiles(std::FILE* errors) : err(errors) {}
  ~MediaFiles();  // closes the stream files
  MediaFiles(const MediaFiles&) = delete;
  MediaFiles& operator=(const MediaFiles&) = delete;

  std::FILE* err;
  std::vector<std::uint8_t> jpegTables;  // the body of the latest JpegTables
  MediaStream movieStream;
  MediaStream spriteStream;              // the sprite whose tags are being read
  std::uint32_t failures = 0;            // payloads not converted
  std::unique_ptr<PictureWork, PictureWorkDeleter> pictureWork;  // made with the first picture
};

// Pictures are converted on threads of their own while the pass goes on; their
// files are put in place, and their lines written, in the order of the movie,
// when the pass takes them up: when too many are in flight, when a caller needs
// the picture's file (-s), and here. The pass settles them before it writes a
// line of its own on the console (a sound's, the end of the movie's, a run-time
// error's), so that the console reads as if each had been converted at its tag.
void SettleMediaPictures(MediaFiles& media);

// True when this build can write media files (libjpeg-turbo, libpng and zlib).
bool CanWriteMedia();

// The file name of a media file: the side file's name with another extension.
std::string MediaFileName(const std::string& sideFileName, const char* extension);

// The converters of the payloads that go to side files: each is made before the
// payload's copy (inactive without -m), takes the payload through Sink() as it
// is copied, and writes its media file or reports why not in Finish(), called
// when the side file was written. One that is not finished leaves no file.

// JpegTables: keeps the tables for the DefineBits pictures after them.
class JpegTablesMedia {
 public:
  explicit JpegTablesMedia(RunContext& cx);
  PayloadSink Sink();
  void Finish();

 private:
  MediaFiles* media_;
  std::vector<std::uint8_t> tables_;
};

// The picture file written for a picture tag: its name and size in pixels.
struct MediaPictureFile {
  std::string name;  // empty: none written
  std::uint32_t width = 0, height = 0;
};

// A picture tag's payload (everything after the character id), its side file
// `sideFileName`. Made under -m, and under -s, whose bitmap fills show the
// picture files. Finish hands the picture over to be converted; under -s it
// waits for it and gives the file written (else nothing: the file comes in
// order with the others, see SettleMediaPictures).
class PictureMedia {
 public:
  PictureMedia(RunContext& cx, const TagHeader& tag, PictureForm form, const std::string& sideFileName);
  ~PictureMedia();
  PictureMedia(const PictureMedia&) = delete;
  PictureMedia& operator=(const PictureMedia&) = delete;
  PayloadSink Sink();
  MediaPictureFile Finish();

  struct State;  // in media_pictures.cpp

 private:
  State* state_ = nullptr;  // owned by media_->pictureWork until it is taken up
  MediaFiles* media_ = nullptr;
  bool want_ = false;       // Finish waits for the file
};

// DefineSound with its format byte and sample count. Decoded sound ends at the
// sample count: the padding bits of the last byte give no samples.
class SoundMedia {
 public:
  SoundMedia(RunContext& cx, const TagHeader& tag, std::uint8_t formatByte, std::uint32_t sampleCount,
             const std::string& sideFileName);
  ~SoundMedia();
  SoundMedia(const SoundMedia&) = delete;
  SoundMedia& operator=(const SoundMedia&) = delete;
  PayloadSink Sink();
  void Finish();

  struct State;  // in media_sounds.cpp

 private:
  std::unique_ptr<State> state_;
};

// Closes the stream sound files at the end of the movie (the destructor closes
// what a run that stopped early left open).
void CloseMediaStreams(RunContext& cx, MediaFiles& media);

// SoundStreamHead and SoundStreamHead2 with their stream format byte.
void MediaStreamHead(RunContext& cx, const TagHeader& tag, std::uint8_t streamByte);

// SoundStreamBlock: the stream its bytes go to, or null when they go nowhere.
// The bytes of the block follow through MediaStreamBytes, in pieces of any size.
MediaStream* MediaStreamBlock(RunContext& cx, const TagHeader& tag);
void MediaStreamBytes(RunContext& cx, MediaStream& stream, const std::uint8_t* data, std::size_t size);

}  // namespace corvanta
