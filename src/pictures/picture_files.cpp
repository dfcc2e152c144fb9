#include "pictures/picture_files.h"

#include <cerrno>
#include <cstring>

#include "sidefiles/side_file.h"

namespace corvanta {

std::string PictureFileName(const std::string& baseName, std::string_view kind, std::uint16_t characterId) {
  std::string name = baseName;
  name += '_';
  name += kind;
  name += std::to_string(characterId);
  name += ".svg";
  return name;
}

ShapePicture* BeginShapeOf(RunContext& cx, std::string_view kind, std::uint16_t characterId, std::int32_t xMin,
                           std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return nullptr;
  pictures->drawing = true;
  pictures->characterId = characterId;
  pictures->kind = kind;
  BeginShapePicture(pictures->shape, xMin, xMax, yMin, yMax);
  return &pictures->shape;
}

namespace {

// The file name (without the folder: the SVG lies beside it) and size of a
// bitmap's picture file.
PictureBitmap LookUpBitmap(const void* context, std::uint16_t bitmapId) {
  const RunContext& cx = *static_cast<const RunContext*>(context);
  const std::vector<KeptBitmap>& kept = cx.pictures->bitmaps;
  if (bitmapId >= kept.size()) return {};
  const KeptBitmap& bitmap = kept[bitmapId];
  return PictureBitmap{bitmap.fileName, bitmap.width, bitmap.height};
}

}  // namespace

void EndShapePicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->drawing) return;
  pictures->drawing = false;
  const std::string name = PictureFileName(cx.baseName, pictures->kind, pictures->characterId);
  OutputFile file;
  if (!OpenSideFile(cx, name, file)) {
    ++pictures->failures;
    return;
  }
  SvgText svg;
  svg.file = file.Stream();
  WriteShapeSvg(svg, pictures->shape, LookUpBitmap, &cx);
  const bool written = FlushSvg(svg);
  const int code = written ? file.Finish() : EIO;
  if (code != 0) {
    // A picture that cannot be written is left out; the document goes on.
    file.Discard();
    ++pictures->failures;
    std::fprintf(pictures->err, "corvanta: -s: cannot write \"%s\": %s\n", name.c_str(), std::strerror(code));
  }
}

void KeepPictureBitmap(RunContext& cx, std::uint16_t characterId, const std::string& fileName, std::uint32_t width,
                       std::uint32_t height) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  if (pictures->bitmaps.size() <= characterId) pictures->bitmaps.resize(std::size_t{characterId} + 1);
  const std::size_t slash = fileName.find_last_of('/');
  pictures->bitmaps[characterId] =
      KeptBitmap{slash == std::string::npos ? fileName : fileName.substr(slash + 1), width, height};
}

}  // namespace corvanta
