// The sample's movie-level, data and video tags: the extended mode (-x) writes an
// element for each; the classic document passes over them.
#include "sample_parts.h"
#include "support/movie_records.h"

namespace corvanta::sample {

using test::SwfBytes;

void AddMovieAndVideoTags(SwfBytes& tags) {
  tags.Tag(69, SwfBytes().U8(0x19).Raw({0, 0, 0}));  // FileAttributes: metadata, AS3, network
  tags.Tag(77, SwfBytes().Str("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>"));
  tags.Tag(65, SwfBytes().U16(256).U16(15));         // ScriptLimits
  tags.Tag(66, SwfBytes().U16(1).U16(3));            // SetTabIndex
  tags.Tag(41, test::ProductInfoBody(3, 6, 4, 5, 4711, 1234567890123));
  tags.Tag(58, SwfBytes().Str("$1$x0$4fcc3d2d0b"));  // EnableDebugger
  tags.Tag(64, SwfBytes().U16(0).Str("$1$x0$4fcc3d2d0b"));  // EnableDebugger2
  tags.Tag(24, SwfBytes().Str("$1$ab$0123456789"));  // Protect with its password hash
  tags.Tag(63, SwfBytes().Raw({0x6b, 0x3a, 0x91, 0x0c, 0x55, 0x21, 0x4e, 0x8f, 0xa0, 0x13, 0x7d, 0xe2, 0x99, 0x04,
                              0xbc, 0x3f}));  // DebugID
  tags.Tag(93, SwfBytes().U16(0).Fill(32, 0xA5));  // EnableTelemetry with its password hash
  tags.Tag(56, test::NamedCharacterList({{1, "Square"}, {2, "Circle"}}));  // ExportAssets
  tags.Tag(57, SwfBytes().Str("library.swf").Append(test::NamedCharacterList({{20, "Button"}})));
  tags.Tag(71, SwfBytes().Str("shared.swf").U8(1).U8(0).Append(test::NamedCharacterList({{21, "Logo"}})));
  tags.Tag(76, test::NamedCharacterList({{0, "Main"}, {1, "Square"}}));  // SymbolClass
  tags.Tag(86, test::SceneAndFrameLabelData({{0, "Scene 1"}}, {{0, "start"}}));
  tags.Tag(78, SwfBytes().U16(1).Rect(11, 20, 180, 20, 180));  // DefineScalingGrid
  tags.Tag(89, SwfBytes().Str("Beep").U8(0x10));                // StartSound2
  tags.Tag(43, SwfBytes().Str("anchor").U8(1));                 // FrameLabel, a named anchor
  // DefineBitsJPEG4: deblocking 0.5, a 4-byte JPEG stub, no alpha data.
  tags.Tag(90, SwfBytes().U16(30).U32(4).U16(0x0080).Raw({0xFF, 0xD8, 0xFF, 0xD9}));
  tags.Tag(87, SwfBytes().U16(31).U32(0).Chars("binary payload"));  // DefineBinaryData
  tags.Tag(60, test::VideoStreamBody(32, 2, 160, 120, 1, true, 2));  // DefineVideoStream, H.263
  tags.Tag(61, test::VideoFrameBody(32, 0, test::H263PictureHeader(0, 0)));
  tags.Tag(61, test::VideoFrameBody(32, 1, test::H263PictureHeader(1, 1)));
  tags.Tag(1000, SwfBytes().U8(0));  // a code no table lists: UnknownTag
}

}  // namespace corvanta::sample
