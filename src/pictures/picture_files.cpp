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
  if (bitmapId >= kept.size() || kept[bitmapId].sideFile == 0) return {};
  const KeptBitmap& bitmap = kept[bitmapId];
  std::string name = BitmapFileName(cx.baseName, bitmap.sideFile);
  name.resize(name.size() - 4);
  name += bitmap.png ? ".png" : ".jpg";
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return PictureBitmap{name, bitmap.width, bitmap.height};
}

}  // namespace

void EndShapePicture(RunContext& cx) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr || !pictures->drawing) return;
  pictures->drawing = false;
  const std::string name = PictureFileName(cx.baseName, pictures->kind, pictures->characterId);
  std::FILE* file = OpenSideFile(cx, name);
  if (file == nullptr) {
    ++pictures->failures;
    return;
  }
  SvgText svg;
  svg.file = file;
  WriteShapeSvg(svg, pictures->shape, LookUpBitmap, &cx);
  const bool written = FlushSvg(svg);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    ++pictures->failures;
    std::fprintf(pictures->err, "corvanta: -s: cannot write \"%s\": %s\n", name.c_str(), std::strerror(errno));
  }
}

void KeepPictureBitmap(RunContext& cx, std::uint16_t characterId, std::uint32_t sideFile, bool png,
                       std::uint32_t width, std::uint32_t height) {
  PictureFiles* pictures = cx.pictures;
  if (pictures == nullptr) return;
  if (pictures->bitmaps.size() <= characterId) pictures->bitmaps.resize(std::size_t{characterId} + 1);
  pictures->bitmaps[characterId] = KeptBitmap{sideFile, png, width, height};
}

}  // namespace corvanta
