#include "sound/sound_tags.h"

#include <string>
#include <string_view>

#include "context/primitives.h"
#include "media/media_files.h"
#include "xml/xml_fields.h"
#include "sidefiles/side_file.h"
#include "sound/sound_records.h"
#include "core/tag_prologue.h"

namespace corvanta {

namespace {

// The rate code of a DefineSound format byte (bits 0x0C). The lowest rate is
// stored as 5512, not 5513.
struct SoundRate {
  std::string_view line;
  std::int32_t samplesPerSecond;
};

constexpr SoundRate kSoundRates[4] = {
    {"    rate=\"5k\"", 5512},
    {"    rate=\"11k\"", 11025},
    {"    rate=\"22k\"", 22050},
    {"    rate=\"44k\"", 44100},
};

// What the high four bits of a DefineSound format byte name: the compression
// attribute and the extension of the side file.
struct SoundFormat {
  std::string_view compression;
  std::string_view extension;
};

constexpr SoundFormat kNone{"    compression=\"none\"", ".wav"};
constexpr SoundFormat kUnknown{"    compression=\"unknown\"", ".snd"};
constexpr SoundFormat kNellymoser{"    compression=\"Nellymoser\"", ".snd"};

constexpr SoundFormat kSoundFormats[16] = {
    kNone,                                    // 0: uncompressed
    {"    compression=\"ADPCM\"", ".snd"},    // 1
    {"    compression=\"MP3\"", ".mp3"},      // 2
    kNone,                                    // 3: uncompressed, little-endian
    kNellymoser, kNellymoser, kNellymoser,    // 4 to 6
    kUnknown, kUnknown, kUnknown, kUnknown,   // 7 to 10
    {"    compression=\"Speex\"", ".snd"},    // 11
    kUnknown, kUnknown, kUnknown, kUnknown,   // 12 to 15
};

constexpr int kMp3Format = 2;

// DefineSound from its format byte on. The format byte sets the sound format the
// WAV header uses; an MP3 sound's seek-sample count is left out of its ".mp3"
// file so that the file holds the frames alone.
void WriteSoundFormatAndSamples(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t format = ReadUI8(in);
  cx.soundChannels = (format & 0x01) ? 2 : 1;
  PutLine(xml, cx.soundChannels == 2 ? "    soundType=\"stereo\"" : "    soundType=\"mono\"");
  cx.soundBits = (format & 0x02) ? 16 : 8;
  PutLine(xml, cx.soundBits == 16 ? "    sampleSize=\"16bit\"" : "    sampleSize=\"8bit\"");
  const SoundRate& rate = kSoundRates[(format >> 2) & 3];
  cx.soundRate = rate.samplesPerSecond;
  PutLine(xml, rate.line);
  const int formatCode = format >> 4;
  const SoundFormat& kind = kSoundFormats[formatCode];
  PutLine(xml, kind.compression);
  const std::string sideFileName = SoundFileName(cx.baseName, cx.soundCount, kind.extension);
  const std::uint32_t sampleCount = ReadUI32(in);
  PutS32FieldLine(xml, "    sampleCount=\"", sampleCount, "\"");
  Put(xml, "    soundFileName=\"");
  PutFileName(cx, sideFileName);
  PutLine(xml, "\" />");
  std::int32_t count = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.tagLength) - 7u);
  if (formatCode == kMp3Format && count >= 2) {
    SkipBytes(in, 2);
    count -= 2;
  }
  // The payload goes on to the sound's media file (-m) as it is copied.
  SoundMedia media(cx, tag, format, sampleCount, sideFileName);
  if (SaveSideFile(cx, sideFileName, count, media.Sink())) media.Finish();
  ++cx.soundCount;
}

}  // namespace

// DefineSound: no tag prologue; the identifier shares the first line.
void WriteDefineSound(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineSound ");
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " soundId=\"", cx.lastId, "\"");
  WriteSoundFormatAndSamples(cx, tag);
}

// The extended mode's DefineSound: the tag prologue first, as every extended
// element has it, then the classic attributes and side file.
void WriteDefineSoundWithSize(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineSound");
  PutTagPrologue(xml, tag);
  PutEol(xml);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    soundId=\"", cx.lastId, "\"");
  WriteSoundFormatAndSamples(cx, tag);
}

// StartSound: no tag prologue; " />" follows whatever SoundInfo left, so a record
// with an envelope gets a line holding only " />". In well-formed mode the start
// tag is closed and encloses the SoundInfo element.
void WriteStartSound(RunContext& cx, const TagHeader&) {
  XmlOut& xml = cx.xml;
  Put(xml, "<StartSound  ");
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " soundId=\"", cx.lastId, cx.wellFormed ? "\" >" : "\"");
  const bool leftOpen = WriteSoundInfo(cx);
  if (!cx.wellFormed || leftOpen) PutLine(xml, " />");
  if (cx.wellFormed) PutLine(xml, "</StartSound >");
}

