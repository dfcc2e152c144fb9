#pragma once
// The display-list tags handed to the frames (--frames): the walk takes the body
// of each PlaceObject, PlaceObject2, PlaceObject3, RemoveObject, RemoveObject2
// and SetBackgroundColor as it passes (TakeFrameTagHead before the tag's decoder
// runs, TakeFrameTagBody after it), and the body is read here into the frame's
// values through the record readers of the document (MATRIX, CXFORM, FILTER).
// The sprites and the frames are told by DefineSprite and ShowFrame.

#include <cstdint>

#include "pictures/frame_picture.h"
#include "run_context.h"

namespace corvanta {

// The frames of the run, or null when it draws none.
FramePictures* FramesOf(RunContext& cx);

// Whether the frames read this tag code's body.
bool IsFrameTag(std::uint16_t tagCode);

// Takes the part of the tag's body the block holds, before its decoder reads it.
void TakeFrameTagHead(RunContext& cx, const TagHeader& tag);
// Takes the rest of the body, the reader standing at the tag's end, and applies
// the tag to the frames.
void TakeFrameTagBody(RunContext& cx, const TagHeader& tag);

// DefineSprite's body begins and ends (its id and frame count read).
void BeginSpriteFrames(RunContext& cx, std::uint16_t spriteId, std::uint16_t frameCount);
void EndSpriteFrames(RunContext& cx);

// ShowFrame: the frame shown, written where it is listed.
void ShowFrameForPictures(RunContext& cx);

// The header's frame rectangle: the stage.
void SetFrameStage(RunContext& cx, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);

}  // namespace corvanta
