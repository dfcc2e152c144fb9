#include "movie/asset_tags.h"

#include <string_view>

#include "io/field_readers.h"
#include "movie/element_lines.h"

namespace corvanta {

namespace {

// `count` entries of a character identifier and a name, each one child element
// `<entry tag="..." name="..." />`; the list stops at the tag's end.
void WriteNamedCharacters(RunContext& cx, const TagHeader& tag, std::uint16_t count, std::string_view entry) {
  XmlOut& xml = cx.xml;
  std::uint32_t i = 0;
  for (; i < count && ListEntryLeft(cx, tag); ++i) {
    Put(xml, "<");
    Put(xml, entry);
    PutUnsignedField(xml, " tag=\"", ReadUI16(cx.in), "\" name=\"");
    EchoString(cx);
    PutLine(xml, "\" />");
  }
  if (i < count) StopsAtBound(cx.in);
}

// Ends a start tag whose list follows: " >" and the list, or " />" when the list
// is empty.
bool EndBeforeList(XmlOut& xml, std::uint32_t count) {
  if (count == 0) {
    EndEmptyElement(xml);
    return false;
  }
  EndStartTag(xml);
  return true;
}

}  // namespace

void WriteExportAssets(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "ExportAssets", tag);
  const std::uint16_t count = ReadUI16(cx.in);
  PutUnsignedAttribute(xml, "count=\"", count);
  if (!EndBeforeList(xml, count)) return;
  WriteNamedCharacters(cx, tag, count, "ExportedAsset");
  PutEndTag(xml, "ExportAssets");
}

void WriteImportAssets(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  const std::string_view name = tag.variant.version == 2 ? "ImportAssets2" : "ImportAssets";
  OpenTagElement(xml, name, tag);
  PutStringAttribute(cx, "url=\"");
  if (tag.variant.version == 2) {
    ReadUI8(cx.in);  // reserved, 1
    ReadUI8(cx.in);  // reserved, 0
  }
  const std::uint16_t count = ReadUI16(cx.in);
  PutUnsignedAttribute(xml, "count=\"", count);
  if (!EndBeforeList(xml, count)) return;
  WriteNamedCharacters(cx, tag, count, "ImportedAsset");
  PutEndTag(xml, name);
}

// SymbolClass: the class name of each listed character.
void WriteSymbolClass(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  OpenTagElement(xml, "SymbolClass", tag);
  const std::uint16_t count = ReadUI16(cx.in);
  PutUnsignedAttribute(xml, "numSymbols=\"", count);
  if (!EndBeforeList(xml, count)) return;
  WriteNamedCharacters(cx, tag, count, "Symbol");
  PutEndTag(xml, "SymbolClass");
}

// DefineSceneAndFrameLabelData: the scenes with the frame each starts at, then the
// frame labels; both counts are EncodedU32.
void WriteDefineSceneAndFrameLabelData(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  SwfInput& in = cx.in;
  OpenTagElement(xml, "DefineSceneAndFrameLabelData", tag);
  const std::uint32_t sceneCount = ReadEncodedU32(in);
  PutUnsignedAttribute(xml, "sceneCount=\"", sceneCount);
  EndStartTag(xml);
  std::uint32_t scenes = 0;
  for (; scenes < sceneCount && ListEntryLeft(cx, tag); ++scenes) {
    PutUnsignedField(xml, "<Scene frameOffset=\"", ReadEncodedU32(in), "\" name=\"");
    EchoString(cx);
    PutLine(xml, "\" />");
  }
  if (scenes < sceneCount) StopsAtBound(in);
  const std::uint32_t labelCount = ReadEncodedU32(in);
  PutUnsignedFieldLine(xml, "<FrameLabels frameLabelCount=\"", labelCount, labelCount == 0 ? "\" />" : "\" >");
  std::uint32_t labels = 0;
  for (; labels < labelCount && ListEntryLeft(cx, tag); ++labels) {
    PutUnsignedField(xml, "<FrameLabelEntry frameNum=\"", ReadEncodedU32(in), "\" frameLabel=\"");
    EchoString(cx);
    PutLine(xml, "\" />");
  }
  if (labels < labelCount) StopsAtBound(in);
  if (labelCount != 0) PutLine(xml, "</FrameLabels >");
  PutEndTag(xml, "DefineSceneAndFrameLabelData");
}

}  // namespace corvanta
