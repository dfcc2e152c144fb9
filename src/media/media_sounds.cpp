// Sounds as standard files: ADPCM decoded to 16-bit WAV, and the stream sound of
// each timeline joined into one file (MP3 frames, or PCM and decoded ADPCM as
// WAV), written as the blocks come. PCM and MP3 event sounds need nothing: their
// side files already are WAV and MP3 files.
#include <cstdint>
#include <cstring>

#include "media/media_files.h"
#include "media/media_output.h"
#include "sidefiles/side_file.h"

namespace corvanta {

namespace {

// Sound format codes (the high four bits of a sound format byte).
constexpr int kPcmNative = 0;
constexpr int kAdpcm = 1;
constexpr int kMp3 = 2;
constexpr int kPcmLittleEndian = 3;
constexpr int kSpeex = 11;

constexpr std::int32_t kRates[4] = {5512, 11025, 22050, 44100};

// The seek and sample counts in front of each MP3 stream block's frames.
constexpr std::uint32_t kMp3BlockHeader = 4;

struct SoundShape {
  int format;
  std::uint8_t channels;
  std::uint8_t bits;
  std::int32_t rate;
};

SoundShape ShapeOf(std::uint8_t formatByte) {
  return SoundShape{formatByte >> 4, static_cast<std::uint8_t>(formatByte & 1 ? 2 : 1),
                    static_cast<std::uint8_t>(formatByte & 2 ? 16 : 8), kRates[formatByte >> 2 & 3]};
}

bool IsPcm(int format) { return format == kPcmNative || format == kPcmLittleEndian; }

// Why a sound of this format stays as the movie holds it.
std::string KeptAsIs(int format) {
  if (format >= 4 && format <= 6) return "Nellymoser sound: no decoder is built in; kept as .snd";
  if (format == kSpeex) return "Speex sound: no decoder is built in; kept as .snd";
  return "sound format " + std::to_string(format) + " is none the format defines; kept as .snd";
}

void PutLE16(std::vector<std::uint8_t>& out, std::int16_t sample) {
  const auto v = static_cast<std::uint16_t>(sample);
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A WAV file with its sizes put right when it is closed.
bool StartWav(std::FILE* file, std::uint8_t channels, std::uint8_t bits, std::int32_t rate, std::string& why) {
  const auto header = WavHeader(channels, bits, rate, 0);
  return WriteMediaBytes(file, header.data(), header.size(), why);
}

bool EndWav(std::FILE* file, std::uint32_t dataBytes, std::string& why) {
  std::uint8_t field[4];
  const auto put = [&field](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) field[i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(dataBytes + 36);
  if (std::fseek(file, 4, SEEK_SET) != 0 || !WriteMediaBytes(file, field, 4, why)) return false;
  put(dataBytes);
  if (std::fseek(file, 40, SEEK_SET) != 0 || !WriteMediaBytes(file, field, 4, why)) return false;
  return true;
}

}  // namespace

// An ADPCM sound decoded to a WAV file as its payload comes.
struct SoundMedia::State {
  State(RunContext& context, std::int32_t start, SoundShape sound, std::string wavName, std::uint64_t samplesWanted)
      : cx(context), tagStart(start), shape(sound), name(std::move(wavName)), wanted(samplesWanted) {}

  RunContext& cx;
  std::int32_t tagStart;
  SoundShape shape;
  std::string name;       // the WAV file
  std::uint64_t wanted;   // samples to keep, all channels
  std::uint64_t kept = 0;
  std::uint32_t dataBytes = 0;
  bool started = false;   // the file is created and its header written
  bool ok = true;         // no failure yet; `why` says what failed
  std::string why;
  MediaFile out;
  AdpcmDecoder decoder;
  std::vector<std::int16_t> samples;
  std::vector<std::uint8_t> bytes;

  void Start() {
    started = true;
    decoder.Start(shape.channels);
    ok = out.Create(cx, name, why) && StartWav(out.get(), shape.channels, 16, shape.rate, why);
  }

  void Take(const std::uint8_t* data, std::size_t size) {
    if (!started) Start();
    if (!ok || kept >= wanted) return;
    samples.clear();
    bytes.clear();
    decoder.Feed(data, size, samples);
    for (const std::int16_t sample : samples) {
      if (kept++ < wanted) PutLE16(bytes, sample);
    }
    ok = WriteMediaBytes(out.get(), bytes.data(), bytes.size(), why);
    dataBytes += static_cast<std::uint32_t>(bytes.size());
  }

  bool Finish() {
    if (!started) Start();
    if (ok && decoder.frames() == 0) {
      why = "the ADPCM data ends before its first sample";
      ok = false;
    }
    ok = ok && EndWav(out.get(), dataBytes, why);
    return ok && out.Keep(why);
  }
};

namespace {

// Standard error, for a line of the sounds: the pictures before it first.
std::FILE* LinesOf(MediaFiles& media) {
  SettleMediaPictures(media);
  return media.err;
}

void Stop(RunContext& cx, MediaStream& stream, std::int32_t pos, const std::string& why) {
  MediaFiles& media = *cx.mediaFiles;
  ++media.failures;
  MediaNote(LinesOf(media), "SoundStreamBlock", pos, why + "; the rest of the stream is not written");
  stream.stopped = true;
}

// Closes the stream's file, its WAV sizes put right.
void CloseStream(MediaFiles& media, MediaStream& stream) {
  if (!stream.file.open()) return;
  std::string why;
  const bool ok = (!stream.wav || EndWav(stream.file.get(), stream.dataBytes, why)) && stream.file.Keep(why);
  stream.file = MediaFile{};
  if (!ok) {
    const std::string line = "corvanta: -m: " + stream.name + ": " + why + "\n";
    std::fwrite(line.data(), 1, line.size(), LinesOf(media));
  }
}

// The stream of the timeline being read: the movie's, or the current sprite's
// (a new sprite closes the stream of the one before).
MediaStream& StreamOf(RunContext& cx) {
  MediaFiles& media = *cx.mediaFiles;
  if (cx.spriteDepth == 0) return media.movieStream;
  MediaStream& stream = media.spriteStream;
  if (!stream.inUse || stream.spriteId != cx.spriteId) {
    CloseStream(media, stream);
    stream = MediaStream{};
    stream.spriteId = cx.spriteId;
  }
  stream.inUse = true;
  return stream;
}

std::string StreamFileName(RunContext& cx, const MediaStream& stream, const char* extension) {
  if (cx.spriteDepth == 0) return cx.baseName + "_stream" + extension;
  return cx.baseName + "_sprite" + CounterText(stream.spriteId) + "_stream" + extension;
}

bool OpenStream(RunContext& cx, MediaStream& stream, std::int32_t pos, std::string& why) {
  const SoundShape shape = ShapeOf(stream.streamByte);
  const char* extension = ".snd";
  if (shape.format == kMp3) extension = ".mp3";
  if (IsPcm(shape.format) || shape.format == kAdpcm) extension = ".wav";
  stream.name = StreamFileName(cx, stream, extension);
  if (!stream.file.Create(cx, stream.name, why)) return false;
  stream.wav = extension[1] == 'w';
  if (std::strcmp(extension, ".snd") == 0) MediaNote(LinesOf(*cx.mediaFiles), "SoundStreamHead", pos, KeptAsIs(shape.format));
  if (!stream.wav) return true;
  return StartWav(stream.file.get(), shape.channels, shape.format == kAdpcm ? 16 : shape.bits, shape.rate, why);
}

}  // namespace

bool CanWriteMedia() { return CORVANTA_HAVE_MEDIA != 0 && CORVANTA_HAVE_ZLIB != 0; }

void CloseMediaStreams(RunContext&, MediaFiles& media) {
  CloseStream(media, media.movieStream);
  CloseStream(media, media.spriteStream);
}

MediaFiles::~MediaFiles() {
  SettleMediaPictures(*this);
  CloseStream(*this, movieStream);
  CloseStream(*this, spriteStream);
}

SoundMedia::SoundMedia(RunContext& cx, const TagHeader& tag, std::uint8_t formatByte, std::uint32_t sampleCount,
                       const std::string& sideFileName) {
  if (!cx.media || cx.mediaFiles == nullptr) return;
  const SoundShape shape = ShapeOf(formatByte);
  if (IsPcm(shape.format) || shape.format == kMp3) return;  // their side files already are WAV and MP3 files
  // A count of 0 says nothing: then every sample the data holds is kept.
  const std::uint64_t wanted =
      sampleCount == 0 ? UINT64_MAX : static_cast<std::uint64_t>(sampleCount) * shape.channels;
  state_ = std::make_unique<State>(cx, tag.tagStart, shape, MediaFileName(sideFileName, ".wav"), wanted);
}

SoundMedia::~SoundMedia() = default;

PayloadSink SoundMedia::Sink() {
  if (state_ == nullptr || state_->shape.format != kAdpcm) return {};
  return PayloadSink{[](void* to, const std::uint8_t* data, std::size_t size) {
                       static_cast<State*>(to)->Take(data, size);
                     },
                     state_.get()};
}

void SoundMedia::Finish() {
  if (state_ == nullptr) return;
  State& s = *state_;
  MediaFiles& media = *s.cx.mediaFiles;
  if (s.shape.format != kAdpcm) {
    MediaNote(LinesOf(media), "DefineSound", s.tagStart, KeptAsIs(s.shape.format));
  } else if (!s.Finish()) {
    ++media.failures;
    MediaNote(LinesOf(media), "DefineSound", s.tagStart, "not converted: " + s.why);
  }
  state_.reset();
}

void MediaStreamHead(RunContext& cx, const TagHeader& tag, std::uint8_t streamByte) {
  if (cx.mediaFiles == nullptr) return;
  MediaStream& stream = StreamOf(cx);
  if (!stream.haveHead) {
    stream.haveHead = true;
    stream.streamByte = streamByte;
    return;
  }
  if (streamByte == stream.streamByte || stream.stopped) return;
  ++cx.mediaFiles->failures;
  MediaNote(LinesOf(*cx.mediaFiles), "SoundStreamHead", tag.tagStart,
            "a second stream format on the timeline; its blocks are not written");
  stream.stopped = true;
}

MediaStream* MediaStreamBlock(RunContext& cx, const TagHeader& tag) {
  if (cx.mediaFiles == nullptr) return nullptr;
  MediaStream& stream = StreamOf(cx);
  if (stream.stopped) return nullptr;
  if (!stream.haveHead) {
    if (!stream.blockWithoutHead) {
      ++cx.mediaFiles->failures;
      MediaNote(LinesOf(*cx.mediaFiles), "SoundStreamBlock", tag.tagStart,
                "no SoundStreamHead before it on its timeline; not written");
    }
    stream.blockWithoutHead = true;
    return nullptr;
  }
  std::string why;
  if (!stream.file.open() && !OpenStream(cx, stream, tag.tagStart, why)) {
    CloseStream(*cx.mediaFiles, stream);
    Stop(cx, stream, tag.tagStart, why);
    return nullptr;
  }
  const SoundShape shape = ShapeOf(stream.streamByte);
  stream.blockPos = tag.tagStart;
  stream.skipLeft = shape.format == kMp3 ? kMp3BlockHeader : 0;
  if (shape.format == kAdpcm) stream.adpcm.Start(shape.channels);
  return &stream;
}

void MediaStreamBytes(RunContext& cx, MediaStream& stream, const std::uint8_t* data, std::size_t size) {
  if (stream.stopped || !stream.file.open()) return;
  if (stream.skipLeft > 0) {
    const std::size_t skip = size < stream.skipLeft ? size : stream.skipLeft;
    stream.skipLeft -= static_cast<std::uint32_t>(skip);
    data += skip;
    size -= skip;
  }
  if (size == 0) return;
  std::string why;
  bool ok = true;
  if (ShapeOf(stream.streamByte).format == kAdpcm) {
    stream.samples.clear();
    stream.bytes.clear();
    stream.adpcm.Feed(data, size, stream.samples);
    for (const std::int16_t s : stream.samples) PutLE16(stream.bytes, s);
    ok = WriteMediaBytes(stream.file.get(), stream.bytes.data(), stream.bytes.size(), why);
    stream.dataBytes += static_cast<std::uint32_t>(stream.bytes.size());
  } else {
    ok = WriteMediaBytes(stream.file.get(), data, size, why);
    stream.dataBytes += static_cast<std::uint32_t>(size);
  }
  if (ok) return;
  CloseStream(*cx.mediaFiles, stream);
  Stop(cx, stream, stream.blockPos, stream.name + ": " + why);
}

}  // namespace corvanta
