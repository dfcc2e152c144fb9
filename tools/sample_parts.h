#pragma once
// The pieces of the sample movie, one per family of tags. Each appends top-level
// tags to the movie's tag stream.

#include "support/swf_bytes.h"

namespace corvanta::sample {

void AddDisplayAndShapeTags(test::SwfBytes& tags);  // placements, shapes, morph shape
void AddActionAndButtonTags(test::SwfBytes& tags);  // frame actions, buttons
void AddBitmapAndSoundTags(test::SwfBytes& tags);   // JPEG, lossless bitmap, sounds
void AddFontAndTextTags(test::SwfBytes& tags);      // fonts, static text, text fields
void AddExtendedFontAndTextTags(test::SwfBytes& tags);  // the later versions' font and text tags
void AddAbcTags(test::SwfBytes& tags);              // ActionScript 3: both forms of DoABC
// Later versions' placements, button records, shapes and morph shapes (-x).
void AddExtendedDisplayAndShapeTags(test::SwfBytes& tags);
void AddMovieAndVideoTags(test::SwfBytes& tags);    // movie-level, binary data and video (-x)

// The whole tag stream of the sample movie: every part, two frames, a sprite and
// the End tag.
void AddAllTags(test::SwfBytes& tags);

}  // namespace corvanta::sample
