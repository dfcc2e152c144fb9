// The sample movie's whole tag stream, composed from its parts.
#include "sample_parts.h"

namespace corvanta::sample {

using test::SwfBytes;

void AddAllTags(SwfBytes& tags) {
  tags.Tag(9, SwfBytes().Raw({0x20, 0x40, 0x80}));  // SetBackgroundColor
  AddDisplayAndShapeTags(tags);
  AddActionAndButtonTags(tags);
  AddBitmapAndSoundTags(tags);
  AddFontAndTextTags(tags);
  AddExtendedFontAndTextTags(tags);
  AddAbcTags(tags);
  AddExtendedDisplayAndShapeTags(tags);
  AddMovieAndVideoTags(tags);
  tags.Tag(1, SwfBytes());  // ShowFrame: the first frame ends
  // A sprite of one frame, then the second frame of the movie.
  tags.Tag(39, SwfBytes().U16(900).U16(1).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
  tags.Tag(1, SwfBytes());
  tags.Tag(0, SwfBytes());
}

}  // namespace corvanta::sample
