#include "movie/movie_tags.h"

#include <array>
#include <string_view>
#include <utility>

#include "movie/element_lines.h"
#include "shapes/extended_records.h"
#include "sound/sound_records.h"

namespace corvanta {

namespace {

// ProductInfo editions by number.
constexpr std::string_view kEditions[] = {"developer",   "fullCommercial", "nonCommercial", "educational",
                                          "notForResale", "trial",          "none"};

std::uint64_t ReadUI64(SwfInput& in) {
  const std::uint64_t low = ReadUI32(in);
  const std::uint64_t high = ReadUI32(in);
  return high << 32 | low;
}

}  // namespace

// FileAttributes: one flag a bit of the first byte; the other 24 bits are reserved.
void WriteFileAttributes(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "FileAttributes", tag);
  const std::uint8_t flags = ReadUI8(cx.in);
  PutFlagAttribute(xml, (flags & 0x40) != 0, "useDirectBlit");
  PutFlagAttribute(xml, (flags & 0x20) != 0, "useGPU");
  PutFlagAttribute(xml, (flags & 0x10) != 0, "hasMetadata");
  PutFlagAttribute(xml, (flags & 0x08) != 0, "actionScript3");
  PutFlagAttribute(xml, (flags & 0x04) != 0, "noCrossDomainCache");
  PutFlagAttribute(xml, (flags & 0x02) != 0, "useRelativeUrls");
  PutFlagAttribute(xml, (flags & 0x01) != 0, "useNetwork");
  EndEmptyElement(xml);
}

// Metadata: the XML text of the movie's description.
void WriteMetadata(RunContext& cx, const TagHeader& tag) {
  OpenTagElement(cx.xml, "Metadata", tag);
  PutStringAttribute(cx, "metadata=\"");
  EndEmptyElement(cx.xml);
}

void WriteScriptLimits(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "ScriptLimits", tag);
  PutUnsignedAttribute(xml, "maxRecursionDepth=\"", ReadUI16(cx.in));
  PutUnsignedAttribute(xml, "scriptTimeoutSeconds=\"", ReadUI16(cx.in));
  EndEmptyElement(xml);
}

void WriteSetTabIndex(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "SetTabIndex", tag);
  PutUnsignedAttribute(xml, "depth=\"", ReadUI16(cx.in));
  PutUnsignedAttribute(xml, "tabIndex=\"", ReadUI16(cx.in));
  EndEmptyElement(xml);
}

// ProductInfo: the product and edition numbers, the version, the 64-bit build
// number, and the compile date in milliseconds since 1970, also as a date.
void WriteProductInfo(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  OpenTagElement(xml, "ProductInfo", tag);
  PutUnsignedAttribute(xml, "productId=\"", ReadUI32(in));
  const std::uint32_t edition = ReadUI32(in);
  StartAttribute(xml, "");
  PutNameOrNumberField(xml, "edition=\"", kEditions, edition, "\"");
  PutUnsignedAttribute(xml, "majorVersion=\"", ReadUI8(in));
  PutUnsignedAttribute(xml, "minorVersion=\"", ReadUI8(in));
  const std::uint64_t build = ReadUI64(in);
  StartAttribute(xml, "buildNumber=\"");
  PutU64Field(xml, "", build, "\"");
  const std::uint64_t date = ReadUI64(in);
  StartAttribute(xml, "compileDate=\"");
  PutU64Field(xml, "", date, "\"");
  StartAttribute(xml, "compileDateIso=\"");
  PutIsoDateField(xml, "", date, "\"");
  EndEmptyElement(xml);
}

// EnableDebugger and EnableDebugger2: the password's hash as a string.
void WriteEnableDebugger(RunContext& cx, const TagHeader& tag) {
  OpenTagElement(cx.xml, tag.variant.version == 2 ? "EnableDebugger2" : "EnableDebugger", tag);
  if (tag.variant.version == 2) ReadUI16(cx.in);  // reserved
  PutStringAttribute(cx, "password=\"");
  EndEmptyElement(cx.xml);
}

// Protect: a body, where there is one, is the password's hash as a string.
void WriteProtectPassword(RunContext& cx, const TagHeader& tag) {
  OpenTagElement(cx.xml, "Protect", tag);
  if (tag.tagLength > 0) PutStringAttribute(cx, "password=\"");
  EndEmptyElement(cx.xml);
}

// DebugID: the 16-byte identifier in hexadecimal.
void WriteDebugId(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "DebugID", tag);
  std::array<std::uint8_t, 16> uuid{};
  for (std::uint8_t& b : uuid) b = ReadUI8(cx.in);
  StartAttribute(xml, "");
  PutHexField(xml, "uuid=\"", uuid.data(), uuid.size(), "\"");
  EndEmptyElement(xml);
}

// EnableTelemetry: a reserved word, then a 32-byte password hash where the body
// holds one.
void WriteEnableTelemetry(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "EnableTelemetry", tag);
  ReadUI16(cx.in);  // reserved
  if (tag.tagLength > 2) {
    std::array<std::uint8_t, 32> hash{};
    for (std::uint8_t& b : hash) b = ReadUI8(cx.in);
    StartAttribute(xml, "");
    PutHexField(xml, "passwordHash=\"", hash.data(), hash.size(), "\"");
  }
  EndEmptyElement(xml);
}

// DefineScalingGrid: the character and its splitter rectangle, in twips.
void WriteDefineScalingGrid(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "DefineScalingGrid", tag);
  cx.lastId = ReadUI16(cx.in);
  PutUnsignedAttribute(xml, "characterId=\"", cx.lastId);
  // The splitter RECT, its four fields signed.
  const RectRecord splitter = ReadRectRecord(cx.in);
  PutUnsignedAttribute(xml, "nBits=\"", splitter.nBits);
  const std::pair<std::string_view, std::int32_t> edges[] = {
      {"xMin=\"", splitter.xMin}, {"xMax=\"", splitter.xMax}, {"yMin=\"", splitter.yMin}, {"yMax=\"", splitter.yMax}};
  for (const auto& [name, value] : edges) {
    StartAttribute(xml, name);
    PutS32Field(xml, "", static_cast<std::uint32_t>(value), "\"");
  }
  EndEmptyElement(xml);
}

// FrameLabel: the label, then the named-anchor byte where the body goes on after
// the label's terminating 0.
void WriteFrameLabelAnchor(RunContext& cx, const TagHeader& tag) {
  OpenTagElement(cx.xml, "FrameLabel", tag);
  PutStringAttribute(cx, "label=\"");
  if (BodyLeft(cx, tag)) PutFlagAttribute(cx.xml, ReadUI8(cx.in) == 1, "namedAnchor");
  EndEmptyElement(cx.xml);
}

// StartSound and StartSound2: the sound, then its sound-info record as a child.
void WriteStartSoundInfo(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  if (tag.variant.version == 2) {
    OpenTagElement(xml, "StartSound2", tag);
    PutStringAttribute(cx, "soundClassName=\"");
  } else {
    OpenTagElement(xml, "StartSound", tag);
    cx.lastId = ReadUI16(cx.in);
    PutUnsignedAttribute(xml, "soundId=\"", cx.lastId);
  }
  EndStartTag(xml);
  if (WriteSoundInfo(cx)) EndEmptyElement(xml);
  PutEndTag(xml, tag.variant.version == 2 ? "StartSound2" : "StartSound");
}

void WriteDefineMouseTargetSize(RunContext& cx, const TagHeader& tag) {
  OpenTagElement(cx.xml, "DefineMouseTarget", tag);
  EndEmptyElement(cx.xml);
}

}  // namespace corvanta