// StopSound: one line; any body is left to the skip.
void WriteStopSound(RunContext& cx, const TagHeader& tag) {
  Put(cx.xml, "<StopSound  ");
  PutTagPrologue(cx.xml, tag);
  PutLine(cx.xml, " />");
}

// DefineButtonSound: the button identifier and always four button sound entries.
void WriteDefineButtonSound(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineButtonSound");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " buttonId=\"", cx.lastId, "\" >");
  for (int i = 0; i < 4; ++i) WriteButtonSound(cx);
  PutLine(xml, "</DefineButtonSound >");
}

namespace {

// Stream compressions by the format's number; others are written as numbers.
constexpr std::string_view kStreamCompressions[] = {
    "uncompressedNativeEndian", "ADPCM", "MP3", "uncompressedLittleEndian", "Nellymoser16kHz",
    "Nellymoser8kHz", "Nellymoser", "", "", "", "", "Speex"};

// A rate code (two bits), a size bit and a type bit as the extended document
// writes them: samples a second, bits a sample, mono or stereo.
void PutSoundShape(XmlOut& xml, std::string_view prefix, std::uint8_t bits) {
  static constexpr std::uint32_t kRates[4] = {5512, 11025, 22050, 44100};
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, prefix);
  PutUnsignedField(xml, "SoundRate=\"", kRates[(bits >> 2) & 3], "\"");
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, prefix);
  Put(xml, (bits & 0x02) ? "SoundSize=\"16\"" : "SoundSize=\"8\"");
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, prefix);
  Put(xml, (bits & 0x01) ? "SoundType=\"stereo\"" : "SoundType=\"mono\"");
}

// The extended document's stream format, decoded field by field with the
// format's names; an MP3 stream's latency seek follows where the tag holds it.
std::uint8_t WriteStreamFormatExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t playback = ReadUI8(in);
  PutSoundShape(xml, "playback", playback);
  const std::uint8_t streamByte = ReadUI8(in);
  const std::uint8_t compression = static_cast<std::uint8_t>(streamByte >> 4);
  PutEol(xml);
  if (compression < std::size(kStreamCompressions) && !kStreamCompressions[compression].empty()) {
    Put(xml, "    streamSoundCompression=\"");
    Put(xml, kStreamCompressions[compression]);
    Put(xml, "\"");
  } else {
    PutU8Field(xml, "    streamSoundCompression=\"", compression, "\"");
  }
  PutSoundShape(xml, "stream", streamByte);
  PutEol(xml);
  PutUnsignedField(xml, "    streamSoundSampleCount=\"", ReadUI16(in), "\"");
  if (compression == kMp3Format && BytesToTagEnd(tag, in.filePos) >= 2) {
    PutEol(xml);
    PutS16Field(xml, "    latencySeek=\"", ReadUI16(in), "\"");
  }
  return streamByte;
}

}  // namespace

// SoundStreamHead and SoundStreamHead2: the same record under two names.
void WriteSoundStreamHead(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, tag.variant.version == 2 ? "<SoundStreamHead2" : "<SoundStreamHead");
  PutTagPrologue(xml, tag);
  const std::uint8_t streamByte = cx.extended ? WriteStreamFormatExtended(cx, tag) : WriteStreamFormat(cx);
  PutLine(xml, " />");
  if (cx.media) MediaStreamHead(cx, tag, streamByte);
}

// SoundStreamBlock: the body as decimal byte values, 16 to a line, in columns of
// four. Only bytes the movie file holds are written; the closing quote follows the
// last value written, or the prologue when there is none.
void WriteSoundStreamBlock(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<SoundStreamBlock");
  PutTagPrologue(xml, tag);
  bool wroteData = false;
  if (tag.tagLength > 0) {
    std::uint32_t index = 0;
    MediaStream* stream = cx.media ? MediaStreamBlock(cx, tag) : nullptr;  // the sound data to a file (-m)
    ConsumeBytes(cx.in, static_cast<std::uint32_t>(tag.tagLength),
                 [&cx, &xml, &index, stream](const std::uint8_t* data, std::size_t size) {
                   if (stream != nullptr) MediaStreamBytes(cx, *stream, data, size);
                   for (std::size_t i = 0; i < size; ++i, ++index) {
                     if (index % 16 == 0) {
                       PutEol(xml);
                       Put(xml, index == 0 ? " data=\"" : "       ");
                     }
                     PutRight4(xml, data[i]);
                   }
                 });
    wroteData = index > 0;
  }
  // Without a value the closing quote has no opening one; well-formed mode leaves it out.
  PutLine(xml, cx.wellFormed && !wroteData ? " />" : "\" />");
}

}  // namespace corvanta
